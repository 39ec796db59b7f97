"""The career tools' logic on small made-up runs: reading the program's lines, the medal bands, writing
the par times into a course file, the simulated career and the difficulty table."""
import json
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from career import difficulty, economy, par, runs  # noqa: E402


class ReadingRuns(unittest.TestCase):
    def test_level_lines(self):
        text = "\n".join([
            'level 1 "Warm-up" Car1: finished in 16.7 s, 3/3 stars, 0 respawns, 100% health [0.05 s to run, 300x]',
            "  25% of the route after 5 s: 1 star(s), 0 respawn(s)",
            'level 2 "First Hop" Car1: failed after 40.2 s (the level failed at 60% of the route, jumping), '
            "1/3 stars, 2 respawns (1 by the level), 0% health",
            'level 3 "Sandbox" Bike1: finished in 44.1 s, 2/3 stars, 1 respawn, no health to lose, 120 looks, '
            "30 key presses",
        ])
        got = runs.parse(text)
        self.assertEqual([(r["level"], r["vehicle"], r["finished"], r["time"], r["stars"], r["respawns"])
                          for r in got],
                         [(1, "Car1", True, 16.7, 3, 0), (2, "Car1", False, 40.2, 1, 2), (3, "Bike1", True, 44.1, 2, 1)])
        self.assertIn("jumping", got[1]["why"])

    def test_unfinished_and_missing_levels_are_named(self):
        kept = {"full": {"Car1": [{"level": n, "finished": n != 4, "why": "gave up" if n == 4 else ""}
                                  for n in range(1, 15)]}}
        self.assertEqual(runs.unfinished(kept), [("Car1", 4, "gave up"), ("Car1", 15, "not played")])

    def test_a_file_that_is_not_runs_is_refused(self):
        with tempfile.TemporaryDirectory() as d:
            path = pathlib.Path(d) / "runs.json"
            for text in ("[1, 2]", "{not json", '{"keys": {}}'):
                path.write_text(text)
                with self.assertRaises(ValueError) as e:
                    runs.load(path)
                self.assertIn(str(path), str(e.exception))


class Medals(unittest.TestCase):
    def test_bands_follow_the_spread(self):
        cases = [
            # (times over the garage, gold, silver, bronze)
            ([10.0, 12.0, 14.0, 16.0, 18.0], 12.0, 15.4, 23.3),
            ([20.0] * 8, 20.0, 22.0, 27.0),
            # Nearly no spread: each band still a second above the one before.
            ([30.0, 30.05, 30.1], 30.1, 33.1, 40.7),
            ([5.0, 5.01], 5.1, 6.1, 7.1),
        ]
        for times, gold, silver, bronze in cases:
            with self.subTest(times=times):
                b = par.bands(times)
                self.assertEqual((b["gold"], b["silver"], b["bronze"]), (gold, silver, bronze))
                self.assertTrue(b["gold"] < b["silver"] < b["bronze"])

    def test_a_respawn_slowed_run_does_not_set_bronze(self):
        times = [40.0 + i * 0.2 for i in range(34)] + [90.0]
        self.assertLess(par.bands(times)["bronze"], 70)  # not 90 s and more

    def test_every_vehicle_must_finish_every_level(self):
        with self.assertRaises(ValueError) as e:
            par.par_table({"Car1": {1: 10.0, 2: 20.0}, "Car2": {1: 9.0}})
        self.assertIn("Car2 level 2", str(e.exception))

    def test_par_is_written_in_the_files_own_style(self):
        for indent in (1, 4):
            with self.subTest(indent=indent):
                course = {"format": 1, "level": 3, "targets": 0, "route": [{"straight": 10}]}
                text = json.dumps(course, indent=indent) + "\n"
                new = par.with_par(text, {"gold": 1.5, "silver": 2.0, "bronze": 3.0})
                data = json.loads(new)
                self.assertEqual(list(data), ["format", "level", "targets", "par", "route"])
                self.assertEqual(data["par"], {"gold": 1.5, "silver": 2.0, "bronze": 3.0})
                self.assertEqual(new, json.dumps(data, indent=indent) + "\n")
                # Written again, the values change and nothing else.
                again = json.loads(par.with_par(new, {"gold": 1.0, "silver": 2.0, "bronze": 3.0}))
                self.assertEqual(list(again), list(data))
                self.assertEqual(again["par"]["gold"], 1.0)


