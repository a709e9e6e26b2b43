/*
 * Draws all UI screens through one private ImGui context and turns each frame into draw data for a
 * renderer. A frame runs BeginFrame, any number of BuildScene calls, then EndFrame; the builder
 * submits widgets into one full-window canvas, and closing the frame adds the overlays, renders,
 * and hands the widgets' hit targets to the input handler. Input is therefore matched against what
 * was last shown, not against what is being built. Code that touches ImGui first makes the private
 * context current, so another ImGui user in the process keeps its own.
 */
#include "engine/ui/Screens.h"

#include <algorithm>
#include <cassert>

#include <imgui.h>

#include "engine/platform/Haptics.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/VideoAds.h"
#include "engine/ui/internal/ImGuiScope.h"
#include "engine/ui/internal/ScreenBuilder.h"
#include "engine/ui/internal/ScreenInput.h"
#include "engine/ui/internal/ScreenPainter.h"
#include "engine/ui/internal/UiDrawDataCast.h"
#include "engine/ui/internal/VideoAdPainter.h"

namespace engine {

namespace {

constexpr float kMinFrameSeconds = 1e-4f;  // ImGui refuses a zero frame time

// One transparent window over the whole display holds every screen, so drawing
// order is submission order and nothing of ImGui's own chrome shows.
constexpr ImGuiWindowFlags kCanvasFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                          ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                                          ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse;

void ConfigureIo(ImGuiIO& io) {
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.BackendPlatformName = "layover-screens";
    // ImGui uses these values as indexes into io.KeysDown, so key states have to be written there
    // under the same Key numbers.
    io.KeyMap[ImGuiKey_Tab] = static_cast<int>(Key::Tab);
    io.KeyMap[ImGuiKey_LeftArrow] = static_cast<int>(Key::Left);
    io.KeyMap[ImGuiKey_RightArrow] = static_cast<int>(Key::Right);
    io.KeyMap[ImGuiKey_UpArrow] = static_cast<int>(Key::Up);
    io.KeyMap[ImGuiKey_DownArrow] = static_cast<int>(Key::Down);
    io.KeyMap[ImGuiKey_Home] = static_cast<int>(Key::Home);
    io.KeyMap[ImGuiKey_End] = static_cast<int>(Key::End);
    io.KeyMap[ImGuiKey_Delete] = static_cast<int>(Key::Delete);
    io.KeyMap[ImGuiKey_Backspace] = static_cast<int>(Key::Backspace);
    io.KeyMap[ImGuiKey_Enter] = static_cast<int>(Key::Enter);
    io.KeyMap[ImGuiKey_Escape] = static_cast<int>(Key::Escape);
}

void ApplyStyle(ImGuiStyle& style) {
    style.WindowPadding = ImVec2(0.0f, 0.0f);
    style.WindowBorderSize = 0.0f;
    style.WindowRounding = 0.0f;
    style.FrameBorderSize = 0.0f;
    // ImGui steps round corners in whole fractions of a quarter, so its default
    // error bound gives every corner of a button twelve segments, a fringe of
    // thin triangles that a software rasteriser pays for one by one. Within
    // 0.6 px the corners look the same and take half the triangles or fewer.
    style.CircleTessellationMaxError = 0.6f;
    const ImVec4 clear(0.0f, 0.0f, 0.0f, 0.0f);
    style.Colors[ImGuiCol_WindowBg] = clear;
    style.Colors[ImGuiCol_FrameBg] = clear;  // fields draw their own rounded backs
    style.Colors[ImGuiCol_FrameBgHovered] = clear;
    style.Colors[ImGuiCol_FrameBgActive] = clear;
    style.Colors[ImGuiCol_NavHighlight] = clear;
    style.Colors[ImGuiCol_TextSelectedBg] = ImVec4(0.24f, 0.55f, 1.0f, 0.35f);
}

}  // namespace

// Neither method here selects the ImGui context; the caller must have made it current.
struct Screens::State {
    ImGuiContext* context = nullptr;
    detail::UiFonts fonts;
    detail::ScreenInput input;
    // Built from the two members above, which must stay declared first because members initialise
    // in declaration order.
    detail::ScreenBuilder builder{fonts, input.StandIns()};
    const Joystick* joystick = nullptr;
    const Haptics* haptics = nullptr;
    VideoAds* videoAds = nullptr;
    float dp = 1.0f;
    bool frameOpen = false;
    ScreenFrameStats stats;

