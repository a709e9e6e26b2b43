/*
 * Saves a tiny picture with SavePng, decodes the file with stb_image and compares it byte by byte,
 * then checks that failures return false and fill in the error.
 */
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "engine/render/Screenshot.h"

namespace {

TEST(Screenshot, PngHoldsThePixelsTopRowFirst) {
    // Each of the six pixels has its own colour, so flipped rows or swapped channels cannot pass
    // unseen.
    const glm::ivec2 size{3, 2};
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                       10,  20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 128};
    const std::string path = (std::filesystem::temp_directory_path() / "layover_screenshot_test.png").string();
    std::string error;
    ASSERT_TRUE(engine::SavePng(path, rgba, size, error)) << error;
    int w = 0, h = 0, channels = 0;
    // The final 3 asks for RGB output, while `channels` receives what the file itself holds.
    stbi_uc* back = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(channels, 3) << "no alpha: a screenshot is what the window showed";
    // The strides differ: pixel 4 starts at back[12] and at rgba[16], both 40. Its alpha of 0 must
    // not have altered the colour.
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(back[i * 3 + c], rgba[static_cast<size_t>(i * 4 + c)]) << i << "/" << c;
    stbi_image_free(back);
    std::remove(path.c_str());
}

TEST(Screenshot, AnUnwritablePathOrWrongSizeIsAnErrorNamingTheFile) {
    std::string error;
    EXPECT_FALSE(engine::SavePng("/nonexistent/dir/shot.png", std::vector<uint8_t>(16, 0), {2, 2}, error));
    EXPECT_NE(error.find("/nonexistent/dir/shot.png"), std::string::npos);
    // Two by two RGBA pixels need 16 bytes; 15 are refused.
    EXPECT_FALSE(engine::SavePng("/tmp/x.png", std::vector<uint8_t>(15, 0), {2, 2}, error));
}

}  // namespace
