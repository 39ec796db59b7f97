#pragma once
// The entrance shared by MenuTweener and Trackstweener: elements drop in, slide in from the left, grow
// from nothing, rise from below and slide in from the right, each 0.5 s, staggered.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

struct EntranceGroups {
    std::vector<eng::Ref<eng::Object>> movefrom_obj;
    std::vector<eng::Ref<eng::Object>> fromLeft_obj;
    std::vector<eng::Ref<eng::Object>> scalefrom_obj;
    std::vector<eng::Ref<eng::Object>> fromDown_obj;
    std::vector<eng::Ref<eng::Object>> fromRight_obj;
    int val = 500;
};

// First delays of the groups; each entry adds its step to the group's delay (in single precision).
struct EntranceDelays {
    float drop;       // movefrom_obj, then fromLeft_obj continues the same sequence
    float grow;       // scalefrom_obj
    float rise;       // fromDown_obj
    float fromRight;  // fromRight_obj, in steps of 0.2
};

// The growing elements are the pages' buttons. They start growing with their page: a button waiting
// as a dot for a second would swallow every press aimed at it, while the ease-out back brings it to most
// of its size within a tenth of a second.
constexpr float kGrowWithThePage = 0.0f;

void StartEntrance(eng::Engine& engine, const EntranceGroups& groups, const EntranceDelays& delays);

// Every element of the five groups, in group order.
std::vector<eng::Ref<eng::Object>> AllElements(const EntranceGroups& groups);

template <class T>
eng::TypeBuilder<T>& RegisterEntranceFields(eng::TypeBuilder<T>& b) {
    using List = std::vector<eng::Ref<eng::Object>>;
    return b.Field("movefrom_obj", static_cast<List T::*>(&T::movefrom_obj))
        .Field("fromLeft_obj", static_cast<List T::*>(&T::fromLeft_obj))
        .Field("scalefrom_obj", static_cast<List T::*>(&T::scalefrom_obj))
        .Field("fromDown_obj", static_cast<List T::*>(&T::fromDown_obj))
        .Field("fromRight_obj", static_cast<List T::*>(&T::fromRight_obj))
        .Field("val", static_cast<int T::*>(&T::val));
}
