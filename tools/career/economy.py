"""A player's career, level by level, from the autopilot's results: what each visit of a level takes and
pays, and when the garage's next vehicle is bought.

The player holds the newest vehicle bought and drives it as the autopilot does, only slower by a factor
(their skill), found so that about half of their visits earn gold. They play the levels in order as they
open, then go round them again. A visit takes the driving, the time the keys-only autopilot lost to
respawns on that level, and the way in and out (garage, level selection, loading, the result screen). It
pays what the result screen pays: the level's reward and the star bonus of every star (times, medals and
stunts pay nothing). Whenever the cash reaches the next vehicle's price, the player buys it."""
import math

STAR_BONUS = 500  # per star, on the result screen
STARS = 3  # a level's stars: a player going for gold collects them
VISIT_OVERHEAD = 25.0  # seconds of garage, level selection, loading and result screen per visit
RESPAWN_SECONDS = 10.0  # back to the last save point and up to speed again
VIDEO_CASH = 5000  # the HUD's watch-video bonus, once a visit
VIDEO_SECONDS = 30.0  # a rewarded video
VIDEO_VISIT = 15.0  # into a level and out again without driving, to watch it
GOLD_SHARE = 0.5  # of the visits, for the player simulated
MAX_VISITS = 100000


class Career:
    def __init__(self, garage, rewards, times, par, respawns=None):
        """`garage`: [(vehicle, price)] in the garage's order, the first one free; `rewards`: {level:
        cash}; `times`: {vehicle: {level: seconds}} of the full autopilot; `par`: {level: bands};
        `respawns`: {level: respawns} of the keys-only autopilot."""
        self.garage, self.rewards, self.times, self.par = garage, rewards, times, par
        self.respawns = respawns or {}
        self.levels = sorted(rewards)
        for vehicle, _ in garage:
            gaps = [n for n in self.levels if n not in times.get(vehicle, {})]
            if gaps:
                raise ValueError(f"{vehicle}: no finished run of level {gaps[0]} to simulate from")

    def pay(self, level):
        return self.rewards[level] + STAR_BONUS * STARS

    def drive_seconds(self, vehicle, level, skill):
        return self.times[vehicle][level] * skill

    def visit_seconds(self, vehicle, level, skill):
        return self.drive_seconds(vehicle, level, skill) + RESPAWN_SECONDS * self.respawns.get(level, 0) + \
            VISIT_OVERHEAD

    def run(self, skill):
        """The career at that skill: {"bought": [(vehicle, price, hours, visits since the last)], "visits",
        "golds", "hours"}."""
        owned, cash, seconds, visits, golds, since = 0, 0, 0.0, 0, 0, 0
        bought = [(self.garage[0][0], self.garage[0][1], 0.0, 0)]
        order = self.levels
        while owned + 1 < len(self.garage):
            if visits >= MAX_VISITS:
                raise ValueError(f"the garage is not bought within {MAX_VISITS} visits")
            vehicle = self.garage[owned][0]
            level = order[visits % len(order)]
            seconds += self.visit_seconds(vehicle, level, skill)
            golds += self.drive_seconds(vehicle, level, skill) <= self.par[level]["gold"]
            cash += self.pay(level)
            visits += 1
            since += 1
            while owned + 1 < len(self.garage) and cash >= self.garage[owned + 1][1]:
                owned += 1
                cash -= self.garage[owned][1]
                bought.append((self.garage[owned][0], self.garage[owned][1], seconds / 3600, since))
                since = 0
        return {"bought": bought, "visits": visits, "golds": golds, "hours": seconds / 3600, "skill": skill}

    def calibrated(self, share=GOLD_SHARE):
        """The career of the player whose skill earns gold on `share` of the visits (as near as the
        visits' times allow)."""
        lo, hi = 0.8, 3.0
        for _ in range(40):
            mid = (lo + hi) / 2
            c = self.run(mid)
            if c["golds"] / max(1, c["visits"]) > share:
                lo = mid
            else:
                hi = mid
        runs = [self.run(lo), self.run(hi)]
        return min(runs, key=lambda c: abs(c["golds"] / max(1, c["visits"]) - share))

    def rates(self, vehicle, skill):
        """Cash a minute of each level's visits with that vehicle: {level: cash per minute}."""
        return {n: 60 * self.pay(n) / self.visit_seconds(vehicle, n, skill) for n in self.levels}


def video_rate():
    """Cash a minute of a player who only goes in to watch the bonus video."""
    return 60 * VIDEO_CASH / (VIDEO_SECONDS + VIDEO_VISIT)


def format_career(career, sim, every=10):
    """The table of hours to each `every`-th vehicle (and the last), and the figures around it."""
    bought = sim["bought"]
    lines = ["| # | vehicle | price | hours of play | visits since the one before |", "|---|---|---|---|---|"]
    for i, (vehicle, price, hours, since) in enumerate(bought):
        if i == 0 or (i + 1) % every == 0 or i == len(bought) - 1:
            lines.append(f"| {i + 1} | {vehicle} | {price:,} | {hours:.2f} | {since} |")
    gaps = [since for _, _, _, since in bought[1:]]
    lines.append("")
    lines.append(f"skill {sim['skill']:.3f} × the autopilot's times: gold on {sim['golds']} of {sim['visits']} "
                 f"visits ({100 * sim['golds'] / max(1, sim['visits']):.0f} %); the whole garage after "
                 f"{sim['hours']:.2f} hours")
    if gaps:
        lines.append(f"visits between purchases: {min(gaps)} to {max(gaps)}, median {sorted(gaps)[len(gaps) // 2]}; "
                     f"within three visits: {sum(g <= 3 for g in gaps)} of {len(gaps)}")
    starter = career.garage[0][0]
    rates = career.rates(starter, sim["skill"])
    best = max(rates, key=rates.get)
    lines.append(f"cash a minute with {starter}: level 1 {rates[career.levels[0]]:,.0f}, best level {best} "
                 f"{rates[best]:,.0f}; watching the bonus video alone {video_rate():,.0f}")
    return "\n".join(lines)


def every_hours(sim):
    """{vehicle: hours} at which each vehicle was bought."""
    return {v: h for v, _, h, _ in sim["bought"]}


def total_price(garage):
    return sum(p for _, p in garage)


def needed_reward(seconds, rate):
    """The level reward that makes a visit of `seconds` pay `rate` a minute, the star bonus counted, to
    the hundred (never below 100)."""
    return max(100, int(math.floor((rate * seconds / 60 - STAR_BONUS * STARS) / 100 + 0.5)) * 100)
