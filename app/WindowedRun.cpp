#include "app/WindowedRun.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "engine/nav/NavWorld.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Devices.h"
#include "engine/platform/FrameRateLimit.h"
#include "engine/platform/InputEvents.h"
#include "engine/platform/Log.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/Font.h"
#include "engine/render/ImGuiPass.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Screens.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

constexpr double kCaptureFrameSeconds = 1.0 / 60.0;  // screenshots step fixed frames: the same picture every run
constexpr double kLongestFrameSeconds = 0.1;         // after a stall the game jumps at most this far
// Frame() results besides exit codes; both end in a save like a closed window.
constexpr int kGoOn = -1;
constexpr int kTimeUp = -2;
[[maybe_unused]] constexpr int kClosed = -3;  // not in a page, which is never closed from inside

bool EnvFlag(const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::string(value) != "0";
}

engine::WindowOptions WindowOptionsFor(const WindowedRunOptions& options) {
    engine::WindowOptions w;
    w.size = options.windowSize;
    w.fitToDisplay = options.fitToDisplay;
    w.fullscreen = options.fullscreen;
    const bool gles = options.gles || EnvFlag("LAYOVER_GLES") || engine::browser::Running();  // WebGL 2 is ES 3.0
    w.gl = gles ? engine::GlRequest::Gles : engine::GlRequest::Auto;
    // A capture or a timed run (a measurement) may run with SDL_VIDEODRIVER=offscreen;
    // a game nobody can see that never ends may not.
    w.allowHeadlessDriver = !options.screenshotPath.empty() || options.endAfter > 0.0;
    w.vsync = options.screenshotPath.empty();
    return w;
}

// Everything one run holds, torn down in reverse: the GL users before the window.
class Run {
public:
    explicit Run(const WindowedRunOptions& options) : options_(options), capturing_(!options.screenshotPath.empty()) {}
    int Start();

private:
#ifdef __EMSCRIPTEN__
    void Loop();
#endif
    bool OpenGraphics(engine::Window::OpenResult opened);
    void StartUi();
    bool HandleEvents();
    void Dispatch(const engine::InputEvent& event);
    double FrameSeconds();
    int Frame();
    void Measure(double frameStart, double stepped, double drawn);
    bool RunIsOver() const;
    int Capture();
    void Pace();
    bool RunTimeUp() const;
    std::vector<engine::Clock*> Clocks();
    void SetTextInput(bool wanted);
    std::vector<engine::Scene*> Scenes();

    const WindowedRunOptions& options_;
    const bool capturing_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::ImGuiPass> ui_;
    engine::FocusPause pause_;
    std::vector<engine::InputEvent> events_;
    double lastSeconds_ = 0.0;
    uint64_t frames_ = 0;
    WindowedFigures figures_;
    double buildSum_ = 0.0;
    double firstFrameAt_ = 0.0;  // RealSeconds() when the first picture was shown
    double lastDrawnAt_ = 0.0;   // RealSeconds() when the last picture was shown
    double periodSeconds_ = 1.0 / 60.0;  // of the frame rate asked for (60 when uncapped)
    engine::FramePacer pacer_;
    int browserInterval_ = 1;  // display frames per game frame in the browser
    double startSeconds_ = 0.0;
    double runSeconds_ = 0.0;  // LAYOVER_RUN_SECONDS: quit after this many real seconds and say how many frames were drawn
    bool textInput_ = true;  // SDL starts with text input on
};

