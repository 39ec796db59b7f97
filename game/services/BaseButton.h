#pragma once
#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace eng {
class Button;
}

namespace Partnersdk::Forms::Components {

// A consent form button. It listens only while enabled: a form shown and hidden again and again still
// hears each click once.
class BaseButton : public eng::Component {
  public:
    eng::Event Clicked;
    eng::Ref<eng::Button> button;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    virtual void HandleClick() = 0;

  private:
    eng::Event::ListenerId listener_ = 0;
};

}  // namespace Partnersdk::Forms::Components
