#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"
#include "game/core/Kinds.h"
#include "game/core/VisitorLook.h"
#include "game/player/ItemCarrier.h"
#include "game/player/Wallet.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace game {

class Bed;
class Block;
class Customer;
class Manufacture;
class ObjectLock;
class ServerRack;
class SittingTrigger;

/// The player character: owns the wallet and mirrors the cash to the store,
/// drives the run / idle / carry animations, holds the carried stack, reacts to
/// the station volumes it walks through, and runs the routines that pay cash
/// into locked things and pay service fees into the wallet. Moved by the
/// joystick, not by this class; the head-up display relays move start and end.
class PlayerController final : public engine::Component, public Wallet, public ItemCarrier {
public:
    static constexpr std::string_view kTypeName = "PlayerController";
    /// Scene fields: maxPerson, maxObject.
    static void RegisterFields(engine::Fields<PlayerController>& f);

    /// What the player holds.
    using CarryObjType = PlayerCarryObjType;

    /// The player published in `scene`; null when the scene has none.
    static PlayerController* In(const engine::Scene& scene) { return scene.Published<PlayerController>(); }

    /// Game seconds between two autosaves of the wallet.
    static constexpr double kAutosavePeriod = 1.0;
    /// Game seconds between two coins of a payout.
    static constexpr double kCoinDelay = 0.05;
    /// Game seconds between two payment steps into a lock (one per frame up to 100 fps).
    static constexpr double kPayStepDelay = 0.01;

    int32_t cashAmount = 0;      ///< the wallet; loaded from "TotalCash" at start [Limit: int32, saturating]
    float btcAmount = 0.0f;      ///< token balance; "TotalBTC", read at start, stored by SaveTokens
    float btcTVLAmount = 0.0f;   ///< tokens locked in staking; "StakedBTC"
    float btcRewardAmount = 0.0f;///< staking reward to claim; "RewardBTC"
    engine::Ref<engine::SceneObject> carryHolder;           ///< the stacking point, found at start
    std::vector<engine::Ref<engine::SceneObject>> listCarry;///< the carried stack, bottom first
    CarryObjType carryType = CarryObjType::None;            ///< the kind of everything carried
    int32_t maxPerson = 1;       ///< visitors carried at once [Limit: >= 0]
    int32_t maxObject = 1;       ///< items before the area's capacity multiplier [Limit: >= 0]
    engine::Ref<engine::Animator> anim;                     ///< the character's animator, found at start
    bool isGetObjects = false;   ///< a pick-up runs; clearing it stops the pick-up
    bool isUnlockBed = false;    ///< a bed payment runs; clearing it stops the payment
    bool isThrowObjects = false; ///< a throw into a bin runs; clearing it stops the throw
    bool isUnlockObj = false;    ///< an object payment runs; clearing it stops the payment
    bool isBuyServer = false;    ///< a server at a machine's output is being paid for; clearing it stops
    bool isCollectCoins = false; ///< coins fly from a rack into the token balance; clearing it stops
    bool running = false;        ///< "Run" was fired since the last move end
    bool animCarrying = false;   ///< last value written to "Carry"

    // --- wallet -------------------------------------------------------------------
    /// Adds `amount` (saturating), stores the total at once and plays "BuyCash".
    void AddCash(int32_t amount);
    /// Stores the wallet now if the store holds another value; for the app's
    /// suspend and quit hooks (the autosave covers the rest).
    void SaveNow();
    /// Stores the three token balances at once; every change of them calls it.
    void SaveTokens();

    // --- movement -----------------------------------------------------------------
    /// Fires "Run" unless already running.
    void OnMoveStart();
    /// Fires "Idle", always.
    void OnMoveEnd();

    // --- the carried stack ----------------------------------------------------------
    /// Routine: items fly from the pick-up model `obj` into the stack, one per
    /// 0.41 s, until the capacity of `block` is reached or the flag is cleared.
    engine::Routine GetObject(engine::Ref<Block> block, CarryObjType carryObjType, engine::Ref<engine::SceneObject> obj);
    /// Routine: throws the stack, top first, into `binHole`, one item per 0.15 s.
    engine::Routine ThrowObjects(engine::Ref<engine::SceneObject> binHole);
    /// Destroys every entry (items in flight too) and empties the hands; nothing when already empty.
    void RemoveAllCarryObj();
    /// Destroys the top entry, if any; the kind is reset by the next frame.
    void FinishDeliverObj() override;
    /// True: the player is the carrier whose services jingle.
    bool IsPlayer() const override { return true; }
    /// True when a visitor is carried.
    bool IsCarryingPerson() const;
    /// The carry kind after picking up a visitor of `type`.
    void SetCarryTypeByCustomer(CustomerType type);
    /// True when the carried kind is the person kind of `type`.
    bool CompareCarryTypeWithCustomer(CustomerType type) const;
    /// True when the carried visitor may be laid on a bed of `type`.
    bool IsCorrectBed(BedType type) const;
    /// Takes a visitor of `type` into the hands, wearing `look` (the caller checked type and count).
    void TakeVisitorIntoHands(CustomerType type, const VisitorLook& look = {});
    /// Entries carried plus items still flying into the hands.
    size_t CarriedAndIncoming() const;

