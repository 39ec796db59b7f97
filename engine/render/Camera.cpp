/*
 * Builds a camera's view and projection matrices from its transform and lens fields, and uses both
 * to carry world points to pixels.
 */
#include "engine/render/Camera.h"

#include <algorithm>

namespace eng {

Mat4 Camera::ViewMatrix() const {
    return Mat4::View(transform().position(), transform().rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    float n = std::max(nearClipPlane, 0.001f);
    // Keeps the far plane beyond the near one: near 5 with far 2 gives 5.01.
    float f = std::max(farClipPlane, n + 0.01f);
    return Mat4::Perspective(std::clamp(fieldOfView, 1.0f, 179.0f), aspect > 0 ? aspect : 1.0f, n, f);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, float w, float h) const {
    Vec3 local = ViewMatrix().MultiplyPoint(world);
    Mat4 p = ProjectionMatrix(h > 0 ? w / h : 1);
    float cx = p.at(0, 0) * local.x, cy = p.at(1, 1) * local.y, cw = local.z;
    if (cw == 0) cw = 1e-6f;
    return {(cx / cw * 0.5f + 0.5f) * w, (cy / cw * 0.5f + 0.5f) * h, local.z};
}

}  // namespace eng
