/*
 * Works the garage page of the menu scene through its controls and compares what is shown with
 * what is stored in the preferences. A scene test writes the stored values and
 * Upgradepage::playingCarNum first where it needs them, because the garage opens on that vehicle.
 * Ownership is the string "Vehiclesunlocked", one character for each of the 35 vehicles, '1' for
 * owned and '0' for locked. Tests with a table of cases load the menu again for each case, while
 * preferences and class-wide fields carry over, so a case sets what it depends on. Waits between
 * presses leave time for page changes and timers.
 */
#include <algorithm>
#include <set>

#include "tests/game/menus/MenuScene.h"

namespace {
using menutest::MenuScene;

constexpr const char* G = "Canvas/Garage";

// Takes a part's path below the garage page, which may be nested, as in
// "Stats/SpeedRow/SpeedPercentage".
std::string Path(const char* part) {
    return std::string(G) + "/" + part;
}

// General format drops trailing zeros but keeps digits that count: 0.4 gives "40%", not "40.0%",
// and 0.123 gives "12.3%". The float 0.85f is not exactly 0.85 and must still read "85%".
TEST(UpgradepagePercentage, WritesTheRatingTimesAHundredInGeneralFormat) {
    struct Case {
        float rating;
        const char* shown;
    };
    const Case cases[] = {{0.85f, "85%"}, {0.4f, "40%"}, {0.123f, "12.3%"}, {1.0f, "100%"}, {0.0f, "0%"}};
    for (const auto& c : cases)
        EXPECT_EQ(Upgradepage::Percentage(c.rating), c.shown) << c.rating;
}

// The expected values below come from assets/data/vehicles.json (names, templates, prices, ratings) and
// from the scene's layout, written out here rather than read back from the page.
class Garage : public MenuScene {
  protected:
    // The page hides these controls by disabling their image, so this asks the image and not
    // whether the object is active. A path without an image counts as not shown.
    bool Shown(const char* part) {
        auto* image = ImageAt(Path(part));
        return image && image->enabled();
    }
    // Needs a part that has an image, since unlike Shown it does not check for a missing one.
    float Alpha(const char* part) { return ImageAt(Path(part))->color.a; }
    eng::Object* Model(int i) { return Find("Showroom/Vehicle" + std::to_string(i)); }
    // Goes through vehicles 0 to 34; an index without a model adds nothing, because the null check
    // comes first.
    int ActiveModels() {
        int n = 0;
        for (int i = 0; i < 35; ++i)
            n += Model(i) && Model(i)->activeSelf();
        return n;
    }
    // The showroom slides along x to bring a vehicle into view, 20 units per vehicle: vehicle 0 is
    // at 0 and vehicle 34 at 34 * -20 = -680.
    float ShowroomX() { return Find("Showroom")->transform().position().x; }
};

TEST_F(Garage, FreshRunShowsPlayOnVehicleZeroAndBuyWithItsPriceOnVehicleOne) {
    // A fatal failure inside a helper only leaves that helper. The wrapper ends the test too, so
    // that nothing goes on to use a menu that did not load.
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    auto& g = *Upgradepage::Obj;
    EXPECT_EQ(g.currentvehicle, 0);
    EXPECT_TRUE(Shown("Playbtn"));
    EXPECT_FALSE(Shown("Buybtn"));
    EXPECT_FALSE(Shown("LockImage"));
    // An owned vehicle has no price to show, so the text must be empty and not "0".
    EXPECT_EQ(TextOf(Path("Costtext")), "");
    EXPECT_EQ(TextOf(Path("VehicleName")), "Rookie");
    EXPECT_EQ(TextOf(Path("Stats/SpeedRow/SpeedPercentage")), "40%");
    EXPECT_EQ(TextOf(Path("Stats/AccelRow/AccelPercentage")), "35%");
    EXPECT_EQ(TextOf(Path("Stats/BrakingRow/BrakingPercentage")), "45%");
    EXPECT_TRUE(Model(0)->activeSelf());
    // Half transparent marks an arrow that leads nowhere: Previous on vehicle 0 and Next on
    // vehicle 34.
    EXPECT_FLOAT_EQ(Alpha("Prevbtn"), 0.5f);
    EXPECT_FLOAT_EQ(Alpha("Nextbtn"), 1.0f);

    Press(Path("Nextbtn"));
    EXPECT_EQ(g.currentvehicle, 1);
    EXPECT_FALSE(Shown("Playbtn"));
    EXPECT_TRUE(Shown("Buybtn"));
    EXPECT_TRUE(Shown("LockImage"));
    EXPECT_TRUE(Shown("Lockbackgrounimg"));
    EXPECT_EQ(TextOf(Path("Costtext")), "2000");
    EXPECT_EQ(TextOf(Path("VehicleName")), "Street Hopper");
    EXPECT_EQ(TextOf(Path("Stats/SpeedRow/SpeedPercentage")), "42%");
    EXPECT_FLOAT_EQ(Alpha("Prevbtn"), 1.0f);
}

TEST_F(Garage, BrowsingToTheLastVehicleAndBack) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    auto& g = *Upgradepage::Obj;
    // From vehicle 0 the last one is 34 presses away, so the other six press Next at the end,
    // where the page must neither wrap round nor run past index 34.
    for (int i = 0; i < 40; ++i) {
        Press(Path("Nextbtn"));
        Frames(2);
    }
    EXPECT_EQ(g.currentvehicle, 34);
    EXPECT_FLOAT_EQ(Alpha("Nextbtn"), 0.5f);
    RunSeconds(0.3f);
    EXPECT_EQ(ActiveModels(), 1) << "the models browsed past are put away 0.2 s later";
    EXPECT_TRUE(Model(34)->activeSelf());
    EXPECT_EQ(TextOf(Path("VehicleName")), "Stunt Legend");
    RunSeconds(2.0f);
    EXPECT_NEAR(ShowroomX(), -680.0f, 0.5f);

