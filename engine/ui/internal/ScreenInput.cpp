/*
 * Splits input between the screens' widgets and ImGui. Presses are decided the moment an event
 * arrives, against the targets last handed in, while what ImGui needs waits in a queue until
 * ApplyTo feeds it in before a frame. A press that hits a target is captured by pointer id, and a
 * release over the same widget records a click. DispatchClicks fires those clicks later, so their
 * handlers do not run in the middle of event delivery.
 */
#include "engine/ui/internal/ScreenInput.h"

#include <algorithm>
#include <array>

#include <imgui.h>

namespace engine::detail {

namespace {

constexpr size_t kMaxQueued = 512;  // frames not running (a paused window) must not grow it without end

// Keys ImGui's text fields use; the rest of the keyboard arrives as text.
constexpr std::array kImGuiKeys = {Key::Backspace, Key::Enter, Key::Left, Key::Right, Key::Up,
                                   Key::Down,      Key::Delete, Key::Home, Key::End,   Key::Tab, Key::Escape};

bool IsImGuiKey(Key key) { return std::find(kImGuiKeys.begin(), kImGuiKeys.end(), key) != kImGuiKeys.end(); }

}  // namespace

// Returns true when the screens keep the event. Queueing for ImGui is separate from that answer,
// so ImGui also gets events that are passed on.
bool ScreenInput::Consume(const InputEvent& event) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case Type::PointerDown: return PointerDown(event);
        case Type::PointerMove: return PointerMove(event);
        case Type::PointerUp: return PointerUp(event);
        case Type::KeyDown:
            if (IsImGuiKey(event.key)) Queue({Queued::Kind::Key, {}, true, event.key, {}});
            return textFieldActive_;  // typing into a field must not steer
        case Type::KeyUp:
            // Ups always pass on, so a key held before a field took the keyboard is released.
            if (IsImGuiKey(event.key)) Queue({Queued::Kind::Key, {}, false, event.key, {}});
            return false;
        case Type::Text:
            Queue({Queued::Kind::Text, {}, false, Key::Other, std::string(event.text)});
            return textFieldActive_;
        case Type::FocusLost: LoseFocus(); return false;
        default: return false;
    }
}

bool ScreenInput::PointerDown(const InputEvent& event) {
    // ImGui sees every first press, consumed or not, so a press beside a text
    // field takes the keyboard away from it.
    if (imguiPointer_ < 0) {
        // The first pointer down becomes ImGui's mouse until it lifts; a second finger can still
        // press widgets but is not forwarded.
        imguiPointer_ = event.pointerId;
        Queue({Queued::Kind::MouseButton, event.position, true, Key::Other, {}});
    }
    const HitTarget* target = TopTargetAt(event.position);
    if (!target) return false;
    if (Capture* stale = FindCapture(event.pointerId)) {  // its release never came
        if (Widget* widget = stale->widget.Get()) SetPressedLook(*widget, false);
        std::erase_if(captures_, [&](const Capture& c) { return c.pointerId == event.pointerId; });
    }
    captures_.push_back({event.pointerId, target->widget});
    SetPressedLook(*target->widget, true);
    return true;
}

bool ScreenInput::PointerMove(const InputEvent& event) {
    // With nothing pressed, pointer 0 moves ImGui's mouse, which gives hover. While pointer 3 is
    // down, only moves of pointer 3 get through.
    if (event.pointerId == imguiPointer_ || (imguiPointer_ < 0 && event.pointerId == 0))
        Queue({Queued::Kind::MousePos, event.position, false, Key::Other, {}});
    Capture* capture = FindCapture(event.pointerId);
    if (!capture) return false;
    if (Widget* widget = capture->widget.Get()) {
        // Sliding off the widget clears the pressed look but keeps the capture, so sliding back
        // restores it.
        const HitTarget* shown = ShownTargetOf(*widget);
        SetPressedLook(*widget, shown && shown->rect.Contains(event.position));
    }
    return true;
}

bool ScreenInput::PointerUp(const InputEvent& event) {
    if (event.pointerId == imguiPointer_) {
        Queue({Queued::Kind::MouseButton, event.position, false, Key::Other, {}});
        imguiPointer_ = -1;
    }
    Capture* capture = FindCapture(event.pointerId);
    if (!capture) return false;
    // Copied first, because capture points into captures_ and the erase below invalidates it.
    const Ref<Widget> pressed = capture->widget;
    std::erase_if(captures_, [&](const Capture& c) { return c.pointerId == event.pointerId; });
    if (Widget* widget = pressed.Get()) {
        SetPressedLook(*widget, false);
        const HitTarget* shown = ShownTargetOf(*widget);  // hidden since the press: no click
        if (shown && shown->rect.Contains(event.position)) clicks_.push_back(pressed);
    }
    return true;
}

void ScreenInput::LoseFocus() {
    for (Capture& capture : captures_)
        if (Widget* widget = capture.widget.Get()) SetPressedLook(*widget, false);
    captures_.clear();
    // The release is placed outside the window so that it does not land on a field.
    if (imguiPointer_ >= 0) Queue({Queued::Kind::MouseButton, {-1.0f, -1.0f}, false, Key::Other, {}});
    imguiPointer_ = -1;
    // Keys that are already up cost nothing, since Apply skips a key whose state does not change.
    for (Key key : kImGuiKeys) Queue({Queued::Kind::Key, {}, false, key, {}});
}

