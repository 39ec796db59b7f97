/*
 * Turns the shown canvases into one flat list of triangles in pixels, y up, and passes it to the
 * backend. Renderer::DrawUi empties the list and has UiPass::Build fill it; Build sorts the root
 * canvases and walks each through DrawTree, which applies the Selectable tints and calls the
 * drawing methods. Those share one rule: UseTexture comes before any vertex is appended, so that
 * the runs split the list wherever the texture changes. Texts and outlines use the glyph atlas,
 * run id -1, and so do images whose sprite finds no picture.
 */
#include "engine/render/UiPass.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/GLBackend.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiPictures.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265f;

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

std::string Lower(const std::string& s) {
    std::string o = s;
    for (char& c : o)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

enum class Shape { Rect, Rounded, Ellipse };

// Matches anywhere in the name, ignoring case, except for "uisprite", which must be the whole
// name. The ellipse words are tested first, so "RoundKnob" is an ellipse. An empty or unmatched
// name gives a plain rectangle.
Shape ShapeOf(const std::string& sprite) {
    if (sprite.empty()) return Shape::Rect;
    std::string s = Lower(sprite);
    if (s.find("knob") != std::string::npos || s.find("circle") != std::string::npos) return Shape::Ellipse;
    if (s.find("round") != std::string::npos || s == "uisprite" || s.find("background") != std::string::npos)
        return Shape::Rounded;
    return Shape::Rect;
}

// The point where a ray from the centre of the rectangle leaves it.
Vec2 OnBorder(const Rect& r, float angle) {
    Vec2 c = r.center(), d{std::sin(angle), std::cos(angle)};  // angle 0 points up, growing clockwise
    // Distances along the ray to the side edge and to the top or bottom edge; the nearer one is
    // where it leaves. A ray parallel to an edge gets 1e30 instead of a division by zero. For 200
    // × 100 at 45 degrees, tx is about 141 and ty 70.7, so the point lies 50 right and 50 up of
    // the centre.
    float tx = std::fabs(d.x) > 1e-6f ? (r.width / 2) / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? (r.height / 2) / std::fabs(d.y) : 1e30f;
    float t = std::min(tx, ty);
    return {c.x + d.x * t, c.y + d.y * t};
}
}  // namespace

Rect UiSafeArea(Vec2 screen, float margin) {
    return SafeArea::Inset(screen, margin);
}

// Appends to out without clearing it, so the caller empties it between frames, while runs is
// cleared here.
int UiPass::Build(Vec2 screenPixels, std::vector<SpriteVertex>& out, std::vector<UiRun>* runs) {
    drawn_ = 0;
    runs_ = runs;
    if (runs_) runs_->clear();
    Rect safe = SafeArea::Of(engine_).For(screenPixels);
    screen_ = {safe.width, safe.height};
    safe_ = safe;
    full_ = {0, 0, screenPixels.x, screenPixels.y};
    EventSystem* events = engine_.Get<EventSystem>();
    if (events) events->SetScreenSize(screen_);

    struct Entry {
        const Canvas* canvas;
        int order;
        std::size_t index;
    };
    std::vector<Entry> canvases;
    const TypeInfo& canvasType = TypeOf<Canvas>();
    const auto& all = engine_.allComponents();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Component* c = all[i];
        if (!c || &c->type() != &canvasType || c->object().destroyRequested()) continue;
        auto* canvas = static_cast<const Canvas*>(c);
        // Nested canvases are left out: DrawTree reaches them through their parents, at their
        // place in the tree and whatever their own sortingOrder.
        if (canvas->isRootCanvas() && canvas->IsShown())
            canvases.push_back({canvas, canvas->sortingOrder, i});
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });

    for (const Entry& e : canvases) {
        UiNode root = RootNode(*e.canvas, screen_);
        root.offset = root.offset + Vec2{safe.x, safe.y};
        // Grows with the canvas scale but stays at 2 pixels or more: scale 1.5 gives 4.5, scale
        // 0.5 gives 2 rather than 1.5.
        outlineThickness_ = std::max(2.0f, 3.0f * root.scale.y);
        DrawTree(e.canvas->object(), root, out);
    }
    // No later UseTexture call closes the last run, so its count is set here, and a run left empty
    // is dropped.
    if (runs_ && !runs_->empty()) {
        runs_->back().count = out.size() - runs_->back().first;
        if (runs_->back().count == 0) runs_->pop_back();
    }
    runs_ = nullptr;
    return drawn_;
}

