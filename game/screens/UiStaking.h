#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Label;
class TextInput;
}  // namespace engine

namespace game {

/// The staking panel: locks tokens from the balance into the staked total, gives
/// total and reward back on unstake, and claims the reward into the balance. The
/// token field takes digits and one point.
class UiStaking final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "UiStaking";
    /// Scene fields: tvlText, rewardText, inputField, maxButton, stakeButton,
    /// unstakeButton, claimButton, balanceText.
    static void RegisterFields(engine::Fields<UiStaking>& f);

    engine::Ref<engine::Label> tvlText;          ///< the staked total, five decimals
    engine::Ref<engine::Label> rewardText;       ///< the reward, six decimals, every frame
    engine::Ref<engine::TextInput> inputField;   ///< the tokens to stake
    engine::Ref<engine::Button> maxButton;       ///< optional; InputMax
    engine::Ref<engine::Button> stakeButton;     ///< optional; Stake
    engine::Ref<engine::Button> unstakeButton;   ///< optional; Unstake
    engine::Ref<engine::Button> claimButton;     ///< optional; Claim
    engine::Ref<engine::Label> balanceText;      ///< optional; the token balance, every frame

    /// The whole token balance into the field; plays "Click".
    void InputMax();
    /// Moves the entered tokens (above 0, at most the balance) into the staked total; plays "Click".
    void Stake();
    /// Total and reward back into the balance, both then 0; plays "Cash".
    void Unstake();
    /// A reward above 0 into the balance (rounded to five decimals); plays "Cash".
    void Claim();

    /// Connects the buttons.
    void OnStart() override;
    /// Shown: total and reward, field empty.
    void OnEnable() override;
    /// The reward (and balance) labels.
    void OnFrame() override;

private:
    void ShowTotals();
};

}  // namespace game
