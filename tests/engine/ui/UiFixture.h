#pragma once
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace eng::test {

// A headless engine with the EventSystem on a 1280x720 screen (canvas scale 1).
class UiFixture : public EngineFixture {
  protected:
    UiFixture() : ui(EventSystem::Install(engine)) {}

    Object* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        Object* o = engine.CreateObject(name);
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        o->AddComponent<CanvasScaler>();
        o->AddComponent<GraphicRaycaster>();
        return o;
    }
    // A centred element: anchored position and size in canvas units.
    template <class G = Image>
    G* Make(Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
        Object* o = engine.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return o->AddComponent<G>();
    }
    Button* MakeButton(Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
        Image* img = Make<Image>(parent, name, pos, size);
        return img->object().AddComponent<Button>();
    }
    // Screen point of a canvas point, centre-origin canvas units (1280x720 at scale 1).
    static Vec2 Screen(Vec2 canvasPoint) { return {640 + canvasPoint.x, 360 + canvasPoint.y}; }
    void Tap(Vec2 screen, int finger = 0) {
        ui.PointerDown(finger, screen);
        ui.PointerUp(finger, screen);
    }

    EventSystem& ui;
};

}  // namespace eng::test
