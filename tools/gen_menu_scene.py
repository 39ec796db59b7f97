#!/usr/bin/env python3
"""Writes assets/scenes/Menu.json from the menu's data files (assets/data/vehicles.json, levels.json,
hints.json, menus.json) and the par times of the course files (assets/levels/Level<n>.json, their one
place): the scene carries the data in its components' fields. It also writes the name
entry of the first start (assets/prefabs/boot/NameEntry.json), which the splash places. Run it after
changing the data; --check (a test) fails while a checked-in file differs from what it makes."""
import colorsys
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from scenegen import generate, load_data  # noqa: E402
from finalscene.levels import level_par  # noqa: E402
from scenegen.ui import (BLUE, DARK, GREEN, GREY, ORANGE, RED, WHITE, background, button, call,  # noqa: E402
                         canvas, full, image, label, navigable, node, push, text)

OUT = "assets/scenes/Menu.json"
NAME_ENTRY = "assets/prefabs/boot/NameEntry.json"

vehicles = load_data("vehicles.json", "vehicles")
levels = load_data("levels.json", "levels")
hints = load_data("hints.json", "hints")
texts = load_data("menus.json", "texts")
assert len(vehicles) == 35 and vehicles[0]["template"] == "Car1"
assert len(levels) == 15
# The par times live in the course files, where the gameplay scene takes them too.
pars = [level_par(lv["number"]) for lv in levels]


def cash_panel(page):
    return node("CashPanel", (520, 315), (220, 56), comps=[image((0, 0, 0, 0.55))], children=[
        node("CashIcon", (-80, 0), (40, 40), comps=[image((1, 0.82, 0.2, 1), "Coin", raycast=False)]),
        node("CashText", (20, 0), (150, 50), comps=[text("0", 30, (1, 0.9, 0.35, 1))]),
    ])


# ---- main menu ---------------------------------------------------------------------------------------
M = "Canvas/MainMenu"
main_menu = full("MainMenu", comps=[
    {"type": "Menupage", "fields": {
        "Fadeobj": "Canvas/Fade", "Menuaudioclip": "MenuMusic",
        "Cashtext": M + "/CashPanel/CashText", "Menuaudiosouce": "MenuMusic",
        "Moregamesnotice": M + "/MoreGamesNotice"}},
    {"type": "MenuTweener", "fields": {
        "movefrom_obj": [M + "/Title"],
        "fromLeft_obj": [M + "/Badge"],
        "scalefrom_obj": [M + "/PlayButton", M + "/LevelsButton", M + "/SettingsButton"],
        "fromDown_obj": [M + "/MoreGamesButton", M + "/QuitButton"],
        "fromRight_obj": [M + "/CashPanel"]}},
], children=[
    background((0.08, 0.12, 0.22, 1)),
    node("Title", (0, 220), (900, 120), comps=[text("STUNT DRIVE", 84, (1, 0.8, 0.2, 1))]),
    node("Badge", (-430, 200), (160, 60), comps=[image(ORANGE, raycast=False),
                                                {"type": "TweenObject", "fields": {"Yamount": 14, "Timme": 1.5}}],
         children=[label("NEW!", 30)]),
    push("PlayButton", (0, 60), (360, 90), "PLAY", [call(M, "Menupage", "ShowUpgradepage")], GREEN,
         comps=[{"type": "ButtonHighLightScript", "fields": {}}], caption_size=44),
    push("LevelsButton", (0, -50), (360, 76), "LEVELS", [call(M, "Menupage", "ShowLevelSelection")]),
    push("SettingsButton", (0, -140), (360, 76), "SETTINGS", [call(M, "Menupage", "ShowSettingspage")]),
    push("MoreGamesButton", (-200, -270), (300, 64), "MORE GAMES", [call(M, "Menupage", "ShowMoreGames")], GREY),
    push("QuitButton", (200, -270), (300, 64), "QUIT", [call(M + "/QuitButton", "ExitGame", "QuitGame")], RED,
         comps=[{"type": "ExitGame", "fields": {}}]),
    node("MoreGamesNotice", (0, -200), (760, 44), active=False,
         comps=[image((0.55, 0.12, 0.1, 0.92), raycast=False), {"type": "Disableit", "fields": {"timetodisable": 4}}],
         children=[label("No web browser could open the store page.", 24)]),
    cash_panel(M),
])

