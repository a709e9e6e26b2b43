#pragma once

#include <memory>
#include <string>

#include <glm/ext/vector_int2.hpp>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

// What the picture-taking tools share: a hidden offscreen window of a fixed
// size with the game's renderer on it.
namespace tools {

struct OffscreenDrawing {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;

    /// Opens the window and the renderer; false, with `error` set, when either fails.
    bool Open(glm::ivec2 size, const std::string& contentDir, std::string& error) {
        engine::WindowOptions options;
        options.size = size;
        options.hidden = true;
        options.vsync = false;
        options.videoDriver = "offscreen";
        options.allowHeadlessDriver = true;
        engine::Window::OpenResult opened = engine::Window::Open(options);
        if (!opened.window) {
            error = opened.error;
            return false;
        }
        window = std::move(opened.window);
        engine::RendererOptions ro;
        ro.contentDir = contentDir;
        renderer = engine::Renderer::Create(ro, error);
        return renderer != nullptr;
    }
};

}  // namespace tools
