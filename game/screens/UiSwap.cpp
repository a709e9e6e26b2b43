/*
 * Converts wallet cash into tokens, with a preview of the result while the amount is typed. Typing
 * or the max button sets a pending cash amount and its token value, members that share their names
 * with the player's own amounts and must not be confused with them. Each frame the pending cash is
 * held against the wallet, and the swap itself reads the field again before it changes and saves
 * both sides.
 */
#include "game/screens/UiSwap.h"

#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/core/Names.h"
#include "game/effects/SoundHapticManager.h"
#include "game/player/PlayerController.h"
#include "game/screens/TokenAmounts.h"

namespace game {

void UiSwap::RegisterFields(engine::Fields<UiSwap>& f) {
    f.Required("swapText", &UiSwap::swapText);
    f.Required("inputField", &UiSwap::inputField);
    f.Required("maxButton", &UiSwap::maxButton);
    f.Required("swapButton", &UiSwap::swapButton);
    f.Add("balanceText", &UiSwap::balanceText);
}

void UiSwap::OnStart() {
    if (maxButton) maxButton->onClick.Subscribe(*this, &UiSwap::InputMax);
    if (swapButton) swapButton->onClick.Subscribe(*this, &UiSwap::Swap);
    if (inputField) inputField->onValueChanged.Subscribe(*this, &UiSwap::OnInputChange);
}

void UiSwap::OnEnable() {
    if (swapText) swapText->text = "0.0";
    if (inputField) inputField->text.clear();
}

void UiSwap::OnFrame() {
    const PlayerController* player = PlayerController::In(GetScene());
    if (!player) return;
    if (balanceText) balanceText->text = std::to_string(player->cashAmount);
    // InputMax sets the pending cash to the wallet, so this is false again on the next frame and
    // one drop causes one refill. With 500 pending and a wallet falling to 300, the field becomes
    // 300 and the preview "0.00300". An entry above the wallet is pulled down the same way.
    if (player->cashAmount < cashAmount) InputMax();
}

void UiSwap::InputMax() {
    const PlayerController* player = PlayerController::In(GetScene());
    if (!player) return;
    cashAmount = player->cashAmount;
    if (inputField) inputField->text = std::to_string(cashAmount);
    btcAmount = CashToTokens(cashAmount);
    if (swapText) swapText->text = FormatTokenAmount(btcAmount);
    PlayEffect(GetScene(), effects::kClick);
}

void UiSwap::OnInputChange(const std::string& text) {
    const std::optional<int32_t> value = ParseCash(text);
    // The pending amounts and the preview keep their last valid values.
    if (!value) return;  // empty, or not a 32-bit whole number: ignored
    btcAmount = CashToTokens(*value);
    cashAmount = *value;
    if (swapText) swapText->text = FormatTokenAmount(btcAmount);
}

void UiSwap::Swap() {
    PlayerController* player = PlayerController::In(GetScene());
    if (!player || !inputField) return;
    // The amount is taken from the field, not from the pending cash, which can still hold an older
    // number when the current text does not parse.
    const std::optional<int32_t> value = ParseCash(inputField->text);
    if (!value) return;
    cashAmount = *value;
    // These bounds keep the wallet from going negative in the subtraction below and stop a swap of
    // nothing.
    if (cashAmount <= 0 || cashAmount > player->cashAmount) return;
    btcAmount = CashToTokens(cashAmount);
    player->cashAmount -= cashAmount;
    player->btcAmount = RoundTokens(player->btcAmount + btcAmount);
    // Both sides are stored now, so a quit right after the swap loses neither.
    player->SaveNow();
    player->SaveTokens();
    if (swapText) swapText->text = "0.0";
    inputField->text.clear();
    PlayEffect(GetScene(), effects::kCash);
}

}  // namespace game
