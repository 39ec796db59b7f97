// stuntdrive: the game. A window when there is a display, headless on the simulated clock otherwise.
#include <iostream>

#include "app/Cli.h"
#include "app/GameSetup.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto code = app::ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *code;
    return app::RunProgram(options, std::cout, std::cerr);
}
