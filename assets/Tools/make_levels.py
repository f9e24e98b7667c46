#!/usr/bin/env python3
"""Writes the level assets (Levels/Level_<n>.json) and their skies (Skies/*.json).

Each level embeds the two fighter prefabs (Prefabs/PlayerFighter.json and
Prefabs/BotFighter.json, written by make_fighter.py), so run this after that
one. The bot's ids get the prefix "Bot", because ids must be unique in a file.

The arena is laid out around the moves: they slide the bot to x 0, y 0 and z
from -0.45 to 0 facing +Z, so the bot's mark is the origin and the player's
mark is z 0.8, facing -Z. Plain Python 3, no packages:

    python3 assets/Tools/make_levels.py
"""

import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))

# The sun comes from the cameras' side of the ring (+X) and a little from the
# player's end (it travels toward -X and -Z): both turns' views are lit, the
# gauge's turn the more.
SKIES = {
    "Dawn": {"_topColor": "#4A5FB0", "_horizonColor": "#F2B38A", "_bottomColor": "#4A3E38",
             "_sunDirection": [-0.7, -0.45, -0.45], "_fogColor": "#F2C8A8", "_fogDensity": 0.015},
    "Noon": {"_topColor": "#3A6FD8", "_horizonColor": "#BFD9F2", "_bottomColor": "#5A5046",
             "_sunDirection": [-0.45, -0.85, -0.3], "_fogColor": "#BFD9F2", "_fogDensity": 0.008},
    "Overcast": {"_topColor": "#6C7A8C", "_horizonColor": "#C9D0D6", "_bottomColor": "#4E4E50",
                 "_sunDirection": [-0.5, -0.8, -0.35], "_fogColor": "#B8C0C8",
                 "_fogDensity": 0.018},
    "Sunset": {"_topColor": "#2C3E8C", "_horizonColor": "#FF8C42", "_bottomColor": "#3A2A2A",
               "_sunDirection": [-0.8, -0.35, -0.5], "_fogColor": "#E89A70",
               "_fogDensity": 0.016},
    "Dusk": {"_topColor": "#1E1B4A", "_horizonColor": "#D0603A", "_bottomColor": "#2A2022",
             "_sunDirection": [-0.75, -0.4, -0.35], "_fogColor": "#8A4A50", "_fogDensity": 0.02},
    "Night": {"_topColor": "#0B1030", "_horizonColor": "#3A4A7A", "_bottomColor": "#15151C",
              "_sunDirection": [-0.6, -0.7, -0.4], "_fogColor": "#2A3454", "_fogDensity": 0.022},
}

