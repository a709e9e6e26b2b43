#pragma once

#include <cstdint>

namespace game {

/// Something the player opens by paying its price in on its pad (an object lock,
/// a bed). The player's one pay-in routine drives it through this; the owner keeps
/// its own price, label, stored keys and unlock step.
class Unlockable {
public:
    /// Cash still to pay in. [Limit: >= 0 once paying started]
    virtual int32_t RemainingPrice() const = 0;
    /// The whole price, before anything was paid in (also in an earlier session).
    virtual int32_t FullPrice() const = 0;
    /// The most one payment step takes at the current price.
    virtual int32_t PaymentStep() const = 0;
    /// Takes `paid` off the price, stores the remaining price and shows it. [Limit: <= RemainingPrice()]
    virtual void TakePayment(int32_t paid) = 0;
    /// The unlock step once the price is paid: the unlocked look, the stored flag, a vibration.
    virtual void Unlock() = 0;

protected:
    ~Unlockable() = default;
};

}  // namespace game
