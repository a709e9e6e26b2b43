/*
 * Checks that a scene steps its systems by their kOrder and not in the order they were made, by
 * having two systems write their names to one shared list.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace {

std::vector<std::string> stepped;

// Two systems whose places are far apart, made in the wrong order.
struct LastSystem final : engine::SceneSystem {
    static constexpr engine::SystemOrder kOrder = engine::SystemOrder::Render;
    explicit LastSystem(engine::Scene&) {}
    void FixedStep(float) override { stepped.push_back("last"); }
    void FrameStep(float) override { stepped.push_back("last"); }
};

struct FirstSystem final : engine::SceneSystem {
    static constexpr engine::SystemOrder kOrder = engine::SystemOrder::Devices;
    explicit FirstSystem(engine::Scene&) {}
    void FixedStep(float) override { stepped.push_back("first"); }
    void FrameStep(float) override { stepped.push_back("first"); }
};

TEST(SystemOrder, SystemsStepInTheirFixedPlacesWhateverOrderTheSceneMadeThemIn) {
    engine::Scene scene;
    scene.GetSystem<LastSystem>();
    scene.GetSystem<FirstSystem>();
    // The list outlives any scene, so it is emptied just before the step that is measured.
    stepped.clear();
    scene.Step(scene.Time().fixedDeltaTime);  // one fixed step, then the frame step
    // The first pair comes from FixedStep and the second from FrameStep.
    EXPECT_EQ(stepped, (std::vector<std::string>{"first", "last", "first", "last"}));
}

}  // namespace