# Per level: sky, health, damage ranges, the gauge's colours (one more than
# the area marks) with the angles (degrees from the centre line) where the
# areas after the first begin, the swing speed, the floor's, mat's, ring's and
# props' colours and the props themselves (PROP_SETS).
#
# The levels climb: the bot's health and both damage ranges grow, the gauge
# swings faster and its best area narrows. The first is gentle but can be lost
# (the scripted player that stops the arrow near its edges, --win-rate 0, loses
# about one fight in four: the bot needs seven of its blows, that player eight),
# and the sixth still goes to a player who stops it near the centre nearly every
# time (five blows of about 37 on the bot's 180, while the bot's 18-33 need five
# on the player's 120 and the player strikes first).
LEVELS = [
    {"sky": "Dawn", "playerHealth": 100, "botHealth": 85,
     "player": [12, 30], "bot": [10, 22], "speed": 120,
     "colors": ["#30C030", "#E0E030", "#E03030"], "areas": [15, 40],
     "floor": "#8C6A4A", "mat": "#D9C7A0", "ring": "#C0392B", "prop": "#6E8B3D",
     "props": "yard"},
    {"sky": "Noon", "playerHealth": 100, "botHealth": 110,
     "player": [12, 32], "bot": [12, 26], "speed": 140,
     "colors": ["#30C030", "#E0E030", "#F08020", "#E03030"], "areas": [12, 24, 40],
     "floor": "#6A7A5A", "mat": "#CFE0C8", "ring": "#2E86C1", "prop": "#A0522D",
     "props": "park"},
    {"sky": "Overcast", "playerHealth": 110, "botHealth": 130,
     "player": [14, 34], "bot": [14, 28], "speed": 160,
     "colors": ["#30C030", "#E0E030", "#F08020", "#E03030"], "areas": [10, 22, 40],
     "floor": "#5E6468", "mat": "#B9C2C8", "ring": "#16A085", "prop": "#7F5539",
     "props": "dock"},
    {"sky": "Sunset", "playerHealth": 110, "botHealth": 150,
     "player": [15, 36], "bot": [15, 30], "speed": 175,
     "colors": ["#30C030", "#A0E030", "#E0E030", "#F08020", "#E03030"],
     "areas": [8, 16, 28, 42], "floor": "#7A4E3A", "mat": "#E8C9A8", "ring": "#8E44AD",
     "prop": "#C8A165", "props": "desert"},
    {"sky": "Dusk", "playerHealth": 120, "botHealth": 170,
     "player": [16, 38], "bot": [16, 32], "speed": 190,
     "colors": ["#30C030", "#A0E030", "#E0E030", "#F08020", "#E03030"],
     "areas": [6, 14, 26, 42], "floor": "#4A4A5E", "mat": "#8E8AA8", "ring": "#F1C40F",
     "prop": "#5D6D7E", "props": "temple"},
    {"sky": "Night", "playerHealth": 120, "botHealth": 180,
     "player": [18, 40], "bot": [18, 34], "speed": 205,
     "colors": ["#30C030", "#A0E030", "#E0E030", "#F08020", "#E03030"],
     "areas": [5, 12, 24, 40], "floor": "#2E3440", "mat": "#4C566A", "ring": "#E74C3C",
     "prop": "#88C0D0", "props": "city"},
]

# Framing, for an upright phone: each turn's camera stands back and above
# its attacker's shoulder, far enough that both fighters and the gauge over
# the bot fit between the health bars at the top and the move buttons at the
# bottom of the screen. Both stand on the same side (+X), so that the blend
# between turns, a straight line, sweeps past the fighters instead of through
# them, turning toward them on the way.
FOCUS = [0, 1.45, 0.4]
PLAYER_CAMERA = [1.8, 2.2, 6.1]
OPPONENT_CAMERA = [1.8, 2.2, -5.3]
GAUGE_AT = [0, 2.2, 0]

# Half-width of the gauge's swing: the right mark's angle from the up line.
SWING = 60.0


def load(path):
    with open(os.path.join(ROOT, path)) as f:
        return json.load(f)


def ids_of(node, found):
    if "id" in node:
        found.add(node["id"])
    for child in node.get("children", []):
        ids_of(child, found)
    return found


def prefixed(value, ids, prefix):
    if isinstance(value, dict):
        return {k: (prefix + v if k == "id" and v in ids else prefixed(v, ids, prefix))
                for k, v in value.items()}
    if isinstance(value, list):
        return [prefixed(v, ids, prefix) for v in value]
    if isinstance(value, str) and value.startswith("#") and value[1:] in ids:
        return "#" + prefix + value[1:]
    return value


def fighter(prefab, fighter_id, position, yaw, prefix=""):
    node = load(prefab)
    if prefix:
        node = prefixed(node, ids_of(node, set()), prefix)
    node["id"] = fighter_id
    node["position"] = position
    node["rotation"] = [0, yaw, 0]
    return node


def on_circle(degrees):
    import math
    r = math.radians(degrees)
    return [round(math.sin(r), 7), round(math.cos(r), 7), 0]


def shape(kind, colour, **fields):
    return {"type": "ShapeRenderer", "fields": {"_shape": kind, **fields, "_color": colour}}