# ---- level selection ---------------------------------------------------------------------------------


def picture(level):
    # Rendered from the level itself by tools/render_level_pictures.py.
    return "pictures/" + level["picture"]


L = "Canvas/LevelSelection"
TILE, CURRENT_TILE = (0.2, 0.3, 0.5, 1), ORANGE
MEDAL_COLORS = {"gold": (1, 0.8, 0.15, 1), "silver": (0.78, 0.8, 0.85, 1), "bronze": (0.8, 0.5, 0.25, 1)}
MEDALS = ("gold", "silver", "bronze")


def medal_row(name, y, caption):
    """One row of the medal count: its caption, a disc and a count for each medal, and how many there are."""
    kids = [node("Caption", (-205, 0), (260, 28), comps=[text(caption, 18, align="MiddleLeft")])]
    for k, medal in enumerate(MEDALS):
        x = -50 + 90 * k
        kids.append(node(medal.capitalize(), (x, 0), (22, 22), comps=[image(MEDAL_COLORS[medal], "circle", raycast=False)]))
        kids.append(node(medal.capitalize() + "Count", (x + 34, 0), (44, 28),
                         comps=[text("0", 20, align="MiddleLeft")]))
    kids.append(node("Of", (265, 0), (150, 28), comps=[text("", 17, (0.8, 0.85, 1, 1), align="MiddleLeft")]))
    return node(name, (0, y), (680, 30), children=kids)


def medal_panel():
    return node("Medals", (-240, -222), (680, 70), comps=[image((0, 0, 0, 0.25), raycast=False)], children=[
        medal_row("Vehicle", 16, "MEDALS"),
        medal_row("All", -16, "ALL VEHICLES"),
    ])


M_ = L + "/Medals"

tiles = []
for i, lv in enumerate(levels):
    n = lv["number"]
    col, row = i % 5, i // 5
    pos = (-560 + col * 130 + 60, 150 - row * 120)
    tiles.append(node(f"Level{n}", pos, (116, 104), comps=[image(TILE),
                                                            button([call(L, "Levelselection", "PlayGameLvl", n)])],
                      children=[
                          # Child 1 of a tile is its lock overlay, drawn over the tile's face. Its caption
                          # sits above the number, so both read.
                          full("Face", children=[
                              node("Number", (0, 2), (110, 46), comps=[text(str(n), 38)]),
                              node("Reward", (0, -34), (110, 28), comps=[text(str(lv["reward"]), 20, (1, 0.9, 0.35, 1))]),
                              # The best time and medal of the vehicle on show, filled in as the page opens.
                              node("Best", (-13, 36), (84, 22), comps=[text("", 15, (0.85, 0.9, 1, 1))]),
                              node("Medal", (40, 36), (22, 22), active=False,
                                   comps=[image(MEDAL_COLORS["gold"], "circle", raycast=False)]),
                          ]),
                          node("Lock", (0, 0), (116, 104), comps=[image((0, 0, 0, 0.55), "Lock")],
                               children=[node("Label", (0, 37), (110, 24), comps=[text("LOCKED", 16, (1, 0.75, 0.6, 1))])]),
                      ]))
