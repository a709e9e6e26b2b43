/*
 * Checks the geometry behind trigger overlaps: where a box, sphere or capsule ends once its centre
 * offset, rotation, scale and parent are applied. A table of single cases is built into throwaway
 * scenes, and two longer tests keep one scene alive while shapes move or change. Another pair
 * loads volumes from scene text and copies them. In all of them the answer comes from
 * PhysicsWorld::AreOverlapping, asked after a fixed step has run with the new placement.
 */
#include "engine/physics/Volume.h"

#include <cmath>
#include <functional>
#include <string>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/common/SceneFixture.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace {

using engine::SceneObject;
using engine::VolumeKind;
using physics_test::StepFixed;

// The bodies that can stand against a trigger: a tiny sphere used as a probe point, an upright
// capsule, and a box for cases where the body's own rotation matters.
enum class BodyKind { Point, Character, SmallBox };

// Uses only the arguments that fit the kind: a box ignores radius and height, a sphere ignores
// size and height, a capsule ignores size. Callers pass zeros for the rest.
engine::Volume* AddShape(SceneObject* o, VolumeKind kind, glm::vec3 size, float radius, float height) {
    switch (kind) {
        case VolumeKind::Box: {
            auto* box = o->AddComponent<engine::BoxVolume>();
            box->size = size;
            return box;
        }
        case VolumeKind::Sphere: {
            auto* sphere = o->AddComponent<engine::SphereVolume>();
            sphere->radius = radius;
            return sphere;
        }
        case VolumeKind::Capsule: {
            auto* capsule = o->AddComponent<engine::CapsuleVolume>();
            capsule->radius = radius;
            capsule->height = height;
            return capsule;
        }
    }
    // Reached only for a kind without a case above. Callers use the result unchecked, so a new
    // kind needs its own case first.
    return nullptr;
}

engine::Volume* AddBody(SceneObject* o, BodyKind kind) {
    switch (kind) {
        case BodyKind::Point:
            // The point still has a radius of 0.05, so it touches a shape slightly before its
            // centre gets there. Positions in the cases stay about 0.1 away from the surface to
            // leave no doubt.
            return AddShape(o, VolumeKind::Sphere, {}, 0.05f, 0);
        case BodyKind::Character: {  // feet at the object's origin
            engine::Volume* v = AddShape(o, VolumeKind::Capsule, {}, 0.3f, 1.8f);
            // Half the height of 1.8, so the lowest point of the capsule lies at the object's y.
            // The cap centres are then 0.3 and 1.5 above it.
            v->center = {0, 0.9f, 0};
            return v;
        }
        case BodyKind::SmallBox:
            // Reaches 0.25 along its axes, but about 0.35 towards an edge when turned by 45
            // degrees.
            return AddShape(o, VolumeKind::Box, glm::vec3(0.5f), 0, 0);
    }
    return nullptr;
}

