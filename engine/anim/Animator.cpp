/*
 * Plays a shared, read-only AnimGraph for one object. The state of this instance lives in two
 * lists that run parallel to the graph: values_ has one entry for each parameter, layers_ one for
 * each layer, and Restart rebuilds both together. Setters write values_, Step advances the layers
 * and fires transitions on those values, and the readers report the states, times and weights that
 * result. Without a graph both lists are empty, so setters do nothing and readers return neutral
 * values.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/Animators.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Animator::RegisterFields(Fields<Animator>& f) {
    f.Add("controller", &Animator::controller_);  // graph name under content/anim/, without ".json"
}

// --- graph ----------------------------------------------------------------------------

void Animator::SetController(std::string name) {
    controller_ = std::move(name);
    // Remembers which name was last looked up, so OnCreate does not acquire the graph again after
    // SetController has done it.
    resolved_ = controller_;
    graph_ = controller_.empty() ? nullptr : GetScene().GetSystem<Animators>().Acquire(controller_, *this);
    Restart();
}

void Animator::Restart() {
    // Parameters return to their defaults and each layer to its default state; set triggers and
    // running blends are lost.
    values_.clear();
    layers_.clear();
    if (!graph_) return;
    for (const AnimParam& p : graph_->params) values_.push_back(p.type == AnimParamType::Trigger ? 0 : p.defaultValue);
    for (const AnimLayer& layer : graph_->layers) {
        LayerRun run;
        run.current = layer.defaultState;
        layers_.push_back(run);
    }
}

void Animator::OnCreate() {
    // The loader and template copies fill the field before this runs; code that
    // adds the component calls SetController instead.
    if (resolved_ != controller_) SetController(controller_);
}

void Animator::OnEnable() { GetScene().GetSystem<Animators>().Add(*this); }

void Animator::OnDisable() {
    // Uses FindSystem and tests the result, so disabling without an Animators system in the scene
    // is skipped.
    if (Animators* system = GetScene().FindSystem<Animators>()) system->Remove(*this);
}

// --- parameters -------------------------------------------------------------------------

int Animator::ParamIndex(std::string_view name, AnimParamType type) const {
    if (!graph_) return -1;
    const int index = graph_->FindParam(name);
    // A parameter of another type counts as absent. SetInteger on a bool is therefore ignored, and
    // GetBool on an int returns false.
    if (index < 0 || graph_->params[static_cast<size_t>(index)].type != type) return -1;
    return index;
}

void Animator::SetTrigger(std::string_view name) {
    const int i = ParamIndex(name, AnimParamType::Trigger);
    // The trigger stays set over later steps until a transition consumes it, ResetTrigger clears
    // it or the graph restarts.
    if (i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = ParamIndex(name, AnimParamType::Trigger);
    if (i >= 0) values_[static_cast<size_t>(i)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = ParamIndex(name, AnimParamType::Trigger);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = ParamIndex(name, AnimParamType::Bool);
    if (i >= 0) values_[static_cast<size_t>(i)] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParamIndex(name, AnimParamType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

void Animator::SetInteger(std::string_view name, int32_t value) {
    const int i = ParamIndex(name, AnimParamType::Int);
    if (i >= 0) values_[static_cast<size_t>(i)] = value;
}

int32_t Animator::GetInteger(std::string_view name) const {
    const int i = ParamIndex(name, AnimParamType::Int);
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0;
}

// --- stepping ----------------------------------------------------------------------------

void Animator::Step(float seconds) {
    if (!graph_) return;
    // Layers step in order and share values_. A trigger consumed by one layer is already unset
    // when the next layer is tested in the same step.
    for (size_t i = 0; i < layers_.size(); ++i) StepLayer(graph_->layers[i], layers_[i], seconds);
}

void Animator::StepLayer(const AnimLayer& layer, LayerRun& run, float seconds) {
    run.time += seconds;
    if (run.previous >= 0) {
        run.previousTime += seconds;
        run.blendElapsed += seconds;
        // No transition is tested while a blend runs. With a blend of 0.5 s and steps of 0.25 s,
        // the first step returns here; the second reaches 0.5, drops the previous state and tests
        // transitions at once. A layer fires at most one transition in a step.
        if (run.blendElapsed < run.blendDuration) return;
        run.previous = -1;
    }
    if (const AnimTransition* t = ReadyTransition(layer, run)) Fire(run, *t);
}

const AnimTransition* Animator::ReadyTransition(const AnimLayer& layer, const LayerRun& run) const {
    // The test against run.current keeps an "Any" transition from restarting its own target in
    // each step while its conditions hold. The second loop has no such test, so a state may name
    // itself as the target.
    for (const AnimTransition& t : layer.transitions)
        if (t.from == kAnyState && t.to != run.current && CanFire(layer, run, t)) return &t;
    for (const AnimTransition& t : layer.transitions)
        if (t.from == run.current && CanFire(layer, run, t)) return &t;
    return nullptr;
}

bool Animator::CanFire(const AnimLayer& layer, const LayerRun& run, const AnimTransition& t) const {
    // Compares unclamped playback time: with a length of 2 s an exitTime of 0.9 is reached at 1.8
    // s, and 1.5 falls in the second cycle at 3 s. For "Any" the length is that of the current
    // state.
    if (t.exitTime >= 0.0f && run.time / layer.states[static_cast<size_t>(run.current)].length < t.exitTime)
        return false;
    for (const AnimCondition& c : t.conditions) {
        const int32_t v = values_[static_cast<size_t>(c.param)];
        bool holds = false;
        switch (c.op) {
            case AnimConditionOp::TriggerSet:
                holds = v != 0;
                break;
            case AnimConditionOp::Equal:
                holds = v == c.value;
                break;
            case AnimConditionOp::NotEqual:
                holds = v != c.value;
                break;
            case AnimConditionOp::Greater:
                holds = v > c.value;
                break;
            case AnimConditionOp::Less:
                holds = v < c.value;
                break;
        }
        if (!holds) return false;
    }
    // Reached with an empty condition list too, when the exit time alone decides.
    return true;
}

void Animator::Fire(LayerRun& run, const AnimTransition& t) {
    // Triggers are consumed here and not in CanFire, so a transition that fails on a later
    // condition leaves them set.
    for (const AnimCondition& c : t.conditions)
        if (c.op == AnimConditionOp::TriggerSet) values_[static_cast<size_t>(c.param)] = 0;
    // The old state and its time must be saved before current and time are overwritten below.
    // Without a blend previous is -1, so a state being faded out implies a blendDuration above 0.
    run.previous = t.blend > 0.0f ? run.current : -1;
    run.previousTime = run.time;
    run.blendElapsed = 0.0f;
    run.blendDuration = t.blend;
    run.current = t.to;
    run.time = 0.0f;
}

// --- reading the state ---------------------------------------------------------------------

const Animator::LayerRun* Animator::Run(int layer) const {
    // Guards the readers: a layer that passes here is also a valid index into graph_->layers.
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return nullptr;
    return &layers_[static_cast<size_t>(layer)];
}

float Animator::Normalized(int layer, int state, float seconds) const {
    const AnimState& s = graph_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    const float cycles = seconds / s.length;
    // 5 s in a 2 s clip gives 2.5 when it loops, with the whole part counting finished cycles, and
    // 1.0 when it plays once and holds.
    return s.loop ? cycles : std::min(cycles, 1.0f);
}

int Animator::LayerCount() const { return static_cast<int>(layers_.size()); }

bool Animator::IsInState(int layer, std::string_view state) const {
    // Run is tested first because CurrentStateName gives an empty name for a missing layer, which
    // would match an empty argument.
    return Run(layer) && CurrentStateName(layer) == state;
}

std::string_view Animator::CurrentStateName(int layer) const {
    const LayerRun* run = Run(layer);
    if (!run) return {};
    // The view points into the graph's own string and must not outlive the graph.
    return graph_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run->current)].name;
}

float Animator::NormalizedTime(int layer) const {
    const LayerRun* run = Run(layer);
    return run ? Normalized(layer, run->current, run->time) : 0.0f;
}

bool Animator::IsInTransition(int layer) const {
    const LayerRun* run = Run(layer);
    return run && run->previous >= 0;
}

std::string_view Animator::PreviousStateName(int layer) const {
    if (!IsInTransition(layer)) return {};
    return graph_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(Run(layer)->previous)].name;
}

float Animator::PreviousNormalizedTime(int layer) const {
    if (!IsInTransition(layer)) return 0.0f;
    const LayerRun* run = Run(layer);
    return Normalized(layer, run->previous, run->previousTime);
}

float Animator::BlendWeight(int layer) const {
    const LayerRun* run = Run(layer);
    if (!run) return 0.0f;
    if (run->previous < 0) return 1.0f;
    // The current state's share: 0.05 s into a 0.2 s blend gives 0.25. The division is reached
    // just during a blend, when the duration is above 0.
    return std::clamp(run->blendElapsed / run->blendDuration, 0.0f, 1.0f);
}

float Animator::LayerWeight(int layer) const {
    const LayerRun* run = Run(layer);
    if (!run) return 0.0f;
    const auto& states = graph_->layers[static_cast<size_t>(layer)].states;
    const float current = states[static_cast<size_t>(run->current)].weight;
    if (run->previous < 0) return current;
    const float previous = states[static_cast<size_t>(run->previous)].weight;
    // Moves between the two states' weights along the blend: from 1.0 to 0.5, halfway through,
    // gives 1.0 + (0.5 - 1.0) * 0.5 = 0.75.
    return previous + (current - previous) * BlendWeight(layer);
}

std::string_view Animator::LayerMask(int layer) const {
    return Run(layer) ? std::string_view(graph_->layers[static_cast<size_t>(layer)].mask) : std::string_view();
}

}  // namespace engine
