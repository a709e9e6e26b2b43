#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
class SceneObject;
}  // namespace engine

namespace game {

class SpawnManager;

/// The on-screen urgency indicator: the icon of the area that needs the player
/// most and the number of things waiting there, as the spawner reports them.
class RedLight final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "RedLight";
    /// Scene fields: root, thumbList, text.
    static void RegisterFields(engine::Fields<RedLight>& f);

    engine::Ref<engine::SceneObject> root;                   ///< the whole display; hidden while nothing is urgent
    std::vector<engine::Ref<engine::SceneObject>> thumbList; ///< one icon per area, named as its indicator name
    engine::Ref<engine::Label> text;                         ///< the count

    /// Takes the spawner.
    void OnStart() override;
    /// Shows the most urgent area, or hides the display.
    void OnFrame() override;

private:
    engine::Ref<SpawnManager> spawner_;
};

}  // namespace game
