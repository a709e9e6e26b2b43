/*
 * Runs small scenes through fixed steps and checks, line by line, which trigger events
 * PhysicsWorld delivers, to whom and in which order. Probes on the objects append to a shared
 * list, and a test compares that list with the one it expects, so the order of delivery matters as
 * much as the content. Within a pair the trigger's side is expected before the body's. Step
 * numbers count from 1 in each new scene, so an extra step early in a test shifts every number
 * after it. Reactions and small helper components change the scene in the middle of a step, where
 * delivery is hardest to get right.
 */
#include "engine/physics/PhysicsWorld.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/Volume.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace {

using engine::SceneObject;
using physics_test::AddBoxTrigger;
using physics_test::AddCharacter;
using physics_test::AddProbe;
using physics_test::FixedStepIndex;
using physics_test::StepFixed;
using physics_test::TriggerProbe;
using Lines = std::vector<std::string>;

// Must build exactly the text that TriggerProbe::Record writes, since the lists are compared as
// strings. `other` already holds name and tag joined by a slash, so Line("Player", "Enter",
// "Pad/TriggerArea", 1) gives "Player: Enter Pad/TriggerArea @1".
std::string Line(const std::string& receiver, const std::string& kind, const std::string& other, int step) {
    return receiver + ": " + kind + " " + other + " @" + std::to_string(step);
}

// Destroys its target at the start of a given fixed step, before trigger detection.
class Carrier final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Carrier";
    engine::Ref<SceneObject> target;
    // The default 0 matches no step, because the first fixed step is 1; a carrier does nothing
    // until a test sets this.
    long atStep = 0;
    void OnFixedStep() override {
        // The equality holds in a single step, so the target is destroyed once and not again in
        // the steps that follow.
        if (FixedStepIndex(Time()) == atStep) GetScene().Destroy(target.Get());
    }
};

// Notes its start and its trigger hooks, in order.
class StartWatcher final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "StartWatcher";
    // Must be set before the first hook runs, as Note writes through it unchecked. Setting it on
    // the line that adds the component is early enough only because OnStart runs later, not inside
    // AddComponent.
    Lines* log = nullptr;
    void OnStart() override { Note("Start"); }
    void OnTriggerEnter(const engine::TriggerEvent&) override { Note("Enter"); }
    void OnTriggerStay(const engine::TriggerEvent&) override { Note("Stay"); }

private:
    // Leaves out the step number and the other object: the test that uses it cares only about the
    // order of hooks across objects.
    void Note(const char* hook) { log->push_back(Object().Name() + ": " + hook); }
};

// Adds a StartWatcher to its target in a given fixed step.
class WatcherAdder final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "WatcherAdder";
    SceneObject* target = nullptr;
    Lines* log = nullptr;
    void OnFixedStep() override {
        // Step 2 is fixed here because the pad has already had its Enter in step 1, so the new
        // watcher's first event has to be a Stay. The log is handed over at once, before any hook
        // can need it.
        if (FixedStepIndex(Time()) == 2) target->AddComponent<StartWatcher>()->log = log;
    }
};

// Position i is simulated in step i + 1. The box reaches 1 from its centre and the capsule adds
// 0.3, so x = -1.5 (step 4) misses and x = -1 (step 5) is the first touch. The last touch is x = 1
// in step 9, and x = 1.5 in step 10 brings the Exit.
TEST(PhysicsWorld, BodyWalkingThroughABoxTriggerGetsEnterStaysExitOnBothSides) {
    engine::Scene scene;
    Lines log;
    AddProbe(AddBoxTrigger(scene, "ReceptionTrigger", "TriggerArea", {0, 0, 0}, {2, 2, 2}), log);
    SceneObject* player = AddCharacter(scene, "Player", "Player", {-3, 0, 0});
    AddProbe(player, log);
    for (int i = 0; i < 13; ++i) {  // x from -3 to 3 in half metres; touching the box for |x| < 1.3
        player->SetPosition({-3.0f + 0.5f * static_cast<float>(i), 0, 0});
        StepFixed(scene);
    }
    Lines expected;
    // Adds the lines of one event for the whole pair, the trigger's first, as the world serves
    // that side first.
    const auto both = [&](const std::string& kind, int step) {
        expected.push_back(Line("ReceptionTrigger", kind, "Player/Player", step));
        expected.push_back(Line("Player", kind, "ReceptionTrigger/TriggerArea", step));
    };
    both("Enter", 5);
    for (int step = 6; step <= 9; ++step) both("Stay", step);
    both("Exit", 10);
    EXPECT_EQ(log, expected);
}

