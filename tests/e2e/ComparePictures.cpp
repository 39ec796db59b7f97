// Compares a picture a run took with its reviewed golden:
//   sd_compare_pictures ACTUAL.png GOLDEN.png DIFF.png
// Exit 0 when they match within the tolerance, 1 when they differ (the difference picture is written:
// red where a pixel is off by more than the tolerance), 2 when a picture cannot be read. The tolerance
// is the render tests': a channel may be off by 24, and 1% of the pixels by more (edges, dithering).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Png.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sd_compare_pictures ACTUAL.png GOLDEN.png DIFF.png\n");
        return 2;
    }
    constexpr int kChannelTolerance = 24;
    constexpr double kDifferingShare = 0.01;
    std::vector<std::uint8_t> actual, golden;
    int aw = 0, ah = 0, gw = 0, gh = 0;
    std::string error;
    if (!eng::ReadPng(argv[1], actual, aw, ah, &error) || !eng::ReadPng(argv[2], golden, gw, gh, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (aw != gw || ah != gh) {
        std::fprintf(stderr, "%s is %dx%d, its golden %s is %dx%d\n", argv[1], aw, ah, argv[2], gw, gh);
        return 1;
    }
    std::vector<std::uint8_t> diff(actual.size(), 255);
    int differing = 0, largest = 0;
    for (std::size_t i = 0; i + 3 < actual.size(); i += 4) {
        int m = 0;
        for (int k = 0; k < 3; ++k)
            m = std::max(m, std::abs(int(actual[i + k]) - int(golden[i + k])));
        largest = std::max(largest, m);
        bool off = m > kChannelTolerance;
        differing += off;
        // Grey: the golden, faded; red: what differs.
        std::uint8_t grey = static_cast<std::uint8_t>(golden[i] / 4 + golden[i + 1] / 4 + golden[i + 2] / 4);
        diff[i] = off ? 255 : grey, diff[i + 1] = off ? 0 : grey, diff[i + 2] = off ? 0 : grey;
    }
    int allowed = static_cast<int>(kDifferingShare * aw * ah);
    if (differing <= allowed) return 0;
    eng::WritePng(argv[3], diff, aw, ah);
    std::fprintf(stderr,
                 "%s differs from its golden %s: %d pixels off by more than %d (allowed %d), largest channel "
                 "difference %d; see %s\n",
                 argv[1], argv[2], differing, kChannelTolerance, allowed, largest, argv[3]);
    return 1;
}
