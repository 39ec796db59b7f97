#pragma once
#include "engine/core/Engine.h"
#include "game/level/Wallsetup.h"

// Builds a brick wall from a brick template when its Createwallnow flag is found set: Rows along world x
// and Columns up world y, each brick one brick-scale from the last, under a new "Wall" object at the
// origin, every brick's body listed in the wall setup so the wall's trigger can knock it down.
class CreateWall : public eng::Component {
  public:
    bool Createwallnow = false;
    int Rows = 10;
    int Columns = 10;
    eng::Ref<eng::Object> Wallobj;
    eng::Ref<Wallsetup> _wallsetupref;

    void Update() override;
    void Createnow();
};
