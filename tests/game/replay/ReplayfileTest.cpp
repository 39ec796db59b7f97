// The replay file: what goes in comes out, runs of equal frames cost nothing, a run of 100 s in a window
// fits in 32 KiB, and anything but a whole file of this format is refused with what is wrong.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "game/replay/Replayfile.h"

namespace {

// Builds one input event in a single expression; the defaults leave out what a kind does not use.
// A touch passes its finger as `id` and its place as `x` and `y`, a key only its name.
Tapeevent Ev(Tapeevent::Kind kind, std::string name = {}, int id = 0, float x = 0, float y = 0) {
    return Tapeevent::Of(kind, std::move(name), id, x, y);
}

// A run with something in each part of the format, so that a field dropped or swapped on the way
// shows up as a difference. HeadThen also takes its header from here, with held input, frames and
// poses emptied.
Replay Sample() {
    Replay r;
    r.gameVersion = "1.2.3";
    r.level = 7;
    r.vehicle = "Bike3";
    // Needs more than 32 bits, so a digest cut to 32 on the way would not compare equal.
    r.levelDigest = 0x1234567890abcdefull;
    r.vehicleDigest = 42;
    r.outcome = Replay::Outcome::Finished;
    r.runSeconds = 41.26f;
    // 17 is odd, so no byte value repeats within 256 entries, and a state that is shifted or
    // reordered cannot pass for the right one.
    for (std::size_t i = 0; i < r.randomState.size(); ++i)
        r.randomState[i] = static_cast<std::uint8_t>(i * 17);
    r.stepPhase = 0.6666667f;
    r.fromProcessStart = true;
    r.screenWidth = 640;
    r.screenHeight = 360;
    r.timeScale = 1;
    r.classWide = R"({"Levelselection.Currentlevel":7})";
    r.prefs = R"({"format":1,"ints":{"Totalcash":100},"floats":{},"strings":{}})";
    r.held = {Ev(Tapeevent::KeyDown, "Up"), Ev(Tapeevent::TouchDown, {}, 2, 10.5f, 20.25f)};
    r.frames.push_back({1.0f / 60, {Ev(Tapeevent::KeyDown, "Left"), Ev(Tapeevent::KeyUp, "Up")}});
    // With the frame before them these make 51 frames of one length, of which only the first has
    // events: equal lengths must not lead the encoder to spread or lose events.
    for (int i = 0; i < 50; ++i)
        r.frames.push_back({1.0f / 60, {}});
    // Many kinds of event in one frame, whose order must survive too. The length differs slightly
    // from 1/60 s, so it must not be merged with the frames before it.
    r.frames.push_back(
        {0.016702f,
         {Ev(Tapeevent::Axis, "Horizontal", 0, -0.75f), Ev(Tapeevent::Button, "Boost", 1),
          Ev(Tapeevent::TouchMove, {}, 2, 11, 22), Ev(Tapeevent::TouchUp, {}, 2, 11, 22),
          Ev(Tapeevent::MouseMove, {}, 0, 320, 180), Ev(Tapeevent::MouseButton, {}, 1, 0, 1),
          Ev(Tapeevent::Scroll, {}, 0, -1.5f), Ev(Tapeevent::Text, "Anna"), Ev(Tapeevent::ReleaseAll)}});
    r.frames.push_back({1.0f / 3, {}});  // a long frame, as the clock caps it
    r.frames.push_back({0.0171f, {}});
    r.frames.push_back({0.0171f, {}});
    // Six seconds of poses, one each 0.02 s: swinging 40 units to either side, bobbing between 0.9
    // and 1.1, and advancing 0.5 units a step.
    for (int i = 0; i < 300; ++i) {
        float t = static_cast<float>(i) * 0.02f;
        r.poses.push_back({{std::sin(t) * 40, 1 + 0.1f * std::cos(3 * t), t * 25},
                           eng::Quat::Euler(2 * std::sin(t), t * 30, 0)});
    }
    return r;
}

std::string Encoded(const Replay& r) {
    return Replayfile::Encode(r);
}

TEST(Replayfile, WhatGoesInComesOut) {
    const Replay r = Sample();
    Replay back;
    std::string error;
    // Asserted, since after a failed decode the comparisons below would only add noise to the one
    // useful message.
    ASSERT_TRUE(Replayfile::Decode(Encoded(r), back, error)) << error;
    EXPECT_EQ(back.gameVersion, r.gameVersion);
    EXPECT_EQ(back.level, r.level);
    EXPECT_EQ(back.vehicle, r.vehicle);
    EXPECT_EQ(back.levelDigest, r.levelDigest);
    EXPECT_EQ(back.vehicleDigest, r.vehicleDigest);
    EXPECT_EQ(back.outcome, r.outcome);
    EXPECT_EQ(back.runSeconds, r.runSeconds);
    EXPECT_EQ(back.randomState, r.randomState);
    EXPECT_EQ(back.stepPhase, r.stepPhase);
    EXPECT_EQ(back.fromProcessStart, r.fromProcessStart);
    EXPECT_EQ(back.screenWidth, 640);
    EXPECT_EQ(back.screenHeight, 360);
    EXPECT_EQ(back.classWide, r.classWide);
    EXPECT_EQ(back.prefs, r.prefs);
    EXPECT_EQ(back.held, r.held);
    // Frame lengths bit for bit: a replay runs the same frames.
    ASSERT_EQ(back.frames.size(), r.frames.size());
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        EXPECT_EQ(std::memcmp(&back.frames[i].seconds, &r.frames[i].seconds, 4), 0) << "frame " << i;
        EXPECT_EQ(back.frames[i].events, r.frames[i].events) << "frame " << i;
    }
    // The sizes must match before the loop, which indexes both lists by the length of the
    // original.
    ASSERT_EQ(back.poses.size(), r.poses.size());
    for (std::size_t i = 0; i < r.poses.size(); ++i) {
        // Unlike frames and events, poses need not come back exactly: the format may round them
        // within these tolerances.
        EXPECT_LT(eng::Distance(back.poses[i].position, r.poses[i].position), 0.002f) << "pose " << i;
        EXPECT_LT(eng::Angle(back.poses[i].rotation, r.poses[i].rotation), 0.05f) << "pose " << i;
    }
}