    // --- paying in and collecting ---------------------------------------------------
    /// Routine: pays the wallet into `bed` step by step until it opens, the wallet is empty or the flag clears.
    /// `pad` is where the payment shows on the floor; the bed's holder when not given.
    engine::Routine UnlockBed(engine::Ref<Bed> bed, engine::Ref<engine::SceneObject> pad = {});
    /// Routine: the same for an ObjectLock, with steps of 100 above a price of 1000.
    engine::Routine UnlockObject(engine::Ref<ObjectLock> objLock, engine::Ref<engine::SceneObject> pad = {});
    /// Routine for a station to run: `amount` coins into the wallet, one per 0.05 s,
    /// with a coin jingle on odd coins when `playSound`.
    engine::Routine GetCash(int32_t amount, bool playSound) override;
    /// Routine: takes `rack`'s coins off the top, one per 0.05 s, each adding the
    /// rack's coin value to the token balance (rounded to five decimals) and stored.
    engine::Routine CollectCoins(engine::Ref<ServerRack> rack);

    // --- hooks ----------------------------------------------------------------------
    /// Publishes itself in the scene and the wallet; reads the token balances.
    void OnCreate() override;
    /// Finds the animator and the carry holder, reads the wallet, starts the autosave.
    void OnStart() override;
    /// The carry animation, once the start panel is gone.
    void OnFrame() override;
    /// Pads pop; a bin starts the throw; stations are served, visitors laid down or escorted.
    void OnTriggerEnter(const engine::TriggerEvent& event) override;
    /// Pick-ups fill the hands; unlock pads take cash.
    void OnTriggerStay(const engine::TriggerEvent& event) override;
    /// Leaving stops the pick-up, the throw, the payment, a service or a cleaning; pads settle.
    void OnTriggerExit(const engine::TriggerEvent& event) override;
    /// Saves the wallet (a retry or a quit) and withdraws itself.
    void OnDestroy() override;

private:
    static engine::Routine PayOut(engine::Ref<PlayerController> player, int32_t amount, bool playSound);
    engine::Routine AutoSave();
    // The one pay-in behind UnlockBed and UnlockObject: steps of the wallet into `target` (an
    // Unlockable) while `paying` holds and no newer payment of its kind began, then the unlock.
    // Each step shows on the floor around `pad`.
    engine::Routine PayIn(engine::Ref<engine::Component> target, bool& paying, uint32_t& latest,
                          engine::Ref<engine::SceneObject> pad);

    void UpdateCarryAnimation();
    void ReactToStation(const engine::TriggerEvent& event);
    void OpenHirePanel(engine::SceneObject& volume);
    void TryLayOnBed(engine::SceneObject& volume);
    void ReactToSeat(engine::SceneObject& volume);
    bool TrySetDownEscorted(SittingTrigger& seat);
    bool TryServeSeat(SittingTrigger& seat);
    void TryTakeOffSeat(SittingTrigger& seat);
    static const Block* BedsServing(const SittingTrigger& seat);
    void TryServeBed(engine::SceneObject& volume);
    void TryDeliverPassport(engine::SceneObject& volume);
    void TryStartCleaning(engine::SceneObject& volume);
    void TryEscort(Customer& visitor);
    void LeaveStation(const engine::TriggerEvent& event);
    bool HasRoomForPerson() const;
    void TryStartPickUp(engine::SceneObject& volume);
    void TryStartBedPayment(engine::SceneObject& volume);
    void TryStartObjectPayment(engine::SceneObject& volume);
    void TryStartServerPurchase(engine::SceneObject& volume);
    void TryRackServer(engine::SceneObject& volume);
    void TryStartCoinCollection(engine::SceneObject& volume);
    void HandOverServer(Manufacture& machine);
    void LoadTokens();
    void LaunchItem(engine::SceneObject& model, engine::SceneObject& target, CarryObjType kind);
    void LandItem(engine::Ref<engine::SceneObject> flying, CarryObjType kind);
    engine::SceneObject* AddStackEntry(engine::SceneObject& templ, std::string_view kindName);
    engine::SceneObject* FindTemplate(std::string_view kindName) const;
    void ThrowTop(engine::SceneObject& binHole);
    void Restart(engine::RoutineId& id, engine::Routine routine);

    std::vector<engine::Ref<engine::SceneObject>> inFlight_;  // copies jumping into the hands
    engine::RoutineId pickUpRoutine_ = 0;
    engine::RoutineId throwRoutine_ = 0;
    engine::RoutineId coinRoutine_ = 0;
    uint32_t latestBedPayment_ = 0;     // the bed payment that owns isUnlockBed
    uint32_t latestObjectPayment_ = 0;  // the object payment that owns isUnlockObj
    uint32_t latestServerPayment_ = 0;  // the server payment that owns isBuyServer
};

}  // namespace game
