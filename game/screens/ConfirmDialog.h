#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

/// A yes-or-no question on the screen, asked before something that cannot be
/// taken back. `Ask` shows `panel`; its confirm button does what was asked and
/// closes it; its cancel button and a tap outside the card (`outside`, a clear
/// button under the card) only close it.
class ConfirmDialog final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ConfirmDialog";
    /// Scene fields: panel, confirmButton, cancelButton, outside.
    static void RegisterFields(engine::Fields<ConfirmDialog>& f);

    engine::Ref<engine::SceneObject> panel;     ///< the backdrop and card, hidden until asked
    engine::Ref<engine::Button> confirmButton;  ///< does what was asked
    engine::Ref<engine::Button> cancelButton;   ///< optional; closes without doing it
    engine::Ref<engine::Button> outside;        ///< optional; the backdrop: a tap there closes too

    /// Shows the question; `onConfirm` runs once if the player confirms. Asking
    /// again while it is open replaces what a confirmation would do.
    void Ask(std::function<void()> onConfirm);
    /// Closes the dialog and runs what was asked.
    void Confirm();
    /// Closes the dialog; nothing else happens.
    void Cancel();
    /// True while the question is on the screen.
    bool IsOpen() const;

    /// Hides the panel and listens to the buttons.
    void OnStart() override;

private:
    std::function<void()> onConfirm_;
};

}  // namespace game
