/*
 * Turns JSON text into an AnimGraph in which names have become indices: transitions point at
 * states by position, conditions at parameters. A GraphReader walks the document from top to
 * bottom, and its helpers add each problem to one shared error list and carry on. The order of
 * reading matters, because parameters must be stored before conditions look them up, and a layer's
 * states before its default state and transitions. Half-read parts may stay in the graph after an
 * error, since a graph with even one error is not handed out.
 */
#include "engine/anim/AnimGraph.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonText.h"

namespace engine {
namespace {

using nlohmann::json;

struct OpName {
    AnimConditionOp op;
    std::string_view text;
};
// TriggerSet has no text here, so a file cannot write it as an op; ReadCondition chooses it from
// the parameter's type.
constexpr OpName kOps[] = {{AnimConditionOp::Equal, "=="},
                           {AnimConditionOp::NotEqual, "!="},
                           {AnimConditionOp::Greater, ">"},
                           {AnimConditionOp::Less, "<"}};

std::string Quoted(std::string_view text) { return "\"" + ShortText(text) + "\""; }

// "/layers/0 'Base'": the element's index, and its name when it has one, so a
// message can be followed in the file either way.
std::string ElementPath(const std::string& where, std::string_view list, size_t index, const json& element) {
    std::string path = where + "/" + std::string(list) + "/" + std::to_string(index);
    auto name = element.is_object() ? element.find("name") : element.end();
    if (element.is_object() && name != element.end() && name->is_string())
        path += " '" + ShortText(name->get<std::string>()) + "'";
    return path;
}

/// Reads one graph file, collecting every problem instead of stopping at the first.
class GraphReader {
public:
    // A reader serves one Read: Result moves the error list out at the end.
    explicit GraphReader(std::string source) : source_(std::move(source)) {}

    AnimGraphLoad Read(std::string_view text) {
        std::string error;
        std::optional<json> parsed = ParseJsonText(text, error);
        if (!parsed) {
            errors_.push_back(source_ + ": " + error);
            return Result(nullptr);
        }
        const json& root = *parsed;
        auto graph = std::make_shared<AnimGraph>();
        // A root that is not an object ends the reading here, as the steps below look up keys in
        // it. Unknown keys do not: they are reported and the rest is still read.
        if (CheckObject(root, "", {"parameters", "layers"})) {
            ReadParams(root, *graph);
            ReadLayers(root, *graph);
        }
        return Result(std::move(graph));
    }

private:
    // The emptiness test has to come before errors_ is moved into the result. Afterwards the
    // caller holds either a graph and no errors, or errors and a null graph.
    AnimGraphLoad Result(std::shared_ptr<AnimGraph> graph) {
        AnimGraphLoad load;
        if (errors_.empty()) load.graph = std::move(graph);
        load.errors = std::move(errors_);
        return load;
    }

    // Builds the message from source, path, key and problem. An unknown default state in the first
    // layer gives `<source>: /layers/0 'Base'.defaultState: unknown state "Run"`. At the root
    // `where` is empty, so the dot is left out, as in `<source>: layers: missing`.
    void Error(const std::string& where, std::string_view key, const std::string& problem) {
        std::string line = source_ + ": " + where;
        if (!key.empty()) line += (where.empty() ? "" : ".") + std::string(key);
        errors_.push_back(line + ": " + problem);
    }

    // An object whose keys are all among `keys`.
    bool CheckObject(const json& node, const std::string& where, std::initializer_list<std::string_view> keys) {
        if (!node.is_object()) {
            Error(where.empty() ? "/" : where, "", "must be an object");
            return false;
        }
        // An unknown key is an error but does not make the result false, so the caller still reads
        // the known keys and one pass reports their problems too.
        for (const auto& [key, value] : node.items()) {
            bool known = false;
            for (std::string_view k : keys) known = known || k == key;
            if (!known) Error(where, ShortText(key), "unknown key");
        }
        return true;
    }

    // Returns a pointer into the parsed document, valid while Read holds `parsed`, or null when
    // the key is absent. Absence is an error just for a required key. The node must have passed
    // CheckObject before.
    const json* Find(const json& node, const std::string& where, std::string_view key, bool required) {
        auto it = node.find(key);
        if (it != node.end()) return &*it;
        if (required) Error(where, key, "missing");
        return nullptr;
    }

    // False means that `out` was left as it was, so a default set by the caller survives. For an
    // optional key false covers both absence and a bad value; the bad value has already been
    // reported.
    bool ReadString(const json& node, const std::string& where, std::string_view key, std::string& out, bool required) {
        const json* value = Find(node, where, key, required);
        if (!value) return false;
        if (!value->is_string() || value->get<std::string>().empty()) {
            Error(where, key, "must be a non-empty string");
            return false;
        }
        out = value->get<std::string>();
        return true;
    }

