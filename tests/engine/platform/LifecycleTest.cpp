// The app's lifecycle: the platform's events turned into going away, coming back and low memory.
#include "engine/platform/Lifecycle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace eng::test {
namespace {

using E = AppEvent;

// Collects what one listener is told, as text, so that a whole sequence can be compared at once.
// The callback holds a pointer to this object, so a Heard must stay where it is for as long as the
// lifecycle may call it.
struct Heard {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> changes;
    void Listen(AppLifecycle& life, int order = AppLifecycle::kGame, std::string tag = "") {
        life.Listen(owner, order,
                    [this, tag](AppChange c) { changes.push_back(tag + std::string(AppChangeName(c))); });
    }
};

TEST(LifecycleTest, EachGoingAwayAndComingBackIsToldOnce) {
    struct Case {
        const char* name;
        std::vector<E> events;
        std::vector<std::string> told;
        bool awayAtTheEnd;
    };
    // The told list holds the whole sequence, so a second "away" for the same absence fails a row.
    // In the first row the two background events together give one "away", and the two foreground
    // events one "back". Low memory is passed on both in play and away, and does not alter that
    // state.
    const Case cases[] = {
        {"a phone to the background and back",
         {E::WillEnterBackground, E::DidEnterBackground, E::WillEnterForeground, E::DidEnterForeground},
         {"away", "back"},
         false},
        // Android also takes the window's focus: back only once both have returned.
        {"background with the focus lost in between",
         {E::WillEnterBackground, E::FocusLost, E::DidEnterBackground, E::WillEnterForeground,
          E::DidEnterForeground, E::FocusGained},
         {"away", "back"},
         false},
        {"a desktop window losing and regaining the focus",
         {E::FocusLost, E::FocusGained},
         {"away", "back"},
         false},
        {"only a did-enter arrives", {E::DidEnterBackground}, {"away"}, true},
        {"coming back without having gone", {E::WillEnterForeground, E::FocusGained}, {}, false},
        {"low memory, in play and away",
         {E::LowMemory, E::FocusLost, E::LowMemory},
         {"low memory", "away", "low memory"},
         true},
        // An app the system ends is not brought back.
        {"terminating", {E::Terminating, E::WillEnterForeground, E::DidEnterForeground}, {"away"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppLifecycle life;
        Heard heard;
        heard.Listen(life);
        for (E e : c.events)
            life.Report(e);
        EXPECT_EQ(heard.changes, c.told);
        EXPECT_EQ(life.away(), c.awayAtTheEnd);
    }
}

TEST(LifecycleTest, WhereTheFocusDoesNotCountOnlyTheBackgroundIsAway) {
    AppLifecycle life;
    life.focusCounts = false;
    Heard heard;
    heard.Listen(life);
    // Report returns the change an event led to, and nullopt when it led to none, so the result
    // can be checked beside what the listener heard.
    EXPECT_EQ(life.Report(E::FocusLost), std::nullopt);
    EXPECT_FALSE(life.away());
    EXPECT_EQ(life.Report(E::WillEnterBackground), AppChange::Away);
    EXPECT_EQ(life.Report(E::WillEnterForeground), AppChange::Back);
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"away", "back"}));
}

TEST(LifecycleTest, TheGameHearsFirstAndTheSaversLastAndAGoneOwnerNothing) {
    AppLifecycle life;
    std::vector<std::string> order;
    auto owner = std::make_shared<int>(0);
    // Listening in another order than they hear.
    life.Listen(owner, AppLifecycle::kSaving, [&](AppChange) { order.push_back("prefs"); });
    life.Listen(owner, AppLifecycle::kServices, [&](AppChange) { order.push_back("audio"); });
    life.Listen(owner, AppLifecycle::kGame, [&](AppChange) { order.push_back("pause"); });
    // Shares kSaving with "prefs", which was added earlier: the expected list shows that listeners
    // of equal order hear in the order they were added.
    life.Listen(owner, AppLifecycle::kSaving, [&](AppChange) { order.push_back("partner"); });
    {
        // This owner dies at the end of the block, before the report. Its entry in the list would
        // mean that the callback ran without its owner, or that the lifecycle itself kept the
        // owner alive.
        auto gone = std::make_shared<int>(0);
        life.Listen(gone, AppLifecycle::kGame, [&](AppChange) { order.push_back("a scene gone since"); });
    }
    life.Report(E::WillEnterBackground);
    EXPECT_EQ(order, (std::vector<std::string>{"pause", "audio", "prefs", "partner"}));
}

TEST(LifecycleTest, EveryEventHasAName) {
    // The list is written out by hand, so a new event has to be added here to be covered. Each
    // name must turn back into the event it came from.
    for (E e : {E::WillEnterBackground, E::DidEnterBackground, E::WillEnterForeground, E::DidEnterForeground,
                E::FocusLost, E::FocusGained, E::LowMemory, E::Terminating})
        EXPECT_EQ(AppEventFromName(AppEventName(e)), e) << AppEventName(e);
    EXPECT_EQ(AppEventFromName("background"), std::nullopt);
}

}  // namespace
}  // namespace eng::test
