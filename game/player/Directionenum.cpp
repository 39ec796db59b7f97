/*
 * Registers the four directions by name; the spelling is mixed, with "forward" and "left" in lower
 * case, "Reverse" and "Right" capitalised.
 */
#include "game/player/Directionenum.h"

#include "engine/core/Registry.h"

SD_REGISTRATION(RegisterDirectionenum) {
    eng::RegisterEnum<Directionenum>({{"forward", Directionenum::forward},
                                      {"Reverse", Directionenum::Reverse},
                                      {"left", Directionenum::left},
                                      {"Right", Directionenum::Right}});
}