// The body stands in the pad for steps 1 to n and is gone in step n + 1. With n = 1 that means
// Enter @1 and Exit @2 with no Stay between them; with n = 4 there are Stays @2, @3 and @4. The
// pad carries no probe, so the log holds the body's side alone.
TEST(PhysicsWorld, OverlapLastingNStepsGivesEnterThenNMinusOneStaysThenExit) {
    for (int n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        engine::Scene scene;
        Lines log;
        AddBoxTrigger(scene, "Pad", "TriggerArea", {0, 0, 0}, {1, 1, 1});
        SceneObject* body = AddCharacter(scene, "Body", "Player", {0, 0, 0});
        AddProbe(body, log);
        StepFixed(scene, n);
        body->SetPosition({10, 0, 0});
        // The second step is there to show that nothing more follows the Exit.
        StepFixed(scene, 2);
        Lines expected{Line("Body", "Enter", "Pad/TriggerArea", 1)};
        for (int step = 2; step <= n; ++step) expected.push_back(Line("Body", "Stay", "Pad/TriggerArea", step));
        expected.push_back(Line("Body", "Exit", "Pad/TriggerArea", n + 1));
        EXPECT_EQ(log, expected);
    }
}

// The boxes span x from -1.5 to 0.5 and from -0.5 to 1.5, so the visitor at 0 is well inside both.
// Both sides of the SitTrigger pair are served before the BinTrigger pair starts, which follows
// the order the triggers were created in.
TEST(PhysicsWorld, BodyInsideTwoOverlappingTriggersHearsFromEachAndEachHearsFromIt) {
    engine::Scene scene;
    Lines log;
    AddProbe(AddBoxTrigger(scene, "SitTrigger", "Seat", {-0.5f, 0, 0}, {2, 2, 2}), log);
    AddProbe(AddBoxTrigger(scene, "BinTrigger", "Bin", {0.5f, 0, 0}, {2, 2, 2}), log);
    AddProbe(AddCharacter(scene, "Visitor", "Visitor", {0, 0, 0}), log);
    StepFixed(scene);
    EXPECT_EQ(log, (Lines{Line("SitTrigger", "Enter", "Visitor/Visitor", 1), Line("Visitor", "Enter", "SitTrigger/Seat", 1),
                          Line("BinTrigger", "Enter", "Visitor/Visitor", 1), Line("Visitor", "Enter", "BinTrigger/Bin", 1)}));
    // Counts pairs, not events or sides: four Enter lines come from two overlaps. The two boxes
    // also cover each other, but a pair of triggers is not counted.
    EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld>().OverlapCount(), 2u);
}

