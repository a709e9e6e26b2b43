#include "engine/store/KeyValueStore.h"

#include "engine/platform/Log.h"
#include "engine/platform/UtcClock.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kKindInt = "int";
constexpr const char* kKindString = "string";
constexpr int kSchemaVersion = 1;
// Reads happen at scene start, where a short wait for a tool is harmless and a
// default read in place of a stored value is not.
constexpr int kReadBusyMs = 2000;
// A write runs inside a frame: it gives up quickly and is tried again later.
constexpr int kWriteBusyMs = 2;
// On closing there is no frame left to keep smooth.
constexpr int kCloseBusyMs = 1000;

constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'string')),"
    " value NOT NULL) WITHOUT ROWID";
const std::string kSetVersion = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
const std::string kCreateSchema = "BEGIN IMMEDIATE;" + std::string(kCreateTable) + ";" + kSetVersion + ";COMMIT;";
const std::string kClaimHalfMade = "BEGIN IMMEDIATE;" + kSetVersion + ";COMMIT;";
// Every object of the save's schema, one line each, for comparing with ours.
constexpr const char* kSchemaListing =
    "SELECT type || ' ' || name || ' ' || tbl_name || ' ' || ifnull(sql, '') FROM sqlite_schema ORDER BY name";

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DatabasePtr = std::unique_ptr<sqlite3, CloseDatabase>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Leaves a kept statement ready for its next use, however this use ends.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL, not an empty string.
    const char* data = text.data() ? text.data() : "";
    sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

// The first `column` of every row of `sql`, and SQLite's result code.
struct QueryResult {
    int code = SQLITE_OK;
    std::vector<std::string> rows;
};

QueryResult Query(sqlite3* db, const char* sql, int column = 0) {
    QueryResult result;
    sqlite3_stmt* raw = nullptr;
    result.code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementPtr statement(raw);
    if (result.code != SQLITE_OK) return result;
    while ((result.code = sqlite3_step(raw)) == SQLITE_ROW) result.rows.push_back(ColumnText(raw, column));
    if (result.code == SQLITE_DONE) result.code = SQLITE_OK;
    return result;
}

bool IsOk(const QueryResult& result) { return result.code == SQLITE_OK && result.rows == std::vector<std::string>{"ok"}; }

// flock() on the save file itself, held while the store lives (see the header's notes).
class FileLock {
public:
    enum class Outcome { Locked, HeldElsewhere, Unsupported, NotRegular, Failed };

    FileLock() = default;
    FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileLock& operator=(FileLock&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Opens (creating it empty if missing) and locks the file at `path`.
    Outcome Acquire(const std::string& path, std::string& error) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Non-blocking, so a FIFO that appeared since the path was checked cannot hang the open.
            const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
            if (fd < 0) {
                error = std::strerror(errno);
                return Outcome::Failed;
            }
            struct stat opened {};
            if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
                ::close(fd);
                error = "it is not a regular file";
                return Outcome::NotRegular;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int cause = errno;
                if (cause == EWOULDBLOCK) {
                    ::close(fd);
                    return Outcome::HeldElsewhere;
                }
                // A file system without flock(): keep the file open and go on unguarded.
                fd_ = fd;
                error = std::strerror(cause);
                return Outcome::Unsupported;
            }
            struct stat named {};
            if (::stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
                fd_ = fd;
                return Outcome::Locked;
            }
            ::close(fd);  // moved or replaced between the open and the lock: lock what is there now
        }
        error = "the file keeps being replaced";
        return Outcome::Failed;
    }

private:
    int fd_ = -1;
};

// A value set but not yet on disk.
struct Unwritten {
    ValueKind kind = ValueKind::Int;
    int32_t number = 0;
    std::string text;
};

}  // namespace

struct KeyValueStore::Impl {
    FileLock lock;  // first, so it is released only after the database is closed
    DatabasePtr db;
    StatementPtr get;
    StatementPtr set;
    std::string path;
    uint64_t writes = 0;
    uint64_t commits = 0;
    // Values waiting for the save, newest per key; written in one transaction.
    std::map<std::string, Unwritten, std::less<>> unwritten;
    int batchDepth = 0;
    std::string troubleSaid;  // the complaint made for the current trouble; "" when none
    bool skipNextRetry = false;

