// Pixel checks of single features, each in both GL flavours: run-time colour
// changes, property overrides, batching, water, shadows, particles, screens.

#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/ImGuiPass.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderComponents.h"
#include "engine/platform/InputEvents.h"
#include "engine/ui/Screens.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/render/OffscreenGl.h"

namespace {

using testing_support::kGlFlavours;
using testing_support::Near;
using testing_support::OffscreenGl;

// Shared by the render target, the projection and the read-back, so sampled positions match the
// picture.
constexpr glm::ivec2 kSize{256, 192};

// A camera straight above the origin looking down, 10 m up, over a grey floor.
struct TopView {
    engine::Scene scene;
    engine::Camera* camera = nullptr;

    // The pitch of 90 degrees turns the camera straight down. The black clear colour differs from
    // the floor, so a gap in the floor would not pass for it.
    TopView() {
        engine::SceneObject* eye = scene.CreateObject("Camera");
        eye->SetPosition({0, 10, 0});
        eye->SetEuler({90, 0, 0});
        camera = eye->AddComponent<engine::Camera>();
        camera->clearColor = {0, 0, 0, 1};
        // Unlit 0.5 grey reads back as about 128 in each channel, the value later tests expect
        // wherever nothing covers the floor.
        Shape("Floor", {0, 0, 0}, engine::Primitive::Plane, {20, 1, 20}, {0.5f, 0.5f, 0.5f, 1});
    }
    // Unlit is the default so that the colour passed in is the colour read back. A test of
    // lighting or water has to name its shading.
    engine::MeshRenderer* Shape(const char* name, glm::vec3 at, engine::Primitive p, glm::vec3 size, engine::Color c,
                                engine::Shading shading = engine::Shading::Unlit) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->SetPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->primitive = p, r->size = size, r->color = c, r->shading = shading;
        return r;
    }
    // Truncates to whole pixels; the point has to be in view.
    glm::ivec2 ScreenOf(glm::vec3 world) const {
        const glm::vec3 p = camera->WorldToScreen(world, glm::vec2(kSize));
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    // Does not step the scene, so game time passes only where a test calls Step. The water test
    // depends on that.
    std::vector<uint8_t> Draw(OffscreenGl& gl) {
        engine::Scene* scenes[] = {&scene};
        gl.renderer->Render(scenes, kSize);
        return gl.renderer->ReadPixels(kSize);
    }
    // Callers pass a point on the surface the camera sees. For a unit box centred at height 0.5
    // that is its top, at height 1.
    glm::ivec3 PixelAt(OffscreenGl& gl, const std::vector<uint8_t>& pixels, glm::vec3 world) const {
        const glm::ivec2 p = ScreenOf(world);
        return gl.Pixel(pixels, p.x, p.y);
    }
};

TEST(RendererFeatures, MaterialColourAndColourOverrideShowOnTheNextFrame) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize);
        TopView v;
        engine::MeshRenderer* box = v.Shape("Light", {0, 0.5f, 0}, engine::Primitive::Box, glm::vec3(1), {1, 0, 0, 1});
        EXPECT_TRUE(Near(v.PixelAt(gl, v.Draw(gl), {0, 1, 0}), {255, 0, 0}));
        // No step lies between this change and the next draw, so the renderer must read the colour
        // anew for each frame.
        box->SetColor({0, 0, 1, 1});
        EXPECT_TRUE(Near(v.PixelAt(gl, v.Draw(gl), {0, 1, 0}), {0, 0, 255}));
        // An override must win over the blue material colour just set, so green is expected.
        box->Properties().SetColor("_Color", {0, 1, 0, 1});
        EXPECT_TRUE(Near(v.PixelAt(gl, v.Draw(gl), {0, 1, 0}), {0, 255, 0}));
        EXPECT_EQ(box->GetColor(), (engine::Color{0, 0, 1, 1})) << "the material is untouched";
        EXPECT_EQ(gl.renderer->Stats().glErrors, 0);
    }
}