level_selection = full("LevelSelection", comps=[
    {"type": "Levelselection", "fields": {
        "LvlSelectionScroller": L + "/Tiles/Scrollbar",
        "All_levelObj": [f"{L}/Tiles/Content/Level{lv['number']}" for lv in levels],
        "LevelRewardsTxt": [f"{L}/Tiles/Content/Level{lv['number']}/Face/Reward" for lv in levels],
        "Levelrewards": [lv["reward"] for lv in levels],
        "Trackimage": L + "/Pager/Trackimage",
        "Lockimage": L + "/Pager/Lockimage",
        "Levelnumber": L + "/Pager/Levelnumber",
        "Alllevelimgs": [picture(lv) for lv in levels],
        "Prevbtn": L + "/Pager/Prevbtn",
        "Nextbtn": L + "/Pager/Nextbtn",
        "col": [1, 1, 1, 1],
        "Cashtext": L + "/CashPanel/CashText",
        "Bestrunbtn": L + "/Pager/Bestrunbtn", "Bestruntext": L + "/Pager/Bestrunbtn/Label",
        "Bestruncaption": texts["bestRun"],
        "tileColor": list(TILE), "currentTileColor": list(CURRENT_TILE),
        "Levelpars": pars,
        "LevelBesttimeTxt": [f"{L}/Tiles/Content/Level{lv['number']}/Face/Best" for lv in levels],
        "LevelMedalImg": [f"{L}/Tiles/Content/Level{lv['number']}/Face/Medal" for lv in levels],
        "Medalsfortext": M_ + "/Vehicle/Caption",
        "Vehiclemedalstxt": [f"{M_}/Vehicle/{m.capitalize()}Count" for m in MEDALS],
        "Vehicleoftext": M_ + "/Vehicle/Of",
        "Allmedalstxt": [f"{M_}/All/{m.capitalize()}Count" for m in MEDALS],
        "Alloftext": M_ + "/All/Of",
        "Partext": L + "/Pager/Partimes", "Pagerbesttext": L + "/Pager/Best",
        "Goldcolor": list(MEDAL_COLORS["gold"]), "Silvercolor": list(MEDAL_COLORS["silver"]),
        "Bronzecolor": list(MEDAL_COLORS["bronze"])}},
    {"type": "Trackstweener", "fields": {
        "movefrom_obj": [L + "/Title"],
        "fromLeft_obj": [L + "/Tiles", M_],
        "scalefrom_obj": [L + "/Pager/Trackimage"],
        "fromDown_obj": [L + "/BackButton", L + "/GarageButton"],
        "fromRight_obj": [L + "/CashPanel"]}},
], active=True, children=[
    background((0.1, 0.16, 0.14, 1)),
    node("Title", (0, 300), (800, 80), comps=[text("SELECT LEVEL", 56, (1, 0.8, 0.2, 1))]),
    node("Tiles", (-240, 20), (680, 400), comps=[image((0, 0, 0, 0.25), raycast=False)], children=[
        node("Content", (240, -20), (680, 400), children=tiles),
        node("Scrollbar", (0, -180), (640, 20), comps=[image((0.3, 0.3, 0.3, 1)),
                                                    {"type": "Scrollbar", "fields": {
                                                        "size": 0.2, "handleRect": L + "/Tiles/Scrollbar/Handle",
                                                        "interactable": False}}],
             # The bar sets the handle's anchors; its own size adds nothing to the part they give it.
             children=[node("Handle", (0, 0), (0, 0), anchor=(0, 0), anchor_max=(1, 1),
                            comps=[image((0.9, 0.9, 0.9, 1), raycast=False)])]),
    ]),
    medal_panel(),
    node("Pager", (370, 30), (460, 380), children=[
        # The level's picture, untinted; PLAY sits on a dark band so that it reads over any picture.
        node("Trackimage", (0, 30), (380, 230), comps=[image(WHITE, picture(levels[0])),
                                                     button([call(L, "Levelselection", "PlayGame")])],
             children=[node("PlayBand", (0, -93), (380, 44), comps=[image((0, 0, 0, 0.45), raycast=False)],
                            children=[node("PlayLabel", (0, 0), (200, 44), comps=[text("PLAY", 36)])])]),
        node("Lockimage", (0, 30), (380, 230), comps=[image((0, 0, 0, 0.65), "Lock", raycast=False)],
             children=[label("LOCKED", 40)], active=False),
        node("Levelnumber", (0, -130), (300, 56), comps=[text("LEVEL " + str(levels[0]["number"]), 40)]),
        # What the level's medals take, and the best with the vehicle on show.
        node("Partimes", (0, -170), (460, 26), comps=[text("", 17, (0.85, 0.9, 1, 1))]),
        node("Best", (0, -196), (460, 26), comps=[text("", 17, (1, 0.9, 0.35, 1))]),
        # Shown when the level has a best run kept: it plays it (and comes back here).
        push("Bestrunbtn", (0, -240), (420, 50), "WATCH BEST RUN", [call(L, "Levelselection", "Watchbestrun")],
             (0.55, 0.2, 0.75, 1), active=False, caption_size=22),
        push("Prevbtn", (-228, 30), (60, 100), "<", [call(L, "Levelselection", "Prevclicked")], WHITE, caption_size=48),
        push("Nextbtn", (228, 30), (60, 100), ">", [call(L, "Levelselection", "Nextclicked")], WHITE, caption_size=48),
    ]),
    push("BackButton", (-480, -300), (220, 64), "BACK", [call(L, "Levelselection", "ShowMenupage")], DARK),
    push("GarageButton", (480, -300), (220, 64), "GARAGE", [call(L, "Levelselection", "ShowUpgradepagenow")], ORANGE),
    cash_panel(L),
])
# Pager arrow labels should be dark on their white arrows.
for child in level_selection["children"]:
    if child["name"] == "Pager":
        for c in child["children"]:
            if c["name"] in ("Prevbtn", "Nextbtn"):
                c["children"][0]["components"][1]["fields"]["color"] = [0.1, 0.1, 0.1, 1]

