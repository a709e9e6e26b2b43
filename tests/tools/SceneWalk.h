#pragma once

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace testing_support {

/// Every object of the scene, active or not, roots and all their descendants.
inline std::vector<engine::SceneObject*> EveryObject(engine::Scene& scene) {
    std::vector<engine::SceneObject*> out, open;
    for (size_t i = 0; i < scene.RootCount(); ++i) open.push_back(scene.Root(i));
    while (!open.empty()) {
        engine::SceneObject* o = open.back();
        open.pop_back();
        out.push_back(o);
        for (size_t i = 0; i < o->ChildCount(); ++i) open.push_back(o->Child(i));
    }
    return out;
}

}  // namespace testing_support
