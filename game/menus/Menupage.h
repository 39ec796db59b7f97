#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "game/progress/Cash.h"
#include "game/progress/Crossscene.h"

namespace eng {
class Text;
class AudioSource;
class AudioClip;
}  // namespace eng

// The main menu, which owns what the other pages share (the music, the fade), the keys of the progress
// store and the came-from flags. Those live in game/progress, where the gameplay scene reaches them, and
// are registered here under the main menu's name.
class Menupage : public eng::Component {
  public:
    static eng::Ref<Menupage> Obj;

    // Key names; every use of these three keys goes through them.
    static inline std::string& Levelsunlocked = progress::Levelsunlocked;
    static inline std::string& Vehiclesunlocked = progress::Vehiclesunlocked;
    static inline std::string& Totalcash = progress::Totalcash;
    static inline int& TotalLevels = progress::TotalLevels;
    static inline int& TotalUpgrades = progress::TotalUpgrades;

    // Came-from flags set by the gameplay scene's result screens; cleared when this page starts.
    static inline bool& Isfromlevelcomplete = progress::Isfromlevelcomplete;
    static inline bool& Isfromelevelfail = progress::Isfromelevelfail;

    eng::Ref<eng::Object> Fadeobj;
    eng::Ref<eng::AudioSource> Menuaudiosouce;
    std::string Menuaudioclip;  // clip name
    eng::Ref<eng::Text> Cashtext;
    std::string moreGamesUrl = "https://play.google.com/store/apps/developer?id=Stuntdrive+Games";
    // Says so under MORE GAMES when no browser could open the store page; it hides itself.
    eng::Ref<eng::Object> Moregamesnotice;

    // progress::Deductcash, then the live main menu page (if there is one) shows the new balance. The
    // other cash operations are progress::Addcash, Getcash and GetAvailablecash.
    static void Deductcash(eng::Engine& engine, int cashtobeadded);
    // Activates the fade overlay of the live main menu page.
    static void ShowFadeimage();

    void Awake() override;
    void Start() override;

    void ShowLevelSelection();
    void ShowUpgradepage();
    void ShowSettingspage();
    void ShowMoreGames();
    void ShowMenupagenow();
    void Hidepage();
    void CheckCash();
    void Playmenusound();
    void Playupgradesound();
    void PlayLevelselectionsound();
    void Showachievements() {}
    void ShowLeaderboard() {}

  private:
    void PlayMusicAt(float volume);
};
