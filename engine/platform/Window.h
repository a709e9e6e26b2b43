#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/ext/vector_int2.hpp>

#include "engine/platform/InputEvents.h"

namespace engine {

struct Clock;

/// Which OpenGL flavour to ask for.
enum class GlRequest {
    Auto,  ///< desktop GL 3.3 core, falling back to GLES 3.0
    Core,  ///< desktop GL 3.3 core only
    Gles,  ///< OpenGL ES 3.0 only
};

/// How to open the window.
struct WindowOptions {
    std::string title = "Layover";
    glm::ivec2 size{1280, 720};  ///< window size [points] (720x1280 for a phone held upright)
    GlRequest gl = GlRequest::Auto;
    bool fullscreen = false;     ///< desktop-sized fullscreen from the start
    bool hidden = false;         ///< no visible window (tests)
    bool vsync = true;
    std::string videoDriver;     ///< SDL video driver to use ("offscreen" for tests); "" for SDL's own choice
    bool allowHeadlessDriver = false;  ///< accept SDL's "offscreen"/"dummy" drivers (otherwise they mean: no display)
    bool fitToDisplay = false;   ///< shrink `size`, keeping its shape, until it fits the display's usable area
};

/// A resizable SDL window with a GL context current on it, and its event pump.
/// SDL's events come out as the engine's InputEvents: mouse and touch as
/// pointers (in drawable pixels, the units the screens lay out in), keys by
/// position (WASD, arrows), text, focus (minimising or losing focus is one
/// FocusLost, coming back one FocusGained), resizes and quit.
class Window {
public:
    /// What Open gives back: a window, or why there is none.
    struct OpenResult {
        std::unique_ptr<Window> window;
        std::string error;      ///< why it failed, for a message; empty on success
        bool noDisplay = false; ///< failed because there is no display at all
    };

    /// The largest size of the shape of `size` that fits in `room` less a margin
    /// for the window's frame; `size` itself when it fits or `room` is empty. [points]
    static glm::ivec2 FitInside(glm::ivec2 size, glm::ivec2 room);

    /// Opens the window and makes its GL context current.
    /// False when this desktop has no display to open a window on (no X, no Wayland, no driver asked for).
    static bool HasDisplay();
    static OpenResult Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Appends every pending event to `out`; returns at once.
    void PollEvents(std::vector<InputEvent>& out);
    /// Shows the frame drawn since the last swap.
    void Swap();

    /// Switches between windowed and desktop fullscreen.
    void ToggleFullscreen();
    bool IsFullscreen() const;
    /// Starts or stops text input (on phones this shows the keyboard).
    void SetTextInput(bool enabled);

    /// Window size [points] (the desktop's units; pointer positions are scaled to drawable pixels).
    glm::ivec2 Size() const;
    /// Framebuffer size [pixels]; bigger than Size() on high-density displays.
    glm::ivec2 DrawableSize() const;
    /// Framebuffer pixels per window point (1 on ordinary displays).
    float PixelScale() const;
    /// How much to enlarge screens for legibility: the pixel scale times the
    /// display's density relative to 96 dpi where SDL knows it. [Limit: 1 .. 4]
    float DpiScale() const;
    /// True for an OpenGL ES context.
    bool IsGles() const { return gles_; }
    /// The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    std::string VideoDriver() const;
    /// A steady real-time clock for frame pacing [s]; not game time.
    static double RealSeconds();

private:
    struct Sdl;
    explicit Window(std::unique_ptr<Sdl> sdl);
    void Translate(const void* sdlEvent, std::vector<InputEvent>& out);
    void Background(bool minimised, bool focused, std::vector<InputEvent>& out);

    std::unique_ptr<Sdl> sdl_;
    bool gles_ = false;
    bool minimised_ = false;
    bool focused_ = true;
};

/// Pauses game time while the game is in the background and puts it back
/// after: on the first FocusLost it remembers the clocks' time scales, sets
/// them to 0 and calls the suspend action (which saves); on FocusGained it
/// restores the remembered scales, by position (a scene loaded meanwhile
/// takes the scale of the one it replaced). Repeated events change nothing.
class FocusPause {
public:
    /// Handles a focus event for the given clocks; other events are ignored.
    void Handle(const InputEvent& event, const std::vector<Clock*>& clocks, const std::function<void()>& suspend);
    /// True between a FocusLost and the next FocusGained.
    bool Paused() const { return paused_; }

private:
    bool paused_ = false;
    std::vector<float> savedScales_;
};

}  // namespace engine
