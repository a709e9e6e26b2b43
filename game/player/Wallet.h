#pragma once

#include <cstdint>

#include "engine/time/Routine.h"

namespace game {

/// Where a station pays for a finished service: the player's wallet, published in
/// the scene (`Scene::Published<Wallet>()`). Stations see only this, so they need
/// nothing of the player.
class Wallet {
public:
    /// Routine for the paying station to run: `amount` coins into the wallet, one per
    /// 0.05 s, with a coin jingle on odd coins when `playSound`. [Limit: amount >= 0]
    virtual engine::Routine GetCash(int32_t amount, bool playSound) = 0;

protected:
    ~Wallet() = default;
};

}  // namespace game
