#pragma once
// How automation steps find what they name in the running game: an object path
// ("Canvas/MainMenu/PlayButton") or a component type ("Upgradepage": the first live component of that
// type, and its object), and the registered fields and class-wide fields reached through them.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "app/AutomationScript.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace app {

// The first component of the type (or a type derived from it) on an active object; failing that, on an
// inactive one (hidden pages still take calls). Destroyed objects never count.
eng::Component* FindLiveComponent(const eng::Engine& engine, const eng::TypeInfo& type);

// An object by path (inactive ones included), or the object of the first live component of a type, or
// the object a reference field holds. Null with `error` set when the name leads nowhere.
eng::Object* ResolveObject(eng::Engine& engine, const ObjectName& name, std::string& error);

// The component a call, set or field read addresses.
struct MemberTarget {
    eng::Component* component = nullptr;  // null for a class-wide field
    const eng::TypeInfo* type = nullptr;
    const eng::FieldInfo* field = nullptr;  // field reads and sets
    bool classWide = false;
};

// A field (`name`) of a type or of a component on an object; `componentType` picks the component when the
// object is named by path or reference. Class-wide fields need no live instance.
bool ResolveField(eng::Engine& engine, const ObjectName& target, const std::string& componentType,
                  const std::string& name, MemberTarget& out, std::string& error);
// The component with the operation `op`.
bool ResolveOp(eng::Engine& engine, const ObjectName& target, const std::string& componentType,
               const std::string& op, MemberTarget& out, std::string& error);
// The component (or, for a type with no live instance, just the type) a whole-component print shows.
bool ResolveComponent(eng::Engine& engine, const ObjectName& target, const std::string& componentType,
                      MemberTarget& out, std::string& error);

// The value of a field as JSON; false with `error` set (the codec's messages) when it cannot be read.
bool ReadField(eng::Engine& engine, const MemberTarget& target, nlohmann::json& value, std::string& error);
// Writes a field from JSON; `where` is the JSON path of the value, for messages.
bool WriteField(eng::Engine& engine, const MemberTarget& target, const nlohmann::json& value,
                const std::string& where, std::string& error);
// The object a reference field holds, or with `index` an element of an array of references. Null with
// `error` set when the field holds no reference or it is empty.
eng::Object* FollowReference(eng::Engine& engine, const MemberTarget& field, std::optional<std::size_t> index,
                             const std::string& shown, std::string& error);
// Every registered field of the component (or the type's class-wide fields without one).
nlohmann::json ReadAllFields(eng::Engine& engine, const MemberTarget& target);

// JSON values equal, numbers within `tolerance` (absolute; a negative one means a small relative
// default), element by element in arrays and objects.
bool JsonMatches(const nlohmann::json& seen, const nlohmann::json& expected, double tolerance);

}  // namespace app
