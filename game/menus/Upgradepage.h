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

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void ShowUpgradepagenow();
    void ShowUpgradepagenowSession();
    void CheckVehicle();
    void Nextclicked();
    void Prevclicked();
    void Purchasebuttonclicked();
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
    int lastDrivable_ = -1;
};
