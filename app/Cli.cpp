/*
 * Turns the command line into the settings of a run and finds the folder the game's assets come
 * from. Most values go straight into the caller's Options while the parser runs; the screen size,
 * the levels, the driver and the order of the two window flags wait in locals and are settled once
 * parsing has succeeded. The checks attached to the options follow the parser's convention: an
 * empty string accepts the text, and anything else is the message shown to the user. The caller
 * gets an exit code when the program should end at once, and no value when the run should go on.
 */
#include "app/Cli.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <ostream>
#include <system_error>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SystemFolders.h"

#ifndef SD_VERSION
#define SD_VERSION "0.0.0"
#endif
// The build's assets folder: the committed assets with the scenes the build generates.
#ifndef SD_ASSETS_DIR
#define SD_ASSETS_DIR ""
#endif
// The installed assets, relative to the installed program's folder ("../share/stuntdrive/assets").
#ifndef SD_INSTALLED_ASSETS
#define SD_INSTALLED_ASSETS "../share/stuntdrive/assets"
#endif

namespace app {

const char* Version() {
    return SD_VERSION;
}

// Splits at the first "x": "1280x720" gives 1280 and 720, while "1x2x3" fails because its second
// half "2x3" is not all digits. Both halves must be there.
bool ParseScreenSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& s, int& out) {
        // Five characters make at most 99999, so the sum below cannot overflow an int. Leading
        // zeros count towards the five: "00640" passes, "000640" does not.
        if (s.size() > 5) return false;
        int v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        if (v < 1 || v > 16384) return false;
        out = v;
        return true;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    // Written only once both halves are good, so a refused text leaves the caller's size as it
    // was.
    width = w;
    height = h;
    return true;
}

namespace {

// Whole numbers in plain decimal digits only: no sign, no blanks, nothing that the type cannot hold (a
// seed past 2^64 - 1 is refused, not saturated).
template <class T>
std::function<std::string(const std::string&)> WholeNumber(T least, const char* what) {
    // The pointer `what` is kept, not its text, so it must outlive the check; the callers pass
    // string literals.
    return [least, what](const std::string& s) -> std::string {
        T v{};
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        bool digits = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
        // A number too big for T shows up in `ec`, trailing text such as the "k" of "10k" in
        // `end`, and a sign or blank in `digits`.
        if (digits && ec == std::errc() && end == s.data() + s.size() && v >= least) return {};
        return fmt::format("expected {} from {} to {}, got \"{}\"", what, least,
                           std::numeric_limits<T>::max(), s);
    };
}

// A length in seconds: a finite number above zero (NaN and infinity would never end a run).
std::string PositiveSeconds(const std::string& s) {
    char* end = nullptr;
    // strtod skips leading blanks by itself, so " 5" has to be caught here. The cast matters:
    // isspace is undefined for a negative char.
    bool blank = s.empty() || std::isspace(static_cast<unsigned char>(s[0]));
    double v = blank ? 0.0 : std::strtod(s.c_str(), &end);
    // The whole text must be used up: "2.5" and "1e3" pass, "5s" stops at the "s" and fails.
    // "1e400" overflows to infinity and is refused too.
    if (!blank && end == s.c_str() + s.size() && std::isfinite(v) && v > 0) return {};
    return "expected a positive number of seconds, got \"" + s + "\"";
}

}  // namespace

bool ParseLevels(const std::string& text, std::vector<int>& out, std::string& error) {
    // Cleared before anything is checked, so after a failure the list is empty rather than left
    // over from an earlier call.
    out.clear();
    if (text == "all") {
        for (int n = 1; n <= kLevelCount; ++n)
            out.push_back(n);
        return true;
    }
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // "07" counts as level 7, but "+7", "7 " and "1-3" are refused: one call names a single level
    // or all of them.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 1 || n > kLevelCount ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        error = fmt::format("expected a level from 1 to {} or \"all\", got \"{}\"", kLevelCount, text);
        return false;
    }
    out.push_back(n);
    return true;
}

