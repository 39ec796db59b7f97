"""The course format and the fifteen courses: where a route takes the road, what its meshes look like, where
pieces land, what the autopilot's plan says, what a bad course says, and what the set of levels holds."""
import json
import math
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from finalscene import hud, levels, plan  # noqa: E402
from scenegen import roadmesh  # noqa: E402
from scenegen.route import CourseError, Route, cross, dot, norm, sub  # noqa: E402

NAMES = ["Finish", "Ring", "Spinner", "Star"]
ROOT = pathlib.Path(__file__).resolve().parent.parent.parent


def close(a, b, eps=1e-6):
    return all(abs(x - y) < eps for x, y in zip(a, b))


class RouteTest(unittest.TestCase):
    def test_poses_along_straights_turns_and_climbs(self):
        route = Route({"position": [0, 0, 0], "heading": 0},
                      [{"straight": 10}, {"turn": 90, "radius": 20}, {"straight": 30, "rise": 3}], "t")
        self.assertAlmostEqual(route.length, 10 + 10 * math.pi + 30)
        cases = [  # (s, position, heading)
            (0, [0, 0, 0], 0),
            (10, [0, 0, 10], 0),
            (10 + 5 * math.pi, [20 - 20 / math.sqrt(2), 0, 10 + 20 / math.sqrt(2)], 45),  # half the right turn
            (10 + 10 * math.pi, [20, 0, 30], 90),
            (10 + 10 * math.pi + 15, [35, 1.5, 30], 90),  # halfway up the climb
            (route.length, [50, 3, 30], 90),
        ]
        for s, pos, heading in cases:
            with self.subTest(s=s):
                f = route.frame_at(s)
                self.assertTrue(close(f.pos, pos, 1e-3), (f.pos, pos))
                self.assertAlmostEqual(f.heading % 360, heading, places=3)
        mid = route.frame_at(10 + 10 * math.pi + 15)
        self.assertGreater(mid.fwd[1], 0, "the road climbs ...")
        self.assertAlmostEqual(route.frame_at(route.length).fwd[1], 0, 6, msg="... and levels off at its top")

    def test_a_left_turn_mirrors_a_right_one_and_a_bank_leans_inwards(self):
        right = Route({}, [{"turn": 60, "radius": 30, "bank": 10}], "t").frame_at(15)
        left = Route({}, [{"turn": -60, "radius": 30, "bank": 10}], "t").frame_at(15)
        self.assertTrue(close(left.pos, [-right.pos[0], 0, right.pos[2]]))
        self.assertAlmostEqual(left.heading, -right.heading)
        # Turning right the road's up leans to the right (into the turn); turning left, to the left.
        self.assertGreater(dot(right.up, right.right), -1)
        self.assertGreater(dot(right.up, [math.cos(math.radians(right.heading)), 0,
                                          -math.sin(math.radians(right.heading))]), 0.1)
        self.assertLess(dot(left.up, [math.cos(math.radians(left.heading)), 0,
                                      -math.sin(math.radians(left.heading))]), -0.1)

    def test_a_ramp_rises_steepest_at_its_lip_and_a_landing_falls_steepest_at_its_top(self):
        route = Route({}, [{"straight": 20}, {"ramp": 12, "height": 2}, {"gap": 8, "drop": 1},
                           {"landing": 16, "height": 1}, {"straight": 10}], "t")
        lip = route.frame_at(32)
        self.assertAlmostEqual(lip.pos[1], 2)
        self.assertAlmostEqual(lip.fwd[1] / math.hypot(lip.fwd[0], lip.fwd[2]), 2 * 2 / 12)
        self.assertEqual(route.frame_at(36).kind, "gap")
        self.assertAlmostEqual(route.frame_at(40).pos[1], 1, msg="the far side starts lower by the drop")
        top = route.frame_at(40.5)
        self.assertLess(top.fwd[1], 0)
        self.assertAlmostEqual(route.frame_at(56).pos[1], 0)

    def test_bad_routes_name_the_segment(self):
        cases = [
            ([], r"t\.route: a course needs at least one segment"),
            ([{"straight": -5}], r"t\.route\[0\]\.straight: expected a number above 0, found -5"),
            ([{"straight": 5}, {"turn": 30}], r"t\.route\[1\]\.radius: missing"),
            ([{"turn": 0, "radius": 50}], r"t\.route\[0\]\.turn: expected an angle other than 0"),
            ([{"turn": 90, "radius": 5}], r"t\.route\[0\]\.radius: expected at least 12 m, found 5"),
            ([{"climb": 5}], r"t\.route\[0\]: a segment is one of"),
            ([{"straight": 5, "bank": 3}], r"t\.route\[0\]: unknown key 'bank'"),
            ([{"straight": 10, "rise": 5}], r"t\.route\[0\]\.rise: 5 m over 10 m is steeper than a road can be"),
            ([{"straight": 10}, {"gap": 5}], r"t\.route\[1\]: a gap follows a ramp"),
            ([{"ramp": 10, "height": 2}, {"gap": 5}, {"straight": 5}], r"t\.route\[2\]: the far side of a gap is a landing"),
            ([{"straight": 10}, {"ramp": 10, "height": 2}], r"t\.route\[1\]: a course cannot end in the air"),
            ([{"ramp": 10, "height": 2}, {"gap": 5, "under": "lava"}], r"t\.route\[1\]\.under: expected one of water, pit, ground"),
            ([{"pipe": 20, "turn": 180}], r"t\.route\[0\]\.turn: 180 degrees over 20 m bends the half-pipe tighter"),
        ]
        for route, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(CourseError, message):
                    Route({}, route, "t")


