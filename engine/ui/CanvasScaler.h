#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Engine;

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Scales a canvas so that its layout, made for the reference resolution, fits the screen. With
// ScaleWithScreenSize the factor blends (in log space) between fitting the width (match 0) and the
// height (match 1).
class CanvasScaler : public Component {
  public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1;  // ConstantPixelSize

    float ScaleFactorFor(Vec2 screenSize) const;
};

// The part of the screen the canvases lay out in, which pointer positions are measured from. A TV may
// cut off the edges of its picture (overscan), so there the UI keeps a 5 % margin on every side; other
// screens show all of it. The player chooses in the settings (kept under "SafeArea": 1 on, 0 off); without
// a choice it is on exactly for TV-like displays (Application::tvLike). Until the program chooses, an
// engine keeps the margin, the look that fits every screen.
class SafeArea {
  public:
    static constexpr float kMargin = 0.05f;
    static constexpr const char* kPrefKey = "SafeArea";

    // The engine's safe area, made on first use (with the margin on).
    static SafeArea& Of(Engine& engine);
    // The stored choice, else the display's kind, applied; logged.
    static void Choose(Engine& engine);
    // The player's choice: stored and applied at once.
    static void Store(Engine& engine, bool on);
    // What a display of this kind gets without a stored choice.
    static bool DefaultFor(bool tvLike) { return tvLike; }

    bool on() const { return on_; }
    float margin() const { return on_ ? kMargin : 0.0f; }
    // The area inside a screen of that size (pixels, from its bottom-left corner).
    Rect For(Vec2 screen) const { return Inset(screen, margin()); }
    static Rect Inset(Vec2 screen, float margin);

    // The screen's size in pixels (the renderer tells it); the UI's screen is the area inside it.
    void Fit(Vec2 screen);
    // Turns the margin on or off, and lays the UI out again for it.
    void Set(bool on);

  private:
    explicit SafeArea(Engine& engine) : engine_(engine) {}
    Engine& engine_;
    bool on_ = true;
    Vec2 screen_{0, 0};  // unknown until the renderer tells it
};

}  // namespace eng