// A trigger under a parent at the origin, and a body somewhere near it.
struct ShapeCase {
    // The cases name their fields with designated initializers, which must follow the order of
    // declaration. Moving a field here breaks each case that uses it out of the new order.
    const char* name;
    VolumeKind kind = VolumeKind::Box;
    glm::vec3 size{1.0f};
    float radius = 0.5f;
    // With the default radius of 0.5 the capsule runs from y = -1 to 1, with cap centres at -0.5
    // and 0.5.
    float height = 2.0f;
    glm::vec3 center{0.0f};
    glm::vec3 localPosition{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 parentEuler{0.0f};
    glm::vec3 parentScale{1.0f};
    BodyKind body = BodyKind::Point;
    glm::vec3 bodyPosition{0.0f};
    glm::vec3 bodyEuler{0.0f};
    // Defaults to a miss, so a case that leaves it out claims that the shapes are apart.
    bool overlaps = false;
};

// Builds a new scene for each case, so no case can inherit contacts from another. The trigger is
// placed with local setters, which lets the parent's rotation and scale act on it, while the body
// is a root object placed in world space.
bool Overlaps(const ShapeCase& c) {
    engine::Scene scene;
    SceneObject* parent = scene.CreateObject("Parent");
    parent->SetLocalEuler(c.parentEuler);
    parent->SetLocalScale(c.parentScale);
    SceneObject* trigger = scene.CreateObject("Trigger", parent);
    trigger->SetLocalPosition(c.localPosition);
    trigger->SetLocalEuler(c.euler);
    trigger->SetLocalScale(c.scale);
    engine::Volume* t = AddShape(trigger, c.kind, c.size, c.radius, c.height);
    t->center = c.center;
    t->isTrigger = true;
    SceneObject* body = scene.CreateObject("Body");
    body->SetPosition(c.bodyPosition);
    body->SetEuler(c.bodyEuler);
    engine::Volume* b = AddBody(body, c.body);
    // Placement, centre and trigger flag are all final by now; the step lets the world take them
    // in before it is asked.
    StepFixed(scene);
    return scene.GetSystem<engine::PhysicsWorld>().AreOverlapping(*t, *b);
}

// The cases come largely in pairs on either side of a surface, so a shape that is slightly too
// large fails one and a shape that is too small fails the other.
TEST(Volume, ShapesOverlapWherePlacementRotationAndScaleSayAndNowhereElse) {
    using K = VolumeKind;
    // Worked examples: a box turned by 45 degrees has its corner at 0.5 * sqrt(2) = 0.707, plus
    // the character's 0.3 gives 1.007, so 0.95 hits and 1.05 misses. Beside an unturned box at
    // (0.7, 0.7) the distance to the edge is 0.2 * sqrt(2) = 0.28, under 0.3; at 0.75 it is 0.35.
    // A capsule scaled by 2 in x and z has radius 1 and height 2, which leaves no straight part,
    // so it ends at y = 1 and the point at 1.1 misses.
    const ShapeCase cases[] = {
        {.name = "point inside a unit box", .bodyPosition = {0.4f, 0, 0}, .overlaps = true},
        {.name = "point past a unit box's face", .bodyPosition = {0.6f, 0, 0}},
        {.name = "long box reaches along x", .size = {4, 1, 1}, .bodyPosition = {1.9f, 0, 0}, .overlaps = true},
        {.name = "long box is thin along z", .size = {4, 1, 1}, .bodyPosition = {0, 0, 0.6f}},
        {.name = "yaw 90 turns the long side onto z", .size = {4, 1, 1}, .euler = {0, 90, 0},
         .bodyPosition = {0, 0, 1.9f}, .overlaps = true},
        {.name = "yaw 90 leaves x short", .size = {4, 1, 1}, .euler = {0, 90, 0}, .bodyPosition = {1.9f, 0, 0}},
        {.name = "yaw 45 wall runs to -z as x grows", .size = {4, 1, 0.2f}, .euler = {0, 45, 0},
         .bodyPosition = {1.2f, 0, -1.2f}, .overlaps = true},
        {.name = "yaw 45 wall misses the other diagonal", .size = {4, 1, 0.2f}, .euler = {0, 45, 0},
         .bodyPosition = {1.2f, 0, 1.2f}},
        {.name = "pitch 90 lays a tall box along z", .size = {1, 4, 1}, .euler = {90, 0, 0},
         .bodyPosition = {0, 0, 1.9f}, .overlaps = true},
        {.name = "pitch 90 leaves y short", .size = {1, 4, 1}, .euler = {90, 0, 0}, .bodyPosition = {0, 1.9f, 0}},
        {.name = "scale stretches a box", .scale = {3, 1, 1}, .bodyPosition = {1.4f, 0, 0}, .overlaps = true},
        {.name = "scaled box ends where it should", .scale = {3, 1, 1}, .bodyPosition = {1.6f, 0, 0}},
        {.name = "negative scale counts as its size", .scale = {-3, 1, 1}, .bodyPosition = {1.4f, 0, 0},
         .overlaps = true},
        {.name = "parent scale grows a child box and its offset", .localPosition = {1, 0, 0}, .parentScale = glm::vec3(2),
         .bodyPosition = {2.9f, 0, 0}, .overlaps = true},
        {.name = "parent-scaled child box ends where it should", .localPosition = {1, 0, 0},
         .parentScale = glm::vec3(2), .bodyPosition = {3.1f, 0, 0}},
        {.name = "centre offset scales with the object", .center = {0, 1, 0}, .scale = glm::vec3(2),
         .bodyPosition = {0, 2.9f, 0}, .overlaps = true},
        {.name = "scaled centre offset leaves the origin", .center = {0, 1, 0}, .scale = glm::vec3(2),
         .bodyPosition = {0, 0.9f, 0}},
        {.name = "parent yaw carries a child's offset", .localPosition = {0, 0, 2}, .parentEuler = {0, 90, 0},
         .bodyPosition = {2, 0, 0}, .overlaps = true},
        {.name = "parent yaw moves a child from its unturned place", .localPosition = {0, 0, 2},
         .parentEuler = {0, 90, 0}, .bodyPosition = {0, 0, 2}},

        {.name = "point inside a sphere", .kind = K::Sphere, .radius = 1, .bodyPosition = {0.9f, 0, 0}, .overlaps = true},
        {.name = "sphere misses where a box corner would be", .kind = K::Sphere, .radius = 1,
         .bodyPosition = {0.8f, 0, 0.8f}},
        {.name = "sphere takes its largest scale", .kind = K::Sphere, .radius = 1, .scale = {1, 3, 1},
         .bodyPosition = {2.9f, 0, 0}, .overlaps = true},
        {.name = "scaled sphere stays a sphere", .kind = K::Sphere, .radius = 1, .scale = {1, 3, 1},
         .bodyPosition = {0, 3.1f, 0}},
        {.name = "sphere centre offset", .kind = K::Sphere, .radius = 1, .center = {0, 0, 2},
         .bodyPosition = {0, 0, 2.9f}, .overlaps = true},
        {.name = "offset sphere leaves the origin", .kind = K::Sphere, .radius = 1, .center = {0, 0, 2},
         .bodyPosition = {0, 0, -0.5f}},

        {.name = "capsule top cap holds a point", .kind = K::Capsule, .bodyPosition = {0, 0.9f, 0}, .overlaps = true},
        {.name = "capsule ends at its height", .kind = K::Capsule, .bodyPosition = {0, 1.1f, 0}},
        {.name = "capsule cap is round", .kind = K::Capsule, .bodyPosition = {0.4f, 0.95f, 0}},
        {.name = "capsule side holds a point", .kind = K::Capsule, .bodyPosition = {0.4f, 0, 0}, .overlaps = true},
        {.name = "capsule radius takes the x/z scale", .kind = K::Capsule, .scale = {2, 1, 2},
         .bodyPosition = {0.9f, 0, 0}, .overlaps = true},
        {.name = "capsule wider than tall is a sphere", .kind = K::Capsule, .scale = {2, 1, 2},
         .bodyPosition = {0, 1.1f, 0}},
        {.name = "capsule height takes the y scale", .kind = K::Capsule, .scale = {1, 2, 1},
         .bodyPosition = {0, 1.9f, 0}, .overlaps = true},
        {.name = "capsule rolled 90 lies along x", .kind = K::Capsule, .euler = {0, 0, 90},
         .bodyPosition = {0.9f, 0, 0}, .overlaps = true},
        {.name = "rolled capsule is thin along y", .kind = K::Capsule, .euler = {0, 0, 90},
         .bodyPosition = {0, 0.9f, 0}},

        {.name = "character's foot reaches a low pad", .size = {1, 0.2f, 1}, .localPosition = {0, 0.1f, 0},
         .body = BodyKind::Character, .bodyPosition = {0.7f, 0, 0}, .overlaps = true},
        {.name = "character beside a low pad", .size = {1, 0.2f, 1}, .localPosition = {0, 0.1f, 0},
         .body = BodyKind::Character, .bodyPosition = {0.85f, 0, 0}},
        {.name = "character brushes a box's vertical edge", .body = BodyKind::Character, .bodyPosition = {0.7f, 0, 0.7f},
         .overlaps = true},
        {.name = "character clears a box's vertical edge", .body = BodyKind::Character,
         .bodyPosition = {0.75f, 0, 0.75f}},
        {.name = "character's lower cap dips onto a box's top edge", .body = BodyKind::Character,
         .bodyPosition = {0.55f, 0.35f, 0}, .overlaps = true},
        {.name = "character's lower cap rounds over a box's top edge", .body = BodyKind::Character,
         .bodyPosition = {0.6f, 0.55f, 0}},
        {.name = "character meets the corner of a box turned 45", .euler = {0, 45, 0}, .body = BodyKind::Character,
         .bodyPosition = {0.95f, 0, 0}, .overlaps = true},
        {.name = "character misses the corner of a box turned 45", .euler = {0, 45, 0}, .body = BodyKind::Character,
         .bodyPosition = {1.05f, 0, 0}},
        {.name = "lying character grazes a beam above it", .size = {0.2f, 0.5f, 3}, .body = BodyKind::Character,
         .bodyPosition = {0.9f, -0.5f, 0}, .bodyEuler = {0, 0, 90}, .overlaps = true},
        {.name = "lying character passes under a beam", .size = {0.2f, 0.5f, 3}, .body = BodyKind::Character,
         .bodyPosition = {0.9f, -0.6f, 0}, .bodyEuler = {0, 0, 90}},
        {.name = "character's side reaches into a sphere", .kind = K::Sphere, .radius = 0.4f,
         .localPosition = {0, 0.9f, 0}, .body = BodyKind::Character, .bodyPosition = {0.69f, 0, 0}, .overlaps = true},
        {.name = "character beside a sphere", .kind = K::Sphere, .radius = 0.4f, .localPosition = {0, 0.9f, 0},
         .body = BodyKind::Character, .bodyPosition = {0.71f, 0, 0}},
        {.name = "character's head cap touches a sphere above it", .kind = K::Sphere, .radius = 0.4f,
         .localPosition = {0, 2.15f, 0}, .body = BodyKind::Character, .bodyPosition = {0.1f, 0, 0}, .overlaps = true},
        {.name = "character's head cap rounds away under a sphere", .kind = K::Sphere, .radius = 0.4f,
         .localPosition = {0, 2.15f, 0}, .body = BodyKind::Character, .bodyPosition = {0.45f, 0, 0}},
        {.name = "lying character reaches into a sphere with its end", .kind = K::Sphere, .radius = 0.4f,
         .body = BodyKind::Character, .bodyPosition = {2.15f, 0, 0}, .bodyEuler = {0, 0, 90}, .overlaps = true},
        {.name = "lying character's end stops short of a sphere", .kind = K::Sphere, .radius = 0.4f,
         .body = BodyKind::Character, .bodyPosition = {2.25f, 0, 0}, .bodyEuler = {0, 0, 90}},
        {.name = "turned small box reaches with its corner", .body = BodyKind::SmallBox, .bodyPosition = {0.8f, 0, 0},
         .bodyEuler = {0, 45, 0}, .overlaps = true},
        {.name = "unturned small box stops short", .body = BodyKind::SmallBox, .bodyPosition = {0.8f, 0, 0}},
    };
    for (const ShapeCase& c : cases) {
        // Names the failing case in the output, as the comparison itself shows only two booleans.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Overlaps(c), c.overlaps);
    }
}

// One scene lives through all the changes, so a volume that kept its first shape or place in the
// world would give a wrong answer in a later row.
TEST(Volume, TriggerFollowsItsObjectWhenMovedScaledOrResized) {
    engine::Scene scene;
    SceneObject* stand = scene.CreateObject("Stand");
    SceneObject* pad = scene.CreateObject("Pad", stand);
    auto* box = pad->AddComponent<engine::BoxVolume>();
    box->isTrigger = true;
    SceneObject* visitor = scene.CreateObject("Visitor");
    visitor->SetPosition({5, 0, 0});
    engine::Volume* body = AddBody(visitor, BodyKind::Point);
    // Changes add up: each starts from what the earlier ones left behind, so rows cannot be
    // reordered or removed without working out the following answers again.
    struct Change {
        const char* name;
        std::function<void()> apply;
        bool overlaps;
    };
    // The visitor's near side is at x = 4.95. At size 0.1 and scale 12 the box reaches 0.6 from
    // its centre and misses. Moving the parent to 4.6 brings its face to 5.2, a hit. Halving the
    // parent's scale leaves 0.3, so the face is at 4.9, a miss. The centre shift of 0.05 counts 12
    // * 0.5 = 6 times, moving the box by 0.3 to span 4.6 to 5.2, a hit again.
    const Change changes[] = {
        {"as placed", [] {}, false},
        {"pad moved onto the visitor", [&] { pad->SetPosition({5, 0, 0}); }, true},
        {"pad moved back", [&] { pad->SetPosition({0, 0, 0}); }, false},
        {"pad scaled up to reach", [&] { pad->SetLocalScale(glm::vec3(12)); }, true},
        {"box size shrunk", [&] { box->size = glm::vec3(0.1f); }, false},
        {"parent moved near", [&] { stand->SetPosition({4.6f, 0, 0}); }, true},
        {"parent scaled down", [&] { stand->SetLocalScale(glm::vec3(0.5f)); }, false},
        {"box centre shifted", [&] { box->center = {0.05f, 0, 0}; }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        StepFixed(scene);
        EXPECT_EQ(scene.GetSystem<engine::PhysicsWorld>().AreOverlapping(*box, *body), change.overlaps);
    }
}

class VolumeLoading : public testing_support::SceneFixture {
protected:
    // The component types have to be in the registry before a test calls Load, because the scene
    // text refers to them by type name.
    VolumeLoading() { engine::RegisterPhysicsComponents(registry); }
};

// The pad covers x from 8 to 12, y from 0 to 1 and z from -2 to 2. The visitor stands near its
// corner, 1.8 out in x and z, so the overlap depends on the authored size as well as the position.
// The bubble reaches just 2 from the origin, far from the visitor.
constexpr const char* kPadScene = R"({"objects": [
  {"name": "Pad", "tag": "TriggerArea", "position": [10, 0, 0],
   "components": [{"type": "BoxVolume", "size": [4, 1, 4], "center": [0, 0.5, 0], "isTrigger": true}]},
  {"name": "Bubble", "components": [{"type": "SphereVolume", "radius": 2, "isTrigger": true}]},
  {"name": "Visitor", "position": [11.8, 0.9, 1.8],
   "components": [{"type": "CapsuleVolume", "radius": 0.2, "height": 1.0}]}
]})";

