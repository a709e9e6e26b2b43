/*
 * Tests an event's subscriptions: firing order, and how a handler stops being called. A handler is
 * tied either to a Subscription handle or to a component, and the event has to cope with either
 * side ending first and with changes made while it fires.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Event.h"

namespace {

class Listener : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Listener";
    void Heard(int value) { heard.push_back(value); }
    std::vector<int> heard;
};

TEST(Event, HandlersRunInSubscriptionOrderUntilTheirSubscriptionEnds) {
    engine::Event<int> event;
    std::string order;
    auto a = event.Subscribe([&](int) { order += "a"; });
    auto b = event.Subscribe([&](int) { order += "b"; });
    event.Fire(1);
    a.Reset();
    event.Fire(2);
    // The first Fire adds "ab", the second just "b".
    EXPECT_EQ(order, "abb");
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, ASubscriptionMayOutliveItsEvent) {
    engine::Subscription kept;
    {
        engine::Event<> event;
        kept = event.Subscribe([] {});
        EXPECT_TRUE(kept.Active());
    }
    EXPECT_FALSE(kept.Active());
    // Resetting a handle whose event is gone must do nothing.
    kept.Reset();
}

TEST(Event, AComponentSubscribedByReferenceIsDroppedOnceItIsFreed) {
    engine::Scene scene;
    auto* object = scene.CreateObject("Listener");
    auto* listener = object->AddComponent<Listener>();
    engine::Event<int> event;
    // No handle is kept: the component's lifetime bounds this subscription.
    event.Subscribe(*listener, &Listener::Heard);
    event.Fire(7);
    EXPECT_EQ(listener->heard, std::vector<int>{7});
    scene.Destroy(object);
    // The step carries out the destruction, so `listener` dangles afterwards and the check reads
    // the event's count instead.
    scene.Step(1.0 / 60.0);
    event.Fire(8);  // must not reach the freed listener
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, UnsubscribeRemovesEveryHandlerOfThatOwner) {
    engine::Scene scene;
    auto* listener = scene.CreateObject("Listener")->AddComponent<Listener>();
    engine::Event<int> event;
    event.Subscribe(*listener, &Listener::Heard);
    event.Subscribe(*listener, &Listener::Heard);
    event.Unsubscribe(*listener);
    event.Fire(1);
    EXPECT_TRUE(listener->heard.empty());
}

TEST(Event, HandlersAddedWhileFiringWaitForTheNextFireAndRemovedOnesAreSkipped) {
    engine::Event<> event;
    int late = 0;
    int second = 0;
    engine::Subscription lateSub;
    engine::Subscription secondSub;
    auto first = event.Subscribe([&] {
        secondSub.Reset();
        // The guard keeps the second Fire from replacing the late handler's subscription before
        // that handler has had its turn.
        if (!lateSub.Active()) lateSub = event.Subscribe([&] { ++late; });
    });
    secondSub = event.Subscribe([&] { ++second; });
    event.Fire();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(late, 0);
    event.Fire();
    EXPECT_EQ(late, 1);
}

}  // namespace