int Run::Start() {
    engine::Window::OpenResult opened = engine::Window::Open(WindowOptionsFor(options_));
    if (opened.noDisplay) {
        std::cerr << "layover: no display to open a window on (" << opened.error << "); " << kNoDisplayAdvice << "\n";
        return kWindowedExitNoDisplay;
    }
    if (!OpenGraphics(std::move(opened))) return kWindowedExitNoGraphics;
    StartUi();
    lastSeconds_ = startSeconds_ = engine::Window::RealSeconds();
    if (const char* run = std::getenv("LAYOVER_RUN_SECONDS")) runSeconds_ = std::atof(run);
#ifdef __EMSCRIPTEN__
    // The browser calls back once per display frame; a page is never closed from
    // inside, and leaving it is a visibility change, which saves.
    emscripten_set_main_loop_arg([](void* run) { static_cast<Run*>(run)->Loop(); }, this, 0, 1);
    return 0;
#else
    int code = kGoOn;
    while (code == kGoOn) code = HandleEvents() && !RunTimeUp() ? Frame() : kClosed;
    if (options_.figures) *options_.figures = figures_;
    if (code >= 0) return code;
    if (options_.suspend) options_.suspend();
    return 0;
#endif
}

#ifdef __EMSCRIPTEN__
// One turn of the browser's frame callback.
void Run::Loop() {
    const int code = HandleEvents() ? Frame() : kGoOn;
    if (code < 0) return;  // a timed run goes on in a page
    engine::Log::Warning("the game stopped with code " + std::to_string(code));
    emscripten_cancel_main_loop();
}
#endif

bool Run::OpenGraphics(engine::Window::OpenResult opened) {
    if (!opened.window) {
        std::cerr << "layover: cannot open a window with OpenGL 3.3 core or OpenGL ES 3.0: " << opened.error << "\n";
        return false;
    }
    window_ = std::move(opened.window);
    engine::RendererOptions ro;
    ro.contentDir = options_.contentDir;
    ro.fontCacheDir = engine::Font::DefaultCacheDir();
    if (const char* msaa = std::getenv("LAYOVER_MSAA")) ro.msaaSamples = std::atoi(msaa);  // 0 off, 4 on
    if (const char* scale = std::getenv("LAYOVER_RENDER_SCALE")) ro.resolutionScale = static_cast<float>(std::atof(scale));
    // Screenshots show the scene at full resolution: they must not depend on how busy the machine was.
    ro.targetFps = capturing_ ? 0 : options_.targetFps;
    std::string error;
    renderer_ = engine::Renderer::Create(ro, error);
    if (!renderer_) {
        std::cerr << "layover: the renderer cannot start: " << error << "\n";
        return false;
    }
    engine::Log::Info("window: " + window_->VideoDriver() + ", " + renderer_->Description());
    return true;
}

void Run::StartUi() {
    if (!options_.ui.begin || !options_.ui.end) return;
    ui_ = std::make_unique<engine::ImGuiPass>(options_.contentDir);
    engine::ImGuiPass* pass = ui_.get();
    if (!ui_->Init()) {
        engine::Log::Warning("screens are off: " + ui_->Error());
        ui_.reset();
        return;
    }
    UiServices services;
    services.loadImage = [pass](const std::string& path) { return pass->LoadImage(path); };
    services.uploadTexture = [pass](const unsigned char* rgba, glm::ivec2 size) { return pass->UploadTexture(rgba, size); };
    if (options_.ui.ready) options_.ui.ready(services);
}

bool Run::HandleEvents() {
    events_.clear();
    window_->PollEvents(events_);
    using T = engine::InputEvent::Type;
    for (const engine::InputEvent& e : events_) {
        if (e.type == T::Quit) return false;
        if (e.type == T::KeyDown && e.key == engine::Key::F11) {
            window_->ToggleFullscreen();
            continue;
        }
        // A capture must not stall because an unfocused window paused the game.
        if ((e.type == T::FocusLost || e.type == T::FocusGained) && !capturing_)
            pause_.Handle(e, Clocks(), options_.suspend);
        Dispatch(e);
    }
    return true;
}

// Focus and size changes go to every handler; presses, keys and text stop at
// the first handler that uses them (a press on a button never moves the player).
void Run::Dispatch(const engine::InputEvent& event) {
    using T = engine::InputEvent::Type;
    const bool broadcast = event.type == T::FocusLost || event.type == T::FocusGained || event.type == T::Resized;
    for (engine::InputHandler* handler : options_.inputHandlers)
        if (handler && handler->Consume(event) && !broadcast) return;
}

