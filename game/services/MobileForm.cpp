/*
 * Raises Accepted or Declined for the mobile form and registers the type with BaseForm as its
 * base.
 */
#include "game/services/MobileForm.h"

#include "engine/core/Registry.h"

namespace Partnersdk::Forms {

void MobileForm::HandleAccept() {
    Accepted.Invoke();
}
void MobileForm::HandleDecline() {
    Declined.Invoke();
}

}  // namespace Partnersdk::Forms

SD_REGISTRATION(RegisterMobileForm) {
    eng::Register<Partnersdk::Forms::MobileForm, Partnersdk::Forms::BaseForm>("MobileForm");
}
