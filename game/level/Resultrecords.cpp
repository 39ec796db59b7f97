/*
 * Turns a run's figures into the texts and colours of the records band. Showfinish and Showfail
 * are the two ways in; both write the time and stunt lines themselves and leave the medal to
 * Showmedal, which asks Parline for the time to aim at. Widgets that are not set are skipped, so a
 * screen may carry just some of them.
 */
#include "game/level/Resultrecords.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Without valid par times there is no goal to name, so that test comes before the medal is looked
// at.
std::string Resultrecords::Parline(const progress::Par& par, int medal) {
    if (!par.Valid()) return "NO PAR TIMES";
    if (medal >= progress::Gold) return "GOLD PAR " + progress::Recordtime(par.gold);
    // Medals are numbered upwards, so the next goal is one more than the medal held. No medal (0)
    // asks for number 1; a negative value is raised to 0 first and gives the same.
    const int next = std::max(medal, 0) + 1;
    return fmt::format("FOR {} {}", progress::Medalname(next),
                       progress::Recordtime(progress::Partime(par, next)));
}

eng::Color Resultrecords::Medalcolor(int medal) const {
    switch (medal) {
        case progress::Gold:
            return Goldcolor;
        case progress::Silver:
            return Silvercolor;
        case progress::Bronze:
            return Bronzecolor;
        default:
            return Nomedalcolor;
    }
}

// The colour is written on each call as well as the text, so a note highlighted for a new best
// goes back to the plain colour when the next result has none.
void Resultrecords::Note(const eng::Ref<eng::Text>& text, const std::string& value, bool newbest) {
    if (!text) return;
    text->text = value;
    text->color = newbest ? Newbestcolor : Notecolor;
}

void Resultrecords::Showmedal(int medal, const progress::Par& par) {
    if (Medalicon) Medalicon->color = Medalcolor(medal);
    if (Medaltext) Medaltext->text = medal ? std::string(progress::Medalname(medal)) + " MEDAL" : "NO MEDAL";
    Note(Medalnote, Parline(par, medal), false);
}

void Resultrecords::Showfinish(const progress::Finishrecord& finish, const progress::Par& par,
                               const progress::Stuntrecord& stunts) {
    if (Timetext) Timetext->text = "TIME " + progress::Recordtime(finish.time);
    // A previous best of 0 means there was no earlier time, so a first finish reads just "NEW
    // BEST" without the bracket.
    if (finish.newbest)
        Note(Timenote,
             finish.previousbest > 0 ? "NEW BEST (was " + progress::Recordtime(finish.previousbest) + ")"
                                     : "NEW BEST",
             true);
    else
        Note(Timenote, "BEST " + progress::Recordtime(finish.previousbest), false);
    // The medal shown is the one this finish won, so the par line names the step above this run.
    Showmedal(finish.medal, par);
    if (Stuntstext) Stuntstext->text = fmt::format("STUNTS {}", stunts.score);
    if (stunts.newbest)
        Note(Stuntsnote, "NEW BEST", true);
    else
        Note(Stuntsnote, fmt::format("BEST {}", stunts.previousbest), false);
}

// Nothing is highlighted here, even when the stunt score is above the best, because a failed run's
// figures are not kept.
void Resultrecords::Showfail(float seconds, float best, int stunts, int beststunts,
                             const progress::Par& par) {
    if (Timetext) Timetext->text = "TIME " + progress::Recordtime(seconds);
    Note(Timenote, best > 0 ? "NOT FINISHED - BEST " + progress::Recordtime(best) : "NOT FINISHED", false);
    // A failed run wins no medal, so the note gives the par time of the lowest one.
    Showmedal(progress::Nomedal, par);
    if (Stuntstext) Stuntstext->text = fmt::format("STUNTS {}", stunts);
    Note(Stuntsnote, fmt::format("BEST {}", beststunts), false);
}

SD_REGISTRATION(RegisterResultrecords) {
    eng::Register<Resultrecords>("Resultrecords")
        .Field("Timetext", &Resultrecords::Timetext)
        .Field("Timenote", &Resultrecords::Timenote)
        .Field("Medalicon", &Resultrecords::Medalicon)
        .Field("Medaltext", &Resultrecords::Medaltext)
        .Field("Medalnote", &Resultrecords::Medalnote)
        .Field("Stuntstext", &Resultrecords::Stuntstext)
        .Field("Stuntsnote", &Resultrecords::Stuntsnote)
        .Field("Notecolor", &Resultrecords::Notecolor)
        .Field("Newbestcolor", &Resultrecords::Newbestcolor)
        .Field("Goldcolor", &Resultrecords::Goldcolor)
        .Field("Silvercolor", &Resultrecords::Silvercolor)
        .Field("Bronzecolor", &Resultrecords::Bronzecolor)
        .Field("Nomedalcolor", &Resultrecords::Nomedalcolor);
}
