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
// Windows marked Modal own the UI while they are shown (see Modal.h): the EventSystem gives the top one the
// focus, lets presses and selection changes reach only its area, presses its back control on the Back key,
// and hands the focus back when it goes. Keyboard navigation asks Accepts() before it acts.
//
// Screen points are pixels from the bottom-left corner, y up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Canvas;
class Graphic;
class Modal;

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

    // The selected (focused) object; null when none or when it was destroyed. Up to date with the windows.
    Object* currentSelectedGameObject() {
        SyncModal();
        return selected_.get();
    }
    // Tells the old selection's selectables OnDeselect and the new one's OnSelect. While a window is up,
    // an object outside it is not selected now but remembered: it gets the focus when its window (or, for
    // a page, the last window) is on top again; clearing then clears only that remembered wish.
    void SetSelectedGameObject(Object* object);
    void ClearSelection() { SetSelectedGameObject(nullptr); }

    // ---- windows
    // The shown window drawn on top (highest canvas order, then drawing order), or null.
    Modal* TopModal();
    // Input may reach the object: no window is up, or the object is in the top one's area.
    bool Accepts(const Object& object);
    // The top window changed in this frame: the key that opened or closed it has done its work.
    bool ModalChangedThisFrame();
    // Keys that press the top window's back control (a keyboard's Escape, a TV remote's or phone's Back).
    std::vector<std::string> backKeys{"Escape", "AC Back"};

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
    friend class Modal;
    void AddModal(Modal& modal);
    // Notices a change of the top window and moves the focus; a change seen at the start of a frame
    // happened during the last one.
    void SyncModal(bool atFrameStart = false);
    void Select(Object* object);
    void PressBack();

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
    std::vector<Ref<Modal>> modals_;
    Ref<Modal> top_;
    bool hadTop_ = false;
    Ref<Object> returnFocus_;  // where the focus goes when the last window closes
    std::uint64_t modalChangedFrame_ = UINT64_MAX;
    int mirroredFinger_ = kNoFinger;  // the finger that stands for the mouse's left button
    static constexpr int kNoFinger = -1000;
    Vec2 screen_ = kReferenceScreen;
    std::vector<Pointer> pointers_;
};

// Registers the UI component types, their fields and enums for scene files (Install does it too).
void RegisterUiTypes();

}  // namespace eng
