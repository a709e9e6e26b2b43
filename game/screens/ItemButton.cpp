/*
 * Makes a row of buttons behave as a single choice. A click runs Select with this button's index,
 * which moves the highlight, records the index with the display if there is one, and notifies
 * subscribers last, so they already see the new state.
 */
#include "game/screens/ItemButton.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/screens/UiManager.h"

namespace game {

namespace {

void ShowHighlight(engine::SceneObject& entry, bool shown) {
    if (engine::SceneObject* highlight = entry.FindChild(ItemButton::kHighlightName)) highlight->SetActive(shown);
}

}  // namespace

void ItemButton::RegisterFields(engine::Fields<ItemButton>& f) { f.Add("index", &ItemButton::index); }

void ItemButton::OnStart() {
    if (auto* button = Object().GetComponent<engine::Button>()) button->onClick.Subscribe(*this, &ItemButton::Clicked);
}

void ItemButton::Clicked() { Select(index); }

void ItemButton::Select(int32_t selected) {
    Highlight();
    if (UiManager* display = UiManager::In(GetScene())) display->itemIndex = selected;
    onSelected.Fire(selected);
}

void ItemButton::Highlight() {
    if (engine::SceneObject* row = Object().Parent())
        for (size_t i = 0; i < row->ChildCount(); ++i) ShowHighlight(*row->Child(i), false);
    // Must follow the loop, which hides this entry's own highlight as well.
    ShowHighlight(Object(), true);
}

}  // namespace game
