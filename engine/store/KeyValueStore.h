#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a stored value holds.
enum class ValueKind { Int, String };

/// How opening a save went. Every status but `InUse` comes with a working store.
enum class StoreStatus {
    Opened,     ///< the save at the path, as it was, or new if there was none
    Recovered,  ///< the save was damaged: it was moved aside and a new one started at the path
    Volatile,   ///< the path cannot be written, or is not a regular file: the store lives in memory and nothing is kept
    InUse,      ///< another process has the save open: no store
};

struct StoreOpenResult;

/// The game's progress: one flat namespace of case-sensitive string keys, each
/// holding a 32-bit integer or a string. Every write is on disk (safe against a
/// crash of the process) when the call returns; there is nothing to flush and
/// nothing is ever deleted. An open store holds an exclusive lock on its save,
/// so two processes never interleave progress. A save that another program keeps
/// busy never stalls the caller for more than a few milliseconds: the values are
/// kept, read back as set, and written as soon as the save is free. Single-threaded.
class KeyValueStore {
public:
    /// One stored row as a tool reading the save sees it; ints are in decimal.
    struct Entry {
        std::string key;
        ValueKind kind;
        std::string value;
        bool operator==(const Entry&) const = default;
    };

    /// Opens, or creates, the save at `path`, making missing folders. Problems
    /// are reported in the result's messages, never thrown; see StoreStatus.
    [[nodiscard]] static StoreOpenResult Open(const std::string& path);
    /// A store that lives in memory only (`IsVolatile()`), for tests and tools.
    [[nodiscard]] static KeyValueStore InMemory();
    /// `$XDG_DATA_HOME/layover/save.db`, else `$HOME/.local/share/layover/save.db`;
    /// empty when neither variable gives an absolute path.
    static std::string DefaultSavePath();

    KeyValueStore(KeyValueStore&&) noexcept;
    KeyValueStore& operator=(KeyValueStore&&) noexcept;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    /// Closes the save and releases its lock.
    ~KeyValueStore();

    /// The int at `key`, or `defaultValue` if `key` was never written or holds a string.
    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    /// Stores `value` at `key`, replacing whatever was there.
    void SetInt(std::string_view key, int32_t value);
    /// The string at `key`, or `defaultValue` if `key` was never written or holds an int.
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    /// Stores `value` at `key`, replacing whatever was there. [Limit: any bytes]
    void SetString(std::string_view key, std::string_view value);
    /// Runs `writes` and stores every value they set in one transaction, so the
    /// save holds all of them or none whenever the process dies. Reads inside see
    /// the new values. A batch inside a batch joins it.
    void Batch(const std::function<void()>& writes);
    /// Tries again to write values the save was too busy to take; cheap when there
    /// are none. Called once a frame by the scene manager.
    void RetryUnwritten();
    /// Values set but not yet on disk because the save was busy or failing. [Limit: >= 0]
    size_t UnwrittenCount() const;

    /// Every stored row, sorted by key.
    std::vector<Entry> Entries() const;
    /// Values written to disk since this store was opened. [Limit: >= 0]
    uint64_t WriteCount() const;
    /// Transactions written to disk since this store was opened: one per write
    /// outside a batch, one per outermost batch. [Limit: >= 0]
    uint64_t CommitCount() const;
    /// True when nothing written will outlive the process.
    bool IsVolatile() const;
    /// The save file; empty when volatile.
    const std::string& Path() const;
    /// Runs SQLite's full integrity check on the save; true when it finds nothing wrong.
    bool CheckIntegrity() const;

private:
    struct Impl;
    explicit KeyValueStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

/// The outcome of `KeyValueStore::Open`.
struct StoreOpenResult {
    StoreStatus status = StoreStatus::Opened;
    /// Present unless `status` is `InUse`.
    std::optional<KeyValueStore> store;
    /// What went wrong, one sentence each naming the file, for the log and the player.
    std::vector<std::string> messages;
};

}  // namespace engine

// Design notes
// The save is an SQLite database with one table, kv(key, kind, value), kind
// being 'int' or 'string', so any SQLite tool shows every key with its type.
// It runs in WAL mode with synchronous=NORMAL. Each write, or each `Batch`, is
// one transaction, which survives the process being killed at any point (a
// power cut may lose the last writes, never the file). A new save gets its
// table and its version in one transaction, so a kill on the very first launch
// leaves either nothing or a complete save.
//
// Writes wait at most kWriteBusyMs (2 ms) for another program (a tool writing
// the save) to let go. Values it refuses stay in memory, newest per key, are
// read back from there, and are tried again by `RetryUnwritten` once a frame
// (skipping the frame of the failed write); further writes meanwhile just join
// them, so a busy save costs a frame at most one short wait. The trouble is said once, and again once it is over. Closing the
// store waits up to a second, as the game is leaving anyway.
//
// The lock is flock() on the save file itself, held for the store's lifetime,
// so a symlink or a hard link to the save meets the same lock. flock() and the
// POSIX record locks SQLite takes on the same file are independent on Linux;
// the one hazard is that closing any descriptor of the file drops the process's
// record locks, so the lock's descriptor is closed only after the database. The
// kernel releases flock() when the process dies, so a crashed game never leaves
// a stale lock. After locking, the path is checked to still name the locked
// file (a damaged save may have just been moved aside), else it is locked again.
// A path that names something other than a regular file (a FIFO, a directory,
// a device) is refused before anything is created or opened for writing.
//
// A save counts as damaged when SQLite says it is not a database or corrupt,
// when `PRAGMA integrity_check` finds a fault, or when its schema is not exactly
// ours (user_version other than 1, or any table or index other than kv as the
// game makes it: columns, kinds, constraints and primary key). A kv table with
// version 0 is a first launch killed before the fix above and is claimed. The
// check first runs on a read-only connection, because a writable one would
// replay a WAL into the damaged file and delete the WAL on closing. A damaged
// save is renamed, with its -wal and -shm, to `<save>.corrupt-YYYYMMDDTHHMMSS`
// (UTC, with -2, -3... on a clash) and never deleted. Errors that say nothing
// about the file's content (permissions, missing space, I/O, another program's
// lock) make the store volatile instead, so a save that might be fine is never moved.
