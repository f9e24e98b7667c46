#!/usr/bin/env python3
"""Writes the sprite recipes (Sprites/**/*.json): the coin, the move buttons'
faces, the seven move icons with their active variants, the tutorial hand and
the health bar's frame. docs/sprites.md describes the format. Plain Python 3,
no packages:

    python3 assets/Tools/make_sprites.py

Coordinates are pixels of the sprite, origin bottom left, y up.
"""

import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))

ICON = 128
WHITE = "#FFFFFF"
# Under each white pictogram, so that it reads on any button colour.
ICON_SHADOW = {"offset": [0, -3], "blur": 3, "color": "#00000066"}
# The active variant: the same pictogram, warm and glowing.
ACTIVE_FILL = "#FFF4C2"
ACTIVE_GLOW = {"offset": [0, 0], "blur": 7, "color": "#FFC21ACC"}


def circle(center, radius, color=WHITE, **paint):
    return {"shape": "circle", "center": list(center), "radius": radius, "color": color, **paint}


def box(center, size, corner=0, rotation=0, color=WHITE, **paint):
    shape = {"shape": "box", "center": list(center), "size": list(size), "color": color, **paint}
    if corner:
        shape["corner"] = corner
    if rotation:
        shape["rotation"] = rotation
    return shape


def segment(a, b, width, color=WHITE, **paint):
    return {"shape": "segment", "from": list(a), "to": list(b), "width": width, "color": color,
            **paint}


def arc(center, radius, width, start=0, sweep=360, color=WHITE, **paint):
    return {"shape": "arc", "center": list(center), "radius": radius, "width": width,
            "start": start, "sweep": sweep, "color": color, **paint}


def star(center, radius, inner, points=5, rotation=0, color=WHITE, **paint):
    return {"shape": "star", "center": list(center), "radius": radius, "inner": inner,
            "points": points, "rotation": rotation, "color": color, **paint}


def polygon(points, color=WHITE, **paint):
    return {"shape": "polygon", "points": [list(p) for p in points], "color": color, **paint}


def path(points, width, color=WHITE, closed=False, **paint):
    shape = {"shape": "path", "points": [list(p) for p in points], "width": width,
             "color": color, **paint}
    if closed:
        shape["closed"] = True
    return shape


def rounded(points, digits=1):
    return [[round(x, digits), round(y, digits)] for x, y in points]


# --- the move pictograms: lists of white shapes, shadowed as a whole ---------

def spin_master():
    # A spiral wound out from the centre, ending in an arrow head.
    centre = (64, 64)
    points = []
    turns = 1.7
    for i in range(30):
        t = i / 29
        angle = math.radians(90) + t * turns * 2 * math.pi
        radius = 6 + t * 40
        points.append((centre[0] + radius * math.cos(angle), centre[1] + radius * math.sin(angle)))
    end = points[-1]
    before = points[-2]
    direction = math.atan2(end[1] - before[1], end[0] - before[0])
    normal = direction + math.pi / 2
    tip = (end[0] + 18 * math.cos(direction), end[1] + 18 * math.sin(direction))
    left = (end[0] + 14 * math.cos(normal), end[1] + 14 * math.sin(normal))
    right = (end[0] - 14 * math.cos(normal), end[1] - 14 * math.sin(normal))
    return [path(rounded(points), 11), polygon(rounded([tip, left, right]))]


def figure(head, hip, neck, limbs, width=12):
    """A stick figure: a head, a spine, and limbs as lists of joints."""
    shapes = [circle(head, 11), segment(neck, hip, width + 2)]
    for joints in limbs:
        shapes.append(path(joints, width))
    return shapes


def capoeira():
    # A fighter on one leg, the other swung up in a high kick, with the
    # kick's sweep behind the foot.
    shapes = [arc((58, 62), 50, 6, start=10, sweep=70, color="#FFFFFFAA")]
    shapes += figure(head=(40, 98), neck=(44, 84), hip=(56, 56),
                     limbs=[[(56, 56), (50, 32), (46, 10)],        # standing leg
                            [(56, 56), (84, 74), (110, 96)],       # kicking leg
                            [(46, 80), (26, 68), (16, 74)],        # back arm
                            [(46, 80), (62, 84), (68, 100)]])      # front arm, on guard
    return shapes


