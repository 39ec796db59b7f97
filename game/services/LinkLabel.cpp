/*
 * Caches the label's Text in Awake and, on a click, asks it which link lies at the pointer
 * position to open that link's id as an address.
 */
#include "game/services/LinkLabel.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"

namespace Partnersdk::Forms::Components {

void LinkLabel::Awake() {
    text = GetComponent<eng::Text>();
}

void LinkLabel::OnPointerClick(const eng::PointerEventData& data) {
    auto* t = text.get();
    if (!t) return;
    int link = t->FindIntersectingLink(data.position);
    // Index 0 is a valid link; a negative index means none was hit.
    if (link >= 0) engine().app().OpenURL(t->LinkId(link));
}

}  // namespace Partnersdk::Forms::Components

SD_REGISTRATION(RegisterLinkLabel) {
    using Partnersdk::Forms::Components::LinkLabel;
    eng::Register<LinkLabel>("LinkLabel").Field("text", &LinkLabel::text);
}