# ---- garage ------------------------------------------------------------------------------------------
G = "Canvas/Garage"


def stat(name, y, caption):
    return node(name + "Row", (0, y), (300, 44), children=[
        node("Caption", (-60, 0), (170, 40), comps=[text(caption, 24, align="MiddleLeft")]),
        node(name + "Percentage", (90, 0), (110, 40), comps=[text("0%", 26, (1, 0.9, 0.35, 1), align="MiddleRight")]),
    ])


garage = full("Garage", comps=[
    {"type": "Upgradepage", "fields": {
        "Upgradevehicles": [{"speed": v["speed"], "acceleration": v["acceleration"], "handling": v["handling"],
                             "braking": v["braking"]} for v in vehicles],
        "Allvehicles": [f"Showroom/Vehicle{i}" for i in range(len(vehicles))],
        "Allanimators": [f"Showroom/Vehicle{i}" for i in range(len(vehicles))],
        "Parentobj": "Showroom",
        "Vehiclenames": [v["template"] for v in vehicles],
        "VehicleNameToDisplay": [v["name"] for v in vehicles],
        "Vehicleprices": [v["price"] for v in vehicles],
        "Playbtn": G + "/Playbtn", "Buybtn": G + "/Buybtn", "LockImage": G + "/LockImage",
        "Lockbackgrounimg": G + "/Lockbackgrounimg",
        "Costtext": G + "/Costtext", "VehicleName": G + "/VehicleName",
        "SpeedPercentage": G + "/Stats/SpeedRow/SpeedPercentage",
        "AccelPercentage": G + "/Stats/AccelRow/AccelPercentage",
        "BrakingPercentage": G + "/Stats/BrakingRow/BrakingPercentage",
        "Prevbtn": G + "/Prevbtn", "Nextbtn": G + "/Nextbtn", "col": [1, 1, 1, 1],
        "UnlockWatcObj": [G + "/UnlockedBanner", G + "/UnlockedRibbon"],
        "Loadingset": "Canvas/Loading",
        "Cashtext": G + "/CashPanel/CashText",
        "Buypopup": "Canvas/BuyPopup", "Buypopuptext": "Canvas/BuyPopup/Window/Question",
        "Buyquestion": texts["buyQuestion"],
        "Cashpopup": "Canvas/CashPopup", "Cashpopuptext": "Canvas/CashPopup/Window/Missing",
        "Earntext": "Canvas/CashPopup/Window/Earn",
        "Shortcash": texts["shortCash"], "Earnhint": texts["earnHint"]}},
    {"type": "Trackstweener", "fields": {
        "movefrom_obj": [G + "/VehicleName"],
        "fromLeft_obj": [G + "/Stats"],
        "scalefrom_obj": [G + "/FreeVehicleButton"],
        "fromDown_obj": [G + "/BackButton"],
        "fromRight_obj": [G + "/CashPanel"]}},
], children=[
    # The band behind a locked vehicle's price and Buy, clear of BACK and FREE VEHICLE at the sides.
    node("Lockbackgrounimg", (0, -230), (660, 150), comps=[image((0.5, 0.05, 0.05, 0.45), raycast=False)]),
    node("VehicleName", (0, 290), (700, 70), comps=[text("", 48, (1, 0.8, 0.2, 1))]),
    # Above the "<" arrow, not over it.
    node("Stats", (-470, 165), (320, 170), comps=[image((0, 0, 0, 0.45), raycast=False)], children=[
        stat("Speed", 50, "SPEED"), stat("Accel", 0, "ACCELERATION"), stat("Braking", -50, "BRAKING")]),
    push("Prevbtn", (-560, -20), (80, 120), "<", [call(G, "Upgradepage", "Prevclicked")], WHITE, caption_size=56),
    push("Nextbtn", (560, -20), (80, 120), ">", [call(G, "Upgradepage", "Nextclicked")], WHITE, caption_size=56),
    push("Playbtn", (0, -250), (300, 84), "PLAY", [call(G, "Upgradepage", "Playbuttonclicked")], GREEN,
         caption_size=40),
    push("Buybtn", (170, -250), (240, 84), "BUY", [call(G, "Upgradepage", "Purchasebuttonclicked")], ORANGE,
         caption_size=40),
    push("LockImage", (-170, -250), (84, 84), "LOCKED", [call(G, "Upgradepage", "Purchasebuttonclicked")],
         (0.15, 0.15, 0.15, 0.9), caption_size=16),
    node("Costtext", (-30, -250), (180, 60), comps=[text("", 36, (1, 0.9, 0.35, 1))]),
    push("BackButton", (-480, -300), (220, 64), "BACK", [call(G, "Upgradepage", "ShowLevelselection")], DARK),
    push("FreeVehicleButton", (480, -300), (260, 64), "FREE VEHICLE", [call("Canvas/WatchVideoPopup", "WatchVehicle", "Open")],
         (0.6, 0.25, 0.85, 1), caption_size=24),
    node("UnlockedBanner", (0, 200), (520, 70), comps=[image((0.2, 0.72, 0.3, 0.9), raycast=False)],
         children=[label("VEHICLE UNLOCKED!", 36)], active=False),
    node("UnlockedRibbon", (0, -170), (420, 40), comps=[text("Press PLAY to drive it", 26)], active=False),
    cash_panel(G),
])
for child in garage["children"]:
    if child["name"] in ("Prevbtn", "Nextbtn"):
        child["children"][0]["components"][1]["fields"]["color"] = [0.1, 0.1, 0.1, 1]
    if child["name"] == "LockImage":
        child["components"][1]["fields"]["sprite"] = "Lock"

