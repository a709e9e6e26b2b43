#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What the command line asked for.
struct Options {
    bool headless = false;
    double seconds = 10.0;  ///< game seconds of a headless run
    std::string savePath;   ///< empty: the default save location
    std::optional<uint64_t> seed;
    std::string scenePath;  ///< empty: the game scene of the build list
    std::string contentDir;
    bool report = false;
    std::string dumpNavPath;
    bool help = false;
};

/// Parses `argv`; on a bad command line returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
/// The usage text printed for `--help` and for a bad command line.
std::string UsageText();
