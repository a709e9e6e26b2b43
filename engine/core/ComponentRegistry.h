#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/ComponentType.h"

namespace engine {

/// The component classes a scene file may name, by their type name. Built once
/// by the application (engine classes, then the game's) and handed to the loader.
class ComponentRegistry {
public:
    template <class T>
    void Register() {
        Add(TypeOf<T>());
    }
    void Add(const ComponentType& type) { types_[std::string(type.name)] = &type; }
    /// The class with that exact name, or nullptr.
    const ComponentType* Find(std::string_view name) const {
        auto it = types_.find(std::string(name));
        return it == types_.end() ? nullptr : it->second;
    }
    size_t Size() const { return types_.size(); }

private:
    std::unordered_map<std::string, const ComponentType*> types_;
};

}  // namespace engine
