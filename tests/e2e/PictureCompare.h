#pragma once
// A picture a run took against its reviewed golden, both RGBA with the top row first. A pixel is off when
// one of its colour channels differs by more than the render tests' 24; the picture matches when at most
// 1 % of its pixels are off (the render tests' share: edges and dithering of the software rasteriser) and
// no 8x8 patch anywhere has more than a quarter of its pixels off. Noise along edges is a line a pixel or
// two wide, which never fills a quarter of a patch; a frame round a button, a moved or missing control,
// a changed word or colour does, even where it is far below 1 % of the picture.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace e2e {

inline constexpr int kChannelTolerance = 24;
inline constexpr double kDifferingShare = 0.01;
inline constexpr int kPatch = 8;
inline constexpr int kPatchAllowed = kPatch * kPatch / 4;

struct PictureDifference {
    int offPixels = 0;               // pixels with a channel off by more than kChannelTolerance
    int allowed = 0;                 // how many may be, anywhere
    int largest = 0;                 // the largest channel difference
    int densestPatch = 0;            // the most off pixels in one kPatch x kPatch patch
    int patchX = 0, patchY = 0;      // its top left corner
    std::vector<std::uint8_t> diff;  // the golden in grey, off pixels red

    bool Matches() const { return offPixels <= allowed && densestPatch <= kPatchAllowed; }
};

inline PictureDifference ComparePictures(const std::vector<std::uint8_t>& actual,
                                         const std::vector<std::uint8_t>& golden, int width, int height) {
    PictureDifference d;
    d.allowed = static_cast<int>(kDifferingShare * width * height);
    d.diff.assign(static_cast<std::size_t>(width) * height * 4, 255);
    const std::size_t pixels = std::min({actual.size(), golden.size(), d.diff.size()}) / 4;
    // Off pixels counted into a summed-area table, so that every patch position is one lookup.
    std::vector<int> sum(static_cast<std::size_t>(width + 1) * (height + 1), 0);
    auto at = [&](int x, int y) -> int& { return sum[static_cast<std::size_t>(y) * (width + 1) + x]; };
    for (int y = 0; y < height; ++y) {
        int row = 0;
        for (int x = 0; x < width; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * width + x, i = p * 4;
            int m = 0;
            if (p < pixels)
                for (int k = 0; k < 3; ++k)
                    m = std::max(m, std::abs(int(actual[i + k]) - int(golden[i + k])));
            d.largest = std::max(d.largest, m);
            const bool off = p >= pixels || m > kChannelTolerance;
            d.offPixels += off;
            row += off;
            at(x + 1, y + 1) = at(x + 1, y) + row;
            const std::uint8_t grey =
                p < pixels ? static_cast<std::uint8_t>(golden[i] / 4 + golden[i + 1] / 4 + golden[i + 2] / 4)
                           : 0;
            d.diff[i] = off ? 255 : grey, d.diff[i + 1] = off ? 0 : grey, d.diff[i + 2] = off ? 0 : grey;
        }
    }
    for (int y = 0; y + kPatch <= height; ++y)
        for (int x = 0; x + kPatch <= width; ++x) {
            const int n = at(x + kPatch, y + kPatch) - at(x, y + kPatch) - at(x + kPatch, y) + at(x, y);
            if (n > d.densestPatch) d.densestPatch = n, d.patchX = x, d.patchY = y;
        }
    return d;
}

}  // namespace e2e
