#!/usr/bin/env python3
"""Writes the fighter's model, clips, state machines and prefabs under assets/.

The fighter is authored here as poses (Euler degrees per bone, root offset and
yaw) placed on a timeline; every clip keys every bone it moves at every pose,
so key counts and contact times read straight off the tables below.
docs/fighter.md describes the result. Run from anywhere:

    python3 assets/Tools/make_fighter.py
"""

import json
import pathlib

ASSETS = pathlib.Path(__file__).resolve().parent.parent
CLIP_DIR = "Animations/Fighter"
MOVES = ["SpinMaster", "Capoeira", "PunchMachine", "FlyingChick", "BillBong", "Chokeslam",
         "LastRide"]

# ---------------------------------------------------------------- skeleton ---
# name, parent, local position, rest rotation (Euler), mass, capsule
# (radius, straight length, axis, centre), joint.
DAMPING = {"_linearDamping": 0.05, "_angularDamping": 0.85}


# Hit-stop frames and camera trauma per blow: a blow of a move's damage shared
# among its blows is medium from 15 hit points; the last blow of a killing move
# is the finishing one.
# The finishing blow holds longest (a knockout's beat) and pushes the ragdoll on
# along the blow at 1.5 m/s.
HIT_IMPACTS = {"mediumDamage": 15, "light": {"frames": 2, "trauma": 0.3},
               "medium": {"frames": 5, "trauma": 0.45},
               "finishing": {"frames": 14, "trauma": 0.8}, "knockoutPush": 1.5}


def hinge(axis, lo, hi):
    return {"type": "HingeJoint", "fields": {"_axis": axis, "_useLimits": True, "_min": lo,
                                             "_max": hi}}


def cone(axis, swing_axis, swing, twist):
    return {"type": "ConeTwistJoint", "fields": {"_axis": axis, "_swingAxis": swing_axis,
                                                 "_swing1Limit": swing, "_swing2Limit": swing,
                                                 "_twistLimit": twist}}


def side_bones(side, sign):
    s = side
    return [
        (f"{s}UpperArm", "Chest", [0.26 * sign, 0.1, 0], [0, 0, 12 * sign], 1.0,
         (0.05, 0.33, "Y", [0, -0.215, 0]), cone([0, -1, 0], [0, 0, 1], 90, 45)),
        (f"{s}Forearm", f"{s}UpperArm", [0, -0.43, 0], None, 1.0,
         (0.04, 0.25, "Y", [0, -0.17, 0]), hinge([1, 0, 0], -90, 0)),
        (f"{s}Hand", f"{s}Forearm", [0, -0.34, 0], None, 0.5,
         (0.05, 0.04, "Y", [0, -0.06, 0]), hinge([1, 0, 0], -60, 60)),
        (f"{s}Thigh", "Pelvis", [0.18 * sign, -0.05, 0], None, 2.0,
         (0.07, 0.45, "Y", [0, -0.225, 0]), cone([0, -1, 0], [1, 0, 0], 45, 30)),
        (f"{s}Shin", f"{s}Thigh", [0, -0.45, 0], None, 1.5,
         (0.05, 0.37, "Y", [0, -0.185, 0]), hinge([1, 0, 0], 0, 90)),
        (f"{s}Foot", f"{s}Shin", [0, -0.42, 0], None, 0.5,
         (0.05, 0.12, "Z", [0, -0.03, 0.05]), hinge([1, 0, 0], -30, 30)),
    ]


BONES = [
    ("Pelvis", None, [0, 1.0, 0], None, 3.0, (0.15, 0.2, "X", [0, 0, 0]), None),
    ("Spine", "Pelvis", [0, 0.1, 0], None, 3.0, (0.12, 0.12, "X", [0, 0.08, 0]),
     hinge([1, 0, 0], -45, 90)),
    ("Chest", "Spine", [0, 0.15, 0], None, 3.0, (0.12, 0.2, "X", [0, 0.03, 0]),
     hinge([1, 0, 0], -15, 30)),
    ("Neck", "Chest", [0, 0.15, 0], None, 0.5, (0.05, 0.04, "Y", [0, 0.03, 0]),
     cone([0, 1, 0], [1, 0, 0], 45, 90)),
    ("Head", "Neck", [0, 0.08, 0], None, 1.5, (0.18, 0.02, "Y", [0, 0.12, 0]),
     hinge([1, 0, 0], -20, 20)),
] + side_bones("Left", -1) + side_bones("Right", 1)

BONE_NAMES = [b[0] for b in BONES]

# Where hit effects appear: mark name, bone, local position.
MARKS = [
    ("RightPunchPoint", "RightHand", [0, -0.08, 0.03]),
    ("LeftPunchPoint", "LeftHand", [0, -0.08, 0.03]),
    ("RightKneePoint", "RightShin", [0, 0, 0.07]),
    ("LeftKneePoint", "LeftShin", [0, 0, 0.07]),
    ("RightKickPoint", "RightFoot", [0, -0.03, 0.14]),
    ("LeftKickPoint", "LeftFoot", [0, -0.03, 0.14]),
]