TEST(RendererFeatures, ManyRenderersOfOneShapeCostNoMoreDrawCallsThanOne) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize);
        TopView one;
        one.Shape("Box", {0, 0.5f, 0}, engine::Primitive::RoundedBox, {0.5f, 0.5f, 0.5f}, {1, 0, 0, 1});
        one.Draw(gl);
        // Counts the floor as well as the box, which makes it comparable with the second scene,
        // where the floor is there too.
        const int single = gl.renderer->Stats().drawCalls;
        TopView many;
        // Lays out ten columns by ten rows, 0.6 apart, from -2.7 to 2.7 on both axes. The boxes
        // are 0.5 wide, so they do not overlap, and they stay close enough to the centre to be in
        // view.
        for (int i = 0; i < 100; ++i)
            many.Shape("Box", {(static_cast<float>(i % 10) - 4.5f) * 0.6f, 0.5f, (static_cast<float>(i / 10) - 4.5f) * 0.6f},
                       engine::Primitive::RoundedBox, {0.5f, 0.5f, 0.5f}, {i % 2 ? 1.0f : 0.0f, 0.5f, 0, 1});
        many.Draw(gl);
        EXPECT_EQ(gl.renderer->Stats().drawCalls, single) << "colours differ per instance, not per draw";
        // The 100 boxes and the floor; a culled box would lower the count, so equal draw calls
        // cannot come from drawing less.
        EXPECT_EQ(gl.renderer->Stats().instances, 101);
    }
}

TEST(RendererFeatures, RenderersOutsideTheViewAreCulled) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize);
        TopView v;
        // Placed 60 to the side of a camera that is only 10 up, far outside what it sees.
        v.Shape("Far", {60, 0.5f, 0}, engine::Primitive::Box, glm::vec3(1), {1, 0, 0, 1});
        v.Draw(gl);
        // The two counts together show that the box was rejected and the floor was not.
        EXPECT_EQ(gl.renderer->Stats().culled, 1);
        EXPECT_EQ(gl.renderer->Stats().instances, 1) << "only the floor";
    }
}

// Lit per pixel (as on a GPU) and per corner (as on a software rasteriser):
// flat faces come out alike.
TEST(RendererFeatures, LitTopFacesAreBrighterThanSidesTurnedAwayFromTheSun) {
    for (const auto& flavour : kGlFlavours) {
        // Index 0 holds the per-pixel colours and index 1 the per-corner ones, kept outside the
        // inner loop so they can be compared after both runs.
        glm::ivec3 tops[2], fronts[2];
        for (const int perCorner : {0, 1}) {
            SCOPED_TRACE(testing::Message() << flavour.name << (perCorner ? ", per corner" : ", per pixel"));
            // The -1 and 0.0f repeat the defaults of Open, written out only to reach
            // vertexLighting behind them.
            OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize, -1, 0.0f, perCorner);
            TopView v;
            // From above and in front the camera sees the top and the front side in one picture.
            // The position is set before LookAt, because the direction depends on it.
            v.camera->Object().SetPosition({0, 8, -8});
            v.camera->Object().LookAt({0, 0, 0});
            v.Shape("Box", {0, 1, 0}, engine::Primitive::Box, glm::vec3(2), {0.8f, 0.8f, 0.8f, 1}, engine::Shading::Lit);
            const auto pixels = v.Draw(gl);
            // The box spans heights 0 to 2 and depths -1 to 1, so this point is on its top and the
            // next one in the middle of its front face.
            const glm::ivec3 top = tops[perCorner] = v.PixelAt(gl, pixels, {0, 2, 0.5f});
            const glm::ivec3 front = fronts[perCorner] = v.PixelAt(gl, pixels, {0, 1, -1});  // away from the sun
            // The box is grey, so the red channel alone is enough to compare brightness.
            EXPECT_GT(top.x, front.x + 20);
            EXPECT_GT(front.x, 60) << "ambient keeps shaded sides bright";
            EXPECT_EQ(gl.renderer->Stats().glErrors, 0);
        }
        // Stands outside the inner trace, so the flavour is named in the message instead.
        EXPECT_TRUE(Near(tops[0], tops[1], 4)) << flavour.name;
        EXPECT_TRUE(Near(fronts[0], fronts[1], 4)) << flavour.name;
    }
}

