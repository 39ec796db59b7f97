/*
 * A consent form button that supplies its own reaction to a click.
 */
#pragma once
#include "game/services/BaseButton.h"

namespace Partnersdk::Forms::Components {

class DeclineButton : public BaseButton {
  protected:
    void HandleClick() override;
};

}  // namespace Partnersdk::Forms::Components
