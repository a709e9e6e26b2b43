#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

/// How a rewarded video that played ended.
enum class AdCompletion {
    Completed,  ///< watched to the end: the reward is earned
    Skipped,    ///< closed before the end
    Unknown,    ///< any other end the service reports
};

/// Why an ad step failed.
enum class AdError {
    NotSupported,    ///< this device shows no ads
    NotInitialized,  ///< asked before the service was initialised
    NoFill,          ///< nothing to load for the placement
    NotLoaded,       ///< shown without a completed load
    ShowFailed,      ///< the video could not be shown or broke off
};

/// The callbacks of one ad client. The service calls them on the main thread,
/// from its own frame step, never from inside the call that asked; an empty
/// function is skipped. Placement ids are the ones the request named.
struct AdListener {
    std::function<void()> onInitialized;
    std::function<void(AdError, const std::string& message)> onInitializationFailed;
    std::function<void(const std::string& placement)> onLoaded;
    std::function<void(const std::string& placement, AdError, const std::string& message)> onLoadFailed;
    std::function<void(const std::string& placement)> onShowStart;
    std::function<void(const std::string& placement)> onShowClick;
    std::function<void(const std::string& placement, AdError, const std::string& message)> onShowFailed;
    std::function<void(const std::string& placement, AdCompletion)> onShowComplete;
};

/// A rewarded-video ad service as the game sees it: initialise once, then load
/// a placement and show it. Listeners are held weakly: a client that is gone by
/// the time a step completes simply hears nothing.
class AdService {
public:
    virtual ~AdService() = default;
    /// Whether this device can show ads at all.
    virtual bool IsSupported() const = 0;
    /// Starts the service for `gameId`; reports initialised or failed.
    virtual void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<AdListener> listener) = 0;
    /// Loads `placementId`; reports loaded or failed to load.
    virtual void Load(const std::string& placementId, std::weak_ptr<AdListener> listener) = 0;
    /// Shows a loaded `placementId`; reports start, then completion or failure.
    virtual void Show(const std::string& placementId, std::weak_ptr<AdListener> listener) = 0;
};

}  // namespace engine
