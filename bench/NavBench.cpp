// Costs of navigation at game scale: one frame of a 200-agent crowd while 50
// visitors keep stopping and walking on (their stops carved as obstacles, or as
// stopped agents for comparison), the build of a 60 x 60 complex's mesh, and the
// player's per-frame surface move.

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavBlocker.h"
#include "engine/nav/NavFloor.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavWorld.h"

namespace {

// BuildFloor, Populate and Frame work in that order on one Complex, which holds the scene, the
// crowd and the random generator. Frame hands out new goals, toggles the standers, steps the scene
// and, for carved stops, records how long the hole took. The crowd benchmark uses all of this,
// while the others take just the floor and call NavWorld themselves. The generator's seed is
// fixed, so the same build lays out the same floor on each run.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kVisitorSpeed = 1.5f;
// Together with kStanders this makes the 200 agents named in the benchmark's labels, which must be
// changed along with these counts.
constexpr int kWalkers = 150;
constexpr int kStanders = 50;
constexpr double kStandSeconds = 1.0;  // each stander stops this long, then walks as long: 50 toggles a second
constexpr double kWalkSeconds = 1.0;

// BM_NavCrowdFrame casts its argument to this type, so the order must match the arguments 0, 1 and
// 2.
enum class Stops { Never, Carved, StoppedAgent };

// A visitor that alternates between walking and standing. Both times are in game seconds, and the
// pointers belong to the scene.
struct Stander {
    engine::NavAgent* agent = nullptr;
    engine::NavObstacle* obstacle = nullptr;
    double nextToggle = 0.0;
    // Set at each toggle, but read just while standing.
    double stoodAt = 0.0;
    bool standing = false;
    // Cleared at each toggle, so a stop adds its latency once.
    bool carved = false;
};

struct Complex {
    engine::Scene scene;
    std::mt19937 rng{7};
    float halfSide = 0.0f;
    std::vector<engine::NavAgent*> walkers;
    std::vector<Stander> standers;
    Stops stops = Stops::Never;
    double carveLatencySum = 0.0;  // game seconds from stopping to the hole being cut
    double carveLatencyMax = 0.0;
    int carves = 0;
};

// Takes a point at ground level and shifts the box to suit: a floor 0.2 high spans -0.2 to 0, and
// a desk 1.0 high spans 0 to 1. The yaw is in degrees.
void AddBox(engine::Scene& scene, glm::vec3 at, glm::vec3 size, float yaw, bool floor) {
    engine::SceneObject* o = scene.CreateObject(floor ? "Floor" : "Desk");
    o->SetPosition(at);
    o->SetEuler({0, yaw, 0});
    if (floor) {
        auto* f = o->AddComponent<engine::NavFloor>();
        f->size = size;
        f->center = {0, -size.y * 0.5f, 0};
    } else {
        auto* b = o->AddComponent<engine::NavBlocker>();
        b->size = size;
        b->center = {0, size.y * 0.5f, 0};
    }
}

// A square floor with desks and beds on a loose grid, lanes left between them.
void BuildFloor(Complex& c, float side, int blockers) {
    c.halfSide = side * 0.5f;
    AddBox(c.scene, {0, 0, 0}, {side, 0.2f, side}, 0.0f, true);
    // 36 blockers give 6 per row and, on a 40 wide floor, a pitch of 6.67. Rounding up leaves the
    // last row part empty when the count is not a square.
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(blockers))));
    const float pitch = side / static_cast<float>(perRow);
    // The limits keep lanes open. At a pitch of 6.67 a side is at most 3.0, so a turned box
    // reaches 4.24 across its diagonal; jitter leaves neighbouring centres at least 5.33 apart,
    // hence a gap of about 1.1. The pitch must be above 1.78, or the upper limit of extent falls
    // below 0.8.
    std::uniform_real_distribution<float> extent(0.8f, 0.45f * pitch), jitter(-0.1f, 0.1f), yaw(0.0f, 90.0f);
    for (int i = 0; i < blockers; ++i) {
        const float x = -c.halfSide + pitch * (static_cast<float>(i % perRow) + 0.5f + jitter(c.rng));
        const float z = -c.halfSide + pitch * (static_cast<float>(i / perRow) + 0.5f + jitter(c.rng));
        AddBox(c.scene, {x, 0, z}, {extent(c.rng), 1.0f, extent(c.rng)}, yaw(c.rng), false);
    }
}

