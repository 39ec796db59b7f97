"""The gameplay scene's replays: the replay director, which must be the scene's first object (it wakes
before every other, so that a replay can put back where its run began), with the replay's own screen (a
caption and FAST FORWARD and BACK, shown while a replay plays), and the WATCH REPLAY button of the result
screens."""
from scenegen.ui import BLUE, GREY, WHITE, call, canvas, image, node, push, text

ROOT = "Replay"
PANEL = f"{ROOT}/Panel"


def director():
    fields = {"Replaypanel": PANEL, "Replaycaption": PANEL + "/Caption",
              "Fastbutton": PANEL + "/Fast", "Backbutton": PANEL + "/Back"}
    return canvas(ROOT, sorting_order=20, comps=[{"type": "Replaydirector", "fields": fields}], children=[
        # Under the HUD's top rows, between its side buttons: the caption, then the buttons. Presses reach
        # them through the director (the devices do not reach the game while a replay plays).
        node("Panel", (0, 140), (600, 60), active=False, comps=[image((0.02, 0.03, 0.07, 0.6), raycast=False)],
             children=[
                 node("Caption", (-150, 0), (280, 52), comps=[text("REPLAY", 34, (1, 0.35, 0.3, 1), align="MiddleLeft")]),
                 push("Fast", (100, 0), (210, 48), "FAST FORWARD", [call(ROOT, "Replaydirector", "Fastforward")], BLUE,
                      caption_size=22),
                 push("Back", (240, 0), (100, 48), "BACK", [call(ROOT, "Replaydirector", "Leavereplay")], GREY,
                      caption_size=22),
             ]),
    ])


def watch_button(pos=(0, -318), size=(320, 48)):
    """WATCH REPLAY on a result screen: the run just played, again."""
    return push("WatchReplayBtn", pos, size, "WATCH REPLAY", [call(ROOT, "Replaydirector", "Watchreplay")],
                (0.55, 0.2, 0.75, 1), caption_size=26)
