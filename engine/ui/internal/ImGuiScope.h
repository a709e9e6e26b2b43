#pragma once

// Engine-internal: includes Dear ImGui.

#include <imgui.h>

namespace engine::detail {

/// Makes a Screens instance's ImGui context current for one call and puts the
/// previous one back afterwards, so several instances (and tests) never mix.
class ImGuiScope {
public:
    explicit ImGuiScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ImGuiScope() { ImGui::SetCurrentContext(previous_); }
    ImGuiScope(const ImGuiScope&) = delete;
    ImGuiScope& operator=(const ImGuiScope&) = delete;

private:
    ImGuiContext* previous_;
};

}  // namespace engine::detail
