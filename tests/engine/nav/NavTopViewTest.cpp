/*
 * Draws a small scene with NavWorld::DumpTopView and checks the files it leaves in the temporary
 * directory. The image is judged only by the size in its header, the text dump by phrases it must
 * contain. A scene with no floor must make the dump return false.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/nav/NavTestScene.h"

using namespace navtest;

namespace {

// Width and height from a PNG's IHDR chunk; {0, 0} when the file is no PNG.
std::pair<int, int> PngSize(const std::string& path) {
    // The first 24 bytes hold the 8-byte signature, the chunk's length and type, then width at
    // byte 16 and height at byte 20, high byte first: 00 00 01 E0 gives 256 + 224 = 480. A shorter
    // file puts the stream in a failed state, which also ends in {0, 0}.
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in || !std::equal(signature, signature + 8, head)) return {0, 0};
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    return {be32(16), be32(20)};
}

// A file that cannot be opened reads as an empty string, so the searches on it fail.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(NavTopView, DrawsTheSceneToScaleAndWritesTheTextDump) {
    engine::Scene scene("lobby");
    AddFloor(scene, 0, 0, 10, 6);
    AddBlocker(scene, 2, 0, {1, 1, 3}, 30.0f);
    engine::SceneObject* standing = scene.CreateObject("Standing");
    standing->SetPosition({-2, 0, 1.5f});
    standing->AddComponent<engine::NavObstacle>();
    engine::SceneObject* off = scene.CreateObject("Off");
    off->SetPosition({-2, 0, -1.5f});
    // The switched-off obstacle must stay out of the counts, which is why the dump is expected to
    // say 1 on and not 2.
    off->AddComponent<engine::NavObstacle>()->SetEnabled(false);
    engine::NavAgent* agent = AddWalker(scene, {-4, 0, 0});
    scene.Step(kFrame);
    agent->SetDestination({4, 0, 0});
    // Half a second takes the walker at most 0.75 units of its 8, so it is still under way when
    // the dump is made.
    for (int i = 0; i < 30; ++i) scene.Step(kFrame);

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "layover_nav_dump";
    std::filesystem::create_directories(dir);
    engine::NavDumpOptions options;
    options.pixelsPerUnit = 40.0f;
    options.textPath = (dir / "lobby.txt").string();
    auto& world = scene.GetSystem<engine::NavWorld>();
    ASSERT_TRUE(world.DumpTopView((dir / "lobby.png").string(), options));

    // 10 x 6 units of floor plus a unit of margin on each side, at 40 px per unit.
    EXPECT_EQ(PngSize((dir / "lobby.png").string()), std::make_pair(480, 320));
    const std::string text = ReadAll(options.textPath);
    EXPECT_NE(text.find("floors: 1, blockers: 1"), std::string::npos) << text;
    EXPECT_NE(text.find("obstacles: 1 on, 1 carved"), std::string::npos) << text;
    EXPECT_NE(text.find("'Walker'"), std::string::npos) << text;
}

TEST(NavTopView, RefusesAnEmptyScene) {
    engine::Scene scene;
    auto& world = scene.GetSystem<engine::NavWorld>();
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "layover_nav_empty.png";
    EXPECT_FALSE(world.DumpTopView(path.string()));
}