double Run::FrameSeconds() {
    if (capturing_) return kCaptureFrameSeconds;
    const double now = engine::Window::RealSeconds();
    const double seconds = now - lastSeconds_;
    lastSeconds_ = now;
    return std::clamp(seconds, 1e-4, kLongestFrameSeconds);
}

// One frame; returns an exit code to stop with, kGoOn or kTimeUp.
int Run::Frame() {
    const double frameStart = engine::Window::RealSeconds();
    const double seconds = FrameSeconds();
    const glm::ivec2 drawable = window_->DrawableSize();
    if (ui_) options_.ui.begin(UiFrame{drawable, window_->DpiScale(), static_cast<float>(seconds)});
    engine::SceneManager& scenes = *options_.scenes;
    if (!scenes.Step(seconds)) {
        for (const std::string& e : scenes.Errors()) std::cerr << e << "\n";
        return kWindowedExitBadContent;
    }
    // The walkable mesh is otherwise built on the first fixed step, which the
    // first frame is too short to take: the second frame then stalls for about
    // three periods. Built here, after every object has started, it costs the
    // first picture some 30 ms instead.
    if (frames_ == 0 && scenes.Active())
        if (auto* nav = scenes.Active()->FindSystem<engine::NavWorld>(); nav && !nav->IsBuilt()) nav->Build();
    const double stepped = engine::Window::RealSeconds();
    const engine::UiDrawData* drawData = ui_ ? options_.ui.end() : nullptr;
    if (ui_ && options_.ui.wantsTextInput) SetTextInput(options_.ui.wantsTextInput());
    const std::vector<engine::Scene*> drawn = Scenes();
    renderer_->Render(drawn, drawable);
    if (drawData) ui_->Draw(*drawData, drawable);
    ++frames_;
    if (scenes.Active()) figures_.gameSeconds += scenes.Active()->Time().deltaTime;
    // A game that pauses itself still gets its picture taken, a little later.
    const bool due = figures_.gameSeconds + 1e-9 >= options_.screenshotAfter ||
                     static_cast<double>(frames_) * kCaptureFrameSeconds > options_.screenshotAfter * 4.0 + 10.0;
    if (capturing_ && due) return Capture();
    window_->Swap();
    Measure(frameStart, stepped, engine::Window::RealSeconds());
    if (options_.frameDone) options_.frameDone();
    Pace();
    return RunIsOver() ? kTimeUp : kGoOn;
}

// Logic is the scene step; render is everything after it up to the shown
// picture (with a software rasteriser most of the drawing happens in the swap).
void Run::Measure(double frameStart, double stepped, double drawn) {
    figures_.frames = frames_;
    if (frames_ == 1) {
        firstFrameAt_ = drawn;
        figures_.msToFirstFrame = (drawn - options_.startedAt) * 1000.0;
        lastDrawnAt_ = drawn;
        return;
    }
    if (drawn - lastDrawnAt_ > WindowedFigures::kLongFramePeriods * periodSeconds_) figures_.longFrames.push_back(frames_);
    lastDrawnAt_ = drawn;
    figures_.logic.Add((stepped - frameStart) * 1000.0);
    figures_.render.Add((drawn - stepped) * 1000.0);
    figures_.realSeconds = drawn - firstFrameAt_;
    const engine::RenderStats& stats = renderer_->Stats();
    figures_.renderScale = stats.resolutionScale;
    figures_.drawCalls = stats.drawCalls;
    figures_.triangles = stats.triangles;
    figures_.renderers = stats.instances;
    buildSum_ += stats.buildMilliseconds;
    figures_.msRenderBuild = buildSum_ / static_cast<double>(frames_ - 1);
}

// A timed run ends after its game seconds, or after four times as long in real
// time when the game pauses itself (a playing video stops game time).
bool Run::RunIsOver() const {
    if (options_.endAfter <= 0.0) return false;
    return figures_.gameSeconds + 1e-9 >= options_.endAfter || figures_.realSeconds > options_.endAfter * 4.0 + 10.0;
}

