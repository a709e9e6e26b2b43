#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "game/areas/Unlockable.h"

namespace engine {
class SceneObject;
class WorldLabel;
}  // namespace engine

namespace game {

/// A locked object of an area: shows a lock and a price holder until the player
/// has paid its price in on its "ObjectTrigger" pad (PlayerController::UnlockObject),
/// then shows its content for good. Remaining price and flag are stored under its key.
class ObjectLock final : public engine::Component, public Unlockable {
public:
    static constexpr std::string_view kTypeName = "ObjectLock";
    /// Scene fields: lockObj, holderObj, blockObj, unlockPrice, unlockText.
    static void RegisterFields(engine::Fields<ObjectLock>& f);

    std::string dataKey;                          ///< "<area> <own name>", built on creation
    engine::Ref<engine::SceneObject> lockObj;     ///< optional lock visual, shown while locked
    engine::Ref<engine::SceneObject> holderObj;   ///< price holder, shown while locked
    engine::Ref<engine::SceneObject> blockObj;    ///< optional content, shown once unlocked
    int32_t unlockPrice = 0;                      ///< cash; replaced at start by the stored remaining price
    engine::Ref<engine::WorldLabel> unlockText;   ///< optional; "$" and the remaining price
    /// Fired once by the unlock step, after the flag is stored: what the lock opens
    /// (a server machine, a rack) starts working without waiting for the next scene start.
    engine::Event<> onUnlock;

    /// True when the lock is set and hidden; else when the content is set, whether it is shown.
    bool IsUnlock() const;
    /// The unlock step: hides holder and lock, shows the content, stores the flag, vibrates.
    void Unlock() override;
    /// Writes "$" and the remaining price to the label, if set.
    void ShowPrice();
    /// `unlockPrice`.
    int32_t RemainingPrice() const override { return unlockPrice; }
    /// The scene's price, or the remaining one if that is more.
    int32_t FullPrice() const override { return std::max(fullPrice_, unlockPrice); }
    /// 100 above a price of 1000, 5 from 101, else 1.
    int32_t PaymentStep() const override;
    /// Lowers the price by `paid`, stores and shows it.
    void TakePayment(int32_t paid) override;

    /// Builds the data key, before any component starts.
    void OnCreate() override;
    /// Restores the unlocked look or the remaining price.
    void OnStart() override;

private:
    int32_t fullPrice_ = 0;  // the scene's price, before the stored remaining price replaced it
};

}  // namespace game