TEST(PhysicsWorld, TwoBodiesTwoTriggersOrOneObjectsOwnVolumesNeverReportEachOther) {
    struct Row {
        const char* name;
        std::function<void(engine::Scene&, Lines&)> build;
    };
    const Row rows[] = {
        {"two bodies", [](engine::Scene& s, Lines& log) {
             AddProbe(AddCharacter(s, "A", "Visitor", {0, 0, 0}), log);
             // Capsules of radius 0.3 standing 0.2 apart do intersect, so the silence comes from
             // the pairing rule and not from distance.
             AddProbe(AddCharacter(s, "B", "Visitor", {0.2f, 0, 0}), log);
         }},
        {"two triggers", [](engine::Scene& s, Lines& log) {
             AddProbe(AddBoxTrigger(s, "A", "TriggerArea", {0, 0, 0}, {2, 2, 2}), log);
             AddProbe(AddBoxTrigger(s, "B", "TriggerArea", {0.5f, 0, 0}, {2, 2, 2}), log);
         }},
        {"body and trigger on one object", [](engine::Scene& s, Lines& log) {
             SceneObject* o = AddCharacter(s, "Staff", "Staff", {0, 0, 0});
             // The sphere sits on the same object as the capsule and shares its centre; a volume
             // is never paired with another one of its own object.
             o->AddComponent<engine::SphereVolume>()->isTrigger = true;
             AddProbe(o, log);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene scene;
        Lines log;
        row.build(scene, log);
        StepFixed(scene, 3);
        // The message is evaluated only when the expectation fails, that is when the log has at
        // least one line, so front() is not called on an empty list.
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld>().OverlapCount(), 0u);
    }
}

// A body inside SitTrigger and BinTrigger is destroyed at some point; from then
// on nothing reaches it or names it, and no Exit follows. Two fixed steps per
// frame, so the destroyed object lingers through a step before it is removed.
TEST(PhysicsWorld, DestroyingABodyInsideTriggersEndsItsOverlapsWithoutAnotherEvent) {
    struct Row {
        const char* name;
        // Runs once the scene is fully built and before its first step. It receives SitTrigger's
        // own probe so that a row can hang a reaction on it, and the log for rows that add further
        // probes.
        std::function<void(engine::Scene&, SceneObject& visitor, TriggerProbe& sit, Lines& log)> arm;
        Lines expected;
    };
    const Lines enters{Line("SitTrigger", "Enter", "Visitor/Visitor", 1), Line("Visitor", "Enter", "SitTrigger/Seat", 1),
                       Line("BinTrigger", "Enter", "Visitor/Visitor", 1), Line("Visitor", "Enter", "BinTrigger/Bin", 1)};
    const Lines stays{Line("SitTrigger", "Stay", "Visitor/Visitor", 2), Line("Visitor", "Stay", "SitTrigger/Seat", 2),
                      Line("BinTrigger", "Stay", "Visitor/Visitor", 2), Line("Visitor", "Stay", "BinTrigger/Bin", 2)};
    // Takes its first list by value and appends to that copy, so `enters` and `stays` remain
    // unchanged for the other rows.
    auto concat = [](Lines a, const Lines& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Row rows[] = {
        {"carried off by a component's fixed step in step 3",
         [](engine::Scene& s, SceneObject& visitor, TriggerProbe&, Lines&) {
             // Component fixed steps run before trigger detection, so in step 3 the visitor is
             // already destroyed when overlaps are looked at. The log ends with the Stays of step
             // 2.
             auto* carrier = s.CreateObject("Carrier")->AddComponent<Carrier>();
             carrier->target = &visitor;
             carrier->atStep = 3;
         },
         concat(enters, stays)},
        {"destroyed by SitTrigger's reaction to Enter",
         [](engine::Scene& s, SceneObject&, TriggerProbe& sit, Lines&) {
             // The probe writes its line before it runs the reaction, so enters[0] is still
             // logged. Everything after it in step 1 falls away: the visitor's own side of this
             // pair and both sides of the BinTrigger pair.
             sit.react = [&s](TriggerProbe&, std::string_view kind, const engine::TriggerEvent& e) {
                 if (kind == "Enter") s.Destroy(e.other);
             };
         },
         Lines{enters[0]}},
        {"destroyed by the first of SitTrigger's two probes",
         [](engine::Scene& s, SceneObject&, TriggerProbe& sit, Lines& log) {
             sit.react = [&s](TriggerProbe&, std::string_view kind, const engine::TriggerEvent& e) {
                 if (kind == "Enter") s.Destroy(e.other);
             };
             // The second probe sits on the same object and would log a line equal to enters[0].
             // Expecting that line once proves that delivery stops between two components of one
             // receiver, not only between receivers.
             AddProbe(&sit.Object(), log);
         },
         Lines{enters[0]}},
        {"destroyed by SitTrigger's reaction to its second Stay",
         [](engine::Scene& s, SceneObject&, TriggerProbe& sit, Lines&) {
             // The counter lives inside the stored lambda, hence `mutable`. Stays come in steps 2
             // and 3, so the visitor dies in step 3 after SitTrigger's line, and that line is the
             // last one.
             sit.react = [&s, stays = 0](TriggerProbe&, std::string_view kind, const engine::TriggerEvent& e) mutable {
                 if (kind == "Stay" && ++stays == 2) s.Destroy(e.other);
             };
         },
         concat(concat(enters, stays), Lines{Line("SitTrigger", "Stay", "Visitor/Visitor", 3)})},
        {"destroying itself on BinTrigger's Enter",
         [](engine::Scene& s, SceneObject& visitor, TriggerProbe&, Lines&) {
             // BinTrigger's Enter is the last of the four lines in step 1, so all of `enters` is
             // logged before the visitor goes. Here the receiver destroys itself while its own
             // hook is still running.
             visitor.GetComponent<TriggerProbe>()->react = [&s](TriggerProbe& self, std::string_view kind,
                                                                const engine::TriggerEvent& e) {
                 if (kind == "Enter" && e.name == "BinTrigger") s.Destroy(&self.Object());
             };
         },
         enters},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene scene;
        Lines log;
        TriggerProbe* sit = AddProbe(AddBoxTrigger(scene, "SitTrigger", "Seat", {0, 0, 0}, {2, 2, 2}), log);
        AddProbe(AddBoxTrigger(scene, "BinTrigger", "Bin", {0, 0, 0}, {2, 2, 2}), log);
        SceneObject* visitor = AddCharacter(scene, "Visitor", "Visitor", {0, 0, 0});
        AddProbe(visitor, log);
        row.arm(scene, *visitor, *sit, log);
        // Four frames of two steps make eight fixed steps. That leaves whole frames after the
        // latest destruction, in step 3, for the object to be removed and for a stray event to
        // show up.
        for (int frame = 0; frame < 4; ++frame) scene.Step(2.0 * scene.Time().fixedDeltaTime);
        EXPECT_EQ(log, row.expected);
        EXPECT_EQ(scene.Find("Visitor"), nullptr);
        EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld>().OverlapCount(), 0u);
        // The two trigger boxes remain; the visitor's capsule must have left the world together
        // with its object.
        EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld>().VolumeCount(), 2u);
    }
}

