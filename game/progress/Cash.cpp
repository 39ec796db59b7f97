#include "game/progress/Cash.h"

#include <algorithm>
#include <climits>

#include "engine/platform/Preferences.h"
#include "game/progress/Progress.h"
#include "game/progress/StoredRanges.h"

namespace progress {

namespace {
// The balance has no bounds of its own, but an int must not wrap round.
int SaturatingAdd(int a, long long b) {
    long long r = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(r, INT_MIN, INT_MAX));
}
}  // namespace

void Initialzedata(eng::Engine& engine) {
    auto* prefs = Prefs(engine);
    if (!prefs) return;
    if (!prefs->HasKey(Levelsunlocked)) prefs->SetInt(Levelsunlocked, 1);
    // Level 1 is always open; one past the last level means every level is completed.
    KeepInRange(*prefs, engine.log(), Levelsunlocked, 1, TotalLevels + 1);
    if (!prefs->HasKey(Vehiclesunlocked))
        prefs->SetString(Vehiclesunlocked, WithVehicleUnlocked({}, 0, TotalUpgrades));
    if (!prefs->HasKey(Totalcash)) prefs->SetInt(Totalcash, 0);
}

void Addcash(eng::Engine& engine, int cashtobeadded) {
    Initialzedata(engine);
    if (auto* prefs = Prefs(engine))
        prefs->SetInt(Totalcash, SaturatingAdd(prefs->GetInt(Totalcash), cashtobeadded));
}

void Deductcash(eng::Engine& engine, int cashtobeadded) {
    if (auto* prefs = Prefs(engine))
        prefs->SetInt(Totalcash,
                      SaturatingAdd(prefs->GetInt(Totalcash), -static_cast<long long>(cashtobeadded)));
}

int Getcash(eng::Engine& engine) {
    auto* prefs = Prefs(engine);
    return prefs ? prefs->GetInt(Totalcash) : 0;
}

bool GetAvailablecash(eng::Engine& engine, int Checkcash) {
    return Getcash(engine) >= Checkcash;
}

}  // namespace progress
