#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/screens/UiManager.h"
#include "game/screens/UiWorker.h"

// The screens every head-up display test needs, built in code with each reference the
// scene would have to give them.
namespace game_test {

/// A hire panel, hidden: price and count rows with their labels, the max label, the
/// area pictures, the hire and upgrade buttons and an empty, hidden upgrade panel.
inline game::UiWorker* AddHirePanel(engine::Scene& scene, const std::string& name = "HirePanel") {
    engine::SceneObject* panel = scene.CreateObject(name);
    panel->SetActive(false);
    auto* hire = panel->AddComponent<game::UiWorker>();
    engine::SceneObject* priceRow = scene.CreateObject("PriceRow", panel);
    hire->textOfficeWorkerPrice = scene.CreateObject("Price", priceRow)->AddComponent<engine::Label>();
    hire->hireButton = scene.CreateObject("Hire", priceRow)->AddComponent<engine::Button>();
    engine::SceneObject* countRow = scene.CreateObject("CountRow", panel);
    hire->textNumberOfficeWorker = scene.CreateObject("Count", countRow)->AddComponent<engine::Label>();
    hire->textMaxOfficeWorker = scene.CreateObject("Max", panel)->AddComponent<engine::Label>();
    hire->thumbRoot = scene.CreateObject("Thumbs", panel);
    hire->btnUpgrade = scene.CreateObject("Upgrade", panel);
    hire->btnUpgrade->AddComponent<engine::Button>();
    hire->upgradePanel = scene.CreateObject(name + "Upgrades");
    hire->upgradePanel->SetActive(false);
    return hire;
}

/// A head-up display: its start panel with a tap button, the day, cash and token
/// labels, and a hire panel.
inline game::UiManager* AddHud(engine::Scene& scene, const std::string& name = "Hud") {
    engine::SceneObject* hud = scene.CreateObject(name);
    auto* ui = hud->AddComponent<game::UiManager>();
    ui->startPanel = scene.CreateObject("Start", hud);
    scene.CreateObject("Tap", ui->startPanel.Get())->AddComponent<engine::Button>();
    ui->levelNumber = scene.CreateObject("Day", hud)->AddComponent<engine::Label>();
    ui->totalCash = scene.CreateObject("Cash", hud)->AddComponent<engine::Label>();
    ui->totalBTC = scene.CreateObject("Tokens", hud)->AddComponent<engine::Label>();
    ui->uiHireManager = AddHirePanel(scene, name + "Hire");
    return ui;
}

}  // namespace game_test
