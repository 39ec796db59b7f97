"""The gameplay scene's screens: the HUD canvas with every object UIcontrols names and its windows (help,
pause, lives, resume, the no-vehicle notice, the loading covers), and the result screens.

Layout is on the 1280 x 720 reference canvas, centre origin, y up; the renderer fits the canvas inside the
TV-safe area, so whatever lies inside ±640 x ±360 stays readable on a TV. Every window is a Modal: it owns
the keys and the focus while it is up, and those with buttons carry a ring for the arrows and Enter."""
from finalscene import onfoot, records, replay
from scenegen import load_data
from scenegen.ui import BLUE, GOLD, GREEN, GREY, ORANGE, RED, WHITE, call, canvas, full, image, label, node, push, text

H = "HUD"
R = "Results"
STAR_ICONS = 3
PANEL = (0.07, 0.09, 0.15, 0.92)
DIM = (0, 0, 0, 0.55)
FILL_GREEN = (0.25, 0.85, 0.35, 1)


def modal(first=None, back=None, parts=()):
    f = {"parts": list(parts)}
    if first:
        f["firstSelected"] = first
    if back:
        f["backButton"] = back
    return {"type": "Modal", "fields": f}


# A window that opens in the middle of play (a crash, the end of the level) ignores the arrows and Enter
# for a moment, so the steering keys pressed as it comes up leave its first choice focused.
SETTLE = 0.6


def ring(settle=0, **fields):
    f = {"pageButtonsOnly": True, **fields}
    if settle:
        f["settleSeconds"] = settle
    return {"type": "TVButtonNavigation", "fields": f}


def window(name, path, size, title, title_color, children, first=None, back=None, active=False, pos=(0, 0),
           settle=0):
    """A popup: a dim cover over the whole screen and a panel in the middle, keys and focus its own."""
    return full(name, active=active, comps=[modal(first, back), ring(settle)], children=[
        full("Backdrop", comps=[image(DIM)], bleed=True),
        node("Window", pos, size, comps=[image(PANEL)], children=[
            node("Title", (0, size[1] / 2 - 50), (size[0] - 40, 60), comps=[text(title, 44, title_color)]),
            *children,
        ]),
    ])


def cover(name, title, active, hint=None):
    """A loading cover: nothing under it takes keys or presses while it is up."""
    kids = [node("Title", (0, 40), (800, 100), comps=[text(title, 64, GOLD)])]
    if hint:
        kids.append(node("Hint", (0, -60), (1000, 60), comps=[text(hint, 30)]))
    return full(name, active=active, bleed=True, comps=[image((0.05, 0.05, 0.08, 1)), modal()], children=kids)


def hud_call(op, arg=None):
    return call(H, "UIcontrols", op, arg)


# ---- the in-play HUD -------------------------------------------------------------------------------------

def health_panel():
    return node("HealthPanel", (-470, 305), (300, 60), comps=[image(DIM, raycast=False)], children=[
        node("Caption", (-95, 0), (100, 40), comps=[text("HEALTH", 24, align="MiddleLeft")]),
        node("BarBack", (50, 0), (180, 24), comps=[image((0.15, 0.05, 0.05, 1), raycast=False)], children=[
            node("Fill", (0, 0), (176, 20), comps=[
                {"type": "Image", "fields": {"color": list(FILL_GREEN), "type": "Filled",
                                             "fillMethod": "Horizontal", "fillAmount": 1, "raycastTarget": False}}]),
        ]),
    ])


def star_icons():
    slots = []
    for i in range(STAR_ICONS):
        x = (i - (STAR_ICONS - 1) / 2) * 70
        slots.append(node(f"Slot{i + 1}", (x, 0), (58, 58), comps=[image((1, 1, 1, 0.18), "circle", raycast=False)],
                          children=[node(f"Star{i + 1}", (0, 0), (58, 58), active=False,
                                         comps=[image(GOLD, "circle", raycast=False)],
                                         children=[label("★", 36, (0.55, 0.35, 0, 1))])]))
    animator = {"parameters": [{"name": f"Star{i + 1}", "type": "trigger"} for i in range(STAR_ICONS)],
                "defaultState": "Idle", "ikPass": False,
                "states": [{"name": "Idle", "length": 1.0, "loop": True}] +
                          [{"name": f"Lit{i + 1}", "length": 0.6, "loop": False} for i in range(STAR_ICONS)],
                "transitions": [{"from": "*", "to": f"Lit{i + 1}", "conditions": [{"param": f"Star{i + 1}"}],
                                 "canTransitionToSelf": True} for i in range(STAR_ICONS)] +
                               [{"from": f"Lit{i + 1}", "to": "Idle", "exitTime": 1.0} for i in range(STAR_ICONS)]}
    return node("Stars", (0, 305), (240, 64), comps=[{"type": "Animator", "fields": {"controller": animator}}],
                children=slots)


