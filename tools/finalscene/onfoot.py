"""The player on foot and at the controls: the character template (assets/prefabs/Character.json) and its
place in the gameplay scene, the on-foot panel (PlayercontrolUI with the joystick and the get-in, call-up
and jump buttons), the car and motorbike control canvases, and the controls page the pause popup opens.

The character is a jointed figure of library meshes under a root scaled to 0.09, so its own units are
those the in and out rules size it in (a capsule 20 high, a controller radius of 2): 20 units are 1.8 m.
Inside "Model" (scaled back up) the body is laid out in metres."""
from scenegen.ui import BLUE, DARK, GOLD, GREEN, GREY, ORANGE, WHITE, call, canvas, full, image, label, node, push, text
from scenegen.world import comp, look, obj, template

CHARACTER = "prefabs/Character"
PANEL = "PlayerControls"
CONTROLS_CAR = "CarControls"
CONTROLS_BIKE = "BikeControls"
HELP = "ControlsHelp"

SCALE = 0.09
M = 1 / SCALE  # metres to the character's own units
LAYER = 12     # the character's layer; getting out lets the motorbike's wheels (11) meet it again

SKIN = (0.93, 0.76, 0.62, 1)
SHIRT = (0.92, 0.92, 0.9, 1)
JACKET = (0.85, 0.22, 0.15, 1)
TROUSERS = (0.2, 0.25, 0.45, 1)
SHOES = (0.12, 0.12, 0.14, 1)
HAIR = (0.25, 0.16, 0.1, 1)

HIPS_Y = 0.95
SHOULDER = (0.23, 0.5)   # x either side, y above the torso's joint
UPPER_ARM, FOREARM = 0.29, 0.28
THIGH, SHIN = 0.44, 0.43


def _u(*metres):
    """Metres as the character's own units."""
    return tuple(round(v * M, 3) for v in metres)


def part(name, mesh, pos, scale, color, rot=None):
    return obj(name, pos=pos, rot=rot, scale=scale, comps=look(mesh, color))


def arm(side):
    s = -1 if side == "Left" else 1
    return obj(f"UpperArm{side}", pos=(s * SHOULDER[0], SHOULDER[1], 0), children=[
        part("Sleeve", "Capsule", (0, -UPPER_ARM / 2, 0), (0.11, UPPER_ARM / 2 + 0.04, 0.11), JACKET),
        obj(f"LowerArm{side}", pos=(0, -UPPER_ARM, 0), children=[
            part("Forearm", "Capsule", (0, -FOREARM / 2 + 0.02, 0), (0.09, FOREARM / 2, 0.09), JACKET),
            part("Hand", "Sphere", (0, -FOREARM, 0), (0.09, 0.1, 0.07), SKIN),
        ]),
    ])


def leg(side):
    s = -1 if side == "Left" else 1
    return obj(f"Thigh{side}", pos=(s * 0.1, -0.04, 0), children=[
        part("Upper", "Capsule", (0, -THIGH / 2, 0), (0.15, THIGH / 2 + 0.04, 0.15), TROUSERS),
        obj(f"Shin{side}", pos=(0, -THIGH, 0), children=[
            part("Lower", "Capsule", (0, -SHIN / 2, 0), (0.12, SHIN / 2 + 0.03, 0.12), TROUSERS),
            part("Shoe", "Box", (0, -SHIN - 0.02, 0.05), (0.12, 0.08, 0.26), SHOES),
        ]),
    ])


