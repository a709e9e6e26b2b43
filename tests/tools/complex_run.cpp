// Runs the whole complex headless, every area open from a prepared save, with a
// scripted player serving every station through the joystick (ScriptedPlayer.h),
// and prints one JSON line of figures: visitors standing without progress, stations
// missing from their area's lists, visitors left old at the end.
//
// Usage: complex_run [--seconds N=7200] [--seed S=1] [--save FILE=tests/tools/all_open_save.json]
//        complex_run --make-save FILE   (writes the prepared save: every lock and bed open)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/stations/Bed.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/Police.h"
#include "game/stations/SittingTrigger.h"
#include "game/stations/SpawnManager.h"
#include "tests/tools/HeadlessGame.h"
#include "tests/tools/ScriptedPlayer.h"

namespace {

using tools::All;
using tools::HeadlessGame;

constexpr double kStillSeconds = 60.0;    // standing longer than this without progress is a jam
constexpr float kProgressDistance = 0.5f; // moving less than this is no progress [m]
constexpr double kOldSeconds = 900.0;     // a visitor older than this at the end has been left behind
constexpr double kListCheckPeriod = 5.0;  // game seconds between checks of the stations' lists

// Visitors waiting for the player's own service stand by design: at a ticket desk
// for a passport, at a police gate to be taken to a security seat.
bool WaitsForThePlayer(const game::Customer& c) {
    return c.status == game::Customer::kPassportIssue || c.status == game::Customer::kSecurityIssue;
}

// Who stood how long without getting anywhere.
class StillWatch {
public:
    void Sample(engine::Scene& scene, double now) {
        std::map<const game::Customer*, Entry> next;
        for (game::Customer* c : All<game::Customer>(scene)) {
            const glm::vec3 at = c->Object().Position();
            Entry e{at, now, c->CurrentNavTarget(), kNoJam};
            auto old = entries_.find(c);
            if (old != entries_.end() && !WaitsForThePlayer(*c) && glm::distance(old->second.at, at) < kProgressDistance)
                e = old->second;
            if (now - e.since > kStillSeconds && e.jam == kNoJam) {
                e.jam = jams.size();
                jams.push_back(Jam{at, e.since, e.target});
            }
            if (e.jam != kNoJam) jams[e.jam].until = now;  // this visitor's jam runs on
            longest = std::max(longest, now - e.since);
            next[c] = e;
        }
        entries_ = std::move(next);
    }

    struct Jam {
        glm::vec3 at;
        double since;
        std::string target;
        double until = 0.0;
    };
    std::vector<Jam> jams;
    double longest = 0.0;

private:
    struct Entry {
        glm::vec3 at;
        double since;
        std::string target;
        size_t jam;  // its entry in `jams` once it has stood too long
    };
    static constexpr size_t kNoJam = static_cast<size_t>(-1);
    std::map<const game::Customer*, Entry> entries_;
};

// Every station must be in exactly one of its lists, or reserved by a visitor
// walking to it or standing at it. (A visitor keeps the key of its last station
// while it walks elsewhere; only one heading for the station or standing at it
// holds it.)
class ListCheck {
public:
    void Check(engine::Scene& scene, double now) {
        visitors_ = All<game::Customer>(scene);
        const game::SpawnManager& spawner = *game::SpawnManager::In(scene);
        for (game::Officer* o : All<game::Officer>(scene))
            Expect(now, o->dataKey, o->GetAITarget(), Count(o->block, &game::Block::waitingOfficers, o));
        for (game::Police* p : All<game::Police>(scene))
            Expect(now, p->dataKey, p->GetAITarget(), Count(p->block, &game::Block::waitingPolices, p));
        for (game::SittingTrigger* s : All<game::SittingTrigger>(scene))
            Expect(now, s->dataKey, s->GetAITarget(),
                   Count(s->block, &game::Block::waitingChairs, s) + Count(s->block, &game::Block::usedChairs, s));
        for (game::Bed* b : All<game::Bed>(scene)) {
            if (!b->bed || !b->bed->ActiveInHierarchy()) continue;  // still locked
            size_t lists = Count(b->block, &game::Block::waitingBeds, b) + Count(b->block, &game::Block::medicatingBeds, b);
            for (const auto& r : spawner.roomsWaitingToClean) lists += r.Get() == b;
            Expect(now, b->dataKey, b->aiTarget.Get(), lists);
        }
        ++checks;
    }

