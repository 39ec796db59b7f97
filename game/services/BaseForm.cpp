/*
 * Finds the accept and decline buttons among the form's children and routes their clicks to the
 * form's handlers. A form may lack either button; Show and Hide only switch the object on and off.
 */
#include "game/services/BaseForm.h"

#include "engine/core/Registry.h"
#include "game/services/AcceptButton.h"
#include "game/services/DeclineButton.h"

namespace Partnersdk::Forms {

void BaseForm::Awake() {
    // Both listeners test this Ref first, so a button that outlives the form calls nothing.
    eng::Ref<BaseForm> self(this);
    if (auto* a = object().GetComponentInChildren<Components::AcceptButton>(true)) {
        accept = a;
        // Added in Awake, not in Show, so showing the form again adds no second listener.
        a->Clicked.AddListener([self] {
            if (self) self->HandleAccept();
        });
    }
    if (auto* d = object().GetComponentInChildren<Components::DeclineButton>(true)) {
        decline = d;
        d->Clicked.AddListener([self] {
            if (self) self->HandleDecline();
        });
    }
}

void BaseForm::Show() {
    object().SetActive(true);
}
void BaseForm::Hide() {
    object().SetActive(false);
}

}  // namespace Partnersdk::Forms

SD_REGISTRATION(RegisterBaseForm) {
    using Partnersdk::Forms::BaseForm;
    eng::Register<BaseForm>("BaseForm")
        .Field("Accepted", &BaseForm::Accepted)
        .Field("Declined", &BaseForm::Declined)
        .Field("accept", &BaseForm::accept)
        .Field("decline", &BaseForm::decline)
        .Op("Show", &BaseForm::Show)
        .Op("Hide", &BaseForm::Hide);
}
