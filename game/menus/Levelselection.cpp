/*
 * Runs the level page, where a pager and a grid of tiles share one current level. Changes made by
 * the arrows, by focus or by ShowLevel set Currentlevel and then go through ShowPagerLevel, which
 * redraws the picture, caption, records, lock state, tile colours and best-run button. The stored
 * unlock count decides which levels are open. Opening the page also arms a focus request, which
 * Update serves once the event system accepts the tile. Swaps to other pages run on half-second
 * timers started together with the fade, and starting a level is handed to Upgradepage through its
 * static Obj.
 */
#include "game/menus/Levelselection.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/platform/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "game/menus/MenuUi.h"
#include "game/menus/Menupage.h"
#include "game/menus/Upgradepage.h"
#include "game/progress/Progress.h"
#include "game/replay/Replays.h"

eng::Ref<Levelselection> Levelselection::Obj;

// The page puts itself in Obj before it hides, because the other pages reach it through Obj while
// it is inactive. ShowLevelselectionpagenow makes it visible again.
void Levelselection::Awake() {
    Obj = this;
    object().SetActive(false);
}

// The caller picks what a missing store means. CheckLevelstatus passes 1 to place the scroll bar
// at its start, and 0 to leave every lock in place.
int Levelselection::StoredUnlocked(int defaultValue) const {
    auto* prefs = progress::Prefs(engine());
    return prefs ? prefs->GetInt(Menupage::Levelsunlocked, defaultValue) : defaultValue;
}

int Levelselection::RewardOf(int level) const {
    // Levels count from 1 and the table from 0, so level 3 reads entry 2. A level beyond a short
    // table pays 0 rather than reading past its end.
    if (level < 1 || level > static_cast<int>(Levelrewards.size())) return 0;
    return Levelrewards[level - 1];
}

void Levelselection::ShowLevelselectionpagenow() {
    object().SetActive(true);
    // The shorter of the two lists sets the end, so a tile without a reward, or a reward without a
    // tile, is passed over.
    for (std::size_t i = 0; i < LevelRewardsTxt.size() && i < Levelrewards.size(); ++i)
        if (LevelRewardsTxt[i]) menuui::SetText(*LevelRewardsTxt[i], std::to_string(Levelrewards[i]));
    // Once every level is completed the store holds TotalLevels + 1; the pager then opens on the last
    // level, which stays playable. A damaged value below 1 opens on level 1.
    Currentlevel = std::clamp(StoredUnlocked(0), 1, Menupage::TotalLevels);
    // Picture, caption, arrows, tile and focus all show the level the page opens on: what a press
    // starts is what the page shows.
    ShowPagerLevel();
    FocusCurrentTile();
    ShowRecords();
    Checkcash();
    if (Menupage::Obj) Menupage::Obj->PlayLevelselectionsound();
}

