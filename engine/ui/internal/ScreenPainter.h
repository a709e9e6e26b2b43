#pragma once

// Engine-internal: includes Dear ImGui. The phone look of the screen widgets,
// drawn straight into an ImDrawList.

#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "engine/core/Color.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

namespace engine {
struct JoystickView;
}

namespace engine::detail {

/// Smallest side of anything that takes a press, dp.
constexpr float kMinTouchDp = 48.0f;
/// Smallest glyph height drawn, dp: readable at arm's length.
constexpr float kMinTextDp = 12.0f;

/// One bold typeface baked at a few sizes; text of any size is drawn from the
/// nearest larger bake, scaled down (ImGui 1.86 has no dynamic font sizes).
class UiFonts {
public:
    /// Bakes `ttfPath` into `atlas` (ImGui's own font when the file is missing) and builds it.
    void Load(ImFontAtlas& atlas, const std::string& ttfPath);
    /// The bake to draw text of `pixels` height with.
    ImFont* Pick(float pixels) const;

private:
    std::vector<ImFont*> fonts_;  // ascending sizes
};

/// Everything a widget's drawing needs.
struct Paint {
    ImDrawList* list = nullptr;
    const UiFonts* fonts = nullptr;
    float scale = 1.0f;  ///< window pixels per reference pixel
    float dp = 1.0f;     ///< window pixels per dp
};

/// How to set a run of text.
struct TextStyle {
    float pixels = 16.0f;
    ImU32 color = IM_COL32_WHITE;
    ImU32 outline = 0;  // 0: none
    TextAlign align = TextAlign::Center;
    bool wrap = false;
};

ImU32 ToU32(Color color, float alphaScale = 1.0f);
/// Glyph height in window pixels for a size in reference pixels, never below kMinTextDp.
float TextPixels(const Paint& paint, float referencePixels);

void PaintText(const Paint& paint, std::string_view text, const UiRect& rect, const TextStyle& style);
void PaintPanel(const Paint& paint, const Panel& panel, const UiRect& rect);
void PaintLabel(const Paint& paint, const Label& label, const UiRect& rect);
void PaintButton(const Paint& paint, const Button& button, const UiRect& rect, ImTextureID icon);
void PaintImage(const Paint& paint, const Image& image, const UiRect& rect, ImTextureID texture);
void PaintFieldBack(const Paint& paint, const TextInput& input, const UiRect& rect, bool editing);
void PaintToggle(const Paint& paint, const Toggle& toggle, const UiRect& rect, ImTextureID image);
void PaintJoystick(ImDrawList* list, const JoystickView& view, float dp);
/// The debug flash of a vibration along the window's edges. [Limit: strength 0..1]
void PaintHapticPulse(ImDrawList* list, ImVec2 window, float strength, float dp);

}  // namespace engine::detail
