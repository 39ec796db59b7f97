/*
 * Tests the log, the random numbers, the input state and the desktop application as plain objects,
 * without running an engine. The input tests queue key and touch events first and then call
 * BeginFrame, since the events become visible with that call. The log tests read their results
 * back through a capturing sink.
 */
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using namespace eng::test;

TEST(Log, ASubscriberThatLogsDoesNotRecurse) {
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(capture);
    int calls = 0;
    log.Subscribe([&](const LogLine& line) {
        ++calls;
        log.Info("seen: " + line.text);
    });
    // The subscriber's own line reaches the sink but not the subscriber, so the count stops at 1.
    log.Error("boom");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture->Contains("seen: boom"));
    // Joined at once, so the worker's line is in the sink and calls is read without a race.
    std::thread([&] { log.Info("from a worker"); }).join();
    EXPECT_EQ(calls, 1) << "only main-thread lines reach subscribers";
    EXPECT_TRUE(capture->Contains("from a worker"));
}

TEST(Log, ACappedCaptureKeepsTheNewestLinesInOrder) {
    Log log;
    auto capture = std::make_shared<CaptureSink>(3);
    log.AddSink(capture);
    for (int i = 1; i <= 5; ++i)
        log.Info("line " + std::to_string(i));
    std::vector<std::string> texts;
    for (const LogLine& line : capture->Lines())
        texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"line 3", "line 4", "line 5"}));
    EXPECT_FALSE(capture->Contains("line 2"));
}

// Text quoted from a damaged file reaches every sink as text: bytes that are not UTF-8 and control
// characters are written as \xNN, well-formed characters (tabs and line feeds too) stay as they are.
TEST(Log, BytesThatAreNotTextAreEscaped) {
    struct Case {
        // Escaping goes byte by byte: \xe2\x80 starts a character of three bytes whose last one is
        // missing, so both are written out, while the complete \xe2\x80\xa6 passes unchanged.
        std::string text, logged;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x9a\x97\tand\nmore",
         "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x9a\x97\tand\nmore"},
        {"last read: '\"\xff'", "last read: '\"\\xff'"},
        {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
        {"cut \xe2\x80", "cut \\xe2\\x80"},
        {"overlong \xc0\xaf, surrogate \xed\xa0\x80", "overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80"},
    };
    for (const auto& c : cases) {
        Log log;
        auto capture = std::make_shared<CaptureSink>();
        log.AddSink(capture);
        log.Error(c.text);
        log.Exception("thrown", c.text);
        ASSERT_EQ(capture->Lines().size(), 2u);
        EXPECT_EQ(capture->Lines()[0].text, c.logged);
        EXPECT_EQ(capture->Lines()[1].where, c.logged);
    }
}

TEST(Random, SeededAndInRange) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is left out for whole numbers, which gives 0 to 4 here, but is allowed
        // for the floats below.
        int x = a.Range(0, 5);
        EXPECT_EQ(x, b.Range(0, 5));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 5);
        differs |= x != c.Range(0, 5);
        float f = a.Range(1.5f, 2.5f);
        // Drawn just to keep b level with a; without it the next whole numbers would come from
        // different points of the sequence.
        b.Range(1.5f, 2.5f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
    }
    EXPECT_TRUE(differs);
    // An empty range gives back its lower bound.
    EXPECT_EQ(a.Range(3, 3), 3);
}

TEST(Input, KeysAxesAndTouches) {
    Input in;
    in.KeyDown("Return");
    in.KeyUp("Return");
    in.BeginFrame(0.1f);
    EXPECT_TRUE(in.GetKeyDown("Return"));
    EXPECT_TRUE(in.GetKey("return"));
    in.BeginFrame(0.1f);
    EXPECT_TRUE(in.GetKeyUp("Return")) << "a tap shows its release in the next frame";
    EXPECT_FALSE(in.GetKey("Return"));

    in.KeyDown("Right");
    in.BeginFrame(0.1f);
    // The axis moves 3 per second towards the key: 0.1 s gives 0.3, and 0.5 s more would give 1.8,
    // which is capped at 1.
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 1.0f);
    in.BeginFrame(0.5f);
    EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
    in.KeyUp("Right");
    in.KeyDown("Left");
    in.BeginFrame(0.1f);
    // A plain move of 0.3 down from 1 would read 0.7; instead the value restarts at zero and moves
    // to -0.3.
    EXPECT_NEAR(in.GetAxis("Horizontal"), -0.3f, 1e-5f) << "snaps through zero when the direction flips";

    in.SetAxis("Vertical", -0.5f);
    in.Scroll(2);
    in.KeyDown("Space");
    in.BeginFrame(0.1f);
    EXPECT_EQ(in.GetAxis("Vertical"), -0.5f);
    EXPECT_EQ(in.GetAxis("Mouse ScrollWheel"), 2.0f);
    EXPECT_TRUE(in.GetButtonDown("Jump"));

    in.TouchDown(0, {10, 10});
    in.BeginFrame(0.1f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    in.TouchMove(0, {15, 10});
    in.BeginFrame(0.1f);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[0].deltaPosition.x, 5.0f);
    in.TouchUp(0, {15, 10});
    in.BeginFrame(0.1f);
    // The finished touch stays listed for this one frame, so its end can be seen, and is dropped
    // by the next BeginFrame.
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    in.BeginFrame(0.1f);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, KeyCodesAreTheNamesOfAnyCase) {
    // A code kept by a caller, and the name in any case, read one key; across engines too.
    const KeyCode f3 = Input::Code("F3");
    EXPECT_EQ(Input::Code("f3"), f3);
    EXPECT_NE(Input::Code("F4"), f3);
    Input a, b;
    a.KeyDown("f3");
    b.KeyDown(f3);
    for (Input* in : {&a, &b}) {
        in->BeginFrame(0.1f);
        EXPECT_TRUE(in->GetKeyDown(f3));
        EXPECT_TRUE(in->GetKey("F3"));
        EXPECT_TRUE(in->anyKeyDown());
        EXPECT_FALSE(in->GetKey("F4"));
        EXPECT_FALSE(in->GetKey("a key nobody pressed"));
        in->ReleaseAll();
        in->BeginFrame(0.1f);
        EXPECT_TRUE(in->GetKeyUp(f3));
        EXPECT_FALSE(in->anyKeyDown());
    }
}

TEST(Application, OpensOnlyWebAndMailAddresses) {
    // The scheme is matched in any case, has to come first and needs something after it; a space
    // or line break refuses the whole address.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.com/dev?id=1", true},
        {"http://example.com", true},
        {"mailto:dev@example.com", true},
        {"HTTPS://example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://a b", false},
        {"https://x\n--arg", false},
        {"", false},
        {"https:", false},
        {"-https://x", false},
    };
    DesktopApplication app(true);
    for (auto& c : cases)
        EXPECT_EQ(app.OpenURL(c.url), c.ok) << c.url;
    EXPECT_EQ(app.openedUrls().size(), 4u) << "headless runs record what they open";
    EXPECT_FALSE(app.version().empty());
    EXPECT_GT(app.systemMemoryMB(), 0);
    app.SetQualityLevel(7);
    // Level 7 is too high and ends up as 2.
    EXPECT_EQ(app.qualityLevel(), 2);
}