# Where the help's arrows stand for each part of the screen a hint is about (assets/data/tips.json names
# the part): the arrow's glyph and its place, just off the part it points at.
POINTS = {
    "steer": ("↓", (-465, -150)),      # the car panel's < and >
    "gas": ("↓", (545, -145)),         # GAS
    "brake": ("↓", (395, -160)),       # BRAKE
    "nitro": ("↓", (0, -225)),         # the nitro bar under the speed
    "timer": ("↑", (-225, 240)),       # the level's time
    "speed": ("↓", (0, -200)),         # the speedometer
    "savepoints": ("↑", (210, 240)),   # save points passed of the total
    "health": ("↑", (-470, 240)),      # the health bar
    "stars": ("↑", (0, 240)),          # the star icons
    "camera": ("↑", (430, 160)),       # VIEW
    "getout": ("↓", (560, 190)),       # GET OUT
    "pause": ("↑", (580, 240)),        # II
}
TIPS = load_data("tips.json", "tips")


def help_popup():
    p = H + "/Help"
    arrows = []
    for i, tip in enumerate(TIPS):
        glyph, pos = POINTS[tip["points"]]
        arrows.append(node(f"Arrow{i}", pos, (80, 90), active=False, comps=[text(glyph, 72, GOLD)]))
    tips = [{k: tip[k] for k in ("touch", "keyboard", "controller")} for tip in TIPS]
    return full("Help", active=False, comps=[
        modal(first=p + "/Window/OkButton", back=p + "/Window/CloseButton"), ring(),
        {"type": "TutorialScript", "fields": {"Arrows": [f"{p}/Arrows/Arrow{i}" for i in range(len(TIPS))],
                                              "_Tutorialtext": p + "/Window/Hint",
                                              "Stepcounter": p + "/Window/Step", "Tips": tips}},
    ], children=[
        full("Arrows", children=arrows),
        node("Window", (0, 20), (700, 250), comps=[image(PANEL)], children=[
            node("Title", (0, 90), (600, 50), comps=[text("HOW TO PLAY", 36, GOLD)]),
            node("Step", (290, 90), (90, 40), comps=[text("", 22, (0.8, 0.85, 1, 1))]),
            node("Hint", (0, 20), (660, 90), comps=[text("", 30)]),
            push("OkButton", (-120, -80), (200, 64), "OK",
                 [call(p, "TutorialScript", "Onbuttonclick", "OK")], GREEN, caption_size=30),
            push("CloseButton", (120, -80), (200, 64), "CLOSE", [hud_call("CloseHelp")], GREY, caption_size=30),
        ]),
    ])


def pause_popup():
    p = H + "/Pause"
    return window("Pause", p, (520, 620), "PAUSED", GOLD, [
        push("ResumeButton", (0, 165), (360, 72), "RESUME", [hud_call("Hidepausepopup")], GREEN, caption_size=32),
        push("RestartButton", (0, 80), (360, 72), "RESTART", [hud_call("Restartlevel")], ORANGE, caption_size=32),
        push("RespawnButton", (0, -5), (360, 72), "BACK TO SAVE POINT", [hud_call("ShowLivesPage")], BLUE,
             caption_size=28),
        onfoot.pause_controls_button((0, -90)),
        push("MenuButton", (0, -175), (360, 72), "MENU", [hud_call("ShowMenu")], GREY, caption_size=32),
    ], first=p + "/Window/ResumeButton")


