// A MeshGroup draws a figure's parts as one mesh: the picture must be the one
// the separate parts give, through colour changes, hidden, turned and
// see-through parts, in fewer draw calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshGroup.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/OffscreenGl.h"

namespace {

using testing_support::kGlFlavours;
using testing_support::Near;
using testing_support::OffscreenGl;

// Pictures are rendered, read back and projected at this one size, so a pixel from ScreenOf
// indexes straight into what Draw returns.
constexpr glm::ivec2 kSize{320, 240};
const engine::Color kShirts[] = {{0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.6f, 0.9f, 1}, {0.3f, 0.8f, 0.3f, 1}};

// Three small figures side by side, grouped or not, in front of a camera.
struct Stage {
    // The objects live in this scene; camera and figures are plain pointers into it that Stage
    // never frees.
    engine::Scene scene;
    engine::Camera* camera = nullptr;
    std::vector<engine::SceneObject*> figures;

    // The flag decides only whether each root gets a MeshGroup. Everything else is built alike, so
    // a difference between two stages comes from the grouping.
    explicit Stage(bool grouped) {
        engine::SceneObject* eye = scene.CreateObject("Camera");
        eye->SetPosition({0.0f, 1.4f, -4.0f});
        eye->LookAt({0.0f, 0.8f, 0.0f});
        camera = eye->AddComponent<engine::Camera>();
        camera->clearColor = {0.1f, 0.1f, 0.1f, 1};
        // Figure i stands at x = (i - 1) * 1.3, which gives -1.3, 0 and 1.3, and wears kShirts[i].
        // The pixel checks below rely on these places and colours.
        for (int i = 0; i < 3; ++i) figures.push_back(Figure(static_cast<float>(i - 1) * 1.3f, kShirts[i], grouped));
        // One step runs before a test touches the stage, so each change lands on a scene that is
        // already running.
        scene.Step(1.0 / 60.0);
    }

    engine::SceneObject* Figure(float x, engine::Color shirt, bool grouped) {
        engine::SceneObject* root = scene.CreateObject("Figure");
        root->SetPosition({x, 0.0f, 0.0f});
        root->SetEuler({0.0f, 20.0f, 0.0f});
        // The group is attached while the root has no children yet, so it has to pick up parts
        // that are created after it.
        if (grouped) root->AddComponent<engine::MeshGroup>();
        // Body and Arm share the shirt colour. The part names are the keys that PartOf looks up.
        Part(*root, "Body", {0, 0.7f, 0}, engine::Primitive::Capsule, {0.5f, 0.8f, 0.4f}, shirt);
        Part(*root, "Head", {0, 1.35f, 0}, engine::Primitive::Sphere, glm::vec3(0.5f), {1.0f, 0.85f, 0.7f, 1});
        Part(*root, "Arm", {-0.35f, 0.75f, 0}, engine::Primitive::Box, {0.15f, 0.5f, 0.15f}, shirt);
        // Being unlit, the hat comes out as plain yellow, 255, 255, 0, whatever the light, so a
        // test can look for that exact colour.
        Part(*root, "Hat", {0, 1.62f, 0}, engine::Primitive::Cylinder, {0.4f, 0.12f, 0.4f}, {1, 1, 0, 1})->shading =
            engine::Shading::Unlit;
        return root;
    }

    engine::MeshRenderer* Part(engine::SceneObject& root, const char* name, glm::vec3 at, engine::Primitive p,
                               glm::vec3 size, engine::Color color) {
        engine::SceneObject* o = scene.CreateObject(name, &root);
        // The position is relative to the root, so a part follows the figure's place and its 20
        // degree turn.
        o->SetLocalPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->primitive = p, r->size = size, r->color = color;
        return r;
    }

    // The result of FindChild is dereferenced at once, so the name must be one that Figure created
    // and the index must be 0 to 2.
    engine::SceneObject& PartOf(int figure, const char* name) { return *figures[figure]->FindChild(name); }
    engine::MeshRenderer& Renderer(int figure, const char* name) {
        return *PartOf(figure, name).GetComponent<engine::MeshRenderer>();
    }

    // Steps the scene before rendering, so two stages drawn equally often have seen the same game
    // time. The renderer is shared between stages: its Stats must be read before another stage is
    // drawn with it.
    std::vector<uint8_t> Draw(OffscreenGl& gl) {
        scene.Step(1.0 / 60.0);
        engine::Scene* scenes[] = {&scene};
        gl.renderer->Render(scenes, kSize);
        return gl.renderer->ReadPixels(kSize);
    }

    // Truncates to whole pixels; the point has to be in view for the result to be a valid pixel.
    glm::ivec2 ScreenOf(glm::vec3 world) const {
        const glm::vec3 p = camera->WorldToScreen(world, glm::vec2(kSize));
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }

    glm::ivec3 PixelAt(const OffscreenGl& gl, const std::vector<uint8_t>& pixels, glm::vec3 world) const {
        const glm::ivec2 p = ScreenOf(world);
        return gl.Pixel(pixels, p.x, p.y);
    }
};

// Pixels differing by more than a rounding step between two pictures.
int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int count = 0;
    // Walks four bytes per pixel and compares the first three, leaving alpha out. The bound comes
    // from a alone, so both pictures must have the same size.
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(a[i + c] - b[i + c]) > 6) {
                // A channel that is off by 7 or more counts the pixel; the break stops a second
                // channel from counting it again.
                ++count;
                break;
            }
    return count;
}