TEST_F(VolumeLoading, VolumeFieldsAreAuthoredInSceneFiles) {
    // An assertion and not an expectation: if loading fails the test stops here, before the
    // lookups below are dereferenced.
    ASSERT_TRUE(Load(kPadScene).Ok());
    StepFixed(scene);
    auto* pad = scene.Find("Pad")->GetComponent<engine::BoxVolume>();
    auto* bubble = scene.Find("Bubble")->GetComponent<engine::SphereVolume>();
    auto* visitor = scene.Find("Visitor")->GetComponent<engine::CapsuleVolume>();
    // Exact comparison is fine, since 2 and 1 have exact float values.
    EXPECT_EQ(bubble->radius, 2.0f);
    EXPECT_EQ(visitor->height, 1.0f);
    EXPECT_TRUE(scene.GetSystem<engine::PhysicsWorld>().AreOverlapping(*pad, *visitor));
    EXPECT_FALSE(scene.GetSystem<engine::PhysicsWorld>().AreOverlapping(*bubble, *visitor));
}

TEST_F(VolumeLoading, InstantiatedVolumesKeepTheirAuthoredShape) {
    ASSERT_TRUE(Load(kPadScene).Ok());
    // Placed as a root object at x = 30 with the identity rotation; glm's quaternion constructor
    // takes w first.
    SceneObject* copy = scene.Instantiate(*scene.Find("Pad"), nullptr, {30, 0, 0}, glm::quat(1, 0, 0, 0));
    SceneObject* visitor = scene.Find("Visitor");
    // Shifted by the same 20 along x as the copy, so the visitor keeps its offset of 1.8 from the
    // centre. The copy spans x from 28 to 32, and the original pad at 10 is out of reach, so the
    // hit can only belong to the copy.
    visitor->SetPosition({31.8f, 0.9f, 1.8f});
    StepFixed(scene);
    auto* box = copy->GetComponent<engine::BoxVolume>();
    EXPECT_EQ(box->size, glm::vec3(4, 1, 4));
    EXPECT_TRUE(scene.GetSystem<engine::PhysicsWorld>().AreOverlapping(*box, *visitor->GetComponent<engine::Volume>()));
}

}  // namespace

