#pragma once
// The audio service: the OpenAL Soft device, the clips by name, the listener volume, and the per-frame
// update of every playing source (late-update phase).
//
//   auto& audio = eng::Audio::Install(engine);     // opens the default device
//   audio.SetListenerVolume(0);                   // all sound of the run off
//   audio.AddClip(eng::AudioClip::FromFloat("Beep", samples, 22050));
//
// Clips made in code are there from the start (see ClipSynth.h): EngineIdle, EngineLow, EngineHigh,
// Skid, Rolling, Crash, Nitro, GearChange, StarPickup, ButtonClick, MenuMusic, LevelMusic, Ambience.
//
// Without a device (none present, or it fails to open) one warning is logged and everything else goes on:
// sources keep their playing state, time, volume and pitch, and clips end after their length.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class AudioClip;
class AudioSource;

struct AudioOptions {
    bool openDevice = true;
    std::string deviceName;  // empty: the default device
};

class Audio : public System {
  public:
    Audio(Engine& engine, AudioOptions options = {});
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The engine's audio service, made and joined to the frame loop on first use.
    static Audio& Install(Engine& engine, AudioOptions options = {});

    bool hasDevice() const { return device_ != nullptr; }
    const std::string& deviceName() const { return deviceName_; }

    // The global listener volume, 0 … 1 (values outside are clamped).
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float volume);

    // While the app is away (Install listens to its lifecycle): nothing is heard, the device is paused
    // where it can be, and sources hold their place; the listener volume the game set stays as it was.
    void Silence(bool silenced);
    bool silenced() const { return silenced_; }
    // Low memory: the device's copies of clips that no voice holds now, made again when next played.
    // Returns how many went.
    int DropUnusedBuffers();

    // Adds or replaces a clip by its name.
    void AddClip(std::shared_ptr<const AudioClip> clip);
    // A clip by name; null when there is none. The built-in ones are the process's own (see BuiltInClip):
    // their samples are made on a worker once a device is open; without one, only if something reads them.
    std::shared_ptr<const AudioClip> FindClip(std::string_view name);
    std::vector<std::string> ClipNames() const;

    // Sources playing now (for diagnostics and tests).
    int playingCount() const;

    void LateUpdate() override;

    // Used by AudioSource.
    void Start(AudioSource& source);
    void Halt(AudioSource& source);
    void SetPaused(AudioSource& source, bool paused);

  private:
    struct Voice {
        unsigned source = 0;  // the OpenAL source
        Ref<AudioSource> owner;
        const AudioClip* bound = nullptr;
        float gain = -1, pitch = -1;
        int looping = -1;
    };
    void OpenDevice(const AudioOptions& options);
    void CloseDevice();
    bool Current();
    int AcquireVoice(AudioSource& source);
    void ReleaseVoice(int index);
    unsigned BufferFor(const AudioClip& clip);
    void Push(Voice& voice, const AudioSource& source, bool force);
    void Advance(AudioSource& source, double seconds);

    Engine& engine_;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::string deviceName_;
    float listenerVolume_ = 1;
    bool silenced_ = false;
    bool devicePaused_ = false;
    float Gain() const { return silenced_ ? 0.0f : listenerVolume_; }
    void PauseDevice(bool pause);
    float pushedListenerVolume_ = -1;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    std::map<const AudioClip*, unsigned> buffers_;
    std::vector<std::shared_ptr<const AudioClip>> uploaded_;  // keeps buffered clips alive
    std::vector<Voice> voices_;
    std::vector<Ref<AudioSource>> playing_;
    std::set<std::string, std::less<>> warnedClips_;
};

// Registers AudioSource and its fields under their scene-file names (Install does it too).
void RegisterAudioTypes();

}  // namespace eng
