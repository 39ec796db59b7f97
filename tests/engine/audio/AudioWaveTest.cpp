// Sound on and off, measured in what OpenAL Soft's wave writer records.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// Zeros and an empty sample list mean that nothing was parsed. ReadWave reports failure this way,
// so callers must check the fields before they trust the samples.
struct Wave {
    int channels = 0, bits = 0, rate = 0, format = 0;
    std::vector<std::int16_t> samples;
};

// Copies the bytes because a chunk field need not be aligned for a 32-bit read. The value is taken
// in the host's byte order, which matches WAVE on little-endian machines.
std::uint32_t U32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t U16(const char* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Reads a 16-bit PCM WAVE file; an unfinished header (size 0) takes the data to the end of the file.
Wave ReadWave(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wave w;
    // The outer header is 12 bytes: "RIFF", a size and "WAVE". A file that could not be opened
    // yields no bytes and also returns the empty Wave here.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return w;
    std::size_t at = 12;
    // A chunk starts with a 4-byte name and a 4-byte size, so at least 8 bytes must remain before
    // either is read.
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        std::size_t size = U32(bytes.data() + at + 4);
        std::size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            w.format = U16(bytes.data() + body);
            w.channels = U16(bytes.data() + body + 2);
            w.rate = static_cast<int>(U32(bytes.data() + body + 4));
            w.bits = U16(bytes.data() + body + 14);
            // WAVE_FORMAT_EXTENSIBLE: the real format is the start of the sub-format GUID.
            if (w.format == 0xFFFE && size >= 40 && body + 26 <= bytes.size())
                w.format = U16(bytes.data() + body + 24);
        } else if (id == "data") {
            // The subtraction cannot wrap, since the loop condition guarantees that body is within
            // the file. A size larger than what is left is cut to it.
            if (size == 0 || size > bytes.size() - body) size = bytes.size() - body;
            w.samples.resize(size / 2);
            std::memcpy(w.samples.data(), bytes.data() + body, w.samples.size() * 2);
            // Stops at the first data chunk, so the format fields are filled only if "fmt " came
            // before it, as WAVE requires.
            return w;
        }
        // Chunks are padded to an even length: one with 5 bytes of content at offset 20 is
        // followed by the next at 26, not 25.
        at = body + size + (size & 1);
    }
    return w;
}

// Gives the level as a fraction of full scale: a constant 16384 yields 0.5. The sum is kept in
// double because squares of 16-bit samples would soon overflow an int.
double Rms(const std::vector<std::int16_t>& s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (auto v : s)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size())) / 32768.0;
}

class AudioWaveTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = new test::TempDir();
        out = dir->path() / "out.wav";
        // The temporary stream is closed at the end of this statement, so the configuration is
        // completely on disk before the library can read it.
        std::ofstream(dir->path() / "alsoft.conf") << "[general]\n"
                                                      "drivers = wave\n"
                                                      "channels = mono\n"
                                                      "sample-type = int16\n"
                                                      "frequency = 22050\n"
                                                      "[wave]\n"
                                                      "file = "
                                                   << out.string() << "\n";
        // Read once, when the library first starts up.
        setenv("ALSOFT_CONF", (dir->path() / "alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite() { delete dir; }

    // Plays a looping engine sound for about a third of a second of real time at the listener volume;
    // returns the RMS of what the device wrote.
    static double Record(float listenerVolume, float sourceVolume = 1, bool mute = false) {
        {
            // Lives in an inner block so that the engine and its device are gone before ReadWave
            // opens the file.
            test::Headless h;
            auto& audio = Audio::Install(h.engine);
            EXPECT_TRUE(audio.hasDevice()) << "the wave writer did not open";
            audio.SetListenerVolume(listenerVolume);
            auto* obj = h.engine.CreateObject("Engine");
            auto* s = obj->AddComponent<AudioSource>();
            s->clip = "EngineLow";
            s->loop = true;
            s->volume = sourceVolume;
            s->mute = mute;
            s->Play();
            // The wave writer mixes in real time.
            for (int i = 0; i < 18; ++i) {
                h.Frames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }  // closing the device finishes the file
        Wave w = ReadWave(out);
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.channels, 1);
        // Guards the silent cases: an empty recording has an RMS of 0 and would otherwise pass as
        // silence.
        EXPECT_GT(w.samples.size(), 2000u) << "too little was recorded";
        return Rms(w.samples);
    }

    // Static, because the suite setup and Record() use them without a test object; the folder must
    // last until the final recording has been read.
    static test::TempDir* dir;
    static std::filesystem::path out;
};
test::TempDir* AudioWaveTest::dir = nullptr;
std::filesystem::path AudioWaveTest::out;

TEST_F(AudioWaveTest, SoundIsHeardAtListenerVolumeOneAndSilentAtZero) {
    struct Case {
        const char* name;
        float listener, source;
        bool mute;
        bool heard;
    };
    // The first row is the audible reference, and the others change one setting from it, so a
    // silent result points to that setting.
    const Case cases[] = {
        {"sound on", 1, 1, false, true},
        {"listener volume 0", 0, 1, false, false},
        {"source volume 0", 1, 0, false, false},
        {"muted source", 1, 1, true, false},
    };
    for (const auto& c : cases) {
        // The recordings share one output path, and Record() reads its own before the next begins.
        // The silence limit of 1e-4 is about 3 steps of a 16-bit sample, so tiny rounding noise is
        // tolerated.
        double rms = Record(c.listener, c.source, c.mute);
        if (c.heard)
            EXPECT_GT(rms, 0.05) << c.name;
        else
            EXPECT_LT(rms, 1e-4) << c.name;
    }
}

}  // namespace
}  // namespace eng
