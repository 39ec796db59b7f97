#pragma once
// The course rules, on the controller object of every vehicle: camera views and slow motion, save
// points, stars, moving obstacles, brick walls, wooden boxes, targets, speed strips, the finish and the
// crash zones, each keyed by the tag of the trigger or body the vehicle meets.
#include <vector>

#include "engine/core/Engine.h"

namespace eng {
class Collider;
}

class CheckTrigger : public eng::Component {
  public:
    static constexpr float kResultDelaySeconds = 3;
    static constexpr float kLongviewScale = 0.3f;
    static constexpr float kLongviewSeconds = 3;

    eng::Vec3 Savepos;  // where a respawn puts the vehicle
    eng::Vec3 Saverot;  // Euler degrees

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    void SaveVehicleposition(eng::Transform& point);
    // The level starts over: off whatever carried it, its pending result and slow motion dropped, and
    // the next respawn at the level's start.
    void Startover(eng::Transform& start);
    void CheckLevelstatus();
    void setMaxTimeScale();

  private:
    void CourseRules(eng::Collider& other);
    void ViewRules(eng::Object& trigger);
    void Finish(eng::Object& trigger);
    void Crash();
    void Star(eng::Object& star);
    void Speedstrip(eng::Object& strip);

    // A course trigger is met once per pass, though it hears from each of the vehicle's colliders (the
    // body and the get-in volume): counts of the vehicle's colliders inside each trigger.
    struct Inside {
        eng::Ref<eng::Collider> trigger;
        int count = 0;
    };
    std::vector<Inside> inside_;
};