// A side of 40 and a margin of 1 give coordinates from -19 to 19. Blockers are not considered, so
// the spot may lie inside a desk.
glm::vec3 RandomSpot(Complex& c, float margin) {
    std::uniform_real_distribution<float> along(-c.halfSide + margin, c.halfSide - margin);
    return {along(c.rng), 0.0f, along(c.rng)};
}

engine::NavAgent* AddVisitor(Complex& c) {
    engine::SceneObject* o = c.scene.CreateObject("Visitor");
    o->SetPosition(RandomSpot(c, 1.0f));
    auto* agent = o->AddComponent<engine::NavAgent>();
    agent->speed = kVisitorSpeed;
    return agent;
}

void Populate(Complex& c, Stops stops) {
    c.stops = stops;
    for (int i = 0; i < kWalkers; ++i) c.walkers.push_back(AddVisitor(c));
    std::uniform_real_distribution<double> phase(0.0, kStandSeconds + kWalkSeconds);
    for (int i = 0; i < kStanders; ++i) {
        Stander s;
        s.agent = AddVisitor(c);
        // Added in each mode, and switched off, so that the modes compare scenes with the same
        // components.
        s.obstacle = s.agent->Object().AddComponent<engine::NavObstacle>();
        s.obstacle->SetEnabled(false);
        s.nextToggle = phase(c.rng);  // staggered, so the toggles spread over the frames
        c.standers.push_back(s);
    }
    // One step comes before the first goals, so the new agents and the mesh have had a frame to
    // come up.
    c.scene.Step(kFrame);
    for (engine::NavAgent* w : c.walkers) w->SetDestination(RandomSpot(c, 1.0f));
    for (Stander& s : c.standers) s.agent->SetDestination(RandomSpot(c, 1.0f));
}

void Toggle(Complex& c, Stander& s) {
    s.standing = !s.standing;
    s.stoodAt = c.scene.Time().time;
    s.carved = false;
    // Counts on from the planned time and not from now, so frame rounding does not add up: a
    // toggle due at 0.505 happens at 0.517, yet the next stays due at 1.505.
    s.nextToggle += s.standing ? kStandSeconds : kWalkSeconds;
    if (c.stops == Stops::Carved) {
        // By the next step exactly one of the two is on: the visitor is either an agent that walks
        // or an obstacle that stands.
        s.agent->SetEnabled(!s.standing);
        s.obstacle->SetEnabled(s.standing);
    } else {
        s.agent->SetStopped(s.standing);
    }
    // The goal is set after the agent is back on. A fifth of a random spot keeps it near, at most
    // 3.8 away along x or z on the 40 wide floor, which suits a walk of one second.
    if (!s.standing) s.agent->SetDestination(s.agent->Object().Position() + RandomSpot(c, 1.0f) * 0.2f);
}

// Must run after the scene step, which does the carving. The latency therefore comes in whole
// frames, so a hole cut three steps after the stop counts as 0.05 s. A stop that ends before its
// hole is cut adds nothing.
void NoteCarved(Complex& c, Stander& s) {
    if (!s.standing || s.carved || !s.obstacle->IsCarved()) return;
    s.carved = true;
    const double latency = c.scene.Time().time - s.stoodAt;
    c.carveLatencySum += latency;
    c.carveLatencyMax = std::max(c.carveLatencyMax, latency);
    ++c.carves;
}

// One frame of the game: visitors who arrived get a new station, standers
// stop or walk on, then the scene steps.
void Frame(Complex& c) {
    for (engine::NavAgent* w : c.walkers)
        if (w->HasArrived()) w->SetDestination(RandomSpot(c, 1.0f));
    if (c.stops != Stops::Never)
        for (Stander& s : c.standers)
            if (c.scene.Time().time >= s.nextToggle) Toggle(c, s);
    c.scene.Step(kFrame);
    if (c.stops == Stops::Carved)
        for (Stander& s : c.standers) NoteCarved(c, s);
}

