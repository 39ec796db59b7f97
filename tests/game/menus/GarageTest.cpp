#include <set>

#include "game/progress/Progress.h"
#include "tests/game/menus/MenuScene.h"

namespace {
using menutest::MenuScene;

constexpr const char* G = "Canvas/Garage";

std::string Path(const char* part) {
    return std::string(G) + "/" + part;
}

TEST(UpgradepagePercentage, WritesTheRatingTimesAHundredInGeneralFormat) {
    struct Case {
        float rating;
        const char* shown;
    };
    const Case cases[] = {{0.85f, "85%"}, {0.4f, "40%"}, {0.123f, "12.3%"}, {1.0f, "100%"}, {0.0f, "0%"}};
    for (const auto& c : cases)
        EXPECT_EQ(Upgradepage::Percentage(c.rating), c.shown) << c.rating;
}

class Garage : public MenuScene {
  protected:
    bool Shown(const char* part) {
        auto* image = ImageAt(Path(part));
        return image && image->enabled();
    }
    float Alpha(const char* part) { return ImageAt(Path(part))->color.a; }
    int ActiveModels() {
        int n = 0;
        for (auto& m : Upgradepage::Obj->Allvehicles)
            n += m && m->activeSelf();
        return n;
    }
};

TEST_F(Garage, FreshRunShowsPlayOnVehicleZeroAndBuyWithItsPriceOnVehicleOne) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    auto& g = *Upgradepage::Obj;
    EXPECT_EQ(g.currentvehicle, 0);
    EXPECT_TRUE(Shown("Playbtn"));
    EXPECT_FALSE(Shown("Buybtn"));
    EXPECT_FALSE(Shown("LockImage"));
    EXPECT_EQ(TextOf(Path("Costtext")), "");
    EXPECT_EQ(TextOf(Path("VehicleName")), g.VehicleNameToDisplay[0]);
    EXPECT_EQ(TextOf(Path("Stats/SpeedRow/SpeedPercentage")),
              Upgradepage::Percentage(g.Upgradevehicles[0].speed));
    EXPECT_FLOAT_EQ(Alpha("Prevbtn"), 0.5f);
    EXPECT_FLOAT_EQ(Alpha("Nextbtn"), 1.0f);

    Press(Path("Nextbtn"));
    EXPECT_EQ(g.currentvehicle, 1);
    EXPECT_FALSE(Shown("Playbtn"));
    EXPECT_TRUE(Shown("Buybtn"));
    EXPECT_TRUE(Shown("LockImage"));
    EXPECT_TRUE(Shown("Lockbackgrounimg"));
    EXPECT_EQ(TextOf(Path("Costtext")), std::to_string(g.Vehicleprices[1]));
    EXPECT_FLOAT_EQ(Alpha("Prevbtn"), 1.0f);
}

TEST_F(Garage, BrowsingToTheLastVehicleAndBack) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    auto& g = *Upgradepage::Obj;
    for (int i = 0; i < 40; ++i) {
        Press(Path("Nextbtn"));
        Frames(2);
    }
    EXPECT_EQ(g.currentvehicle, 34);
    EXPECT_FLOAT_EQ(Alpha("Nextbtn"), 0.5f);
    RunSeconds(0.3f);
    EXPECT_EQ(ActiveModels(), 1) << "the models browsed past are put away 0.2 s later";
    EXPECT_TRUE(g.Allvehicles[34]->activeSelf());
    RunSeconds(2.0f);
    EXPECT_NEAR(g.Parentobj->transform().position().x, -680.0f, 0.5f);

    for (int i = 0; i < 40; ++i)
        Press(Path("Prevbtn"));
    EXPECT_EQ(g.currentvehicle, 0);
    EXPECT_FLOAT_EQ(Alpha("Prevbtn"), 0.5f);
    RunSeconds(0.5f);
    const float x = g.Parentobj->transform().position().x;
    EXPECT_GT(x, -680.0f * 0.2f) << "half a second covers about nine tenths of the way";
    RunSeconds(2.0f);
    EXPECT_NEAR(g.Parentobj->transform().position().x, 0.0f, 0.5f);
}

TEST_F(Garage, PurchaseRule) {
    struct Case {
        const char* name;
        int vehicle;
        int balanceOverPrice;  // balance = price + this
        bool owned;            // already unlocked before the press
        bool bought;
    };
    const Case cases[] = {
        {"exactly the price", 3, 0, false, true},
        {"one unit less", 3, -1, false, false},
        {"more than the price", 34, 10, false, true},
        {"an owned vehicle costs nothing", 2, 500, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        auto& g = *Upgradepage::Obj;
        const int price = g.Vehicleprices[c.vehicle];
        const int balance = price + c.balanceOverPrice;
        std::string unlocked = "1" + std::string(34, '0');
        if (c.owned) unlocked[c.vehicle] = '1';
        prefs->SetString("Vehiclesunlocked", unlocked);
        prefs->SetInt("Totalcash", balance);
        Upgradepage::playingCarNum = c.vehicle;
        ASSERT_NO_FATAL_FAILURE(OpenGarage());
        if (c.owned)
            g.Purchasebuttonclicked();  // no Buy control is shown: called the way a script would
        else
            Press(Path("Buybtn"));
        std::string expected = unlocked;
        if (c.bought) expected[c.vehicle] = '1';
        EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), expected);
        EXPECT_EQ(prefs->GetInt("Totalcash"), c.bought ? balance - price : balance);
        EXPECT_EQ(Shown("Playbtn"), c.bought || c.owned);
        EXPECT_EQ(TextOf(Path("CashPanel/CashText")), std::to_string(prefs->GetInt("Totalcash")));
        if (c.bought) {  // Deductcash refreshed the main menu's balance as well
            EXPECT_EQ(TextOf("Canvas/MainMenu/CashPanel/CashText"),
                      std::to_string(prefs->GetInt("Totalcash")));
        }
        Upgradepage::playingCarNum = 0;
    }
}

