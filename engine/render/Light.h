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

// Scene-wide lighting: the ambient light and fog, and optionally the sky. The first live one counts. A
// scene whose parts each bring their own look (a level in the gameplay scene) sets `sky`, so that its
// colours replace those of the camera that clears to the sky.
class RenderSettings : public Component {
  public:
    Color ambientLight{0.36f, 0.38f, 0.44f, 1};
    bool fog = false;
    Color fogColor{0.72f, 0.82f, 0.92f, 1};
    float fogStartDistance = 80;
    float fogEndDistance = 400;
    bool sky = false;
    Color skyTopColor{0.28f, 0.5f, 0.85f, 1};
    Color skyHorizonColor{0.78f, 0.86f, 0.95f, 1};
    Color skyGroundColor{0.36f, 0.42f, 0.32f, 1};
};

}  // namespace eng
