#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace eng {

enum class LightType { Directional, Point };

// A directional light shines along its object's forward axis (the sun; it casts shadows at the high
// quality level); a point light lights what lies within its range (brake lights, lamps).
class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
    bool shadows = true;
};

// Scene-wide lighting: the ambient light and fog. The first live one counts.
class RenderSettings : public Component {
  public:
    Color ambientLight{0.36f, 0.38f, 0.44f, 1};
    bool fog = false;
    Color fogColor{0.72f, 0.82f, 0.92f, 1};
    float fogStartDistance = 80;
    float fogEndDistance = 400;
};

}  // namespace eng
