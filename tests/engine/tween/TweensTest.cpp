/*
 * Tests the tweens that animate an object's scale and position over game time. A tween is started
 * by a free function that returns an id, advanced by stepping the scene, and looked up or killed
 * by that id in the scene's Tweens system. The cases check curve values, the frame in which a
 * completion callback runs, and what replaces, kills or silences a tween, including changes made
 * from inside a callback. The fixture steps in quarter seconds by default, which binary floating
 * point adds up exactly, so frame counts can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"

using engine::SceneObject;
using engine::TweenId;

namespace {

class TweenTest : public ::testing::Test {
protected:
    void Step(int frames, double seconds = 0.25) {
        for (int i = 0; i < frames; ++i) scene.Step(seconds);
    }

    // Declared before `tweens` and `box`, which are initialised from it in declaration order.
    engine::Scene scene;
    engine::Tweens& tweens = scene.GetSystem<engine::Tweens>();
    SceneObject* box = scene.CreateObject("Box");
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(TweenTest, EachKindFollowsItsCurveAndEndsExactlyOnItsTarget) {
    struct Row {
        std::string label;
        std::function<void(SceneObject&)> start;  // a 1 s tween
        std::function<glm::vec3(const SceneObject&)> read;
        glm::vec3 initial;
        glm::vec3 at[4];  // after 0.25, 0.5, 0.75 and 1 s
    };
    // Scale eases by 1 - (1 - t)^2: at t = 0.25 that is 0.4375, so 1 + 2 * 0.4375 = 1.875. The
    // local move eases by 2t^2 in its first half: 0.125 of 2 is 0.25, mirrored to 1.75 at t =
    // 0.75.
    const std::vector<Row> rows = {
        {"scale 1 -> 3, easing out",
         [](SceneObject& o) { engine::TweenScale(o, glm::vec3(3.0f), 1.0f); },
         [](const SceneObject& o) { return o.LocalScale(); },
         glm::vec3(1.0f),
         {glm::vec3(1.875f), glm::vec3(2.5f), glm::vec3(2.875f), glm::vec3(3.0f)}},
        {"two jumps of 1 m onto (4, 2, 0), linear over the ground",
         [](SceneObject& o) {
             // The arguments after the target are height, number of jumps and seconds. Each hop
             // takes half the time and rides on a base line rising from 0 to 2: at 0.25 s the base
             // is 0.5 and the hop is at its 1 m peak, giving 1.5; at 0.5 s the body touches the
             // base at 1.
             engine::TweenJump(o, {4.0f, 2.0f, 0.0f}, 1.0f, 2, 1.0f);
         },
         [](const SceneObject& o) { return o.Position(); },
         glm::vec3(0.0f),
         {{1.0f, 1.5f, 0.0f}, {2.0f, 1.0f, 0.0f}, {3.0f, 2.5f, 0.0f}, {4.0f, 2.0f, 0.0f}}},
        {"local y 0 -> 2, easing in and out",
         [](SceneObject& o) { engine::TweenLocalMove(o, 1, 2.0f, 1.0f); },
         [](const SceneObject& o) { return o.LocalPosition(); },
         glm::vec3(0.0f),
         {{0.0f, 0.25f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.75f, 0.0f}, {0.0f, 2.0f, 0.0f}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        engine::Scene scene;
        SceneObject* o = scene.CreateObject("Box");
        row.start(*o);
        // A frame of no length runs the tween at time zero, which must leave the starting value in
        // place.
        scene.Step(0.0);
        ExpectNear(row.read(*o), row.initial);
        for (const glm::vec3& expected : row.at) {
            scene.Step(0.25);
            ExpectNear(row.read(*o), expected);
        }
        // Compared exactly, not within a tolerance: the last step has to land on the target
        // itself.
        EXPECT_EQ(row.read(*o), row.at[3]);
    }
}

TEST_F(TweenTest, JumpLandsOnTheWorldPointWhateverTheParentPlacement) {
    SceneObject* shelf = scene.CreateObject("Shelf");
    shelf->SetPosition({10.0f, 1.0f, 0.0f});
    shelf->SetLocalScale(glm::vec3(2.0f));
    SceneObject* crate = scene.CreateObject("Crate", shelf);
    engine::TweenJump(*crate, {0.0f, 0.0f, 5.0f}, 1.0f, 1, 0.5f);
    Step(2);
    ExpectNear(crate->Position(), {0.0f, 0.0f, 5.0f});
    // World minus shelf position is (-10, -1, 5), and the shelf's scale of 2 halves it.
    ExpectNear(crate->LocalPosition(), {-5.0f, -0.5f, 2.5f});
}

TEST_F(TweenTest, CompletionIsCalledOnceInTheFirstFrameAtOrPastItsEnd) {
    struct Row {
        double frameSeconds;
        float duration;
        uint64_t frame;
    };
    // 30 frames of 1/60 s sum to a hair under 0.5 in floating point.
    const Row rows[] = {{0.125, 0.5f, 4}, {1.0 / 60.0, 0.5f, 30}, {0.1, 0.25f, 3}, {1.0 / 60.0, 0.0f, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE("frames of " + std::to_string(row.frameSeconds) + " s, duration " + std::to_string(row.duration));
        engine::Scene scene;
        SceneObject* o = scene.CreateObject("Box");
        std::vector<uint64_t> calls;
        engine::TweenScale(*o, glm::vec3(2.0f), row.duration, [&] { calls.push_back(scene.Time().frameCount); });
        // Runs well past the longest row's 30 frames, so a second call would show up in `calls`.
        for (int i = 0; i < 40; ++i) scene.Step(row.frameSeconds);
        EXPECT_EQ(calls, std::vector<uint64_t>{row.frame});
        EXPECT_EQ(o->LocalScale(), glm::vec3(2.0f));
        EXPECT_EQ(scene.GetSystem<engine::Tweens>().ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, TweenMadeMidFrameCountsItsTimeFromThatFrame) {
    // These 0.75 s must not count towards the tween; if they did, its 0.5 s would be over after
    // one more step.
    Step(3);
    int calls = 0;
    const TweenId id = engine::TweenLocalMove(*box, 0, 1.0f, 0.5f, [&] { ++calls; });
    Step(1);
    EXPECT_TRUE(tweens.IsActive(id));
    EXPECT_NEAR(box->LocalPosition().x, 0.5f, 1e-6f);
    Step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tweens.IsActive(id));
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenWithoutCallingBack) {
    struct Row {
        std::string label;
        std::function<void(engine::Scene&, SceneObject& target, SceneObject& parent)> destroy;
    };
    const std::vector<Row> rows = {
        {"destroyed before the step", [](engine::Scene& s, SceneObject& t, SceneObject&) { s.Destroy(&t); }},
        {"parent destroyed", [](engine::Scene& s, SceneObject&, SceneObject& p) { s.Destroy(&p); }},
        {"destroyed and removed a frame ago",
         [](engine::Scene& s, SceneObject& t, SceneObject&) {
             s.Destroy(&t);
             // A frame without game time lets the scene remove the object while the tween itself
             // gets no further.
             s.Step(0.0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        engine::Scene scene;
        SceneObject* parent = scene.CreateObject("Parent");
        SceneObject* target = scene.CreateObject("Target", parent);
        int calls = 0;
        const TweenId id = engine::TweenJump(*target, {1.0f, 0.0f, 0.0f}, 1.0f, 1, 0.5f, [&] { ++calls; });
        scene.Step(0.25);
        // The target may be freed from here on, so the checks go through the id and the counter,
        // not the pointers.
        row.destroy(scene, *target, *parent);
        for (int i = 0; i < 4; ++i) scene.Step(0.25);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(scene.GetSystem<engine::Tweens>().IsActive(id));
        EXPECT_EQ(scene.GetSystem<engine::Tweens>().ActiveCount(), 0u);
    }
}

// Both tweens fall due in the first step. The one made first completes first, and its callback
// must silence the second even though that one is already due.
TEST_F(TweenTest, CallbackDestroyingAnotherTweensTargetStopsThatTweenInTheSameStep) {
    SceneObject* other = scene.CreateObject("Other");
    int otherCalls = 0;
    engine::TweenScale(*box, glm::vec3(2.0f), 0.25f, [&] { scene.Destroy(other); });
    engine::TweenScale(*other, glm::vec3(2.0f), 0.25f, [&] { ++otherCalls; });
    Step(3);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensUntilTimeRunsAgain) {
    int calls = 0;
    const TweenId id = engine::TweenScale(*box, glm::vec3(3.0f), 1.0f, [&] { ++calls; });
    Step(2);
    const glm::vec3 halfway = box->LocalScale();
    scene.Time().timeScale = 0.0f;
    Step(100);
    EXPECT_EQ(box->LocalScale(), halfway);
    EXPECT_TRUE(tweens.IsActive(id));
    // Half of the 1 s tween is left, which takes exactly two more frames: no call after the first,
    // one after the second.
    scene.Time().timeScale = 1.0f;
    Step(1);
    EXPECT_EQ(calls, 0);
    Step(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, NewScaleTweenReplacesTheRunningOneWithoutItsCallback) {
    int firstCalls = 0;
    int secondCalls = 0;
    const TweenId first = engine::TweenScale(*box, glm::vec3(3.0f), 1.0f, [&] { ++firstCalls; });
    Step(2);
    const TweenId second = engine::TweenScale(*box, glm::vec3(1.0f), 0.5f, [&] { ++secondCalls; });
    // Replacement happens when the new tween is made, not at the next step.
    EXPECT_FALSE(tweens.IsActive(first));
    Step(1);
    // Halfway through its time the easing has covered 0.75 of the way, so the scale is 2.5 - 1.125
    // = 1.375. Starting from the first tween's target of 3 would give 1.5.
    EXPECT_NEAR(box->LocalScale().x, 2.5f + (1.0f - 2.5f) * 0.75f, 1e-5f);  // from where the first left it
    Step(5);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_FALSE(tweens.IsActive(second));
    EXPECT_EQ(box->LocalScale(), glm::vec3(1.0f));
}

TEST_F(TweenTest, TweensOnDifferentChannelsRunSideBySideAndSharedChannelsReplace) {
    // Scale and each local axis are separate channels, so the three don't displace one another.
    const TweenId scale = engine::TweenScale(*box, glm::vec3(2.0f), 1.0f);
    const TweenId moveX = engine::TweenLocalMove(*box, 0, 4.0f, 1.0f);
    const TweenId moveZ = engine::TweenLocalMove(*box, 2, 4.0f, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 3u);
    Step(4);
    EXPECT_EQ(box->LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(box->LocalPosition(), glm::vec3(4.0f, 0.0f, 4.0f));

    const TweenId move = engine::TweenLocalMove(*box, 1, 1.0f, 1.0f);
    const TweenId grow = engine::TweenScale(*box, glm::vec3(3.0f), 1.0f);
    const TweenId jump = engine::TweenJump(*box, {0.0f, 0.0f, 0.0f}, 1.0f, 1, 1.0f);
    EXPECT_FALSE(tweens.IsActive(move));  // a jump writes every position axis
    EXPECT_TRUE(tweens.IsActive(grow));
    EXPECT_TRUE(tweens.IsActive(jump));
    // Ids of finished tweens must stay dead even when new tweens take over the same channels.
    EXPECT_FALSE(tweens.IsActive(scale) || tweens.IsActive(moveX) || tweens.IsActive(moveZ));
}

TEST_F(TweenTest, KillLeavesTheValueWhereItIsAndSkipsTheCallback) {
    int calls = 0;
    const TweenId id = engine::TweenLocalMove(*box, 0, 2.0f, 1.0f, [&] { ++calls; });
    Step(2);
    tweens.Kill(id);
    // Killing an ended tween, id 0 or an id that was never handed out has no effect.
    tweens.Kill(id);
    tweens.Kill(0);
    tweens.Kill(12345);
    // Runs 2 s, past the tween's planned end, to show that no late callback or write follows.
    Step(8);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(box->LocalPosition().x, 1.0f);
    EXPECT_FALSE(tweens.IsActive(id));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillAllEndsOnlyTheTweensOfThatObject) {
    SceneObject* other = scene.CreateObject("Other");
    engine::TweenScale(*box, glm::vec3(2.0f), 1.0f);
    engine::TweenJump(*box, glm::vec3(1.0f), 1.0f, 1, 1.0f);
    const TweenId kept = engine::TweenScale(*other, glm::vec3(2.0f), 1.0f);
    tweens.KillAll(*box);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    EXPECT_TRUE(tweens.IsActive(kept));
}

TEST_F(TweenTest, CallbackMayChainATweenOnTheSameChannel) {
    std::vector<uint64_t> done;
    engine::TweenScale(*box, glm::vec3(2.0f), 0.5f, [&] {
        done.push_back(scene.Time().frameCount);
        engine::TweenScale(*box, glm::vec3(1.0f), 0.5f, [&] { done.push_back(scene.Time().frameCount); });
    });
    Step(2);
    // The chained tween must not advance in the step that started it, so the scale still shows the
    // first target. The count of 1 shows that clearing away the finished tween didn't take its
    // successor with it.
    EXPECT_EQ(box->LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    Step(1);
    EXPECT_NEAR(box->LocalScale().x, 2.0f - 0.75f, 1e-5f);
    Step(3);
    // The first ends in frame 2; the second counts its 0.5 s from there and ends in frame 4.
    EXPECT_EQ(done, (std::vector<uint64_t>{2, 4}));
    EXPECT_EQ(box->LocalScale(), glm::vec3(1.0f));
}

// Finishing in the same step would let a callback that restarts a zero-length tween loop without
// end inside one frame.
TEST_F(TweenTest, ZeroLengthTweenStartedByACallbackCompletesInTheNextFrame) {
    std::vector<uint64_t> done;
    engine::TweenScale(*box, glm::vec3(2.0f), 0.0f, [&] {
        engine::TweenLocalMove(*box, 1, 3.0f, 0.0f, [&] { done.push_back(scene.Time().frameCount); });
    });
    Step(1);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(box->LocalPosition().y, 0.0f);
    Step(1);
    EXPECT_EQ(done, std::vector<uint64_t>{2});
    EXPECT_EQ(box->LocalPosition().y, 3.0f);
}

TEST_F(TweenTest, CallbackKillingTweensDueInTheSameStepSilencesThem) {
    SceneObject* lid = scene.CreateObject("Lid");
    std::vector<std::string> calls;
    // Declared before the tweens and captured by reference, so the callback sees the ids assigned
    // after it was written.
    TweenId self = 0;
    TweenId lidTween = 0;
    self = engine::TweenScale(*box, glm::vec3(2.0f), 0.25f, [&] {
        calls.push_back("box");
        // A callback may kill its own tween, which is completing at that moment.
        tweens.Kill(self);
        tweens.Kill(lidTween);
        tweens.KillAll(*box);
    });
    lidTween = engine::TweenScale(*lid, glm::vec3(2.0f), 0.25f, [&] { calls.push_back("lid"); });
    const TweenId boxMove = engine::TweenLocalMove(*box, 0, 1.0f, 1.0f);
    Step(2);
    EXPECT_EQ(calls, std::vector<std::string>{"box"});
    EXPECT_FALSE(tweens.IsActive(boxMove));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    // The killed tween was due in this step too, yet it must not write its final value.
    EXPECT_NE(lid->LocalScale(), glm::vec3(2.0f));
}

}  // namespace
