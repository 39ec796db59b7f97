/*
 * Settles a failed run: the collected stars become cash, the tally texts are filled in and the
 * shared result entrance plays. The level reward is written as a fixed 0, so the star bonus is the
 * whole payout. Open keeps no record of having paid, so a second call pays the bonus again.
 */
#include "game/level/LevelFail.h"

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"
#include "game/level/ResultScreen.h"
#include "game/progress/Cash.h"

void LevelFail::Open() {
    using namespace resultscreen;
    const int stars = CollectedStars();
    SetText(LevelRewardTxt, "0");
    // Three stars give 3 * 500 = 1500, shown both as the bonus and as the total reward.
    starBonus = stars * kStarBonus;
    // Paid before Getcash is read below, so the total coins shown already include this bonus.
    progress::Addcash(engine(), starBonus);
    SetText(StarBonusTxt, std::to_string(starBonus));
    SetText(TotalRewardTxt, std::to_string(starBonus));
    SetText(TotalCoinsTxt, std::to_string(progress::Getcash(engine())));
    SetText(StarsCollectedTxt, StarsCollected(stars));
    PlayEntrance(engine(),
                 {Title.get(), {Panel1.get(), Panel2.get(), Panel3.get()}, HomeBtn.get(), RetryBtn.get()});
}

SD_REGISTRATION(RegisterLevelFail) {
    eng::Register<LevelFail>("LevelFail")
        .Field("Title", &LevelFail::Title)
        .Field("HomeBtn", &LevelFail::HomeBtn)
        .Field("RetryBtn", &LevelFail::RetryBtn)
        .Field("Panel1", &LevelFail::Panel1)
        .Field("Panel2", &LevelFail::Panel2)
        .Field("Panel3", &LevelFail::Panel3)
        .Field("TotalRewardTxt", &LevelFail::TotalRewardTxt)
        .Field("TotalCoinsTxt", &LevelFail::TotalCoinsTxt)
        .Field("StarBonusTxt", &LevelFail::StarBonusTxt)
        .Field("LevelRewardTxt", &LevelFail::LevelRewardTxt)
        .Field("StarsCollectedTxt", &LevelFail::StarsCollectedTxt)
        .Field("starBonus", &LevelFail::starBonus)
        .Op("Open", &LevelFail::Open);
}