# The gauge's face, in the dial's units (the dial is scaled 0.6): the coloured
# band between these radii, on a dark backing a little wider, the arrow a thin
# bar from the pivot to the arrow's mark (radius 1), a cap over the pivot.
BAND = (0.72, 1.08)
BACKING = (0.64, 1.16)
BACKING_COLOUR = "#1E1E28E6"
ARROW_COLOUR = "#FFFFFFFF"
CAP_COLOUR = "#30303CFF"


def gauge_bands(level):
    """The arc split where the gauge reads its areas: the value's colour is
    that of the last area whose start mark lies nearer the centre line than
    the arrow (angles either side of up count alike), so each colour covers
    the angles from its mark out to the next, mirrored."""
    marks = [0.0] + list(level["areas"]) + [SWING]
    bands = []
    for i, colour in enumerate(level["colors"][:len(marks) - 1]):
        low, high = marks[i], marks[i + 1]
        if i == 0:
            bands.append((-high, high, colour))
        else:
            bands.append((low, high, colour))
            bands.append((-high, -low, colour))
    return [shape("Arc", c, _innerRadius=BAND[0], _radius=BAND[1], _startAngle=a,
                  _endAngle=b, _center=[0, 0, -0.02]) for a, b, c in bands]


def power_bar(level):
    areas = [{"name": "Area%d" % (i + 1), "id": "area%d" % (i + 1), "position": on_circle(a)}
             for i, a in enumerate(level["areas"])]
    return {
        "name": "PowerBar", "id": "powerBar", "position": GAUGE_AT,
        "components": [{"type": "PowerBarBehaviour", "fields": {
            "_valueText": "#value", "_moveSpeed": level["speed"],
            "_minValue": level["player"][0], "_maxValue": level["player"][1],
            "_arrow": "#arrow", "_bottomTarget": "#pivot", "_rightTarget": "#right",
            "_canMove": False, "_areaColors": level["colors"],
            "_areaColorStartTransforms": ["#" + a["id"] for a in areas]}}],
        "children": [{"name": "Dial", "scale": [0.6, 0.6, 0.6], "children": [
            {"name": "Pivot", "id": "pivot", "components": [
                shape("Box", ARROW_COLOUR, _size=[0.07, 1, 0.03], _stretchTo="#arrow"),
                shape("Cylinder", CAP_COLOUR, _radius=0.11, _length=0.06, _axis="Z",
                      _center=[0, 0, 0.02])]},
            {"name": "Face", "components": [
                shape("Arc", BACKING_COLOUR, _innerRadius=BACKING[0], _radius=BACKING[1],
                      _startAngle=-SWING - 4, _endAngle=SWING + 4, _center=[0, 0, -0.04])]
             + gauge_bands(level)},
            {"name": "Arrow", "id": "arrow", "position": [0, 1, 0]},
            {"name": "Right", "id": "right", "position": on_circle(SWING)},
        ] + areas + [
            # Above the arc, so the tap hint's hand at the pivot never hides it.
            {"name": "Value", "id": "value", "position": [0, BACKING[1] + 0.3, 0],
             "rotation": [0, 180, 0],
             "components": [{"type": "TextMesh",
                             "fields": {"_text": "0", "_characterSize": 0.4}}]}]}]}


# The ring: a square mat under the fighters (centred between their marks) on a
# low apron, four corner posts with three ropes on each side; stands with a
# crowd of simple figures behind each end, where each turn's camera looks; and
# farther off a few props for depth, a set of its own per level, few and plain
# so that a software renderer pays for little overdraw. The floor's drawn part
# runs far out, into the fog.
RING_CENTRE = [0, 0, 0.4]
RING_HALF = 2.0
ROPE_HEIGHTS = [0.45, 0.75, 1.05]
POST_HEIGHT = 1.2
# Slim, so the near side's posts and ropes, between each camera and the
# fighters, read as a frame and the fighters read first.
POST_RADIUS = 0.045
POST_CAP_RADIUS = 0.065
ROPE_THICKNESS = 0.018


