#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace Partnersdk {

namespace Forms {
class BaseForm;
}

// Drives the partner service: starting it, the consent form (which is this component's own object) and
// what the player answered there. The library is outside code that may fail; its failures are logged as
// exceptions and never stop the game.
class Controller : public eng::Component {
  public:
    std::string ApiKey;  // set in the scene; never logged or shown
    eng::Event ConsentAccepted;
    eng::Event ConsentDeclined;
    eng::Ref<Forms::BaseForm> form;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitService();
    void StartService();
    void StopService();
    void OptInService();
    void OptOutService();
    void LogService();
    void MuteService();
    void ShowConsent();
    void HideConsent();

  private:
    void HandleAccept();
    void HandleDecline();
    template <class F>
    void Guarded(F&& body);
};

}  // namespace Partnersdk
