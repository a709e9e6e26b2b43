/*
 * Exercises delayed calls scheduled by method name: when they fire, what holds them back and in
 * which order they run. Tests attach Probe components to scene objects, schedule a call, advance
 * frames with Step, then read the ping counter or the shared journal. A default step lasts 1/60 s,
 * so 120 steps make 2 s.
 */
#include <gtest/gtest.h>

#include "tests/common/SceneFixture.h"

using testing_support::Probe;
using testing_support::SceneFixture;

namespace {

class DelayedCall : public SceneFixture {};

TEST_F(DelayedCall, FiresOnceAfterItsDelay) {
    auto* probe = scene.CreateObject("Bed")->AddComponent<Probe>();
    probe->Invoke("Ping", 2.0);
    Step(119);  // 1.983 s
    EXPECT_EQ(probe->pings, 0);
    EXPECT_TRUE(probe->IsInvoking("Ping"));
    Step(1);
    EXPECT_EQ(probe->pings, 1);
    Step(300);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_FALSE(probe->IsInvoking());
}

TEST_F(DelayedCall, DoesNotFireWhileTimeScaleIsZero) {
    auto* probe = scene.CreateObject("Bed")->AddComponent<Probe>();
    probe->Invoke("Ping", 0.1);
    scene.Time().timeScale = 0.0f;
    Step(600);
    EXPECT_EQ(probe->pings, 0);
    scene.Time().timeScale = 1.0f;
    // Seven steps give about 0.117 s, past the 0.1 s delay; six would land on the boundary, where
    // rounding could decide.
    Step(7);
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(DelayedCall, FiresOnADeactivatedObjectButNotOnADestroyedOne) {
    auto* hidden = scene.CreateObject("Hidden")->AddComponent<Probe>();
    auto* gone = scene.CreateObject("Gone")->AddComponent<Probe>();
    // The raw pointer must not be read after destruction, so the Ref reports whether the probe
    // still exists.
    engine::Ref<Probe> goneRef(gone);
    hidden->Invoke("Ping", 0.5);
    gone->Invoke("Ping", 0.5);
    hidden->Object().SetActive(false);
    scene.Destroy(&gone->Object());
    Step(60);
    EXPECT_EQ(hidden->pings, 1);
    EXPECT_FALSE(goneRef);
}

TEST_F(DelayedCall, CallsOfOneFrameRunInTheOrderOfTheirDueTimes) {
    auto* a = scene.CreateObject("A")->AddComponent<Probe>();
    auto* b = scene.CreateObject("B")->AddComponent<Probe>();
    Step();
    a->Invoke("Ping", 0.010);
    b->Invoke("Ping", 0.005);
    journal.clear();
    // One 0.1 s frame makes both calls due together; A was scheduled first, so B leading proves
    // sorting by due time.
    Step(1, 0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"B.Ping", "A.Ping"}));
}

TEST_F(DelayedCall, UnknownMethodNameIsAProgrammingError) {
    auto* probe = scene.CreateObject("Bed")->AddComponent<Probe>();
#ifdef NDEBUG
    // With NDEBUG the unknown name leaves nothing pending; otherwise the call aborts the process.
    probe->Invoke("AutoResetBedd", 1.0);
    EXPECT_FALSE(probe->IsInvoking());
#else
    EXPECT_DEATH(probe->Invoke("AutoResetBedd", 1.0), "did not register");
#endif
}

}  // namespace
