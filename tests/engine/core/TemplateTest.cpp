/*
 * Copies inactive template objects with Instantiate and checks what the copy shares with its
 * source. References that point inside the template must lead to the matching part of the copy,
 * and those that point outside must stay as they are. A copy begins inactive like its template, so
 * its lifecycle hooks wait until it is switched on.
 */
#include <gtest/gtest.h>

#include "tests/common/SceneFixture.h"

using testing_support::Probe;
using testing_support::SceneFixture;

namespace {

class Template : public SceneFixture {};

TEST_F(Template, CopyRemapsInnerReferencesAndKeepsOuterOnes) {
    auto* outside = scene.CreateObject("Exit");
    auto* outsideProbe = outside->AddComponent<Probe>();
    auto* tmpl = scene.CreateObject("VisitorTemplate");
    tmpl->SetActive(false);
    auto* hand = scene.CreateObject("Hand", tmpl);
    auto* probe = tmpl->AddComponent<Probe>();
    probe->target = hand;
    probe->peer = outsideProbe;
    probe->count = 7;
    auto* handProbe = hand->AddComponent<Probe>();
    handProbe->peer = probe;  // points back at the template's root component
    handProbe->target = outside;

    // The quaternion takes w first, so this is the identity rotation.
    auto* copy = scene.Instantiate(*tmpl, nullptr, {3, 0, 4}, glm::quat(1, 0, 0, 0));
    auto* copyProbe = copy->GetComponent<Probe>();
    auto* copyHand = copy->FindChild("Hand");
    ASSERT_NE(copyHand, nullptr);
    ASSERT_NE(copyProbe, probe);
    EXPECT_EQ(copyProbe->target.Get(), copyHand);
    EXPECT_EQ(copyProbe->peer.Get(), outsideProbe);
    EXPECT_EQ(copyProbe->count, 7);
    // This link runs upward, from the child to the root; if it still led to the original probe,
    // the copy would be tied to its template.
    EXPECT_EQ(copyHand->GetComponent<Probe>()->peer.Get(), copyProbe);
    EXPECT_EQ(copyHand->GetComponent<Probe>()->target.Get(), outside);
    EXPECT_EQ(copy->Name(), "VisitorTemplate");
    EXPECT_FLOAT_EQ(copy->Position().x, 3.0f);
    EXPECT_FALSE(copy->ActiveSelf());  // a copy of an inactive template stays inactive
}

TEST_F(Template, CopyFollowsTheLifecycleWhenActivated) {
    auto* tmpl = scene.CreateObject("CoinTemplate");
    tmpl->SetActive(false);
    tmpl->AddComponent<Probe>()->label = "coin";
    auto* parent = scene.CreateObject("Stack");
    Step();
    // Drops what the set-up wrote, so the entries compared below come from the copy.
    journal.clear();

    auto* copy = scene.Instantiate(*tmpl, parent);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(copy->Parent(), parent);
    // Create and Enable run inside SetActive, before any step; Start waits for the next step.
    copy->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"coin.Create", "coin.Enable"}));
    Step();
    EXPECT_EQ(journal.back(), "coin.Start");
}

TEST_F(Template, LoadedTemplateCopiesKeepLoadedFieldsAndSkipDestroyedParts) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"prefab": "Visitor", "name": "VisitorTemplate", "active": false}
    ]})").Ok());
    auto* tmpl = scene.Find("VisitorTemplate");
    ASSERT_NE(tmpl, nullptr);
    auto* copy = scene.Instantiate(*tmpl, nullptr);
    copy->SetActive(true);
    auto* probe = copy->GetComponent<Probe>();
    EXPECT_EQ(probe->label, "visitor");
    EXPECT_EQ(probe->target.Get(), copy->FindPath("Body/Luggage"));
    EXPECT_EQ(copy->Tag(), "Customer");
}

}  // namespace
