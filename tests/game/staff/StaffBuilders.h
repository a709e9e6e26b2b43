#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/Volume.h"
#include "game/areas/Block.h"
#include "game/player/CarryHolder.h"
#include "game/player/CarryPerson.h"
#include "tests/game/GameBuilders.h"

// Staff built in code: a body that sets off trigger volumes and a holder with
// the templates of `kinds` and "Person". No navigation agent: tests move them.
namespace game_test {

/// A staff member of kind `W` in `area` at `at`.
template <class W>
W* AddStaff(engine::Scene& scene, game::Block* area, glm::vec3 at, const std::vector<std::string>& kinds,
            const std::string& name = "Staff") {
    engine::SceneObject* staff = scene.CreateObject(name, &area->Object());
    staff->SetPosition(at);
    AddCarrierBody(scene, staff, kinds)->center = {0.0f, 0.9f, 0.0f};
    return staff->AddComponent<W>();
}

/// A plain point named `name` in `area` at `at`, listed in the area's `objTargets`.
inline engine::SceneObject* AddFetchPoint(engine::Scene& scene, game::Block* area, const std::string& name,
                                          glm::vec3 at) {
    engine::SceneObject* point = scene.CreateObject(name, &area->Object());
    point->SetPosition(at);
    area->objTargets.emplace_back(point);
    return point;
}

}  // namespace game_test
