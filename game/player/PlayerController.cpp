/*
 * Turns trigger contacts into the player's actions: carrying items and visitors, serving stations,
 * paying prices, racking servers and collecting coins. Entering or staying in a volume starts a
 * one-shot action or a coroutine; leaving clears the flag that the coroutine's loop tests. The
 * landed stack, the copies still in flight and the single carried kind belong together, and the
 * kind is cleared when the hands are found empty or the whole stack is dropped. Cash is kept in
 * memory and reaches the store through AddCash, each payment, the autosave and destruction, while
 * tokens are stored with every collected coin.
 */
#include "game/player/PlayerController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/areas/ObjectLock.h"
#include "game/areas/Unlockable.h"
#include "game/core/CarryMoves.h"
#include "game/core/Names.h"
#include "game/core/Pads.h"
#include "game/core/Saturate.h"
#include "game/core/SaveKeys.h"
#include "game/effects/PayInRing.h"
#include "game/effects/SoundHapticManager.h"
#include "game/mining/Manufacture.h"
#include "game/mining/ServerRack.h"
#include "game/player/CarryHolder.h"
#include "game/player/CarryPerson.h"
#include "game/screens/TokenAmounts.h"
#include "game/screens/UiManager.h"
#include "game/screens/UiWorker.h"
#include "game/stations/Bed.h"
#include "game/stations/Clean.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/Police.h"
#include "game/stations/SittingTrigger.h"
#include "game/stations/SpawnManager.h"

