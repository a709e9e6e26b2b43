/*
 * Checks when a scene runs its components' hooks and when objects appear, go quiet and disappear.
 * Probe components write entries such as "A.Start" to a journal shared by the fixture, and the
 * tests build or load objects, step the scene and compare that journal. Creation and enabling
 * happen during the call that causes them, while starting and removal wait for a step. Tests that
 * tear down a whole scene use a local one, so the journal is still there to read afterwards.
 */
#include <gtest/gtest.h>

#include "tests/common/SceneFixture.h"

using testing_support::Probe;
using testing_support::SceneFixture;

namespace {

// A missing entry gives SIZE_MAX, which is larger than any real index, so check the journal's size
// before comparing positions.
size_t IndexOf(const std::vector<std::string>& journal, const std::string& entry) {
    auto it = std::find(journal.begin(), journal.end(), entry);
    return it == journal.end() ? SIZE_MAX : size_t(it - journal.begin());
}

class Lifecycle : public SceneFixture {};

TEST_F(Lifecycle, EveryCreationHookOfALoadedSceneRunsBeforeAnyStart) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "B", "children": [{"name": "C", "components": [{"type": "Probe"}]}]}
    ]})").Ok());
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Create", "A.Enable", "C.Create", "C.Enable"}));
    Step();
    // Four creation entries plus two starts. The order of the two starts is left open; they merely
    // have to follow the last Enable.
    ASSERT_EQ(journal.size(), 6u);
    EXPECT_GT(IndexOf(journal, "A.Start"), IndexOf(journal, "C.Enable"));
    EXPECT_GT(IndexOf(journal, "C.Start"), IndexOf(journal, "C.Enable"));
}

TEST_F(Lifecycle, InactiveObjectStartsOnlyWhenFirstActivated) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"name": "Area", "active": false, "children": [{"name": "Desk", "components": [{"type": "Probe"}]}]}
    ]})").Ok());
    // An inactive parent holds back even the Create hook of its descendants, so the journal stays
    // empty however many frames pass.
    Step(3);
    EXPECT_TRUE(journal.empty());

    // Create and Enable run inside SetActive, but Start waits for the next step.
    scene.Find("Area")->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Desk.Create", "Desk.Enable"}));
    Step();
    EXPECT_EQ(journal.back(), "Desk.Start");

    // Switching off and on again repeats Disable and Enable, while Start stays a one-time hook.
    scene.Find("Area")->SetActive(false);
    scene.Find("Area")->SetActive(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Desk.Create", "Desk.Enable", "Desk.Start", "Desk.Disable",
                                                 "Desk.Enable"}));
}

TEST_F(Lifecycle, ActiveInHierarchyFollowsEveryAncestor) {
    auto* root = scene.CreateObject("Root");
    auto* child = scene.CreateObject("Child", root);
    auto* grandchild = scene.CreateObject("Grandchild", child);
    root->SetActive(false);
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    // ActiveSelf is the object's own switch, and turning off an ancestor does not change it.
    EXPECT_TRUE(grandchild->ActiveSelf());
    child->SetActive(false);
    // The child was switched off on its own, so turning the root back on is not enough for the
    // grandchild.
    root->SetActive(true);
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    child->SetActive(true);
    EXPECT_TRUE(grandchild->ActiveInHierarchy());
}

TEST_F(Lifecycle, PerFrameStepsRunOnlyForStartedActiveComponents) {
    auto* object = scene.CreateObject("A");
    auto* probe = object->AddComponent<Probe>();
    Step(3);
    // The step that starts the probe also counts as its first frame, so three steps give 3 and not
    // 2.
    EXPECT_EQ(probe->frames, 3);
    object->SetActive(false);
    Step(2);
    EXPECT_EQ(probe->frames, 3);
    // Disabled while its object is inactive, so activating the object alone must not bring the
    // frames back: both switches have to be on.
    probe->SetEnabled(false);
    object->SetActive(true);
    Step();
    EXPECT_EQ(probe->frames, 3);
    probe->SetEnabled(true);
    Step();
    EXPECT_EQ(probe->frames, 4);
}

