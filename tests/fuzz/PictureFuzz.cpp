// Picture files from the assets folder: a PNG is decoded within the side cap or refused with a reason,
// never read past its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "engine/render/UiPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    std::string error;
    const int maxSide = eng::UiPictures::kMaxSide;
    if (eng::DecodePng(bytes, rgba, width, height, maxSide, &error)) {
        if (width < 1 || height < 1 || width > maxSide || height > maxSide) __builtin_trap();
        if (rgba.size() != static_cast<std::size_t>(width) * height * 4) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