def lives_page():
    """Over the pause popup: a spare life buys a repaired vehicle at the last save point."""
    p = H + "/Lives"
    return window("Lives", p, (640, 360), "SAVE POINT", GOLD, [
        node("Count", (0, 40), (600, 110), comps=[text("", 30)]),
        push("RespawnButton", (-135, -100), (240, 72), "RESPAWN", [hud_call("ResumeGame")], GREEN, caption_size=30),
        push("BackButton", (135, -100), (240, 72), "BACK", [hud_call("Hidelivespage")], GREY, caption_size=30),
    ], first=p + "/Window/RespawnButton", back=p + "/Window/BackButton")


def resume_page():
    """Before a crash or an empty health bar fails the run: a spare life or a video takes the player back
    to the last save point, repaired; the countdown or NO THANKS fails it."""
    p = H + "/Resume"
    return window("Resume", p, (760, 460), "CRASHED!", RED, [
        node("Message", (0, 140), (700, 40), comps=[text("Go on from the last save point?", 28)]),
        node("Timer", (0, 40), (130, 130), comps=[image((1, 1, 1, 0.15), "circle", raycast=False)], children=[
            node("Fill", (0, 0), (130, 130), comps=[
                {"type": "Image", "fields": {"color": list(ORANGE), "sprite": "circle", "type": "Filled",
                                             "fillMethod": "Radial360", "fillAmount": 1, "raycastTarget": False}}]),
            node("Seconds", (0, 0), (110, 80), comps=[text("7", 52)]),
        ]),
        push("UseLifeButton", (-240, -140), (230, 72), "USE A LIFE", [hud_call("Uselifenow")], GREEN, caption_size=22),
        push("WatchButton", (0, -140), (230, 72), "WATCH VIDEO", [], BLUE, caption_size=24,
             comps=[{"type": "RewardedVideoButton", "fields": {"onCompleted": [hud_call("Watchvideonow")]}}]),
        push("NoThanksButton", (240, -140), (230, 72), "NO THANKS",
             [hud_call("Hideresumepage"), hud_call("Showlevelfailnow")], GREY, caption_size=24),
    ], first=p + "/Window/UseLifeButton", back=p + "/Window/NoThanksButton", settle=SETTLE)


def no_vehicle_notice():
    p = H + "/NoVehicle"
    return window("NoVehicle", p, (760, 320), "CANNOT START", RED, [
        node("Message", (0, 20), (700, 100), comps=[text("", 28)]),
        push("MenuButton", (0, -90), (340, 76), "BACK TO MENU", [hud_call("ShowMenu")], BLUE, caption_size=30),
    ], first=p + "/Window/MenuButton", back=p + "/Window/MenuButton")


def timer_panel():
    return node("TimerPanel", (-225, 305), (150, 60), comps=[image(DIM, raycast=False)], children=[
        node("Caption", (0, 17), (140, 22), comps=[text("TIME", 18, (0.8, 0.85, 1, 1))]),
        node("Time", (0, -8), (140, 36), comps=[text("0:00.0", 30, WHITE)]),
    ])


def savepoint_panel():
    return node("SavepointPanel", (210, 305), (190, 60), comps=[image(DIM, raycast=False)], children=[
        node("Count", (0, 0), (190, 40), comps=[text("SAVE POINTS 0/0", 22, WHITE)]),
    ])


def speed_panel():
    """Bottom middle, between the two halves of the vehicle's panel: the speed and the nitro left."""
    return node("SpeedPanel", (0, -290), (250, 90), active=False, comps=[image(DIM, raycast=False)], children=[
        node("Speed", (0, 14), (240, 50), comps=[text("0 km/h", 36, WHITE)]),
        node("NitroCaption", (-88, -28), (60, 20), comps=[text("NITRO", 15, (1, 0.75, 0.3, 1))]),
        node("NitroBack", (30, -28), (160, 14), comps=[image((0.25, 0.12, 0.05, 1), raycast=False)], children=[
            node("Fill", (0, 0), (156, 10), comps=[
                {"type": "Image", "fields": {"color": [1, 0.55, 0.1, 1], "type": "Filled",
                                             "fillMethod": "Horizontal", "fillAmount": 1, "raycastTarget": False}}]),
        ]),
    ])


def notice():
    """What the course just did (a vehicle put back, a life spent, danger ahead): two lines, for a few s."""
    return node("Notice", (0, 228), (640, 70), active=False, comps=[image((0.05, 0.06, 0.1, 0.85), raycast=False)],
                children=[node("Text", (0, 0), (630, 66), comps=[text("", 24, GOLD)])])


