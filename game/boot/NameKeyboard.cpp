#include "game/boot/NameKeyboard.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"

namespace {
bool EnterWentDown(const eng::Input& in) {
    return in.GetKeyDown("Return") || in.GetKeyDown("Keypad Enter");
}
}  // namespace

void NameKeyboard::Append(const std::string& typed) {
    if (eng::InputField* field = inputField.get()) field->SetText(field->text + typed);  // it keeps its limit
}

void NameKeyboard::Type(const std::string& letter) {
    eng::InputField* field = inputField.get();
    if (!field || letter.empty()) return;
    // A capital to begin the name and each of its words, small letters after it.
    const std::string& t = field->text;
    const bool begins = t.empty() || t.back() == ' ' || t.back() == '-';
    std::string c = letter;
    for (char& ch : c)
        if (!begins && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    Append(c);
}

void NameKeyboard::Space() {
    if (inputField && !inputField->text.empty() && inputField->text.back() != ' ') Append(" ");
}

void NameKeyboard::Erase() {
    eng::InputField* field = inputField.get();
    if (!field || field->text.empty()) return;
    std::string t = field->text;
    // One character: drop the continuation bytes of a UTF-8 sequence with its lead byte.
    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80)
        t.pop_back();
    if (!t.empty()) t.pop_back();
    field->SetText(t);
}

eng::Object* NameKeyboard::FocusedControl(eng::Object* selected) const {
    for (eng::Object* o = selected; o;
         o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        if (o == &object()) return selected;
    return nullptr;
}

eng::Object* NameKeyboard::Neighbour(const eng::Object& from, float dx, float dy) const {
    const eng::Vec3 c = from.transform().position();
    // What lies that way starts past this control's own edge (from a wide key, the key above is not to
    // its right).
    const eng::RectTransform* own = from.GetComponent<eng::RectTransform>();
    const float reach = own ? 0.5f * (dx != 0 ? own->sizeDelta.x : own->sizeDelta.y) : 1.0f;
    eng::Object* best = nullptr;
    float bestScore = 0;
    for (eng::Selectable* s : object().GetComponentsInChildren<eng::Selectable>(false)) {
        eng::Object& o = s->object();
        if (&o == &from || !eng::CanTakeFocus(&o)) continue;
        const eng::Vec3 p = o.transform().position();
        const float vx = p.x - c.x, vy = p.y - c.y;
        const float along = vx * dx + vy * dy;
        // Sideways, the distance to the control's edge: a wide key (SPACE) lies below the whole row.
        const eng::RectTransform* rect = o.GetComponent<eng::RectTransform>();
        const float halfSide = rect ? 0.5f * (dx != 0 ? rect->sizeDelta.y : rect->sizeDelta.x) : 0.0f;
        const float across = std::max(0.0f, std::abs(vx * dy - vy * dx) - halfSide);
        // Only what lies that way: the key at a row's end has nothing to its right, not the row above.
        if (along <= reach || across > 1.5f * along) continue;
        // Straight on is worth more than near: the key below, not the one beside it.
        const float score = along + 3.0f * across;
        if (!best || score < bestScore) {
            best = &o;
            bestScore = score;
        }
    }
    return best;
}

void NameKeyboard::Update() {
    auto* ui = engine().Get<eng::EventSystem>();
    if (!ui || ui->ModalChangedThisFrame() || !ui->Accepts(object())) return;  // the partner's form is up
    eng::Object* focused = FocusedControl(ui->currentSelectedGameObject());
    if (!focused) {
        // A press on the panel's blank part cleared the focus: the field takes it back.
        if (!ui->currentSelectedGameObject() && inputField) ui->SetSelectedGameObject(&inputField->object());
        return;
    }
    const eng::Input& in = input();
    float dx = 0, dy = 0;
    if (in.GetKeyDown("Left"))
        dx = -1;
    else if (in.GetKeyDown("Right"))
        dx = 1;
    else if (in.GetKeyDown("Up"))
        dy = 1;
    else if (in.GetKeyDown("Down"))
        dy = -1;
    if (dx != 0 || dy != 0) {
        if (eng::Object* next = Neighbour(*focused, dx, dy)) ui->SetSelectedGameObject(next);
        return;
    }
    // The field itself takes typing and Return; on a key, typing still goes into the field.
    if (inputField && focused == &inputField->object()) return;
    std::string typed;
    for (char ch : in.inputString())
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) typed += ch;
    if (!typed.empty()) Append(typed);
    if (in.GetKeyDown("Backspace")) Erase();
    if (EnterWentDown(in))
        if (auto* key = focused->GetComponent<eng::Button>()) key->Press();
}

SD_REGISTRATION(RegisterNameKeyboard) {
    eng::Register<NameKeyboard>("NameKeyboard")
        .Field("inputField", &NameKeyboard::inputField)
        .Op("Type", &NameKeyboard::Type)
        .Op("Space", &NameKeyboard::Space)
        .Op("Erase", &NameKeyboard::Erase);
}
