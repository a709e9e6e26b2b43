#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Fields.h"

namespace engine {

class Component;
struct TriggerEvent;

/// Run-time description of a component class: how to make one, its scene fields
/// and the methods delayed calls may name. One per class, built on first use.
struct ComponentType {
    std::string_view name;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Hooks the class overrides: the scene and the physics world call only those.
    bool fixedStep = true;
    bool frame = true;
    bool lateStep = true;
    bool triggerStay = true;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

template <class T>
concept HasRegisteredFields = requires(Fields<T>& f) { T::RegisterFields(f); };

namespace detail {
// `&T::Hook` names the nearest class declaring it; a hook out of reach (not
// public) counts as overridden, which only costs an empty call.
#define ENGINE_OVERRIDES(Hook, ...)                                                               \
    template <class T>                                                                            \
    constexpr bool Overrides##Hook() {                                                            \
        if constexpr (requires { &T::Hook; })                                                     \
            return !std::is_same_v<decltype(&T::Hook), void (Component::*)(__VA_ARGS__)>;         \
        else                                                                                      \
            return true;                                                                          \
    }
ENGINE_OVERRIDES(OnFixedStep)
ENGINE_OVERRIDES(OnFrame)
ENGINE_OVERRIDES(OnLateStep)
ENGINE_OVERRIDES(OnTriggerStay, const TriggerEvent&)
#undef ENGINE_OVERRIDES
}  // namespace detail

/// The description of component class `T`, which names itself with
/// `static constexpr std::string_view kTypeName` and may declare
/// `static void RegisterFields(engine::Fields<T>&)`.
template <class T>
const ComponentType& TypeOf() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = T::kTypeName;
        t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        t.fixedStep = detail::OverridesOnFixedStep<T>();
        t.frame = detail::OverridesOnFrame<T>();
        t.lateStep = detail::OverridesOnLateStep<T>();
        t.triggerStay = detail::OverridesOnTriggerStay<T>();
        if constexpr (HasRegisteredFields<T>) {
            Fields<T> fields(t.fields, t.methods);
            T::RegisterFields(fields);
        }
        return t;
    }();
    return type;
}

}  // namespace engine
