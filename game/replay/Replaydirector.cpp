/*
 * Links a gameplay scene to the Replays service. Awake and OnDestroy report the scene's start and
 * end; while a replay plays, Update first handles the watcher's input, then lets the service Tick,
 * then refreshes the panel. Keys and presses taken from the Inputtape lead to the same Fastforward
 * and Leavereplay that are registered as operations, so those two check the service's state
 * themselves. The playing state and speed live in Replays, not here.
 */
#include "game/replay/Replaydirector.h"

#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/replay/Inputtape.h"
#include "game/replay/Replays.h"

eng::Ref<Replaydirector> Replaydirector::Obj;

namespace {
constexpr int kFastForward = 4;

// Walks up the parents, since the graphic that was hit may be a child of the button. A null object
// or a null root gives false.
bool Under(const eng::Object* o, const eng::Object* root) {
    for (; o && root; o = o->parent())
        if (o == root) return true;
    return false;
}
}  // namespace

void Replaydirector::Awake() {
    Obj = this;
    // Lets OnDestroy report an end only for a scene whose start was reported.
    started_ = true;
    Replays::Of(engine()).SceneStarted(*this);
    ShowPanel();
}

void Replaydirector::OnDestroy() {
    if (started_) Replays::Of(engine()).SceneEnded(*this);
}

void Replaydirector::Update() {
    Replays& replays = Replays::Of(engine());
    if (!replays.playing()) return;
    // Input goes before Tick, so a new speed or a skip is already set when the service runs.
    // ShowPanel comes last and sees what both changed.
    Watcher();
    replays.Tick();
    ShowPanel();
}

void Replaydirector::ShowPanel() {
    Replays& replays = Replays::Of(engine());
    // A replay the program plays to its end (--replay) shows the scene as it was recorded, nothing more.
    const bool shown = replays.playing() && replays.backto() != Replays::Backto::Quit;
    if (Replaypanel && Replaypanel->activeSelf() != shown) Replaypanel->SetActive(shown);
    if (!shown || !Replaycaption) return;
    // Skipping wins over speed: at speed 4 the caption reads "REPLAY  >> x4", but during a skip
    // only the skip mark shows.
    std::string caption = replays.skipping()    ? "REPLAY  >>|"
                          : replays.speed() > 1 ? "REPLAY  >> x" + std::to_string(replays.speed())
                                                : "REPLAY";
    if (Replaycaption->text != caption) Replaycaption->text = caption;
}

// What the devices said while the replay played: its own keys and presses on its own buttons.
void Replaydirector::Watcher() {
    // Without an event system the keys still work and presses are ignored.
    auto* ui = engine().Get<eng::EventSystem>();
    for (const Tapeevent& e : Inputtape::Of(engine()).TakeWatcherEvents()) {
        if (e.kind == Tapeevent::KeyDown) {
            const std::string& k = e.name;
            if (k == "Escape" || k == "AC Back" || k == "Backspace")
                Leavereplay();
            else if (k == "Right" || k == "F" || k == "f")
                Fastforward();
            else if (k == "Left")
                Replays::Of(engine()).SetSpeed(1);
            continue;
        }
        // A finger, or the mouse's left button (which the devices also give as the first finger).
        if (e.kind != Tapeevent::TouchDown || !ui) continue;
        eng::UiRaycastHit hit = ui->Raycast({e.x, e.y});
        if (!hit) continue;
        const eng::Object* at = &hit.graphic->object();
        if (Under(at, Fastbutton.get()))
            Fastforward();
        else if (Under(at, Backbutton.get()))
            Leavereplay();
    }
}

void Replaydirector::Watchreplay() {
    Replays& replays = Replays::Of(engine());
    if (replays.watchPending()) return;
    if (replays.playing()) return;  // its own result screen's button waits for the end
    if (replays.recording()) replays.EndRecording();
    // The replay played in this scene comes before the last run, so watching again repeats the
    // same one.
    const Replay* run = replays.played() ? replays.played() : replays.lastRun();
    if (!run) {
        log().Warning("Replays: there is no run to watch");
        return;
    }
    log().Info("Replays: WATCH REPLAY of level " + std::to_string(run->level));
    replays.Watch(*run, Replays::Backto::Resultscreen);
}

void Replaydirector::Fastforward() {
    Replays& replays = Replays::Of(engine());
    if (!replays.playing() || replays.skipping()) return;
    // Works as a toggle: 1 becomes 4, and anything above 1 goes back to 1.
    replays.SetSpeed(replays.speed() > 1 ? 1 : kFastForward);
}

void Replaydirector::Leavereplay() {
    Replays& replays = Replays::Of(engine());
    if (replays.playing()) replays.Skip();
}

SD_REGISTRATION(RegisterReplaydirector) {
    eng::Register<Replaydirector>("Replaydirector")
        .StaticField("Obj", &Replaydirector::Obj)
        .Field("Replaypanel", &Replaydirector::Replaypanel)
        .Field("Replaycaption", &Replaydirector::Replaycaption)
        .Field("Fastbutton", &Replaydirector::Fastbutton)
        .Field("Backbutton", &Replaydirector::Backbutton)
        .Op("Watchreplay", &Replaydirector::Watchreplay)
        .Op("Fastforward", &Replaydirector::Fastforward)
        .Op("Leavereplay", &Replaydirector::Leavereplay);
}
