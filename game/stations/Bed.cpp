/*
 * Runs a bed from its locked state through occupancy, service, payment and release. OccupyBed
 * shows a figure, draws a request and puts the bed on its area's occupied list; StartMedicate then
 * starts a progress routine, by itself for a hotel stay. When that routine ends,
 * CompleteMedicating empties the bed, tells the server, sends a visitor out, pays and releases the
 * bed, and a delayed AutoResetBed readies the flags for the next service. Remaining price,
 * unlocked state and progress are stored under dataKey, which OnCreate must build before OnStart
 * reads them.
 */
#include "game/stations/Bed.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/WorldLabel.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/core/Names.h"
#include "game/core/SaveKeys.h"
#include "game/effects/CoinFlights.h"
#include "game/effects/SoundHapticManager.h"
#include "game/player/ItemCarrier.h"
#include "game/player/Wallet.h"
#include "game/screens/OfflineEarnings.h"
#include "game/stations/Customer.h"
#include "game/staff/Worker.h"
#include "game/stations/ServiceBeat.h"
#include "game/stations/SpawnManager.h"

namespace game {

// Code below uses references such as unlockText, psMoney and patientsRoot without a null check, so
// they are declared as required.
void Bed::RegisterFields(engine::Fields<Bed>& f) {
    f.Add("bedType", &Bed::bedType);
    f.Required("holder", &Bed::holder);
    f.Required("bed", &Bed::bed);
    f.Add("unlockPrice", &Bed::unlockPrice);
    f.Required("unlockText", &Bed::unlockText);
    f.Required("psMoney", &Bed::psMoney);
    f.Required("progressText", &Bed::progressText);
    f.Required("patientsRoot", &Bed::patientsRoot);
    f.Required("outTarget", &Bed::outTarget);
    f.Required("aiTarget", &Bed::aiTarget);
    f.Required("sickTypeRoot", &Bed::sickTypeRoot);
    // CompleteMedicating invokes the reset by this name after a delay, so both places have to use
    // the same constant.
    f.Method(std::string(calls::kAutoResetBed), &Bed::AutoResetBed);
}

void Bed::OnCreate() {
    block = OwningBlock(Object());
    dataKey = StationKeyOf(Object());
}

void Bed::OnStart() {
    // The looks must be recorded before the first person is laid down, because OccupyBed dresses
    // the figures in visitors' looks and SetInactivePerson needs the originals to undo that.
    for (size_t i = 0; patientsRoot && i < patientsRoot->ChildCount(); ++i)
        authoredLooks_.push_back(VisitorLook::Of(*patientsRoot->Child(i)));
    engine::KeyValueStore& store = GetScene().Store();
    if (save::RestoreUnlocked(store, dataKey)) {
        ShowUnlocked();
    } else {
        // Keeps the scene's price before the stored rest replaces it. With a price of 200 and 80
        // already paid, unlockPrice becomes 120 while FullPrice still returns 200.
        fullPrice_ = unlockPrice;
        unlockPrice = save::ReadRemainPrice(store, dataKey, unlockPrice);
        ShowPrice();
        if (!bed->ActiveSelf()) return AutoResetBed();  // still locked: not free
    }
    AddBedToWaitingBeds();
    // Also sets the stored progress to 0, so a service cut short by leaving the scene is not
    // resumed on a bed that starts out empty.
    AutoResetBed();
}

void Bed::AddBedToWaitingBeds() {
    if (block) block->FreeBed(this);
}

void Bed::ShowUnlocked() { ShowUnlockedLook(nullptr, holder.Get(), bed.Get()); }

void Bed::ShowPrice() {
    unlockText->SetText(PriceText(unlockPrice, true));
}

int32_t Bed::PaymentStep() const { return PaymentStepAt(unlockPrice, 10); }

void Bed::TakePayment(int32_t paid) {
    unlockPrice -= paid;
    // Stored at every payment, so a partly paid bed keeps its lower price when OnStart reads it
    // again.
    save::WriteRemainPrice(GetScene().Store(), dataKey, unlockPrice);
    ShowPrice();
}

void Bed::Unlock() {
    ShowUnlocked();
    save::WriteUnlocked(GetScene().Store(), dataKey);
    RequestVibration(GetScene());
    AddBedToWaitingBeds();
}

engine::SceneObject* Bed::GetAITarget() const { return aiTarget.Get(); }

// --- the person ---------------------------------------------------------------------

engine::SceneObject* Bed::GetRandomPerson() const {
    // Returning early keeps the draw from running over an empty range; OccupyBed then goes on
    // without a visible figure.
    if (patientsRoot->ChildCount() == 0) return nullptr;
    const int32_t pick = GetScene().Rng().Range(0, static_cast<int32_t>(patientsRoot->ChildCount()));
    return patientsRoot->Child(static_cast<size_t>(pick));
}

void Bed::SetInactivePerson() {
    for (size_t i = 0; i < patientsRoot->ChildCount(); ++i) {
        patientsRoot->Child(i)->SetActive(false);
        // The size check covers figures added under the root after the looks were recorded; those
        // are hidden but not dressed again.
        if (i < authoredLooks_.size()) authoredLooks_[i].DressOn(*patientsRoot->Child(i));
    }
    lyingLook_ = {};
}

void Bed::OccupyBed(const VisitorLook& look) {
    lyingLook_ = look;
    if (engine::SceneObject* person = GetRandomPerson()) {
        look.DressOn(*person);
        person->SetActive(true);
    }
    isFull = true;
    // A hotel guest always asks for sleep; for the other kinds a draw from 0 to 99 is mapped to a
    // request that depends on the kind of bed.
    requestType = bedType == BedType::Hotel ? RequestType::Sleep
                                            : BedRequestForDraw(bedType, GetScene().Rng().Range(0, 100));
    ShowRequest();
    SetProgressDisplay(true);
    // The bed joins the occupied list only after isFull and requestType are set, because workers
    // choose from that list by these two values.
    if (block) block->MarkBedOccupied(this);
    if (bedType == BedType::Hotel) StartMedicate(nullptr);
}

void Bed::ShowRequest() {
    engine::SceneObject* icon = sickTypeRoot->FindChild(TextOf(requestType));
    if (icon) icon->SetActive(true);
}

void Bed::HideRequestIcons() {
    for (size_t i = 0; i < sickTypeRoot->ChildCount(); ++i) sickTypeRoot->Child(i)->SetActive(false);
}

// --- the service ----------------------------------------------------------------------

void Bed::StartMedicate(engine::SceneObject* whoMedicating) {
    // After completion isMedicated stays set until the delayed reset, so no new service can start
    // in between. A worker waiting in the volume gets through later, as its stay reaction keeps
    // trying.
    if (isMedicated || isMedicating) return;
    hasServer_ = whoMedicating != nullptr;
    const ItemCarrier* hands = whoMedicating ? whoMedicating->GetComponent<ItemCarrier>() : nullptr;
    isPlayerMedicating_ = hands && hands->IsPlayer();
    if (Worker* worker = whoMedicating ? whoMedicating->GetComponent<Worker>() : nullptr) {
        worker->isMedicating = true;
        worker->Idle();
    }
    whoMedicating_ = whoMedicating;
    // A paused beat may still be waiting out the step under way: it goes on, so that
    // step counts once and no second beat runs beside it.
    if (IsRoutineRunning(progressRoutine_)) {
        isMedicating = true;
        return;
    }
    progressRoutine_ = StartRoutine(ProgressProcess());
}

// whoMedicating_ is kept, so WhoMedicating still names the last server after a pause. The stored
// percent is not touched either, and a later StartMedicate continues from it.
void Bed::StopMedicate() {
    if (Worker* worker = whoMedicating_ ? whoMedicating_->GetComponent<Worker>() : nullptr) worker->isMedicating = false;
    isMedicating = false;
}

engine::SceneObject* Bed::WhoMedicating() const { return whoMedicating_.Get(); }

int32_t Bed::StoredProgress() const { return save::ReadProgress(GetScene().Store(), dataKey); }

engine::Routine Bed::ProgressProcess() {
    // The delay is chosen when the routine starts: 100 steps take about 2 game seconds with a
    // server and about 6 for a hotel stay.
    return ServiceBeat(GetScene(), isMedicating, dataKey, hasServer_ ? kServedStepDelay : kUnattendedStepDelay,
                       [this](int32_t percent) { ShowProgress(percent); }, [this] { CompleteMedicating(); });
}

void Bed::CompleteMedicating() {
    if (isMedicated) return;
    isMedicated = true;
    const VisitorLook guest = lyingLook_;  // the remade visitor leaves looking as it came
    // This clears lyingLook_, so the copy above has to be made first.
    SetInactivePerson();
    isFull = false;
    requestType = RequestType::None;
    psMoney->Play();
    engine::SceneObject* server = whoMedicating_.Get();
    ItemCarrier* hands = server ? server->GetComponent<ItemCarrier>() : nullptr;
    // isFull and requestType are already cleared at this point. The worker may plan again from
    // inside this call while the bed is still on the occupied list, and its searches then pass
    // over this bed.
    if (hands) hands->FinishDeliverObj();
    if (SpawnManager* spawner = SpawnManager::In(GetScene())) {
        if (Customer* visitor = spawner->SpawnAt(outTarget->Position())) {
            visitor->Wear(guest);
            visitor->status = Customer::kNoIssue;
            visitor->Checkout();
        }
        // The visit counts even when no visitor could be spawned.
        spawner->NoteVisitServed();
    }
    // A hotel stay in a 3-star area pays 12; without an area or stars it pays 0, and the payout
    // below is skipped. Other beds pay 5 to 9, as the upper bound is not drawn.
    const int32_t pay = bedType == BedType::Hotel ? kHotelPayPerStar * (block ? block->starCount : 0)
                                                  : GetScene().Rng().Range(5, 10);
    Wallet* wallet = GetScene().Published<Wallet>();
    if (wallet && pay > 0) {
        NoteStaffService(GetScene(), hands, pay);
        StartRoutine(wallet->GetCash(pay, isPlayerMedicating_));
        ShowPayout(GetScene(), psMoney->Object().Position(), pay);
    }
    HideRequestIcons();
    SetProgressDisplay(false);
    ReleaseBed();
    Invoke(calls::kAutoResetBed, calls::kAutoResetBedDelay);
}

void Bed::ReleaseBed() {
    // Only beds of other kinds are free again at once. A hotel bed goes on the cleaning list
    // instead, so no guest is sent to it before the room is done.
    if (bedType != BedType::Hotel) return AddBedToWaitingBeds();
    if (block) block->MarkBedAwaitingCleaning(this);
    if (block && block->cleanRoomTriger) block->cleanRoomTriger->SetActive(true);
    if (SpawnManager::In(GetScene())) SpawnManager::In(GetScene())->AddRoomToClean(this);
}

void Bed::AutoResetBed() {
    isMedicated = false;
    isMedicating = false;
    save::WriteProgress(GetScene().Store(), dataKey, 0);
    ShowProgress(0);
}

void Bed::ShowProgress(int32_t percent) {
    progressText->SetText(std::to_string(percent) + "%");
}

void Bed::SetProgressDisplay(bool shown) {
    // Switches the label's parent, so everything grouped under the progress display appears and
    // disappears with the text.
    engine::SceneObject* display = progressText->Object().Parent();
    if (display) display->SetActive(shown);
}

}  // namespace game
