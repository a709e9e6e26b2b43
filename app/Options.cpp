/*
 * Turns the command-line words into an Options value, or into one error message. The parser walks
 * the list once from left to right and stops at the first word it cannot accept, so the caller
 * gets either a complete result or nothing. Number helpers accept a text only when all of it is a
 * number in range. Combinations of options are not checked here.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace {

// Longest run the frame counters of a headless run can hold with room to spare (about 31 years).
constexpr double kMaxRunSeconds = 1e9;

// Accepts "90", "2.5" or "1e3", but not "10s", because the count of characters read must equal the
// length. The finite check refuses "nan" and "inf", which stod reads as numbers. A refused number
// such as "-5" has already been written to out, so callers must drop out when this returns false.
bool ParseSeconds(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out) && out >= 0.0 && out <= kMaxRunSeconds;
    } catch (...) {
        // stod throws for text that does not start with a number and for values too large for a
        // double; both count as a bad value.
        return false;
    }
}

// Stricter than ParseSeconds: from_chars skips no spaces and takes no sign for an unsigned type,
// so " 7", "+7" and "-7" fail. A number above the 64-bit range sets ec, and "12x" fails because
// end stops at the x.
bool ParseSeed(const std::string& text, uint64_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The defaults named in this text (10 and 2 seconds, ads on) are written by hand and match the
// initial values in Options; change both together.
std::string UsageText() {
    return "usage: layover [options]\n"
           "  --headless          run without a window or audio, on game time, as fast as possible\n"
           "  --seconds N         game seconds of a headless run (default 10); a windowed run\n"
           "                      given N ends after N game seconds\n"
           "  --report            print a JSON report on stdout at exit (a windowed run adds\n"
           "                      fps, msPerFrameRender and msToFirstFrame)\n"
           "  --autopilot         the game plays itself by joystick and taps, as a player would;\n"
           "                      with --headless on a new, throw-away save unless --save is given\n"
           "  --save PATH         the save file (default $XDG_DATA_HOME/layover/save.db)\n"
           "  --seed N            seed the game's random numbers, so runs repeat exactly\n"
           "  --scene FILE        play this scene file instead of the game scene\n"
           "  --content DIR       where scenes, prefabs and sounds are\n"
           "  --dump-nav FILE.png write a top view of the navigation mesh and trigger volumes at the end\n"
           "  --screenshot FILE   open the window, run --after N game seconds (default 2), save FILE.png, quit;\n"
           "                      plays on a throw-away save unless --save is given\n"
           "  --after N           game seconds before the screenshot\n"
           "  --portrait          a phone-shaped 720x1280 window, shrunk to fit a smaller screen\n"
           "  --fullscreen        start fullscreen (F11 toggles)\n"
           "  --gles              use OpenGL ES 3.0 instead of OpenGL 3.3\n"
           "  --debug-haptics     show every vibration as a brief flash at the screen's edges\n"
           "  --ads=MODE          rewarded videos: on (default), off (a device without ads),\n"
           "                      fail-load or fail-show (every video fails to load / breaks off)\n"
           "  --help              this text\n";
}

// The first element is already read as an option, so args must not contain the program's name.
// When an option is repeated, the last one counts.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Fetches the word after the current option and moves i onto it, so the loop's own step
        // then passes over it. With "--seed 5" at i = 0, i becomes 1 and the next option is read
        // at 2. The word is taken as it stands, even if it begins with dashes. On false, error is
        // already set.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            // An empty path would quietly mean the default one.
            if (out.empty()) error = arg + " needs a value, not an empty one";
            return !out.empty();
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--report") {
            options.report = true;
        } else if (arg == "--autopilot") {
            options.autopilot = true;
        } else if (arg == "--gles") {
            options.gles = true;
        } else if (arg == "--portrait") {
            options.portrait = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--debug-haptics") {
            options.debugHaptics = true;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshotPath)) return std::nullopt;
        } else if (arg == "--after") {
            if (!value(text)) return std::nullopt;
            if (!ParseSeconds(text, options.screenshotAfter)) {
                error = "--after wants a number of game seconds from 0 to 1e9, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (arg.rfind("--ads=", 0) == 0) {
            // Six is the length of "--ads=", so "--ads=off" leaves "off". A bare "--ads" does not
            // match this branch and ends as an unknown option.
            options.ads = arg.substr(6);
            if (options.ads != "on" && options.ads != "off" && options.ads != "fail-load" && options.ads != "fail-show") {
                error = "--ads wants on, off, fail-load or fail-show, not \"" + options.ads + "\"";
                return std::nullopt;
            }
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option later in the line still gives an error
            // instead of the help flag.
            options.help = true;
        } else if (arg == "--seconds") {
            if (!value(text)) return std::nullopt;
            if (!ParseSeconds(text, options.seconds)) {
                error = "--seconds wants a number of seconds from 0 to 1e9, not \"" + text + "\"";
                return std::nullopt;
            }
            // Tells a given "--seconds 10" from the default of 10, which the number alone cannot.
            options.secondsGiven = true;

        } else if (arg == "--seed") {
            uint64_t seed = 0;
            if (!value(text)) return std::nullopt;
            if (!ParseSeed(text, seed)) {
                error = "--seed wants a whole number >= 0, not \"" + text + "\"";
                return std::nullopt;
            }
            // Set only after a full parse. Seed 0 is a real seed, distinct from the empty optional
            // that means none was given.
            options.seed = seed;
        } else if (arg == "--save") {
            if (!value(options.savePath)) return std::nullopt;
        } else if (arg == "--scene") {
            if (!value(options.scenePath)) return std::nullopt;
        } else if (arg == "--content") {
            if (!value(options.contentDir)) return std::nullopt;
        } else if (arg == "--dump-nav") {
            if (!value(options.dumpNavPath)) return std::nullopt;
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    return options;
}