    // A number within [min, max]; `open` excludes `min` itself. Clip lengths and
    // blends beyond the default `max` (over eleven days) are typing slips.
    void ReadFloat(const json& node, const std::string& where, std::string_view key, float& out, float min, bool open,
                   float max = 1e6f) {
        const json* value = Find(node, where, key, false);
        // An absent key keeps the default in `out`. This is how exitTime stays at -1 for "none":
        // its minimum is 0, so a file cannot write a negative one.
        if (!value) return;
        // Compared as a double: a huge number must not be narrowed to float before the test.
        const double d = value->is_number() ? value->get<double>() : 0.0;
        // With `open` a length of exactly 0 is refused, which later divisions by the length rely
        // on. Without it a blend of 0, a hard cut, passes.
        if (!value->is_number() || !std::isfinite(d) || d < min || (open && d == min) || d > max) {
            Error(where, key,
                  "must be a number " + std::string(open ? "> " : ">= ") + Number(min) + " and <= " + Number(max));
            return;
        }
        out = static_cast<float>(d);
    }

    // An integer that fits 32 bits.
    static bool IsInt32(const json& value) {
        // Unsigned values are tested first in their own type. Read as int64_t,
        // 18446744073709551615 would wrap to -1 and pass the range test below. The parser stores
        // 1.0 as a floating-point number, so it is refused as well.
        if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
        if (!value.is_number_integer()) return false;
        const int64_t v = value.get<int64_t>();
        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }

    // Uses the stream's six significant digits, which keeps limits short in messages: 0 prints as
    // "0" and 1e6 as "1e+06".
    static std::string Number(float f) {
        std::ostringstream s;
        s << f;
        return s.str();
    }

    void ReadBool(const json& node, const std::string& where, std::string_view key, bool& out) {
        const json* value = Find(node, where, key, false);
        if (!value) return;
        if (!value->is_boolean()) {
            Error(where, key, "must be true or false");
            return;
        }
        out = value->get<bool>();
    }

    // Null stands for an absent list and for a value of another type alike. Callers skip the
    // elements in both cases, and an error has been added where one is due.
    const json* ReadList(const json& node, const std::string& where, std::string_view key, bool required) {
        const json* value = Find(node, where, key, required);
        if (value && !value->is_array()) {
            Error(where, key, "must be a list");
            return nullptr;
        }
        return value;
    }

    // --- parameters -------------------------------------------------------------

    void ReadParams(const json& root, AnimGraph& graph) {
        const json* list = ReadList(root, "", "parameters", false);
        if (!list) return;
        for (size_t i = 0; i < list->size(); ++i)
            ReadParam((*list)[i], ElementPath("", "parameters", i, (*list)[i]), graph);
    }

    void ReadParam(const json& node, const std::string& where, AnimGraph& graph) {
        if (!CheckObject(node, where, {"name", "type", "default"})) return;
        AnimParam param;
        std::string type;
        // A bad name does not end the reading, so problems with the type and default are found in
        // the same pass. A bad type does end it, because the check of the default depends on the
        // type.
        const bool named = ReadString(node, where, "name", param.name, true);
        if (!ReadString(node, where, "type", type, true)) return;
        const std::optional<AnimParamType> kind = EnumFromName<AnimParamType>(type);
        if (!kind)
            return Error(where, "type",
                         "unknown type " + Quoted(type) + " (expected one of " + EnumMemberList<AnimParamType>() + ")");
        param.type = *kind;
        ReadParamDefault(node, where, param);
        if (!named) return;
        // The first declaration stays and the second is dropped, so FindParam has one match for a
        // name.
        if (graph.FindParam(param.name) >= 0)
            return Error(where, "name", "parameter " + Quoted(param.name) + " declared twice");
        graph.params.push_back(std::move(param));
    }

    void ReadParamDefault(const json& node, const std::string& where, AnimParam& param) {
        const json* value = Find(node, where, "default", false);
        if (!value) return;
        // Leaves defaultValue at 0, the unset state of a trigger.
        if (param.type == AnimParamType::Trigger) return Error(where, "default", "a trigger has no default");
        if (param.type == AnimParamType::Bool && !value->is_boolean())
            return Error(where, "default", "must be true or false");
        if (param.type == AnimParamType::Int && !IsInt32(*value))
            return Error(where, "default", "must be a 32-bit integer");
        // The type checks above leave a boolean for a Bool and a 32-bit integer for an Int, so the
        // value's own kind selects the right conversion: true becomes 1, and -1 stays -1.
        param.defaultValue = value->is_boolean() ? (value->get<bool>() ? 1 : 0) : value->get<int32_t>();
    }

