// Frames per second of the renderer in Mesa's software rasteriser at 1280x720:
// a complex of 400 renderers, among them 30 characters of six parts each,
// with 40 world labels, blob shadows, water and money bursts, all in view,
// with and without a full screen of widgets over it. Run the release build:
//   cmake --preset release && cmake --build build/release --target layover_bench
//   build/release/bench/layover_bench --benchmark_filter=Render
// Needs no X server: SDL's offscreen driver gives an EGL context.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Window.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/ImGuiPass.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Screens.h"
#include "engine/ui/Widgets.h"

namespace {

constexpr glm::ivec2 kScreen{1280, 720};
constexpr int kRooms = 4;  // 2 x 2 rooms of 16 x 12 m
constexpr int kCharacters = 30;
constexpr int kLabels = 40;
constexpr int kRenderers = 400;

using engine::Primitive;

// Fills a scene it only borrows. `renderers_` counts the meshes made through Shape; blob shadows,
// labels and emitters are not part of the 400.
class ComplexBuilder {
public:
    explicit ComplexBuilder(engine::Scene& scene) : scene_(scene) {}

    void Build() {
        Camera();
        // `room / 2` is an integer division, so the rooms centre on x, z of (-8, -6), (8, -6),
        // (-8, 6) and (8, 6), and their 16 x 12 m floors meet without a gap.
        for (int room = 0; room < kRooms; ++room) Room(glm::vec3((room % 2) * 16.0f - 8.0f, 0, (room / 2) * 12.0f - 6.0f));
        for (int i = 0; i < kCharacters; ++i)
            Character(glm::vec3((i % 6) * 4.0f - 10.0f, 0, (i / 6) * 4.0f - 9.0f), i);
        // Has to come after the rooms and characters, because it tops up what they leave. Four
        // rooms of 20 shapes and 30 characters of 6 make 260, so 140 pieces follow in seven rows
        // of 20. Adding a shape to a room takes luggage away and keeps the total at 400.
        for (int i = 0; renderers_ < kRenderers; ++i)  // luggage fills up to the round figure
            Shape(nullptr, {(i % 20) * 1.5f - 14.5f, 0.25f, 10.5f - (i / 20) * 1.2f}, Primitive::RoundedBox,
                  {0.5f, 0.5f, 0.7f}, i % 2 ? "#ff6f61" : "#7b8cff");
        for (int i = 0; i < kLabels; ++i) Label(i);
    }

private:
    // `at` is relative to the parent; with a null parent, as for the luggage, it is a position in
    // the scene. Meshes should be added through here, or the count that Build fills up to goes
    // wrong.
    engine::MeshRenderer* Shape(engine::SceneObject* parent, glm::vec3 at, Primitive p, glm::vec3 size,
                                const char* hex, float radius = 0.12f) {
        engine::SceneObject* o = scene_.CreateObject("Part", parent);
        o->SetLocalPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->primitive = p, r->size = size, r->cornerRadius = radius;
        r->Properties().ParseAssignment(std::string("_Color=") + hex);
        ++renderers_;
        return r;
    }
    engine::SceneObject* Group(glm::vec3 at, glm::vec2 shadow) {
        engine::SceneObject* o = scene_.CreateObject("Group");
        o->SetPosition(at);
        // A zero shadow size means no blob, which is what Room asks for with `{}` under floors,
        // walls and pools.
        if (shadow.x > 0) o->AddComponent<engine::BlobShadow>()->size = shadow;
        return o;
    }
    void Camera() {
        engine::SceneObject* eye = scene_.CreateObject("Camera");
        // From 26 m up and pitched down 50 degrees, the middle of the view meets the floor about
        // 22 m ahead, close to the centre of the complex.
        eye->SetPosition({0, 26, -24});
        eye->SetEuler({50, 0, 0});
        eye->AddComponent<engine::Camera>()->fieldOfView = 45.0f;
        scene_.CreateObject("Sun")->AddComponent<engine::DirectionalLight>();
    }
    void Room(glm::vec3 c) {
        // Centred at -0.25 with a height of 0.5, the slab has its top at y = 0, where the
        // furniture and characters stand. The walls are centred at half their height for the same
        // reason, and their outer faces lie on the room's edge: 5.8 + 0.2 = 6.
        Shape(Group(c, {}), {0, -0.25f, 0}, Primitive::RoundedBox, {16, 0.5f, 12}, "#f4ede2", 0.2f);
        Shape(Group(c, {}), {0, 1.1f, 5.8f}, Primitive::RoundedBox, {16, 2.2f, 0.4f}, "#a9d2f2");
        Shape(Group(c, {}), {-7.8f, 1.1f, 0}, Primitive::RoundedBox, {0.4f, 2.2f, 12}, "#a9d2f2");
        for (int d = 0; d < 3; ++d) Desk(c + glm::vec3(d * 4.0f - 4.0f, 0, 3.5f));
        for (int b = 0; b < 2; ++b) Bed(c + glm::vec3(-5.5f + b * 2.0f, 0, -2.5f));
        engine::SceneObject* pool = Group(c + glm::vec3(3.5f, 0, -2.5f), {});
        Shape(pool, {0, 0.16f, 0}, Primitive::RoundedBox, {4.2f, 0.32f, 2.8f}, "#ffffff");
        // The basin's top is at 0.16 + 0.16 = 0.32, so the water lies 1 cm above it and is not
        // hidden by it. Being 0.5 m smaller each way, it leaves a rim of 0.25 m.
        auto* water = Shape(pool, {0, 0.33f, 0}, Primitive::Plane, {3.7f, 1, 2.3f}, "#46c3ef");
        water->shading = engine::Shading::Water, water->segments = 24;
        auto* money = scene_.CreateObject("Money")->AddComponent<engine::ParticleEmitter>();
        money->Object().SetPosition(c + glm::vec3(0, 0.2f, -4.5f));
        // Looping keeps the bursts coming for as long as the benchmark runs; a single burst of one
        // second would leave later frames with less to draw.
        money->loop = true, money->shape = engine::ParticleShape::Bill, money->duration = 1.0f;
        money->Play();
    }
    void Desk(glm::vec3 at) {
        engine::SceneObject* g = Group(at, {2.9f, 1.5f});
        Shape(g, {0, 0.5f, 0}, Primitive::RoundedBox, {2.4f, 1.0f, 0.9f}, "#fbf7f0", 0.14f);
        // The top spans 0.98 to 1.08 and so sinks 2 cm into the body, which ends at 1.0. Parts
        // overlap slightly like this in Bed too, leaving no visible gaps.
        Shape(g, {0, 1.03f, 0}, Primitive::RoundedBox, {2.55f, 0.1f, 1.0f}, "#ff8a5b", 0.05f);
        Shape(g, {0.55f, 1.3f, 0.15f}, Primitive::RoundedBox, {0.7f, 0.45f, 0.08f}, "#33395a", 0.04f);
    }
    void Bed(glm::vec3 at) {
        engine::SceneObject* g = Group(at, {1.6f, 2.6f});
        Shape(g, {0, 0.25f, 0}, Primitive::RoundedBox, {1.3f, 0.5f, 2.3f}, "#fbf7f0", 0.14f);
        Shape(g, {0, 0.56f, 0}, Primitive::RoundedBox, {1.2f, 0.16f, 2.2f}, "#ff9fb1", 0.07f);
        Shape(g, {0, 0.7f, -0.75f}, Primitive::RoundedBox, {0.9f, 0.16f, 0.45f}, "#ffffff", 0.08f);
    }
    void Character(glm::vec3 at, int i) {
        engine::SceneObject* g = Group(at, {0.95f, 0.95f});
        // Turns the whole group, so the eyes follow the body. Steps of 37 degrees give all 30
        // characters different headings: number 10 has 370 % 360 = 10.
        g->SetEuler({0, static_cast<float>(i * 37 % 360), 0});
        Shape(g, {0, 0.32f, 0}, Primitive::Capsule, {0.46f, 0.64f, 0.4f}, "#3b4266");
        Shape(g, {0, 0.78f, 0}, Primitive::Capsule, {0.62f, 0.78f, 0.52f}, i % 2 ? "#3f7cff" : "#ff9a3c");
        Shape(g, {0, 1.38f, 0}, Primitive::Sphere, {0.56f, 0.56f, 0.56f}, "#ffd7b5");
        Shape(g, {0, 1.52f, -0.03f}, Primitive::Sphere, {0.6f, 0.36f, 0.6f}, "#4a3326");
        Shape(g, {-0.11f, 1.42f, 0.25f}, Primitive::Sphere, {0.08f, 0.1f, 0.05f}, "#262a3a");
        Shape(g, {0.11f, 1.42f, 0.25f}, Primitive::Sphere, {0.08f, 0.1f, 0.05f}, "#262a3a");
    }
    void Label(int i) {
        static constexpr const char* kTexts[] = {"$1.5K", "37%", "2/4", "$250", "88%", "1/3"};
        engine::SceneObject* o = scene_.CreateObject("Label");
        // Eight labels to a row and five rows. The six texts repeat, so label 6 shows the first
        // one again.
        o->SetPosition({(i % 8) * 3.6f - 12.6f, 2.2f, (i / 8) * 4.5f - 9.0f});
        auto* label = o->AddComponent<engine::WorldLabel>();
        label->text = kTexts[i % 6];
        label->height = 0.6f;
    }