// A run's count stays open until the next call measures it. Say a run of picture -1 starts at 0
// and picture 2 is asked for at 6: the first count becomes 6 and a new run starts there. If -1 is
// asked for at 6 again, the run of picture 2 is empty and removed, and the first one carries on.
void UiPass::UseTexture(std::size_t at, int picture) {
    if (!runs_) return;
    if (!runs_->empty()) {
        UiRun& last = runs_->back();
        last.count = at - last.first;
        if (last.picture == picture) return;
        if (last.count == 0) {
            // Nothing was drawn with it: the run before goes on if it has this texture.
            runs_->pop_back();
            if (!runs_->empty() && runs_->back().picture == picture) return;
        }
    }
    runs_->push_back({at, 0, picture});
}

Color UiPass::TintFor(const Graphic& g) const {
    for (const Selectable* s : g.object().GetComponents<Selectable>())
        if (s->targetGraphic.get() == &g && s->isActiveAndEnabled()) return s->currentTint();
    return Color::White();
}

void UiPass::DrawTree(const Object& object, const UiNode& node, std::vector<SpriteVertex>& out) {
    EventSystem* events = engine_.Get<EventSystem>();
    Object* selected = events ? events->currentSelectedGameObject() : nullptr;
    bool focused = false;
    // An object's own graphics come before its children, so children lie on top. A Selectable
    // draws nothing here; it only decides whether the outline is wanted.
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get())) {
            DrawImage(*img, node, Mul(img->color, TintFor(*img)), out);
        } else if (auto* txt = dynamic_cast<const Text*>(c.get())) {
            DrawText(*txt, node, TintFor(*txt), out);
        } else if (auto* sel = dynamic_cast<const Selectable*>(c.get())) {
            // The TV path: the focused control must be plain to see from the sofa.
            if ((&object == selected || sel->highlighted()) && sel->IsInteractable()) focused = true;
        }
    }
    for (const auto& child : object.children()) {
        if (!child->activeInHierarchy()) continue;
        if (const Canvas* nested = FindCanvas(*child); nested && !nested->enabled()) continue;
        DrawTree(*child, ChildNode(node, *child), out);
    }
    // Over the control and its labels, but under whatever is drawn later: a panel that covers the screen
    // covers the focus too.
    if (focused) {
        // The ring lies outside the control, its inner edge on the control's border: with t at 3,
        // a control from x 100 to 300 gets a ring from 97 to 303.
        const Rect r = node.ScreenRect();
        const float t = outlineThickness_;
        DrawOutline({r.x - t, r.y - t, r.width + 2 * t, r.height + 2 * t}, t, focusColor, out);
    }
}

