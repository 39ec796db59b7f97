/*
 * Each frame a focused field appends the typed characters to its text, working on decoded code
 * points so that the limit and Backspace count characters rather than bytes. Update hands its
 * result to SetText, which stores it, refreshes the shown components and then notifies. Focus is
 * not kept here but asked of the EventSystem each time.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

namespace eng {

bool InputField::isFocused() const {
    Engine* e = object().engine();
    auto* es = e ? e->Get<EventSystem>() : nullptr;
    return IsInteractable() && es && es->currentSelectedGameObject() == &object();
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    std::u32string chars = TextLayout::DecodeUtf8(value);
    if (characterLimit > 0 && static_cast<int>(chars.size()) > characterLimit) chars.resize(characterLimit);
    text = TextLayout::EncodeUtf8(chars);
    Show();
}

void InputField::SetText(const std::string& value) {
    // The comparison uses the text after the limit is applied: with characterLimit 3, setting
    // "abcd" over "abc" raises nothing.
    std::string before = text;
    SetTextWithoutNotify(value);
    if (text != before) onValueChanged.Invoke(text);
}

void InputField::Show() {
    if (Text* t = textComponent.get()) t->text = text;
    if (Graphic* p = placeholder.get()) p->object().SetActive(text.empty());
}

void InputField::Update() {
    if (!isFocused()) return;
    const Input& in = input();
    std::u32string chars = TextLayout::DecodeUtf8(text);
    bool changed = false;
    for (char32_t c : TextLayout::DecodeUtf8(in.inputString())) {
        if (c < 0x20 || c == 0x7F) continue;
        if (characterLimit > 0 && static_cast<int>(chars.size()) >= characterLimit) break;
        chars.push_back(c);
        changed = true;
    }
    // Runs after the typed characters, so it can remove one typed in the same frame.
    if (in.GetKeyDown("Backspace") && !chars.empty()) {
        chars.pop_back();
        changed = true;
    }
    if (changed) SetText(TextLayout::EncodeUtf8(chars));
    // Follows SetText so that onEndEdit carries this frame's typing.
    if (in.GetKeyDown("Return") || in.GetKeyDown("Keypad Enter")) onEndEdit.Invoke(text);
}

}  // namespace eng
