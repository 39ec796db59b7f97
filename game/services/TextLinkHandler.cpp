/*
 * Opens addresses in one of two modes chosen by isButton. In text mode a pointer click is matched
 * against the label's links; in button mode the Button's listener opens buttonURL, and further
 * presses are ignored until a timed reset.
 */
#include "game/services/TextLinkHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void TextLinkHandler::Awake() {
    text = GetComponent<eng::Text>();
    button = GetComponent<eng::Button>();
    if (!text) log().Error("TextLinkHandler: no rich-text label (Text) found on " + object().name);
    if (auto* b = button.get()) {
        // Done in both modes, so in text mode the button is left without run-time listeners.
        b->onClick.RemoveAllListeners();
        if (isButton) {
            eng::Ref<TextLinkHandler> self(this);
            b->onClick.AddListener([self] {
                if (self) self->OpenButtonURL();
            });
        }
    }
}

void TextLinkHandler::OnPointerClick(const eng::PointerEventData& data) {
    // In button mode the press arrives through onClick, so the pointer event must not open
    // anything as well.
    if (!isButton) OpenTextLink(data);
}

void TextLinkHandler::OpenTextLink(const eng::PointerEventData& eventData) {
    auto* t = text.get();
    if (!t) return;
    int link = t->FindIntersectingLink(eventData.position);
    if (link == -1) {
        log().Info("No link detected!");
        return;
    }
    std::string id = t->LinkId(link);
    log().Info("Click on Link: " + id);
    engine().app().OpenURL(id);
}

void TextLinkHandler::OpenButtonURL() {
    if (hasClicked) return;
    // Set even when buttonURL is empty; the timed call below clears it in either case.
    hasClicked = true;
    if (!buttonURL.empty()) {
        log().Info("Click on Button: " + buttonURL);
        engine().app().OpenURL(buttonURL);
    }
    // Names ResetClick as a string, matching the name in the registration below; a rename has to
    // change both.
    Invoke("ResetClick", 0.2f);
}

SD_REGISTRATION(RegisterTextLinkHandler) {
    eng::Register<TextLinkHandler>("TextLinkHandler")
        .Field("text", &TextLinkHandler::text)
        .Field("button", &TextLinkHandler::button)
        .Field("isButton", &TextLinkHandler::isButton)
        .Field("buttonURL", &TextLinkHandler::buttonURL)
        .Field("hasClicked", &TextLinkHandler::hasClicked)
        .Op("OpenButtonURL", &TextLinkHandler::OpenButtonURL)
        .Op("ResetClick", &TextLinkHandler::ResetClick);
}
