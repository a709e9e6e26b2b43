#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneSystem.h"
#include "engine/ui/Event.h"
#include "engine/ui/Layout.h"

namespace engine {

class ComponentRegistry;
class Scene;

namespace detail {
class ScreenBuilder;
class ScreenInput;
}  // namespace detail

/// Horizontal placement of a text in its rect.
enum class TextAlign { Left, Center, Right };

template <>
struct EnumNames<TextAlign> {
    static constexpr std::pair<TextAlign, std::string_view> kMembers[] = {
        {TextAlign::Left, "Left"}, {TextAlign::Center, "Center"}, {TextAlign::Right, "Right"}};
};

/// What a text field accepts; typed characters it cannot hold are dropped as they arrive.
enum class TextContent {
    Any,      ///< any text
    Integer,  ///< digits only
    Decimal,  ///< digits and one decimal point; a typed "," becomes "."
};

template <>
struct EnumNames<TextContent> {
    static constexpr std::pair<TextContent, std::string_view> kMembers[] = {
        {TextContent::Any, "Any"}, {TextContent::Integer, "Integer"}, {TextContent::Decimal, "Decimal"}};
};

/// `text` with what `content` does not accept left out: for Decimal every point
/// after the first (and a "," counts as a point).
std::string FilterFieldText(TextContent content, std::string_view text);

/// The kinds of screen widget, for the screens' drawing and input.
enum class WidgetKind { Panel, Label, Button, Image, TextInput, Toggle };

/// The root of one screen: a panel tree below its object, laid out over the whole
/// window. Widgets are drawn in tree order (later siblings on top), screens by
/// `sortOrder`. A screen is drawn while its object is active and it is enabled.
class Screen final : public Component {
public:
    static constexpr std::string_view kTypeName = "Screen";
    static void RegisterFields(Fields<Screen>& f);

    glm::vec2 referenceResolution{1080.0f, 1920.0f};  ///< The size the screen is authored for, reference pixels. [Limit: > 0]
    ScreenScale scaleMode = ScreenScale::ShorterSide;  ///< How the reference maps onto the window.
    float match = 0.5f;                                ///< ScreenScale::Match only: 0 follows the width, 1 the height. [Limit: 0..1]
    int32_t sortOrder = 0;                             ///< Screens with higher values are drawn on top and take presses first.

    /// Window pixels per reference pixel in the last frame built; 0 before the first.
    float Scale() const { return scale_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::ScreenBuilder;
    float scale_ = 0.0f;
};

/// Base of the screen widgets: where the widget sits in its parent's rect (the
/// nearest ancestor widget, or the window). Not a component by itself.
class Widget : public Component {
public:
    glm::vec2 anchorMin{0.5f};  ///< Anchor area corner in the parent, 0..1, (0, 0) top-left. [Limit: 0..1]
    glm::vec2 anchorMax{0.5f};  ///< Opposite anchor corner, 0..1; equal to anchorMin for a fixed size. [Limit: 0..1]
    glm::vec2 pivot{0.5f};      ///< The widget's point placed at the anchor, 0..1 of its size. [Limit: 0..1]
    glm::vec2 offset{0.0f};     ///< Pivot offset from the anchor point, reference pixels, +y down.
    glm::vec2 size{100.0f};     ///< Size added to the anchor area, reference pixels; negative gives margins.

    /// What kind of widget this is.
    virtual WidgetKind Kind() const = 0;
    /// The placement fields as one value.
    Anchoring Placement() const { return Anchoring{anchorMin, anchorMax, pivot, offset, size}; }
    /// The widget's rect in window pixels in the last frame built.
    const UiRect& ScreenRect() const { return screenRect_; }

protected:
    /// Registers the placement fields every widget has.
    template <class T>
    static void AddPlacementFields(Fields<T>& f) {
        f.Add("anchorMin", &Widget::anchorMin);
        f.Add("anchorMax", &Widget::anchorMax);
        f.Add("pivot", &Widget::pivot);
        f.Add("offset", &Widget::offset);
        f.Add("size", &Widget::size);
    }

private:
    friend class detail::ScreenBuilder;
    UiRect screenRect_;
};

/// A rounded, filled rect; groups its children. Presses on it do not reach the
/// play area unless `blocksPresses` is off (a transparent layout group).
class Panel final : public Widget {
public:
    static constexpr std::string_view kTypeName = "Panel";
    static void RegisterFields(Fields<Panel>& f);

    Color color{1.0f, 1.0f, 1.0f, 0.92f};  ///< Fill colour, display RGBA; alpha 0 draws nothing.
    float cornerRadius = 36.0f;             ///< Corner rounding, reference pixels. [Limit: >= 0]
    bool shadow = true;                     ///< A soft drop shadow under the panel.
    bool blocksPresses = true;              ///< Presses on the panel stay on the screen.

    WidgetKind Kind() const override { return WidgetKind::Panel; }
};

/// A line (or wrapped lines) of text. Text, colour and size may change every frame.
class Label final : public Widget {
public:
    static constexpr std::string_view kTypeName = "Label";
    static void RegisterFields(Fields<Label>& f);

    std::string text;                               ///< UTF-8 text; "\n" starts a new line.
    Color color{0.17f, 0.18f, 0.26f, 1.0f};         ///< Text colour, display RGBA.
    float fontSize = 48.0f;                         ///< Glyph height, reference pixels; never drawn below 12 dp. [Limit: > 0]
    TextAlign align = TextAlign::Center;            ///< Horizontal placement in the rect; lines are centred vertically.
    bool wrap = false;                              ///< Breaks lines at the rect's width.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};     ///< Outline around the glyphs for text over the world; alpha 0 for none.

