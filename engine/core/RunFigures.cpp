/*
 * Both writers go through Slot, which appends an unknown name at zero; its reference holds only
 * until the next append.
 */
#include "engine/core/RunFigures.h"

namespace engine {

double& RunFigures::Slot(std::string_view name) {
    for (auto& [key, value] : figures_)
        if (key == name) return value;
    return figures_.emplace_back(std::string(name), 0.0).second;
}

void RunFigures::Set(std::string_view name, double value) { Slot(name) = value; }

void RunFigures::Add(std::string_view name, double delta) { Slot(name) += delta; }

}  // namespace engine
