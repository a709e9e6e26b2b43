#include "game/screens/Purchase.h"

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Widgets.h"
#include "game/core/SaveKeys.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {

constexpr engine::Color kCashShort{0.72f, 0.75f, 0.80f, 1.0f};

}  // namespace

bool CanAfford(const engine::Scene& scene, int32_t price) {
    const PlayerController* player = PlayerController::In(scene);
    return player && player->cashAmount >= price;
}

bool PayFromWallet(engine::Scene& scene, int32_t price, const std::function<void()>& buy) {
    PlayerController* player = PlayerController::In(scene);
    if (!player || player->cashAmount < price) return false;
    // One transaction: stored apart, a kill between the two kept the cash paid and
    // not the worker or level it bought.
    engine::KeyValueStore& store = scene.Store();
    store.Batch([&] {
        // The live wallet, which payouts and payments also change in place: nothing
        // holds an older copy that a later save could write back over this one.
        player->cashAmount -= price;
        save::WriteTotalCash(store, player->cashAmount);
        buy();
    });
    return true;
}

void ShowAffordable(engine::Button& button, engine::Color face, bool affordable) {
    button.color = affordable ? face : kCashShort;
}

}  // namespace game
