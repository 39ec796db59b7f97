#pragma once
// A level's route as the autopilot drives it, written into each level root by the level tool: points
// every couple of metres along the line to drive (the road's middle, moved aside through stars and
// targets) with the speed to aim for and what kind of stretch it is, the moving platforms to wait for
// and the obstacles to time the way past.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

struct Routepoint {
    eng::Vec3 position;
    eng::Vec3 up{0, 1, 0};  // the road's up there (tilted on a bank or a ramp)
    float speed = 0;        // m/s
    int flags = 0;
    float distance = 0;  // metres from the route's start
    // What set `speed`, so that a vehicle that can do more or less than the plan's drives its own: the
    // stretch's cruising speed, the road's bend (1/m) and what its bank adds to the tyres' hold (m/s²),
    // and a fixed limit no vehicle passes faster (a platform, a target, an obstacle; 0: none). A route
    // without them (cruise 0) is driven at `speed`.
    float cruise = 0, bend = 0, bankHold = 0, cap = 0;
};

// A moving platform: stop at sStop until its deck is home, stop on it at sOn, ride until the deck is
// away (it then carries the vehicle to sOff), and drive off; past sExit it is behind.
struct Routewait {
    float sStop = 0, sOn = 0, sOff = 0, sExit = 0;
    eng::Ref<eng::Object> platform;
    eng::Vec3 home, away;
};

// A moving obstacle that crosses the road at `distance`: points on its moving part (in that part's own
// space) that must not be in the way, with a margin of `reach`. Its motion repeats every `period`
// seconds; 0 means it does not repeat (a released ball).
struct Routehazard {
    float distance = 0;
    eng::Ref<eng::Object> part;
    std::vector<eng::Vec3> points;
    float reach = 1;
    float period = 0;
};

// A jump: from sHold the run-up keeps to the speed that carries the vehicle from the lip (at sLip, its
// height lipY, its slope `angle` degrees) to `targetX` metres further on and `targetDrop` metres lower:
// a third of the way down the landing. The speed depends on how hard the vehicle falls, so the
// autopilot works it out for the vehicle it drives.
struct Routejump {
    float sHold = 0, sLip = 0, sLanded = 0;
    float lipY = 0, angle = 0, targetX = 0, targetDrop = 0;
};

class AutopilotRoute : public eng::Component {
  public:
    // Point flags, as the level tool writes them.
    static constexpr int kAir = 1;       // a jump's flight: hands off
    static constexpr int kHold = 4;      // keep the planned speed exactly (a jump's run-up)
    static constexpr int kRide = 16;     // on or beside a moving platform's run
    static constexpr int kCareful = 32;  // a landing: gentle inputs

    std::string levelName;
    int stars = 0;  // on the level
    std::vector<Routepoint> points;
    std::vector<Routewait> waits;
    std::vector<Routehazard> hazards;
    std::vector<Routejump> jumps;

    float length() const { return points.empty() ? 0.0f : points.back().distance; }
    // The point at `distance` along the route, between the two written around it (flags of the nearer).
    Routepoint At(float distance) const;
    // The distance along the route of the place nearest to `position`, looking only within `window`
    // metres of `hint` (a negative window looks everywhere).
    float Locate(eng::Vec3 position, float hint, float window) const;
    // The speed at the lip that lands the jump for a vehicle falling at `gravity` m/s² (0 if none does).
    static float TakeoffSpeed(const Routejump& jump, float gravity);

    static void CheckScene(const AutopilotRoute& route, std::vector<std::string>& problems);
};