# ---- settings ----------------------------------------------------------------------------------------
S = "Canvas/Settings"
settings = full("Settings", comps=[
    {"type": "Settingspage", "fields": {
        "Cashtext": S + "/CashPanel/CashText", "soundon": S + "/soundon", "soundoff": S + "/soundoff",
        "Safeareatext": S + "/SafeAreaButton/Label", "Safeareaon": texts["safeAreaOn"],
        "Safeareaoff": texts["safeAreaOff"],
        "Ghosttext": S + "/Ghostswitch/Label", "Ghoston": texts["ghostOn"], "Ghostoff": texts["ghostOff"]}},
    {"type": "Trackstweener", "fields": {
        "movefrom_obj": [S + "/Title"],
        "scalefrom_obj": [S + "/soundon", S + "/soundoff", S + "/SafeAreaButton", S + "/Ghostswitch"],
        "fromDown_obj": [S + "/BackButton"], "fromRight_obj": [S + "/CashPanel"]}},
], children=[
    background((0.14, 0.1, 0.2, 1)),
    node("Title", (0, 250), (800, 90), comps=[text("SETTINGS", 64, (1, 0.8, 0.2, 1))]),
    node("SoundCaption", (0, 150), (600, 46), comps=[text("Sound", 32)]),
    push("soundon", (0, 85), (380, 72), "SOUND IS OFF - TURN ON", [call(S, "Settingspage", "Soundonclicked")], GREY,
         active=False, caption_size=26),
    # Both controls start hidden: opening the page shows the one that matches the run's sound state.
    push("soundoff", (0, 85), (380, 72), "SOUND IS ON - TURN OFF", [call(S, "Settingspage", "Soundoffclicked")], GREEN,
         active=False, caption_size=26),
    # The UI's margin from a TV's edges; on by default on a TV. The page writes its caption as it shows.
    node("SafeAreaCaption", (0, -10), (600, 46), comps=[text(texts["safeAreaCaption"], 32)]),
    push("SafeAreaButton", (0, -70), (420, 64), texts["safeAreaOn"], [call(S, "Settingspage", "Safeareaclicked")],
         BLUE, caption_size=26),
    # The ghost: the level's best run, driven beside the player. The page writes its caption as it shows.
    node("GhostCaption", (0, -135), (600, 46), comps=[text(texts["ghostCaption"], 32)]),
    push("Ghostswitch", (0, -195), (420, 64), texts["ghostOn"], [call(S, "Settingspage", "Ghostclicked")],
         (0.55, 0.2, 0.75, 1), caption_size=26),
    push("BackButton", (-480, -300), (220, 64), "BACK", [call(S, "Settingspage", "ShowMenupage")], DARK),
    cash_panel(S),
])

