#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/InputField.h"

// The name entry panel: a name of at least four characters is kept in "myName" and hides the panel.
class EnterPlayerName : public eng::Component {
  public:
    static eng::Ref<EnterPlayerName> Obj;
    eng::Ref<eng::InputField> _inputtext;
    eng::Ref<eng::Object> _Minlength;

    static constexpr std::size_t kMinLength = 4;
    // Characters, not bytes: a name may be written in any script.
    static std::size_t CharacterCount(const std::string& text);

    // The panel is up: the first start waits for a name.
    static bool Shown();

    void Awake() override;
    void Okaybuttonclikced();
};
