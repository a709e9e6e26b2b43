#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/areas/Unlockable.h"

namespace engine {
class SceneObject;
class WorldLabel;
}  // namespace engine

namespace game {

class Block;

/// The server machine of the server room: once unlocked it puts out one server
/// model at a time at its output. The unlock is paid into the ObjectLock with the
/// same key. The waiting server is bought like a lock: the player's pay-in drives
/// the purchase through Unlockable (the price is `serverRemain`), and once it is
/// paid the player takes the server off the output (TakeServer) into free hands.
class Manufacture final : public engine::Component, public Unlockable {
public:
    static constexpr std::string_view kTypeName = "Manufacture";
    /// Scene fields: holder, manufacture, serverTemplate, unlockPrice, unlockText, serverPrice, serverText.
    static void RegisterFields(engine::Fields<Manufacture>& f);

    /// Game seconds between two looks at the output.
    static constexpr double kSpawnCheckDelay = 1.0;
    /// Game seconds a new server takes to slide out.
    static constexpr float kSlideSeconds = 0.75f;
    /// Where along its local Z the new server stops [m].
    static constexpr float kSlideTo = 0.06f;

    std::string dataKey;                               ///< "<area> <own name>", built on creation
    engine::Ref<engine::SceneObject> holder;           ///< the unlock pad, shown while locked
    engine::Ref<engine::SceneObject> manufacture;      ///< the machine model, shown once unlocked
    engine::Ref<engine::SceneObject> serverTemplate;   ///< inactive server model; copies go next to it
    std::vector<engine::Ref<engine::SceneObject>> serverList;  ///< servers waiting at the output (at most one)
    int32_t unlockPrice = 0;                           ///< cash; replaced at start by the stored remaining price
    engine::Ref<engine::WorldLabel> unlockText;        ///< "$" and the remaining unlock price
    int32_t serverPrice = 0;                           ///< cash for one server [Limit: >= 0]
    engine::Ref<engine::WorldLabel> serverText;        ///< "$" and what the waiting server still costs
    engine::Ref<Block> block;                          ///< the nearest area above, found at start
    int32_t serverRemain = 0;                          ///< cash still to pay for the waiting server; stored

    /// Starts the production loop, unless it runs already.
    void StartSpawnServer();
    /// Whether the machine is unlocked (its stored flag, or its lock opened this session).
    bool IsUnlocked() const { return unlocked_; }
    /// Whether a finished server waits at the output.
    bool HasServerReady() const;
    /// Takes the waiting server off the output (the caller owns it now) and asks the
    /// full price for the next one; null when none waits.
    engine::SceneObject* TakeServer();
    /// Stores `serverRemain` and shows it.
    void SaveServerRemain();

    // --- buying the waiting server (the player's pay-in) ---------------------------
    /// `serverRemain`.
    int32_t RemainingPrice() const override { return serverRemain; }
    /// `serverPrice`, or the remaining one if that is more.
    int32_t FullPrice() const override { return std::max(serverPrice, serverRemain); }
    /// As a lock's: 100 above 1000, 5 from 101, else 1.
    int32_t PaymentStep() const override;
    /// Lowers `serverRemain` by `paid`, stores and shows it.
    void TakePayment(int32_t paid) override;
    /// The server is paid for: it waits for the buyer's free hands; nothing else to do.
    void Unlock() override {}

    /// Builds the data key.
    void OnCreate() override;
    /// Restores the unlocked look and starts producing, or shows the remaining price.
    void OnStart() override;

private:
    void BecomeUnlocked();
    void ShowServerPrice();
    engine::Routine SpawnServer();
    void SpawnOne();

    bool unlocked_ = false;
    bool producing_ = false;
};

}  // namespace game
