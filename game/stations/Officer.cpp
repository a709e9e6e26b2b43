/*
 * Serves a visitor at a ticket desk in two halves. Work starts a timed routine that ends by giving
 * the visitor a passport issue and having the area hold it. The desk then waits until ResolveIssue
 * is called with whoever brought the passport, which frees the desk, sends the visitor on and
 * pays. currCustomer and isMissingPartport carry the state from one half to the other.
 */
#include "game/stations/Officer.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/core/Names.h"
#include "game/core/SaveKeys.h"
#include "game/effects/CoinFlights.h"
#include "game/player/ItemCarrier.h"
#include "game/player/Wallet.h"
#include "game/screens/OfflineEarnings.h"
#include "game/stations/Customer.h"

namespace game {

void Officer::RegisterFields(engine::Fields<Officer>& f) {
    f.Required("anim", &Officer::anim);
    f.Required("typingFx", &Officer::typingFx);
    f.Required("psMoney", &Officer::psMoney);
}

void Officer::OnCreate() {
    block = OwningBlock(Object());
    dataKey = StationKeyOf(Object());
}

void Officer::OnStart() {
    // Done after OnCreate has found the area and built the key that visitors walk by.
    if (block) block->FreeOfficer(this);
}

engine::SceneObject* Officer::GetAITarget() const { return Object().FindChild(children::kAiTarget); }

Customer* Officer::CurrentCustomer() const { return currCustomer.Get(); }

void Officer::Work(Customer* customer) {
    anim->SetBool(anim::kWork, true);
    typingFx->Play();
    StartRoutine(OfficerWorking(customer));
}

engine::Routine Officer::OfficerWorking(engine::Ref<Customer> customer) {
    currCustomer = customer;
    const float speed = block ? block->GetUpgradeValue(save::kWorkingSpeed) : 1.0f;
    // A higher upgrade value shortens the wait: at 2 it is 1.0 / 2 = 0.5 game seconds. Without an
    // area the speed is 1.
    co_await engine::Wait{kBaseWorkSeconds / speed};
    typingFx->Stop();
    anim->SetBool(anim::kWork, false);
    Customer* visitor = customer.Get();
    // The visitor may be gone after the wait, and then no issue is opened.
    if (!visitor) co_return;
    visitor->isActive = true;
    visitor->status = Customer::kPassportIssue;
    visitor->ShowIssueIcon(children::kTicketCounterIcon);
    isMissingPartport = true;
    if (block) block->HoldCustomer(visitor);
}

void Officer::ResolveIssue(engine::SceneObject* carrier) {
    Customer* visitor = currCustomer.Get();
    // Only one passport per issue: a second delivery must not free the desk twice.
    if (!visitor || !isMissingPartport) return;
    if (block) {
        block->FreeOfficer(this);
        block->ReleaseCustomer(visitor);
    }
    isMissingPartport = false;
    visitor->ResetIssues();
    visitor->GoToImmigrationGateOrCheckinLobby();
    ItemCarrier* hands = carrier ? carrier->GetComponent<ItemCarrier>() : nullptr;
    if (hands) hands->FinishDeliverObj();
    psMoney->Play();
    if (Wallet* wallet = GetScene().Published<Wallet>()) {
        const int32_t pay = GetScene().Rng().Range(5, 10);
        NoteStaffService(GetScene(), hands, pay);
        // A delivery without a carrier, or by one with no ItemCarrier, counts as not made by the
        // player.
        StartRoutine(wallet->GetCash(pay, hands && hands->IsPlayer()));
        ShowPayout(GetScene(), psMoney->Object().Position(), pay);
    }
}

}  // namespace game
