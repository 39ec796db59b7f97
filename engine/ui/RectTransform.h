#pragma once
// The rectangle of a UI element inside its parent's rectangle.
//
// Canvas units: a root canvas is its reference-sized area (screen size / scale factor), origin at its
// centre, y up. An element's anchors pick a point or an area of the parent's rectangle; its size is the
// anchor area plus sizeDelta; its pivot sits at the anchor reference point plus the anchored position.
// The anchored position is the object's Transform local position (x, y), so position tweens move UI
// elements; the local scale scales the element and its children about its pivot. Rotation is drawn by
// the renderer but ignored for hit tests.
//
// UiNode is the layout of one element: its own rectangle in its local space (pivot at the origin) and the
// map from that space to screen pixels (bottom-left origin, y up). The raycaster and the renderer walk the
// tree with RootNode / ChildNode; NodeOf lays out a single element.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace eng {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    // Edges included; a flipped rectangle (negative size) counts by its area.
    bool Contains(Vec2 p) const;
    bool operator==(const Rect&) const = default;
};

struct UiNode {
    Rect local;        // in the element's own units, pivot at the origin
    Vec2 scale{1, 1};  // local unit -> pixels
    Vec2 offset;       // the pixel position of the local origin (the pivot)
    Vec2 ToScreen(Vec2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
    Vec2 ToLocal(Vec2 screen) const;
    Rect ScreenRect() const;
};

class Canvas;

class RectTransform final : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Sets the size for the current anchors (sizeDelta is what the anchor area lacks).
    void SetSize(Vec2 size, Vec2 parentSize);

    // This element's rectangle on a screen of that size, in pixels from the bottom-left corner.
    Rect ScreenRect(Vec2 screenSize) const;
};

// The RectTransform or Canvas of an object, found by registered type (the layout walk runs over every
// element, and this is several times cheaper than a cast per component).
const RectTransform* FindRectTransform(const Object& object);
const Canvas* FindCanvas(const Object& object);

// The layout of a root canvas on the screen.
UiNode RootNode(const Canvas& canvas, Vec2 screenSize);
// A child's layout from its parent's; an object without a RectTransform fills its parent.
UiNode ChildNode(const UiNode& parent, const Object& child);
// The layout of any object under a canvas (walks up to the root canvas); a full-screen node if none.
UiNode NodeOf(const Object& object, Vec2 screenSize);

}  // namespace eng