    // --- layers and states ---------------------------------------------------------

    void ReadLayers(const json& root, AnimGraph& graph) {
        const json* list = ReadList(root, "", "layers", true);
        if (!list) return;
        if (list->empty()) Error("", "layers", "needs at least one layer");
        for (size_t i = 0; i < list->size(); ++i) {
            AnimLayer layer;
            ReadLayer((*list)[i], ElementPath("", "layers", i, (*list)[i]), graph, layer);
            // The layer is stored even when reading it failed, so the layers that follow keep the
            // positions they have in the file.
            graph.layers.push_back(std::move(layer));
        }
    }

    void ReadLayer(const json& node, const std::string& where, const AnimGraph& graph, AnimLayer& layer) {
        if (!CheckObject(node, where, {"name", "mask", "defaultState", "states", "transitions"})) return;
        ReadString(node, where, "name", layer.name, false);
        ReadString(node, where, "mask", layer.mask, false);
        // States come first: the default state and the transitions below are resolved to indices
        // into layer.states.
        ReadStates(node, where, layer);
        std::string defaultState;
        if (ReadString(node, where, "defaultState", defaultState, false)) {
            // FindState gives -1 for an unknown name. The index goes back to 0, the value that
            // also applies when the key is absent, so no negative index stays in the layer.
            layer.defaultState = layer.FindState(defaultState);
            if (layer.defaultState < 0) {
                Error(where, "defaultState", "unknown state " + Quoted(defaultState));
                layer.defaultState = 0;
            }
        }
        const json* transitions = ReadList(node, where, "transitions", false);
        if (!transitions) return;
        for (size_t i = 0; i < transitions->size(); ++i)
            ReadTransition((*transitions)[i], ElementPath(where, "transitions", i, (*transitions)[i]), graph, layer);
    }

    void ReadStates(const json& node, const std::string& where, AnimLayer& layer) {
        const json* list = ReadList(node, where, "states", true);
        if (!list) return;
        if (list->empty()) Error(where, "states", "needs at least one state");
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string path = ElementPath(where, "states", i, (*list)[i]);
            AnimState state;
            // A state without a usable name, or with one already taken, is skipped. Each skip
            // comes with an error, so in a graph that loads the index of a state equals its
            // position in the file.
            if (!ReadState((*list)[i], path, state)) continue;
            if (layer.FindState(state.name) >= 0) {
                Error(path, "name", "state " + Quoted(state.name) + " appears twice in the layer");
                continue;
            }
            layer.states.push_back(std::move(state));
        }
    }

    bool ReadState(const json& node, const std::string& where, AnimState& state) {
        if (!CheckObject(node, where, {"name", "length", "loop", "weight"})) return false;
        const bool named = ReadString(node, where, "name", state.name, true);
        // A state called "Any" could not be named as a source, because ReadStateRef takes that
        // word as the wildcard before it searches the states.
        if (named && state.name == "Any") Error(where, "name", "\"Any\" names every state in transitions");
        // A state without a length is still kept, so transitions naming it read cleanly.
        if (Find(node, where, "length", true)) ReadFloat(node, where, "length", state.length, 0.0f, true);
        ReadBool(node, where, "loop", state.loop);
        ReadFloat(node, where, "weight", state.weight, 0.0f, false, 1.0f);
        return named;
    }

    // --- transitions ------------------------------------------------------------------

    int ReadStateRef(const json& node, const std::string& where, std::string_view key, const AnimLayer& layer,
                     bool allowAny) {
        // Returns a state index, kAnyState (-1), or -2 for a reference that cannot be used. Just
        // "from" allows "Any"; for "to" the word is looked up like an ordinary state name.
        std::string name;
        if (!ReadString(node, where, key, name, true)) return -2;
        if (allowAny && name == "Any") return kAnyState;
        const int index = layer.FindState(name);
        if (index < 0) Error(where, key, "unknown state " + Quoted(name));
        // FindState's -1 must not be passed on: it equals kAnyState and would turn a misspelt
        // source into a transition from every state.
        return index < 0 ? -2 : index;
    }

