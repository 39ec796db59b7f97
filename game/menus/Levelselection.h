#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "game/progress/Crossscene.h"

namespace eng {
class Text;
class Image;
class Scrollbar;
}  // namespace eng

// The level selection. Its class-wide level and reward are what the gameplay scene reads to know what
// to build and what to pay; they live in game/progress, where the level reaches them.
class Levelselection : public eng::Component {
  public:
    static eng::Ref<Levelselection> Obj;
    static inline int& Currentlevel = progress::Currentlevel;  // 1-based
    static inline int& Levelreward = progress::Levelreward;

    eng::Ref<eng::Scrollbar> LvlSelectionScroller;
    std::vector<eng::Ref<eng::Object>> All_levelObj;  // child 1 of each tile is its lock overlay
    std::vector<eng::Ref<eng::Text>> LevelRewardsTxt;
    std::vector<int> Levelrewards;  // entry i belongs to level i + 1
    eng::Ref<eng::Image> Trackimage;
    eng::Ref<eng::Image> Lockimage;
    eng::Ref<eng::Text> Levelnumber;
    std::vector<std::string> Alllevelimgs;  // picture per level
    eng::Ref<eng::Image> Prevbtn;
    eng::Ref<eng::Image> Nextbtn;
    eng::Color col;
    eng::Ref<eng::Text> Cashtext;

    void Awake() override;

    void ShowLevelselectionpagenow();
    void CheckLevelstatus();
    void Prevclicked();
    void Nextclicked();
    void PlayGame();
    void PlayGameLvl(int lvlNum);
    void ShowUpgradepagenow();
    void ShowMenupage();
    void Hidepage();
    void Checkcash();

  private:
    int StoredUnlocked(int defaultValue) const;
    void ShowPagerLevel();
    // The reward of a level number, 0 for a number outside the table.
    int RewardOf(int level) const;
};
