#pragma once
#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace Partnersdk::Forms {

namespace Components {
class AcceptButton;
class DeclineButton;
}  // namespace Components

// The partner SDK's consent form: an accept and a decline button somewhere under it; the answer is
// raised as Accepted or Declined.
class BaseForm : public eng::Component {
  public:
    eng::Event Accepted;
    eng::Event Declined;
    eng::Ref<Components::AcceptButton> accept;
    eng::Ref<Components::DeclineButton> decline;

    void Awake() override;
    void Show();
    void Hide();

  protected:
    virtual void HandleAccept() = 0;
    virtual void HandleDecline() = 0;
};

}  // namespace Partnersdk::Forms
