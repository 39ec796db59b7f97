#pragma once
#include <vector>

#include "engine/render/TextGeometry.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Engine;
class Object;
class GlyphAtlas;

// The part of the screen the UI lives in: inset by the margin (5% on every side) so that nothing is cut
// off by a TV's overscan. Canvases lay out for this area's size, and pointer positions are given relative
// to its bottom-left corner, so what is drawn is what is pressed.
constexpr float kUiSafeMargin = 0.05f;
Rect UiSafeArea(Vec2 screenPixels, float margin = kUiSafeMargin);

// Builds the triangles of every shown canvas, in drawing order: lower sorting orders first, equal ones in
// creation order, each tree depth-first. Images are solid, rounded (a sprite named like "Rounded",
// "UISprite", "Background"; "Knob" is round) or filled (horizontal, vertical, radial); texts use the UI's
// own layout; the selected selectable gets a focus outline, drawn in its place in that order. An image
// covering the whole safe area (a page's background) bleeds to the screen's edges, so that only the content
// is inset. Needs no GL.
class UiPass {
  public:
    UiPass(Engine& engine, GlyphAtlas& atlas) : engine_(engine), atlas_(atlas) {}
    // Fills vertices (pixels, y up) for a screen of that size; returns the number of elements drawn.
    int Build(Vec2 screenPixels, std::vector<SpriteVertex>& vertices);

    Color focusColor{1.0f, 0.82f, 0.1f, 1};

  private:
    void DrawTree(const Object& object, const UiNode& node, std::vector<SpriteVertex>& out);
    void DrawImage(const class Image& image, const UiNode& node, Color color, std::vector<SpriteVertex>& out);
    void DrawText(const class Text& text, const UiNode& node, Color tint, std::vector<SpriteVertex>& out);
    void DrawOutline(const Rect& r, float thickness, Color color, std::vector<SpriteVertex>& out);
    Color TintFor(const class Graphic& g) const;

    Engine& engine_;
    GlyphAtlas& atlas_;
    Vec2 screen_;
    Rect safe_, full_;
    float outlineThickness_ = 3;
    int drawn_ = 0;
};

}  // namespace eng
