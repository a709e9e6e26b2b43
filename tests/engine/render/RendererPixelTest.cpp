// Renders small scenes offscreen in both GL flavours and checks pixels at
// places the camera maths predicts, so a broken renderer fails here.

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldLabel.h"
#include "tests/engine/render/OffscreenGl.h"

namespace {

using testing_support::kGlFlavours;
using testing_support::Near;

// Used for drawing, for predicting positions and for bounds checks, so a change here keeps all
// three in step.
constexpr glm::ivec2 kSize{320, 240};
const engine::Color kClear{0.2f, 0.4f, 0.6f, 1.0f};
// kClear in bytes: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153. The two constants must be
// changed together.
const glm::ivec3 kClearRgb{51, 102, 153};

// Creates the object in the given scene, which owns it, and returns its renderer for later
// changes.
engine::MeshRenderer* AddShape(engine::Scene& scene, const char* name, glm::vec3 position, engine::Primitive primitive,
                               glm::vec3 size, engine::Color color) {
    engine::SceneObject* o = scene.CreateObject(name);
    o->SetPosition(position);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->primitive = primitive;
    r->size = size;
    r->shading = engine::Shading::Unlit;  // exact colours on screen
    r->color = color;
    return r;
}

// A grey floor, a red box in the middle, a hidden green box, a yellow label,
// and a camera looking down at them from the front.
struct Fixture {
    engine::Scene scene;
    engine::Camera* camera = nullptr;
    engine::MeshRenderer* box = nullptr;
    engine::SceneObject* hidden = nullptr;
    engine::WorldLabel* label = nullptr;

    Fixture() {
        engine::SceneObject* eye = scene.CreateObject("Camera");
        eye->SetTag("MainCamera");
        eye->SetPosition({0.0f, 6.0f, -8.0f});
        eye->LookAt({0.0f, 0.5f, 0.0f});
        camera = eye->AddComponent<engine::Camera>();
        camera->clearColor = kClear;
        AddShape(scene, "Floor", {0, 0, 0}, engine::Primitive::Plane, {4, 1, 4}, {0.5f, 0.5f, 0.5f, 1});
        box = AddShape(scene, "Box", {0, 0.5f, 0}, engine::Primitive::Box, glm::vec3(1), {1, 0, 0, 1});
        // AddShape hands back the renderer, so the object itself is fetched from the scene by name
        // before it is switched off.
        hidden = AddShape(scene, "Hidden", {1.5f, 0.5f, 0}, engine::Primitive::Box, glm::vec3(1), {0, 1, 0, 1})
                     ->Object().GetScene().Find("Hidden");
        hidden->SetActive(false);
        engine::SceneObject* sign = scene.CreateObject("Sign");
        sign->SetPosition({-1.5f, 0.6f, 1.0f});
        label = sign->AddComponent<engine::WorldLabel>();
        label->text = "HI";
        label->height = 0.9f;
        label->color = {1, 1, 0, 1};
        // A fully transparent outline leaves the yellow letters as the label's only ink, which is
        // what CountNear looks for.
        label->outlineColor = {0, 0, 0, 0};
        label->onTop = true;
        // One step lets the components run before the first draw. Objects added by a test later
        // need a step of their own.
        scene.Step(1.0 / 60.0);
    }

