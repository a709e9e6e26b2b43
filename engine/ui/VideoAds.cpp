#include "engine/ui/VideoAds.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kReferenceShortSide = 1080.0f;  // the overlay is laid out like a 1080-wide phone screen
constexpr float kCloseSize = 110.0f;            // reference pixels
constexpr float kCloseMargin = 40.0f;           // reference pixels
constexpr float kMinTouchDp = 48.0f;

// Calls `listener`'s callback `which` when the listener is still there and has it set.
template <class Callback, class... Args>
void Tell(const std::weak_ptr<AdListener>& listener, Callback AdListener::*which, const Args&... args) {
    // The lock keeps the listener alive for the whole callback; if it is already gone the report
    // is dropped silently.
    std::shared_ptr<AdListener> target = listener.lock();
    if (target && target.get()->*which) (target.get()->*which)(args...);
}

}  // namespace

void VideoAds::Initialize(const std::string&, bool, std::weak_ptr<AdListener> listener) {
    if (!IsSupported()) {
        Queue(0.0, [listener] {
            Tell(listener, &AdListener::onInitializationFailed, AdError::NotSupported, std::string("no ads on this device"));
        });
        return;
    }
    Queue(0.0, [this, listener] {
        // Set before the listener is told, so a Load made from inside onInitialized is accepted.
        initialized_ = true;
        Tell(listener, &AdListener::onInitialized);
    });
}

void VideoAds::Load(const std::string& placementId, std::weak_ptr<AdListener> listener) {
    auto fail = [this, placementId, listener](AdError error, std::string message) {
        // Even an immediate refusal goes through the queue, so the listener is not called back
        // from inside Load.
        Queue(0.0, [=] { Tell(listener, &AdListener::onLoadFailed, placementId, error, message); });
    };
    if (!IsSupported()) return fail(AdError::NotSupported, "no ads on this device");
    if (!initialized_) return fail(AdError::NotInitialized, "the ad service is not initialised");
    if (mode_ == VideoAdMode::FailLoad) {
        Queue(kLoadSeconds, [=] {
            Tell(listener, &AdListener::onLoadFailed, placementId, AdError::NoFill, std::string("no video to load"));
        });
        return;
    }
    Queue(kLoadSeconds, [this, placementId, listener] {
        // A set holds the placements, so loading one twice before showing it still allows one
        // show.
        loaded_.insert(placementId);
        Tell(listener, &AdListener::onLoaded, placementId);
    });
}

void VideoAds::Show(const std::string& placementId, std::weak_ptr<AdListener> listener) {
    auto fail = [this, placementId, listener](AdError error, std::string message) {
        Queue(0.0, [=] { Tell(listener, &AdListener::onShowFailed, placementId, error, message); });
    };
    if (!IsSupported()) return fail(AdError::NotSupported, "no ads on this device");
    if (showing_) return fail(AdError::ShowFailed, "a video is already playing");
    // The erase both tests for the load and spends it. It comes after the check for a playing
    // video, so a show refused for that reason leaves the load usable.
    if (loaded_.erase(placementId) == 0) return fail(AdError::NotLoaded, "the placement was not loaded");
    showing_ = true;
    shownAt_ = now_;
    placement_ = placementId;
    viewer_ = listener;
    closePressed_ = false;
    // The delayed failure carries its own show number: if show 1 is skipped and show 2 is playing
    // when the report falls due, 1 no longer equals show_ and show 2 plays on.
    const uint64_t show = ++show_;
    Queue(0.0, [placementId, listener] { Tell(listener, &AdListener::onShowStart, placementId); });
    if (mode_ == VideoAdMode::FailShow)
        Queue(kFailShowSeconds, [this, show] {
            if (show == show_ && showing_) FailShow();
        });
}

void VideoAds::Tick(float realSeconds) {
    // A game in the background plays no video: it would end and restart the game unseen.
    if (suspended_) return;
    now_ += std::max(realSeconds, 0.0f);
    // Runs before nextReport_ is read, so the completion it queues goes out in this same tick.
    if (showing_ && now_ - shownAt_ >= kVideoSeconds) Finish(true);
    // Only what was asked before this tick is answered now, in the order it fell due.
    const uint64_t asked = nextReport_;
    // Due reports are moved out before any runs, because a callback may call Load or Show, which
    // appends to reports_ and would invalidate the iterator.
    std::vector<Report> due;
    for (auto it = reports_.begin(); it != reports_.end();) {
        if (it->seq < asked && it->due <= now_ + 1e-9) {
            due.push_back(std::move(*it));
            it = reports_.erase(it);
        } else {
            ++it;
        }
    }
    // After a long tick a report due at 0.1 runs before one due at 0.4, even if asked for later.
    // Equal times keep the order of asking.
    std::stable_sort(due.begin(), due.end(), [](const Report& a, const Report& b) { return a.due < b.due; });
    for (Report& report : due) report.run();
}

