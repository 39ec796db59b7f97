#pragma once
// `stuntdrive --replay FILE`: the program puts this into the engine before it loads the gameplay scene,
// whose replay director plays the file (or says what is wrong with it in `error`). Header-only: the
// program's core sets it without the game.
#include <filesystem>
#include <string>

struct Replayrequest {
    std::filesystem::path file;
    std::string error;   // set when the file is refused: names the file and what is wrong
    bool taken = false;  // the director has read it
};
