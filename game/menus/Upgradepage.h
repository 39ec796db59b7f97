#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "game/progress/Crossscene.h"

namespace eng {
class Text;
class Image;
class Animator;
}  // namespace eng

// The garage, and also where every level starts: PlaYnow hands the chosen vehicle to the gameplay scene,
// so the level selection needs to know nothing about vehicles.
class Upgradepage : public eng::Component {
  public:
    // The four ratings of one vehicle, 0 … 1.
    struct Vehicles {
        float speed = 0;
        float acceleration = 0;
        float handling = 0;
        float braking = 0;
    };

    static eng::Ref<Upgradepage> Obj;
    static inline int& playingCarNum = progress::playingCarNum;  // the vehicle the garage opens on

    int currentvehicle = 0;
    std::vector<Vehicles> Upgradevehicles;
    std::vector<eng::Ref<eng::Object>> Allvehicles;  // model i sits 20 × i along x on the carrier
    std::vector<eng::Ref<eng::Animator>> Allanimators;
    eng::Ref<eng::Object> Parentobj;
    eng::Vec3 pos;
    std::vector<std::string> Vehiclenames;  // template names under Vehicles/
    std::vector<std::string> VehicleNameToDisplay;
    std::vector<int> Vehicleprices;
    eng::Ref<eng::Image> Playbtn;
    eng::Ref<eng::Image> Buybtn;
    eng::Ref<eng::Image> LockImage;
    eng::Ref<eng::Image> Lockbackgrounimg;
    eng::Ref<eng::Text> Costtext;
    eng::Ref<eng::Text> VehicleName;
    eng::Ref<eng::Text> SpeedPercentage;
    eng::Ref<eng::Text> AccelPercentage;
    eng::Ref<eng::Text> BrakingPercentage;
    eng::Ref<eng::Image> Prevbtn;
    eng::Ref<eng::Image> Nextbtn;
    eng::Color col;
    std::vector<eng::Ref<eng::Object>> UnlockWatcObj;
    eng::Ref<eng::Object> Loadingset;
    eng::Ref<eng::Text> Cashtext;

    // The two windows in front of a purchase: the question before the cash goes, and what is missing
    // (with the ways to earn it) when there is too little. Their texts are patterns from the menu's data
    // with {name}, {price}, {cash}, {left}, {missing}, {level} and {reward} filled in.
    eng::Ref<eng::Object> Buypopup;
    eng::Ref<eng::Text> Buypopuptext;
    std::string Buyquestion;
    eng::Ref<eng::Object> Cashpopup;
    eng::Ref<eng::Text> Cashpopuptext;
    eng::Ref<eng::Text> Earntext;
    std::string Shortcash;
    std::string Earnhint;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void ShowUpgradepagenow();
    void ShowUpgradepagenowSession();
    void CheckVehicle();
    void Nextclicked();
    void Prevclicked();
    void Purchasebuttonclicked();
    void ConfirmPurchase();
    void Closepurchasepopup();
    void Earncashclicked();
    void Playbuttonclicked();
    void PlaYnow();
    void ShowLevelselection();
    void Hidepage();
    void CheckVehicleWatch();
    void HideDataaa();
    void Showcurrentvehicle();
    void Hideall();
    void CheckCash();

    // The ratings as the page writes them: × 100, up to 7 significant digits, then "%".
    static std::string Percentage(float rating);

  private:
    eng::Routine DisableObj(eng::Ref<eng::Object> aa);
    void ShowArrows(bool show);
    void ShowUnlockParts(bool show);
    std::string UnlockedString() const;
    // The vehicle shown last that the player may drive (or the one last played, or the first owned).
    int LastDrivable(const std::string& unlocked) const;
    // The purchase itself, once the player said yes: the balance checked again, then paid.
    void Purchase();
    std::string FillIn(const std::string& pattern, const char* field, int price, int cash) const;
    void ShowPopup(eng::Object& popup);
    int lastDrivable_ = -1;
};
