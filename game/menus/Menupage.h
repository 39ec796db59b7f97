#pragma once
#include <string>

#include "engine/core/Engine.h"

namespace eng {
class Text;
class AudioSource;
class AudioClip;
}  // namespace eng

// The main menu, which owns what the other pages share (the music, the fade). Its class-wide cash and
// key operations serve the gameplay scene as well, so they touch no page there (Deductcash's refresh
// checks first).
class Menupage : public eng::Component {
  public:
    static eng::Ref<Menupage> Obj;

    // Key names; every use of these three keys goes through them.
    static std::string Levelsunlocked;
    static std::string Vehiclesunlocked;
    static std::string Totalcash;
    static inline int TotalLevels = 15;
    static inline int TotalUpgrades = 35;  // also the length of the unlocked-vehicles string

    // Came-from flags set by the gameplay scene's result screens; cleared when this page starts.
    static bool Isfromlevelcomplete;
    static bool Isfromelevelfail;

    eng::Ref<eng::Object> Fadeobj;
    eng::Ref<eng::AudioSource> Menuaudiosouce;
    std::string Menuaudioclip;  // clip name
    eng::Ref<eng::Text> Cashtext;
    std::string moreGamesUrl = "https://play.google.com/store/apps/developer?id=Stuntdrive+Games";

    // Progress store (class-wide; the engine carries the store).
    static void Initialzedata(eng::Engine& engine);
    static void Addcash(eng::Engine& engine, int cashtobeadded);
    static void Deductcash(eng::Engine& engine, int cashtobeadded);
    static int Getcash(eng::Engine& engine);
    static bool GetAvailablecash(eng::Engine& engine, int Checkcash);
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
