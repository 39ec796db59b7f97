"""The course format: where a route takes the road, where pieces land on it, and what a bad course says."""
import math
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from finalscene import hud, levels  # noqa: E402

NAMES = ["Finish", "Ring", "Star"]


def close(a, b, eps=1e-6):
    return all(abs(x - y) < eps for x, y in zip(a, b))


class RouteTest(unittest.TestCase):
    def test_poses_along_straights_turns_and_climbs(self):
        route = levels.Route({"position": [0, 0, 0], "heading": 0},
                             [{"straight": 10}, {"turn": 90, "radius": 20}, {"straight": 30, "rise": 3}], "t")
        self.assertAlmostEqual(route.length, 10 + 10 * math.pi + 30)
        cases = [  # (s, position, heading)
            (0, [0, 0, 0], 0),
            (10, [0, 0, 10], 0),
            (10 + 5 * math.pi, [20 - 20 / math.sqrt(2), 0, 10 + 20 / math.sqrt(2)], 45),  # half the right turn
            (10 + 10 * math.pi, [20, 0, 30], 90),
            (10 + 10 * math.pi + 15, [35, 1.5, 30], 90),  # halfway up the climb
        ]
        for s, pos, heading in cases:
            with self.subTest(s=s):
                p, h, _ = route.pose(s)
                self.assertTrue(close(p, pos), (p, pos))
                self.assertAlmostEqual(h, heading)
        self.assertLess(route.pose(route.length)[2], 0, "a climb tips the road's nose up")

    def test_a_left_turn_mirrors_a_right_one(self):
        right = levels.Route({}, [{"turn": 60, "radius": 30}], "t").pose(30 * math.pi / 3)
        left = levels.Route({}, [{"turn": -60, "radius": 30}], "t").pose(30 * math.pi / 3)
        self.assertTrue(close(left[0], [-right[0][0], 0, right[0][2]]))
        self.assertAlmostEqual(left[1], -right[1])

    def test_the_road_covers_the_route_without_gaps(self):
        route = levels.Route({}, [{"straight": 100}, {"turn": 90, "radius": 25}], "t")
        tiles = route.tiles()
        straight = [t for t in tiles if t[1] == 0]
        self.assertAlmostEqual(sum(t[3] for t in straight), 100)
        self.assertTrue(all(t[3] <= levels.TILE for t in straight))
        curve = tiles[len(straight):]
        # Each chord of the turn reaches at least to where the next begins, at the outer edge too.
        self.assertGreaterEqual(sum(t[3] for t in curve), 25 * math.pi / 2)


class PieceTest(unittest.TestCase):
    def setUp(self):
        self.route = levels.Route({"heading": 90}, [{"straight": 100}], "t")

    def test_a_piece_stands_at_its_distance_to_the_right_and_up(self):
        inst = levels.place(self.route, {"piece": "Star", "at": 40, "side": 2}, 0, "t", NAMES)
        self.assertEqual(inst["prefab"], "prefabs/course/Star")
        self.assertTrue(close(inst["transform"]["position"], [40, 1.2, -2]))
        self.assertEqual(inst["transform"]["rotation"], [0, 90, 0])

    def test_a_ring_turns_side_on_to_its_road(self):
        inst = levels.place(self.route, {"piece": "Ring", "at": 10}, 3, "t", NAMES)
        self.assertEqual(inst["overrides"]["Hoop"]["components"]["RotateAngle"]["fields"]["angleY"], 180)
        self.assertEqual(inst["name"], "Ring3")

    def test_bad_courses_name_the_file_and_the_value(self):
        cases = [
            ({"piece": "Stra", "at": 1}, r"t\.pieces\[0\]\.piece: no course piece \"Stra\" \(there are Finish, Ring, Star\)"),
            ({"piece": "Star", "at": 120}, r"t\.pieces\[0\]\.at: 120 m lies off the route, which is 100 m long"),
            ({"piece": "Star", "at": "x"}, r"t\.pieces\[0\]\.at: expected a number, found \"x\""),
            ({"piece": "Star", "at": 1, "hieght": 2}, r"t\.pieces\[0\]: unknown key 'hieght'"),
        ]
        for piece, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(levels.CourseError, message):
                    levels.place(self.route, piece, 0, "t", NAMES)

    def test_bad_routes_name_the_segment(self):
        cases = [
            ([], r"t\.route: a course needs at least one segment"),
            ([{"straight": -5}], r"t\.route\[0\]\.straight: expected a number above 0, found -5"),
            ([{"straight": 5}, {"turn": 30}], r"t\.route\[1\]\.radius: missing"),
            ([{"turn": 0, "radius": 5}], r"t\.route\[0\]\.turn: a turn needs an angle other than 0"),
            ([{"climb": 5}], r"t\.route\[0\]: a segment is"),
            ([{"straight": 5, "bank": 3}], r"t\.route\[0\]: unknown key 'bank'"),
        ]
        for route, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(levels.CourseError, message):
                    levels.Route({}, route, "t")


class SceneLevelsTest(unittest.TestCase):
    def test_every_level_of_the_game_builds_with_its_spawn_point_inside_its_root(self):
        for n in range(1, 16):
            root = levels.level_root(n, 15)
            self.assertEqual(root["name"], f"Level{n}")
            self.assertFalse(root["active"])
            spawn = root["children"][0]
            self.assertEqual(spawn["components"][0]["type"], "Instantiateplayervehilce")
            pieces = [c.get("prefab", "") for c in root["children"]]
            for needed in ("Star", "Savepoint", "Finish"):
                self.assertTrue(any(p.endswith("/" + needed) for p in pieces), (n, needed))
            stars = sum(p.endswith("/Star") for p in pieces)
            self.assertLessEqual(stars, hud.STAR_ICONS, "a level holds no more stars than the HUD has icons")


if __name__ == "__main__":
    unittest.main()
