/*
 * Plays reward videos: it waits for the consent gate, initialises the ad service, then loads and
 * shows a video and passes the outcome to a waiting reply or to the row in uiUpgrade. The service
 * reports back through listener_, whose callbacks drive the steps after a request. showAsked_ lets
 * one show run at a time while heldPlacement_ keeps a later one, and pausedForVideo_ marks game
 * time as stopped from here. Completed and failed shows both pass through EndShow, which resets
 * these before the outcome is told.
 */
#include "game/effects/AdManager.h"

#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Devices.h"
#include "game/effects/ATT.h"
#include "game/screens/UiUpgrade.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace game {

namespace {

#if defined(__APPLE__) && TARGET_OS_IPHONE
constexpr bool kOnIos = true;
constexpr bool kOnPhone = true;
#elif defined(__ANDROID__)
constexpr bool kOnIos = false;
constexpr bool kOnPhone = true;
#else
constexpr bool kOnIos = false;  // the desktop takes the Android ids; its own service accepts any
constexpr bool kOnPhone = false;
#endif

}  // namespace

void AdManager::RegisterFields(engine::Fields<AdManager>& f) {
    f.Add("iOSGameId", &AdManager::iOSGameId);
    f.Add("androidGameId", &AdManager::androidGameId);
    f.Add("rewardVideoAdId_iOS", &AdManager::rewardVideoAdId_iOS);
    f.Add("rewardVideoAdId_android", &AdManager::rewardVideoAdId_android);
}

void AdManager::OnCreate() {
    GetScene().Publish(this);
    developmentEnvironment = !kOnPhone;
    gameID = kOnIos ? iOSGameId : androidGameId;
    rewardVideoAdId = kOnIos ? rewardVideoAdId_iOS : rewardVideoAdId_android;
    // The listener must exist before OnStart runs the routine that hands it to the service.
    MakeListener();
}

void AdManager::OnDestroy() {
    GetScene().Withdraw(this);
}

void AdManager::OnStart() {
    Object().SetName("AdManager");
    StartRoutine(Initialize());
}

engine::Routine AdManager::Initialize() {
    // The gate is looked up again at each poll, so it may appear after this routine has started.
    // Off a phone the condition holds at once and nothing is waited for.
    auto determined = [this] { return developmentEnvironment || ATT::Determined(GetScene()); };
    while (!determined()) co_await engine::Wait{kGatePollSeconds};
    engine::AdService* service = Service();
    if (!service || !service->IsSupported()) co_return;
    service->Initialize(gameID, false, listener_);
}

// Leaves no reply waiting, so an earned reward goes to the uiUpgrade row. An earlier reply is told
// Failed first; otherwise it would receive this video's outcome.
void AdManager::ShowRewardVideo() {
    Answer(VideoOutcome::Failed);
    if (engine::AdService* service = Service()) service->Load(rewardVideoAdId, listener_);
}

void AdManager::ShowRewardVideo(VideoReply reply) {
    Answer(VideoOutcome::Failed);
    engine::AdService* service = Service();
    if (!service || !service->IsSupported()) {
        if (reply) reply(VideoOutcome::Failed);
        return;
    }
    // Stored before Load, so that a failure reported during that call already finds the reply.
    reply_ = std::move(reply);
    service->Load(rewardVideoAdId, listener_);
}

// Tells the waiting reply, if any, and forgets it; false when nobody waited.
bool AdManager::Answer(VideoOutcome outcome) {
    // Emptied before the call, because the reply may ask for another video: the new reply it
    // stores must not be wiped, nor the old one told twice.
    VideoReply reply = std::exchange(reply_, VideoReply());
    if (!reply) return false;
    reply(outcome);
    return true;
}

engine::AdService* AdManager::Service() const {
    const engine::Devices* devices = GetScene().FindSystem<engine::Devices>();
    return devices ? devices->ads : nullptr;
}

// The service holds the listener weakly, so nothing reaches a manager that is gone.
void AdManager::MakeListener() {
    listener_ = std::make_shared<engine::AdListener>();
    listener_->onInitialized = [this] { isInitialized = true; };
    listener_->onLoaded = [this](const std::string& placement) { OnLoaded(placement); };
    listener_->onShowStart = [this](const std::string&) { OnShowStart(); };
    // A show that broke off after it started must not leave the game stopped.
    listener_->onShowFailed = [this](const std::string&, engine::AdError, const std::string&) {
        EndShow();
        Answer(VideoOutcome::Failed);
    };
    listener_->onLoadFailed = [this](const std::string&, engine::AdError, const std::string&) {
        Answer(VideoOutcome::Failed);
    };
    listener_->onShowComplete = [this](const std::string& placement, engine::AdCompletion completion) {
        OnShowComplete(placement, completion);
    };
}

// One video at a time: a second request that loads while the first is on is
// shown after it, so every failure or completion belongs to the one show asked for.
void AdManager::OnLoaded(const std::string& placement) {
    engine::AdService* service = Service();
    if (!service) return;
    if (showAsked_) {
        // Only one placement is held; a further load during the same show replaces it.
        heldPlacement_ = placement;
        return;
    }
    showAsked_ = true;
    service->Show(placement, listener_);
}

void AdManager::EndShow() {
    // Cleared before OnLoaded runs below, which would otherwise put the held placement back on
    // hold and not show it.
    showAsked_ = false;
    ResumeGameTime();
    if (heldPlacement_.empty()) return;
    const std::string next = std::exchange(heldPlacement_, std::string());
    OnLoaded(next);
}

void AdManager::OnShowStart() {
    pausedForVideo_ = true;
    GetScene().Time().timeScale = 0.0f;
}

void AdManager::OnShowComplete(const std::string& placement, engine::AdCompletion completion) {
    const bool earned = completion == engine::AdCompletion::Completed && placement == rewardVideoAdId;
    // Read before EndShow, which may start the held video, so the reward goes to the row set when
    // this one completed.
    UiUpgrade* row = uiUpgrade.Get();
    EndShow();
    // A waiting reply takes the outcome alone; the free upgrade is given only when nobody waited,
    // so one video is not rewarded twice.
    if (Answer(earned ? VideoOutcome::Earned : VideoOutcome::NotEarned)) return;
    if (earned && row) row->UpgradeFree();
}

void AdManager::ResumeGameTime() {
    // A show that failed before it started has not stopped the time, so a time scale set elsewhere
    // stays untouched.
    if (!pausedForVideo_) return;
    pausedForVideo_ = false;
    GetScene().Time().timeScale = 1.0f;
}

}  // namespace game