    WidgetKind Kind() const override { return WidgetKind::Label; }
};

/// A rounded button with a caption and a pressed look. Fires `onClick` when a
/// press that began on it is released on it.
class Button final : public Widget {
public:
    static constexpr std::string_view kTypeName = "Button";
    static void RegisterFields(Fields<Button>& f);

    std::string text;                            ///< Caption, UTF-8.
    Color color{0.30f, 0.76f, 0.35f, 1.0f};      ///< Face colour, display RGBA; the pressed and shaded parts derive from it; alpha 0 draws only the caption.
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};     ///< Caption colour, display RGBA.
    float fontSize = 52.0f;                      ///< Caption glyph height, reference pixels. [Limit: > 0]
    float cornerRadius = 40.0f;                  ///< Corner rounding, reference pixels. [Limit: >= 0]
    std::string icon;                            ///< Optional texture (content path) drawn left of the caption.
    bool interactable = true;                    ///< Off: drawn greyed, takes presses but never clicks.

    /// Fired once per click, while the screens' frame begins.
    Event<> onClick;

    /// True while a press that began on the button is held over it.
    bool IsPressed() const { return pressed_; }

    WidgetKind Kind() const override { return WidgetKind::Button; }

private:
    friend class detail::ScreenInput;
    bool pressed_ = false;
};

/// A texture (by content path, resolved by the renderer) stretched over the rect.
class Image final : public Widget {
public:
    static constexpr std::string_view kTypeName = "Image";
    static void RegisterFields(Fields<Image>& f);

    std::string texture;                    ///< Content path of the texture, e.g. "textures/coin.png".
    Color color{1.0f, 1.0f, 1.0f, 1.0f};    ///< Tint, display RGBA; also the fill while the texture is not available.
    float cornerRadius = 0.0f;              ///< Corner rounding, reference pixels. [Limit: >= 0]
    bool blocksPresses = false;             ///< Presses on the image stay on the screen.
    float rotation = 0.0f;                  ///< Turn about the rect's centre, degrees clockwise on screen; a turned image has square corners.

    WidgetKind Kind() const override { return WidgetKind::Image; }
};

/// A one-line text field. Fires `onValueChanged` with the new text after every edit.
class TextInput final : public Widget {
public:
    static constexpr std::string_view kTypeName = "TextInput";
    static void RegisterFields(Fields<TextInput>& f);

    std::string text;                            ///< The value, UTF-8; a write while it is edited ends the editing.
    std::string placeholder;                     ///< Shown greyed while the value is empty.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};         ///< Field fill, display RGBA.
    Color textColor{0.17f, 0.18f, 0.26f, 1.0f};  ///< Text colour, display RGBA.
    float fontSize = 44.0f;                      ///< Glyph height, reference pixels. [Limit: > 0]
    float cornerRadius = 24.0f;                  ///< Corner rounding, reference pixels. [Limit: >= 0]
    int32_t maxLength = 32;                      ///< Longest value in bytes. [Limit: 1..1024]
    TextContent content = TextContent::Any;      ///< What typing may put into the value.

    /// Fired with the new value after each edit, while the screens build the frame.
    Event<const std::string&> onValueChanged;

    /// True while the field has the keyboard.
    bool IsEditing() const { return editing_; }

    WidgetKind Kind() const override { return WidgetKind::TextInput; }

private:
    friend class detail::ScreenBuilder;
    bool editing_ = false;
    std::string built_;        // the value as the last frame's editing left it
    uint32_t generation_ = 0;  // part of the field's identity for the editor; a new one drops the keyboard
};

/// A two-state switch drawn with one of two images (or a pill switch when none
/// is given). A click flips `isOn` and fires `onValueChanged`.
class Toggle final : public Widget {
public:
    static constexpr std::string_view kTypeName = "Toggle";
    static void RegisterFields(Fields<Toggle>& f);

    bool isOn = false;                          ///< The state; writable at any time (fires no event).
    std::string onImage;                        ///< Texture shown while on (content path); empty for the pill.
    std::string offImage;                       ///< Texture shown while off (content path); empty for the pill.
    Color onColor{0.30f, 0.76f, 0.35f, 1.0f};   ///< Tint (or pill colour) while on, display RGBA.
    Color offColor{0.79f, 0.81f, 0.84f, 1.0f};  ///< Tint (or pill colour) while off, display RGBA.

    /// Fired with the new state after a click, while the screens' frame begins.
    Event<bool> onValueChanged;

    WidgetKind Kind() const override { return WidgetKind::Toggle; }
};

/// The enabled screens of one scene, for the screens' frame to build.
class ScreenSet : public SceneSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Screens;  ///< its place in the frame loop
    /// Made by `Scene::GetSystem`.
    explicit ScreenSet(Scene&) {}
    /// The enabled screens, lowest `sortOrder` first (ties: in the order they were enabled).
    std::vector<Screen*> Ordered() const;

private:
    friend class Screen;
    std::vector<Screen*> screens_;
};

/// Adds the screen components (Screen, Panel, Label, Button, Image, TextInput,
/// Toggle) and the JoystickMover to a registry.
void RegisterScreenComponents(ComponentRegistry& registry);

}  // namespace engine
