// Kills kill_run (next to this program) N times at random moments over one save
// and checks the save after each kill: it passes the integrity check, the game
// opens it as it is, no key the run saw on disk more than 1 s before the kill is
// lost, no key that only ever moved one way (prices, flags, levels) is older than
// it was then, and the wallet plus what was paid in never exceeds what the run
// had at start plus every payout it started, nor is less than it was on disk then.
// Usage: kill_harness N [--seed S] [--max-ms MS] [--dir DIR]
// Prints one line of counts and exits 1 when any check failed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/store/KeyValueStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr long long kCommittedBeforeMs = 1000;  // keys older than this at the kill must be kept

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

struct Seen {
    long long at;
    std::string value;  // "int 5" or "string On"
};

// What one run printed before it died.
struct RunLog {
    std::optional<long long> wallet;
    std::map<std::string, long long> startPrices;
    long long earned = 0;
    std::map<std::string, std::vector<Seen>> keys;

    void Parse(const std::string& line) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
        if (fields.size() < 3 || fields[0].size() != 1) return;
        const char tag = fields[0][0];
        const long long at = std::atoll(fields[1].c_str());
        if (tag == 'W') wallet = std::atoll(fields[2].c_str());
        if (tag == 'E') earned = std::atoll(fields[2].c_str());
        if (tag == 'P' && fields.size() == 4) startPrices[fields[2]] = std::atoll(fields[3].c_str());
        if (tag == 'K' && fields.size() == 4) keys[fields[2]].push_back({at, fields[3]});
    }
};

// kill_run on `save`, its stdout read line by line until it is killed at `killAt`.
RunLog RunAndKill(const std::string& tool, const std::string& save, unsigned seed, long long killAt,
                  long long& killedAt) {
    RunLog log;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return log;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::string seedText = std::to_string(seed);
    std::vector<char*> argv{const_cast<char*>(tool.c_str()), const_cast<char*>(save.c_str()), seedText.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string buffer;
    auto take = [&](bool block) {
        pollfd p{fds[0], POLLIN, 0};
        const long long wait = block ? -1 : std::max(0LL, killAt - NowMs());
        if (poll(&p, 1, int(wait)) <= 0) return false;
        char chunk[65536];
        const ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got <= 0) return false;
        buffer.append(chunk, size_t(got));
        for (size_t end; (end = buffer.find('\n')) != std::string::npos; buffer.erase(0, end + 1))
            log.Parse(buffer.substr(0, end));
        return true;
    };
    while (pid > 0 && NowMs() < killAt) take(false);
    killedAt = NowMs();
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    while (take(true)) {}  // what it printed before dying
    close(fds[0]);
    return log;
}

long long IntOf(const std::string& value) { return std::atoll(value.c_str() + 4); }  // after "int "

// Whether `saved` is older than the value reported at `from`. Only a key that
// moved one way all run can tell: a wallet may hold 25 again just before the
// kill, after a report of 0, without that 25 being reported.
bool WentBackwards(const std::vector<Seen>& history, size_t from, const std::string& saved) {
    const auto number = IntOf;
    if (saved.rfind("int ", 0) != 0) return false;
    bool up = true, down = true;
    for (size_t i = 1; i < history.size(); ++i) {
        if (history[i].value.rfind("int ", 0) != 0) return false;
        up = up && number(history[i].value) >= number(history[i - 1].value);
        down = down && number(history[i].value) <= number(history[i - 1].value);
    }
    const long long then = number(history[from].value), now = number(saved);
    return (up && !down && now < then) || (down && !up && now > then);
}

struct Tally {
    int kills = 0, early = 0, integrity = 0, opens = 0, lost = 0, backwards = 0, created = 0, cashLost = 0;
    long long keysChecked = 0, mostCreated = 0, mostLost = 0;
};

// The wallet plus what was paid into the locks the run began with, on disk at
// `at` as the run last reported it. Payouts add to it and payments only move
// cash within it, so on disk it never shrinks.
long long WorthOnDisk(const RunLog& log, long long at) {
    auto latest = [&](const std::string& key, long long fallback) {
        auto it = log.keys.find(key);
        if (it == log.keys.end()) return fallback;
        long long value = fallback;
        for (const Seen& seen : it->second)
            if (seen.at < at) value = IntOf(seen.value);
        return value;
    };
    long long worth = latest("TotalCash", *log.wallet);
    for (const auto& [key, start] : log.startPrices) worth += start - latest(key, start);
    return worth;
}

