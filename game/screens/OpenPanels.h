#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

/// True while a panel covers the screen: a press-taking panel or button that
/// spans the whole window (the backdrop every panel and dialog opens with) is
/// shown on an enabled screen. Anything below `except` does not count.
bool AnyPanelOpen(const engine::Scene& scene, const engine::SceneObject* except = nullptr);

}  // namespace game