    Impl(DatabasePtr database, std::string file) : db(std::move(database)), path(std::move(file)) {
        sqlite3_busy_timeout(db.get(), kReadBusyMs);
    }
    ~Impl() {
        if (unwritten.empty() || !db) return;
        if (Commit(kCloseBusyMs)) return;
        Log::Warning(Name() + ": " + std::to_string(unwritten.size()) +
                     " value(s) could not be written before closing: " + sqlite3_errmsg(db.get()));
    }

    std::string Name() const { return "save " + (path.empty() ? std::string("in memory") : path); }

    // Prepares the kept statements; returns SQLite's complaint, or "" when ready.
    std::string Prepare() {
        const char* getSql = "SELECT value FROM kv WHERE key = ?1 AND kind = ?2";
        const char* setSql =
            "INSERT INTO kv(key, kind, value) VALUES (?1, ?2, ?3)"
            " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db.get(), getSql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(db.get());
        get.reset(raw);
        if (sqlite3_prepare_v3(db.get(), setSql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(db.get());
        set.reset(raw);
        return {};
    }

    // Steps `get` to `key`'s row if it holds `kind`.
    bool Find(std::string_view key, const char* kind) {
        BindText(get.get(), 1, key);
        sqlite3_bind_text(get.get(), 2, kind, -1, SQLITE_STATIC);
        const int code = sqlite3_step(get.get());
        if (code != SQLITE_ROW && code != SQLITE_DONE) Complain("read", key);
        return code == SQLITE_ROW;
    }

    const Unwritten* FindUnwritten(std::string_view key) const {
        auto it = unwritten.find(key);
        return it == unwritten.end() ? nullptr : &it->second;
    }

    void Set(std::string_view key, Unwritten value) {
        auto it = unwritten.find(key);
        if (it == unwritten.end()) it = unwritten.emplace(std::string(key), Unwritten{}).first;
        it->second = std::move(value);
        if (batchDepth == 0) CommitUnlessTroubled();
    }

    // While the save is in trouble, writes wait for the once-a-frame retry, so
    // a frame full of writes waits on the save once, not once per write.
    void CommitUnlessTroubled() {
        if (!troubleSaid.empty()) return;
        // The retry at the end of this frame would only wait again: it skips once.
        skipNextRetry = !Commit(kWriteBusyMs);
    }

    void Retry() {
        if (unwritten.empty() || batchDepth > 0) return;
        if (std::exchange(skipNextRetry, false)) return;
        Commit(kWriteBusyMs);
    }

    // Writes every unwritten value in one transaction; on failure keeps them all.
    bool Commit(int busyMs) {
        if (unwritten.empty()) return true;
        sqlite3_busy_timeout(db.get(), busyMs);
        int code = sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (auto it = unwritten.begin(); code == SQLITE_OK && it != unwritten.end(); ++it) code = WriteRow(it->first, it->second);
        if (code == SQLITE_OK) code = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
        const std::string failure = code == SQLITE_OK ? std::string() : sqlite3_errmsg(db.get());
        if (!sqlite3_get_autocommit(db.get())) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db.get(), kReadBusyMs);
        if (code != SQLITE_OK) {
            SayTrouble(code, failure);
            return false;
        }
        writes += unwritten.size();
        ++commits;
        unwritten.clear();
        if (!troubleSaid.empty()) Log::Info(Name() + ": the values kept back are written now");
        troubleSaid.clear();
        return true;
    }

    int WriteRow(const std::string& key, const Unwritten& value) {
        ResetOnExit reset{set.get()};
        BindText(set.get(), 1, key);
        sqlite3_bind_text(set.get(), 2, value.kind == ValueKind::Int ? kKindInt : kKindString, -1, SQLITE_STATIC);
        if (value.kind == ValueKind::Int)
            sqlite3_bind_int(set.get(), 3, value.number);
        else
            BindText(set.get(), 3, value.text);
        const int code = sqlite3_step(set.get());
        return code == SQLITE_DONE ? SQLITE_OK : code;
    }

    // Said once per trouble, not once per write: a busy save sees many.
    void SayTrouble(int code, const std::string& failure) {
        const int primary = code & 0xff;
        const bool busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        const std::string complaint = busy ? "busy" : failure;
        if (troubleSaid == complaint) return;
        troubleSaid = complaint;
        Log::Warning(Name() + (busy ? " is busy (another program holds it)" : ": cannot write (" + failure + ")") +
                     "; the game keeps the unwritten values and writes them as soon as it can");
    }

    // A failed read mid-game must not stop play, but must be seen.
    void Complain(const char* what, std::string_view key) {
        Log::Warning(Name() + ": could not " + what + " key '" + std::string(key) + "': " + sqlite3_errmsg(db.get()));
    }
};

namespace {

bool Exists(const std::string& path) {
    std::error_code code;
    return fs::exists(fs::symlink_status(path, code));
}

enum class Verdict { Good, Damaged, Unwritable };

// What trying one file gave: a checked database, or why not.
struct Attempt {
    Verdict verdict = Verdict::Good;
    std::string reason;
    DatabasePtr db;
};

// Only these codes speak about what is in the file; any other failure (rights,
// space, I/O) says nothing against the save, which must then stay where it is.
Attempt Failed(sqlite3* db, int code) {
    const int primary = code & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {damaged ? Verdict::Damaged : Verdict::Unwritable, db ? sqlite3_errmsg(db) : sqlite3_errstr(code), {}};
}

// The schema listing of a save as the game makes it.
std::vector<std::string> OurSchema() {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DatabasePtr db(raw);
    sqlite3_exec(raw, kCreateTable, nullptr, nullptr, nullptr);
    return Query(raw, kSchemaListing).rows;
}

Attempt Claim(sqlite3* db, const std::string& sql) {
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return {};
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return Failed(db, code);
}

// Checks that a used database is ours, to the last constraint; makes an empty
// one ours if `claimEmpty`.
Attempt CheckSchema(sqlite3* db, bool claimEmpty) {
    const QueryResult version = Query(db, "PRAGMA user_version");
    if (version.code != SQLITE_OK) return Failed(db, version.code);
    const QueryResult objects = Query(db, kSchemaListing);
    if (objects.code != SQLITE_OK) return Failed(db, objects.code);
    const bool ours = objects.rows == OurSchema();
    if (version.rows == std::vector<std::string>{"0"} && (objects.rows.empty() || ours)) {
        if (!claimEmpty) return {};
        return Claim(db, objects.rows.empty() ? kCreateSchema : kClaimHalfMade);
    }
    if (version.rows != std::vector<std::string>{std::to_string(kSchemaVersion)})
        return {Verdict::Damaged, "unknown schema version " + (version.rows.empty() ? "?" : version.rows[0]), {}};
    if (!ours) return {Verdict::Damaged, "its tables are not the game's kv table", {}};
    return {};
}

Attempt CheckContent(sqlite3* db, bool claimEmpty) {
    // The full check: the quick one passes rows out of key order and NULLs in NOT NULL columns.
    const QueryResult check = Query(db, "PRAGMA integrity_check");
    if (check.code != SQLITE_OK) return Failed(db, check.code);
    if (!IsOk(check))
        return {Verdict::Damaged, "integrity check: " + (check.rows.empty() ? "no answer" : check.rows.front()), {}};
    return CheckSchema(db, claimEmpty);
}

// Looks at an existing save through a read-only connection, which neither
// rolls back, checkpoints nor deletes a WAL, so a damaged save can be moved
// aside as it was found. Only damage counts here: any other trouble is left
// for the writable open to meet and report.
Attempt Inspect(const std::string& path) {
    if (!Exists(path)) return {};
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    DatabasePtr db(raw);
    if (code != SQLITE_OK) return {};
    Attempt attempt = CheckContent(db.get(), false);
    return attempt.verdict == Verdict::Damaged ? std::move(attempt) : Attempt{};
}

Attempt CheckAndConfigure(sqlite3* db) {
    if (Attempt content = CheckContent(db, true); content.verdict != Verdict::Good) return content;
    const QueryResult mode = Query(db, "PRAGMA journal_mode = WAL");
    if (mode.code != SQLITE_OK) return Failed(db, mode.code);
    const int code = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return code == SQLITE_OK ? Attempt{} : Failed(db, code);
}

Attempt OpenFile(const std::string& path) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DatabasePtr db(raw);
    if (code != SQLITE_OK) return Failed(db.get(), code);
    // SQLite quietly opens a write-protected file for reading only.
    if (sqlite3_db_readonly(db.get(), "main") == 1) return {Verdict::Unwritable, "the file is read-only", {}};
    sqlite3_busy_timeout(db.get(), kReadBusyMs);
    Attempt attempt = CheckAndConfigure(db.get());
    if (attempt.verdict == Verdict::Good) attempt.db = std::move(db);
    return attempt;
}

bool MakeParentFolders(const std::string& path, std::string& error) {
    const fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code code;
    fs::create_directories(parent, code);
    if (code) error = "cannot create " + parent.string() + ": " + code.message();
    return !code;
}

std::string AsideName(const std::string& path) {
    const auto now = static_cast<std::time_t>(UtcClock::SystemSeconds());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Renames the save and its WAL files out of the way; nothing is deleted.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    aside = AsideName(path);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!Exists(from)) continue;
        std::error_code code;
        fs::rename(from, aside + suffix, code);
        if (!code) continue;
        error = "cannot rename " + from + ": " + code.message();
        return false;
    }
    return true;
}

