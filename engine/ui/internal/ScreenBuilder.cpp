#include "engine/ui/internal/ScreenBuilder.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Scene.h"
#include "engine/ui/Utf8.h"

namespace engine::detail {

namespace {

constexpr int32_t kMaxFieldBytes = 1024;

// What the field's callback needs: the stand-ins, the length limit and what the field accepts.
struct FieldContext {
    const WideCharStandIns* standIns;
    size_t maxBytes;
    TextContent content;
};

// Turns a typed stand-in carrier into its stand-in, and keeps an edit within
// the field's length in bytes of the real text, which stand-ins make longer
// than the edited one, by dropping what was just typed beyond it.
int FieldCallback(ImGuiInputTextCallbackData* data) {
    const auto* field = static_cast<const FieldContext*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
        data->EventChar = static_cast<ImWchar>(WideCharStandIns::FromCarrier(data->EventChar));
        return 0;
    }
    // Typing is filtered after each edit, so pasted text and several characters typed in
    // one frame are held to the field's content just as single key presses are.
    if (field->content != TextContent::Any) {
        const std::string typed(data->Buf, static_cast<size_t>(data->BufTextLen));
        const std::string kept = FilterFieldText(field->content, typed);
        if (kept != typed) {
            data->DeleteChars(0, data->BufTextLen);
            data->InsertChars(0, kept.c_str());
        }
    }
    while (data->CursorPos > 0 &&
           field->standIns->Decode(std::string_view(data->Buf, size_t(data->BufTextLen))).size() > field->maxBytes) {
        int start = data->CursorPos - 1;
        while (start > 0 && (static_cast<unsigned char>(data->Buf[start]) & 0xC0) == 0x80) --start;
        data->DeleteChars(start, data->CursorPos - start);
    }
    return 0;
}

}  // namespace

void ScreenBuilder::SetResolver(Resolver resolver) {
    resolver_ = std::move(resolver);
    textures_.clear();
}

void ScreenBuilder::StartFrame(glm::vec2 window, float dp) {
    window_ = window;
    paint_.fonts = &fonts_;
    paint_.dp = dp;
    targets_.clear();
    widgetsDrawn_ = 0;
    fieldEditing_ = false;
}

void ScreenBuilder::Build(Scene& scene) {
    const ScreenSet* set = scene.FindSystem<ScreenSet>();
    if (!set) return;
    paint_.list = ImGui::GetWindowDrawList();
    for (Screen* screen : set->Ordered())
        if (screen->IsActiveAndEnabled()) BuildScreen(*screen);
    FireTextChanges();
}

void ScreenBuilder::BuildScreen(Screen& screen) {
    screen.scale_ = ReferenceScale(window_, screen.referenceResolution, screen.scaleMode, screen.match);
    paint_.scale = screen.scale_;
    BuildObject(screen.Object(), UiRect{{0.0f, 0.0f}, window_});
}

void ScreenBuilder::BuildObject(SceneObject& object, const UiRect& parent) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    // Children are laid out in the rect of the object's first widget; an object
    // without one passes its parent's rect on.
    UiRect inner = parent;
    bool placed = false;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* widget = dynamic_cast<Widget*>(object.ComponentAt(i));
        if (!widget || widget->IsDestroyed() || !widget->IsActiveAndEnabled()) continue;
        const UiRect rect = PlaceRect(parent, widget->Placement(), paint_.scale);
        widget->screenRect_ = rect;
        DrawWidget(*widget, rect);
        if (!placed) inner = rect;
        placed = true;
    }
    for (size_t c = 0; c < object.ChildCount(); ++c) {
        SceneObject& child = *object.Child(c);
        if (!child.GetComponent<Screen>()) BuildObject(child, inner);  // a nested screen builds itself
    }
}

