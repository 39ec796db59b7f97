#pragma once
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace eng {

// Textures made in code; each tiles. The last four are grounds a level's world lies on.
enum class ProceduralTexture { None, Asphalt, Checker, Stripes, Brick, Wood, Grass, Sand, Snow, Rock };
constexpr int kProceduralTextureCount = 10;
// The texture's slot in the renderer's table; a value outside the enum (a cast from a number) draws plain.
constexpr int TextureSlot(ProceduralTexture t) {
    int i = static_cast<int>(t);
    return i >= 0 && i < kProceduralTextureCount ? i : 0;
}

// What a renderer's surface looks like. Each renderer carries its own copy, so changing it (a scrolling
// texture, a tint) affects that renderer alone.
struct Material {
    Color color = Color::White();
    ProceduralTexture texture = ProceduralTexture::None;
    Vec2 textureScale{1, 1};          // tiling of the main texture
    Vec2 textureOffset{0, 0};         // offset of the main texture ("_MainTex")
    Color emission = Color::Black();  // added after lighting (lamps, brake lights' glass)
    bool unlit = false;

    // Texture properties by name; the main texture is "_MainTex". False for a property we do not have.
    bool SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    bool SetTextureScale(std::string_view property, Vec2 scale);
    Vec2 mainTextureOffset() const { return textureOffset; }
    void SetMainTextureOffset(Vec2 offset) { textureOffset = offset; }
};

}  // namespace eng
