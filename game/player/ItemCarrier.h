#pragma once

namespace game {

/// Whoever brings carried items to stations: the player, and staff. A station that
/// used the carried top item (a passport handed over, a served request) finds the
/// carrier on the serving scene object (`GetComponent<ItemCarrier>()`) and tells it
/// through this, without knowing which kind of carrier it is.
class ItemCarrier {
public:
    /// The station used the top item: the carrier removes and destroys it and goes on.
    virtual void FinishDeliverObj() = 0;
    /// Whether this carrier is the player: services it finished pay with a coin jingle.
    virtual bool IsPlayer() const = 0;

protected:
    ~ItemCarrier() = default;
};

}  // namespace game
