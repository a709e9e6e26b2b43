#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Enum.h"

namespace engine {

/// The kind of an animation parameter.
enum class AnimParamType : uint8_t { Trigger, Bool, Int };

/// Names of parameter kinds as graph files write them.
template <>
struct EnumNames<AnimParamType> {
    static constexpr std::pair<AnimParamType, std::string_view> kMembers[] = {
        {AnimParamType::Trigger, "trigger"}, {AnimParamType::Bool, "bool"}, {AnimParamType::Int, "int"}};
};

/// How a condition compares its parameter.
enum class AnimConditionOp : uint8_t {
    TriggerSet,  ///< The trigger is set (and is consumed when the transition fires).
    Equal,       ///< Bool or int equals the value.
    NotEqual,    ///< Bool or int differs from the value.
    Greater,     ///< Int is greater than the value.
    Less,        ///< Int is less than the value.
};

/// A named parameter of a graph, shared by all its layers.
struct AnimParam {
    std::string name;                             ///< Unique in the graph.
    AnimParamType type = AnimParamType::Trigger;  ///< Fixed for the graph's life.
    int32_t defaultValue = 0;                     ///< Bools as 0/1; triggers start unset.
};

/// One test on a parameter; a transition fires when all of its conditions hold.
struct AnimCondition {
    int param = 0;  ///< Index into `AnimGraph::params`.
    AnimConditionOp op = AnimConditionOp::TriggerSet;
    int32_t value = 0;  ///< Bools as 0/1; unused for triggers.
};

/// One state of a layer: a clip the renderer plays.
struct AnimState {
    std::string name;     ///< Unique in the layer; never "Any".
    float length = 1.0f;  ///< Clip length in seconds. [Limit: > 0]
    bool loop = true;     ///< Loops, or plays once and holds its last pose.
    float weight = 1.0f;  ///< How much of the layer's pose applies in this state (0: none). [Limit: 0..1]
};

/// Index of "Any" as a transition source.
inline constexpr int kAnyState = -1;

/// A move from one state (or any) to another.
struct AnimTransition {
    int from = kAnyState;                   ///< State index, or kAnyState.
    int to = 0;                             ///< State index.
    std::vector<AnimCondition> conditions;  ///< All must hold.
    float exitTime = -1.0f;                 ///< Normalized time of `from` that must be reached first; < 0: none.
    float blend = 0.0f;                     ///< Cross-fade seconds. [Limit: >= 0]
};

/// A layer: its own current state, played over the layers below it.
struct AnimLayer {
    std::string name;               ///< For messages.
    std::string mask;               ///< Which part of the body the layer poses ("" the whole); read by the renderer.
    int defaultState = 0;           ///< State index the layer starts in.
    std::vector<AnimState> states;  ///< At least one.
    std::vector<AnimTransition> transitions;  ///< In file order; "Any" ones are tried first.

    /// Index of the state with that name, or -1.
    int FindState(std::string_view stateName) const;
};

/// A character kind's animation state graph, read from content/anim/<name>.json.
/// Immutable once loaded and shared by every animator that names it.
struct AnimGraph {
    std::vector<AnimParam> params;  ///< Shared by all layers.
    std::vector<AnimLayer> layers;  ///< At least one.

    /// Index of the parameter with that name, or -1.
    int FindParam(std::string_view paramName) const;
};

/// The outcome of reading a graph: the graph, or every problem found.
struct AnimGraphLoad {
    std::shared_ptr<const AnimGraph> graph;  ///< Null when there are errors.
    std::vector<std::string> errors;         ///< "<source>: <json path> [names].<key>: <problem>".
};

/// Reads a graph from JSON text; `source` names the file in messages.
AnimGraphLoad ParseAnimGraph(std::string_view text, const std::string& source);
/// Reads a graph file.
AnimGraphLoad LoadAnimGraphFile(const std::string& path);

}  // namespace engine

// File format
//
// {
//   "parameters": [{"name": "Run", "type": "trigger"},
//                  {"name": "Carry", "type": "bool", "default": false},
//                  {"name": "SitType", "type": "int", "default": -1}],
//   "layers": [{
//     "name": "Base", "mask": "", "defaultState": "Idle",     (mask optional; default: first state)
//     "states": [{"name": "Idle", "length": 2.0, "loop": true, "weight": 1.0}],
//     "transitions": [{"from": "Idle" | "Any", "to": "Run", "blend": 0.15, "exitTime": 0.9,
//                      "conditions": [{"param": "Run"},                       (trigger)
//                                     {"param": "Carry", "value": true},      (bool, op "==" or "!=")
//                                     {"param": "SitType", "op": ">", "value": 0}]}]  (int: == != > <)
//   }]
// }
// "op" defaults to "==". A transition needs a condition or an exit time. Unknown keys
// are errors, so a misspelt key never silently falls back to a default.
