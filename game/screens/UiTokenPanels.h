#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/Event.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

/// Opens the token panels from the head-up display's token balance and switches
/// between them (swap, bank, staking) with a row of tabs; one page shows at a time.
class UiTokenPanels final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "UiTokenPanels";
    /// Scene fields: openButton, closeButton, root, tabs, pages, activeTabColor, idleTabColor, openPage.
    static void RegisterFields(engine::Fields<UiTokenPanels>& f);

    engine::Ref<engine::Button> openButton;            ///< the token balance on the display
    engine::Ref<engine::Button> closeButton;           ///< hides the panels
    engine::Ref<engine::SceneObject> root;             ///< the panels' backdrop and card
    std::vector<engine::Ref<engine::Button>> tabs;     ///< one per page, same order
    std::vector<engine::Ref<engine::SceneObject>> pages;  ///< the swap, bank and staking pages
    engine::Color activeTabColor{1.0f, 0.79f, 0.30f, 1.0f};  ///< face of the tab shown
    engine::Color idleTabColor{0.79f, 0.81f, 0.84f, 1.0f};   ///< face of the others
    int32_t openPage = -1;  ///< page shown when the scene starts; -1 (the game's) starts closed

    /// Shows the panels on the first page.
    void Open();
    /// Hides the panels.
    void Close();
    /// Shows page `index` and hides the others. [Limit: index < pages]
    void ShowPage(size_t index);

    /// Connects the buttons; the panels start hidden, or on `openPage`.
    void OnStart() override;

private:
    void OnTab(size_t index);
    engine::Routine OpenAfterStart();

    std::vector<engine::Subscription> tabClicks_;  // end with the component, so `this` never dangles
};

}  // namespace game
