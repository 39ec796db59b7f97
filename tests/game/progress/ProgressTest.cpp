/*
 * Checks the player's saved progress, which is kept in the preferences under three keys: the
 * highest open level, a string with one character per vehicle, and the cash. The store tests put
 * starting values straight into the preferences, call the progress functions and read the result
 * back, so they see what was really kept. The vehicle string functions are pure and are tested on
 * plain strings. The last test uses no fixture: it sets the values that cross scenes through the
 * type registry and compares them with the variables themselves.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/platform/Preferences.h"
#include "game/menus/Menupage.h"
#include "game/progress/Cash.h"
#include "game/progress/Crossscene.h"
#include "game/progress/Progress.h"
#include "tests/support/EngineFixture.h"

namespace {

class Progress : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() { eng::RunRegistrations(); }
    void SetUp() override {
        prefs = &eng::Preferences::Install(engine, dataDir.path());
        // Static fields outlive an engine, so a value left by one test would reach the next
        // without this reset.
        eng::ResetClassWideFields();
    }
    eng::Preferences* prefs = nullptr;
};

// One character per vehicle, 35 in all: the first is open and the other 34 are locked.
const std::string kDefaultUnlocked = "1" + std::string(34, '0');

TEST_F(Progress, InitialzedataCreatesTheThreeKeysOnceAndKeepsExistingValues) {
    progress::Initialzedata(engine);
    EXPECT_EQ(prefs->GetInt("Levelsunlocked"), 1);
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), kDefaultUnlocked);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs->GetInt("Totalcash", -1), 0);

    prefs->SetInt("Levelsunlocked", 7);
    // Shorter than 35 characters, and still left alone by the second call: padding is done by
    // WithVehicleUnlocked.
    prefs->SetString("Vehiclesunlocked", "11");
    prefs->SetInt("Totalcash", 42);
    progress::Initialzedata(engine);
    EXPECT_EQ(prefs->GetInt("Levelsunlocked"), 7);
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), "11");
    EXPECT_EQ(prefs->GetInt("Totalcash"), 42);
}

// A stored highest open level outside what the game can play is brought back into range when the store
// is first used, with a warning naming the key and both values; 16 (every level completed) is kept.
TEST_F(Progress, AStoredLevelCountOutsideThePlayableRangeIsBroughtBackWithAWarning) {
    // The values sit on both sides of each limit, so 0 gives 1 and 17 gives 16; INT_MIN and
    // INT_MAX show that the clamp also holds at the ends of int.
    struct Case {
        int stored;
        int kept;
    } cases[] = {
        {1, 1}, {8, 8}, {15, 15}, {16, 16}, {0, 1}, {-3, 1}, {INT_MIN, 1}, {17, 16}, {INT_MAX, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        capture->Clear();
        prefs->SetInt("Levelsunlocked", c.stored);
        progress::Initialzedata(engine);
        EXPECT_EQ(prefs->GetInt("Levelsunlocked"), c.kept);
        std::vector<std::string> warnings;
        for (auto& l : capture->Lines())
            if (l.level == eng::LogLevel::Warning) warnings.push_back(l.text);
        if (c.stored == c.kept) {
            EXPECT_TRUE(warnings.empty()) << warnings[0];
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0], "Progress: the stored \"Levelsunlocked\" was " + std::to_string(c.stored) +
                                       ", outside 1 … 16; it is now " + std::to_string(c.kept));
        }
        // The log is not cleared between the two calls and lines of all levels count here, so a
        // repeated warning or any other line from either call fails the check.
        progress::Initialzedata(engine);
        EXPECT_EQ(capture->Lines().size(), warnings.size()) << "said once: the store now holds a good value";
    }
    // A value of another type is not a number to bring into range; its readers give the default.
    prefs->SetString("Levelsunlocked", "lots");
    progress::Initialzedata(engine);
    EXPECT_EQ(prefs->GetString("Levelsunlocked"), "lots");
}

TEST_F(Progress, CashOperations) {
    struct Case {
        const char* name;
        bool hasBalance;
        int balance;
        int add;     // Addcash when not 0
        int deduct;  // Deductcash when not 0
        int expected;
    };
    // In the last case 2147483000 + 1000 would be 2147484000, past the largest int, so the sum
    // stops at 2147483647. Taking 300 from 100 gives -200: whether a price can be paid is a
    // separate question, put to GetAvailablecash.
    const Case cases[] = {
        {"add to a balance", true, 1000, 250, 0, 1250},
        {"add before any key exists creates them", false, 0, 250, 0, 250},
        {"deduct the whole balance", true, 500, 0, 500, 0},
        {"deduct is not checked by the store", true, 100, 0, 300, -200},
        {"the balance never wraps round", true, 2147483000, 1000, 0, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the keys of the previous case, so the case without a balance starts from an
        // empty store and Addcash has to create all three keys itself.
        prefs->DeleteAll();
        if (c.hasBalance) prefs->SetInt("Totalcash", c.balance);
        if (c.add) progress::Addcash(engine, c.add);
        if (c.deduct) Menupage::Deductcash(engine, c.deduct);
        EXPECT_EQ(progress::Getcash(engine), c.expected);
        if (!c.hasBalance) {
            EXPECT_EQ(prefs->GetInt("Levelsunlocked"), 1);
            EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), kDefaultUnlocked);
        }
    }
}

TEST_F(Progress, GetAvailablecashIsBalanceAtLeastThePrice) {
    prefs->SetInt("Totalcash", 500);
    EXPECT_TRUE(progress::GetAvailablecash(engine, 500));
    EXPECT_TRUE(progress::GetAvailablecash(engine, 0));
    EXPECT_FALSE(progress::GetAvailablecash(engine, 501));
    prefs->SetInt("Totalcash", 499);
    EXPECT_FALSE(progress::GetAvailablecash(engine, 500));
    EXPECT_EQ(progress::Getcash(engine), 499);
}

TEST_F(Progress, DeductcashWithoutAMainMenuPageOnlyChangesTheBalance) {
    // The menu scene is gone (the gameplay scene runs, or the page was destroyed).
    auto* menu = engine.CreateObject("Menu")->AddComponent<Menupage>();
    ASSERT_EQ(Menupage::Obj.get(), menu);
    // Obj is expected to be empty only after one more frame. Deductcash is static, so it can still
    // be called then and must cope without a page.
    engine.Destroy(&menu->object());
    Frames(1);
    ASSERT_FALSE(Menupage::Obj);
    prefs->SetInt("Totalcash", 900);
    Menupage::Deductcash(engine, 400);
    EXPECT_EQ(progress::Getcash(engine), 500);
}

TEST_F(Progress, UnlockedVehicleString) {
    struct Case {
        const char* stored;
        int index;
        bool unlocked;
        std::string afterUnlock;  // WithVehicleUnlocked(stored, index, 35)
    };
    const std::string pad33(33, '0');
    // Opening index 2 turns the default into "101" and 32 zeros, again 35 characters. Index -1
    // names no vehicle, so nothing is opened and the string is just padded.
    const Case cases[] = {
        {"10000000000000000000000000000000000", 0, true, kDefaultUnlocked},
        {"10000000000000000000000000000000000", 2, false, "101" + std::string(32, '0')},
        {"10000000000000000000000000000000000", 34, false, "1" + pad33 + "1"},
        // A short string reads its missing vehicles as locked and is padded before it is written.
        {"11", 5, false,
         "11000"
         "1" +
             std::string(29, '0')},
        {"", 0, false, kDefaultUnlocked},
        // Other characters are locked but kept.
        {"1x", 1, false, "11" + pad33},
        {"1x", -1, false, "1x" + pad33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " @" + std::to_string(c.index));
        EXPECT_EQ(progress::IsVehicleUnlocked(c.stored, c.index), c.unlocked);
        EXPECT_EQ(progress::WithVehicleUnlocked(c.stored, c.index, 35), c.afterUnlock);
        EXPECT_EQ(progress::WithVehicleUnlocked(c.stored, c.index, 35).size(), 35u);
    }
    // An index past the end of the string reads as locked.
    EXPECT_FALSE(progress::IsVehicleUnlocked("1", 35));
    // Index 2 holds a 0 and indexes 3 and 4 lie past the end, so these are listed; the x at index
    // 1 is not.
    EXPECT_EQ(progress::LockedVehicles("1x0", 5), (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(progress::LockedVehicles(std::string(35, '1'), 35).empty());
}

// The values that cross scenes live here, and scripts, the state hash and a fresh start reach them under
// the names of the menus and the spawn point that own them, as before they moved.
TEST(CrossScene, ValuesAnswerToTheirOwnersNamesAndAFreshStartClearsThem) {
    // Without the fixture this test has to register the types itself before it looks any up.
    eng::RunRegistrations();
    struct Case {
        const char* type;
        const char* field;
        eng::Json value;
        // Reads the variable directly, which shows that the registered field and the variable
        // share one storage and are not two copies.
        std::function<eng::Json()> read;
        eng::Json atStart;
    };
    const Case cases[] = {
        {"Levelselection", "Currentlevel", 4, [] { return eng::Json(progress::Currentlevel); }, 0},
        {"Levelselection", "Levelreward", 900, [] { return eng::Json(progress::Levelreward); }, 0},
        {"Instantiateplayervehilce", "Selectedvehiclename", "Bike3",
         [] { return eng::Json(progress::Selectedvehiclename); }, "Car1"},
        {"Upgradepage", "playingCarNum", 7, [] { return eng::Json(progress::playingCarNum); }, 0},
        {"Menupage", "Isfromlevelcomplete", true, [] { return eng::Json(progress::Isfromlevelcomplete); },
         false},
        {"Menupage", "Isfromelevelfail", true, [] { return eng::Json(progress::Isfromelevelfail); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const eng::TypeInfo* type = eng::Types().Find(c.type);
        ASSERT_TRUE(type);
        const eng::FieldInfo* field = eng::FindStaticField(*type, c.field);
        ASSERT_TRUE(field);
        eng::FieldIO io;
        // A static field belongs to no object, hence the null pointer.
        ASSERT_TRUE(field->set(nullptr, c.value, io));
        EXPECT_EQ(c.read(), c.value);
        EXPECT_EQ(field->get(nullptr, io), c.value);
    }
    // Resets once, after all cases have stored a value different from their start value, so a
    // field the reset misses shows up below.
    eng::ResetClassWideFields();
    for (const Case& c : cases)
        EXPECT_EQ(c.read(), c.atStart) << c.type << "." << c.field;
}

}  // namespace
