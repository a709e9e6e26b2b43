/*
 * Takes the server machine from locked to producing. OnStart restores the saved state; a machine
 * already unlocked, or one whose ObjectLock opens later, goes through BecomeUnlocked, which starts
 * the SpawnServer loop. The loop makes a server when serverList is empty, TakePayment lowers
 * serverRemain, and TakeServer hands the server out and resets the price. Payment and pickup both
 * save serverRemain, so a part payment carries over to the next start.
 */
#include "game/mining/Manufacture.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/WorldLabel.h"
#include "engine/tween/Tweens.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/areas/ObjectLock.h"
#include "game/core/SaveKeys.h"

namespace game {

namespace {
constexpr int32_t kObjectLargeStep = 100;  // a server is paid like an object lock
}  // namespace

void Manufacture::RegisterFields(engine::Fields<Manufacture>& f) {
    f.Add("holder", &Manufacture::holder);
    f.Add("manufacture", &Manufacture::manufacture);
    f.Required("serverTemplate", &Manufacture::serverTemplate);
    f.Add("unlockPrice", &Manufacture::unlockPrice);
    f.Add("unlockText", &Manufacture::unlockText);
    f.Add("serverPrice", &Manufacture::serverPrice);
    f.Required("serverText", &Manufacture::serverText);
}

void Manufacture::OnCreate() { dataKey = StationKeyOf(Object()); }

void Manufacture::OnStart() {
    block = OwningBlock(Object());
    engine::KeyValueStore& store = GetScene().Store();
    // The remainder is forced into 0 to serverPrice: with a price of 500, a read value of 800
    // becomes 500 and -20 becomes 0. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp does not allow.
    serverRemain = std::clamp(save::ReadServerRemain(store, dataKey, serverPrice), 0, std::max(serverPrice, 0));
    // An unlocked machine returns here, before the unlock price is read or the lock is subscribed
    // to.
    if (save::RestoreUnlocked(store, dataKey)) return BecomeUnlocked();
    unlockPrice = save::ReadRemainPrice(store, dataKey, unlockPrice);
    if (unlockText) unlockText->SetText(PriceText(unlockPrice, true));
    // The lock sharing this key is paid on its pad; production starts the moment it opens,
    // not only at the next scene start.
    if (ObjectLock* lock = Object().GetComponent<ObjectLock>())
        lock->onUnlock.Subscribe(*this, &Manufacture::BecomeUnlocked);
}

void Manufacture::BecomeUnlocked() {
    unlocked_ = true;
    ShowUnlockedLook(nullptr, holder.Get(), manufacture.Get());
    ShowServerPrice();
    StartSpawnServer();
}

void Manufacture::ShowServerPrice() {
    if (serverText) serverText->SetText(PriceText(serverRemain, true));
}

void Manufacture::SaveServerRemain() {
    save::WriteServerRemain(GetScene().Store(), dataKey, serverRemain);
    ShowServerPrice();
}

int32_t Manufacture::PaymentStep() const { return PaymentStepAt(serverRemain, kObjectLargeStep); }

void Manufacture::TakePayment(int32_t paid) {
    serverRemain -= paid;
    SaveServerRemain();
}

void Manufacture::StartSpawnServer() {
    // The loop has no end, so producing_ is never cleared; it keeps a repeated call from starting
    // a second loop.
    if (producing_) return;
    producing_ = true;
    StartRoutine(SpawnServer());
}

engine::Routine Manufacture::SpawnServer() {
    for (;;) {
        co_await engine::Wait{kSpawnCheckDelay};
        if (serverList.empty()) SpawnOne();
    }
}

void Manufacture::SpawnOne() {
    engine::SceneObject* templ = serverTemplate.Get();
    if (!templ) return;
    engine::SceneObject* copy = GetScene().Instantiate(*templ, templ->Parent());
    copy->SetLocalScale(templ->LocalScale());
    copy->SetLocalRotation(templ->LocalRotation());
    copy->SetLocalPosition(templ->LocalPosition());
    copy->SetActive(true);
    // The callback runs later, when the machine or the copy may be gone, so it captures references
    // it can test instead of raw pointers.
    engine::Ref<Manufacture> self(this);
    engine::Ref<engine::SceneObject> made(copy);
    // The slide ends before the next look at the output, so a second copy never starts beside it.
    engine::TweenLocalMove(*copy, 2, kSlideTo, kSlideSeconds, [self, made] {
        if (self && made) self->serverList.push_back(made);
    });
}

bool Manufacture::HasServerReady() const {
    return std::any_of(serverList.begin(), serverList.end(), [](const auto& s) { return static_cast<bool>(s); });
}

engine::SceneObject* Manufacture::TakeServer() {
    // Entries whose object is gone are dropped first, so front() below gives a live server.
    std::erase_if(serverList, [](const engine::Ref<engine::SceneObject>& s) { return !s; });
    if (serverList.empty()) return nullptr;
    engine::SceneObject* taken = serverList.front().Get();
    serverList.erase(serverList.begin());
    // The price is reset at pickup, not on payment, so a paid server can wait with nothing left to
    // pay.
    serverRemain = std::max(serverPrice, 0);
    SaveServerRemain();
    return taken;
}

}  // namespace game
