#pragma once
// A fingerprint of the running game: every object's transform, activity and registered fields (ghosts,
// tagged "Ghost", aside), and every class-wide field. Two runs with the same script and seed give the same
// hash.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace app {

// References written as paths in the running game.
class LiveRefs : public eng::RefContext {
  public:
    explicit LiveRefs(eng::Engine& engine) : engine_(engine) {}
    eng::Object* ResolveObject(const std::string& path) override { return engine_.Find(path, true); }
    std::string PathOf(const eng::Object& object) const override { return object.Path(); }

  private:
    eng::Engine& engine_;
};

// The canonical dump the hash is taken over (objects in scene order, class-wide fields by type name).
nlohmann::json DumpState(eng::Engine& engine);
std::uint64_t StateHash(eng::Engine& engine);
// FNV-1a, 64 bits.
std::uint64_t Fnv1a(std::string_view bytes);
std::string HashHex(std::uint64_t hash);

// The class-wide fields of every registered type as they were when captured (at start-up), so that
// several runs in one process each start from the same values.
class ClassWideState {
  public:
    static ClassWideState Capture();
    // Writes the captured values back; references are emptied.
    void Restore() const;

  private:
    std::vector<std::pair<std::shared_ptr<eng::FieldInfo>, nlohmann::json>> values_;
};

}  // namespace app