TEST_F(Lifecycle, DestroyedObjectsReadAsAbsentAfterTheFrame) {
    auto* parent = scene.CreateObject("Parent");
    auto* child = scene.CreateObject("Child", parent);
    auto* probe = child->AddComponent<Probe>();
    // Refs read as empty once their target is gone, whereas the raw pointers would dangle after
    // the second step.
    engine::Ref<engine::SceneObject> parentRef(parent), childRef(child);
    engine::Ref<Probe> probeRef(probe);
    Step();

    // Marks the whole subtree at once. Lookups already skip it, though the memory stays until the
    // end of the frame.
    scene.Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(parent->GetComponentInChildren<Probe>(), nullptr);
    Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.Get(), nullptr);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_EQ(journal.back(), "Child.Destroy");
}

TEST_F(Lifecycle, DelayedDestructionWaitsForGameTime) {
    auto* object = scene.CreateObject("Visitor");
    engine::Ref<engine::SceneObject> ref(object);
    // Due after 180 steps of 1/60 s, so 179 steps must leave the object alive.
    scene.Destroy(object, 3.0);
    Step(179);  // 2.983 s
    EXPECT_TRUE(ref);
    scene.Time().timeScale = 0.0f;
    // With game time frozen, these 100 frames add nothing to the delay.
    Step(100);
    EXPECT_TRUE(ref);
    scene.Time().timeScale = 1.0f;
    // Takes game time to 181 steps, about 3.017 s, clear of rounding at exactly 3 s.
    Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingTheSceneRunsDisableAndDestroyHooks) {
    {
        engine::Scene local("local");
        local.CreateObject("A")->AddComponent<Probe>();
        local.Step(0.1);
        // Drops the Create, Enable and Start entries, so what remains comes from the scene's
        // destructor at the closing brace.
        journal.clear();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Disable", "A.Destroy"}));
}

TEST_F(Lifecycle, TearingDownManySiblingsRunsEachOnesHooksOnceChildrenFirstInOrder) {
    // Siblings are not detached one by one (quadratic in their number); see BM_TearDownSiblings.
    std::vector<std::string> expected;
    {
        engine::Scene local("local");
        for (const char* rootName : {"Hall", "Yard"}) {
            engine::SceneObject* root = local.CreateObject(rootName);
            for (int i = 0; i < 500; ++i) {
                // Names such as Hall0 and Hall1 are unique, so the exact comparison catches a hook
                // that is skipped, repeated or out of order.
                const std::string name = std::string(rootName) + std::to_string(i);
                local.CreateObject(name, root)->AddComponent<Probe>();
                expected.push_back(name + ".Disable");
                expected.push_back(name + ".Destroy");
            }
            // Expected after its 500 children, as teardown goes from the children up. Hall
            // finishes completely before Yard begins, for 1002 probes and 2004 entries in all.
            root->AddComponent<Probe>();
            expected.push_back(std::string(rootName) + ".Disable");
            expected.push_back(std::string(rootName) + ".Destroy");
        }
        local.Step(0.1);
        journal.clear();
    }
    EXPECT_EQ(journal, expected);
}

TEST_F(Lifecycle, LookupsSearchSelfAncestorsAndDescendants) {
    auto* area = scene.CreateObject("Area");
    auto* areaProbe = area->AddComponent<Probe>();
    auto* desk = scene.CreateObject("Desk", area);
    auto* volume = scene.CreateObject("Volume", desk);
    auto* deep = scene.CreateObject("Deep", volume);
    auto* deepProbe = deep->AddComponent<Probe>();

    // GetComponent looks at the object alone, so the probe above and the one below are both
    // ignored.
    EXPECT_EQ(volume->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(volume->GetComponentInParent<Probe>(), areaProbe);
    EXPECT_EQ(deep->GetComponentInParent<Probe>(), deepProbe);  // nearest first: itself
    EXPECT_EQ(desk->GetComponentInChildren<Probe>(), deepProbe);
    deep->SetActive(false);
    // Inactive objects are skipped by default; passing true includes them.
    EXPECT_EQ(desk->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(desk->GetComponentInChildren<Probe>(true), deepProbe);
    // The search includes the object it starts from, so this counts the area's own probe and the
    // deep one.
    EXPECT_EQ(area->GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(area->FindChild("Volume"), nullptr);  // direct children only
    EXPECT_EQ(area->FindChild("Desk"), desk);
    // Unlike FindChild, a path with slashes walks down several levels, starting from a root
    // object's name.
    EXPECT_EQ(scene.Find("Area/Desk/Volume"), volume);
}

}  // namespace