class MeshTest(unittest.TestCase):
    """The road's triangles are both what is drawn and what is driven on."""

    def normals(self, mesh):
        v, i = mesh.vertices, mesh.indices
        for t in range(0, len(i), 3):
            a, b, c = v[i[t]], v[i[t + 1]], v[i[t + 2]]
            # The engine's rule: a face faces the side from which its corners run anticlockwise.
            yield (norm(cross(sub(c, a), sub(b, a))), [(a[k] + b[k] + c[k]) / 3 for k in range(3)])

    def test_every_face_of_a_raised_road_and_a_jump_looks_out_of_it(self):
        route = Route({"position": [0, 3, 0]}, [{"straight": 30}, {"turn": 40, "radius": 40, "bank": 10},
                                                {"straight": 20, "rise": -3}, {"ramp": 12, "height": 2},
                                                {"gap": 8}, {"landing": 16, "height": 2}], "t")
        faces = 0
        for run in roadmesh.surface_runs(route):
            pieces = roadmesh.chunks(run)
            for k, chunk in enumerate(pieces):
                mesh = roadmesh.road(chunk, k == 0, k == len(pieces) - 1)
                for n, centre in self.normals(mesh):
                    # The nearest frame a little inside the run, so the end faces have an inside too.
                    f = route.frame_at(min(run[-1].s - 0.5, max(run[0].s + 0.5, route_s(route, centre))))
                    # Seen from inside the road (just under its top), every face looks away: the top
                    # up, the sides outwards, the underside down, the ends forwards and back.
                    core = [f.pos[i] - f.up[i] * 0.07 for i in range(3)]
                    self.assertGreater(dot(n, sub(centre, core)), 0, (n, centre, f.s))
                    faces += 1
        self.assertGreater(faces, 100)

    def test_a_half_pipe_faces_its_middle(self):
        route = Route({}, [{"pipe": 30, "depth": 3}], "t")
        (chunk,) = roadmesh.chunks(roadmesh.surface_runs(route)[0])
        top = roadmesh.Mesh()
        rows = [[roadmesh._point(f, a, b) for a, b in roadmesh._profile(f)] for f in chunk]
        top.strip(rows)
        for n, centre in self.normals(top):
            axis = [0, 3, centre[2]]
            self.assertGreater(dot(n, sub(axis, centre)), 0, (n, centre))

    def test_a_course_is_cut_into_meshes_that_meet_without_a_crack(self):
        route = Route({}, [{"straight": 130}, {"pipe": 40, "depth": 3}, {"straight": 30}], "t")
        (run,) = roadmesh.surface_runs(route)
        pieces = roadmesh.chunks(run)
        self.assertGreater(len(pieces), 3)
        for a, b in zip(pieces, pieces[1:]):
            self.assertTrue(close(a[-1].pos, b[0].pos), "each mesh starts where the last one ends")
            self.assertEqual(len({f.profile for f in b}), 1, "a mesh has one cross-section")
        self.assertAlmostEqual(pieces[0][0].s, 0)
        self.assertAlmostEqual(pieces[-1][-1].s, route.length)


def route_s(route, p):
    return min(route.frames, key=lambda f: (f.pos[0] - p[0]) ** 2 + (f.pos[2] - p[2]) ** 2 + (f.pos[1] - p[1]) ** 2).s


