/*
 * Feeds hand-made SDL events to a real window on SDL's offscreen driver and checks the input
 * events that come out. Tests that need the window open it through OPEN_OR_SKIP, then pass events
 * to Translate, which pushes them into SDL's queue and polls them back. Finger ids and focus state
 * live in the window, so later Translate calls on one window build on earlier ones. Other tests
 * cover opening without a display, pausing clocks when focus is lost, and fitting a window's size
 * to the screen.
 */
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/platform/Window.h"
#include "engine/time/Clock.h"

namespace {

using engine::InputEvent;
using engine::Window;
using Type = InputEvent::Type;

// Returns null when the window cannot be opened, which lets OPEN_OR_SKIP skip the test.
// allowHeadlessDriver is needed because Open otherwise reports the offscreen driver as no display.
std::unique_ptr<Window> OpenOffscreen() {
    engine::WindowOptions options;
    options.size = {400, 300};
    options.hidden = true;
    options.vsync = false;
    options.videoDriver = "offscreen";
    options.allowHeadlessDriver = true;
    return Window::Open(options).window;
}

// Pushes `events` through SDL's queue and returns what the window makes of them.
std::vector<InputEvent> Translate(Window& window, std::initializer_list<SDL_Event> events) {
    std::vector<InputEvent> out;
    window.PollEvents(out);  // whatever opening the window queued
    out.clear();
    // SDL_PushEvent copies the event, so handing it the loop's own copy is enough; the queue keeps
    // the order of the list.
    for (SDL_Event e : events) SDL_PushEvent(&e);
    window.PollEvents(out);
    return out;
}

// SDL gives touch positions as fractions of the window, so x and y run from 0 to 1 here and not in
// pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Mouse positions are in window coordinates, unlike those of fingers. Passing SDL_TOUCH_MOUSEID as
// `which` marks the event as one that SDL made up from a touch.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event KeyPress(SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scancode;
    return e;
}

SDL_Event WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and the test would run on with a null window.
#define OPEN_OR_SKIP(window)                                                  \
    std::unique_ptr<Window> window = OpenOffscreen();                         \
    if (!window) GTEST_SKIP() << "no GL context on SDL's offscreen driver"

TEST(Window, TouchesBecomePointersInPixelsWithOneIdPerFinger) {
    OPEN_OR_SKIP(window);
    const auto events = Translate(*window, {Finger(SDL_FINGERDOWN, 70, 0.5f, 0.25f),
                                            Finger(SDL_FINGERDOWN, 71, 0.1f, 0.1f),
                                            Finger(SDL_FINGERMOTION, 70, 0.6f, 0.5f),
                                            Finger(SDL_FINGERUP, 70, 0.6f, 0.5f)});
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, Type::PointerDown);
    // On the 400 x 300 window, 0.5 * 400 = 200 and 0.25 * 300 = 75.
    EXPECT_EQ(events[0].position, glm::vec2(200, 75));
    EXPECT_EQ(events[0].pointerId, 1);
    EXPECT_EQ(events[1].pointerId, 2);
    EXPECT_EQ(events[2].type, Type::PointerMove);
    EXPECT_EQ(events[2].pointerId, 1);
    EXPECT_EQ(events[3].type, Type::PointerUp);
    EXPECT_EQ(events[3].pointerId, 1);
    // The released id is free again for the next touch.
    EXPECT_EQ(Translate(*window, {Finger(SDL_FINGERDOWN, 99, 0, 0)}).at(0).pointerId, 1);
}

TEST(Window, LeftMouseButtonIsPointerZeroAndTouchEchoesAreDropped) {
    OPEN_OR_SKIP(window);
    const auto events = Translate(*window, {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                                            Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20),
                                            Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40, SDL_TOUCH_MOUSEID),
                                            Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40)});
    // The right button and the touch echo yield nothing. The echo shares its position with the
    // real release, so only the count shows that it was dropped.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Type::PointerDown);
    EXPECT_EQ(events[0].pointerId, 0);
    EXPECT_EQ(events[0].position, glm::vec2(10, 20));
    EXPECT_EQ(events[1].type, Type::PointerUp);
    EXPECT_EQ(events[1].position, glm::vec2(30, 40));
}

