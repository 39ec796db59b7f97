/*
 * Pays out a completed level and shows the sums on the result page. Open reads the star count and
 * the level's reward, adds both amounts to the player's cash, fills the texts and starts the
 * entrance animation. Each call pays again, so it belongs to one completion of a level.
 */
#include "game/level/LevelComplete.h"

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"
#include "game/level/ResultScreen.h"
#include "game/progress/Cash.h"
#include "game/progress/Crossscene.h"

void LevelComplete::Open() {
    using namespace resultscreen;
    const int stars = CollectedStars();
    const int reward = progress::Levelreward;
    starBonus = stars * kStarBonus;
    SetText(LevelRewardTxt, std::to_string(reward));
    // The cash is added before Getcash is read below, so the coin total shown includes this level.
    // If a star were worth 100, a reward of 500 with 3 stars would show 800 in total and raise
    // 1000 coins to 1800.
    progress::Addcash(engine(), reward);
    progress::Addcash(engine(), starBonus);
    SetText(TotalRewardTxt, std::to_string(starBonus + reward));
    SetText(TotalCoinsTxt, std::to_string(progress::Getcash(engine())));
    SetText(StarBonusTxt, std::to_string(starBonus));
    SetText(StarsCollectedTxt, StarsCollected(stars));
    PlayEntrance(engine(),
                 {Title.get(), {Panel1.get(), Panel2.get(), Panel3.get()}, HomeBtn.get(), NextBtn.get()});
}

SD_REGISTRATION(RegisterLevelComplete) {
    eng::Register<LevelComplete>("LevelComplete")
        .Field("Title", &LevelComplete::Title)
        .Field("HomeBtn", &LevelComplete::HomeBtn)
        .Field("NextBtn", &LevelComplete::NextBtn)
        .Field("Panel1", &LevelComplete::Panel1)
        .Field("Panel2", &LevelComplete::Panel2)
        .Field("Panel3", &LevelComplete::Panel3)
        .Field("LevelRewardTxt", &LevelComplete::LevelRewardTxt)
        .Field("TotalRewardTxt", &LevelComplete::TotalRewardTxt)
        .Field("StarBonusTxt", &LevelComplete::StarBonusTxt)
        .Field("TotalCoinsTxt", &LevelComplete::TotalCoinsTxt)
        .Field("StarsCollectedTxt", &LevelComplete::StarsCollectedTxt)
        .Field("starBonus", &LevelComplete::starBonus)
        .Op("Open", &LevelComplete::Open);
}