class PieceTest(unittest.TestCase):
    def setUp(self):
        self.route = Route({"heading": 90}, [{"straight": 100}], "t")

    def test_a_piece_stands_at_its_distance_to_the_right_and_up(self):
        inst, s, side = levels.place(self.route, {"piece": "Star", "at": 40, "side": 2}, 0, "t", NAMES)
        self.assertEqual(inst["prefab"], "prefabs/course/Star")
        self.assertTrue(close(inst["transform"]["position"], [40, 1.2, -2]))
        self.assertEqual(inst["transform"]["rotation"], [0, 90, 0])
        self.assertEqual((s, side), (40, 2))

    def test_a_ring_turns_side_on_to_its_road(self):
        inst, _, _ = levels.place(self.route, {"piece": "Ring", "at": 10}, 3, "t", NAMES)
        self.assertEqual(inst["overrides"]["Hoop"]["components"]["RotateAngle"]["fields"]["angleY"], 180)
        self.assertEqual(inst["name"], "Ring3")

    def test_stars_and_rings_over_a_gap_hang_where_a_jumping_vehicle_passes(self):
        route = Route({}, [{"straight": 60}, {"ramp": 12, "height": 2}, {"gap": 10}, {"landing": 16, "height": 2},
                           {"straight": 20}], "t")
        p = plan.Plan(route, 20, [], "t")
        star, _, _ = levels.place(route, {"piece": "Star", "at": 77, "up": "flight"}, 0, "t", NAMES, p.flight_height)
        ring, _, _ = levels.place(route, {"piece": "Ring", "at": 77, "up": "flight"}, 1, "t", NAMES, p.flight_height)
        self.assertAlmostEqual(star["transform"]["position"][1], p.flight_height(77) + levels.FLIGHT_STAR, 3)
        self.assertAlmostEqual(ring["transform"]["position"][1] + levels.RING_CENTRE, star["transform"]["position"][1], 3)
        self.assertGreater(star["transform"]["position"][1], 2, "above the lip: the flight rises first")

    def test_bad_pieces_name_the_file_and_the_value(self):
        cases = [
            ({"piece": "Stra", "at": 1}, r"t\.pieces\[0\]\.piece: no course piece \"Stra\" \(there are Finish, Ring, Spinner, Star\)"),
            ({"piece": "Star", "at": 120}, r"t\.pieces\[0\]\.at: 120 m lies off the route, which is 100 m long"),
            ({"piece": "Star", "at": "x"}, r"t\.pieces\[0\]\.at: expected a number, found \"x\""),
            ({"piece": "Star", "at": 1, "hieght": 2}, r"t\.pieces\[0\]: unknown key 'hieght'"),
            ({"piece": "Star", "at": 1, "up": "flight"}, r"t\.pieces\[0\]\.up: \"flight\" is for pieces over a jump's gap"),
            ({"piece": "Spinner", "at": 1, "side": 2}, r"t\.pieces\[0\]\.side: a Spinner stands at least 6 m to one side"),
            ({"piece": "Star", "at": 1, "scale": [1, 0, 1]}, r"t\.pieces\[0\]\.scale: expected 3 numbers above 0"),
        ]
        for piece, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(CourseError, message):
                    levels.place(self.route, piece, 0, "t", NAMES, lambda s: None)


class PictureHintTest(unittest.TestCase):
    def test_a_bad_camera_hint_names_its_key(self):
        levels.check_picture({"side": 10, "height": 14.5, "at": 0}, "t.picture")
        cases = [
            ([1, 2], r"t\.picture: expected an object"),
            ({"hieght": 3}, r"t\.picture: unknown key 'hieght'"),
            ({"height": 0}, r"t\.picture\.height: expected a number 1 … 300, found 0"),
            ({"side": "left"}, r"t\.picture\.side: expected a number"),
            ({"ahead": True}, r"t\.picture\.ahead: expected a number"),
        ]
        for picture, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(CourseError, message):
                    levels.check_picture(picture, "t.picture")