    // No frames run between these presses, unlike on the way up. Each changes the target before
    // the showroom has moved, and it must still settle on the last one.
    for (int i = 0; i < 40; ++i)
        Press(Path("Prevbtn"));
    EXPECT_EQ(g.currentvehicle, 0);
    EXPECT_FLOAT_EQ(Alpha("Prevbtn"), 0.5f);
    RunSeconds(0.5f);
    // The limit is -136, so at least 80 percent of the way must be covered, which leaves some room
    // below the nine tenths expected.
    EXPECT_GT(ShowroomX(), -680.0f * 0.2f) << "half a second covers about nine tenths of the way";
    RunSeconds(2.0f);
    EXPECT_NEAR(ShowroomX(), 0.0f, 0.5f);
}

// Buy asks before it pays; Yes pays the price and unlocks the vehicle, Cancel leaves everything as it was.
TEST_F(Garage, BuyAsksFirstAndPaysOnYes) {
    struct Case {
        const char* name;
        int vehicle;
        int price;
        int balanceOverPrice;  // balance = price + this
        bool yes;
        const char* question;  // "" when no question is asked
    };
    // A balance equal to the price is enough: 8200 - 8200 leaves 0. The dearest case has 334210
    // and keeps 10. The cancelled case has the same numbers as the first, so only the answer
    // differs.
    const Case cases[] = {
        {"exactly the price", 3, 8200, 0, true, "Buy Dune Buggy for 8200?\nYou have 8200; 0 will be left."},
        {"more than the price", 34, 334200, 10, true,
         "Buy Stunt Legend for 334200?\nYou have 334210; 10 will be left."},
        {"cancelled", 3, 8200, 0, false, "Buy Dune Buggy for 8200?\nYou have 8200; 0 will be left."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        const int balance = c.price + c.balanceOverPrice;
        // Vehicle 0 alone is owned. Written anew for each case, because the purchase of the case
        // before is still stored.
        const std::string unlocked = "1" + std::string(34, '0');
        prefs->SetString("Vehiclesunlocked", unlocked);
        prefs->SetInt("Totalcash", balance);
        // Must come before OpenGarage, which shows this vehicle; the Buy press below then applies
        // to it.
        Upgradepage::playingCarNum = c.vehicle;
        ASSERT_NO_FATAL_FAILURE(OpenGarage());
        Press(Path("Buybtn"));
        EXPECT_TRUE(Active("Canvas/BuyPopup"));
        EXPECT_FALSE(Active("Canvas/CashPopup"));
        EXPECT_EQ(TextOf("Canvas/BuyPopup/Window/Question"), c.question);
        EXPECT_EQ(prefs->GetInt("Totalcash"), balance) << "nothing is paid before the answer";
        Press(c.yes ? "Canvas/BuyPopup/Window/YesButton" : "Canvas/BuyPopup/Window/NoButton");
        EXPECT_FALSE(Active("Canvas/BuyPopup"));
        std::string expected = unlocked;
        // Only the character of the bought vehicle may change; the comparison covers the whole
        // string, so a neighbour unlocked by mistake would fail.
        if (c.yes) expected[c.vehicle] = '1';
        EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), expected);
        EXPECT_EQ(prefs->GetInt("Totalcash"), c.yes ? balance - c.price : balance);
        EXPECT_EQ(Shown("Playbtn"), c.yes);
        const std::string shownBalance = std::to_string(c.yes ? balance - c.price : balance);
        EXPECT_EQ(TextOf(Path("CashPanel/CashText")), shownBalance);
        if (c.yes) {  // Deductcash refreshed the main menu's balance as well
            EXPECT_EQ(TextOf("Canvas/MainMenu/CashPanel/CashText"), shownBalance);
        }
        // Class-wide, so it is put back instead of deciding where the garage opens next.
        Upgradepage::playingCarNum = 0;
    }
}