def character_template():
    """The humanoid: a character controller and a trigger capsule sized as on foot, the animator with the
    character's parameters (assets/animators/Character.json), the probe point, the camera's look point,
    the hand targets and the name label. It begins the level riding, so its physics step waits."""
    model = obj("Model", scale=(M, M, M), children=[
        obj("Hips", pos=(0, HIPS_Y, 0), children=[
            part("Pelvis", "Box", (0, -0.02, 0), (0.34, 0.18, 0.2), TROUSERS),
            obj("Torso", pos=(0, 0.06, 0), children=[
                part("Chest", "Capsule", (0, 0.28, 0), (0.38, 0.3, 0.24), SHIRT),
                part("Jacket", "Box", (0, 0.3, -0.005), (0.44, 0.42, 0.27), JACKET),
                obj("Head", pos=(0, 0.58, 0), children=[
                    part("Neck", "Cylinder", (0, 0.02, 0), (0.09, 0.06, 0.09), SKIN),
                    part("Face", "Sphere", (0, 0.15, 0), (0.22, 0.25, 0.23), SKIN),
                    part("Hair", "Sphere", (0, 0.2, -0.02), (0.235, 0.2, 0.24), HAIR),
                    part("EyeLeft", "Sphere", (-0.05, 0.17, 0.105), (0.035, 0.035, 0.02), DARK),
                    part("EyeRight", "Sphere", (0.05, 0.17, 0.105), (0.035, 0.035, 0.02), DARK),
                ]),
                arm("Left"),
                arm("Right"),
            ]),
            leg("Left"),
            leg("Right"),
        ]),
    ])
    m = "Model/Hips/Torso"
    shoulder_y = HIPS_Y + 0.06 + SHOULDER[1]
    arms = [{"shoulder": list(_u(s * SHOULDER[0], shoulder_y, 0)), "upperLength": UPPER_ARM,
             "lowerLength": FOREARM, "elbowHint": [s * 0.4, 0, -1]} for s in (-1, 1)]
    control = {
        "Walkspeed": 2, "Runspeed": 5, "_Thisanim": ".", "Raycastobj": "Raycastobj", "Lookobj": "Lookobj",
        "Thiscollider": ".", "PlayerInsidevehicle": True, "Enterintovehicle": True,
        "Charactermesh": m + "/Chest", "Jacketmesh": m + "/Jacket", "Playername": "Playername",
        "controller": ".", "jumpSpeed": 3.5, "gravity": 5, "ikActive": False,
        "Lefthandpos": "Lefthandpos", "Righthandpos": "Righthandpos",
    }
    limbs = {
        "animator": ".", "body": m + "/Chest", "hips": "Model/Hips", "torso": m, "head": m + "/Head",
        "upperArmLeft": m + "/UpperArmLeft", "lowerArmLeft": m + "/UpperArmLeft/LowerArmLeft",
        "upperArmRight": m + "/UpperArmRight", "lowerArmRight": m + "/UpperArmRight/LowerArmRight",
        "thighLeft": "Model/Hips/ThighLeft", "shinLeft": "Model/Hips/ThighLeft/ShinLeft",
        "thighRight": "Model/Hips/ThighRight", "shinRight": "Model/Hips/ThighRight/ShinRight",
    }
    root = obj("Character", layer=LAYER, scale=(SCALE, SCALE, SCALE), comps=[
        comp("CharacterController", center=(0, 10, 0), radius=2, height=20, stepOffset=0.35, slopeLimit=50),
        comp("CapsuleCollider", isTrigger=True, center=(0, 10, 0), radius=2.75, height=20),
        comp("Animator", controller="Character", arms=arms),
        comp("Charactercontrol", **control),
        comp("Characterlimbs", **limbs),
    ], children=[
        model,
        # At knee height just ahead of the middle: the probes go through the character's own capsule, and
        # their half a metre of reach still lets it step up to a vehicle's side, into its get-in volume.
        obj("Raycastobj", pos=_u(0, 0.7, 0.05)),
        obj("Lookobj", pos=_u(0, 1.35, 0)),
        obj("Lefthandpos", pos=_u(-0.25, 1.1, 0.35)),  # within the arms' reach
        obj("Righthandpos", pos=_u(0.25, 1.1, 0.35)),
        obj("Playername", pos=(0, 21, 0), comps=[
            comp("TextMesh", text="PLAYER", fontSize=150, characterSize=0.35, color=[1, 1, 1, 1], bold=True,
                 billboard=True)]),
    ])
    return template(root)


def character():
    """The one character of the gameplay scene; the level start seats it in the spawned vehicle."""
    return {"prefab": CHARACTER, "name": "Character"}


# ---- the on-foot panel ----------------------------------------------------------------------------------

# The touch controls read on every ground, pale sand and snow as well as dark asphalt: a dark, see-through
# face inside a light rim, with a light caption.
HOLD = (0.05, 0.06, 0.1, 0.5)
RIM = (1, 1, 1, 0.6)
RIM_WIDTH = 4


