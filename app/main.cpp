// The layover executable: opens the save, loads the game scene and runs it.
// Runs in a window, or headless on game time with --headless.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AutopilotRun.h"
#include "app/BrowserState.h"
#include "app/FrameTimes.h"
#include "app/Options.h"
#include "app/WindowedRun.h"
#include "app/Registry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunFigures.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/TriggerOutlines.h"
#include "engine/platform/AppHooks.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Window.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Screens.h"
#include "engine/ui/VideoAds.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/store/KeyValueStore.h"
#include "game/autopilot/Autopilot.h"

namespace {

// Game time of one headless frame, however long it takes to compute: at time scale 1, one game
// second is 60 frames.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
// Exit codes of main. 0 is success and 1 a navigation view that could not be written, while a
// missing display returns kWindowedExitNoDisplay, so a new code has to stay clear of those as
// well.
constexpr int kExitUsage = 2;
constexpr int kExitSaveInUse = 3;
constexpr int kExitBadContent = 4;

// The option wins over the directory built into the executable.
std::string ContentDir(const Options& options) {
    return options.contentDir.empty() ? std::string(LAYOVER_CONTENT_DIR) : options.contentDir;
}

// The order is a contract with main, which loads scenes by their position in this list.
std::vector<std::string> BuildList(const std::string& content) {
    // Index 0 is the boot scene, 1 the game scene.
    return {content + "/scenes/boot.json", content + "/scenes/game.json"};
}

// Uses the steady clock, so a change of the system time during a run cannot distort a measurement.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// Wall-clock cost of a run: loading plus the first frame (which builds the
/// navigation mesh) apart, then every later scene step.
struct RunTimes {
    // main stores the loading time here and RunHeadless adds its first step; a windowed run
    // reports the loading time alone.
    double startUpMs = 0.0;
    FrameTimes logic;
};

// Gathers the figures both kinds of run share. With no active scene the counts read 0 and the
// scene's own figures are left out. Keys are assigned in order, so a hook's or RunFigures entry
// replaces an earlier one of the same name.
nlohmann::json Report(const engine::SceneManager& scenes, const engine::KeyValueStore& store,
                      const engine::AppHooks& hooks, uint64_t frames, double gameSeconds, const RunTimes& times) {
    const engine::Scene* scene = scenes.Active();
    nlohmann::json report;
    report["gameSeconds"] = gameSeconds;
    report["frames"] = frames;
    report["msStartUp"] = times.startUpMs;
    report["msPerFrameLogic"] = {{"mean", times.logic.Mean()}, {"p99", times.logic.Percentile99()}};
    report["objectsAlive"] = scene ? scene->ObjectCount() : 0;
    report["routinesAlive"] = scene ? scene->Routines().AliveCount() : 0;
    report["storeWrites"] = store.WriteCount();
    report["scene"] = scenes.ActivePath();
    report["volatileSave"] = store.IsVolatile();
    if (scene)
        for (const auto& [name, value] : hooks.Report(*scene)) report[name] = value;
    if (const auto* figures = scene ? scene->FindSystem<engine::RunFigures>() : nullptr)
        for (const auto& [name, value] : figures->All()) {
            // Whole values print as integers: 3.0 becomes 3, while 2.5 stays 2.5. The size limit
            // comes first and keeps the cast within int64_t; infinities and NaN fail the test and
            // stay doubles.
            const bool whole = std::abs(value) < 1e15 && value == std::floor(value);
            report[name] = whole ? nlohmann::json(static_cast<int64_t>(value)) : nlohmann::json(value);
        }
    return report;
}

/// Called when the game goes to the background or closes.
void Suspend(const engine::AppHooks& hooks, engine::SceneManager& scenes) {
    // Does nothing when no scene is active.
    if (engine::Scene* active = scenes.Active()) hooks.Suspend(*active);
}

/// Hands the app's joystick, haptics and ad service to a scene's components.
void AttachDevices(engine::Scene& scene, engine::Joystick* joystick, engine::Haptics* haptics, engine::AdService* ads) {
    // Stores plain pointers in the scene's own Devices system. Both runs repeat this every frame,
    // so a scene that has replaced another gets its devices too.
    auto& devices = scene.GetSystem<engine::Devices>();
    devices.joystick = joystick;
    devices.haptics = haptics;
    devices.ads = ads;
}

// Any value other than the three named here, including an empty one, gives the normal mode.
engine::VideoAdMode AdMode(const Options& options) {
    if (options.ads == "off") return engine::VideoAdMode::Unsupported;
    if (options.ads == "fail-load") return engine::VideoAdMode::FailLoad;
    if (options.ads == "fail-show") return engine::VideoAdMode::FailShow;
    return engine::VideoAdMode::Normal;
}

// Steps the active scene in fixed slices until enough game time has passed, without waiting for
// real time. Returns kExitBadContent if a step fails, 1 if the navigation view cannot be written,
// otherwise 0.
int RunHeadless(const Options& options, engine::SceneManager& scenes, const engine::KeyValueStore& store,
                const engine::AppHooks& hooks, RunTimes& times) {
    engine::HapticsOptions hapticsOptions;
    hapticsOptions.useDevice = false;
    engine::Haptics haptics(hapticsOptions);
    engine::VideoAds ads(AdMode(options));
    // The autopilot's finger: a joystick to drag and screens to tap, built only while it presses a button.
    engine::Joystick joystick;
    std::unique_ptr<engine::Screens> screens;
    std::unique_ptr<game::autopilot::Autopilot> pilot;
    if (options.autopilot) {
        // The screens come first because the autopilot keeps a pointer to their input.
        screens = std::make_unique<engine::Screens>();
        pilot = std::make_unique<game::autopilot::Autopilot>(game::autopilot::Fingers{&screens->Input(), &joystick});
    }
    uint64_t frames = 0;
    double gameSeconds = 0.0;  // summed over reloads, whose clocks start again at 0
    // A game paused for good (time scale 0) still ends, after this many frames.
    const uint64_t frameLimit = uint64_t(options.seconds / kHeadlessFrameSeconds) * 4 + 1000;
    // The 1e-9 absorbs rounding in the sum of many 1/60 steps, which could otherwise fall just
    // short and cost an extra frame. For 10 seconds the frame limit is about 3400, so a game
    // running at a quarter of normal speed, which needs 2400, still finishes.
    while (gameSeconds + 1e-9 < options.seconds && frames < frameLimit) {
        // Advances by the full frame whatever the time scale, so an ad's clock keeps moving while
        // the game is paused.
        ads.Tick(static_cast<float>(kHeadlessFrameSeconds));
        AttachDevices(*scenes.Active(), pilot ? &joystick : nullptr, &haptics, &ads);
        if (pilot) {
            // The autopilot acts before the step, so the step sees its input. WantsScreens is
            // asked after Frame, and the interface is built from the scene as it stands before
            // that step.
            pilot->Frame(*scenes.Active());
            if (pilot->WantsScreens()) {
                screens->BeginFrame(glm::ivec2(1280, 720), 1.0f, static_cast<float>(kHeadlessFrameSeconds));
                screens->BuildScene(*scenes.Active());
                screens->EndFrame();
            }
        }
        const auto stepStart = std::chrono::steady_clock::now();
        if (!scenes.Step(kHeadlessFrameSeconds)) {
            for (const std::string& e : scenes.Errors()) std::cerr << e << "\n";
            return kExitBadContent;
        }
        // Loading is already in startUpMs, so the first step is added to it: 300 ms of loading and
        // a 200 ms first step give 500. Leaving that step out of logic keeps one slow frame from
        // skewing the mean and the 99th percentile.
        if (frames == 0)
            times.startUpMs += MillisecondsSince(stepStart);
        else
            times.logic.Add(MillisecondsSince(stepStart));
        ++frames;
        // The scene and its time scale are read after the step, so a pause set during a frame
        // already counts for that frame, which then adds 0.
        gameSeconds += kHeadlessFrameSeconds * scenes.Active()->Time().timeScale;
    }
    // Comes before the report, so store writes made by the hooks are included in storeWrites.
    Suspend(hooks, scenes);
    if (!options.dumpNavPath.empty()) {
        engine::NavDumpOptions dump;
        // The text goes beside the picture with the suffix appended: nav.png gives nav.png.txt.
        dump.textPath = options.dumpNavPath + ".txt";
        dump.triggerOutlines = engine::TriggerOutlines(*scenes.Active());
        if (!scenes.Active()->GetSystem<engine::NavWorld>().DumpTopView(options.dumpNavPath, dump)) {
            std::cerr << "layover: could not write the navigation view to " << options.dumpNavPath << "\n";
            return 1;
        }
    }
    if (options.report) {
        nlohmann::json report = Report(scenes, store, hooks, frames, gameSeconds, times);
        if (pilot) AddAutopilotReport(report, pilot->Progress(), gameSeconds);
        std::cout << report.dump() << std::endl;
    }
    return 0;
}

/// The windowed run's own figures, added to the report.
void AddWindowedFigures(const WindowedFigures& figures, nlohmann::json& report) {
    report["fps"] = figures.Fps();
    report["msPerFrameRender"] = {{"mean", figures.render.Mean()}, {"p99", figures.render.Percentile99()}};
    report["msPerFrameLogic"] = {{"mean", figures.logic.Mean()}, {"p99", figures.logic.Percentile99()}};
    report["msToFirstFrame"] = figures.msToFirstFrame;
    report["renderScale"] = figures.renderScale;
    report["render"] = {{"drawCalls", figures.drawCalls},
                        {"triangles", figures.triangles},
                        {"instances", figures.renderers},
                        {"msBuild", figures.msRenderBuild}};
}

int RunWindow(const Options& options, engine::SceneManager& scenes, const engine::KeyValueStore& store,
              const std::string& content, const engine::AppHooks& hooks, double startedAt, const RunTimes& times) {
    engine::VideoAds ads(AdMode(options));  // before the screens, which draw it until they go
    engine::Screens screens;
    engine::Joystick joystick;
    engine::HapticsOptions hapticsOptions;
    hapticsOptions.debugPulse = options.debugHaptics;
    engine::Haptics haptics(hapticsOptions);
    screens.SetJoystick(&joystick);
    screens.SetHaptics(&haptics);
    screens.SetVideoAds(&ads);

    WindowedRunOptions run;
    run.scenes = &scenes;
    run.contentDir = content;
    run.windowSize = options.portrait ? glm::ivec2(720, 1280) : glm::ivec2(1280, 720);
    run.fitToDisplay = options.portrait;  // a phone held upright is taller than most desktop screens
    run.fullscreen = options.fullscreen;
    run.gles = options.gles;
    run.screenshotPath = options.screenshotPath;
    run.screenshotAfter = options.screenshotAfter;
    // 0 is the value for a run with no length given, so an explicit 0 is raised to 1e-6 to stay
    // distinct from it.
    run.endAfter = options.secondsGiven ? std::max(options.seconds, 1e-6) : 0.0;
    run.startedAt = startedAt;
    WindowedFigures figures;
    run.figures = &figures;
    run.ui = ScreenHooks(screens, scenes);
    // The earlier hook is captured by value because this lambda replaces it in run.ui.begin;
    // captured by reference, it would call itself without end. Devices are updated and attached
    // before the screens begin their frame.
    run.ui.begin = [&, begin = run.ui.begin](const UiFrame& frame) {
        joystick.SetDpiScale(frame.dpiScale);
        haptics.Tick(frame.seconds);
        ads.Tick(frame.seconds);
        if (engine::Scene* active = scenes.Active()) AttachDevices(*active, &joystick, &haptics, &ads);
        // The kept scene is separate from the active one and needs the devices as well.
        AttachDevices(scenes.Kept(), &joystick, &haptics, &ads);
        begin(frame);
    };
    run.inputHandlers = {&ads, &screens.Input(), &joystick};  // a playing video takes every press
    // Built from the same handlers in the same order, so the autopilot's fingers meet what a
    // player's press would, including a playing video.
    InputChain chain(run.inputHandlers);
    std::unique_ptr<game::autopilot::Autopilot> pilot;
    if (options.autopilot) pilot = std::make_unique<game::autopilot::Autopilot>(game::autopilot::Fingers{&chain, &chain});
    // Wraps the hook once more, so each frame runs the autopilot, then the device updates, then
    // the screens' own begin.
    if (pilot)
        run.ui.begin = [&, begin = run.ui.begin](const UiFrame& frame) {
            if (engine::Scene* active = scenes.Active()) {
                // On a 1280 by 720 surface this is the point (640, 576).
                pilot->SetStickAt(glm::vec2(frame.drawableSize) * glm::vec2(0.5f, 0.8f));  // a thumb low on the screen, off the player
                pilot->Frame(*active);
            }
            begin(frame);
        };
    engine::browser::SaveMirror saves;
    // The hooks run first, so the write count handed to Flush includes whatever they stored.
    run.suspend = [&] {
        Suspend(hooks, scenes);
        saves.Flush(store.WriteCount());
    };
    BrowserState state;
    run.frameDone = [&] {
        saves.AfterFrame(store.WriteCount());
        state.AfterFrame(scenes, store);
    };
    const int code = RunWindowed(run);
    // A report needs a run that ended normally and was not made for a screenshot.
    if (options.report && code == 0 && options.screenshotPath.empty()) {
        nlohmann::json report =
            Report(scenes, store, hooks, figures.frames, figures.gameSeconds, RunTimes{times.startUpMs, figures.logic});
        AddWindowedFigures(figures, report);
        if (pilot) AddAutopilotReport(report, pilot->Progress(), figures.gameSeconds);
        std::cout << report.dump() << std::endl;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so the start time given to the windowed run comes before option
    // parsing, opening the save and loading.
    const double startedAt = engine::Window::RealSeconds();
    std::string error;
    const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "layover: " << error << "\n" << UsageText();
        return kExitUsage;
    }
    // Answered before the display check, so the help also prints on a machine without a display.
    if (options->help) {
        std::cout << UsageText();
        return 0;
    }

    // Before the save is opened: a launch that cannot start leaves no save behind.
    if (!options->headless && !engine::Window::HasDisplay()) {
        std::cerr << "layover: no display to open a window on; " << kNoDisplayAdvice << "\n";
        return kWindowedExitNoDisplay;
    }
    // A screenshot is a look at the game, not play, and a headless autopilot run measures a
    // new game from its start: neither keeps anything unless given a save.
    const bool throwAway = (!options->screenshotPath.empty() || (options->headless && options->autopilot)) && options->savePath.empty();
    // An explicit path wins, then the browser's path when running in one, then the default. A
    // headless run without the autopilot goes through the same choice and so uses the ordinary
    // save.
    const std::string savePath = !options->savePath.empty() ? options->savePath
                                 : engine::browser::Running() ? engine::browser::SavePath()
                                                              : engine::KeyValueStore::DefaultSavePath();
    // The throw-away case is tested first and carries no message, since keeping nothing is
    // intended there. An empty path also falls back to memory, but with a warning that progress
    // will be lost.
    engine::StoreOpenResult opened =
        throwAway ? engine::StoreOpenResult{engine::StoreStatus::Volatile, engine::KeyValueStore::InMemory(), {}}
        : savePath.empty() ? engine::StoreOpenResult{engine::StoreStatus::Volatile, engine::KeyValueStore::InMemory(),
                                                     {"no home folder for the save: progress will not be kept"}}
                           : engine::KeyValueStore::Open(savePath);
    // Logged before the status is checked, so a launch that stops because the save is in use still
    // prints its messages.
    for (const std::string& message : opened.messages) engine::Log::Warning(message);
    if (opened.status == engine::StoreStatus::InUse) return kExitSaveInUse;
    engine::KeyValueStore& store = *opened.store;

    // Tests whether a seed was given, not its value, so a seed of 0 is honoured.
    engine::Random random(options->seed ? *options->seed : engine::Random::SeedFromClock());
    engine::UtcClock utcClock;
    engine::ComponentRegistry registry;
    // Has to come before any scene is loaded, because scene files name their components through
    // this registry.
    RegisterAllComponents(registry);
    engine::AppHooks hooks;
    RegisterAllHooks(hooks);

    const std::string content = ContentDir(*options);
    // Made before the scenes so it outlives every one of them; headless runs open no device.
    std::unique_ptr<engine::AudioEngine> audio = options->headless ? engine::AudioEngine::Silent(content + "/sounds")
                                                                   : engine::AudioEngine::Open(content + "/sounds");
    // Services holds addresses of the store, random source and clock, all declared earlier and
    // therefore destroyed after the scenes.
    engine::SceneManager scenes(registry, content + "/prefabs", BuildList(content),
                                engine::Services{&store, &random, &utcClock, nullptr, content, audio.get()});
    // A window starts at the boot scene, which loads the game; headless runs go straight to the game.
    RunTimes times;
    const auto loadStart = std::chrono::steady_clock::now();
    // A scene file named in the options replaces the build list's choice in both modes, so a
    // window then skips the boot scene.
    const bool loaded = !options->scenePath.empty() ? scenes.LoadFileNow(options->scenePath)
                                                    : scenes.LoadNow(options->headless ? 1 : 0);
    if (!loaded) {
        for (const std::string& e : scenes.Errors()) std::cerr << e << "\n";
        std::cerr << "layover: the scene has " << scenes.Errors().size() << " error(s); not starting\n";
        return kExitBadContent;
    }

    times.startUpMs = MillisecondsSince(loadStart);

    if (!options->headless) return RunWindow(*options, scenes, store, content, hooks, startedAt, times);
    return RunHeadless(*options, scenes, store, hooks, times);
}
