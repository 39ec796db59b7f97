#pragma once
#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"

// An endless glide of its object to an offset and back (by default).
class TweenObject : public eng::Component {
  public:
    eng::Ease eastypee = eng::Ease::InOutCubic;
    eng::Loop loptype = eng::Loop::PingPong;
    float Xamount = 0;
    float Yamount = 0;
    float Zamount = 0;
    float Timme = 3;
    float Dellay = 0;

    void Start() override;
};