TEST(RendererFeatures, WaterTintsItsSurfaceAndMovesOnlyWithGameTime) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize);
        TopView v;
        engine::MeshRenderer* water =
            v.Shape("Water", {0, 0.2f, 0}, engine::Primitive::Plane, {6, 1, 6}, {1, 1, 1, 1}, engine::Shading::Water);
        // Divides the plane into a 16 by 16 grid, so the surface has inner vertices to move.
        water->segments = 16;
        water->Properties().SetColor("_WaterColor", {0.1f, 0.5f, 0.9f, 0.9f});
        water->Properties().SetColor("_DeepColor", {0.05f, 0.3f, 0.7f, 0.9f});
        // This picture is the reference for both comparisons below, and it is taken before any
        // step.
        const auto first = v.Draw(gl);
        const glm::ivec3 c = v.PixelAt(gl, first, {0.3f, 0.2f, 0.7f});
        // Here z is blue and x is red. The floor has both equal, so a clear lead of blue can only
        // come from the water.
        EXPECT_GT(c.z, c.x + 60) << "blue water over the grey floor";
        // With a time scale of 0 the steps still run but game time stands still. A surface driven
        // by a frame count or a real clock would move and fail.
        v.scene.Time().timeScale = 0.0f;
        for (int i = 0; i < 30; ++i) v.scene.Step(1.0 / 60.0);
        // Compares whole pictures byte for byte, so the slightest movement shows.
        EXPECT_EQ(v.Draw(gl), first) << "paused: the surface stands still";
        v.scene.Time().timeScale = 1.0f;
        // Thirty steps of a sixtieth are half a second of game time.
        for (int i = 0; i < 30; ++i) v.scene.Step(1.0 / 60.0);
        EXPECT_NE(v.Draw(gl), first) << "running: the surface moves";
        EXPECT_EQ(gl.renderer->Stats().glErrors, 0);
    }
}

TEST(RendererFeatures, BlobShadowsDarkenTheFloorUnderTheirObject) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize);
        TopView v;
        engine::SceneObject* visitor = v.scene.CreateObject("Visitor");
        visitor->SetPosition({2, 0, 1});
        visitor->AddComponent<engine::BlobShadow>()->size = {2.0f, 2.0f};
        const auto pixels = v.Draw(gl);
        const glm::ivec3 under = v.PixelAt(gl, pixels, {2, 0, 1});
        // A bare piece of floor well away from the visitor, as the measure for the darkened spot.
        const glm::ivec3 away = v.PixelAt(gl, pixels, {-3, 0, -2});
        EXPECT_TRUE(Near(away, {128, 128, 128}));
        EXPECT_LT(under.x, away.x - 20);
        // Hiding the object must take the shadow with it by the next draw, without a step in
        // between.
        visitor->SetActive(false);
        EXPECT_TRUE(Near(v.PixelAt(gl, v.Draw(gl), {2, 0, 1}), {128, 128, 128})) << "hidden: no shadow";
    }
}

