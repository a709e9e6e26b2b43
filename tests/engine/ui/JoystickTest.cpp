/*
 * Tests the virtual joystick and the component that moves a body with it. Input events update the
 * joystick's direction and strength at once, while the mover acts once per frame, turning that
 * state into movement and into start and end events. The fixture tests drive both through a kit
 * that sends input and runs frames; the plain Joystick tests feed events straight to Consume.
 * Screen y grows downwards, so dragging up the screen moves the body along +z.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/nav/NavFloor.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/JoystickMover.h"
#include "tests/engine/ui/ScreenTestKit.h"

using engine::InputEvent;
using engine::Joystick;
using engine::JoystickMover;
using engine::Key;
using testing_support::ScreenTestKit;

namespace {

/// A body with a mover in a scene with no screens, counting the mover's events.
class JoystickMoving : public ::testing::Test {
protected:
    // A speed of 3 gives 0.05 units per frame at 60 frames a second. The subscriptions are kept as
    // members so that counting lasts as long as the fixture.
    JoystickMoving() {
        body = kit.scene.CreateObject("Body");
        mover = body->AddComponent<JoystickMover>();
        mover->speed = 3.0f;
        mover->turnSpeed = 0.0f;
        startWatch = mover->onMoveStart.Subscribe([this] { ++starts; });
        endWatch = mover->onMoveEnd.Subscribe([this] { ++ends; });
    }

    ScreenTestKit kit;
    engine::SceneObject* body = nullptr;
    JoystickMover* mover = nullptr;
    engine::Subscription startWatch;
    engine::Subscription endWatch;
    int starts = 0;
    int ends = 0;
};

TEST_F(JoystickMoving, PressAndDragOnThePlayAreaMovesTheBodyWithOneStartAndOneEnd) {
    kit.Frame();
    EXPECT_EQ(kit.Press({300, 900}), 2);
    for (int y = 880; y >= 700; y -= 20) {
        kit.MoveTo({300, float(y)});
        kit.Frame();
    }
    // The finger rests here, and the body has to keep moving without further input: 30 frames at
    // full strength cover about 1.5 units, well over the 1 expected below.
    kit.Frame(30);
    kit.Release({300, 700});
    kit.Frame(5);

    EXPECT_GT(body->Position().z, 1.0f);
    EXPECT_NEAR(body->Position().x, 0.0f, 1e-4f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(kit.joystick.StartCount(), 1u);
    EXPECT_EQ(kit.joystick.EndCount(), 1u);
    EXPECT_FALSE(mover->IsMoving());
}

TEST_F(JoystickMoving, KeysStartOnTheFirstDownAndEndOnTheLastUp) {
    kit.Frame();
    EXPECT_EQ(kit.KeyEvent(Key::D, true), 2);
    kit.Frame(10);
    kit.KeyEvent(Key::W, true);
    // The repeat must not count as a second press, or the single release of W would leave the
    // movement running.
    kit.KeyEvent(Key::W, true);  // key repeat
    kit.Frame(10);
    // W is still held, so this changes the direction without ending the movement.
    kit.KeyEvent(Key::D, false);
    kit.Frame(10);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 0);
    kit.KeyEvent(Key::W, false);
    kit.Frame();

    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    // This is 0.5 units. The diagonal is normalised, so its ten frames add about 0.354 to each
    // axis and both totals come to about 0.854.
    const float leg = 3.0f * 10.0f / 60.0f;  // ten frames at full speed
    EXPECT_NEAR(body->Position().x, leg + leg * 0.7071f, 0.01f);  // right, then diagonal
    EXPECT_NEAR(body->Position().z, leg * 0.7071f + leg, 0.01f);  // diagonal, then up
}

TEST_F(JoystickMoving, APressThatNeverLeavesTheDeadZoneStartsNothing) {
    kit.Frame();
    kit.Press({300, 900});
    // About 4.2 px from the press.
    kit.MoveTo({303, 897});
    kit.Frame(10);
    kit.Release({303, 897});
    kit.Frame();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(body->Position(), glm::vec3(0.0f));
}

// The joystick is at rest in the frames before and after, so looking at IsMoving once per frame
// would miss the gesture altogether.
TEST_F(JoystickMoving, AMovementThatFellBetweenTwoFramesIsStillRelayedAsAPair) {
    kit.Frame();
    kit.Press({300, 900});
    kit.MoveTo({300, 800});
    kit.Release({300, 800});
    kit.Frame();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(JoystickMoving, SpeedIsInGameTimeAndStopsWithTheClock) {
    kit.Frame();
    kit.KeyEvent(Key::Right, true);
    kit.Frame(60);
    // The tolerance is a little over one frame's travel of 0.05.
    EXPECT_NEAR(body->Position().x, 3.0f * 60.0f / 60.0f, 0.06f);
    kit.scene.Time().timeScale = 0.0f;
    const glm::vec3 frozen = body->Position();
    // The key is still held, so only the stopped clock keeps the body in place.
    kit.Frame(30);
    EXPECT_EQ(body->Position(), frozen);
}

TEST_F(JoystickMoving, TheBodyTurnsToFaceItsMovement) {
    // At 180 degrees a second ten frames turn 30 degrees, and the 70 frames in total allow 210,
    // more than any turn needs.
    mover->turnSpeed = 180.0f;
    kit.Frame();
    kit.KeyEvent(Key::A, true);
    kit.Frame(10);
    EXPECT_LT(glm::dot(body->Forward(), glm::vec3(-1, 0, 0)), 0.95f);  // still turning
    kit.Frame(60);
    EXPECT_GT(glm::dot(body->Forward(), glm::vec3(-1, 0, 0)), 0.999f);
}

TEST_F(JoystickMoving, TheSurfaceHookDecidesWhereEachStepEnds) {
    // The hook gets the start and the wanted end of a step and returns the actual end. Here it
    // walls off x at 0.5, where free movement would reach about 3.
    mover->surfaceMove = [](glm::vec3, glm::vec3 to) { return glm::vec3(std::min(to.x, 0.5f), 0.0f, to.z); };
    kit.Frame();
    kit.KeyEvent(Key::D, true);
    kit.Frame(60);
    EXPECT_FLOAT_EQ(body->Position().x, 0.5f);
}

TEST_F(JoystickMoving, LosingFocusEndsTheMovement) {
    kit.Frame();
    kit.KeyEvent(Key::S, true);
    kit.Frame();
    InputEvent focus;
    // No key-up follows a lost focus, so the event itself has to release the held key.
    focus.type = InputEvent::Type::FocusLost;
    kit.Send(focus);
    kit.Frame();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(kit.joystick.IsMoving());
}

TEST(Joystick, DragDirectionMapsScreenUpToForwardAndRightToRight) {
    struct Row {
        glm::vec2 drag;
        glm::vec3 direction;
        float strength;
    };
    // Full strength comes at 64 px: 32 gives 0.5, and 300 is capped at 1. A drag of 4 stays in the
    // dead zone and gives no direction at all.
    const Row rows[] = {
        {{0, -64}, {0, 0, 1}, 1.0f},     {{0, 64}, {0, 0, -1}, 1.0f},  {{64, 0}, {1, 0, 0}, 1.0f},
        {{-32, 0}, {-1, 0, 0}, 0.5f},    {{300, 0}, {1, 0, 0}, 1.0f},  {{0, -4}, {0, 0, 0}, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "drag " << row.drag.x << "," << row.drag.y);
        Joystick joystick;
        InputEvent e;
        e.type = InputEvent::Type::PointerDown;
        e.position = {500, 500};
        joystick.Consume(e);
        e.type = InputEvent::Type::PointerMove;
        e.position += row.drag;
        joystick.Consume(e);
        EXPECT_NEAR(glm::distance(joystick.Direction(), row.direction), 0.0f, 1e-5f);
        EXPECT_NEAR(joystick.Strength(), row.strength, 1e-5f);
    }
}

TEST(Joystick, RadiusAndDeadZoneScaleWithTheDisplayDensity) {
    Joystick joystick;
    // The radius grows from 64 to 192 px and the dead zone from 8 to 24 px. So 20 px is still at
    // rest, and 96 px is half strength.
    joystick.SetDpiScale(3.0f);
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.position = {500, 500};
    joystick.Consume(e);
    e.type = InputEvent::Type::PointerMove;
    e.position = {500 + 20, 500};  // past 8 px, inside 8 dp
    joystick.Consume(e);
    EXPECT_FALSE(joystick.IsMoving());
    e.position = {500 + 96, 500};
    joystick.Consume(e);
    EXPECT_NEAR(joystick.Strength(), 0.5f, 1e-5f);
}

TEST(Joystick, TheViewShowsTheBaseWhereThePressBeganAndKeepsTheKnobWithinIt) {
    Joystick joystick;
    EXPECT_FALSE(joystick.View().visible);
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.position = {200, 300};
    joystick.Consume(e);
    e.type = InputEvent::Type::PointerMove;
    e.position = {200, 600};
    joystick.Consume(e);
    const engine::JoystickView view = joystick.View();
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.base, glm::vec2(200, 300));
    // The drag is 300 px, so the knob stops at the rim while the base stays where the press began.
    EXPECT_NEAR(view.knob.y, 300 + view.baseRadius, 1e-4f);
    e.type = InputEvent::Type::PointerUp;
    joystick.Consume(e);
    EXPECT_FALSE(joystick.View().visible);
}

// Consume returns false for both the down and the up of the second pointer, so other users of the
// input can take them.
TEST(Joystick, ASecondFingerIsLeftForOthersWhileTheFirstSteers) {
    Joystick joystick;
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.pointerId = 1;
    EXPECT_TRUE(joystick.Consume(e));
    e.pointerId = 2;
    EXPECT_FALSE(joystick.Consume(e));
    e.type = InputEvent::Type::PointerUp;
    EXPECT_FALSE(joystick.Consume(e));
}

}  // namespace

namespace {

// A floor 4 wide and centred on the origin ends at x = 2, while 120 frames would carry the body 6
// units. The lower bound shows that it does walk, and stops near the edge rather than at the
// start.
TEST_F(JoystickMoving, WithoutAHookTheBodyStaysOnTheNavigationMesh) {
    auto* floor = kit.scene.CreateObject("Floor")->AddComponent<engine::NavFloor>();
    floor->size = {4.0f, 0.1f, 4.0f};
    kit.Frame();
    kit.KeyEvent(Key::D, true);
    kit.Frame(120);  // far enough to leave a 4 m floor twice over
    EXPECT_GT(body->Position().x, 1.5f);
    EXPECT_LT(body->Position().x, 2.01f);
    EXPECT_NEAR(body->Position().y, 0.0f, 0.2f);
}

}  // namespace
