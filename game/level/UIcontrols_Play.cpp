// What the HUD shows while the level runs: the level's time, the ridden vehicle's speed and nitro (with
// a car's exhaust flame), the save points passed of the level's total, and short notices.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/kits/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/LevelContainer.h"
#include "game/level/Playerside.h"
#include "game/level/UIcontrols.h"
#include "game/progress/Crossscene.h"
#include "game/progress/Progress.h"

namespace {

// Stored in the preferences, so the danger notice stays seen across runs of the game.
constexpr const char* kDangerSeenKey = "Dangerseen";
constexpr int kFlameSteps = 6;  // the flame outlasts one step without burn, so it does not flicker
constexpr float kBoostFlameSeconds = 0.8f;

// The car's controller wins if both are set; null if neither is.
eng::Component* Controller(const CheckVehilcestatusnow& record) {
    if (eng::Component* car = record._CarController.get()) return car;
    return record._Bikecontrolref.get();
}

}  // namespace

// Cuts to tenths and doesn't round up: 75.25 s gives 752 tenths, shown as 1:15.2. The small
// addition keeps a float just under a tenth from dropping to the one before; negative times show
// as 0:00.0.
std::string UIcontrols::Formattime(float seconds) {
    const int tenths = static_cast<int>(std::floor(std::max(0.0f, seconds) * 10 + 1e-3f));
    return fmt::format("{}:{:02}.{}", tenths / 600, tenths / 10 % 60, tenths % 10);
}

// Only the first crossing counts. Finishtime is taken only from a running clock, otherwise it
// stays -1.
void UIcontrols::Finishline() {
    if (Finishreached) return;
    Finishreached = true;
    if (Timerrunning) {
        Timerrunning = false;
        Finishtime = Leveltime;
        log().Info(
            fmt::format("UIcontrols: finished level {} in {:.2f} s", progress::Currentlevel, Finishtime));
    }
    if (Timertext) Timertext->text = Formattime(Leveltime);
}

void UIcontrols::StepPlay(float dt) {
    // The clock stands still before it is started, after the finish or a result, and while the
    // continue page is up.
    if (!Timerrunning || Finishreached || Resultshown || Showingresumepage) return;
    // Reading the help (and the moment before it opens) is no part of the run.
    if ((mg_Help && mg_Help->activeSelf()) || IsInvoking("Showhelp")) return;
    Leveltime += dt;
}

void UIcontrols::ShowPlay() {
    if (Timertext) Timertext->text = Formattime(Leveltime);
    if (noticeLeft_ > 0) {
        // Unscaled time, so a notice also runs out while the game is paused.
        noticeLeft_ -= time().unscaledDeltaTime();
        if (noticeLeft_ <= 0 && Noticeobj) Noticeobj->SetActive(false);
    }
    // On foot there is no ridden vehicle: controller and body stay null, which hides the
    // speedometer and empties the nitro bar.
    const CheckVehilcestatusnow* riding = Playerside::Obj ? Playerside::Obj->Ridingvehicle() : nullptr;
    const eng::Component* controller = riding ? Controller(*riding) : nullptr;
    const auto* body = controller ? controller->GetComponent<eng::Rigidbody>() : nullptr;
    if (Speedpanel && Speedpanel->activeSelf() != (body != nullptr)) Speedpanel->SetActive(body != nullptr);
    // Velocity is in m/s: 20 m/s times 3.6 reads 72 km/h.
    if (body && Speedtext)
        Speedtext->text = fmt::format("{} km/h", std::lround(body->velocity.Length() * 3.6f));

    // Nitro: the car's tank, or the motorbike's boost; it burns while the level goes.
    float nitro = -1;
    // Set only for a car, so a bike's nitro fills the bar but never lights the flame.
    eng::Object* exhaust = nullptr;
    if (riding) {
        if (const auto* car = dynamic_cast<const eng::CarController*>(riding->_CarController.get())) {
            nitro = car->boostLeft();
            // A car without an "Exhaust" child carries the flame on its own root.
            eng::Transform* pipe = car->transform().Find("Exhaust");
            exhaust = pipe ? &pipe->object() : &car->object();
        } else if (const Bikecontrol* bike = riding->_Bikecontrolref.get()) {
            nitro = bike->Nitroleft();
        }
    }
    if (Nitrofill) Nitrofill->fillAmount = std::clamp(nitro, 0.0f, 1.0f);
    // Burning is seen as a drop since the last frame. Both readings must be real (-1 means no
    // nitro source), so getting in or out doesn't count as burning, and the small margin ignores
    // float noise. Frames without a drop count the flame down, but not while time is stopped.
    if (nitro >= 0 && lastNitro_ >= 0 && nitro < lastNitro_ - 1e-5f && time().timeScale > 0)
        nitroBurning_ = kFlameSteps;
    else if (nitroBurning_ > 0 && time().deltaTime() > 0)
        --nitroBurning_;
    lastNitro_ = nitro;
    // Scaled time, so a strip's flame waits out a pause.
    boostFlameLeft_ = std::max(0.0f, boostFlameLeft_ - time().deltaTime());
    if (eng::Object* flame = Nitroflame.get()) {
        const bool burn = exhaust && (nitroBurning_ > 0 || boostFlameLeft_ > 0);
        // One flame object serves all cars. It moves only when the exhaust differs from its
        // current parent, and its local offset is then set anew.
        if (burn && flame->transform().parent() != &exhaust->transform()) {
            flame->transform().SetParent(&exhaust->transform(), false);
            flame->transform().SetLocalPositionAndRotation({0, 0, -0.15f}, eng::Quat::Identity());
        }
        if (flame->activeSelf() != burn) flame->SetActive(burn);
    }
}