TEST(Replayfile, EqualFramesAreStoredOnce) {
    Replay r = Sample();
    // Without poses the size depends on little but the frames, which keeps the allowance of 16
    // bytes below meaningful.
    r.poses.clear();
    const std::size_t base = Encoded(r).size();
    // zlib alone could not pass this: it packs about 1000 to 1 at best, so even one byte a frame
    // would cost nearly 100 bytes. Equal frames have to be counted, not written out.
    r.frames.insert(r.frames.end(), 100000, Tapeframe{1.0f / 60, {}});
    EXPECT_LT(Encoded(r).size(), base + 16);
}

// A player's 100 s in a window: frames of 16.7 ms with a wall clock's jitter, keys pressed and let go
// every second or so, a finger on the screen for a while, and the vehicle's pose at every step of a
// course of bends, hills and bumps.
TEST(Replayfile, AHundredSecondsInAWindowFitIn32KiB) {
    // Keeps the sample's header and held input, so the limit covers a whole file and not just its
    // frames and poses.
    Replay r = Sample();
    r.frames.clear();
    r.poses.clear();
    std::uint32_t seed = 7;
    // A small generator with a fixed seed, so the test does not vary from run to run. Unsigned
    // overflow wraps by design. The top 24 bits fit a float exactly, so the result is at least
    // -0.5 and stays below 0.5.
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    };
    const char* keys[] = {"Up", "Left", "Right", "Down", "Space"};
    for (int i = 0; i < 6000; ++i) {
        // The length is counted in ticks of 0.1 ms: 167, or 166 on each third frame, which
        // averages 60 Hz. The cast cuts the jitter toward zero: a noise of 0.4 gives 2.4, so 2
        // ticks, and a frame of 16.9 ms, or 16.8 on a third frame.
        Tapeframe f;
        // A wall clock at 60 Hz with a few tenths of a millisecond of jitter, in the program's ticks.
        f.seconds = static_cast<float>(
            static_cast<double>(167 - (i % 3 == 0) + static_cast<int>(noise() * 6)) * 1e-4);
        // Both lines divide by 45, so a release names the key last pressed: frame 45 presses Left
        // and frame 65, still in block 1, lets it go.
        if (i % 45 == 0) f.events.push_back(Ev(Tapeevent::KeyDown, keys[(i / 45) % 5]));
        if (i % 45 == 20) f.events.push_back(Ev(Tapeevent::KeyUp, keys[(i / 45) % 5]));
        // Ten seconds of touch, a sixth of a minute into the second half, with noisy coordinates
        // that compress poorly.
        if (i >= 3000 && i < 3600)
            f.events.push_back(Ev(Tapeevent::TouchMove, {}, 1, 100 + noise() * 40, 80 + noise() * 40));
        r.frames.push_back(f);
    }
    eng::Vec3 p{0, 1, 0};
    float yaw = 0, speed = 0;
    // 5000 steps of 0.02 s cover the same 100 s as the 6000 frames above.
    for (int i = 0; i < 5000; ++i) {
        float t = static_cast<float>(i) * 0.02f;
        // Reaches the top speed of 45 after 225 steps, or 4.5 s; from then on a step covers 0.9
        // units.
        speed = std::min(45.0f, speed + 0.2f);
        yaw += std::sin(t * 0.4f) * 1.5f;
        // Pitching over hills and rocking on the springs, with a little shake from the road.
        eng::Quat q = eng::Quat::Euler(3 * std::sin(t * 1.3f) + noise() * 0.05f, yaw, 2 * std::sin(t * 2.1f));
        // The position is summed along the heading, so path and rotation belong together as in a
        // real drive. The height is then overwritten by its own curve, so pitch does not add up
        // into a climb.
        p = p + q * eng::Vec3{0, 0, speed * 0.02f};
        p.y = 1 + 2 * std::sin(t * 0.2f) + noise() * 0.002f;
        r.poses.push_back({p, q});
    }
    const std::string bytes = Encoded(r);
    EXPECT_LE(bytes.size(), 32u * 1024u);
    Replay back;
    std::string error;
    ASSERT_TRUE(Replayfile::Decode(bytes, back, error)) << error;
    ASSERT_EQ(back.frames.size(), r.frames.size());
    // The size must not be bought with lost input: frames are compared whole, length and events.
    for (std::size_t i = 0; i < r.frames.size(); ++i)
        ASSERT_EQ(back.frames[i], r.frames[i]) << "frame " << i;
    std::printf("a run of 100 s in a window: %zu bytes\n", bytes.size());
}

