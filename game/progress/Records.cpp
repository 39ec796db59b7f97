/*
 * Keeps the best time and medal of each level and vehicle, and the best stunt score of each level,
 * in the preferences store. Reads go through Readrecord, which drops malformed entries, and
 * Keepfinish and Keepstunts write only when a run beats what was read. Times are stored as whole
 * milliseconds and handed out as seconds. Medal values must rise from Nomedal to Gold, since they
 * are range-checked and compared as numbers.
 */
#include "game/progress/Records.h"

#include <fmt/format.h>

#include <climits>
#include <cmath>
#include <optional>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Preferences.h"
#include "game/progress/Progress.h"

namespace progress {

namespace {

// About 24.8 days; longer runs are stored as this value.
constexpr int kLongestMilliseconds = INT_MAX;

// Used for the warning text only. Another type added to Value would reach std::get<std::string>
// and throw, so it needs a branch here.
std::string Describe(const eng::Preferences::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) return fmt::format("the decimal {}", *f);
    return fmt::format("the text \"{}\"", std::get<std::string>(v));
}

// The record under `key` when it is one: an int in lo … hi. Anything else there is no record, so it is
// dropped (with a warning naming the key and what it held) and the next good run writes the key afresh.
std::optional<int> Readrecord(eng::Engine& engine, std::string_view key, int lo, int hi) {
    eng::Preferences* prefs = Prefs(engine);
    if (!prefs) return std::nullopt;
    auto it = prefs->entries().find(key);
    if (it == prefs->entries().end()) return std::nullopt;
    // The type must match as well as the range: a decimal 5.0 is not read as the int 5.
    if (const int* v = std::get_if<int>(&it->second); v && *v >= lo && *v <= hi) return *v;
    // The warning comes before DeleteKey because the iterator still points at the entry being
    // described.
    engine.log().Warning(
        fmt::format("Progress: the stored \"{}\" held {}, which is no record (an int {} … {}); "
                    "it is dropped",
                    key, Describe(it->second), lo, hi));
    prefs->DeleteKey(key);
    return std::nullopt;
}

int Milliseconds(float seconds) {
    const double ms = std::round(static_cast<double>(seconds) * 1000.0);
    // The upper limit is tested before the cast, as converting a too large double to int is
    // undefined. The lower limit is 1 because Besttime rejects 0: 0.0002 s rounds to 0 and is kept
    // as 1.
    return ms >= kLongestMilliseconds ? kLongestMilliseconds : std::max(1, static_cast<int>(ms));
}

}  // namespace

bool Par::Valid() const {
    // With bronze finite and the others positive and below it, all three are finite; a NaN fails
    // the comparisons.
    return std::isfinite(bronze) && gold > 0 && gold < silver && silver < bronze;
}

int Medalfor(float seconds, const Par& par) {
    // Written as !(seconds > 0) so that NaN is turned away too. The limits below are inclusive:
    // with pars 30, 40 and 50, exactly 40 s earns silver and 41 s bronze.
    if (!par.Valid() || !(seconds > 0) || !std::isfinite(seconds)) return Nomedal;
    if (seconds <= par.gold) return Gold;
    if (seconds <= par.silver) return Silver;
    if (seconds <= par.bronze) return Bronze;
    return Nomedal;
}

const char* Medalname(int medal) {
    switch (medal) {
        case Gold:
            return "GOLD";
        case Silver:
            return "SILVER";
        case Bronze:
            return "BRONZE";
        default:
            return "";
    }
}

// A valid par time is above 0, so 0 can stand for "no such time".
float Partime(const Par& par, int medal) {
    if (!par.Valid()) return 0;
    switch (medal) {
        case Gold:
            return par.gold;
        case Silver:
            return par.silver;
        case Bronze:
            return par.bronze;
        default:
            return 0;
    }
}

std::string Recordtime(float seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) return "-:--.--";
    // Rounding to hundredths before splitting lets the carry reach the minutes: 59.996 s becomes
    // 6000 and shows as 1:00.00, not 0:60.00.
    const long long hundredths = std::llround(static_cast<double>(seconds) * 100.0);
    return fmt::format("{}:{:02}.{:02}", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
}

