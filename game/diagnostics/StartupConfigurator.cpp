/*
 * Applies the start-up switches once in Start and then drives the optional frame-rate label.
 * Logging, the frame-rate target and the label each hang on their own flag. CreateFPSDisplay
 * builds the label and stores it in fpsText, which Update rewrites about every half second.
 */
#include "game/diagnostics/StartupConfigurator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/Kits.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/Controller.h"

void StartupConfigurator::Start() {
    sdkController = GetComponent<Partnersdk::Controller>();
    if (enableSDKLogs && sdkController) {
        // Comes before LogService, so the kits are in place when the controller is asked to log.
        eng::Kits::Ensure(engine());
        sdkController->LogService();
    }
    // hasApp guards the app() calls, so an engine running without an application skips this step.
    if (setTarget60FPS && engine().hasApp()) {
        engine().app().targetFrameRate = 60;
        engine().app().vSyncCount = 0;
    }
    if (showFPSCounter) CreateFPSDisplay();
}

void StartupConfigurator::CreateFPSDisplay() {
    eng::Object* canvasObject = nullptr;
    // Any canvas the search finds is reused; a screen-space overlay canvas is made only when there
    // is none.
    if (auto* c = engine().FindObjectOfType<eng::Canvas>()) {
        canvasObject = &c->object();
    } else {
        canvasObject = engine().CreateObject("FPS_Canvas");
        canvasObject->AddComponent<eng::RectTransform>();
        canvasObject->AddComponent<eng::Canvas>()->renderMode = eng::RenderMode::ScreenSpaceOverlay;
    }
    eng::Object* label = engine().CreateObject("FPS_Text");
    label->transform().SetParent(&canvasObject->transform(), false);
    auto* rect = label->AddComponent<eng::RectTransform>();
    auto* text = label->AddComponent<eng::Text>();
    text->fontSize = 24;
    text->alignment = eng::TextAnchor::UpperLeft;
    text->color = {1, 1, 1, 1};
    text->text = "FPS: --";
    // Anchors and pivot all sit at the top-left corner, so the 160 by 30 box starts 10 units in
    // from the left and 10 down.
    rect->anchorMin = {0, 1};
    rect->anchorMax = {0, 1};
    rect->pivot = {0, 1};
    rect->sizeDelta = {160, 30};
    rect->SetAnchoredPosition({10, -10});
    fpsText = text;
}

void StartupConfigurator::Update() {
    auto* t = fpsText.get();
    if (!showFPSCounter || !t) return;
    float dt = time().unscaledDeltaTime();
    // Unscaled time keeps the label refreshing while the game is slowed or paused by its time
    // scale.
    fpsUpdateTimer += dt;
    // The dt test guards the division below. On a zero delta the timer stays due, and the next
    // frame with a positive delta writes the label.
    if (fpsUpdateTimer >= updateInterval && dt > 0) {
        // One frame's rate, halves to even.
        long rate = std::lrint(1.0f / dt);
        t->text = "FPS: " + std::to_string(rate);
        fpsUpdateTimer = 0;
    }
}

SD_REGISTRATION(RegisterStartupConfigurator) {
    eng::Register<StartupConfigurator>("StartupConfigurator")
        .Field("enableSDKLogs", &StartupConfigurator::enableSDKLogs)
        .Field("setTarget60FPS", &StartupConfigurator::setTarget60FPS)
        .Field("showFPSCounter", &StartupConfigurator::showFPSCounter)
        .Field("fpsText", &StartupConfigurator::fpsText)
        .Field("sdkController", &StartupConfigurator::sdkController)
        .Field("fpsUpdateTimer", &StartupConfigurator::fpsUpdateTimer);
}
