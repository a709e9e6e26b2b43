/*
 * Tests a store of named int and string values kept in a SQLite file, from plain reads and writes
 * to kills, locks and damaged files. Opening yields a status, messages and, except when the save
 * is in use, a working store; the status tells whether the save opened, was replaced after moving
 * a damaged one aside, or gave way to a store in memory. Most tests work in a TempFolder and close
 * the store before looking at the file or reopening it, because an open store locks its save.
 * Child processes and raw SQLite connections play the other programs that may touch the same file.
 */
#include "engine/store/KeyValueStore.h"

#include "engine/platform/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

// POSIX leaves it to the program to declare this; the spawned tool receives it as its environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::StoreOpenResult;
using engine::StoreStatus;
using engine::ValueKind;
using testing::Contains;
using testing::HasSubstr;

// A fresh folder per test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "layover-store-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs a writable buffer, and path_
        // copies the result before the buffer goes.
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // Tests make read-only folders; give rights back so removal works for non-root users.
        std::error_code code;
        // Removing an entry needs write permission on its folder. The option adds the owner's
        // rights and leaves the other bits as they are.
        for (const auto& entry : fs::recursive_directory_iterator(path_, code))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, code);
        // Takes an error code so that a failed removal does not throw out of the destructor.
        fs::remove_all(path_, code);
    }
    // Only joins the names and creates nothing. A nested name such as "saves/save.db" is fine, but
    // its folder must be made by someone else.
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Stream buffer iterators keep whitespace and zero bytes, which database files are full of. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The stream is a temporary, so the file is closed when the
// statement ends and can be opened by the next one.
void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Describe(const StoreOpenResult& result) {
    std::ostringstream out;
    out << "status " << int(result.status);
    for (const std::string& message : result.messages) out << "\n  " << message;
    return out.str();
}

// Opens a save that is expected to open cleanly; a failure is reported and the
// test goes on with an in-memory store, so its own checks still say what broke.
KeyValueStore OpenClean(const std::string& path) {
    StoreOpenResult result = KeyValueStore::Open(path);
    // Messages count as a failure too, even with status Opened. The store is moved out of the
    // result, and its lock on the save goes with it.
    if (result.status == StoreStatus::Opened && result.messages.empty()) return std::move(*result.store);
    ADD_FAILURE() << "opening " << path << ": " << Describe(result);
    return KeyValueStore::InMemory();
}

std::vector<std::string> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> found;
    // rfind with position 0 can match only at the start of the name, so this is a prefix test.
    // Directory order is unspecified, hence the sort below, which lets callers rely on positions.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
}

// The damaged saves moved aside in `folder`, without their -wal and -shm.
std::vector<std::string> AsideSaves(const fs::path& folder) {
    std::vector<std::string> found = FilesStartingWith(folder, "save.db.corrupt-");
    std::erase_if(found, [](const std::string& name) { return name.ends_with("-wal") || name.ends_with("-shm"); });
    return found;
}

// A tool from tests/tools with its stdout on a pipe; killed and reaped if still running at the end.
class ChildProcess {
public:
    // Starts the program named by args[0]. If the pipe or the spawn fails, pid_ stays at or
    // returns to -1, which Started reports, so callers must ask before reading.
    explicit ChildProcess(std::vector<std::string> args) {
        int fds[2];
        // The close-on-exec flag shuts both pipe ends in the child. The copy that adddup2 makes as
        // stdout does not carry the flag, so it is what stays open there.
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // The pointers lead into `args`, which lives until the constructor returns, past the
        // spawn. The list must end with a null pointer.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The call returns an error number, and after a failure the pid it left behind is not to
        // be relied on.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's copy of the write end still open, ReadLine would wait forever after
        // the child's death instead of seeing the end.
        close(fds[1]);
        out_ = fds[0];
    }
    ~ChildProcess() {
        // The child goes before the pipe, so it is not left writing into a pipe nobody reads.
        Kill();
        if (out_ >= 0) close(out_);
    }
    bool Started() const { return pid_ > 0; }