class ParTest(unittest.TestCase):
    def test_par_times_are_seconds_gold_fastest_and_bad_ones_name_their_key(self):
        self.assertEqual(levels.check_par({"gold": 27, "silver": 30, "bronze": 37.5}, "t.par"),
                         {"gold": 27.0, "silver": 30.0, "bronze": 37.5})
        self.assertIsNone(levels.check_par(None, "t.par"), "a level may have none yet")
        cases = [
            ([27, 30, 37], r"t\.par: expected an object with gold, silver, bronze"),
            ({"gold": 27, "silver": 30}, r"t\.par\.bronze: expected seconds above 0 \(at most 3600\), found null"),
            ({"gold": 0, "silver": 30, "bronze": 40}, r"t\.par\.gold: expected seconds above 0"),
            ({"gold": "27", "silver": 30, "bronze": 40}, r"t\.par\.gold: expected seconds above 0"),
            ({"gold": True, "silver": 30, "bronze": 40}, r"t\.par\.gold: expected seconds above 0"),
            ({"gold": 27, "silver": 30, "bronze": 4000}, r"t\.par\.bronze: expected seconds above 0"),
            ({"gold": 30, "silver": 27, "bronze": 40}, r"t\.par: expected gold < silver < bronze, found 30, 27, 40"),
            ({"gold": 27, "silver": 30, "bronze": 30}, r"t\.par: expected gold < silver < bronze"),
            ({"gold": 27, "silver": 30, "bronze": 40, "platinum": 20}, r"t\.par: unknown key 'platinum'"),
        ]
        for par, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(CourseError, message):
                    levels.check_par(par, "t.par")


class PlanTest(unittest.TestCase):
    def test_a_jumps_take_off_speed_lands_it_a_third_down_its_landing(self):
        route = Route({}, [{"straight": 60}, {"ramp": 12, "height": 2}, {"gap": 10, "drop": 0.5},
                           {"landing": 18, "height": 1.5}, {"straight": 30}], "t")
        p = plan.Plan(route, 20, [], "t")
        (j,) = p.jump_records()
        self.assertAlmostEqual(j["sLip"], 72)
        self.assertAlmostEqual(j["targetX"], 10 + plan.LANDING_AIM * 18)
        # The flight the speed gives comes down on the landing at the aimed-for point.
        ramp, gap, landing, v, flight = p.jumps[0]
        landed = route.frame_at(72 + j["targetX"]).pos[1] - j["lipY"]
        self.assertAlmostEqual(flight(j["targetX"]), landed, 3)
        self.assertAlmostEqual(j["targetDrop"], -landed, 3)
        held = [p.flags[k] & plan.HOLD for k, f in enumerate(route.frames) if 45 <= f.s <= 80]
        self.assertTrue(all(held), "the run-up and the flight hold the take-off speed")

    def test_the_line_passes_through_stars_and_targets_and_brakes_for_bends(self):
        route = Route({}, [{"straight": 200}, {"turn": 90, "radius": 25}, {"straight": 50}], "t")
        placed = [("Star", 60, 2.5, {}, "Star0"), ("Target", 150, -3, {}, "Target1")]
        p = plan.Plan(route, 25, placed, "t")
        at = {round(f.s): k for k, f in enumerate(route.frames)}
        self.assertAlmostEqual(p.offset[at[60]], 2.5)
        self.assertAlmostEqual(p.offset[at[150]], -3 + plan.TARGET_CLIP, msg="clipping the target's inner edge")
        self.assertAlmostEqual(p.offset[at[105]], 0, 6, "back to the middle between aims far apart")
        self.assertLessEqual(p.speed[at[150]], 4.5, "a target is hit gently")
        bend = math.sqrt(plan.LATERAL * 25)
        self.assertAlmostEqual(p.speed[at[220]], bend, 3)
        self.assertLess(p.speed[at[199]], 25, "slowing before the bend")

    def test_a_platform_is_waited_for_and_ridden(self):
        route = Route({}, [{"straight": 40, "rise": 3}, {"straight": 10}, {"platform": 26}, {"straight": 20}], "t")
        c = levels.Course.__new__(levels.Course)
        c.route = route
        placed = [(k, s, 0.0, inst, inst["name"]) for k, inst, s in levels.Course._platforms(c)]
        p = plan.Plan(route, 20, placed, "t")
        (w,) = p.waits
        self.assertEqual((w["sOn"], w["sOff"]), (55, 81))
        self.assertTrue(close(w["home"], [0, 3, 55]) and close(w["away"], [0, 3, 81]))
        self.assertEqual(w["platform"], "Platform2/Deck")
        kinds = sorted(k for k, *_ in placed)
        self.assertEqual(kinds, ["CrashWater", "MovingPlatform"], "a platform runs over water")