std::string LostProgress(const std::string& path, const std::string& reason) {
    return "cannot write the save " + path + " (" + reason + "); progress made now will not be kept";
}

StoreOpenResult Volatile(StoreOpenResult result, std::string message) {
    result.status = StoreStatus::Volatile;
    result.messages.push_back(std::move(message));
    result.store = KeyValueStore::InMemory();
    return result;
}

// What kind of thing sits at `path` when it is not a regular file; "" when it is one or nothing is there.
std::string NotRegularKind(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return "a directory";
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    return "not a regular file";
}

// The file a path names, symlinks followed, so that its WAL files and the name
// it is moved aside under sit next to the real save.
std::string RealFile(const std::string& path) {
    std::error_code code;
    const fs::path real = fs::weakly_canonical(path, code);
    return code ? path : real.string();
}

// Locks `file`; on failure says why in `result` and returns false.
bool LockSave(const std::string& file, const std::string& path, FileLock& lock, StoreOpenResult& result) {
    std::string error;
    switch (lock.Acquire(file, error)) {
        case FileLock::Outcome::Locked: return true;
        case FileLock::Outcome::HeldElsewhere:
            result.status = StoreStatus::InUse;
            result.messages.push_back("the save " + path + " is in use by another running process");
            return false;
        case FileLock::Outcome::Unsupported:
            result.messages.push_back("cannot lock the save " + path + " (" + error +
                                      "); a second copy of the game could write to it at the same time");
            return true;
        case FileLock::Outcome::NotRegular:
        case FileLock::Outcome::Failed: result = Volatile(std::move(result), LostProgress(path, error)); return false;
    }
    return false;
}

}  // namespace

