/*
 * Building a GameRun first clears the state that the game's classes keep between runs, then wires
 * log capture, application, preferences, kits and UI into one engine. Tests drive it by frames or
 * seconds, then read the captured log and the partner library's recorded calls. The cleared state
 * belongs to the whole process, so a second run built while the first is alive takes that state
 * away from it; end one run before starting the next.
 */
#pragma once
// One run of the game for service tests: a headless engine with preferences, the kits and the UI in a
// data folder that may outlive it (a second run in the same folder is the next start of the game).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/Kits.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/ConsentWindowController.h"
#include "game/services/Service.h"
#include "tests/support/EngineFixture.h"

namespace game::test {

class VersionedApp : public eng::DesktopApplication {
  public:
    VersionedApp(eng::Log* log, std::string version)
        : DesktopApplication(true, log), version_(std::move(version)) {}
    std::string version() const override {
        // An empty string falls back to the base class, so a test that sets no version gets the
        // one the base reports.
        return version_.empty() ? DesktopApplication::version() : version_;
    }
    eng::PlatformKind platform() const override { return kind; }
    // Left public and changeable so that a test can turn the run into a phone after construction,
    // before it places objects that ask for the platform.
    eng::PlatformKind kind = eng::PlatformKind::Desktop;

  private:
    std::string version_;
};

struct RunOptions {
    eng::KitSettings kits;
    std::string version;  // empty: the build's
};

class GameRun {
  public:
    explicit GameRun(const std::filesystem::path& dataDir, RunOptions options = {})
        : engine(eng::EngineConfig{.seed = 1, .logToStderr = false}) {
        // The flag lasts as long as the process, because one test program builds many runs and the
        // registrations are wanted once.
        static bool registered = false;
        if (!registered) {
            eng::RunRegistrations();
            registered = true;
        }
        // A new process: class-wide state starts over.
        Partnersdk::Service::Reset();
        eng::ResetClassWideFields();
        // The sink is added before anything is installed, so lines logged during the installs
        // below are captured too.
        capture = std::make_shared<eng::CaptureSink>();
        engine.log().AddSink(capture);
        app = std::make_shared<VersionedApp>(&engine.log(), options.version);
        engine.SetApplication(app);
        prefs = &eng::Preferences::Install(engine, dataDir);
        // The options were taken by value, so these changes don't reach the caller. The data
        // folder of the kits is replaced whatever the caller set, and an idSeed that is not set
        // becomes 7, which keeps runs repeatable.
        options.kits.dataDir = dataDir;
        options.kits.ads.advertSeconds = 0;
        if (!options.kits.partner.idSeed) options.kits.partner.idSeed = 7;
        kits = &eng::Kits::Install(engine, options.kits);
        ui = &eng::EventSystem::Install(engine);
    }

    void Frames(int n) { engine.RunFrames(n, 0.02f); }
    void Seconds(float s) { engine.RunFor(s, 0.02f); }
    bool Logged(std::string_view text) const { return capture->Contains(text); }
    // Counts lines whose whole text equals the argument; a line with anything added before or
    // after doesn't count.
    int Count(std::string_view text) const {
        int n = 0;
        for (const auto& l : capture->Lines())
            n += l.text == text;
        return n;
    }
    // Lines of one level, in order.
    std::vector<std::string> Lines(eng::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& l : capture->Lines())
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> PartnerCalls() const {
        return kits->partner() ? kits->partner()->CallNames() : std::vector<std::string>{};
    }

    eng::Object* Ui(const std::string& name, eng::Object* parent = nullptr) {
        auto* o = engine.CreateObject(name, parent);
        o->AddComponent<eng::RectTransform>();
        return o;
    }
    eng::Button* MakeButton(const std::string& name, eng::Object* parent = nullptr) {
        auto* o = Ui(name, parent);
        o->AddComponent<eng::Image>();
        return o->AddComponent<eng::Button>();
    }

    // Declared first and so destroyed last, after the run has dropped its own references to the
    // sink and the application.
    eng::Engine engine;
    std::shared_ptr<eng::CaptureSink> capture;
    std::shared_ptr<VersionedApp> app;
    // These three are borrowed from what the Install calls returned; GameRun never deletes them.
    eng::Preferences* prefs = nullptr;
    eng::Kits* kits = nullptr;
    eng::EventSystem* ui = nullptr;
};

}  // namespace game::test
