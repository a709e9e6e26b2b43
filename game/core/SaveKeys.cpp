/*
 * Turns each saved fact into a store key and a typed get or set, so callers don't spell keys
 * themselves. Keys made of parts come from Join and its wrappers, and the reader and writer of one
 * fact build the key the same way, so both reach the same entry. A reader supplies the value for
 * an absent key; those for tokens, last-seen time, cash rate and away offers also check what they
 * find, log a bad value and fall back. LayoutKindOf works the other way, matching a given key
 * against the same shapes. Nothing is cached here: the KeyValueStore passed in holds all the
 * state.
 */
#include "game/core/SaveKeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/FloatText.h"
#include "engine/platform/Log.h"

namespace game::save {

namespace {

std::string Join(std::string_view a, std::string_view b) {
    std::string key(a);
    key += b;
    return key;
}

// UpgradeKey("Lobby", "MiningSpeed") gives "Lobby_MiningSpeed". The level's reader, its writer and
// IsAreaKey share this shape; changing it would leave levels already stored under keys that are no
// longer read.
std::string UpgradeKey(std::string_view areaKey, std::string_view upgradeKey) {
    return Join(Join(areaKey, kUpgradeJoin), upgradeKey);
}

std::string CharacterKey(int32_t index) { return Join(kPlayerPrefix, std::to_string(index)); }

// An absent key falls back to kOn, so a switch starts on. The match is exact: a stored "on" counts
// as off.
bool ReadSwitch(const engine::KeyValueStore& store, std::string_view key) {
    return store.GetString(key, kOn) == kOn;
}

// True for "player" followed by a decimal N >= 1 written as std::to_string writes it.
bool IsCharacterKey(std::string_view key) {
    if (!key.starts_with(kPlayerPrefix)) return false;
    const std::string_view digits = key.substr(kPlayerPrefix.size());
    int32_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Rebuilding the key rejects spellings that parse but are never written: "player07" parses to
    // 7, yet CharacterKey(7) is "player7". "player7x" fails because parsing stops before the x,
    // "player0" because N starts at 1, and a number too large for int32_t sets the error.
    return error == std::errc() && end == digits.data() + digits.size() && index >= 1 && CharacterKey(index) == key;
}

// Matches an owner's bare key, which holds its unlocked flag, or that key plus one of the
// suffixes. Whole strings are compared, not split at "_", so owner names may contain underscores
// themselves. With owner "Lobby" and suffix "_workers", "Lobby" and "Lobby_workers" match but
// "Lobby_work" does not.
bool IsOwnerKey(std::string_view key, const std::vector<std::string>& owners,
                std::initializer_list<std::string_view> suffixes) {
    for (const std::string& owner : owners) {
        if (key == owner) return true;
        for (std::string_view suffix : suffixes)
            if (key == Join(owner, suffix)) return true;
    }
    return false;
}

// Upgrade levels are recognised through kUpgradeKeys, so an upgrade key missing from that array is
// stored and read normally but is unknown to LayoutKindOf.
bool IsAreaKey(std::string_view key, const std::vector<std::string>& areaKeys) {
    if (IsOwnerKey(key, areaKeys, {kRemainPrice, kWorkers})) return true;
    for (const std::string& area : areaKeys)
        for (std::string_view upgrade : kUpgradeKeys)
            if (key == UpgradeKey(area, upgrade)) return true;
    return false;
}

// The value goes into the message as given, so callers put quotes round text and pass numbers
// bare. The ending about pay fits only the time, rate and offer readers; ReadTokens words its own
// warning.
void WarnBadValue(std::string_view key, const std::string& value, std::string_view what) {
    engine::Log::Warning("save: \"" + std::string(key) + "\" holds " + value + ", which is not " + std::string(what) +
                         "; no pay for time away");
}

}  // namespace

// StationKey("Lobby", "Bed") gives "Lobby Bed", which then serves as the dataKey, rackKey or
// machineKey of the functions below.
std::string StationKey(std::string_view areaName, std::string_view stationName) {
    return Join(Join(areaName, " "), stationName);
}

int32_t ReadTotalCash(const engine::KeyValueStore& store) { return store.GetInt(kTotalCash, 0); }
void WriteTotalCash(engine::KeyValueStore& store, int32_t cash) { store.SetInt(kTotalCash, cash); }

// The flag sits under the bare data key without a suffix. A stored 2 reads as locked, unlike
// ReadRated, where anything but 0 counts.
bool ReadUnlocked(const engine::KeyValueStore& store, std::string_view dataKey) { return store.GetInt(dataKey, 0) == 1; }
void WriteUnlocked(engine::KeyValueStore& store, std::string_view dataKey) { store.SetInt(dataKey, 1); }

bool RestoreUnlocked(engine::KeyValueStore& store, std::string_view dataKey) {
    if (ReadUnlocked(store, dataKey)) return true;
    constexpr int32_t kNotStored = 1;  // any price but 0: only a stored 0 counts as paid off
    if (ReadRemainPrice(store, dataKey, kNotStored) != 0) return false;
    // Storing the flag makes later reads succeed through ReadUnlocked alone, without looking at
    // the price again.
    WriteUnlocked(store, dataKey);
    return true;
}

// The configured price matters only until a payment is stored. With 500 configured and 200 paid,
// 300 is stored; raising the configured price to 800 later still reads 300.
int32_t ReadRemainPrice(const engine::KeyValueStore& store, std::string_view dataKey, int32_t configuredPrice) {
    return store.GetInt(Join(dataKey, kRemainPrice), configuredPrice);
}
void WriteRemainPrice(engine::KeyValueStore& store, std::string_view dataKey, int32_t price) {
    store.SetInt(Join(dataKey, kRemainPrice), price);
}

int32_t ReadProgress(const engine::KeyValueStore& store, std::string_view dataKey) {
    return store.GetInt(Join(dataKey, kProgress), 0);
}
void WriteProgress(engine::KeyValueStore& store, std::string_view dataKey, int32_t percent) {
    // Clamped on writing only: 130 is stored as 100 and -5 as 0, while ReadProgress returns
    // whatever is stored.
    store.SetInt(Join(dataKey, kProgress), std::clamp(percent, 0, 100));
}

int32_t ReadWorkers(const engine::KeyValueStore& store, std::string_view areaKey, int32_t initWorkers) {
    return store.GetInt(Join(areaKey, kWorkers), initWorkers);
}
void WriteWorkers(engine::KeyValueStore& store, std::string_view areaKey, int32_t workers) {
    store.SetInt(Join(areaKey, kWorkers), workers);
}

// Levels count from 1, so an upgrade never bought reads as 1, not as 0 like the other counters.
int32_t ReadUpgradeLevel(const engine::KeyValueStore& store, std::string_view areaKey, std::string_view upgradeKey) {
    return store.GetInt(UpgradeKey(areaKey, upgradeKey), 1);
}
void WriteUpgradeLevel(engine::KeyValueStore& store, std::string_view areaKey, std::string_view upgradeKey,
                       int32_t level) {
    store.SetInt(UpgradeKey(areaKey, upgradeKey), level);
}

int32_t ReadActivedCount(const engine::KeyValueStore& store, std::string_view rackKey) {
    return store.GetInt(Join(rackKey, kActivedCount), 0);
}
void WriteActivedCount(engine::KeyValueStore& store, std::string_view rackKey, int32_t count) {
    store.SetInt(Join(rackKey, kActivedCount), count);
}

int32_t ReadServerRemain(const engine::KeyValueStore& store, std::string_view machineKey, int32_t serverPrice) {
    return store.GetInt(Join(machineKey, kServerRemain), serverPrice);
}
void WriteServerRemain(engine::KeyValueStore& store, std::string_view machineKey, int32_t price) {
    store.SetInt(Join(machineKey, kServerRemain), price);
}

float ReadTokens(const engine::KeyValueStore& store, std::string_view key) {
    const std::string text = store.GetString(key, "0");
    const std::optional<float> amount = engine::ParseFloat(text);
    // The optional is tested before it is read, and NaN fails the comparison, so unreadable text,
    // NaN and negative amounts all reach the warning.
    if (amount && *amount >= 0.0f) return *amount;
    engine::Log::Warning("save: \"" + std::string(key) + "\" holds \"" + text +
                         "\", which is not a token amount; reading 0");
    return 0.0f;
}

void WriteTokens(engine::KeyValueStore& store, std::string_view key, float amount) {
    // Infinity and NaN are replaced by "0" without a warning, overwriting the amount stored
    // before.
    store.SetString(key, std::isfinite(amount) ? engine::FloatToText(amount) : std::string("0"));
}

bool ReadSoundOn(const engine::KeyValueStore& store) { return ReadSwitch(store, kSoundState); }
void WriteSoundOn(engine::KeyValueStore& store, bool on) { store.SetString(kSoundState, on ? kOn : kOff); }
bool ReadHapticOn(const engine::KeyValueStore& store) { return ReadSwitch(store, kHapticState); }
void WriteHapticOn(engine::KeyValueStore& store, bool on) { store.SetString(kHapticState, on ? kOn : kOff); }

bool ReadMusicOn(const engine::KeyValueStore& store) { return ReadSwitch(store, kMusicState); }
void WriteMusicOn(engine::KeyValueStore& store, bool on) { store.SetString(kMusicState, on ? kOn : kOff); }
int32_t ReadFrameRate(const engine::KeyValueStore& store, int32_t fallback) { return store.GetInt(kFrameRate, fallback); }
void WriteFrameRate(engine::KeyValueStore& store, int32_t framesPerSecond) { store.SetInt(kFrameRate, framesPerSecond); }

int32_t ReadStartUtc(const engine::KeyValueStore& store) { return store.GetInt(kStartUtc, 0); }
void WriteStartUtc(engine::KeyValueStore& store, int32_t seconds) { store.SetInt(kStartUtc, seconds); }

bool ReadRated(const engine::KeyValueStore& store) { return store.GetInt(kRate, 0) != 0; }
void WriteRated(engine::KeyValueStore& store) { store.SetInt(kRate, 1); }

std::optional<int32_t> ReadLastSeenUtc(const engine::KeyValueStore& store) {
    constexpr int32_t kNever = INT32_MIN;  // a stored 0 is a bad value, not an absent one
    const int32_t seconds = store.GetInt(kLastSeenUtc, kNever);
    if (seconds == kNever) return std::nullopt;
    if (seconds > 0) return seconds;
    WarnBadValue(kLastSeenUtc, std::to_string(seconds), "a time");
    return std::nullopt;
}
void WriteLastSeenUtc(engine::KeyValueStore& store, int32_t seconds) { store.SetInt(kLastSeenUtc, seconds); }

// A rate above the limit is dropped, not lowered to it: with maxRate 50, "12.5" reads as 12.5 but
// "80" logs a warning and reads as 0.
float ReadStaffCashRate(const engine::KeyValueStore& store, float maxRate) {
    const std::string text = store.GetString(kStaffCashRate, "0");
    const std::optional<float> rate = engine::ParseFloat(text);
    if (rate && *rate >= 0.0f && *rate <= maxRate) return *rate;  // NaN fails both tests
    WarnBadValue(kStaffCashRate, "\"" + text + "\"", "a cash rate");
    return 0.0f;
}
void WriteStaffCashRate(engine::KeyValueStore& store, float cashPerSecond) {
    store.SetString(kStaffCashRate, std::isfinite(cashPerSecond) ? engine::FloatToText(cashPerSecond) : std::string("0"));
}

// Both entries must hold for the offer to count, and neither is clamped. With maxCash 1000 and
// maxSeconds 3600, cash 200 with seconds 4000 is logged and read as no offer. The store is left as
// it is, so a bad entry warns again at each read until WriteAwayOffer replaces it.
AwayOffer ReadAwayOffer(const engine::KeyValueStore& store, int32_t maxCash, int32_t maxSeconds) {
    const AwayOffer offer{store.GetInt(kAwayOffer, 0), store.GetInt(kAwayOfferSeconds, 0)};
    // Has to precede the check on seconds, because a cleared offer stores 0 seconds and would be
    // logged as a bad absence.
    if (offer.cash == 0) return {};
    if (offer.cash < 0 || offer.cash > maxCash) {
        WarnBadValue(kAwayOffer, std::to_string(offer.cash), "an offer");
        return {};
    }
    if (offer.seconds <= 0 || offer.seconds > maxSeconds) {
        WarnBadValue(kAwayOfferSeconds, std::to_string(offer.seconds), "an absence");
        return {};
    }
    return offer;
}
void WriteAwayOffer(engine::KeyValueStore& store, AwayOffer offer) {
    // The two entries are written in one batch because they are read as a pair: new cash beside
    // old seconds could pass both checks and describe the wrong absence.
    store.Batch([&] {
        store.SetInt(kAwayOffer, offer.cash);
        store.SetInt(kAwayOfferSeconds, offer.cash == 0 ? 0 : offer.seconds);
    });
}

// The index is not checked: 0 would address "player0", which IsCharacterKey does not accept as
// part of the layout.
int32_t ReadCharacterFlag(const engine::KeyValueStore& store, int32_t index) {
    return store.GetInt(CharacterKey(index), 0);
}
void WriteCharacterUnlocked(engine::KeyValueStore& store, int32_t index) { store.SetInt(CharacterKey(index), 1); }
int32_t ReadChosenCharacter(const engine::KeyValueStore& store) { return store.GetInt(kChosenCharacter, 0); }
void WriteChosenCharacter(engine::KeyValueStore& store, int32_t index) { store.SetInt(kChosenCharacter, index); }

// Fixed names are tried before owner keys, so an area named like a fixed key gets the fixed key's
// type. The owner checks build and compare strings for each owner in turn, so the cost grows with
// the number of areas and stations.
std::optional<engine::ValueKind> LayoutKindOf(std::string_view key, const std::vector<std::string>& areaKeys,
                                              const std::vector<std::string>& stationKeys) {
    using engine::ValueKind;
    if (key == kSoundState || key == kHapticState || key == kMusicState) return ValueKind::String;
    if (key == kTotalBtc || key == kStakedBtc || key == kRewardBtc) return ValueKind::String;
    if (key == kTotalCash || key == kStartUtc || key == kRate || IsCharacterKey(key)) return ValueKind::Int;
    if (key == kFrameRate || key == kChosenCharacter) return ValueKind::Int;
    if (key == kLastSeenUtc || key == kAwayOffer || key == kAwayOfferSeconds) return ValueKind::Int;
    if (key == kStaffCashRate) return ValueKind::String;
    if (IsAreaKey(key, areaKeys)) return ValueKind::Int;
    // Stations have their own suffixes: a station key plus "_workers" matches nothing here and
    // ends as unknown.
    if (IsOwnerKey(key, stationKeys, {kRemainPrice, kProgress, kActivedCount, kServerRemain})) return ValueKind::Int;
    return std::nullopt;
}

}  // namespace game::save