def hud(starburst):
    """The HUD canvas; UIcontrols on its root names everything in it."""
    h = H
    fields = {
        "LoadingObj": h + "/Loading", "Starparticle": starburst,
        "Pausepage": h + "/Pause", "Showlevelfailobj": R + "/LevelFail", "Resumepage": h + "/Resume",
        "Levelcompleteobj": R + "/LevelComplete", "savepointobj": h + "/SavepointReached",
        "Loadingset": h + "/Leaving", "Getoutofcar": h + "/GetOutButton", "LivesPage": h + "/Lives",
        "Resumefillimg": h + "/Resume/Window/Timer/Fill", "Resumetimertext": h + "/Resume/Window/Timer/Seconds",
        "Targetcount": 0, "Playbg": "Music", "Playbgambience": "Ambience",
        "Stars": [f"{h}/Stars/Slot{i + 1}/Star{i + 1}" for i in range(STAR_ICONS)],
        "Staranimator": h + "/Stars", "HealthBar": h + "/HealthPanel/BarBack/Fill",
        "watchVideoToRepairTxt": h + "/RepairButton/WatchToRepair",
        "lvlcompleteInstance": R + "/LevelComplete", "lvlFailInstance": R + "/LevelFail",
        "OutOfHealthObj": h + "/OutOfHealth", "RepairBtn": h + "/RepairButton", "mg_Help": h + "/Help",
        "Watch500Btn": h + "/CashButton", "Text_LivesCount": h + "/Lives/Window/Count",
        "NoVehicleObj": h + "/NoVehicle", "NoVehicleText": h + "/NoVehicle/Window/Message",
        "Timertext": h + "/TimerPanel/Time", "Speedpanel": h + "/SpeedPanel", "Speedtext": h + "/SpeedPanel/Speed",
        "Nitrofill": h + "/SpeedPanel/NitroBack/Fill", "Nitroflame": NITRO_FLAME,
        "Savepointtext": h + "/SavepointPanel/Count", "Noticeobj": h + "/Notice", "Noticetext": h + "/Notice/Text",
        "Uselifebtn": h + "/Resume/Window/UseLifeButton", "Resumelivestext": h + "/Resume/Window/UseLifeButton/Label",
        "Livesrespawnbtn": h + "/Lives/Window/RespawnButton",
    }
    repair = push("RepairButton", (-560, 225), (130, 56), "REPAIR", [hud_call("RepairCar")], ORANGE, caption_size=24)
    repair["children"].append(node("WatchToRepair", (0, -45), (200, 30), active=False,
                                   comps=[text("Watch a video to repair", 18)]))
    return canvas(h, sorting_order=2, comps=[{"type": "UIcontrols", "fields": fields}, records.stunt_tracker(h)],
                  children=[
        health_panel(),
        repair,
        push("ResetButton", (-420, 225), (130, 56), "RESET", [hud_call("ResetCar")], BLUE, caption_size=24),
        timer_panel(),
        star_icons(),
        savepoint_panel(),
        push("CashButton", (430, 305), (190, 56), "+5000 CASH", [], (0.6, 0.25, 0.85, 1), caption_size=24,
             comps=[{"type": "RewardedVideoButton", "fields": {"onCompleted": [hud_call("WatchVideo5000")]}}]),
        push("PauseButton", (580, 305), (72, 60), "II", [hud_call("Showpausepopup")], GREY, caption_size=30),
        onfoot.camera_button((430, 225)),
        speed_panel(),
        node("SavepointReached", (0, 160), (460, 56), active=False,
             comps=[image((0.15, 0.6, 0.25, 0.9), raycast=False), {"type": "Disableit", "fields": {"timetodisable": 2}}],
             children=[label("SAVE POINT REACHED", 32)]),
        notice(),
        records.stunt_callout(),
        node("OutOfHealth", (0, 40), (560, 90), active=False, comps=[image((0.6, 0.08, 0.08, 0.9), raycast=False)],
             children=[label("OUT OF HEALTH!", 48)]),
        onfoot.get_out_button(),
        help_popup(),
        pause_popup(),
        lives_page(),
        resume_page(),
        no_vehicle_notice(),
        cover("Leaving", "LOADING...", active=False),
        cover("Loading", "LOADING...", active=True, hint="Get ready to drive!"),
    ])