    // The next complete line, or nothing once the child's output has ended.
    std::optional<std::string> ReadLine() {
        // One read may bring several lines or a part of one. After "1\n2\n3" the calls give "1"
        // and "2", and the "3" waits in buffer_ for its line break. A last line cut off by the
        // child's death is never returned.
        for (;;) {
            if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            char chunk[4096];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            // Zero means the write end is closed and a negative value means an error; both count
            // as the end of the output.
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, size_t(got));
        }
    }

    // SIGKILL, then wait for the child to be gone.
    void Kill() {
        // Makes a second call do nothing. It also matters because kill with a pid of -1 would
        // signal every process this user may signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        // Waiting reaps the child and guarantees that it has ended, and with it any lock it held
        // on the save.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

const std::string kStoreWriter = std::string(LAYOVER_TOOLS_DIR) + "/store_writer";

TEST(KeyValueStore, KeysNeverWrittenReadAsTheGivenDefault) {
    KeyValueStore store = KeyValueStore::InMemory();
    store.SetInt("written", 1);
    EXPECT_EQ(store.GetInt("absent", 42), 42);
    EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
    // The empty string is an ordinary key, here one that was never written.
    EXPECT_EQ(store.GetString("", ""), "");
}

// A mismatch of kind is treated like an absent key, with no conversion: 120 does not become "120".
// The stored value is not harmed by such a read, only by a write of the other kind.
TEST(KeyValueStore, KeyReadAsTheOtherKindGivesTheDefault) {
    KeyValueStore store = KeyValueStore::InMemory();
    store.SetInt("cash", 120);
    store.SetString("name", "Terminal B");
    EXPECT_EQ(store.GetString("cash", "none"), "none");
    EXPECT_EQ(store.GetInt("name", -7), -7);

    // Writing the other kind replaces the value and its kind.
    store.SetString("cash", "spent");
    EXPECT_EQ(store.GetInt("cash", -1), -1);
    EXPECT_EQ(store.GetString("cash", "none"), "spent");
}

// A comparison that ignores case would let the three writes land on one entry, and would find
// something for "gAte".
TEST(KeyValueStore, KeysDifferingOnlyInCaseAreSeparate) {
    KeyValueStore store = KeyValueStore::InMemory();
    store.SetInt("Gate", 1);
    store.SetInt("gate", 2);
    store.SetInt("GATE", 3);
    EXPECT_EQ(store.GetInt("Gate", 0), 1);
    EXPECT_EQ(store.GetInt("gate", 0), 2);
    EXPECT_EQ(store.GetInt("GATE", 0), 3);
    EXPECT_EQ(store.GetInt("gAte", 0), 0);
}

TEST(KeyValueStore, ValuesSurviveCloseAndReopen) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    {
        // Lives in its own scope so that it is closed, and its lock released, before the save is
        // opened again.
        KeyValueStore store = OpenClean(save);
        store.SetInt("cash", 10);
        store.SetInt("cash", 250);  // the last write wins
        store.SetString("lounge", "open");
    }
    KeyValueStore store = OpenClean(save);
    EXPECT_EQ(store.GetInt("cash", 0), 250);
    EXPECT_EQ(store.GetString("lounge", ""), "open");
    EXPECT_FALSE(store.IsVolatile());
    EXPECT_EQ(store.Path(), save);
}

TEST(KeyValueStore, Int32ExtremesComeBackExactly) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    // The limits of the type and the values around zero, where a narrower type, a lost sign or a
    // zero taken for absent would show.
    const int32_t values[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()};
    {
        KeyValueStore store = OpenClean(save);
        for (int32_t value : values) store.SetInt("v" + std::to_string(value), value);
    }
    KeyValueStore store = OpenClean(save);
    for (int32_t value : values) {
        SCOPED_TRACE(value);
        // The default is none of the stored values, so a lost entry cannot pass for a right one.
        EXPECT_EQ(store.GetInt("v" + std::to_string(value), 12345), value);
    }
}

TEST(KeyValueStore, KeysAndValuesWithSqlMetacharactersAreStoredLiterally) {
    using namespace std::string_literals;
    // Each key is also its own string value; none may match or disturb another.
    const std::string keys[] = {
        "it's",  "say \"hi\"", "x'); DROP TABLE kv; --", "%", "_", "a%", "*", "?1",
        "",      " padded ",   "line\nbreak",            "nul\0inside"s, "caf\xc3\xa9", "\\",
    };
    TempFolder folder;
    const std::string save = folder / "save.db";
    {
        KeyValueStore store = OpenClean(save);
        // Using each key as its own value means that a read landing on the wrong entry gives a
        // visibly wrong string.
        for (const std::string& key : keys) store.SetString(key, key);
    }
    KeyValueStore store = OpenClean(save);
    for (const std::string& key : keys) {
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_EQ(store.GetString(key, "<absent>"), key);
    }
    EXPECT_EQ(store.Entries().size(), std::size(keys));
    // These two keys were never written. "nul" would be found if a key were cut at its zero byte,
    // and "a" if "a%" were taken for a pattern.
    EXPECT_EQ(store.GetString("nul", "<absent>"), "<absent>");
    EXPECT_EQ(store.GetString("a", "<absent>"), "<absent>");
}

TEST(KeyValueStore, EntriesListEveryKeyOnceWithItsKindSortedByKey) {
    KeyValueStore store = KeyValueStore::InMemory();
    store.SetInt("b", 2);
    store.SetString("a", "x");
    store.SetInt("b", -3);
    store.SetString("c", "");
    // Int values are listed as text. The second write to "b" changed its entry instead of adding
    // one, and an empty string still counts as an entry.
    const std::vector<KeyValueStore::Entry> expected = {
        {"a", ValueKind::String, "x"}, {"b", ValueKind::Int, "-3"}, {"c", ValueKind::String, ""}};
    EXPECT_EQ(store.Entries(), expected);
}

TEST(KeyValueStore, RawSaveShowsEveryKeyWithItsKind) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    {
        KeyValueStore store = OpenClean(save);
        store.SetInt("cash", 5);
        store.SetString("name", "B");
    }
    sqlite3* db = nullptr;
    // Goes around the store with a plain read-only connection, so the test sees what a tool
    // inspecting the file would see.
    ASSERT_EQ(sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    // typeof gives the type SQLite really stored, so an int saved as text would show up as "text"
    // here even though GetInt might still read it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value) FROM kv ORDER BY key", -1, &rows, nullptr),
              SQLITE_OK);
    std::vector<std::string> seen;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        std::string row;
        for (int column = 0; column < 3; ++column)
            row += std::string(column ? " " : "") + reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
        seen.push_back(row);
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    EXPECT_EQ(seen, (std::vector<std::string>{"cash int integer", "name string text"}));
}

