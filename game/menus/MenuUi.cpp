/*
 * Thin forwarding calls that let the menu pages drive audio sources and animators without
 * including the engine headers for them; MenuUi.h only forward-declares those two types.
 */
#include "game/menus/MenuUi.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"

namespace menuui {

void SetClip(eng::AudioSource& source, const std::string& clip) {
    source.clip = clip;
}
void SetLoop(eng::AudioSource& source, bool loop) {
    source.loop = loop;
}
void SetVolume(eng::AudioSource& source, float volume) {
    source.volume = volume;
}
bool IsPlaying(const eng::AudioSource& source) {
    return source.isPlaying();
}
void Play(eng::AudioSource& source) {
    source.Play();
}
// Acts on the engine-wide listener, so it scales what is heard from every source.
void SetListenerVolume(eng::Engine& engine, float volume) {
    eng::Audio::Install(engine).SetListenerVolume(volume);
}

void Rebind(eng::Animator& animator) {
    animator.Rebind();
}
void SetTrigger(eng::Animator& animator, std::string_view name) {
    animator.SetTrigger(std::string(name));
}

}  // namespace menuui
