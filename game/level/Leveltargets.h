#pragma once
#include "engine/core/Engine.h"
#include "game/props/Restartable.h"

// A level's own starting target count. The one HUD serves every level of the gameplay scene, so the
// level that comes on gives it the number of targets still to hit (below 0: that many).
class Leveltargets : public eng::Component, public Restartable {
  public:
    int Targetcount = 0;

    void OnEnable() override;
    void Restartnow() override { OnEnable(); }
};
