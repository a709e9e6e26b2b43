#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/ext/vector_int2.hpp>

#include "app/FrameTimes.h"
#include "engine/ui/UiDrawData.h"

namespace engine {
class InputHandler;
class SceneManager;
class Screens;
}  // namespace engine

/// Exit codes of a windowed run (0 is a normal quit or a saved screenshot).
inline constexpr int kWindowedExitBadContent = 4;  ///< a scene load failed mid-run (same as the headless run)
inline constexpr int kWindowedExitNoDisplay = 5;   ///< no display to open a window on
/// What the no-display message tells the player to do instead.
inline constexpr const char* kNoDisplayAdvice =
    "to play without one run: scripts/play --headless --seconds 600 --report, "
    "or give it a virtual display: xvfb-run -s \"-screen 0 1280x720x24\" scripts/play";
inline constexpr int kWindowedExitNoGraphics = 6;  ///< no usable GL 3.3 core / GLES 3.0 context
inline constexpr int kWindowedExitScreenshot = 7;  ///< the screenshot could not be written

/// One frame of the screens, as the window sees it.
struct UiFrame {
    glm::ivec2 drawableSize{0};  ///< [pixels]; pointer events use these units too
    float dpiScale = 1.0f;       ///< how much to enlarge for legibility [Limit: 1 .. 4]
    float seconds = 0.0f;        ///< real time since the last frame [s] (never 0)
};

/// What the screens get once the GL context exists. Texture ids are usable as ImTextureID.
struct UiServices {
    /// A PNG (absolute or relative to the content folder) as a texture id; 0 when unreadable.
    std::function<uint64_t(const std::string& pngPath)> loadImage;
    /// Uploads RGBA8 pixels (rows from the top; a font atlas) and returns the texture id.
    std::function<uint64_t(const unsigned char* rgba, glm::ivec2 size)> uploadTexture;
};

/// How the screens hook into the window loop.
struct UiHooks {
    /// Once, after GL is up and before the first frame (upload the font atlas here).
    std::function<void(const UiServices&)> ready;
    /// Before the scene steps: start the frame and build the widgets (clicks fire here).
    std::function<void(const UiFrame&)> begin;
    /// After the scene stepped: end the frame; returns what it drew, or null.
    std::function<const engine::UiDrawData*()> end;
    /// Whether a text field has the keyboard (phones then show theirs); may be empty.
    std::function<bool()> wantsTextInput;
};

/// The hooks that run `screens` over every scene `scenes` shows (the active
/// one and the kept objects'). Put `screens.Input()` first in the input handlers.
UiHooks ScreenHooks(engine::Screens& screens, engine::SceneManager& scenes);

/// What a windowed run measured, for its report.
struct WindowedFigures {
    uint64_t frames = 0;
    double gameSeconds = 0.0;    ///< summed over reloads [s]
    double realSeconds = 0.0;    ///< wall time from the first frame on [s]
    double msToFirstFrame = 0.0; ///< from `WindowedRunOptions::startedAt` to the first picture shown [ms]
    FrameTimes logic;            ///< scene step of each frame after the first [ms]
    FrameTimes render;           ///< drawing the scene and screens and showing them, each frame after the first [ms]
    float renderScale = 1.0f;    ///< the scene's resolution scale at the end
    int drawCalls = 0;           ///< of the scene in the last frame
    int triangles = 0;           ///< of the scene in the last frame
    int renderers = 0;           ///< meshes, shadows and particles drawn in the last frame
    double msRenderBuild = 0.0;  ///< mean of the renderer's own CPU work per frame (gathering, sorting) [ms]
    /// Frames shown more than kLongFramePeriods frame periods after the one before (stalls), by number.
    std::vector<uint64_t> longFrames;
    static constexpr double kLongFramePeriods = 8.0;
    /// Frames per second over the run, the first frame (start-up) left out.
    double Fps() const { return realSeconds > 0.0 && frames > 1 ? static_cast<double>(frames - 1) / realSeconds : 0.0; }
};

/// What the windowed run needs from main.
struct WindowedRunOptions {
    engine::SceneManager* scenes = nullptr;  ///< the loaded game (required); stepped and drawn every frame
    std::string contentDir;                  ///< where relative texture and image paths are looked up
    glm::ivec2 windowSize{1280, 720};        ///< [points]; 720x1280 for a phone held upright
    bool fullscreen = false;                 ///< start in desktop fullscreen (F11 toggles)
    bool fitToDisplay = false;               ///< shrink the window, keeping its shape, to fit a smaller display
    bool gles = false;                       ///< ask for OpenGL ES 3.0 (also when LAYOVER_GLES=1)
    std::string screenshotPath;              ///< when set: run `screenshotAfter` game seconds, save a PNG, exit
    double screenshotAfter = 0.0;            ///< [game seconds] [Limit: >= 0]
    double endAfter = 0.0;                   ///< [game seconds] end the run after this long; 0: run until closed
    int targetFps = 60;                      ///< the rate the scene's resolution holds where the scene sets no cap [Limit: 10 .. 240]
    double startedAt = 0.0;                  ///< `Window::RealSeconds()` when the program started, for msToFirstFrame
    WindowedFigures* figures = nullptr;      ///< filled in when set
    std::vector<engine::InputHandler*> inputHandlers;  ///< in order (screens, then joystick); pointers must outlive the run
    std::function<void()> suspend;           ///< called when the game goes to the background or the window closes: save
    std::function<void()> frameDone;         ///< after every frame is drawn (a browser copies the save here); may be empty
    UiHooks ui;                              ///< empty: no screens
};

/// Opens the window and runs the game until it is closed (or the screenshot is
/// saved). Returns 0 or one of the kWindowedExit codes. Without a display it
/// prints one line naming the headless command and returns at once.
///
/// In a browser the page's frame callback runs the frames instead: the call
/// does not return once the game runs, and `options` with everything it points
/// to must stay alive (main's locals do: the browser never unwinds them).
int RunWindowed(const WindowedRunOptions& options);