void UiPass::DrawOutline(const Rect& r, float t, Color color, std::vector<SpriteVertex>& out) {
    UseTexture(out.size(), -1);
    auto quad = [&](float x0, float y0, float x1, float y1) {
        AppendQuad(out, atlas_, {x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, color);
    };
    quad(r.x, r.y, r.xMax(), r.y + t);
    quad(r.x, r.yMax() - t, r.xMax(), r.yMax());
    // The side bars stop short of the top and bottom ones, so no corner is covered twice and a
    // translucent colour keeps one strength.
    quad(r.x, r.y + t, r.x + t, r.yMax() - t);
    quad(r.xMax() - t, r.y + t, r.xMax(), r.yMax() - t);
}

void UiPass::DrawImage(const Image& image, const UiNode& node, Color color, std::vector<SpriteVertex>& out) {
    Rect r = node.ScreenRect();
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    ++drawn_;
    auto near = [](float a, float b) { return std::fabs(a - b) < 1.5f; };
    // Position and size must all be within 1.5 pixels of the safe area for the image to be
    // stretched to the full screen. Filled images keep their rectangle, so a bar's length still
    // matches its layout.
    if (image.type != ImageType::Filled && near(r.x, safe_.x) && near(r.y, safe_.y) &&
        near(r.width, safe_.width) && near(r.height, safe_.height))
        r = full_;
    const UiPicture* picture = pictures_ ? pictures_->Find(image.sprite) : nullptr;
    if (picture && image.preserveAspect) {
        // The whole picture, as large as fits, in the middle of the rectangle.
        float scale = std::min(r.width / picture->width, r.height / picture->height);
        // A 200 × 100 picture in 300 × 300 gets scale min(1.5, 3) = 1.5: it is 300 × 150, with 75
        // pixels free above and below.
        float w = picture->width * scale, h = picture->height * scale;
        r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
    }
    // A picture spans the rectangle, its top row at the top; every shape samples it where it lies.
    const Rect frame = r;
    // Picture rows are stored from the top while y points up, so v is turned over: 1 at the bottom
    // edge, 0 at the top. Coordinates are relative to frame, not to the shape, so a partly filled
    // image shows part of its picture instead of squeezing all of it.
    auto tri = [&](Vec2 a, Vec2 b, Vec2 c) {
        if (!picture) return AppendTriangle(out, atlas_, a, b, c, color);
        for (Vec2 p : {a, b, c})
            out.push_back({p.x, p.y, 0, (p.x - frame.x) / frame.width, 1 - (p.y - frame.y) / frame.height,
                           color.r, color.g, color.b, color.a});
    };
    auto quad = [&](Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
        tri(a, b, c);
        tri(a, c, d);
    };
    // The run is opened before the fill is known; if nothing gets drawn, the next UseTexture or
    // the end of Build deals with the empty run.
    UseTexture(out.size(), picture ? picture->id : -1);
    // A picture that cannot be had falls back to the plain rectangle, whatever its name says.
    const Shape shape = UiPictures::NamesPicture(image.sprite) ? Shape::Rect : ShapeOf(image.sprite);
    float fill = image.EffectiveFill();
    if (image.type == ImageType::Filled) {
        if (fill <= 0) return;
        switch (image.fillMethod) {
            case FillMethod::Horizontal: {
                float w = r.width * fill;
                // Origin 1 anchors the strip at the right edge, other values at the left: 200 wide
                // at fill 0.25 covers 150 to 200 or 0 to 50.
                float x0 = image.fillOrigin == 1 ? r.xMax() - w : r.x;
                quad({x0, r.y}, {x0 + w, r.y}, {x0 + w, r.yMax()}, {x0, r.yMax()});
                return;
            }
            case FillMethod::Vertical: {
                float h = r.height * fill;
                float y0 = image.fillOrigin == 1 ? r.yMax() - h : r.y;
                quad({r.x, y0}, {r.xMax(), y0}, {r.xMax(), y0 + h}, {r.x, y0 + h});
                return;
            }
            default: {
                // A sweep about the centre; the origin picks the starting side (0 top, then clockwise).
                float span = image.fillMethod == FillMethod::Radial90    ? kPi / 2
                             : image.fillMethod == FillMethod::Radial180 ? kPi
                                                                         : 2 * kPi;
                float start = (image.fillOrigin % 4) * kPi / 2;
                float sweep = span * fill * (image.fillClockwise ? 1.0f : -1.0f);
                // Ninety-six slices to a full turn, at least 2: Radial90 at fill 0.1 is 0.025 of a
                // turn, or 2.4 slices, rounded up to 3.
                int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (2 * kPi) * 96)));
                Vec2 c = r.center();
                bool round = shape == Shape::Ellipse;
                // Angles run clockwise from straight up, hence sine for x and cosine for y. Shapes
                // other than the ellipse, the rounded one included, are swept out to the
                // sharp-cornered rectangle.
                auto edge = [&](float angle) {
                    return round ? Vec2{c.x + std::sin(angle) * r.width / 2,
                                        c.y + std::cos(angle) * r.height / 2}
                                 : OnBorder(r, angle);
                };
                for (int i = 0; i < steps; ++i)
                    tri(c, edge(start + sweep * i / steps), edge(start + sweep * (i + 1) / steps));
                return;
            }
        }
    }
    switch (shape) {
        case Shape::Rect:
            quad({r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()});
            break;
        case Shape::Ellipse: {
            Vec2 c = r.center();
            const int steps = 48;
            for (int i = 0; i < steps; ++i) {
                float a0 = 2 * kPi * i / steps, a1 = 2 * kPi * (i + 1) / steps;
                tri(c, {c.x + std::sin(a0) * r.width / 2, c.y + std::cos(a0) * r.height / 2},
                    {c.x + std::sin(a1) * r.width / 2, c.y + std::cos(a1) * r.height / 2});
            }
            break;
        }
        case Shape::Rounded: {
            // The radius is capped at half of each side so that no band gets a negative size: at
            // scale 2 it is 24 pixels, but a bar 30 pixels high gets 15.
            float rad = std::min({12.0f * node.scale.y, r.width / 2, r.height / 2});
            // The middle band, the two side bands, and a quarter disc in each corner.
            quad({r.x + rad, r.y}, {r.xMax() - rad, r.y}, {r.xMax() - rad, r.yMax()}, {r.x + rad, r.yMax()});
            quad({r.x, r.y + rad}, {r.x + rad, r.y + rad}, {r.x + rad, r.yMax() - rad},
                 {r.x, r.yMax() - rad});
            quad({r.xMax() - rad, r.y + rad}, {r.xMax(), r.y + rad}, {r.xMax(), r.yMax() - rad},
                 {r.xMax() - rad, r.yMax() - rad});
            // Clockwise from the top right, to match the angles below: corner k covers the quarter
            // turn that starts at k × 90 degrees. In another order the arcs would bulge the wrong
            // way.
            const Vec2 corners[4] = {{r.xMax() - rad, r.yMax() - rad},
                                     {r.xMax() - rad, r.y + rad},
                                     {r.x + rad, r.y + rad},
                                     {r.x + rad, r.yMax() - rad}};
            const int steps = 8;
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < steps; ++i) {
                    float a0 = k * kPi / 2 + kPi / 2 * i / steps,
                          a1 = k * kPi / 2 + kPi / 2 * (i + 1) / steps;
                    Vec2 c = corners[k];
                    tri(c, {c.x + std::sin(a0) * rad, c.y + std::cos(a0) * rad},
                        {c.x + std::sin(a1) * rad, c.y + std::cos(a1) * rad});
                }
            break;
        }
    }
}

