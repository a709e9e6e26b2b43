/*
 * Recolours a figure by walking its object tree and matching part names. The public paint methods
 * hand a list of names and one stored colour to Paint, which recurses through the children and
 * calls PaintOne on a match. No parts are cached, so each call searches the whole subtree again.
 */
#include "game/screens/CharacterLook.h"

#include <initializer_list>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {

void PaintOne(engine::SceneObject& part, engine::Color color) {
    if (auto* renderer = part.GetComponent<engine::MeshRenderer>()) renderer->SetColor(color);
    if (auto* panel = part.GetComponent<engine::Panel>()) panel->color = color;
}

// Every descendant of `root` (inactive ones too) whose name is one of `names`.
void Paint(engine::SceneObject& root, std::initializer_list<std::string_view> names, engine::Color color) {
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        engine::SceneObject& child = *root.Child(i);
        for (std::string_view name : names)
            if (child.Name() == name) PaintOne(child, color);
        // Goes below matched parts too, so a "Brim" nested under "Cap" is still reached; the root
        // itself is never compared.
        Paint(child, names, color);
    }
}

}  // namespace

void CharacterLook::RegisterFields(engine::Fields<CharacterLook>& f) {
    f.Add("bodyColor", &CharacterLook::bodyColor);
    f.Add("legColor", &CharacterLook::legColor);
    f.Add("capColor", &CharacterLook::capColor);
    f.Add("shoeColor", &CharacterLook::shoeColor);
}

void CharacterLook::PaintOutfit(engine::SceneObject& root) const {
    Paint(root, {"Body", "ArmL", "ArmR"}, bodyColor);
    Paint(root, {"LegL", "LegR"}, legColor);
    Paint(root, {"Cap", "Brim"}, capColor);
}

void CharacterLook::PaintShoes(engine::SceneObject& root) const { Paint(root, {"ShoeL", "ShoeR"}, shoeColor); }

}  // namespace game