// A file around a payload of our own making, with a right checksum, as a hostile one would be.
std::string Wrap(const std::string& payload, std::uint8_t format = Replayfile::kFormat,
                 std::uint32_t claimedBytes = 0) {
    // compress2 takes `size` as the room available and returns the length used. The buffer
    // therefore starts at zlib's worst case and is cut afterwards; otherwise the packed size and
    // checksum would cover the unused tail.
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
              static_cast<uLong>(payload.size()), 9);
    packed.resize(size);
    // Writes the low byte first on any machine: 1000 is 0x3E8 and becomes E8 03 00 00.
    auto le = [](std::uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
        return s;
    };
    // Taken over the packed bytes, not the payload, so a payload that makes no sense still passes
    // the checksum and reaches the checks behind it.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size())));
    // The header is 20 bytes: the mark, the format at byte 4, three zeros, then the unpacked size
    // at 8, the packed size at 12 and the checksum at 16. A `claimedBytes` of 0 stands for the
    // true size.
    return std::string("SDRP") + static_cast<char>(format) + std::string(3, '\0') +
           le(claimedBytes ? claimedBytes : static_cast<std::uint32_t>(payload.size())) +
           le(static_cast<std::uint32_t>(packed.size())) + le(crc) + packed;
}

// The payload of Sample() up to its frames, then `rest`.
std::string HeadThen(const std::string& rest) {
    // With the lists emptied, the payload ends in their three counts, which can be cut off and
    // replaced by `rest`.
    Replay r = Sample();
    r.held.clear();
    r.frames.clear();
    r.poses.clear();
    const std::string whole = Encoded(r);
    std::string payload(static_cast<std::size_t>(whole.size() - 20), '\0');
    uLongf got = 0;
    std::uint32_t n = 0;
    // The unpacked size from the header tells how much room the payload needs. It is copied in the
    // machine's own byte order, which matches the file on little-endian machines.
    std::memcpy(&n, whole.data() + 8, 4);
    payload.resize(n);
    got = n;
    uncompress(reinterpret_cast<Bytef*>(payload.data()), &got,
               reinterpret_cast<const Bytef*>(whole.data() + 20), static_cast<uLong>(whole.size() - 20));
    // The empty held, frames and poses are three zero bytes at the end.
    payload.resize(payload.size() - 3);
    return payload + rest;
}

