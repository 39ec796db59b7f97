#pragma once
// Drives the player's vehicle along the level's route (AutopilotRoute) by the inputs a player gives: the
// car kit's driver record (eng::VehicleInput) for a car, the bike canvas's operations for a motorbike, and
// the respawn key R. It steers by looking ahead along the route, keeps to the route's speed plan, waits
// for moving platforms, times its way past moving obstacles, and presses R when it is stuck, upside down
// or off the course; after `maxRespawns` of those it gives up and says why. It drives while the engine
// holds an AutopilotReport (the program's --autoplay puts one there) and tells its figures, the level's
// and the HUD's through it every physics step.
//
// Asked for the keys driver (Autopilotdriver::Keys), it drives as a person at a keyboard would: it only
// presses and lets go of keys (the arrows, Space, R), looks at most `lookHz` times a second, its keys
// change `reactionSeconds` after the look they come from, and it knows of the route only the stretch the
// camera shows (in its view, not hidden behind the ground or a prop, and no further than `sightMetres`).
//
// Its parts: Autopilot.cpp (the step, finding the vehicle, respawns, the report), Autopilot_Drive.cpp
// (steering and speed), Autopilot_Limits.cpp (the speed plan scaled to what the vehicle can do),
// Autopilot_Wait.cpp (platforms and obstacles), Autopilot_Keys.cpp (the keys driver: what it sees, what it
// decides, the keys it holds).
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
    // The keys driver's limits.
    float lookHz = 10;             // looks a second, at most
    float reactionSeconds = 0.2f;  // from a look to the keys it decides on
    float sightMetres = 150;       // no further along the road than this, even where the view reaches

    // What it reports.
    float Distance = 0;  // metres along the route
    float Progress = 0;  // 0 … 1
    int Respawns = 0;
    bool Giveup = false;
    std::string Giveupreason;
    std::string Doing;      // what it is busy with
    float Leveltime = 0;    // scaled seconds since it took the wheel, until the finish
    bool Finished = false;  // the finish was crossed
    int Recoveries = 0;     // the level put the vehicle back by itself
    int Looks = 0;          // the keys driver's looks, the key presses they led to, its last sight
    int Keypresses = 0;
    float Sightmetres = 0;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    // The keys a keys driver may hold, as bits.
    enum Key : unsigned { kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kSpace = 16 };
    // What the keys driver sees of `route`: from `from` metres on, as far as its points stand in the
    // follow camera's view and in the open (not behind static geometry), no further than `limit` metres;
    // returns the distance along the route where sight ends. Short gaps (a post, a swinging prop) do not
    // end it; without a camera it sees only the road right ahead.
    float SightAlong(const AutopilotRoute& route, float from, float limit, const eng::Object& vehicle) const;
    // The steering key (or none) for the next `seconds` of play: the one whose steering over that time
    // comes nearest to `want`, a share of a held key's turn (right positive), from where the steering will
    // stand then (`ramp`) through the ramp `feel`, with what earlier looks steered too much or too little
    // (`owed`, which it updates). Taps of a key so hold any turn between none and a held key's.
    static unsigned SteerKeys(float want, float ramp, float seconds, const eng::KeyDriving& feel,
                              float& owed);
    // The pedal keys for a speed: `exact` holds it closely (a jump's run-up).
    static unsigned PedalKeys(float speed, float wanted, bool exact, unsigned held);

    // The input it would give now on a flat road: steering towards a point `ahead` in the vehicle's own
    // space (x right, z forward) with the given lock, and pedals for the speed it has and wants.
    static float SteerTowards(eng::Vec3 ahead, float wheelbase, float lockDegrees);
    static void Pedals(float speed, float wanted, bool exact, float& integral, float dt,
                       eng::VehicleInput& in);

    // What a vehicle can do, for the full driver's own speed plan (Autopilot_Limits.cpp): its top speed
    // (m/s), the cornering its tyres hold and the braking it can count on (m/s²).
    struct Limits {
        float topSpeed = 0, lateral = 5, braking = 4;
    };
    const Limits& limits() const { return limits_; }
    // The full driver's planned speed at `distance` along the route, for the vehicle it drives.
    float OwnSpeed(float distance) const;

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
    // Autopilot_Keys.cpp: the keys driver.
    bool KeysOnly() const;
    void KeysLook(const Driven& v);
    void HoldKeys(unsigned keys);
    void LetGoOfKeys();
    float KeyCurvature(const Driven& v, float speed) const;
    // The speed at which the road's bend at `at` (judged over a few tens of metres, so a line moved aside
    // for a star does not count) asks `share` of what a held key turns: `lateral` m/s² and what the
    // road's bank adds.
    float BendSpeed(float at, float lateral, float share) const;
    // Whether loose things (bodies that physics moves, come to rest) lie on the road it sees ahead, up to
    // `until` metres along the route.
    bool DebrisAhead(const Driven& v, float until) const;
    void WatchRecoveries(const Driven& v);
    // Autopilot_Limits.cpp: the full driver's own speed plan.
    static Limits LimitsOf(const Driven& v);
    void PlanOwnSpeeds(const Driven& v);
    float CrestSpeed(std::size_t point) const;

    eng::Ref<AutopilotRoute> route_;
    Limits limits_;
    std::vector<float> own_;  // the full driver's speed at each route point, for this vehicle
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
    double goUntil_ = 0;   // waited long enough for an obstacle: going, whatever it does, until then
    float hazardLag_ = 0;  // seconds before a change of speed takes effect (the keys driver's reaction)
    // The keys driver.
    struct Keyorder {
        double due = 0;  // real time
        unsigned keys = 0;
    };
    std::deque<Keyorder> orders_;
    unsigned held_ = 0;         // the keys it holds now
    eng::KeyDriving keysFeel_;  // where its steering keys have brought the vehicle's steering, as it knows
    bool keysDriving_ = false;  // the last step left the driving to the keys
    float keysCap_ = 1e9f;      // the last step's speed cap for a platform or an obstacle ...
    bool keysHold_ = false;     // ... and whether it asked to stand still
    double nextLook_ = 0;       // real time
    float horizon_ = 0;         // metres along the route that it has seen to
    double lastLookAt_ = 0;     // scaled time of its last look, and its speed then
    float lastLookSpeed_ = 0;
    float speedTrend_ = 0;  // m/s² between its last two looks
    float steerOwed_ = 0;   // share-seconds of steering its taps still owe (see SteerKeys)
    eng::Vec3 lastAt_;      // where the vehicle stood at the last step, to tell a jump back
    bool hadLastAt_ = false;
};