class SceneLevelsTest(unittest.TestCase):
    """The fifteen levels of the game."""

    @classmethod
    def setUpClass(cls):
        cls.courses = [levels.course(n, 15) for n in range(1, 16)]

    def test_every_level_has_a_spawn_a_finish_save_points_and_stars_the_hud_can_show(self):
        for c in self.courses:
            with self.subTest(level=c.number):
                root = c.root()
                self.assertEqual(root["name"], f"Level{c.number}")
                self.assertFalse(root["active"])
                spawn = root["children"][0]
                self.assertEqual(spawn["components"][0]["type"], "Instantiateplayervehilce")
                kinds = [k for k, *_ in c.placed]
                self.assertEqual(kinds.count("Finish"), 1)
                self.assertGreaterEqual(kinds.count("Savepoint"), 1)
                self.assertTrue(3 <= kinds.count("Star") <= hud.STAR_ICONS, "three stars, no more than the icons")
                finish = next(s for k, s, *_ in c.placed if k == "Finish")
                self.assertGreater(finish, c.spawn_at)
                for kind, s, *_ in c.placed:
                    self.assertTrue(0 <= s <= c.route.length, (kind, s))
                self.assertLessEqual(c.targets, kinds.count("Target"))
                # Every level awards medals: its Rules carry the par times of its course file.
                self.assertIsNotNone(c.par)
                rules = next(o for o in root["children"] if o["name"] == "Rules")
                par = next(x for x in rules["components"] if x["type"] == "Levelpar")
                self.assertEqual(par["fields"], c.par)
                self.assertEqual(levels.level_par(c.number), c.par)

    def test_the_set_uses_every_course_tag_and_every_prop_and_some_levels_need_hits(self):
        prefabs = {}
        for path in (ROOT / "assets" / "prefabs" / "course").glob("*.json"):
            prefabs[path.stem] = path.read_text()
        used = set()
        for c in self.courses:
            for kind, *_ in c.placed:
                used.add(kind)
        text = "".join(prefabs[k] for k in used if k in prefabs) + json.dumps([c.root() for c in self.courses])
        tags = ["Camerachange", "Finishcam", "Longview2", "Longview", "TopView", "NormalView", "MovingObj",
                "MoveExit", "MovingSphere", "Ring", "Walltrigger", "Crash", "Star", "Savepoint", "woodenbox",
                "MakeKinematicfalse", "Speedstrip"]
        for tag in tags:
            self.assertIn(f'"tag": "{tag}"', text, tag)
        props = ["RotatePendulumObject", "RotateObject", "RotateObjectDirections", "ObjectRotateTo", "RotateScript",
                 "Rotate", "MaterialOffsetChange", "MoveObject", "moveObject2", "PingPong", "ScaleObj", "RotateAngle",
                 "DummyScript", "MovingSphere", "Parachute", "PlayEffects", "Boostpad"]
        for prop in props:
            self.assertIn(f'"type": "{prop}"', text, prop)
        self.assertGreaterEqual(sum(1 for c in self.courses if c.targets > 0), 3)

    def test_every_crash_zone_is_signed_and_some_levels_offer_a_vehicle_past_their_pendulums(self):
        for c in self.courses:
            signs = [i for i in c.instances if i["prefab"] == "prefabs/course/DangerSign"]
            self.assertEqual(len(signs), len(c.crash_zones()), c.where)
            edges = c.bounds()["fields"]
            self.assertGreater(len(edges["Route"]), c.route.length / 5, c.where)
            water = sum(1 for s in c.route.segments
                        if s.kind in ("gap", "platform") and s.data.get("under", "water" if s.kind == "platform" else "ground") == "water")
            self.assertEqual(len(edges["Water"]), water, c.where)
        pickups = {c.number for c in self.courses for kind, *_ in c.placed if kind == "VehiclePickup"}
        self.assertEqual(pickups, {4, 9, 14})
        for c in self.courses:
            for kind, s, _side, _inst, _name in c.placed:
                if kind == "VehiclePickup":
                    pendulums = [ps for k, ps, *_ in c.placed if k == "Pendulum" and ps < s]
                    self.assertTrue(pendulums and s - max(pendulums) < 60, c.where)

    def test_each_level_has_its_own_look_and_the_courses_grow_harder(self):
        looks = {json.dumps(c.data["look"]["sky"]) for c in self.courses}
        self.assertEqual(len(looks), 15, "every level its own sky")
        self.assertEqual(self.courses[0].plan.jumps, [], "the first level has no jump")
        hard = [len(c.plan.jumps) + len(c.plan.waits) + len(c.plan.hazards) + c.targets for c in self.courses]
        self.assertLess(sum(hard[:5]), sum(hard[5:10]))
        self.assertLess(sum(hard[5:10]), sum(hard[10:]))


if __name__ == "__main__":
    unittest.main()
