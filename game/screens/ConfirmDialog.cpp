/*
 * Holds one pending callback behind a panel, and the panel's active state is the only record that
 * a question is open. Both buttons check that state first, so a press after closing does nothing.
 */
#include "game/screens/ConfirmDialog.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/core/Names.h"
#include "game/effects/SoundHapticManager.h"

namespace game {

void ConfirmDialog::RegisterFields(engine::Fields<ConfirmDialog>& f) {
    f.Required("panel", &ConfirmDialog::panel);
    f.Required("confirmButton", &ConfirmDialog::confirmButton);
    f.Add("cancelButton", &ConfirmDialog::cancelButton);
    f.Add("outside", &ConfirmDialog::outside);
}

void ConfirmDialog::OnStart() {
    panel->SetActive(false);
    confirmButton->onClick.Subscribe(*this, &ConfirmDialog::Confirm);
    if (cancelButton) cancelButton->onClick.Subscribe(*this, &ConfirmDialog::Cancel);
    if (outside) outside->onClick.Subscribe(*this, &ConfirmDialog::Cancel);
}

void ConfirmDialog::Ask(std::function<void()> onConfirm) {
    onConfirm_ = std::move(onConfirm);
    panel->SetActive(true);
    PlayEffect(GetScene(), effects::kClick);
}

void ConfirmDialog::Confirm() {
    if (!IsOpen()) return;
    panel->SetActive(false);
    // The member is emptied before the call, so the callback may itself call Ask: the new question
    // and its callback then stay in place instead of being cleared on return.
    std::function<void()> confirmed = std::exchange(onConfirm_, nullptr);
    if (confirmed) confirmed();
}

void ConfirmDialog::Cancel() {
    if (!IsOpen()) return;
    panel->SetActive(false);
    onConfirm_ = nullptr;
    PlayEffect(GetScene(), effects::kClick);
}

bool ConfirmDialog::IsOpen() const { return panel && panel->ActiveSelf(); }

}  // namespace game