void ScreenBuilder::DrawWidget(Widget& widget, const UiRect& rect) {
    ++widgetsDrawn_;
    switch (widget.Kind()) {
        case WidgetKind::Panel: {
            auto& panel = static_cast<Panel&>(widget);
            PaintPanel(paint_, panel, rect);
            if (panel.blocksPresses) targets_.push_back({rect, &widget});
            break;
        }
        case WidgetKind::Label: PaintLabel(paint_, static_cast<Label&>(widget), rect); break;
        case WidgetKind::Button: {
            auto& button = static_cast<Button&>(widget);
            PaintButton(paint_, button, rect, Texture(button.icon));
            AddTarget(widget, rect);
            break;
        }
        case WidgetKind::Image: {
            auto& image = static_cast<Image&>(widget);
            PaintImage(paint_, image, rect, Texture(image.texture));
            if (image.blocksPresses) targets_.push_back({rect, &widget});
            break;
        }
        case WidgetKind::TextInput:
            BuildTextInput(static_cast<TextInput&>(widget), rect);
            AddTarget(widget, rect);
            break;
        case WidgetKind::Toggle: {
            auto& toggle = static_cast<Toggle&>(widget);
            PaintToggle(paint_, toggle, rect, Texture(toggle.isOn ? toggle.onImage : toggle.offImage));
            AddTarget(widget, rect);
            break;
        }
    }
}

void ScreenBuilder::AddTarget(Widget& widget, const UiRect& rect) {
    targets_.push_back({GrowToAtLeast(rect, kMinTouchDp * paint_.dp), &widget});
}

void ScreenBuilder::BuildTextInput(TextInput& input, const UiRect& rect) {
    PaintFieldBack(paint_, input, rect, input.editing_);
    const float pixels = TextPixels(paint_, input.fontSize);
    ImFont* font = fonts_.Pick(pixels);
    const size_t maxBytes = static_cast<size_t>(std::clamp(input.maxLength, 1, kMaxFieldBytes));
    // A value set with broken UTF-8 is mended before it is shown or edited, so a keystroke lands in valid text.
    if (!IsValidUtf8(input.text)) input.text = RepairUtf8(input.text);
    const std::string shown = standIns_.Encode(std::string_view(input.text).substr(0, Utf8Prefix(input.text, maxBytes)));
    const size_t capacity = maxBytes + 1;
    scratch_.assign(capacity, '\0');
    std::memcpy(scratch_.data(), shown.data(), shown.size());
    FieldContext editing{&standIns_, maxBytes, input.content};
    // The editor keeps its own copy of the value while it has the keyboard and would put it
    // back over a value the game wrote since (a panel emptying or filling its field): the
    // game's value stands, and the field becomes a new one for the editor, without the keyboard.
    if (input.editing_ && input.text != input.built_) ++input.generation_;

    ImGui::PushID(&input);
    ImGui::PushID(static_cast<int>(input.generation_));
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(pixels / font->FontSize);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(std::max(rect.size.y * 0.3f, 8.0f * paint_.dp), std::max((rect.size.y - pixels) * 0.5f, 0.0f)));
    ImGui::PushStyleColor(ImGuiCol_Text, ToU32(input.textColor));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, ToU32(input.textColor, 0.45f));
    ImGui::SetCursorScreenPos(ImVec2(rect.min.x, rect.min.y));
    ImGui::SetNextItemWidth(rect.size.x);
    const bool changed = ImGui::InputTextWithHint("##field", input.placeholder.c_str(), scratch_.data(), capacity,
                                                  ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackEdit,
                                                  FieldCallback, &editing);
    input.editing_ = ImGui::IsItemActive();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    ImGui::PopID();
    ImGui::PopID();

    fieldEditing_ = fieldEditing_ || input.editing_;
    if (changed) {
        input.text = standIns_.Decode(scratch_.data());
        changed_.push_back(&input);
    }
    input.built_ = input.text;
}

void ScreenBuilder::FireTextChanges() {
    std::vector<Ref<TextInput>> changed;
    changed.swap(changed_);
    for (const Ref<TextInput>& ref : changed)
        if (TextInput* input = ref.Get()) {
            const std::string value = input->text;  // a handler may write the field
            input->onValueChanged.Fire(value);
        }
}

ImTextureID ScreenBuilder::Texture(const std::string& path) {
    if (path.empty() || !resolver_) return nullptr;
    auto [it, added] = textures_.try_emplace(path, 0);
    if (added) it->second = resolver_(path);
    return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(it->second));
}

}  // namespace engine::detail
