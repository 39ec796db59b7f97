/*
 * Registers PrefManager by name, with no fields or operations.
 */
#include "game/boot/PrefManager.h"

SD_REGISTRATION(RegisterPrefManager) {
    eng::Register<PrefManager>("PrefManager");
}
