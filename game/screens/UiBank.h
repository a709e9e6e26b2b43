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

/// The bank panel: turns tokens back into cash at 1 token = 100000 cash, rounded
/// to whole cash with ties to even. The token field takes digits and one point.
class UiBank final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "UiBank";
    /// Scene fields: swapText, inputField, maxButton, swapButton, balanceText.
    static void RegisterFields(engine::Fields<UiBank>& f);

    engine::Ref<engine::Label> swapText;       ///< the cash the entered tokens give
    engine::Ref<engine::TextInput> inputField; ///< the tokens to sell, a decimal number
    engine::Ref<engine::Button> maxButton;     ///< optional; InputMax
    engine::Ref<engine::Button> swapButton;    ///< optional; Swap
    engine::Ref<engine::Label> balanceText;    ///< optional; the token balance, every frame

    /// The whole token balance into the field and the preview; plays "Click".
    void InputMax();
    /// The field's new text: a parsable amount updates the pending amounts and the preview.
    void OnInputChange(const std::string& text);
    /// Sells the entered tokens (above 0, at most the balance) for cash; plays "Cash".
    void Swap();

    /// Connects the buttons and the field.
    void OnStart() override;
    /// Shown: preview "0", field empty.
    void OnEnable() override;
    /// Refills the field with the balance when the balance fell below the pending tokens.
    void OnFrame() override;

private:
    float btcAmount = 0.0f;   // pending tokens
    int32_t cashAmount = 0;   // pending cash
};

}  // namespace game