    // Predicts the pixel from the camera alone, independently of the renderer, so a mistake in the
    // renderer's own transform shows as a missed object.
    glm::ivec2 ScreenOf(glm::vec3 world) const {
        const glm::vec3 p = camera->WorldToScreen(world, glm::vec2(kSize));
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
};

std::vector<uint8_t> Draw(testing_support::OffscreenGl& gl, engine::Scene& scene) {
    engine::Scene* scenes[] = {&scene};
    gl.renderer->Render(scenes, kSize);
    return gl.renderer->ReadPixels(kSize);
}

// Counts matching pixels in a square of side 2 * radius + 1 around the centre; radius 14 looks at
// 29 by 29, or 841, pixels. Positions outside the picture are skipped, so a centre near the border
// is allowed.
int CountNear(const testing_support::OffscreenGl& gl, const std::vector<uint8_t>& pixels, glm::ivec2 center,
              int radius, glm::ivec3 color, int tolerance) {
    int count = 0;
    for (int y = center.y - radius; y <= center.y + radius; ++y)
        for (int x = center.x - radius; x <= center.x + radius; ++x)
            if (x >= 0 && y >= 0 && x < kSize.x && y < kSize.y && Near(gl.Pixel(pixels, x, y), color, tolerance)) ++count;
    return count;
}

// Both ways of finishing a frame: resolving 4x multisampling, and softening
// the edges of a single-sampled scene.
TEST(RendererPixels, ShowsClearColourBoxHiddenObjectAndLabelInBothContexts) {
    for (const auto& flavour : kGlFlavours)
        for (const int samples : {4, 0}) {
            SCOPED_TRACE(testing::Message() << flavour.name << ", " << samples << " samples");
            OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize, samples);
            EXPECT_EQ(gl.renderer->IsGles(), flavour.request == engine::GlRequest::Gles) << gl.renderer->Description();
            Fixture f;
            const std::vector<uint8_t> pixels = Draw(gl, f.scene);
            // A request for 0 samples is reported as 1, the count of a plain single-sampled
            // target.
            EXPECT_EQ(gl.renderer->MsaaSamples(), std::max(samples, 1));
            EXPECT_TRUE(Near(gl.Pixel(pixels, 2, 2), kClearRgb)) << "top-left corner";
            EXPECT_TRUE(Near(gl.Pixel(pixels, kSize.x - 3, kSize.y - 3), kClearRgb)) << "bottom-right corner";
            // The sight line to the centre of the box meets one of its faces first. Unlit faces
            // share one colour, so it does not matter which.
            const glm::ivec2 box = f.ScreenOf({0, 0.5f, 0});
            EXPECT_TRUE(Near(gl.Pixel(pixels, box.x, box.y), {255, 0, 0})) << "box centre";
            // The sight line through the hidden box's centre goes on to meet the floor near {1.64,
            // 0, 0.73}, inside its half width of 2. The pixel is therefore grey, unless the box is
            // drawn after all.
            const glm::ivec2 hidden = f.ScreenOf({1.5f, 0.5f, 0});
            EXPECT_TRUE(Near(gl.Pixel(pixels, hidden.x, hidden.y), {128, 128, 128})) << "hidden box shows the floor";
            // Letters have gaps and softened edges, so the test asks for enough yellow nearby and
            // not for one exact pixel.
            EXPECT_GT(CountNear(gl, pixels, f.ScreenOf({-1.5f, 0.6f, 1.0f}), 14, {255, 255, 0}, 8), 20) << "label ink";
            EXPECT_EQ(gl.renderer->Stats().glErrors, 0);
        }
}

// Drawn at half the pixels and scaled up, the scene still fills the window;
// labels, drawn afterwards at full resolution, are still hidden by what the
// scene has in front of them (with multisampling too, whose depth is copied).
TEST(RendererPixels, AtHalfResolutionTheSceneFillsTheWindowAndWallsStillHideLabels) {
    for (const auto& flavour : kGlFlavours)
        for (const float scale : {0.5f, 1.0f})
            for (const int samples : {4, 0}) {
                SCOPED_TRACE(testing::Message() << flavour.name << ", scale " << scale << ", " << samples << " samples");
                OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize, samples, scale);
                Fixture f;
                engine::SceneObject* behind = f.scene.CreateObject("BehindTheBox");
                // The box reaches back to z = 0.5 and this label stands at z = 1. The sight line
                // to its centre enters the box at a height of about 0.81, below the top at 1, so
                // the box covers it.
                behind->SetPosition({0.0f, 0.5f, 1.0f});
                auto* hiddenLabel = behind->AddComponent<engine::WorldLabel>();
                hiddenLabel->text = "HI";
                hiddenLabel->height = 0.4f;
                hiddenLabel->color = {1, 0, 1, 1};
                hiddenLabel->outlineColor = {0, 0, 0, 0};
                // The fixture took its step before this label existed.
                f.scene.Step(1.0 / 60.0);
                const std::vector<uint8_t> pixels = Draw(gl, f.scene);
                // At scale 0.5 the scene is drawn at 160 by 120, though the window and the picture
                // read back stay 320 by 240.
                EXPECT_EQ(gl.renderer->Stats().sceneSize, glm::ivec2(glm::vec2(kSize) * scale));
                // The tolerance of 6 leaves room for the blending that scaling brings.
                EXPECT_TRUE(Near(gl.Pixel(pixels, 2, 2), kClearRgb, 6)) << "top-left corner";
                EXPECT_TRUE(Near(gl.Pixel(pixels, kSize.x - 3, kSize.y - 3), kClearRgb, 6)) << "bottom-right corner";
                const glm::ivec2 box = f.ScreenOf({0, 0.5f, 0});
                EXPECT_TRUE(Near(gl.Pixel(pixels, box.x, box.y), {255, 0, 0}, 6)) << "box centre";
                EXPECT_GT(CountNear(gl, pixels, f.ScreenOf({-1.5f, 0.6f, 1.0f}), 14, {255, 255, 0}, 8), 20)
                    << "the label on top";
                // The wide tolerance catches even faint traces of magenta, yet cannot match the
                // red box, whose blue is 255 levels away.
                EXPECT_EQ(CountNear(gl, pixels, box, 20, {255, 0, 255}, 60), 0) << "the label behind the box";
                EXPECT_EQ(gl.renderer->Stats().glErrors, 0);
            }
}

// The scaled-down scene fills only a corner of its target; stretched to the
// window, the window's edge rows and columns must show the scene's own edge,
// not what lies beyond that corner.
TEST(RendererPixels, AScaledDownSceneReachesTheWindowsEdgesWithNothingFromBeyondIt) {
    for (const auto& flavour : kGlFlavours)
        for (const int samples : {4, 0}) {
            SCOPED_TRACE(testing::Message() << flavour.name << ", " << samples << " samples");
            OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize, samples, 0.5f);
            Fixture f;
            const std::vector<uint8_t> pixels = Draw(gl, f.scene);
            int off = 0;
            for (int x = 0; x < kSize.x; ++x) off += Near(gl.Pixel(pixels, x, 0), kClearRgb, 6) ? 0 : 1;
            for (int y = 0; y < kSize.y / 4; ++y) off += Near(gl.Pixel(pixels, kSize.x - 1, y), kClearRgb, 6) ? 0 : 1;
            EXPECT_EQ(off, 0) << "edge pixels unlike the sky";
        }
}

}  // namespace