TEST(RendererFeatures, ParticlesShowWhereTheyAre) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize);
        TopView v;
        engine::SceneObject* o = v.scene.CreateObject("Sparkles");
        o->SetPosition({-2, 1, 1});
        auto* e = o->AddComponent<engine::ParticleEmitter>();
        // With no speed, gravity or spread, the three particles of the burst stay at the emitter,
        // so their pixel is known.
        e->speed = 0.0f, e->gravity = 0.0f, e->emitRadius = 0.0f, e->burstCount = 3;
        // Equal start and end values for size and colour keep the result independent of the
        // particles' age.
        e->startSize = e->endSize = 1.0f;
        e->startColor = e->endColor = {1, 0, 1, 1};
        // No step follows before the draw, so the burst has to be there as soon as Play returns.
        e->Play();
        const glm::ivec3 at = v.PixelAt(gl, v.Draw(gl), {-2, 1, 1});
        EXPECT_TRUE(Near(at, {255, 0, 255}, 12));
        // After this only the floor may show at the same point, which also proves that the magenta
        // came from the particles.
        e->Clear();
        EXPECT_TRUE(Near(v.PixelAt(gl, v.Draw(gl), {-2, 1, 1}), {128, 128, 128}));
    }
}

TEST(RendererFeatures, TexturesFromPngAreDrawnAndMissingOnesAreWhite) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize);
        TopView v;
        // The floor tile is near white inside and grey on its joints.
        engine::MeshRenderer* tile =
            v.Shape("Tile", {0, 0.5f, 0}, engine::Primitive::Box, {4, 1, 4}, {1, 1, 1, 1});
        // Box colour is white, so the pixels show the texture's own brightness.
        tile->texture = std::string(LAYOVER_CONTENT_DIR) + "/textures/floor_tile.png";
        const auto pixels = v.Draw(gl);
        const glm::ivec3 inside = v.PixelAt(gl, pixels, {0.2f, 1, 0.3f});
        // The box's edge is at x = 2, so 1.99 falls on the joint along the rim of the tile.
        const glm::ivec3 joint = v.PixelAt(gl, pixels, {1.99f, 1, 0.3f});
        EXPECT_GT(inside.x, 235);
        EXPECT_LT(joint.x, inside.x - 15);
        // Swaps the path on a renderer that has already been drawn, so the old texture must not
        // linger. A file that cannot be found counts as white, which leaves the box's own white.
        tile->texture = "no/such/texture.png";
        EXPECT_TRUE(Near(v.PixelAt(gl, v.Draw(gl), {0.2f, 1, 0.3f}), {255, 255, 255}));
    }
}

TEST(RendererFeatures, ScreensDrawOverTheSceneClippedToTheirRectangles) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize);
        TopView v;
        // There has to be a current context before GetIO, the pass's Init or any drawing call can
        // work.
        ImGuiContext* context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Dear ImGui needs a display size before NewFrame. Using kSize makes its coordinates equal
        // to picture pixels.
        io.DisplaySize = ImVec2(static_cast<float>(kSize.x), static_cast<float>(kSize.y));
        // Keeps the library from writing its settings file into the working directory.
        io.IniFilename = nullptr;
        engine::ImGuiPass pass;
        // Comes before NewFrame because the font atlas has to be ready when a frame starts.
        ASSERT_TRUE(pass.Init()) << pass.Error();
        EXPECT_NE(io.Fonts->TexID, nullptr);
        ImGui::NewFrame();
        ImDrawList* draw = ImGui::GetForegroundDrawList();
        draw->AddRectFilled({20, 20}, {100, 80}, IM_COL32(255, 0, 255, 255));
        // Only x from 150 to 200 may show of the next rectangle, which runs from 120 to 240. The
        // checks at 175 and 130 lie on either side of that edge.
        draw->PushClipRect({150, 20}, {200, 80});
        draw->AddRectFilled({120, 20}, {240, 80}, IM_COL32(0, 255, 255, 255));
        draw->PopClipRect();
        draw->AddText({20, 120}, IM_COL32(255, 255, 255, 255), "Layover");
        // Closes the frame and produces the draw data, which stays valid until the next NewFrame.
        ImGui::Render();
        engine::Scene* scenes[] = {&v.scene};
        // The scene goes first, because the pass draws on top of what is already in the target.
        gl.renderer->Render(scenes, kSize);
        // UiDrawData is the engine's opaque name for the library's draw data.
        pass.Draw(*reinterpret_cast<const engine::UiDrawData*>(ImGui::GetDrawData()), kSize);
        const auto pixels = gl.renderer->ReadPixels(kSize);
        EXPECT_TRUE(Near(gl.Pixel(pixels, 60, 50), {255, 0, 255}));
        EXPECT_TRUE(Near(gl.Pixel(pixels, 175, 50), {0, 255, 255})) << "inside the clip";
        EXPECT_TRUE(Near(gl.Pixel(pixels, 130, 50), {128, 128, 128})) << "clipped away: the floor shows";
        // Counts bright pixels where the text was put. The floor behind is about 128, so values
        // above 200 can only be glyphs.
        int ink = 0;
        for (int x = 20; x < 110; ++x)
            for (int y = 120; y < 140; ++y) ink += gl.Pixel(pixels, x, y).x > 200;
        EXPECT_GT(ink, 30) << "text from the font atlas";
        EXPECT_EQ(pass.LastGlErrors(), 0);
        ImGui::DestroyContext(context);
    }
}

