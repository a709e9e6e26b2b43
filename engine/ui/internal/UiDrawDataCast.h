#pragma once

// Engine .cpp files only: the UI library's name for UiDrawData.

#include <imgui.h>

#include "engine/ui/UiDrawData.h"

namespace engine::detail {

inline const UiDrawData* ToUiDrawData(const ImDrawData* data) { return reinterpret_cast<const UiDrawData*>(data); }
inline const ImDrawData& ToImDrawData(const UiDrawData& data) { return reinterpret_cast<const ImDrawData&>(data); }

}  // namespace engine::detail
