#pragma once
#include "engine/core/Component.h"

namespace eng {

// The motorbike controller a platform racing kit brings along. The game asks nothing of it but being
// switched on and off and the transform and rigid body of its object, so a kit's own controller derives
// from this and a vehicle record can name it.
class MotorbikeController : public Component {};

}  // namespace eng