// Holds the frame rate the game asked for: natively by sleeping out the rest of
// the frame; in the browser, where the page must not block, by drawing on every
// second display frame for a cap of 30 or less.
void Run::Pace() {
    const engine::Scene* active = options_.scenes->Active();
    const engine::FrameRateLimit* limit = active ? active->FindSystem<engine::FrameRateLimit>() : nullptr;
    const int32_t rate = limit ? limit->framesPerSecond : 0;
    // The scene's resolution adapts to hold the rate the player chose (screenshots keep theirs).
    if (!capturing_) renderer_->SetTargetFrameRate(rate > 0 ? rate : options_.targetFps);
    periodSeconds_ = 1.0 / (rate > 0 ? rate : 60);
#ifdef __EMSCRIPTEN__
    const int interval = rate > 0 && rate <= 30 ? 2 : 1;
    if (interval != browserInterval_) emscripten_set_main_loop_timing(EM_TIMING_RAF, interval);
    browserInterval_ = interval;
#else
    const double wait = pacer_.WaitAfterFrame(engine::Window::RealSeconds(), rate);
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    renderer_->AddIdleTime(wait);  // a frame that waits out the cap is not a slow one
#endif
}

bool Run::RunTimeUp() const {
    if (runSeconds_ <= 0.0) return false;
    const double elapsed = engine::Window::RealSeconds() - startSeconds_;
    if (elapsed < runSeconds_) return false;
    std::cout << "layover: " << frames_ << " frames in " << elapsed << " s ("
              << static_cast<double>(frames_) / elapsed << " fps)\n";
    return true;
}

int Run::Capture() {
    const glm::ivec2 size = window_->DrawableSize();
    std::string error;
    if (!engine::SavePng(options_.screenshotPath, renderer_->ReadPixels(size), size, error)) {
        std::cerr << "layover: " << error << "\n";
        return kWindowedExitScreenshot;
    }
    std::cout << "layover: saved " << options_.screenshotPath << " (" << size.x << "x" << size.y << ", "
              << (renderer_->IsGles() ? "OpenGL ES" : "OpenGL core") << ")\n";
    return 0;
}

void Run::SetTextInput(bool wanted) {
    if (wanted == textInput_) return;
    textInput_ = wanted;
    window_->SetTextInput(wanted);
}

std::vector<engine::Scene*> Run::Scenes() {
    std::vector<engine::Scene*> list;
    if (engine::Scene* active = options_.scenes->Active()) list.push_back(active);
    list.push_back(&options_.scenes->Kept());
    return list;
}

std::vector<engine::Clock*> Run::Clocks() {
    std::vector<engine::Clock*> clocks;
    for (engine::Scene* scene : Scenes()) clocks.push_back(&scene->Time());
    return clocks;
}

}  // namespace

UiHooks ScreenHooks(engine::Screens& screens, engine::SceneManager& scenes) {
    UiHooks hooks;
    hooks.ready = [&screens](const UiServices& services) {
        const engine::FontAtlasPixels atlas = screens.FontAtlas();
        screens.SetFontTexture(services.uploadTexture(atlas.pixels, {atlas.width, atlas.height}));
        screens.SetTextureResolver(services.loadImage);
    };
    hooks.begin = [&screens, &scenes](const UiFrame& frame) {
        screens.BeginFrame(frame.drawableSize, frame.dpiScale, frame.seconds);
        if (engine::Scene* active = scenes.Active()) {
            // The world labels' layout pass (next step) lays them out for this size.
            active->GetSystem<engine::Devices>().screenPixels = glm::vec2(frame.drawableSize);
            screens.BuildScene(*active);
        }
        screens.BuildScene(scenes.Kept());
    };
    hooks.end = [&screens] { return screens.EndFrame(); };
    hooks.wantsTextInput = [&screens] { return screens.WantsTextInput(); };
    return hooks;
}

int RunWindowed(const WindowedRunOptions& options) {
    if (!options.scenes) return kWindowedExitBadContent;
    Run run(options);
    return run.Start();
}
