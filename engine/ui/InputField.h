#pragma once
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace eng {

// A one-line text entry. While it is the selected object and interactable, the frame's typed text is
// appended (control characters dropped, up to characterLimit characters when that is above 0),
// Backspace removes the last character and Return (or keypad Enter) raises onEndEdit with the text.
// The text component, when set, shows the text.
class InputField : public Selectable {
  public:
    std::string text;
    int characterLimit = 0;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty
    EventOf<std::string> onValueChanged;
    EventOf<std::string> onEndEdit;

    bool isFocused() const;
    // Raises onValueChanged when the text changes.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    void Start() override { Show(); }
    void Update() override;

  private:
    void Show();
};

}  // namespace eng
