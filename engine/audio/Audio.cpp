/*
 * Plays sources through OpenAL while keeping the playback clock itself, so a source's state never
 * depends on what the device reports. Start resolves the clip name, sets the source's state, then
 * borrows a pooled voice and a cached buffer if there is a device. LateUpdate moves the clocks on,
 * sends changed settings to the voices and sweeps out finished sources. Halt is the common way to
 * stop and gives the voice back. Device calls act on the process's current OpenAL context, so
 * Current() has to succeed before them.
 */
#include "engine/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/platform/Application.h"

namespace eng {

namespace {
// The header holds the device and context as void*, which keeps the OpenAL headers out of it;
// these two casts restore the types.
ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}
}  // namespace

Audio::Audio(Engine& engine, AudioOptions options) : engine_(engine) {
    OpenDevice(options);
}

// The service leaves the engine's systems before its device goes.
Audio::~Audio() {
    engine_.RemoveSystem(this);
    CloseDevice();
}

// A second call returns the existing service and ignores its options. Type registration runs once
// per process, however many engines install audio.
Audio& Audio::Install(Engine& engine, AudioOptions options) {
    if (auto* a = engine.Get<Audio>()) return *a;
    static std::once_flag registered;
    std::call_once(registered, RegisterAudioTypes);
    auto shared = std::make_shared<Audio>(engine, std::move(options));
    auto& a = engine.Set(shared);
    engine.AddSystem(&a);
    if (engine.hasApp())
        engine.app().lifecycle().Listen(shared, AppLifecycle::kServices, [p = &a](AppChange change) {
            switch (change) {
                case AppChange::Away:
                    p->Silence(true);
                    break;
                case AppChange::Back:
                    p->Silence(false);
                    break;
                case AppChange::LowMemory:
                    p->DropUnusedBuffers();
                    break;
            }
        });
    return a;
}

// ---- device -----------------------------------------------------------------------------------------------

void Audio::OpenDevice(const AudioOptions& options) {
    if (!options.openDevice) {
        engine_.log().Info("Audio: no output device requested; sources keep their state silently");
        return;
    }
    // A null name asks OpenAL for its default device.
    const char* wanted = options.deviceName.empty() ? nullptr : options.deviceName.c_str();
    ALCdevice* device = alcOpenDevice(wanted);
    if (!device) {
        engine_.log().Warningf("Audio: no audio device could be opened{}; the game runs without sound",
                               wanted ? fmt::format(" ('{}')", options.deviceName) : std::string());
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The context may exist and still fail to become current, so it is destroyed here, before
        // the device it belongs to.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        engine_.log().Warning(
            "Audio: the audio device opened but gave no context; the game runs without sound");
        return;
    }
    device_ = device;
    context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
    alListenerf(AL_GAIN, Gain());
    pushedListenerVolume_ = Gain();
    engine_.log().Infof("Audio: device '{}'", deviceName_);
    // The device will want the clips' samples: make them now, off the main thread.
    PrefetchBuiltInClips();
}

// Makes this engine's context current, or returns false without one. AcquireVoice, BufferFor and
// Push don't call it themselves and rely on their caller having done so.
bool Audio::Current() {
    if (!context_) return false;
    // Several engines (tests) may each hold a context; OpenAL has one current context per process.
    if (alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
    return true;
}

// The order matters: OpenAL won't delete a buffer that is still attached to a source, so voices go
// first. The context is then released, destroyed, and only after that is the device closed.
void Audio::CloseDevice() {
    if (!context_) return;
    Current();
    for (auto& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    voices_.clear();
    for (auto& [clip, buffer] : buffers_)
        alDeleteBuffers(1, &buffer);
    buffers_.clear();
    uploaded_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
    alcCloseDevice(Dev(device_));
    context_ = device_ = nullptr;
}

// ---- clips ------------------------------------------------------------------------------------------------

void Audio::AddClip(std::shared_ptr<const AudioClip> clip) {
    // Forgetting the warning lets a name that was missing earlier be reported again if it ever
    // goes missing. Sources already playing a replaced clip keep the old one through their own
    // pointer.
    if (!clip) return;
    warnedClips_.erase(clip->name());
    clips_[clip->name()] = std::move(clip);
}

// Clips added in code win over built-in ones of the same name. A built-in clip is stored in clips_
// on first use, where BufferFor later looks for the shared pointer.
std::shared_ptr<const AudioClip> Audio::FindClip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    auto c = BuiltInClip(name);
    if (!c) return nullptr;
    clips_.emplace(std::string(name), c);
    return c;
}

std::vector<std::string> Audio::ClipNames() const {
    // The set merges built-in names that FindClip has already stored in clips_, and gives the
    // result in sorted order.
    std::set<std::string> names;
    for (auto& [n, c] : clips_)
        names.insert(n);
    for (auto& n : BuiltInClipNames())
        names.insert(n);
    return {names.begin(), names.end()};
}

unsigned Audio::BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    // Clears any older error, so the check below sees only what this upload caused.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: 22050 samples make 44100. For a deferred clip, pcm16() makes the
    // samples here if no thread has yet.
    alBufferData(buffer, AL_FORMAT_MONO16, clip.pcm16().data(),
                 static_cast<ALsizei>(clip.pcm16().size() * sizeof(std::int16_t)), clip.sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        if (buffer) alDeleteBuffers(1, &buffer);
        engine_.log().Warningf("Audio: clip '{}' could not be uploaded to the device", clip.name());
        // 0 is OpenAL's "no buffer". The failure isn't cached, so the next Start tries the upload
        // again.
        return 0;
    }
    buffers_[&clip] = buffer;
    // buffers_ is keyed by raw address. Holding the clip keeps that address from being reused by
    // another clip, even after AddClip replaces this one.
    for (auto& [n, c] : clips_)
        if (c.get() == &clip) uploaded_.push_back(c);
    return buffer;
}