def crate(at, size):
    return ("Crate", at, {"_shape": "RoundedBox", "_size": [size] * 3,
                          "_cornerRadius": size * 0.07})


def barrel(at):
    return ("Barrel", at, {"_shape": "Cylinder", "_radius": 0.35, "_length": 0.9})


def pillar(at, height):
    return ("Pillar", at, {"_shape": "Cylinder", "_radius": 0.3, "_length": height})


def block(at, size):
    return ("Block", at, {"_shape": "Box", "_size": size})


# Per prop set: the props (name, position of the centre, shape fields) and the
# trees' feet. Everything stands 3 m or more from the ring and off the arc the
# cameras swing along between turns (radius about 6 m round the ring's centre
# on its +X side).
PROP_SETS = {
    "yard": ([crate([-3.2, 0.35, -3.6], 0.7), crate([-2.5, 0.25, -4.3], 0.5),
              barrel([3.4, 0.45, -3.4]), crate([3.2, 0.35, 4.9], 0.7),
              barrel([-3.6, 0.45, 4.2])],
             [[-6.5, 0, -7.0], [5.5, 0, -8.5], [8.5, 0, -2.5], [-8.0, 0, 1.0], [6.5, 0, 8.0],
              [-5.0, 0, 8.5]]),
    "park": ([block([-3.4, 0.25, -3.8], [1.6, 0.5, 0.5]), block([3.6, 0.25, -3.8],
                                                                 [1.6, 0.5, 0.5]),
              barrel([-3.8, 0.45, 4.6])],
             [[-6.0, 0, -6.0], [-4.5, 0, -9.0], [4.5, 0, -9.5], [9.0, 0, -4.0],
              [-9.0, 0, 3.0], [-7.0, 0, 7.5], [6.0, 0, 9.0]]),
    "dock": ([crate([-3.0, 0.4, -3.6], 0.8), crate([-3.0, 1.1, -3.6], 0.6),
              crate([-3.9, 0.4, -3.2], 0.8), barrel([3.4, 0.45, -3.6]),
              barrel([3.9, 0.45, -2.9]), crate([-3.6, 0.35, 4.4], 0.7)],
             [[-8.5, 0, 2.0], [7.0, 0, 8.5]]),
    "desert": ([block([-3.6, 0.6, -4.0], [1.2, 1.2, 1.2]), block([3.8, 0.3, -3.8],
                                                                  [0.9, 0.6, 0.9]),
                pillar([-3.8, 1.0, 4.4], 2.0)],
               [[-9.0, 0, -3.0]]),
    "temple": ([pillar([-3.2, 1.25, -3.4], 2.5), pillar([3.3, 1.25, -3.6], 2.5),
                pillar([-3.4, 1.25, 4.4], 2.5), block([0, 0.15, -4.2], [2.4, 0.3, 0.8])],
               [[-7.5, 0, -7.5], [8.5, 0, 7.0]]),
    "city": ([block([-3.6, 1.5, -4.4], [1.4, 3.0, 1.4]), block([3.8, 1.0, -4.2],
                                                                [1.2, 2.0, 1.2]),
              block([-4.0, 2.0, 4.8], [1.6, 4.0, 1.6]), barrel([3.4, 0.45, 3.8])],
             []),
}

# The stands: three steps, each with a row of seated figures in seeded colours.
STAND_Z = 7.5
STAND_WIDTH = 9.0
CROWD_COLOURS = ["#E74C3CFF", "#3498DBFF", "#F1C40FFF", "#2ECC71FF", "#9B59B6FF",
                 "#E67E22FF", "#ECF0F1FF", "#1ABC9CFF"]
CROWD_SKIN = ["#F2C49BFF", "#C68642FF", "#8D5524FF", "#FFDBACFF"]