void VideoAds::Skip() {
    if (showing_) Finish(false);
}

VideoAdView VideoAds::View() const {
    VideoAdView view;
    view.showing = showing_;
    view.length = kVideoSeconds;
    view.seconds = showing_ ? static_cast<float>(now_ - shownAt_) : 0.0f;
    // The small subtraction keeps rounding from showing a second too many: after 1 s, a remainder
    // of 4.00001 still reads 4, not 5.
    view.secondsLeft = std::max(0, static_cast<int>(std::ceil(view.length - view.seconds - 1e-4f)));
    view.closePressed = closePressed_;
    return view;
}

UiRect VideoAds::CloseButtonRect(glm::vec2 window, float dp) {
    const float unit = std::min(window.x, window.y) / kReferenceShortSide;
    // The dp minimum wins on small, dense windows: 540x960 at dp 2 gives unit 0.5 and side max(55,
    // 96) = 96, placed at x = 540 - 20 - 96 = 424. At 1080x1920 and dp 1 the side is 110.
    const float side = std::max(kCloseSize * unit, kMinTouchDp * dp);
    const float margin = kCloseMargin * unit;
    return UiRect{{window.x - margin - side, margin}, {side, side}};
}

void VideoAds::SetWindow(glm::vec2 window, float dp) {
    window_ = window;
    dp_ = dp > 0.0f ? dp : 1.0f;
}

bool VideoAds::Consume(const InputEvent& event) {
    using T = InputEvent::Type;
    if (event.type == T::FocusLost || event.type == T::FocusGained) {
        suspended_ = event.type == T::FocusLost;
        return false;
    }
    // Releases of presses and keys that began before the video go on to their
    // owners, so nothing stays held down once it ends.
    if (event.type == T::PointerUp) {
        // Looked up before the showing_ test, so the release of a press taken here is swallowed
        // even if the video has ended meanwhile.
        const bool ours = pressedHere_.erase(event.pointerId) > 0;
        // The skip waits for the release, so sliding off the button before lifting cancels it.
        if (ours && closePressed_ && showing_ && OnClose(event.position)) Skip();
        if (ours) closePressed_ = false;
        return ours;
    }
    if (!showing_) return false;
    switch (event.type) {
        case T::PointerDown:
            pressedHere_.insert(event.pointerId);
            closePressed_ = OnClose(event.position);
            return true;
        case T::KeyDown:
            // The key is still taken after Skip has ended the video, so the Escape does not reach
            // the handlers behind.
            if (event.key == Key::Escape) Skip();
            return true;
        case T::PointerMove:
        case T::Text:
            return true;
        default:
            return false;  // key releases, focus, size and quit
    }
}

void VideoAds::Queue(double delay, std::function<void()> run) {
    reports_.push_back(Report{now_ + delay, nextReport_++, std::move(run)});
}

void VideoAds::Finish(bool completed) {
    // Cleared before the report runs, so the listener may start another loaded video from
    // onShowComplete.
    showing_ = false;
    closePressed_ = false;
    const AdCompletion end = completed ? AdCompletion::Completed : AdCompletion::Skipped;
    // Listener and placement are copied into the report, since a new Show may overwrite the
    // members before it runs.
    Queue(0.0, [listener = viewer_, placement = placement_, end] {
        Tell(listener, &AdListener::onShowComplete, placement, end);
    });
}

void VideoAds::FailShow() {
    showing_ = false;
    closePressed_ = false;
    // Reached from a report that Tick is running, so this failure goes out on the following tick.
    Queue(0.0, [listener = viewer_, placement = placement_] {
        Tell(listener, &AdListener::onShowFailed, placement, AdError::ShowFailed, std::string("the video broke off"));
    });
}

bool VideoAds::OnClose(glm::vec2 at) const { return GrowToAtLeast(CloseButtonRect(window_, dp_), kMinTouchDp * dp_).Contains(at); }

}  // namespace engine
