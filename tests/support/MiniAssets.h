#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace eng::test {

// An assets folder with a build list of empty scenes, for tests that change scenes.
inline void WriteMiniAssets(const std::filesystem::path& dir, const std::vector<std::string>& scenes) {
    std::filesystem::create_directories(dir / "scenes");
    std::string list;
    for (const auto& s : scenes) {
        list += (list.empty() ? "\"" : ", \"") + s + "\"";
        std::ofstream(dir / "scenes" / (s + ".json"))
            << R"({"format": 1, "objects": [{"name": ")" << s << R"(Root"}]})";
    }
    std::ofstream(dir / "scenes" / "build.json") << R"({"format": 1, "scenes": [)" << list << "]}";
}

}  // namespace eng::test
