// The golden comparison of the end-to-end pictures on real goldens: what the software rasteriser may
// change passes, a deliberate change of what a player sees fails, even far below 1 % of the picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Png.h"
#include "tests/e2e/PictureCompare.h"

namespace {

struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;

    // Four bytes a pixel, row after row: in a picture 100 wide, (2, 1) starts at byte (1 * 100 +
    // 2) * 4 = 408. Nothing checks the bounds.
    std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// A function that returns a value cannot use ASSERT, so a failed read is only recorded here;
// ExpectVerdict stops on the width.
Picture Golden(const std::string& name) {
    Picture p;
    std::string error;
    EXPECT_TRUE(eng::ReadPng(std::string(SD_E2E_DIR) + "/" + name, p.rgba, p.width, p.height, &error))
        << error;
    return p;
}

// The rectangle must lie inside the picture, as nothing is clipped. Alpha stays as it was; the
// comparison does not look at it.
void Fill(Picture& p, int x0, int y0, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            std::uint8_t* px = p.At(x, y);
            px[0] = r, px[1] = g, px[2] = b;
        }
}

// A frame `thickness` pixels wide round the rectangle, as the focus frame of a selected button draws.
void Frame(Picture& p, int x0, int y0, int w, int h, int thickness) {
    // The four bars lie inside the rectangle and overlap at its corners.
    Fill(p, x0, y0, w, thickness, 250, 200, 40);
    Fill(p, x0, y0 + h - thickness, w, thickness, 250, 200, 40);
    Fill(p, x0, y0, thickness, h, 250, 200, 40);
    Fill(p, x0 + w - thickness, y0, thickness, h, 250, 200, 40);
}

struct Alteration {
    const char* what;
    const char* golden;
    std::function<void(Picture&)> alter;
};

const char* kLevel = "level/golden/level_start.png";
const char* kSplash = "menus/golden/menus_splash.png";

// Each row alters a copy of its golden, so rows do not affect one another. An unreadable golden
// ends the whole table, since ASSERT returns from this function.
void ExpectVerdict(const std::vector<Alteration>& table, bool matches) {
    for (const Alteration& a : table) {
        SCOPED_TRACE(a.what);
        const Picture golden = Golden(a.golden);
        ASSERT_GT(golden.width, 0);
        Picture taken = golden;
        a.alter(taken);
        const e2e::PictureDifference d =
            e2e::ComparePictures(taken.rgba, golden.rgba, golden.width, golden.height);
        EXPECT_EQ(d.Matches(), matches)
            << d.offPixels << " pixels off (allowed " << d.allowed << "), " << d.densestPatch
            << " in the patch at (" << d.patchX << ", " << d.patchY << "), largest difference " << d.largest;
    }
}

TEST(ComparePictures, WhatTheRasteriserMayChangePasses) {
    ExpectVerdict({{"the same picture", kLevel, [](Picture&) {}},
                   {"shading off by the tolerance everywhere", kLevel,
                    [](Picture& p) {
                        // Moves each colour channel by exactly 24, which still passes because only
                        // more than 24 is off. Going towards the middle avoids wrapping round: 250
                        // becomes 226 and 10 becomes 34.
                        for (std::size_t i = 0; i < p.rgba.size(); ++i)
                            if (i % 4 != 3)
                                p.rgba[i] = static_cast<std::uint8_t>(p.rgba[i] > 127 ? p.rgba[i] - 24
                                                                                      : p.rgba[i] + 24);
                    }},
                   {"an edge a pixel off along a long line", kLevel,
                    [](Picture& p) {
                        // One pixel a row, three columns on for every two rows, so an 8x8 patch
                        // holds at most 6 of the 16 it may. The picture must be at least one and a
                        // half times as wide as it is high.
                        for (int y = 0; y < p.height; ++y)
                            Fill(p, y * 3 / 2, y, 1, 1, 255, 0, 255);
                    }},
                   {"single pixels scattered over the picture, under 1 %", kLevel,
                    [](Picture& p) {
                        // Every 127th pixel is about 0.79 % of the picture, just under the 1 %
                        // allowed.
                        for (int i = 0; i < p.width * p.height; i += 127)
                            Fill(p, i % p.width, i / p.width, 1, 1, 0, 0, 0);
                    }}},
                  true);
}

TEST(ComparePictures, AChangeAPlayerWouldSeeFails) {
    // The small changes fail by the patch rule, not by the total. A side of the 2 pixel frame puts
    // 2 * 8 = 16 pixels in a patch, which is still allowed; a corner puts 16 + 2 * 6 = 28 there,
    // which is not.
    ExpectVerdict({{"a focus frame round the other button too, 0.26 % of the picture", kSplash,
                    [](Picture& p) { Frame(p, 192, 239, 121, 35, 2); }},
                   {"a control moved 20 pixels to the right", kLevel,
                    [](Picture& p) {
                        // Source and target overlap, so the pixels are read from a copy; otherwise
                        // columns already moved would be moved again.
                        const Picture before = p;
                        for (int y = 66; y < 90; ++y)
                            for (int x = 38; x < 98; ++x)
                                for (int k = 0; k < 3; ++k)
                                    p.At(x + 20, y)[k] = before.At(x, y)[k];
                    }},
                   {"a control missing", kLevel, [](Picture& p) { Fill(p, 565, 30, 32, 26, 120, 170, 230); }},
                   {"the vehicle in another colour", kLevel,
                    [](Picture& p) {
                        // Swaps red and blue, so a pixel counts as off only where the two differ
                        // by more than 24.
                        for (int y = 180; y < 270; ++y)
                            for (int x = 270; x < 370; ++x)
                                std::swap(p.At(x, y)[0], p.At(x, y)[2]);
                    }},
                   {"a black screen", kLevel, [](Picture& p) { Fill(p, 0, 0, p.width, p.height, 0, 0, 0); }}},
                  false);
}

// The bytes that exist are equal, so the 8 missing rows alone give the 128 off pixels, against 2
// allowed of 256.
TEST(ComparePictures, APictureShorterThanItsSizeCountsItsMissingPixelsOff) {
    std::vector<std::uint8_t> golden(16 * 16 * 4, 128), taken(16 * 8 * 4, 128);
    const e2e::PictureDifference d = e2e::ComparePictures(taken, golden, 16, 16);
    EXPECT_EQ(d.offPixels, 16 * 8);
    EXPECT_FALSE(d.Matches());
}

}  // namespace
