#pragma once
// What a player has done best, kept in the preferences beside the progress keys: the best time of each
// level with each vehicle, the best medal won there, and the best stunt score of each level. None of it
// pays anything; the result screens and the level selection only show it.
//
//   "Besttime_<level>_<vehicle>"  int, milliseconds of the fastest finish (vehicle: its template, "Car1")
//   "Medal_<level>_<vehicle>"     int, the best medal won: 0 none, 1 bronze, 2 silver, 3 gold
//   "Beststunts_<level>"          int, the highest stunt score of one completed run of the level
//
// A missing key means nothing was done yet, so a store from before these keys reads as a clean slate. A
// value that cannot be a record (a time of 0 or less, a medal outside 0 … 3, a negative score, a value of
// another type) is ignored with a warning and replaced by the next good run.
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace progress {

// A level's par times in seconds; a run at or under a time wins its medal. Usable only when every time is
// above 0 and gold < silver < bronze.
struct Par {
    float gold = 0;
    float silver = 0;
    float bronze = 0;
    bool Valid() const;
};

enum Medal : int { Nomedal = 0, Bronze = 1, Silver = 2, Gold = 3 };

// The medal a finish in `seconds` wins; none without a usable par or for a time that is not above 0.
int Medalfor(float seconds, const Par& par);
// "GOLD", "SILVER", "BRONZE", or "" for none.
const char* Medalname(int medal);
// The par time of a medal (0 for none or an unusable par).
float Partime(const Par& par, int medal);

// A time as the records show it, minutes, seconds and hundredths: "1:05.37" ("-:--.--" below 0).
std::string Recordtime(float seconds);

std::string Besttimekey(int level, std::string_view vehicle);
std::string Medalkey(int level, std::string_view vehicle);
std::string Beststuntskey(int level);

// The best finish in seconds, below 0 when there is none.
float Besttime(eng::Engine& engine, int level, std::string_view vehicle);
int Storedmedal(eng::Engine& engine, int level, std::string_view vehicle);
// The best stunt score, 0 when there is none.
int Beststunts(eng::Engine& engine, int level);

// A finish and what it did to the records.
struct Finishrecord {
    float time = -1;          // this run, seconds
    float previousbest = -1;  // the best before it, below 0 when there was none
    bool newbest = false;     // faster than every run before (the first finish is one)
    int medal = Nomedal;      // won by this run
    int bestmedal = Nomedal;  // the best now kept
    bool newmedal = false;    // better than the medal kept before
};
// Keeps the finish of `level` with `vehicle` in `seconds` (a time that is not above 0 is no finish and
// changes nothing). The stored best only ever gets faster, the stored medal only better.
Finishrecord Keepfinish(eng::Engine& engine, int level, std::string_view vehicle, float seconds,
                        const Par& par);

struct Stuntrecord {
    int score = 0;
    int previousbest = 0;
    bool newbest = false;  // above every score before (a score of 0 never is)
};
Stuntrecord Keepstunts(eng::Engine& engine, int level, int score);

// Medals won over `levels` levels and the vehicles named: each level and vehicle counts once, by the best
// medal kept there; `of` is how many there are to win of each kind.
struct Medalcount {
    int gold = 0;
    int silver = 0;
    int bronze = 0;
    int of = 0;
};
Medalcount Countmedals(eng::Engine& engine, const std::vector<std::string>& vehicles, int levels);

}  // namespace progress
