#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Modal.h"
#include "engine/ui/Selectable.h"

namespace eng {

namespace {

// The first enabled component on the object or its parents that implements I.
template <class I>
Component* Receiver(Object* o) {
    for (; o; o = o->parent())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return c.get();
    return nullptr;
}

template <class I>
I* Alive(const Ref<Component>& r) {
    Component* c = r.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<I*>(c) : nullptr;
}

// Depth first in drawing order: the last graphic that contains the point is the top one.
void Walk(const Object& o, const UiNode& node, Vec2 p, float alphaThreshold, Canvas* canvas,
          UiRaycastHit& best) {
    Rect screen = node.ScreenRect();
    if (screen.Contains(p))
        for (auto& c : o.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()))
                if (g->enabled() && g->raycastTarget && (alphaThreshold <= 0 || g->color.a >= alphaThreshold))
                    best = {g, canvas, screen};
    for (auto& child : o.children()) {
        if (!child->activeInHierarchy() || FindCanvas(*child)) continue;  // nested canvases go alone
        Walk(*child, ChildNode(node, *child), p, alphaThreshold, canvas, best);
    }
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {}
EventSystem::~EventSystem() {
    engine_.RemoveSystem(this);
}

EventSystem& EventSystem::Install(Engine& engine) {
    if (auto* es = engine.Get<EventSystem>()) return *es;
    RegisterUiTypes();
    auto& es = engine.Set(std::make_shared<EventSystem>(engine));
    engine.AddSystem(&es);
    return es;
}

void EventSystem::SetScreenSize(Vec2 size) {
    if (size.x > 0 && size.y > 0) screen_ = size;
}

void EventSystem::Select(Object* object) {
    if (Modal* top = top_.get(); top && object && top->Contains(*object)) top->lastFocus_ = object;
    Object* old = selected_.get();
    if (old == object) return;
    selected_ = object;
    if (old)
        for (Selectable* s : old->GetComponents<Selectable>())
            s->OnDeselect();
    if (object && selected_.get() == object)
        for (Selectable* s : object->GetComponents<Selectable>())
            s->OnSelect();
}

UiRaycastHit EventSystem::Raycast(Vec2 p) const {
    struct Entry {
        Canvas* canvas;
        int order;
        std::size_t index;
        float alphaThreshold;
    };
    std::vector<Entry> canvases;
    std::size_t index = 0;
    const TypeInfo& canvasType = TypeOf<Canvas>();
    for (Component* comp : engine_.allComponents()) {
        if (!comp || &comp->type() != &canvasType) continue;
        auto* c = static_cast<Canvas*>(comp);
        if (!c->object().activeInHierarchy() || c->object().destroyRequested()) continue;
        ++index;
        auto* rc = c->object().GetComponent<GraphicRaycaster>();
        if (!rc || !rc->enabled() || !c->IsShown()) continue;
        canvases.push_back({c, c->rootCanvas().sortingOrder, index, rc->alphaThreshold});
    }
    // Top first: higher sorting order, then the later canvas.
    std::sort(canvases.begin(), canvases.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    for (const Entry& e : canvases) {
        UiRaycastHit best;
        Walk(e.canvas->object(), NodeOf(e.canvas->object(), screen_), p, e.alphaThreshold, e.canvas, best);
        if (best) return best;
    }
    return {};
}

EventSystem::Pointer* EventSystem::Find(int id) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

void EventSystem::PointerDown(int id, Vec2 pos) {
    std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
    UiRaycastHit hit = Raycast(pos);
    Object* go = hit ? &hit.graphic->object() : nullptr;
    Pointer p;
    p.id = id;
    p.pressPosition = p.lastPosition = pos;

    // Behind a window a press does nothing at all: it neither acts nor moves the focus.
    if (Modal* top = TopModal(); top && !(go && top->Contains(*go))) {
        pointers_.push_back(p);
        return;
    }

    // A press elsewhere than on the selected object's selectable drops the selection; the selectable
    // pressed takes it in its own OnPointerDown.
    Component* selectable = Receiver<Selectable>(go);
    if ((selectable ? &selectable->object() : nullptr) != selected_.get()) Select(nullptr);

    p.pressed = go;
    p.down = Receiver<IPointerDownHandler>(go);
    p.click = Receiver<IPointerClickHandler>(go);
    p.drag = Receiver<IDragHandler>(go);
    pointers_.push_back(p);
    PointerEventData data{id, pos, pos, go};
    if (auto* h = Alive<IPointerDownHandler>(p.down)) h->OnPointerDown(data);
}

void EventSystem::PointerMove(int id, Vec2 pos) {
    Pointer* p = Find(id);
    if (!p || pos == p->lastPosition) return;
    p->lastPosition = pos;
    PointerEventData data{id, pos, p->pressPosition, p->pressed.get()};
    Ref<Component> drag = p->drag;  // the call may press or release other pointers
    if (auto* h = Alive<IDragHandler>(drag)) h->OnDrag(data);
}

void EventSystem::PointerUp(int id, Vec2 pos, bool canceled) {
    Pointer* found = Find(id);
    if (!found) return;
    Pointer p = *found;
    std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
    PointerEventData data{id, pos, p.pressPosition, p.pressed.get()};
    if (auto* h = Alive<IPointerUpHandler>(p.down)) h->OnPointerUp(data);
    if (canceled || !p.click) return;
    UiRaycastHit hit = Raycast(pos);
    Component* under = Receiver<IPointerClickHandler>(hit ? &hit.graphic->object() : nullptr);
    // A window that came up while the pointer was down takes the release too.
    if (Modal* top = TopModal(); top && under && !top->Contains(under->object())) return;
    if (under && under == p.click.get())
        if (auto* h = Alive<IPointerClickHandler>(p.click)) h->OnPointerClick(data);
}

void EventSystem::Route() {
    const Input& in = engine_.input();
    Vec2 mouse = in.mousePosition();
    if (in.GetMouseButtonDown(0))
        PointerDown(-1, mouse);
    else if (in.GetMouseButton(0))
        PointerMove(-1, mouse);
    if (in.GetMouseButtonUp(0)) PointerUp(-1, mouse);
    // A copy: handlers run between the steps.
    std::vector<Touch> touches = in.touches();
    // The desktop program reports the left button as a finger as well (for touch controls); routed twice,
    // one click would press a button twice. The finger that goes down with the button, where it is, is it.
    if (in.GetMouseButtonDown(0))
        for (const Touch& t : touches)
            if (t.phase == TouchPhase::Began && (t.position - mouse).Length() < 1.0f)
                mirroredFinger_ = t.fingerId;
    for (const Touch& t : touches) {
        if (t.fingerId == mirroredFinger_) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) mirroredFinger_ = kNoFinger;
            continue;
        }
        switch (t.phase) {
            case TouchPhase::Began:
                PointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                PointerMove(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                PointerUp(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                PointerUp(t.fingerId, t.position, true);
                break;
            default:
                break;
        }
    }
}

void EventSystem::BeginFrame() {
    SyncModal(/*atFrameStart=*/true);
    if (routeInput) Route();
    PressBack();
}

}  // namespace eng