// Brings everything that depends on the unlock count or on Currentlevel up to date, so it must run
// after Currentlevel has changed. It also writes the shared Levelreward, which makes the redraw
// more than cosmetic.
void Levelselection::CheckLevelstatus() {
    const int T = Menupage::TotalLevels;
    const int U = StoredUnlocked(1);
    if (LvlSelectionScroller) {
        // With T = 15, a stored 4 gives 3/15 = 0.2 and a stored 15 gives 1 instead of 14/15, so
        // the last level brings the bar fully to its end. A stored 16, meaning all completed,
        // gives 15/15 = 1. The clamp below catches damaged values.
        float value = U == T ? static_cast<float>(U) / T : static_cast<float>(U - 1) / T;
        menuui::SetScroll(*LvlSelectionScroller, std::clamp(value, 0.0f, 1.0f));
    }
    // Tile i stands for level i + 1, so i < unlocked means the level is open. Overlays are
    // switched off here and not switched on again: a locked tile keeps the state the scene gave
    // it.
    const int unlocked = StoredUnlocked(0);
    for (int i = 0; i < T && i < static_cast<int>(All_levelObj.size()); ++i) {
        if (i >= unlocked || !All_levelObj[i]) continue;
        if (eng::Transform* lock = All_levelObj[i]->transform().GetChild(1)) lock->object().SetActive(false);
    }
    // With 4 levels unlocked, level 4 can be played, while level 5 shows the lock and its picture
    // takes no presses.
    const bool locked = Currentlevel > unlocked;
    if (Lockimage) Lockimage->object().SetActive(locked);
    if (Trackimage) menuui::SetInteractable(Trackimage->object(), !locked);

    Levelreward = RewardOf(Currentlevel);
    log().Error("LevelReward=" + std::to_string(Levelreward) +
                ":::currentLevel=" + std::to_string(Currentlevel));

    MarkCurrentTile();

    // Both arrows are first set to full opacity, because the dimming of an earlier call would
    // otherwise stay. Then the arrow that has nowhere to go is halved: Prev on level 1, Next on
    // the last. Next borrows Prev's colour, so without Prevbtn neither arrow is touched.
    if (Prevbtn) {
        col = menuui::ColorOf(*Prevbtn);
        col.a = 1.0f;
        menuui::SetColor(*Prevbtn, col);
        if (Nextbtn) menuui::SetColor(*Nextbtn, col);
        if (Currentlevel == 1) menuui::SetColor(*Prevbtn, {col.r, col.g, col.b, 0.5f});
        if (Currentlevel == T && Nextbtn) menuui::SetColor(*Nextbtn, {col.r, col.g, col.b, 0.5f});
    }
}

// Repaints all tiles rather than two, so the previously marked one loses its colour without having
// to be remembered.
void Levelselection::MarkCurrentTile() {
    for (int i = 0; i < static_cast<int>(All_levelObj.size()); ++i)
        if (All_levelObj[i])
            if (auto* face = All_levelObj[i]->GetComponent<eng::Image>())
                menuui::SetColor(*face, i + 1 == Currentlevel ? currentTileColor : tileColor);
}

// The page opens under the fade, and its ring asks for the focus as it shows: the tile takes it as soon
// as the page can be reached.
void Levelselection::FocusCurrentTile() {
    // Only a flag is set. Update reads Currentlevel when it serves the request, so a level change
    // made before then moves the target too, which ShowLevel relies on.
    focusPending_ = true;
}

// The arrows of a keyboard or remote walk the tiles: when the focus comes onto a tile the pager follows
// it, so its picture and caption show what Enter would start (a locked level shows its lock). Prev and
// Next move the pager on from there; the focus stays on them.
void Levelselection::Update() {
    auto* ui = engine().Get<eng::EventSystem>();
    if (!ui) return;
    if (focusPending_ && Currentlevel >= 1 && Currentlevel <= static_cast<int>(All_levelObj.size())) {
        eng::Object* tile = All_levelObj[Currentlevel - 1].get();
        if (!tile) {
            // An empty tile entry can't take the focus. The request is dropped, since a pending
            // one keeps Update from following the player's focus.
            focusPending_ = false;
        } else if (tile->activeInHierarchy() && ui->Accepts(*tile)) {
            ui->SetSelectedGameObject(tile);
            // Remembered as already seen, so the next frame doesn't take the page's own selection
            // for a move by the player.
            lastFocus_ = tile;
            focusPending_ = false;
            return;
        }
    }
    if (focusPending_) return;  // until then, the focus the page's ring asked for is not the player's
    eng::Object* focused = ui->currentSelectedGameObject();
    // Acting on changes alone lets Prev and Next work while a tile keeps the focus. Otherwise each
    // frame would pull the pager back to that tile.
    if (focused == lastFocus_.get()) return;
    lastFocus_ = focused;
    // A lost focus has just been stored as null, so coming back to the same tile counts as a
    // change again.
    if (!focused) return;
    for (int i = 0; i < static_cast<int>(All_levelObj.size()) && i < Menupage::TotalLevels; ++i)
        if (All_levelObj[i].get() == focused) {
            if (Currentlevel != i + 1) {
                Currentlevel = i + 1;
                ShowPagerLevel();
            }
            return;
        }
}