# ------------------------------------------------------------------ looks ---
# The solid parts each bone carries, in the bone's space (a limb hangs along -Y
# from its joint; the figure faces +Z). Colours name a slot of a palette, so
# the two fighters share the shapes and differ in colour: the body in the
# fighter's colour, shorts and headband darker, the gloves in an accent, skin
# and shoes alike. Eyes are white spheres with dark pupils on the head's
# front, so the facing reads from afar; hair (a cap over the crown and the back
# of the head) and ears make the head read from behind too.
HEAD_CENTRE = [0, 0.13, 0.0]
HEAD_RADIUS = 0.2


def part(shape, colour, centre=(0, 0, 0), **sizes):
    return (shape, colour, list(centre), sizes)


def eye(side):
    x = 0.075 * side
    return [part("Sphere", "eye", (x, 0.16, 0.165), _radius=0.05),
            part("Sphere", "pupil", (x, 0.16, 0.205), _radius=0.026)]


def ear(side):
    return part("Sphere", "skin", (0.19 * side, 0.12, -0.01), _radius=0.055)


def side_parts(side, sign):
    return {
        f"{side}UpperArm": [part("Capsule", "main", (0, -0.2, 0), _radius=0.06, _length=0.3)],
        f"{side}Forearm": [part("Capsule", "skin", (0, -0.17, 0), _radius=0.05, _length=0.24)],
        f"{side}Hand": [part("Sphere", "glove", (0, -0.07, 0.01), _radius=0.09)],
        f"{side}Thigh": [part("Capsule", "dark", (0, -0.21, 0), _radius=0.085, _length=0.36)],
        f"{side}Shin": [part("Capsule", "skin", (0, -0.2, 0), _radius=0.06, _length=0.32)],
        f"{side}Foot": [part("RoundedBox", "shoe", (0, -0.035, 0.05), _size=[0.13, 0.09, 0.26],
                             _cornerRadius=0.04)],
    }


PARTS = {
    "Pelvis": [part("RoundedBox", "dark", (0, -0.03, 0), _size=[0.38, 0.22, 0.25],
                    _cornerRadius=0.09),
               part("RoundedBox", "glove", (0, 0.07, 0), _size=[0.4, 0.06, 0.27],
                    _cornerRadius=0.03)],
    "Spine": [part("RoundedBox", "main", (0, 0.08, 0), _size=[0.36, 0.2, 0.23],
                   _cornerRadius=0.09)],
    "Chest": [part("RoundedBox", "main", (0, 0.04, 0), _size=[0.5, 0.28, 0.27],
                   _cornerRadius=0.11)],
    "Neck": [part("Capsule", "skin", (0, 0.03, 0), _radius=0.06, _length=0.06)],
    "Head": [part("Sphere", "skin", HEAD_CENTRE, _radius=HEAD_RADIUS),
             part("Sphere", "hair", (0, 0.17, -0.05), _radius=0.185),
             part("Cylinder", "dark", (0, 0.2, 0), _radius=0.195, _length=0.06),
             ear(-1), ear(1)]
    + eye(-1) + eye(1),
    **side_parts("Left", -1), **side_parts("Right", 1),
}

# Shared by both fighters; "main", "dark" and "glove" are each fighter's own.
SKIN = "#F2C49BFF"
SHOE = "#2B2B33FF"
EYE = "#FFFFFFFF"
PUPIL = "#1A1A22FF"
NEUTRAL = {"main": "#B0B0B8FF", "dark": "#70707AFF", "glove": "#E0E0E0FF",
           "hair": "#3A2A20FF"}

# The soft disc on the floor under the pelvis, just above the arena's mat, where
# the figure meets it; its shadow from the sun comes from its parts, which cast.
SHADOW = {"_follow": "#Pelvis", "_radius": 0.5, "_strength": 0.6, "_groundHeight": 0.012}


def shape_renderers(bone, palette):
    colours = {"skin": SKIN, "shoe": SHOE, "eye": EYE, "pupil": PUPIL, **palette}
    out = []
    for shape, colour, centre, sizes in PARTS.get(bone, []):
        fields = {"_shape": shape, **sizes, "_color": colours[colour], "_castsShadow": True}
        if centre != [0, 0, 0]:
            fields["_center"] = centre
        out.append({"type": "ShapeRenderer", "fields": fields})
    return out


def model(palette=NEUTRAL):
    objects = {}
    for name, parent, pos, rot, mass, (radius, length, axis, centre), joint in BONES:
        obj = {"name": name, "id": name, "position": pos}
        if rot:
            obj["rotation"] = rot
        components = [
            {"type": "Rigidbody", "fields": {"_mass": mass, "_isKinematic": True, **DAMPING}},
            {"type": "CapsuleCollider", "enabled": False,
             "fields": {"_radius": radius, "_height": length, "_axis": axis, "_center": centre}},
        ]
        if joint:
            joint = json.loads(json.dumps(joint))
            joint["fields"] = {"_connectedBody": "#" + parent, **joint["fields"]}
            components.append(joint)
        components += shape_renderers(name, palette)
        obj["components"] = components
        objects[name] = obj
        if parent:
            objects[parent].setdefault("children", []).append(obj)
    for name, bone, pos in MARKS:
        objects[bone].setdefault("children", []).append({"name": name, "id": name,
                                                          "position": pos})
    return {
        "name": "Fighter",
        "components": [
            {"type": "Animator", "fields": {"_controller": f"{CLIP_DIR}/Fighter"}},
            {"type": "CapsuleCollider", "fields": {"_radius": 0.28, "_height": 1.24,
                                                   "_axis": "Y", "_center": [0, 0.9, 0]}},
            {"type": "BlobShadow", "fields": SHADOW},
        ],
        "children": [objects["Pelvis"]],
    }

