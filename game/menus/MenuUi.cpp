#include "game/menus/MenuUi.h"

// The audio and animator modules are landing beside this code; until they have, these touches do
// nothing.
#if __has_include("engine/audio/AudioSource.h")
#define SD_MENUS_HAVE_AUDIO 1
#include "engine/audio/AudioSource.h"
#include "engine/audio/Audio.h"
#endif
#if __has_include("engine/anim/Animator.h")
#define SD_MENUS_HAVE_ANIM 1
#include "engine/anim/Animator.h"
#endif

namespace menuui {

#ifdef SD_MENUS_HAVE_AUDIO
void SetClip(eng::AudioSource& source, const std::string& clip) { source.clip = clip; }
void SetLoop(eng::AudioSource& source, bool loop) { source.loop = loop; }
void SetVolume(eng::AudioSource& source, float volume) { source.volume = volume; }
bool IsPlaying(const eng::AudioSource& source) { return source.isPlaying(); }
void Play(eng::AudioSource& source) { source.Play(); }
void SetListenerVolume(eng::Engine& engine, float volume) {
    if (auto* audio = engine.Get<eng::Audio>()) audio->SetListenerVolume(volume);
}
#else
void SetClip(eng::AudioSource&, const std::string&) {}
void SetLoop(eng::AudioSource&, bool) {}
void SetVolume(eng::AudioSource&, float) {}
bool IsPlaying(const eng::AudioSource&) { return false; }
void Play(eng::AudioSource&) {}
void SetListenerVolume(eng::Engine& engine, float volume) {
    engine.log().Warning("Settingspage: no audio module; the listener volume is unchanged");
}
#endif

#ifdef SD_MENUS_HAVE_ANIM
void Rebind(eng::Animator& animator) { animator.Rebind(); }
void SetTrigger(eng::Animator& animator, std::string_view name) { animator.SetTrigger(std::string(name)); }
#else
void Rebind(eng::Animator&) {}
void SetTrigger(eng::Animator&, std::string_view) {}
#endif

}  // namespace menuui