TEST(Window, KeysAreNamedByPosition) {
    OPEN_OR_SKIP(window);
    // The system's back button arrives as Escape, and a key without a name of its own, such as Q,
    // still produces an event as Other.
    const struct {
        SDL_Scancode scancode;
        engine::Key key;
    } rows[] = {{SDL_SCANCODE_W, engine::Key::W},         {SDL_SCANCODE_D, engine::Key::D},
                {SDL_SCANCODE_LEFT, engine::Key::Left},   {SDL_SCANCODE_F11, engine::Key::F11},
                {SDL_SCANCODE_AC_BACK, engine::Key::Escape}, {SDL_SCANCODE_Q, engine::Key::Other}};
    for (const auto& row : rows) {
        SCOPED_TRACE(SDL_GetScancodeName(row.scancode));
        const auto events = Translate(*window, {KeyPress(row.scancode)});
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, Type::KeyDown);
        EXPECT_EQ(events[0].key, row.key);
    }
}

TEST(Window, TypedTextArrivesWhole) {
    OPEN_OR_SKIP(window);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Each \xC3\xA9 pair is one character in UTF-8, so handling the text byte by byte would split
    // it.
    std::strcpy(text.text.text, "\xC3\xA9t\xC3\xA9");
    const auto events = Translate(*window, {text});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, Type::Text);
    EXPECT_STREQ(events[0].text, "\xC3\xA9t\xC3\xA9");
}

TEST(Window, LosingFocusAndMinimisingIsOneTripToTheBackground) {
    OPEN_OR_SKIP(window);
    // SDL may report both events for one minimise; a second FocusLost would look like another
    // departure to the code that pauses and saves.
    const auto away = Translate(*window, {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    ASSERT_EQ(away.size(), 1u);
    EXPECT_EQ(away[0].type, Type::FocusLost);
    EXPECT_TRUE(Translate(*window, {WindowEvent(SDL_WINDOWEVENT_RESTORED)}).empty()) << "restored but still unfocused";
    const auto back = Translate(*window, {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].type, Type::FocusGained);
}

TEST(Window, ResizesReportTheDrawableAndClosingReportsQuit) {
    OPEN_OR_SKIP(window);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The size event is zeroed apart from its kind, so the reported size has to be read from the
    // window and not from the event's own fields.
    const auto events = Translate(*window, {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), quit});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Type::Resized);
    EXPECT_EQ(events[0].size, window->DrawableSize());
    EXPECT_EQ(events[1].type, Type::Quit);
}

TEST(Window, ReportsItsSizesAndContext) {
    OPEN_OR_SKIP(window);
    EXPECT_EQ(window->Size(), glm::ivec2(400, 300));
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(400, 300));
    EXPECT_FLOAT_EQ(window->PixelScale(), 1.0f);
    EXPECT_GE(window->DpiScale(), 1.0f);
    EXPECT_EQ(window->VideoDriver(), "offscreen");
}

TEST(Window, HeadlessDriversCountAsNoDisplayUnlessAllowed) {
    for (const char* driver : {"dummy", "offscreen"}) {
        SCOPED_TRACE(driver);
        engine::WindowOptions options;
        options.hidden = true;
        // allowHeadlessDriver keeps its default here, unlike in OpenOffscreen. Asking for such a
        // driver by name is not enough, and the error must name it.
        options.videoDriver = driver;
        const Window::OpenResult result = Window::Open(options);
        EXPECT_EQ(result.window, nullptr);
        EXPECT_TRUE(result.noDisplay);
        EXPECT_NE(result.error.find(driver), std::string::npos) << result.error;
    }
}

// Restores an environment variable when it goes.
class ScopedEnv {
public:
    // Copies the old value into a string, because the pointer from getenv may not survive the
    // setenv or unsetenv that follows. A null `value` unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // below do.
    const char* name_;
    // Empty means the variable was not set before, which differs from being set to an empty
    // string: the destructor then unsets it.
    std::optional<std::string> old_;
};

