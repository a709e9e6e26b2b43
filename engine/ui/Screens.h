#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/ext/vector_int2.hpp>

#include "engine/platform/InputEvents.h"
#include "engine/ui/UiDrawData.h"

namespace engine {

class Haptics;
class Joystick;
class Scene;
class VideoAds;

/// How the screens start.
struct ScreensOptions {
    /// The bold TTF every text is set in; ImGui's built-in font (and a warning) when missing.
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

/// The font atlas as RGBA8 pixels (row-major, top row first) for the renderer to upload.
struct FontAtlasPixels {
    const unsigned char* pixels = nullptr;  ///< width * height * 4 bytes, owned by the screens.
    int width = 0;                          ///< Pixels.
    int height = 0;                         ///< Pixels.
};

/// Counts of the last frame ended, for tests and benchmarks.
struct ScreenFrameStats {
    int widgetsDrawn = 0;   ///< Widgets laid out and drawn.
    int pressTargets = 0;   ///< Widgets taking presses.
    int vertices = 0;       ///< ImGui vertices handed to the renderer.
    int drawCommands = 0;   ///< ImGui draw commands handed to the renderer.
};

/// Turns a texture's content path into the renderer's texture id (0: not available,
/// the widget then draws its colour). Called once per path.
using TextureResolver = std::function<uint64_t(const std::string& contentPath)>;

/// The game's screens on Dear ImGui: owns one ImGui context, feeds it the
/// engine's input events, builds the Screen components of the scenes it is given
/// and hands the draw data to the renderer. Also draws the joystick and the
/// haptics debug pulse and the desktop ad video. All calls make its context current and restore the previous one.
///
/// A frame: BeginFrame, BuildScene for each scene shown (kept objects' scene
/// too), EndFrame. Clicks and toggles fire in BeginFrame, text changes in
/// BuildScene, so what the handlers change shows in the same frame.
class Screens {
public:
    explicit Screens(ScreensOptions options = {});
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    /// Starts a frame for a drawable of `windowPixels` (event positions are in the
    /// same pixels) with `dpiScale` pixels per dp (1 on a standard desktop, 2-4 on
    /// phones), `realSeconds` after the previous frame. [Limit: dpiScale > 0; realSeconds >= 0]
    void BeginFrame(glm::ivec2 windowPixels, float dpiScale, float realSeconds);
    /// As above for a window whose events and layout use `windowSize` units (points)
    /// while it draws `drawablePixels`; their ratio becomes ImGui's framebuffer scale.
    void BeginFrame(glm::ivec2 windowSize, glm::ivec2 drawablePixels, float dpiScale, float realSeconds);
    /// Lays out, draws and runs the widgets of every enabled Screen of `scene`.
    void BuildScene(Scene& scene);
    /// Ends the frame and returns what it drew (valid until the next BeginFrame); null outside a frame.
    const UiDrawData* EndFrame();

    /// The handler to put first in the window's list: it takes presses on widgets,
    /// and keys and text while a text field has the keyboard.
    InputHandler& Input();

    /// The joystick to draw (base and knob where its press began); null for none.
    void SetJoystick(const Joystick* joystick);
    /// The haptics whose debug pulse to draw; null for none.
    void SetHaptics(const Haptics* haptics);
    /// The desktop ad service whose playing video to draw over everything (it
    /// learns the window size from here); null for none.
    void SetVideoAds(VideoAds* ads);

    /// The font atlas pixels, for the renderer to upload once.
    FontAtlasPixels FontAtlas();
    /// The renderer's texture id of the uploaded atlas, used by every text draw command.
    void SetFontTexture(uint64_t textureId);
    /// How image paths become renderer texture ids; replaces the cached ones.
    void SetTextureResolver(TextureResolver resolver);

    /// Runs `action` with this instance's ImGui context current (for a renderer
    /// that uploads the current context's font atlas), then restores the previous one.
    void WithContext(const std::function<void()>& action);

    /// True while a text field has the keyboard (the window shows the on-screen keyboard).
    bool WantsTextInput() const;
    /// What the last frame ended drew.
    ScreenFrameStats LastFrameStats() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
