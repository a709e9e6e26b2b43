#pragma once

#include <cstdint>
#include <string>

namespace engine {
class SceneObject;
}

// What every unlockable owner (areas, object locks, beds, server machines and
// racks) shares: its data key, the switch to the unlocked look and the price label.

namespace game {

class Block;

/// The area owning `object`: the nearest Block on it or its ancestors; null when none.
Block* OwningBlock(const engine::SceneObject& object);

/// A station's data key: the owning area's name, a blank, the station's own name
/// (an empty area name when no area encloses it).
std::string StationKeyOf(const engine::SceneObject& station);

/// The unlocked look: hides the lock and the holder, shows the content; each only if set.
void ShowUnlockedLook(engine::SceneObject* lockObj, engine::SceneObject* holderObj, engine::SceneObject* content);

/// The most one payment step into a lock takes at `price`: `largeStep` above 1000,
/// 5 from 101 to 1000, else 1.
int32_t PaymentStepAt(int32_t price, int32_t largeStep);

/// A price label: the formatted price, after "$" when `withCurrency`.
std::string PriceText(int32_t price, bool withCurrency);

}  // namespace game
