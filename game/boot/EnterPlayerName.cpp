/*
 * Holds the first start until a long enough player name is stored. Awake hides the panel when
 * preferences already hold one; otherwise it stays up until Okaybuttonclikced accepts the input.
 * Other boot code polls Shown, which goes through the static Obj, so deactivating the object is
 * what releases the waiters.
 */
#include "game/boot/EnterPlayerName.h"

#include "engine/platform/Preferences.h"

eng::Ref<EnterPlayerName> EnterPlayerName::Obj;

std::size_t EnterPlayerName::CharacterCount(const std::string& text) {
    std::size_t n = 0;
    // "José" is five bytes, but the second byte of é is a continuation byte, so the count is 4 and
    // the name passes kMinLength.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;  // count every byte that starts a UTF-8 sequence
    return n;
}

void EnterPlayerName::Awake() {
    Obj = this;
    auto* prefs = engine().Get<eng::Preferences>();
    std::string stored = prefs ? prefs->GetString("myName") : std::string();
    if (CharacterCount(stored) >= kMinLength) object().SetActive(false);
    if (_Minlength) _Minlength->SetActive(false);
}

// Also false while Obj is still null, before any Awake has run.
bool EnterPlayerName::Shown() {
    return Obj && Obj->object().activeInHierarchy();
}

void EnterPlayerName::Okaybuttonclikced() {
    std::string name = _inputtext ? _inputtext->text : std::string();
    // Spaces around a name are not part of it: four spaces would float an empty label over the player.
    const auto first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string()
                                      : name.substr(first, name.find_last_not_of(' ') - first + 1);
    // An empty or all-space input counts 0 and ends here too; spaces inside the name count.
    if (CharacterCount(name) < kMinLength) {
        if (_Minlength) _Minlength->SetActive(true);
        return;
    }
    if (auto* prefs = engine().Get<eng::Preferences>()) prefs->SetString("myName", name);
    object().SetActive(false);
}

SD_REGISTRATION(RegisterEnterPlayerName) {
    eng::Register<EnterPlayerName>("EnterPlayerName")
        .Field("_inputtext", &EnterPlayerName::_inputtext)
        .Field("_Minlength", &EnterPlayerName::_Minlength)
        .StaticField("Obj", &EnterPlayerName::Obj)
        .Op("Okaybuttonclikced", &EnterPlayerName::Okaybuttonclikced);
}
