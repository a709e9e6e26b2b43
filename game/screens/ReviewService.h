#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The app store's in-app review service as the rating prompt sees it: a request
// for a review flow, then the launch of that flow, each completing on a later
// frame and possibly with an error. On a phone a platform client implements it;
// on the desktop the in-game RateUsDialog does.

namespace game {

/// One asynchronous step of the review service; the service completes it later.
struct ReviewTask {
    bool done = false;      ///< the step completed (with or without an error)
    std::string error;      ///< what went wrong; empty on success
    int32_t flowId = 0;     ///< a request's result: the flow to launch

    /// Completes the step successfully.
    void Succeed(int32_t flow = 0) {
        flowId = flow;
        done = true;
    }
    /// Completes the step with an error. [Limit: non-empty message]
    void Fail(std::string message) {
        error = std::move(message);
        done = true;
    }
    /// Completed with an error.
    bool Failed() const { return done && !error.empty(); }
};

/// A client of the review service.
class ReviewClient {
public:
    /// Ends the client; steps still pending may never complete.
    virtual ~ReviewClient() = default;
    /// Asks for a review flow; the task completes on a later frame.
    virtual std::shared_ptr<ReviewTask> RequestReviewFlow() = 0;
    /// Launches the flow a completed request returned; the task completes on a later frame.
    virtual std::shared_ptr<ReviewTask> LaunchReviewFlow(const ReviewTask& request) = 0;
};

}  // namespace game