namespace game {

namespace {

constexpr float kCoinFlightSeconds = 0.25f;
constexpr float kRackFlightSeconds = 0.25f;
constexpr float kRackFlightHeight = 0.4f;
constexpr float kCoinFlightHeight = 0.6f;

// The start panel holds play until the first tap: until then no pad reacts.
bool Playing(const engine::Scene& scene) {
    // A scene without a UiManager counts as playing, so its pads react without a start panel.
    const UiManager* ui = UiManager::In(scene);
    return !ui || ui->tapToStart;
}

}  // namespace

void PlayerController::RegisterFields(engine::Fields<PlayerController>& f) {
    f.Add("maxPerson", &PlayerController::maxPerson);
    f.Add("maxObject", &PlayerController::maxObject);
}

// --- lifecycle ----------------------------------------------------------------------

void PlayerController::OnCreate() {
    // Published under two types, so that code which needs just the balances can look up the
    // Wallet; OnDestroy has to withdraw both.
    GetScene().Publish(this);
    GetScene().Publish<Wallet>(this);
    // Before any start, so that a panel shown at scene start already sees the balances;
    // a scene loaded without a save (a content check) has none to read.
    if (GetScene().GetServices().store) LoadTokens();
}

void PlayerController::OnStart() {
    anim = Object().GetComponent<engine::Animator>();
    const CarryHolder* holder = Object().GetComponentInChildren<CarryHolder>(true);
    // Without a holder this stays null and FindTemplate finds nothing, so no item, visitor or
    // server gets into the hands.
    carryHolder = holder ? &holder->Object() : nullptr;
    // Read before the autosave starts, because SaveNow writes whatever cashAmount holds when it
    // differs from the stored balance.
    cashAmount = save::ReadTotalCash(GetScene().Store());
    StartRoutine(AutoSave());
}

void PlayerController::LoadTokens() {
    const engine::KeyValueStore& store = GetScene().Store();
    btcAmount = save::ReadTokens(store, save::kTotalBtc);
    btcTVLAmount = save::ReadTokens(store, save::kStakedBtc);
    btcRewardAmount = save::ReadTokens(store, save::kRewardBtc);
}

// CollectCoins calls this after every coin. The autosave covers cash alone, so a token change that
// is not written here stays in memory.
void PlayerController::SaveTokens() {
    engine::KeyValueStore& store = GetScene().Store();
    save::WriteTokens(store, save::kTotalBtc, btcAmount);
    save::WriteTokens(store, save::kStakedBtc, btcTVLAmount);
    save::WriteTokens(store, save::kRewardBtc, btcRewardAmount);
}

void PlayerController::OnDestroy() {
    // Stores the cash that PayOut has added in memory since the last write; it comes first, while
    // the component is still published.
    SaveNow();
    GetScene().Withdraw(this);
    GetScene().Withdraw<Wallet>(this);
}

void PlayerController::OnFrame() {
    if (!Playing(GetScene())) return;
    UpdateCarryAnimation();
}

// Keeps the carry pose and the kind in step with the stack. animCarrying remembers the pose last
// sent, so the animator is called on a change and not every frame.
void PlayerController::UpdateCarryAnimation() {
    // A stack filled and handed over between two frames never started the carry
    // pose; its kind goes all the same, or the empty hands would refuse other kinds.
    if (listCarry.empty() && !animCarrying && carryType != CarryObjType::None && inFlight_.empty() &&
        !GetScene().Routines().IsRunning(pickUpRoutine_))
        carryType = CarryObjType::None;
    // The last item has left while the pose was on. The kind goes at once, even with another copy
    // in the air; LandItem sets it again from the kind that copy was launched with.
    if (listCarry.empty() && animCarrying) {
        animCarrying = false;
        carryType = CarryObjType::None;
        if (anim) anim->SetBool(anim::kCarry, false);
    } else if (!listCarry.empty() && !animCarrying) {
        animCarrying = true;
        if (anim) anim->SetBool(anim::kCarry, true);
    }
}

// --- wallet ---------------------------------------------------------------------------

void PlayerController::AddCash(int32_t amount) {
    // A sum past the int32_t range stays at the limit instead of wrapping. The result is stored at
    // once, unlike the single units PayOut adds.
    cashAmount = SaturatingAdd(cashAmount, amount);
    save::WriteTotalCash(GetScene().Store(), cashAmount);
    if (SoundHapticManager::In(GetScene())) SoundHapticManager::In(GetScene())->Play(effects::kBuyCash);
}

// Writes only when the stored cash differs, so an autosave without a change costs one read. The
// store is fetched as a pointer and tested, since this also runs on destruction in a scene that
// has none.
void PlayerController::SaveNow() {
    engine::KeyValueStore* store = GetScene().GetServices().store;
    if (store && save::ReadTotalCash(*store) != cashAmount) save::WriteTotalCash(*store, cashAmount);
}

engine::Routine PlayerController::AutoSave() {
    for (;;) {
        // The wait comes first: the first save happens one full period after the start, not right
        // after the balance was read.
        co_await engine::Wait{kAutosavePeriod};
        SaveNow();
    }
}

// --- movement ---------------------------------------------------------------------------

void PlayerController::OnMoveStart() {
    // Repeated starts without an end between them set the run trigger once, so the animation is
    // not triggered anew while the player keeps moving.
    if (running) return;
    running = true;
    if (anim) anim->SetTrigger(anim::kRun);
}

void PlayerController::OnMoveEnd() {
    running = false;
    if (anim) anim->SetTrigger(anim::kIdle);
}

// --- kinds ------------------------------------------------------------------------------

bool PlayerController::IsCarryingPerson() const { return IsPersonKind(carryType); }

void PlayerController::SetCarryTypeByCustomer(CustomerType type) { carryType = CarryTypeForCustomer(carryType, type); }

bool PlayerController::CompareCarryTypeWithCustomer(CustomerType type) const {
    return CarryMatchesCustomer(carryType, type);
}

bool PlayerController::IsCorrectBed(BedType type) const { return IsCorrectBedFor(carryType, type); }

// Copies in the air count as carried. Otherwise the pick-up loop would launch more than fits
// before the first one lands: 2 on the stack and 1 flying make 3.
size_t PlayerController::CarriedAndIncoming() const { return listCarry.size() + inFlight_.size(); }

// --- trigger reactions ---------------------------------------------------------------------

void PlayerController::OnTriggerEnter(const engine::TriggerEvent& event) {
    // An entry dropped here is not remembered. Reactions in OnTriggerStay can still begin for that
    // volume once play has started.
    if (!Playing(GetScene())) return;
    engine::SceneObject& volume = *event.other;
    if (event.tag == tags::kTriggerArea) PopPad(volume);
    if (event.tag == tags::kTrigger) ReactToStation(event);
    if (event.tag != tags::kEnemy) return;
    if (Customer* visitor = volume.GetComponent<Customer>()) TryEscort(*visitor);
}

void PlayerController::ReactToStation(const engine::TriggerEvent& event) {
    engine::SceneObject& volume = *event.other;
    if (event.name == volumes::kUIHireTrigger) OpenHirePanel(volume);
    if (event.name == volumes::kObjectTrigger || event.name == volumes::kBedHolderTrigger) PopUnlockPad(volume);
    // A carried person is not thrown away. The volume's first child is the hole the items fly
    // into, hence the test for a child.
    if (event.name == volumes::kBinTrigger && !listCarry.empty() && !IsCarryingPerson() && volume.ChildCount() > 0)
        Restart(throwRoutine_, ThrowObjects(volume.Child(0)));
    if (event.name == volumes::kPut2BedTrigger) TryLayOnBed(volume);
    if (event.name == volumes::kSitTrigger) ReactToSeat(volume);
    if (event.name == volumes::kMedicateTrigger) TryServeBed(volume);
    if (event.name == volumes::kOfficerTrigger) TryDeliverPassport(volume);
    if (event.name == volumes::kCleanTrigger) TryStartCleaning(volume);
}

void PlayerController::OpenHirePanel(engine::SceneObject& volume) {
    UiWorker* panel = UiManager::In(GetScene()) ? UiManager::In(GetScene())->uiHireManager.Get() : nullptr;
    if (!panel) return;
    // Set before Show, so that the panel opens for the area this volume belongs to.
    panel->block = OwningBlock(volume);
    panel->Show();
}

// Visitors join the stack at once without a flight, so counting landed entries is enough. With
// maxPerson 1, a single entry already gives 1 < 1 and refuses the next.
bool PlayerController::HasRoomForPerson() const { return static_cast<int32_t>(listCarry.size()) < maxPerson; }

void PlayerController::TryLayOnBed(engine::SceneObject& volume) {
    Bed* bed = volume.GetComponentInParent<Bed>();
    if (listCarry.empty() || !bed || !IsCorrectBed(bed->bedType) || bed->isFull) return;
    // Taken as a value before FinishDeliverObj, which destroys the carried copy that holds the
    // look.
    const VisitorLook look = CarryPerson::LookOf(listCarry.back().Get());
    FinishDeliverObj();
    bed->OccupyBed(look);
    RequestVibration(GetScene());
}

void PlayerController::ReactToSeat(engine::SceneObject& volume) {
    SittingTrigger* seat = volume.GetComponentInParent<SittingTrigger>();
    // One contact does at most one thing: set down an escorted visitor, which needs an inactive
    // seat, or serve or take off the one on an active seat. Returning after a set-down keeps the
    // same contact from acting on the visitor just seated.
    if (!seat || TrySetDownEscorted(*seat) || !seat->isActive) return;
    if (!TryServeSeat(*seat)) TryTakeOffSeat(*seat);
}

bool PlayerController::TrySetDownEscorted(SittingTrigger& seat) {
    // Any carried person will do: the seat only asks that someone is escorted.
    if (listCarry.empty() || !IsCarryingPerson() || seat.isActive || seat.customerType != CustomerType::Security)
        return false;
    const VisitorLook look = CarryPerson::LookOf(listCarry.back().Get());
    FinishDeliverObj();
    seat.SitDown(look);
    RequestVibration(GetScene());
    return true;
}

bool PlayerController::TryServeSeat(SittingTrigger& seat) {
    if (listCarry.empty() || seat.customerType != CustomerType::FastFood || !SameMember(carryType, seat.requestType))
        return false;
    RequestVibration(GetScene());
    // The seat is served while the item is still on the stack; FinishDeliverObj removes it
    // afterwards.
    seat.ServiceCustomerRequest(&Object());
    FinishDeliverObj();
    return true;
}

// A restaurant guest may wait on a lobby seat, whose area has no tables: the
// free tables that matter are the restaurant's. A patient's beds are in its own room.
const Block* PlayerController::BedsServing(const SittingTrigger& seat) {
    const SpawnManager* spawner = SpawnManager::In(seat.GetScene());
    // Without a spawner a restaurant guest falls back to the seat's own area, like any other
    // visitor.
    if (seat.customerType == CustomerType::Restaurant && spawner)
        return spawner->restaurantBlock.Get();
    return seat.block.Get();
}

void PlayerController::TryTakeOffSeat(SittingTrigger& seat) {
    const CustomerType kind = seat.customerType;
    const Block* beds = BedsServing(seat);
    // The visitor stays seated while no bed or table waits, so the player does not fill the hands
    // with someone who cannot be put down yet.
    if (!beds || beds->waitingBeds.empty()) return;
    if (kind != CustomerType::Restaurant && kind != CustomerType::FirstAid) return;
    // Empty hands accept either kind; hands that already hold a kind accept only a visitor
    // matching it.
    if (carryType != CarryObjType::None && !CompareCarryTypeWithCustomer(kind)) return;
    if (!HasRoomForPerson()) return;
    // The look is read while the visitor still sits; the seat is freed after the copy is in the
    // hands.
    TakeVisitorIntoHands(kind, seat.SeatedLook());
    seat.FreeSeat();
    RequestVibration(GetScene());
}

void PlayerController::TryServeBed(engine::SceneObject& volume) {
    Bed* bed = volume.GetComponentInParent<Bed>();
    // The bed must be occupied and not yet served, and hotel beds take no items at all. The null
    // test has to stay first, as the rest reads the bed.
    if (!bed || bed->bedType == BedType::Hotel || !bed->isFull || listCarry.empty() || bed->isMedicated) return;
    if (!SameMember(carryType, bed->requestType)) return;
    // Nothing leaves the stack here, unlike at a seat. The bed receives the player's object, on
    // which a station finds the ItemCarrier and reports the item as used through FinishDeliverObj.
    bed->StartMedicate(&Object());
    RequestVibration(GetScene());
}

void PlayerController::TryDeliverPassport(engine::SceneObject& volume) {
    Officer* officer = volume.GetComponentInParent<Officer>();
    if (carryType != CarryObjType::Passport || !officer || !officer->isMissingPartport) return;
    // As with a bed, the passport stays on the stack until the station reports it used.
    officer->ResolveIssue(&Object());
    RequestVibration(GetScene());
}

void PlayerController::TryStartCleaning(engine::SceneObject& volume) {
    // Looked up on the volume itself and not on a parent; LeaveStation does the same, so both
    // reach the same station.
    Clean* station = volume.GetComponent<Clean>();
    if (!station || station->isMedicated) return;
    station->StartMedicate();
    RequestVibration(GetScene());
}

void PlayerController::TryEscort(Customer& visitor) {
    if (carryType != CarryObjType::None && !CompareCarryTypeWithCustomer(visitor.customerType)) return;
    if (visitor.status != Customer::kSecurityIssue || !HasRoomForPerson()) return;
    TakeVisitorIntoHands(visitor.customerType, visitor.Look());
    // Hidden at once, because the destruction below is delayed. The object therefore still exists
    // when the immigration area takes it over.
    visitor.Object().SetActive(false);
    Block* immigration = SpawnManager::In(GetScene()) ? SpawnManager::In(GetScene())->immigrationBlock.Get() : nullptr;
    if (immigration) immigration->TakeHeldCustomer(visitor);
    visitor.isActive = false;
    GetScene().Destroy(&visitor.Object(), Customer::kVanishDestroyDelay);
    RequestVibration(GetScene());
}

// Contacts repeat while the player stands in a volume, so the flags keep a second loop from
// starting beside the first. An attempt that fails now, for lack of cash or of a finished server,
// is simply made again at a later contact.
void PlayerController::OnTriggerStay(const engine::TriggerEvent& event) {
    if (event.tag != tags::kTrigger || !Playing(GetScene())) return;
    engine::SceneObject& volume = *event.other;
    if (!isGetObjects) TryStartPickUp(volume);
    if (event.name == volumes::kBedHolderTrigger && !isUnlockBed) TryStartBedPayment(volume);
    if (event.name == volumes::kObjectTrigger && !isUnlockObj) TryStartObjectPayment(volume);
    // No flag test here, unlike its neighbours: a server that is paid for must be handed over even
    // while isBuyServer is still set.
    if (event.name == volumes::kServerOutTrigger) TryStartServerPurchase(volume);
    if (event.name == volumes::kRackTrigger) TryRackServer(volume);
    if (event.name == volumes::kCoinTrigger && !isCollectCoins) TryStartCoinCollection(volume);
}

// Runs without the Playing test, so that leaving a volume clears its flag in any state.
void PlayerController::OnTriggerExit(const engine::TriggerEvent& event) {
    engine::SceneObject& volume = *event.other;
    if (event.tag == tags::kTrigger) {
        if (volume.FindChild(children::kObjs)) isGetObjects = false;
        if (event.name == volumes::kBinTrigger) isThrowObjects = false;
        if (event.name == volumes::kObjectTrigger) {
            SettleUnlockPad(volume);
            // The payment loop sees this at its next look. A price its last step brought to 0 is
            // still unlocked, as PayIn tests the price before the flag.
            isUnlockObj = false;
        }
        if (event.name == volumes::kBedHolderTrigger) {
            isUnlockBed = false;
            SettleUnlockPad(volume);
        }
        if (event.name == volumes::kServerOutTrigger) isBuyServer = false;
        if (event.name == volumes::kCoinTrigger) isCollectCoins = false;
        LeaveStation(event);
    }
    if (event.tag == tags::kTriggerArea) SettlePad(volume);
}

void PlayerController::LeaveStation(const engine::TriggerEvent& event) {
    engine::SceneObject& volume = *event.other;
    if (event.name == volumes::kMedicateTrigger)
        if (Bed* bed = volume.GetComponentInParent<Bed>()) bed->StopMedicate();
    if (event.name == volumes::kCleanTrigger)
        if (Clean* station = volume.GetComponent<Clean>()) station->isMedicating = false;
}

void PlayerController::TryStartPickUp(engine::SceneObject& volume) {
    engine::SceneObject* objs = volume.FindChild(children::kObjs);
    // Walking into a pick-up of another kind drops the whole stack, a carried visitor included.
    if (objs && !VolumeHandsOutHeldKind(volume.Name(), carryType)) RemoveAllCarryObj();
    // Asked again because dropping the stack has just changed carryType. With the new kind the
    // same contact can go on to start the pick-up.
    if (!VolumeHandsOutHeldKind(volume.Name(), carryType)) return;
    Block* block = OwningBlock(volume);
    if (!objs || !block) return;
    // The upgrade value scales the limit and may give a fraction: 3 objects at 1.5 give 4.5, so a
    // fifth item still starts at 4 carried and incoming, and 5 refuses.
    const float capacity = static_cast<float>(maxObject) * block->GetUpgradeValue(save::kPlayerCapacity);
    if (!(capacity > static_cast<float>(CarriedAndIncoming()))) return;
    const std::optional<CarryObjType> kind = PickUpKind<CarryObjType>(volume.Name());
    if (!kind) return;  // not a member name plus "Trigger": a misnamed volume
    engine::SceneObject* model = objs->FindChild(TextOf(*kind));
    // The model is what flies and the template is where it lands; both are children named after
    // the kind, and without either no pick-up starts.
    if (!model || !FindTemplate(TextOf(*kind))) return;
    // The hands are bound to the kind before the first item lands, so other pick-ups and stations
    // already see it. UpdateCarryAnimation leaves it alone while the routine runs.
    carryType = *kind;
    Restart(pickUpRoutine_, GetObject(block, *kind, model));
}

void PlayerController::TryStartBedPayment(engine::SceneObject& volume) {
    Bed* bed = volume.GetComponentInParent<Bed>();
    // Started beside an older payment instead of replacing it: that one may still owe an unlock
    // for its last step. The ticket in PayIn keeps it from paying any further.
    if (bed && bed->unlockPrice > 0 && cashAmount > 0) StartRoutine(UnlockBed(bed, &volume));
}

void PlayerController::TryStartObjectPayment(engine::SceneObject& volume) {
    ObjectLock* lock = volume.GetComponentInParent<ObjectLock>();
    if (lock && lock->unlockPrice > 0 && cashAmount > 0) StartRoutine(UnlockObject(lock, &volume));
}

void PlayerController::TryStartServerPurchase(engine::SceneObject& volume) {
    Manufacture* machine = volume.GetComponentInParent<Manufacture>();
    // The hands must be completely free, with copies in flight counted too, because the server
    // arrives by a flight of its own.
    if (!machine || !machine->IsUnlocked() || !machine->HasServerReady() || CarriedAndIncoming() > 0) return;
    // A paid server (this payment's last step, or one left paid earlier) goes into free hands.
    if (machine->RemainingPrice() <= 0) return HandOverServer(*machine);
    if (cashAmount > 0 && !isBuyServer)
        StartRoutine(PayIn(engine::Ref<engine::Component>(machine), isBuyServer, latestServerPayment_, &volume));
}

void PlayerController::TryRackServer(engine::SceneObject& volume) {
    ServerRack* rack = volume.GetComponentInParent<ServerRack>();
    if (!rack || rack->IsFull() || carryType != CarryObjType::Server || listCarry.empty()) return;
    engine::Ref<engine::SceneObject> carried = listCarry.back();
    // Taken off before the flight, so that the next contact cannot rack the same server again
    // while its slot is still empty.
    listCarry.pop_back();
    RequestVibration(GetScene());
    engine::SceneObject* model = carried.Get();
    // The model is already gone, so there is nothing to fly; the slot is switched on directly,
    // since the server has left the stack.
    if (!model) return rack->AddToLast();
    // The carried server flies into the first empty slot, which switches on as it lands.
    model->SetParent(nullptr);
    // The landing callback holds Refs, as the rack or the server may be destroyed during the
    // flight.
    engine::Ref<ServerRack> into(rack);
    engine::TweenJump(*model, rack->GetLastPosition(), kRackFlightHeight, 1, kRackFlightSeconds, [carried, into] {
        DestroyIfAlive(carried);
        if (into) into->AddToLast();
    });
}

void PlayerController::TryStartCoinCollection(engine::SceneObject& volume) {
    ServerRack* rack = volume.GetComponentInParent<ServerRack>();
    if (rack && !rack->coinList.empty()) Restart(coinRoutine_, CollectCoins(rack));
}

void PlayerController::Restart(engine::RoutineId& id, engine::Routine routine) {
    // A routine told to stop may still be waiting; it must not carry on beside its successor.
    StopRoutine(id);
    id = StartRoutine(std::move(routine));
}

// --- the carried stack ------------------------------------------------------------------------

engine::Routine PlayerController::GetObject(engine::Ref<Block> block, CarryObjType carryObjType,
                                            engine::Ref<engine::SceneObject> obj) {
    // Worked out once per pick-up, so an upgrade bought meanwhile counts from the next one.
    const float value = block ? block->GetUpgradeValue(save::kPlayerCapacity) : 0.0f;
    const float capacity = value * static_cast<float>(maxObject);
    isGetObjects = true;
    while (isGetObjects && capacity > static_cast<float>(CarriedAndIncoming())) {
        co_await engine::Wait{kPickUpDelay};
        // Both are looked up again after the wait, during which either may have been destroyed.
        engine::SceneObject* model = obj.Get();
        engine::SceneObject* templ = FindTemplate(TextOf(carryObjType));
        if (!model || !templ) break;
        LaunchItem(*model, *templ, carryObjType);
        co_await engine::Wait{kNextItemDelay};
    }
    isGetObjects = false;
}

// Sends a copy of the model to where the template is now and lists it in inFlight_ until LandItem
// takes over. The landing has to come after this call returns, since LandItem erases the entry
// added here. If the player is gone by then, the callback destroys the copy itself.
void PlayerController::LaunchItem(engine::SceneObject& model, engine::SceneObject& target, CarryObjType kind) {
    engine::Ref<PlayerController> self(this);
    inFlight_.emplace_back(LaunchItemCopy(model, target.Position(), [self, kind](engine::Ref<engine::SceneObject> copy) {
        if (self)
            self->LandItem(copy, kind);
        else
            DestroyIfAlive(copy);
    }));
}

void PlayerController::LandItem(engine::Ref<engine::SceneObject> flying, CarryObjType kind) {
    // Leaves the flying list before it joins the stack, so it is counted once: 2 carried and 1
    // flying become 3 and 0. A copy already destroyed in the air stops at the null test and stacks
    // nothing.
    std::erase_if(inFlight_, [&flying](const engine::Ref<engine::SceneObject>& f) { return f == flying; });
    engine::SceneObject* copy = flying.Get();
    if (!copy) return;
    copy->SetActive(false);
    if (engine::SceneObject* templ = FindTemplate(TextOf(kind))) {
        // The stack gets a new entry made from the holder's template; the flown copy is only
        // hidden and destroyed.
        engine::SceneObject* entry = AddStackEntry(*templ, TextOf(kind));
        // Set again because the kind may have been cleared while this copy was in the air.
        carryType = kind;
        entry->SetActive(true);
    }
    GetScene().Destroy(copy);
    RequestVibration(GetScene());
}

engine::SceneObject* PlayerController::AddStackEntry(engine::SceneObject& templ, std::string_view kindName) {
    // Measured before the entry is added, so the first one sits at the template itself. With a
    // step of 0.2 and 3 entries, the next is raised by 0.6.
    const float raise = StackStep(kindName) * static_cast<float>(listCarry.size());
    engine::SceneObject* entry = MakeStackEntry(templ, raise, StackEntryTurns(kindName));
    listCarry.emplace_back(entry);
    return entry;
}

engine::SceneObject* PlayerController::FindTemplate(std::string_view kindName) const {
    return carryHolder ? carryHolder->FindChild(kindName) : nullptr;
}

engine::Routine PlayerController::ThrowObjects(engine::Ref<engine::SceneObject> binHole) {
    isThrowObjects = true;
    // Every round tests the stack again, which ThrowTop relies on: back() on an empty vector is
    // undefined. The hole is tested too, as it may vanish during the wait.
    while (isThrowObjects && !listCarry.empty() && binHole) {
        ThrowTop(*binHole);
        RequestVibration(GetScene());
        co_await engine::Wait{kThrowDelay};
    }
    isThrowObjects = false;
}

void PlayerController::ThrowTop(engine::SceneObject& binHole) {
    // Copied out before pop_back, which destroys the vector's own element.
    engine::Ref<engine::SceneObject> top = listCarry.back();
    listCarry.pop_back();
    if (engine::SceneObject* item = top.Get()) ThrowIntoBin(*item, binHole);
}

void PlayerController::RemoveAllCarryObj() {
    while (!listCarry.empty()) {
        DestroyIfAlive(listCarry.back());
        listCarry.pop_back();
    }
    // Items still in the air belong to the stack being dropped.
    for (const auto& flying : inFlight_) DestroyIfAlive(flying);
    inFlight_.clear();
    // Cleared here and not left to the next frame, because TryStartPickUp compares the kind again
    // straight after this call.
    carryType = CarryObjType::None;
}

// Leaves carryType as it is, even after the last item; UpdateCarryAnimation clears it. With empty
// hands it does nothing, so a station may report after the item has already been thrown away.
void PlayerController::FinishDeliverObj() {
    if (listCarry.empty()) return;
    DestroyIfAlive(listCarry.back());
    listCarry.pop_back();
}

void PlayerController::TakeVisitorIntoHands(CustomerType type, const VisitorLook& look) {
    engine::SceneObject* templ = FindTemplate(children::kPerson);
    if (!templ) return;
    engine::SceneObject* copy = AddStackEntry(*templ, children::kPerson);
    SetCarryTypeByCustomer(type);
    CarryPerson* marker = copy->GetComponent<CarryPerson>();
    if (marker) marker->Wear(look);
    if (type == CustomerType::FirstAid && marker) marker->virus->SetActive(true);
    // Switched on last, so that the copy appears with its look and marker already in place.
    copy->SetActive(true);
}

// --- paying in and collecting ---------------------------------------------------------------------

engine::Routine PlayerController::UnlockBed(engine::Ref<Bed> bed, engine::Ref<engine::SceneObject> pad) {
    if (!pad && bed) pad = bed->holder;
    // Passes on PayIn's routine. Beds, locks and servers each have their own flag and ticket
    // counter, so ending one kind of payment does not stop another. A bed that is gone gives a
    // null target, which ends PayIn at its first look.
    return PayIn(engine::Ref<engine::Component>(bed.Get()), isUnlockBed, latestBedPayment_, pad);
}

engine::Routine PlayerController::UnlockObject(engine::Ref<ObjectLock> objLock, engine::Ref<engine::SceneObject> pad) {
    if (!pad && objLock) pad = objLock->holderObj;
    return PayIn(engine::Ref<engine::Component>(objLock.Get()), isUnlockObj, latestObjectPayment_, pad);
}

// Pays a price step by step until it is settled, the cash runs out, the player leaves or a newer
// payment takes over. `paying` and `latest` are kept as references across the waits, so callers
// must pass members that outlive the routine, not locals.
engine::Routine PlayerController::PayIn(engine::Ref<engine::Component> target, bool& paying, uint32_t& latest,
                                        engine::Ref<engine::SceneObject> pad) {
    // Tells overlapping payments apart. If the player leaves and returns within one kPayStepDelay,
    // the old routine holds ticket 1 and the new one 2; the old one wakes to find the flag set
    // again, but 1 != 2 ends it, so the price does not fall twice as fast.
    const uint32_t ticket = ++latest;
    paying = true;
    bool unlockIsMine = true;  // at the first look; later only when this routine's payment left 0
    for (;;) {
        // Cast anew each round, because the target may have been destroyed during the wait; a null
        // target gives null here.
        Unlockable* lock = dynamic_cast<Unlockable*>(target.Get());
        if (!lock) break;
        // The price test comes first, so the last payment is always followed by its unlock,
        // even once the player has left the pad or begun paying into another one.
        if (lock->RemainingPrice() <= 0) {
            if (unlockIsMine) lock->Unlock();
            break;
        }
        if (cashAmount <= 0 || !paying || ticket != latest) break;
        // The smallest of the three keeps both price and cash from falling below 0. With 1050
        // left, a step of 100 and 30 in cash, 30 is paid; with 3 left and a step of 5, 3 is paid.
        const int32_t paid = std::min({lock->PaymentStep(), lock->RemainingPrice(), cashAmount});
        // The wallet and the price change together in the save too: stored apart, a
        // kill between them kept the price paid and the cash not yet taken.
        engine::KeyValueStore& store = GetScene().Store();
        store.Batch([&] {
            cashAmount -= paid;
            save::WriteTotalCash(store, cashAmount);
            lock->TakePayment(paid);
        });
        // Marks the routine whose step settled the price. Another one waiting on the same target
        // then finds 0 without this mark and ends, so Unlock is not called twice.
        unlockIsMine = lock->RemainingPrice() <= 0;
        const glm::vec3 padCentre = (pad ? *pad : target->Object()).Position();
        ShowPayIn(GetScene(), Object().Position(), padCentre, lock->FullPrice(), lock->RemainingPrice());
        RequestVibration(GetScene());
        // Waits after the last step as well, so Unlock comes one delay after the price reached 0.
        co_await engine::Wait{kPayStepDelay};
    }
    if (ticket == latest) paying = false;  // a newer payment owns the flag now
}

void PlayerController::HandOverServer(Manufacture& machine) {
    engine::SceneObject* server = machine.TakeServer();
    engine::SceneObject* hand = FindTemplate(TextOf(CarryObjType::Server));
    if (!server) return;
    // The payment that bought this server may not have woken since its last step; the
    // machine asks the full price again now, so it must not go on paying for the next one.
    isBuyServer = false;
    // Clearing the flag is not enough: a new purchase could set it again before the old routine
    // wakes. The raised ticket ends that routine in any case.
    ++latestServerPayment_;
    if (hand) {
        carryType = CarryObjType::Server;
        // A copy of the server flies into the hands, so it is launched before the original is
        // destroyed below.
        LaunchItem(*server, *hand, CarryObjType::Server);
    }
    GetScene().Destroy(server);
    RequestVibration(GetScene());
}

engine::Routine PlayerController::CollectCoins(engine::Ref<ServerRack> rackRef) {
    isCollectCoins = true;
    for (int64_t n = 1; isCollectCoins; ++n) {
        // Looked up each round, since the rack may disappear between two coins.
        ServerRack* rack = rackRef.Get();
        engine::SceneObject* coin = rack ? rack->GetLastCoin() : nullptr;
        if (!coin) break;
        // Credited and stored before the coin hops, so the flight is only for show and its end
        // changes no balance.
        btcAmount = RoundTokens(btcAmount + rack->coinValue);
        SaveTokens();
        engine::Ref<engine::SceneObject> flying(coin);
        // The coin flies to a point above where the player stands now and does not follow.
        // GetLastCoin gave it away, so the callback has to destroy it.
        engine::TweenJump(*coin, Object().Position() + glm::vec3(0.0f, 1.2f, 0.0f), kCoinFlightHeight, 1,
                          kCoinFlightSeconds, [flying] { DestroyIfAlive(flying); });
        SoundHapticManager* sounds = SoundHapticManager::In(GetScene());
        // Every second coin jingles, beginning with the first: 1, 3, 5 and so on, counted anew for
        // each collection.
        if (n % 2 == 1 && sounds) sounds->PlayRandomMoneySound();
        co_await engine::Wait{kCoinDelay};
    }
    isCollectCoins = false;
}

engine::Routine PlayerController::GetCash(int32_t amount, bool playSound) {
    // Hands over a Ref to the player, which PayOut tests after each wait, so the payout ends
    // quietly when the player is gone.
    return PayOut(engine::Ref<PlayerController>(this), amount, playSound);
}

engine::Routine PlayerController::PayOut(engine::Ref<PlayerController> player, int32_t amount, bool playSound) {
    // Pays one unit per kCoinDelay: an amount of 5 takes five rounds, with sound at 1, 3 and 5.
    // Zero or a negative amount pays nothing.
    for (int64_t coin = 1; amount > 0; ++coin) {
        if (!player) co_return;
        // Changes the balance in memory only; the next AddCash, payment, autosave or OnDestroy
        // stores it.
        player->cashAmount = SaturatingAdd(player->cashAmount, 1);
        --amount;
        SoundHapticManager* sounds = SoundHapticManager::In(player->GetScene());
        if (playSound && coin % 2 == 1 && sounds) sounds->PlayRandomMoneySound();
        co_await engine::Wait{kCoinDelay};
    }
}

}  // namespace game