// Callers set Currentlevel first, as each step here reads it. A level without an entry in
// Alllevelimgs keeps the picture shown before.
void Levelselection::ShowPagerLevel() {
    if (Trackimage && Currentlevel >= 1 && Currentlevel <= static_cast<int>(Alllevelimgs.size()))
        menuui::SetSprite(*Trackimage, Alllevelimgs[Currentlevel - 1]);
    if (Levelnumber) menuui::SetText(*Levelnumber, "LEVEL " + std::to_string(Currentlevel));
    ShowPagerRecords();
    CheckLevelstatus();
    ShowBestRun();
}

// The button appears when the level has a stored run and SameVersion accepts it. Notes are taken
// after the lookup, so any it leaves are logged in the same call. A missing store simply hides the
// button.
void Levelselection::ShowBestRun() {
    Replaystore* store = Replays::Of(engine()).store();
    std::optional<Replay> best = store ? store->BestOfLevel(Currentlevel) : std::nullopt;
    if (store)
        for (const std::string& note : store->TakeNotes())
            log().Error("Replays: " + note);
    std::string why;
    const bool shown = best && Replays::Of(engine()).SameVersion(*best, why);
    if (Bestrunbtn && Bestrunbtn->activeSelf() != shown) Bestrunbtn->SetActive(shown);
    if (!shown || !Bestruntext) return;
    // snprintf cuts the caption at 95 characters plus the terminator, so a long vehicle name is
    // shortened and can't overrun the buffer.
    char caption[96];
    std::snprintf(caption, sizeof caption, "WATCH BEST RUN  %.2f s  %s",
                  static_cast<double>(best->runSeconds), best->vehicle.c_str());
    menuui::SetText(*Bestruntext, caption);
}

// Looks the run up afresh instead of keeping the one ShowBestRun found. The log line must come
// before Watch, because best is moved from there and its vehicle name is no longer dependable
// afterwards.
void Levelselection::Watchbestrun() {
    Replays& replays = Replays::Of(engine());
    Replaystore* store = replays.store();
    std::optional<Replay> best = store ? store->BestOfLevel(Currentlevel) : std::nullopt;
    if (!best) return;
    log().Info("Replays: the best run of level " + std::to_string(Currentlevel) + " (" + best->vehicle + ")");
    replays.Watch(std::move(*best), Replays::Backto::Menu);
}

// Opening the page sets Currentlevel from the store, so the wanted level has to be set after it
// and drawn again. With 6 unlocked, ShowLevel(2) first draws level 6, then level 2. A locked level
// may be shown and appears with its lock.
void Levelselection::ShowLevel(int level) {
    ShowLevelselectionpagenow();
    Currentlevel = std::clamp(level, 1, Menupage::TotalLevels);
    ShowPagerLevel();
    FocusCurrentTile();
}

// Stops at level 1 without wrapping round. The focus is left where it is.
void Levelselection::Prevclicked() {
    if (Currentlevel <= 1) return;
    --Currentlevel;
    ShowPagerLevel();
}

void Levelselection::Nextclicked() {
    if (Currentlevel >= Menupage::TotalLevels) return;
    ++Currentlevel;
    ShowPagerLevel();
}

void Levelselection::PlayGame() {
    if (Upgradepage::Obj) Upgradepage::Obj->PlaYnow();
}

void Levelselection::PlayGameLvl(int lvlNum) {
    // A locked level is refused silently. The range test below is still needed: 0 and negative
    // numbers pass here, and so does TotalLevels + 1 once every level is completed.
    if (StoredUnlocked(0) < lvlNum) return;
    if (lvlNum < 1 || lvlNum > Menupage::TotalLevels) {
        log().Error("Levelselection: level " + std::to_string(lvlNum) + " does not exist; nothing started");
        return;
    }
    Currentlevel = lvlNum;
    if (Upgradepage::Obj) Upgradepage::Obj->PlaYnow();
    Levelreward = RewardOf(lvlNum);
}

void Levelselection::ShowUpgradepagenow() {
    // Both pages wait the same half second, so this one stays up while the fade starts and the
    // next one replaces it at that moment.
    Invoke("Hidepage", 0.5f);
    log().Info("---- My LEVEL :::: " + std::to_string(Currentlevel));
    if (Upgradepage::Obj) Upgradepage::Obj->Invoke("ShowUpgradepagenow", 0.5f);
    Menupage::ShowFadeimage();
}

