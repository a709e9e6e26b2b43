/*
 * Moves tokens between three amounts kept on the player: the balance, the staked total and the
 * reward. The panel holds no amounts itself; each button handler looks up the published player,
 * and the handlers that change amounts save the tokens straight after. Reward and balance labels
 * are rewritten every frame, while the staked total is written only when the panel is shown, on a
 * stake or on an unstake. A new handler that changes the staked total must therefore refresh its
 * label too.
 */
#include "game/screens/UiStaking.h"

#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/core/Names.h"
#include "game/effects/SoundHapticManager.h"
#include "game/player/PlayerController.h"
#include "game/screens/TokenAmounts.h"

namespace game {

void UiStaking::RegisterFields(engine::Fields<UiStaking>& f) {
    f.Required("tvlText", &UiStaking::tvlText);
    f.Required("rewardText", &UiStaking::rewardText);
    f.Required("inputField", &UiStaking::inputField);
    f.Required("maxButton", &UiStaking::maxButton);
    f.Required("stakeButton", &UiStaking::stakeButton);
    f.Required("unstakeButton", &UiStaking::unstakeButton);
    f.Required("claimButton", &UiStaking::claimButton);
    f.Add("balanceText", &UiStaking::balanceText);
}

void UiStaking::OnStart() {
    if (maxButton) maxButton->onClick.Subscribe(*this, &UiStaking::InputMax);
    if (stakeButton) stakeButton->onClick.Subscribe(*this, &UiStaking::Stake);
    if (unstakeButton) unstakeButton->onClick.Subscribe(*this, &UiStaking::Unstake);
    if (claimButton) claimButton->onClick.Subscribe(*this, &UiStaking::Claim);
}

void UiStaking::OnEnable() {
    ShowTotals();
    if (inputField) inputField->text.clear();
}

// Because this runs every frame, Claim and Stake need not touch the reward and balance labels
// themselves.
void UiStaking::OnFrame() {
    const PlayerController* player = PlayerController::In(GetScene());
    if (!player) return;
    if (rewardText) rewardText->text = FormatRewardAmount(player->btcRewardAmount);
    if (balanceText) balanceText->text = FormatTokenAmount(player->btcAmount);
}

void UiStaking::ShowTotals() {
    const PlayerController* player = PlayerController::In(GetScene());
    if (!player) return;
    if (tvlText) tvlText->text = FormatTokenAmount(player->btcTVLAmount);
    if (rewardText) rewardText->text = FormatRewardAmount(player->btcRewardAmount);
}

void UiStaking::InputMax() {
    const PlayerController* player = PlayerController::In(GetScene());
    if (!player) return;
    if (inputField) inputField->text = FormatTokenAmount(player->btcAmount);
    PlayEffect(GetScene(), effects::kClick);
}

// A rejected entry returns before anything changes: the text stays in the field, nothing is saved
// and no sound plays. With a balance of 2 and an entry of 0.5, the balance becomes 1.5 and the
// staked total grows by 0.5.
void UiStaking::Stake() {
    PlayerController* player = PlayerController::In(GetScene());
    if (!player || !inputField) return;
    const std::optional<float> value = ParseTokenEntry(inputField->text, player->btcAmount);
    // Written as "not above 0" so that a NaN is refused as well; the upper check keeps the balance
    // from going below zero.
    if (!value || !(*value > 0.0f) || *value > player->btcAmount) return;
    player->btcAmount -= *value;
    player->btcTVLAmount += *value;
    player->SaveTokens();
    if (tvlText) tvlText->text = FormatTokenAmount(player->btcTVLAmount);
    inputField->text.clear();
    PlayEffect(GetScene(), effects::kClick);
}

void UiStaking::Unstake() {
    PlayerController* player = PlayerController::In(GetScene());
    if (!player) return;
    // The sum must be taken before the two sources are cleared. A total of 0.5, a reward of 0.25
    // and a balance of 1.5 give 2.25. With nothing staked or earned the balance is unchanged, yet
    // the save and the sound still happen.
    player->btcAmount = (player->btcTVLAmount + player->btcRewardAmount) + player->btcAmount;
    player->btcTVLAmount = 0.0f;
    player->btcRewardAmount = 0.0f;
    player->SaveTokens();
    ShowTotals();
    if (inputField) inputField->text.clear();
    PlayEffect(GetScene(), effects::kCash);
}

void UiStaking::Claim() {
    PlayerController* player = PlayerController::In(GetScene());
    // A zero, negative or NaN reward ends here, so no save or sound follows an empty claim.
    if (!player || !(player->btcRewardAmount > 0.0f)) return;
    player->btcAmount = RoundTokens(player->btcRewardAmount + player->btcAmount);
    player->btcRewardAmount = 0.0f;
    player->SaveTokens();
    PlayEffect(GetScene(), effects::kCash);
}

}  // namespace game
