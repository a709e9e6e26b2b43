/*
 * Runs the built game as a child process and judges it from outside, by its exit status, its
 * printed text and the files it leaves. RunLayover turns an argument string into a shell command,
 * RunCommand runs it and collects the output, and TempSave names the files a test uses. Runs with
 * --report print JSON, which the tests cut out of the output and parse. Tests that need a window
 * use SDL's offscreen driver and skip themselves when there is no GL context.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"

namespace {

// A status of -1 means that the command could not be started or did not exit normally, so checks
// for 0, 2 or 4 fail on it.
struct ProcessRun {
    int status = -1;
    std::string output;  // stdout and stderr together
};

ProcessRun RunCommand(const std::string& command);

// Arguments that begin with "env " are taken as a whole command line, which must name the
// executable itself; this lets a test set or unset environment variables for the child. Other
// arguments are put after the executable's path. The string goes through the shell, so quotes in
// it are interpreted and unquoted paths must hold no spaces.
ProcessRun RunLayover(const std::string& args) {
    if (args.rfind("env ", 0) == 0) return RunCommand(args + " 2>&1");
    return RunCommand(std::string(LAYOVER_EXE) + " " + args + " 2>&1");
}

// Reads until end of file before calling pclose, so a child with much to print cannot block on a
// full pipe while the test waits for it. The exit code is valid only if WIFEXITED says so.
ProcessRun RunCommand(const std::string& command) {
    ProcessRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// The process id in the folder name keeps test programs running side by side apart. Within one
// process the same name gives the same path, and nothing deletes the folder, so tests that check
// whether a file appears remove the old one first.
std::string TempSave(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / ("layover-exe-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(LayoverExe, HeadlessRunPrintsItsReport) {
    const ProcessRun run = RunLayover("--headless --seconds 2 --seed 1 --report --save " + TempSave("report.db"));
    ASSERT_EQ(run.status, 0) << run.output;
    // Other output may come before the report, so parsing starts at the first brace. It runs to
    // the end of the output, and text after the JSON would make parse throw and fail the test.
    const auto brace = run.output.find('{');
    ASSERT_NE(brace, std::string::npos) << run.output;
    const auto report = nlohmann::json::parse(run.output.substr(brace));
    for (const char* key : {"gameSeconds", "frames", "objectsAlive", "routinesAlive", "storeWrites", "visitorsSpawned"})
        EXPECT_TRUE(report.contains(key)) << key;
    // Two game seconds at 60 frames a second make exactly 120 frames, however fast the machine is.
    EXPECT_EQ(report["frames"].get<int>(), 120);
    ASSERT_TRUE(report.contains("msPerFrameLogic"));
    EXPECT_GE(report["msPerFrameLogic"]["p99"].get<double>(), 0.0);
    EXPECT_GE(report["msPerFrameLogic"]["mean"].get<double>(), 0.0);
}

TEST(LayoverExe, TheCrowdBenchSceneRunsAndCountsItsWalkers) {
    const std::string scene = TempSave("crowd.json");
    // The scene is generated by a script at test time, so python3 must be on the path. Its status
    // is checked first, to tell a failed generator from a failed game.
    const ProcessRun generated =
        RunCommand(std::string("python3 ") + LAYOVER_SOURCE_DIR + "/bench/crowd_scene.py 20 --out " + scene + " 2>&1");
    ASSERT_EQ(generated.status, 0) << generated.output;
    const ProcessRun run =
        RunLayover("--headless --scene " + scene + " --seconds 30 --seed 1 --report --save " + TempSave("crowd.db"));
    ASSERT_EQ(run.status, 0) << run.output;
    const auto report = nlohmann::json::parse(run.output.substr(run.output.find('{')));
    for (const char* key : {"arrivals", "giveUps", "agentsArrived", "triggerEnters", "triggerExits"})
        EXPECT_TRUE(report.contains(key)) << key;
    EXPECT_GT(report["agentsArrived"].get<int>(), 10);
    EXPECT_GT(report["triggerEnters"].get<int>(), 0);
    // A walker still inside a trigger when the run ends has entered but not left, so enters may
    // exceed exits but never fall below them.
    EXPECT_GE(report["triggerEnters"].get<int>(), report["triggerExits"].get<int>());
}

TEST(LayoverExe, BrokenScenesAreRefusedWithTheirErrors) {
    struct Row {
        const char* file;
        const char* expected;
    };
    // One row each for text that is not valid JSON, a field name the component does not know, and
    // a required reference left empty. The spelling "sise" is the unknown field being tested, so
    // it must stay as it is. The last message names the file MedicalBed.json, not the scene passed
    // on the command line.
    const Row rows[] = {
        {"malformed.json", "malformed.json: line 4, column 24: syntax error"},
        {"unknown_field.json", "'Room3/Bed'.BoxVolume.sise: unknown field of BoxVolume"},
        {"missing_required.json", "MedicalBed.json: /components/0 'FirstAid/Bed1'.Bed.aiTarget: required reference is not set"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const ProcessRun run = RunLayover(std::string("--headless --seconds 1 --save ") + TempSave("broken.db") +
                                   " --scene " + LAYOVER_TEST_DATA_DIR + "/scenes/" + row.file);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(row.expected), std::string::npos) << run.output;
    }
}

TEST(LayoverExe, DumpNavWritesATopViewAndItsText) {
    const std::string png = TempSave("nav.png");
    std::filesystem::remove(png);
    const ProcessRun run = RunLayover("--headless --seconds 3 --seed 2 --save " + TempSave("nav.db") + " --dump-nav " + png);
    ASSERT_EQ(run.status, 0) << run.output;
    // file_size throws when the file is missing, which also fails the test.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    EXPECT_TRUE(std::filesystem::exists(png + ".txt"));
}

TEST(LayoverExe, WithoutADisplayTheWindowedGameSaysSoNamesTheCommandsThatWorkAndWritesNoSave) {
    const std::string save = TempSave("nodisplay.db");
    std::filesystem::remove(save);
    // Clearing all three variables leaves SDL no display to find and no driver chosen by whoever
    // runs the tests, even on a desktop machine.
    const ProcessRun run = RunLayover("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(LAYOVER_EXE) +
                                      " --save " + save);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("scripts/play --headless"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("xvfb-run"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(save)) << "a launch that could not start made a save";
}

TEST(LayoverExe, AScreenshotKeepsNoSaveUnlessGivenOne) {
    // No --save is given, so the player's default save would land under XDG_DATA_HOME. Pointing
    // that at an empty folder makes such a write visible and keeps the tester's own save out of
    // it.
    const std::string home = TempSave("shot-home");
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string png = TempSave("throwaway.png");
    const ProcessRun run = RunLayover("env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_DATA_HOME=" + home +
                                      " LSAN_OPTIONS=suppressions=" + std::string(LAYOVER_LSAN_SUPPRESSIONS) + " " +
                                      LAYOVER_EXE + " --scene " + LAYOVER_CONTENT_DIR +
                                      "/scenes/render_fixture.json --screenshot " + png + " --after 0.2");
    // The skip must come before the status check, or a machine without GL would report a failure.
    if (run.output.find("no usable") != std::string::npos) GTEST_SKIP() << "no GL context here: " << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(home + "/layover/save.db")) << "the screenshot wrote the player's save";
}

TEST(LayoverExe, ScreenshotOfAWindowedRunShowsTheScene) {
    const std::string png = TempSave("shot.png");
    std::filesystem::remove(png);
    // The offscreen driver gives a GL context without an X server.
    const ProcessRun run = RunLayover("env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LSAN_OPTIONS=suppressions=" +
                                      std::string(LAYOVER_LSAN_SUPPRESSIONS) + " " + LAYOVER_EXE + " --save " +
                                      TempSave("shot.db") + " --scene " + LAYOVER_CONTENT_DIR +
                                      "/scenes/render_fixture.json --screenshot " + png + " --after 0.5 --portrait");
    if (run.output.find("no usable") != std::string::npos) GTEST_SKIP() << "no GL context here: " << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_GT(std::filesystem::file_size(png), 10000u);  // a flat colour compresses to almost nothing
}

TEST(LayoverExe, ATimedWindowedRunEndsOnItsOwnAndReportsItsFrameRate) {
    // The suppressions matter only in a build with LeakSanitizer, where a leak reported at exit
    // would turn the status non-zero.
    const ProcessRun run = RunLayover("env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LSAN_OPTIONS=suppressions=" +
                                      std::string(LAYOVER_LSAN_SUPPRESSIONS) + " " + LAYOVER_EXE + " --save " +
                                      TempSave("timed.db") + " --scene " + LAYOVER_CONTENT_DIR +
                                      "/scenes/render_fixture.json --seconds 0.5 --report");
    if (run.output.find("no usable") != std::string::npos) GTEST_SKIP() << "no GL context here: " << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    const auto brace = run.output.find('{');
    ASSERT_NE(brace, std::string::npos) << run.output;
    const auto report = nlohmann::json::parse(run.output.substr(brace));
    EXPECT_GE(report["gameSeconds"].get<double>(), 0.5);
    EXPECT_GT(report["fps"].get<double>(), 0.0);
    EXPECT_GT(report["msPerFrameRender"]["p99"].get<double>(), 0.0);
    // Half the mean is a loose bound because one slow frame can lift the mean above p99. With 199
    // frames of 1 ms and one of 101 ms, the mean is 1.5 and p99 is 1, which still passes 0.75.
    EXPECT_GE(report["msPerFrameRender"]["p99"].get<double>(), report["msPerFrameRender"]["mean"].get<double>() * 0.5);
    EXPECT_GT(report["msPerFrameLogic"]["mean"].get<double>(), 0.0);
    EXPECT_GT(report["msToFirstFrame"].get<double>(), 0.0);
    // Stalls are listed by frame number; the first frame (start-up) is never one.
    ASSERT_EQ(report["longFrames"].get<size_t>(), report["longFrameNumbers"].size());
    for (const auto& frame : report["longFrameNumbers"]) {
        // Frame numbers count from 1, so 2 is the lowest that may be listed and the total frame
        // count the highest.
        EXPECT_GE(frame.get<uint64_t>(), 2u);
        EXPECT_LE(frame.get<uint64_t>(), report["frames"].get<uint64_t>());
    }
}

TEST(LayoverExe, UnknownOptionPrintsUsageAndExitsWithTwo) {
    const ProcessRun run = RunLayover("--fly");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("usage: layover"), std::string::npos);
}

TEST(LayoverExe, TheAdsSwitchTakesItsFourModesOnly) {
    for (const char* mode : {"on", "off", "fail-load", "fail-show"}) {
        SCOPED_TRACE(mode);
        const ProcessRun run = RunLayover(std::string("--headless --seconds 1 --ads=") + mode + " --save " + TempSave("ads.db"));
        EXPECT_EQ(run.status, 0) << run.output;
    }
    // The message must list the accepted modes, so adding a mode means changing this text and the
    // loop above.
    const ProcessRun bad = RunLayover("--ads=sometimes");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("--ads wants on, off, fail-load or fail-show"), std::string::npos) << bad.output;
}

TEST(LayoverExe, ASaveInUseByAnotherProcessStopsTheGame) {
    const std::string save = TempSave("busy.db");
    // The holder keeps the store open in this process until the test ends, so the child meets a
    // save in use. Closing it before the run would leave nothing to test.
    auto holder = engine::KeyValueStore::Open(save);
    ASSERT_TRUE(holder.store);
    const ProcessRun run = RunLayover("--headless --seconds 1 --save " + save);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(save), std::string::npos) << run.output;
}

TEST(LayoverExe, EmptyOrImpossibleOptionValuesAreUsageErrors) {
    // The shell turns each \"\" into an empty argument, so the option is given a value with no
    // characters rather than none at all. The 1e10 case shows that the limit on seconds lies below
    // that: at 60 frames a second it would be 6e11 frames.
    for (const char* args : {"--save \"\" --headless", "--scene \"\" --headless", "--content \"\" --headless",
                             "--dump-nav \"\" --headless", "--headless --seconds 1e30", "--headless --seconds 1e10"}) {
        SCOPED_TRACE(args);
        const ProcessRun run = RunLayover(args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("usage: layover"), std::string::npos) << run.output;
    }
}

TEST(LayoverExe, AFailedNavigationDumpIsAFailedRun) {
    // On Linux /dev/full opens normally but every write to it fails as if the disk were full, so
    // this reaches the failure of writing, not of opening.
    const ProcessRun run = RunLayover("--headless --seconds 1 --seed 2 --save " + TempSave("navfull.db") +
                                      " --dump-nav /dev/full");
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("could not write the navigation view to /dev/full"), std::string::npos) << run.output;
}

TEST(LayoverExe, ASaveThatIsNoRegularFileIsRefusedBeforeAnythingIsMade) {
    const ProcessRun run = RunLayover("--headless --seconds 1 --save /dev/full");
    // Unlike a save held by another process, a device as the save path does not stop the game, so
    // the status must be 0 while the output gives the reason.
    EXPECT_EQ(run.status, 0) << run.output;  // plays on, keeping nothing
    EXPECT_NE(run.output.find("/dev/full (it is a device, not a regular file)"), std::string::npos) << run.output;
    // These are the names a lock file and SQLite's side files would get beside the save; finding
    // one would mean the path was used before it was checked.
    for (const char* made : {"/dev/full.lock", "/dev/full-wal", "/dev/full-journal", "/dev/full-shm"})
        EXPECT_FALSE(std::filesystem::exists(made)) << made;
}

TEST(LayoverExe, ABrokenAnimationGraphStopsTheGameLikeABrokenScene) {
    namespace fs = std::filesystem;
    const fs::path content = TempSave("content");
    // remove_all deletes symbolic links without following them, so clearing an earlier copy leaves
    // the real content folders alone.
    fs::remove_all(content);
    fs::create_directories(content / "anim");
    for (const char* shared : {"scenes", "prefabs", "sounds", "textures"})
        fs::create_directory_symlink(fs::path(LAYOVER_CONTENT_DIR) / shared, content / shared);
    // The graphs are copied, not linked like the other folders, because visitor.json is
    // overwritten below and writing through a link would destroy the real one. The copy does not
    // descend, so anim must hold plain files only.
    for (const auto& graph : fs::directory_iterator(fs::path(LAYOVER_CONTENT_DIR) / "anim"))
        fs::copy_file(graph.path(), content / "anim" / graph.path().filename());
    std::ofstream(content / "anim" / "visitor.json", std::ios::trunc) << R"({"layers": [{"states": [)";

    const ProcessRun run = RunLayover("--headless --seconds 1 --save " + TempSave("graph.db") + " --content " +
                                      content.string());
    EXPECT_EQ(run.status, 4) << run.output;
    EXPECT_NE(run.output.find((content / "anim" / "visitor.json").string() + ": line 1"), std::string::npos)
        << run.output;
    // The output must also name the field that asked for the graph, so that the broken file can be
    // traced to its user.
    EXPECT_NE(run.output.find(".controller = \"visitor\""), std::string::npos) << run.output;
}

}  // namespace