void UiPass::DrawText(const Text& text, const UiNode& node, Color tint, std::vector<SpriteVertex>& out) {
    if (text.text.empty() || !atlas_.loaded()) return;
    ++drawn_;
    UseTexture(out.size(), -1);
    TextLayoutResult layout = TextLayout::Layout(text.text, text.style(), node.local);
    for (const LaidGlyph& g : layout.glyphs) {
        Color color = Mul(g.color, tint);
        if (color.a <= 0) continue;
        Vec2 p0 = node.ToScreen({g.box.x, g.box.y}), p1 = node.ToScreen({g.box.xMax(), g.box.yMax()});
        float boxW = p1.x - p0.x, boxH = p1.y - p0.y;
        float emPx = g.fontSize * node.scale.y;
        if (boxW <= 0 || boxH <= 0 || emPx <= 0.5f) continue;
        const GlyphAtlas::Glyph& glyph =
            atlas_.Get(g.code, g.bold ? GlyphAtlas::Face::MonoBold : GlyphAtlas::Face::Mono);
        // Each axis has its own scale: height follows the em, width is set so that the glyph's
        // advance fills its box. A box 12 pixels wide and an advance of 24 give sx 0.5.
        float sy = emPx / GlyphAtlas::kBakePixels;
        float sx = glyph.advance > 0 ? boxW / glyph.advance : sy;  // the layout's advance is the box's width
        // Centres the font's line in the box: a line of 24 pixels in a box of 30 starts 3 below
        // the top. A taller line sticks out evenly at both ends.
        float top = p1.y - (boxH - atlas_.lineSkip(GlyphAtlas::Face::Mono) * sy) / 2;
        // A glyph with no pixels gets no quad but can still be underlined.
        if (glyph.width > 0 && glyph.height > 0) {
            float x0 = p0.x, x1 = p0.x + glyph.width * sx, y1 = top, y0 = top - glyph.height * sy;
            float slant = g.italic ? 0.2f * (y1 - y0) : 0;
            out.push_back({x0, y0, 0, glyph.u0, glyph.v1, color.r, color.g, color.b, color.a});
            out.push_back({x1, y0, 0, glyph.u1, glyph.v1, color.r, color.g, color.b, color.a});
            out.push_back({x1 + slant, y1, 0, glyph.u1, glyph.v0, color.r, color.g, color.b, color.a});
            out.push_back({x0, y0, 0, glyph.u0, glyph.v1, color.r, color.g, color.b, color.a});
            out.push_back({x1 + slant, y1, 0, glyph.u1, glyph.v0, color.r, color.g, color.b, color.a});
            out.push_back({x0 + slant, y1, 0, glyph.u0, glyph.v0, color.r, color.g, color.b, color.a});
        }
        if (g.underline) {
            // The bar hangs below the baseline, its gap and thickness following the em but at
            // least one pixel each: an em of 50 gives a gap of 4 and a thickness of 3.
            float base = top - atlas_.ascent(GlyphAtlas::Face::Mono) * sy - std::max(1.0f, emPx * 0.08f);
            float t = std::max(1.0f, emPx * 0.06f);
            AppendQuad(out, atlas_, {p0.x, base - t}, {p1.x, base - t}, {p1.x, base}, {p0.x, base}, color);
        }
    }
}

void Renderer::DrawUi(int widthPx, int heightPx) {
    if (!backend_) return;
    // Tried each frame until the Resources service exists, and before Build, because UiPictures
    // remembers a failed lookup.
    if (!pictures_.hasSource())
        if (const Resources* resources = engine_.Get<Resources>())
            pictures_.SetSource(resources->sharedAssets(), "pictures");
    UiPass pass(engine_, glyphs_, &pictures_);
    uiVertices_.clear();
    stats_.uiElements =
        pass.Build({static_cast<float>(widthPx), static_cast<float>(heightPx)}, uiVertices_, &uiRuns_);
    Mat4 pixels = Mat4::Ortho(0, static_cast<float>(widthPx), 0, static_cast<float>(heightPx), -1, 1);
    backend_->DrawUi(uiVertices_, uiRuns_, pixels, glyphs_, pictures_, stats_);
}

}  // namespace eng
