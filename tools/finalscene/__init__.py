"""The gameplay scene's parts for tools/gen_final_scene.py: the levels from their course descriptions
(levels.py) and the screens (hud.py)."""
