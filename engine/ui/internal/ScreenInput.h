#pragma once

// Engine-internal: the screens' side of input.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/platform/InputEvents.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/Widgets.h"

struct ImGuiIO;

namespace engine::detail {

/// A widget that takes presses, where it was drawn (grown to a touch target).
struct HitTarget {
    UiRect rect;
    Ref<Widget> widget;
};

/// Decides at once whether a press lands on a widget (using the rects of the
/// frame on screen), tracks presses on buttons and toggles until release, and
/// queues the events for ImGui, which 1.86 reads as per-frame state: at most one
/// change of the mouse button or of a key is applied per frame, so a tap shorter
/// than a frame still reaches the text fields.
class ScreenInput final : public InputHandler {
public:
    bool Consume(const InputEvent& event) override;

    /// Feeds queued events into ImGui for the frame about to begin.
    void ApplyTo(ImGuiIO& io);
    /// Fires the clicks completed since the last frame.
    void DispatchClicks();
    /// The widgets that take presses, in drawing order, for the next frame on screen.
    void SetShownTargets(std::vector<HitTarget> targets) { shown_ = std::move(targets); }
    const std::vector<HitTarget>& ShownTargets() const { return shown_; }
    /// Whether a text field had the keyboard in the last frame.
    void SetTextFieldActive(bool active) { textFieldActive_ = active; }
    bool TextFieldActive() const { return textFieldActive_; }
    /// The stand-ins through which text fields hold code points past U+FFFF.
    WideCharStandIns& StandIns() { return standIns_; }

private:
    struct Capture {
        int pointerId = 0;
        Ref<Widget> widget;
    };
    struct Queued {
        enum class Kind { MousePos, MouseButton, Key, Text } kind = Kind::MousePos;
        glm::vec2 position{0.0f};
        bool down = false;
        Key key = Key::Other;
        std::string text;
    };

    // What this frame has already changed in ImGui's input state.
    struct FrameChanges {
        bool button = false;
        bool text = false;
        std::vector<Key> keys;
    };

    static bool MustWait(const Queued& q, const ImGuiIO& io, const FrameChanges& changes);
    void Apply(const Queued& q, ImGuiIO& io, FrameChanges& changes);
    bool PointerDown(const InputEvent& event);
    bool PointerMove(const InputEvent& event);
    bool PointerUp(const InputEvent& event);
    void LoseFocus();
    const HitTarget* TopTargetAt(glm::vec2 position) const;
    const HitTarget* ShownTargetOf(const Widget& widget) const;
    Capture* FindCapture(int pointerId);
    void SetPressedLook(Widget& widget, bool pressed);
    void Queue(Queued item);

    std::vector<HitTarget> shown_;
    std::vector<Capture> captures_;
    std::vector<Ref<Widget>> clicks_;
    std::vector<Queued> queue_;
    int imguiPointer_ = -1;  // the one pointer ImGui follows (it has a single mouse)
    bool textFieldActive_ = false;
    WideCharStandIns standIns_;
};

}  // namespace engine::detail
