#pragma once
// The one place where a run of the game is put together: component types registered, engine services
// installed, and the choice between a window and a headless run.
#include <iosfwd>

#include "app/Cli.h"
#include "engine/core/Engine.h"

namespace app {

// Registers every component type the game's scenes may name: the engine modules' own and the game's
// (its files register themselves at start-up). Once per process; later calls do nothing.
void RegisterComponentTypes();

// Installs the engine services a run needs, in dependency order: the application, preferences in
// `options.dataDir` (which must be resolved), the scene manager and resources over `options.assetsDir` (a
// folder or a zip archive), physics, UI, tweens. `headless` picks the application's headless behaviour.
void InstallServices(eng::Engine& engine, const Options& options);

// Runs the program after the command line was read: a window when there is a display and no --headless,
// a headless run otherwise. Returns the process's exit code.
int RunProgram(const Options& options, std::ostream& out, std::ostream& err);

// A display to open a window on (X11, Wayland, or an SDL video driver named in the environment).
bool HasDisplay();

}  // namespace app