TEST_F(Garage, AnOwnedVehicleIsNeitherAskedForNorPaid) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    // Vehicles 0, 1 and 2 are owned, and 2 is the one on show.
    prefs->SetString("Vehiclesunlocked", "111" + std::string(32, '0'));
    prefs->SetInt("Totalcash", 1500);
    Upgradepage::playingCarNum = 2;
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    Upgradepage::Obj->Purchasebuttonclicked();  // no Buy control is shown: called the way a script would
    // Called although no question was asked, so the confirming step is tried on an owned vehicle
    // as well; it may take nothing from the 1500.
    Upgradepage::Obj->ConfirmPurchase();
    EXPECT_FALSE(Active("Canvas/BuyPopup"));
    EXPECT_FALSE(Active("Canvas/CashPopup"));
    EXPECT_EQ(prefs->GetInt("Totalcash"), 1500);
    Upgradepage::playingCarNum = 0;
}

// With too little cash Buy says how much is missing and offers the ways to earn it; nothing is paid.
TEST_F(Garage, TooLittleCashSaysWhatIsMissingAndOffersTheWaysToEarnIt) {
    struct Case {
        const char* name;
        const char* press;  // the popup's control pressed
        const char* shown;  // the page or popup shown afterwards
        // -1 skips the check, because the free offer moves the garage to a vehicle picked at
        // random.
        int vehicle;        // on show afterwards
    };
    const Case cases[] = {
        {"play levels", "LevelsButton", "Canvas/LevelSelection", 0},
        {"a free vehicle", "FreeVehicleButton", "Canvas/WatchVideoPopup/Window", -1},
        {"close", "CloseButton", "Canvas/Garage", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        // The advice on earning names level 3 and its pay because of this value.
        prefs->SetInt("Levelsunlocked", 3);
        // One short of the 8200 asked, the closest a balance can come without being enough; the
        // popup must then say that 1 is missing.
        prefs->SetInt("Totalcash", 8199);
        Upgradepage::playingCarNum = 3;
        ASSERT_NO_FATAL_FAILURE(OpenGarage());
        Press(Path("Buybtn"));
        EXPECT_FALSE(Active("Canvas/BuyPopup"));
        ASSERT_TRUE(Active("Canvas/CashPopup"));
        EXPECT_EQ(TextOf("Canvas/CashPopup/Window/Missing"),
                  "Dune Buggy costs 8200 and you have 8199:\nyou need 1 more.");
        EXPECT_EQ(TextOf("Canvas/CashPopup/Window/Earn"),
                  "Finish levels to earn it: level 3 pays 7200,\nand every star adds a bonus.\n"
                  "Or watch a video for a free vehicle.");
        Press(std::string("Canvas/CashPopup/Window/") + c.press);
        RunSeconds(0.6f);
        EXPECT_FALSE(Active("Canvas/CashPopup"));
        EXPECT_TRUE(Active(c.shown));
        if (c.vehicle >= 0) {
            EXPECT_EQ(Upgradepage::Obj->currentvehicle, c.vehicle);
        }
        EXPECT_EQ(prefs->GetInt("Totalcash"), 8199);
        // The test never writes this string: it is the state of a fresh run, with vehicle 0 alone
        // unlocked.
        EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), "1" + std::string(34, '0'));
        Upgradepage::playingCarNum = 0;
    }
}

