/*
 * Passes each answer on as Accepted or Declined, the events Controller listens to on the form it
 * found.
 */
#include "game/services/DesktopForm.h"

#include "engine/core/Registry.h"

namespace Partnersdk::Forms {

void DesktopForm::HandleAccept() {
    Accepted.Invoke();
}
void DesktopForm::HandleDecline() {
    Declined.Invoke();
}

}  // namespace Partnersdk::Forms

SD_REGISTRATION(RegisterDesktopForm) {
    eng::Register<Partnersdk::Forms::DesktopForm, Partnersdk::Forms::BaseForm>("DesktopForm");
}