def fist(center, scale=1.0, angle=0.0):
    """A fist seen from the side, knuckles toward `angle` (degrees, 0 = +x)."""
    a = math.radians(angle)
    cos_a, sin_a = math.cos(a), math.sin(a)

    def at(x, y):
        return (center[0] + scale * (x * cos_a - y * sin_a),
                center[1] + scale * (x * sin_a + y * cos_a))

    shapes = [box(at(-4, 0), (46 * scale, 52 * scale), corner=14 * scale, rotation=angle)]
    # Four fingers curled forward, stacked, the knuckles making the front.
    for i, y in enumerate((17, 6, -5, -16)):
        length = (30, 32, 30, 26)[i]
        shapes.append(segment(at(-2, y), at(-2 + length - 10, y), 12 * scale))
    # The thumb across the fingers.
    shapes.append(segment(at(-16, -8), at(8, -2), 11 * scale))
    return shapes


def finger_gaps(center, scale=1.0, angle=0.0, color="#00000040"):
    a = math.radians(angle)
    cos_a, sin_a = math.cos(a), math.sin(a)

    def at(x, y):
        return (center[0] + scale * (x * cos_a - y * sin_a),
                center[1] + scale * (x * sin_a + y * cos_a))

    return [segment(at(6, y), at(20, y), 2.5 * scale, color=color) for y in (11.5, 0.5, -10.5)]


def punch_machine():
    # A fist flying right, speed lines behind it.
    shapes = [segment((10, 84), (34, 84), 7), segment((4, 64), (34, 64), 7),
              segment((10, 44), (34, 44), 7)]
    shapes += fist((76, 64), 1.15)
    return shapes


def flying_chick():
    # A wing: a rounded leading edge and feathers fanning down to the right.
    shapes = []
    base = (30, 52)
    feathers = [(112, 104, 15), (116, 80, 15), (108, 58, 14), (94, 40, 13), (76, 28, 12)]
    for tip_x, tip_y, width in feathers:
        shapes.append(segment(base, (tip_x, tip_y), width * 1.5))
    shapes.append(circle(base, 20))
    shapes.append(polygon([(18, 62), (60, 104), (112, 112), (80, 78), (40, 44)]))
    return shapes


def feather_lines(color="#00000030"):
    base = (30, 52)
    lines = []
    for tip_x, tip_y in [(110, 92), (112, 68), (102, 48), (86, 33)]:
        lines.append(segment((base[0] + (tip_x - base[0]) * 0.45, base[1] + (tip_y - base[1]) * 0.45),
                             (base[0] + (tip_x - base[0]) * 0.92, base[1] + (tip_y - base[1]) * 0.92),
                             3, color=color))
    return lines


def bill_bong():
    # A fist slamming down onto the ground, the impact bursting out.
    shapes = fist((64, 80), 1.25, angle=-90)
    shapes += [segment((14, 16), (114, 16), 8)]
    for a, b in [((30, 30), (18, 44)), ((98, 30), (110, 44)), ((24, 24), (8, 28)),
                 ((104, 24), (120, 28))]:
        shapes.append(segment(a, b, 6))
    return shapes


def last_ride():
    # A lightning bolt.
    return [polygon([(78, 122), (30, 62), (58, 62), (42, 6), (100, 74), (70, 74), (92, 122)])]


def chokeslam():
    # A hand clawed to grab from above: the palm, four fingers hooked down at
    # their tips, the thumb out to the side, over the wrist.
    shapes = [box((60, 30), (30, 30), corner=6), box((62, 58), (56, 46), corner=16)]
    for x, lean, height in [(40, -8, 44), (55, -2, 54), (70, 4, 52), (84, 10, 42)]:
        top = 70 + height
        shapes.append(path([(x, 70), (x + lean, top - 10), (x + lean + 5, top - 2),
                            (x + lean + 11, top - 7)], 13))
    shapes.append(path([(38, 50), (20, 66), (16, 84)], 13))
    return shapes


MOVES = {
    "SpinMaster": (spin_master, []),
    "Capoeira": (capoeira, []),
    "PunchMachine": (punch_machine, finger_gaps((76, 64), 1.15)),
    "FlyingChick": (flying_chick, feather_lines()),
    "BillBong": (bill_bong, finger_gaps((64, 80), 1.25, angle=-90)),
    "LastRide": (last_ride, []),
    "Chokeslam": (chokeslam, []),
}


def pictogram(shapes, fill, effect, details):
    """The shapes in one colour, the first of them carrying the shadow or glow
    of the whole, then the details (creases) over them."""
    out = []
    shadow_layer = [dict(s, color="#00000000", shadow=effect) for s in shapes]
    out += shadow_layer
    for s in shapes:
        color = s["color"]
        # Translucent parts (motion sweeps) keep their alpha.
        tinted = fill if color == WHITE else fill[:7] + color[7:]
        out.append(dict(s, color=tinted))
    out += details
    return out


def icon(name):
    make, details = MOVES[name]
    return {"size": [ICON, ICON], "shapes": pictogram(make(), WHITE, ICON_SHADOW, details)}


