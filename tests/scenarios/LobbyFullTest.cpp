// A new player who hands out passports but never serves the restaurant: the
// lobby fills at a few minutes, nobody new arrives, and the guidance arrow must
// lead to the restaurant, whose tables are the lobby's only way out.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/autopilot/GuidanceArrow.h"
#include "game/player/PlayerController.h"
#include "game/stations/SpawnManager.h"
#include "tests/scenarios/PilotedGame.h"

namespace {

constexpr const char* kDishStands[] = {"/Restaurant/BeefTrigger", "/Restaurant/PizzaTrigger", "/Restaurant/SushiTrigger"};
constexpr const char* kLobbyFullLine = "Lobby full: serve the restaurant";

void ShowDishStands(engine::Scene& scene, bool shown) {
    for (const char* stand : kDishStands) scene.Find(stand)->SetActive(shown);
}

TEST(LobbyFull, TheArrowLeadsToTheRestaurantWithItsLineWhateverTheWalletHolds) {
    scenario::PilotedGame run(1);
    ASSERT_TRUE(run.game.Load());
    engine::Scene& scene = run.game.Scene();
    run.Play(3.0);
    // The autopilot plays on, but with the dishes out of sight it leaves the tables alone.
    ShowDishStands(scene, false);
    const game::Block& lobby = *scene.Find("/CheckinLobby")->GetComponent<game::Block>();
    const game::Block& restaurant = *scene.Find("/Restaurant")->GetComponent<game::Block>();
    for (double t = 0.0; t < 600.0 && !lobby.waitingChairs.empty(); t += scenario::kFrame) run.Frame();
    ASSERT_TRUE(lobby.waitingChairs.empty()) << "the lobby never filled";
    const int64_t spawned = game::SpawnManager::In(scene)->SpawnedCount();
    run.game.StepSeconds(10.0);
    EXPECT_EQ(game::SpawnManager::In(scene)->SpawnedCount(), spawned) << "visitors still arrive with the lobby full";

    ShowDishStands(scene, true);
    const auto& guide = *scene.Find("/Guidance")->GetComponent<game::GuidanceArrow>();
    const auto& line = *scene.Find("/HUD/Hint/Text")->GetComponent<engine::Label>();
    // With an empty wallet and with one that covers every pad on show: the restaurant either way.
    for (int32_t cash : {0, 500}) {
        run.game.Player().cashAmount = cash;
        run.game.StepSeconds(1.0);
        SCOPED_TRACE("cash " + std::to_string(cash));
        ASSERT_TRUE(guide.Current().target) << guide.Current().what;
        EXPECT_EQ(guide.Current().target->GetComponentInParent<game::Block>(), &restaurant) << guide.Current().what;
        EXPECT_TRUE(scene.Find("/Guidance/Arrow")->ActiveSelf());
        EXPECT_TRUE(scene.Find("/HUD/Hint")->ActiveSelf());
        EXPECT_EQ(line.text, kLobbyFullLine);
    }

    // Following the lead (the autopilot asks the same planner) frees a lobby seat.
    run.game.Player().cashAmount = 0;
    for (double t = 0.0; t < 90.0 && lobby.waitingChairs.empty(); t += scenario::kFrame) run.Frame();
    EXPECT_FALSE(lobby.waitingChairs.empty()) << "serving the restaurant did not free a lobby seat";
}

}  // namespace
