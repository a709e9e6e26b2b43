#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/screens/ReviewService.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

/// The desktop's review service: a small in-game "rate us" panel. A request
/// completes on the next frame (with an error when no panel is set); a launch
/// shows the panel as soon as no other panel covers the screen (a hire panel,
/// the shop, a question) and completes when the player presses one of its buttons.
/// Sits on an active object (its frame step completes requests); `panel` is shown and hidden.
class RateUsDialog final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "RateUsDialog";
    /// Scene fields: panel, rateButton, laterButton.
    static void RegisterFields(engine::Fields<RateUsDialog>& f);

    engine::Ref<engine::SceneObject> panel;   ///< the dialog, hidden until launched
    engine::Ref<engine::Button> rateButton;   ///< closes the dialog: the player rated
    engine::Ref<engine::Button> laterButton;  ///< closes the dialog: not now

    /// A client of this dialog for the rating prompt; it reports errors once the dialog is gone.
    std::unique_ptr<ReviewClient> CreateClient();
    /// Starts a request; completes on a later frame.
    std::shared_ptr<ReviewTask> BeginRequest();
    /// Shows the dialog once no other panel is open; completes when it is closed by one of its buttons.
    std::shared_ptr<ReviewTask> BeginLaunch();
    /// True while a launch waits for the other panels to close.
    bool WaitingToShow() const { return waitingToShow_; }
    /// True once the player pressed the rate button.
    bool Rated() const { return rated_; }

    /// Hides the panel and listens to the buttons.
    void OnStart() override;
    /// Completes requests made in earlier frames; shows a waiting launch once the screen is clear.
    void OnFrame() override;
    /// Fails whatever is still pending.
    void OnDestroy() override;

private:
    void OnRate();
    void OnLater();
    void Close();
    void ShowWhenClear();

    std::shared_ptr<ReviewTask> request_;
    uint64_t requestFrame_ = 0;
    std::shared_ptr<ReviewTask> launch_;
    bool rated_ = false;
    bool waitingToShow_ = false;
};

}  // namespace game
