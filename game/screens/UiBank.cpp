/*
 * Sells tokens for cash from a text field. Typing and InputMax fill the pending pair btcAmount and
 * cashAmount, which feeds the preview, while Swap parses the field afresh against the current
 * balance. OnFrame shows the live balance and compares it with the pending tokens.
 */
#include "game/screens/UiBank.h"

#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/core/Names.h"
#include "game/core/Saturate.h"
#include "game/effects/SoundHapticManager.h"
#include "game/player/PlayerController.h"
#include "game/screens/TokenAmounts.h"

namespace game {

void UiBank::RegisterFields(engine::Fields<UiBank>& f) {
    f.Required("swapText", &UiBank::swapText);
    f.Required("inputField", &UiBank::inputField);
    f.Required("maxButton", &UiBank::maxButton);
    f.Required("swapButton", &UiBank::swapButton);
    f.Add("balanceText", &UiBank::balanceText);
}

void UiBank::OnStart() {
    if (maxButton) maxButton->onClick.Subscribe(*this, &UiBank::InputMax);
    if (swapButton) swapButton->onClick.Subscribe(*this, &UiBank::Swap);
    if (inputField) inputField->onValueChanged.Subscribe(*this, &UiBank::OnInputChange);
}

void UiBank::OnEnable() {
    if (swapText) swapText->text = "0";
    if (inputField) inputField->text.clear();
}

void UiBank::OnFrame() {
    const PlayerController* player = PlayerController::In(GetScene());
    if (!player) return;
    if (balanceText) balanceText->text = FormatTokenAmount(player->btcAmount);
    // InputMax makes the two amounts equal, so one drop in the balance triggers one refill, not
    // one each frame.
    if (player->btcAmount < btcAmount) InputMax();
}

void UiBank::InputMax() {
    const PlayerController* player = PlayerController::In(GetScene());
    if (!player) return;
    btcAmount = player->btcAmount;
    // The text is rounded to five decimals while btcAmount keeps the exact balance, from which the
    // preview is computed.
    if (inputField) inputField->text = FormatTokenAmount(btcAmount);
    cashAmount = TokensToCash(btcAmount);
    if (swapText) swapText->text = std::to_string(cashAmount);
    PlayEffect(GetScene(), effects::kClick);
}

void UiBank::OnInputChange(const std::string& text) {
    const std::optional<float> value = ParseTokens(text);
    if (!value) return;  // empty, or not a decimal number: ignored
    btcAmount = *value;
    cashAmount = TokensToCash(btcAmount);
    if (swapText) swapText->text = std::to_string(cashAmount);
}

void UiBank::Swap() {
    PlayerController* player = PlayerController::In(GetScene());
    if (!player || !inputField) return;
    // A balance of 0.000016 is written as "0.00002"; parsed plainly, that would exceed the balance
    // and be refused below.
    const std::optional<float> value = ParseTokenEntry(inputField->text, player->btcAmount);
    if (!value) return;
    btcAmount = *value;
    // Written as a negated comparison so that NaN is refused too, along with zero and negative
    // amounts.
    if (!(btcAmount > 0.0f) || btcAmount > player->btcAmount) return;
    cashAmount = TokensToCash(btcAmount);
    // Tokens worth more cash than the wallet can hold stay tokens, rather than being cut off.
    if (static_cast<int64_t>(player->cashAmount) + cashAmount > kInt32Max) return;
    // Each refusal has returned by now, so both sides change together: 0.5 tokens leave and 50000
    // cash arrive.
    player->btcAmount -= btcAmount;
    player->cashAmount += cashAmount;
    player->SaveNow();
    player->SaveTokens();
    if (swapText) swapText->text = "0";
    inputField->text.clear();
    PlayEffect(GetScene(), effects::kCash);
}

}  // namespace game