TEST(KeyValueStore, WriteCountCountsEveryValueStoredSinceOpening) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    {
        KeyValueStore store = OpenClean(save);
        store.SetInt("a", 1);
        store.SetInt("a", 1);
        store.SetString("b", "x");
        store.GetInt("a", 0);
        store.GetString("b", "");
        // Writing the same value again counts, and the two reads do not: three writes, three
        // counted.
        EXPECT_EQ(store.WriteCount(), 3u);
    }
    EXPECT_EQ(OpenClean(save).WriteCount(), 0u);
}

TEST(KeyValueStore, MissingFoldersOfTheSaveAreCreated) {
    TempFolder folder;
    const std::string save = folder / "data/layover/save.db";
    // The store is a temporary that closes at the end of this statement, so the next line looks at
    // a finished save.
    OpenClean(save).SetInt("a", 1);
    EXPECT_TRUE(fs::is_regular_file(save));
}

TEST(KeyValueStore, DefaultSavePathFollowsXdgDataHomeThenHome) {
    struct Row {
        const char* xdgDataHome;
        const char* home;
        std::string expected;
    };
    // An XDG_DATA_HOME that is unset, empty or relative is passed over in favour of HOME, and a
    // trailing slash is not doubled. With neither variable the path is empty, which Open answers
    // with a store in memory.
    const Row rows[] = {
        {"/data", "/home/p", "/data/layover/save.db"},
        {"/data/", "/home/p", "/data/layover/save.db"},
        {nullptr, "/home/p", "/home/p/.local/share/layover/save.db"},
        {"", "/home/p", "/home/p/.local/share/layover/save.db"},
        {"relative/data", "/home/p", "/home/p/.local/share/layover/save.db"},
        {nullptr, nullptr, ""},
    };
    // Put the variables back as they were, whatever happens below.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // Held as copies, because the pointer getenv returns may no longer be good once setenv changes
    // the variable.
    const std::optional<std::string> oldXdg = saved("XDG_DATA_HOME"), oldHome = saved("HOME");
    // A null value means that the variable must be absent, which is a different case from an empty
    // one.
    auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (row.xdgDataHome ? row.xdgDataHome : "<unset>") +
                     " HOME=" + (row.home ? row.home : "<unset>"));
        set("XDG_DATA_HOME", row.xdgDataHome);
        set("HOME", row.home);
        EXPECT_EQ(KeyValueStore::DefaultSavePath(), row.expected);
    }
    set("XDG_DATA_HOME", oldXdg ? oldXdg->c_str() : nullptr);
    set("HOME", oldHome ? oldHome->c_str() : nullptr);
}

// The writer prints a step's number after storing it, so a printed number is a promise that the
// step survives. The test kills it without warning and holds the save to those promises.
TEST(KeyValueStore, WriterKilledMidLoopLeavesEveryValueItReported) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    ChildProcess writer({kStoreWriter, save});
    ASSERT_TRUE(writer.Started()) << kStoreWriter;
    long reported = 0;
    // Well into the loop, so the kill lands among commits rather than before the first.
    while (reported < 300) {
        const std::optional<std::string> line = writer.ReadLine();
        ASSERT_TRUE(line) << "the writer stopped after " << reported;
        // Numbers must run 1, 2, 3 without gaps, since the check at the end assumes that each step
        // up to `reported` was promised.
        ASSERT_EQ(std::stol(*line), reported + 1);
        reported = std::stol(*line);
    }
    // Lines printed before the kill may still sit in the pipe or the buffer. The loop after this
    // reads them out, so `reported` ends at the last promise made.
    writer.Kill();
    while (const std::optional<std::string> line = writer.ReadLine()) reported = std::stol(*line);

    // Expects a clean opening: the kill must leave neither a lock nor anything that looks like
    // damage.
    KeyValueStore store = OpenClean(save);
    EXPECT_TRUE(store.CheckIntegrity());
    // The kill may fall after a commit and before its line was printed.
    const int32_t counter = store.GetInt("counter", 0);
    EXPECT_GE(counter, reported);
    EXPECT_LE(counter, reported + 1);
    // Gathers the lost steps instead of stopping at the first, so a failure shows whether one is
    // missing or a whole stretch.
    std::vector<long> missing;
    for (long i = 1; i <= reported; ++i)
        if (store.GetString("step/" + std::to_string(i), "") != "value " + std::to_string(i)) missing.push_back(i);
    EXPECT_THAT(missing, testing::IsEmpty()) << "of " << reported << " reported steps";
}

TEST(KeyValueStore, SaveOpenInAnotherProcessOpensAsInUse) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    ChildProcess writer({kStoreWriter, save});
    ASSERT_TRUE(writer.Started()) << kStoreWriter;
    // The first line shows that the writer has the save open. Without this wait the test might
    // open it first.
    ASSERT_TRUE(writer.ReadLine()) << "the writer did not get going";

    StoreOpenResult second = KeyValueStore::Open(save);
    EXPECT_EQ(second.status, StoreStatus::InUse) << Describe(second);
    // No store at all, not even one in memory: a second game must not run beside the first and
    // lose its progress.
    EXPECT_FALSE(second.store.has_value());
    EXPECT_THAT(second.messages, Contains(HasSubstr(save)));
}

