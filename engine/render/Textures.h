#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Material.h"

namespace eng {

// The pixels (RGBA, size × size, tiling seamlessly) of a texture made in code. None is plain white.
std::vector<std::uint8_t> MakeProceduralTexture(ProceduralTexture kind, int size);

}  // namespace eng