# ---- watch-video popup, fade, loading -------------------------------------------------------------------
W = "Canvas/WatchVideoPopup"
popup = full("WatchVideoPopup", comps=[
    {"type": "WatchVehicle", "fields": {"UnlockWatcObj": [W + "/Backdrop", W + "/Window"], "CloseBtn": W + "/CloseBtn"}},
], children=[
    full("Backdrop", comps=[image((0, 0, 0, 0.35))], bleed=True),
    node("Window", (0, -210), (700, 220), comps=[image((0.1, 0.1, 0.18, 0.95))], children=[
        node("Title", (0, 70), (600, 50), comps=[text("FREE VEHICLE", 40, (1, 0.8, 0.2, 1))]),
        node("Message", (0, 15), (640, 50), comps=[text("Watch a video to unlock this vehicle for free!", 22)]),
        # The press asks for the rewarded video; the vehicle unlocks only when it played to its end.
        push("WatchButton", (0, -60), (320, 70), "WATCH VIDEO", [], GREEN, caption_size=30,
             comps=[{"type": "RewardedVideoButton", "fields": {
                 "onCompleted": [call(W, "WatchVehicle", "WatchVideoToUnlock")]}}]),
    ]),
    push("CloseBtn", (320, -110), (64, 64), "X", [call(W, "WatchVehicle", "Close")], RED, active=False, caption_size=36),
])



def modal(parts=(), first=None, back=None):
    """A window that owns the keys, the presses and the focus while it (or one of its parts) is shown."""
    fields = {"parts": list(parts)}
    if first:
        fields["firstSelected"] = first
    if back:
        fields["backButton"] = back
    return {"type": "Modal", "fields": fields}


# The popup keeps its root active and shows its parts; Back closes it once its close control is up.
popup["components"].append(modal([W + "/Backdrop", W + "/Window"], first=W + "/Window/WatchButton", back=W + "/CloseBtn"))


def garage_window(name, title, rows, buttons, first, back):
    """A question of the garage over a dimmed page: hidden until the garage shows it; Back is its way out."""
    P = "Canvas/" + name
    w = full(name, active=False, comps=[modal(first=P + "/Window/" + first, back=P + "/Window/" + back)], children=[
        full("Backdrop", comps=[image((0, 0, 0, 0.55))], bleed=True),
        node("Window", (0, 0), (820, 370), comps=[image((0.1, 0.1, 0.18, 0.97))], children=[
            node("Title", (0, 140), (760, 50), comps=[text(title, 40, (1, 0.8, 0.2, 1))]),
            *rows,
            *buttons,
        ]),
    ])
    navigable(w, P + "/Window/" + back)
    return w


buy_popup = garage_window("BuyPopup", texts["buyTitle"], [
    node("Question", (0, 35), (760, 110), comps=[text("", 28)]),
], [
    push("YesButton", (-140, -120), (240, 70), "BUY", [call(G, "Upgradepage", "ConfirmPurchase")], GREEN,
         caption_size=32),
    push("NoButton", (140, -120), (240, 70), "CANCEL", [call(G, "Upgradepage", "Closepurchasepopup")], GREY,
         caption_size=28),
], first="YesButton", back="NoButton")

cash_popup = garage_window("CashPopup", texts["shortTitle"], [
    node("Missing", (0, 75), (760, 70), comps=[text("", 28)]),
    node("Earn", (0, -15), (760, 90), comps=[text("", 22, (0.85, 0.88, 0.95, 1))]),
], [
    push("LevelsButton", (-260, -125), (240, 64), "PLAY LEVELS", [call(G, "Upgradepage", "Earncashclicked")], GREEN,
         caption_size=26),
    push("FreeVehicleButton", (0, -125), (240, 64), "FREE VEHICLE",
         [call(G, "Upgradepage", "Closepurchasepopup"), call("Canvas/WatchVideoPopup", "WatchVehicle", "Open")],
         (0.6, 0.25, 0.85, 1), caption_size=24),
    push("CloseButton", (260, -125), (240, 64), "CLOSE", [call(G, "Upgradepage", "Closepurchasepopup")], GREY,
         caption_size=26),
], first="LevelsButton", back="CloseButton")

