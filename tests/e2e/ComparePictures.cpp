// Compares a picture a run took with its reviewed golden:
//   sd_compare_pictures ACTUAL.png GOLDEN.png DIFF.png
// Exit 0 when they match (see PictureCompare.h), 1 when they differ (the difference picture is written:
// red where a pixel is off), 2 when a picture cannot be read.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "tests/e2e/PictureCompare.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sd_compare_pictures ACTUAL.png GOLDEN.png DIFF.png\n");
        return 2;
    }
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
    const e2e::PictureDifference d = e2e::ComparePictures(actual, golden, aw, ah);
    if (d.Matches()) return 0;
    eng::WritePng(argv[3], d.diff, aw, ah);
    std::fprintf(
        stderr,
        "%s differs from its golden %s: %d pixels off by more than %d (allowed %d), %d of them in the "
        "%dx%d patch at (%d, %d) (allowed %d), largest channel difference %d; see %s\n",
        argv[1], argv[2], d.offPixels, e2e::kChannelTolerance, d.allowed, d.densestPatch, e2e::kPatch,
        e2e::kPatch, d.patchX, d.patchY, e2e::kPatchAllowed, d.largest, argv[3]);
    return 1;
}