// One edit, applied to the separate and the grouped stage alike, so it may only use what both
// have.
struct Change {
    const char* name;
    std::function<void(Stage&)> apply;
};

// The test below matches "a shirt recoloured" by its text to choose its colour check, so that name
// must stay the same in both places.
const Change kChanges[] = {
    {"as built", [](Stage&) {}},
    {"a shirt recoloured", [](Stage& s) { s.Renderer(1, "Body").SetColor({0.9f, 0.9f, 0.2f, 1}); }},
    {"a colour override", [](Stage& s) { s.Renderer(0, "Head").Properties().SetColor("_Color", {0.2f, 0.2f, 1, 1}); }},
    {"a hat hidden", [](Stage& s) { s.PartOf(2, "Hat").SetActive(false); }},
    {"an arm raised", [](Stage& s) { s.PartOf(1, "Arm").SetLocalEuler({-80.0f, 0.0f, 0.0f}); }},
    {"a see-through arm", [](Stage& s) { s.Renderer(0, "Arm").SetColor({0.9f, 0.3f, 0.2f, 0.5f}); }},
    {"a figure moved", [](Stage& s) { s.figures[2]->SetPosition({1.0f, 0.3f, -1.0f}); }},
};

TEST(MeshGroup, DrawsWhatItsSeparatePartsDrawInFewerCalls) {
    for (const auto& flavour : kGlFlavours)
        for (const Change& change : kChanges) {
            SCOPED_TRACE(testing::Message() << flavour.name << ", " << change.name);
            // The macro declares gl and may return, which ends the whole test and not just this
            // round. The trailing 0 is Open's msaaSamples.
            OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize, 0);
            Stage separate(false), grouped(true);
            change.apply(separate);
            change.apply(grouped);
            const std::vector<uint8_t> expected = separate.Draw(gl);
            // Taken before the grouped stage is drawn, because that draw goes through the same
            // renderer and its Stats.
            const int separateCalls = gl.renderer->Stats().drawCalls;
            const std::vector<uint8_t> actual = grouped.Draw(gl);
            EXPECT_LT(gl.renderer->Stats().drawCalls, separateCalls);
            EXPECT_EQ(gl.renderer->Stats().glErrors, 0);
            // A figure covers several thousand pixels; tessellation picked per
            // group may move a few silhouette pixels.
            EXPECT_LT(Differing(expected, actual), 120);
            // Each figure keeps its own shirt (the left one red, the middle one blue).
            const glm::ivec3 left = grouped.PixelAt(gl, actual, {-1.3f, 0.6f, 0.0f});
            // Both sample points hit a body: centred at 0.7 and 0.8 tall, it spans heights 0.3 to
            // 1.1. The right figure, which one change moves, is judged only by the whole-picture
            // comparison.
            const glm::ivec3 middle = grouped.PixelAt(gl, actual, {0.0f, 0.6f, 0.0f});
            EXPECT_GT(left.r, left.b + 40) << "red shirt";
            // The new shirt has 0.9 red against 0.2 blue, so the blue-over-red check for the other
            // changes would fail here.
            if (std::string_view(change.name) == "a shirt recoloured")
                EXPECT_GT(middle.g, middle.b + 40) << "the middle shirt turned yellow";
            else
                EXPECT_GT(middle.b, middle.r + 40) << "blue shirt";
        }
}

// The pose moves parts every frame: the merged mesh must follow at once.
TEST(MeshGroup, ATurnedPartMovesOnTheNextFrame) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize, 0);
        Stage stage(true);
        engine::SceneObject& hat = stage.PartOf(1, "Hat");
        // Projected before the hat moves, so the old pixel can be checked again afterwards.
        const glm::ivec2 rest = stage.ScreenOf(hat.Position());
        EXPECT_TRUE(Near(gl.Pixel(stage.Draw(gl), rest.x, rest.y), {255, 255, 0})) << "the hat at rest";
        // Takes the hat from local height 1.62 down to 0.4, out to the side and towards the
        // camera, so its old and new pixels lie well apart.
        hat.SetLocalPosition({0.45f, 0.4f, -0.3f});
        const std::vector<uint8_t> moved = stage.Draw(gl);
        const glm::ivec2 now = stage.ScreenOf(hat.Position());
        EXPECT_FALSE(Near(gl.Pixel(moved, rest.x, rest.y), {255, 255, 0})) << "no hat left where it was";
        EXPECT_TRUE(Near(gl.Pixel(moved, now.x, now.y), {255, 255, 0})) << "the hat where it went";
    }
}

// A group let go (destroyed) hands its parts back: they still draw.
TEST(MeshGroup, PartsOfARemovedGroupDrawOnTheirOwn) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize, 0);
        Stage separate(false), grouped(true);
        // The groups are destroyed only after the constructor has stepped the scene with them in
        // place, so this covers release and not just absence.
        for (engine::SceneObject* figure : grouped.figures)
            grouped.scene.Destroy(figure->GetComponent<engine::MeshGroup>());
        const std::vector<uint8_t> expected = separate.Draw(gl);
        const std::vector<uint8_t> actual = grouped.Draw(gl);
        for (engine::SceneObject* figure : grouped.figures)
            EXPECT_EQ(figure->FindChild("Body")->GetComponent<engine::MeshRenderer>()->Group(), nullptr);
        // Both stages now draw separate parts, so the limit is far tighter than the 120 allowed
        // for a live group.
        EXPECT_LT(Differing(expected, actual), 20);
    }
}

}  // namespace
