#pragma once
// The in-level screen and the rules between a level's start and its end: the health bar and repairs,
// stars, save points, help, pause, lives and resume pages, the result screens and the ways out of the
// gameplay scene. Course triggers, the control panels and the car's damage report reach it through Obj.
//
// The files split it by aspect: UIcontrols.cpp (start, keys, help, pause, leaving), UIcontrols_Health.cpp
// (health, repair, reset, respawn pages, rewards), UIcontrols_Result.cpp (stars and results) and
// UIcontrols_Bike.cpp (the bike input forwarders).
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {
class Animator;
class AudioSource;
class Button;
class Canvas;
class Image;
class Text;
}  // namespace eng
class Bikecontrol;
class LevelComplete;
class LevelFail;

class UIcontrols : public eng::Component {
  public:
    static eng::Ref<UIcontrols> Obj;

    static constexpr float kStartDelaySeconds = 1;
    static constexpr float kHelpDelaySeconds = 0.2f;
    static constexpr float kOutOfHealthSeconds = 2;
    static constexpr float kResumeSeconds = 7;
    static constexpr float kHitCost = 0.125f;         // health a head-on hit takes
    static constexpr float kPulseBelowHealth = 0.7f;  // the repair button pulses below this
    static constexpr int kWatchVideoCash = 5000;

    eng::Ref<eng::Object> LoadingObj;
    eng::Ref<eng::Object> Starparticle;
    eng::Ref<eng::Canvas> CarCanvas;
    eng::Ref<eng::Canvas> BikercontrolCanvas;
    int CollectedStars = 0;
    eng::Ref<eng::Object> Pausepage;
    eng::Ref<eng::Object> Showlevelfailobj;
    eng::Ref<eng::Object> Resumepage;
    eng::Ref<eng::Object> Levelcompleteobj;
    eng::Ref<eng::Object> savepointobj;
    eng::Ref<eng::Object> Loadingset;
    eng::Ref<eng::Object> Getoutofcar;
    eng::Ref<eng::Object> LivesPage;
    bool Showingresumepage = false;
    eng::Ref<eng::Image> Resumefillimg;
    eng::Ref<eng::Text> Resumetimertext;
    int Targetcount = 0;
    eng::Ref<eng::AudioSource> Playbg;
    eng::Ref<eng::AudioSource> Playbgambience;
    std::vector<eng::Ref<eng::Object>> Stars;  // icon n at index n - 1
    eng::Ref<eng::Animator> Staranimator;
    eng::Ref<eng::Image> HealthBar;
    eng::Ref<eng::Object> watchVideoToRepairTxt;
    int RepairCount = 0;
    eng::Ref<LevelComplete> lvlcompleteInstance;
    eng::Ref<LevelFail> lvlFailInstance;
    eng::Ref<eng::Object> OutOfHealthObj;
    eng::Ref<eng::Object> RepairBtn;
    int Numm = 0;
    eng::Ref<eng::Object> mg_Help;
    float timervalue = kResumeSeconds;
    eng::Ref<eng::Button> Watch500Btn;
    eng::Ref<eng::Text> Text_LivesCount;
    float CarHealth = 1;
    bool IsAnimRepairBtn = false;
    eng::Ref<Bikecontrol>
        bikeScript;  // nothing sets it; the bike panel's own forwarders are the working path

    // The notice shown when the level cannot start because its vehicle did not come (with a way back to
    // the menu), and its message.
    eng::Ref<eng::Object> NoVehicleObj;
    eng::Ref<eng::Text> NoVehicleText;
    // Set once a result screen opened: a level ends once, and R no longer respawns.
    bool Resultshown = false;
    // Set when the vehicle crossed the finish: from then on the finish decides the result, so a crash or
    // running out of health in the seconds before it does cannot fail the level.
    bool Finishreached = false;

    // ---- stored values
    int _iHelpStatus() const;
    void _iHelpStatus(int value);
    int _iLivesCount() const;
    void _iLivesCount(int value);
    // Reading or writing also copies the value into RepairCount and hides watchVideoToRepairTxt.
    int GetNSetRepairCount();
    void GetNSetRepairCount(int value);

    // ---- engine calls
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // ---- level start, help, pause, leaving (UIcontrols.cpp)
    void EnableLevel();
    void Showhelp();
    void CloseHelp();
    void Showpausepopup();
    void Hidepausepopup();
    void ShowMenu();
    void Nextbuttonclicked();

    // ---- health and the respawn pages (UIcontrols_Health.cpp)
    void SetHealthBar(float Value);
    void ShowResumePage();  // timed, 2 s after running out of health
    void RepairCar();
    void RepairNow();
    void ResetCar();
    void WatchVideo5000();
    void Watchvideonow();
    void Resumegamenow();
    void Hideresumepage();
    void ShowLivesPage();
    void ResumeGame();

    // ---- stars and results (UIcontrols_Result.cpp)
    void EnableStars(int count);
    void ShowLevelfail();
    void Showlevelfailnow();
    void ShowResumepage();  // the crash trigger's way to the fail screen
    void Showlevelcomplte();
    void Stopplayeractiviyties();

    // ---- bike input (UIcontrols_Bike.cpp)
    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeSteer(float amount);
    void BikeHandBrake(int HBrakeing);
    void BikeShift(int Shifting);

  private:
    // The level number that can be played: Currentlevel, or the nearest one there is.
    int PlayableLevel(int levelCount);
    void ShowNoVehicle();
    void StepResumeCountdown(float dt);
    void StopRepairPulse();
    void RepairPlayersCar();
    void PauseKeys();
    // Once a result screen is up, a second result is refused (logged).
    bool ClaimResult(const char* which);
    void StopLevelAudio();
};