StoreOpenResult KeyValueStore::Open(const std::string& path) {
    StoreOpenResult result;
    if (path.empty())
        return Volatile(std::move(result), "no place for the save is known (XDG_DATA_HOME and HOME are unset); "
                                           "progress made now will not be kept");
    // Before anything is made: opening a FIFO would hang, and a device or folder is no save.
    if (const std::string kind = NotRegularKind(path); !kind.empty())
        return Volatile(std::move(result), LostProgress(path, "it is " + kind + ", not a regular file"));
    std::string error;
    if (!MakeParentFolders(path, error)) return Volatile(std::move(result), LostProgress(path, error));
    const std::string file = RealFile(path);
    FileLock lock;
    if (!LockSave(file, path, lock, result)) return result;
    Attempt attempt = Inspect(file);
    if (attempt.verdict == Verdict::Good) attempt = OpenFile(file);
    if (attempt.verdict == Verdict::Damaged) {
        std::string aside;
        if (!MoveAside(file, aside, error))
            return Volatile(std::move(result), LostProgress(path, "it is damaged, " + attempt.reason + ", and " + error));
        result.status = StoreStatus::Recovered;
        result.messages.push_back("the save " + path + " is damaged (" + attempt.reason + "); it was moved to " +
                                  aside + " and a new save was started");
        // The lock went aside with the damaged file; the new save needs its own.
        FileLock fresh;
        if (!LockSave(file, path, fresh, result)) return result;
        lock = std::move(fresh);
        attempt = OpenFile(file);
    }
    if (attempt.verdict != Verdict::Good) return Volatile(std::move(result), LostProgress(path, attempt.reason));
    auto impl = std::make_unique<Impl>(std::move(attempt.db), path);
    if (std::string failure = impl->Prepare(); !failure.empty())
        return Volatile(std::move(result), LostProgress(path, failure));
    impl->lock = std::move(lock);
    result.store = KeyValueStore(std::move(impl));
    return result;
}