    engine::Scene& scene_;
    int renderers_ = 0;
};

// A screen filled edge to edge: a top bar, a card with a text field and
// toggles, and a grid of buttons along the bottom.
std::string FullScreenOfWidgets() {
    // Each button's text begins with a comma because it is spliced in right after the Card object,
    // inside Hud's list of children. The closing brackets of that list and of the scene come after
    // the last button.
    std::string buttons;
    for (int i = 0; i < 12; ++i) {
        // Four columns and three rows in the screen's reference units: button 5 lands at x = 390,
        // y = 1550.
        const float x = 90.0f + static_cast<float>(i % 4) * 300.0f, y = 1380.0f + static_cast<float>(i / 4) * 170.0f;
        buttons += R"(,{"name": "B)" + std::to_string(i) + R"(", "components": [{"type": "Button", "text": "Upgrade", )" +
                   R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "offset": [)" + std::to_string(x) + ", " +
                   std::to_string(y) + R"(], "size": [270, 140]}]})";
    }
    return R"({"objects": [{"name": "Hud", "components": [{"type": "Screen", "referenceResolution": [1080, 1920]}],
  "children": [
    {"name": "Bar", "components": [{"type": "Panel", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
      "offset": [0, 40], "size": [-80, 150]}], "children": [
      {"name": "Cash", "components": [{"type": "Label", "text": "$12,450", "anchorMin": [0, 0], "anchorMax": [0.5, 1],
        "pivot": [0, 0.5], "offset": [60, 0], "size": [-60, 0], "align": "Left", "fontSize": 64}]},
      {"name": "Gems", "components": [{"type": "Label", "text": "Level 7", "anchorMin": [0.5, 0], "anchorMax": [1, 1],
        "pivot": [1, 0.5], "offset": [-60, 0], "size": [-60, 0], "align": "Right", "fontSize": 52}]}]},
    {"name": "Card", "components": [{"type": "Panel", "size": [900, 820], "offset": [0, 0]}], "children": [
      {"name": "Title", "components": [{"type": "Label", "text": "Name your terminal", "anchorMin": [0, 0],
        "anchorMax": [1, 0], "pivot": [0.5, 0], "offset": [0, 50], "size": [-80, 90], "fontSize": 62}]},
      {"name": "Name", "components": [{"type": "TextInput", "text": "Sunny Gates", "anchorMin": [0, 0],
        "anchorMax": [1, 0], "pivot": [0.5, 0], "offset": [0, 290], "size": [-140, 130]}]},
      {"name": "T1", "components": [{"type": "Toggle", "isOn": true, "offset": [250, 480], "size": [180, 90],
        "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0]}]},
      {"name": "T2", "components": [{"type": "Toggle", "offset": [470, 480], "size": [180, 90],
        "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0]}]}]})" +
           buttons + "]}]}";
}

// Members are destroyed in reverse order, so `window`, which brings the GL context, has to stay
// first: the renderer and the ImGui pass then go while the context still exists. `ui` and
// `screens` stay null when only the scene is drawn.
struct BenchRig {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::ImGuiPass> ui;
    std::unique_ptr<engine::Screens> screens;
    engine::ComponentRegistry registry;
    engine::Scene world{"complex"}, hud{"hud"};
    std::string error;

    // The window comes first because the renderer needs its GL context. On failure the result is
    // false and `error` holds the reason, which the benchmark reports. Without vsync the frame
    // rate is not held to a display's refresh.
    bool Open(bool withScreens, int msaa) {
        engine::WindowOptions options;
        options.size = kScreen, options.hidden = true, options.vsync = false;
        options.videoDriver = "offscreen", options.allowHeadlessDriver = true;
        window = engine::Window::Open(options).window;
        if (!window) return (error = "no GL context"), false;
        engine::RendererOptions ro;
        ro.msaaSamples = msaa;
        renderer = engine::Renderer::Create(ro, error);
        if (!renderer) return false;
        ComplexBuilder(world).Build();
        return !withScreens || OpenScreens();
    }
    // The component types must be registered before the text is loaded, since the loader finds
    // them by name. The font atlas can be uploaded only after the pass is initialised, and its
    // texture is handed back to `screens` for drawing text. Of several load errors just the first
    // is kept.
    bool OpenScreens() {
        engine::RegisterScreenComponents(registry);
        const auto loaded = engine::SceneLoader(registry, "").LoadText(FullScreenOfWidgets(), "bench_hud.json", hud);
        if (!loaded.Ok()) return (error = loaded.errors.front()), false;
        screens = std::make_unique<engine::Screens>();
        ui = std::make_unique<engine::ImGuiPass>();
        if (!ui->Init()) return (error = ui->Error()), false;
        const engine::FontAtlasPixels atlas = screens->FontAtlas();
        screens->SetFontTexture(ui->UploadTexture(atlas.pixels, {atlas.width, atlas.height}));
        return true;
    }
    // The widgets are built from `hud`, which is never stepped; only `world` advances, by a fixed
    // 1/60 s however long the frame takes. The widget data is drawn after Render so that it lies
    // over the scene, and a null `drawData` skips that pass.
    void Frame() {
        if (screens) {
            screens->BeginFrame(kScreen, 1.0f, 1.0f / 60.0f);
            screens->BuildScene(hud);
        }
        world.Step(1.0 / 60.0);
        const engine::UiDrawData* drawData = screens ? screens->EndFrame() : nullptr;
        engine::Scene* scenes[] = {&world};
        renderer->Render(scenes, kScreen);
        if (drawData) ui->Draw(*drawData, kScreen);
        renderer->Finish();  // count the rasteriser's work, not just its queueing
    }
};

void BM_RenderComplexFrame(benchmark::State& state) {
    BenchRig rig;
    // The first argument turns the widgets on, the second is the sample count. A failed setup must
    // return before the timed loop starts.
    if (!rig.Open(state.range(0) != 0, static_cast<int>(state.range(1)))) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) rig.Frame();  // meshes, textures and caches warm
    // Summed frame by frame because the stats are read anew after each one. The two times are
    // reported as means, while draw calls, instances and triangles below come from the last frame
    // alone.
    double cpu = 0.0, build = 0.0;
    for (auto _ : state) {
        rig.Frame();
        cpu += rig.renderer->Stats().cpuMilliseconds;
        build += rig.renderer->Stats().buildMilliseconds;
    }
    const engine::RenderStats& stats = rig.renderer->Stats();
    // A rate counter is divided by the elapsed time: 300 iterations in 3 seconds show as 100 fps.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["renderCallMs"] = cpu / static_cast<double>(state.iterations());
    state.counters["rendererOwnMs"] = build / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["triangles"] = stats.triangles;
    state.counters["renderers"] = static_cast<double>(rig.world.GetSystem<engine::RenderSystem>().Renderers().size());
    state.SetLabel(std::string(state.range(0) ? "scene and a full screen of widgets" : "scene only") +
                   (state.range(1) > 1 ? ", 4x multisampling" : ", softened edges (the software default)"));
}
// Real time matters here because a software rasteriser can work on other threads, which the main
// thread's CPU time would miss. It also makes the fps figure a wall-clock one.
BENCHMARK(BM_RenderComplexFrame)
    ->ArgNames({"screens", "msaa"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