TEST(KeyValueStore, LockLastsAsLongAsTheStoreWhereverItIsMoved) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    {
        StoreOpenResult first = KeyValueStore::Open(save);
        ASSERT_EQ(first.status, StoreStatus::Opened) << Describe(first);
        // The lock has to travel with the move. Destroying the emptied original on the next line
        // must not release it, which the failed second opening proves.
        KeyValueStore moved = std::move(*first.store);
        first.store.reset();
        EXPECT_EQ(KeyValueStore::Open(save).status, StoreStatus::InUse);
        moved.SetInt("a", 1);
    }
    EXPECT_EQ(OpenClean(save).GetInt("a", 0), 1);
}

// Damaged saves of several sorts; each is built in its own folder.
struct DamagedSave {
    const char* name;
    std::function<void(const std::string& save)> make;
};

// A valid SQLite file that is simply not ours, so what must give it away is its content and not an
// unreadable format.
void MakeForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(id INTEGER, text TEXT); INSERT INTO notes VALUES (1, 'x');", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

void MakeSaveThen(const std::string& path, const std::function<void(std::string& bytes)>& damage) {
    {
        KeyValueStore store = OpenClean(path);
        // 300 values of 200 bytes make about 60 kB, enough pages for the damage to hit stored
        // data. The scope closes the store before its file is read and altered.
        for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    std::string bytes = ReadFile(path);
    damage(bytes);
    WriteFile(path, bytes);
}

// The samples fail at different depths: not a database, a header with nothing behind it, the wrong
// tables, the wrong version, and a broken page. In SQLite's header the user version is a
// big-endian number at offset 60, so byte 63 is its lowest, and 9 there makes it version 9.
const DamagedSave kDamagedSaves[] = {
    {"text file", [](const std::string& s) { WriteFile(s, "this is not a save\n"); }},
    {"sqlite header then zeros",
     [](const std::string& s) { WriteFile(s, std::string("SQLite format 3\0", 16) + std::string(4080, '\0')); }},
    {"another program's database", MakeForeignDatabase},
    {"save with a newer schema version",
     [](const std::string& s) { MakeSaveThen(s, [](std::string& bytes) { bytes[63] = 9; }); }},  // user_version
    {"save with a page overwritten",
     [](const std::string& s) {
         // Overwrites the second page, taking SQLite's usual 4096-byte pages. The header in the
         // first stays whole, so the file still opens as a database and the damage must be found
         // further in.
         MakeSaveThen(s, [](std::string& bytes) { std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\x5a'); });
     }},
};

TEST(KeyValueStore, DamagedSaveIsMovedAsideIntactAndAFreshOneStarts) {
    for (const DamagedSave& damaged : kDamagedSaves) {
        SCOPED_TRACE(damaged.name);
        TempFolder folder;
        const std::string save = folder / "save.db";
        damaged.make(save);
        // Taken before Open, which moves this file away and puts a new one under its name.
        const std::string original = ReadFile(save);

        StoreOpenResult result = KeyValueStore::Open(save);
        EXPECT_EQ(result.status, StoreStatus::Recovered) << Describe(result);
        const std::vector<std::string> aside = AsideSaves(folder.Path());
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE so that a difference is not printed as kilobytes of binary
        // data.
        EXPECT_TRUE(ReadFile(aside[0]) == original) << "the file moved aside differs from the damaged save";
        // One single message has to name both the save and the place where it went, so that a
        // player can find it.
        EXPECT_THAT(result.messages, Contains(testing::AllOf(HasSubstr(save), HasSubstr(aside[0]))));
        ASSERT_TRUE(result.store.has_value());
        EXPECT_FALSE(result.store->IsVolatile());
        EXPECT_TRUE(result.store->Entries().empty());
        result.store->SetInt("fresh", 1);
        // Closes the store first, as OpenClean would otherwise meet its lock.
        result.store.reset();
        EXPECT_EQ(OpenClean(save).GetInt("fresh", 0), 1);
    }
}

TEST(KeyValueStore, WalFilesOfADamagedSaveGoAsideWithIt) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    WriteFile(save, "not a save");
    WriteFile(save + "-wal", "old wal");
    WriteFile(save + "-shm", "old shm");

    StoreOpenResult result = KeyValueStore::Open(save);
    EXPECT_EQ(result.status, StoreStatus::Recovered) << Describe(result);
    // The prefix also matches the names ending in -wal and -shm, which AsideSaves would leave out.
    const std::vector<std::string> aside = FilesStartingWith(folder.Path(), "save.db.corrupt-");
    // Sorted: the save, -shm, -wal. The -shm is SQLite's scratch index and may
    // be rebuilt on reading; the WAL may hold the last writes and must be kept as is.
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(ReadFile(aside[0]), "not a save");
    EXPECT_EQ(aside[1], aside[0] + "-shm");
    EXPECT_EQ(ReadFile(aside[2]), "old wal");
    EXPECT_EQ(aside[2], aside[0] + "-wal");
}

TEST(KeyValueStore, SecondDamagedSaveDoesNotReplaceTheFirstMovedAside) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    // Each round damages whatever is at the path, the second time the fresh save that the first
    // Open made. The store of that Open is gone with its statement, so the file is free to be
    // overwritten.
    for (const char* garbage : {"first garbage", "second garbage"}) {
        WriteFile(save, garbage);
        EXPECT_EQ(KeyValueStore::Open(save).status, StoreStatus::Recovered);
    }
    std::vector<std::string> contents;
    for (const std::string& aside : AsideSaves(folder.Path()))
        contents.push_back(ReadFile(aside));
    // Order is left open because the names moved aside need not sort by age.
    EXPECT_THAT(contents, testing::UnorderedElementsAre("first garbage", "second garbage"));
}

// Checks that a store in memory was handed out, that one message contains `mentioned`, and that
// the store reads back what it is given. It writes to the store, so callers get the result back
// with two values in it. A failed ASSERT leaves only this helper, not the calling test.
void ExpectWorkingVolatileStore(StoreOpenResult& result, const std::string& mentioned) {
    EXPECT_EQ(result.status, StoreStatus::Volatile) << Describe(result);
    EXPECT_THAT(result.messages, Contains(HasSubstr(mentioned)));
    ASSERT_TRUE(result.store.has_value());
    KeyValueStore& store = *result.store;
    EXPECT_TRUE(store.IsVolatile());
    EXPECT_EQ(store.Path(), "");
    store.SetInt("cash", 9);
    store.SetString("name", "B");
    EXPECT_EQ(store.GetInt("cash", 0), 9);
    EXPECT_EQ(store.GetString("name", ""), "B");
    EXPECT_EQ(store.WriteCount(), 2u);
}

TEST(KeyValueStore, UnwritableLocationGivesAWorkingStoreInMemory) {
    TempFolder folder;
    WriteFile(folder / "file.txt", "a file, not a folder");
    // A path under a regular file cannot be created even by root.
    const std::string underFile = folder / "file.txt/save.db";
    StoreOpenResult result = KeyValueStore::Open(underFile);
    ExpectWorkingVolatileStore(result, underFile);
    EXPECT_EQ(ReadFile(folder / "file.txt"), "a file, not a folder");

    // The empty path is what DefaultSavePath gives when no variable helps, so the message has to
    // name the variable to set.
    StoreOpenResult nowhere = KeyValueStore::Open("");
    ExpectWorkingVolatileStore(nowhere, "XDG_DATA_HOME");
}

TEST(KeyValueStore, ReadOnlyFolderOrSaveGivesAStoreInMemoryAndLeavesTheSaveAlone) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
    struct Row {
        const char* name;
        const char* protectedPath;  // made read-only once the save exists
    };
    for (const Row row : {Row{"read-only folder", "saves"}, Row{"read-only save", "saves/save.db"}}) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string save = folder / "saves/save.db";
        OpenClean(save).SetInt("cash", 77);
        const std::string before = ReadFile(save);
        // Replaces the permissions with read and execute. A folder needs execute to be entered, so
        // the save can still be found and read but not written.
        fs::permissions(folder / row.protectedPath, fs::perms::owner_read | fs::perms::owner_exec);

        StoreOpenResult result = KeyValueStore::Open(save);
        ExpectWorkingVolatileStore(result, save);
        // Closed before the comparison, so a write to the save during closing would be caught as
        // well.
        result.store.reset();
        EXPECT_TRUE(ReadFile(save) == before) << "a save that could not be written was changed";
        EXPECT_TRUE(FilesStartingWith(folder / "saves", "save.db.corrupt-").empty());
    }
}

}  // namespace

