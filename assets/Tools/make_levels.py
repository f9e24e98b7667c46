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
    "Dusk": {"_topColor": "#1E1B4A", "_horizonColor": "#D0603A", "_bottomColor": "#2A2022",
             "_sunDirection": [-0.75, -0.4, -0.35], "_fogColor": "#8A4A50", "_fogDensity": 0.02},
}

# Per level: sky, health, damage ranges, the gauge's colours (one more than
# the area marks) with the angles (degrees from the centre line) where the
# areas after the first begin, the swing speed, and the floor's colour.
LEVELS = [
    {"sky": "Dawn", "playerHealth": 100, "botHealth": 80,
     "player": [15, 30], "bot": [8, 20], "speed": 120,
     "colors": ["#30C030", "#E0E030", "#E03030"], "areas": [15, 40],
     "floor": "#8C6A4A", "mat": "#D9C7A0", "ring": "#C0392B", "prop": "#6E8B3D"},
    {"sky": "Noon", "playerHealth": 100, "botHealth": 100,
     "player": [10, 30], "bot": [10, 30], "speed": 150,
     "colors": ["#30C030", "#E0E030", "#F08020", "#E03030"], "areas": [10, 20, 40],
     "floor": "#6A7A5A", "mat": "#CFE0C8", "ring": "#2E86C1", "prop": "#A0522D"},
    {"sky": "Dusk", "playerHealth": 120, "botHealth": 150,
     "player": [12, 35], "bot": [15, 35], "speed": 190,
     "colors": ["#30C030", "#A0E030", "#E0E030", "#F08020", "#E03030"],
     "areas": [6, 14, 26, 42], "floor": "#4A4A5E", "mat": "#8E8AA8", "ring": "#F1C40F",
     "prop": "#5D6D7E"},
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
            {"name": "Value", "id": "value", "position": [0, -0.4, 0], "rotation": [0, 180, 0],
             "components": [{"type": "TextMesh",
                             "fields": {"_text": "0", "_characterSize": 0.4}}]}]}]}


# The ring: a round mat under the fighters (centred between their marks) with
# a coloured edge and two posts; farther off, a few plain props for
# depth, few and small on screen so that a software renderer does not pay for
# much overdraw. The floor's drawn part runs far out, into the fog.
RING_CENTRE = [0, 0, 0.4]
RING_RADIUS = 2.3
PROPS = [
    # name, position, shape fields
    ("Crate", [-3.2, 0.35, -3.6], {"_shape": "RoundedBox", "_size": [0.7, 0.7, 0.7],
                                   "_cornerRadius": 0.05}),
    ("Crate", [-2.5, 0.25, -4.3], {"_shape": "RoundedBox", "_size": [0.5, 0.5, 0.5],
                                   "_cornerRadius": 0.04}),
    ("Barrel", [3.4, 0.45, -3.0], {"_shape": "Cylinder", "_radius": 0.35, "_length": 0.9}),
    ("Crate", [3.0, 0.35, 4.6], {"_shape": "RoundedBox", "_size": [0.7, 0.7, 0.7],
                                 "_cornerRadius": 0.05}),
    ("Barrel", [-3.6, 0.45, 4.2], {"_shape": "Cylinder", "_radius": 0.35, "_length": 0.9}),
]


# Every solid thing in the arena has a static collider of its drawn size, so a
# falling body meets it and the cameras can be checked to keep out of it.
def collider_for(fields):
    if fields["_shape"] == "Cylinder":
        return {"type": "BoxCollider",
                "fields": {"_size": [2 * fields["_radius"], fields["_length"],
                                     2 * fields["_radius"]]}}
    return {"type": "BoxCollider", "fields": {"_size": fields["_size"]}}
TREES = [[-6.5, 0, -7.0], [5.5, 0, -8.5], [8.0, 0, -2.5], [-8.0, 0, 1.0], [6.5, 0, 7.5],
         [-5.0, 0, 8.5]]


def arena(level):
    # Two posts at the ring's sides, in both cameras' view and in neither's way.
    posts = [{"name": "Post%d" % (i + 1),
              "position": [x * RING_RADIUS * 0.97, 0.55, RING_CENTRE[2]],
              "components": [shape("Cylinder", level["ring"], _radius=0.07, _length=1.1),
                             shape("Sphere", "#F4F4F4FF", _radius=0.1, _center=[0, 0.57, 0]),
                             {"type": "BoxCollider", "fields": {"_size": [0.2, 1.34, 0.2],
                                                                "_center": [0, 0.12, 0]}}]}
             for i, x in enumerate([1, -1])]
    props = [{"name": name, "position": at, "components": [
        {"type": "ShapeRenderer", "fields": {**fields, "_color": level["prop"]}},
        collider_for(fields)]}
        for name, at, fields in PROPS]
    trees = [{"name": "Tree", "position": at, "components": [
        shape("Cylinder", "#6B4A2BFF", _radius=0.15, _length=1.6, _center=[0, 0.8, 0]),
        shape("Sphere", "#3E7D3AFF", _radius=1.0, _center=[0, 2.2, 0]),
        {"type": "BoxCollider", "fields": {"_size": [0.3, 1.6, 0.3], "_center": [0, 0.8, 0]}},
        {"type": "SphereCollider", "fields": {"_radius": 1.0, "_center": [0, 2.2, 0]}}]}
        for at in TREES]
    return [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"_size": [12, 1, 12]}},
            shape("Plane", level["floor"], _size=[60, 0, 60], _center=[0, 0.5, 0])]},
        # Flat shapes face up; the ring's band faces its +Z, turned up here.
        {"name": "Mat", "position": [RING_CENTRE[0], 0.004, RING_CENTRE[2]], "components": [
            shape("Disc", level["mat"], _radius=RING_RADIUS)]},
        {"name": "RingEdge", "position": [RING_CENTRE[0], 0.008, RING_CENTRE[2]],
         "rotation": [-90, 0, 0], "components": [
            shape("Arc", level["ring"], _innerRadius=RING_RADIUS - 0.18, _radius=RING_RADIUS,
                  _startAngle=0, _endAngle=360)]},
    ] + posts + props + trees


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
            {"name": "Arena", "children": arena(level) + [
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
