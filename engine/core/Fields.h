#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Enum.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class SceneObject;

/// Maps the objects and components of a copied template onto their copies.
/// Anything not in the map (outside the copied tree) maps onto itself.
class RefRemap {
public:
    void Add(const Anchored* from, Anchored* to) { map_[from] = to; }
    Anchored* Map(Anchored* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? from : it->second;
    }

private:
    std::unordered_map<const Anchored*, Anchored*> map_;
};

/// One authored value on its way into a field: the loader implements it over
/// its parsed document and reports problems with the object path and field.
class FieldInput {
public:
    virtual ~FieldInput() = default;
    virtual bool ReadBool(bool& out) = 0;
    virtual bool ReadInt(int32_t& out) = 0;
    virtual bool ReadFloat(float& out) = 0;
    virtual bool ReadString(std::string& out) = 0;
    virtual bool ReadVec2(glm::vec2& out) = 0;
    virtual bool ReadVec3(glm::vec3& out) = 0;
    virtual bool ReadColor(Color& out) = 0;
    /// Reads a list: `resize(n)` once, then `element(i, input)` for each entry in order.
    virtual bool ReadList(const std::function<void(size_t)>& resize,
                          const std::function<bool(size_t, FieldInput&)>& element) = 0;
    /// Reads an object path; `resolve` runs once every object of the file exists,
    /// with the object (nullptr for an authored null) and returns an error or "".
    virtual bool ReadObjectRef(std::function<std::string(SceneObject*)> resolve) = 0;
    /// Reports a content error on this value.
    virtual void Error(std::string message) = 0;
};

/// How a field type is read from content and copied with a template.
/// Specialised below for every supported type.
template <class V, class = void>
struct FieldTraits;

namespace detail {
std::string ComponentRefError(SceneObject* object, std::string_view typeName);
}  // namespace detail

#define ENGINE_PLAIN_FIELD(Type, Reader, Label)                                      \
    template <>                                                                     \
    struct FieldTraits<Type> {                                                      \
        static constexpr std::string_view kLabel = Label;                           \
        static bool Read(FieldInput& in, Type& out) { return in.Reader(out); }      \
        static void Copy(const Type& src, Type& dst, const RefRemap&) { dst = src; } \
    };
ENGINE_PLAIN_FIELD(bool, ReadBool, "bool")
ENGINE_PLAIN_FIELD(int32_t, ReadInt, "int")
ENGINE_PLAIN_FIELD(float, ReadFloat, "float")
ENGINE_PLAIN_FIELD(std::string, ReadString, "string")
ENGINE_PLAIN_FIELD(glm::vec2, ReadVec2, "vec2")
ENGINE_PLAIN_FIELD(glm::vec3, ReadVec3, "vec3")
ENGINE_PLAIN_FIELD(Color, ReadColor, "color")
#undef ENGINE_PLAIN_FIELD

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr std::string_view kLabel = "enum";
    static bool Read(FieldInput& in, E& out) {
        std::string name;
        if (!in.ReadString(name)) return false;
        if (auto value = EnumFromName<E>(name)) {
            out = *value;
            return true;
        }
        in.Error("unknown member \"" + name + "\" (expected one of " + EnumMemberList<E>() + ")");
        return false;
    }
    static void Copy(const E& src, E& dst, const RefRemap&) { dst = src; }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr std::string_view kLabel = "reference";
    static bool Read(FieldInput& in, Ref<T>& out) {
        return in.ReadObjectRef([&out](SceneObject* object) -> std::string {
            if (!object) {
                out.Reset();
                return {};
            }
            if constexpr (std::is_same_v<T, SceneObject>) {
                out = object;
                return {};
            } else {
                T* component = LookUp(object);
                if (!component) return detail::ComponentRefError(object, T::kTypeName);
                out = component;
                return {};
            }
        });
    }
    static void Copy(const Ref<T>& src, Ref<T>& dst, const RefRemap& remap) {
        T* target = src.Get();
        dst = target ? static_cast<T*>(remap.Map(target)) : nullptr;
    }
    static T* LookUp(SceneObject* object);  // defined in SceneObject.h
};

template <class V>
struct FieldTraits<std::vector<V>> {
    static constexpr std::string_view kLabel = "list";
    static bool Read(FieldInput& in, std::vector<V>& out) {
        // Sized before any element is read, so deferred reference fixes can hold
        // stable element addresses.
        return in.ReadList([&out](size_t count) { out.assign(count, V{}); },
                           [&out](size_t i, FieldInput& element) { return FieldTraits<V>::Read(element, out[i]); });
    }
    static void Copy(const std::vector<V>& src, std::vector<V>& dst, const RefRemap& remap) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldTraits<V>::Copy(src[i], dst[i], remap);
    }
};

/// One registered scene field of a component class.
struct FieldInfo {
    std::string name;
    std::string_view typeLabel;
    std::function<bool(Component&, FieldInput&)> read;
    std::function<void(const Component&, Component&, const RefRemap&)> copy;
    /// Set only for a required reference: whether the component's value is absent.
    std::function<bool(const Component&)> absent;
};

/// A method that delayed calls may reach by name.
struct MethodInfo {
    std::string name;
    std::function<void(Component&)> call;
};

/// Declaration of a component class's scene fields and callable methods.
template <class T>
class Fields {
public:
    Fields(std::vector<FieldInfo>& fields, std::vector<MethodInfo>& methods) : fields_(fields), methods_(methods) {}

    /// Declares a scene field; its content key is `name`.
    template <class V, class B>
    void Add(std::string name, V B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        fields_.push_back(FieldInfo{
            std::move(name), FieldTraits<V>::kLabel,
            [member](Component& c, FieldInput& in) { return FieldTraits<V>::Read(in, static_cast<T&>(c).*member); },
            [member](const Component& src, Component& dst, const RefRemap& remap) {
                FieldTraits<V>::Copy(static_cast<const T&>(src).*member, static_cast<T&>(dst).*member, remap);
            },
            {}});
    }

    /// Declares a reference the component cannot work without: a scene or prefab
    /// that leaves it out, or writes null, fails to load with an error naming it.
    template <class U, class B>
    void Required(std::string name, Ref<U> B::*member) {
        Add(std::move(name), member);
        fields_.back().absent = [member](const Component& c) { return !(static_cast<const T&>(c).*member); };
    }

    /// A required list of references: at least one entry, and none of them null.
    template <class U, class B>
    void Required(std::string name, std::vector<Ref<U>> B::*member) {
        Add(std::move(name), member);
        fields_.back().absent = [member](const Component& c) {
            const std::vector<Ref<U>>& list = static_cast<const T&>(c).*member;
            return list.empty() || std::any_of(list.begin(), list.end(), [](const Ref<U>& r) { return !r; });
        };
    }

    /// Declares a method that delayed calls may name.
    template <class B>
    void Method(std::string name, void (B::*method)()) {
        static_assert(std::is_base_of_v<B, T>);
        methods_.push_back(MethodInfo{std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); }});
    }

private:
    std::vector<FieldInfo>& fields_;
    std::vector<MethodInfo>& methods_;
};

}  // namespace engine