# ------------------------------------------------------------------- poses ---


def mirror_name(bone):
    if bone.startswith("Left"):
        return "Right" + bone[4:]
    if bone.startswith("Right"):
        return "Left" + bone[5:]
    return bone


def mirror(pose):
    """The same pose on the other side: left and right swap, Y and Z turns flip."""
    out = {}
    for bone, value in pose.items():
        if bone == "root":
            out[bone] = [-value[0], value[1], value[2]]
        elif bone == "yaw":
            out[bone] = -value
        else:
            out[mirror_name(bone)] = [value[0], -value[1], -value[2]]
    return out


def pose(*parts, **bones):
    out = {}
    for part in parts:
        out.update(part)
    out.update(bones)
    return out


ARMS_REST = {"LeftUpperArm": [0, 0, -12], "RightUpperArm": [0, 0, 12]}

GUARD = {
    "root": [0, -0.03, 0], "yaw": 0,
    "Pelvis": [0, 0, 0], "Spine": [5, 0, 0], "Chest": [0, 0, 0], "Neck": [0, 0, 0],
    "Head": [-5, 0, 0],
    "RightUpperArm": [-35, 0, 15], "RightForearm": [-105, 0, 0], "RightHand": [0, 0, 0],
    "LeftUpperArm": [-45, 0, -15], "LeftForearm": [-110, 0, 0], "LeftHand": [0, 0, 0],
    "LeftThigh": [-15, 0, -4], "LeftShin": [20, 0, 0], "LeftFoot": [-5, 0, 0],
    "RightThigh": [5, 0, 4], "RightShin": [15, 0, 0], "RightFoot": [-10, 0, 0],
}

# On the back, head away from the opponent, arms out on the floor. Every hit
# reaction ends here and GetUp and Dying start here, so the cross-fades between
# them do not jump.
LYING = pose(GUARD, {
    "root": [0, -0.83, -0.8], "Pelvis": [-90, 0, 0], "Spine": [0, 0, 0], "Chest": [0, 0, 0],
    "Head": [0, 0, 0],
    "RightUpperArm": [0, 0, 60], "RightForearm": [-20, 0, 0],
    "LeftUpperArm": [0, 0, -60], "LeftForearm": [-20, 0, 0],
    "LeftThigh": [0, 0, -8], "LeftShin": [8, 0, 0], "LeftFoot": [20, 0, 0],
    "RightThigh": [0, 0, 8], "RightShin": [5, 0, 0], "RightFoot": [20, 0, 0],
})

# Right-hand punch, chambered and landed; the left ones are their mirrors.
R_CHAMBER = {"RightUpperArm": [-20, 0, 25], "RightForearm": [-120, 0, 0], "Chest": [0, 20, 0],
             "Spine": [5, 5, 0]}
R_LAND = {"RightUpperArm": [-88, 0, 5], "RightForearm": [-5, 0, 0], "Chest": [0, -30, 0],
          "Spine": [8, -10, 0]}
L_CHAMBER = mirror(R_CHAMBER)
L_LAND = mirror(R_LAND)

# ------------------------------------------------------------------- clips ---


def clip(duration, keys, loop=False, events=(), yaw_interp="Cubic"):
    """keys: (time, pose) in time order; events: (time, ParticlePoint)."""
    bones = [b for b in BONE_NAMES if any(b in p for _, p in keys)]
    tracks = []
    for bone in bones:
        last = None
        values = []
        for t, p in keys:
            last = p.get(bone, last)
            values.append({"time": round(t, 4), "value": last if last else [0, 0, 0]})
        tracks.append({"bone": bone, "interpolation": "Cubic", "keys": values})
    out = {"duration": duration, "loop": loop, "tracks": tracks}
    if any("root" in p for _, p in keys):
        out["rootOffset"] = {"interpolation": "Cubic", "keys": [
            {"time": round(t, 4), "value": p.get("root", [0, 0, 0])} for t, p in keys]}
    if any(p.get("yaw", 0) for _, p in keys):
        out["rootYaw"] = {"interpolation": yaw_interp, "keys": [
            {"time": round(t, 4), "value": p.get("yaw", 0)} for t, p in keys]}
    out["events"] = [{"time": t, "method": "OnHit", "argument": point} for t, point in events]
    return out


def stagger(*parts, **bones):
    return pose(GUARD, *parts, **bones)


CLIPS = {}

CLIPS["Idle"] = clip(2.0, [
    (0.0, GUARD),
    (1.0, pose(GUARD, root=[0, -0.05, 0], Spine=[8, 0, 0], Chest=[2, 0, 0], Head=[-7, 0, 0],
               RightUpperArm=[-38, 0, 16], LeftUpperArm=[-48, 0, -16])),
    (2.0, GUARD),
], loop=True)

