#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Random.h"
#include "tests/common/Probe.h"

namespace testing_support {

/// A scene on game time with a random source, a registry holding the probe, and
/// helpers to load JSON text and step frames.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : scene("test", engine::Services{nullptr, &random, nullptr, nullptr, "", nullptr}) {
        registry.Register<Probe>();
        Probe::sharedJournal = &journal;
    }
    ~SceneFixture() override { Probe::sharedJournal = nullptr; }

    engine::SceneLoadResult Load(std::string_view json, const std::string& prefabDir = "tests/data/prefabs") {
        engine::SceneLoader loader(registry, prefabDir);
        return loader.LoadText(json, "test.json", scene);
    }

    /// Steps `frames` frames of `seconds` each.
    void Step(int frames = 1, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) scene.Step(seconds);
    }

    engine::Random random;
    engine::ComponentRegistry registry;
    engine::Scene scene;
    std::vector<std::string> journal;
};

}  // namespace testing_support
