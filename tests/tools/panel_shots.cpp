// Draws the retry question, the hire panel, the upgrade panel and the rewarded video over
// the game scene offscreen, in landscape and portrait, the area pictures the hire panel
// shows, and the guidance a player gets once the lobby is full.
// Usage: panel_shots --thumbs content/textures/areas   (the pictures, 760x400)
//        panel_shots --shots docs/screenshots          (the screenshots)
//        panel_shots --lobby-full docs/screenshots     (lobby_full_lead.png)
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/platform/Window.h"
#include "engine/render/ImGuiPass.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Screens.h"
#include "engine/ui/VideoAds.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/autopilot/Autopilot.h"
#include "game/core/SaveKeys.h"
#include "game/screens/ConfirmDialog.h"
#include "game/screens/UiManager.h"
#include "game/screens/UiUpgrade.h"
#include "game/screens/UiWorker.h"
#include "game/stations/Bed.h"
#include "tests/tools/OffscreenDrawing.h"

namespace {

// Game, video and screens all advance by this one step, so 60 frames are one second of each.
constexpr double kFrame = 1.0 / 60.0;
// The areas with a hire pad; the server room's hires nobody but sells its "MiningSpeed" upgrade.
const char* const kHiringAreas[] = {"TicketCounter", "Immigration", "CheckinLobby", "Restaurant", "FirstAid", "ServerRoom"};

// Cuts the path of this source file at "/tests/tools/", so "/a/tests/tools/panel_shots.cpp" gives
// "/a/content". The content is found from where the sources lie, whatever the working directory.
std::string ContentDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/tools/")) + "/content";
}

// Gathers the components into a list first, so a caller that unlocks things loops over that list
// and not over the scene's tree.
template <class T>
std::vector<T*> All(engine::Scene& scene) {
    std::vector<T*> found;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (T* c : scene.Root(i)->GetComponentsInChildren<T>(true)) found.push_back(c);
    return found;
}

// The game scene in an offscreen window of one size, with its screens and the video service.
class Stage {
public:
    // The registry has to be filled before the scene manager gets it. The services hold the
    // addresses of this object's own members, so a Stage must stay where it was built.
    explicit Stage(glm::ivec2 size) : size_(size) {
        registry_ = engine::ComponentRegistry();
        engine::RegisterEngineComponents(registry_);
        RegisterGameComponents(registry_);
        scenes_ = std::make_unique<engine::SceneManager>(
            registry_, ContentDir() + "/prefabs", std::vector<std::string>{ContentDir() + "/scenes/boot.json", ContentDir() + "/scenes/game.json"},
            engine::Services{&store, &random_, &utc_, nullptr, ContentDir(), nullptr});
    }

