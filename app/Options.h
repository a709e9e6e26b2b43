#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What the command line asked for.
struct Options {
    bool headless = false;
    double seconds = 10.0;  ///< game seconds of a headless run
    bool secondsGiven = false;  ///< --seconds was given: a windowed run ends after that long too
    std::string savePath;   ///< empty: the default save location
    std::optional<uint64_t> seed;
    std::string scenePath;  ///< empty: the game scene of the build list
    std::string contentDir;
    bool report = false;
    bool autopilot = false;        ///< the game plays itself (game/autopilot)
    std::string dumpNavPath;
    bool gles = false;             ///< ask for OpenGL ES 3.0
    bool portrait = false;         ///< a phone-shaped 720x1280 window
    bool fullscreen = false;
    bool debugHaptics = false;     ///< show each vibration as a screen pulse
    std::string ads = "on";        ///< the rewarded-video service: "on", "off" (unsupported), "fail-load", "fail-show"
    std::string screenshotPath;    ///< windowed: save a frame after `screenshotAfter` game seconds, then quit
    double screenshotAfter = 2.0;
    bool help = false;
};

/// Parses `argv`; on a bad command line returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
/// The usage text printed for `--help` and for a bad command line.
std::string UsageText();