std::string Besttimekey(int level, std::string_view vehicle) {
    // Level 3 with Car1 gives Besttime_3_Car1. A changed format would no longer find the records
    // already stored.
    return fmt::format("Besttime_{}_{}", level, vehicle);
}

std::string Medalkey(int level, std::string_view vehicle) {
    return fmt::format("Medal_{}_{}", level, vehicle);
}

std::string Beststuntskey(int level) {
    // No vehicle in the key: all vehicles share one stunt record per level.
    return fmt::format("Beststunts_{}", level);
}

float Besttime(eng::Engine& engine, int level, std::string_view vehicle) {
    const auto ms = Readrecord(engine, Besttimekey(level, vehicle), 1, kLongestMilliseconds);
    // -1 means no record; a real one is at least 0.001 s.
    return ms ? static_cast<float>(*ms / 1000.0) : -1.0f;
}

int Storedmedal(eng::Engine& engine, int level, std::string_view vehicle) {
    return Readrecord(engine, Medalkey(level, vehicle), Nomedal, Gold).value_or(Nomedal);
}

int Beststunts(eng::Engine& engine, int level) {
    return Readrecord(engine, Beststuntskey(level), 0, INT_MAX).value_or(0);
}

Finishrecord Keepfinish(eng::Engine& engine, int level, std::string_view vehicle, float seconds,
                        const Par& par) {
    Finishrecord r;
    // Read before anything is written, so previousbest is the time this run had to beat.
    const auto previousMs = Readrecord(engine, Besttimekey(level, vehicle), 1, kLongestMilliseconds);
    if (previousMs) r.previousbest = static_cast<float>(*previousMs / 1000.0);
    const int kept = Storedmedal(engine, level, vehicle);
    r.bestmedal = kept;
    eng::Preferences* prefs = Prefs(engine);
    // With no store or no usable time, the result still carries the earlier best and medal, and
    // nothing is written.
    if (!prefs || !(seconds > 0) || !std::isfinite(seconds)) return r;
    r.time = seconds;
    const int ms = Milliseconds(seconds);
    // Compared in stored milliseconds: against 62000, a run of 61.5 s (61500) is a new best, while
    // one that rounds to the same millisecond is not.
    if (!previousMs || ms < *previousMs) {
        r.newbest = true;
        prefs->SetInt(Besttimekey(level, vehicle), ms);
    }
    r.medal = Medalfor(seconds, par);
    // The medal is judged apart from the best time and only rises: a bronze run after a gold one
    // reports Bronze in medal but leaves Gold stored and in bestmedal.
    if (r.medal > kept) {
        r.newmedal = true;
        r.bestmedal = r.medal;
        prefs->SetInt(Medalkey(level, vehicle), r.medal);
    }
    return r;
}

Stuntrecord Keepstunts(eng::Engine& engine, int level, int score) {
    Stuntrecord r;
    r.score = std::max(0, score);
    r.previousbest = Beststunts(engine, level);
    // A missing record reads as 0, so a score of 0, or a negative one raised to 0, is not stored.
    if (r.score > r.previousbest) {
        r.newbest = true;
        if (eng::Preferences* prefs = Prefs(engine)) prefs->SetInt(Beststuntskey(level), r.score);
    }
    return r;
}

Medalcount Countmedals(eng::Engine& engine, const std::vector<std::string>& vehicles, int levels) {
    Medalcount c;
    // The number of level and vehicle pairs: 3 vehicles and 15 levels make 45. Each pair adds at
    // most one medal, its best, and a malformed entry met on the way is dropped from the store.
    c.of = static_cast<int>(vehicles.size()) * std::max(0, levels);
    for (const std::string& vehicle : vehicles)
        for (int level = 1; level <= levels; ++level)
            switch (Storedmedal(engine, level, vehicle)) {
                case Gold:
                    ++c.gold;
                    break;
                case Silver:
                    ++c.silver;
                    break;
                case Bronze:
                    ++c.bronze;
                    break;
                default:
                    break;
            }
    return c;
}

SD_REGISTRATION(RegisterPar) {
    eng::RegisterRecord<Par>("Par")
        .Field("gold", &Par::gold)
        .Field("silver", &Par::silver)
        .Field("bronze", &Par::bronze);
}

}  // namespace progress