namespace {

// A second connection to a save, as a tool reading or writing it would have.
class OtherConnection {
public:
    // Opens the file directly, without the store's own lock, so it can look at a save that a
    // KeyValueStore is holding open. It sees committed values only.
    explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~OtherConnection() { sqlite3_close(db_); }
    // False also when the save is locked by someone else, so tests that depend on taking a lock
    // assert on the result.
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The int stored at `key` as this connection sees it; nothing when absent.
    std::optional<int64_t> Read(const std::string& key) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<int64_t> value;
        if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

void MakeDatabase(const std::string& path, const char* sql) {
    OtherConnection db(path);
    db.Exec(sql);
}

// Has to match the table the store makes, down to the constraints. With a different one, the tests
// built on it would get a save that is moved aside instead of opened.
constexpr const char* kOurTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('int', 'string')),"
    " value NOT NULL) WITHOUT ROWID;";

TEST(KeyValueStore, ABatchIsOneTransactionThatNoOtherReaderSeesHalfDone) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    KeyValueStore store = OpenClean(save);
    OtherConnection reader(save);
    std::optional<int64_t> cashSeenMidway;
    store.Batch([&] {
        store.SetInt("TotalCash", 90);
        // Kept in a variable and judged after the batch. At this moment the cash is set but the
        // price is not, the very state no other connection may see.
        cashSeenMidway = reader.Read("TotalCash");
        store.SetInt("Hall Lock_remainPrice", 10);
        EXPECT_EQ(store.GetInt("TotalCash", 0), 90) << "the batch reads its own writes";
    });
    EXPECT_FALSE(cashSeenMidway.has_value()) << "the wallet reached the save before the price";
    EXPECT_EQ(reader.Read("TotalCash"), 90);
    EXPECT_EQ(reader.Read("Hall Lock_remainPrice"), 10);
    // Counts values and not transactions: one commit, two writes.
    EXPECT_EQ(store.WriteCount(), 2u);
}

