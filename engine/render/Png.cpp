/*
 * Moves RGBA pictures between memory and PNG, with libpng for encoding and stb_image for decoding.
 * WritePng checks the size, encodes the whole picture into a string and only then replaces the
 * file, so a failed encoding leaves an existing file as it was. ReadPng and DecodePng give four
 * channels whatever the source has. When they fail the caller's pixels are untouched, but width
 * and height may have changed.
 */
#include "engine/render/Png.h"

#include <png.h>
// Debian's libstb ships the implementations compiled; the header gives the declarations.
#include <stb/stb_image.h>

#include <csetjmp>
#include <filesystem>
#include <limits>
#include <new>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFile.h"

namespace eng {

namespace {

// libpng reports a fault by jumping out of its call; nothing with a destructor lives between the jump
// point and the calls it leaves.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    // The pointer is the string that EncodePng gave to png_set_write_fn; libpng delivers the file
    // in successive pieces, so each is appended.
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}
// libpng falls back to a flush that treats the pointer as a stdio file when given none, so an
// empty one is passed for the string.
void FlushNothing(png_structp) {}

// Rendered frames compress best unfiltered, and zlib's second level encodes a 1280x720 frame in about a
// sixth of the time the encoder of stb takes, into a smaller file.
constexpr int kCompressionLevel = 2;

bool EncodePng(const std::uint8_t* rgba, int width, int height, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A fault in a libpng call below returns here with a non-zero value, and the same branch that
    // handles a missing info struct frees both structs.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    // Bytes in a row, 5120 for a width of 1280. The rows are packed with no padding between them.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgba + stride * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error) {
    // Too short a buffer would have the row loop read past its end; extra bytes are ignored. A
    // 1280x720 picture needs 3,686,400 bytes, and the cast comes first so the product is not
    // computed in int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        if (error) *error = "no picture to write to " + path;
        return false;
    }
    std::error_code ec;
    std::filesystem::path p(path);
    // With an error code this call does not throw on a file system error; a folder that could not
    // be made shows up as a failed write below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::string png;
    // A starting capacity only, 921,600 bytes for 1280x720; the string grows if the picture
    // compresses less well.
    png.reserve(rgba.size() / 4);
    if (!EncodePng(rgba.data(), width, height, png)) {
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
    // The 4 asks for RGBA whatever the file holds, while channels receives the file's own count.
    // That is why the copy below uses 4 and not channels.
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
    // stb_image also reads other formats, so the signature is checked here to let only PNG
    // through.
    if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return fail("not a PNG file");
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail("too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int channels = 0;
    // This reads the dimensions without unpacking, so the limit applies before pixel memory is
    // allocated: 20000x20000 would need 1.6 GB.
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
