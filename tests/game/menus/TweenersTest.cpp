#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Tweens.h"
#include "game/menus/ButtonHighLightScript.h"
#include "game/menus/MenuTweener.h"
#include "game/menus/Trackstweener.h"
#include "game/menus/TweenObject.h"
#include "tests/support/EngineFixture.h"

namespace {

class Tweeners : public eng::test::EngineFixture {
  protected:
    // GoogleTest calls this once for the suite, before the first fixture is constructed.
    static void SetUpTestSuite() { eng::RunRegistrations(); }
    eng::Object* Element(const std::string& name, eng::Object* parent, eng::Vec3 at = {0, 0, 0}) {
        auto* o = engine.CreateObject(name, parent);
        o->transform().SetPosition(at);
        return o;
    }
    // Runs frame by frame and notes, per element, the first time it has left its start value.
    std::vector<float> StartTimes(const std::vector<eng::Object*>& elements, float seconds,
                                  bool scale = false) {
        // The reference values are taken on entry, so callers first run the frame in which the
        // elements jump to their start values; otherwise that jump would count as the first
        // movement.
        std::vector<eng::Vec3> first;
        for (auto* e : elements)
            first.push_back(scale ? e->transform().localScale() : e->transform().position());
        // An element that never moves keeps -1, which fails the lower bound in the callers.
        std::vector<float> started(elements.size(), -1);
        const float t0 = engine.time().time();
        while (engine.time().time() - t0 < seconds) {
            Frames(1);
            for (std::size_t i = 0; i < elements.size(); ++i) {
                eng::Vec3 now =
                    scale ? elements[i]->transform().localScale() : elements[i]->transform().position();
                eng::Vec3 d = now - first[i];
                // The squared distance is compared, so 1e-6 means a change of more than 0.001
                // units. The test for a negative entry keeps the first time and ignores later
                // movement.
                if (started[i] < 0 && eng::Dot(d, d) > 1e-6f) started[i] = engine.time().time() - t0;
            }
        }
        return started;
    }
};

// A tween made in a frame starts counting with the next one: the first visible step comes one or two
// frames after the delay.
constexpr float kFrameSlack = 0.05f;

TEST_F(Tweeners, MenuTweenerStaggersItsGroups) {
    struct Case {
        const char* name;
        int drops, lefts;
        std::vector<float> expected;  // drops then lefts
    };
    // The delay is 1.0 s plus 0.1 s for each place in the sequence, counted across both groups.
    // After three drops the first left slide has place 3 and starts at 1.0 + 3 * 0.1 = 1.3 s;
    // without drops it has place 0 and starts at 1.0 s.
    const Case cases[] = {
        {"three drops then two left slides", 3, 2, {1.0f, 1.1f, 1.2f, 1.3f, 1.4f}},
        {"no drops: the left slides start the sequence", 0, 2, {1.0f, 1.1f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = engine.CreateObject("Page");
        auto* tw = page->AddComponent<MenuTweener>();
        std::vector<eng::Object*> all;
        for (int i = 0; i < c.drops; ++i) {
            all.push_back(Element("Drop" + std::to_string(i), page, {0, 10, 0}));
            tw->movefrom_obj.push_back(all.back());
        }
        for (int i = 0; i < c.lefts; ++i) {
            all.push_back(Element("Left" + std::to_string(i), page, {5, 0, 0}));
            tw->fromLeft_obj.push_back(all.back());
        }
        Frames(1);  // start: every element jumps to its start value at once
        // Drops start 500 units above their resting height, 10 + 500 = 510, and left slides 500
        // units to the left of theirs, 5 - 500 = -495.
        for (int i = 0; i < c.drops; ++i)
            EXPECT_NEAR(all[i]->transform().position().y, 510.0f, 1e-3f);
        for (int i = c.drops; i < c.drops + c.lefts; ++i)
            EXPECT_NEAR(all[i]->transform().position().x, -495.0f, 1e-3f);
        auto started = StartTimes(all, 2.0f);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The 0.021 s allowed below the delay is just over one frame, as 100 frames make two
            // seconds here.
            EXPECT_GE(started[i], c.expected[i] - 0.021f) << all[i]->name;
            EXPECT_LE(started[i], c.expected[i] + kFrameSlack) << all[i]->name;
        }
        // With the 2.0 s spent in StartTimes this makes about 3 s, enough for the last drop, which
        // starts at 1.2 s, to come to rest.
        RunSeconds(1.0f);
        for (int i = 0; i < c.drops; ++i)
            EXPECT_NEAR(all[i]->transform().position().y, 10.0f, 1e-3f);
        engine.Destroy(page);
        Frames(1);
    }
}

TEST_F(Tweeners, FromRightIsAlwaysAThousandUnitsAndScaleFromGrowsAtOnceWithOvershoot) {
    auto* page = engine.CreateObject("Page");
    auto* tw = page->AddComponent<MenuTweener>();
    tw->val = 50;
    auto* right = Element("Right", page, {3, 0, 0});
    auto* grow = Element("Grow", page);
    tw->fromRight_obj = {nullptr, right};  // an empty entry keeps its place: the second starts at 0.8 s
    tw->scalefrom_obj = {grow};
    Frames(1);
    EXPECT_NEAR(right->transform().position().x, 1003.0f, 1e-3f);
    EXPECT_NEAR(grow->transform().localScale().x, 0.0f, 1e-6f);
    // The button grows from the first frames of its page: a tenth of a second brings it to most of its
    // size, and ease-out back passes full size before it settles.
    RunSeconds(0.1f + kFrameSlack);
    EXPECT_GT(grow->transform().localScale().x, 0.6f);
    float peak = 0;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        peak = std::max(peak, grow->transform().localScale().x);
    }
    EXPECT_GT(peak, 1.02f);
    EXPECT_NEAR(grow->transform().localScale().x, 1.0f, 1e-4f);
    auto started = StartTimes({right}, 0.5f);
    const float sinceStart = 0.1f + kFrameSlack + 40 / 60.0f;
    EXPECT_GE(started[0] + sinceStart, 0.8f - 0.021f);
    EXPECT_LE(started[0] + sinceStart, 0.8f + 2 * kFrameSlack);
}

// An element hidden when the entrance starts is not part of it (the sound switch's other state, the play
// button behind the consent window): shown later, it is at full size where it rests, at once.
TEST_F(Tweeners, AnElementHiddenAtTheEntranceComesUpWholeWhenShown) {
    struct Case {
        const char* name;
        bool replays;  // Trackstweener, shown with its page; else MenuTweener at its start
    };
    for (const Case& c : {Case{"MenuTweener", false}, Case{"Trackstweener", true}}) {
        SCOPED_TRACE(c.name);
        auto* page = engine.CreateObject("Page");
        if (c.replays) page->SetActive(false);
        EntranceGroups* groups = c.replays ? static_cast<EntranceGroups*>(page->AddComponent<Trackstweener>())
                                           : static_cast<EntranceGroups*>(page->AddComponent<MenuTweener>());
        auto* grow = Element("Grow", page);
        auto* drop = Element("Drop", page, {0, 20, 0});
        grow->SetActive(false);
        drop->SetActive(false);
        groups->scalefrom_obj = {grow};
        groups->movefrom_obj = {drop};
        page->SetActive(true);
        Frames(2);
        grow->SetActive(true);
        drop->SetActive(true);
        Frames(1);
        EXPECT_FLOAT_EQ(grow->transform().localScale().x, 1.0f);
        EXPECT_NEAR(drop->transform().position().y, 20.0f, 1e-4f);
        EXPECT_EQ(eng::Tweens::Install(engine).CountOn(*grow), 0);
        engine.Destroy(page);
        Frames(1);
    }
}

TEST_F(Tweeners, TrackstweenerReplaysOnEveryShowAndRestoresFullSizeWhenHidden) {
    auto* page = engine.CreateObject("Page");
    page->SetActive(false);  // as a hidden page of the scene
    auto* tw = page->AddComponent<Trackstweener>();
    auto* grow = Element("Grow", page);
    auto* drop = Element("Drop", page, {0, 20, 0});
    tw->scalefrom_obj = {grow};
    tw->movefrom_obj = {drop};
    page->SetActive(true);
    Frames(1);
    RunSeconds(0.1f);  // growing (0 … 0.5 s), still above the page before its drop (0.2 s)
    EXPECT_GT(std::abs(grow->transform().localScale().x - 1.0f), 0.01f) << "still growing";
    EXPECT_NEAR(drop->transform().position().y, 520.0f, 1e-3f);
    auto started = StartTimes({drop}, 0.5f);
    EXPECT_GE(started[0] + 0.1f + 1 / 60.0f, 0.2f - 0.021f);
    EXPECT_LE(started[0] + 0.1f + 1 / 60.0f, 0.2f + kFrameSlack);
    page->SetActive(false);
    EXPECT_FLOAT_EQ(grow->transform().localScale().x, 1.0f);
    EXPECT_NEAR(drop->transform().position().y, 20.0f, 1e-4f);
    page->SetActive(true);
    Frames(1);
    EXPECT_LT(grow->transform().localScale().x, 0.5f) << "the growth replays";
    RunSeconds(2.0f);
    EXPECT_NEAR(grow->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(drop->transform().position().y, 20.0f, 1e-3f);
}

TEST_F(Tweeners, ButtonHighlightWobblesOnlyAButtonAtFullSize) {
    struct Case {
        float scale;
        bool wobbles;
    };
    for (const Case& c : {Case{1.0f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.scale);
        auto* button = engine.CreateObject("Button");
        button->transform().SetLocalScale({c.scale, c.scale, c.scale});
        button->AddComponent<ButtonHighLightScript>();
        // The checks at 1.9 s and 2.1 s bracket the start of the wobble at about two seconds. The
        // half-size button is checked at the same moments and must still have no tween.
        RunSeconds(1.9f);
        auto& tweens = eng::Tweens::Install(engine);
        EXPECT_EQ(tweens.CountOn(*button), 0);
        RunSeconds(0.2f);
        EXPECT_EQ(tweens.CountOn(*button), c.wobbles ? 1 : 0);
        if (c.wobbles) {
            float peak = 0;
            for (int i = 0; i < 100; ++i) {  // two seconds: four punches
                Frames(1);
                peak = std::max(peak, button->transform().localScale().x);
            }
            EXPECT_GT(peak, 1.05f);
            // The upper bound would catch punches that pile up instead of returning to full size
            // in between.
            EXPECT_LT(peak, 1.2f);
            EXPECT_EQ(tweens.CountOn(*button), 1) << "the wobble loops";
        }
        engine.Destroy(button);
        Frames(1);
    }
}

TEST_F(Tweeners, TweenObjectGlidesToItsOffsetAndBack) {
    auto* o = engine.CreateObject("Badge");
    o->transform().SetPosition({1, 2, 3});
    auto* t = o->AddComponent<TweenObject>();
    // The offset is added to the starting height: y goes from 2 to 12 in the first second and back
    // to 2 in the next. The tolerance of 0.2 covers the frame or two by which a tween starts late.
    t->Yamount = 10;
    t->Timme = 1;
    Frames(1);
    RunSeconds(1.0f);
    EXPECT_NEAR(o->transform().position().y, 12.0f, 0.2f);
    RunSeconds(1.0f);
    EXPECT_NEAR(o->transform().position().y, 2.0f, 0.2f);
    EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-4f);
}

}  // namespace
