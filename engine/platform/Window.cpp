/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into the engine's own input
 * events. Opening checks for a display, starts SDL video, then tries one or two kinds of context;
 * an owner struct undoes whatever was reached when a step fails. Each polled event is translated
 * on its own, with positions converted to drawable pixels, while minimising and focus changes are
 * merged into a single away state. The pause handler at the end acts on those away and back events
 * by stopping and restoring clocks.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <SDL2/SDL.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>

#include <fstream>
#endif

#include "engine/time/Clock.h"

namespace engine {

namespace {

struct KeyMap {
    SDL_Scancode scancode;
    Key key;
};

// By scancode, so WASD sits under the same fingers on every keyboard layout.
constexpr KeyMap kKeys[] = {
    {SDL_SCANCODE_W, Key::W},           {SDL_SCANCODE_A, Key::A},          {SDL_SCANCODE_S, Key::S},
    {SDL_SCANCODE_D, Key::D},           {SDL_SCANCODE_UP, Key::Up},        {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_LEFT, Key::Left},     {SDL_SCANCODE_RIGHT, Key::Right},  {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace}, {SDL_SCANCODE_F11, Key::F11}, {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_TAB, Key::Tab},       {SDL_SCANCODE_DELETE, Key::Delete}, {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},
};

// A null name, which SDL gives when no video driver is running, counts as not headless.
bool IsHeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// On a Linux desktop with neither X nor Wayland SDL would quietly pick its
// offscreen driver (and Wayland's client library prints noise trying first).
bool DisplayMissing(const WindowOptions& options) {
#if defined(__linux__) && !defined(__ANDROID__)
    // A driver named in the options or the environment is a deliberate choice, so missing display
    // variables do not matter then.
    if (!options.videoDriver.empty() || std::getenv("SDL_VIDEODRIVER")) return false;
    return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
#else
    (void)options;
    return false;
#endif
}

// The GL driver stack (libglvnd, Mesa, its DRI driver) is loaded when the
// first GL window opens and would be unloaded when it closes. Mesa keeps
// process-wide state that unloading strands, and reloading it for every
// window is slow, so once loaded it stays: every mapped library is marked
// "never unload" (a no-op for those that never would be).
void KeepGraphicsLibrariesLoaded() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // A line of the maps file ends with the mapped file's path, so the text from the first
        // slash to the end is the library's name.
        const size_t path = line.find('/');
        if (path == std::string::npos || line.find(".so", path) == std::string::npos) continue;
        // RTLD_NOLOAD finds only libraries already in the process and loads nothing new.
        // RTLD_NODELETE marks the library, and the mark outlasts dlclose, which just returns the
        // reference dlopen took.
        if (void* handle = dlopen(line.c_str() + path, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
    }
#endif
}

// SDL reads these attributes when it creates the window and context, so this must run before both.
// The reset keeps settings of an earlier attempt from leaking into this one.
void SetContextAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own depth buffer
}

// A key missing from the table still produces an event, as Other. Several scancodes may give one
// key: the Android back button acts as Escape.
Key KeyForScancode(SDL_Scancode scancode) {
    for (const KeyMap& k : kKeys)
        if (k.scancode == scancode) return k.key;
    return Key::Other;
}

InputEvent Pointer(InputEvent::Type type, glm::vec2 position, int pointerId) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.pointerId = pointerId;
    return e;
}

InputEvent KeyEvent(const SDL_KeyboardEvent& key) {
    InputEvent e;
    e.type = key.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = KeyForScancode(key.keysym.scancode);
    return e;
}

}  // namespace

// Owns the SDL handles. Destruction goes backwards through creation, context, window, then video
// subsystem, and skips what was never made, so Open can return early at any step.
struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoUp = false;
    std::vector<std::pair<SDL_FingerID, int>> fingers;  // touch id -> pointer id (1, 2, ...)

    ~Sdl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    int PointerOf(SDL_FingerID finger, bool release);
    bool TryContext(const WindowOptions& options, bool gles, std::string& error);
};

// Gives a finger the lowest free id from 1 up, as 0 is the mouse, and keeps it until release. With
// fingers on 1 and 2, lifting the first frees 1, and the next finger down gets 1 while the other
// stays 2.
int Window::Sdl::PointerOf(SDL_FingerID finger, bool release) {
    auto it = std::find_if(fingers.begin(), fingers.end(), [finger](const auto& f) { return f.first == finger; });
    int id = 0;
    if (it != fingers.end()) {
        id = it->second;
        if (release) fingers.erase(it);
        return id;
    }
    for (id = 1; std::any_of(fingers.begin(), fingers.end(), [id](const auto& f) { return f.second == id; }); ++id) {
    }
    // A release from a finger not in the list gets a free id but is not stored, or the id would
    // stay taken.
    if (!release) fingers.emplace_back(finger, id);
    return id;
}

