#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace Partnersdk {

namespace Forms {
class BaseForm;
}

// Starts the partner service, shows and hides its consent form (the form follows this component's own
// object), and turns the user's answer into opt-in and start requests. Every operation that reaches the
// partner library is guarded: a failure is logged as an exception and the game goes on.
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