def collider_for(fields):
    """A static collider of a prop's drawn size: a falling body meets it, and
    the cameras can be checked to keep out of it."""
    if fields["_shape"] == "Cylinder":
        return {"type": "BoxCollider",
                "fields": {"_size": [2 * fields["_radius"], fields["_length"],
                                     2 * fields["_radius"]]}}
    return {"type": "BoxCollider", "fields": {"_size": fields["_size"]}}


def ring(level):
    cx, cz = RING_CENTRE[0], RING_CENTRE[2]
    corners = [(x, z) for x in (-RING_HALF, RING_HALF) for z in (-RING_HALF, RING_HALF)]
    posts = [{"name": "Post%d" % (i + 1),
              "position": [cx + x, POST_HEIGHT / 2, cz + z],
              "components": [shape("Cylinder", level["ring"], _radius=POST_RADIUS,
                                   _length=POST_HEIGHT),
                             shape("Sphere", "#F4F4F4FF", _radius=POST_CAP_RADIUS,
                                   _center=[0, POST_HEIGHT / 2, 0]),
                             {"type": "BoxCollider",
                              "fields": {"_size": [0.2, POST_HEIGHT + 0.2, 0.2],
                                         "_center": [0, 0.1, 0]}}]}
             for i, (x, z) in enumerate(corners)]
    ropes = []
    length, thick = 2 * RING_HALF, ROPE_THICKNESS
    for side, (at, size) in enumerate([([RING_HALF, 0], [thick, thick, length]),
                                       ([-RING_HALF, 0], [thick, thick, length]),
                                       ([0, RING_HALF], [length, thick, thick]),
                                       ([0, -RING_HALF], [length, thick, thick])]):
        for height in ROPE_HEIGHTS:
            ropes.append({"name": "Rope", "position": [cx + at[0], height, cz + at[1]],
                          "components": [shape("Box", "#F4F4F4FF", _size=size),
                                         {"type": "BoxCollider", "fields": {"_size": size}}]})
    return [
        # The mat's top stays under the fighters' soft shadows (0.012 m up).
        {"name": "Mat", "position": [cx, 0.0, cz], "components": [
            shape("Box", level["mat"], _size=[2 * RING_HALF + 0.3, 0.02, 2 * RING_HALF + 0.3])]},
        # Its top 5 mm over the floor (not on it, where the two fought for each
        # pixel along the mat's edge) and 5 mm under the mat's.
        {"name": "Apron", "position": [cx, -0.005, cz], "components": [
            shape("Box", level["ring"], _size=[2 * RING_HALF + 0.7, 0.02, 2 * RING_HALF + 0.7])]},
    ] + posts + ropes


def stands(number):
    import random
    rng = random.Random(number)
    out = []
    for end in (-1, 1):
        z = RING_CENTRE[2] + end * STAND_Z
        for step in range(3):
            height = 0.35 * (step + 1)
            row_z = z + end * 0.8 * step
            out.append({"name": "Stand", "position": [0, height / 2, row_z], "components": [
                shape("Box", "#5A5A66FF", _size=[STAND_WIDTH, height, 0.8])]})
            for seat in range(7):
                x = -STAND_WIDTH / 2 + 0.8 + seat * (STAND_WIDTH - 1.6) / 6 + rng.uniform(-0.2, 0.2)
                if rng.random() < 0.2:
                    continue  # an empty seat
                body = rng.choice(CROWD_COLOURS)
                out.append({"name": "Fan", "position": [round(x, 3), height, row_z],
                            "components": [
                                shape("Capsule", body, _radius=0.16, _length=0.3,
                                      _center=[0, 0.31, 0]),
                                shape("Sphere", rng.choice(CROWD_SKIN), _radius=0.14,
                                      _center=[0, 0.76, 0])]})
    return out


