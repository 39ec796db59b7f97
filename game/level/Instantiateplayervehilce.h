#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "game/progress/Crossscene.h"

namespace eng {
class CarChaseCamera;
}

// The spawn point of the player's vehicle in a level. Its class-wide template name crosses from the
// garage into the gameplay scene ("Vehicles/" + name; a name with "Bike" in it is a motorbike; it lives in
// game/progress, where the garage sets it). When its level root comes on, it creates that vehicle on
// itself and names it the player's vehicle.
class Instantiateplayervehilce : public eng::Component {
  public:
    static inline std::string& Selectedvehiclename = progress::Selectedvehiclename;
    static eng::Ref<eng::Object> myTrans;  // the spawn point enabled last

    static constexpr float kCameraLookupSeconds = 0.5f;

    eng::Ref<eng::CarChaseCamera> scr_Cam;
    eng::Ref<eng::Object> vehicle;  // a car only; a motorbike leaves it empty

    static bool IsBike(const std::string& name) { return name.find("Bike") != std::string::npos; }
    static std::string TemplatePath(const std::string& name) { return "Vehicles/" + name; }
    // Sends each damage report of the car on this vehicle (if it is one) to the HUD's health bar, while
    // there is a HUD and the car is being driven.
    static void ReportDamageToHud(eng::Object& vehicle);

    void OnEnable() override;

    void createMyNormalCar();
    void Dealy();
    void SetCar();
};
