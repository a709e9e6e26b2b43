#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"

namespace engine {

class Component;

/// Run-time description of a component class: how to make one, its scene fields
/// and the methods delayed calls may name. One per class, built on first use.
struct ComponentType {
    std::string_view name;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

template <class T>
concept HasRegisteredFields = requires(Fields<T>& f) { T::RegisterFields(f); };

/// The description of component class `T`, which names itself with
/// `static constexpr std::string_view kTypeName` and may declare
/// `static void RegisterFields(engine::Fields<T>&)`.
template <class T>
const ComponentType& TypeOf() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = T::kTypeName;
        t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        if constexpr (HasRegisteredFields<T>) {
            Fields<T> fields(t.fields, t.methods);
            T::RegisterFields(fields);
        }
        return t;
    }();
    return type;
}

}  // namespace engine
