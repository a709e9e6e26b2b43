/*
 * Loads scenes from JSON text, then checks either the objects that were built or the wording of
 * the errors. The good cases go through the fixture's scene, while the tables of bad input make a
 * fresh scene and loader for each row, so that objects from one row cannot answer a path in the
 * next. Some expected values do not stand in the JSON here; they come from the prefab files it
 * names. Leash has to be registered before a load that uses it.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "tests/common/SceneFixture.h"

using testing_support::Probe;
using testing_support::SceneFixture;

namespace {

/// Cannot work without its anchor and at least one stop; the spare may be left out.
class Leash : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Leash";
    // The string is the key that the JSON uses and that errors print; the member pointer says
    // where the value goes.
    static void RegisterFields(engine::Fields<Leash>& f) {
        f.Required("anchor", &Leash::anchor);
        f.Required("stops", &Leash::stops);
        f.Add("spare", &Leash::spare);
    }
    engine::Ref<engine::SceneObject> anchor;
    std::vector<engine::Ref<engine::SceneObject>> stops;
    engine::Ref<engine::SceneObject> spare;
};

class SceneLoading : public SceneFixture {
protected:
    // Gives an empty string when the load succeeds, so a search for the expected text then fails
    // instead of reading the front of an empty vector.
    std::string FirstError(std::string_view json) {
        auto result = Load(json);
        return result.errors.empty() ? "" : result.errors.front();
    }
};

// Desk names its peer before Bed appears in the text, so a reference may point forward. A path may
// start with a slash or not, and a component reference names the object that carries it: peer is
// "Complex/Bed" and yields the Probe on Bed.
TEST_F(SceneLoading, ReadsObjectsTransformsFieldsAndReferences) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"name": "Complex", "children": [
            {"name": "Exit", "tag": "Exit", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
            {"name": "Desk", "components": [
                {"type": "Probe", "label": "desk", "count": -4, "target": "/Complex/Exit", "peer": "Complex/Bed"}]},
            {"name": "Bed", "components": [{"type": "Probe", "enabled": false}]}
        ]}
    ]})").Ok());
    auto* exit = scene.Find("Complex/Exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->Tag(), "Exit");
    EXPECT_FLOAT_EQ(exit->LocalPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(exit->LocalScale().y, 2.0f);
    auto* desk = scene.Find("Complex/Desk")->GetComponent<Probe>();
    EXPECT_EQ(desk->count, -4);
    EXPECT_EQ(desk->target.Get(), exit);
    EXPECT_EQ(desk->peer.Get(), scene.Find("Complex/Bed")->GetComponent<Probe>());
    EXPECT_FALSE(desk->peer->Enabled());
}

TEST_F(SceneLoading, PrefabInstancesTakeOverridesAndRelativeReferences) {
    // Override keys are paths inside the prefab, and the empty key is its root. So count goes to
    // the root's Probe, and active and tag go to Body/Luggage.
    ASSERT_TRUE(Load(R"({"objects": [
        {"prefab": "Visitor", "name": "Guest", "position": [5, 0, 0],
         "overrides": {"": {"components": {"Probe": {"count": 9}}},
                       "Body/Luggage": {"active": true, "tag": "Bag"}}}
    ]})").Ok());
    auto* guest = scene.Find("Guest");
    ASSERT_NE(guest, nullptr);
    auto* probe = guest->GetComponent<Probe>();
    EXPECT_EQ(probe->count, 9);
    // The target is not written in this JSON; it comes from the prefab and must lead to this
    // instance's own Luggage.
    EXPECT_EQ(probe->target.Get(), scene.Find("Guest/Body/Luggage"));
    EXPECT_TRUE(probe->target->ActiveSelf());
    EXPECT_EQ(probe->target->Tag(), "Bag");
}

// An explicit null differs from leaving the field out: without it the target would be the Luggage,
// as in the test above.
TEST_F(SceneLoading, AnOverrideWritingNullClearsThePrefabsReference) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"prefab": "Visitor", "name": "Guest", "overrides": {"": {"components": {"Probe": {"target": null}}}}}
    ]})").Ok());
    EXPECT_EQ(scene.Find("Guest")->GetComponent<Probe>()->target.Get(), nullptr);
}

TEST_F(SceneLoading, ContentErrorsNameTheObjectPathAndField) {
    struct Row {
        const char* json;
        const char* expected;
    };
    // Numbers fail at different stages. 1e400 does not fit a double, so it is refused by line and
    // column, 44 being where the number starts. 1e39 and 1e308 fit a double but not a float, whose
    // largest value is about 3.4e38, so they are refused by field. A scale of 2e6 would fit a
    // float and is still refused, and 3000000000 is past the signed 32-bit limit of 2147483647.
    const Row rows[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "'A': unknown component \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "labl": 1}]}]})",
         "'A'.Probe.labl: unknown field of Probe"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "7"}]}]})",
         "'A'.Probe.count: expected an integer, found string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 3000000000}]}]})",
         "outside the 32-bit range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "/Missing"}]}]})",
         "'A'.Probe.target: missing reference \"/Missing\""},
        {R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "peer": "A"}]}]})",
         "'B'.Probe.peer: 'A' has no Probe component"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "'A'.position: expected [x, y, z]"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "unknown key \"colour\""},
        {R"({"objects": [{"prefab": "Nowhere"}]})", "prefab \"Nowhere\" not found"},
        {R"({"objects": [{"prefab": "../secret"}]})", "invalid prefab name"},
        {R"({"objects": [{"prefab": "Broken"}]})", "Broken.json: line 3, column 47: syntax error"},
        {R"({"objects": [{"prefab": "Visitor", "overrides": {"Body/Hat": {"active": false}}}]})",
         "no object \"Body/Hat\" in the prefab"},
        {R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})", "test.json: line 1, column 44: number out of range"},
        {R"({"objects": [{"prefab": "Overflow"}]})", "Overflow.json: line 2, column 18: number out of range"},
        {R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})", "'A'.position[0]: number 1e+39 is out of range"},
        {R"({"objects": [{"name": "A", "rotation": [0, 0, -1e308]}]})", "'A'.rotation[2]: number -1e+308 is out of range"},
        {R"({"objects": [{"name": "A", "scale": 1e308}]})", "'A'.scale: number 1e+308 is out of range"},
        {R"({"objects": [{"name": "A", "scale": [1, 2e6, 1]}]})", "'A'.scale[1]: number 2000000.0 is out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e39}]}]})",
         "'A'.Probe.speed: number 1e+39 is out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": -1e308}]}]})",
         "'A'.Probe.speed: number -1e+308 is out of range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        engine::Scene fresh("fresh");
        engine::SceneLoader loader(registry, "tests/data/prefabs");
        auto result = loader.LoadText(row.json, "test.json", fresh);
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.errors.front().find(row.expected), std::string::npos) << result.errors.front();
        // Errors in the scene text start with the name given to LoadText; errors inside a prefab
        // file may name that file instead. Calling rfind with position 0 tests for a prefix.
        EXPECT_EQ(result.errors.front().rfind("test.json: ", 0) == 0 ||
                      result.errors.front().find("Broken.json") != std::string::npos ||
                      result.errors.front().find("Overflow.json") != std::string::npos,
                  true);
    }
}

TEST_F(SceneLoading, NestingBeyondTheLimitIsAnErrorNotACrash) {
    // Ten thousand objects, each the only child of the one before.
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 10000; ++i) deep += R"({"name": "N", "children": [)";
    for (int i = 0; i < 10000; ++i) deep += "]}";
    deep += "]}";
    const std::string error = FirstError(deep);
    // The outer object and its list are 2 levels and each round adds 2, so 49 rounds reach 100.
    // They end at column 13 + 49 * 27 = 1336, and the brace at 1337 would open level 101.
    EXPECT_NE(error.find("test.json: line 1, column 1337: nested deeper than 100 levels"), std::string::npos) << error;
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(SceneLoading, AWrongValueIsDescribedWithoutBeingWrittenOutWhole) {
    struct Row {
        std::string value;
        const char* expected;
    };
    // 90 arrays inside the 3 levels around the tag make 93, below the limit of 100, so the value
    // gets as far as the type check.
    std::string nested = "1";
    for (int i = 0; i < 90; ++i) nested = "[" + nested + "]";
    std::string wide = "[0";
    for (int i = 1; i < 100000; ++i) wide += ",0";
    wide += "]";
    // Only the outermost container is counted: the nested value has 1 item at its top, and the
    // object has 1 key although that key holds 100000 numbers.
    const Row rows[] = {
        {nested, "'A'.tag: expected a string, found array [... 1 items]"},
        {wide, "'A'.tag: expected a string, found array [... 100000 items]"},
        {"{\"x\": " + wide + "}", "'A'.tag: expected a string, found object {... 1 keys}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        engine::Scene fresh("fresh");
        engine::SceneLoader loader(registry, "tests/data/prefabs");
        auto result = loader.LoadText(R"({"objects": [{"name": "A", "tag": )" + row.value + "}]}", "test.json", fresh);
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_NE(result.errors.front().find(row.expected), std::string::npos) << result.errors.front();
        // The wide value alone is over 200000 characters, so an error that quoted it would be far
        // past this bound.
        EXPECT_LT(result.errors.front().size(), 200u);
    }
}

TEST_F(SceneLoading, SyntaxErrorsGiveLineAndColumn) {
    const std::string error = FirstError("{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}");
    EXPECT_NE(error.find("test.json: line 3, column 18: syntax error"), std::string::npos) << error;
}

TEST_F(SceneLoading, EveryErrorIsCollectedAndAFailedLoadRunsNoHook) {
    auto result = Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "labl": 1}]},
        {"name": "B", "components": [{"type": "Probe", "count": true}]}
    ]})");
    EXPECT_EQ(result.errors.size(), 2u);
    // Stepping would bring out a hook that was only waiting for the next frame.
    Step(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SceneLoading, ARequiredReferenceLeftUnsetFailsTheLoadNamingFilePathAndField) {
    // The JSON names component types by string; a type that is not registered would be reported as
    // an unknown component instead.
    registry.Register<Leash>();
    struct Row {
        const char* json;
        std::vector<std::string> expected;  // every error, in order
    };
    const Row rows[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Leash", "stops": ["A"]}]}]})",
         {"test.json: /objects/0/components/0 'A'.Leash.anchor: required reference is not set"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Leash", "anchor": null, "stops": ["A"]}]}]})",
         {"test.json: /objects/0/components/0 'A'.Leash.anchor: required reference is not set"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Leash", "anchor": "A", "stops": []}]}]})",
         {"test.json: /objects/0/components/0 'A'.Leash.stops: required list of references is empty or holds a null"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Leash", "anchor": "A", "stops": ["A", null]}]}]})",
         {"test.json: /objects/0/components/0 'A'.Leash.stops: required list of references is empty or holds a null"}},
        // An inactive template is checked like any object.
        {R"({"objects": [{"name": "T", "active": false, "children": [
            {"name": "A", "components": [{"type": "Leash", "anchor": "/T"}]}]}]})",
         {"test.json: /objects/0/children/0/components/0 'T/A'.Leash.stops: required list of references is empty or holds a null"}},
        // A path that resolves to nothing is reported once, as the missing reference it is.
        {R"({"objects": [{"name": "A", "components": [{"type": "Leash", "anchor": "/Nope", "stops": ["/Gone"]}]}]})",
         {"test.json: /objects/0/components/0 'A'.Leash.anchor: missing reference \"/Nope\"",
          "test.json: /objects/0/components/0 'A'.Leash.stops[0]: missing reference \"/Gone\""}},
        // Inside a prefab: the prefab file, the instance's path, and where the instance stands.
        {R"({"objects": [{"name": "Yard", "children": [{"prefab": "Kennel", "name": "North"}]}]})",
         {"tests/data/prefabs/Kennel.json: /components/0 'Yard/North'.Leash.anchor: required reference is not set "
          "(set it here or in the overrides at test.json /objects/0/children/0)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        engine::Scene fresh("fresh");
        const auto result = engine::SceneLoader(registry, "tests/data/prefabs").LoadText(row.json, "test.json", fresh);
        // Whole lists are compared, so an extra, repeated or reordered error fails the row too.
        EXPECT_EQ(result.errors, row.expected);
    }
}

TEST_F(SceneLoading, AnInstanceOverrideOrItsOwnComponentsMaySetARequiredReference) {
    registry.Register<Leash>();
    // Kennel leaves anchor unset, so its instance loads only because the override fills it in;
    // stops is not overridden and comes from the prefab. Loose shows that a path may also lead
    // from outside into an instance.
    ASSERT_TRUE(Load(R"({"objects": [
        {"prefab": "Kennel", "name": "North", "overrides": {"": {"components": {"Leash": {"anchor": "North/Post"}}}}},
        {"name": "Loose", "components": [{"type": "Leash", "anchor": "/North", "stops": ["/North/Gate"]}]}
    ]})").Ok());
    EXPECT_EQ(scene.Find("North")->GetComponent<Leash>()->anchor.Get(), scene.Find("North/Post"));
    EXPECT_EQ(scene.Find("Loose")->GetComponent<Leash>()->stops.front().Get(), scene.Find("North/Gate"));
}

}  // namespace
