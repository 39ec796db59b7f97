#pragma once
// A level root as it came on, and the way back to it: the pause popup's RESTART starts the level over in
// place. Each object keeps its activity and local pose, each component its enabled flag and each body its
// kinematic, gravity and drag settings. Putting it back stops the tweens on those objects, cancels their
// timed calls, brings the bodies to rest and lets the objects that move by themselves begin again
// (Restartable); only what changed is written.
#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {
class Rigidbody;
}

class Levelsnapshot {
  public:
    void Take(eng::Object& root);
    // How many objects it had to put back (their activity or pose had changed).
    int Restore(eng::Engine& engine);
    bool empty() const { return objects_.empty(); }
    std::size_t objectCount() const { return objects_.size(); }

  private:
    struct Pose {
        eng::Ref<eng::Object> object;
        bool active = true;
        eng::Vec3 position;
        eng::Quat rotation;
        eng::Vec3 scale;
    };
    struct Switch {
        eng::Ref<eng::Component> component;
        bool enabled = true;
    };
    struct Body {
        eng::Ref<eng::Rigidbody> body;
        bool kinematic = false, gravity = true;
        float drag = 0, angularDrag = 0;
    };
    void Add(eng::Object& o);

    std::vector<Pose> objects_;  // parents before their children
    std::vector<Switch> switches_;
    std::vector<Body> bodies_;
};