# ---- keyboard and TV remote: each page's ring of its own buttons, Escape (Back) on its back control --------
def ring_index(page, name):
    """Where a button stands in its page's ring: the page's buttons in drawing order."""
    order = []

    def walk(o):
        if any(c["type"] == "Button" for c in o.get("components", [])):
            order.append(o["name"])
        for child in o.get("children", []):
            walk(child)

    walk(page)
    return order.index(name)


# The garage opens with the focus on its play control (on Buy when the vehicle shown is locked), each time
# it shows: a remote's first Enter plays.
for child in garage["children"]:
    if child["name"] == "Playbtn":
        child["components"].append({"type": "PlayButtonAutoFocus", "fields": {}})

navigable(main_menu, M + "/QuitButton")
# Back on the top page: the first one goes to QUIT, a second one leaves (a TV's Back goes home from here).
main_menu["components"][-1]["fields"]["focusFirst"] = True
navigable(level_selection, L + "/BackButton")
navigable(garage, G + "/BackButton", currentIndex=ring_index(garage, "Playbtn"))
navigable(settings, S + "/BackButton")
navigable(popup)

# Covers that hold no controls: while one is up, keys and presses reach nothing and nothing shows focused.
# The fade goes as the next page shows (0.5 s after the press): a press lands on that page as soon as it can
# be seen.
fade = full("Fade", comps=[image((0, 0, 0, 0.75)), {"type": "Disableit", "fields": {"timetodisable": 0.5}}, modal()],
            active=False, bleed=True)

loading = full("Loading", comps=[image((0.05, 0.05, 0.08, 1)),
                                 {"type": "LoadingPage", "fields": {"Hint_txt": "Canvas/Loading/Hint", "HelpText": hints}},
                                 modal()],
               active=False, bleed=True, children=[
                   node("Title", (0, 60), (800, 100), comps=[text("LOADING...", 64, (1, 0.8, 0.2, 1))]),
                   node("Hint", (0, -80), (1000, 100), comps=[text("", 30)]),
               ])

menu_canvas = canvas("Canvas", [main_menu, level_selection, garage, settings, popup, buy_popup, cash_popup, fade,
                               loading])

# ---- the 3D showroom -------------------------------------------------------------------------------------


def paint(i, bike):
    h = (i * 0.137) % 1.0
    r, g, b = colorsys.hsv_to_rgb(h, 0.75, 0.9)
    return [round(r, 3), round(g, 3), round(b, 3), 1]


# The showroom entrance: "Inanim" plays the drive-in once, then the model rests.
SHOWROOM_ANIMATOR = {
    "parameters": [{"name": "Inanim", "type": "trigger"}],
    "defaultState": "Rest", "ikPass": False,
    "states": [{"name": "Rest", "length": 1.0, "loop": True}, {"name": "DriveIn", "length": 1.0, "loop": False}],
    "transitions": [{"from": "*", "to": "DriveIn", "conditions": [{"param": "Inanim"}], "canTransitionToSelf": True},
                    {"from": "DriveIn", "to": "Rest", "exitTime": 1.0}],
}

models = []
for i, v in enumerate(vehicles):
    bike = "Bike" in v["template"]
    models.append({"name": f"Vehicle{i}", "active": False,
                   "transform": {"position": [20 * i, 0, 0], "rotation": [0, 150, 0],
                                 "scale": [1.6, 1.6, 1.6] if bike else [1, 1, 1]},
                   "components": [{"type": "MeshFilter", "fields": {"mesh": "Motorbike" if bike else "Car"}},
                                  {"type": "MeshRenderer", "fields": {"material": {"color": paint(i, bike)}}},
                                  {"type": "Animator", "fields": {"controller": SHOWROOM_ANIMATOR}}]})