void BM_NavCrowdFrame(benchmark::State& state) {
    const Stops stops = static_cast<Stops>(state.range(0));
    auto c = std::make_unique<Complex>();
    BuildFloor(*c, 40.0f, 36);
    Populate(*c, stops);
    for (int i = 0; i < 120; ++i) Frame(*c);  // past the first plans and carves
    double worst = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Frame(*c);
        // The benchmark reports an average, which would hide a single slow frame, so the longest
        // one is timed separately.
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["worst_ms"] = worst;
    // Avoids dividing by zero and leaves these counters out of the modes that do not carve. The
    // sums also include the 120 warm-up frames.
    if (c->carves > 0) {
        state.counters["carve_avg_ms"] = 1000.0 * c->carveLatencySum / c->carves;  // game time
        state.counters["carve_max_ms"] = 1000.0 * c->carveLatencyMax;
    }
    state.SetLabel(stops == Stops::Never ? "200 walking" : stops == Stops::Carved ? "50 stop as carved obstacles"
                                                                                     : "50 stop as stopped agents");
}
BENCHMARK(BM_NavCrowdFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_NavBuild60x60With100Blockers(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A new complex per iteration makes Build start from an empty world. Laying the floor and
        // tearing it down happen while the timer is paused.
        auto c = std::make_unique<Complex>();
        BuildFloor(*c, 60.0f, 100);
        auto& world = c->scene.GetSystem<engine::NavWorld>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(world.Build());
        state.PauseTiming();
        state.counters["polygons"] = static_cast<double>(world.PolygonCount());
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NavBuild60x60With100Blockers)->Unit(benchmark::kMillisecond);

// One obstacle switched on and carved, then off and uncarved: the tile work of
// one visitor stopping and walking on.
void BM_NavCarveOneObstacle(benchmark::State& state) {
    auto c = std::make_unique<Complex>();
    BuildFloor(*c, 60.0f, 100);
    auto& world = c->scene.GetSystem<engine::NavWorld>();
    // Builds the mesh up front, so the timed steps pay for carving and not for the first build.
    world.Build();
    engine::SceneObject* post = c->scene.CreateObject("Post");
    auto* obstacle = post->AddComponent<engine::NavObstacle>();
    obstacle->SetEnabled(false);
    int frames = 0;
    for (auto _ : state) {
        // The post moves while its obstacle is off, so the move itself asks for no carving.
        post->SetPosition(RandomSpot(*c, 1.0f));
        obstacle->SetEnabled(true);
        // Steps at least once before asking, since the switch has to be noticed by a step before
        // its carving can be pending.
        do {
            c->scene.Step(kFrame);
            ++frames;
        } while (!world.IsCarvingDone());
        obstacle->SetEnabled(false);
        do {
            c->scene.Step(kFrame);
            ++frames;
        } while (!world.IsCarvingDone());
    }
    // kAvgIterations divides the total by the iterations, giving the frames one on and off pair
    // takes.
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavCarveOneObstacle)->Unit(benchmark::kMicrosecond);

void BM_NavMoveAlongSurface(benchmark::State& state) {
    auto c = std::make_unique<Complex>();
    BuildFloor(*c, 60.0f, 100);
    auto& world = c->scene.GetSystem<engine::NavWorld>();
    world.Build();
    glm::vec3 at(0.0f), heading(1.0f, 0.0f, 0.3f);
    for (auto _ : state) {
        // Normalised, so each move asks for 0.05 whatever the heading's length. It starts where
        // the last one ended, as a player's would.
        const glm::vec3 next = world.MoveAlongSurface(at, at + glm::normalize(heading) * 0.05f);
        // Less than a fifth of the requested distance counts as blocked. The quarter turn keeps
        // the length: (1, 0.3) in x and z becomes (-0.3, 1).
        if (glm::distance(next, at) < 0.01f) heading = glm::vec3(-heading.z, 0.0f, heading.x);  // walled: turn
        at = next;
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(BM_NavMoveAlongSurface);

}  // namespace
