/*
 * Runs the character shop: which entries are unlocked, which one is worn, and how the player and
 * the previews are coloured. The saved flags decide availability; the button states only mirror
 * them and are refreshed at start, on opening and after an unlock. A click reaches Wear through
 * ItemButton's onSelected, and Wear checks availability, dresses the player and saves the choice.
 * Positions in characterButtons double as character indices in the save data, so reordering the
 * list changes which characters count as unlocked.
 */
#include "game/screens/PlayerShop.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/ui/Widgets.h"
#include "game/core/SaveKeys.h"
#include "game/screens/CharacterLook.h"
#include "game/screens/ItemButton.h"

namespace game {

void PlayerShop::RegisterFields(engine::Fields<PlayerShop>& f) {
    // Dress dereferences playerColor and shoeColor without a null test, so both have to be set;
    // the optional fields below are tested before use.
    f.Required("characterButtons", &PlayerShop::characterButtons);
    f.Required("playerColor", &PlayerShop::playerColor);
    f.Required("shoeColor", &PlayerShop::shoeColor);
    f.Add("Previewcam", &PlayerShop::Previewcam);
    f.Add("shopPanel", &PlayerShop::shopPanel);
    f.Add("openButton", &PlayerShop::openButton);
    f.Add("closeButton", &PlayerShop::closeButton);
    f.Add("unlockButton", &PlayerShop::unlockButton);
}

void PlayerShop::OnCreate() { GetScene().Publish(this); }

void PlayerShop::OnDestroy() { GetScene().Withdraw(this); }

void PlayerShop::OnStart() {
    PaintPreviews();
    CharactersAvailable();
    // A stored choice that is not (or no longer) unlocked leaves the first character on.
    const int32_t stored = save::ReadChosenCharacter(GetScene().Store());
    // Calls Dress, not Wear, so falling back to 0 leaves the stored choice untouched.
    Dress(IsAvailable(stored) ? stored : 0);
    ConnectButtons();
}

void PlayerShop::CharactersAvailable() {
    for (size_t i = 0; i < characterButtons.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        SetClickable(index, IsAvailable(index));
    }
}

void PlayerShop::UnlockRandom() {
    engine::KeyValueStore& store = GetScene().Store();
    std::vector<int32_t> locked;
    // Starts at 1 because character 0 is available without a flag.
    for (size_t i = 1; i < characterButtons.size(); ++i)
        if (save::ReadCharacterFlag(store, static_cast<int32_t>(i)) == 0) locked.push_back(static_cast<int32_t>(i));
    if (locked.empty()) {
        engine::Log::Info("all items are unlocked");
        return;
    }
    // Relies on Range excluding its upper bound: with three locked entries the valid positions are
    // 0 to 2.
    const int32_t chosen = locked[static_cast<size_t>(GetScene().Rng().Range(0, static_cast<int32_t>(locked.size())))];
    save::WriteCharacterUnlocked(store, chosen);
    SetClickable(chosen, true);
}

bool PlayerShop::IsAvailable(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= characterButtons.size()) return false;
    return index == 0 || save::ReadCharacterFlag(GetScene().Store(), index) == 1;
}

void PlayerShop::Wear(int32_t index) {
    if (!IsAvailable(index)) return;
    Dress(index);
    // Skips the write when the worn character is clicked again.
    if (save::ReadChosenCharacter(GetScene().Store()) != index) save::WriteChosenCharacter(GetScene().Store(), index);
}

void PlayerShop::Open() {
    CharactersAvailable();
    if (shopPanel) shopPanel->SetActive(true);
}

void PlayerShop::Close() {
    if (shopPanel) shopPanel->SetActive(false);
}

CharacterLook* PlayerShop::LookOf(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= characterButtons.size()) return nullptr;
    const engine::SceneObject* entry = characterButtons[static_cast<size_t>(index)].Get();
    return entry ? entry->GetComponent<CharacterLook>() : nullptr;
}

// Does no range check: callers pass indices taken from characterButtons.
void PlayerShop::SetClickable(int32_t index, bool clickable) {
    engine::SceneObject* entry = characterButtons[static_cast<size_t>(index)].Get();
    if (!entry) return;
    if (auto* button = entry->GetComponent<engine::Button>()) button->interactable = clickable;
    if (engine::SceneObject* lock = entry->FindChild(kLockName)) lock->SetActive(!clickable);
}

// The player, the large preview and the highlight follow the character worn.
void PlayerShop::Dress(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= characterButtons.size()) return;
    // Set before the look is fetched, so an entry without a CharacterLook still counts as worn
    // though nothing is repainted.
    worn_ = index;
    if (const CharacterLook* look = LookOf(index)) {
        look->PaintOutfit(*playerColor);
        look->PaintShoes(*shoeColor);
        if (Previewcam) {
            look->PaintOutfit(*Previewcam);
            look->PaintShoes(*Previewcam);
        }
    }
    const engine::SceneObject* entry = characterButtons[static_cast<size_t>(index)].Get();
    // Uses Highlight because Select would fire onSelected, which leads through Wear back into
    // Dress without end.
    if (auto* item = entry ? entry->GetComponent<ItemButton>() : nullptr) item->Highlight();
}

void PlayerShop::PaintPreviews() {
    for (size_t i = 0; i < characterButtons.size(); ++i) {
        engine::SceneObject* entry = characterButtons[i].Get();
        engine::SceneObject* preview = entry ? entry->FindChild(kPreviewName) : nullptr;
        const CharacterLook* look = LookOf(static_cast<int32_t>(i));
        if (!preview || !look) continue;
        look->PaintOutfit(*preview);
        look->PaintShoes(*preview);
    }
}

void PlayerShop::ConnectButtons() {
    // The event carries ItemButton::index, not the position in this list, so the two must agree
    // for a click to wear the entry clicked.
    for (const engine::Ref<engine::SceneObject>& entry : characterButtons)
        if (auto* item = entry ? entry->GetComponent<ItemButton>() : nullptr) item->onSelected.Subscribe(*this, &PlayerShop::Wear);
    if (openButton) openButton->onClick.Subscribe(*this, &PlayerShop::Open);
    if (closeButton) closeButton->onClick.Subscribe(*this, &PlayerShop::Close);
    if (unlockButton) unlockButton->onClick.Subscribe(*this, &PlayerShop::UnlockRandom);
}

}  // namespace game
