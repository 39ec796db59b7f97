#pragma once
#include "engine/core/Engine.h"

namespace eng {
class Rigidbody;
}

// The push of a speed strip: a vehicle that runs onto it gains speed along the strip's own forward
// direction, up to a cap; one already that fast, or faster, keeps its speed, and one that stands on it
// (put back there) or comes the wrong way gets nothing. Its trigger volume is tagged "Speedstrip" and the
// vehicle's course rules (CheckTrigger) call Push once a pass.
class Boostpad : public eng::Component {
  public:
    float Speedgain = 8;  // m/s added along the strip
    float Speedcap = 34;  // m/s along the strip that the push never goes past
    float Minspeed = 2;   // m/s along the strip a vehicle needs to be pushed

    // The gain given to `body` (m/s along the strip; 0 for none). Only the speed along the strip
    // changes: across it and up it stay as they were.
    float Push(eng::Rigidbody& body) const;
    // The same on a bare velocity, for a strip pointing along `forward` (a unit vector).
    static float Pushed(eng::Vec3& velocity, eng::Vec3 forward, float gain, float cap, float minSpeed);
};
