#pragma once
// Appending records to a JSON-lines file that cannot grow without end: past `maxBytes` the file is
// moved to `<name>.1` (replacing the older one) and a new one begun.
#include <filesystem>
#include <fstream>
#include <string>

namespace eng {

inline bool AppendJsonLine(const std::filesystem::path& file, const std::string& line,
                           std::uintmax_t maxBytes = 1u << 20) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto size = std::filesystem::file_size(file, ec);
    if (!ec && size > maxBytes) {
        auto old = file;
        old += ".1";
        std::filesystem::rename(file, old, ec);
    }
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) return false;
    out << line << '\n';
    return static_cast<bool>(out.flush());
}

}  // namespace eng