// Contacts from earlier steps must not keep an overlap alive: a character
// creeping off a low pad, 4 mm per step, stops overlapping in the step it is off.
TEST(Volume, OverlapEndsInTheStepTheShapesPartEvenAtCreepingSpeed) {
    // The scene is kept for the whole walk on purpose: a new one for each position would have no
    // earlier contact that could linger.
    engine::Scene scene;
    SceneObject* pad = scene.CreateObject("Pad");
    pad->SetPosition({0, 0.1f, 0});
    auto* box = pad->AddComponent<engine::BoxVolume>();
    box->size = {2, 0.2f, 2};
    box->isTrigger = true;
    SceneObject* character = scene.CreateObject("Character");
    engine::Volume* body = AddBody(character, BodyKind::Character);
    // Feet 0.15 into the pad, so the lower cap's centre is 0.15 above its top:
    // they part once the cap is sqrt(0.3^2 - 0.15^2) = 0.26 past the edge.
    const float kPartX = 1.0f + std::sqrt(0.3f * 0.3f - 0.15f * 0.15f);
    // Starts over the pad and ends about 0.24 past the parting point, so both answers are checked
    // many times. The rounding that builds up in x is tiny beside the margin skipped below.
    for (float x = 0.9f; x < 1.5f; x += 0.004f) {
        character->SetPosition({x, 0.05f, 0});
        StepFixed(scene);
        // Skips the check but not the step: the world has already simulated this position, so the
        // movement stays continuous across the uncertain band of 1 cm on each side.
        if (std::abs(x - kPartX) < 0.01f) continue;  // rounded box edges
        SCOPED_TRACE(x);
        // Stops at the first wrong position, since a lingering contact would otherwise repeat the
        // same failure for many steps.
        ASSERT_EQ(scene.GetSystem<engine::PhysicsWorld>().AreOverlapping(*box, *body), x < kPartX);
    }
}
