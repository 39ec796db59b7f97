/*
 * Maps texture property names onto a material's single offset and scale: only "_MainTex" matches,
 * and for other names the setters change nothing and return false, while the offset getter returns
 * a default Vec2.
 */
#include "engine/render/Material.h"

namespace eng {

namespace {
bool IsMainTexture(std::string_view property) {
    return property == "_MainTex";
}
}  // namespace

bool Material::SetTextureOffset(std::string_view property, Vec2 offset) {
    if (!IsMainTexture(property)) return false;
    textureOffset = offset;
    return true;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
    return IsMainTexture(property) ? textureOffset : Vec2{};
}

bool Material::SetTextureScale(std::string_view property, Vec2 scale) {
    if (!IsMainTexture(property)) return false;
    textureScale = scale;
    return true;
}

}  // namespace eng
