/*
 * Checks one visitor at a time at a police desk. After a timed wait, a random draw either holds
 * the visitor for security or sends it on to the services and returns the desk to its area's free
 * list.
 */
#include "game/stations/Police.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/core/Names.h"
#include "game/core/SaveKeys.h"
#include "game/stations/Customer.h"

namespace game {

void Police::RegisterFields(engine::Fields<Police>& f) { f.Required("typingFx", &Police::typingFx); }

void Police::OnCreate() {
    block = OwningBlock(Object());
    dataKey = StationKeyOf(Object());
}

void Police::OnStart() {
    if (block) block->FreePolice(this);
}

engine::SceneObject* Police::GetAITarget() const { return Object().FindChild(children::kAiTarget); }

void Police::Work(Customer* customer) {
    typingFx->Play();
    StartRoutine(Working(customer));
}

engine::Routine Police::Working(engine::Ref<Customer> customer) {
    const float speed = block ? block->GetUpgradeValue(save::kWorkingSpeed) : 1.0f;
    // At speed 2 the wait is 1 second instead of 2.
    co_await engine::Wait{kBaseWorkSeconds / speed};
    typingFx->Stop();
    Customer* visitor = customer.Get();
    // A visitor gone meanwhile leaves the desk free.
    if (!visitor) {
        if (block) block->FreePolice(this);
        co_return;
    }
    visitor->isActive = true;
    // The draw is 1 to 100: 20 still holds the visitor, 21 lets it pass.
    if (HoldsForSecurity(GetScene().Rng().Range(1, 101))) {
        visitor->myPolice = this;
        visitor->status = Customer::kSecurityIssue;
        visitor->customerType = Customer::CustomerType::Security;
        visitor->ShowIssueIcon(children::kSecurityIcon);
        // This branch ends without freeing the desk, which stays taken while the visitor is held;
        // myPolice records which desk that is.
        if (block) block->HoldCustomer(visitor);
        co_return;
    }
    visitor->GoToServicesArea();
    if (block) block->FreePolice(this);
}

}  // namespace game
