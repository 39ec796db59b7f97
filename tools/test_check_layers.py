#!/usr/bin/env python3
"""The layer check on small made-up trees: each breach it must name, and a clean tree it must pass."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent / "check_layers.py"

ENGINE_CMAKE = "foreach(module math core render kits)\n  add_subdirectory(${module})\nendforeach()\n"
LAYERS_DOC = "# Layers\n\n```\nengine order:  math core render kits\nkit headers:   Kits.h Car.h\n```\n"
GAME_CMAKE = "sd_game_folder(progress)\nsd_game_folder(level USES progress)\nsd_game_folder(player USES level)\n"

# A tree that keeps every rule: each case below changes or adds files to it.
CLEAN = {
    "engine/CMakeLists.txt": ENGINE_CMAKE,
    "docs/layers.md": LAYERS_DOC,
    "game/CMakeLists.txt": GAME_CMAKE,
    "engine/math/Vec.h": "#pragma once\n",
    "engine/core/Object.h": '#include "engine/math/Vec.h"\n',
    "engine/render/Mesh.cpp": '#include "engine/core/Object.h"\n#include "engine/render/Mesh.h"\n',
    "engine/render/Mesh.h": "#pragma once\n",
    "engine/kits/Kits.h": '#include "engine/kits/Inside.h"\n#include "engine/render/Mesh.h"\n',
    "engine/kits/Car.h": "#pragma once\n",
    "engine/kits/Inside.h": "#pragma once\n",
    "game/progress/Cash.h": '#include "engine/core/Object.h"\n',
    "game/level/Hud.cpp": '#include "game/progress/Cash.h"\n#include "engine/kits/Car.h"\n',
    "game/player/Walk.cpp": '#include "game/level/Hud.h"\n#include <vector>\n',
    "app/Setup.cpp": '#include "engine/kits/Kits.h"\n#include "game/player/Walk.h"\n',
}

CASES = [
    ("an engine module includes one after it in the order",
     {"engine/core/Draw.cpp": '#include "engine/render/Mesh.h"\n'},
     ["engine/core/Draw.cpp: core includes engine/render/Mesh.h, but render comes after core in the "
      "engine order"]),
    ("an engine module outside the order",
     {"engine/extra/X.cpp": '#include "engine/math/Vec.h"\n'},
     ["engine/extra/X.cpp: engine/extra is not in the engine order of engine/CMakeLists.txt"]),
    ("the engine includes the game and the program",
     {"engine/core/Bad.cpp": '#include "game/level/Hud.h"\n#include "app/Setup.h"\n'},
     ["engine/core/Bad.cpp: the engine includes game/level/Hud.h",
      "engine/core/Bad.cpp: the engine includes app/Setup.h"]),
    ("an engine module outside kits/ includes a kit",
     {"engine/render/Car.cpp": '#include "engine/kits/Car.h"\n'},
     ["engine/render/Car.cpp: only engine/kits includes a kit (engine/kits/Car.h)"]),
    ("the game includes a kit's inside",
     {"game/level/Ads.cpp": '#include "engine/kits/Inside.h"\n'},
     ["game/level/Ads.cpp: engine/kits/Inside.h is inside a kit; the game and the program include only the "
      "kits' public headers (the kit headers of docs/layers.md)"]),
    ("the program includes a kit's inside",
     {"app/Run.cpp": '#include "engine/kits/Inside.h"\n'},
     ["app/Run.cpp: engine/kits/Inside.h is inside a kit; the game and the program include only the kits' "
      "public headers (the kit headers of docs/layers.md)"]),
    ("a game folder includes one it does not list",
     {"game/level/Back.cpp": '#include "game/player/Walk.h"\n'},
     ["game/level/Back.cpp: game/level includes game/player/Walk.h but does not list player in its USES"]),
    ("a game folder that is not declared",
     {"game/extra/X.cpp": '#include "game/level/Hud.h"\n'},
     ["game/extra/X.cpp: game/extra is not declared in game/CMakeLists.txt"]),
    ("the game includes the program",
     {"game/player/Run.cpp": '#include "app/Setup.h"\n'},
     ["game/player/Run.cpp: the game includes the program (app/Setup.h)"]),
    ("the USES lists go round",
     {"game/CMakeLists.txt": "sd_game_folder(progress USES player)\nsd_game_folder(level USES progress)\n"
                             "sd_game_folder(player USES level)\n"},
     ["game/CMakeLists.txt: the game folders' USES go round in a circle: level -> progress -> player -> level"]),
    ("two folders that use each other, and a USES of no folder",
     {"game/CMakeLists.txt": "sd_game_folder(progress)\nsd_game_folder(level USES progress player)\n"
                             "sd_game_folder(player USES level nowhere)\n"},
     ["game/CMakeLists.txt: player uses nowhere, which is not a game folder",
      "game/CMakeLists.txt: the game folders' USES go round in a circle: level -> player -> level"]),
    ("the layers page and the build disagree on the order",
     {"docs/layers.md": LAYERS_DOC.replace("math core render", "math render core")},
     ["docs/layers.md: the engine order 'math render core kits' differs from the build's in "
      "engine/CMakeLists.txt 'math core render kits'"]),
    ("the layers page names a kit header there is not",
     {"docs/layers.md": LAYERS_DOC.replace("Car.h", "Car.h Boat.h")},
     ["docs/layers.md: the kit header Boat.h is not in engine/kits/"]),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for rel, text in files.items():
            (root / rel).parent.mkdir(parents=True, exist_ok=True)
            (root / rel).write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), "--root", str(root)], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


class LayerCheckTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        self.assertEqual(run_check(CLEAN), (0, []))

    def test_each_breach_is_named(self):
        for name, changes, expected in CASES:
            with self.subTest(name):
                self.assertEqual(run_check({**CLEAN, **changes}), (1, expected))


if __name__ == "__main__":
    unittest.main()
