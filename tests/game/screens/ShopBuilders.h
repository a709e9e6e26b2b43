#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Widgets.h"
#include "game/screens/CharacterLook.h"
#include "game/screens/ItemButton.h"
#include "game/screens/PlayerShop.h"

// The shop's pieces built in code: a player model and a row of character entries.
namespace game_test {

inline const std::vector<std::string> kFigureParts = {"Body", "ArmL", "ArmR", "LegL", "LegR",
                                                      "Cap",  "Brim", "ShoeL", "ShoeR"};

/// The colours of test character `i`: each part a different shade per character.
inline engine::Color LookColor(int i, float part) {
    return engine::Color{0.1f * static_cast<float>(i), part, 1.0f - part, 1.0f};
}

/// A model with one renderer per figure part.
inline engine::SceneObject* AddModel(engine::Scene& scene, const std::string& name) {
    engine::SceneObject* model = scene.CreateObject(name);
    for (const std::string& part : kFigureParts) scene.CreateObject(part, model)->AddComponent<engine::MeshRenderer>();
    return model;
}

/// The color a part of `model` shows.
inline engine::Color PartColor(engine::SceneObject& model, const std::string& part) {
    return model.FindChild(part)->GetComponent<engine::MeshRenderer>()->GetColor();
}

/// A shop with `count` entries under "Shop/Row", dressing "PlayerModel".
struct ShopScene {
    ShopScene(engine::Scene& scene, int count) {
        player = AddModel(scene, "PlayerModel");
        engine::SceneObject* object = scene.CreateObject("Shop");
        object->SetActive(false);  // the entries exist before the shop is created
        shop = object->AddComponent<game::PlayerShop>();
        shop->playerColor = player;
        shop->shoeColor = player;
        engine::SceneObject* row = scene.CreateObject("Row", object);
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* entry = scene.CreateObject("Character" + std::to_string(i), row);
            entry->AddComponent<engine::Button>();
            entry->AddComponent<game::ItemButton>()->index = i;
            auto* look = entry->AddComponent<game::CharacterLook>();
            look->bodyColor = LookColor(i, 0.2f);
            look->legColor = LookColor(i, 0.4f);
            look->capColor = LookColor(i, 0.6f);
            look->shoeColor = LookColor(i, 0.8f);
            scene.CreateObject("Highlight", entry)->AddComponent<engine::Image>();
            scene.CreateObject("Lock", entry);
            engine::SceneObject* preview = scene.CreateObject("Preview", entry);
            scene.CreateObject("Body", preview)->AddComponent<engine::Panel>();
            shop->characterButtons.emplace_back(entry);
        }
        object->SetActive(true);
    }
    engine::SceneObject& Entry(int i) { return *shop->characterButtons[static_cast<size_t>(i)]; }
    bool Clickable(int i) { return Entry(i).GetComponent<engine::Button>()->interactable; }
    bool Highlighted(int i) { return Entry(i).FindChild("Highlight")->ActiveSelf(); }
    void Click(int i) { Entry(i).GetComponent<game::ItemButton>()->Select(i); }

    engine::SceneObject* player;
    game::PlayerShop* shop;
};

}  // namespace game_test
