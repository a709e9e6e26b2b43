/*
 * Shows and hides a group of pages under one root and lets tabs choose which page is active.
 * Buttons and tabs end in the same page switch, which sets every page and tab anew, so no record
 * of the current page is kept. On start the root is hidden first; a page number of 0 or more then
 * reopens it one frame later, without the click sound a button press makes.
 */
#include "game/screens/UiTokenPanels.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/core/Names.h"
#include "game/effects/SoundHapticManager.h"

namespace game {

void UiTokenPanels::RegisterFields(engine::Fields<UiTokenPanels>& f) {
    f.Required("openButton", &UiTokenPanels::openButton);
    f.Required("closeButton", &UiTokenPanels::closeButton);
    f.Required("root", &UiTokenPanels::root);
    f.Add("tabs", &UiTokenPanels::tabs);
    f.Add("pages", &UiTokenPanels::pages);
    f.Add("activeTabColor", &UiTokenPanels::activeTabColor);
    f.Add("idleTabColor", &UiTokenPanels::idleTabColor);
    f.Add("openPage", &UiTokenPanels::openPage);
}

void UiTokenPanels::OnStart() {
    if (root) root->SetActive(false);
    if (openButton) openButton->onClick.Subscribe(*this, &UiTokenPanels::Open);
    if (closeButton) closeButton->onClick.Subscribe(*this, &UiTokenPanels::Close);
    // The lambda copies `i`, so each tab keeps its own page number. Empty entries are skipped
    // without shifting the numbers of those after them.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (engine::Button* tab = tabs[i].Get()) tabClicks_.push_back(tab->onClick.Subscribe([this, i] { OnTab(i); }));
    if (openPage >= 0) StartRoutine(OpenAfterStart());
}

engine::Routine UiTokenPanels::OpenAfterStart() {
    // One frame later, when the player has read its balances, so the pages show them.
    co_await engine::NextFrame{};
    if (root) root->SetActive(true);
    // The cast to an unsigned index is sound because OnStart launches this routine only when
    // `openPage` is not negative.
    ShowPage(static_cast<size_t>(openPage));
}

// Opening returns to the first page, whichever was shown before the panel was closed.
void UiTokenPanels::Open() {
    if (root) root->SetActive(true);
    ShowPage(0);
    PlayEffect(GetScene(), effects::kClick);
}

void UiTokenPanels::Close() {
    if (root) root->SetActive(false);
    PlayEffect(GetScene(), effects::kClick);
}

void UiTokenPanels::OnTab(size_t index) {
    ShowPage(index);
    PlayEffect(GetScene(), effects::kClick);
}

// Tabs and pages are matched by position alone, so both lists must have the same order. An index
// past the end would hide every page and paint every tab idle.
void UiTokenPanels::ShowPage(size_t index) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (engine::SceneObject* page = pages[i].Get()) page->SetActive(i == index);
    for (size_t i = 0; i < tabs.size(); ++i)
        if (engine::Button* tab = tabs[i].Get()) tab->color = i == index ? activeTabColor : idleTabColor;
}

}  // namespace game