def player_controls():
    """PlayercontrolUI with the character's joystick and buttons; each shows only while it can act."""
    p = PANEL

    def pc(op):
        return call(p, "PlayercontrolUI", op)

    return canvas(p, sorting_order=1, comps=[
        {"type": "PlayercontrolUI", "fields": {
            "Joystickcontrol": p + "/Joystick", "GetInButton": p + "/GetInButton",
            "GetVehicleButton": p + "/GetVehicleButton", "JumpButton": p + "/JumpButton",
            "Controlshelp": HELP, "Cameraviewtext": "HUD/CameraButton/Label"}},
    ], children=[
        node("Joystick", (-470, -190), (230, 230), active=False,
             comps=[image(RIM, "circle"), {"type": "Joystick", "fields": {"handle": p + "/Joystick/Knob",
                                                                            "deadZone": 0.08}}],
             children=[node("Face", (0, 0), (230 - 2 * RIM_WIDTH, 230 - 2 * RIM_WIDTH),
                            comps=[image(HOLD, "circle", raycast=False)]),
                       node("Knob", (0, 0), (96, 96), comps=[image((1, 1, 1, 0.85), "circle", raycast=False)])]),
        push("JumpButton", (520, -200), (150, 150), "JUMP", [pc("Jumpfunc")], (0.25, 0.55, 0.95, 0.85),
             active=False, caption_size=30),
        push("GetInButton", (520, -20), (170, 80), "GET IN", [pc("GetInButtonfun")], GREEN, active=False,
             caption_size=30),
        push("GetVehicleButton", (330, -20), (190, 80), "CALL VEHICLE", [pc("GetVehilcebuttonfunc")], ORANGE,
             active=False, caption_size=24),
    ])


def camera_button(pos):
    """The HUD's camera button: the follow camera's next view (near, far, from above); C does the same."""
    return push("CameraButton", pos, (190, 56), "VIEW: NEAR", [call(PANEL, "PlayercontrolUI", "Cycleview")], GREY,
                caption_size=22)


def get_out_button():
    """The HUD's Getoutofcar: shown while riding, it gets the player out."""
    return push("GetOutButton", (560, 130), (150, 64), "GET OUT", [call(PANEL, "PlayercontrolUI", "GetOutButtonfun")],
                DARK, active=False, caption_size=24)


# ---- the vehicles' control canvases ---------------------------------------------------------------------

def hold(name, pos, size, caption, events=None, caption_size=30):
    f = {} if events is None else {"onPress": [events[0]], "onRelease": [events[1]]}
    face = (size[0] - 2 * RIM_WIDTH, size[1] - 2 * RIM_WIDTH)
    return node(name, pos, size, comps=[image(RIM, "round"), {"type": "PressEvents", "fields": f}],
                children=[node("Face", (0, 0), face, comps=[image(HOLD, "round", raycast=False)]),
                          label(caption, caption_size, (1, 1, 1, 0.95))])


# The vehicles' panels: steering on the left; on the right the pedals below and the hand brake and nitro
# above them, one row each, with room between every two buttons.
PANEL_BUTTONS = [
    ("Left", (-540, -255), (130, 130), "<"),
    ("Right", (-390, -255), (130, 130), ">"),
    ("Brake", (395, -255), (130, 130), "BRAKE"),
    ("Gas", (545, -245), (130, 150), "GAS"),
    ("HandBrake", (395, -120), (130, 76), "HAND"),
    ("Boost", (545, -120), (130, 76), "NITRO"),
]


def panel_button(name, events=None):
    _, pos, size, caption = next(b for b in PANEL_BUTTONS if b[0] == name)
    return hold(name, pos, size, caption, events, caption_size=26 if len(caption) > 4 else 30)


def car_controls():
    c = CONTROLS_CAR
    return canvas(c, sorting_order=1, comps=[
        {"type": "Carvehilceinputcontrol", "fields": {}},
        {"type": "CarTouchControls", "fields": {
            "steerLeft": c + "/Left", "steerRight": c + "/Right", "throttle": c + "/Gas", "brake": c + "/Brake",
            "handBrake": c + "/HandBrake", "boost": c + "/Boost"}},
    ], children=[panel_button(name) for name, *_ in PANEL_BUTTONS])