TEST_F(Garage, ABrokenTextPatternIsShownAsItStandsAndNamed) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    prefs->SetInt("Totalcash", 5000);
    Upgradepage::playingCarNum = 1;
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    // The brace before "name" is never closed, so the pattern cannot be filled in. It is replaced
    // before the press, since the question is put together when Buy is pressed.
    Upgradepage::Obj->Buyquestion = "Buy {name for {price}?";
    Press(Path("Buybtn"));
    EXPECT_EQ(TextOf("Canvas/BuyPopup/Window/Question"), "Buy {name for {price}?");
    const auto lines = capture->Lines();
    // Only the start of the line is compared, which leaves the rest of the message free to change.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const eng::LogLine& l) {
        return l.text.starts_with(
            "Upgradepage: the text Buyquestion \"Buy {name for {price}?\" cannot be filled in");
    }));
    Upgradepage::playingCarNum = 0;
}

TEST_F(Garage, AShortStoredStringReadsTheRestAsLockedAndIsPaddedOnPurchase) {
    // Two characters for 35 vehicles: 0 and 1 are owned, and indices 2 to 34 have no character and
    // must be read as locked.
    prefs->SetString("Vehiclesunlocked", "11");
    prefs->SetInt("Totalcash", 1000000);
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Upgradepage::playingCarNum = 34;
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    EXPECT_TRUE(Shown("Buybtn"));
    Upgradepage::Obj->Purchasebuttonclicked();
    Upgradepage::Obj->ConfirmPurchase();
    // The purchase sets index 34, so the string first has to grow to 35 characters: 2 stored, 32
    // zeros for vehicles 2 to 33, then the '1' just bought.
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), "11" + std::string(32, '0') + "1");
    EXPECT_TRUE(Shown("Playbtn"));
}

TEST_F(Garage, PlaYnowRecordsTheVehicleAndLoadsTheGameplaySceneInTheBackground) {
    // The vehicle a level would get if the garage had never been used.
    EXPECT_EQ(Instantiateplayervehilce::Selectedvehiclename, "Car1");
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    prefs->SetString("Vehiclesunlocked", std::string(35, '1'));
    // Vehicle 5 goes by the name "Bike2", so the checks below tell the index kept for the garage
    // from the name handed to the level.
    Upgradepage::playingCarNum = 5;
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    Levelselection::Currentlevel = 1;
    Upgradepage::Obj->PlaYnow();
    EXPECT_FALSE(Active(G));
    EXPECT_TRUE(Active("Canvas/Loading"));
    EXPECT_TRUE(Active("Canvas/Fade"));
    EXPECT_EQ(Instantiateplayervehilce::Selectedvehiclename, "Bike2");
    EXPECT_EQ(Upgradepage::playingCarNum, 5);
    EXPECT_TRUE(capture->Contains("Goto ingame  Bike2"));
    EXPECT_TRUE(capture->Contains("--- Level to Load :::: 1"));
}

