#pragma once
#include "engine/core/Engine.h"
#include "game/progress/Records.h"

// A level's par times, on its Rules object (the course file's "par"): the medal a finish wins. The one
// HUD serves every level of the gameplay scene, so it asks the level in play for them at the finish.
class Levelpar : public eng::Component {
  public:
    float gold = 0;
    float silver = 0;
    float bronze = 0;

    progress::Par Par() const { return {gold, silver, bronze}; }
    // The par of a level root (none, all 0, when it has no Levelpar).
    static progress::Par Of(eng::Object* levelRoot);
};
