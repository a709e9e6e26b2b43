/*
 * Ties a server's time in use to its object being active. Each enable starts the blinking and puts
 * AutoRemove on a fresh timer; when that fires, the object goes inactive and the rack above it is
 * told to count one server less. The rack and light are looked up on the first enable alone and
 * kept as references that are tested again at each use.
 */
#include "game/mining/Server.h"

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Names.h"
#include "game/mining/ServerRack.h"

namespace game {

void Server::RegisterFields(engine::Fields<Server>& f) {
    f.Method(std::string(calls::kAutoRemove), &Server::AutoRemove);
}

void Server::TakeLight() {
    if (lightTaken_) return;
    lightTaken_ = true;
    serverRack = Object().GetComponentInParent<ServerRack>();
    engine::SceneObject* light = Object().FindChild(children::kLight);
    engine::MeshRenderer* renderer = light ? light->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) return;
    // Every server blinks on its own beat, so none may share its light's material.
    if (engine::Material* shared = renderer->SharedMaterial())
        renderer->SetSharedMaterial(std::make_shared<engine::Material>(*shared));
    lightStatus = renderer;
    renderer->SetColor(kGreen);
}

void Server::OnEnable() {
    TakeLight();
    StartRoutine(Blink());
    // Cancelling first leaves one pending removal after a re-enable, counted from the latest
    // switch-on.
    CancelInvoke(calls::kAutoRemove);
    Invoke(calls::kAutoRemove, calls::kAutoRemoveDelay);
}

engine::Routine Server::Blink() {
    // Together with the next wait, the first grey comes 0.5 to 2.5 s after switching on.
    co_await engine::Wait{static_cast<double>(GetScene().Rng().Range(0.0f, kMaxBlinkOffset))};
    co_await engine::Wait{kBlinkPhase};
    for (;;) {
        if (engine::MeshRenderer* light = lightStatus.Get()) light->SetColor(kGrey);
        co_await engine::Wait{kBlinkPhase};
        if (engine::MeshRenderer* light = lightStatus.Get()) light->SetColor(kGreen);
        co_await engine::Wait{kBlinkPhase};
    }
}

void Server::AutoRemove() {
    Object().SetActive(false);
    if (ServerRack* rack = serverRack.Get()) rack->RemoveOne();
}

}  // namespace game
