/*
 * Keeps a rack's running servers and its stack of minted coins, and stores the server count
 * whenever it changes. At start it restores that count or the remaining unlock price, then starts
 * an endless minting routine that reads the current count on each turn. AddToLast and GetLastCoin
 * are the player's way in and out, while a server that times out calls RemoveOne after switching
 * itself off. The count and the active slot objects are separate state and must be changed
 * together.
 */
#include "game/mining/ServerRack.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"
#include "engine/render/WorldLabel.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/core/SaveKeys.h"
#include "game/screens/TokenAmounts.h"

namespace game {

void ServerRack::RegisterFields(engine::Fields<ServerRack>& f) {
    f.Required("coinTemplate", &ServerRack::coinTemplate);
    f.Add("holder", &ServerRack::holder);
    f.Add("rack", &ServerRack::rack);
    f.Required("server", &ServerRack::server);
    f.Required("coin", &ServerRack::coin);
    f.Add("unlockPrice", &ServerRack::unlockPrice);
    f.Add("unlockText", &ServerRack::unlockText);
    f.Required("serverNumText", &ServerRack::serverNumText);
    f.Add("activedCount", &ServerRack::activedCount);
    f.Add("coinValue", &ServerRack::coinValue);
    f.Add("coinValueText", &ServerRack::coinValueText);
}

void ServerRack::OnCreate() { dataKey = StationKeyOf(Object()); }

void ServerRack::OnStart() {
    block = OwningBlock(Object());
    engine::KeyValueStore& store = GetScene().Store();
    if (save::RestoreUnlocked(store, dataKey)) {
        ShowUnlockedLook(nullptr, holder.Get(), rack.Get());
        // A stored count can exceed the slots of this scene: 9 saved with 6 slots becomes 6, so
        // the loop below stays within the children.
        activedCount = std::clamp(save::ReadActivedCount(store, dataKey), 0, SlotCount());
        for (int32_t i = 0; i < activedCount; ++i) Slot(i)->SetActive(true);
    } else {
        unlockPrice = save::ReadRemainPrice(store, dataKey, unlockPrice);
        if (unlockText) unlockText->SetText(PriceText(unlockPrice, true));
    }
    if (coinValueText) coinValueText->SetText(FormatTokenAmount(coinValue) + " T/coin");
    // Mining also runs on a locked rack; while activedCount is 0 the coin limit is 0 and nothing
    // is minted.
    StartRoutine(Mining());
}

void ServerRack::OnFrame() {
    if (serverNumText) serverNumText->SetText(std::to_string(activedCount) + "/" + std::to_string(SlotCount()));
}

int32_t ServerRack::SlotCount() const { return server ? static_cast<int32_t>(server->ChildCount()) : 0; }

// Needs a live `server` and an index below SlotCount(), which is 0 without a parent, so loops
// bounded by it never get here then.
engine::SceneObject* ServerRack::Slot(int32_t index) const { return server->Child(static_cast<size_t>(index)); }

bool ServerRack::IsFull() const { return activedCount == SlotCount(); }

glm::vec3 ServerRack::GetLastPosition() const {
    for (int32_t i = 0; i < SlotCount(); ++i)
        if (!Slot(i)->ActiveSelf()) return Slot(i)->Position();
    return SlotCount() > 0 ? Slot(0)->Position() : glm::vec3(0.0f);
}

void ServerRack::AddToLast() {
    if (activedCount >= SlotCount()) return;
    ++activedCount;
    save::WriteActivedCount(GetScene().Store(), dataKey, activedCount);
    for (int32_t i = 0; i < SlotCount(); ++i) {
        if (Slot(i)->ActiveSelf()) continue;
        Slot(i)->SetActive(true);
        return;
    }
}

// Changes the count only; Server::AutoRemove has already made the slot's object inactive, which is
// what marks the slot as empty.
void ServerRack::RemoveOne() {
    activedCount = std::max(activedCount - 1, 0);
    save::WriteActivedCount(GetScene().Store(), dataKey, activedCount);
}

engine::SceneObject* ServerRack::GetLastCoin() {
    while (!coinList.empty()) {
        engine::SceneObject* top = coinList.back().Get();
        coinList.pop_back();
        if (!top) continue;  // a coin destroyed by someone else
        top->SetParent(nullptr);
        return top;
    }
    return nullptr;
}

engine::Routine ServerRack::Mining() {
    for (;;) {
        // The rate is read before every wait, so a bought upgrade counts from the next coin.
        const float speed = block ? block->GetUpgradeValue(save::kMiningSpeed) : 1.0f;
        // A speed of 2 gives 0.75 s between coins.
        co_await engine::Wait{kMiningPeriod / static_cast<double>(speed)};
        // Three servers allow 150 coins. When servers stop, surplus coins stay and minting pauses
        // until the stack is below the new limit.
        if (static_cast<int64_t>(coinList.size()) < static_cast<int64_t>(activedCount) * kMaxCoinPerServer)
            MintCoin();
    }
}

void ServerRack::MintCoin() {
    engine::SceneObject* templ = coinTemplate.Get();
    if (!templ || !coin) return;
    const int32_t i = static_cast<int32_t>(coinList.size());
    engine::SceneObject* copy = GetScene().Instantiate(*templ, coin.Get());
    copy->SetLocalScale(templ->LocalScale());
    const float yaw = GetScene().Rng().Range(-kCoinTurnDegrees, kCoinTurnDegrees);
    copy->SetLocalEuler(templ->LocalEuler() + glm::vec3(0.0f, yaw, 0.0f));
    // Even indexes go to one column and odd ones to the other, two coins per level: coin 5 lies at
    // +0.32 along Z and 2 * 0.085 = 0.17 up.
    const float side = i % 2 == 0 ? -kColumnOffset : kColumnOffset;
    copy->SetLocalPosition(templ->LocalPosition() + glm::vec3(0.0f, static_cast<float>(i / 2) * kCoinRise, side));
    copy->SetActive(true);
    coinList.emplace_back(copy);
}

}  // namespace game
