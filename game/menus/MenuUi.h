#pragma once
// The few UI, audio and animator touches the menu pages make, in one place.
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

namespace eng {
class AudioSource;
class Animator;
}  // namespace eng

namespace menuui {

inline void SetText(eng::Text& text, std::string value) {
    text.text = std::move(value);
}
inline eng::Color ColorOf(const eng::Image& image) {
    return image.color;
}
inline void SetColor(eng::Image& image, eng::Color c) {
    image.color = c;
}
inline void SetSprite(eng::Image& image, const std::string& sprite) {
    image.sprite = sprite;
}
inline void SetScroll(eng::Scrollbar& bar, float value) {
    bar.SetValue(value);
}

// The button on the object (if any) takes presses or not.
inline void SetInteractable(eng::Object& object, bool interactable) {
    if (auto* button = object.GetComponent<eng::Button>()) button->interactable = interactable;
}

// Shows or hides an image control: the image, its button and its labels (children) together; the
// object itself stays active, as the page's layout expects.
inline void ShowControl(eng::Image& image, bool show) {
    image.SetEnabled(show);
    if (auto* button = image.object().GetComponent<eng::Button>()) button->SetEnabled(show);
    for (auto& child : image.object().children())
        child->SetActive(show);
}

void SetClip(eng::AudioSource& source, const std::string& clip);
void SetLoop(eng::AudioSource& source, bool loop);
void SetVolume(eng::AudioSource& source, float volume);
bool IsPlaying(const eng::AudioSource& source);
void Play(eng::AudioSource& source);
void SetListenerVolume(eng::Engine& engine, float volume);

void Rebind(eng::Animator& animator);
void SetTrigger(eng::Animator& animator, std::string_view name);

}  // namespace menuui