TEST(PhysicsWorld, StationHidingItselfWhilePlayerStandsInItGivesPlayerExitThenFreshEnterWhenShown) {
    engine::Scene scene;
    Lines log;
    SceneObject* station = AddBoxTrigger(scene, "CleaningTrigger", "TriggerArea", {0, 0, 0}, {2, 2, 2});
    AddProbe(station, log)->react = [stays = 0](TriggerProbe& self, std::string_view kind,
                                                const engine::TriggerEvent&) mutable {
        // Stays start in step 2, so the third one falls in step 4. The count then moves past 3 and
        // the station does not hide again. Once inactive it receives nothing itself, which is why
        // only the player is told of the Exit. Steps 5 and 6 are silent, and showing the station
        // before step 7 starts a new overlap with an Enter.
        if (kind == "Stay" && ++stays == 3) self.Object().SetActive(false);
    };
    AddProbe(AddCharacter(scene, "Player", "Player", {0, 0, 0}), log);
    StepFixed(scene, 6);
    station->SetActive(true);
    StepFixed(scene);
    const std::string kPlayer = "Player/Player", kStation = "CleaningTrigger/TriggerArea";
    EXPECT_EQ(log, (Lines{Line("CleaningTrigger", "Enter", kPlayer, 1), Line("Player", "Enter", kStation, 1),
                          Line("CleaningTrigger", "Stay", kPlayer, 2), Line("Player", "Stay", kStation, 2),
                          Line("CleaningTrigger", "Stay", kPlayer, 3), Line("Player", "Stay", kStation, 3),
                          Line("CleaningTrigger", "Stay", kPlayer, 4),  // hides itself here
                          Line("Player", "Exit", kStation, 4),          // in the same step, no Stay first
                          Line("CleaningTrigger", "Enter", kPlayer, 7), Line("Player", "Enter", kStation, 7)}));
}

