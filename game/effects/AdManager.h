#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/platform/AdService.h"
#include "engine/time/Routine.h"

namespace game {

class UiUpgrade;

/// Connects the game to the device's rewarded-video service: initialises it
/// once the tracking gate has answered, loads and shows a video when an upgrade
/// row asks for a free level, stops game time while the video plays, and grants
/// the level to the row that asked last when, and only when, the video was
/// watched to the end.
class AdManager final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "AdManager";
    /// Scene fields: iOSGameId, androidGameId, rewardVideoAdId_iOS, rewardVideoAdId_android.
    static void RegisterFields(engine::Fields<AdManager>& f);

    /// The scene's manager; null when the scene has none.
    static AdManager* In(const engine::Scene& scene) { return scene.Published<AdManager>(); }

    /// Game seconds between two looks at the tracking gate.
    static constexpr double kGatePollSeconds = 0.25;

    std::string iOSGameId;                ///< the ad service's game id on iOS
    std::string androidGameId;            ///< the ad service's game id on Android (and the desktop)
    std::string rewardVideoAdId_iOS;      ///< the rewarded placement on iOS
    std::string rewardVideoAdId_android;  ///< the rewarded placement on Android (and the desktop)
    engine::Ref<UiUpgrade> uiUpgrade;     ///< the row that receives the next reward; set by the row
    bool isInitialized = false;           ///< the service reported its initialisation complete
    /// Not on a phone: the tracking gate is not waited for. Tests may clear it before the scene starts.
    bool developmentEnvironment = true;

    /// How a video asked for with a reply ended.
    enum class VideoOutcome {
        Earned,     ///< watched to the end
        NotEarned,  ///< closed before the end
        Failed,     ///< no ads here, or the video failed to load or to play
    };
    using VideoReply = std::function<void(VideoOutcome)>;

    /// Loads the rewarded placement; it is shown as soon as it has loaded.
    void ShowRewardVideo();
    /// As above, but the end of the video goes to `reply` (once) instead of an
    /// upgrade row. Without a service, or on a device without ads, `reply` hears
    /// Failed at once. A later request of either kind tells an unanswered `reply` Failed.
    void ShowRewardVideo(VideoReply reply);
    /// The game id of the running platform.
    const std::string& GameId() const { return gameID; }
    /// The rewarded placement of the running platform.
    const std::string& RewardPlacement() const { return rewardVideoAdId; }
    /// True while game time stands still for a video.
    bool PausedForVideo() const { return pausedForVideo_; }

    /// Publishes the instance and picks the running platform's ids.
    void OnCreate() override;
    /// Renames the object "AdManager" and starts the initialisation.
    void OnStart() override;
    /// Withdraws the instance.
    void OnDestroy() override;

private:
    engine::Routine Initialize();
    engine::AdService* Service() const;
    void MakeListener();
    void OnShowStart();
    void OnShowComplete(const std::string& placement, engine::AdCompletion completion);
    void ResumeGameTime();

    std::string gameID;
    std::string rewardVideoAdId;
    void OnLoaded(const std::string& placement);
    void EndShow();
    bool Answer(VideoOutcome outcome);

    std::shared_ptr<engine::AdListener> listener_;
    bool showAsked_ = false;      // a show was asked for and has not ended
    std::string heldPlacement_;   // loaded while another video was on; shown after it
    bool pausedForVideo_ = false;
    VideoReply reply_;            // who hears how the next video ends, instead of uiUpgrade
};

}  // namespace game