    int checks = 0;
    int faults = 0;
    std::vector<std::string> examples;

private:
    std::vector<game::Customer*> visitors_;

    template <class List, class T>
    static size_t Count(const engine::Ref<game::Block>& block, List game::Block::*list, const T* station) {
        if (!block) return 0;
        size_t n = 0;
        for (const auto& entry : (*block).*list) n += entry.Get() == station;
        return n;
    }

    // Visitors with the station's key walking to it, and standing at it.
    std::pair<size_t, size_t> Holders(const std::string& key, const engine::SceneObject* approach) const {
        constexpr float kNear = 1.5f;  // [m]
        size_t heading = 0, standing = 0;
        for (const game::Customer* c : visitors_) {
            if (c->CurrentNavTarget() != key || !approach) continue;
            const glm::vec3 at = approach->Position();
            if (c->myAgent && c->myAgent->Enabled()) heading += glm::distance(c->myAgent->Destination(), at) < kNear;
            else standing += glm::distance(c->Object().Position(), at) < kNear;
        }
        return {heading, standing};
    }

    // In one list and nobody on the way; or in none and held by the one walking
    // there or standing there (a visitor left standing at a station it no longer
    // holds, with nowhere to go, stands beside a free station).
    void Expect(double now, const std::string& key, const engine::SceneObject* approach, size_t inLists) {
        const auto [heading, standing] = Holders(key, approach);
        const size_t holders = heading + standing;
        if ((inLists == 1 && heading == 0) || (inLists == 0 && holders >= 1 && heading <= 1)) return;
        ++faults;
        if (examples.size() < 8)
            examples.push_back(key + " at " + std::to_string(static_cast<int>(now)) + " s: in " + std::to_string(inLists) +
                               " lists, held by " + std::to_string(holders) + " visitors");
    }
};

// Opens every lock and bed, a wave at a time as they show up, and writes their flags as a prepared save.
int MakeSave(const std::string& path) {
    HeadlessGame game;
    if (!game.Load()) return 1;
    game.Step();
    nlohmann::json save = nlohmann::json::object();
    for (int wave = 0; wave < 10; ++wave) {
        bool opened = false;
        for (game::ObjectLock* lock : All<game::ObjectLock>(game.Scene()))
            if (!lock->IsUnlock()) {
                lock->Unlock();
                save[lock->dataKey] = 1;
                opened = true;
            }
        for (game::Bed* bed : All<game::Bed>(game.Scene()))
            if (bed->bed && !bed->bed->ActiveSelf()) {
                bed->ShowUnlocked();
                save[bed->dataKey] = 1;
                opened = true;
            }
        if (!opened) break;
        game.Step();
    }
    std::ofstream(path) << save.dump(2) << "\n";
    std::fprintf(stderr, "complex_run: wrote %zu unlock flags to %s\n", save.size(), path.c_str());
    return 0;
}

void PrintFigures(HeadlessGame& game, uint64_t seed, double played, double real, const StillWatch& still,
                  const ListCheck& lists, const std::map<const game::Customer*, double>& born,
                  const tools::ScriptedPlayer& player) {
    const game::SpawnManager& spawner = *game::SpawnManager::In(game.Scene());
    int old = 0;
    double oldest = 0.0;
    nlohmann::json alive = nlohmann::json::array();
    for (game::Customer* c : All<game::Customer>(game.Scene())) {
        auto b = born.find(c);
        const double age = b == born.end() ? 0.0 : game.Time() - b->second;
        oldest = std::max(oldest, age);
        old += age > kOldSeconds;
        const glm::vec3 at = c->Object().Position();
        if (alive.size() < 12)
            alive.push_back({{"x", at.x}, {"z", at.z}, {"age", static_cast<int>(age)}, {"status", c->status},
                             {"target", c->CurrentNavTarget()}});
    }
    nlohmann::json report;
    report["seed"] = seed;
    report["gameSeconds"] = static_cast<int>(played);
    report["realSeconds"] = static_cast<int>(real);
    report["visitorsSpawned"] = spawner.SpawnedCount();
    report["visitorsServed"] = spawner.ServedCount();
    report["visitorsAlive"] = spawner.AliveCount();
    report["cash"] = game::PlayerController::In(game.Scene())->cashAmount;
    report["jamsOver60s"] = still.jams.size();
    report["longestStillSeconds"] = static_cast<int>(still.longest);
    nlohmann::json jams = nlohmann::json::array();
    for (const StillWatch::Jam& j : still.jams)
        if (jams.size() < 8)
            jams.push_back({{"x", j.at.x}, {"z", j.at.z}, {"from", static_cast<int>(j.since)}, {"to", static_cast<int>(j.until)},
                            {"target", j.target}});
    report["jams"] = jams;
    report["listChecks"] = lists.checks;
    report["stationsMissingFromLists"] = lists.faults;
    report["listFaultExamples"] = lists.examples;
    report["visitorsOlderThan15min"] = old;
    report["oldestVisitorSeconds"] = static_cast<int>(oldest);
    report["aliveAtEnd"] = alive;
    report["errands"] = player.done;
    report["walksFailed"] = player.walksFailed;
    std::printf("%s\n", report.dump().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 7200.0;
    uint64_t seed = 1;
    std::string savePath = tools::RepoDir() + "/tests/tools/all_open_save.json";
    double dumpAt = -1.0;  // game second at which to draw the navigation (complex_run_nav.png) and list the walkers
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--make-save") return MakeSave(argv[i + 1]);
        if (arg == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (arg == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (arg == "--save") savePath = argv[i + 1];
        else if (arg == "--dump-at") dumpAt = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: complex_run [--seconds N] [--seed S] [--save FILE] | --make-save FILE\n");
            return 2;
        }
    }
    auto owned = std::make_unique<HeadlessGame>(seed);
    HeadlessGame& game = *owned;
    if (!tools::LoadPreparedSave(savePath, game.store) || !game.Load()) return 1;
    game.Step();
    game.TapToStart();
    tools::ScriptedPlayer player(game);

    StillWatch still;
    ListCheck lists;
    std::map<const game::Customer*, double> born;
    double nextListCheck = game.Time() + kListCheckPeriod;
    game.onFrame = [&] {
        if (game.frames % 60 != 0) return;
        still.Sample(game.Scene(), game.Time());
        std::map<const game::Customer*, double> seen;
        for (game::Customer* c : All<game::Customer>(game.Scene())) {
            auto b = born.find(c);
            seen[c] = b == born.end() ? game.Time() : b->second;
        }
        born = std::move(seen);
        if (game.Time() >= nextListCheck) {
            lists.Check(game.Scene(), game.Time());
            nextListCheck += kListCheckPeriod;
        }
        if (dumpAt >= 0.0 && game.Time() >= dumpAt) {
            dumpAt = -1.0;
            engine::NavWorld& nav = game.Scene().GetSystem<engine::NavWorld>();
            engine::NavDumpOptions dump;
            dump.pixelsPerUnit = 40.0f;
            dump.textPath = "complex_run_nav.txt";
            nav.DumpTopView("complex_run_nav.png", dump);
            for (game::Customer* c : All<game::Customer>(game.Scene())) {
                const glm::vec3 at = c->Object().Position();
                const glm::vec3 to = c->myAgent ? c->myAgent->Destination() : at;
                const engine::NavAgent* agent = c->myAgent.Get();
                const glm::vec3 v = agent ? agent->Velocity() : glm::vec3(0.0f);
                std::fprintf(stderr, "visitor at %.2f %.2f -> %.2f %.2f target '%s' status %d agent %d path %d pending %d left %.2f v %.2f %.2f\n",
                             at.x, at.z, to.x, to.z, c->CurrentNavTarget().c_str(), c->status, agent && agent->Enabled(),
                             agent && agent->HasPath(), agent && agent->PathPending(), agent ? agent->RemainingDistance() : 0.0f, v.x, v.z);
            }
        }
        if (std::getenv("COMPLEX_RUN_TRACE") && game.frames % 3600 == 0)
            std::fprintf(stderr, "at %.0f s: alive %lld, served %lld, jams %zu\n", game.Time(),
                         static_cast<long long>(game::SpawnManager::In(game.Scene())->AliveCount()),
                         static_cast<long long>(game::SpawnManager::In(game.Scene())->ServedCount()), still.jams.size());
    };

    const auto started = std::chrono::steady_clock::now();
    const double start = game.Time();
    while (game.Time() - start < seconds) player.Errand();
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    PrintFigures(game, seed, game.Time() - start, real, still, lists, born, player);
    return 0;
}
