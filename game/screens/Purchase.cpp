#include "game/screens/Purchase.h"

#include "engine/core/Scene.h"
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

bool PayFromWallet(engine::Scene& scene, int32_t price) {
    PlayerController* player = PlayerController::In(scene);
    if (!player || player->cashAmount < price) return false;
    // The live wallet, which payouts and payments also change in place: nothing
    // holds an older copy that a later save could write back over this one.
    player->cashAmount -= price;
    save::WriteTotalCash(player->GetScene().Store(), player->cashAmount);
    return true;
}

void ShowAffordable(engine::Button& button, engine::Color face, bool affordable) {
    button.color = affordable ? face : kCashShort;
}

}  // namespace game
