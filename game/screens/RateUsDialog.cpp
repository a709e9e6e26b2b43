/*
 * Answers review calls with a panel in the scene, handing out one task for a request and one for a
 * launch. Callers hold these tasks as shared pointers and watch `done`. DialogClient forwards both
 * calls to the dialog; OnFrame then completes a request made in an earlier frame and opens the
 * panel for a launch that had to wait. A button press hides the panel and completes the launch,
 * and OnDestroy fails whatever is still pending, so no caller waits on a dialog that has gone.
 */
#include "game/screens/RateUsDialog.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/screens/OpenPanels.h"

namespace game {

namespace {

constexpr int32_t kDialogFlow = 1;

class DialogClient final : public ReviewClient {
public:
    explicit DialogClient(RateUsDialog& dialog) : dialog_(&dialog) {}

    std::shared_ptr<ReviewTask> RequestReviewFlow() override {
        if (RateUsDialog* dialog = dialog_.Get()) return dialog->BeginRequest();
        return Failed();
    }
    std::shared_ptr<ReviewTask> LaunchReviewFlow(const ReviewTask&) override {
        if (RateUsDialog* dialog = dialog_.Get()) return dialog->BeginLaunch();
        return Failed();
    }

private:
    static std::shared_ptr<ReviewTask> Failed() {
        auto task = std::make_shared<ReviewTask>();
        task->Fail("the rating dialog is gone");
        return task;
    }
    // Looked up on each call, because the client belongs to its caller and can outlive the dialog;
    // the call then returns a task that has already failed.
    engine::Ref<RateUsDialog> dialog_;
};

}  // namespace

void RateUsDialog::RegisterFields(engine::Fields<RateUsDialog>& f) {
    f.Add("panel", &RateUsDialog::panel);
    f.Add("rateButton", &RateUsDialog::rateButton);
    f.Add("laterButton", &RateUsDialog::laterButton);
}

std::unique_ptr<ReviewClient> RateUsDialog::CreateClient() { return std::make_unique<DialogClient>(*this); }

std::shared_ptr<ReviewTask> RateUsDialog::BeginRequest() {
    // Only the newest task is kept here, so a replaced one must end now or its holder would wait
    // forever.
    if (request_ && !request_->done) request_->Fail("superseded by a new request");
    request_ = std::make_shared<ReviewTask>();
    // A request made in frame 120 is passed over while the count is 120 and completes in the first
    // OnFrame after it.
    requestFrame_ = Time().frameCount;
    return request_;
}

std::shared_ptr<ReviewTask> RateUsDialog::BeginLaunch() {
    auto task = std::make_shared<ReviewTask>();
    if (!panel) {
        task->Fail("no rating dialog in this scene");
        return task;
    }
    if (launch_ && !launch_->done) launch_->Fail("superseded by a new launch");
    launch_ = task;
    waitingToShow_ = true;
    // Tried at once; when another panel is open the flag stays set and OnFrame tries again.
    ShowWhenClear();
    return task;
}

// Never over another panel: the player is busy there, and a press meant for it
// would land on this dialog instead.
void RateUsDialog::ShowWhenClear() {
    if (AnyPanelOpen(GetScene(), panel.Get())) return;
    waitingToShow_ = false;
    panel->SetActive(true);
}

void RateUsDialog::OnStart() {
    if (panel) panel->SetActive(false);
    if (rateButton) rateButton->onClick.Subscribe(*this, &RateUsDialog::OnRate);
    if (laterButton) laterButton->onClick.Subscribe(*this, &RateUsDialog::OnLater);
}

void RateUsDialog::OnFrame() {
    if (waitingToShow_ && panel) ShowWhenClear();
    if (!request_ || request_->done || Time().frameCount <= requestFrame_) return;
    if (panel)
        request_->Succeed(kDialogFlow);
    else
        request_->Fail("no rating dialog in this scene");
}

void RateUsDialog::OnDestroy() {
    if (request_ && !request_->done) request_->Fail("the rating dialog is gone");
    if (launch_ && !launch_->done) launch_->Fail("the rating dialog is gone");
}

void RateUsDialog::OnRate() {
    rated_ = true;
    Close();
}

void RateUsDialog::OnLater() { Close(); }

void RateUsDialog::Close() {
    if (panel) panel->SetActive(false);
    // Both buttons count as success, since the launch reports only that the dialog was closed; the
    // player's choice is kept in `rated_`.
    if (launch_ && !launch_->done) launch_->Succeed(kDialogFlow);
}

}  // namespace game
