/*
 * Animates a desk's paper and cash piles with one endless routine, chosen at start. A spawning
 * desk waits and adds a document; an officer desk waits, takes the top document and flies it to
 * the cash pile, where a note is added on landing. Both divide their waits by the area's upgrade
 * multiplier. Separately, OnFrame compares the document pile with the last animator value and
 * drives the clerk from that.
 */
#include "game/areas/DocumentSpawn.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tweens.h"
#include "game/areas/Block.h"
#include "game/core/Names.h"
#include "game/core/SaveKeys.h"

namespace game {

void DocumentSpawn::RegisterFields(engine::Fields<DocumentSpawn>& f) {
    f.Add("officerAnimator", &DocumentSpawn::officerAnimator);
    f.Add("documentList", &DocumentSpawn::documentList);
    f.Add("cashList", &DocumentSpawn::cashList);
    f.Required("documentTemplate", &DocumentSpawn::documentTemplate);
    f.Add("cashTemplate", &DocumentSpawn::cashTemplate);  // a spawning desk keeps no cash pile
    f.Add("maxDocument", &DocumentSpawn::maxDocument);
    f.Add("autoSpawn", &DocumentSpawn::autoSpawn);
}

engine::SceneObject* DocumentSpawn::GetLast() { return TakeLast(documentList); }

engine::SceneObject* DocumentSpawn::GetLastCash() { return TakeLast(cashList); }

glm::vec3 DocumentSpawn::GetLastPosition() const {
    // The empty check must come first, since back() is undefined on an empty vector. A top entry
    // whose object is gone also gives the desk's position.
    if (documentList.empty() || !documentList.back()) return Object().Position();
    return documentList.back()->Position();
}

void DocumentSpawn::AddToLast() {
    if (IsFull()) return;
    AddEntry(documentList, *documentTemplate, kDocumentStep);
}

// Compared as signed 64-bit: against an unsigned size, a negative maxDocument would become a huge
// limit instead of counting as full.
bool DocumentSpawn::IsFull() const { return static_cast<int64_t>(documentList.size()) >= maxDocument; }

void DocumentSpawn::AddCashToLast() {
    if (cashTemplate) AddEntry(cashList, *cashTemplate, kCashStep);
}

void DocumentSpawn::OnStart() {
    block = Object().GetComponentInParent<Block>();
    // autoSpawn is read only here; changing it later does not switch routines.
    StartRoutine(autoSpawn ? Spawning() : OfficerWorking());
}

void DocumentSpawn::OnFrame() {
    if (!officerAnimator) return;
    const bool waiting = !documentList.empty();
    // isOfficerWorking starts false, so a desk with no documents writes nothing until the first
    // one arrives.
    if (waiting == isOfficerWorking) return;
    isOfficerWorking = waiting;
    officerAnimator->SetBool(anim::kWork, waiting);
}

// A desk outside any area works at 1. UpgradeValueAt returns no less than 1.0, so the divisions by
// this speed never meet zero.
float DocumentSpawn::WorkingSpeed() const { return block ? block->GetUpgradeValue(save::kWorkingSpeed) : 1.0f; }

// A copy of the template under the desk, raised one step per entry already in the
// pile and turned a little about the vertical axis, so the pile looks hand-stacked.
engine::SceneObject* DocumentSpawn::AddEntry(std::vector<engine::Ref<engine::SceneObject>>& pile,
                                             const engine::SceneObject& templ, float step) {
    engine::SceneObject* entry = GetScene().Instantiate(templ, &Object());
    const float yaw = GetScene().Rng().Range(-kPileTurnDegrees, kPileTurnDegrees);
    entry->SetLocalScale(templ.LocalScale());
    entry->SetLocalRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)) * templ.LocalRotation());
    // Uses the pile size before the entry is added: the first sits exactly at the template, and a
    // document placed on four others is 4 * 0.025 = 0.1 higher.
    entry->SetLocalPosition(templ.LocalPosition() + glm::vec3(0.0f, step * static_cast<float>(pile.size()), 0.0f));
    entry->SetActive(true);
    pile.emplace_back(entry);
    return entry;
}

engine::SceneObject* DocumentSpawn::TakeLast(std::vector<engine::Ref<engine::SceneObject>>& pile) {
    if (pile.empty()) return nullptr;
    engine::SceneObject* top = pile.back().Get();
    pile.pop_back();
    // Detached from the desk, so the caller now decides what becomes of the object. An entry whose
    // object is gone is popped all the same and returns null.
    if (top) top->SetParent(nullptr, true);
    return top;
}

// The document shrinks while it jumps onto the cash pile; on landing a note takes its place.
void DocumentSpawn::Convert(engine::SceneObject& document, float speed) {
    const float seconds = static_cast<float>(kFlightSeconds / speed);
    // The landing callback runs later, when the desk or the document may be gone, so it holds
    // references and checks them. Without the desk, the document is still destroyed but no note is
    // added.
    engine::Ref<DocumentSpawn> self(this);
    engine::Ref<engine::SceneObject> flying(&document);
    engine::TweenScale(document, glm::vec3(kFlightScale), seconds);
    // Dereferences cashTemplate without a check; OfficerWorking tests it just before calling.
    engine::TweenJump(document, cashTemplate->Position(), kFlightHeight, 1, seconds, [self, flying] {
        if (!flying) return;
        flying->SetActive(false);
        if (self) self->AddCashToLast();
        flying->GetScene().Destroy(flying.Get());
    });
}

engine::Routine DocumentSpawn::Spawning() {
    for (;;) {
        // The speed is read anew each round; at 2.0 the wait is 0.375 seconds. A full pile does
        // not end the loop, which resumes adding once there is room.
        co_await engine::Wait{kSpawnSeconds / WorkingSpeed()};
        AddToLast();
    }
}

engine::Routine DocumentSpawn::OfficerWorking() {
    for (;;) {
        // Read before the wait: an upgrade bought while waiting counts from the next cycle.
        const float speed = WorkingSpeed();
        co_await engine::Wait{kConvertSeconds / speed};
        // Tested after the wait, since the pile can change during it. Without a cash template the
        // documents stay where they are.
        if (documentList.empty() || !cashTemplate) continue;
        if (engine::SceneObject* document = GetLast()) Convert(*document, speed);
    }
}

}  // namespace game
