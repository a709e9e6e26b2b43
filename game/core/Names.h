#pragma once

#include <string_view>

// The vocabulary by which components find each other: tags, trigger-volume
// names, looked-up child names, animation parameters, delayed calls, effect and
// area names. None of it is shown to the player; the scene must use exactly these.

namespace game {

/// Tags of trigger volumes and characters.
namespace tags {
inline constexpr std::string_view kTrigger = "Trigger";          ///< every named station volume
inline constexpr std::string_view kTriggerArea = "TriggerArea";  ///< floor pads that pop when walked on
inline constexpr std::string_view kEnemy = "Enemy";              ///< a visitor's own body volume
}  // namespace tags

/// Names of station trigger volumes (all tagged "Trigger").
namespace volumes {
inline constexpr std::string_view kTriggerWord = "Trigger";  ///< ends every volume name; cut from pick-up names
inline constexpr std::string_view kUIHireTrigger = "UIHireTrigger";
inline constexpr std::string_view kObjectTrigger = "ObjectTrigger";
inline constexpr std::string_view kBedHolderTrigger = "BedHolderTrigger";
inline constexpr std::string_view kBinTrigger = "BinTrigger";
inline constexpr std::string_view kPut2BedTrigger = "Put2BedTrigger";
inline constexpr std::string_view kSitTrigger = "SitTrigger";
inline constexpr std::string_view kMedicateTrigger = "MedicateTrigger";
inline constexpr std::string_view kOfficerTrigger = "OfficerTrigger";
inline constexpr std::string_view kCleanTrigger = "CleanTrigger";
inline constexpr std::string_view kReceptionTrigger = "ReceptionTrigger";
inline constexpr std::string_view kSecurityTrigger = "SecurityTrigger";
inline constexpr std::string_view kExitTrigger = "ExitTrigger";
inline constexpr std::string_view kServerOutTrigger = "ServerOutTrigger";  ///< a server machine's output pad
inline constexpr std::string_view kRackTrigger = "RackTrigger";            ///< the front of a server rack
inline constexpr std::string_view kCoinTrigger = "CoinTrigger";            ///< a rack's coin stack
}  // namespace volumes

/// Children looked up by name among a parent's direct children.
namespace children {
inline constexpr std::string_view kPerson = "Person";  ///< carried-visitor template under a CarryHolder
inline constexpr std::string_view kObjs = "Objs";      ///< marks a pick-up volume; holds the models that fly
inline constexpr std::string_view kAiTarget = "AI target";
inline constexpr std::string_view kSitTrigger = "SitTrigger";
inline constexpr std::string_view kLight = "light";
inline constexpr std::string_view kSecurityIcon = "Security";
inline constexpr std::string_view kTicketCounterIcon = "TicketCounter";
}  // namespace children

/// Parameters of the characters' animation controllers.
namespace anim {
inline constexpr std::string_view kRun = "Run";          ///< trigger
inline constexpr std::string_view kIdle = "Idle";        ///< trigger
inline constexpr std::string_view kCarry = "Carry";      ///< bool
inline constexpr std::string_view kWork = "Work";        ///< bool
inline constexpr std::string_view kText = "Text";        ///< trigger
inline constexpr std::string_view kSitType = "SitType";  ///< integer in [0, 3)
}  // namespace anim

/// Methods reached by delayed calls, and their delays in game seconds.
namespace calls {
inline constexpr std::string_view kAutoResetBed = "AutoResetBed";
inline constexpr double kAutoResetBedDelay = 2.0;
inline constexpr std::string_view kHideTrigger = "HideTrigger";
inline constexpr double kHideTriggerDelay = 3.0;
inline constexpr std::string_view kResetVibrate = "ResetVibrate";
inline constexpr double kResetVibrateDelay = 0.1;
inline constexpr std::string_view kNextAction = "NextAction";
inline constexpr double kNextActionDelay = 0.5;
inline constexpr std::string_view kAutoRemove = "AutoRemove";
inline constexpr double kAutoRemoveDelay = 61.0;
}  // namespace calls

/// Names of the sound effects the game plays.
namespace effects {
inline constexpr std::string_view kClick = "Click";
inline constexpr std::string_view kCash = "Cash";
inline constexpr std::string_view kBuyCash = "BuyCash";
inline constexpr std::string_view kMoneyPrefix = "money_";  ///< followed by 1 to kMoneyCount
inline constexpr int kMoneyCount = 8;
}  // namespace effects

/// Area names that the screens and the spawner compare.
namespace areas {
inline constexpr std::string_view kImmigration = "Immigration";  ///< its hire panel shows no upgrade button
inline constexpr std::string_view kHotel = "Hotel";              ///< the indicator's name for rooms to clean
}  // namespace areas

}  // namespace game
