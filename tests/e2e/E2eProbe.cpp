/*
 * Turns input, a timer and callable operations into fields and log lines that a test can read
 * back. Update handles keys, touches and the axis in each frame, Start sets off the repeating
 * Tick, and the registration lists the fields and operations under names. The two static fields
 * are shared by all probes and outlast any one of them, so whoever starts a new run has to reset
 * them.
 */
#include "tests/e2e/E2eProbe.h"

#include "engine/core/Registry.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"

namespace e2e {

int E2eProbe::awakeCount = 0;
std::string E2eProbe::lastSaid;

void E2eProbe::Awake() {
    ++awakeCount;
}

void E2eProbe::Start() {
    // The first tick comes after one second and then one follows each second. The method is named
    // by a string, so renaming it means changing this text too.
    InvokeRepeating("Tick", 1.0f, 1.0f);
}

void E2eProbe::Update() {
    if (input().GetKeyDown("Space")) {
        ++presses;
        log().Infof("jump {}", presses);
    }
    // Several touches can begin in one frame and each counts; a finger that stays down or moves is
    // not counted again.
    for (const auto& t : input().touches())
        if (t.phase == eng::TouchPhase::Began) {
            ++taps;
            log().Infof("tap at {} {}", t.position.x, t.position.y);
        }
    float h = input().GetAxis("Horizontal");
    if (h != 0) {
        // With the axis at 1, a speed of 2 and a frame of 1/60 s this moves about 0.033. World
        // space keeps the move along x however the object is turned.
        float dx = h * speed * time().deltaTime();
        transform().Translate(eng::Vec3{dx, 0, 0}, eng::Space::World);
        travelled += dx;
    }
}

void E2eProbe::Tick() {
    // Counted before logging, so the first line says tick 1.
    ++ticks;
    lastRoll = random().Range(0.0f, 100.0f);
    samples.push_back(lastRoll);
    // The log shows four decimals, while the field and the samples keep the full value.
    log().Infof("tick {} roll {:.4f}", ticks, lastRoll);
}

void E2eProbe::Add(int amount) {
    total += amount;
    log().Infof("total {}", total);
}

void E2eProbe::Say(std::string text) {
    lastSaid = text;
    log().Info("say " + text);
}

void E2eProbe::Load(std::string scene) {
    // Without a scene manager the call does nothing and logs nothing.
    if (auto* scenes = engine().Get<eng::SceneManager>()) scenes->LoadScene(scene);
}

void E2eProbe::LoadInBackground(std::string scene) {
    if (auto* scenes = engine().Get<eng::SceneManager>()) scenes->LoadSceneAsync(scene);
}

void E2eProbe::Quit() {
    engine().app().Quit();
}

void E2eProbe::Press() {
    log().Info("pressed " + object().name);
}

void E2eProbe::Scale(float factor) {
    // Factors build up: 2 and then 3 turn the initial 1 into 6.
    scale *= factor;
}

void E2eProbe::SetFlag(bool on) {
    flag = on;
}

void E2eProbe::Open(std::string url) {
    engine().app().OpenURL(url);
}

// Runs more than once in a process, at start-up and again from test fixtures. A new field has to
// be added here to be reachable by name.
void RegisterE2eProbe() {
    eng::Register<E2eProbe>("E2eProbe")
        .Field("presses", &E2eProbe::presses)
        .Field("taps", &E2eProbe::taps)
        .Field("total", &E2eProbe::total)
        .Field("ticks", &E2eProbe::ticks)
        .Field("speed", &E2eProbe::speed)
        .Field("lastRoll", &E2eProbe::lastRoll)
        .Field("travelled", &E2eProbe::travelled)
        .Field("flag", &E2eProbe::flag)
        .Field("label", &E2eProbe::label)
        .Field("scale", &E2eProbe::scale)
        .Field("velocity", &E2eProbe::velocity)
        .Field("samples", &E2eProbe::samples)
        .Field("target", &E2eProbe::target)
        .Field("targets", &E2eProbe::targets)
        .StaticField("awakeCount", &E2eProbe::awakeCount)
        .StaticField("lastSaid", &E2eProbe::lastSaid)
        .Op("Tick", &E2eProbe::Tick)
        .Op("Add", &E2eProbe::Add)
        .Op("Say", &E2eProbe::Say)
        .Op("Load", &E2eProbe::Load)
        .Op("LoadInBackground", &E2eProbe::LoadInBackground)
        .Op("Quit", &E2eProbe::Quit)
        .Op("Press", &E2eProbe::Press)
        .Op("Scale", &E2eProbe::Scale)
        .Op("SetFlag", &E2eProbe::SetFlag)
        .Op("Open", &E2eProbe::Open);
}

SD_REGISTRATION(E2eProbeRegistration) {
    RegisterE2eProbe();
}

}  // namespace e2e