void Levelselection::ShowMenupage() {
    Invoke("Hidepage", 0.5f);
    if (Upgradepage::Obj) Upgradepage::Obj->Invoke("ShowUpgradepagenow", 0.5f);
    Menupage::ShowFadeimage();
}

void Levelselection::Hidepage() {
    object().SetActive(false);
}

void Levelselection::Checkcash() {
    if (Cashtext) menuui::SetText(*Cashtext, std::to_string(progress::Getcash(engine())));
}

// The names passed to Invoke, such as "Hidepage", match the Op names here, so rename them
// together. Currentlevel and Levelreward are references, so the addresses registered are those of
// the variables in progress.
SD_REGISTRATION(RegisterLevelselection) {
    eng::Register<Levelselection>("Levelselection")
        .Field("LvlSelectionScroller", &Levelselection::LvlSelectionScroller)
        .Field("All_levelObj", &Levelselection::All_levelObj)
        .Field("LevelRewardsTxt", &Levelselection::LevelRewardsTxt)
        .Field("Levelrewards", &Levelselection::Levelrewards)
        .Field("Trackimage", &Levelselection::Trackimage)
        .Field("Bestrunbtn", &Levelselection::Bestrunbtn)
        .Field("Bestruntext", &Levelselection::Bestruntext)
        .Field("Bestruncaption", &Levelselection::Bestruncaption)
        .Op("Watchbestrun", &Levelselection::Watchbestrun)
        .Field("Lockimage", &Levelselection::Lockimage)
        .Field("Levelnumber", &Levelselection::Levelnumber)
        .Field("Alllevelimgs", &Levelselection::Alllevelimgs)
        .Field("Prevbtn", &Levelselection::Prevbtn)
        .Field("Nextbtn", &Levelselection::Nextbtn)
        .Field("col", &Levelselection::col)
        .Field("Cashtext", &Levelselection::Cashtext)
        .Field("tileColor", &Levelselection::tileColor)
        .Field("currentTileColor", &Levelselection::currentTileColor)
        .Field("Levelpars", &Levelselection::Levelpars)
        .Field("LevelBesttimeTxt", &Levelselection::LevelBesttimeTxt)
        .Field("LevelMedalImg", &Levelselection::LevelMedalImg)
        .Field("Medalsfortext", &Levelselection::Medalsfortext)
        .Field("Vehiclemedalstxt", &Levelselection::Vehiclemedalstxt)
        .Field("Vehicleoftext", &Levelselection::Vehicleoftext)
        .Field("Allmedalstxt", &Levelselection::Allmedalstxt)
        .Field("Alloftext", &Levelselection::Alloftext)
        .Field("Partext", &Levelselection::Partext)
        .Field("Pagerbesttext", &Levelselection::Pagerbesttext)
        .Field("Goldcolor", &Levelselection::Goldcolor)
        .Field("Silvercolor", &Levelselection::Silvercolor)
        .Field("Bronzecolor", &Levelselection::Bronzecolor)
        .StaticField("Obj", &Levelselection::Obj)
        .StaticField("Currentlevel", &Levelselection::Currentlevel)
        .StaticField("Levelreward", &Levelselection::Levelreward)
        .Op("ShowLevelselectionpagenow", &Levelselection::ShowLevelselectionpagenow)
        .Op("CheckLevelstatus", &Levelselection::CheckLevelstatus)
        .Op("Prevclicked", &Levelselection::Prevclicked)
        .Op("Nextclicked", &Levelselection::Nextclicked)
        .Op("PlayGame", &Levelselection::PlayGame)
        .Op("PlayGameLvl", &Levelselection::PlayGameLvl)
        .Op("ShowUpgradepagenow", &Levelselection::ShowUpgradepagenow)
        .Op("ShowMenupage", &Levelselection::ShowMenupage)
        .Op("Hidepage", &Levelselection::Hidepage)
        .Op("Checkcash", &Levelselection::Checkcash)
        .Op("ShowRecords", &Levelselection::ShowRecords);
}
