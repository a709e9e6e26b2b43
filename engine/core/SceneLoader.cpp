/*
 * Builds a scene from JSON text in stages and gathers errors as it goes instead of stopping at the
 * first. Builder walks the document, creating objects and components, reading fields through
 * JsonFieldInput and expanding prefabs in place. Object references are only queued meanwhile, as
 * their targets may come later in the file; ResolveRefs fills them in queue order, and
 * CheckRequired then looks for required ones still unset. The stages share one LoadContext, whose
 * error list is that of the result. The scene stays in loading mode throughout, so hooks wait for
 * a load that succeeds.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonText.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

std::string detail::ComponentRefError(SceneObject* object, std::string_view typeName) {
    return "'" + object->Path() + "' has no " + std::string(typeName) + " component";
}

namespace {

using Json = nlohmann::json;

// Keys outside these sets are reported, so a misspelt key fails the load instead of being ignored.
// An override may not hold "children", "prefab" or "overrides": it changes objects that exist and
// adds none.
const std::set<std::string> kObjectKeys = {"name",     "tag",        "active",   "position", "rotation", "scale",
                                           "components", "children", "prefab",   "overrides"};
const std::set<std::string> kOverrideKeys = {"name", "tag", "active", "position", "rotation", "scale", "components"};

// Content is authored in metres, seconds and small factors: a float beyond
// this is a typing slip (or an infinity in disguise), never a wanted value.
constexpr double kMaxFieldMagnitude = 1e6;

std::string TypeNameOf(const Json& v) { return v.type_name(); }

/// A reference waiting for every object of the file to exist.
struct PendingRef {
    std::string path;
    bool null = false;            // an authored null: clears the field
    SceneObject* base = nullptr;  // null: the scene's top
    // Composed when the reference is read, since the Where it came from is gone by the time it is
    // resolved.
    std::string where;
    std::function<std::string(SceneObject*)> resolve;
    const Component* owner = nullptr;  // the component and field it fills
    std::string field;
};

/// A component made by this load, checked for its required references once the
/// whole file is read (a prefab instance's overrides may still set them).
struct LoadedComponent {
    Component* component = nullptr;
    std::string file;
    std::string pointer;
    std::string instance;  // "file pointer" of the prefab instance it came in, if any
};

/// State of one load: the file being read, the errors so far, the prefabs seen.
struct LoadContext {
    const ComponentRegistry& registry;
    const std::string& prefabDir;
    Scene& scene;
    // Refers to the error list of the load's result, so what is added here decides whether
    // LoadText activates the scene.
    std::vector<std::string>& errors;
    std::vector<PendingRef> refs;
    // Keyed by prefab name. A null entry stands for a file that was read but did not parse, so
    // that its error is reported once and not for each instance.
    std::map<std::string, std::shared_ptr<Json>> prefabs;
    std::vector<std::string> prefabStack;  // for cycles
    std::vector<std::string> instanceStack;  // "file pointer" of the prefab instances being built
    std::vector<LoadedComponent> loaded;
    // CheckRequired skips these, because a field that failed to read or resolve would otherwise be
    // reported a second time as unset.
    std::set<std::pair<const Component*, std::string>> failedFields;  // already reported

    void Error(const std::string& file, const std::string& where, const std::string& message) {
        errors.push_back(file + ": " + where + ": " + message);
    }
};

/// Where a value sits, for messages: JSON pointer, object path and field.
struct Where {
    std::string file;
    std::string pointer;
    std::string objectPath;
    SceneObject* refBase = nullptr;

    std::string Describe(std::string_view field = {}) const {
        std::string s = pointer + " '" + objectPath + "'";
        if (!field.empty()) s += "." + std::string(field);
        return s;
    }
};

// Reads one JSON value into one typed field; a read that fails records the error with its place
// and returns false. It keeps references to the value, context and place, so it must not outlive
// the call it is made for.
class JsonFieldInput final : public FieldInput {
public:
    JsonFieldInput(const Json& value, LoadContext& ctx, const Where& where, std::string field)
        : value_(value), ctx_(ctx), where_(where), field_(std::move(field)) {}

    bool ReadBool(bool& out) override {
        if (!value_.is_boolean()) return Expect("a bool");
        out = value_.get<bool>();
        return true;
    }
    bool ReadInt(int32_t& out) override {
        if (value_.is_number_integer() || value_.is_number_unsigned()) {
            // The JSON library keeps parsed non-negative integers as unsigned, and they must be
            // compared as such: 18446744073709551615 turned into an int64 would be -1 and pass the
            // range test. A number written as 1.0 is not an integer here and is refused.
            if (value_.is_number_unsigned() ? value_.get<uint64_t>() > uint64_t(INT32_MAX)
                                            : (value_.get<int64_t>() < INT32_MIN || value_.get<int64_t>() > INT32_MAX))
                return Fail("integer " + value_.dump() + " is outside the 32-bit range");
            out = static_cast<int32_t>(value_.get<int64_t>());
            return true;
        }
        return Expect("an integer");
    }
    bool ReadFloat(float& out) override {
        if (!value_.is_number()) return Expect("a number");
        return ReadNumber(value_, out, field_);
    }
    bool ReadString(std::string& out) override {
        if (!value_.is_string()) return Expect("a string");
        out = value_.get<std::string>();
        return true;
    }
    bool ReadVec2(glm::vec2& out) override { return ReadFloats(&out.x, 2, 2, "[x, y]"); }
    bool ReadVec3(glm::vec3& out) override { return ReadFloats(&out.x, 3, 3, "[x, y, z]"); }
    bool ReadColor(Color& out) override {
        if (value_.is_string()) return ParseHexColor(value_.get<std::string>(), out);
        // Set beforehand because a list of three numbers leaves alpha untouched: [1, 0, 0] gives
        // an opaque red.
        out.a = 1.0f;
        return ReadFloats(&out.r, 3, 4, "[r, g, b] or [r, g, b, a] or \"#rrggbb\"");
    }
    bool ReadList(const std::function<void(size_t)>& resize,
                  const std::function<bool(size_t, FieldInput&)>& element) override {
        if (!value_.is_array()) return Expect("a list");
        resize(value_.size());
        bool ok = true;
        for (size_t i = 0; i < value_.size(); ++i) {
            JsonFieldInput item(value_[i], ctx_, where_, field_ + "[" + std::to_string(i) + "]");
            // The call stands left of && so that it also runs after a failure, and one load
            // reports the bad elements together.
            ok = element(i, item) && ok;
        }
        return ok;
    }
    bool ReadObjectRef(std::function<std::string(SceneObject*)> resolve) override {
        // Only the kind of value is checked here; returning true means queued, not found. The
        // owner and field stay blank until ReadFields fills them in.
        if (!value_.is_null() && !value_.is_string()) return Expect("an object path");
        // A null waits its turn like a path, so an override's null clears what the
        // prefab wrote before it.
        ctx_.refs.push_back(PendingRef{value_.is_null() ? std::string() : value_.get<std::string>(), value_.is_null(),
                                       where_.refBase, where_.file + ": " + where_.Describe(field_), std::move(resolve),
                                       nullptr, {}});
        return true;
    }
    void Error(std::string message) override { ctx_.Error(where_.file, where_.Describe(field_), message); }

private:
    bool Fail(const std::string& message) {
        Error(message);
        return false;
    }
    bool Expect(const std::string& what) {
        return Fail("expected " + what + ", found " + TypeNameOf(value_) + " " + JsonPreview(value_));
    }
    // A finite number within the sane range, or an error naming `field`.
    bool ReadNumber(const Json& value, float& out, const std::string& field) {
        // Tested as a double, before the narrowing: 1e39 is finite here but beyond what a float
        // can hold.
        const double d = value.get<double>();
        if (!std::isfinite(d) || std::abs(d) > kMaxFieldMagnitude) {
            ctx_.Error(where_.file, where_.Describe(field),
                       "number " + value.dump() + " is out of range (a field takes at most 1e6 either way)");
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    bool ReadFloats(float* out, size_t minCount, size_t maxCount, const char* shape) {
        // The count test also bounds the writes, as out has room for maxCount floats. After a
        // failure some of them may already be written, so the contents count only when this
        // returns true.
        if (!value_.is_array() || value_.size() < minCount || value_.size() > maxCount) return Expect(shape);
        bool ok = true;
        for (size_t i = 0; i < value_.size(); ++i) {
            if (!value_[i].is_number()) return Expect(shape);
            ok = ReadNumber(value_[i], out[i], field_ + "[" + std::to_string(i) + "]") && ok;
        }
        return ok;
    }
    bool ParseHexColor(const std::string& text, Color& out) {
        // The length test comes first, so text[0] exists. Checking the digits here keeps std::stoi
        // from throwing below; the cast to uint8_t is needed because isxdigit is undefined for
        // negative char values.
        const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                             std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
        if (!shapeOk) return Fail("colour \"" + text + "\" is not #rrggbb or #rrggbbaa");
        // Channel i starts at 1 + 2 * i. In "#ff8000" channel 1 takes "80", which is 128, and
        // gives 128 / 255, about 0.502; with no fourth pair, alpha is 1.
        auto channel = [&](size_t i) { return float(std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f; };
        out = Color{channel(0), channel(1), channel(2), text.size() == 9 ? channel(3) : 1.0f};
        return true;
    }

    const Json& value_;
    LoadContext& ctx_;
    const Where& where_;
    std::string field_;
};

// Creates objects, components and prefab instances from the document, depth first. Its methods
// report an error and mostly go on with the next item, so that one load shows many errors;
// LoadText then abandons the scene.
class Builder {
public:
    explicit Builder(LoadContext& ctx) : ctx_(ctx) {}

    void BuildObjects(const Json& list, const Where& where, SceneObject* parent) {
        if (!list.is_array()) {
            ctx_.Error(where.file, where.pointer, "expected a list of objects");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            Where child = where;
            child.pointer = where.pointer + "/" + std::to_string(i);
            BuildObject(list[i], child, parent);
        }
    }

private:
    // A plain object gets its own keys, then components, then children. One with a "prefab" key
    // goes to BuildPrefabInstance, which reads the remaining keys itself after building the
    // prefab.
    void BuildObject(const Json& json, Where where, SceneObject* parent) {
        if (!json.is_object()) {
            ctx_.Error(where.file, where.pointer, "expected an object, found " + TypeNameOf(json));
            return;
        }
        for (const auto& [key, value] : json.items())
            if (!kObjectKeys.count(key)) ctx_.Error(where.file, where.pointer, "unknown key \"" + ShortText(key) + "\"");

        if (json.contains("prefab")) {
            BuildPrefabInstance(json, where, parent);
            return;
        }
        std::string name;
        if (!json.contains("name") || !json["name"].is_string()) {
            ctx_.Error(where.file, where.pointer, "an object needs a \"name\" string");
            // The load has failed already; a dummy name lets the rest of the object be checked
            // too.
            name = "?";
        } else {
            name = json["name"].get<std::string>();
        }
        SceneObject* object = ctx_.scene.CreateObject(name, parent);
        where.objectPath = object->Path();
        ApplyObjectKeys(json, *object, where);
        if (json.contains("components")) AddComponents(json["components"], *object, where);
        if (json.contains("children")) {
            Where children = where;
            children.pointer += "/children";
            BuildObjects(json["children"], children, object);
        }
    }

    // Serves plain objects, prefab instances and overrides alike. A key that is missing, or whose
    // value cannot be read, leaves the object's present value, which for an instance is the one
    // from the prefab.
    void ApplyObjectKeys(const Json& json, SceneObject& object, const Where& where) {
        auto field = [&](const char* key, auto&& apply) {
            if (!json.contains(key)) return;
            JsonFieldInput in(json[key], ctx_, where, key);
            apply(in);
        };
        field("name", [&](JsonFieldInput& in) {
            std::string s;
            if (in.ReadString(s)) object.SetName(s);
        });
        field("tag", [&](JsonFieldInput& in) {
            std::string s;
            if (in.ReadString(s)) object.SetTag(s);
        });
        field("active", [&](JsonFieldInput& in) {
            bool b = true;
            if (in.ReadBool(b)) object.SetActive(b);
        });
        field("position", [&](JsonFieldInput& in) {
            glm::vec3 v;
            if (in.ReadVec3(v)) object.SetLocalPosition(v);
        });
        field("rotation", [&](JsonFieldInput& in) {
            glm::vec3 v;
            if (in.ReadVec3(v)) object.SetLocalEuler(v);
        });
        // A single number scales all axes alike: 2 becomes (2, 2, 2).
        if (json.contains("scale") && json["scale"].is_number()) {
            JsonFieldInput in(json["scale"], ctx_, where, "scale");
            float uniform = 1.0f;
            if (in.ReadFloat(uniform)) object.SetLocalScale(glm::vec3(uniform));
        } else {
            field("scale", [&](JsonFieldInput& in) {
                glm::vec3 v;
                if (in.ReadVec3(v)) object.SetLocalScale(v);
            });
        }
    }

    // Adds new components. On a prefab instance they come on top of the prefab's own, while
    // changes to those go through OverrideComponents.
    void AddComponents(const Json& list, SceneObject& object, const Where& where) {
        if (!list.is_array()) {
            ctx_.Error(where.file, where.Describe("components"), "expected a list of components");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            Where at = where;
            at.pointer += "/components/" + std::to_string(i);
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                ctx_.Error(at.file, at.Describe(), "a component needs a \"type\" string");
                continue;
            }
            const std::string typeName = c["type"].get<std::string>();
            const ComponentType* type = ctx_.registry.Find(typeName);
            if (!type) {
                ctx_.Error(at.file, at.Describe(), "unknown component \"" + typeName + "\"");
                continue;
            }
            Component* component = object.AddComponent(*type);
            // Noted for CheckRequired before the fields are read. The instance is the innermost
            // one being built, and empty for components written directly in the scene file.
            ctx_.loaded.push_back(LoadedComponent{component, at.file, at.pointer,
                                                  ctx_.instanceStack.empty() ? "" : ctx_.instanceStack.back()});
            ReadFields(c, *component, at, /*skipType=*/true);
        }
    }

    // Hands each key to the field of that name. "enabled" is taken first and so works whatever the
    // component type. skipType passes over the "type" key of a component entry; in an override the
    // type is the outer key, so "type" there is looked up like other fields.
    void ReadFields(const Json& fields, Component& component, const Where& where, bool skipType) {
        const ComponentType& type = component.Type();
        for (const auto& [key, value] : fields.items()) {
            if (skipType && key == "type") continue;
            if (key == "enabled") {
                JsonFieldInput in(value, ctx_, where, std::string(type.name) + ".enabled");
                bool b = true;
                if (in.ReadBool(b)) component.SetEnabled(b);
                continue;
            }
            const FieldInfo* field = type.FindField(key);
            if (!field) {
                ctx_.Error(where.file, where.Describe(std::string(type.name) + "." + key),
                           "unknown field of " + std::string(type.name));
                continue;
            }
            JsonFieldInput in(value, ctx_, where, std::string(type.name) + "." + key);
            // The counts taken before the read show what it added. New errors mark the field as
            // failed; new references, such as three from a list of three paths, get this component
            // and field as their owner.
            const size_t errorsBefore = ctx_.errors.size();
            const size_t refsBefore = ctx_.refs.size();
            field->read(component, in);
            if (ctx_.errors.size() != errorsBefore) ctx_.failedFields.insert({&component, field->name});
            for (size_t i = refsBefore; i < ctx_.refs.size(); ++i) {
                ctx_.refs[i].owner = &component;
                ctx_.refs[i].field = field->name;
            }
        }
    }

    // --- prefabs ----------------------------------------------------------------

    const Json* LoadPrefab(const std::string& name, const Where& where) {
        const std::string path = ctx_.prefabDir + "/" + name + ".json";
        if (auto it = ctx_.prefabs.find(name); it != ctx_.prefabs.end()) return it->second.get();
        // A name may hold a subfolder, as in "props/crate", but no ".." and no leading slash.
        const bool safeName = !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
        if (!safeName) {
            ctx_.Error(where.file, where.Describe("prefab"), "invalid prefab name \"" + name + "\"");
            return nullptr;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            ctx_.Error(where.file, where.Describe("prefab"), "prefab \"" + name + "\" not found (" + path + ")");
            return nullptr;
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string error;
        std::optional<Json> parsed = ParseJsonText(buffer.str(), error);
        if (!parsed) {
            ctx_.errors.push_back(path + ": " + error);
            ctx_.prefabs[name] = nullptr;
            return nullptr;
        }
        auto json = std::make_shared<Json>(std::move(*parsed));
        ctx_.prefabs[name] = json;
        // The map keeps the document until the load ends, so the pointer stays valid while nested
        // prefabs add entries.
        return json.get();
    }

    // Works in two steps: the prefab's content is built first, then the instance's keys are laid
    // over it. The order matters, since later values and later references replace earlier ones.
    void BuildPrefabInstance(const Json& json, Where where, SceneObject* parent) {
        if (!json["prefab"].is_string()) {
            ctx_.Error(where.file, where.Describe("prefab"), "expected a prefab name");
            return;
        }
        const std::string name = json["prefab"].get<std::string>();
        // The stack holds the prefabs still being built. If A contains B and B contains A, the
        // second A is refused and the recursion ends; two instances of A side by side are
        // accepted, as the first has been popped by then.
        if (std::find(ctx_.prefabStack.begin(), ctx_.prefabStack.end(), name) != ctx_.prefabStack.end()) {
            ctx_.Error(where.file, where.Describe("prefab"), "prefab \"" + name + "\" contains itself");
            return;
        }
        const Json* prefab = LoadPrefab(name, where);
        if (!prefab) return;

        // The prefab's own content, read in the prefab file's context.
        const size_t errorsBefore = ctx_.errors.size();
        const size_t loadedBefore = ctx_.loaded.size();
        ctx_.prefabStack.push_back(name);
        ctx_.instanceStack.push_back(where.file + " " + where.pointer);
        Where inner{ctx_.prefabDir + "/" + name + ".json", "", "", nullptr};
        SceneObject* root = BuildPrefabRoot(*prefab, inner, parent);
        ctx_.instanceStack.pop_back();
        ctx_.prefabStack.pop_back();
        // Errors in nested prefabs count as well, so the instance's keys are applied only to a
        // prefab that was built without any.
        if (!root || ctx_.errors.size() != errorsBefore) {
            // The instance's own keys are never applied: its unset references say nothing new.
            ctx_.loaded.resize(loadedBefore);
            return;
        }

        // The instance's keys, in the scene file's context.
        where.objectPath = root->Path();
        // A "name" key renames the root, so the path is worked out again after this call.
        ApplyObjectKeys(json, *root, where);
        where.objectPath = root->Path();
        if (json.contains("components")) AddComponents(json["components"], *root, where);
        if (json.contains("children")) {
            Where children = where;
            children.pointer += "/children";
            BuildObjects(json["children"], children, root);
        }
        // Comes last so that paths can reach what was just added, and so that its references are
        // queued behind the prefab's and win in ResolveRefs.
        if (json.contains("overrides")) ApplyOverrides(json["overrides"], *root, where);
    }

    SceneObject* BuildPrefabRoot(const Json& prefab, Where inner, SceneObject* parent) {
        if (!prefab.is_object()) {
            ctx_.Error(inner.file, "/", "a prefab file holds one object");
            return nullptr;
        }
        // BuildObject returns nothing, so the root is found by count: the scene appends new
        // objects at the end of a list, and if the list has grown, its last entry is the root. An
        // unchanged count means nothing was built.
        const size_t before = parent ? parent->ChildCount() : ctx_.scene.RootCount();
        // References inside the prefab are relative to its root, which exists only
        // once built: build with a placeholder base, then point them at the root.
        const size_t refsBefore = ctx_.refs.size();
        BuildObject(prefab, inner, parent);
        const size_t after = parent ? parent->ChildCount() : ctx_.scene.RootCount();
        if (after == before) return nullptr;
        SceneObject* root = parent ? parent->Child(after - 1) : ctx_.scene.Root(after - 1);
        // Only blank bases are filled: references queued by a nested prefab already point at that
        // prefab's own root.
        for (size_t i = refsBefore; i < ctx_.refs.size(); ++i)
            if (!ctx_.refs[i].base) ctx_.refs[i].base = root;
        return root;
    }

    void ApplyOverrides(const Json& overrides, SceneObject& root, const Where& where) {
        if (!overrides.is_object()) {
            ctx_.Error(where.file, where.Describe("overrides"), "expected an object of paths");
            return;
        }
        for (const auto& [path, change] : overrides.items()) {
            Where at = where;
            at.pointer += "/overrides/" + path;
            SceneObject* target = path.empty() ? &root : root.FindPath(path);
            if (!target) {
                ctx_.Error(at.file, at.Describe(), "no object \"" + path + "\" in the prefab");
                continue;
            }
            if (!change.is_object()) {
                ctx_.Error(at.file, at.Describe(), "expected an object");
                continue;
            }
            at.objectPath = target->Path();
            for (const auto& [key, value] : change.items())
                if (!kOverrideKeys.count(key)) ctx_.Error(at.file, at.Describe(), "unknown key \"" + ShortText(key) + "\"");
            ApplyObjectKeys(change, *target, at);
            if (change.contains("components")) OverrideComponents(change["components"], *target, at);
        }
    }

    // Changes fields of components the target already has and never adds one; of several of the
    // same type the first is taken. Nothing is added to ctx_.loaded, as the component was noted
    // when it was made.
    void OverrideComponents(const Json& components, SceneObject& target, const Where& where) {
        if (!components.is_object()) {
            ctx_.Error(where.file, where.Describe("components"), "expected {\"Type\": {field: value}}");
            return;
        }
        for (const auto& [typeName, fields] : components.items()) {
            Component* component = nullptr;
            for (size_t i = 0; i < target.ComponentCount() && !component; ++i)
                if (target.ComponentAt(i)->Type().name == typeName) component = target.ComponentAt(i);
            if (!component) {
                ctx_.Error(where.file, where.Describe(typeName), "the object has no " + typeName + " component");
                continue;
            }
            if (!fields.is_object()) {
                ctx_.Error(where.file, where.Describe(typeName), "expected an object of fields");
                continue;
            }
            ReadFields(fields, *component, where, /*skipType=*/false);
        }
    }

    LoadContext& ctx_;
};

