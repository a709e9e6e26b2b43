#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/KeyValueStore.h"

// The layout of the saved data: every stored key, its type and default, with
// the one reader and the one writer through which the game touches it. No key
// is ever deleted. K below is an owner's data key: an area's name, or for a
// station "<area name> <station name>".

namespace game::save {

// --- key names and suffixes ---------------------------------------------------
inline constexpr std::string_view kTotalCash = "TotalCash";            ///< int: the cash wallet
inline constexpr std::string_view kRemainPrice = "_remainPrice";       ///< K + it, int: cash still to pay in
inline constexpr std::string_view kProgress = "_progress";             ///< K + it, int 0..100: service done
inline constexpr std::string_view kWorkers = "_workers";               ///< area K + it, int: staff hired
inline constexpr std::string_view kUpgradeJoin = "_";                  ///< area K + it + upgrade key, int: level
inline constexpr std::string_view kActivedCount = "_activedCount";     ///< rack K + it, int: servers on
inline constexpr std::string_view kServerRemain = "_serverRemain";     ///< machine K + it, int: cash still to pay for the server at its output
inline constexpr std::string_view kTotalBtc = "TotalBTC";              ///< string, round-trip float: token balance
inline constexpr std::string_view kStakedBtc = "StakedBTC";            ///< string, round-trip float: tokens staked
inline constexpr std::string_view kRewardBtc = "RewardBTC";            ///< string, round-trip float: staking reward
inline constexpr std::string_view kSoundState = "SoundState";          ///< string "On" / "Off"
inline constexpr std::string_view kHapticState = "HapticState";        ///< string "On" / "Off"
inline constexpr std::string_view kStartUtc = "StartUTC";              ///< int: seconds since 1970 UTC at first launch
inline constexpr std::string_view kRate = "rate";                      ///< int: 1 once the review was asked for
inline constexpr std::string_view kPlayerPrefix = "player";            ///< + N (decimal, N >= 1), int: character unlocked
inline constexpr std::string_view kMusicState = "MusicState";          ///< string "On" / "Off": music apart from effects
inline constexpr std::string_view kFrameRate = "FrameRate";            ///< int: frames per second the window is held to, 30 or 60
inline constexpr std::string_view kChosenCharacter = "ChosenCharacter";///< int: index of the character the player wears
inline constexpr std::string_view kLastSeenUtc = "LastSeenUTC";      ///< int: seconds since 1970 UTC when the game last ran
inline constexpr std::string_view kStaffCashRate = "StaffCashRate";  ///< string, round-trip float: staff cash per second of recent play
inline constexpr std::string_view kAwayOffer = "AwayOffer";          ///< int: cash offered for an absence and not yet collected; 0 none
inline constexpr std::string_view kAwayOfferSeconds = "AwayOfferSeconds"; ///< int: seconds of absence that offer pays for
inline constexpr std::string_view kOn = "On";
inline constexpr std::string_view kOff = "Off";

/// Upgrade keys in use; an upgrade panel's scene-object name is one of them.
inline constexpr std::string_view kPlayerCapacity = "PlayerCapacity";
inline constexpr std::string_view kWorkingSpeed = "WorkingSpeed";
inline constexpr std::string_view kMiningSpeed = "MiningSpeed";
inline constexpr std::string_view kUpgradeKeys[] = {kPlayerCapacity, kWorkingSpeed, kMiningSpeed};

/// A station's data key: the area's name, one blank, the station's name.
std::string StationKey(std::string_view areaName, std::string_view stationName);

// --- readers and writers ------------------------------------------------------
/// The wallet; 0 on a fresh install.
int32_t ReadTotalCash(const engine::KeyValueStore& store);
void WriteTotalCash(engine::KeyValueStore& store, int32_t cash);

/// The unlocked flag under K; only a stored 1 counts as unlocked.
bool ReadUnlocked(const engine::KeyValueStore& store, std::string_view dataKey);
/// Stores the flag 1 under K.
void WriteUnlocked(engine::KeyValueStore& store, std::string_view dataKey);
/// Whether K is unlocked when its scene starts: its flag is stored, or its stored remaining
/// price is 0, which a quit, retry or suspend between the last payment and the unlock step
/// leaves behind; the flag is then written too. Every owner of an unlock flag and a remaining
/// price reads it this way at start.
bool RestoreUnlocked(engine::KeyValueStore& store, std::string_view dataKey);

/// Cash still to be paid into K; `configuredPrice` until a payment was stored.
int32_t ReadRemainPrice(const engine::KeyValueStore& store, std::string_view dataKey, int32_t configuredPrice);
void WriteRemainPrice(engine::KeyValueStore& store, std::string_view dataKey, int32_t price);

/// Percentage of a bed's or cleaning station's current service already done. [0..100]
int32_t ReadProgress(const engine::KeyValueStore& store, std::string_view dataKey);
void WriteProgress(engine::KeyValueStore& store, std::string_view dataKey, int32_t percent);

/// Staff hired in area K; `initWorkers` until a hire was stored.
int32_t ReadWorkers(const engine::KeyValueStore& store, std::string_view areaKey, int32_t initWorkers);
void WriteWorkers(engine::KeyValueStore& store, std::string_view areaKey, int32_t workers);

/// Upgrade level of `upgradeKey` in area K; 1 until bought.
int32_t ReadUpgradeLevel(const engine::KeyValueStore& store, std::string_view areaKey, std::string_view upgradeKey);
void WriteUpgradeLevel(engine::KeyValueStore& store, std::string_view areaKey, std::string_view upgradeKey,
                       int32_t level);

/// Servers switched on in rack K; 0 at first.
int32_t ReadActivedCount(const engine::KeyValueStore& store, std::string_view rackKey);
void WriteActivedCount(engine::KeyValueStore& store, std::string_view rackKey, int32_t count);

/// Cash still to pay for the server waiting at machine K; `serverPrice` until a payment was stored.
int32_t ReadServerRemain(const engine::KeyValueStore& store, std::string_view machineKey, int32_t serverPrice);
void WriteServerRemain(engine::KeyValueStore& store, std::string_view machineKey, int32_t price);

/// A token amount stored under `key` ("TotalBTC", "StakedBTC", "RewardBTC") as the
/// shortest text that reads back as the same float; 0 when never written. A value
/// that is not such a number (or is negative, infinite or NaN) reads as 0 with a
/// warning naming the key and the text; the stored text stays until the next write.
float ReadTokens(const engine::KeyValueStore& store, std::string_view key);
void WriteTokens(engine::KeyValueStore& store, std::string_view key, float amount);

/// Whether effects and music are on: "SoundState" is exactly "On" (the default).
bool ReadSoundOn(const engine::KeyValueStore& store);
void WriteSoundOn(engine::KeyValueStore& store, bool on);
/// Whether vibration is on: "HapticState" is exactly "On" (the default).
bool ReadHapticOn(const engine::KeyValueStore& store);
void WriteHapticOn(engine::KeyValueStore& store, bool on);

/// Whether the music is on: "MusicState" is exactly "On" (the default).
bool ReadMusicOn(const engine::KeyValueStore& store);
void WriteMusicOn(engine::KeyValueStore& store, bool on);
/// The chosen frame rate as stored; `fallback` when never chosen (any other value is the caller's to judge).
int32_t ReadFrameRate(const engine::KeyValueStore& store, int32_t fallback);
void WriteFrameRate(engine::KeyValueStore& store, int32_t framesPerSecond);

/// Seconds since 1970 UTC of the first launch; 0 until written.
int32_t ReadStartUtc(const engine::KeyValueStore& store);
void WriteStartUtc(engine::KeyValueStore& store, int32_t seconds);

/// Whether the review was asked for once ("rate" is not 0).
bool ReadRated(const engine::KeyValueStore& store);
/// Stores "rate" = 1.
void WriteRated(engine::KeyValueStore& store);

/// The stored flag of character `index` (>= 1): 1 unlocked, 0 never unlocked, anything else as stored.
int32_t ReadCharacterFlag(const engine::KeyValueStore& store, int32_t index);
/// Stores character `index` (>= 1) as unlocked.
void WriteCharacterUnlocked(engine::KeyValueStore& store, int32_t index);
/// The character the player wears; 0 until one is chosen.
int32_t ReadChosenCharacter(const engine::KeyValueStore& store);
void WriteChosenCharacter(engine::KeyValueStore& store, int32_t index);

/// When the game last ran, seconds since 1970 UTC; nothing when never written (a
/// save from before this key) or when the stored value is not a time (0 or
/// negative), which is logged with the key and the value.
std::optional<int32_t> ReadLastSeenUtc(const engine::KeyValueStore& store);
void WriteLastSeenUtc(engine::KeyValueStore& store, int32_t seconds);

/// The staff's cash per second measured over recent play; 0 when never written.
/// A value that is not a number in [0, maxRate] reads as 0 with a warning naming
/// the key and the text.
float ReadStaffCashRate(const engine::KeyValueStore& store, float maxRate);
void WriteStaffCashRate(engine::KeyValueStore& store, float cashPerSecond);

/// An absence's pay that was offered and not yet collected.
struct AwayOffer {
    int32_t cash = 0;     ///< 0: no offer
    int32_t seconds = 0;  ///< the absence it pays for
};
/// The pending offer; none (cash 0) when never written or collected. An offer whose
/// cash is not in [1, maxCash] or whose seconds are not in [1, maxSeconds] reads as
/// none, with a warning naming the key and the value.
AwayOffer ReadAwayOffer(const engine::KeyValueStore& store, int32_t maxCash, int32_t maxSeconds);
/// Stores `offer`; cash 0 clears it.
void WriteAwayOffer(engine::KeyValueStore& store, AwayOffer offer);

// --- the layout as data, for tools and tests ----------------------------------
/// The type the layout gives `key`, or nothing when the key is not part of the
/// layout. `areaKeys` and `stationKeys` are the data keys of the scene's owners.
std::optional<engine::ValueKind> LayoutKindOf(std::string_view key, const std::vector<std::string>& areaKeys,
                                              const std::vector<std::string>& stationKeys);

}  // namespace game::save
