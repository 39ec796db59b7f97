/*
 * Runs a timed fill of a slider and then requests the app-open advert. OnEnable restarts the
 * clock, Update moves the slider and, at the end, hides the object and calls ShowOpenAdvert, which
 * reschedules itself while a window holds it back. isFilling gates Update, so the finish runs once
 * per enable.
 */
#include "game/boot/ImageFillController.h"

#include "engine/kits/AdsSdk.h"
#include "engine/kits/Kits.h"
#include "engine/math/Mathf.h"
#include "game/boot/EnterPlayerName.h"

eng::Ref<ImageFillController> ImageFillController::instance;

void ImageFillController::Awake() {
    if (instance && instance.get() != this) {
        engine().Destroy(&object());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(&object());
}

void ImageFillController::OnEnable() {
    // Overwrites a value loaded from the scene, so each fill starts at 0.
    initialFillValue = 0;
    if (fillSlider) fillSlider->SetValue(0);
    isFilling = true;
    fillStartTime = time().time();
}

void ImageFillController::Update() {
    if (!isFilling) return;
    float elapsed = time().time() - fillStartTime;
    // A fillingTime of zero or less counts as complete, which avoids dividing by zero. With 2 s
    // and 0.5 s elapsed, t is 0.25, and a fill from 0 to 1 shows 0.25.
    float t = eng::Clamp01(fillingTime > 0 ? elapsed / fillingTime : 1.0f);
    if (fillSlider) fillSlider->SetValue(initialFillValue + (targetFillValue - initialFillValue) * t);
    if (elapsed < fillingTime) return;
    if (fillSlider) fillSlider->SetValue(targetFillValue);
    isFilling = false;
    object().SetActive(false);
    ShowOpenAdvert();
}

void ImageFillController::ShowOpenAdvert() {
    // One active window is enough to hold the advert; null entries in the list are skipped.
    bool hold = EnterPlayerName::Shown();
    for (const auto& o : holdAdvertWhile)
        hold = hold || (o && o->activeInHierarchy());
    if (hold) {
        // held_ keeps the retries, four a second, from repeating this line.
        if (!held_) log().Info("App-open advert held: a window of the first start is up");
        held_ = true;
        Invoke("ShowOpenAdvert", 0.25f);  // timed calls run on the hidden bar too
        return;
    }
    // Without the advertising SDK's front object the advert is simply lost.
    if (auto* kits = engine().Get<eng::Kits>(); kits && kits->ads().front()) kits->ads().ShowAppOpen();
    log().Info("SHOW OPEN");
}

SD_REGISTRATION(RegisterImageFillController) {
    eng::Register<ImageFillController>("ImageFillController")
        .Field("fillSlider", &ImageFillController::fillSlider)
        .Field("targetFillValue", &ImageFillController::targetFillValue)
        .Field("fillingTime", &ImageFillController::fillingTime)
        .Field("initialFillValue", &ImageFillController::initialFillValue)
        .Field("fillStartTime", &ImageFillController::fillStartTime)
        .Field("isFilling", &ImageFillController::isFilling)
        .Field("holdAdvertWhile", &ImageFillController::holdAdvertWhile)
        .StaticField("instance", &ImageFillController::instance)
        .Op("ShowOpenAdvert", &ImageFillController::ShowOpenAdvert);
}
