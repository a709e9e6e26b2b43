/*
 * Tests the simulated video ad player by feeding it time and input by hand and comparing the
 * callbacks it makes. Requests are answered on a later Tick, so the tests alternate between asking
 * and playing some frames. A Journal turns the callbacks into lines of text, which makes both
 * their order and any extra call visible. While a video runs it also captures input, and the tests
 * cover which events it keeps and which it passes on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Screens.h"
#include "engine/ui/VideoAds.h"

namespace {

using engine::AdCompletion;
using engine::InputEvent;
using engine::VideoAdMode;
using engine::VideoAds;

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec2 kWindow{720.0f, 1280.0f};

// Records every callback as a line, in the order they came.
struct Journal {
    std::vector<std::string> lines;
    // Declared after lines so that it is released first. The callbacks capture this, so a Journal
    // must stay where it was built and must not be copied.
    std::shared_ptr<engine::AdListener> listener = std::make_shared<engine::AdListener>();
    Journal() {
        listener->onInitialized = [this] { lines.push_back("initialized"); };
        listener->onInitializationFailed = [this](engine::AdError, const std::string&) { lines.push_back("init failed"); };
        listener->onLoaded = [this](const std::string& p) { lines.push_back("loaded " + p); };
        listener->onLoadFailed = [this](const std::string& p, engine::AdError, const std::string&) { lines.push_back("load failed " + p); };
        listener->onShowStart = [this](const std::string& p) { lines.push_back("start " + p); };
        listener->onShowFailed = [this](const std::string& p, engine::AdError, const std::string&) { lines.push_back("show failed " + p); };
        listener->onShowComplete = [this](const std::string& p, AdCompletion c) {
            lines.push_back((c == AdCompletion::Completed ? "completed " : "skipped ") + p);
        };
    }
};

// Steps in whole frames and stops once the time is reached, so Play(ads, kFrame) is exactly one
// Tick.
void Play(VideoAds& ads, float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) ads.Tick(kFrame);
}

// Initialised and loaded, then asked to show.
void StartVideo(VideoAds& ads, Journal& journal) {
    ads.Initialize("game", false, journal.listener);
    Play(ads, kFrame);
    ads.Load("Rewarded", journal.listener);
    Play(ads, VideoAds::kLoadSeconds + 0.05f);
    ads.Show("Rewarded", journal.listener);
    Play(ads, kFrame);
}

TEST(VideoAds, AnswersOnALaterTickNeverInsideTheRequest) {
    VideoAds ads;
    Journal journal;
    ads.Initialize("game", false, journal.listener);
    EXPECT_TRUE(journal.lines.empty());
    ads.Tick(kFrame);
    ads.Load("Rewarded", journal.listener);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"initialized"});
    Play(ads, VideoAds::kLoadSeconds + 0.05f);
    ads.Show("Rewarded", journal.listener);
    // The showing state changes at once, inside Show, while the "start" callback waits for the
    // next Tick.
    EXPECT_TRUE(ads.IsShowing());
    EXPECT_EQ(journal.lines.back(), "loaded Rewarded");
    ads.Tick(kFrame);
    EXPECT_EQ(journal.lines.back(), "start Rewarded");
}

TEST(VideoAds, AVideoCountsDownAndCompletesAfterItsLength) {
    VideoAds ads;
    Journal journal;
    StartVideo(ads, journal);
    EXPECT_EQ(ads.View().secondsLeft, 5);
    Play(ads, 2.5f);
    EXPECT_EQ(ads.View().secondsLeft, 3);
    // Adds two frames to the remaining time so that rounding in the summed frame times cannot
    // leave the video just short of its end.
    Play(ads, VideoAds::kVideoSeconds - 2.5f + 2 * kFrame);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_EQ(journal.lines.back(), "completed Rewarded");
}

TEST(VideoAds, ATapOnTheCloseButtonOrEscapeSkipsAndPressesElsewhereAreSwallowed) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close button");
        VideoAds ads;
        Journal journal;
        // The close button's place depends on the window and the scale, so these must equal the
        // values given to CloseButtonRect below.
        ads.SetWindow(kWindow, 1.0f);
        StartVideo(ads, journal);
        const glm::vec2 middle = kWindow * 0.5f;
        EXPECT_TRUE(ads.Consume(InputEvent{InputEvent::Type::PointerDown, middle}));
        EXPECT_TRUE(ads.Consume(InputEvent{InputEvent::Type::PointerUp, middle}));
        EXPECT_TRUE(ads.IsShowing());
        if (escape) {
            InputEvent key{InputEvent::Type::KeyDown};
            key.key = engine::Key::Escape;
            EXPECT_TRUE(ads.Consume(key));
        } else {
            const glm::vec2 close = VideoAds::CloseButtonRect(kWindow, 1.0f).Center();
            EXPECT_TRUE(ads.Consume(InputEvent{InputEvent::Type::PointerDown, close}));
            EXPECT_TRUE(ads.Consume(InputEvent{InputEvent::Type::PointerUp, close}));
        }
        EXPECT_FALSE(ads.IsShowing());
        // The video closes as soon as it is skipped, but the listener hears of it only on this
        // Tick.
        ads.Tick(kFrame);
        EXPECT_EQ(journal.lines.back(), "skipped Rewarded");
        EXPECT_FALSE(ads.Consume(InputEvent{InputEvent::Type::PointerDown, middle})) << "no video, no capture";
    }
}

// The rule is that a release goes to whoever took the press. Pointer 3 went down before the video,
// so its release passes on; pointer 4 went down on the video, so its release is kept even after
// the skip.
TEST(VideoAds, ReleasesOfWhatWasHeldBeforeTheVideoPassOnSoNothingStaysHeld) {
    VideoAds ads;
    Journal journal;
    StartVideo(ads, journal);
    InputEvent keyUp{InputEvent::Type::KeyUp};
    keyUp.key = engine::Key::W;
    EXPECT_FALSE(ads.Consume(keyUp));
    InputEvent up{InputEvent::Type::PointerUp, kWindow * 0.5f};
    up.pointerId = 3;  // a finger that went down before the video
    EXPECT_FALSE(ads.Consume(up));
    InputEvent down{InputEvent::Type::PointerDown, kWindow * 0.5f};
    down.pointerId = 4;
    EXPECT_TRUE(ads.Consume(down));
    ads.Skip();
    up.pointerId = 4;
    EXPECT_TRUE(ads.Consume(up)) << "the release of a press the video took stays with it";
}

TEST(VideoAds, EachModeAnswersAsItSays) {
    const struct {
        VideoAdMode mode;
        // A failed step does not stop StartVideo from asking for the next, and each request still
        // gets its own answer, so the later failures show up as lines too.
        std::vector<std::string> lines;
    } rows[] = {
        {VideoAdMode::Unsupported, {"init failed", "load failed Rewarded", "show failed Rewarded"}},
        {VideoAdMode::FailLoad, {"initialized", "load failed Rewarded", "show failed Rewarded"}},
        {VideoAdMode::FailShow, {"initialized", "loaded Rewarded", "start Rewarded", "show failed Rewarded"}},
    };
    for (const auto& row : rows) {
        // All rows end in the same line, so the mode's number is what tells them apart in a
        // failure message.
        SCOPED_TRACE(row.lines.back() + " in mode " + std::to_string(static_cast<int>(row.mode)));
        VideoAds ads(row.mode);
        Journal journal;
        StartVideo(ads, journal);
        // Long enough for FailShow to fail after its start; for the other modes it shows that
        // nothing more is reported.
        Play(ads, VideoAds::kFailShowSeconds + 0.1f);
        EXPECT_EQ(journal.lines, row.lines);
        EXPECT_FALSE(ads.IsShowing());
    }
}

TEST(VideoAds, LosingTheWindowsFocusHoldsTheVideo) {
    VideoAds ads;
    Journal journal;
    StartVideo(ads, journal);
    ads.Consume(InputEvent{InputEvent::Type::FocusLost});
    // Twice the video's length passes without focus and it still shows, so time does not count
    // while focus is away. After focus returns, one full length is enough to finish it.
    Play(ads, 2 * VideoAds::kVideoSeconds);
    EXPECT_TRUE(ads.IsShowing());
    ads.Consume(InputEvent{InputEvent::Type::FocusGained});
    Play(ads, VideoAds::kVideoSeconds);
    EXPECT_EQ(journal.lines.back(), "completed Rewarded");
}

TEST(VideoAds, AListenerThatIsGoneHearsNothing) {
    VideoAds ads;
    auto journal = std::make_unique<Journal>();
    StartVideo(ads, *journal);
    // Destroys the lines and the journal's hold on the listener together, so a callback still made
    // through it would write to freed memory.
    journal.reset();
    Play(ads, VideoAds::kVideoSeconds + 0.1f);  // the completion finds nobody; no crash
    EXPECT_FALSE(ads.IsShowing());
}

TEST(VideoAds, TheScreensDrawThePlayingVideoOverEverything) {
    engine::Screens screens;
    VideoAds ads;
    screens.SetVideoAds(&ads);
    // No scene is built in these frames, so any vertices beyond the idle count come from the
    // video.
    auto frame = [&] {
        screens.BeginFrame(glm::ivec2(kWindow), 1.0f, kFrame);
        screens.EndFrame();
        return screens.LastFrameStats().vertices;
    };
    const int idle = frame();
    Journal journal;
    StartVideo(ads, journal);
    EXPECT_GT(frame(), idle + 100);
}

}  // namespace