CLIPS["Dance"] = clip(1.6, [
    (0.0, pose(GUARD, root=[0, 0, 0], RightUpperArm=[0, 0, 150], LeftUpperArm=[0, 0, -150],
               RightForearm=[-20, 0, 0], LeftForearm=[-20, 0, 0], Head=[-10, 0, 0])),
    (0.4, pose(GUARD, root=[0.05, -0.07, 0], yaw=25, Pelvis=[0, 0, 8], Spine=[0, 0, -6],
               RightUpperArm=[0, 0, 150], RightForearm=[-20, 0, 0],
               LeftUpperArm=[-30, 0, -60], LeftForearm=[-70, 0, 0], Head=[-10, 15, 0],
               LeftThigh=[-30, 0, -4], LeftShin=[45, 0, 0])),
    (0.8, pose(GUARD, root=[0, 0, 0], RightUpperArm=[0, 0, 150], LeftUpperArm=[0, 0, -150],
               RightForearm=[-20, 0, 0], LeftForearm=[-20, 0, 0], Head=[-10, 0, 0])),
    (1.2, pose(GUARD, mirror({"root": [0.05, -0.07, 0], "yaw": 25, "Pelvis": [0, 0, 8],
                              "Spine": [0, 0, -6], "RightUpperArm": [0, 0, 150],
                              "RightForearm": [-20, 0, 0], "LeftUpperArm": [-30, 0, -60],
                              "LeftForearm": [-70, 0, 0], "Head": [-10, 15, 0],
                              "LeftThigh": [-30, 0, -4], "LeftShin": [45, 0, 0]}))),
    (1.6, pose(GUARD, root=[0, 0, 0], RightUpperArm=[0, 0, 150], LeftUpperArm=[0, 0, -150],
               RightForearm=[-20, 0, 0], LeftForearm=[-20, 0, 0], Head=[-10, 0, 0])),
], loop=True)

CLIPS["GetUp"] = clip(1.25, [
    (0.0, LYING),
    (0.3, pose(LYING, root=[0, -0.83, -0.8], Pelvis=[-40, 0, 0], Spine=[30, 0, 0],
               Head=[10, 0, 0], LeftThigh=[-50, 0, -8], RightThigh=[-50, 0, 8],
               RightUpperArm=[30, 0, 20], LeftUpperArm=[30, 0, -20],
               RightForearm=[-10, 0, 0], LeftForearm=[-10, 0, 0])),
    (0.6, pose(GUARD, root=[0, -0.58, -0.4], Pelvis=[-10, 0, 0], Spine=[35, 0, 0],
               LeftThigh=[-90, 0, -8], LeftShin=[100, 0, 0], RightThigh=[-80, 0, 8],
               RightShin=[95, 0, 0], RightUpperArm=[-20, 0, 30], LeftUpperArm=[-20, 0, -30])),
    (0.95, pose(GUARD, root=[0, -0.15, -0.1], Pelvis=[5, 0, 0], Spine=[20, 0, 0],
                LeftThigh=[-35, 0, -4], LeftShin=[40, 0, 0], RightThigh=[-25, 0, 4],
                RightShin=[35, 0, 0])),
    (1.25, GUARD),
])

# Lying, a last heave of the chest, then limp: the ragdoll takes over from here.
CLIPS["Dying"] = clip(1.0, [
    (0.0, LYING),
    (0.25, pose(LYING, root=[0, -0.8, -0.8], Spine=[-15, 0, 0], Chest=[-10, 0, 0],
                Head=[-25, 0, 0], RightUpperArm=[-20, 0, 75], LeftUpperArm=[-20, 0, -75])),
    (0.5, pose(LYING, Head=[0, 35, 0], RightUpperArm=[0, 0, 80], LeftUpperArm=[0, 0, -70],
               RightForearm=[-30, 0, 0], LeftShin=[25, 0, 0])),
    (1.0, pose(LYING, Head=[0, 40, 0], RightUpperArm=[0, 0, 80], LeftUpperArm=[0, 0, -70],
               RightForearm=[-30, 0, 0], LeftShin=[25, 0, 0])),
])

# --- SpinMaster: a spinning heel kick, one full turn of the root.
CLIPS["SpinMasterAttack"] = clip(0.95, [
    (0.0, GUARD),
    (0.12, pose(GUARD, root=[0, -0.1, 0], yaw=-20, Chest=[0, 40, 0], Spine=[15, 0, 0])),
    (0.24, pose(GUARD, root=[0, -0.1, 0], yaw=-20, Chest=[0, 40, 0], Spine=[15, 0, 0])),
    (0.40, pose(GUARD, root=[0, -0.05, 0], yaw=180, RightThigh=[-40, 0, 30],
                RightShin=[60, 0, 0], Chest=[0, 10, 0])),
    (0.48, pose(GUARD, root=[0, -0.02, 0], yaw=270, RightThigh=[-30, 0, 70],
                RightShin=[20, 0, 0], Spine=[0, 0, -15])),
    (0.54, pose(GUARD, root=[0, -0.02, 0], yaw=300, RightThigh=[-20, 0, 85],
                RightShin=[0, 0, 0], Spine=[0, 0, -25], Head=[0, 20, 0])),
    (0.59, pose(GUARD, root=[0, -0.02, 0], yaw=310, RightThigh=[-20, 0, 85],
                RightShin=[0, 0, 0], Spine=[0, 0, -25], Head=[0, 20, 0])),
    (0.95, pose(GUARD, yaw=360)),
], events=[(0.54, "RightKick")])

