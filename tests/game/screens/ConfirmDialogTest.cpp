/*
 * Puts a confirmation dialog into a test scene and checks which taps close it and which one runs
 * the action handed to it. Question builds the widgets, wires them into the dialog's fields and
 * counts runs of the action. Each answer needs an Ask first; Tap then sends a press and a release
 * through the kit, and the dialog's state is read after those frames.
 */
#include "game/screens/ConfirmDialog.h"

#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "tests/engine/ui/ScreenTestKit.h"

namespace {

using testing_support::ScreenTestKit;

// A question on a portrait screen, as the head-up display holds it: a full-window
// backdrop with a clear button over it and the card with its two buttons on top.
struct Question {
    Question() {
        engine::Scene& scene = kit.scene;
        engine::SceneObject* root = scene.CreateObject("Hud");
        root->AddComponent<engine::Screen>();
        engine::SceneObject* holder = scene.CreateObject("Question", root);
        dialog = holder->AddComponent<game::ConfirmDialog>();
        dialog->panel = scene.CreateObject("Backdrop", holder);
        FillWindow(*dialog->panel->AddComponent<engine::Panel>());
        dialog->outside = scene.CreateObject("Outside", dialog->panel.Get())->AddComponent<engine::Button>();
        // Alpha 0 keeps the button unseen, yet it still has to take the tap beside the card.
        dialog->outside->color = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
        FillWindow(*dialog->outside);
        card = scene.CreateObject("Card", dialog->panel.Get())->AddComponent<engine::Panel>();
        card->size = {800.0f, 600.0f};
        dialog->cancelButton = AddButton("No", {-200.0f, 200.0f});
        dialog->confirmButton = AddButton("Yes", {200.0f, 200.0f});
        kit.Frame();
    }
    static void FillWindow(engine::Widget& widget) {
        // Anchors from 0 to 1 span the parent's rect, and a size of 0 adds nothing to that span.
        widget.anchorMin = glm::vec2(0.0f);
        widget.anchorMax = glm::vec2(1.0f);
        widget.size = glm::vec2(0.0f);
    }
    engine::Button* AddButton(const char* name, glm::vec2 offset) {
        auto* button = kit.scene.CreateObject(name, &card->Object())->AddComponent<engine::Button>();
        button->size = {300.0f, 120.0f};
        button->offset = offset;
        return button;
    }
    void Ask() {
        // The action holds a pointer to this Question, so the object must stay in place while the
        // dialog can still call it.
        dialog->Ask([this] { ++confirmed; });
        kit.Frame();
    }
    // Press and release each get their own frame, so the scene sees them one after the other.
    void Tap(glm::vec2 at) {
        kit.Press(at);
        kit.Frame();
        kit.Release(at);
        kit.Frame();
    }

    ScreenTestKit kit;
    game::ConfirmDialog* dialog = nullptr;
    engine::Panel* card = nullptr;
    int confirmed = 0;
};

TEST(ConfirmDialog, ATapOnTheCardKeepsItOpenATapBesideItOrCancelClosesItAndOnlyConfirmActs) {
    Question q;
    EXPECT_FALSE(q.dialog->IsOpen());
    q.Ask();
    const engine::UiRect card = q.card->ScreenRect();
    q.Tap(card.min + glm::vec2(card.size.x * 0.5f, 20.0f));  // on the card, away from its buttons
    EXPECT_TRUE(q.dialog->IsOpen());

    const glm::vec2 beside{20.0f, 20.0f};
    const glm::vec2 cancel = q.dialog->cancelButton->ScreenRect().Center();
    // The first question is still open here, so the first pass asks again over an open dialog and
    // the second pass asks a closed one.
    for (glm::vec2 at : {beside, cancel}) {
        SCOPED_TRACE(at == beside ? "beside the card" : "cancel");
        q.Ask();
        q.Tap(at);
        EXPECT_FALSE(q.dialog->IsOpen());
        EXPECT_EQ(q.confirmed, 0);
    }

    q.Ask();
    q.Tap(q.dialog->confirmButton->ScreenRect().Center());
    EXPECT_FALSE(q.dialog->IsOpen());
    EXPECT_EQ(q.confirmed, 1);
    q.dialog->Confirm();  // a second press once closed does nothing more
    EXPECT_EQ(q.confirmed, 1);
}

}  // namespace
