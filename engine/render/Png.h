#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// RGBA pixels, top row first, to a PNG file, as the data folder's files are written: a temporary file
// beside it renamed over it, so a reader never sees half a picture; nothing at the name but a regular file
// is replaced (a link or a FIFO put there is left alone and never written through), and the picture is
// readable by others at most (0644, narrowed by the umask). Its folder is made if missing. False with a
// message naming the file when it fails.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error = nullptr);
// Reads a PNG into RGBA (tests compare pictures).
bool ReadPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height,
             std::string* error = nullptr);
// Decodes a PNG held in memory into RGBA, refusing pictures wider or taller than maxSide before their
// pixels are unpacked.
bool DecodePng(std::string_view bytes, std::vector<std::uint8_t>& rgba, int& width, int& height, int maxSide,
               std::string* error = nullptr);

}  // namespace eng
