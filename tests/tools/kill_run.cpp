// Plays the game scene headless over a real save, with a scripted player who
// earns (the payout routine the stations start) until the wallet holds a sum,
// then pays it into the next locked object or bed (the pay-in routine the pads
// start), and again, until killed.
// Usage: kill_run SAVE [SEED]
// It reports on stdout, one line each with tab-separated fields (keys hold
// blanks), flushed before every frame, with t the CLOCK_MONOTONIC time in ms:
//   W t CASH            the wallet as read from the save at scene start
//   P t KEY PRICE       a remaining-price key and its price before this run first pays into it
//   E t EARNED          cash of every payout started so far (a bound on what can have come in)
//   K t KEY KIND VALUE  a value the save holds now that it did not hold at the last report
// The kill harness (kill_harness) checks the save against these lines.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/areas/ObjectLock.h"
#include "game/player/PlayerController.h"
#include "game/stations/Bed.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kMaxGameSeconds = 3600.0;  // a run whose harness died still ends
constexpr double kPayoutEvery = 0.4;        // game seconds between payouts
constexpr int32_t kSavingUp = 120;          // cash gathered before paying it in

std::string ContentDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/tools/")) + "/content";
}

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

engine::SceneObject* Pad(const game::ObjectLock& lock) { return lock.holderObj.Get(); }
engine::SceneObject* Pad(const game::Bed& bed) { return bed.holder.Get(); }

// The locked objects or beds of kind T whose pad is out, as a player finds them.
template <class T>
std::vector<T*> Locked(engine::Scene& scene) {
    std::vector<T*> out;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (T* c : scene.Root(i)->template GetComponentsInChildren<T>())
            if (!c->dataKey.empty() && Pad(*c) && Pad(*c)->ActiveInHierarchy()) out.push_back(c);
    return out;
}

// Reports what the save holds that it did not hold at the last report.
class SaveWatch {
public:
    explicit SaveWatch(const engine::KeyValueStore& store) : store_(store) {}
    void Report() {
        if (store_.UnwrittenCount() > 0) return;  // only what is on disk counts
        for (const engine::KeyValueStore::Entry& e : store_.Entries()) {
            const std::string value = (e.kind == engine::ValueKind::Int ? "int " : "string ") + e.value;
            auto [it, added] = seen_.try_emplace(e.key, value);
            if (!added && it->second == value) continue;
            it->second = value;
            std::printf("K\t%lld\t%s\t%s\n", NowMs(), e.key.c_str(), value.c_str());
        }
    }

private:
    const engine::KeyValueStore& store_;
    std::map<std::string, std::string> seen_;
};

// The scripted player.
class Player {
public:
    explicit Player(engine::Scene& scene) : scene_(scene) {}

    void ReportStart() {
        game::PlayerController* p = game::PlayerController::In(scene_);
        std::printf("W\t%lld\t%d\n", NowMs(), p ? p->cashAmount : 0);
    }

    // Earns until the wallet holds a sum, then pays it all in, as a player saving up for a lock does.
    void Act(engine::Random& random) {
        game::PlayerController* p = game::PlayerController::In(scene_);
        if (!p) return;
        if (p->isUnlockObj || p->isUnlockBed) return;
        if (p->cashAmount < kSavingUp) {
            if (scene_.Time().time < nextPayout_) return;
            nextPayout_ = scene_.Time().time + kPayoutEvery;
            const int32_t amount = random.Range(5, 10);
            earned_ += amount;
            p->StartRoutine(p->GetCash(amount, false));
            return;
        }
        // Locks revealed by an unlock count too: each price is reported before its first payment.
        for (game::ObjectLock* lock : Locked<game::ObjectLock>(scene_))
            if (lock->unlockPrice > 0) {
                ReportPrice(lock->dataKey, lock->unlockPrice);
                return (void)p->StartRoutine(p->UnlockObject(lock));
            }
        for (game::Bed* bed : Locked<game::Bed>(scene_))
            if (bed->unlockPrice > 0) {
                ReportPrice(bed->dataKey, bed->unlockPrice);
                return (void)p->StartRoutine(p->UnlockBed(bed));
            }
    }
    long long Earned() const { return earned_; }

private:
    void ReportPrice(const std::string& dataKey, int32_t price) {
        if (reported_.insert(dataKey).second)
            std::printf("P\t%lld\t%s_remainPrice\t%d\n", NowMs(), dataKey.c_str(), price);
    }

    engine::Scene& scene_;
    std::set<std::string> reported_;
    double nextPayout_ = 0.0;
    long long earned_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kill_run SAVE [SEED]\n");
        return 2;
    }
    engine::StoreOpenResult opened = engine::KeyValueStore::Open(argv[1]);
    for (const std::string& message : opened.messages) std::fprintf(stderr, "kill_run: %s\n", message.c_str());
    if (opened.status != engine::StoreStatus::Opened) return 1;
    engine::KeyValueStore& store = *opened.store;

    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    engine::Random random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    engine::UtcClock utc;
    const std::string content = ContentDir();
    engine::SceneManager scenes(registry, content + "/prefabs", {content + "/scenes/boot.json", content + "/scenes/game.json"},
                                engine::Services{&store, &random, &utc, nullptr, content, nullptr});
    if (!scenes.LoadNow(1)) {
        for (const std::string& e : scenes.Errors()) std::fprintf(stderr, "%s\n", e.c_str());
        return 4;
    }
    SaveWatch watch(store);
    Player player(*scenes.Active());
    scenes.Step(kFrame);  // scene start: every component has read its keys
    player.ReportStart();
    while (scenes.Active()->Time().time < kMaxGameSeconds) {
        player.Act(random);
        std::printf("E\t%lld\t%lld\n", NowMs(), player.Earned());
        std::fflush(stdout);
        if (!scenes.Step(kFrame)) return 4;
        watch.Report();
    }
    return 0;
}
