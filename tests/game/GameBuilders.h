#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/Volume.h"
#include "game/areas/Block.h"
#include "game/player/CarryHolder.h"
#include "game/player/CarryPerson.h"
#include "game/player/PlayerController.h"

// Small pieces of the complex, built in code for the game's tests.
namespace game_test {

/// A root trigger volume: a box of full extents `size`, tagged `tag`.
inline engine::SceneObject* AddVolume(engine::Scene& scene, std::string name, std::string tag, glm::vec3 at,
                                      engine::SceneObject* parent = nullptr, glm::vec3 size = glm::vec3(2.0f)) {
    engine::SceneObject* o = scene.CreateObject(std::move(name), parent);
    o->SetTag(std::move(tag));
    o->SetPosition(at);
    auto* box = o->AddComponent<engine::BoxVolume>();
    box->size = size;
    box->isTrigger = true;
    return o;
}

/// An area: a root object with a Block.
inline game::Block* AddArea(engine::Scene& scene, std::string name) {
    return scene.CreateObject(std::move(name))->AddComponent<game::Block>();
}

/// A pick-up volume "<kind>Trigger" in `area`, with "Objs/<kind>" as its model.
inline engine::SceneObject* AddPickUp(engine::Scene& scene, game::Block* area, const std::string& kind, glm::vec3 at) {
    engine::SceneObject* volume = AddVolume(scene, kind + "Trigger", "Trigger", at, &area->Object());
    engine::SceneObject* objs = scene.CreateObject("Objs", volume);
    scene.CreateObject(kind, objs)->SetLocalPosition({0.0f, 0.5f, 0.0f});
    return volume;
}

/// What every carrier (the player, staff) is built of: a capsule body and a
/// "Holder" with hidden templates for `kinds` and "Person" (with its CarryPerson
/// and "virus" marker). Returns the body.
inline engine::CapsuleVolume* AddCarrierBody(engine::Scene& scene, engine::SceneObject* carrier,
                                             const std::vector<std::string>& kinds) {
    auto* body = carrier->AddComponent<engine::CapsuleVolume>();
    body->radius = 0.3f;
    body->height = 1.8f;
    engine::SceneObject* holder = scene.CreateObject("Holder", carrier);
    holder->SetLocalPosition({0.0f, 1.0f, 0.5f});
    holder->AddComponent<game::CarryHolder>();
    for (const std::string& kind : kinds) scene.CreateObject(kind, holder)->SetActive(false);
    engine::SceneObject* person = scene.CreateObject("Person", holder);
    auto* marker = person->AddComponent<game::CarryPerson>();
    marker->virus = scene.CreateObject("virus", person);
    marker->virus->SetActive(false);
    person->SetActive(false);
    return body;
}

/// The player at `at`: a capsule body, a PlayerController and a "Holder" with hidden
/// templates for `kinds` and "Person" (with its CarryPerson and "virus" marker).
inline game::PlayerController* AddPlayer(engine::Scene& scene, glm::vec3 at = glm::vec3(0.0f),
                                         const std::vector<std::string>& kinds = {"Passport", "Pliers", "Drug"}) {
    engine::SceneObject* player = scene.CreateObject("Player");
    player->SetPosition(at);
    AddCarrierBody(scene, player, kinds);
    return player->AddComponent<game::PlayerController>();
}

/// Takes every entry out of `list` of `area` through `reserve` (a Block operation), as
/// visitors heading for them would.
template <class T>
void ReserveEvery(game::Block& area, const game::StationList<T, game::Block>& list,
                  void (game::Block::*reserve)(const T*)) {
    const std::vector<engine::Ref<T>> entries = list.Items();
    for (const engine::Ref<T>& entry : entries) (area.*reserve)(entry.Get());
}

/// Counts the carried entries named `kind` (dead entries excluded).
inline int CountCarried(const game::PlayerController& player, const std::string& kind) {
    int n = 0;
    for (const auto& entry : player.listCarry) n += entry && entry->Name() == kind;
    return n;
}

}  // namespace game_test