// An opaque button draws its lip and shadow only where they show below its
// face. It must look like the same button with every layer drawn whole (a face
// a hair short of opaque, the same colour in bytes, takes that path), in fewer vertices.
TEST(RendererFeatures, AnOpaqueButtonLooksAsWithEveryLayerDrawnWhole) {
    struct Case {
        const char* name;
        glm::vec2 size;
        float cornerRadius;
        bool pressed;
        bool banded;  // the lip and shadow fit below the face's corners, so fewer vertices
    };
    // The pill asks for a radius of 200 on a height of 70, far above half its height, so no
    // straight part is left at its sides.
    const Case cases[] = {
        {"rounded", {160, 90}, 24, false, true},
        {"a little rounded", {120, 60}, 8, false, true},
        {"pressed", {160, 90}, 24, true, true},
        {"pill: drawn whole", {160, 70}, 200, false, false},
        {"square corners: drawn whole", {120, 60}, 0, false, false},
    };
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, kSize);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Index 0 is the fully opaque button and index 1 the one that takes the path with
            // whole layers.
            std::vector<uint8_t> pictures[2];
            int vertices[2] = {};
            for (int whole = 0; whole < 2; ++whole) {
                TopView v;
                engine::Screens screens;
                engine::ImGuiPass pass;
                // Init needs a current ImGui context, and here that context belongs to the Screens
                // object.
                screens.WithContext([&] { ASSERT_TRUE(pass.Init()) << pass.Error(); });
                engine::SceneObject* hud = v.scene.CreateObject("Hud");
                // With the reference resolution equal to the window, the button's size counts in
                // pixels, which the ink check below relies on.
                hud->AddComponent<engine::Screen>()->referenceResolution = glm::vec2(kSize);
                auto* button = v.scene.CreateObject("Buy", hud)->AddComponent<engine::Button>();
                button->size = c.size;
                button->cornerRadius = c.cornerRadius;
                // Leaves out the label, so the vertices and pixels compared come from the button's
                // own layers.
                button->text.clear();
                // An alpha of 0.999 is 254.7 out of 255 and rounds to 255, so both faces have the
                // same colour in bytes and only the drawing path differs.
                button->color = {0.30f, 0.76f, 0.35f, whole ? 0.999f : 1.0f};
                const engine::UiDrawData* data = nullptr;
                // The first frame puts the button in place; the second is the one that gets drawn.
                for (int frame = 0; frame < 2; ++frame) {
                    if (frame == 1 && c.pressed) {
                        engine::InputEvent press;
                        press.type = engine::InputEvent::Type::PointerDown;
                        press.position = glm::vec2(kSize) * 0.5f;
                        // Handed over before the second frame begins, so the button is already
                        // pressed in the picture taken from it. The press is at the centre of the
                        // window, and the IsPressed check below confirms that it hit.
                        screens.Input().Consume(press);
                    }
                    screens.BeginFrame(kSize, 1.0f, 1.0f / 60.0f);
                    screens.BuildScene(v.scene);
                    // The pointer refers to data from the latest frame, so it is used while
                    // screens is still alive and before another frame begins.
                    data = screens.EndFrame();
                }
                ASSERT_NE(data, nullptr);
                EXPECT_EQ(button->IsPressed(), c.pressed);
                engine::Scene* scenes[] = {&v.scene};
                gl.renderer->Render(scenes, kSize);
                pass.Draw(*data, kSize);
                pictures[whole] = gl.renderer->ReadPixels(kSize);
                // Read per run, because screens is built anew for each of the two variants.
                vertices[whole] = screens.LastFrameStats().vertices;
                EXPECT_EQ(pass.LastGlErrors(), 0);
            }
            int differing = 0, ink = 0;
            for (int y = 0; y < kSize.y; ++y)
                for (int x = 0; x < kSize.x; ++x) {
                    const glm::ivec3 a = gl.Pixel(pictures[0], x, y), b = gl.Pixel(pictures[1], x, y);
                    // Adds 1 for each pixel that is off by more than 6 in some channel. The next
                    // line counts in the same way the pixels that are not bare floor.
                    differing += !Near(a, b, 6);
                    ink += !Near(a, {128, 128, 128}, 6);
                }
            // Guards against two empty pictures that would agree perfectly. For the 160 by 90
            // button more than 11520 pixels must differ from the floor, and the missing fifth
            // leaves room for rounded corners.
            EXPECT_GT(ink, static_cast<int>(c.size.x * c.size.y * 0.8f)) << "the button is drawn";
            EXPECT_LE(differing, 12) << "of " << ink << " button pixels";
            if (c.banded) {
                EXPECT_LT(vertices[0], vertices[1]);
            } else {
                // These shapes are drawn whole in either case, so an opaque face must not change
                // the vertex count.
                EXPECT_EQ(vertices[0], vertices[1]);
            }
        }
    }
}

