// Scene-file names of the audio component types and their fields.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"

namespace eng {

// The strings are the scene-file side of the binding: a C++ member can be renamed freely, but a
// changed string no longer matches existing scenes. Playback state such as time_ is not
// registered, so only settings are bound.
void RegisterAudioTypes() {
    Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause);
}

SD_REGISTRATION(AudioTypesAtStartUp) {
    RegisterAudioTypes();
}

}  // namespace eng