// Browsing to a locked vehicle and leaving the garage another way than by its Play control must not
// start a level with that vehicle.
TEST_F(Garage, ALevelNeverStartsWithALockedVehicle) {
    struct Case {
        const char* name;
        std::string unlocked;
        int nexts;  // Next presses in the garage before going back
        const char* driven;
        int drivenIndex;
    };
    // The garage opens on vehicle 0, so the number of presses is also the vehicle left on show. In
    // the second case three presses go past 1 (locked) and 2 (owned) to 3 (locked), and the level
    // falls back to 2, "Bike1", not to vehicle 0.
    const Case cases[] = {
        {"fresh run, one step onto a locked vehicle", "1" + std::string(34, '0'), 1, "Car1", 0},
        {"the last owned vehicle shown before the locked one", "101" + std::string(32, '0'), 3, "Bike1", 2},
        {"an owned vehicle on show is the one driven", "101" + std::string(32, '0'), 2, "Bike1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->SetString("Vehiclesunlocked", c.unlocked);
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        ASSERT_NO_FATAL_FAILURE(OpenGarage());
        for (int i = 0; i < c.nexts; ++i)
            Press(Path("Nextbtn"));
        Press(Path("BackButton"));
        RunSeconds(1.2f);
        ASSERT_NO_FATAL_FAILURE(OpenLevelSelection());
        Press("Canvas/LevelSelection/Pager/Trackimage");
        EXPECT_EQ(Instantiateplayervehilce::Selectedvehiclename, c.driven);
        EXPECT_EQ(Upgradepage::playingCarNum, c.drivenIndex) << "the garage reopens on the vehicle driven";
        const std::string mend = "Upgradepage: vehicle " + std::to_string(c.nexts) +
                                 " is locked; the level starts with vehicle " + std::to_string(c.drivenIndex);
        // The log line is expected only when the vehicle was replaced; leaving the garage on an
        // owned one must not report a change.
        EXPECT_EQ(capture->Contains(mend), c.drivenIndex != c.nexts);
        EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), c.unlocked) << "nothing was unlocked on the way";
        Upgradepage::playingCarNum = 0;
        Instantiateplayervehilce::Selectedvehiclename = "Car1";
        // Contains searches everything captured so far, so a line from one case could otherwise
        // answer for the next.
        capture->Clear();
    }
}

TEST_F(Garage, WatchVideoOfferWithASeed) {
    struct Case {
        const char* name;
        std::string stored;
        std::vector<int> allowed;
    };
    // Everything is owned but 30 and 34, so the offer has to find locked vehicles far up the list.
    std::string only30and34(35, '1');
    only30and34[30] = only30and34[34] = '0';
    // With 34 vehicles locked only 1 to 5 may be offered, yet 30 and 34 are candidates once
    // nothing lower is locked. In the last case 33 characters are stored, so 33 and 34 are missing
    // and count as locked.
    const Case cases[] = {
        {"default string: one of vehicles 1 to 5", "1" + std::string(34, '0'), {1, 2, 3, 4, 5}},
        {"only 30 and 34 locked", only30and34, {30, 34}},
        {"a short string offers its missing vehicles", std::string(33, '1'), {33, 34}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->SetString("Vehiclesunlocked", c.stored);
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        ASSERT_NO_FATAL_FAILURE(OpenGarage());
        auto& w = *WatchVehicle::mee;
        auto allowed = [&](int v) {
            return std::find(c.allowed.begin(), c.allowed.end(), v) != c.allowed.end();
        };

        Press(Path("FreeVehicleButton"));
        EXPECT_TRUE(allowed(w.MVal)) << w.MVal;
        EXPECT_EQ(Upgradepage::Obj->currentvehicle, w.MVal);
        EXPECT_TRUE(Shown("Buybtn")) << "the offered vehicle is shown still locked";
        EXPECT_TRUE(Active("Canvas/WatchVideoPopup/Window"));
        EXPECT_FALSE(Active(Path("Nextbtn")));
        EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), c.stored) << "nothing is unlocked before the video";
        EXPECT_FALSE(Active("Canvas/WatchVideoPopup/CloseBtn"));
        // The close button comes about 5 s after the offer opens; the check just before makes sure
        // that it was not there from the start.
        RunSeconds(5.05f);
        EXPECT_TRUE(Active("Canvas/WatchVideoPopup/CloseBtn"));

        std::set<int> seen;
        // Fixed seeds make the picks the same on every run. Sixteen of them have to yield at least
        // two different vehicles, even where there are only two candidates.
        for (std::uint64_t seed = 1; seed <= 16; ++seed) {
            engine.random().Seed(seed);
            w.PickRandomPos(c.stored);
            ASSERT_TRUE(allowed(w.MVal)) << w.MVal;
            // Dataa is the string to be stored once the video is watched: the stored one padded to
            // 35 characters with the picked vehicle set to '1'. Two stored zeros short, 33
            // characters get "00" added before the pick is marked.
            std::string expected = c.stored + std::string(35 - c.stored.size(), '0');
            expected[w.MVal] = '1';
            EXPECT_EQ(w.Dataa, expected);
            seen.insert(w.MVal);
        }
        EXPECT_GT(seen.size(), 1u) << "the seed picks among the candidates";
    }
}