TEST(RendererFeatures, TheFixtureSceneLoadsAndDrawsCleanly) {
    for (const auto& flavour : kGlFlavours) {
        SCOPED_TRACE(flavour.name);
        // The comma inside the braces splits this into two macro arguments, and the macro's
        // variadic part joins them again.
        OPEN_OFFSCREEN_OR_RETURN(gl, flavour, {640, 360});
        engine::ComponentRegistry registry;
        // Has to happen before loading, since the loader creates the components in the file
        // through this registry.
        engine::RegisterRenderComponents(registry);
        engine::Scene scene;
        const auto loaded = engine::SceneLoader(registry, std::string(LAYOVER_CONTENT_DIR) + "/prefabs")
                                .LoadFile(std::string(LAYOVER_CONTENT_DIR) + "/scenes/render_fixture.json", scene);
        // The first error is read only when loading failed, so an empty list does no harm on
        // success.
        ASSERT_TRUE(loaded.Ok()) << loaded.errors.front();
        // Half a second of game time passes, so components that work during steps have run before
        // the picture is drawn.
        for (int i = 0; i < 30; ++i) scene.Step(1.0 / 60.0);
        engine::Scene* scenes[] = {&scene};
        gl.renderer->Render(scenes, {640, 360});
        const engine::RenderStats stats = gl.renderer->Stats();
        EXPECT_EQ(stats.glErrors, 0);
        EXPECT_GT(stats.instances, 50);
        // With more than 50 instances required above, staying under 40 calls is possible only if
        // some calls draw several instances.
        EXPECT_LT(stats.drawCalls, 40) << "batched by mesh and texture";
    }
}

}  // namespace
