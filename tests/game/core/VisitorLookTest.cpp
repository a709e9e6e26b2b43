/*
 * Checks both directions of a visitor's look on small hand-built figures: reading colours off a
 * figure's parts, and painting a look's set colours back onto them. AddFigure and ColourOf share
 * one tree shape, figure, then joint, then part, and the position in the list given to AddFigure
 * is the index ColourOf takes.
 */
#include "game/core/VisitorLook.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/GameWorld.h"

namespace {

using game_test::GameWorld;

constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// A figure whose parts, each under a "Joint" of its own (parts are found at any depth), are painted as given.
engine::SceneObject* AddFigure(engine::Scene& scene, const std::vector<std::pair<std::string, engine::Color>>& parts) {
    engine::SceneObject* figure = scene.CreateObject("Figure");
    for (const auto& [name, colour] : parts) {
        engine::SceneObject* joint = scene.CreateObject("Joint", figure);
        engine::SceneObject* part = scene.CreateObject(name, joint);
        part->AddComponent<engine::MeshRenderer>()->SetColor(colour);
        part->SetActive(false);  // hidden parts count too
    }
    return figure;
}

// Two steps down: Child(part) is the joint and its Child(0) the painted part. A change to the
// nesting in AddFigure must be made here too.
engine::Color ColourOf(engine::SceneObject& figure, size_t part) {
    return figure.Child(part)->Child(0)->GetComponent<engine::MeshRenderer>()->GetColor();
}

TEST(VisitorLook, AFigureIsReadByTheFirstPartOfEachColourAndAMissingPartLeavesItUnset) {
    GameWorld world;
    // HandL comes after Head, so its green must not replace the red skin. The green Cap must not
    // pass for hair, which stays unset.
    engine::SceneObject* figure =
        AddFigure(world.Scene(), {{"Head", kRed}, {"HandL", kGreen}, {"Body", kBlue}, {"ThighR", kGrey}, {"Cap", kGreen}});
    const game::VisitorLook look = game::VisitorLook::Of(*figure);
    EXPECT_EQ(look.skin, kRed);
    EXPECT_EQ(look.shirt, kBlue);
    EXPECT_EQ(look.trousers, kGrey);
    EXPECT_FALSE(look.hair.has_value());
    EXPECT_FALSE(look.shoes.has_value());
    // No luggage is part of this figure, and -1 is how a look says so.
    EXPECT_EQ(look.luggage, -1);
    EXPECT_FALSE(look.Empty());
    EXPECT_TRUE(game::VisitorLook{}.Empty());
}

TEST(VisitorLook, DressingPaintsEveryPartOfASetColourAndLeavesTheRestAlone) {
    GameWorld world;
    engine::SceneObject* figure = AddFigure(world.Scene(), {{"Body", kGrey},
                                                            {"ArmL", kGrey},
                                                            {"ArmR", kGrey},
                                                            {"LegL", kGrey},
                                                            {"ThighL", kGrey},
                                                            {"Hair", kGrey},
                                                            {"Eye", kGrey}});
    game::VisitorLook look;
    look.shirt = kRed;
    look.trousers = kBlue;
    look.DressOn(*figure);
    // In the order of the parts above: the shirt's red covers the body and both arms, the
    // trousers' blue the leg and the thigh. Hair keeps its grey because look.hair holds no value,
    // and Eye is painted by neither colour.
    const engine::Color expected[] = {kRed, kRed, kRed, kBlue, kBlue, kGrey, kGrey};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(figure->Child(i)->Child(0)->Name());
        EXPECT_EQ(ColourOf(*figure, i), expected[i]);
    }
}

}  // namespace
