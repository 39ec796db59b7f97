// The process's built-in clips: made once, on first read or by a worker thread started ahead of need.
#include <thread>

#include "engine/audio/ClipSynth.h"

namespace eng {

namespace {

struct BuiltIns {
    std::vector<std::shared_ptr<const AudioClip>> clips;  // in BuiltInClipNames order
    std::thread worker;

    BuiltIns() {
        for (const std::string& name : BuiltInClipNames())
            clips.push_back(AudioClip::Deferred(name, kSynthSampleRate, BuiltInClipSampleCount(name),
                                                [name] { return SynthesizeClip(name)->pcm16(); }));
    }
    ~BuiltIns() {
        if (worker.joinable()) worker.join();
    }
};

BuiltIns& Library() {
    static BuiltIns library;
    return library;
}

}  // namespace

std::shared_ptr<const AudioClip> BuiltInClip(std::string_view name) {
    for (const auto& clip : Library().clips)
        if (clip->name() == name) return clip;
    return nullptr;
}

void PrefetchBuiltInClips() {
    static std::once_flag started;
    std::call_once(started, [] {
        BuiltIns& library = Library();
        // A clip the main thread reads first is made there; the worker then finds it done.
        library.worker = std::thread([&library] {
            for (const auto& clip : library.clips)
                clip->pcm16();
        });
    });
}

}  // namespace eng
