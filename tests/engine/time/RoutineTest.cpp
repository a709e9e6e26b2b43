/*
 * Tests coroutine routines owned by scene components: when a wait resumes, and what ends a routine
 * and frees its frame. A routine is created suspended, handed to StartRoutine on a component, then
 * driven by stepping the fixture's scene, whose clock the timed waits follow. The tests observe it
 * through captured counters and the scene's count of living routines. Routine lambdas are kept in
 * named locals, because a coroutine frame refers to the closure rather than copying its captures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/platform/Log.h"
#include "tests/common/SceneFixture.h"

using engine::NextFrame;
using engine::Routine;
using engine::Wait;
using engine::WaitUntil;
using testing_support::Probe;
using testing_support::SceneFixture;

namespace {

class Routines : public SceneFixture {
protected:
    Probe* MakeProbe(const char* name = "Owner") { return scene.CreateObject(name)->AddComponent<Probe>(); }
};

// Ticks after each wait, not at the start, and never returns, so it lives until something stops
// it. `counter` is a raw pointer and must outlive the routine's last resume.
Routine CountEvery(double seconds, int* counter) {
    for (;;) {
        co_await Wait(seconds);
        ++*counter;
    }
}

// Holds `token` in its frame until it ends.
Routine HoldFor(std::shared_ptr<int> token, double seconds) {
    co_await Wait(seconds);
    ++*token;
}

// Creating the coroutine copies its arguments into the frame without running the body, so the
// count rises to 2 while `*token` stays 0. Dropping the Routine has to destroy the frame.
TEST_F(Routines, ARoutineNeverStartedFreesItsFrameAndTheArgumentsCopiedIntoIt) {
    auto token = std::make_shared<int>(0);
    {
        Routine dropped = HoldFor(token, 1.0);
        EXPECT_EQ(token.use_count(), 2);  // the frame holds its copy
    }
    EXPECT_EQ(token.use_count(), 1);
    auto* asleep = MakeProbe();
    asleep->Object().SetActive(false);
    EXPECT_EQ(asleep->StartRoutine(HoldFor(token, 1.0)), 0u);  // refused: freed at once
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(*token, 0);
}

// A component with a member routine, which holds its `this`.
class Ticker final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TestTicker";
    int ticks = 0;
    Routine Tick() {
        co_await NextFrame();
        ++ticks;
    }
};

// The owner is known from the call on the component, before StartRoutine. The second step finds
// the routine already finished, so `ticks` stays at 1.
TEST_F(Routines, AMemberRoutineKnowsItsOwnerAndAFreeOneHasNone) {
    auto* ticker = scene.CreateObject("Ticker")->AddComponent<Ticker>();
    Routine member = ticker->Tick();
    EXPECT_EQ(member.Owner(), ticker);
    int counter = 0;
    EXPECT_EQ(CountEvery(1.0, &counter).Owner(), nullptr);
    EXPECT_NE(ticker->StartRoutine(std::move(member)), 0u);
    Step(2);
    EXPECT_EQ(ticker->ticks, 1);
}

TEST_F(Routines, StartingAnotherComponentsMemberRoutineStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is a debug assertion";
#else
    // The threadsafe style runs the death test in a freshly started process instead of continuing
    // from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* ticker = scene.CreateObject("Ticker")->AddComponent<Ticker>();
    auto* other = MakeProbe();
    EXPECT_DEATH(other->StartRoutine(ticker->Tick()), "another component's member routine");
#endif
}

TEST_F(Routines, HundredthOfASecondWaitEndsOnTheNextFrameAtHundredFps) {
    auto* owner = MakeProbe();
    std::vector<uint64_t> frames;
    auto pay = [&]() -> Routine {
        for (int i = 0; i < 5; ++i) {
            frames.push_back(scene.Time().frameCount);
            co_await Wait(0.01);
        }
    };
    Step(1, 0.01);
    // StartRoutine runs the body up to its first wait at once, so frame 1 is recorded here. A wait
    // that missed its deadline by a rounding error would slip a frame and give 1, 3, 5.
    owner->StartRoutine(pay());
    Step(10, 0.01);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
}

TEST_F(Routines, SecondsWaitEndsAtTheFirstFrameAfterItsTime) {
    struct Row {
        double wait;
        double frame;
        int framesUntilResumed;
    };
    // Three frames of 1/60 s make 0.05 s, so rounding must not push the first row to a fourth
    // frame. A wait of zero still gives up one frame, and a wait shorter than the frame ends on
    // the next one.
    const Row rows[] = {{0.05, 1.0 / 60, 3}, {0.0, 1.0 / 60, 1}, {1.0, 0.25, 4}, {0.01, 0.02, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "wait " << row.wait << " at frame " << row.frame);
        auto* owner = MakeProbe();
        int resumedAfter = -1;
        int frame = 0;
        auto routine = [&]() -> Routine {
            co_await Wait(row.wait);
            resumedAfter = frame;
        };
        owner->StartRoutine(routine());
        // The cap turns a wait that never ends into a failed expectation instead of a hang.
        while (resumedAfter < 0 && frame < 100) {
            // Counted before the step, so a resume inside it reads the number of the frame in
            // progress.
            ++frame;
            scene.Step(row.frame);
        }
        EXPECT_EQ(resumedAfter, row.framesUntilResumed);
    }
}

TEST_F(Routines, DeactivatingTheOwnerEndsItsRoutinesAndFreesThem) {
    auto* owner = MakeProbe();
    int ticks = 0;
    owner->StartRoutine(CountEvery(0.1, &ticks));
    owner->StartRoutine(CountEvery(0.2, &ticks));
    EXPECT_EQ(scene.Routines().AliveCount(), 2u);
    Step(7, 0.05);
    const int before = ticks;
    // Without at least one tick the later equality would prove nothing.
    EXPECT_GT(before, 0);
    owner->Object().SetActive(false);
    EXPECT_EQ(scene.Routines().AliveCount(), 0u);
    // Reactivation must not revive the ended routines, but it lets new ones start again.
    owner->Object().SetActive(true);
    Step(20, 0.05);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(owner->StartRoutine(CountEvery(0.1, &ticks)) != 0, true);
}

TEST_F(Routines, StopAllFromInsideARoutineEndsItAtItsNextStep) {
    auto* owner = MakeProbe();
    int afterStop = 0, sibling = 0;
    auto stopper = [&]() -> Routine {
        co_await NextFrame();
        // The routine is still executing here, so its frame can't be destroyed until it suspends
        // again; the next co_await is where it ends.
        owner->StopAllRoutines();
        co_await Wait(0);  // must never come back
        ++afterStop;
    };
    owner->StartRoutine(CountEvery(0.0, &sibling));
    owner->StartRoutine(stopper());
    Step(5);
    EXPECT_EQ(afterStop, 0);
    // The sibling was started first and may tick once in the frame in which the stopper runs.
    EXPECT_LE(sibling, 1);
    EXPECT_EQ(scene.Routines().AliveCount(), 0u);
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutines) {
    auto* owner = MakeProbe();
    int ticks = 0;
    owner->StartRoutine(CountEvery(0.0, &ticks));
    scene.Destroy(&owner->Object());
    Step(3);
    EXPECT_EQ(scene.Routines().AliveCount(), 0u);
    // Leaves room for one tick in the frame that carries out the destruction.
    EXPECT_LE(ticks, 1);
}

TEST_F(Routines, TimeScaleZeroHoldsWaitsButNotNextFrame) {
    auto* owner = MakeProbe();
    int timed = 0, framed = 0;
    owner->StartRoutine(CountEvery(0.1, &timed));
    auto everyFrame = [&]() -> Routine {
        for (;;) {
            co_await NextFrame();
            ++framed;
        }
    };
    owner->StartRoutine(everyFrame());
    // Set before the first step, so no game time passes for the timed routine.
    scene.Time().timeScale = 0.0f;
    Step(60);
    EXPECT_EQ(timed, 0);
    EXPECT_EQ(framed, 60);
}

TEST_F(Routines, ConditionWaitResumesInTheFirstFrameItHolds) {
    auto* owner = MakeProbe();
    bool open = false, passed = false;
    auto gate = [&]() -> Routine {
        // A named local lives in the coroutine frame, so the condition lasts across the
        // suspension.
        auto isOpen = [&] { return open; };
        co_await WaitUntil(isOpen);
        passed = true;
    };
    owner->StartRoutine(gate());
    Step(5);
    EXPECT_FALSE(passed);
    open = true;
    Step();
    EXPECT_TRUE(passed);
}

// Guards the awaiters against a compiler that destroys co_await temporaries twice:
// a condition holding a handle must neither free it early nor count it twice.
TEST_F(Routines, ConditionHoldingAHandleSurvivesTheWaitAndTheOwnersEnd) {
    auto* owner = MakeProbe();
    auto* target = scene.CreateObject("Target");
    int resumes = 0;
    auto watch = [&]() -> Routine {
        engine::Ref<engine::SceneObject> watched(target);
        for (;;) {
            auto gone = [watched] { return !watched; };
            co_await WaitUntil(gone);
            ++resumes;
            // Keeps the loop from testing the condition, which is still true, again in the
            // remaining frames, so `resumes` stays at 1.
            co_await Wait(10.0);
        }
    };
    owner->StartRoutine(watch());
    Step(3);
    scene.Destroy(target);
    Step(3);
    EXPECT_EQ(resumes, 1);
    // The routine is suspended in the long wait, so its frame still holds `watched` when the
    // owner's end destroys it.
    scene.Destroy(&owner->Object());
    Step();
    EXPECT_EQ(scene.Routines().AliveCount(), 0u);
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    auto* owner = MakeProbe();
    int ticks = 0;
    auto failing = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("bad station");
    };
    engine::ScopedLogCapture log;
    owner->StartRoutine(failing());
    owner->StartRoutine(CountEvery(0.0, &ticks));
    Step(4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "bad station"));
    // The counting routine remains; the failing one is gone after its throw.
    EXPECT_EQ(scene.Routines().AliveCount(), 1u);
    EXPECT_GE(ticks, 3);
}

TEST_F(Routines, ARoutineThatNeverWaitsEndsAtOnce) {
    auto* owner = MakeProbe();
    bool ran = false;
    auto quick = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // The body has finished before StartRoutine returns, so 0 covers this case as well as a
    // refused start.
    EXPECT_EQ(owner->StartRoutine(quick()), 0u);
    EXPECT_TRUE(ran);
    EXPECT_EQ(scene.Routines().AliveCount(), 0u);
}

}  // namespace
