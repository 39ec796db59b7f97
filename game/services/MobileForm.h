#pragma once
#include "game/services/BaseForm.h"

namespace Partnersdk::Forms {

// The form of phone and tablet builds; the controller picks it on mobile platforms.
class MobileForm : public BaseForm {
  protected:
    void HandleAccept() override;
    void HandleDecline() override;
};

}  // namespace Partnersdk::Forms
