#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Mat4.h"

namespace eng {

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

// A perspective view of the scene. Cameras draw in order of depth, lowest first; a camera that clears
// depth only draws over the ones before it.
class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // The sky: a gradient from the horizon up to the zenith, and below the horizon to the ground colour.
    Color skyTopColor{0.25f, 0.45f, 0.8f, 1};
    Color skyHorizonColor{0.72f, 0.82f, 0.92f, 1};
    Color skyGroundColor{0.42f, 0.4f, 0.38f, 1};

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // World position to pixels (x right, y up from the bottom), z the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world, float widthPx, float heightPx) const;
};

}  // namespace eng