    bool Open(bool withScreens) {
        std::string error;
        if (!drawing_.Open(size_, ContentDir(), error)) return Fail(error);
        if (!withScreens) return true;
        ui_ = std::make_unique<engine::ImGuiPass>(ContentDir());
        if (!ui_->Init()) return Fail(ui_->Error());
        const engine::FontAtlasPixels atlas = screens_.FontAtlas();
        screens_.SetFontTexture(ui_->UploadTexture(atlas.pixels, {atlas.width, atlas.height}));
        engine::ImGuiPass* pass = ui_.get();
        screens_.SetTextureResolver([pass](const std::string& path) { return pass->LoadImage(path); });
        screens_.SetVideoAds(&ads);
        return true;
    }
    bool Load() { return scenes_->LoadNow(1); }
    engine::Scene& Scene() { return *scenes_->Active(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ads.Tick(static_cast<float>(kFrame));
            Scene().GetSystem<engine::Devices>().ads = &ads;
            Scene().GetSystem<engine::Devices>().joystick = &joystick;
            scenes_->Step(kFrame);
        }
    }
    /// Lays the screens out without drawing them, so that a press finds its button.
    void LayOut() {
        screens_.BeginFrame(drawing_.window->DrawableSize(), 1.0f, static_cast<float>(kFrame));
        screens_.BuildScene(Scene());
        screens_.EndFrame();
    }
    engine::InputHandler& ScreensInput() { return screens_.Input(); }
    void Save(const std::string& path) {
        const glm::ivec2 size = drawing_.window->DrawableSize();
        const engine::UiDrawData* drawData = nullptr;
        if (ui_) {
            screens_.BeginFrame(size, 1.0f, static_cast<float>(kFrame));
            screens_.BuildScene(Scene());
            drawData = screens_.EndFrame();
        }
        engine::Scene* drawn[] = {&Scene()};
        drawing_.renderer->Render(drawn, size);
        if (drawData) ui_->Draw(*drawData, size);
        std::string error;
        if (engine::SavePng(path, drawing_.renderer->ReadPixels(size), size, error))
            std::fprintf(stderr, "panel_shots: saved %s\n", path.c_str());
        else
            std::fprintf(stderr, "panel_shots: %s\n", error.c_str());
    }

    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    engine::VideoAds ads;
    engine::Joystick joystick;

private:
    bool Fail(const std::string& error) {
        std::fprintf(stderr, "panel_shots: no offscreen drawing: %s\n", error.c_str());
        return false;
    }
    glm::ivec2 size_;
    engine::ComponentRegistry registry_;
    // The fixed seed and the fixed clock below keep chance and date the same from run to run.
    engine::Random random_{7};
    engine::UtcClock utc_{[] { return int64_t{1'700'000'000}; }};
    std::unique_ptr<engine::SceneManager> scenes_;
    tools::OffscreenDrawing drawing_;
    std::unique_ptr<engine::ImGuiPass> ui_;
    engine::Screens screens_;
};

// Every area open, seen from above its middle, without the head-up display.
int Thumbs(const std::string& dir) {
    Stage stage({760, 400});
    if (!stage.Open(false) || !stage.Load()) return 1;
    // One step lets the components start before they are unlocked by hand.
    stage.Step();
    for (game::ObjectLock* lock : All<game::ObjectLock>(stage.Scene())) lock->Unlock();
    for (game::Bed* bed : All<game::Bed>(stage.Scene())) bed->ShowUnlocked();
    // Half a second of game time for the unlocked areas to take their shape.
    stage.Step(30);
    engine::SceneObject* camera = stage.Scene().Find("/Main Camera");
    for (const char* area : kHiringAreas) {
        const glm::vec3 at = stage.Scene().Find(std::string("/") + area)->Position();
        // 14 up and 11.5 back from the area's origin; the camera keeps its rotation. No step runs
        // between this and Save, so nothing in the scene can move the camera away again.
        camera->SetPosition(at + glm::vec3(0.0f, 14.0f, -11.5f));
        stage.Save(dir + "/" + area + ".png");
    }
    return 0;
}

// Sets the panel's area directly, in place of a player stepping on a pad. The area must be a root
// object of the scene with a Block on it.
void Show(game::UiWorker& hire, engine::Scene& scene, const char* area) {
    hire.block = scene.Find(std::string("/") + area)->GetComponent<game::Block>();
    hire.Show();
}

// One orientation: the retry question, the hire panel (cash short), its max state, the upgrade rows and the video.
int Shots(const std::string& dir, glm::ivec2 size, const std::string& suffix) {
    Stage stage(size);
    engine::KeyValueStore& store = stage.store;
    game::save::WriteTotalCash(store, 1500);
    game::save::WriteWorkers(store, "TicketCounter", 1);
    game::save::WriteWorkers(store, "Immigration", 2);
    game::save::WriteUpgradeLevel(store, "TicketCounter", game::save::kPlayerCapacity, 4);
    game::save::WriteUpgradeLevel(store, "TicketCounter", game::save::kWorkingSpeed, 2);
    if (!stage.Open(true) || !stage.Load()) return 1;
    stage.Step();
    stage.Scene().Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();
    stage.Step(120);
    game::UiManager& hud = *game::UiManager::In(stage.Scene());
    hud.retryButton->onClick.Fire();
    stage.Step(3);
    stage.Save(dir + "/retry_confirm_" + suffix + ".png");
    hud.retryConfirm->Cancel();
    game::UiWorker& hire = *hud.uiHireManager.Get();
    Show(hire, stage.Scene(), "TicketCounter");
    stage.Step(3);
    stage.Save(dir + "/hire_panel_" + suffix + ".png");
    Show(hire, stage.Scene(), "Immigration");
    stage.Step(3);
    stage.Save(dir + "/hire_panel_max_" + suffix + ".png");
    Show(hire, stage.Scene(), "TicketCounter");
    stage.Step();
    hire.OpenUpgrades();
    stage.Step(3);
    stage.Save(dir + "/upgrade_panel_" + suffix + ".png");
    stage.Scene().Find("/HUD/UpgradePanel/Card/MiningSpeed")->GetComponent<game::UiUpgrade>()->GetFree();
    stage.Step(static_cast<int>((engine::VideoAds::kLoadSeconds + 2.2) / kFrame));
    stage.Save(dir + "/video_overlay_" + suffix + ".png");
    return 0;
}

// The autopilot hands out passports but, with the dish stands out of sight, leaves
// the tables alone until the lobby is full; then the stands come back and the
// picture shows what the arrow and its line tell a player in that spot.
int LobbyFull(const std::string& dir) {
    Stage stage({1280, 720});
    if (!stage.Open(true) || !stage.Load()) return 1;
    engine::Scene& scene = stage.Scene();
    game::autopilot::Autopilot pilot{game::autopilot::Fingers{&stage.ScreensInput(), &stage.joystick}};
    const char* const dishStands[] = {"/Restaurant/BeefTrigger", "/Restaurant/PizzaTrigger", "/Restaurant/SushiTrigger"};
    for (const char* stand : dishStands) scene.Find(stand)->SetActive(false);
    const game::Block& lobby = *scene.Find("/CheckinLobby")->GetComponent<game::Block>();
    stage.Step();
    for (double t = 0.0; t < 600.0 && (t < 5.0 || !lobby.waitingChairs.empty()); t += kFrame) {
        pilot.Frame(scene);
        if (pilot.WantsScreens()) stage.LayOut();
        stage.Step();
    }
    if (!lobby.waitingChairs.empty()) {
        std::fprintf(stderr, "panel_shots: the lobby never filled\n");
        return 1;
    }
    // Stands back; a moment later the player is on its way where the arrow points.
    for (const char* stand : dishStands) scene.Find(stand)->SetActive(true);
    for (int frame = 0; frame < 40; ++frame) {
        pilot.Frame(scene);
        stage.Step();
    }
    stage.Save(dir + "/lobby_full_lead.png");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--thumbs") return Thumbs(args[1]);
    if (args.size() == 2 && args[0] == "--shots")
        return Shots(args[1], {1280, 720}, "landscape") | Shots(args[1], {720, 1280}, "portrait");
    if (args.size() == 2 && args[0] == "--lobby-full") return LobbyFull(args[1]);
    std::fprintf(stderr, "usage: panel_shots --thumbs DIR | --shots DIR | --lobby-full DIR\n");
    return 2;
}
