// The level selection's records, for the vehicle the garage has on show (the one a tile starts): each
// tile's best time and medal, and how many medals of each kind have been won, with that vehicle over the
// levels and with every vehicle of the garage.
#include <fmt/format.h>

#include "game/menus/Levelselection.h"
#include "game/menus/MenuUi.h"
#include "game/menus/Menupage.h"
#include "game/menus/Upgradepage.h"

namespace {

// Folds an index past the end and an empty entry into one null, so callers need a single test and
// scenes may leave lists short.
template <class T>
T* At(const std::vector<eng::Ref<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

// The order of the array is the contract with the scene: text 0 is gold, 1 silver, 2 bronze.
// Absent texts are skipped.
void Counts(const std::vector<eng::Ref<eng::Text>>& texts, const progress::Medalcount& c) {
    const int won[] = {c.gold, c.silver, c.bronze};
    for (std::size_t i = 0; i < 3; ++i)
        if (eng::Text* t = At(texts, i)) menuui::SetText(*t, std::to_string(won[i]));
}

}  // namespace

// Starts from the stored selection and lets the garage override it. The first name is the key for
// records, the second is for display. If the garage is at index 2 with three Vehiclenames but two
// display names, the display falls back to the third vehicle's own name. A negative index counts
// as 0.
std::pair<std::string, std::string> Levelselection::VehicleOnShow() const {
    std::string vehicle = progress::Selectedvehiclename, shown = vehicle;
    if (const Upgradepage* garage = Upgradepage::Obj.get()) {
        const auto i = static_cast<std::size_t>(std::max(0, garage->currentvehicle));
        if (i < garage->Vehiclenames.size()) vehicle = shown = garage->Vehiclenames[i];
        if (i < garage->VehicleNameToDisplay.size()) shown = garage->VehicleNameToDisplay[i];
    }
    return {vehicle, shown};
}

void Levelselection::ShowPagerRecords() {
    // A level without an entry gets a default Par, so Valid alone decides between the times and
    // the placeholder text.
    const progress::Par par = Currentlevel >= 1 && Currentlevel <= static_cast<int>(Levelpars.size())
                                  ? Levelpars[static_cast<std::size_t>(Currentlevel - 1)]
                                  : progress::Par{};
    if (Partext)
        menuui::SetText(*Partext,
                        par.Valid()
                            ? fmt::format("GOLD {}   SILVER {}   BRONZE {}", progress::Recordtime(par.gold),
                                          progress::Recordtime(par.silver), progress::Recordtime(par.bronze))
                            : "NO PAR TIMES YET");
    if (!Pagerbesttext) return;
    const std::string vehicle = VehicleOnShow().first;
    const float best = progress::Besttime(engine(), Currentlevel, vehicle);
    const int medal = progress::Storedmedal(engine(), Currentlevel, vehicle);
    // A best time of 0 or less stands for no finished run. The medal is added separately, when its
    // stored value isn't 0.
    std::string line = best > 0 ? "YOUR BEST " + progress::Recordtime(best) : "NOT FINISHED YET";
    if (medal) line += std::string(" - ") + progress::Medalname(medal);
    menuui::SetText(*Pagerbesttext, line);
}

void Levelselection::ShowRecords() {
    const auto [vehicle, shown] = VehicleOnShow();
    // Without a garage list, the total over all vehicles covers just the one on show.
    std::vector<std::string> every{vehicle};
    if (const Upgradepage* garage = Upgradepage::Obj.get(); garage && !garage->Vehiclenames.empty())
        every = garage->Vehiclenames;
    const int levels = Menupage::TotalLevels;
    for (int level = 1; level <= levels; ++level) {
        const auto i = static_cast<std::size_t>(level - 1);
        const float best = progress::Besttime(engine(), level, vehicle);
        // Writing an empty text matters: it clears the time left by a vehicle shown earlier.
        if (eng::Text* t = At(LevelBesttimeTxt, i))
            menuui::SetText(*t, best > 0 ? progress::Recordtime(best) : "");
        if (eng::Image* medal = At(LevelMedalImg, i)) {
            const int won = progress::Storedmedal(engine(), level, vehicle);
            medal->object().SetActive(won != progress::Nomedal);
            // A level without a medal also falls through to the bronze colour, which doesn't show
            // because the image has just been hidden.
            menuui::SetColor(*medal, won == progress::Gold     ? Goldcolor
                                     : won == progress::Silver ? Silvercolor
                                                               : Bronzecolor);
        }
    }
    // The same count is run twice, over one vehicle and over the whole list, so both totals follow
    // the same rules.
    const progress::Medalcount mine = progress::Countmedals(engine(), {vehicle}, levels);
    const progress::Medalcount all = progress::Countmedals(engine(), every, levels);
    if (Medalsfortext) menuui::SetText(*Medalsfortext, "MEDALS WITH " + shown);
    Counts(Vehiclemedalstxt, mine);
    Counts(Allmedalstxt, all);
    if (Vehicleoftext) menuui::SetText(*Vehicleoftext, fmt::format("OF {} LEVELS", mine.of));
    if (Alloftext) menuui::SetText(*Alloftext, fmt::format("OF {} IN ALL", all.of));
}
