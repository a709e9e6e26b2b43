#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/autopilot/Goal.h"
#include "game/autopilot/Planner.h"
#include "game/autopilot/ProgressLog.h"
#include "game/autopilot/Walker.h"

namespace engine {
class InputHandler;
class Scene;
struct InputEvent;
}  // namespace engine

namespace game {
class PlayerController;
}

namespace game::autopilot {

/// Where the autopilot's finger goes: presses on buttons to `taps` (the
/// screens' input), joystick drags to `stick`, both as a person's would arrive.
struct Fingers {
    engine::InputHandler* taps = nullptr;
    engine::InputHandler* stick = nullptr;
    glm::vec2 stickAt{640.0f, 360.0f};  ///< where the thumb goes down, window pixels
    float dragPixels = 160.0f;          ///< how far it drags: past the joystick's full strength
};

/// Plays the game as a person would: every frame it asks the planner for the
/// next goal when the last one is done, walks there by joystick along the mesh,
/// stands in the volume until the station has done its part, and presses the
/// panel buttons it needs. It never calls a station. A goal that gets nowhere
/// for 20 s is dropped (with a log line) and left alone for a while.
class Autopilot {
public:
    /// Game seconds a goal may go without progress before it is dropped.
    static constexpr double kStuckSeconds = 20.0;

    explicit Autopilot(Fingers fingers) : fingers_(fingers) {}

    /// Looks at `scene` and moves the finger; call before each frame is stepped.
    void Frame(engine::Scene& scene);
    /// True while a press on a button is under way, so the screens must be built
    /// (a headless run builds them only then).
    bool WantsScreens() const { return goal_.kind == GoalKind::Tap || (goal_.kind == GoalKind::Shop && phase_ == Phase::Press); }
    /// Where the thumb goes down for the joystick (the middle of the window). [pixels]
    void SetStickAt(glm::vec2 at) { fingers_.stickAt = at; }
    /// The run's progression so far.
    const ProgressLog& Progress() const { return progress_; }
    /// The goal under way.
    const Goal& Current() const { return goal_; }

private:
    enum class Phase { StepOut, Walk, Stand, Press };

    void StartGoal(engine::Scene& scene, PlayerController& player);
    void Finish(bool done);
    void CountFailure();
    void Walk(engine::Scene& scene, PlayerController& player, glm::vec3 to);
    void DoEnter(engine::Scene& scene, PlayerController& player);
    void BeginStepOut(engine::Scene& scene, const PlayerController& player);
    bool Touching(const PlayerController& player) const;
    bool Clear(glm::vec3 p, float margin) const;
    bool AtEntry(const PlayerController& player) const;
    void DoReach(engine::Scene& scene, PlayerController& player);
    void DoPress();
    void CheckProgress(const PlayerController& player);
    std::vector<Footprint> Spoilers(const engine::Scene& scene, const PlayerController& player) const;
    bool Inside(const PlayerController& player) const;
    void Steer(glm::vec2 way);
    void Release();
    void Send(engine::InputHandler* to, int type, glm::vec2 at);  // type: an engine::InputEvent::Type

    Fingers fingers_;
    Planner planner_;
    Walker walker_;
    ProgressLog progress_;
    Goal goal_;
    Phase phase_ = Phase::Walk;
    const engine::Scene* scene_ = nullptr;
    double lastSceneTime_ = 0.0;
    double now_ = 0.0;            // game seconds of the run, over reloads
    double phaseSince_ = 0.0;
    double lastProgressAt_ = 0.0;
    float bestRemaining_ = 1e9f;
    int64_t lastProgressValue_ = 0;
    glm::vec3 entry_{0.0f};
    glm::vec3 stepOutTo_{0.0f};
    float bodyRadius_ = 0.4f;
    int retries_ = 0;             // Enter: walks out and in again so far
    size_t button_ = 0;           // Press: the next button of the goal
    int pressStep_ = 0;           // Press: 0 and below count frames the button has shown, 1 down sent, 2+ up sent
    bool fingerDown_ = false;
    glm::vec2 lastOffset_{0.0f};
    glm::vec2 pressAt_{0.0f};
    std::vector<Footprint> spoilers_;  // what the walk keeps clear of, refreshed with the plan
    double spoilersAt_ = -1e9;
    std::map<std::string, std::vector<double>> failures_;  // goal -> run seconds of its failed tries
    std::string carriedOver_;
    std::string objective_;       // what the current goal serves, over its fetch and delivery steps
    double objectiveSince_ = 0.0; // run second of the last payout while pursuing it
    int32_t lastCash_ = 0;     // a goal dropped unfinished keeps its no-progress time if chosen again
};

}  // namespace game::autopilot