    void ReadTransition(const json& node, const std::string& where, const AnimGraph& graph, AnimLayer& layer) {
        if (!CheckObject(node, where, {"from", "to", "conditions", "exitTime", "blend"})) return;
        AnimTransition t;
        // Both ends are read before either result is tested, so two wrong names give two errors.
        t.from = ReadStateRef(node, where, "from", layer, true);
        t.to = ReadStateRef(node, where, "to", layer, false);
        ReadFloat(node, where, "exitTime", t.exitTime, 0.0f, false);
        ReadFloat(node, where, "blend", t.blend, 0.0f, false);
        const json* list = ReadList(node, where, "conditions", false);
        // A null list skips the loop. A condition that fails to read is left out of the
        // transition, and its error already keeps the graph from being returned.
        for (size_t i = 0; list && i < list->size(); ++i) {
            AnimCondition c;
            if (ReadCondition((*list)[i], where + "/conditions/" + std::to_string(i), graph, c))
                t.conditions.push_back(c);
        }
        // Without either it would fire at once, and from "Any" in every frame.
        if ((!list || list->empty()) && !node.contains("exitTime"))
            Error(where, "", "needs conditions or an exit time");
        // Keeps -2 out of the stored transitions, where it would be used as an index.
        if (t.from != -2 && t.to != -2) layer.transitions.push_back(std::move(t));
    }

    bool ReadCondition(const json& node, const std::string& where, const AnimGraph& graph, AnimCondition& c) {
        if (!CheckObject(node, where, {"param", "op", "value"})) return false;
        std::string name;
        if (!ReadString(node, where, "param", name, true)) return false;
        // Resolves the name once, at load time, so the animator can read the value by index. This
        // works because ReadParams has run before the layers are read.
        c.param = graph.FindParam(name);
        if (c.param < 0) {
            Error(where, "param", "unknown parameter " + Quoted(name) + " (declare it under \"parameters\")");
            return false;
        }
        const AnimParam& param = graph.params[static_cast<size_t>(c.param)];
        // A trigger has nothing to compare with, so the op follows from the type and a written op
        // or value is an error.
        if (param.type == AnimParamType::Trigger) {
            c.op = AnimConditionOp::TriggerSet;
            if (node.contains("op") || node.contains("value"))
                Error(where, "", "a trigger condition takes no op or value");
            return true;
        }
        return ReadComparison(node, where, param, c);
    }

    bool ReadComparison(const json& node, const std::string& where, const AnimParam& param, AnimCondition& c) {
        // ReadString leaves "==" in place when the key is absent, and also when it is not a
        // string; in that case the error is recorded and the value is still checked.
        std::string op = "==";
        ReadString(node, where, "op", op, false);
        bool known = false;
        for (const OpName& o : kOps)
            if (o.text == op) {
                c.op = o.op;
                known = true;
            }
        const bool isBool = param.type == AnimParamType::Bool;
        // `!known` is tested first because c.op still holds its default when no text matched. A
        // bool takes the two equality ops, since an order between true and false is not offered.
        if (!known || (isBool && c.op != AnimConditionOp::Equal && c.op != AnimConditionOp::NotEqual)) {
            Error(where, "op", "unknown op " + Quoted(op) + (isBool ? " for a bool (== or !=)" : " (==, !=, > or <)"));
            return false;
        }
        const json* value = Find(node, where, "value", true);
        if (!value) return false;
        if (isBool ? !value->is_boolean() : !IsInt32(*value)) {
            Error(where, "value", isBool ? "must be true or false" : "must be a 32-bit integer");
            return false;
        }
        // Bools become 0 or 1, the same form as the parameter values, so one integer comparison
        // serves both types.
        c.value = isBool ? (value->get<bool>() ? 1 : 0) : value->get<int32_t>();
        return true;
    }

    std::string source_;
    // Collected in reading order; an empty list at the end is what lets Result return the graph.
    std::vector<std::string> errors_;
};

}  // namespace

// Exact, case-sensitive search in file order. The -1 for "not found" has the same value as
// kAnyState, so a caller must test it before using it as a transition source.
int AnimLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimGraph::FindParam(std::string_view paramName) const {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == paramName) return static_cast<int>(i);
    return -1;
}

AnimGraphLoad ParseAnimGraph(std::string_view text, const std::string& source) {
    return GraphReader(source).Read(text);
}

AnimGraphLoad LoadAnimGraphFile(const std::string& path) {
    // Binary mode passes the bytes to the parser without newline translation.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // A file that cannot be opened gives an error entry and a null graph, the same shape as a
        // parse failure, so callers have one case to handle.
        AnimGraphLoad load;
        load.errors.push_back(path + ": cannot open the file");
        return load;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseAnimGraph(text.str(), path);
}

}  // namespace engine