void ResolveRefs(LoadContext& ctx) {
    for (PendingRef& ref : ctx.refs) {
        // References are handled in the order they were queued, so an override's null or path
        // takes effect after the prefab's own.
        if (ref.null) {
            ref.resolve(nullptr);
            continue;
        }
        std::string_view path = ref.path;
        SceneObject* target = nullptr;
        // A leading slash means the scene's top, even inside a prefab. Otherwise a prefab's path
        // starts at its root: with base Lamp, "Bulb" is looked up below Lamp and "." is Lamp
        // itself. A reference from the scene file has no base and starts at the top.
        if (!path.empty() && path.front() == '/') {
            target = ctx.scene.Find(path);
        } else if (ref.base) {
            target = (path == "." || path.empty()) ? ref.base : ref.base->FindPath(path);
        } else {
            target = ctx.scene.Find(path);
        }
        if (!target) {
            ctx.errors.push_back(ref.where + ": missing reference \"" + ref.path + "\"");
            ctx.failedFields.insert({ref.owner, ref.field});
            continue;
        }
        if (std::string error = ref.resolve(target); !error.empty()) {
            ctx.errors.push_back(ref.where + ": " + error);
            ctx.failedFields.insert({ref.owner, ref.field});
        }
    }
}

/// Reports every required reference left unset, once all references are resolved.
void CheckRequired(LoadContext& ctx) {
    for (const LoadedComponent& loaded : ctx.loaded) {
        const Component& component = *loaded.component;
        const ComponentType& type = component.Type();
        for (const FieldInfo& field : type.fields) {
            if (!field.absent || !field.absent(component)) continue;
            if (ctx.failedFields.count({&component, field.name})) continue;
            const Where at{loaded.file, loaded.pointer, component.Object().Path(), nullptr};
            std::string message = field.typeLabel == FieldTraits<Ref<SceneObject>>::kLabel
                                      ? "required reference is not set"
                                      : "required list of references is empty or holds a null";
            if (!loaded.instance.empty()) message += " (set it here or in the overrides at " + loaded.instance + ")";
            ctx.Error(at.file, at.Describe(std::string(type.name) + "." + field.name), message);
        }
    }
}

}  // namespace

