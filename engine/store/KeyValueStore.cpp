#include "engine/store/KeyValueStore.h"

#include "engine/platform/Log.h"
#include "engine/platform/UtcClock.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kKindInt = "int";
constexpr const char* kKindString = "string";
constexpr int kSchemaVersion = 1;
// Only a tool reading the save at the same moment can make us wait.
constexpr int kBusyTimeoutMs = 2000;

const std::string kCreateSchema =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'string')),"
    " value NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";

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

// flock() on a sibling file, held while the store lives (see the header's notes).
class FileLock {
public:
    enum class Outcome { Locked, HeldElsewhere, Unsupported, Failed };

    FileLock() = default;
    FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileLock& operator=(FileLock&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }

    Outcome Acquire(const std::string& path, std::string& error) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = std::strerror(errno);
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return Outcome::Locked;
        }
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

private:
    int fd_ = -1;
};

}  // namespace

struct KeyValueStore::Impl {
    FileLock lock;  // first, so it is released only after the database is closed
    DatabasePtr db;
    StatementPtr get;
    StatementPtr set;
    std::string path;
    uint64_t writes = 0;

    Impl(DatabasePtr database, std::string file) : db(std::move(database)), path(std::move(file)) {}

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

    // Binds key and kind, lets `bindValue` bind the value, and commits.
    template <class BindValue>
    void Write(std::string_view key, const char* kind, BindValue bindValue) {
        ResetOnExit reset{set.get()};
        BindText(set.get(), 1, key);
        sqlite3_bind_text(set.get(), 2, kind, -1, SQLITE_STATIC);
        bindValue(set.get());
        if (sqlite3_step(set.get()) != SQLITE_DONE) return Complain("store", key);
        ++writes;
    }

    // A failed read or write mid-game must not stop play, but must be seen.
    void Complain(const char* what, std::string_view key) {
        Log::Warning("save " + (path.empty() ? std::string("in memory") : path) + ": could not " + what +
                     " key '" + std::string(key) + "': " + sqlite3_errmsg(db.get()));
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

// Checks that a used database is ours; makes an empty one ours if `claimEmpty`.
Attempt CheckSchema(sqlite3* db, bool claimEmpty) {
    const QueryResult version = Query(db, "PRAGMA user_version");
    if (version.code != SQLITE_OK) return Failed(db, version.code);
    const QueryResult objects = Query(db, "SELECT count(*) FROM sqlite_schema");
    if (objects.code != SQLITE_OK) return Failed(db, objects.code);
    if (version.rows == std::vector<std::string>{"0"} && objects.rows == std::vector<std::string>{"0"}) {
        if (!claimEmpty) return {};
        const int code = sqlite3_exec(db, kCreateSchema.c_str(), nullptr, nullptr, nullptr);
        return code == SQLITE_OK ? Attempt{} : Failed(db, code);
    }
    if (version.rows != std::vector<std::string>{std::to_string(kSchemaVersion)})
        return {Verdict::Damaged, "unknown schema version " + (version.rows.empty() ? "?" : version.rows[0]), {}};
    const QueryResult columns = Query(db, "PRAGMA table_info(kv)", 1);
    if (columns.code != SQLITE_OK) return Failed(db, columns.code);
    if (columns.rows != std::vector<std::string>{"key", "kind", "value"})
        return {Verdict::Damaged, "it has no kv table of the expected shape", {}};
    return {};
}

Attempt CheckContent(sqlite3* db, bool claimEmpty) {
    const QueryResult check = Query(db, "PRAGMA quick_check");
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
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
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

}  // namespace

StoreOpenResult KeyValueStore::Open(const std::string& path) {
    StoreOpenResult result;
    if (path.empty())
        return Volatile(std::move(result), "no place for the save is known (XDG_DATA_HOME and HOME are unset); "
                                           "progress made now will not be kept");
    std::string error;
    if (!MakeParentFolders(path, error)) return Volatile(std::move(result), LostProgress(path, error));
    FileLock lock;
    switch (lock.Acquire(path + ".lock", error)) {
        case FileLock::Outcome::Locked: break;
        case FileLock::Outcome::HeldElsewhere:
            result.status = StoreStatus::InUse;
            result.messages.push_back("the save " + path + " is in use by another running process");
            return result;
        case FileLock::Outcome::Unsupported:
            result.messages.push_back("cannot lock the save " + path + " (" + error +
                                      "); a second copy of the game could write to it at the same time");
            break;
        case FileLock::Outcome::Failed: return Volatile(std::move(result), LostProgress(path, error));
    }
    Attempt attempt = Inspect(path);
    if (attempt.verdict == Verdict::Good) attempt = OpenFile(path);
    if (attempt.verdict == Verdict::Damaged) {
        std::string aside;
        if (!MoveAside(path, aside, error))
            return Volatile(std::move(result), LostProgress(path, "it is damaged, " + attempt.reason + ", and " + error));
        result.status = StoreStatus::Recovered;
        result.messages.push_back("the save " + path + " is damaged (" + attempt.reason + "); it was moved to " +
                                  aside + " and a new save was started");
        attempt = OpenFile(path);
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
    impl_->Write(key, kKindInt, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    ResetOnExit reset{impl_->get.get()};
    if (!impl_->Find(key, kKindString)) return std::string(defaultValue);
    return ColumnText(impl_->get.get(), 0);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    assert(impl_ && "use of a moved-from KeyValueStore");
    impl_->Write(key, kKindString, [value](sqlite3_stmt* s) { BindText(s, 3, value); });
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    std::vector<Entry> entries;
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(impl_->db.get(), "SELECT key, kind, value FROM kv ORDER BY key", -1, &raw, nullptr);
    StatementPtr statement(raw);
    while (raw && sqlite3_step(raw) == SQLITE_ROW) {
        const ValueKind kind = ColumnText(raw, 1) == kKindInt ? ValueKind::Int : ValueKind::String;
        entries.push_back({ColumnText(raw, 0), kind, ColumnText(raw, 2)});
    }
    return entries;
}

uint64_t KeyValueStore::WriteCount() const {
    assert(impl_ && "use of a moved-from KeyValueStore");
    return impl_->writes;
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