CLIPS["SpinMasterHit"] = clip(1.6, [
    (0.0, GUARD),
    (0.54, GUARD),
    (0.62, stagger(root=[0, -0.03, -0.1], Head=[-10, -40, 10], Spine=[-10, -20, 0])),
    (0.85, stagger(root=[0, -0.3, -0.3], yaw=-120, Pelvis=[-30, 0, 0], Head=[-20, -20, 0])),
    (1.1, pose(LYING, root=[0, -0.7, -0.6], yaw=-280, Pelvis=[-70, 0, 0])),
    (1.35, pose(LYING, yaw=-360)),
    (1.6, pose(LYING, yaw=-360)),
])

# --- Capoeira: a low sweep-kick with the left leg, a turning kick with the right.
CAP_GINGA = pose(GUARD, root=[-0.08, -0.12, 0], Spine=[20, 0, 0], LeftThigh=[-40, 0, -20],
                 LeftShin=[70, 0, 0], RightUpperArm=[-10, 0, 40], LeftUpperArm=[-60, 0, -30])
CLIPS["CapoeiraAttack"] = clip(1.1, [
    (0.0, GUARD),
    (0.15, CAP_GINGA),
    (0.27, CAP_GINGA),
    (0.33, pose(CAP_GINGA, root=[-0.05, -0.05, 0], LeftThigh=[-80, 0, -45], LeftShin=[5, 0, 0],
                Spine=[-10, 0, 15])),
    (0.38, pose(CAP_GINGA, root=[-0.05, -0.05, 0], LeftThigh=[-80, 0, -45], LeftShin=[5, 0, 0],
                Spine=[-10, 0, 15])),
    (0.55, pose(GUARD, root=[0.05, -0.08, 0], yaw=120, RightThigh=[-40, 0, 30],
                RightShin=[70, 0, 0])),
    (0.63, pose(GUARD, root=[0.05, -0.05, 0], yaw=210, RightThigh=[-50, 0, 55],
                RightShin=[40, 0, 0], Spine=[0, 0, -10])),
    (0.69, pose(GUARD, root=[0.05, -0.03, 0], yaw=240, RightThigh=[-75, 0, 70],
                RightShin=[5, 0, 0], Spine=[0, 0, -20])),
    (0.74, pose(GUARD, root=[0.05, -0.03, 0], yaw=250, RightThigh=[-75, 0, 70],
                RightShin=[5, 0, 0], Spine=[0, 0, -20])),
    (1.1, pose(GUARD, yaw=360)),
], events=[(0.33, "LeftKick"), (0.69, "RightKick")])

CLIPS["CapoeiraHit"] = clip(1.5, [
    (0.0, GUARD),
    (0.33, GUARD),
    (0.39, stagger(root=[0, -0.03, -0.08], Head=[-15, 30, 0], Spine=[-5, 15, 0])),
    (0.6, stagger(root=[0, -0.05, -0.12], Head=[-5, 10, 0])),
    (0.69, stagger(root=[0, -0.05, -0.12])),
    (0.75, stagger(root=[0, -0.08, -0.2], Head=[-25, -35, 0], Spine=[-15, -20, 0],
                   Pelvis=[-15, 0, 0])),
    (1.05, pose(LYING, root=[0, -0.5, -0.6], Pelvis=[-60, 0, 0])),
    (1.3, LYING),
    (1.5, LYING),
])

# --- PunchMachine: four punches, right and left, and a left knee to finish.
PUNCH_TIMES = [(0.22, 0.28, "RightPunch"), (0.40, 0.46, "LeftPunch"),
               (0.58, 0.64, "RightPunch"), (0.76, 0.82, "LeftPunch")]
KNEE_CHAMBER = pose(GUARD, root=[0, -0.03, 0.12], LeftThigh=[-50, 0, -4], LeftShin=[100, 0, 0],
                    RightUpperArm=[-70, 0, 20], LeftUpperArm=[-70, 0, -20],
                    RightForearm=[-60, 0, 0], LeftForearm=[-60, 0, 0])
KNEE_LAND = pose(KNEE_CHAMBER, root=[0, 0, 0.15], LeftThigh=[-100, 0, -4], LeftShin=[110, 0, 0],
                 Spine=[15, 0, 0], RightUpperArm=[-45, 0, 20], LeftUpperArm=[-45, 0, -20])


def flurry():
    keys = [(0.0, GUARD), (0.10, pose(GUARD, R_CHAMBER))]
    step = 0.0
    for release, contact, side in PUNCH_TIMES:
        step += 0.04
        chamber, land = (R_CHAMBER, R_LAND) if side == "RightPunch" else (L_CHAMBER, L_LAND)
        keys.append((release, pose(GUARD, chamber, root=[0, -0.03, step])))
        keys.append((contact, pose(GUARD, land, root=[0, -0.03, step + 0.02])))
        keys.append((contact + 0.05, pose(GUARD, land, root=[0, -0.03, step + 0.02])))
    keys += [(0.98, KNEE_CHAMBER), (1.10, KNEE_CHAMBER), (1.16, KNEE_LAND), (1.21, KNEE_LAND),
             (1.55, GUARD)]
    return keys


CLIPS["PunchMachineAttack"] = clip(1.55, flurry(), events=[
    (c, p) for _, c, p in PUNCH_TIMES] + [(1.16, "LeftKnee")])


