/*
 * Drives the game's scene files from test code, frame by frame at a fixed step, with the player
 * moved by made-up pointer events. Drag feeds those events to one joystick, Step hands that
 * joystick to the active scene before each frame, and WalkTo closes the loop by reading the
 * player's position back and aiming again. Nothing moves between calls to Step, and a scene must
 * be loaded before the first one.
 */
#include "tests/scenarios/GameScene.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/Volume.h"
#include "engine/EngineComponents.h"
#include "game/GameComponents.h"
#include "game/player/PlayerController.h"

namespace scenario {

namespace {

constexpr float kArrival = 0.12f;            // close enough to a waypoint [m]
constexpr float kDragPixels = 100.0f;        // past the joystick's full-strength radius
const glm::vec2 kPressAt{640.0f, 360.0f};    // where the finger goes down, window pixels

std::string ShippedGameScene() { return std::string(LAYOVER_CONTENT_DIR) + "/scenes/game.json"; }

std::vector<std::string> BuildList(const std::string& gameScenePath) {
    return {std::string(LAYOVER_CONTENT_DIR) + "/scenes/boot.json", gameScenePath};
}

}  // namespace

std::vector<std::pair<std::string, int>> FullComplexSave() {
    std::vector<std::pair<std::string, int>> keys;
    std::ifstream in(std::string(LAYOVER_TEST_DATA_DIR) + "/../tools/staff_run_save.txt");
    std::string line;
    while (std::getline(in, line)) {
        // Split at the last space, so a key may itself hold spaces: "Room 3 1" gives key "Room 3"
        // and value 1.
        const size_t cut = line.rfind(' ');
        if (line.empty() || line[0] == '#' || cut == std::string::npos) continue;
        keys.emplace_back(line.substr(0, cut), std::stoi(line.substr(cut + 1)));
    }
    return keys;
}

engine::ComponentRegistry AllComponents() {
    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    return registry;
}

GameScene::GameScene() : GameScene(ShippedGameScene()) {}

GameScene::GameScene(uint64_t seed) : GameScene(ShippedGameScene()) { random_.Seed(seed); }

// scenes_ is handed the addresses of store, random_ and utc_, so it must stay declared after them
// in the class.
GameScene::GameScene(const std::string& gameScenePath)
    : scenes_(registry_, std::string(LAYOVER_CONTENT_DIR) + "/prefabs", BuildList(gameScenePath),
              engine::Services{&store, &random_, &utc_, nullptr, LAYOVER_CONTENT_DIR, nullptr}) {}

void GameScene::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        scenes_.Active()->GetSystem<engine::Devices>().joystick = &joystick_;
        scenes_.Step(kFrame);
    }
}

// Rounded, as the quotient can land just under a whole number and a plain cast would then lose a
// frame; 0.1 s gives 6 frames.
void GameScene::StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }

game::PlayerController& GameScene::Player() { return *game::PlayerController::In(Scene()); }

glm::vec2 GameScene::PlayerAt() {
    const glm::vec3 at = Player().Object().Position();
    return {at.x, at.z};
}

void GameScene::Drag(engine::InputEvent::Type type, glm::vec2 offset) {
    engine::InputEvent event;
    event.type = type;
    event.position = kPressAt + offset;
    joystick_.Consume(event);
}

bool GameScene::WalkTo(glm::vec2 target, double maxSeconds) {
    Drag(engine::InputEvent::Type::PointerDown, {0.0f, 0.0f});
    const int frames = static_cast<int>(maxSeconds / kFrame);
    bool arrived = false;
    glm::vec2 offset{0.0f};
    for (int i = 0; i < frames && !arrived; ++i) {
        const glm::vec2 gap = target - PlayerAt();
        arrived = glm::length(gap) < kArrival;
        // Leaving before the normalize matters: a zero gap has no direction and would turn the
        // drag into NaN.
        if (arrived) break;
        // Screen up walks towards +Z, so a drag up the window is a drag towards -y pixels.
        const glm::vec2 way = glm::normalize(gap);
        // A target straight towards +Z gives way (0, 1) and offset (0, -100), so the pointer moves
        // to (640, 260).
        offset = glm::vec2(way.x, -way.y) * kDragPixels;
        Drag(engine::InputEvent::Type::PointerMove, offset);
        Step();
    }
    Drag(engine::InputEvent::Type::PointerUp, offset);
    Step();
    return arrived;
}

::testing::AssertionResult GameScene::WalkRoute(std::initializer_list<glm::vec2> route) {
    // Each leg is steered straight at its point with no path finding, so a route needs a point at
    // every corner.
    for (glm::vec2 point : route)
        if (!WalkTo(point)) return ::testing::AssertionFailure() << "stuck on the way to " << point.x << ", " << point.y;
    return ::testing::AssertionSuccess();
}

}  // namespace scenario