TEST(KeyValueStore, ABatchInsideABatchCommitsWithTheOuterOne) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    KeyValueStore store = OpenClean(save);
    OtherConnection reader(save);
    store.Batch([&] {
        store.Batch([&] { store.SetInt("a", 1); });
        // The inner batch has ended, but its value must not be visible yet. Committing here would
        // split the outer batch in two.
        EXPECT_FALSE(reader.Read("a").has_value());
        store.SetInt("b", 2);
    });
    EXPECT_EQ(reader.Read("a"), 1);
    EXPECT_EQ(reader.Read("b"), 2);
}

// Stands for a process killed right after its first commit to a file: every
// later commit on a connection to a file is turned into a rollback.
int commitsLetThrough = 0;

// SQLite turns a commit into a rollback when this returns non-zero. With commitsLetThrough at 1,
// the first call returns 0 and lowers it to 0, and later calls return 1.
int CommitUntilKilled(void*) { return commitsLetThrough-- > 0 ? 0 : 1; }

// SQLite calls this for each new connection. Databases in memory have no file name and are left
// alone, so a store that falls back to memory can still commit.
int HookFileConnections(sqlite3* db, char**, const sqlite3_api_routines*) {
    const char* file = sqlite3_db_filename(db, "main");
    if (file && *file) sqlite3_commit_hook(db, CommitUntilKilled, nullptr);
    return SQLITE_OK;
}

TEST(KeyValueStore, AKillAfterTheFirstCommitOfANewSaveLeavesItsTableAndVersionOrNothing) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    const auto hook = reinterpret_cast<void (*)()>(&HookFileConnections);
    commitsLetThrough = 1;
    // Registration holds for the whole process, so it is cancelled right after the store is
    // closed. Otherwise the hook would also reach connections opened by later tests.
    sqlite3_auto_extension(hook);
    {
        engine::ScopedLogCapture quiet;
        const StoreOpenResult result = KeyValueStore::Open(save);
    }
    sqlite3_cancel_auto_extension(hook);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Gives the first column of the first row, or -1 when there is none, which fits neither of the
    // accepted states below.
    auto single = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        const int64_t value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return value;
    };
    const int64_t tables = single("SELECT count(*) FROM sqlite_schema");
    const int64_t version = single("PRAGMA user_version");
    sqlite3_close(db);
    // Either nothing was committed, or the table and its version came in the same commit. A table
    // with version 0 would mean two commits, with room for a kill between them.
    EXPECT_TRUE((tables == 0 && version == 0) || (tables == 1 && version == 1))
        << tables << " table(s), version " << version;
}

TEST(KeyValueStore, ASaveLeftWithItsTableButNoVersionIsTakenAsNewNotDamaged) {
    // What a kill between making the table and writing its version used to leave.
    TempFolder folder;
    const std::string save = folder / "save.db";
    // No user_version is set, so it stays at SQLite's default of 0.
    MakeDatabase(save, kOurTable);
    StoreOpenResult result = KeyValueStore::Open(save);
    EXPECT_EQ(result.status, StoreStatus::Opened) << Describe(result);
    EXPECT_TRUE(AsideSaves(folder.Path()).empty());
    ASSERT_TRUE(result.store);
    result.store->SetInt("TotalCash", 5);
    result.store.reset();
    EXPECT_EQ(OpenClean(save).GetInt("TotalCash", 0), 5);
}

TEST(KeyValueStore, ASymlinkOrAHardLinkToAnOpenSaveMeetsItsLock) {
    struct Row {
        const char* name;
        std::function<void(const std::string& target, const std::string& link)> make;
    };
    const Row rows[] = {
        {"symlink", [](const std::string& t, const std::string& l) { fs::create_symlink(t, l); }},
        {"hard link", [](const std::string& t, const std::string& l) { fs::create_hard_link(t, l); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string save = folder / "save.db";
        KeyValueStore first = OpenClean(save);
        first.SetInt("TotalCash", 10);
        // The second name reaches the same file by another path. A lock that went by the path text
        // alone would let both stores write to it.
        row.make(save, folder / "other.db");
        StoreOpenResult second = KeyValueStore::Open(folder / "other.db");
        EXPECT_EQ(second.status, StoreStatus::InUse) << Describe(second);
        EXPECT_FALSE(second.store.has_value());
    }
}

TEST(KeyValueStore, ABusySaveNeitherLosesNorWaitsOnWritesAndSaysSoOnce) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    KeyValueStore store = OpenClean(save);
    store.SetInt("TotalCash", 1);
    OtherConnection tool(save);
    ASSERT_TRUE(tool.Exec("BEGIN IMMEDIATE"));  // the tool holds the write lock
    // Starts after the save was opened and written once, so the lines counted below come from the
    // busy spell alone.
    engine::ScopedLogCapture log;
    // Nineteen writes fail and each is followed by a retry that fails too. Were each attempt to
    // wait for the lock, or to log, it would add up here.
    for (int32_t cash = 2; cash <= 20; ++cash) {
        store.SetInt("TotalCash", cash);
        store.RetryUnwritten();
    }
    store.Batch([&] { store.SetString("SoundState", "Off"); });
    EXPECT_EQ(store.GetInt("TotalCash", 0), 20) << "unwritten values read back as set";
    EXPECT_EQ(store.GetString("SoundState", "On"), "Off");
    // Counts keys and not attempts: the 19 values of TotalCash wait as one, the newest, beside
    // SoundState.
    EXPECT_EQ(store.UnwrittenCount(), 2u);
    EXPECT_EQ(log.Lines().size(), 1u) << "the busy save is said once";
    ASSERT_TRUE(tool.Exec("COMMIT"));

    store.RetryUnwritten();
    EXPECT_EQ(store.UnwrittenCount(), 0u);
    // Read through the tool's connection, so the value is known to be in the file and not just in
    // the store's memory.
    EXPECT_EQ(tool.Read("TotalCash"), 20);
    EXPECT_EQ(log.Lines().size(), 2u) << "and that it is over";
}

TEST(KeyValueStore, ValuesStillUnwrittenAreWrittenOnClosingOnceTheSaveIsFree) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    {
        // Declared first and so destroyed last: by the time the store closes, the tool has rolled
        // back and its connection is gone. Nothing calls RetryUnwritten, so the value can reach
        // the file only through closing.
        KeyValueStore store = OpenClean(save);
        OtherConnection tool(save);
        tool.Exec("BEGIN IMMEDIATE");
        engine::ScopedLogCapture log;
        store.SetInt("TotalCash", 33);
        EXPECT_EQ(store.UnwrittenCount(), 1u);
        tool.Exec("ROLLBACK");
    }
    EXPECT_EQ(OpenClean(save).GetInt("TotalCash", 0), 33);
}