def bike_controls():
    c = CONTROLS_BIKE

    def op(name, down, up):
        return (call(c, "Bikecontrolinputcontrol", name, down), call(c, "Bikecontrolinputcontrol", name, up))

    return canvas(c, sorting_order=1, comps=[{"type": "Bikecontrolinputcontrol", "fields": {}}], children=[
        panel_button("Left", op("BikeSteer", -1.0, 0.0)),
        panel_button("Right", op("BikeSteer", 1.0, 0.0)),
        # The bike's backward throttle is negative: braking, then reversing.
        panel_button("Brake", op("BikeAccelBack", -1.0, 0.0)),
        panel_button("Gas", op("BikeAccelForward", 1.0, 0.0)),
        panel_button("HandBrake", op("BikeHandBrake", True, False)),
        panel_button("Boost", op("BikeShift", True, False)),
    ])


# ---- the controls page ----------------------------------------------------------------------------------

DEVICES = [
    ("KEYBOARD", [
        ("Arrows / WASD", "steer, throttle, walk"),
        ("Space", "hand brake"),
        ("Shift", "nitro"),
        ("E", "get in / get out"),
        ("T", "jump"),
        ("C", "camera view"),
        ("R", "back to the save point"),
        ("Esc", "pause"),
    ]),
    ("GAME CONTROLLER", [
        ("Left stick", "steer, walk"),
        ("RT / LT", "throttle / brake"),
        ("A", "jump"),
        ("B", "hand brake"),
        ("X", "nitro"),
        ("Y", "get in / get out"),
        ("View", "camera view"),
        ("Start", "pause"),
    ]),
    ("TV REMOTE", [
        ("D-pad", "steer, throttle, walk"),
        ("D-pad in a window", "move the focus"),
        ("OK", "the focused button:"),
        ("", "get in, jump"),
        ("OK held", "get out"),
        ("Back", "pause"),
    ]),
    ("TOUCH", [
        ("Joystick", "walk and run"),
        ("< >", "steer"),
        ("GAS / BRAKE", "throttle / brake"),
        ("HAND / NITRO", "hand brake / nitro"),
        ("Buttons", "get in, get out, jump"),
        ("VIEW", "camera view"),
        ("II", "pause"),
    ]),
]


def controls_help():
    """A window over the pause popup listing what every device does in a level; CLOSE (or Back) returns
    to the pause popup."""
    p = HELP
    columns = []
    width = 280
    for i, (title, rows) in enumerate(DEVICES):
        x = (i - (len(DEVICES) - 1) / 2) * (width + 10)
        lines = []
        for j, (key, does) in enumerate(rows):
            y = 130 - j * 47
            if key:
                lines.append(node(f"Key{j}", (0, y + 12), (width - 24, 26), comps=[text(key, 22, GOLD, "MiddleLeft")]))
            # A line without a key goes on from the one above.
            lines.append(node(f"Does{j}", (0, y - 12 if key else y + 17), (width - 24, 24),
                              comps=[text(does, 19, WHITE, "MiddleLeft")]))
        columns.append(node(title.title().replace(" ", ""), (x, -25), (width, 450),
                            comps=[image((0.12, 0.15, 0.25, 0.95), raycast=False)], children=[
                                node("Title", (0, 195), (width - 20, 40), comps=[text(title, 24, (0.8, 0.85, 1, 1))]),
                                *lines]))
    close = push("CloseButton", (0, -290), (240, 64), "CLOSE", [call(PANEL, "PlayercontrolUI", "HideControlshelp")],
                 GREY, caption_size=30)
    page = canvas(p, sorting_order=3, comps=[
        {"type": "Modal", "fields": {"parts": [], "firstSelected": p + "/Window/CloseButton",
                                     "backButton": p + "/Window/CloseButton"}},
        {"type": "TVButtonNavigation", "fields": {"pageButtonsOnly": True}},
    ], children=[
        full("Backdrop", comps=[image((0, 0, 0, 0.6))], bleed=True),
        node("Window", (0, 0), (1210, 690), comps=[image((0.07, 0.09, 0.15, 0.96))], children=[
            node("Title", (0, 292), (800, 60), comps=[text("CONTROLS", 44, GOLD)]),
            *columns,
            close,
        ]),
    ])
    page["active"] = False
    return page


def pause_controls_button(pos):
    """The pause popup's way to the controls page."""
    return push("ControlsButton", pos, (360, 76), "CONTROLS", [call(PANEL, "PlayercontrolUI", "ShowControlshelp")],
                BLUE, caption_size=30)


def outputs():
    return {"assets/" + CHARACTER + ".json": character_template()}
