// What a level's end does to the records: a completed level keeps its time, its medal and its stunt
// score (in the frame of its payment, so the frame's save carries them all); a failed one only shows what
// it got to beside the bests. Nothing here pays.
#include <fmt/format.h>

#include "game/level/LevelContainer.h"
#include "game/level/Levelpar.h"
#include "game/level/Resultrecords.h"
#include "game/level/Stunttracker.h"
#include "game/level/UIcontrols.h"
#include "game/progress/Crossscene.h"
#include "game/progress/Records.h"

progress::Par UIcontrols::Levelpartimes() const {
    LevelContainer* levels = LevelContainer::mee.get();
    if (!levels || Numm < 0 || Numm >= levels->levelCount()) return {};
    return Levelpar::Of(levels->AllLevels[static_cast<std::size_t>(Numm)].get());
}

void UIcontrols::Keeprecords(bool complete) {
    const int level = progress::Currentlevel;
    const std::string vehicle = progress::Selectedvehiclename;
    const progress::Par par = Levelpartimes();
    const int stunts = Stunttracker::Obj ? Stunttracker::Obj->Stuntscore : 0;
    eng::Object* screen = complete ? Levelcompleteobj.get() : Showlevelfailobj.get();
    Resultrecords* band = screen ? screen->GetComponentInChildren<Resultrecords>(true) : nullptr;
    if (!complete) {
        if (band)
            band->Showfail(Leveltime, progress::Besttime(engine(), level, vehicle), stunts,
                           progress::Beststunts(engine(), level), par);
        return;
    }
    const progress::Finishrecord finish = progress::Keepfinish(engine(), level, vehicle, Finishtime, par);
    const progress::Stuntrecord best = progress::Keepstunts(engine(), level, stunts);
    log().Info(fmt::format("UIcontrols: level {} with {} in {}{}, {}; stunts {}{}", level, vehicle,
                           progress::Recordtime(finish.time), finish.newbest ? " (new best)" : "",
                           finish.medal ? progress::Medalname(finish.medal) : "no medal", stunts,
                           best.newbest ? " (new best)" : ""));
    if (band) band->Showfinish(finish, par, best);
}