// ---- voices -----------------------------------------------------------------------------------------------

int Audio::AcquireVoice(AudioSource& s) {
    // The stored index counts only if that voice still names this source as its owner; a restart
    // then keeps its voice.
    if (s.voice_ >= 0 && static_cast<std::size_t>(s.voice_) < voices_.size() && voices_[s.voice_].owner == &s)
        return s.voice_;
    // An empty owner means the voice was released or its source was destroyed. A new OpenAL source
    // is made only when none is free, so the pool grows to the peak need.
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].owner) {
            voices_[i].owner = &s;
            return static_cast<int>(i);
        }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        // The "#voices" key shares the set of warned clip names to log this once.
        if (warnedClips_.insert("#voices").second)
            engine_.log().Warning("Audio: the device has no more voices; further sources play silently");
        return -1;
    }
    // Sources are heard as they are, not placed in the world.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    voices_.push_back({source, Ref<AudioSource>(&s)});
    return static_cast<int>(voices_.size() - 1);
}

void Audio::ReleaseVoice(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= voices_.size()) return;
    Voice& v = voices_[static_cast<std::size_t>(index)];
    if (Current()) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
    }
    v.owner = nullptr;
    v.bound = nullptr;
    // -1 is outside the range Push produces for these values, so the next Push sees them as
    // changed.
    v.gain = v.pitch = -1;
    v.looping = -1;
}

void Audio::Push(Voice& v, const AudioSource& s, bool force) {
    // A volume of 1.5 is sent as 1, and NaN as 0.
    float gain = s.mute ? 0.0f : std::clamp(std::isfinite(s.volume) ? s.volume : 0.0f, 0.0f, 1.0f);
    // OpenAL needs a pitch above zero, hence the 0.001 floor; Advance clamps to 0 instead, so the
    // clock itself stands still.
    float pitch = std::clamp(std::isfinite(s.pitch) ? s.pitch : 1.0f, 0.001f, 100.0f);
    int looping = s.loop ? 1 : 0;
    if (force || gain != v.gain) alSourcef(v.source, AL_GAIN, v.gain = gain);
    if (force || pitch != v.pitch) alSourcef(v.source, AL_PITCH, v.pitch = pitch);
    if (force || looping != v.looping) alSourcei(v.source, AL_LOOPING, v.looping = looping);
}

// ---- sources ----------------------------------------------------------------------------------------------

void Audio::Start(AudioSource& s) {
    auto clip = s.clip.empty() ? nullptr : FindClip(s.clip);
    if (!clip) {
        if (!s.clip.empty() && warnedClips_.insert(s.clip).second)
            engine_.log().Warningf("AudioSource on '{}': there is no audio clip '{}'", s.object().Path(),
                                   s.clip);
        Halt(s);
        return;
    }
    if (clip->sampleCount() == 0) {
        Halt(s);
        return;
    }
    // State is set before the device is touched, so the returns below for no device or no voice
    // still leave the source playing, silently.
    s.clip_ = clip;
    s.playingClip_ = s.clip;
    s.playing_ = true;
    s.paused_ = false;
    s.time_ = 0;
    // A restarted source is already listed; a second entry would advance its clock twice per
    // frame.
    if (std::none_of(playing_.begin(), playing_.end(),
                     [&](const Ref<AudioSource>& r) { return r.get() == &s; }))
        playing_.emplace_back(&s);
    if (!Current()) return;
    s.voice_ = AcquireVoice(s);
    if (s.voice_ < 0) return;
    Voice& v = voices_[static_cast<std::size_t>(s.voice_)];
    ALuint buffer = BufferFor(*clip);
    // OpenAL refuses a new buffer on a source that is playing or paused, so the voice stops first.
    alSourceStop(v.source);
    if (v.bound != clip.get()) {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        v.bound = buffer ? clip.get() : nullptr;
    }
    // Forced, because a reused voice may still carry another source's settings.
    Push(v, s, true);
    alSourceRewind(v.source);
    if (buffer) alSourcePlay(v.source);
}

