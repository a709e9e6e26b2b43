#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Color.h"

namespace engine {
class Button;
class Scene;
}

// What the hire and upgrade panels share: paying a price out of the player's
// wallet, stored at once, and the look of a price button the wallet cannot cover.
namespace game {

/// True when the scene's player holds at least `price` cash.
bool CanAfford(const engine::Scene& scene, int32_t price);
/// Takes `price` from the player's wallet, stores the new total under "TotalCash"
/// at once and runs `buy` (what the price pays for) in the same save transaction;
/// false, changing nothing, without a player or enough cash.
bool PayFromWallet(engine::Scene& scene, int32_t price, const std::function<void()>& buy);
/// Paints `button` in `face` when affordable, else in the greyed "cash short" colour;
/// it stays pressable (a press then closes the panel).
void ShowAffordable(engine::Button& button, engine::Color face, bool affordable);

}  // namespace game
