#pragma once
// Stunts read from what the vehicle itself does, one physics step at a time: how long it flies, how far,
// how often it turns over on the way (flips about its own right axis, rolls about its own forward axis),
// whether it comes down on its wheels and upright, and how close it passes a moving hazard without
// touching it. It knows nothing of the scene, so a recorded flight replays through it exactly.
//
//   Stuntdetector d;
//   if (auto landing = d.Step(sample)) award(landing->score);
//   if (auto miss = d.Hazard(id, gapMetres, speed, touched)) award(miss->score);
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

// What counts and what it scores; the gameplay scene sets its own (assets/data/stunts.json).
struct Stuntsettings {
    float minAirSeconds = 0.5f;  // a shorter hop is a bump, not a jump
    int airPointsPerSecond = 100;
    float longJumpMetres = 20;  // take-off to touch-down, across the ground
    int longJumpPointsPerMetre = 10;
    int flipPoints = 500;
    int rollPoints = 400;
    int cleanLandingPoints = 150;
    float cleanTiltDegrees = 30;    // up to this far off upright, on its wheels, is clean
    float wipeoutTiltDegrees = 75;  // further over than this the landing is a crash
    float settleSeconds = 0.3f;     // after touch-down, before the landing is judged
    float restSpeed = 0.8f;         // m/s up or down: lying still on something that is not its wheels
    float restSeconds = 0.4f;
    float nearMissMetres = 1.2f;  // closest gap to a moving hazard that counts
    float watchMetres = 4;        // a pass of a hazard begins inside this gap and ends beyond it
    float nearMissSpeed = 6;      // m/s at the closest point: crawling past is no stunt
    float touchMetres = 0.05f;    // a gap this small is a touch
    int nearMissPoints = 250;
};

// The vehicle in one physics step: its body's pose and velocity and how many of its wheels touch.
struct Stuntsample {
    float dt = 0.02f;
    eng::Vec3 position;
    eng::Quat rotation;
    eng::Vec3 velocity;
    int wheelsDown = 0;
    int wheels = 4;
};

struct Stunt {
    std::string name;  // as the call-out shows it: "FLIP", "AIR 1.4 s", "NEAR MISS" …
    int score = 0;
};

// A flight and how it ended.
struct Stuntlanding {
    std::vector<Stunt> parts;
    int score = 0;
    float airSeconds = 0;
    float distanceMetres = 0;
    float pitchDegrees = 0;  // turned about the vehicle's right axis on the way, either way
    float rollDegrees = 0;   // about its forward axis
    int flips = 0;
    int rolls = 0;
    bool onWheels = false;  // it came down on its wheels, not its roof or side
    bool clean = false;     // and upright, settled on them
    bool crashed = false;   // on its roof or side: the flight scores nothing
};

class Stuntdetector {
  public:
    Stuntsettings settings;

    // One step; a flight that has just been judged comes back (a bump too short to be a jump does not).
    std::optional<Stuntlanding> Step(const Stuntsample& sample);
    // The gap between the vehicle and moving hazard `id` in this step; a pass that ends closer than
    // nearMissMetres, fast enough and untouched is a near miss.
    std::optional<Stunt> Hazard(int id, float gapMetres, float speed, bool touched);
    // A respawn or a restart: the flight and the passes in progress are dropped, and the next flight
    // counts only once the wheels have touched (a vehicle put back is often set down from a little up).
    void Reset();
    bool Airborne() const { return phase_ != Phase::Ground; }

  private:
    enum class Phase { Ground, Air, Touchdown };
    Stuntlanding Judge(const Stuntsample& sample, bool onWheels);
    static float Tilt(const eng::Quat& rotation);

    Phase phase_ = Phase::Ground;
    bool havePrevious_ = false;
    bool waitForGround_ = false;
    Stuntsample previous_;
    eng::Vec3 takeoff_;
    eng::Vec3 touchdown_;
    float air_ = 0;      // seconds off the ground
    float settle_ = 0;   // seconds since touch-down
    float resting_ = 0;  // seconds lying still off its wheels
    float pitch_ = 0, roll_ = 0;

    struct Pass {
        bool watching = false;
        float closest = 0;
        float speedAtClosest = 0;
        bool touched = false;
    };
    std::map<int, Pass> passes_;
};
