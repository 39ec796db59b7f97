#pragma once
#include <cstddef>
#include <vector>

#include "engine/render/TextGeometry.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Engine;
class Object;
class GlyphAtlas;
class UiPictures;

// A stretch of the UI's vertices drawn with one texture: the glyph atlas (picture -1) or a picture.
struct UiRun {
    std::size_t first = 0, count = 0;
    int picture = -1;
};

// A screen inset by the margin on every side (5%: a TV's safe area). Canvases lay out for the engine's
// SafeArea (engine/ui/CanvasScaler.h), and pointer positions are given relative to its bottom-left corner,
// so what is drawn is what is pressed.
constexpr float kUiSafeMargin = 0.05f;
Rect UiSafeArea(Vec2 screenPixels, float margin = kUiSafeMargin);

// Builds the triangles of every shown canvas, in drawing order: lower sorting orders first, equal ones in
// creation order, each tree depth-first. Images are solid, rounded (a sprite named like "Rounded",
// "UISprite", "Background"; "Knob" is round), pictures (a sprite "pictures/<Name>", see UiPictures; drawn
// as a rectangle when it cannot be had) or filled (horizontal, vertical, radial); texts use the UI's
// own layout; the selected selectable gets a focus outline, drawn in its place in that order. An image
// covering the whole safe area (a page's background) bleeds to the screen's edges, so that only the content
// is inset. Needs no GL.
class UiPass {
  public:
    // Without pictures every sprite is a shape.
    UiPass(Engine& engine, GlyphAtlas& atlas, UiPictures* pictures = nullptr)
        : engine_(engine), atlas_(atlas), pictures_(pictures) {}
    // Fills vertices (pixels, y up) for a screen of that size, and the runs of them that share a texture;
    // returns the number of elements drawn.
    int Build(Vec2 screenPixels, std::vector<SpriteVertex>& vertices, std::vector<UiRun>* runs = nullptr);

    Color focusColor{1.0f, 0.82f, 0.1f, 1};

  private:
    void DrawTree(const Object& object, const UiNode& node, std::vector<SpriteVertex>& out);
    void DrawImage(const class Image& image, const UiNode& node, Color color, std::vector<SpriteVertex>& out);
    void DrawText(const class Text& text, const UiNode& node, Color tint, std::vector<SpriteVertex>& out);
    void DrawOutline(const Rect& r, float thickness, Color color, std::vector<SpriteVertex>& out);
    Color TintFor(const class Graphic& g) const;
    // Starts a run of the texture at the end of the vertices (nothing when it is already the current one).
    void UseTexture(std::size_t at, int picture);

    Engine& engine_;
    GlyphAtlas& atlas_;
    UiPictures* pictures_;
    std::vector<UiRun>* runs_ = nullptr;
    Vec2 screen_;
    Rect safe_, full_;
    float outlineThickness_ = 3;
    int drawn_ = 0;
};

}  // namespace eng