// Shrinks to fit but never enlarges, keeping the proportions. For 1000x2000 in a room of 1920x1048
// the height allows 1000/2000 = 0.5 and the width 1.872, so the result is 500x1000. An empty size,
// or a room no larger than the margin, returns the size unchanged.
glm::ivec2 Window::FitInside(glm::ivec2 size, glm::ivec2 room) {
    constexpr int kFrameMargin = 48;  // title bar and borders the usable area does not count [points]
    if (size.x <= 0 || size.y <= 0 || room.x <= kFrameMargin || room.y <= kFrameMargin) return size;
    const double scale = std::min({1.0, static_cast<double>(room.x - kFrameMargin) / size.x,
                                   static_cast<double>(room.y - kFrameMargin) / size.y});
    return {static_cast<int>(size.x * scale), static_cast<int>(size.y * scale)};
}

// Makes the window and context together, because the attributes apply to both. On failure the
// window is destroyed, so another attempt starts afresh, and the reason is appended to `error`, so
// two failures read as one message joined by a semicolon.
bool Window::Sdl::TryContext(const WindowOptions& options, bool gles, std::string& error) {
    SetContextAttributes(gles);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    glm::ivec2 size = options.size;
    SDL_Rect usable{};
    // If the display's bounds cannot be read, the requested size is used as it is.
    if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) size = FitInside(size, {usable.w, usable.h});
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(size.x, 1), std::max(size.y, 1), flags);
    if (window) context = SDL_GL_CreateContext(window);
    if (context) return true;
    // The message is taken before the window is destroyed, since later SDL calls may replace SDL's
    // last error.
    error += std::string(error.empty() ? "" : "; ") + (gles ? "OpenGL ES 3.0: " : "OpenGL 3.3 core: ") + SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    return false;
}

bool Window::HasDisplay() { return !DisplayMissing(WindowOptions{}); }

