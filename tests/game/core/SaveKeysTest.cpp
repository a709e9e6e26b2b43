/*
 * Pins the save format: the text of the keys, the type of the stored values and the defaults that
 * apply when a key is absent. The tests use stores held in memory, write through the save
 * functions or directly under a raw key, and read back through the other way where the exact
 * format matters. Changing a key or a value format here would cut existing saves off from their
 * progress.
 */
#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"
#include "game/core/SaveKeys.h"

namespace {

namespace save = game::save;

TEST(SaveKeys, AFreshInstallReadsEveryDefault) {
    const engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    EXPECT_EQ(save::ReadTotalCash(store), 0);
    EXPECT_FALSE(save::ReadUnlocked(store, "Restaurant"));
    // For the remaining price and the workers the caller supplies the default, so the 250 and the
    // 2 come straight back from an empty store.
    EXPECT_EQ(save::ReadRemainPrice(store, "Restaurant Table1", 250), 250);
    EXPECT_EQ(save::ReadProgress(store, "Room1 Bed"), 0);
    EXPECT_EQ(save::ReadWorkers(store, "FirstAid", 2), 2);
    // Levels count from 1, unlike progress and the other counters here, which start at 0.
    EXPECT_EQ(save::ReadUpgradeLevel(store, "FirstAid", save::kWorkingSpeed), 1);
    EXPECT_EQ(save::ReadActivedCount(store, "ServerRoom Rack1"), 0);
    EXPECT_TRUE(save::ReadSoundOn(store));
    EXPECT_TRUE(save::ReadHapticOn(store));
    EXPECT_EQ(save::ReadStartUtc(store), 0);
    EXPECT_FALSE(save::ReadRated(store));
    EXPECT_EQ(save::ReadCharacterFlag(store, 3), 0);
}

TEST(SaveKeys, OnlyAStoredOneCountsAsUnlocked) {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    // A stored 2 or -1 would count as true in a plain test for non-zero, so these values prove
    // that the flag is compared with 1.
    for (int32_t flag : {0, 1, 2, -1}) {
        SCOPED_TRACE(flag);
        store.SetInt("Lobby Door", flag);
        EXPECT_EQ(save::ReadUnlocked(store, "Lobby Door"), flag == 1);
    }
}

TEST(SaveKeys, SettingsOtherThanExactlyOnCountAsOff) {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    // The near misses "on" and "On " show that case and a trailing blank both matter. An empty
    // text is off as well, although an absent key reads as on.
    for (const char* state : {"On", "Off", "on", "", "On "}) {
        SCOPED_TRACE(state);
        store.SetString("SoundState", state);
        store.SetString("HapticState", state);
        EXPECT_EQ(save::ReadSoundOn(store), std::string(state) == "On");
        EXPECT_EQ(save::ReadHapticOn(store), std::string(state) == "On");
    }
}

TEST(SaveKeys, KeysAreBuiltFromTheOwnersNames) {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    const std::string desk = save::StationKey("TicketCounter", "Desk");
    save::WriteUnlocked(store, desk);
    save::WriteRemainPrice(store, desk, 40);
    save::WriteWorkers(store, "TicketCounter", 2);
    save::WriteUpgradeLevel(store, "TicketCounter", save::kPlayerCapacity, 3);
    save::WriteCharacterUnlocked(store, 12);
    save::WriteSoundOn(store, false);
    save::WriteHapticOn(store, true);
    // The entries are expected in key order, not in the order of the writes above. A blank sorts
    // before an underscore, so the desk's keys precede those of the area, and capitals sort before
    // small letters, which puts "player12" last. Integers appear as text in an entry, with the
    // kind telling them apart from strings.
    const std::vector<engine::KeyValueStore::Entry> expected = {
        {"HapticState", engine::ValueKind::String, "On"},
        {"SoundState", engine::ValueKind::String, "Off"},
        {"TicketCounter Desk", engine::ValueKind::Int, "1"},
        {"TicketCounter Desk_remainPrice", engine::ValueKind::Int, "40"},
        {"TicketCounter_PlayerCapacity", engine::ValueKind::Int, "3"},
        {"TicketCounter_workers", engine::ValueKind::Int, "2"},
        {"player12", engine::ValueKind::Int, "1"},
    };
    EXPECT_EQ(store.Entries(), expected);
}

TEST(SaveKeys, TokenAmountsAreStoredAsTextThatReadsBackAsTheSameFloat) {
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    EXPECT_EQ(save::ReadTokens(store, save::kTotalBtc), 0.0f);
    // Sums and thirds have no short exact decimal form, and 3.4e38 lies close to the largest
    // float. They come back equal only if enough digits are written, so the comparison is exact
    // and has no tolerance.
    for (float amount : {0.0f, 0.00005f, 0.1f + 0.2f, 1.0f / 3.0f, 12345.678f, 3.4e38f}) {
        SCOPED_TRACE(amount);
        save::WriteTokens(store, save::kStakedBtc, amount);
        EXPECT_EQ(save::ReadTokens(store, save::kStakedBtc), amount);
    }
    save::WriteTokens(store, save::kTotalBtc, 0.00005f);
    EXPECT_EQ(store.GetString("TotalBTC", ""), "5e-05");
}

TEST(SaveKeys, TheLayoutKnowsItsKeysAndNothingElse) {
    const std::vector<std::string> areas = {"Restaurant"};
    const std::vector<std::string> stations = {"Restaurant Table1"};
    struct Row {
        const char* key;
        std::optional<engine::ValueKind> kind;
    };
    // Suffixes belong to one sort of owner: "_workers" is valid after an area but not after a
    // station. Names outside the two lists, such as Table2, are unknown, and so are keys with
    // different case. A character number may be neither 0 nor written with a leading zero, so
    // "player7" is a key while "player07" is not.
    const Row rows[] = {
        {"TotalCash", engine::ValueKind::Int},           {"SoundState", engine::ValueKind::String},
        {"rate", engine::ValueKind::Int},                {"player7", engine::ValueKind::Int},
        {"Restaurant", engine::ValueKind::Int},          {"Restaurant_workers", engine::ValueKind::Int},
        {"Restaurant_MiningSpeed", engine::ValueKind::Int}, {"Restaurant Table1_progress", engine::ValueKind::Int},
        {"totalCash", std::nullopt},                     {"player0", std::nullopt},
        {"player07", std::nullopt},                      {"Restaurant_Speed", std::nullopt},
        {"Restaurant Table1_workers", std::nullopt},     {"Restaurant Table2", std::nullopt},
        {"TotalBTC", engine::ValueKind::String},         {"StakedBTC", engine::ValueKind::String},
        {"RewardBTC", engine::ValueKind::String},        {"Restaurant Table1_serverRemain", engine::ValueKind::Int},
        {"totalBTC", std::nullopt},
        {"MusicState", engine::ValueKind::String},       {"FrameRate", engine::ValueKind::Int},
        {"ChosenCharacter", engine::ValueKind::Int},     {"chosenCharacter", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(save::LayoutKindOf(row.key, areas, stations), row.kind);
    }
}

}  // namespace