TEST_F(Garage, AShortStoredStringReadsTheRestAsLockedAndIsPaddedOnPurchase) {
    prefs->SetString("Vehiclesunlocked", "11");
    prefs->SetInt("Totalcash", 1000000);
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Upgradepage::playingCarNum = 34;
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    EXPECT_TRUE(Shown("Buybtn"));
    Upgradepage::Obj->Purchasebuttonclicked();
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), "11" + std::string(32, '0') + "1");
    EXPECT_TRUE(Shown("Playbtn"));
}

TEST_F(Garage, PlaYnowRecordsTheVehicleAndLoadsTheGameplaySceneInTheBackground) {
    EXPECT_EQ(Instantiateplayervehilce::Selectedvehiclename, "Car1");
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    prefs->SetString("Vehiclesunlocked", std::string(35, '1'));
    Upgradepage::playingCarNum = 5;
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    Levelselection::Currentlevel = 1;
    Upgradepage::Obj->PlaYnow();
    EXPECT_FALSE(Active(G));
    EXPECT_TRUE(Active("Canvas/Loading"));
    EXPECT_TRUE(Active("Canvas/Fade"));
    EXPECT_EQ(Instantiateplayervehilce::Selectedvehiclename, Upgradepage::Obj->Vehiclenames[5]);
    EXPECT_NE(Instantiateplayervehilce::Selectedvehiclename.find("Bike"), std::string::npos);
    EXPECT_EQ(Upgradepage::playingCarNum, 5);
    EXPECT_TRUE(capture->Contains("Goto ingame  Bike2"));
    EXPECT_TRUE(capture->Contains("--- Level to Load :::: 1"));
}

TEST_F(Garage, WatchVideoOfferWithASeed) {
    struct Case {
        const char* name;
        std::string stored;
        std::vector<int> allowed;
    };
    std::string only30and34(35, '1');
    only30and34[30] = only30and34[34] = '0';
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
        RunSeconds(5.05f);
        EXPECT_TRUE(Active("Canvas/WatchVideoPopup/CloseBtn"));

        std::set<int> seen;
        for (std::uint64_t seed = 1; seed <= 16; ++seed) {
            engine.random().Seed(seed);
            w.PickRandomPos(c.stored);
            ASSERT_TRUE(allowed(w.MVal)) << w.MVal;
            std::string expected = progress::Padded(c.stored, 35);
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
    const int offered = WatchVehicle::mee->MVal;
    Press("Canvas/WatchVideoPopup/Window/WatchButton");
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

    RunSeconds(1.2f);
    Press("Canvas/LevelSelection/BackButton");
    RunSeconds(1.2f);
    Press(Path("FreeVehicleButton"));
    RunSeconds(5.1f);
    Press("Canvas/WatchVideoPopup/CloseBtn");
    EXPECT_EQ(Upgradepage::playingCarNum, 0);
    EXPECT_TRUE(capture->Contains("---- WatchVehicle Close"));
    RunSeconds(0.6f);
    EXPECT_EQ(Upgradepage::Obj->currentvehicle, 0);
    EXPECT_TRUE(Active(Path("Nextbtn")));
}

TEST_F(Garage, WatchVideoWithNothingLockedOffersNothingAndCloses) {
    prefs->SetString("Vehiclesunlocked", std::string(35, '1'));
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Upgradepage::playingCarNum = 9;
    ASSERT_NO_FATAL_FAILURE(OpenGarage());
    Press(Path("FreeVehicleButton"));
    EXPECT_EQ(WatchVehicle::mee->MVal, -1);
    EXPECT_FALSE(Active("Canvas/WatchVideoPopup/Window"));
    EXPECT_TRUE(Active(Path("Nextbtn")));
    EXPECT_EQ(Upgradepage::Obj->currentvehicle, 9);
    WatchVehicle::mee->WatchVideoToUnlock();  // a late reward changes nothing
    EXPECT_EQ(prefs->GetString("Vehiclesunlocked"), std::string(35, '1'));
    RunSeconds(5.1f);
    EXPECT_FALSE(Active("Canvas/WatchVideoPopup/CloseBtn"));
}

}  // namespace
