// Runs the game scene headless with a scripted player who serves the ticket
// counter only, and prints one JSON line of visitor figures, to see whether
// visitors pile up when nobody serves the stations after the desk.
// Usage: visitor_run [GAME_SECONDS=7200] [--shots DIR]
// With --shots it also draws 1280x720 PNGs offscreen of a few telling moments.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/physics/Volume.h"
#include "engine/platform/Devices.h"
#include "engine/platform/InputEvents.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "game/player/PlayerController.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/stations/Bed.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/Police.h"
#include "game/stations/SpawnManager.h"
#include "tests/tools/OffscreenDrawing.h"

namespace {

// The tool is not given the content folder by the build; it sits two levels up from here.
std::string ContentDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/tools/")) + "/content";
}

constexpr double kFrame = 1.0 / 60.0;
constexpr float kArrival = 0.12f;          // close enough to a waypoint [m]
constexpr float kDragPixels = 100.0f;      // past the joystick's full-strength radius
const glm::vec2 kPressAt{640.0f, 360.0f};  // where the finger goes down, window pixels
constexpr double kStillSeconds = 60.0;     // standing longer than this counts as stuck
constexpr float kStillDistance = 0.05f;    // moving less than this counts as standing [m]
const glm::ivec2 kShotSize{1280, 720};

// Ticket hall waypoints (x, z): the staff lane runs behind the desks.
const glm::vec2 kLaneEast{5.4f, 2.2f};
const glm::vec2 kPassports{5.4f, 0.9f};
const glm::vec2 kLaneDesk1{-3.6f, 2.2f};
const glm::vec2 kDesk1Service{-3.6f, -0.3f};

engine::ComponentRegistry AllComponents() {
    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    return registry;
}

// The game over an in-memory store, seeded random and a fixed UTC clock, steered by joystick drags.
class Game {
public:
    Game()
        : scenes_(registry_, ContentDir() + "/prefabs",
                  {ContentDir() + "/scenes/boot.json", ContentDir() + "/scenes/game.json"},
                  engine::Services{&store_, &random_, &utc_, nullptr, ContentDir(), nullptr}) {}

    bool Load() { return scenes_.LoadNow(1); }
    engine::SceneManager& Scenes() { return scenes_; }
    engine::Scene& Scene() { return *scenes_.Active(); }
    double Time() { return Scene().Time().time; }

    void Step() {
        Scene().GetSystem<engine::Devices>().joystick = &joystick_;
        scenes_.Step(kFrame);
        ++frames;
        if (onFrame) onFrame();
    }
    void StepSeconds(double seconds) {
        for (double t = 0.0; t < seconds; t += kFrame) Step();
    }
    glm::vec2 PlayerAt() {
        const glm::vec3 at = game::PlayerController::In(Scene())->Object().Position();
        return {at.x, at.z};
    }
    bool WalkTo(glm::vec2 target, double maxSeconds = 12.0) {
        Drag(engine::InputEvent::Type::PointerDown, {0.0f, 0.0f});
        glm::vec2 offset{0.0f};
        bool arrived = false;
        for (double t = 0.0; t < maxSeconds; t += kFrame) {
            const glm::vec2 gap = target - PlayerAt();
            arrived = glm::length(gap) < kArrival;
            if (arrived) break;
            const glm::vec2 way = glm::normalize(gap);
            offset = glm::vec2(way.x, -way.y) * kDragPixels;  // screen up walks towards +Z
            Drag(engine::InputEvent::Type::PointerMove, offset);
            Step();
        }
        Drag(engine::InputEvent::Type::PointerUp, offset);
        Step();
        return arrived;
    }

    int64_t frames = 0;
    std::function<void()> onFrame;

private:
    void Drag(engine::InputEvent::Type type, glm::vec2 offset) {
        engine::InputEvent event;
        event.type = type;
        event.position = kPressAt + offset;
        joystick_.Consume(event);
    }

