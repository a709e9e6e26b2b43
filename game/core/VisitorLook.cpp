/*
 * Copies colours between figures by way of one table, kRoles, that ties each colour member to the
 * names of the parts wearing it. Of and DressOn share the walk in ForEachPart, so what one reads
 * the other can paint. The figure's root object is not matched itself, and luggage is left to the
 * caller.
 */
#include "game/core/VisitorLook.h"

#include <array>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {

using Part = std::optional<engine::Color> VisitorLook::*;

struct Role {
    Part colour;
    std::array<std::string_view, 4> names;  // "" pads the shorter lists
};

// A new colour member needs a row here to be read and painted, and a test in Empty.
constexpr Role kRoles[] = {
    {&VisitorLook::skin, {"Head", "HandL", "HandR", ""}},
    {&VisitorLook::hair, {"Hair", "", "", ""}},
    {&VisitorLook::shirt, {"Body", "ArmL", "ArmR", ""}},
    {&VisitorLook::trousers, {"LegL", "LegR", "ThighL", "ThighR"}},
    {&VisitorLook::shoes, {"ShoeL", "ShoeR", "", ""}},
};

const Role* RoleOf(std::string_view partName) {
    // A nameless object would otherwise match the padding of a shorter list and be coloured.
    if (partName.empty()) return nullptr;
    for (const Role& role : kRoles)
        for (std::string_view name : role.names)
            if (name == partName) return &role;
    return nullptr;
}

// Depth first, inactive parts too: a figure is often hidden while it is dressed.
template <class Visit>
void ForEachPart(const engine::SceneObject& root, const Visit& visit) {
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        engine::SceneObject& child = *root.Child(i);
        const Role* role = RoleOf(child.Name());
        engine::MeshRenderer* renderer = role ? child.GetComponent<engine::MeshRenderer>() : nullptr;
        if (renderer) visit(*role, *renderer);
        ForEachPart(child, visit);
    }
}

}  // namespace

VisitorLook VisitorLook::Of(const engine::SceneObject& figure) {
    VisitorLook look;
    ForEachPart(figure, [&look](const Role& role, const engine::MeshRenderer& renderer) {
        std::optional<engine::Color>& colour = look.*role.colour;
        // The first part met gives the colour: if "Head" comes before "HandL", a different hand
        // colour is ignored.
        if (!colour) colour = renderer.GetColor();
    });
    return look;
}

void VisitorLook::DressOn(engine::SceneObject& figure) const {
    ForEachPart(figure, [this](const Role& role, engine::MeshRenderer& renderer) {
        const std::optional<engine::Color>& colour = this->*role.colour;
        if (colour) renderer.SetColor(*colour);
    });
}

// Luggage index 0 is a known piece, so only negative values count as none.
bool VisitorLook::Empty() const { return !skin && !hair && !shirt && !trousers && !shoes && luggage < 0; }

}  // namespace game
