#pragma once
#include "engine/core/Engine.h"

namespace eng {
class Text;
}

// The level complete screen: pays the level's reward and the star bonus, shows the tally and plays its
// entrance.
class LevelComplete : public eng::Component {
  public:
    eng::Ref<eng::Object> Title;
    eng::Ref<eng::Object> HomeBtn;
    eng::Ref<eng::Object> NextBtn;
    eng::Ref<eng::Object> Panel1;
    eng::Ref<eng::Object> Panel2;
    eng::Ref<eng::Object> Panel3;
    eng::Ref<eng::Text> LevelRewardTxt;
    eng::Ref<eng::Text> TotalRewardTxt;
    eng::Ref<eng::Text> StarBonusTxt;
    eng::Ref<eng::Text> TotalCoinsTxt;
    eng::Ref<eng::Text> StarsCollectedTxt;
    int starBonus = 0;

    // Pays again on every call.
    void Open();
};
