/*
 * Computes small textures from formulas instead of image files. MakeProceduralTexture walks the
 * texels, asks Pixel for a colour at each texel's centre and packs it into bytes. Pixel builds its
 * patterns from two sources: Hash for grain that differs from texel to texel, and Noise, which
 * blends hashed lattice points into smooth patches. There is no random state, so the same kind and
 * size give the same pixels on each call.
 */
#include "engine/render/Textures.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Mixes the three integers in unsigned arithmetic, where overflow wraps by definition, and maps
// the low 24 bits to 0..1, both ends included. A float holds 24 bits exactly, so nothing is
// rounded before the division.
float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}

// Smooth value noise on a lattice of the given period, so that it tiles.
float Noise(float x, float y, int period, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int ix, int iy) {
        // The second modulo brings negative cells into range. With period 16, cell -1 becomes 15
        // and cell 16 becomes 0, which joins the right edge to the left.
        return Hash(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
    };
    // Smoothstep weights have zero slope at the lattice points; plain linear weights would show
    // the lattice as creases.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

struct Rgb {
    float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

Rgb Pixel(ProceduralTexture kind, float u, float v, int size) {
    switch (kind) {
        case ProceduralTexture::Asphalt: {
            // Each octave scales u and v by its own period, so u = 1 lands on the same lattice
            // cell as u = 0.
            float n = 0.6f * Noise(u * 16, v * 16, 16, 1) + 0.4f * Noise(u * 64, v * 64, 64, 2);
            // u * size truncates back to the texel's column, so each texel gets its own grit value
            // and the grain gets finer as size grows.
            float grit = Hash(static_cast<int>(u * size), static_cast<int>(v * size), 3);
            float g = 0.27f + 0.1f * n + (grit > 0.93f ? 0.12f : 0.0f) - (grit < 0.05f ? 0.06f : 0.0f);
            return {g, g, g * 1.03f};
        }
        case ProceduralTexture::Checker: {
            bool light = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2 == 0;
            return light ? Rgb{0.95f, 0.95f, 0.95f} : Rgb{0.18f, 0.18f, 0.2f};
        }
        case ProceduralTexture::Stripes: {
            // Going once across adds 8 bands, an even number, so light meets light at the edge.
            bool light = static_cast<int>((u + v) * 8) % 2 == 0;
            return light ? Rgb{0.96f, 0.82f, 0.1f} : Rgb{0.12f, 0.12f, 0.12f};
        }
        case ProceduralTexture::Brick: {
            const int rows = 8, cols = 4;
            float y = v * rows;
            int row = static_cast<int>(y);
            // Odd rows shift by half a brick. Their last brick is cut by the edge: x runs up to
            // 4.5, and col % cols turns column 4 into 0, so both halves get the same shade.
            float x = u * cols + (row % 2 ? 0.5f : 0.0f);
            int col = static_cast<int>(x);
            float fx = x - col, fy = y - row;
            // A brick is 1/4 of the texture wide and 1/8 high, so 0.04 of its width and 0.08 of
            // its height are both 0.01 of the texture, and the joints are equally thick both ways.
            bool mortar = fx < 0.04f || fx > 0.96f || fy < 0.08f || fy > 0.92f;
            if (mortar) return {0.72f, 0.7f, 0.66f};
            float shade =
                0.85f + 0.15f * Hash(col % cols, row, 5) + 0.08f * (Noise(u * 32, v * 32, 32, 6) - 0.5f);
            return {0.62f * shade, 0.25f * shade, 0.18f * shade};
        }
        case ProceduralTexture::Wood: {
            // v * 24 gives 12 light and dark cycles through the sine below; the noise shifts them
            // by up to 6 half cycles, which bends the straight bands into grain.
            float grain = Noise(u * 4, v * 32, 4, 7) * 6 + v * 24;
            float ring = 0.5f + 0.5f * std::sin(grain * 3.14159f);
            float n = Noise(u * 64, v * 8, 64, 8);
            return Mix({0.45f, 0.28f, 0.14f}, {0.68f, 0.48f, 0.27f}, ring * 0.7f + n * 0.3f);
        }
        case ProceduralTexture::Grass: {
            // Patches of light and dark turf with fine blades over them.
            float patch = Noise(u * 8, v * 8, 8, 11);
            float blade = Hash(static_cast<int>(u * size), static_cast<int>(v * size), 12);
            Rgb c = Mix({0.28f, 0.5f, 0.2f}, {0.45f, 0.66f, 0.27f}, patch);
            // About one texel in ten becomes a blade, mixed halfway towards the pale colour.
            return Mix(c, {0.6f, 0.72f, 0.36f}, blade > 0.9f ? 0.5f : 0.0f);
        }
        case ProceduralTexture::Sand: {
            // Wind ripples across fine grain.
            float ripple = 0.5f + 0.5f * std::sin((v * 24 + Noise(u * 6, v * 6, 6, 13) * 3) * 3.14159f);
            float grain = Hash(static_cast<int>(u * size), static_cast<int>(v * size), 14);
            float g = 0.9f + 0.06f * ripple + 0.06f * (grain - 0.5f);
            return {0.86f * g, 0.74f * g, 0.52f * g};
        }
        case ProceduralTexture::Snow: {
            float drift = Noise(u * 8, v * 8, 8, 15) * 0.6f + Noise(u * 32, v * 32, 32, 16) * 0.4f;
            float sparkle =
                Hash(static_cast<int>(u * size), static_cast<int>(v * size), 17) > 0.97f ? 0.05f : 0;
            // Full drift plus sparkle can pass 1, as in 0.97 + 0.05 for red; the clamp at packing
            // takes care of it.
            return Mix({0.8f, 0.85f, 0.93f}, {0.97f, 0.98f, 1.0f}, drift) + Rgb{sparkle, sparkle, sparkle};
        }
        case ProceduralTexture::Rock: {
            // Cracked stone: cells of slightly different grey with dark seams between them.
            float n = Noise(u * 6, v * 6, 6, 18);
            float fine = Noise(u * 48, v * 48, 48, 19);
            // Seams follow the contour where the noise crosses 0.5: values between 0.47 and 0.53
            // are darkened to 0.6.
            float seam = std::fabs(Noise(u * 12, v * 12, 12, 20) - 0.5f) < 0.03f ? 0.6f : 1.0f;
            float g = (0.42f + 0.18f * n + 0.08f * fine) * seam;
            return {g * 1.02f, g, g * 0.95f};
        }
        case ProceduralTexture::None:
        default:
            return {1, 1, 1};
    }
}
}  // namespace

std::vector<std::uint8_t> MakeProceduralTexture(ProceduralTexture kind, int size) {
    // Zero or a negative size becomes one texel, which keeps the divisions by size and the buffer
    // length valid.
    size = std::max(1, size);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Half a texel is added to sample centres: size 4 gives 0.125, 0.375, 0.625 and 0.875,
            // so u and v never reach 0 or 1.
            Rgb c = Pixel(kind, (x + 0.5f) / size, (y + 0.5f) / size, size);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            // Clamped first, because converting a float beyond the byte's range is undefined;
            // adding 0.5 rounds to nearest instead of down.
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = 255;
        }
    return px;
}

}  // namespace eng
