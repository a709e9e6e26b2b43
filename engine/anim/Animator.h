#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimGraph.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

/// Plays a character's animation state graph: game logic sets parameters, the
/// graph picks states per layer, and the renderer reads states, times and weights.
/// Stepped by `Animators` after the per-frame steps, on game time. Semantics are
/// listed at the bottom of this header.
class Animator : public Component {
public:
    static constexpr std::string_view kTypeName = "Animator";
    /// Scene fields: "controller".
    static void RegisterFields(Fields<Animator>& f);

    /// The graph's name: "visitor" reads content/anim/visitor.json.
    const std::string& Controller() const { return controller_; }
    /// Switches to another graph (loaded now, or taken from the cache) and starts it
    /// afresh: default states, default parameter values. "" leaves the animator inert.
    void SetController(std::string name);
    /// The graph in use; null while inert (no controller, or a bad graph file).
    const AnimGraph* Graph() const { return graph_.get(); }

    // --- parameters (unknown names and wrong kinds are ignored) ------------------
    /// Sets a trigger; it stays set until a transition consumes it or it is reset.
    void SetTrigger(std::string_view name);
    /// Clears a trigger.
    void ResetTrigger(std::string_view name);
    /// Whether a trigger is set and not yet consumed.
    bool IsTriggerSet(std::string_view name) const;
    /// Sets a bool parameter.
    void SetBool(std::string_view name, bool value);
    /// The bool's value; false for an unknown name.
    bool GetBool(std::string_view name) const;
    /// Sets an integer parameter.
    void SetInteger(std::string_view name, int32_t value);
    /// The integer's value; 0 for an unknown name.
    int32_t GetInteger(std::string_view name) const;

    // --- state, per layer (an unknown layer reads as "", 0 or false) ------------------
    /// Layers of the graph; 0 while inert.
    int LayerCount() const;
    /// Whether the layer's current state has that name (the target, during a transition).
    bool IsInState(int layer, std::string_view state) const;
    /// The layer's current state: the target as soon as a transition starts.
    std::string_view CurrentStateName(int layer) const;
    /// Time in the current state over its clip length: 0..1 for a one-shot state
    /// (held at 1), cycles for a looping one (2.25: a quarter into the third cycle).
    float NormalizedTime(int layer) const;
    /// Whether the layer is cross-fading from a previous state into the current one.
    bool IsInTransition(int layer) const;
    /// The state being faded out during a transition; "" otherwise.
    std::string_view PreviousStateName(int layer) const;
    /// Normalized time of the state being faded out; 0 when not in transition.
    float PreviousNormalizedTime(int layer) const;
    /// The current state's share of the layer's pose: 0 to 1 across a transition,
    /// 1 otherwise. [Limit: 0..1]
    float BlendWeight(int layer) const;
    /// How much the layer's pose applies over the layers below: the states' weights
    /// mixed by the blend (a "Carry" layer fades in from an empty state). [Limit: 0..1]
    float LayerWeight(int layer) const;
    /// The body part the layer poses ("" the whole body), for the renderer.
    std::string_view LayerMask(int layer) const;

    /// Resolves the authored controller.
    void OnCreate() override;
    /// Joins the scene's stepping.
    void OnEnable() override;
    /// Leaves the stepping; state and parameters are kept.
    void OnDisable() override;

private:
    friend class Animators;

    struct LayerRun {
        int current = 0;
        float time = 0.0f;  // seconds in the current state
        int previous = -1;  // state fading out, or -1
        float previousTime = 0.0f;
        float blendElapsed = 0.0f;
        float blendDuration = 0.0f;
    };

    /// Advances every layer by `seconds` of game time; called by Animators.
    void Step(float seconds);
    void StepLayer(const AnimLayer& layer, LayerRun& run, float seconds);
    const AnimTransition* ReadyTransition(const AnimLayer& layer, const LayerRun& run) const;
    bool CanFire(const AnimLayer& layer, const LayerRun& run, const AnimTransition& t) const;
    void Fire(LayerRun& run, const AnimTransition& t);
    void Restart();
    const LayerRun* Run(int layer) const;
    int ParamIndex(std::string_view name, AnimParamType type) const;
    float Normalized(int layer, int state, float seconds) const;

    std::string controller_;
    std::shared_ptr<const AnimGraph> graph_;
    std::string resolved_;         // the controller name `graph_` was looked up for
    std::vector<int32_t> values_;  // per graph parameter; bools and triggers as 0/1
    std::vector<LayerRun> layers_;
};

}  // namespace engine

// Semantics
//
// Step order, per layer from 0 up, once per frame: the current state's time (and
// during a transition the fading state's time and the blend) advance by the frame's
// game time; a transition whose blend is over ends; then, unless still blending,
// the first transition that can fire does: "Any" transitions first, then those of
// the current state, each in file order. At most one transition per layer per frame.
//
// The current state is the target as soon as a transition starts, so asking
// "already in Run?" right after a Run trigger fired says yes and the trigger is not
// set again. No transition starts while a layer is blending; conditions are looked
// at again when the blend ends (a trigger set meanwhile waits).
//
// A trigger is consumed by the transition it fires (in the first layer that uses
// it). A trigger that fires nothing stays set until it fires something later or is
// reset: set "Run" only when not already in Run.
//
// "Any" transitions never restart the state already current; a transition written
// from a state to itself does restart it.
//
// Time scale 0 freezes everything: no time passes and no transition fires, although
// parameters may still be set. A disabled animator keeps its state and parameters.
//
// A graph that fails to load is reported once per file (naming the file, the place
// in it and the animator's controller field); animators naming it stay inert.
