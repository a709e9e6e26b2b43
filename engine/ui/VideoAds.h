#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/platform/AdService.h"
#include "engine/platform/InputEvents.h"
#include "engine/ui/Layout.h"

namespace engine {

/// What the desktop ad service was told to do (the `--ads` switch and tests).
enum class VideoAdMode {
    Normal,       ///< loads, plays its video and reports completed or skipped
    Unsupported,  ///< a device without ads: nothing ever loads or shows
    FailLoad,     ///< every load fails
    FailShow,     ///< a show starts, then breaks off with a failure
};

/// What the overlay draws this frame.
struct VideoAdView {
    bool showing = false;
    float seconds = 0.0f;  ///< real seconds the video has played
    float length = 0.0f;   ///< real seconds until it completes
    int secondsLeft = 0;   ///< the countdown, whole seconds rounded up
    bool closePressed = false;
};

/// The rewarded-video service of the desktop build: a full-screen "video" of a
/// few seconds drawn over the game by the screens, with a countdown and a close
/// button that skips it. Everything runs on real time, since the game's own
/// time stands still while a video plays. Requests are answered from `Tick`,
/// one frame or more after they were made, as a phone's service answers on a
/// later frame. Put it first among the input handlers: while a video plays it
/// takes every press and key.
class VideoAds final : public AdService, public InputHandler {
public:
    static constexpr float kLoadSeconds = 0.4f;        ///< from a load to "loaded". [s, real]
    static constexpr float kVideoSeconds = 5.0f;       ///< a video watched to the end. [s, real]
    static constexpr float kFailShowSeconds = 1.0f;    ///< FailShow: a started video breaks off after this. [s, real]

    explicit VideoAds(VideoAdMode mode = VideoAdMode::Normal) : mode_(mode) {}

    /// Changes what later requests do; a video already playing plays on.
    void SetMode(VideoAdMode mode) { mode_ = mode; }
    VideoAdMode Mode() const { return mode_; }

    bool IsSupported() const override { return mode_ != VideoAdMode::Unsupported; }
    void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<AdListener> listener) override;
    void Load(const std::string& placementId, std::weak_ptr<AdListener> listener) override;
    void Show(const std::string& placementId, std::weak_ptr<AdListener> listener) override;

    /// Advances the service by real seconds: answers due requests and plays the
    /// video. The window loop calls it every frame. [Limit: >= 0]
    void Tick(float realSeconds);
    /// Closes the video as its close button does; reported as skipped on the next tick.
    void Skip();
    /// True while a video covers the screen.
    bool IsShowing() const { return showing_; }
    /// True once `Initialize` was answered successfully.
    bool IsInitialized() const { return initialized_; }
    /// What the overlay draws now.
    VideoAdView View() const;

    /// The close button's rect in a window of `window` pixels at `dp` pixels per dp.
    static UiRect CloseButtonRect(glm::vec2 window, float dp);
    /// The window the overlay is drawn in, for placing presses; the screens set it every frame.
    void SetWindow(glm::vec2 window, float dp);

    /// While a video plays: takes every press, move and key press, and the release
    /// of each press it took; a tap on the close button or Escape skips. Releases of
    /// presses and keys held from before the video pass on. Otherwise takes nothing. Losing the window's
    /// focus holds the service's clock until the focus returns.
    bool Consume(const InputEvent& event) override;

private:
    struct Report {
        double due = 0.0;  // real seconds of the service's clock
        uint64_t seq = 0;  // order of asking
        std::function<void()> run;
    };
    void Queue(double delay, std::function<void()> run);
    void Finish(bool completed);
    void FailShow();
    bool OnClose(glm::vec2 at) const;

    VideoAdMode mode_;
    double now_ = 0.0;  // real seconds ticked
    std::vector<Report> reports_;
    uint64_t nextReport_ = 0;
    bool initialized_ = false;
    std::set<std::string> loaded_;
    bool showing_ = false;
    double shownAt_ = 0.0;
    uint64_t show_ = 0;  // counts shows, so a late failure of an ended one is dropped
    std::string placement_;
    std::weak_ptr<AdListener> viewer_;
    glm::vec2 window_{0.0f};
    float dp_ = 1.0f;
    bool closePressed_ = false;
    bool suspended_ = false;  // the window lost focus: the service's clock stands
    std::set<int> pressedHere_;  // pointers whose press the overlay took
};

}  // namespace engine
