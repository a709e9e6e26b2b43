#pragma once

namespace engine {

/// One frame of drawn screens, ready to be drawn over the scene: what
/// `Screens::EndFrame` returns and `ImGuiPass::Draw` takes. Opaque: only the
/// engine's .cpp files know it as the UI library's draw lists, so no library
/// type crosses a header or reaches the app.
class UiDrawData;

}  // namespace engine