void CheckSave(const std::string& save, const RunLog& log, long long killedAt, Tally& tally) {
    engine::ScopedLogCapture quiet;
    engine::StoreOpenResult opened = engine::KeyValueStore::Open(save);
    if (opened.status != engine::StoreStatus::Opened || !opened.messages.empty() || !opened.store) {
        ++tally.opens;
        for (const std::string& m : opened.messages) std::fprintf(stderr, "kill-test: open: %s\n", m.c_str());
        return;
    }
    const engine::KeyValueStore& store = *opened.store;
    if (!store.CheckIntegrity()) ++tally.integrity;
    std::map<std::string, std::string> saved;
    for (const engine::KeyValueStore::Entry& e : store.Entries())
        saved[e.key] = (e.kind == engine::ValueKind::Int ? "int " : "string ") + e.value;
    for (const auto& [key, history] : log.keys) {
        // The newest value on disk long enough before the kill, and every later one, may be there; nothing older.
        size_t from = history.size();
        for (size_t i = 0; i < history.size(); ++i)
            if (history[i].at < killedAt - kCommittedBeforeMs) from = i;
        if (from == history.size()) continue;
        ++tally.keysChecked;
        auto it = saved.find(key);
        if (it == saved.end()) {
            ++tally.lost;
            std::fprintf(stderr, "kill-test: lost %s (was %s)\n", key.c_str(), history[from].value.c_str());
            continue;
        }
        if (WentBackwards(history, from, it->second)) {
            ++tally.backwards;
            std::fprintf(stderr, "kill-test: %s went back to %s (was %s)\n", key.c_str(), it->second.c_str(),
                         history[from].value.c_str());
        }
    }
    if (!log.wallet) return;
    long long paidIn = 0;
    for (const auto& [key, start] : log.startPrices) paidIn += start - store.GetInt(key, int32_t(start));
    const long long worth = store.GetInt("TotalCash", 0) + paidIn;
    const long long excess = worth - (*log.wallet + log.earned);
    if (excess > 0) {
        ++tally.created;
        tally.mostCreated = std::max(tally.mostCreated, excess);
        std::fprintf(stderr, "kill-test: the save holds %lld cash never earned\n", excess);
    }
    const long long shortfall = WorthOnDisk(log, killedAt - kCommittedBeforeMs) - worth;
    if (shortfall > 0) {
        ++tally.cashLost;
        tally.mostLost = std::max(tally.mostLost, shortfall);
        std::fprintf(stderr, "kill-test: the save lost %lld cash it held on disk a second before the kill\n", shortfall);
    }
}

std::string ToolNextToMe(const char* name) {
    std::error_code code;
    const fs::path self = fs::read_symlink("/proc/self/exe", code);
    return (self.parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kill_harness N [--seed S] [--max-ms MS] [--dir DIR]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    unsigned seed = 1;
    long long maxMs = 4000;
    std::string dir;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--seed") seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
        if (flag == "--max-ms") maxMs = std::atoll(argv[i + 1]);
        if (flag == "--dir") dir = argv[i + 1];
    }
    if (dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "layover-kill-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    fs::create_directories(dir);
    const std::string save = (fs::path(dir) / "save.db").string();
    const std::string tool = ToolNextToMe("kill_run");
    std::mt19937 random(seed);
    Tally tally;
    for (int i = 0; i < runs; ++i) {
        // Every tenth run starts a new save and dies early, often while the save is being made.
        const bool fresh = i % 10 == 0;
        if (fresh)
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(save + suffix);
        const long long span = fresh ? 300 : maxMs;
        const long long killAt = NowMs() + std::uniform_int_distribution<long long>(0, span)(random);
        long long killedAt = 0;
        const RunLog log = RunAndKill(tool, save, seed + unsigned(i), killAt, killedAt);
        ++tally.kills;
        tally.early += log.wallet ? 0 : 1;
        if (fs::exists(save)) CheckSave(save, log, killedAt, tally);
    }
    std::printf("kill-test: %d kills (%d before play began); %d failed the integrity check, %d failed to open as they were;"
                " %lld keys checked, %d lost, %d gone backwards; %d saves with cash never earned (most %lld);"
                " %d saves with cash lost (most %lld)\n",
                tally.kills, tally.early, tally.integrity, tally.opens, tally.keysChecked, tally.lost, tally.backwards,
                tally.created, tally.mostCreated, tally.cashLost, tally.mostLost);
    const bool clean = tally.integrity + tally.opens + tally.lost + tally.backwards + tally.created + tally.cashLost == 0;
    return clean ? 0 : 1;
}
