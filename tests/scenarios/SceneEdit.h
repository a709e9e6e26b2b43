#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace scenario {

/// A copy of the shipped game scene, written to the test's temporary folder as
/// `<prefix><name>.json`, with the object at `path` (names from the root) given a new
/// local position; "" when the path names no object.
inline std::string EditedGameSceneCopy(const std::string& prefix, const std::string& name,
                                       const std::vector<std::string>& path, nlohmann::json position) {
    std::ifstream in(std::string(LAYOVER_CONTENT_DIR) + "/scenes/game.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    nlohmann::json* level = &scene["objects"];
    nlohmann::json* found = nullptr;
    for (const std::string& step : path) {
        if (!level->is_array()) return "";
        found = nullptr;
        for (nlohmann::json& o : *level)
            if (o.value("name", "") == step) found = &o;
        if (!found) return "";
        if (found->contains("children")) level = &(*found)["children"];
    }
    (*found)["position"] = std::move(position);
    const std::string file = (std::filesystem::path(testing::TempDir()) / (prefix + name + ".json")).string();
    std::ofstream(file) << scene.dump(1);
    return file;
}

}  // namespace scenario
