#pragma once
// Watches the vehicle the player rides while the level runs and turns what it does into stunts (the
// detector in Stuntdetector.h): each one shows as a short call-out with its score, and the level's sum is
// what the result screen shows and keeps. Moving hazards (pendulums, spinners, windmills, sliding blocks,
// a released ball) are found in the level in play; passing one closely without touching it is a near
// miss. The speed strips show their push through the same call-out.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/level/Stuntdetector.h"

namespace eng {
class BoxCollider;
class Collider;
class Rigidbody;
class Text;
class WheelCollider;
}  // namespace eng
class CheckVehilcestatusnow;

class Stunttracker : public eng::Component {
  public:
    static eng::Ref<Stunttracker> Obj;

    eng::Ref<eng::Object> Callout;     // shown for Calloutseconds (real time) after a stunt
    eng::Ref<eng::Text> Callouttext;   // what was done: "FLIP + AIR 1.6 s + CLEAN LANDING"
    eng::Ref<eng::Text> Calloutscore;  // "+810", and the level's sum
    float Calloutseconds = 2.5f;
    Stuntsettings settings;
    int Stuntscore = 0;  // summed over the level in play
    int Stuntcount = 0;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

    // The level starts over: no score, no flight in progress.
    void Startover();
    // The vehicle hit something (its course rules hear every collision): a hazard touched is no near miss.
    void Touched(eng::Object& other);
    // A call-out with a title and an optional score line (the speed strip's push has none).
    void Showcallout(const std::string& title, const std::string& score);
    // The moving hazard parts found in the level in play.
    int Hazardparts() const { return static_cast<int>(hazards_.size()); }

  private:
    struct Hazardpart {
        eng::Ref<eng::Collider> collider;
        eng::Ref<eng::Rigidbody> released;  // a ball that is a hazard only once it rolls
        bool touched = false;
    };
    bool Inplay() const;
    void Watch(CheckVehilcestatusnow& riding);
    void Findhazards(eng::Object* root);
    void Nearmisses(const eng::BoxCollider& body, float speed);
    void Award(const std::string& what, int score);

    Stuntdetector detector_;
    eng::Ref<CheckVehilcestatusnow> vehicle_;
    std::vector<eng::Ref<eng::WheelCollider>> wheels_;
    eng::Ref<eng::Object> levelRoot_;
    std::vector<Hazardpart> hazards_;
    eng::Vec3 lastPosition_, lastVelocity_;
    bool havePosition_ = false;
    float calloutLeft_ = 0;
};