def arena(level, number):
    props_of, trees_of = PROP_SETS[level["props"]]
    props = [{"name": name, "position": at, "components": [
        {"type": "ShapeRenderer", "fields": {**fields, "_color": level["prop"]}},
        collider_for(fields)]}
        for name, at, fields in props_of]
    trees = [{"name": "Tree", "position": at, "components": [
        shape("Cylinder", "#6B4A2BFF", _radius=0.15, _length=1.6, _center=[0, 0.8, 0]),
        shape("Sphere", "#3E7D3AFF", _radius=1.0, _center=[0, 2.2, 0]),
        {"type": "BoxCollider", "fields": {"_size": [0.3, 1.6, 0.3], "_center": [0, 0.8, 0]}},
        {"type": "SphereCollider", "fields": {"_radius": 1.0, "_center": [0, 2.2, 0]}}]}
        for at in trees_of]
    return [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"_size": [12, 1, 12]}},
            shape("Plane", level["floor"], _size=[60, 0, 60], _center=[0, 0.5, 0])]},
    ] + ring(level) + stands(number) + props + trees


def level_file(number, level):
    return {
        "name": "Level_%d" % number,
        "components": [{"type": "LevelBehaviour", "fields": {
            "_skybox": "Skies/" + level["sky"],
            "_player": "#player", "_bot": "#bot",
            "_attackOrder": {"_playerCamera": "#playerCamera",
                             "_opponentCamera": "#opponentCamera",
                             "_playerTargetPos": "#playerMark", "_botTargetPos": "#botMark"},
            "_skills": [],
            "_playerHealth": level["playerHealth"], "_botHealth": level["botHealth"],
            "_playerMinAttackDamage": level["player"][0],
            "_playerMaxAttackDamage": level["player"][1],
            "_botMinAttackDamage": level["bot"][0], "_botMaxAttackDamage": level["bot"][1],
            "_powerBarBehaviour": "#powerBar"}}],
        "children": [
            {"name": "Arena", "children": arena(level, number) + [
                {"name": "Focus", "id": "focus", "position": FOCUS},
            ]},
            {"name": "PlayerMark", "id": "playerMark", "position": [0, 0, 0.8]},
            {"name": "BotMark", "id": "botMark", "position": [0, 0, 0]},
            fighter("Prefabs/PlayerFighter.json", "player", [0, 0, 0.8], 180),
            fighter("Prefabs/BotFighter.json", "bot", [0, 0, 0], 0, "Bot"),
            {"name": "PlayerCamera", "id": "playerCamera", "active": False,
             "position": PLAYER_CAMERA,
             "components": [{"type": "VirtualCamera",
                             "fields": {"_priority": 10, "_lookAt": "#focus",
                                        "_fieldOfView": 50,
                                        "_sidewaysFieldOfView": 36}}]},
            {"name": "OpponentCamera", "id": "opponentCamera", "active": False,
             "position": OPPONENT_CAMERA,
             "components": [{"type": "VirtualCamera",
                             "fields": {"_priority": 10, "_lookAt": "#focus",
                                        "_fieldOfView": 50,
                                        "_sidewaysFieldOfView": 36}}]},
            power_bar(level),
        ]}


def write(path, document, compact=False):
    with open(os.path.join(ROOT, path), "w") as f:
        if compact:
            json.dump(document, f, separators=(",", ":"))
        else:
            json.dump(document, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(os.path.join(ROOT, "Skies"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "Levels"), exist_ok=True)
    for name, sky in SKIES.items():
        write("Skies/%s.json" % name, sky)
    for number, level in enumerate(LEVELS, start=1):
        write("Levels/Level_%d.json" % number, level_file(number, level))
        print("Level_%d: sky %s, health %d/%d, damage %s/%s, %d gauge areas" % (
            number, level["sky"], level["playerHealth"], level["botHealth"],
            level["player"], level["bot"], len(level["colors"])))


if __name__ == "__main__":
    main()