def flinches():
    keys = [(0.0, GUARD)]
    back = 0.0
    for i, (_, contact, _) in enumerate(PUNCH_TIMES):
        back -= 0.06
        turn = 25 if i % 2 == 0 else -25
        keys.append((contact, stagger(root=[0, -0.03, back + 0.03])))
        keys.append((contact + 0.06, stagger(root=[0, -0.03, back], Head=[-20, turn, 0],
                                             Spine=[-10, turn / 2.5, 0])))
    keys += [
        (1.16, stagger(root=[0, -0.03, -0.25])),
        (1.22, stagger(root=[0, -0.1, -0.25], Spine=[35, 0, 0], Chest=[20, 0, 0],
                       Head=[10, 0, 0], RightUpperArm=[-30, 0, 0], LeftUpperArm=[-30, 0, 0])),
        (1.45, stagger(root=[0, -0.2, -0.45], Spine=[-10, 0, 0])),
        (1.75, LYING),
        (2.0, LYING),
    ]
    return keys


CLIPS["PunchMachineHit"] = clip(2.0, flinches())

# --- FlyingChick: a running jump into a flying front kick; the root flies forward.
CROUCH = pose(GUARD, root=[0, -0.2, 0], Spine=[25, 0, 0], RightThigh=[-50, 0, 4],
              RightShin=[90, 0, 0], LeftThigh=[-50, 0, -4], LeftShin=[90, 0, 0],
              RightUpperArm=[30, 0, 15], LeftUpperArm=[30, 0, -15])
FLY_KICK = pose(GUARD, root=[0, 0.45, 0.65], RightThigh=[-95, 0, 0], RightShin=[0, 0, 0],
                LeftThigh=[-70, 0, -4], LeftShin=[100, 0, 0], Spine=[-15, 0, 0])
CLIPS["FlyingChickAttack"] = clip(1.2, [
    (0.0, GUARD),
    (0.15, CROUCH),
    (0.28, CROUCH),
    (0.42, pose(GUARD, root=[0, 0.35, 0.35], LeftThigh=[-70, 0, -4], LeftShin=[100, 0, 0],
                RightThigh=[-60, 0, 4], RightShin=[90, 0, 0])),
    (0.5, pose(GUARD, root=[0, 0.45, 0.55], LeftThigh=[-70, 0, -4], LeftShin=[100, 0, 0],
               RightThigh=[-80, 0, 0], RightShin=[60, 0, 0])),
    (0.56, FLY_KICK),
    (0.61, pose(FLY_KICK, root=[0, 0.43, 0.68])),
    (0.85, pose(CROUCH, root=[0, -0.12, 0.5])),
    (1.2, GUARD),
], events=[(0.56, "RightKick")])

CLIPS["FlyingChickHit"] = clip(1.4, [
    (0.0, GUARD),
    (0.56, GUARD),
    (0.62, stagger(root=[0, -0.03, -0.2], Spine=[-25, 0, 0], Chest=[-15, 0, 0],
                   Head=[-30, 0, 0], RightUpperArm=[-70, 0, 40], LeftUpperArm=[-70, 0, -40])),
    (0.85, pose(LYING, root=[0, -0.2, -0.7], Pelvis=[-45, 0, 0])),
    (1.1, LYING),
    (1.4, LYING),
])

# --- BillBong: both palms shove the chest.
SHOVE_CHAMBER = pose(GUARD, root=[0, -0.03, -0.05], Chest=[-10, 0, 0],
                     RightUpperArm=[-30, 0, 20], LeftUpperArm=[-30, 0, -20],
                     RightForearm=[-120, 0, 0], LeftForearm=[-120, 0, 0])
SHOVE_LAND = pose(GUARD, root=[0, -0.03, 0.15], Spine=[20, 0, 0], Chest=[10, 0, 0],
                  RightUpperArm=[-85, 0, 8], LeftUpperArm=[-85, 0, -8],
                  RightForearm=[-15, 0, 0], LeftForearm=[-15, 0, 0],
                  RightHand=[-40, 0, 0], LeftHand=[-40, 0, 0])
CLIPS["BillBongAttack"] = clip(0.65, [
    (0.0, GUARD),
    (0.12, SHOVE_CHAMBER),
    (0.24, SHOVE_CHAMBER),
    (0.3, SHOVE_LAND),
    (0.34, SHOVE_LAND),
    (0.65, GUARD),
], events=[(0.3, "RightPunch"), (0.3, "LeftPunch")])

CLIPS["BillBongHit"] = clip(1.3, [
    (0.0, GUARD),
    (0.3, GUARD),
    (0.36, stagger(root=[0, -0.03, -0.3], Spine=[-20, 0, 0], Chest=[-10, 0, 0], Head=[15, 0, 0],
                   RightUpperArm=[-60, 0, 40], LeftUpperArm=[-60, 0, -40])),
    (0.6, stagger(root=[0, -0.15, -0.6], Spine=[-10, 0, 0], LeftThigh=[-40, 0, -4],
                  LeftShin=[50, 0, 0])),
    (0.85, pose(LYING, root=[0, -0.5, -0.75], Pelvis=[-55, 0, 0])),
    (1.05, LYING),
    (1.3, LYING),
])

