/*
 * Finds a field or method by exact name with a linear scan; the first match wins, and an unknown
 * name gives nullptr.
 */
#include "engine/core/ComponentType.h"

namespace engine {

const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view method) const {
    for (const MethodInfo& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

}  // namespace engine
