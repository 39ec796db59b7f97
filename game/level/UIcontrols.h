#pragma once
// The in-level screen and the rules between a level's start and its end: the health bar and repairs,
// stars, save points, help, pause, lives and resume pages, the result screens and the ways out of the
// gameplay scene. Course triggers, the control panels and the car's damage report reach it through Obj.
//
// The files split it by aspect: UIcontrols.cpp (start, keys, help, pause, leaving), UIcontrols_Health.cpp
// (health, repair, reset, respawn pages, rewards), UIcontrols_Lives.cpp (lives, the continue page and
// the restart), UIcontrols_Play.cpp (timer, speed, nitro, save points, notices),
// UIcontrols_Result.cpp (stars and results), UIcontrols_Records.cpp (best times, medals and stunt scores
// at the end) and UIcontrols_Bike.cpp (the bike input forwarders).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/level/Levelsnapshot.h"
#include "game/progress/Records.h"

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
    static constexpr int kLives = 3;  // spare lives when none are stored, and after a level is won
    static constexpr float kNoticeSeconds = 3;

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

    // ---- what play shows (UIcontrols_Play.cpp)
    eng::Ref<eng::Text> Timertext;     // the level's time, m:ss.t
    eng::Ref<eng::Object> Speedpanel;  // the speedometer, hidden on foot
    eng::Ref<eng::Text> Speedtext;     // the ridden vehicle's speed, km/h
    eng::Ref<eng::Image> Nitrofill;    // the nitro left, 0 … 1
    eng::Ref<eng::Object> Nitroflame;  // the flame at a car's exhaust while its nitro burns
    eng::Ref<eng::Text> Savepointtext;
    eng::Ref<eng::Object> Noticeobj;  // a short notice over the view; it hides itself
    eng::Ref<eng::Text> Noticetext;
    // Seconds of play from the level's start (scaled time, so the pause stops it); it stops at the
    // finish line, and Finishtime keeps it (-1 until then). Continue pages do not count.
    float Leveltime = 0;
    float Finishtime = -1;
    bool Timerrunning = false;
    int Savepointsreached = 0;
    int Savepointstotal = 0;

    // ---- lives and the continue page (UIcontrols_Lives.cpp)
    eng::Ref<eng::Button> Uselifebtn;       // the continue page's USE A LIFE
    eng::Ref<eng::Text> Resumelivestext;    // its caption with the count
    eng::Ref<eng::Button> Livesrespawnbtn;  // the lives page's RESPAWN, off without a spare life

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
    void Hidelivespage();

    // ---- lives, continuing and the restart (UIcontrols_Lives.cpp)
    // A crash or running out of health: the continue page while a life or a video can save the run,
    // otherwise the fail screen.
    void Offercontinue();
    void Uselifenow();
    // The pause popup's RESTART: the level as it began, in place, without leaving the scene.
    void Restartlevel();

    // ---- play (UIcontrols_Play.cpp)
    // The vehicle crossed the finish: the finish decides from now on, and the clock stops.
    void Finishline();
    // A save point entered; its notice shows the first time only, so a respawn on it says nothing.
    void Savepointreached(eng::Object& savepoint);
    void Shownotice(const std::string& text);
    // A sign's volume before a crash zone: the first one of the game says what such ground does.
    void Dangerahead();
    // A speed strip pushed the ridden vehicle on by this much (m/s): a car's exhaust flames up a moment.
    void Boosted(float gainMs);
    // The notice after the course put the vehicle back (off the course, or on its roof).
    void Backoncourse(bool upright);
    static std::string Formattime(float seconds);

    // ---- stars and results (UIcontrols_Result.cpp)
    void EnableStars(int count);
    void ShowLevelfail();
    void Showlevelfailnow();
    void ShowResumepage();  // the crash trigger's way to the fail screen
    void Showlevelcomplte();
    void Stopplayeractiviyties();

    // ---- records (UIcontrols_Records.cpp)
    // The par times of the level in play (none, all 0, without them).
    progress::Par Levelpartimes() const;
    // The level ended: a completed one keeps its time, medal and stunts; either shows them on its screen.
    void Keeprecords(bool complete);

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
    // The app went to the background (or lost the focus) during play: the pause popup waits on return.
    void Wentaway();
    // Once a result screen is up, a second result is refused (logged).
    bool ClaimResult(const char* which);
    void StopLevelAudio();
    // One physics step of play: the timer.
    void StepPlay(float dt);
    // Every frame: the speedometer, the nitro and its flame, the save point count.
    void ShowPlay();
    void CountSavepoints();
    void ShowSavepoints();
    std::string RespawnHint() const;
    void ShowLivesCount();
    void SpendLife();
    void ContinueRun();

    Levelsnapshot snapshot_;               // the level root as it came on, for the restart
    std::shared_ptr<int> lifecycleToken_;  // the app's lifecycle tells this HUD while it lives
    std::vector<eng::Ref<eng::Object>> savepointsPassed_;
    float noticeLeft_ = 0;      // seconds the notice still shows
    float lastNitro_ = -1;      // the nitro left at the last step, to see it burn
    int nitroBurning_ = 0;      // steps left to show the flame
    float boostFlameLeft_ = 0;  // seconds the flame still shows for a speed strip's push
};