scene = {"format": 1, "objects": [
    {"name": "MenuCamera", "transform": {"position": [0, 2.2, -7.5], "rotation": [10, 0, 0]},
     "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "clearFlags": "SolidColor",
                                                   "backgroundColor": [0.16, 0.17, 0.22, 1]}}]},
    {"name": "Sun", "transform": {"rotation": [50, -30, 0]},
     "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.1}}]},
    {"name": "Floor", "transform": {"position": [0, -0.01, 0], "scale": [3, 1, 3]},
     "components": [{"type": "MeshFilter", "fields": {"mesh": "Plane"}},
                    {"type": "MeshRenderer", "fields": {"material": {"color": [0.3, 0.31, 0.35, 1]}}}]},
    {"name": "Showroom", "components": [], "children": models},
    {"name": "MenuMusic", "components": [{"type": "AudioSource", "fields": {"clip": "MenuMusic", "loop": True}}]},
    menu_canvas,
    # The game's own consent window, gating the play button once per run; it survives scene changes.
    # Its ring starts on "Let's go" (index 2, after the overlay and the privacy link).
    {"prefab": "prefabs/services/ConsentWindow", "overrides": {"": {"components": {
        "ConsentWindowController": {"fields": {"playButton": M + "/PlayButton"}}}}},
     "components": [{"type": "TVButtonNavigation", "fields": {"pageButtonsOnly": True, "currentIndex": 2}}]},
]}


# ---- the name entry of the first start, placed on the splash ------------------------------------------------
# References inside a template start from its root ("" is the panel itself). The panel is a window: the
# partner's form goes over it, and when the form goes the field has the focus. Its own keys type the name
# on a touch screen or with a TV remote; a keyboard types straight into the field.
def key(name, pos, size, caption, calls, caption_size=26):
    return push(name, pos, size, caption, calls, GREY, caption_size=caption_size)


KEY, STEP = 62, 70
keys = []
for r, row in enumerate(texts["nameKeys"]):
    for c, letter in enumerate(row):
        keys.append(key("Key" + {"-": "Dash", "'": "Apostrophe"}.get(letter, letter), ((c - 4.5) * STEP, 20 - r * STEP), (KEY, KEY), letter,
                        [call("", "NameKeyboard", "Type", letter)]))
last = len(texts["nameKeys"]) - 1
keys.append(key("DeleteKey", ((8.5 - 4.5) * STEP, 20 - last * STEP), (KEY + STEP, KEY), "DEL",
                [call("", "NameKeyboard", "Erase")], caption_size=22))
keys.append(key("SpaceKey", (0, 20 - (last + 1) * STEP), (300, KEY), "SPACE", [call("", "NameKeyboard", "Space")],
                caption_size=22))

name_entry = node("EnterPlayerName", (0, 0), (780, 540), comps=[
    image((0.12, 0.14, 0.22, 1)),
    {"type": "EnterPlayerName", "fields": {"_inputtext": "NameInput", "_Minlength": "Minlength"}},
    {"type": "NameKeyboard", "fields": {"inputField": "NameInput"}},
    {"type": "Modal", "fields": {"parts": [], "firstSelected": "NameInput"}},
], children=[
    node("Prompt", (0, 235), (740, 50), comps=[text(texts["nameTitle"], 34)]),
    node("Hint", (0, 195), (740, 30), comps=[text(texts["nameHint"], 20, (0.7, 0.74, 0.85, 1))]),
    node("NameInput", (-95, 130), (460, 64), comps=[
        image(WHITE),
        {"type": "InputField", "fields": {
            "characterLimit": 16, "textComponent": "NameInput/Text", "placeholder": "NameInput/Placeholder",
            "onEndEdit": [call("", "EnterPlayerName", "Okaybuttonclikced")]}},
    ], children=[
        full("Text", comps=[text("", 30, (0.1, 0.1, 0.1, 1), align="MiddleLeft")]),
        full("Placeholder", comps=[text(texts["namePlaceholder"], 30, (0.5, 0.5, 0.5, 1), align="MiddleLeft")]),
    ]),
    push("OkButton", (255, 130), (180, 64), "OK", [call("", "EnterPlayerName", "Okaybuttonclikced")], ORANGE,
         caption_size=32),
    node("Minlength", (0, 78), (740, 32), active=False,
         comps=[text(texts["nameTooShort"], 22, (1, 0.45, 0.35, 1))]),
    *keys,
])
# The field's text and placeholder keep clear of its edges.
for child in name_entry["children"]:
    if child["name"] == "NameInput":
        for part in child["children"]:
            part["components"][0]["fields"]["sizeDelta"] = [-20, 0]


if __name__ == "__main__":
    sys.exit(generate(__doc__, lambda: {OUT: scene, NAME_ENTRY: {"format": 1, "object": name_entry}}))