// The first candidate that is a folder wins, and those next to the program come before the working
// folder, so the place the game is started from matters least. The path returned when none exists
// may lead nowhere; the caller finds out on opening it.
std::filesystem::path DefaultAssetsDir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = eng::ProgramFolder();
    // With a null `argv0` as well, `dir` stays empty and the two places relative to the program
    // are left out.
    if (dir.empty() && argv0) dir = fs::absolute(argv0, ec).parent_path();
    std::vector<fs::path> candidates;
    if (!dir.empty()) {
        candidates.push_back(dir / "assets");
        // Tidied as text alone: from /usr/bin the default becomes /usr/share/stuntdrive/assets.
        // Links on the way are not followed.
        candidates.push_back((dir / SD_INSTALLED_ASSETS).lexically_normal());
    }
    if (*SD_ASSETS_DIR) candidates.push_back(SD_ASSETS_DIR);
    candidates.push_back(fs::current_path(ec) / "assets");
    for (auto& c : candidates)
        if (fs::is_directory(c, ec)) return c;
    // Nothing found: name the build's folder, so the error message points somewhere useful.
    return *SD_ASSETS_DIR ? fs::path(SD_ASSETS_DIR) : fs::path("assets");
}

// After an error code `o` may already hold some of the values given, so it should be used only
// when no code comes back.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& o, std::ostream& out,
                                    std::ostream& err) {
    CLI::App cli{
        "Stuntdrive: a stunt-driving game. Without a display, or with --headless, it runs on a "
        "simulated clock with no window.",
        "stuntdrive"};
    cli.set_version_flag("--version", std::string("stuntdrive ") + Version());
    // Only when help is shown, and without making the player's folder.
    cli.footer([] {
        const std::string data = eng::DefaultDataFolder(/*make=*/false).string();
        return fmt::format(
            "Saves and log: the progress and settings are saved in {0}/{1} and the log of a run goes to "
            "{0}/{2} ({0} unless --data-dir names another folder; --autoplay without it plays in a "
            "temporary folder of its own, removed afterwards).",
            data, eng::Preferences::kFileName, kLogFileName);
    });
    cli.add_flag("--headless", o.headless, "No window and no GPU; the simulated clock (1/60 s a frame)");
    cli.add_option("--script", o.script, "Run an automation script (JSON) and exit with its result")
        ->check(CLI::ExistingFile);
    // An empty name would quietly mean the default folder, the player's own.
    auto named = [](const std::string& s) {
        return s.empty() ? std::string("expected a folder, got \"\"") : "";
    };
    cli.add_option("--data-dir", o.dataDir, "User data folder (preferences, log); created if missing")
        ->check(named);
    cli.add_option("--assets", o.assetsDir,
                   "The game's assets: a folder or one zip archive of it (default: the installed ones, "
                   "else the folder the build put together)")
        ->check(CLI::ExistingPath);
    cli.add_option("--seed", o.seed, "Seed of the game's random source")
        ->check(WholeNumber<std::uint64_t>(0, "a whole number"));
    // Neither flag is bound to a variable: each alone could not tell which came last. The loop
    // over the parse order below decides.
    auto* fullscreen = cli.add_flag("--fullscreen")->description("Full screen window");
    auto* windowed =
        cli.add_flag("--windowed")->description("Windowed (the last of --fullscreen / --windowed wins)");
    std::string size;
    cli.add_option("--screensize", size, "Screen size in pixels, WxH (default 1280x720)")
        ->check([](const std::string& s) {
            // The numbers are thrown away here; the same function reads the text again after
            // parsing, when it is known to be good.
            int w, h;
            return ParseScreenSize(s, w, h) ? std::string()
                                            : "expected WxH, e.g. 1280x720, got \"" + s + "\"";
        });
    cli.add_option("--scene", o.scene, "Start in this scene of the build list (development)");
    auto* seconds = cli.add_option("--seconds", o.seconds, "Length of a headless run in simulated seconds")
                        ->check(PositiveSeconds);
    auto* frames = cli.add_option("--frames", o.frames, "Length of a headless run in frames")
                       ->check(WholeNumber<long long>(1, "a whole number of frames"));
    seconds->excludes(frames);
    cli.add_flag("--print-state-hash", o.printStateHash, "Print a hash of the scene's state at the end");
    cli.add_flag("--diagnostics", o.diagnostics,
                 "Show the log viewer and frame-rate overlay from the start (F3 toggles it); print the frame "
                 "statistics and the quality drawn at when the run ends");
    auto* autoplay =
        cli.add_flag("--autoplay", o.autoplay,
                     "The autopilot plays levels from the menu on, one line a level; exit 0 only "
                     "if it finished every one");
    // The check runs only on a text the user gives, so this default must itself be one that
    // ParseLevels takes.
    std::string levels = "all";
    auto* level = cli.add_option("--level", levels, "With --autoplay: a level number or \"all\" (default)")
                      ->check([](const std::string& s) {
                          std::vector<int> out;
                          std::string error;
                          return ParseLevels(s, out, error) ? std::string() : error;
                      });
    auto* vehicle = cli.add_option("--vehicle", o.autoplayVehicle,
                                   "With --autoplay: the vehicle chosen in the garage (default Car1)");
    std::string driver = "full";
    auto* driverOption =
        cli.add_option(
               "--driver", driver,
               "With --autoplay: \"full\" (default) drives by the whole route; \"keys\" only presses "
               "and lets go of keys, looks ten times a second, reacts 0.2 s later and sees no further "
               "than the camera")
            ->check([](const std::string& s) {
                return s == "full" || s == "keys" ? std::string()
                                                  : "expected \"full\" or \"keys\", got \"" + s + "\"";
            });
    auto* shots =
        cli.add_option("--shots", o.shotsDir,
                       "With --autoplay: a folder for pictures every few seconds and of each result")
            ->check(named);
    auto* every = cli.add_option("--shots-every", o.shotSeconds,
                                 "With --shots: seconds of play between two pictures (default 5)")
                      ->check(PositiveSeconds);
    // --shots itself needs --autoplay, so this one line ties --shots-every to both.
    every->needs(shots);
    auto* repeat = cli.add_option("--repeat-for", o.repeatSeconds,
                                  "With --autoplay: play the levels over and over until this many seconds "
                                  "of real time have passed (the lap under way is finished)")
                       ->check(PositiveSeconds);
    repeat->needs(autoplay);
    level->needs(autoplay);
    vehicle->needs(autoplay);
    driverOption->needs(autoplay);
    shots->needs(autoplay);
    // Looked up by name among the options added so far, so --script has to be registered before
    // this line.
    autoplay->excludes("--script");

    // Help and version requests arrive as exceptions derived from ParseError, so their handlers
    // must come first; otherwise asking for help would end as an error with code 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << "stuntdrive: " << e.what() << "\n\n" << cli.help();
        return 2;
    }
    // Goes through the options in the order typed: "--fullscreen --windowed" ends windowed. With
    // neither flag, the value `o` came with stays.
    for (CLI::Option* opt : cli.parse_order()) {
        if (opt == fullscreen) o.fullscreen = true;
        if (opt == windowed) o.fullscreen = false;
    }
    // An empty text means the option was not given, which keeps the size already in `o`. The
    // result can be ignored because the option's check has passed this text.
    if (!size.empty()) ParseScreenSize(size, o.screenWidth, o.screenHeight);
    if (o.autoplay) {
        std::string error;
        // Runs without --level too, filling in every level from the default "all"; without
        // --autoplay the list is left alone.
        ParseLevels(levels, o.autoplayLevels, error);
        o.autoplayKeys = driver == "keys";
    }
    // Left until parsing is over, so the disk is searched only when --assets named nothing and the
    // run goes ahead.
    if (o.assetsDir.empty()) o.assetsDir = DefaultAssetsDir(argc > 0 ? argv[0] : nullptr);
    return std::nullopt;
}

}  // namespace app
