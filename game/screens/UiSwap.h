#pragma once

#include <cstdint>
#include <string>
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

/// The swap panel: turns cash from the player's wallet into tokens at
/// 1 cash = 0.00001 token. The cash field takes digits only.
class UiSwap final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "UiSwap";
    /// Scene fields: swapText, inputField, maxButton, swapButton, balanceText.
    static void RegisterFields(engine::Fields<UiSwap>& f);

    engine::Ref<engine::Label> swapText;       ///< the tokens the entered cash buys, five decimals
    engine::Ref<engine::TextInput> inputField; ///< the cash to swap, a whole number
    engine::Ref<engine::Button> maxButton;     ///< optional; InputMax
    engine::Ref<engine::Button> swapButton;    ///< optional; Swap
    engine::Ref<engine::Label> balanceText;    ///< optional; the wallet, every frame

    /// The whole wallet into the field and the preview; plays "Click".
    void InputMax();
    /// The field's new text: a parsable amount updates the pending amounts and the preview.
    void OnInputChange(const std::string& text);
    /// Swaps the entered cash (above 0, at most the wallet) into tokens; plays "Cash".
    void Swap();

    /// Connects the buttons and the field.
    void OnStart() override;
    /// Shown: preview "0.0", field empty.
    void OnEnable() override;
    /// Refills the field with the wallet when the wallet fell below the pending cash.
    void OnFrame() override;

private:
    float btcAmount = 0.0f;   // pending tokens
    int32_t cashAmount = 0;   // pending cash
};

}  // namespace game