    engine::KeyValueStore store_ = engine::KeyValueStore::InMemory();
    engine::ComponentRegistry registry_ = AllComponents();
    engine::Random random_{1};
    engine::UtcClock utc_{[] { return int64_t{1'700'000'000}; }};
    engine::Joystick joystick_;
    engine::SceneManager scenes_;
};

template <class T>
std::vector<T*> All(engine::Scene& scene) {
    std::vector<T*> out;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (T* c : scene.Root(i)->template GetComponentsInChildren<T>()) out.push_back(c);
    return out;
}

// How long each active visitor has stood on the same spot.
class StillWatch {
public:
    void Sample(engine::Scene& scene, double now) {
        std::map<const game::Customer*, Entry> next;
        for (game::Customer* c : All<game::Customer>(scene)) {
            const glm::vec3 at = c->Object().Position();
            auto old = entries_.find(c);
            Entry e{at, now};
            if (old != entries_.end() && glm::length(old->second.at - at) < kStillDistance) e = old->second;
            next[c] = e;
        }
        entries_ = std::move(next);
    }
    int StillLongerThan(double seconds, double now) const {
        int n = 0;
        for (const auto& [c, e] : entries_) n += now - e.since > seconds;
        return n;
    }

private:
    struct Entry {
        glm::vec3 at;
        double since;
    };
    std::map<const game::Customer*, Entry> entries_;
};

// Offscreen drawing of the scene, with the camera moved over a point.
class Shooter {
public:
    bool Open(const std::string& dir) {
        dir_ = dir;
        std::string error;
        return drawing_.Open(kShotSize, ContentDir(), error) ? true : Fail(error);
    }
    bool Ready() const { return drawing_.renderer != nullptr; }
    bool Taken(const std::string& name) const { return taken_.count(name) > 0; }
    int servingPolls = 0;  ///< polls that found a restaurant table being served

    // Points the main camera at world point `at` and saves DIR/visitors_<name>.png.
    void Shoot(engine::Scene& scene, glm::vec3 at, const std::string& name) {
        engine::SceneObject* camera = scene.Find("/Main Camera");
        if (camera) camera->SetPosition(at + glm::vec3(0.0f, 10.0f, -7.8f));
        engine::Scene* scenes[] = {&scene};
        const glm::ivec2 size = drawing_.window->DrawableSize();
        drawing_.renderer->Render(scenes, size);
        const std::string path = dir_ + "/visitors_" + name + ".png";
        std::string error;
        if (engine::SavePng(path, drawing_.renderer->ReadPixels(size), size, error))
            std::fprintf(stderr, "visitor_run: saved %s at %.0f s\n", path.c_str(), scene.Time().time);
        else
            std::fprintf(stderr, "visitor_run: %s\n", error.c_str());
        taken_[name] = true;
    }

private:
    bool Fail(const std::string& error) {
        std::fprintf(stderr, "visitor_run: no offscreen drawing: %s\n", error.c_str());
        return false;
    }
    std::string dir_;
    tools::OffscreenDrawing drawing_;
    std::map<std::string, bool> taken_;
};

// Polls the scene for the moments worth a picture; each is taken once.
void LookForShots(Shooter& shots, engine::Scene& scene) {
    if (!shots.Ready()) return;
    if (!shots.Taken("ticket_counter")) {
        int waiting = 0;
        for (game::Customer* c : All<game::Customer>(scene)) waiting += c->status == game::Customer::kPassportIssue;
        auto* desk = scene.Find("/TicketCounter/Desk2");
        if (waiting >= 3 && desk)
            shots.Shoot(scene, desk->Position() + glm::vec3(0.0f, 0.0f, -1.5f), "ticket_counter");
    }
    if (!shots.Taken("immigration_held")) {
        for (game::Customer* c : All<game::Customer>(scene))
            if (c->status == game::Customer::kSecurityIssue && c->myPolice) {
                shots.Shoot(scene, c->Object().Position(), "immigration_held");
                break;
            }
    }
    // A table is shot a few polls into its service, with the progress well under way.
    for (game::Bed* bed : All<game::Bed>(scene)) {
        if (shots.Taken("restaurant_served") || bed->bedType != game::BedType::Restaurant || !bed->isMedicating) continue;
        if (++shots.servingPolls >= 5) shots.Shoot(scene, bed->Object().Position(), "restaurant_served");
        break;
    }
    game::SpawnManager* spawner = game::SpawnManager::In(scene);
    if (!shots.Taken("room_cleaning") && spawner && !spawner->roomsWaitingToClean.empty()) {
        if (game::Bed* bed = spawner->roomsWaitingToClean[0].Get())
            shots.Shoot(scene, bed->Object().Position(), "room_cleaning");
    }
}

// Progress lines on stderr when VISITOR_RUN_TRACE is set.
bool Tracing() { return std::getenv("VISITOR_RUN_TRACE") != nullptr; }

// One round of the ticket counter: fill the hands at the passport stand, bring them to desk 1.
void ServeTicketCounter(Game& game, game::Officer& officer) {
    if (!officer.isMissingPartport) {
        game.Step();
        return;
    }
    game.WalkTo(kLaneEast);
    game.WalkTo(kPassports);
    game.StepSeconds(1.5);
    game.WalkTo(kLaneEast);
    game.WalkTo(kLaneDesk1);
    game.WalkTo(kDesk1Service);
    game.StepSeconds(1.0);
    if (Tracing())
        std::fprintf(stderr, "round at %.0f s: cash %d\n", game.Time(), game::PlayerController::In(game.Scene())->cashAmount);
}

void PrintFigures(const game::SpawnManager& spawner, double played, int64_t frames, double real, int64_t maxAlive,
                  int still) {
    std::printf(
        "{\"gameSeconds\": %.2f, \"frames\": %lld, \"realSeconds\": %.3f, \"speedup\": %.1f, "
        "\"visitorsSpawned\": %lld, \"visitorsServed\": %lld, \"visitorsDestroyed\": %lld, "
        "\"visitorsAlive\": %lld, \"maxVisitorsAlive\": %lld, \"visitorsStillOver60s\": %d}\n",
        played, static_cast<long long>(frames), real, played / real, static_cast<long long>(spawner.SpawnedCount()),
        static_cast<long long>(spawner.ServedCount()), static_cast<long long>(spawner.DestroyedCount()),
        static_cast<long long>(spawner.AliveCount()), static_cast<long long>(maxAlive), still);
    std::fflush(stdout);
}

// A fresh game whose other desks and gates open at once (as if bought), so the
// counter gets busy and the police desks start holding visitors, and keeps serving.
void StageShots(Shooter& shots) {
    Game game;
    if (!game.Load()) return;
    game.Step();
    game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
    auto& officer = *game.Scene().Find("/TicketCounter/Officer1")->GetComponent<game::Officer>();
    for (const char* path : {"/TicketCounter/Desk2", "/TicketCounter/Desk3", "/Immigration/Gate1", "/Immigration/Gate2"})
        if (engine::SceneObject* lock = game.Scene().Find(path))
            if (auto* l = lock->GetComponent<game::ObjectLock>(); l && !l->IsUnlock()) l->Unlock();
    // The first hotel bed opens too, and a seated restaurant guest is served by
    // the station itself: the ticket-only player would never get those far.
    for (game::Bed* bed : All<game::Bed>(game.Scene()))
        if (bed->bedType == game::BedType::Hotel) {
            bed->ShowUnlocked();
            bed->AddBedToWaitingBeds();
            break;
        }
    game.onFrame = [&] {
        if (game.frames % 30 != 0) return;
        for (game::Bed* bed : All<game::Bed>(game.Scene()))
            if (bed->bedType == game::BedType::Restaurant && bed->isFull && !bed->isMedicating) bed->StartMedicate(nullptr);
        LookForShots(shots, game.Scene());
    };
    const double until = game.Time() + 900.0;
    while (game.Time() < until) ServeTicketCounter(game, officer);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 7200.0;
    std::string shotsDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--shots" && i + 1 < argc) shotsDir = argv[++i];
        else seconds = std::atof(argv[i]);
    }
    auto owned = std::make_unique<Game>();
    Game& game = *owned;
    if (!game.Load()) {
        std::fprintf(stderr, "visitor_run: the game scene does not load: %s\n",
                     game.Scenes().Errors().empty() ? "" : game.Scenes().Errors().front().c_str());
        return 1;
    }
    game.Step();
    game.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();

    StillWatch still;
    int64_t maxAlive = 0;
    game.onFrame = [&] {
        game::SpawnManager* spawner = game::SpawnManager::In(game.Scene());
        if (spawner) maxAlive = std::max(maxAlive, spawner->AliveCount());
        if (game.frames % 60 == 0) still.Sample(game.Scene(), game.Time());
        if (Tracing() && spawner && game.frames % 1800 == 0)
            std::fprintf(stderr, "at %.0f s: alive %lld, free officers %zu, free lobby seats %zu\n", game.Time(),
                         static_cast<long long>(spawner->AliveCount()),
                         spawner->ticketCounterBlock ? spawner->ticketCounterBlock->waitingOfficers.size() : size_t{0},
                         spawner->checkinLobbyBlock ? spawner->checkinLobbyBlock->waitingChairs.size() : size_t{0});
    };

    const auto started = std::chrono::steady_clock::now();
    const double start = game.Time();
    auto& officer = *game.Scene().Find("/TicketCounter/Officer1")->GetComponent<game::Officer>();
    while (game.Time() - start < seconds) ServeTicketCounter(game, officer);
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    still.Sample(game.Scene(), game.Time());
    PrintFigures(*game::SpawnManager::In(game.Scene()), game.Time() - start, game.frames, real, maxAlive, still.StillLongerThan(kStillSeconds, game.Time()));

    owned.reset();
    if (shotsDir.empty()) return 0;
    Shooter shots;
    if (!shots.Open(shotsDir)) return 1;
    StageShots(shots);
    return 0;
}