// The save table: every kind of bad save met so far, with what opening it must give.
// `make` builds it at the path and returns whatever must stay alive meanwhile (a lock holder).
struct BadSave {
    const char* name;
    // shared_ptr<void> can hold a connection or a store alike and still destroys it properly, so
    // one table can serve both.
    std::function<std::shared_ptr<void>(const std::string& save)> make;
    StoreStatus expected;
    const char* message;  // a part of the message; "" when there is none
};

// An int row holding text, an int beyond 32 bits, a string row holding bytes: all in our schema.
void MakeSaveWithOddRows(const std::string& path) {
    // The table's CHECK looks at the kind only, and the value column has no type, so SQLite
    // accepts these rows. 1099511627776 is 2 to the power of 40, too large for 32 bits. The
    // StartUTC row is sound and shows that its neighbours do no harm.
    MakeDatabase(path, (std::string(kOurTable) +
                        "INSERT INTO kv VALUES ('TotalCash', 'int', 'lots'), ('rate', 'int', 1099511627776),"
                        " ('SoundState', 'string', x'ff00fe'), ('StartUTC', 'int', 12);"
                        "PRAGMA user_version = 1;").c_str());
}

// Wraps a maker that leaves nothing to hold.
std::function<std::shared_ptr<void>(const std::string&)> Plain(std::function<void(const std::string&)> make) {
    // The empty pointer means that nothing has to be kept alive, so such makers fit the same table
    // as those that hold a lock.
    return [make](const std::string& save) {
        make(save);
        return std::shared_ptr<void>();
    };
}

// Must stay above kBadSaves, which reads it while being built; objects in one source file are
// initialised from top to bottom.
const bool kRoot = geteuid() == 0;  // root writes through permissions

// Damage leads to Recovered, where the old file is moved aside. A save that is merely out of reach
// leads to Volatile or InUse and must stay where it is. The truncated sample keeps half its bytes
// plus 100, so that it ends in the middle of a page.
const BadSave kBadSaves[] = {
    {"truncated", Plain([](const std::string& s) { MakeSaveThen(s, [](std::string& b) { b.resize(b.size() / 2 + 100); }); }),
     StoreStatus::Recovered, "is damaged"},
    {"random bytes",
     Plain([](const std::string& s) {
         std::string bytes(8192, '\0');
         uint32_t x = 12345;
         // A simple generator with a fixed start gives the same bytes on each run. The unsigned
         // product wraps around, and the shift keeps the top 8 bits.
         for (char& c : bytes) c = char((x = x * 1103515245 + 12345) >> 24);
         WriteFile(s, bytes);
     }),
     StoreStatus::Recovered, "is damaged"},
    {"zero length", Plain([](const std::string& s) { WriteFile(s, ""); }), StoreStatus::Opened, ""},
    {"foreign schema", Plain(MakeForeignDatabase), StoreStatus::Recovered, "is damaged"},
    {"no primary key",
     Plain([](const std::string& s) {
         // The version is the expected one, so the table itself has to be recognised as wrong.
         MakeDatabase(s, "CREATE TABLE kv(key TEXT NOT NULL, kind TEXT NOT NULL, value NOT NULL);"
                         "PRAGMA user_version = 1;");
     }),
     StoreStatus::Recovered, "not the game's kv table"},
    {"wrong kinds",
     Plain([](const std::string& s) {
         // Lacks the CHECK on kind, which is how a kind such as 'float' could get in.
         MakeDatabase(s, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL)"
                         " WITHOUT ROWID; INSERT INTO kv VALUES ('TotalCash', 'float', 2.5); PRAGMA user_version = 1;");
     }),
     StoreStatus::Recovered, "not the game's kv table"},
    {"NULLs",
     Plain([](const std::string& s) {
         // Without NOT NULL on its columns, the table admits a row whose kind and value are
         // missing.
         MakeDatabase(s, "CREATE TABLE kv(key TEXT PRIMARY KEY, kind TEXT, value) WITHOUT ROWID;"
                         "INSERT INTO kv VALUES ('TotalCash', NULL, NULL); PRAGMA user_version = 1;");
     }),
     StoreStatus::Recovered, "not the game's kv table"},
    {"rows out of key order with NULLs under our schema (found by fuzzing)",
     Plain([](const std::string& s) {
         WriteFile(s, ReadFile(LAYOVER_TEST_DATA_DIR "/saves/rows_out_of_key_order_with_nulls.db"));
     }),
     StoreStatus::Recovered, "integrity check"},
    {"out-of-range and mistyped values (read as defaults, see below)", Plain(MakeSaveWithOddRows), StoreStatus::Opened,
     ""},
    {"a locked file (a tool's exclusive lock)",
     [](const std::string& s) {
         // Makes a sound save and closes it before the tool takes hold of the file.
         OpenClean(s).SetInt("TotalCash", 8);
         auto tool = std::make_shared<OtherConnection>(s);
         // Leaves write-ahead logging, where an exclusive transaction would still let others read.
         // With a rollback journal, BEGIN EXCLUSIVE shuts out readers too.
         tool->Exec("PRAGMA journal_mode = DELETE");
         tool->Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM kv;");
         // The lock lasts as long as this connection, so the connection is handed to the caller.
         return std::shared_ptr<void>(tool);
     },
     StoreStatus::Volatile, "database is locked"},
    {"held by another running game",
     [](const std::string& s) { return std::shared_ptr<void>(std::make_shared<KeyValueStore>(OpenClean(s))); },
     StoreStatus::InUse, "in use by another running process"},
    {"in a read-only directory",
     Plain([](const std::string& s) {
         OpenClean(s).SetInt("TotalCash", 8);
         // Protects the folder and not the file, so no journal or lock file can be created beside
         // the save.
         fs::permissions(fs::path(s).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
     }),
     kRoot ? StoreStatus::Opened : StoreStatus::Volatile, kRoot ? "" : "progress made now will not be kept"},
    {"a directory", Plain([](const std::string& s) { fs::create_directory(s); }), StoreStatus::Volatile, "a directory"},
    {"a FIFO", Plain([](const std::string& s) { mkfifo(s.c_str(), 0644); }), StoreStatus::Volatile, "a FIFO"},
};