KeyValueStore KeyValueStore::InMemory() {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    [[maybe_unused]] const int created = sqlite3_exec(raw, kCreateSchema.c_str(), nullptr, nullptr, nullptr);
    assert(code == SQLITE_OK && created == SQLITE_OK && "an in-memory database can only fail without memory");
    auto impl = std::make_unique<Impl>(DatabasePtr(raw), std::string());
    [[maybe_unused]] const std::string failure = impl->Prepare();
    assert(failure.empty() && "the kept statements do not compile");
    return KeyValueStore(std::move(impl));
}

std::string KeyValueStore::DefaultSavePath() {
    // Relative values are invalid for XDG variables and are ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return (fs::path(data) / "layover" / "save.db").string();
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return (fs::path(home) / ".local" / "share" / "layover" / "save.db").string();
    return {};
}

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&&) noexcept = default;
KeyValueStore::~KeyValueStore() = default;

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    if (const Unwritten* value = impl_->FindUnwritten(key)) return value->kind == ValueKind::Int ? value->number : defaultValue;
    ResetOnExit reset{impl_->get.get()};
    if (!impl_->Find(key, kKindInt)) return defaultValue;
    sqlite3_stmt* row = impl_->get.get();
    if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) return defaultValue;
    const sqlite3_int64 value = sqlite3_column_int64(row, 0);
    // Only a hand-edited save holds an int the game could not have written.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return defaultValue;
    return static_cast<int32_t>(value);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    assert(impl_ && "use of a moved-from KeyValueStore");
    impl_->Set(key, Unwritten{ValueKind::Int, value, {}});
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    if (const Unwritten* value = impl_->FindUnwritten(key))
        return value->kind == ValueKind::String ? value->text : std::string(defaultValue);
    ResetOnExit reset{impl_->get.get()};
    if (!impl_->Find(key, kKindString)) return std::string(defaultValue);
    return ColumnText(impl_->get.get(), 0);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    assert(impl_ && "use of a moved-from KeyValueStore");
    impl_->Set(key, Unwritten{ValueKind::String, 0, std::string(value)});
}

void KeyValueStore::Batch(const std::function<void()>& writes) {
    assert(impl_ && "use of a moved-from KeyValueStore");
    ++impl_->batchDepth;
    writes();
    if (--impl_->batchDepth == 0) impl_->CommitUnlessTroubled();
}

void KeyValueStore::RetryUnwritten() {
    assert(impl_ && "use of a moved-from KeyValueStore");
    impl_->Retry();
}

size_t KeyValueStore::UnwrittenCount() const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    return impl_->unwritten.size();
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    std::map<std::string, Entry, std::less<>> rows;
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(impl_->db.get(), "SELECT key, kind, value FROM kv ORDER BY key", -1, &raw, nullptr);
    StatementPtr statement(raw);
    while (raw && sqlite3_step(raw) == SQLITE_ROW) {
        const ValueKind kind = ColumnText(raw, 1) == kKindInt ? ValueKind::Int : ValueKind::String;
        std::string key = ColumnText(raw, 0);
        rows[key] = Entry{key, kind, ColumnText(raw, 2)};
    }
    for (const auto& [key, value] : impl_->unwritten)
        rows[key] = value.kind == ValueKind::Int ? Entry{key, ValueKind::Int, std::to_string(value.number)}
                                           : Entry{key, ValueKind::String, value.text};
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (auto& [key, entry] : rows) entries.push_back(std::move(entry));
    return entries;
}

uint64_t KeyValueStore::WriteCount() const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    return impl_->writes;
}

uint64_t KeyValueStore::CommitCount() const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    return impl_->commits;
}

bool KeyValueStore::IsVolatile() const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    return impl_->path.empty();
}

const std::string& KeyValueStore::Path() const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    return impl_->path;
}

bool KeyValueStore::CheckIntegrity() const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    return IsOk(Query(impl_->db.get(), "PRAGMA integrity_check"));
}

}  // namespace engine
