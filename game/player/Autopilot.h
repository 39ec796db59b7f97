#pragma once
// Drives the player's vehicle along the level's route (AutopilotRoute) by the inputs a player gives: the
// car kit's driver record (eng::VehicleInput) for a car, the bike canvas's operations for a motorbike, and
// the respawn key R. It steers by looking ahead along the route, keeps to the route's speed plan, waits
// for moving platforms, times its way past moving obstacles, and presses R when it is stuck, upside down
// or off the course; after `maxRespawns` of those it gives up and says why. It drives while the engine
// holds an AutopilotReport (the program's --autoplay puts one there) and tells its figures, the level's
// and the HUD's through it every physics step. Its parts: Autopilot.cpp (the step, finding the vehicle,
// respawns, the report), Autopilot_Drive.cpp (steering and speed), Autopilot_Wait.cpp (platforms and
// obstacles).
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/VehicleInput.h"
#include "game/player/AutopilotReport.h"
#include "game/player/AutopilotRoute.h"

class CheckVehilcestatusnow;
class AIControl;
namespace eng {
class CarController;
class Rigidbody;
}  // namespace eng

class Autopilot : public eng::Component {
  public:
    int maxRespawns = 6;
    float stuckSeconds = 3;          // barely moving this long while it means to drive: stuck
    float upsideSeconds = 1.2f;      // on its side or roof this long: upside down
    float offCourseMetres = 9;       // this far from the route (not in a jump's flight): off the course
    float lookAheadMetres = 6;       // steering looks this far ahead at a standstill ...
    float lookAheadPerSpeed = 0.5f;  // ... and this much further per m/s
    float takeoffTrim = 1.0f;        // scales every jump's take-off speed

    // What it reports.
    float Distance = 0;  // metres along the route
    float Progress = 0;  // 0 … 1
    int Respawns = 0;
    bool Giveup = false;
    std::string Giveupreason;
    std::string Doing;      // what it is busy with
    float Leveltime = 0;    // scaled seconds since it took the wheel, until the finish
    bool Finished = false;  // the finish was crossed

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The input it would give now on a flat road: steering towards a point `ahead` in the vehicle's own
    // space (x right, z forward) with the given lock, and pedals for the speed it has and wants.
    static float SteerTowards(eng::Vec3 ahead, float wheelbase, float lockDegrees);
    static void Pedals(float speed, float wanted, bool exact, float& integral, float dt,
                       eng::VehicleInput& in);

  private:
    struct Driven {
        eng::Component* controller = nullptr;  // the car controller or the motorbike's
        AIControl* bike = nullptr;
        eng::CarController* car = nullptr;
        eng::Rigidbody* body = nullptr;
    };
    struct HazardTrack {
        std::deque<std::pair<double, std::vector<eng::Vec3>>> seen;  // (scaled time, world points)
    };

    void Drive();
    // The report as things stand after this step; a fresh one while there is no vehicle.
    void Publish(AutopilotReport& report) const;
    bool FindVehicle(Driven& v);
    void TakeOver(const Driven& v);
    void Steer(const Driven& v, float dt);  // Autopilot_Drive.cpp
    float LockDegrees(const Driven& v, float speedKmh) const;
    // The speed a jump ahead asks of this vehicle, or a negative number when no jump is near.
    float JumpSpeed(const Driven& v) const;
    void Apply(const Driven& v, const eng::VehicleInput& in);
    void Release(const Driven& v);
    bool CheckTrouble(const Driven& v, float dt);
    void Respawn(const std::string& why);
    // Autopilot_Wait.cpp: a speed cap for the platform or obstacle ahead (a large number when none).
    float WaitCap(const Driven& v, float speed, bool& holdStill);
    float PlatformCap(const Routewait& w, eng::Vec3 at, bool& holdStill);
    float HazardCap(const Routehazard& h, std::size_t index, float speed, float planned);
    // Whether a part of the obstacle is in the vehicle's way at `when`, the vehicle's middle standing
    // `along` metres past the crossing.
    bool Blocked(const Routehazard& h, std::size_t index, double when, float along) const;
    void WatchHazards();

    eng::Ref<AutopilotRoute> route_;
    eng::Ref<CheckVehilcestatusnow> record_;
    bool located_ = false;
    float integral_ = 0;
    float slowTimer_ = 0, upsideTimer_ = 0, offTimer_ = 0, noProgressTimer_ = 0;
    float bestDistance_ = 0;
    float cooldown_ = 0;
    int keyRelease_ = 0;  // physics steps until R is let go
    std::string lastTrouble_;
    std::vector<HazardTrack> tracks_;
    int platformIndex_ = -1;
    bool platformMoved_ = false;  // the deck has left home since the level began
    float deckHomeSeconds_ = 0;   // how long the deck has stood at home
    float deckStillSeconds_ = 0;  // how long it has not moved
    eng::Vec3 lastDeckAt_;
    bool holding_ = false;  // standing still on purpose (a platform, an obstacle)
    float hazardWaitSeconds_ = 0;
    double goUntil_ = 0;  // waited long enough for an obstacle: going, whatever it does, until then
};