class CareerOfAPlayer(unittest.TestCase):
    def setUp(self):
        # Two levels; the second vehicle is twice as fast as the first.
        self.times = {"Slow": {1: 60.0, 2: 120.0}, "Fast": {1: 30.0, 2: 60.0}, "Top": {1: 30.0, 2: 60.0}}
        self.par = {1: {"gold": 40.0, "silver": 50.0, "bronze": 70.0}, 2: {"gold": 80.0, "silver": 100.0, "bronze": 140.0}}
        self.rewards = {1: 1000, 2: 2000}
        self.garage = [("Slow", 0), ("Fast", 5000), ("Top", 10000)]

    def test_buys_in_order_as_cash_allows(self):
        c = economy.Career(self.garage, self.rewards, self.times, self.par)
        sim = c.run(1.0)
        # Visits pay 2500 and 3500: Fast after 2 visits (6000), Top after 4 more (1000 + 2500 + 3500 + 2500
        # + 3500).
        self.assertEqual([(v, since) for v, _, _, since in sim["bought"]], [("Slow", 0), ("Fast", 2), ("Top", 4)])
        slow = 60 + 120 + 2 * economy.VISIT_OVERHEAD
        fast = 30 + 60 + 30 + 60 + 4 * economy.VISIT_OVERHEAD
        self.assertAlmostEqual(sim["hours"], (slow + fast) / 3600)
        # Gold only with the fast vehicle.
        self.assertEqual(sim["golds"], 4)

    def test_respawns_cost_time_not_cash(self):
        plain = economy.Career(self.garage, self.rewards, self.times, self.par).run(1.0)
        slowed = economy.Career(self.garage, self.rewards, self.times, self.par, respawns={2: 2}).run(1.0)
        self.assertEqual([b[3] for b in plain["bought"]], [b[3] for b in slowed["bought"]])
        # Level 2 is visited three times, two respawns each.
        self.assertAlmostEqual(slowed["hours"] - plain["hours"], 3 * 2 * economy.RESPAWN_SECONDS / 3600)

    def test_skill_is_found_for_gold_half_the_time(self):
        times = {"Slow": {1: 45.0, 2: 90.0}, "Fast": {1: 35.0, 2: 70.0}, "Top": {1: 35.0, 2: 70.0}}
        c = economy.Career(self.garage, self.rewards, times, self.par)
        sim = c.calibrated()
        self.assertGreater(sim["skill"], 1.0)
        share = sim["golds"] / sim["visits"]
        self.assertGreaterEqual(share, 0.3)
        self.assertLessEqual(share, 0.7)

    def test_a_vehicle_without_a_run_is_named(self):
        with self.assertRaises(ValueError) as e:
            economy.Career(self.garage, self.rewards, {"Slow": self.times["Slow"]}, self.par)
        self.assertIn("Fast", str(e.exception))

    def test_reward_for_a_rate(self):
        # 6000 a minute over a 90 s visit is 9000, the stars' 1500 of it already paid.
        self.assertEqual(economy.needed_reward(90, 6000), 7500)
        self.assertEqual(economy.needed_reward(5, 6000), 100)


class Difficulty(unittest.TestCase):
    def course(self, n, pieces, route):
        return {"level": n, "name": f"L{n}", "route": route, "pieces": [{"piece": p, "at": 5} for p in pieces]}

    def test_figures_of_a_course(self):
        c = self.course(1, ["Star", "Pendulum", "BrickWall", "Savepoint", "Target"],
                        [{"straight": 50}, {"ramp": 10, "height": 2}, {"gap": 10, "under": "water"},
                         {"landing": 15, "height": 2}, {"platform": 20}, {"straight": 30}])
        got = difficulty.course_figures(c)
        self.assertEqual((got["hazards"], got["jumps"]), (5, 1))  # 3 pieces, the water, the platform
        self.assertGreater(got["length"], 130)

    def test_levels_out_of_order_are_named(self):
        easy = [{"straight": 100}]
        hard = [{"straight": 100}, {"ramp": 10, "height": 2}, {"gap": 10, "under": "pit"}, {"landing": 15, "height": 2}]
        courses = {n: self.course(n, ["Pendulum"] * (n if n != 2 else 20), hard if n > 10 else easy) for n in range(1, 16)}
        par_ = {n: {"gold": 30.0} for n in courses}
        rows = difficulty.table(courses, par_, {"Car1": {n: 0 for n in courses}})
        self.assertEqual([r["level"] for r in rows], list(range(1, 16)))
        # Level 2 is the hardest of all, so level 13 is left out of the hardest three.
        self.assertEqual(difficulty.problems(rows), ["level 2 is not among the 3 kindest (score 20.5)",
                                                     "level 13 is not among the 3 hardest (score 16.0)"])


if __name__ == "__main__":
    unittest.main()