# --- Chokeslam: the right hand takes the throat, lifts, slams down.
REACH = pose(GUARD, root=[0, -0.03, 0.1], RightUpperArm=[-80, 0, 10], RightForearm=[-20, 0, 0])
GRAB = pose(REACH, RightUpperArm=[-95, 0, 5], RightForearm=[-10, 0, 0], RightHand=[-30, 0, 0])
SLAM = pose(GUARD, root=[0, -0.25, 0.1], RightUpperArm=[-40, 0, 10], RightForearm=[-10, 0, 0],
            RightHand=[-30, 0, 0], Spine=[45, 0, 0], Chest=[20, 0, 0],
            RightThigh=[-40, 0, 4], RightShin=[60, 0, 0], LeftThigh=[-10, 0, -4])
CLIPS["ChokeslamAttack"] = clip(1.5, [
    (0.0, GUARD),
    (0.15, REACH),
    (0.27, REACH),
    (0.33, GRAB),
    (0.37, GRAB),
    (0.75, pose(GRAB, root=[0, -0.01, 0.1], RightUpperArm=[-170, 0, 5], Spine=[-10, 0, 0],
                LeftUpperArm=[-60, 0, -30])),
    (1.0, pose(GRAB, root=[0, 0, 0.1], RightUpperArm=[-160, 0, 5], Spine=[-15, 0, 0],
               LeftUpperArm=[-60, 0, -30])),
    (1.06, SLAM),
    (1.11, SLAM),
    (1.5, GUARD),
], events=[(0.33, "RightPunch"), (1.06, "RightPunch")])

HELD = pose(GUARD, Head=[-20, 0, 0], RightUpperArm=[-70, 0, 30], LeftUpperArm=[-70, 0, -30],
            RightForearm=[-120, 0, 0], LeftForearm=[-120, 0, 0], LeftThigh=[-10, 0, -4],
            LeftShin=[20, 0, 0], RightThigh=[-5, 0, 4], RightShin=[30, 0, 0])
CLIPS["ChokeslamHit"] = clip(1.7, [
    (0.0, GUARD),
    (0.33, GUARD),
    (0.37, pose(HELD, root=[0, 0, 0])),
    (0.75, pose(HELD, root=[0, 0.55, 0.05])),
    (1.0, pose(HELD, root=[0, 0.6, 0.05])),
    (1.06, LYING),
    (1.2, pose(LYING, root=[0, -0.76, -0.8])),
    (1.45, LYING),
    (1.7, LYING),
])

# --- LastRide: a knee to the gut, the victim over the head, thrown down.
CLINCH = pose(GUARD, RightUpperArm=[-70, 0, 15], LeftUpperArm=[-70, 0, -15],
              RightForearm=[-60, 0, 0], LeftForearm=[-60, 0, 0])
THROWN = pose(CLINCH, root=[0, -0.3, 0.1], RightUpperArm=[-50, 0, 15], LeftUpperArm=[-50, 0, -15],
              RightForearm=[-20, 0, 0], LeftForearm=[-20, 0, 0], Spine=[50, 0, 0],
              Chest=[20, 0, 0], RightThigh=[-90, 0, 4], RightShin=[90, 0, 0])
LIFTED = pose(CLINCH, root=[0, 0.02, 0], RightUpperArm=[-160, 0, 10], LeftUpperArm=[-160, 0, -10],
              RightForearm=[-30, 0, 0], LeftForearm=[-30, 0, 0], Spine=[-15, 0, 0])
CLIPS["LastRideAttack"] = clip(1.6, [
    (0.0, GUARD),
    (0.12, pose(CLINCH, RightThigh=[-20, 0, 4], RightShin=[60, 0, 0])),
    (0.24, pose(CLINCH, RightThigh=[-20, 0, 4], RightShin=[60, 0, 0])),
    (0.3, pose(CLINCH, RightThigh=[-95, 0, 4], RightShin=[100, 0, 0], Spine=[10, 0, 0])),
    (0.35, pose(CLINCH, RightThigh=[-95, 0, 4], RightShin=[100, 0, 0], Spine=[10, 0, 0])),
    (0.7, LIFTED),
    (1.0, pose(LIFTED, RightUpperArm=[-120, 0, 10], LeftUpperArm=[-120, 0, -10],
               Spine=[20, 0, 0])),
    (1.06, THROWN),
    (1.12, THROWN),
    (1.6, GUARD),
], events=[(0.3, "RightKnee"), (1.06, "RightPunch")])

CLIPS["LastRideHit"] = clip(1.7, [
    (0.0, GUARD),
    (0.3, GUARD),
    (0.36, stagger(root=[0, -0.08, -0.05], Spine=[40, 0, 0], Chest=[20, 0, 0], Head=[10, 0, 0])),
    (0.7, stagger(root=[0, 0.7, 0.2], Pelvis=[40, 0, 0], Spine=[30, 0, 0],
                  LeftThigh=[10, 0, -4], RightThigh=[10, 0, 4])),
    (1.0, stagger(root=[0, 0.8, 0.1], Pelvis=[130, 0, 0], Spine=[10, 0, 0])),
    (1.06, LYING),
    (1.2, pose(LYING, root=[0, -0.76, -0.8])),
    (1.45, LYING),
    (1.7, LYING),
])

# ----------------------------------------------------------- state machine ---