// Stops at the first event that has to wait, so order is kept across frames. A tap queued as down
// and up takes two frames: the first applies the down, the second the up.
void ScreenInput::ApplyTo(ImGuiIO& io) {
    FrameChanges changes;
    size_t used = 0;
    while (used < queue_.size() && !MustWait(queue_[used], io, changes)) Apply(queue_[used++], io, changes);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));
}

bool ScreenInput::MustWait(const Queued& q, const ImGuiIO& io, const FrameChanges& changes) {
    switch (q.kind) {
        case Queued::Kind::MousePos:
        // Moves wait behind a button change too: after a press at 10,10 a move to 50,10 would
        // overwrite the position before ImGui saw the press.
        case Queued::Kind::MouseButton: return changes.button;
        case Queued::Kind::Key:
            if (io.KeysDown[static_cast<int>(q.key)] == q.down) return false;  // key repeat changes nothing
            // Within a frame ImGui cannot tell whether text or a key came first, so the two never
            // share one. Different keys may change together, but the same key only once.
            return changes.text || std::find(changes.keys.begin(), changes.keys.end(), q.key) != changes.keys.end();
        case Queued::Kind::Text: return !changes.keys.empty();
    }
    return false;
}

void ScreenInput::Apply(const Queued& q, ImGuiIO& io, FrameChanges& changes) {
    switch (q.kind) {
        case Queued::Kind::MousePos: io.MousePos = ImVec2(q.position.x, q.position.y); break;
        case Queued::Kind::MouseButton:
            // A touch can press without a move before it, so the button event carries its own
            // position.
            io.MousePos = ImVec2(q.position.x, q.position.y);
            io.MouseDown[0] = q.down;
            changes.button = true;
            break;
        case Queued::Kind::Key:
            // A repeat is not recorded as a change, so it does not hold back text queued after it.
            if (io.KeysDown[static_cast<int>(q.key)] == q.down) break;
            io.KeysDown[static_cast<int>(q.key)] = q.down;
            changes.keys.push_back(q.key);
            break;
        case Queued::Kind::Text:
            // ImGui holds 16-bit characters: emoji and the like go in as stand-ins.
            for (char32_t code : standIns_.ForTyping(q.text)) io.AddInputCharacter(static_cast<unsigned int>(code));
            changes.text = true;
            break;
    }
}

// Works on a swapped-out list, so clicks_ may change while handlers run. Each reference is
// resolved again in its turn, because an earlier handler may have destroyed or disabled the
// widget. Kinds other than buttons and toggles fire nothing here: a blocking panel has done its
// work by capturing the press.
void ScreenInput::DispatchClicks() {
    std::vector<Ref<Widget>> clicks;
    clicks.swap(clicks_);
    for (const Ref<Widget>& ref : clicks) {
        Widget* widget = ref.Get();
        if (!widget || !widget->IsActiveAndEnabled()) continue;
        if (widget->Kind() == WidgetKind::Button) {
            auto* button = static_cast<Button*>(widget);
            if (button->interactable) button->onClick.Fire();
        } else if (widget->Kind() == WidgetKind::Toggle) {
            auto* toggle = static_cast<Toggle*>(widget);
            // Flipped before firing, so a handler that reads the toggle sees the new state.
            toggle->isOn = !toggle->isOn;
            toggle->onValueChanged.Fire(toggle->isOn);
        }
    }
}

// Searches backwards because what is drawn last lies on top. The result points into shown_ and
// holds only until the targets are replaced.
const HitTarget* ScreenInput::TopTargetAt(glm::vec2 position) const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->widget && it->rect.Contains(position)) return &*it;
    return nullptr;
}

// Null means the widget was not among the targets last handed in.
const HitTarget* ScreenInput::ShownTargetOf(const Widget& widget) const {
    for (const HitTarget& target : shown_)
        if (target.widget.Get() == &widget) return &target;
    return nullptr;
}

ScreenInput::Capture* ScreenInput::FindCapture(int pointerId) {
    for (Capture& capture : captures_)
        if (capture.pointerId == pointerId) return &capture;
    return nullptr;
}

void ScreenInput::SetPressedLook(Widget& widget, bool pressed) {
    if (widget.Kind() == WidgetKind::Button) static_cast<Button&>(widget).pressed_ = pressed;
}

void ScreenInput::Queue(Queued item) {
    // Moves in a row collapse into the last one.
    if (item.kind == Queued::Kind::MousePos && !queue_.empty() && queue_.back().kind == Queued::Kind::MousePos) {
        // Only a move at the very end is merged, so a move never crosses a press or release.
        queue_.back().position = item.position;
        return;
    }
    // When full, the oldest event goes: after 600 key events the last 512 remain.
    if (queue_.size() >= kMaxQueued) queue_.erase(queue_.begin());
    queue_.push_back(std::move(item));
}

}  // namespace engine::detail