TEST_F(Garage, WatchVideoUnlockAndClose) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    Press(Path("FreeVehicleButton"));
    // The pick is random here, so it is read from the offer and used for the expected string
    // below.
    const int offered = WatchVehicle::mee->MVal;
    Press("Canvas/WatchVideoPopup/Window/WatchButton");
    // Together with the 0.2 s below this brackets the 3 s of the video: at 2.9 s nothing may be
    // unlocked, at 3.1 s the vehicle must be stored.
    RunSeconds(2.9f);
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), "1" + std::string(34, '0'))
        << "the video is still playing";
    RunSeconds(0.2f);
    std::string expected = "1" + std::string(34, '0');
    expected[offered] = '1';
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), expected);
    EXPECT_FALSE(Active("Canvas/WatchVideoPopup/Window"));
    RunSeconds(0.6f);
    EXPECT_EQ(Upgradepage::Obj->currentvehicle, offered);
    EXPECT_TRUE(Shown("Playbtn"));
    EXPECT_TRUE(Active(Path("UnlockedBanner")));
    Press(Path("Playbtn"));
    EXPECT_TRUE(Active(Path("Nextbtn"))) << "Play brings the arrows back";
    EXPECT_FALSE(Active(Path("UnlockedBanner")));

    // From here a second offer is made and closed unwatched, after time for the page change
    // following Play.
    RunSeconds(1.2f);
    Press("Canvas/LevelSelection/BackButton");
    RunSeconds(1.2f);
    Press(Path("FreeVehicleButton"));
    RunSeconds(5.1f);
    Press("Canvas/WatchVideoPopup/CloseBtn");
    // Closing leaves vehicle 0 as the chosen one, and 0.6 s later the garage shows it with its
    // arrows back.
    EXPECT_EQ(Upgradepage::playingCarNum, 0);
    EXPECT_TRUE(capture->Contains("---- WatchVehicle Close"));
    RunSeconds(0.6f);
    EXPECT_EQ(Upgradepage::Obj->currentvehicle, 0);
    EXPECT_TRUE(Active(Path("Nextbtn")));
}

TEST_F(Garage, WatchVideoWithNothingLockedOffersNothingAndCloses) {
    prefs->SetString("Vehiclesunlocked", std::string(35, '1'));
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    // Neither the first nor the last vehicle, so a garage that jumped somewhere because of the
    // empty offer would be noticed.
    Upgradepage::playingCarNum = 9;
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    Press(Path("FreeVehicleButton"));
    // -1 stands for no candidate. It is no valid index into the string, so whatever uses MVal has
    // to rule it out first.
    EXPECT_EQ(WatchVehicle::mee->MVal, -1);
    EXPECT_FALSE(Active("Canvas/WatchVideoPopup/Window"));
    EXPECT_TRUE(Active(Path("Nextbtn")));
    EXPECT_EQ(Upgradepage::Obj->currentvehicle, 9);
    WatchVehicle::mee->WatchVideoToUnlock();  // a late reward changes nothing
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), std::string(35, '1'));
    // Past the 5 s after which an offer gets its close button; with no offer open, none may
    // appear.
    RunSeconds(5.1f);
    EXPECT_FALSE(Active("Canvas/WatchVideoPopup/CloseBtn"));
}

}  // namespace