def active_icon(name):
    make, details = MOVES[name]
    halo = [circle((64, 64), 60, color="#FFC21A30"), arc((64, 64), 58, 4, color="#FFE08ACC")]
    return {"size": [ICON, ICON],
            "shapes": halo + pictogram(make(), ACTIVE_FILL, ACTIVE_GLOW, details)}


# --- interface pieces --------------------------------------------------------

def coin():
    c = (64, 64)
    return {"size": [ICON, ICON], "shapes": [
        circle(c, 56, color="#C98A12", outline={"width": 4, "color": "#8A5A08"},
               shadow={"offset": [0, -4], "blur": 4, "color": "#00000066"}),
        circle(c, 46, color="#FFE27A",
               gradient={"color": "#E9A526", "from": [40, 110], "to": [88, 18]}),
        arc(c, 46, 3, color="#FFF4B8"),
        star(c, 30, 13, points=5, color="#FFF6C8",
             gradient={"color": "#F2B93A", "from": [64, 94], "to": [64, 34]},
             shadow={"offset": [1, -3], "blur": 2, "color": "#A0680C99"}),
        arc(c, 52, 4, start=100, sweep=70, color="#FFFFFFAA"),
    ]}


BUTTONS = {
    "Red": ("#FF6B5E", "#C8271E", "#7E1410"),
    "Orange": ("#FFB347", "#E0701A", "#8A420C"),
    "Purple": ("#B98CFF", "#7A3FD8", "#44207E"),
}


def button(light, dark, edge):
    return {"size": [ICON, ICON], "shapes": [
        box((64, 64), (116, 116), corner=30, color=dark,
            outline={"width": 3, "color": edge},
            shadow={"offset": [0, -5], "blur": 4, "color": "#00000070"}),
        box((64, 66), (108, 108), corner=26, color=light,
            gradient={"color": dark, "from": [64, 118], "to": [64, 14]}),
        # The gloss over the upper half.
        box((64, 96), (92, 40), corner=18, color="#FFFFFF70",
            gradient={"color": "#FFFFFF00", "from": [64, 116], "to": [64, 76]}),
    ]}


def hand():
    # A pointing hand, the index finger up, in a sleeve. Every part is drawn
    # outlined first and plain after, so one outline runs round the whole.
    edge = {"width": 4, "color": "#2A2A3A"}
    shadow = {"offset": [3, -4], "blur": 4, "color": "#00000050"}
    parts = [
        box((68, 48), (58, 52), corner=20),
        segment((54, 62), (54, 112), 20),
        segment((72, 66), (72, 76), 18),
        segment((87, 62), (87, 72), 17),
        segment((99, 56), (99, 64), 15),
        segment((44, 46), (28, 66), 17),
    ]
    sleeve = box((70, 15), (48, 20), corner=5, color="#8CCBFF")
    outlined = [dict(p, outline=edge, shadow=shadow) for p in parts + [sleeve]]
    creases = [segment((63, 70), (63, 62), 2.5, color="#2A2A3A70"),
               segment((80, 67), (80, 60), 2.5, color="#2A2A3A70"),
               segment((93, 61), (93, 56), 2.5, color="#2A2A3A70")]
    return {"size": [ICON, ICON], "shapes": outlined + parts + [sleeve] + creases}


def bar_frame():
    # A light frame with a transparent window for the bar behind it.
    return {"size": [256, 48], "shapes": [
        box((128, 24), (250, 42), corner=16, color="#F4F4F8",
            gradient={"color": "#B8BCC8", "from": [128, 46], "to": [128, 2]},
            outline={"width": 2, "color": "#20202A"},
            shadow={"offset": [0, -2], "blur": 2, "color": "#00000060"}),
        box((128, 24), (236, 28), corner=10, color="#FFFFFF", erase=True),
        box((128, 24), (236, 28), corner=10, color="#00000000",
            outline={"width": 1.5, "color": "#20202AAA"}),
    ]}


def write(resource_path, recipe):
    file = os.path.join(ROOT, resource_path + ".json")
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w") as out:
        json.dump(recipe, out, indent=1)
        out.write("\n")


def main():
    write("Sprites/UI/Coin", coin())
    write("Sprites/Coin", coin())
    for colour, (light, dark, edge) in BUTTONS.items():
        write(f"Sprites/UI/SkillButton{colour}", button(light, dark, edge))
    for name in MOVES:
        write(f"Sprites/Skills/{name}Icon", icon(name))
        write(f"Sprites/Skills/{name}Active", active_icon(name))
    write("Sprites/UI/Hand", hand())
    write("Sprites/UI/BarFrame", bar_frame())


if __name__ == "__main__":
    main()
