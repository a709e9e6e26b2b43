/*
 * Checks the scene's lookup of published components by type: a controller published in one scene
 * is not seen from another, a service is found under its interface alone, and a destroyed or
 * withdrawn entry reads as null.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace {

class Controller final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TestController";
};

// A narrow service a controller offers besides itself.
class Service {
public:
    virtual int Answer() const = 0;

protected:
    // Protected and not virtual, so nobody can delete a provider through a Service pointer.
    ~Service() = default;
};

class Provider final : public engine::Component, public Service {
public:
    static constexpr std::string_view kTypeName = "TestProvider";
    int Answer() const override { return 42; }
};

TEST(Published, AControllerIsFoundInItsOwnSceneOnlyAndReadsAsGoneOnceFreed) {
    engine::Scene first;
    engine::Scene second;
    auto* controller = first.CreateObject("Hud")->AddComponent<Controller>();
    first.Publish(controller);
    EXPECT_EQ(first.Published<Controller>(), controller);
    EXPECT_EQ(second.Published<Controller>(), nullptr);
    first.Destroy(&controller->Object());
    // Lets the scene carry out the destruction; controller must not be dereferenced from here on.
    first.Step(0.0);
    EXPECT_EQ(first.Published<Controller>(), nullptr);
}

TEST(Published, AServiceIsPublishedUnderItsInterfaceAndWithdrawnByItsOwner) {
    engine::Scene scene;
    auto* provider = scene.CreateObject("Player")->AddComponent<Provider>();
    // The type is named because deduction from the argument would publish it as Provider.
    scene.Publish<Service>(provider);
    ASSERT_NE(scene.Published<Service>(), nullptr);
    EXPECT_EQ(scene.Published<Service>()->Answer(), 42);
    EXPECT_EQ(scene.Published<Provider>(), nullptr);  // published as the service only
    scene.Withdraw<Service>(provider);
    EXPECT_EQ(scene.Published<Service>(), nullptr);
}

TEST(PublishedDeathTest, ASecondLiveControllerOfOneKindInOneSceneStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is a debug assertion";
#else
    // The threadsafe style runs the test binary again for the child process instead of only
    // forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::Scene scene;
            scene.Publish(scene.CreateObject("A")->AddComponent<Controller>());
            scene.Publish(scene.CreateObject("B")->AddComponent<Controller>());
        },
        "a second scene-wide controller");
#endif
}

}  // namespace