TEST(Replayfile, RefusesWhatIsNotAWholeFileOfThisFormat) {
    const std::string good = Encoded(Sample());
    struct Case {
        // `what` labels a failure, `bytes` builds the file when its case runs, and `error` is only
        // a part of the expected message, so the wording around it may change.
        const char* what;
        std::function<std::string()> bytes;
        const char* error;
    };
    // The hand-made payloads pass their length to std::string because they contain zero bytes, at
    // which a plain literal would end.
    const Case cases[] = {
        {"nothing", [] { return std::string(); }, "not a replay file"},
        {"another file", [] { return std::string("{\"steps\": []}"); }, "not a replay file"},
        {"cut in its header", [&] { return good.substr(0, 12); }, "ends too soon"},
        {"cut in its content", [&] { return good.substr(0, good.size() - 10); }, "ends too soon"},
        {"a byte added", [&] { return good + "x"; }, "bytes after its end"},
        {"a byte changed",
         [&] {
             // Works on a copy, as the other cases still need `good` intact. One flipped bit in
             // the middle lands in the packed content.
             std::string b = good;
             b[b.size() / 2] ^= 0x40;
             return b;
         },
         "checksum"},
        {"a newer format",
         [&] {
             std::string b = good;
             // Byte 4 is the format. The checksum does not cover the header, so it is still right
             // here and the version itself must be what is refused.
             b[4] = 9;
             return b;
         },
         "a newer version"},
        {"an older format",
         [&] {
             std::string b = good;
             b[4] = 0;
             return b;
         },
         "an older version"},
        {"a content too large to unpack", [] { return Wrap("abc", Replayfile::kFormat, 1u << 30); },
         "more content"},
        {"a content shorter than it says", [] { return Wrap("abc", Replayfile::kFormat, 1000); },
         "does not unpack"},
        {"a content cut short", [] { return Wrap(HeadThen("")); }, "ends too soon"},
        {"four billion frames", [] { return Wrap(HeadThen(std::string("\x00\xff\xff\xff\xff\x0f", 6))); },
         "frames"},
        {"a frame of more events than there are bytes",
         [] { return Wrap(HeadThen(std::string("\x00\x01\xbb\xff\xff\x03", 6))); }, "more than it can hold"},
        {"an event of an unknown kind", [] { return Wrap(HeadThen(std::string("\x01\x63", 2))); },
         "unknown kind"},
        {"a frame that is not a number long",
         [] { return Wrap(HeadThen(std::string("\x00\x01\x3d\x00\x00\xc0\x7f\x00\x00", 9))); },
         "between 0 and 1"},
        {"frames past their count", [] { return Wrap(HeadThen(std::string("\x00\x02\x7b\x05\x00", 5))); },
         "past the count"},
        {"a billion poses", [] { return Wrap(HeadThen(std::string("\x00\x00\x80\x94\xeb\xdc\x03", 7))); },
         "poses"},
        {"content after its end", [] { return Wrap(HeadThen(std::string("\x00\x00\x00\x07", 4))); },
         "after its end"},
    };
    for (const Case& c : cases) {
        // A fresh replay for each case, so nothing from an earlier one can hide or cause a
        // failure.
        Replay out;
        std::string error;
        EXPECT_FALSE(Replayfile::Decode(c.bytes(), out, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        // A refusal must not hand out half a replay, even when the error comes after some frames
        // were read.
        EXPECT_TRUE(out.frames.empty() && out.poses.empty()) << c.what;
    }
}

}  // namespace