// ---- save points ------------------------------------------------------------------------------------------

void UIcontrols::CountSavepoints() {
    // Clears the progress as well as the total, which is why Restartlevel calls it. Numm is a
    // zero-based index into AllLevels; outside the range the total stays 0.
    Savepointstotal = 0;
    savepointsPassed_.clear();
    Savepointsreached = 0;
    LevelContainer* levels = LevelContainer::mee.get();
    eng::Object* root = levels && Numm >= 0 && Numm < levels->levelCount()
                            ? levels->AllLevels[static_cast<std::size_t>(Numm)].get()
                            : nullptr;
    if (root) {
        // Every save point volume of the level, wherever the piece puts it.
        std::vector<eng::Object*> pending{root};
        // Walks the tree with its own stack instead of recursion. Inactive objects are counted
        // too, since nothing here tests for activity.
        while (!pending.empty()) {
            eng::Object* o = pending.back();
            pending.pop_back();
            if (o->CompareTag("Savepoint")) ++Savepointstotal;
            for (const auto& child : o->children())
                pending.push_back(child.get());
        }
    }
    ShowSavepoints();
}

void UIcontrols::ShowSavepoints() {
    if (!Savepointtext) return;
    Savepointtext->text = fmt::format("SAVE POINTS {}/{}", Savepointsreached, Savepointstotal);
}

// A save point is known by its object, not its position or order. References whose object is gone
// are dropped first, and the reached count is simply the size of the list.
void UIcontrols::Savepointreached(eng::Object& savepoint) {
    std::erase_if(savepointsPassed_, [](const eng::Ref<eng::Object>& o) { return !o; });
    for (const auto& passed : savepointsPassed_)
        if (passed.get() == &savepoint) return;  // met again (a respawn on it): said already
    savepointsPassed_.push_back(&savepoint);
    Savepointsreached = static_cast<int>(savepointsPassed_.size());
    ShowSavepoints();
    if (eng::Object* notice = savepointobj.get()) {
        notice->SetActive(false);  // shown afresh, so it hides itself again later
        notice->SetActive(true);
    }
}

// ---- notices ----------------------------------------------------------------------------------------------

void UIcontrols::Shownotice(const std::string& text) {
    // A new notice replaces the one showing and gets the full three seconds; ShowPlay counts them
    // down and hides it.
    log().Info("UIcontrols: notice \"" + text + "\"");
    if (Noticetext) Noticetext->text = text;
    if (Noticeobj) Noticeobj->SetActive(true);
    noticeLeft_ = kNoticeSeconds;
}

// The seen mark is written before the notice shows. Without a preferences store nothing can be
// remembered, so the notice then shows on each call.
void UIcontrols::Dangerahead() {
    auto* prefs = progress::Prefs(engine());
    if (prefs && prefs->GetInt(kDangerSeenKey, 0) != 0) return;
    if (prefs) prefs->SetInt(kDangerSeenKey, 1);
    Shownotice("DANGER AHEAD!\nStriped ground and water end the run.");
}

// Only the sign of the gain matters. A further push restarts the 0.8 s and doesn't add to it.
void UIcontrols::Boosted(float gainMs) {
    if (gainMs > 0) boostFlameLeft_ = kBoostFlameSeconds;
}

// Follows the device used last: pad and touch players are sent through the pause popup, others to
// the R key.
std::string UIcontrols::RespawnHint() const {
    switch (input().lastDevice) {
        case eng::InputDevice::Controller:
        case eng::InputDevice::Touch:
            return "Pause, then BACK TO SAVE POINT, takes you back any time.";
        default:
            return "Press R to go back yourself any time.";
    }
}

// True means the vehicle was set back on its wheels, false that it went back to the save point.
void UIcontrols::Backoncourse(bool upright) {
    Shownotice(upright ? "BACK ON YOUR WHEELS\n" + RespawnHint()
                       : "BACK TO THE SAVE POINT\n" + RespawnHint());
}
