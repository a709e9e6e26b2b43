/*
 * Lists the fields of the screen and widget components, registers the component types, and keeps
 * the scene's set of enabled screens. A Screen adds itself to the ScreenSet when enabled and takes
 * itself out when disabled, and Ordered sorts that set by sortOrder. FilterFieldText stands apart
 * and reduces a text to what a numeric field accepts.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/ui/JoystickMover.h"

namespace engine {

void Screen::RegisterFields(Fields<Screen>& f) {
    f.Add("referenceResolution", &Screen::referenceResolution);
    f.Add("scaleMode", &Screen::scaleMode);
    f.Add("match", &Screen::match);
    f.Add("sortOrder", &Screen::sortOrder);
}

void Screen::OnEnable() {
    // The set holds a plain pointer, so OnDisable has to run before the screen is destroyed or the
    // entry would dangle.
    GetScene().GetSystem<ScreenSet>().screens_.push_back(this);
}

void Screen::OnDisable() {
    // Uses FindSystem and tests the result, so a scene without a set leaves nothing to remove.
    if (ScreenSet* set = GetScene().FindSystem<ScreenSet>()) std::erase(set->screens_, this);
}

std::vector<Screen*> ScreenSet::Ordered() const {
    // Sorting a copy leaves screens_ in the order of enabling, which breaks ties: A, B, C with
    // sortOrder 1, 0, 1 come out as B, A, C. A changed sortOrder counts from the next call.
    std::vector<Screen*> ordered = screens_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Screen* a, const Screen* b) { return a->sortOrder < b->sortOrder; });
    return ordered;
}

void Panel::RegisterFields(Fields<Panel>& f) {
    // Placement fields are shared by the widgets, so each of them adds these first and then its
    // own.
    AddPlacementFields(f);
    f.Add("color", &Panel::color);
    f.Add("cornerRadius", &Panel::cornerRadius);
    f.Add("shadow", &Panel::shadow);
    f.Add("blocksPresses", &Panel::blocksPresses);
}

void Label::RegisterFields(Fields<Label>& f) {
    AddPlacementFields(f);
    f.Add("text", &Label::text);
    f.Add("color", &Label::color);
    f.Add("fontSize", &Label::fontSize);
    f.Add("align", &Label::align);
    f.Add("wrap", &Label::wrap);
    f.Add("outlineColor", &Label::outlineColor);
}

void Button::RegisterFields(Fields<Button>& f) {
    AddPlacementFields(f);
    f.Add("text", &Button::text);
    f.Add("color", &Button::color);
    f.Add("textColor", &Button::textColor);
    f.Add("fontSize", &Button::fontSize);
    f.Add("cornerRadius", &Button::cornerRadius);
    f.Add("icon", &Button::icon);
    f.Add("interactable", &Button::interactable);
}

void Image::RegisterFields(Fields<Image>& f) {
    AddPlacementFields(f);
    f.Add("texture", &Image::texture);
    f.Add("color", &Image::color);
    f.Add("cornerRadius", &Image::cornerRadius);
    f.Add("blocksPresses", &Image::blocksPresses);
    f.Add("rotation", &Image::rotation);
}

void TextInput::RegisterFields(Fields<TextInput>& f) {
    AddPlacementFields(f);
    f.Add("text", &TextInput::text);
    f.Add("placeholder", &TextInput::placeholder);
    f.Add("color", &TextInput::color);
    f.Add("textColor", &TextInput::textColor);
    f.Add("fontSize", &TextInput::fontSize);
    f.Add("cornerRadius", &TextInput::cornerRadius);
    f.Add("maxLength", &TextInput::maxLength);
    f.Add("content", &TextInput::content);
}

std::string FilterFieldText(TextContent content, std::string_view text) {
    if (content == TextContent::Any) return std::string(text);
    std::string kept;
    bool point = false;
    for (char c : text) {
        // Works byte by byte, yet cannot leave half a character behind: the bytes of a multi-byte
        // UTF-8 character all fall outside '0'..'9' and are dropped together. A minus sign goes
        // too, so "-3a" becomes "3".
        if (c >= '0' && c <= '9') {
            kept += c;
        } else if (content == TextContent::Decimal && (c == '.' || c == ',') && !point) {
            // A comma is stored as a point, and later separators are dropped while their digits
            // stay: "1,5.2" becomes "1.52". Content other than Any and Decimal loses the first
            // separator as well.
            kept += '.';
            point = true;
        }
    }
    return kept;
}

void Toggle::RegisterFields(Fields<Toggle>& f) {
    AddPlacementFields(f);
    f.Add("isOn", &Toggle::isOn);
    f.Add("onImage", &Toggle::onImage);
    f.Add("offImage", &Toggle::offImage);
    f.Add("onColor", &Toggle::onColor);
    f.Add("offColor", &Toggle::offColor);
}

void RegisterScreenComponents(ComponentRegistry& registry) {
    registry.Register<Screen>();
    registry.Register<Panel>();
    registry.Register<Label>();
    registry.Register<Button>();
    registry.Register<Image>();
    registry.Register<TextInput>();
    registry.Register<Toggle>();
    registry.Register<JoystickMover>();
}

}  // namespace engine
