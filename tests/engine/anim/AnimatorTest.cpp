/*
 * Drives animators through fixed scene steps and checks which state each layer is in, how far
 * blends and clips have run, and which triggers are still set. The fixture writes a small graph to
 * disk, the animator resolves it by controller name, and parameters set between steps take effect
 * on the next step. The expected numbers rest on the order inside one step: clip times and blends
 * advance first, then transitions are tried, so a newly entered state reads zero until the step
 * after. The last two tests run the graphs from the content directory instead, checking that they
 * parse and that the gameplay parameters reach the expected states.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimGraph.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Animators.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Log.h"

using engine::Animator;
using engine::LogLevel;
using engine::SceneObject;

namespace {

// Blends of 0.25 s and 0.2 s against frames of 0.125 s, so every step lands on
// exact binary fractions.
constexpr double kFrame = 0.125;

// SitType defaults to -1 so that none of the three Any transitions matches at the start. Run and
// Idle blend over 0.25 s, which is two frames; base layer transitions without a blend cut over in
// a single step. Empty has weight 0 and Carry weight 1, so the second layer's weight follows the
// blend between them. Lengths, blends and conditions here are the source of the numbers in the
// tests below, so a change to one means reworking the others.
constexpr const char* kTestGraph = R"({
  "parameters": [
    {"name": "Run", "type": "trigger"}, {"name": "Idle", "type": "trigger"},
    {"name": "Wave", "type": "trigger"}, {"name": "Lie", "type": "trigger"},
    {"name": "Carry", "type": "bool"}, {"name": "SitType", "type": "int", "default": -1}
  ],
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [{"name": "Run", "length": 1.0}, {"name": "Idle", "length": 2.0},
                {"name": "Sit0", "length": 4.0}, {"name": "Sit1", "length": 4.0}, {"name": "Sit2", "length": 4.0},
                {"name": "Wave", "length": 0.5, "loop": false}, {"name": "Lie", "length": 0.5, "loop": false}],
     "transitions": [
       {"from": "Any", "to": "Sit0", "conditions": [{"param": "SitType", "value": 0}]},
       {"from": "Any", "to": "Sit1", "conditions": [{"param": "SitType", "value": 1}]},
       {"from": "Any", "to": "Sit2", "conditions": [{"param": "SitType", "value": 2}]},
       {"from": "Idle", "to": "Run", "blend": 0.25, "conditions": [{"param": "Run"}]},
       {"from": "Idle", "to": "Wave", "conditions": [{"param": "Wave"}]},
       {"from": "Idle", "to": "Lie", "conditions": [{"param": "Lie"}]},
       {"from": "Run", "to": "Idle", "blend": 0.25, "conditions": [{"param": "Idle"}]},
       {"from": "Wave", "to": "Idle", "exitTime": 1.0},
       {"from": "Sit0", "to": "Idle", "conditions": [{"param": "SitType", "op": "<", "value": 0}]},
       {"from": "Sit1", "to": "Idle", "conditions": [{"param": "SitType", "op": "<", "value": 0}]},
       {"from": "Sit2", "to": "Idle", "conditions": [{"param": "SitType", "op": "<", "value": 0}]}
     ]},
    {"name": "Carry", "mask": "upperBody", "defaultState": "Empty",
     "states": [{"name": "Empty", "length": 1.0, "weight": 0.0}, {"name": "Carry", "length": 1.0}],
     "transitions": [
       {"from": "Empty", "to": "Carry", "blend": 0.2, "conditions": [{"param": "Carry", "value": true}]},
       {"from": "Carry", "to": "Empty", "blend": 0.2, "conditions": [{"param": "Carry", "value": false}]}
     ]}
  ]
})";

/// A scene whose animators read graphs from a fresh folder of this test's own.
class AnimatorTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test gets its own folder and scene. The
    // order matters: the folder must exist before WriteGraph, because an ofstream does not create
    // directories, and the content directory must be set before a controller name is resolved.
    AnimatorTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps suites run side by side (other checkouts too) out of each other's folders.
        root = std::filesystem::path(::testing::TempDir()) /
               ("layover_anim_" + std::to_string(getpid()) + "_" + std::string(info->name()));
        // A process id can be reused, so a run that ended without cleaning up may have left files
        // under the same name.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "anim");
        scene.GetSystem<engine::Animators>().SetContentDirectory(root.string());
        WriteGraph("test", kTestGraph);
    }
    // The destructor body runs before the members are destroyed, so the files go while the scene
    // and its animators still exist. Graphs are already in memory by then.
    ~AnimatorTest() override { std::filesystem::remove_all(root); }

    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before a following SetController reads it. A failed open is silent here and would
    // show up as a missing graph.
    void WriteGraph(const std::string& name, std::string_view text) {
        std::ofstream(root / "anim" / (name + ".json")) << text;
    }
    // SetController resolves the graph at once, which is why tests can ask for the current state
    // before the first step. The scene owns the component; the returned pointer is good only until
    // the object is destroyed.
    Animator* MakeAnimator(const std::string& controller, const std::string& name = "Visitor") {
        auto* animator = scene.CreateObject(name)->AddComponent<Animator>();
        animator->SetController(controller);
        return animator;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }

    std::filesystem::path root;
    engine::Scene scene;
};

// Step 1 enters Run with blend weight 0. Step 2 adds 0.125 s of the 0.25 s blend, giving 0.5, and
// step 3 completes it. The outgoing state keeps running meanwhile: Idle has had two frames, 0.25 s
// of its 2 s length, when its normalized time is read.
TEST_F(AnimatorTest, RunTriggerMakesRunCurrentAtOnceAndBlendsIdleOut) {
    Animator* a = MakeAnimator("test");
    EXPECT_TRUE(a->IsInState(0, "Idle"));
    a->SetTrigger("Run");
    Step();
    EXPECT_TRUE(a->IsInState(0, "Run"));
    EXPECT_FALSE(a->IsTriggerSet("Run"));
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_EQ(a->PreviousStateName(0), "Idle");
    EXPECT_FLOAT_EQ(a->BlendWeight(0), 0.0f);
    Step();
    EXPECT_FLOAT_EQ(a->BlendWeight(0), 0.5f);
    EXPECT_FLOAT_EQ(a->PreviousNormalizedTime(0), 0.25f / 2.0f);
    Step();
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(a->CurrentStateName(0), "Run");
    // The outgoing state is dropped once the blend completes, so there is no previous name to
    // report. Run was entered at the end of step 1 and has since run two frames, 0.25 s of its 1 s
    // length.
    EXPECT_EQ(a->PreviousStateName(0), "");
    EXPECT_FLOAT_EQ(a->BlendWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(a->NormalizedTime(0), 0.25f);
}

// A layer in a blend takes no new transition, but the trigger is kept. In step 2 the blend is at
// 0.5 and Idle has to wait; in step 3 the blend reaches 1 and the same step goes on to fire the
// waiting transition and consume the trigger.
TEST_F(AnimatorTest, TriggerSetDuringABlendFiresWhenTheBlendEnds) {
    Animator* a = MakeAnimator("test");
    a->SetTrigger("Run");
    Step();
    a->SetTrigger("Idle");
    Step();
    EXPECT_TRUE(a->IsInState(0, "Run"));
    EXPECT_TRUE(a->IsTriggerSet("Idle"));
    Step();
    EXPECT_TRUE(a->IsInState(0, "Idle"));
    EXPECT_EQ(a->PreviousStateName(0), "Run");
    EXPECT_FALSE(a->IsTriggerSet("Idle"));
}

// Only a transition that fires consumes a trigger; time does not expire it. In this graph the Idle
// trigger is used only by the transition out of Run, so setting it while already in Idle leaves it
// waiting for the next visit to Run.
TEST_F(AnimatorTest, TriggerThatFiresNothingStaysSetUntilItFiresOrIsReset) {
    Animator* a = MakeAnimator("test");
    a->SetTrigger("Idle");  // already idle: nothing to fire
    Step(10);
    EXPECT_TRUE(a->IsTriggerSet("Idle"));
    a->SetTrigger("Run");
    // Step 1 enters Run, step 2 is halfway through the blend, and step 3 finishes it and
    // immediately returns to Idle on the trigger left from before.
    Step(3);
    EXPECT_TRUE(a->IsInState(0, "Idle")) << "the stale trigger fires as soon as Run's blend is over";

    a->SetTrigger("Idle");
    a->ResetTrigger("Idle");
    a->SetTrigger("Run");
    // The blend back to Idle has only just begun, so Run waits two steps for it to end. The
    // remaining eight steps would be enough to leave Run again if ResetTrigger had not cleared
    // Idle.
    Step(10);
    EXPECT_TRUE(a->IsInState(0, "Run"));
}

// The loop goes from one sit state straight to the next through the Any transitions, without
// passing Idle. None of these transitions has a blend, so one step is enough for each. Unlike a
// trigger, the integer keeps its value after a transition fires.
TEST_F(AnimatorTest, SitTypeChoosesTheSitStateAndMinusOneStandsUp) {
    Animator* a = MakeAnimator("test");
    for (int sitType : {0, 1, 2}) {
        SCOPED_TRACE("SitType " + std::to_string(sitType));
        a->SetInteger("SitType", sitType);
        Step();
        EXPECT_EQ(a->CurrentStateName(0), "Sit" + std::to_string(sitType));
        EXPECT_EQ(a->GetInteger("SitType"), sitType);
    }
    a->SetInteger("SitType", -1);
    Step();
    EXPECT_TRUE(a->IsInState(0, "Idle"));
}

// SitType stays at 1, so the condition of the Any transition holds in every step. The first step
// enters Sit1 at time 0 and the other eight add 1 s of its 4 s length, giving 0.25. Re-entering
// the state on each match would keep the time at 0.
TEST_F(AnimatorTest, AnyTransitionDoesNotRestartTheStateItLeadsTo) {
    Animator* a = MakeAnimator("test");
    a->SetInteger("SitType", 1);
    Step(9);
    EXPECT_TRUE(a->IsInState(0, "Sit1"));
    EXPECT_FLOAT_EQ(a->NormalizedTime(0), 1.0f / 4.0f);
}

// The weight is the blend between the two states' own weights, 0 for Empty and 1 for Carry. The
// first step starts the 0.2 s blend and the second brings it to 0.125 / 0.2 = 0.625. The third
// would pass the end at 0.25 s and is held at 1. Fading out mirrors this: 1 - 0.625 = 0.375. The
// base layer stays in Idle throughout, as layers change state independently.
TEST_F(AnimatorTest, CarryBoolFadesTheUpperBodyLayerInAndOut) {
    Animator* a = MakeAnimator("test");
    ASSERT_EQ(a->LayerCount(), 2);
    EXPECT_EQ(a->LayerMask(1), "upperBody");
    EXPECT_FLOAT_EQ(a->LayerWeight(1), 0.0f);
    a->SetBool("Carry", true);
    Step(2);
    EXPECT_TRUE(a->IsInState(1, "Carry"));
    EXPECT_FLOAT_EQ(a->LayerWeight(1), 0.625f);
    Step();
    EXPECT_FLOAT_EQ(a->LayerWeight(1), 1.0f);
    EXPECT_TRUE(a->IsInState(0, "Idle"));
    a->SetBool("Carry", false);
    Step(2);
    EXPECT_TRUE(a->IsInState(1, "Empty"));
    EXPECT_FLOAT_EQ(a->LayerWeight(1), 0.375f);
    Step();
    EXPECT_FLOAT_EQ(a->LayerWeight(1), 0.0f);
}

TEST_F(AnimatorTest, NormalizedTimeCountsCyclesForLoopsAndHoldsAtOneForOneShots) {
    Animator* a = MakeAnimator("test");
    Step(40);
    EXPECT_FLOAT_EQ(a->NormalizedTime(0), 2.5f);  // 5 s of a 2 s loop
    a->SetTrigger("Lie");
    // The first step enters Lie and 19 more add 2.375 s, over four times its 0.5 s length, yet the
    // value is held at 1. Lie has no way out to Idle, so the state stays current.
    Step(20);
    EXPECT_TRUE(a->IsInState(0, "Lie"));
    EXPECT_FLOAT_EQ(a->NormalizedTime(0), 1.0f);
}

// Wave has no condition on its way out, only an exit time of 1, one full length. After the
// entering step, three frames give 0.375 s of 0.5 s, or 0.75; the fourth reaches 1 and the
// transition fires in that same step.
TEST_F(AnimatorTest, ExitTimeLeavesAOneShotWhenItsClipEnds) {
    Animator* a = MakeAnimator("test");
    a->SetTrigger("Wave");
    Step();
    ASSERT_TRUE(a->IsInState(0, "Wave"));
    Step(3);
    EXPECT_TRUE(a->IsInState(0, "Wave"));
    EXPECT_FLOAT_EQ(a->NormalizedTime(0), 0.75f);
    Step();
    EXPECT_TRUE(a->IsInState(0, "Idle"));
}

// The scene is still stepped while the scale is 0, but the animators advance by no time and try no
// transitions. Parameters can still be set and are kept, so the first step at normal scale ends
// the half-done blend, takes the waiting Idle trigger and starts Carry.
TEST_F(AnimatorTest, TimeScaleZeroFreezesBlendsTimesAndTransitions) {
    Animator* a = MakeAnimator("test");
    a->SetTrigger("Run");
    Step(2);
    scene.Time().timeScale = 0.0f;
    a->SetBool("Carry", true);
    a->SetTrigger("Idle");
    Step(50);
    EXPECT_TRUE(a->IsInState(0, "Run"));
    EXPECT_FLOAT_EQ(a->BlendWeight(0), 0.5f);
    EXPECT_FLOAT_EQ(a->NormalizedTime(0), 0.125f);
    EXPECT_TRUE(a->IsInState(1, "Empty"));
    scene.Time().timeScale = 1.0f;
    Step();
    EXPECT_TRUE(a->IsInState(0, "Idle"));
    EXPECT_TRUE(a->IsInState(1, "Carry"));
}

// A setter whose name is unknown or whose kind does not match changes nothing, and a getter with a
// wrong kind gives false or 0. SitType therefore still holds its default of -1. Layer indexes
// below zero or past the last layer give neutral answers instead of failing.
TEST_F(AnimatorTest, UnknownNamesWrongKindsAndBadLayersAreIgnored) {
    Animator* a = MakeAnimator("test");
    a->SetTrigger("Jump");
    a->SetBool("Run", true);    // a trigger
    a->SetInteger("Carry", 1);  // a bool
    a->SetTrigger("SitType");   // an int
    Step(4);
    EXPECT_TRUE(a->IsInState(0, "Idle"));
    EXPECT_FALSE(a->IsTriggerSet("Run"));
    EXPECT_FALSE(a->GetBool("Carry"));
    EXPECT_FALSE(a->GetBool("Jump"));
    EXPECT_EQ(a->GetInteger("Carry"), 0);
    EXPECT_EQ(a->GetInteger("SitType"), -1);
    EXPECT_FALSE(a->IsInState(2, "Idle"));
    EXPECT_EQ(a->CurrentStateName(-1), "");
    EXPECT_EQ(a->NormalizedTime(5), 0.0f);
    EXPECT_EQ(a->BlendWeight(5), 0.0f);
    EXPECT_EQ(a->LayerWeight(-1), 0.0f);
    EXPECT_FALSE(a->IsInTransition(3));
}

TEST_F(AnimatorTest, MalformedGraphIsReportedWithFileAndPlaceAndLeavesTheAnimatorInert) {
    struct Row {
        std::string label;
        std::string text;  // empty: no file at all
        std::string fragment;
    };
    // Each fragment fixes both the place and the reason. A place is a path of indexes, with the
    // element's name added when it has one, as in /layers/0 'Base'. The numeric rows probe
    // separate limits: 1e400 does not fit a double and is refused while parsing, at column 52
    // where the number begins; 1e39 fits a double but not a float; 4294967296 is 2^32, which would
    // become 0 if cut to 32 bits.
    const std::vector<Row> rows = {
        {"syntax", R"({"layers": [)", "line 1"},
        {"missing file", "", "cannot open the file"},
        {"unknown state",
         R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "Idle", "to": "Runn", "exitTime": 1}]}]})",
         "/layers/0 'Base'/transitions/0.to: unknown state \"Runn\""},
        {"undeclared parameter",
         R"({"layers": [{"states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "Any", "to": "Idle", "conditions": [{"param": "Rnu"}]}]}]})",
         "/layers/0/transitions/0/conditions/0.param: unknown parameter \"Rnu\""},
        {"ordering a bool",
         R"({"parameters": [{"name": "Carry", "type": "bool"}], "layers": [{"states": [{"name": "Idle", "length": 1}],
             "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"param": "Carry", "op": ">", "value": true}]}]}]})",
         ".op: unknown op \">\" for a bool"},
        {"zero length", R"({"layers": [{"states": [{"name": "Idle", "length": 0}]}]})",
         "/layers/0/states/0 'Idle'.length: must be a number > 0"},
        {"misspelt key", R"({"layers": [{"states": [{"name": "Idle", "lenght": 1}]}]})",
         "/layers/0/states/0 'Idle'.lenght: unknown key"},
        {"transition that always fires",
         R"({"layers": [{"states": [{"name": "Idle", "length": 1}], "transitions": [{"from": "Any", "to": "Idle"}]}]})",
         "/layers/0/transitions/0: needs conditions or an exit time"},
        {"parameter of an unknown kind",
         R"({"parameters": [{"name": "Speed", "type": "float"}], "layers": [{"states": [{"name": "Idle", "length": 1}]}]})",
         "/parameters/0 'Speed'.type: unknown type \"float\" (expected one of trigger, bool, int)"},
        {"no layers", R"({"parameters": []})", "layers: missing"},
        {"number too large for a double", R"({"layers": [{"states": [{"name": "Idle", "length": 1e400}]}]})",
         "line 1, column 52: number out of range"},
        {"length beyond float", R"({"layers": [{"states": [{"name": "Idle", "length": 1e39}]}]})",
         "/layers/0/states/0 'Idle'.length: must be a number > 0 and <= 1e+06"},
        {"int default beyond 32 bits",
         R"({"parameters": [{"name": "Sit", "type": "int", "default": 4294967296}],
             "layers": [{"states": [{"name": "Idle", "length": 1}]}]})",
         "/parameters/0 'Sit'.default: must be a 32-bit integer"},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.label);
        // Graphs are cached by file, so each row needs a name of its own to be read and reported
        // afresh.
        const std::string name = "bad" + std::to_string(i);
        if (!row.text.empty()) WriteGraph(name, row.text);
        engine::ScopedLogCapture log;
        // The parent is there so that the warning must show the whole object path, Hall/Visitor,
        // and not just the object's name.
        SceneObject* visitor = scene.CreateObject("Visitor", scene.CreateObject("Hall"));
        Animator* a = visitor->AddComponent<Animator>();
        a->SetController(name);
        Step(2);
        EXPECT_EQ(a->Graph(), nullptr);
        EXPECT_EQ(a->LayerCount(), 0);
        EXPECT_FALSE(a->IsInState(0, "Idle"));
        // With no graph there are no parameters to set, and the call must still be harmless.
        a->SetTrigger("Run");
        EXPECT_EQ(a->CurrentStateName(0), "");
        const std::string file = (root / "anim" / (name + ".json")).string();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, file + ": ")) << file;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, row.fragment));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator 'Hall/Visitor'.controller = \"" + name + "\""));

        const size_t lines = log.Lines().size();
        // The failure is cached like a good graph, so a second animator naming the same file adds
        // no log line.
        MakeAnimator(name, "Second");
        EXPECT_EQ(log.Lines().size(), lines) << "a bad file is reported once";
    }
}

TEST_F(AnimatorTest, GraphFileIsReadOnceAndSharedByEveryAnimatorNamingIt) {
    Animator* first = MakeAnimator("test");
    Animator* second = MakeAnimator("test");
    ASSERT_NE(first->Graph(), nullptr);
    EXPECT_EQ(first->Graph(), second->Graph());
    EXPECT_EQ(scene.GetSystem<engine::Animators>().CachedFileCount(), 1u);
    first->SetTrigger("Run");
    Step();
    EXPECT_TRUE(first->IsInState(0, "Run"));
    EXPECT_TRUE(second->IsInState(0, "Idle")) << "parameters and states are each animator's own";
}

// Covers two other ways a controller name arrives: set as a field by the scene loader and copied
// from a template object. Both must end with a resolved graph, without a call to SetController,
// and the copy must share the cached one.
TEST_F(AnimatorTest, ControllerFieldFromASceneFileAndTemplateCopiesResolveTheGraph) {
    engine::ComponentRegistry registry;
    engine::RegisterAnimComponents(registry);
    engine::SceneLoader loader(registry, (root / "prefabs").string());
    const auto result = loader.LoadText(R"({"objects": [
        {"name": "Visitor", "components": [{"type": "Animator", "controller": "test"}]}
    ]})",
                                        "hall.json", scene);
    ASSERT_TRUE(result.Ok()) << result.errors.front();
    auto* loaded = scene.Find("Visitor")->GetComponent<Animator>();
    ASSERT_NE(loaded->Graph(), nullptr);
    loaded->SetTrigger("Run");
    // The loaded animator is moved into Run first, so that a copy which took over run-time state
    // would be caught.
    Step();

    auto* copy = scene.Instantiate(*scene.Find("Visitor"))->GetComponent<Animator>();
    EXPECT_EQ(copy->Controller(), "test");
    EXPECT_EQ(copy->Graph(), loaded->Graph());
    EXPECT_TRUE(copy->IsInState(0, "Idle")) << "run-time state is not copied";
}

// The second graph also declares a Run trigger, so the check covers a name both graphs share. Its
// layer names no default state, and its only state becomes current as soon as the controller is
// set.
TEST_F(AnimatorTest, SetControllerStartsTheNewGraphAfresh) {
    WriteGraph("other", R"({"parameters": [{"name": "Run", "type": "trigger"}],
        "layers": [{"states": [{"name": "Stand", "length": 1}]}]})");
    Animator* a = MakeAnimator("test");
    a->SetTrigger("Run");
    Step();
    a->SetController("other");
    EXPECT_TRUE(a->IsInState(0, "Stand"));
    EXPECT_FALSE(a->IsTriggerSet("Run"));
    a->SetController("");
    EXPECT_EQ(a->Graph(), nullptr);
    EXPECT_EQ(a->CurrentStateName(0), "");
}

// The system counts only animators that are enabled and alive. A disabled one still accepts
// parameters, so the trigger set while paused fires in the first step after it is enabled again.
// The destroyed animator must not be touched after the step.
TEST_F(AnimatorTest, DisabledOrDestroyedAnimatorsAreNotStepped) {
    Animator* paused = MakeAnimator("test", "Paused");
    Animator* doomed = MakeAnimator("test", "Doomed");
    auto& system = scene.GetSystem<engine::Animators>();
    EXPECT_EQ(system.AnimatorCount(), 2u);
    paused->SetEnabled(false);
    paused->SetTrigger("Run");
    scene.Destroy(&doomed->Object());
    Step(4);
    EXPECT_EQ(system.AnimatorCount(), 0u);
    EXPECT_TRUE(paused->IsInState(0, "Idle"));
    paused->SetEnabled(true);
    Step();
    EXPECT_TRUE(paused->IsInState(0, "Run"));
}

TEST(ShippedAnimGraphs, EveryGraphFileReadsWithoutErrors) {
    const std::filesystem::path dir = std::filesystem::path(LAYOVER_CONTENT_DIR) / "anim";
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const engine::AnimGraphLoad load = engine::LoadAnimGraphFile(entry.path().string());
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(load.errors.empty()) << load.errors.front();
    }
    // Without a lower bound, a folder with no graphs would pass, as the loop would check nothing.
    EXPECT_GE(files, 3u);
}

// Walks one animator per kind through the parameters in sequence, each check starting from the
// state the previous one left. The order of the calls is therefore part of the test.
TEST(ShippedAnimGraphs, EachCharacterKindReachesEveryGameState) {
    for (const char* kind : {"player", "visitor", "worker"}) {
        SCOPED_TRACE(kind);
        engine::Scene scene;
        scene.GetSystem<engine::Animators>().SetContentDirectory(LAYOVER_CONTENT_DIR);
        auto* a = scene.CreateObject(kind)->AddComponent<Animator>();
        a->SetController(kind);
        ASSERT_NE(a->Graph(), nullptr);
        // Sixty frames of 1/60 s make one second, so a blend into a checked state has to finish
        // within that time.
        const auto settle = [&] {
            for (int i = 0; i < 60; ++i) scene.Step(1.0 / 60.0);
        };
        // Looks at layer 0 only. The view may refer to a temporary string, as with the sit states,
        // because that string lives until the call returns.
        const auto expectState = [&](std::string_view state) {
            settle();
            EXPECT_EQ(a->CurrentStateName(0), state);
            EXPECT_FALSE(a->IsInTransition(0));
        };
        expectState("Idle");
        a->SetTrigger("Run");
        expectState("Run");
        a->SetTrigger("Idle");
        expectState("Idle");
        for (int sitType : {0, 1, 2}) {
            a->SetInteger("SitType", sitType);
            expectState("Sit" + std::to_string(sitType));
        }
        a->SetInteger("SitType", -1);
        expectState("Idle");
        a->SetBool("Work", true);
        expectState("Work");
        a->SetBool("Work", false);
        expectState("Idle");
        a->SetTrigger("Text");
        expectState("Text");
        a->SetTrigger("Idle");
        expectState("Idle");
        a->SetTrigger("Run");
        expectState("Run");
        a->SetTrigger("Text");  // a checked-in visitor passing another desk
        expectState("Text");
        a->SetTrigger("Run");
        expectState("Run");
        a->SetBool("Carry", true);
        // Carry lives on layer 1 while the base layer stays in Run, so expectState does not apply
        // here.
        settle();
        EXPECT_TRUE(a->IsInState(1, "Carry"));
        EXPECT_FLOAT_EQ(a->LayerWeight(1), 1.0f);
    }
}

}  // namespace
