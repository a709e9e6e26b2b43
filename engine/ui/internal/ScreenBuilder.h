#pragma once

// Engine-internal: includes Dear ImGui. Lays out and draws the screens of a
// scene into the frame being built.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <imgui.h>

#include "engine/core/Ref.h"
#include "engine/ui/internal/ScreenInput.h"
#include "engine/ui/internal/ScreenPainter.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace engine::detail {

/// Walks each enabled Screen's tree (active objects only), places every widget in
/// its parent's rect, draws it and records the ones that take presses. Text
/// fields are real ImGui inputs; their change events fire after the tree is built.
class ScreenBuilder {
public:
    using Resolver = std::function<uint64_t(const std::string&)>;

    ScreenBuilder(const UiFonts& fonts, WideCharStandIns& standIns) : fonts_(fonts), standIns_(standIns) {}

    /// Maps content paths to texture ids; results are kept per path.
    void SetResolver(Resolver resolver);
    /// Starts a frame for a window of `window` pixels with `dp` pixels per dp.
    void StartFrame(glm::vec2 window, float dp);
    /// Builds every enabled Screen of `scene`, lowest sortOrder first.
    void Build(Scene& scene);
    /// The press targets of this frame, in drawing order.
    std::vector<HitTarget> TakeTargets() { return std::move(targets_); }
    /// Widgets drawn this frame.
    int WidgetsDrawn() const { return widgetsDrawn_; }
    /// Whether a text field has the keyboard this frame.
    bool FieldEditing() const { return fieldEditing_; }

private:
    void BuildScreen(Screen& screen);
    void BuildObject(SceneObject& object, const UiRect& parent);
    void DrawWidget(Widget& widget, const UiRect& rect);
    void BuildTextInput(TextInput& input, const UiRect& rect);
    void AddTarget(Widget& widget, const UiRect& rect);
    void FireTextChanges();
    ImTextureID Texture(const std::string& path);

    const UiFonts& fonts_;
    WideCharStandIns& standIns_;
    Resolver resolver_;
    std::unordered_map<std::string, uint64_t> textures_;
    glm::vec2 window_{0.0f};
    Paint paint_;
    std::vector<HitTarget> targets_;
    std::vector<Ref<TextInput>> changed_;
    std::vector<char> scratch_;
    int widgetsDrawn_ = 0;
    bool fieldEditing_ = false;
};

}  // namespace engine::detail