SceneLoader::SceneLoader(const ComponentRegistry& registry, std::string prefabDir)
    : registry_(registry), prefabDir_(std::move(prefabDir)) {}

SceneLoadResult SceneLoader::LoadFile(const std::string& path, Scene& scene) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return SceneLoadResult{{path + ": cannot be read"}};
    std::stringstream buffer;
    buffer << in.rdbuf();
    return LoadText(buffer.str(), path, scene);
}

SceneLoadResult SceneLoader::LoadText(std::string_view text, const std::string& fileName, Scene& scene) const {
    SceneLoadResult result;
    std::string error;
    std::optional<Json> parsed = ParseJsonText(text, error);
    // Both early returns come before BeginLoad, so text that cannot be used leaves the scene as it
    // was.
    if (!parsed) {
        result.errors.push_back(fileName + ": " + error);
        return result;
    }
    Json& document = *parsed;
    if (!document.is_object() || !document.contains("objects")) {
        result.errors.push_back(fileName + ": /: a scene file is {\"objects\": [...]}");
        return result;
    }
    LoadContext ctx{registry_, prefabDir_, scene, result.errors, {}, {}, {}, {}, {}, {}};
    // Must be matched by exactly one EndLoad or AbandonLoad below, as the scene counts its loads.
    scene.BeginLoad();
    Builder builder(ctx);
    builder.BuildObjects(document["objects"], Where{fileName, "/objects", "", nullptr}, nullptr);
    // References are resolved only once the whole file is built, and required ones are checked
    // only after that, since a field counts as unset until its reference is filled.
    ResolveRefs(ctx);
    CheckRequired(ctx);
    // AbandonLoad frees nothing: the objects built so far remain in the scene without having been
    // activated.
    if (result.Ok())
        scene.EndLoad();
    else
        scene.AbandonLoad();
    return result;
}

}  // namespace engine
