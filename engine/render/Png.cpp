#include "engine/render/Png.h"

// Debian's libstb ships the implementations compiled; the headers give the declarations.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <limits>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFile.h"

namespace eng {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        if (error) *error = "no picture to write to " + path;
        return false;
    }
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "could not encode the picture for " + path;
        return false;
    }
    std::string why;
    if (!AtomicReplace(p, png, RealFileOps(), why,
                       {.mode = 0644, .onlyOverRegular = true, .makeFolders = false})) {
        if (error) *error = "could not write " + path + ": " + why;
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height,
             std::string* error) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        if (error)
            *error = "could not read " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "?");
        return false;
    }
    rgba.assign(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}

bool DecodePng(std::string_view bytes, std::vector<std::uint8_t>& rgba, int& width, int& height, int maxSide,
               std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return fail("not a PNG file");
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail("too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels))
        return fail(std::string("not a readable PNG (") +
                    (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")");
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return fail(std::to_string(width) + "x" + std::to_string(height) + " pixels, more than " +
                    std::to_string(maxSide) + " on a side");
    unsigned char* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!pixels)
        return fail(std::string("not a readable PNG (") +
                    (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")");
    rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace eng