// The source stays in playing_ until LateUpdate removes it, so halting inside that loop doesn't
// shift its indices.
void Audio::Halt(AudioSource& s) {
    s.playing_ = false;
    s.paused_ = false;
    s.time_ = 0;
    s.clip_.reset();
    if (s.voice_ >= 0) ReleaseVoice(s.voice_);
    s.voice_ = -1;
}

void Audio::SetPaused(AudioSource& s, bool paused) {
    if (!s.playing_ || s.paused_ == paused) return;
    s.paused_ = paused;
    if (s.voice_ >= 0 && Current()) {
        ALuint source = voices_[static_cast<std::size_t>(s.voice_)].source;
        paused ? alSourcePause(source) : alSourcePlay(source);
    }
}

void Audio::Advance(AudioSource& s, double seconds) {
    double length = s.clip_ ? s.clip_->lengthSeconds() : 0;
    double pitch = std::isfinite(s.pitch) ? std::clamp(static_cast<double>(s.pitch), 0.0, 100.0) : 1.0;
    s.time_ += seconds * pitch;
    if (length <= 0) return Halt(s);
    // With a 2 s clip at 1.9 s, a 0.05 s frame at pitch 4 gives 2.1 s: a loop goes on at 0.1 s, a
    // one-shot halts. fmod also covers a frame longer than the whole clip.
    if (s.time_ >= length) {
        if (s.loop)
            s.time_ = std::fmod(s.time_, length);
        else
            Halt(s);
    }
}

int Audio::playingCount() const {
    int n = 0;
    for (auto& r : playing_)
        if (r && r->isPlaying()) ++n;
    return n;
}

void Audio::SetListenerVolume(float volume) {
    // While silenced, Gain() stays 0, so the new volume is stored and heard only once sound
    // resumes.
    listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    // At once, so a sound started in the same frame is not heard at the old volume.
    if (Current()) {
        alListenerf(AL_GAIN, Gain());
        pushedListenerVolume_ = Gain();
    }
}

void Audio::Silence(bool silenced) {
    if (silenced == silenced_) return;
    silenced_ = silenced;
    // At once: while the app is away no frame may come to push it.
    if (Current()) {
        alListenerf(AL_GAIN, Gain());
        pushedListenerVolume_ = Gain();
    }
    PauseDevice(silenced);
    engine_.log().Info(silenced ? "Audio: silenced while the app is away"
                                : "Audio: sound resumed as the app is back");
}

void Audio::PauseDevice(bool pause) {
    // devicePaused_ changes only after a real call, so a device without the extension never counts
    // as paused and is muted by the gain alone.
    if (!device_ || pause == devicePaused_) return;
    // OpenAL Soft stops mixing altogether (no work, no battery) where the device can pause.
    if (!alcIsExtensionPresent(Dev(device_), "ALC_SOFT_pause_device")) return;
    using Call = void(ALC_APIENTRY*)(ALCdevice*);
    auto call = reinterpret_cast<Call>(
        alcGetProcAddress(Dev(device_), pause ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (!call) return;
    call(Dev(device_));
    devicePaused_ = pause;
}

int Audio::DropUnusedBuffers() {
    int dropped = 0;
    if (Current()) {
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            const AudioClip* clip = it->first;
            const bool held =
                std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.bound == clip; });
            // A bound buffer can't be deleted. Paused sources keep their voice, so theirs stay
            // too.
            if (held) {
                ++it;
                continue;
            }
            alDeleteBuffers(1, &it->second);
            // This may free the clip itself; from here on its address is only compared, not read.
            std::erase_if(uploaded_,
                          [&](const std::shared_ptr<const AudioClip>& c) { return c.get() == clip; });
            it = buffers_.erase(it);
            ++dropped;
        }
    }
    engine_.log().Info(
        fmt::format("Audio: {} sound buffers dropped (low memory); made again when played", dropped));
    return dropped;
}

void Audio::LateUpdate() {
    bool device = Current();
    if (device && pushedListenerVolume_ != Gain()) {
        alListenerf(AL_GAIN, Gain());
        pushedListenerVolume_ = Gain();
    }
    const double dt = engine_.time().unscaledDeltaTime();
    for (std::size_t i = 0; i < playing_.size(); ++i) {
        AudioSource* s = playing_[i].get();
        if (!s || !s->playing_) continue;
        // Checked before Advance, so the old clip gets no further time under the new name.
        if (s->clip != s->playingClip_) {
            Halt(*s);  // a new clip stops the old one
            continue;
        }
        if (!s->paused_ && !silenced_) Advance(*s, dt);  // away, the device holds them where they are
        // Advance may just have halted the source and cleared its voice, so both are tested again.
        if (s->playing_ && s->voice_ >= 0 && device)
            Push(voices_[static_cast<std::size_t>(s->voice_)], *s, false);
    }
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                  [](const Ref<AudioSource>& r) { return !r || !r->playing_; }),
                   playing_.end());
    // Voices of destroyed sources fall silent and return to the pool.
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].owner && voices_[i].bound) ReleaseVoice(static_cast<int>(i));
}

}  // namespace eng
