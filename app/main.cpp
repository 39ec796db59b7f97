// stuntdrive: the game. A window when there is a display, headless on the simulated clock otherwise.
// SDL_main.h gives the entry point each system wants: on Android the program is a library that SDL's
// Java activity starts through SDL_main; on the desktop it stays main.
#include <SDL.h>
#include <SDL_main.h>

#include <iostream>

#include "app/Cli.h"
#include "app/GameSetup.h"
#include "engine/platform/Memory.h"

int main(int argc, char* argv[]) {
    eng::SetUpHeap();  // before any thread starts
    app::Options options;
    if (auto code = app::ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *code;
    return app::RunProgram(options, std::cout, std::cerr);
}
