/*
 * Loads small scene files through the scene manager and checks when scenes are swapped, what
 * survives a swap and how failures are reported. LoadNow acts at once, whereas RequestLoad and
 * RequestReload only take effect in a later Step. Probe components write their lifecycle calls to
 * a journal shared through a static pointer, which lets the tests check order and counts across
 * scenes. The last test builds its own content in a temporary directory instead of using the
 * fixture.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "tests/common/Probe.h"

using testing_support::Probe;

namespace {

class SceneManagement : public ::testing::Test {
protected:
    // The comma expression registers Probe before the manager receives the registry. This relies
    // on `random` and `registry` being declared above `scenes`, as members are initialised in
    // declaration order.
    SceneManagement()
        : scenes((registry.Register<Probe>(), registry), "tests/data/prefabs",
                 {"tests/data/scenes/first.json", "tests/data/scenes/second.json"},
                 engine::Services{nullptr, &random, nullptr, nullptr, "", nullptr}) {
        Probe::sharedJournal = &journal;
    }
    // Members are destroyed in reverse order, so the journal goes before the scenes and their
    // probes; the static pointer must be cleared while it is still valid.
    ~SceneManagement() override { Probe::sharedJournal = nullptr; }

    engine::Random random;
    engine::ComponentRegistry registry;
    engine::SceneManager scenes;
    std::vector<std::string> journal;
};

TEST_F(SceneManagement, RequestedLoadHappensBetweenFramesAndTearsTheOldSceneDownFirst) {
    ASSERT_TRUE(scenes.LoadNow(0));
    scenes.Step(0.1);
    scenes.RequestLoad(1);
    EXPECT_NE(scenes.Active()->Find("Menu"), nullptr);  // nothing changes mid-frame
    ASSERT_TRUE(scenes.Step(0.1));
    EXPECT_EQ(scenes.ActiveIndex(), 1u);
    EXPECT_EQ(scenes.Active()->Find("Menu"), nullptr);
    auto destroyed = std::find(journal.begin(), journal.end(), "menu.Destroy");
    auto created = std::find(journal.begin(), journal.end(), "game.Create");
    // If menu.Destroy was never logged, find returns end and the comparison fails as well.
    EXPECT_LT(destroyed, created);
}

TEST_F(SceneManagement, ReloadRebuildsTheSceneFromItsFile) {
    ASSERT_TRUE(scenes.LoadNow(1));
    scenes.Active()->Destroy(scenes.Active()->Find("Game"));
    scenes.Step(0.1);
    EXPECT_EQ(scenes.Active()->Find("Game"), nullptr);
    scenes.RequestReload();
    scenes.Step(0.1);
    EXPECT_NE(scenes.Active()->Find("Game"), nullptr);
    // The first LoadNow and the reload make two.
    EXPECT_EQ(scenes.LoadCount(), 2);
}

TEST_F(SceneManagement, KeptObjectLivesAcrossLoadsAndKeepsStepping) {
    ASSERT_TRUE(scenes.LoadNow(1));
    scenes.Step(0.1);
    auto* ads = scenes.Active()->Find("Ads");
    engine::Ref<Probe> probe(ads->GetComponent<Probe>());
    scenes.KeepAlive(*ads);
    scenes.RequestReload();
    scenes.Step(0.1);
    ASSERT_TRUE(probe);
    // Taken after the reload, so the next Step has to advance the kept probe by exactly one frame,
    // not zero or two.
    const int frames = probe->frames;
    scenes.Step(0.1);
    EXPECT_EQ(probe->frames, frames + 1);
    EXPECT_EQ(&probe->GetScene(), &scenes.Kept());
    // The reloaded scene has its own, fresh copy; the kept one was not recreated.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ads.Create"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ads.Start"), 2);
}

TEST_F(SceneManagement, BrokenSceneFailsTheLoadWithItsErrors) {
    engine::SceneManager broken(registry, "tests/data/prefabs", {"tests/data/scenes/malformed.json"},
                                engine::Services{});
    EXPECT_FALSE(broken.LoadNow(0));
    EXPECT_FALSE(broken.Errors().empty());
    // The list has one scene, so index 7 is out of range and must fail instead of reading past the
    // end.
    EXPECT_FALSE(broken.LoadNow(7));
}

TEST(SceneManagerGraphs, ABrokenGraphOfEvenAnInactiveTemplateFailsTheLoadNamingFileAndField) {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "layover-graphs-XXXXXX").string();
    const std::filesystem::path content = mkdtemp(pattern.data());
    std::filesystem::create_directories(content / "anim");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // LoadNow reads it. The zero length is the one broken value.
    std::ofstream(content / "anim" / "visitor.json") << R"({"layers": [{"states": [{"name": "Idle", "length": 0}]}]})";
    std::ofstream(content / "scene.json") << R"({"objects": [{"name": "Templates", "active": false, "children": [
        {"name": "Visitor", "components": [{"type": "Animator", "controller": "visitor"}]}]}]})";
    engine::ComponentRegistry registry;
    registry.Register<engine::Animator>();
    // The content directory is passed in the services; the controller name "visitor" resolves to
    // anim/visitor.json beneath it.
    engine::SceneManager scenes(registry, (content / "prefabs").string(), {(content / "scene.json").string()},
                                engine::Services{nullptr, nullptr, nullptr, nullptr, content.string(), nullptr});

    EXPECT_FALSE(scenes.LoadNow(0));
    // A failed load leaves no half-built scene active.
    EXPECT_EQ(scenes.Active(), nullptr);
    ASSERT_EQ(scenes.Errors().size(), 1u);
    const std::string& error = scenes.Errors().front();
    EXPECT_NE(error.find((content / "anim" / "visitor.json").string() + ": /layers/0/states/0 'Idle'.length"),
              std::string::npos) << error;
    EXPECT_NE(error.find("Animator 'Templates/Visitor'.controller = \"visitor\""), std::string::npos) << error;
    std::filesystem::remove_all(content);
}

}  // namespace
