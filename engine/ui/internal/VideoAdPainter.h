#pragma once

// Engine-internal: includes Dear ImGui. The desktop ad service's full-screen video.

#include <imgui.h>

#include "engine/ui/VideoAds.h"
#include "engine/ui/internal/ScreenPainter.h"

namespace engine::detail {

/// Draws the playing video over the whole window: a short animated scene, the
/// reward countdown, a progress bar and the close button.
void PaintVideoAd(ImDrawList* list, const UiFonts& fonts, const VideoAdView& view, ImVec2 window, float dp);

}  // namespace engine::detail
