#pragma once
#include "game/services/BaseForm.h"

namespace Partnersdk::Forms {

// The form of desktop and TV builds.
class DesktopForm : public BaseForm {
  protected:
    void HandleAccept() override;
    void HandleDecline() override;
};

}  // namespace Partnersdk::Forms