// On failure the result has no window and `error` says why; `noDisplay` is set when there is no
// usable screen, but not when only the context could not be made.
Window::OpenResult Window::Open(const WindowOptions& options) {
    OpenResult result;
    if (DisplayMissing(options)) {
        result.noDisplay = true;
        result.error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return result;
    }
    auto sdl = std::make_unique<Sdl>();
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // touches arrive once, as touches
    if (!options.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str());
    sdl->videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The hint is process-wide, so it is cleared once SDL has read it and does not decide the
    // driver for a later window.
    if (!options.videoDriver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // SDL can start successfully on a driver that shows nothing, so success alone does not prove
    // there is a screen.
    if (!sdl->videoUp || (!options.allowHeadlessDriver && IsHeadlessDriver(SDL_GetCurrentVideoDriver()))) {
        result.noDisplay = true;
        result.error = sdl->videoUp ? std::string("SDL has only its ") + SDL_GetCurrentVideoDriver() + " driver"
                                    : std::string("SDL: ") + SDL_GetError();
        return result;
    }
    bool gles = options.gl == GlRequest::Gles;
    bool made = sdl->TryContext(options, gles, result.error);
    // Auto falls back to OpenGL ES only after desktop OpenGL failed. The assignment inside the
    // call also records which kind was made, for `gles_` below.
    if (!made && options.gl == GlRequest::Auto) made = sdl->TryContext(options, gles = true, result.error);
    if (!made) return result;
    // Must follow context creation: only then are the driver libraries mapped and can be found.
    KeepGraphicsLibrariesLoaded();
    // After a successful fallback the first attempt's message is still here.
    result.error.clear();
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    result.window.reset(new Window(std::move(sdl)));
    result.window->gles_ = gles;
    return result;
}

Window::Window(std::unique_ptr<Sdl> sdl) : sdl_(std::move(sdl)) {}
// Defined here because destroying the owned Sdl needs its full definition.
Window::~Window() = default;

void Window::Swap() { SDL_GL_SwapWindow(sdl_->window); }

void Window::ToggleFullscreen() {
    SDL_SetWindowFullscreen(sdl_->window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(sdl_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::SetTextInput(bool enabled) {
    if (enabled)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size;
    SDL_GetWindowSize(sdl_->window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(sdl_->window, &size.x, &size.y);
    return size;
}

// Drawable pixels per window unit: a drawable 1600 wide in a window 800 wide gives 2. A window of
// zero width gives 1 instead of dividing by zero.
float Window::PixelScale() const {
    const glm::ivec2 window = Size();
    return window.x > 0 ? static_cast<float>(DrawableSize().x) / static_cast<float>(window.x) : 1.0f;
}

// Combines the pixel scale with the display's density relative to 96 dpi. At 110 dpi, 110/96 is
// about 1.15, which rounds to 1.25. Density below 1 or unknown counts as 1, and the product stays
// within 1 to 4.
float Window::DpiScale() const {
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(sdl_->window);
    float density = 1.0f;
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0.0f)
        density = std::round(dpi / 96.0f * 4.0f) / 4.0f;  // quarter steps: 1.25, 1.5, ...
    return std::clamp(PixelScale() * std::max(density, 1.0f), 1.0f, 4.0f);
}

std::string Window::VideoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

// The counter's origin is arbitrary, so only differences between two readings mean anything.
double Window::RealSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Drains SDL's queue and appends to `out` without clearing it.
void Window::PollEvents(std::vector<InputEvent>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(&event, out);
}

// The window is away while minimised or unfocused, and only a change of that combined state is
// reported. Losing focus sends FocusLost; minimising after that sends nothing; restoring without
// focus still sends nothing; regaining focus then sends FocusGained.
void Window::Background(bool minimised, bool focused, std::vector<InputEvent>& out) {
    const bool wasAway = minimised_ || !focused_;
    minimised_ = minimised;
    focused_ = focused;
    const bool away = minimised_ || !focused_;
    if (away == wasAway) return;
    InputEvent e;
    e.type = away ? InputEvent::Type::FocusLost : InputEvent::Type::FocusGained;
    out.push_back(e);
}

// --- events -------------------------------------------------------------------

void Window::Translate(const void* sdlEvent, std::vector<InputEvent>& out) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(sdlEvent);
    using T = InputEvent::Type;
    // SDL gives mouse positions in window units; at scale 2, a click at (100, 50) becomes (200,
    // 100).
    const float scale = PixelScale();
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a touch as a mouse event; dropping those keeps one touch from
            // arriving twice.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
            out.push_back(Pointer(ev.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp,
                                  glm::vec2(ev.button.x, ev.button.y) * scale, 0));
            return;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            out.push_back(Pointer(T::PointerMove, glm::vec2(ev.motion.x, ev.motion.y) * scale, 0));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const T type = ev.type == SDL_FINGERDOWN ? T::PointerDown : ev.type == SDL_FINGERUP ? T::PointerUp : T::PointerMove;
            const int id = sdl_->PointerOf(ev.tfinger.fingerId, type == T::PointerUp);
            // Finger positions run from 0 to 1 across the window, so they are multiplied by the
            // drawable size rather than the pixel scale: (0.5, 0.25) on 1080x1920 is (540, 480).
            out.push_back(Pointer(type, glm::vec2(ev.tfinger.x, ev.tfinger.y) * glm::vec2(DrawableSize()), id));
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: out.push_back(KeyEvent(ev.key)); return;
        case SDL_TEXTINPUT: {
            InputEvent e;
            e.type = T::Text;
            const size_t length = strnlen(ev.text.text, sizeof(e.text) - 1);
            std::memcpy(e.text, ev.text.text, length);  // e.text is zeroed: stays terminated
            out.push_back(e);
            return;
        }
        case SDL_QUIT: out.push_back(InputEvent{T::Quit}); return;
        // Each of these calls changes one of the two flags and passes the other as stored.
        case SDL_APP_WILLENTERBACKGROUND: Background(true, focused_, out); return;
        case SDL_APP_DIDENTERFOREGROUND: Background(false, focused_, out); return;
        case SDL_WINDOWEVENT: break;
        default: return;
    }
    switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: Background(minimised_, false, out); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Background(minimised_, true, out); return;
        case SDL_WINDOWEVENT_MINIMIZED: Background(true, focused_, out); return;
        case SDL_WINDOWEVENT_RESTORED: Background(false, focused_, out); return;
        // A browser tab that is hidden (another tab, the phone's home screen) is away too.
        case SDL_WINDOWEVENT_HIDDEN: Background(true, focused_, out); return;
        case SDL_WINDOWEVENT_SHOWN: Background(false, focused_, out); return;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            InputEvent e;
            e.type = T::Resized;
            // The event's own size is in window units, so the drawable is asked instead.
            e.size = DrawableSize();
            out.push_back(e);
            return;
        }
        default: return;
    }
}

// Scales are saved and restored by position, so both calls need the clocks in the same order.
// Clocks at 1 and 0.5 go to 0 and return to 1 and 0.5. `paused_` makes a repeated FocusLost do
// nothing; otherwise it would save the zeros over the real scales.
void FocusPause::Handle(const InputEvent& event, const std::vector<Clock*>& clocks,
                        const std::function<void()>& suspend) {
    if (event.type == InputEvent::Type::FocusLost && !paused_) {
        paused_ = true;
        savedScales_.clear();
        for (Clock* clock : clocks) {
            savedScales_.push_back(clock->timeScale);
            clock->timeScale = 0.0f;
        }
        // Runs once per pause, after the clocks have stopped.
        if (suspend) suspend();
    } else if (event.type == InputEvent::Type::FocusGained && paused_) {
        paused_ = false;
        // Bounded by both lists, as the number of clocks may have changed while away; a clock
        // without a saved scale is left alone.
        for (size_t i = 0; i < clocks.size() && i < savedScales_.size(); ++i) clocks[i]->timeScale = savedScales_[i];
    }
}

}  // namespace engine
