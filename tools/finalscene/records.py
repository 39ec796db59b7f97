"""What the gameplay scene shows of stunts and records: the HUD's stunt call-out with the Stunttracker that
fills it (its scores from assets/data/stunts.json), and the records band of the result screens (the run's
time and the best, the medal against the level's par times, the stunt score and the best). Kept apart from
hud.py so that each screen's additions stay in their own place."""
from scenegen import load_data
from scenegen.ui import GOLD, WHITE, image, node, text

NOTE = (0.8, 0.85, 1, 1)
CELL = (0.12, 0.15, 0.25, 0.95)
MEDAL_COLORS = {"Goldcolor": [1, 0.8, 0.15, 1], "Silvercolor": [0.78, 0.8, 0.85, 1],
                "Bronzecolor": [0.8, 0.5, 0.25, 1], "Nomedalcolor": [0.3, 0.32, 0.38, 1]}
STUNTS = load_data("stunts.json", "settings")

# Under the three tally panels (which stand at y -20, 240 high) and over the buttons.
BAND_Y = -178
BUTTONS_Y = -275


def stunt_tracker(hud_path):
    """The component on the HUD's root: it watches the ridden vehicle and fills the call-out."""
    c = hud_path + "/StuntCallout"
    return {"type": "Stunttracker", "fields": {"Callout": c, "Callouttext": c + "/Title",
                                              "Calloutscore": c + "/Score", "Calloutseconds": 2.5,
                                              "settings": STUNTS}}


def stunt_callout():
    """Just over the vehicle, clear of the notices and the save point banner above: what was just done and
    what it scored."""
    return node("StuntCallout", (0, 40), (640, 76), active=False, comps=[image((0.05, 0.06, 0.12, 0.8), raycast=False)],
                children=[node("Title", (0, 14), (620, 40), comps=[text("", 28, GOLD)]),
                          node("Score", (0, -20), (620, 30), comps=[text("", 22, WHITE)])])


def _cell(name, x, children):
    return node(name, (x, 0), (260, 70), comps=[image(CELL, raycast=False)], children=children)


def band(path):
    """The records band of a result screen at `path`, with the Resultrecords component that fills it."""
    b = path + "/Records"
    comp = {"type": "Resultrecords", "fields": {
        "Timetext": b + "/Time/Value", "Timenote": b + "/Time/Note",
        "Medalicon": b + "/Medal/Icon", "Medaltext": b + "/Medal/Value", "Medalnote": b + "/Medal/Note",
        "Stuntstext": b + "/Stunts/Value", "Stuntsnote": b + "/Stunts/Note",
        "Notecolor": list(NOTE), "Newbestcolor": list(GOLD), **MEDAL_COLORS}}
    return node("Records", (0, BAND_Y), (830, 70), comps=[comp], children=[
        _cell("Time", -285, [node("Value", (0, 14), (250, 34), comps=[text("TIME", 24)]),
                             node("Note", (0, -17), (250, 26), comps=[text("", 17, NOTE)])]),
        _cell("Medal", 0, [node("Icon", (-100, 0), (44, 44), comps=[image(MEDAL_COLORS["Nomedalcolor"], "circle",
                                                                          raycast=False)]),
                           node("Value", (22, 14), (200, 34), comps=[text("NO MEDAL", 22)]),
                           node("Note", (22, -17), (200, 26), comps=[text("", 15, NOTE)])]),
        _cell("Stunts", 285, [node("Value", (0, 14), (250, 34), comps=[text("STUNTS 0", 24)]),
                              node("Note", (0, -17), (250, 26), comps=[text("", 17, NOTE)])]),
    ])
