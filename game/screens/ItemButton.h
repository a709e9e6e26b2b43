#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Event.h"

namespace engine {
class SceneObject;
}

namespace game {

/// One entry of a row of buttons (the shop's characters): a click highlights it
/// among its siblings, like a radio group, and tells the head-up display its index.
class ItemButton final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ItemButton";
    /// Scene fields: index.
    static void RegisterFields(engine::Fields<ItemButton>& f);

    /// The child whose image is an entry's highlight.
    static constexpr std::string_view kHighlightName = "Highlight";

    int32_t index = 0;  ///< what a click on this button selects

    /// Fired with the index after each selection.
    engine::Event<int32_t> onSelected;

    /// Hides the highlight of every child of this button's parent, shows this one's,
    /// stores `selected` in `UiManager.itemIndex`, then fires `onSelected`.
    void Select(int32_t selected);
    /// Shows only this entry's highlight among its siblings; stores and fires nothing.
    void Highlight();

    /// Connects the object's button to `Select(index)`.
    void OnStart() override;

private:
    void Clicked();
};

}  // namespace game
