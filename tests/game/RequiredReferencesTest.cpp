// The references the game cannot work without, held against the shipped content: the
// shipped scenes give every one, and each shipped prefab with one of them taken out
// no longer loads, the error naming the prefab file, the component and the field.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "game/GameComponents.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

engine::ComponentRegistry AllComponents() {
    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    return registry;
}

Json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return Json::parse(in);
}

void WriteJson(const fs::path& path, const Json& json) { std::ofstream(path) << json.dump(1); }

// One authored component of a prefab file: where it sits, its type and its JSON.
struct Authored {
    std::string pointer;  // "/children/2/components/0"
    std::string type;
};

// Visits every component written in `object` and its children (not those a nested
// prefab brings, which are written in that prefab's own file).
void EachComponent(Json& object, const std::string& pointer, const std::function<void(Json&, const Authored&)>& visit) {
    if (object.contains("components") && object["components"].is_array())
        for (size_t i = 0; i < object["components"].size(); ++i) {
            Json& component = object["components"][i];
            if (component.contains("type") && component["type"].is_string())
                visit(component, Authored{pointer + "/components/" + std::to_string(i), component["type"].get<std::string>()});
        }
    if (object.contains("children") && object["children"].is_array())
        for (size_t i = 0; i < object["children"].size(); ++i)
            EachComponent(object["children"][i], pointer + "/children/" + std::to_string(i), visit);
}

TEST(RequiredReferences, TheShippedScenesGiveEveryOne) {
    const engine::ComponentRegistry registry = AllComponents();
    for (const char* scene : {"boot.json", "game.json"}) {
        SCOPED_TRACE(scene);
        engine::Scene loaded(scene);
        const engine::SceneLoadResult result = engine::SceneLoader(registry, std::string(LAYOVER_CONTENT_DIR) + "/prefabs")
                                                   .LoadFile(std::string(LAYOVER_CONTENT_DIR) + "/scenes/" + scene, loaded);
        for (const std::string& error : result.errors) ADD_FAILURE() << error;
    }
}

TEST(RequiredReferences, AShippedPrefabWithOneTakenOutFailsToLoadNamingIt) {
    const engine::ComponentRegistry registry = AllComponents();
    const fs::path shipped = fs::path(LAYOVER_CONTENT_DIR) / "prefabs";
    const fs::path dir = fs::temp_directory_path() / ("layover-required-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(shipped)) fs::copy_file(entry.path(), dir / entry.path().filename());

    std::set<std::string> checked;  // "Prefab: Type.field"
    for (const auto& entry : fs::directory_iterator(shipped)) {
        const std::string prefab = entry.path().stem().string();
        const Json original = ReadJson(entry.path());
        Json walk = original;
        EachComponent(walk, "", [&](Json& component, const Authored& at) {
            const engine::ComponentType* type = registry.Find(at.type);
            if (!type) return;
            for (const engine::FieldInfo& field : type->fields) {
                if (!field.absent || !component.contains(field.name)) continue;
                const Json kept = component[field.name];
                component.erase(field.name);
                WriteJson(dir / (prefab + ".json"), walk);
                component[field.name] = kept;

                const std::string where = prefab + ": " + at.type + "." + field.name;
                SCOPED_TRACE(where);
                engine::Scene scene("required");
                const engine::SceneLoadResult result = engine::SceneLoader(registry, dir.string())
                    .LoadText(R"({"objects": [{"prefab": ")" + prefab + R"("}]})", "test.json", scene);
                const std::string file = (dir / (prefab + ".json")).string() + ": " + at.pointer + " '";
                const std::string named = "'." + at.type + "." + field.name + ": required ";
                bool reported = false;
                for (const std::string& error : result.errors)
                    reported = reported || (error.rfind(file, 0) == 0 && error.find(named) != std::string::npos);
                std::string all;
                for (const std::string& error : result.errors) all += "\n  " + error;
                EXPECT_TRUE(reported) << "errors:" << all;
                checked.insert(where);
            }
        });
        WriteJson(dir / (prefab + ".json"), original);
    }
    fs::remove_all(dir);
    // The walk reached the stations: a bed's approach point and a seat's figure among them.
    EXPECT_TRUE(checked.count("MedicalBed: Bed.aiTarget"));
    EXPECT_TRUE(checked.count("SeatWaiting: SittingTrigger.person"));
    EXPECT_TRUE(checked.count("Traveller: Customer.myAgent"));
}

}  // namespace
