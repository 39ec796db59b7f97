#pragma once
// The UI's one selection service and its pointer routing.
//
//   auto& ui = eng::EventSystem::Install(engine);   // once; also registers the UI component types
//   ui.SetScreenSize({1920, 1080});                 // the renderer feeds the window size
//   ui.SetSelectedGameObject(playButton);
//
// Each frame, before the components run, the mouse's left button and every touch are routed: a press
// goes to the top raycast target under the pointer — canvases that are shown and have an enabled
// GraphicRaycaster, higher sorting order first, later-drawn graphics first within one — which blocks
// everything below it. The press changes the selection to the selectable there, or clears it when there is
// none (a press on empty space); down, drag and up events go to the receivers on the hit object or its
// parents, and a release over the receiver that got the press is a click.
//
// Screen points are pixels from the bottom-left corner, y up.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Canvas;
class Graphic;

struct UiRaycastHit {
    Graphic* graphic = nullptr;  // null: nothing there
    Canvas* canvas = nullptr;
    Rect screenRect;
    explicit operator bool() const { return graphic != nullptr; }
};

class EventSystem : public System {
  public:
    static constexpr Vec2 kReferenceScreen{1280, 720};

    explicit EventSystem(Engine& engine);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The engine's EventSystem, made and joined to the frame loop on first use.
    static EventSystem& Install(Engine& engine);

    // The selected (focused) object; null when none or when it was destroyed.
    Object* currentSelectedGameObject() const { return selected_.get(); }
    // Tells the old selection's selectables OnDeselect and the new one's OnSelect.
    void SetSelectedGameObject(Object* object);
    void ClearSelection() { SetSelectedGameObject(nullptr); }

    Vec2 screenSize() const { return screen_; }
    void SetScreenSize(Vec2 size);

    // The top raycast target under a screen point.
    UiRaycastHit Raycast(Vec2 screenPoint) const;

    // Pointer events by hand (what the routing does with the input); id -1 is the mouse.
    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position, bool canceled = false);

    // Off: the input is not routed (presses by hand still work).
    bool routeInput = true;

    void BeginFrame() override;

  private:
    struct Pointer {
        int id = 0;
        Vec2 pressPosition;
        Vec2 lastPosition;
        Ref<Object> pressed;   // the hit object
        Ref<Component> down;   // got OnPointerDown: gets OnPointerUp
        Ref<Component> click;  // the click receiver under the press
        Ref<Component> drag;
    };
    Pointer* Find(int id);
    void Route();

    Engine& engine_;
    Ref<Object> selected_;
    Vec2 screen_ = kReferenceScreen;
    std::vector<Pointer> pointers_;
};

// Registers the UI component types, their fields and enums for scene files (Install does it too).
void RegisterUiTypes();

}  // namespace eng
