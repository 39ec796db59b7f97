#pragma once
#include "engine/core/Component.h"

namespace eng {
class Text;
}
namespace Partnersdk {
class Controller;
}

// Start-up settings: the partner SDK's logging, a 60 fps target with vertical sync off, and an optional
// frame-rate label it makes itself.
class StartupConfigurator : public eng::Component {
  public:
    bool enableSDKLogs = false;
    bool setTarget60FPS = true;
    bool showFPSCounter = false;
    eng::Ref<eng::Text> fpsText;
    eng::Ref<Partnersdk::Controller> sdkController;
    float fpsUpdateTimer = 0;
    static constexpr float updateInterval = 0.5f;

    void Start() override;
    void Update() override;

  private:
    void CreateFPSDisplay();
};
