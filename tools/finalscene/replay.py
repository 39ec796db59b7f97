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
        # Along the top: the caption in the middle, the buttons at the right. Presses reach it through
        # the director (the devices do not reach the game while a replay plays).
        node("Panel", (0, 318), (1240, 64), active=False, comps=[image((0.02, 0.03, 0.07, 0.6), raycast=False)],
             children=[
                 node("Caption", (-250, 0), (600, 56), comps=[text("REPLAY", 40, (1, 0.35, 0.3, 1), align="MiddleLeft")]),
                 push("Fast", (330, 0), (230, 52), "FAST FORWARD", [call(ROOT, "Replaydirector", "Fastforward")], BLUE,
                      caption_size=24),
                 push("Back", (530, 0), (150, 52), "BACK", [call(ROOT, "Replaydirector", "Leavereplay")], GREY,
                      caption_size=24),
             ]),
    ])


def watch_button(pos=(0, -330)):
    """WATCH REPLAY on a result screen: the run just played, again."""
    return push("WatchReplayBtn", pos, (320, 52), "WATCH REPLAY", [call(ROOT, "Replaydirector", "Watchreplay")],
                (0.55, 0.2, 0.75, 1), caption_size=26)
