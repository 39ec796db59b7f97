#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "game/progress/Crossscene.h"
#include "game/progress/Records.h"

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
    // The tile of the level the pager shows (the one Enter or the picture starts) wears its own colour.
    eng::Color tileColor{0.2f, 0.3f, 0.5f, 1};
    eng::Color currentTileColor{0.95f, 0.55f, 0.1f, 1};
    // The best run of the level on show, to watch: its button (shown when there is one) and caption.
    eng::Ref<eng::Object> Bestrunbtn;
    eng::Ref<eng::Text> Bestruntext;
    std::string Bestruncaption = "{time} s  {vehicle}";  // from the scene: {time} and {vehicle} filled in

    // ---- records (Levelselection_Records.cpp): for the vehicle the garage shows, each tile's best time
    // and medal, and the medals won with it and with every vehicle.
    std::vector<progress::Par> Levelpars;  // entry i belongs to level i + 1 (the course files' par)
    std::vector<eng::Ref<eng::Text>> LevelBesttimeTxt;
    std::vector<eng::Ref<eng::Image>> LevelMedalImg;    // hidden while the level has no medal
    eng::Ref<eng::Text> Medalsfortext;                  // "MEDALS WITH <vehicle>"
    std::vector<eng::Ref<eng::Text>> Vehiclemedalstxt;  // gold, silver, bronze won with that vehicle
    eng::Ref<eng::Text> Vehicleoftext;                  // "OF 15"
    std::vector<eng::Ref<eng::Text>> Allmedalstxt;      // gold, silver, bronze won with every vehicle
    eng::Ref<eng::Text> Alloftext;                      // "OF 525"
    eng::Ref<eng::Text> Partext;                        // the pager's level: its par times
    eng::Ref<eng::Text> Pagerbesttext;  // and the best time and medal with the vehicle on show
    eng::Color Goldcolor{1, 0.8f, 0.15f, 1};
    eng::Color Silvercolor{0.78f, 0.8f, 0.85f, 1};
    eng::Color Bronzecolor{0.8f, 0.5f, 0.25f, 1};

    void Awake() override;
    void Update() override;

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
    // Plays the best run of the level on show (the menu comes back on this level afterwards).
    void Watchbestrun();
    // Opens the page on `level` (back from watching its best run).
    void ShowLevel(int level);
    void ShowRecords();
    // The pager's par times and best for the level it shows.
    void ShowPagerRecords();

  private:
    // The template and display name of the vehicle the garage has on show (the one a level starts with).
    std::pair<std::string, std::string> VehicleOnShow() const;
    int StoredUnlocked(int defaultValue) const;
    void ShowPagerLevel();
    void MarkCurrentTile();
    void FocusCurrentTile();
    void ShowBestRun();
    // The reward of a level number, 0 for a number outside the table.
    int RewardOf(int level) const;
    eng::Ref<eng::Object> lastFocus_;
    bool focusPending_ = false;
};