TEST(Window, WithoutXOrWaylandItSaysThereIsNoDisplayAtOnce) {
    // SDL_VIDEODRIVER is cleared too, since a driver chosen there could open a window without any
    // display.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
    const Window::OpenResult result = Window::Open(engine::WindowOptions{});
    EXPECT_EQ(result.window, nullptr);
    EXPECT_TRUE(result.noDisplay);
}

TEST(FocusPause, BackgroundStopsGameTimeSavesOnceAndComingBackRestoresIt) {
    engine::Clock game, kept;
    // The two clocks start with different scales, so restoring one shared value to both would fail
    // the checks below.
    game.timeScale = 1.5f;
    kept.timeScale = 1.0f;
    int saves = 0;
    const auto save = [&saves] { ++saves; };
    engine::FocusPause pause;
    const std::vector<engine::Clock*> clocks = {&game, &kept};
    pause.Handle(InputEvent{Type::FocusLost}, clocks, save);
    EXPECT_EQ(game.timeScale, 0.0f);
    EXPECT_EQ(kept.timeScale, 0.0f);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(pause.Paused());
    // Both scales are 0 by now. Storing them again would overwrite 1.5 and 1.0, and the game would
    // stay frozen after coming back.
    pause.Handle(InputEvent{Type::FocusLost}, clocks, save);
    EXPECT_EQ(saves, 1) << "still away: no second save";
    pause.Handle(InputEvent{Type::FocusGained}, clocks, save);
    EXPECT_EQ(game.timeScale, 1.5f) << "the scale from before, not a second 0";
    EXPECT_EQ(kept.timeScale, 1.0f);
    EXPECT_FALSE(pause.Paused());
}

TEST(FocusPause, ComingBackWithoutHavingLeftChangesNothing) {
    engine::Clock game;
    game.timeScale = 0.5f;
    engine::FocusPause pause;
    // Nothing was stored, so a gain of focus must not write a default scale over 0.5. No save
    // callback is needed.
    pause.Handle(InputEvent{Type::FocusGained}, {&game}, nullptr);
    pause.Handle(InputEvent{Type::PointerDown}, {&game}, nullptr);
    EXPECT_EQ(game.timeScale, 0.5f);
}

TEST(FocusPause, ASceneLoadedWhileAwayTakesTheScaleOfTheOneItReplaced) {
    engine::Clock before, after;
    before.timeScale = 2.0f;
    engine::FocusPause pause;
    pause.Handle(InputEvent{Type::FocusLost}, {&before}, nullptr);
    after.timeScale = 0.0f;  // the scene manager carries the paused scale over
    // This list holds a different clock from the one that was paused, so the stored scale cannot
    // be tied to a clock's address.
    pause.Handle(InputEvent{Type::FocusGained}, {&after}, nullptr);
    EXPECT_EQ(after.timeScale, 2.0f);
}

}  // namespace

TEST(Window, APhoneShapedWindowShrinksToFitAShorterDisplayKeepingItsShape) {
    struct Case {
        glm::ivec2 size, room, expected;
    };
    // The expected sizes leave 48 pixels of the display free. With 1280 x 800 the height is the
    // limit: 800 - 48 = 752, and 752 * 720 / 1280 = 423. With 1024 x 600 it is the width: 1024 -
    // 48 = 976, and 976 * 720 / 1280 = 549, which is within 600 - 48 = 552.
    const Case cases[] = {
        {{720, 1280}, {1280, 800}, {423, 752}},    // a laptop screen: the upright phone is cut down to its height
        {{720, 1280}, {2560, 1440}, {720, 1280}},  // it fits: unchanged
        {{1280, 720}, {1024, 600}, {976, 549}},    // lying down, on a small screen
        {{720, 1280}, {0, 0}, {720, 1280}},        // no display size known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room.x << "x" << c.room.y);
        const glm::ivec2 fit = engine::Window::FitInside(c.size, c.room);
        EXPECT_EQ(fit, c.expected);
        // The tolerance allows for sides rounded to whole pixels.
        EXPECT_NEAR(static_cast<double>(fit.x) / fit.y, static_cast<double>(c.size.x) / c.size.y, 0.01);
    }
}
