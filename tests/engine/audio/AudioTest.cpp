/*
 * Checks the audio layer from the outside: what a source reports about playing and time, what the
 * OpenAL listener is set to, which warnings come and how the built-in clips sound. Most tests
 * install Audio on an engine, set up a source while its object is inactive, then play it and run
 * frames, so that time advances in known steps. One table runs twice, with the null device and
 * with none, to hold both to the same game-visible state. The clip synthesis test needs neither
 * engine nor device.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include <AL/al.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Registry.h"
#include "engine/platform/Application.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

class AudioTest : public test::EngineFixture {
  protected:
    // Runs once before the suite's first test and so before a device is opened. OpenAL Soft then
    // picks its null backend, which plays in real time without any sound hardware.
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }

    // The object stays inactive until playOnAwake is cleared and the clip is set; otherwise
    // enabling the component could start it with the wrong settings.
    AudioSource* Source(const std::string& clip, bool loop = false) {
        auto* obj = engine.CreateObject("Speaker");
        obj->SetActive(false);
        auto* s = obj->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        s->loop = loop;
        obj->SetActive(true);
        return s;
    }
    int Count(LogLevel level, std::string_view part) const {
        int n = 0;
        for (const auto& l : capture->Lines())
            if (l.level == level && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(AudioTest, NullDriverGivesADevice) {
    auto& audio = Audio::Install(engine);
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_EQ(Count(LogLevel::Warning, "Audio"), 0);
}

// The same table with the null device and with none: the game sees the same state.
TEST_F(AudioTest, SourcesKeepTheirStateWithOrWithoutADevice) {
    // Each row gets a stopped source with the 0.05 s clip, and may change it before playing.
    struct Case {
        const char* name;
        std::function<void(AudioSource&, test::Headless&)> act;
        bool playing;
        float time;  // expected seconds into the clip, < 0: not checked
    };
    const Case cases[] = {
        {"one-shot plays",
         [](AudioSource& s, test::Headless& h) {
             s.Play();
             h.RunSeconds(0.04f);
         },
         true, 0.04f},
        {"one-shot ends after its length",
         [](AudioSource& s, test::Headless& h) {
             s.Play();
             // 0.08 s is past the end of the 0.05 s clip, so the source stops by itself and its
             // time goes back to 0.
             h.RunSeconds(0.08f);
         },
         false, 0},
        {"pitch 2 ends twice as soon",
         [](AudioSource& s, test::Headless& h) {
             // "Crash" is 0.9 s long and lasts 0.45 s at pitch 2: still playing after 0.4 s, over
             // after 0.5 s.
             s.clip = "Crash";
             s.pitch = 2;
             s.Play();
             h.RunSeconds(0.4f);
             EXPECT_TRUE(s.isPlaying());
             h.RunSeconds(0.1f);
         },
         false, 0},
        {"loop keeps playing and wraps",
         [](AudioSource& s, test::Headless& h) {
             s.loop = true;
             s.Play();
             h.RunSeconds(0.16f);  // 3.2 lengths of 0.05 s
         },
         true, 0.01f},
        {"stop", [](AudioSource& s, test::Headless& h) { s.loop = true, s.Play(), h.Frames(1), s.Stop(); },
         false, 0},
        {"play again restarts",
         [](AudioSource& s, test::Headless& h) {
             s.loop = true;
             s.Play();
             h.RunSeconds(0.02f);
             // A second Play starts from the beginning. Had it been ignored, the time would be
             // 0.04 and not 0.02.
             s.Play();
             h.RunSeconds(0.02f);
         },
         true, 0.02f},
        {"new clip stops at once",
         [](AudioSource& s, test::Headless& h) {
             s.loop = true;
             s.Play();
             // No frame follows, so the change of clip alone has to make isPlaying false.
             s.clip = "Crash";
         },
         false, -1},
        {"time scale 0 does not pause sound",
         [](AudioSource& s, test::Headless& h) {
             // Sound follows real frame time and not game time: the clip ends within these 0.1 s,
             // where scaled time would leave it playing at 0.
             h.engine.time().timeScale = 0;
             s.Play();
             h.RunSeconds(0.1f);
             // Put back because the rows of one pass share this engine.
             h.engine.time().timeScale = 1;
         },
         false, 0},
        {"mute keeps playing",
         [](AudioSource& s, test::Headless& h) { s.mute = true, s.Play(), h.RunSeconds(0.02f); }, true,
         0.02f},
        {"pause holds the time",
         [](AudioSource& s, test::Headless& h) {
             s.Play();
             h.RunSeconds(0.02f);
             s.Pause();
             // The 0.2 s of pause do not count, though they are longer than the clip: 0.02 before
             // and 0.02 after make 0.04.
             h.RunSeconds(0.2f);
             EXPECT_TRUE(s.isPaused());
             s.UnPause();
             h.RunSeconds(0.02f);
         },
         true, 0.04f},
        {"deactivation stops",
         [](AudioSource& s, test::Headless& h) { s.loop = true, s.Play(), s.object().SetActive(false); },
         false, 0},
        {"play on awake plays on each enable",
         [](AudioSource& s, test::Headless& h) {
             s.loop = true;
             s.playOnAwake = true;
             // The object was already enabled with playOnAwake off, so it has to go off and on
             // again. No frame follows, hence the expected time of 0.
             s.object().SetActive(false);
             s.object().SetActive(true);
         },
         true, 0},
        {"volume and pitch are kept as set",
         [](AudioSource& s, test::Headless& h) {
             s.volume = 0.6f;
             s.pitch = 1.5f;
             s.loop = true;
             s.Play();
             // Time is counted in seconds of the clip, so one frame of 0.02 s at pitch 1.5 moves
             // it by 0.03.
             h.Frames(1);
             EXPECT_EQ(s.volume, 0.6f);
             EXPECT_EQ(s.pitch, 1.5f);
         },
         true, 0.03f},
    };
    for (bool device : {true, false}) {
        // Each pass has its own engine and log, so the two device settings do not mix and the
        // warnings can be counted per pass. That is also why the source is built by hand here:
        // Source() uses the fixture's engine.
        test::Headless h;
        auto& audio =
            Audio::Install(h.engine, {.openDevice = true, .deviceName = device ? "" : "No Such Device"});
        ASSERT_EQ(audio.hasDevice(), device);
        for (const auto& c : cases) {
            auto* obj = h.engine.CreateObject("Speaker");
            obj->SetActive(false);
            auto* s = obj->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->clip = "ButtonClick";  // 0.05 s
            obj->SetActive(true);
            c.act(*s, h);
            const std::string where = std::string(c.name) + (device ? " (device)" : " (no device)");
            EXPECT_EQ(s->isPlaying(), c.playing) << where;
            if (c.time >= 0) {
                EXPECT_NEAR(s->time(), c.time, 1e-3f) << where;
            }
            // Several rows end with a looping source still playing. Destroying it must stop its
            // voice, or playingCount would not be 0 at the end.
            h.engine.Destroy(obj);
            h.Frames(1);
        }
        int warnings = 0;
        for (const auto& l : h.capture->Lines())
            if (l.level == LogLevel::Warning) ++warnings;
        EXPECT_EQ(warnings, device ? 0 : 1) << "exactly one warning without a device";
        EXPECT_EQ(audio.playingCount(), 0);
    }
}

// Away, nothing is heard and sources hold their place; back, they go on; the player's own volume stays.
TEST_F(AudioTest, AwayItIsSilentAndSourcesHoldTheirPlace) {
    auto& audio = Audio::Install(engine);
    ASSERT_TRUE(audio.hasDevice());
    audio.SetListenerVolume(0.5f);
    AudioSource* music = Source("MenuMusic", true);
    music->Play();
    RunSeconds(0.5f);
    const float before = music->time();
    EXPECT_GT(before, 0.4f);
    // Asks OpenAL itself and not the Audio object, so it sees what is really applied. It starts at
    // -1 because a failed query leaves the variable as it was, and that must not pass for silence.
    auto gain = [] {
        float g = -1;
        alGetListenerf(AL_GAIN, &g);
        return g;
    };
    EXPECT_FLOAT_EQ(gain(), 0.5f);
    app->lifecycle().Report(AppEvent::WillEnterBackground);
    EXPECT_TRUE(audio.silenced());
    EXPECT_FLOAT_EQ(gain(), 0.0f) << "at once: no frame may come while away";
    // Silencing changes the gain in OpenAL and not the stored volume, which is what the player
    // chose.
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.5f);
    // Frames do run here while the app is away, and the source must neither advance nor count as
    // stopped.
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(music->time(), before);
    EXPECT_TRUE(music->isPlaying());
    audio.SetListenerVolume(0.25f);  // the settings page while away, say: still nothing heard
    EXPECT_FLOAT_EQ(gain(), 0.0f);
    app->lifecycle().Report(AppEvent::WillEnterForeground);
    EXPECT_FALSE(audio.silenced());
    // The return applies the volume set while away, 0.25, and not the 0.5 from before.
    EXPECT_FLOAT_EQ(gain(), 0.25f);
    RunSeconds(0.2f);
    EXPECT_GT(music->time(), before + 0.1f);
}

TEST_F(AudioTest, LowMemoryDropsTheBuffersNoVoiceHolds) {
    auto& audio = Audio::Install(engine);
    ASSERT_TRUE(audio.hasDevice());
    AudioSource* music = Source("MenuMusic", true);
    AudioSource* ambience = Source("Ambience", true);
    music->Play();
    ambience->Play();
    RunSeconds(0.2f);
    // Stopping gives up the hold on the buffer, while the music's voice keeps its own. So exactly
    // one buffer can go.
    ambience->Stop();
    app->lifecycle().Report(AppEvent::LowMemory);
    EXPECT_TRUE(capture->Contains("Audio: 1 sound buffers dropped (low memory); made again when played"));
    EXPECT_TRUE(music->isPlaying());
    ambience->Play();  // its buffer made again
    RunSeconds(0.2f);
    EXPECT_TRUE(ambience->isPlaying());
    EXPECT_GT(ambience->time(), 0.1f);
    EXPECT_EQ(audio.DropUnusedBuffers(), 0) << "both are held by their voices now";
}

TEST_F(AudioTest, ListenerVolumeIsClamped) {
    auto& audio = Audio::Install(engine);
    struct Case {
        float set, expected;
    };
    // NAN needs its own row: comparisons with it are false, so a plain clamp to 0..1 would let it
    // through. It has to end as 0.
    for (auto c : {Case{0, 0}, Case{1, 1}, Case{0.25f, 0.25f}, Case{-2, 0}, Case{7, 1}, Case{NAN, 0}}) {
        audio.SetListenerVolume(c.set);
        Frames(1);
        EXPECT_EQ(audio.listenerVolume(), c.expected) << c.set;
    }
}

TEST_F(AudioTest, UnknownClipsAndDisabledSourcesWarnOnce) {
    Audio::Install(engine);
    AudioSource* s = Source("Nope");
    for (int i = 0; i < 3; ++i)
        s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Count(LogLevel::Warning, "AudioSource on 'Speaker': there is no audio clip 'Nope'"), 1);

    s->clip = "ButtonClick";
    // The clip is valid now, so the refusal can come just from the component being disabled.
    s->SetEnabled(false);
    for (int i = 0; i < 3; ++i)
        s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Count(LogLevel::Warning, "cannot play while disabled"), 1);

    // An empty clip is silence, not an error.
    s->SetEnabled(true);
    s->clip.clear();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Count(LogLevel::Warning, ""), 2);
}

TEST_F(AudioTest, ClipsAddedInCodeAndCopiesOfSources) {
    auto& audio = Audio::Install(engine);
    // 2205 samples at 22050 per second are 0.1 s. The 441 at 44100 below are 0.01 s, with the
    // round brackets giving 441 samples of value 1000 and not a list of two.
    std::vector<float> tone(2205);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.2f);
    audio.AddClip(AudioClip::FromFloat("Beep", tone, 22050));
    audio.AddClip(AudioClip::FromPcm16("Blip", std::vector<std::int16_t>(441, 1000), 44100));
    EXPECT_NEAR(audio.FindClip("Beep")->lengthSeconds(), 0.1f, 1e-6f);
    EXPECT_NEAR(audio.FindClip("Blip")->lengthSeconds(), 0.01f, 1e-6f);
    EXPECT_EQ(audio.FindClip("Missing"), nullptr);
    EXPECT_THAT(audio.ClipNames(), ::testing::IsSupersetOf({"Beep", "Blip", "MenuMusic", "Skid"}));

    AudioSource* s = Source("Beep", true);
    s->Play();
    Frames(2);
    // An instantiated copy keeps the settings but starts stopped (and plays on its own enable).
    Object* copy = engine.Instantiate(s->object());
    auto* c = copy->GetComponent<AudioSource>();
    EXPECT_EQ(c->clip, "Beep");
    EXPECT_TRUE(c->loop);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(audio.playingCount(), 1);

    // Destroyed sources give their voices back: many come and go without running out.
    for (int round = 0; round < 5; ++round) {
        std::vector<Object*> made;
        for (int i = 0; i < 100; ++i) {
            // Looping, so none of them ends on its own: the count of 101 is these hundred and the
            // first source, and the voices can come back just through Destroy.
            AudioSource* m = Source("Beep", true);
            m->Play();
            made.push_back(&m->object());
        }
        Frames(1);
        EXPECT_EQ(audio.playingCount(), 101);
        for (Object* o : made)
            engine.Destroy(o);
        Frames(1);
    }
    EXPECT_EQ(audio.playingCount(), 1);
    // Five rounds ask for 500 voices in all. If destroyed sources kept theirs, a limited supply
    // would run out and this warning would appear.
    EXPECT_EQ(Count(LogLevel::Warning, "no more voices"), 0);
}

TEST(ClipSynthTest, BuiltInClipsAreAudibleDeterministicAndLoopCleanly) {
    struct Case {
        const char* name;
        float seconds;
        bool loop;
    };
    const Case cases[] = {
        {"EngineIdle", 1, true},      {"EngineLow", 1, true},
        {"EngineHigh", 1, true},      {"Skid", 1, true},
        {"Rolling", 1, true},         {"Nitro", 1, true},
        {"Crash", 0.9f, false},       {"GearChange", 0.22f, false},
        {"StarPickup", 0.55f, false}, {"ButtonClick", 0.05f, false},
        {"MenuMusic", 4.8f, true},    {"LevelMusic", 4, true},
        {"Ambience", 4, true},
    };
    // Ties the table to the list of built-in clips: a clip added or removed there fails here until
    // the table follows.
    EXPECT_EQ(BuiltInClipNames().size(), std::size(cases));
    for (const auto& c : cases) {
        auto clip = SynthesizeClip(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_NEAR(clip->lengthSeconds(), c.seconds, 1e-3f) << c.name;
        EXPECT_GT(clip->Rms(), 0.03f) << c.name;
        EXPECT_EQ(SynthesizeClip(c.name)->pcm16(), clip->pcm16()) << c.name << " is the same every time";
        // The shared clip knows its length before its samples exist, and they are the same samples.
        auto shared = BuiltInClip(c.name);
        ASSERT_TRUE(shared) << c.name;
        // Asked before pcm16(), because the count must be right without the samples having been
        // made.
        EXPECT_EQ(shared->sampleCount(), clip->sampleCount()) << c.name;
        EXPECT_EQ(shared->pcm16(), clip->pcm16()) << c.name;
        const auto& pcm = clip->pcm16();
        if (c.loop) {
            // The last sample runs on into the first: no click where the loop joins.
            float jump = std::fabs(pcm.back() - pcm.front()) / 32768.0f;
            float typical = 0;
            for (std::size_t i = 1; i < pcm.size(); ++i)
                typical += std::fabs(pcm[i] - pcm[i - 1]) / 32768.0f;
            typical /= static_cast<float>(pcm.size() - 1);
            // The step over the join is measured against the clip's own average step. A noisy clip
            // that averages 0.02 may jump by 0.16, while a smooth one gets the floor of 0.05.
            EXPECT_LT(jump, std::max(0.05f, 8 * typical)) << c.name;
        } else {
            // 400 of 32768 is about 1.2 % of full scale, low enough for the clip to stop there
            // without a click.
            EXPECT_LT(std::abs(pcm.back()), 400) << c.name << " fades out";
        }
    }
    EXPECT_EQ(SynthesizeClip("Nothing"), nullptr);
    EXPECT_EQ(BuiltInClip("Nothing"), nullptr);
}

TEST_F(AudioTest, SceneFieldsAndOperations) {
    Audio::Install(engine);
    const TypeInfo* type = Types().Find("AudioSource");
    ASSERT_NE(type, nullptr);
    auto* obj = engine.CreateObject("Music");
    // Inactive while the fields are set one by one, in no fixed order of importance. Enabling then
    // starts playback by playOnAwake with the clip and the loop flag in place.
    obj->SetActive(false);
    auto* s = obj->AddComponent<AudioSource>();
    FieldIO io;
    const Json fields = {{"clip", "MenuMusic"}, {"loop", true},        {"volume", 0.6},
                         {"pitch", 1.0},        {"playOnAwake", true}, {"mute", false}};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = FindField(*type, it.key());
        ASSERT_NE(f, nullptr) << it.key();
        EXPECT_TRUE(f->set(s, it.value(), io)) << it.key();
    }
    // A value of the wrong type is refused, and the volume check below shows that the earlier 0.6
    // is kept.
    EXPECT_FALSE(FindField(*type, "volume")->set(s, "loud", io));
    obj->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume, 0.6f);
    // Operations are called by name here, and the result says whether the name was found; the
    // effect shows at once, without a frame.
    EXPECT_TRUE(s->CallOp("Stop"));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->CallOp("Play"));
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace eng
