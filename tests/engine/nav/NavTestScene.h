#pragma once

// Small builders for navigation tests: floors with their top at y = 0, boxes
// standing on them, walkers, and a stepper on game time.

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavBlocker.h"
#include "engine/nav/NavFloor.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavWorld.h"

namespace navtest {

constexpr double kFrame = 1.0 / 60.0;

/// A floor slab of `width` x `depth` centred on (x, z), its top at y = `top`.
inline engine::SceneObject* AddFloor(engine::Scene& scene, float x, float z, float width, float depth,
                                     float top = 0.0f) {
    engine::SceneObject* o = scene.CreateObject("Floor");
    o->SetPosition({x, top, z});
    auto* floor = o->AddComponent<engine::NavFloor>();
    floor->size = {width, 0.2f, depth};
    floor->center = {0.0f, -0.1f, 0.0f};
    return o;
}

/// A box of `size` standing on the floor, centred on (x, z), turned by `yaw` degrees.
inline engine::SceneObject* AddBlocker(engine::Scene& scene, float x, float z, glm::vec3 size, float yaw = 0.0f) {
    engine::SceneObject* o = scene.CreateObject("Blocker");
    o->SetPosition({x, 0.0f, z});
    o->SetEuler({0.0f, yaw, 0.0f});
    auto* blocker = o->AddComponent<engine::NavBlocker>();
    blocker->size = size;
    blocker->center = {0.0f, size.y * 0.5f, 0.0f};
    return o;
}

/// A walker standing at `at`, walking at `speed` units/s.
inline engine::NavAgent* AddWalker(engine::Scene& scene, glm::vec3 at, float speed = 1.5f) {
    engine::SceneObject* o = scene.CreateObject("Walker");
    o->SetPosition(at);
    auto* agent = o->AddComponent<engine::NavAgent>();
    agent->speed = speed;
    return agent;
}

/// Steps frames of 1/60 s until `done` or `maxSeconds` of frames; returns the frame seconds stepped.
inline double StepUntil(engine::Scene& scene, const std::function<bool()>& done, double maxSeconds) {
    double elapsed = 0.0;
    while (!done() && elapsed < maxSeconds) {
        scene.Step(kFrame);
        elapsed += kFrame;
    }
    return elapsed;
}

}  // namespace navtest
