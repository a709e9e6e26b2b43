/*
 * Scripted presses, keys and text go through the kit to the screens and then the joystick, and the
 * checks look at who took an event, what the widgets reported and how much was drawn. The fixture
 * adds a body the joystick can move, so a press that leaks past a widget shows up as movement.
 * Layout and press targets come from building a frame, so tests run one after changing widgets and
 * before aiming at them, and another after input before checking its effect. The last test loads
 * its screen from content files and connects a component to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/JoystickMover.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/ui/ScreenTestKit.h"

using engine::Button;
using engine::Key;
using engine::Panel;
using engine::SceneObject;
using engine::TextInput;
using engine::Toggle;
using testing_support::ScreenTestKit;

namespace {

// These match what ScreenTestKit::Send returns; 0 would mean that neither took the event.
constexpr int kScreens = 1;
constexpr int kJoystick = 2;

/// A portrait window showing one screen, with a body the joystick moves.
class ScreensTest : public ::testing::Test {
protected:
    // Nothing is laid out yet when this returns; a test adds its widgets and then runs the first
    // frame itself.
    ScreensTest() {
        root = kit.scene.CreateObject("Hud");
        screen = root->AddComponent<engine::Screen>();
        body = kit.scene.CreateObject("Body");
        body->AddComponent<engine::JoystickMover>();
    }

    /// A widget of type W under `parent` at the centre of its rect, `size` reference pixels.
    template <class W>
    W* Add(SceneObject* parent, const char* name, glm::vec2 size, glm::vec2 offset = {0, 0}) {
        // The scene holds the object and its component, so the returned pointer is only good while
        // that object lives. Sizes are scaled to the window: at 720 pixels wide the factor is 720
        // / 1080, so 400 reference pixels become about 267.
        W* widget = kit.scene.CreateObject(name, parent)->AddComponent<W>();
        widget->size = size;
        widget->offset = offset;
        return widget;
    }

    // The answer is in window pixels, the same units the pointer events use, so it can be passed
    // straight to Press.
    glm::vec2 Centre(const engine::Widget& w) const { return w.ScreenRect().Center(); }

    // The frame between press and release lets the widget see itself held. Both events land on the
    // same point, which is what makes it a click.
    void Tap(glm::vec2 at) {
        kit.Press(at);
        kit.Frame();
        kit.Release(at);
        kit.Frame();
    }

    // Declared first so that it is destroyed last; the pointers below refer to objects inside its
    // scene and own nothing.
    ScreenTestKit kit;
    SceneObject* root = nullptr;
    engine::Screen* screen = nullptr;
    SceneObject* body = nullptr;
};

TEST_F(ScreensTest, APressOnAButtonFiresItsClickAndDoesNotMoveTheBody) {
    auto* button = Add<Button>(root, "Buy", {400, 200});
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });
    kit.Frame();
    const glm::vec2 at = Centre(*button);

    EXPECT_EQ(kit.Press(at), kScreens);
    kit.Frame();
    EXPECT_TRUE(button->IsPressed());
    // The button is about 133 window pixels tall, so 60 up from its centre is still within its
    // half height of 67 and the press stays on it.
    EXPECT_EQ(kit.MoveTo(at + glm::vec2(30, -60)), kScreens);  // a drag that starts on a widget is the widget's
    // Ten frames give the body time to move visibly if the drag had reached the joystick.
    kit.Frame(10);
    EXPECT_EQ(kit.Release(at), kScreens);
    kit.Frame(3);

    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(body->Position(), glm::vec3(0.0f));
    // Position alone could miss a stick that started but did not push, so the start count is
    // checked as well.
    EXPECT_EQ(kit.joystick.StartCount(), 0u);
}

TEST_F(ScreensTest, AReleaseAwayFromTheButtonDoesNotClick) {
    auto* button = Add<Button>(root, "Buy", {400, 200});
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });
    kit.Frame();
    kit.Press(Centre(*button));
    kit.Frame();
    // The button covers roughly x 227 to 493 and y 573 to 707, so this point is well outside it.
    // The pressed state must drop as soon as the pointer leaves, before the release.
    kit.MoveTo({20, 20});
    kit.Frame();
    EXPECT_FALSE(button->IsPressed());
    kit.Release({20, 20});
    kit.Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScreensTest, HiddenPanelsTakeNoInputAndDrawNothing) {
    auto* panel = Add<Panel>(root, "Shop", {800, 800});
    auto* button = Add<Button>(&panel->Object(), "Buy", {400, 200});
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });
    kit.Frame();
    const glm::vec2 at = Centre(*button);
    // The panel and the button; the screen component itself is not counted.
    EXPECT_EQ(kit.screens.LastFrameStats().widgetsDrawn, 2);

    // Only the parent is switched off, and its child must vanish with it. The frame that follows
    // rebuilds the press targets, which is why it comes before the next press.
    panel->Object().SetActive(false);
    kit.Frame();
    EXPECT_EQ(kit.screens.LastFrameStats().widgetsDrawn, 0);
    EXPECT_EQ(kit.screens.LastFrameStats().pressTargets, 0);
    // The same point that was on the button now falls through to the joystick.
    EXPECT_EQ(kit.Press(at), kJoystick);
    // Dragging up the window steers the body towards positive z, which the last check relies on.
    kit.MoveTo(at + glm::vec2(0, -100));
    kit.Frame(20);
    kit.Release(at + glm::vec2(0, -100));
    kit.Frame();

    EXPECT_EQ(clicks, 0);
    EXPECT_GT(body->Position().z, 0.5f);
}

TEST_F(ScreensTest, AButtonHiddenWhileHeldDoesNotClickOnRelease) {
    auto* button = Add<Button>(root, "Buy", {400, 200});
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });
    kit.Frame();
    const glm::vec2 at = Centre(*button);
    kit.Press(at);
    // Hidden after the press was sent but before a frame has handled it, so the button is already
    // gone when the screens next build.
    button->Object().SetActive(false);
    kit.Frame();
    // The screens took the press, so the release of that pointer is theirs too, even with no
    // widget left under it. Passing it on would give the joystick a release without a press.
    EXPECT_EQ(kit.Release(at), kScreens);
    kit.Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScreensTest, ATextInputFiresValueChangedWithTheTypedText) {
    auto* input = Add<TextInput>(root, "Name", {800, 130});
    std::vector<std::string> values;
    auto sub = input->onValueChanged.Subscribe([&](const std::string& v) { values.push_back(v); });
    kit.Frame();
    // Typing needs focus first, and focus comes from a tap on the field.
    Tap(Centre(*input));
    EXPECT_TRUE(kit.screens.WantsTextInput());
    EXPECT_TRUE(input->IsEditing());

    EXPECT_EQ(kit.Type("Gate 7"), kScreens);
    kit.Frame();
    // A key event edits the text just as typed characters do, and it is reported as a second
    // change.
    EXPECT_EQ(kit.KeyEvent(Key::Backspace, true), kScreens);
    kit.Frame();
    kit.KeyEvent(Key::Backspace, false);
    kit.Frame();

    // Exactly two reports: gaining focus and letting go of the key must not add any.
    EXPECT_EQ(values, (std::vector<std::string>{"Gate 7", "Gate "}));
    EXPECT_EQ(input->text, "Gate ");
}

TEST_F(ScreensTest, TypingIntoAFieldDoesNotSteerAndEnterGivesTheKeyboardBack) {
    auto* input = Add<TextInput>(root, "Name", {800, 130});
    kit.Frame();
    Tap(Centre(*input));
    // A real keystroke brings both a key event and a text event, so both are sent. The screens
    // must take the key even though W also steers.
    EXPECT_EQ(kit.KeyEvent(Key::W, true), kScreens);
    kit.Type("w");
    kit.Frame(10);
    kit.KeyEvent(Key::W, false);
    EXPECT_EQ(body->Position(), glm::vec3(0.0f));

    // Enter ends the editing but keeps the text. The key is released in a later frame so that it
    // does not stay down for the check below.
    kit.KeyEvent(Key::Enter, true);
    kit.Frame();
    kit.KeyEvent(Key::Enter, false);
    kit.Frame();
    EXPECT_FALSE(kit.screens.WantsTextInput());
    EXPECT_EQ(input->text, "w");
    // With no field being edited, the same key goes to the joystick again.
    EXPECT_EQ(kit.KeyEvent(Key::W, true), kJoystick);
}

TEST_F(ScreensTest, AValueTheGameWritesWhileTheFieldIsEditedStandsAndTakesTheKeyboard) {
    // A button pressed while the field still has the keyboard empties it (or a max
    // button fills it): the written value must not be put back by the field's own copy.
    const char* const written[] = {"", "765"};
    // Both fields stay in the scene, so the second sits 200 reference pixels from the first; at
    // 130 tall they do not overlap, and a tap hits just the one meant.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(written[i]);
        auto* input = Add<TextInput>(root, "Amount", {800, 130}, {0.0f, 200.0f * static_cast<float>(i)});
        std::vector<std::string> values;
        auto sub = input->onValueChanged.Subscribe([&](const std::string& v) { values.push_back(v); });
        kit.Frame();
        Tap(Centre(*input));
        kit.Type("1235");
        kit.Frame();
        ASSERT_TRUE(input->IsEditing());
        // Written straight to the field's member while the editor still holds "1235", as game code
        // would do.
        input->text = written[i];
        kit.Frame(2);
        EXPECT_EQ(input->text, written[i]);
        // Only typing is reported; the value written by the game must not come back through the
        // event.
        EXPECT_EQ(values, (std::vector<std::string>{"1235"}));
        // Taking the keyboard away is what stops the editor's old copy from overwriting the new
        // value on a later frame.
        EXPECT_FALSE(input->IsEditing());
        EXPECT_FALSE(kit.screens.WantsTextInput());
        // A later tap (not a double tap, which selects the whole value) edits the written value.
        kit.Frame(30);
        Tap(Centre(*input));
        kit.Type("9");
        kit.Frame();
        // The new character follows the written value: "765" becomes "7659" and the empty one
        // becomes "9". Any trace of "1235" would mean that the old copy survived.
        EXPECT_EQ(input->text, std::string(written[i]) + "9");
        // Ends the editing so that the next round starts with the keyboard free.
        kit.KeyEvent(Key::Enter, true);
        kit.Frame();
        kit.KeyEvent(Key::Enter, false);
        kit.Frame();
    }
}

TEST_F(ScreensTest, ATapShorterThanAFrameStillFocusesATextField) {
    auto* input = Add<TextInput>(root, "Name", {800, 130});
    kit.Frame();
    // Press and release both arrive before any frame is built, so a field that looked only at the
    // pointer's current state would miss the tap.
    kit.Press(Centre(*input));
    kit.Release(Centre(*input));
    kit.Frame(2);
    kit.Type("ok");
    kit.Frame();
    EXPECT_EQ(input->text, "ok");
}

TEST_F(ScreensTest, ATextFieldKeepsToItsMaximumLength) {
    auto* input = Add<TextInput>(root, "Name", {800, 130});
    // Typing past the limit keeps the beginning: of the eight letters the first four stay.
    input->maxLength = 4;
    kit.Frame();
    Tap(Centre(*input));
    kit.Type("Terminal");
    kit.Frame();
    EXPECT_EQ(input->text, "Term");
}

TEST_F(ScreensTest, ANumberFieldDropsWhatItsContentCannotHoldAsItIsTyped) {
    // Characters that do not fit are dropped one by one and the rest is joined up, so "12a-3.5"
    // loses its letter, sign and point and gives 1235. A decimal keeps its first point only, and a
    // comma counts as a point.
    const struct {
        engine::TextContent content;
        const char* typed;
        const char* kept;
    } rows[] = {
        {engine::TextContent::Integer, "12a-3.5", "1235"},
        {engine::TextContent::Decimal, "1.2.3", "1.23"},
        {engine::TextContent::Decimal, "0,5x", "0.5"},
        {engine::TextContent::Any, "Gate 7", "Gate 7"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        auto* input = Add<TextInput>(root, "Amount", {800, 130});
        input->content = row.content;
        std::vector<std::string> values;
        auto sub = input->onValueChanged.Subscribe([&](const std::string& v) { values.push_back(v); });
        kit.Frame();
        Tap(Centre(*input));
        kit.Type(row.typed);
        kit.Frame();
        EXPECT_EQ(input->text, row.kept);
        // Stops before back() would be called on an empty list.
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), row.kept);
        // Each row places its field at the same centre, so the old one has to go before the next
        // is added, or the two would lie on top of each other.
        kit.scene.Destroy(&input->Object());
        kit.Frame();
    }
}

TEST(FilterFieldText, KeepsDigitsAndForDecimalsTheFirstPoint) {
    using engine::TextContent;
    // The filter looks at characters and not at the value: 2147483648 is one above the largest
    // 32-bit int and still passes. "1.5" as an integer becomes 15 rather than 1, because a dropped
    // character does not end the number, and text without digits gives an empty string.
    const struct {
        TextContent content;
        const char* text;
        const char* kept;
    } rows[] = {
        {TextContent::Integer, "2147483648", "2147483648"}, {TextContent::Integer, "-5", "5"},
        {TextContent::Integer, "1.5", "15"},                {TextContent::Decimal, ",5", ".5"},
        {TextContent::Decimal, "1,2.3", "1.23"},           {TextContent::Decimal, "abc", ""},
        {TextContent::Any, "a b.c", "a b.c"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(engine::FilterFieldText(row.content, row.text), row.kept);
    }
}

TEST_F(ScreensTest, ATextFieldKeepsCharactersBeyondTheBasicPlaneWhole) {
    auto* input = Add<TextInput>(root, "Name", {800, 130});
    // In UTF-8 the first character takes three bytes and the second four, so both the preset and
    // the typed text pass through multi-byte handling.
    input->text = "\u6771\U0001F6EB";  // a preset with a plane-1 character
    kit.Frame();
    Tap(Centre(*input));
    kit.Type("\U0001F600!");
    kit.Frame();
    EXPECT_EQ(input->text, "\u6771\U0001F6EB\U0001F600!");
    // The first backspace removes the exclamation mark, the second the emoji before it.
    for (int i = 0; i < 2; ++i) {
        kit.KeyEvent(Key::Backspace, true);
        kit.Frame();
        kit.KeyEvent(Key::Backspace, false);
        kit.Frame();
    }
    EXPECT_EQ(input->text, "\u6771\U0001F6EB") << "one backspace takes one whole emoji";
}

TEST_F(ScreensTest, ATextFieldCountsItsMaximumLengthInBytesOfTheRealText) {
    auto* input = Add<TextInput>(root, "Name", {800, 130});
    input->maxLength = 9;
    kit.Frame();
    Tap(Centre(*input));
    kit.Type("\U0001F600\U0001F600\U0001F600");  // 12 bytes, 9 as the editor holds them
    kit.Frame();
    // Two emoji take 8 bytes and a third would need 12, over the limit of 9. It is dropped whole,
    // since one spare byte could only hold a broken piece of it.
    EXPECT_EQ(input->text, "\U0001F600\U0001F600");
}

TEST_F(ScreensTest, APresetWithBrokenUtf8IsMendedAndTheNextKeystrokeKept) {
    auto* input = Add<TextInput>(root, "Name", {800, 130});
    // The byte ff cannot occur in UTF-8, and c3 opens a two-byte character that never gets its
    // second byte. Each is replaced by one U+FFFD.
    input->text = "ab\xff\xc3";
    kit.Frame();
    // Mended by the frame alone, before the field has been tapped.
    EXPECT_EQ(input->text, "ab\uFFFD\uFFFD");
    Tap(Centre(*input));
    kit.Type("c");
    kit.Frame();
    EXPECT_EQ(input->text, "ab\uFFFD\uFFFDc");
}

TEST_F(ScreensTest, AToggleFlipsOnClickAndReportsItsNewState) {
    auto* toggle = Add<Toggle>(root, "Sound", {180, 96});
    std::vector<bool> states;
    auto sub = toggle->onValueChanged.Subscribe([&](bool on) { states.push_back(on); });
    kit.Frame();
    Tap(Centre(*toggle));
    Tap(Centre(*toggle));
    // The toggle starts off, so the first tap reports true and the second false; the value passed
    // is the state after the flip.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle->isOn);
}

TEST_F(ScreensTest, SmallButtonsStillTakeA48DpPressScaledWithDensity) {
    struct Row {
        float dpi;
        float reach;  // pixels from the centre
        int takenBy;
    };
    // The button itself is only about 13 pixels wide here, so the minimum press size decides. 48
    // dp reach 24 pixels from the centre at density 1, which takes 20 but not 30, and 48 pixels at
    // density 2, which takes 40 but not 60.
    const Row rows[] = {{1.0f, 20.0f, kScreens}, {1.0f, 30.0f, kJoystick}, {2.0f, 40.0f, kScreens},
                        {2.0f, 60.0f, kJoystick}};
    auto* button = Add<Button>(root, "Tiny", {20, 20});
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "dpi " << row.dpi << " reach " << row.reach);
        kit.dpi = row.dpi;
        // The new density has to go through a frame before the press targets use it.
        kit.Frame();
        EXPECT_EQ(kit.Press(Centre(*button) + glm::vec2(row.reach, 0)), row.takenBy);
        // Ends the press, whoever took it, so that the next row starts with no pointer held.
        kit.Release(Centre(*button) + glm::vec2(row.reach, 0));
        kit.Frame();
    }
}

TEST_F(ScreensTest, AButtonThatIsNotInteractableTakesThePressButNeverClicks) {
    auto* button = Add<Button>(root, "Locked", {400, 200});
    button->interactable = false;
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });
    kit.Frame();
    // The press is still swallowed; otherwise tapping a locked button would start the joystick
    // underneath it.
    EXPECT_EQ(kit.Press(Centre(*button)), kScreens);
    kit.Frame();
    kit.Release(Centre(*button));
    kit.Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScreensTest, TransparentGroupsLetPressesThroughToThePlayArea) {
    // 1080 by 1920 reference pixels are exactly the 720 by 1280 window, so the group lies under
    // every point pressed here.
    auto* group = Add<Panel>(root, "Group", {1080, 1920});
    group->color.a = 0.0f;
    group->blocksPresses = false;
    // At this size and offset the card covers x 160 to 560, so the press at x 100 meets the group
    // alone.
    auto* opaque = Add<Panel>(root, "Card", {600, 300}, {0, 600});
    kit.Frame();
    EXPECT_EQ(kit.Press({100, 100}), kJoystick);
    kit.Release({100, 100});
    EXPECT_EQ(kit.Press(Centre(*opaque)), kScreens);
}

TEST_F(ScreensTest, AClearButtonDrawsNothingButItsCaptionAndStillClicks) {
    auto* clear = Add<Button>(root, "Backdrop", {1080, 1920});
    clear->color.a = 0.0f;
    int clicks = 0;
    auto sub = clear->onClick.Subscribe([&] { ++clicks; });
    kit.Frame();
    // No vertices at all: a face with zero alpha is skipped rather than drawn invisibly, while its
    // press area stays.
    EXPECT_EQ(kit.screens.LastFrameStats().vertices, 0);
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    clear->text = "Close";
    kit.Frame();
    // The caption's own vertex count is the baseline that the opaque face has to exceed.
    const int caption = kit.screens.LastFrameStats().vertices;
    EXPECT_GT(caption, 0);
    clear->color.a = 1.0f;
    kit.Frame();
    EXPECT_GT(kit.screens.LastFrameStats().vertices, caption) << "an opaque face draws its body too";
}

TEST_F(ScreensTest, TheScreenDrawnOnTopTakesThePress) {
    auto* hudButton = Add<Button>(root, "HudButton", {400, 200});
    auto* popupRoot = kit.scene.CreateObject("Popup");
    // Both buttons sit at the centre of the window with the same size, so the sort order alone
    // decides which one is hit.
    popupRoot->AddComponent<engine::Screen>()->sortOrder = 5;
    auto* popupButton = Add<Button>(popupRoot, "PopupButton", {400, 200});
    std::string clicked;
    auto a = hudButton->onClick.Subscribe([&] { clicked += "hud "; });
    auto b = popupButton->onClick.Subscribe([&] { clicked += "popup "; });
    kit.Frame();
    Tap(Centre(*hudButton));
    // Now above the popup's 5. The change counts from the next frame, so one is run before the
    // second tap.
    screen->sortOrder = 9;
    kit.Frame();
    Tap(Centre(*hudButton));
    EXPECT_EQ(clicked, "popup hud ");
}

TEST_F(ScreensTest, WidgetsNestInTheirParentsRectInBothOrientations) {
    // The anchors stretch the card over its whole parent, and the negative size then takes 120 off
    // each dimension, which leaves a margin of 60 on every side.
    auto* card = Add<Panel>(root, "Card", {0, 0});
    card->anchorMin = {0, 0};
    card->anchorMax = {1, 1};
    card->size = {-120, -120};
    auto* ok = Add<Button>(&card->Object(), "Ok", {300, 150});
    // Anchors and pivot at {1, 1} tie the button's bottom-right corner to the card's, and the
    // offset pulls it in by 30. Together with the card's margin that makes 90 reference pixels
    // from the window's corner.
    ok->anchorMin = ok->anchorMax = ok->pivot = {1, 1};
    ok->offset = {-30, -30};
    struct Row {
        glm::ivec2 window;
        glm::vec2 okMax;
    };
    // The shorter side is 720 in both windows and the scale stays the same. So 90 reference pixels
    // are 60 on screen, and the corner lands at (660, 1220) upright and (1220, 660) on its side.
    const float s = 720.0f / 1080.0f;
    const Row rows[] = {{{720, 1280}, {720 - 90 * s, 1280 - 90 * s}}, {{1280, 720}, {1280 - 90 * s, 720 - 90 * s}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.window.x << "x" << row.window.y);
        kit.window = row.window;
        kit.Frame();
        EXPECT_NEAR(ok->ScreenRect().Max().x, row.okMax.x, 0.01f);
        EXPECT_NEAR(ok->ScreenRect().Max().y, row.okMax.y, 0.01f);
        EXPECT_NEAR(ok->ScreenRect().size.x, 300 * s, 0.01f);
    }
}

TEST_F(ScreensTest, OnAHighDensityDrawableLayoutAndPressesStayInWindowUnits) {
    auto* button = Add<Button>(root, "Buy", {540, 200});
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });
    // Built by hand because the kit's own frame passes just one size; here the drawable has twice
    // the window's pixels in each direction.
    auto frame = [&] {
        kit.scene.Step(1.0 / 60.0);
        kit.screens.BeginFrame({720, 1280}, {1440, 2560}, 1.0f, 1.0f / 60.0f);
        kit.screens.BuildScene(kit.scene);
        kit.screens.EndFrame();
    };
    frame();
    // 540 * 720 / 1080 = 360, counted in window units; in drawable pixels it would be 720.
    EXPECT_NEAR(button->ScreenRect().size.x, 360.0f, 0.01f);
    // The centre of the window. Read as drawable pixels it would be a quarter of the way in and
    // miss the button, so mixing up the units loses the click.
    kit.Press({360, 640});
    frame();
    kit.Release({360, 640});
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScreensTest, LabelTextSetBetweenFramesIsDrawnInTheNextFrame) {
    auto* label = Add<engine::Label>(root, "Price", {400, 100});
    label->text = "$1";
    kit.Frame();
    // Vertices stand in for drawn characters, so the longer text must give a higher count.
    const int shortText = kit.screens.LastFrameStats().vertices;
    label->text = "$1,500,000";
    label->fontSize = 80;
    kit.Frame();
    EXPECT_GT(kit.screens.LastFrameStats().vertices, shortText);
}

TEST_F(ScreensTest, TheJoystickIsDrawnWhileAPressOnThePlayAreaIsHeld) {
    // The kit connects the joystick to the scene for steering; the screens have to be given it
    // separately before they can draw it.
    kit.screens.SetJoystick(&kit.joystick);
    kit.Frame();
    const int idle = kit.screens.LastFrameStats().vertices;
    // There are no widgets on the screen, so the press goes to the joystick and the extra vertices
    // can only be its own.
    kit.Press({200, 1000});
    kit.Frame();
    EXPECT_GT(kit.screens.LastFrameStats().vertices, idle);
}

TEST_F(ScreensTest, TwoScreensInstancesKeepTheirOwnState) {
    auto* button = Add<Button>(root, "Buy", {400, 200});
    engine::Screens other;
    other.BeginFrame({1280, 720}, 1.0f, 0.016f);
    // If the two shared any current-frame state, this would disturb the other's frame or leave its
    // button in the wrong one.
    kit.Frame();  // interleaved with the other's open frame
    other.EndFrame();
    EXPECT_EQ(kit.Press(Centre(*button)), kScreens);
    // The same press means nothing to the second instance, which has no widgets under it.
    EXPECT_FALSE(other.Input().Consume(engine::InputEvent{engine::InputEvent::Type::PointerDown, Centre(*button)}));
}

// --- the sample screen ----------------------------------------------------------

/// Counts clicks of a button it references by field, subscribing by reference.
class ClickCounter : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ClickCounter";
    // The name given here is the key under which the scene file names the button to refer to.
    static void RegisterFields(engine::Fields<ClickCounter>& f) { f.Add("button", &ClickCounter::button); }
    engine::Ref<Button> button;
    int clicks = 0;
    void OnStart() override {
        // The reference may be empty, and then there is nothing to subscribe to. Passing the
        // component itself ties the subscription to its lifetime, so no handle is kept.
        if (button) button->onClick.Subscribe(*this, &ClickCounter::Count);
    }
    void Count() { ++clicks; }
};

TEST(SampleScreen, LoadsFromContentAndAComponentReferencingItsButtonHearsTheClick) {
    ScreenTestKit kit;
    engine::ComponentRegistry registry;
    // The types have to be registered before loading, because the loader finds components by the
    // names in the file.
    engine::RegisterScreenComponents(registry);
    registry.Register<ClickCounter>();
    engine::SceneLoader loader(registry, LAYOVER_CONTENT_DIR "/prefabs");
    const auto result = loader.LoadFile(LAYOVER_CONTENT_DIR "/scenes/ui_sample.json", kit.scene);
    // The message is evaluated only when the check fails, so front() is not called on the empty
    // list of a clean load.
    ASSERT_TRUE(result.Ok()) << result.errors.front();
    // Loaded into the same scene as the sample, so that the path can reach a button from the
    // earlier file.
    const auto counterLoad = loader.LoadText(
        R"({"objects": [{"name": "Counter", "components": [
            {"type": "ClickCounter", "button": "/SampleScreen/Card/Start"}]}]})",
        "counter.json", kit.scene);
    ASSERT_TRUE(counterLoad.Ok()) << counterLoad.errors.front();
    SceneObject* counterObject = kit.scene.Find("Counter");
    auto* counter = counterObject->GetComponent<ClickCounter>();
    auto* start = kit.scene.Find("SampleScreen/Card/Start")->GetComponent<Button>();
    // Compares addresses: the reference must lead to the very button in the scene.
    ASSERT_EQ(counter->button.Get(), start);

    kit.Frame();
    // This count belongs to ui_sample.json; adding or removing a visible widget there means
    // changing it here.
    EXPECT_EQ(kit.screens.LastFrameStats().widgetsDrawn, 11);
    const glm::vec2 at = start->ScreenRect().Center();
    kit.Press(at);
    kit.Frame();
    kit.Release(at);
    kit.Frame();
    EXPECT_EQ(counter->clicks, 1);

    // Destroyed without unsubscribing first, followed by a frame so that the removal has taken
    // effect before the button is clicked again.
    kit.scene.Destroy(counterObject);
    kit.Frame();
    kit.Press(at);
    kit.Frame();
    kit.Release(at);
    kit.Frame();  // the freed counter is not called
    // The listener is really gone from the list, not merely skipped when the click fires.
    EXPECT_EQ(start->onClick.Count(), 0u);
}

}  // namespace