size_t FileCount(const fs::path& folder) {
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(KeyValueStore, EveryKindOfBadSaveHasItsOutcome) {
    for (const BadSave& bad : kBadSaves) {
        SCOPED_TRACE(bad.name);
        TempFolder folder;
        const std::string save = folder / "saves/save.db";
        fs::create_directories(folder / "saves");
        // Keeps the lock of the two held saves until the end of this round. Dropping the returned
        // pointer would free them before Open is tried.
        const std::shared_ptr<void> holder = bad.make(save);
        // Counted after the save is made, so that files belonging to the holder are not blamed on
        // Open.
        const size_t filesBefore = FileCount(folder / "saves");

        StoreOpenResult result = KeyValueStore::Open(save);
        EXPECT_EQ(result.status, bad.expected) << Describe(result);
        // An empty expected message demands silence; otherwise one message must contain both the
        // path and the given words.
        if (*bad.message) {
            EXPECT_THAT(result.messages, Contains(testing::AllOf(HasSubstr(save), HasSubstr(bad.message))));
        } else {
            EXPECT_TRUE(result.messages.empty()) << Describe(result);
        }
        // The remaining checks need a store, and this status comes without one.
        if (bad.expected == StoreStatus::InUse) {
            EXPECT_FALSE(result.store.has_value());
            continue;
        }
        ASSERT_TRUE(result.store.has_value());
        // Whatever it was, the game plays on a store that works.
        result.store->SetInt("TotalCash", 4);
        EXPECT_EQ(result.store->GetInt("TotalCash", 0), 4);
        if (bad.expected == StoreStatus::Recovered) {
            // Moving aside is reserved for saves found damaged; one that is locked, unreadable or
            // of an odd type may still matter to someone.
            EXPECT_EQ(AsideSaves(folder / "saves").size(), 1u);
        } else {
            EXPECT_TRUE(AsideSaves(folder / "saves").empty()) << "a save that may be fine was moved";
        }
        if (bad.expected == StoreStatus::Volatile) {
            // Falling back to memory must leave no lock file, journal or new save behind.
            EXPECT_EQ(FileCount(folder / "saves"), filesBefore) << "files were made";
        }
    }
}

TEST(KeyValueStore, OddValuesInAGoodSaveReadAsDefaultsAndSpoilNothingElse) {
    TempFolder folder;
    const std::string save = folder / "save.db";
    MakeSaveWithOddRows(save);
    // OpenClean also demands that no message is given: odd rows are not treated as damage.
    KeyValueStore store = OpenClean(save);
    // Text under an int key gives the default, and so does the next number, which must not be cut
    // down to 32 bits.
    EXPECT_EQ(store.GetInt("TotalCash", -1), -1);
    EXPECT_EQ(store.GetInt("rate", -1), -1);
    EXPECT_EQ(store.GetInt("StartUTC", 0), 12);
    // The length is given because the middle byte is zero, where a plain C string would end. The
    // bytes are not valid UTF-8 and still come back unchanged.
    EXPECT_EQ(store.GetString("SoundState", "On"), std::string("\xff\0\xfe", 3));
}

}  // namespace