NITRO_FLAME = "NitroFlame"


def nitro_flame():
    """The flame a car's exhaust shows while its nitro burns; the HUD moves it onto the car's exhaust."""
    return {"name": NITRO_FLAME, "active": False, "children": [
        {"name": "Core", "transform": {"position": [0, 0, -0.35], "scale": [0.2, 0.2, 0.7]}, "components": [
            {"type": "MeshFilter", "fields": {"mesh": "Sphere"}},
            {"type": "MeshRenderer", "fields": {"material": {"color": [1, 0.6, 0.15, 1], "emission": [1, 0.45, 0.1, 1],
                                                             "unlit": True}, "castShadows": False}}]},
        {"name": "Sparks", "transform": {"rotation": [0, 180, 0]}, "components": [
            {"type": "ParticleSystem", "fields": {"startLifetime": 0.2, "startSpeed": 6, "startSize": 0.28,
                                                  "endSizeFactor": 0.3, "startColor": [1, 0.55, 0.15, 1],
                                                  "rateOverTime": 70, "shapeAngle": 8, "shapeRadius": 0.05,
                                                  "additive": True, "maxParticles": 60}}]},
    ]}


# ---- result screens --------------------------------------------------------------------------------------

def tally(name, caption, note=None):
    """A panel of a result screen: its caption, the amount the screen writes, and under it a note."""
    kids = [node("Caption", (0, 80), (240, 40), comps=[text(caption, 26, (0.8, 0.85, 1, 1))]),
            node("Amount", (0, 25), (240, 60), comps=[text("0", 44, GOLD)])]
    if note:
        caption, child = note
        if caption:
            kids.append(node("NoteCaption", (0, -45), (240, 30), comps=[text(caption, 18, (0.8, 0.85, 1, 1))]))
        kids.append(node(child, (0, -80), (240, 40), comps=[text("0", 24, WHITE)]))
    return node(name, (0, -20), (260, 240), comps=[image((0.12, 0.15, 0.25, 0.95), raycast=False)], children=kids)


def result_screen(name, kind, title, title_color, second, second_op, second_color):
    p = f"{R}/{name}"
    comp = {"type": kind, "fields": {
        "Title": p + "/Title", "HomeBtn": p + "/HomeBtn", second: p + "/" + second,
        "Panel1": p + "/Panel1", "Panel2": p + "/Panel2", "Panel3": p + "/Panel3",
        "LevelRewardTxt": p + "/Panel1/Amount", "StarBonusTxt": p + "/Panel2/Amount",
        "StarsCollectedTxt": p + "/Panel2/Stars", "TotalRewardTxt": p + "/Panel3/Amount",
        "TotalCoinsTxt": p + "/Panel3/Coins"}}
    # The ring starts on the second button (Next or Retry), as the window does.
    nav = ring(SETTLE, currentIndex=1)
    return full(name, active=False, comps=[comp, modal(first=p + "/" + second, back=p + "/HomeBtn"), nav], children=[
        full("Backdrop", comps=[image((0.02, 0.03, 0.07, 0.82))], bleed=True),
        node("Title", (0, 230), (900, 100), comps=[text(title, 64, title_color)]),
        tally("Panel1", "LEVEL REWARD"),
        tally("Panel2", "STAR BONUS", (None, "Stars")),
        tally("Panel3", "TOTAL", ("YOUR CASH", "Coins")),
        records.band(p),
        push("HomeBtn", (-300, records.BUTTONS_Y), (250, 76), "HOME", [hud_call("ShowMenu")], GREY, caption_size=32),
        push(second, (0, records.BUTTONS_Y), (250, 76), "NEXT" if second == "NextBtn" else "RETRY",
             [hud_call(second_op)], second_color, caption_size=32),
        replay.watch_button((300, records.BUTTONS_Y), (250, 76)),
    ])


def results():
    """The level complete and level fail screens, over the HUD."""
    return canvas(R, sorting_order=5, children=[
        result_screen("LevelComplete", "LevelComplete", "LEVEL COMPLETE!", GOLD, "NextBtn", "Nextbuttonclicked", GREEN),
        # The fail screen has already set its came-from flag: every way out opens the garage.
        result_screen("LevelFail", "LevelFail", "LEVEL FAILED", RED, "RetryBtn", "ShowMenu", ORANGE),
    ])
