#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class SceneObject;
class WorldLabel;
}  // namespace engine

namespace game {

class Block;

/// A server rack: a fixed row of slots, each holding a server that runs for a
/// while once switched on. While servers run, the rack mints token coins onto its
/// stack, up to 50 per running server, at the area's "MiningSpeed" rate. The player
/// racks a carried server by walking into it (AddToLast) and collects the stack
/// coin by coin, each worth `coinValue` tokens. The unlock is paid into the
/// ObjectLock with the same key.
class ServerRack final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ServerRack";
    /// Scene fields: coinTemplate, holder, rack, server, coin, unlockPrice, unlockText,
    /// serverNumText, activedCount, coinValue, coinValueText.
    static void RegisterFields(engine::Fields<ServerRack>& f);

    /// Coins each running server allows on the stack.
    static constexpr int32_t kMaxCoinPerServer = 50;
    /// Game seconds between two coins at a "MiningSpeed" value of 1.
    static constexpr double kMiningPeriod = 1.5;
    /// Height of one pair of coins on the stack [m].
    static constexpr float kCoinRise = 0.085f;
    /// Distance of each coin column from the template, along local Z [m].
    static constexpr float kColumnOffset = 0.32f;
    /// Largest random turn of a coin about its vertical axis [degrees].
    static constexpr float kCoinTurnDegrees = 7.0f;

    std::string dataKey;                              ///< "<area> <own name>", built on creation
    engine::Ref<engine::SceneObject> coinTemplate;    ///< inactive coin model under `coin`
    engine::Ref<engine::SceneObject> holder;          ///< the unlock pad, shown while locked
    engine::Ref<engine::SceneObject> rack;            ///< the rack model, shown once unlocked
    engine::Ref<engine::SceneObject> server;          ///< parent of the slots: one server per child
    engine::Ref<engine::SceneObject> coin;            ///< parent of the coin stack
    int32_t unlockPrice = 0;                          ///< cash; replaced at start by the stored remaining price
    engine::Ref<engine::WorldLabel> unlockText;       ///< "$" and the remaining unlock price
    engine::Ref<engine::WorldLabel> serverNumText;    ///< "running/slots", every frame
    int32_t activedCount = 0;                         ///< servers on; stored under "_activedCount" [Limit: 0..slots]
    std::vector<engine::Ref<engine::SceneObject>> coinList;  ///< the coin stack, bottom first; not stored
    float coinValue = 0.0f;                           ///< tokens credited for one collected coin [Limit: >= 0]
    engine::Ref<engine::WorldLabel> coinValueText;    ///< optional; shows `coinValue` per coin
    engine::Ref<Block> block;                         ///< the nearest area above, found at start

    /// Number of slots (children of `server`).
    int32_t SlotCount() const;
    /// True when every slot's server is on.
    bool IsFull() const;
    /// World position of the first empty slot; the first slot's when none is empty
    /// (the origin when the rack has no slots).
    glm::vec3 GetLastPosition() const;
    /// Switches on the server of the first empty slot and stores the count; nothing on a full rack.
    void AddToLast();
    /// One server fewer (not below 0), stored.
    void RemoveOne();
    /// Takes the top coin off the stack (detached, the caller owns it); null when empty.
    engine::SceneObject* GetLastCoin();

    /// Builds the data key.
    void OnCreate() override;
    /// Restores the unlocked look and the running servers, then starts mining.
    void OnStart() override;
    /// Shows "running/slots".
    void OnFrame() override;

private:
    engine::SceneObject* Slot(int32_t index) const;
    engine::Routine Mining();
    void MintCoin();
};

}  // namespace game