    void CloseFrame();
    void DrawOverlays();
};

// Must run before ImGui::Render, which finalises the draw lists. The background list lies under
// every window, so widgets cover the joystick; the foreground list lies over them, and the ad,
// submitted last, covers the haptic pulse.
void Screens::State::DrawOverlays() {
    if (joystick) detail::PaintJoystick(ImGui::GetBackgroundDrawList(), joystick->View(), dp);
    if (haptics)
        detail::PaintHapticPulse(ImGui::GetForegroundDrawList(), ImGui::GetIO().DisplaySize, haptics->PulseStrength(), dp);
    if (videoAds) {
        const ImVec2 window = ImGui::GetIO().DisplaySize;
        // Set before View is read, so the ad is laid out for this frame's window size.
        videoAds->SetWindow(glm::vec2(window.x, window.y), dp);
        detail::PaintVideoAd(ImGui::GetForegroundDrawList(), fonts, videoAds->View(), window, dp);
    }
}

void Screens::State::CloseFrame() {
    DrawOverlays();
    ImGui::End();
    ImGui::Render();
    frameOpen = false;
    std::vector<detail::HitTarget> targets = builder.TakeTargets();
    // Counts the targets before the next line moves them away; the two zeros are filled in below,
    // once Render has produced the draw data.
    stats = ScreenFrameStats{builder.WidgetsDrawn(), static_cast<int>(targets.size()), 0, 0};
    input.SetShownTargets(std::move(targets));
    input.SetTextFieldActive(builder.FieldEditing());
    const ImDrawData* data = ImGui::GetDrawData();
    stats.vertices = data->TotalVtxCount;
    for (int i = 0; i < data->CmdListsCount; ++i) stats.drawCommands += data->CmdLists[i]->CmdBuffer.Size;
}

Screens::Screens(ScreensOptions options) : state_(std::make_unique<State>()) {
    state_->context = ImGui::CreateContext();
    // CreateContext leaves an already current context in place, so the new one has to be selected
    // before its IO and style are touched.
    detail::ImGuiScope scope(state_->context);
    ConfigureIo(ImGui::GetIO());
    ApplyStyle(ImGui::GetStyle());
    state_->fonts.Load(*ImGui::GetIO().Fonts, options.fontPath);
}

Screens::~Screens() {
    // Restores the context by hand because the own one is about to be destroyed. If that was the
    // current one, null is set instead of a dangling pointer.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(state_->context);
    if (state_->frameOpen) state_->CloseFrame();
    ImGui::DestroyContext(state_->context);
    ImGui::SetCurrentContext(previous == state_->context ? nullptr : previous);
}

void Screens::BeginFrame(glm::ivec2 windowPixels, float dpiScale, float realSeconds) {
    BeginFrame(windowPixels, windowPixels, dpiScale, realSeconds);
}

void Screens::BeginFrame(glm::ivec2 windowSize, glm::ivec2 drawablePixels, float dpiScale, float realSeconds) {
    detail::ImGuiScope scope(state_->context);
    if (state_->frameOpen) state_->CloseFrame();  // the last frame was never ended
    ImGuiIO& io = ImGui::GetIO();
    // At least one pixel per side, so a window reported as 0 x 0 cannot cause a division by zero
    // below.
    const ImVec2 window(float(std::max(windowSize.x, 1)), float(std::max(windowSize.y, 1)));
    state_->dp = dpiScale > 0.0f ? dpiScale : 1.0f;
    io.DisplaySize = window;
    // Drawable pixels per window unit: a 400 x 800 window with an 800 x 1600 drawable gives (2,
    // 2).
    io.DisplayFramebufferScale = ImVec2(float(std::max(drawablePixels.x, 1)) / window.x,
                                        float(std::max(drawablePixels.y, 1)) / window.y);
    io.DeltaTime = std::max(realSeconds, kMinFrameSeconds);
    // Goes before NewFrame, which reads the IO state. Clicks are also dispatched before any widget
    // of this frame is submitted, so changes made by their handlers already show in it.
    state_->input.ApplyTo(io);
    state_->input.DispatchClicks();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(window);
    ImGui::Begin("##screens", nullptr, kCanvasFlags);
    state_->builder.StartFrame(glm::vec2(window.x, window.y), state_->dp);
    state_->frameOpen = true;
}

void Screens::BuildScene(Scene& scene) {
    assert(state_->frameOpen && "BuildScene outside BeginFrame/EndFrame");
    // Where asserts are compiled out, a call outside a frame does nothing.
    if (!state_->frameOpen) return;
    detail::ImGuiScope scope(state_->context);
    state_->builder.Build(scene);
}

// The draw data belongs to ImGui and holds only until the next NewFrame, so use the result before
// calling BeginFrame again. Without an open frame the result is null.
const UiDrawData* Screens::EndFrame() {
    assert(state_->frameOpen && "EndFrame without BeginFrame");
    if (!state_->frameOpen) return nullptr;
    detail::ImGuiScope scope(state_->context);
    state_->CloseFrame();
    return detail::ToUiDrawData(ImGui::GetDrawData());
}

InputHandler& Screens::Input() { return state_->input; }

// Only the pointer is kept, and it is read whenever a frame closes, including in the destructor.
// The joystick must live that long or be replaced with null; the same goes for the haptics and ads
// below.
void Screens::SetJoystick(const Joystick* joystick) { state_->joystick = joystick; }

void Screens::SetHaptics(const Haptics* haptics) { state_->haptics = haptics; }

void Screens::SetVideoAds(VideoAds* ads) { state_->videoAds = ads; }

// The pixels stay owned by ImGui's font atlas, so copy or upload them while this object lives.
FontAtlasPixels Screens::FontAtlas() {
    detail::ImGuiScope scope(state_->context);
    FontAtlasPixels atlas;
    unsigned char* pixels = nullptr;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &atlas.width, &atlas.height);
    atlas.pixels = pixels;
    return atlas;
}

void Screens::SetFontTexture(uint64_t textureId) {
    detail::ImGuiScope scope(state_->context);
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(textureId)));
}

void Screens::SetTextureResolver(TextureResolver resolver) { state_->builder.SetResolver(std::move(resolver)); }

void Screens::WithContext(const std::function<void()>& action) {
    detail::ImGuiScope scope(state_->context);
    action();
}

bool Screens::WantsTextInput() const { return state_->input.TextFieldActive(); }

// Changes only when a frame closes; during a frame it still describes the one before.
ScreenFrameStats Screens::LastFrameStats() const { return state_->stats; }

}  // namespace engine