TEST(PhysicsWorld, TriggerHidingItselfOnEnterLeavesTheBodyWithNeitherEnterNorExit) {
    engine::Scene scene;
    Lines log;
    // The trigger disappears between its own Enter and the player's. The player was never told of
    // an Enter, so it must not get an Exit either: a side hears Exit only if it heard Enter
    // before. Steps 2 and 3 would reveal a late one.
    AddProbe(AddBoxTrigger(scene, "ObjectTrigger", "Pickup", {0, 0, 0}, {2, 2, 2}), log)->react =
        [](TriggerProbe& self, std::string_view, const engine::TriggerEvent&) { self.Object().SetActive(false); };
    AddProbe(AddCharacter(scene, "Player", "Player", {0, 0, 0}), log);
    StepFixed(scene, 3);
    EXPECT_EQ(log, (Lines{Line("ObjectTrigger", "Enter", "Player/Player", 1)}));
}

// Pad (under Hall) holds Visitor; at step 2 one side leaves, at step 4 it is back.
TEST(PhysicsWorld, VolumeLeavingBetweenStepsSendsExitToActiveSidesAndFreshEnterOnReturn) {
    struct Row {
        const char* name;
        // Called with false after step 1 to take one side out, and with true after step 3 to bring
        // it back. Each row must restore an overlap on the second call.
        std::function<void(SceneObject& hall, SceneObject& pad, SceneObject& visitor, bool on)> toggle;
        Lines exits;
    };
    const std::string kVisitor = "Visitor/Visitor", kPad = "Pad/TriggerArea";
    // Both objects stay active when just a volume goes, so both hear the Exit. When an object is
    // deactivated, itself or through its parent, it gets no event, and only the opposite side's
    // line is expected.
    const Lines bothExit{Line("Pad", "Exit", kVisitor, 2), Line("Visitor", "Exit", kPad, 2)};
    const Row rows[] = {
        {"trigger volume disabled",
         [](SceneObject&, SceneObject& pad, SceneObject&, bool on) { pad.GetComponent<engine::Volume>()->SetEnabled(on); },
         bothExit},
        {"body volume disabled",
         [](SceneObject&, SceneObject&, SceneObject& v, bool on) { v.GetComponent<engine::Volume>()->SetEnabled(on); },
         bothExit},
        {"trigger object deactivated", [](SceneObject&, SceneObject& pad, SceneObject&, bool on) { pad.SetActive(on); },
         Lines{Line("Visitor", "Exit", kPad, 2)}},
        {"body object deactivated", [](SceneObject&, SceneObject&, SceneObject& v, bool on) { v.SetActive(on); },
         Lines{Line("Pad", "Exit", kVisitor, 2)}},
        {"trigger's parent deactivated", [](SceneObject& hall, SceneObject&, SceneObject&, bool on) { hall.SetActive(on); },
         Lines{Line("Visitor", "Exit", kPad, 2)}},
        {"trigger volume destroyed, then a new one added",
         [](SceneObject&, SceneObject& pad, SceneObject&, bool on) {
             if (!on) return pad.GetScene().Destroy(pad.GetComponent<engine::Volume>());
             // A destroyed volume cannot be enabled again, so the return is a new component. It
             // needs the same size and the trigger flag for the pair to form as before.
             auto* box = pad.AddComponent<engine::BoxVolume>();
             box->size = {2, 2, 2};
             box->isTrigger = true;
         },
         bothExit},
        {"trigger turned into a body",
         [](SceneObject&, SceneObject& pad, SceneObject&, bool on) { pad.GetComponent<engine::Volume>()->isTrigger = on; },
         bothExit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene scene;
        Lines log;
        SceneObject* hall = scene.CreateObject("Hall");
        SceneObject* pad = AddBoxTrigger(scene, "Pad", "TriggerArea", {0, 0, 0}, {2, 2, 2});
        pad->SetParent(hall);
        AddProbe(pad, log);
        SceneObject* visitor = AddCharacter(scene, "Visitor", "Visitor", {0, 0, 0});
        AddProbe(visitor, log);
        StepFixed(scene);
        // Drops the Enter lines of step 1, so the next comparison holds the effect of the toggle
        // alone.
        log.clear();
        row.toggle(*hall, *pad, *visitor, false);
        // Step 2 delivers the Exit and step 3 must stay silent, which is why the return is seen in
        // step 4.
        StepFixed(scene, 2);
        EXPECT_EQ(log, row.exits);
        log.clear();
        row.toggle(*hall, *pad, *visitor, true);
        StepFixed(scene);
        EXPECT_EQ(log, (Lines{Line("Pad", "Enter", kVisitor, 4), Line("Visitor", "Enter", kPad, 4)}));
    }
}

TEST(PhysicsWorld, HidingAndShowingATriggerBetweenStepsGivesExitThenEnterInTheNextStep) {
    engine::Scene scene;
    Lines log;
    SceneObject* pad = AddBoxTrigger(scene, "Pad", "TriggerArea", {0, 0, 0}, {2, 2, 2});
    AddProbe(pad, log);
    AddProbe(AddCharacter(scene, "Player", "Player", {0, 0, 0}), log);
    StepFixed(scene);
    log.clear();
    // At step 2 the pad looks just as it did in step 1, so comparing states between steps would
    // find nothing and give a Stay. The interruption has to be remembered. By delivery time the
    // pad is active again, so it hears the Exit too, and the Exits come before the new Enters.
    pad->SetActive(false);
    pad->SetActive(true);
    StepFixed(scene);
    EXPECT_EQ(log, (Lines{Line("Pad", "Exit", "Player/Player", 2), Line("Player", "Exit", "Pad/TriggerArea", 2),
                          Line("Pad", "Enter", "Player/Player", 2), Line("Player", "Enter", "Pad/TriggerArea", 2)}));
}

TEST(PhysicsWorld, BodyMovedAwayByAReactionStillGetsThatStepsEnterAndExitsNextStep) {
    engine::Scene scene;
    Lines log;
    AddProbe(AddBoxTrigger(scene, "Pad", "TriggerArea", {0, 0, 0}, {2, 2, 2}), log)->react =
        [](TriggerProbe&, std::string_view kind, const engine::TriggerEvent& e) {
            // The overlaps of a step are settled before its events go out. Moving the player to x
            // = 20 in the middle of delivery therefore doesn't cancel its own Enter @1; the
            // separation is noticed in step 2.
            if (kind == "Enter") e.other->SetPosition({20, 0, 0});
        };
    AddProbe(AddCharacter(scene, "Player", "Player", {0, 0, 0}), log);
    StepFixed(scene, 3);
    EXPECT_EQ(log, (Lines{Line("Pad", "Enter", "Player/Player", 1), Line("Player", "Enter", "Pad/TriggerArea", 1),
                          Line("Pad", "Exit", "Player/Player", 2), Line("Player", "Exit", "Pad/TriggerArea", 2)}));
}

TEST(PhysicsWorld, VisitorInstantiatedInsideATriggerByAReactionEntersItNextStep) {
    engine::Scene scene;
    Lines log;
    SceneObject* newcomer = AddCharacter(scene, "Newcomer", "Visitor", {0, 0, 0});
    newcomer->SetActive(false);  // a template: takes no part
    AddProbe(AddBoxTrigger(scene, "ReceptionTrigger", "TriggerArea", {0, 0, 0}, {2, 2, 2}), log)->react =
        [&scene, newcomer, made = false](TriggerProbe&, std::string_view, const engine::TriggerEvent&) mutable {
            // The reaction runs on every event, Stay included. Without this guard, step 2 would
            // create more copies.
            if (made) return;
            made = true;
            // The copy is switched on explicitly, while the template stays inactive and never
            // shows up in the log. The copy appears after step 1 has found its overlaps, so its
            // Enter is @2, listed ahead of the player's Stay.
            scene.Instantiate(*newcomer)->SetActive(true);
        };
    AddCharacter(scene, "Player", "Player", {0, 0, 0});
    StepFixed(scene, 2);
    EXPECT_EQ(log, (Lines{Line("ReceptionTrigger", "Enter", "Player/Player", 1),
                          Line("ReceptionTrigger", "Enter", "Newcomer/Visitor", 2),
                          Line("ReceptionTrigger", "Stay", "Player/Player", 2)}));
}

TEST(PhysicsWorld, EventsGoToEveryActiveComponentOfTheObjectButNotToItsChildren) {
    engine::Scene scene;
    Lines log;
    SceneObject* pad = AddBoxTrigger(scene, "Pad", "TriggerArea", {0, 0, 0}, {2, 2, 2});
    AddProbe(pad, log);
    // Three probes on the pad with the middle one disabled, plus one on a child object. The two
    // equal lines expected below come from the first and third probe; a third line would mean that
    // the disabled probe or the lamp was served.
    AddProbe(pad, log)->SetEnabled(false);
    AddProbe(pad, log);
    AddProbe(scene.CreateObject("Lamp", pad), log);
    AddCharacter(scene, "Player", "Player", {0, 0, 0});
    StepFixed(scene);
    EXPECT_EQ(log, (Lines{Line("Pad", "Enter", "Player/Player", 1), Line("Pad", "Enter", "Player/Player", 1)}));
}

TEST(PhysicsWorld, ComponentsAddedDuringAFixedStepStartBeforeTheirFirstTriggerEvent) {
    engine::Scene scene;
    Lines log, watched;
    SceneObject* pad = AddBoxTrigger(scene, "Pad", "TriggerArea", {0, 0, 0}, {2, 2, 2});
    SceneObject* player = AddCharacter(scene, "Player", "Player", {0, 0, 0});
    // In step 1 the pad's reaction adds one to the player, whose side is served next;
    // in step 2 another component's fixed step adds one to the pad.
    AddProbe(pad, log)->react = [&](TriggerProbe&, std::string_view kind, const engine::TriggerEvent&) {
        // Runs while step 1 is still delivering events. The player's side of the same pair comes
        // next, so the new component has to be started between the two sides.
        if (kind == "Enter") player->AddComponent<StartWatcher>()->log = &watched;
    };
    auto* adder = scene.CreateObject("Adder")->AddComponent<WatcherAdder>();
    adder->target = pad;
    adder->log = &watched;
    StepFixed(scene, 2);
    // The first two entries belong to step 1 and the rest to step 2. The pad's watcher was added
    // after the pad's Enter, so it starts and goes straight to Stay, without a made-up Enter. The
    // player's watcher, started in step 1, does not start again.
    EXPECT_EQ(watched, (Lines{"Player: Start", "Player: Enter", "Pad: Start", "Pad: Stay", "Player: Stay"}));
}

}  // namespace
