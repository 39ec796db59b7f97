/*
 * Works out where elements land on the screen by carrying a rectangle, a scale and a pixel offset
 * down the object tree. RootNode gives the start, ChildNode applies one level, and NodeOf gathers
 * an object's parents and replays those levels for it alone. Nothing is cached, so each call sees
 * the current anchors and transforms.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace eng {

bool Rect::Contains(Vec2 p) const {
    float x0 = std::min(x, x + width), x1 = std::max(x, x + width);
    float y0 = std::min(y, y + height), y1 = std::max(y, y + height);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

Vec2 UiNode::ToLocal(Vec2 s) const {
    // A zero scale has no inverse, so that axis gives 0.
    return {scale.x != 0 ? (s.x - offset.x) / scale.x : 0, scale.y != 0 ? (s.y - offset.y) / scale.y : 0};
}

Rect UiNode::ScreenRect() const {
    Vec2 a = ToScreen({local.x, local.y}), b = ToScreen({local.xMax(), local.yMax()});
    // A negative scale swaps the corners; the minimum and the absolute difference keep the size
    // positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec3 l = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, l.z});
}

void RectTransform::SetSize(Vec2 size, Vec2 parentSize) {
    // The reverse of the size sum in ChildNode: a width of 300 in a parent of 800 with anchors 0
    // and 0.5 gives 300 - 400 = -100.
    sizeDelta = {size.x - parentSize.x * (anchorMax.x - anchorMin.x),
                 size.y - parentSize.y * (anchorMax.y - anchorMin.y)};
}

Rect RectTransform::ScreenRect(Vec2 screenSize) const {
    return NodeOf(object(), screenSize).ScreenRect();
}

const RectTransform* FindRectTransform(const Object& object) {
    return static_cast<const RectTransform*>(object.GetComponent(TypeOf<RectTransform>()));
}
const Canvas* FindCanvas(const Object& object) {
    return static_cast<const Canvas*>(object.GetComponent(TypeOf<Canvas>()));
}

UiNode RootNode(const Canvas& canvas, Vec2 screenSize) {
    float k = canvas.ScaleFactor(screenSize);
    if (k <= 0) k = 1;
    UiNode n;
    // A 1920 x 1080 screen at factor 2 gives a rectangle of 960 x 540 starting at (-480, -270),
    // and the offset below puts its origin at the screen's centre.
    n.local = {-screenSize.x / k / 2, -screenSize.y / k / 2, screenSize.x / k, screenSize.y / k};
    n.scale = {k, k};
    n.offset = {screenSize.x / 2, screenSize.y / 2};
    return n;
}

UiNode ChildNode(const UiNode& parent, const Object& child) {
    const Transform& tr = child.transform();
    const RectTransform* rt = FindRectTransform(child);
    Vec2 aMin = rt ? rt->anchorMin : Vec2{0, 0}, aMax = rt ? rt->anchorMax : Vec2{1, 1};
    Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f}, delta = rt ? rt->sizeDelta : Vec2{0, 0};
    const Rect& p = parent.local;
    float ax0 = p.x + p.width * aMin.x, ax1 = p.x + p.width * aMax.x;
    float ay0 = p.y + p.height * aMin.y, ay1 = p.y + p.height * aMax.y;
    Vec2 size{ax1 - ax0 + delta.x, ay1 - ay0 + delta.y};
    Vec3 pos = tr.localPosition();
    // The pivot picks a point inside the anchor area, then the position shifts it: a parent from
    // -400 to 400, anchors 0 and 1, pivot 0.5 and position 30 give -400 + 400 + 30 = 30.
    Vec2 pivotInParent{ax0 + (ax1 - ax0) * pivot.x + pos.x, ay0 + (ay1 - ay0) * pivot.y + pos.y};
    Vec3 s = tr.localScale();
    UiNode n;
    n.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // The parent's map places the pivot, so the child's own scale does not move it.
    n.offset = parent.ToScreen(pivotInParent);
    n.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    return n;
}

UiNode NodeOf(const Object& object, Vec2 screenSize) {
    std::vector<const Object*> chain;
    const Canvas* root = nullptr;
    for (const Object* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        // Later finds overwrite earlier ones, so the topmost canvas wins and a nested one is laid
        // out as an ordinary child.
        if (auto* c = FindCanvas(*o)) root = c;
    }
    if (!root) {
        UiNode n;
        n.local = {0, 0, screenSize.x, screenSize.y};
        return n;
    }
    // Down from the root canvas.
    auto it = std::find(chain.begin(), chain.end(), &root->object());
    UiNode n = RootNode(*root, screenSize);
    // The chain runs from the object upwards, and a reverse iterator made from the root's place
    // starts one element below it. The walk therefore goes from the root's child to the object, or
    // does nothing when the object is the root.
    for (auto c = std::make_reverse_iterator(it); c != chain.rend(); ++c)
        n = ChildNode(n, **c);
    return n;
}

}  // namespace eng