def state_machine():
    params = [{"name": "IsAttacker", "type": "Bool", "default": False},
              {"name": "IsDead", "type": "Bool", "default": False}]
    params += [{"name": m, "type": "Trigger"} for m in MOVES + ["Dance"]]
    states = [{"name": "Idle", "clip": f"{CLIP_DIR}/Idle", "loop": True, "transitions": []}]
    anyState = []
    for move in MOVES:
        states.append({"name": f"{move}Attack", "clip": f"{CLIP_DIR}/{move}Attack",
                       "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.15}]})
        states.append({"name": f"{move}Hit", "clip": f"{CLIP_DIR}/{move}Hit", "transitions": [
            {"to": "Dying", "exitTime": 1, "duration": 0.1,
             "conditions": [{"bool": "IsDead", "equals": True}]},
            {"to": "GetUp", "exitTime": 1, "duration": 0.1,
             "conditions": [{"bool": "IsDead", "equals": False}]}]})
        anyState.append({"to": f"{move}Attack", "duration": 0.1, "conditions": [
            {"trigger": move}, {"bool": "IsAttacker", "equals": True}]})
        anyState.append({"to": f"{move}Hit", "duration": 0.05, "conditions": [
            {"trigger": move}, {"bool": "IsAttacker", "equals": False}]})
    states.append({"name": "GetUp", "clip": f"{CLIP_DIR}/GetUp",
                   "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.15}]})
    states.append({"name": "Dying", "clip": f"{CLIP_DIR}/Dying", "transitions": []})
    states.append({"name": "Dance", "clip": f"{CLIP_DIR}/Dance", "loop": True,
                   "transitions": []})
    anyState.append({"to": "Dance", "duration": 0.15, "conditions": [{"trigger": "Dance"}]})
    for s in states:
        if not s["transitions"]:
            del s["transitions"]
    return {"skeleton": {"root": "Pelvis", "bones": BONE_NAMES}, "parameters": params,
            "defaultState": "Idle", "states": states, "anyState": {"transitions": anyState}}

# ----------------------------------------------------------------- match ---
# The match's state machine is the plain one with the back-up and death events
# hung on it; the plain one stays free of match types, so that the engine's own
# tests can load it.
BACK_UP = {"CustomConditions": [], "StateEvent": "BackUp", "StateEventMoment": "Exit",
           "StateEventTime": "ExecuteInstantly", "SendEventAfter": 0}
DEATH = {"CustomConditions": [{"ParameterName": "IsDead", "EqualsTo": True}],
         "StateEvent": "Death", "StateEventMoment": "Enter", "StateEventTime": "ExecuteAfterTime",
         "SendEventAfter": 0.5}
STATE_EVENTS = {"GetUp": [BACK_UP], "Dying": [DEATH]}

# Prefab name, fighter component, its palette: blue against red, clearly apart
# on every sky; the fighter's `_color` is its main colour.
FIGHTERS = [("PlayerFighter", "PlayerBehaviour",
             {"main": "#2F6FEDFF", "dark": "#1B3C8CFF", "glove": "#FFD23FFF",
              "hair": "#4A2E1AFF"}),
            ("BotFighter", "BotBehaviour",
             {"main": "#E8402EFF", "dark": "#8A1F16FF", "glove": "#F4F4F4FF",
              "hair": "#15151AFF"})]
HIT_EFFECT = "Effects/HitSpark"


def match_state_machine():
    machine = state_machine()
    for state in machine["states"]:
        if state["name"] in STATE_EVENTS:
            state["behaviours"] = [{"type": "CharacterStateMachineBehaviour",
                                    "fields": {"AnimationEvents": STATE_EVENTS[state["name"]]}}]
    return machine


def fighter_prefab(name, behaviour, palette):
    fighter = model(palette)
    fighter["id"] = "Fighter"
    fighter["components"][0]["fields"]["_controller"] = f"{CLIP_DIR}/FighterMatch"
    marks = {f"_{m[0].lower()}{m[1:-len('Point')]}": "#" + m for m, _, _ in MARKS}
    fighter["components"].append({"type": "CharacterAnimator", "fields": {
        "_animator": "#Fighter", **marks, "_hitParticlePrefab": HIT_EFFECT,
        "_hitImpacts": HIT_IMPACTS}})
    return {"name": name, "components": [{"type": behaviour, "fields": {
        "_characterAnimator": "#Fighter", "_color": palette["main"]}}], "children": [fighter]}

# ------------------------------------------------------------------ output ---


def dump(value, indent=0):
    """JSON with one line per key, component and short record."""
    flat = json.dumps(value)
    if len(flat) + indent <= 100 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dump(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write(resource, data):
    path = ASSETS / f"{resource}.json"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(dump(data) + "\n")


def main():
    write("Models/Fighter", model())
    for name, data in CLIPS.items():
        write(f"{CLIP_DIR}/{name}", data)
    write(f"{CLIP_DIR}/Fighter", state_machine())
    write(f"{CLIP_DIR}/FighterMatch", match_state_machine())
    for name, behaviour, palette in FIGHTERS:
        write(f"Prefabs/{name}", fighter_prefab(name, behaviour, palette))
    for name, data in CLIPS.items():
        events = ", ".join(f"{e['time']:.2f} {e['argument']}" for e in data["events"])
        keys = len(data["tracks"][0]["keys"])
        print(f"{name:20} {data['duration']:5.2f} s  {keys:2} keys  {events}")


if __name__ == "__main__":
    main()
