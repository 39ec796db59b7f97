#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/InputField.h"

// The name entry's own letter keys, for a touch screen and for a TV remote, which has no letters. The
// arrows walk the panel's controls by where they lie, Enter presses the focused key, and a keyboard types
// into the field wherever the focus is on the panel. Names come out capitalised as phones write them.
class NameKeyboard : public eng::Component {
  public:
    eng::Ref<eng::InputField> inputField;

    void Update() override;
    void Type(const std::string& letter);  // bound to each letter key, with its letter
    void Space();
    void Erase();

  private:
    // The focus may be anywhere on the panel (or nowhere): the panel's control the focus is on, or null.
    eng::Object* FocusedControl(eng::Object* selected) const;
    // The nearest usable control in that direction (x right, y up), or null.
    eng::Object* Neighbour(const eng::Object& from, float dx, float dy) const;
    void Append(const std::string& typed);
};
