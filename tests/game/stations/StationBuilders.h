#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavObstacle.h"
#include "engine/physics/Volume.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/WorldLabel.h"
#include "game/areas/Block.h"
#include "game/stations/Bed.h"
#include "game/stations/Clean.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/Police.h"
#include "game/stations/SittingTrigger.h"
#include "game/stations/SpawnManager.h"
#include "tests/game/GameBuilders.h"

// Stations and visitors built in code. Every station stands at `at`; its visitor
// volume is there too, and its service volume (officer, bed) 3 units further along +X.
namespace game_test {

inline constexpr glm::vec3 kServiceOffset{3.0f, 0.0f, 0.0f};

/// Children named `names` under a new `rootName` of `parent`, all hidden.
inline engine::SceneObject* AddIcons(engine::Scene& scene, engine::SceneObject* parent, const std::string& rootName,
                                     const std::vector<std::string>& names) {
    engine::SceneObject* root = scene.CreateObject(rootName, parent);
    for (const std::string& n : names) scene.CreateObject(n, root)->SetActive(false);
    return root;
}

/// A stopped particle effect `name` under `parent`, as stations play on a service.
inline engine::ParticleEmitter* AddEffect(engine::Scene& scene, engine::SceneObject* parent, const std::string& name) {
    return scene.CreateObject(name, parent)->AddComponent<engine::ParticleEmitter>();
}

/// A ticket-counter desk in `area`: "AI target" and "ReceptionTrigger" at `at`, "OfficerTrigger" beside.
inline game::Officer* AddOfficer(engine::Scene& scene, game::Block* area, const std::string& name, glm::vec3 at) {
    engine::SceneObject* desk = scene.CreateObject(name, &area->Object());
    desk->SetPosition(at);
    scene.CreateObject("AI target", desk)->SetPosition(at);
    AddVolume(scene, "ReceptionTrigger", "Trigger", at, desk, glm::vec3(1.0f));
    AddVolume(scene, "OfficerTrigger", "Trigger", at + kServiceOffset, desk, glm::vec3(1.0f));
    auto* officer = desk->AddComponent<game::Officer>();
    officer->anim = scene.CreateObject("Clerk", desk)->AddComponent<engine::Animator>();
    officer->typingFx = AddEffect(scene, desk, "Typing");
    officer->psMoney = AddEffect(scene, desk, "Money");
    return officer;
}

/// A police desk in `area`: "AI target" and "SecurityTrigger" at `at`.
inline game::Police* AddPolice(engine::Scene& scene, game::Block* area, const std::string& name, glm::vec3 at) {
    engine::SceneObject* desk = scene.CreateObject(name, &area->Object());
    desk->SetPosition(at);
    scene.CreateObject("AI target", desk)->SetPosition(at);
    AddVolume(scene, "SecurityTrigger", "Trigger", at, desk, glm::vec3(1.0f));
    auto* police = desk->AddComponent<game::Police>();
    police->typingFx = AddEffect(scene, desk, "Typing");
    return police;
}

/// A seat "<area>/Row/<name>" of `kind` with its "SitTrigger" at `at`, a hidden figure and icons.
inline game::SittingTrigger* AddSeat(engine::Scene& scene, game::Block* area, const std::string& name,
                                     game::CustomerType kind, glm::vec3 at) {
    engine::SceneObject* row = area->Object().FindChild("Row");
    if (!row) row = scene.CreateObject("Row", &area->Object());
    engine::SceneObject* seatObject = scene.CreateObject(name, row);
    seatObject->SetPosition(at);
    auto* seat = seatObject->AddComponent<game::SittingTrigger>();
    seat->customerType = kind;
    AddVolume(scene, "SitTrigger", "Trigger", at, seatObject, glm::vec3(1.0f));
    seat->person = scene.CreateObject("Figure", seatObject);
    seat->person->SetActive(false);
    seat->animator = seat->person->AddComponent<engine::Animator>();
    seat->virus = scene.CreateObject("virus", seat->person.Get());
    seat->virus->SetActive(false);
    seat->toothBuddies = scene.CreateObject("toothBuddies", seat->person.Get());
    seat->skeletal = scene.CreateObject("skeletal", seat->person.Get());
    seat->requestTypeRoot = AddIcons(scene, seatObject, "Icons",
                                     {"Hamburger", "Cola", "Donut", "None", "FirstAid", "Restaurant", "Security"});
    seat->aiTarget = scene.CreateObject("Out", seatObject);
    seat->aiTarget->SetPosition(at + glm::vec3(0.0f, 0.0f, 1.0f));
    return seat;
}

/// An unlocked bed of `type` in `area`: "Put2BedTrigger" at `at`, "MedicateTrigger" beside, two figures,
/// every request icon and a progress label under "Progress".
inline game::Bed* AddBed(engine::Scene& scene, game::Block* area, const std::string& name, game::BedType type,
                         glm::vec3 at) {
    engine::SceneObject* bedObject = scene.CreateObject(name, &area->Object());
    bedObject->SetPosition(at);
    auto* bed = bedObject->AddComponent<game::Bed>();
    bed->bedType = type;
    bed->bed = scene.CreateObject("Model", bedObject);
    bed->holder = scene.CreateObject("Holder", bedObject);
    bed->unlockText = scene.CreateObject("Price", bed->holder.Get())->AddComponent<engine::WorldLabel>();
    bed->psMoney = AddEffect(scene, bedObject, "Money");
    bed->patientsRoot = AddIcons(scene, bedObject, "Patients", {"A", "B"});
    bed->sickTypeRoot = AddIcons(scene, bedObject, "Sick",
                                 {"Pliers", "ToothBrush", "Syringer", "Drug", "Surgery", "Cast", "Beef", "Pizza",
                                  "Sushi", "Sleep"});
    engine::SceneObject* display = scene.CreateObject("Progress", bedObject);
    display->SetActive(false);
    bed->progressText = scene.CreateObject("Label", display)->AddComponent<engine::WorldLabel>();
    bed->aiTarget = scene.CreateObject("Approach", bedObject);
    bed->aiTarget->SetPosition(at);
    bed->outTarget = scene.CreateObject("Out", bedObject);
    bed->outTarget->SetPosition(at + glm::vec3(0.0f, 0.0f, 1.0f));
    AddVolume(scene, "Put2BedTrigger", "Trigger", at, bedObject, glm::vec3(1.0f));
    AddVolume(scene, "MedicateTrigger", "Trigger", at + kServiceOffset, bedObject, glm::vec3(1.0f));
    return bed;
}

/// A hotel room's cleaning station for `bed`: the hidden "CleanTrigger" at `at`, also the room's cleanRoomTriger.
inline game::Clean* AddCleaning(engine::Scene& scene, game::Block* room, game::Bed* bed, glm::vec3 at) {
    engine::SceneObject* volume = AddVolume(scene, "CleanTrigger", "Trigger", at, &room->Object(), glm::vec3(1.0f));
    volume->SetActive(false);  // as authored: it wakes, fields set, when the room's first stay ends
    auto* clean = volume->AddComponent<game::Clean>();
    clean->bed = bed;
    clean->progress = scene.CreateObject("Progress", volume);
    clean->progressText = clean->progress->AddComponent<engine::WorldLabel>();
    clean->psMoney = AddEffect(scene, volume, "Money");
    room->cleanRoomTriger = volume;
    return clean;
}

/// The spawner, at the origin, with one hidden visitor template at `templateAt`: an "Enemy" body and
/// trigger, a NavAgent, a NavObstacle, an animator, issue icons, decorations and `exits` (without
/// any, one exit point where the template stands). Every area it names is one empty area
/// "Elsewhere" until the test sets its own.
inline game::SpawnManager* AddSpawner(engine::Scene& scene, glm::vec3 templateAt,
                                      std::vector<engine::SceneObject*> exits = {}) {
    game::Block* elsewhere = AddArea(scene, "Elsewhere");
    engine::SceneObject* root = scene.CreateObject("Spawner");
    auto* spawner = root->AddComponent<game::SpawnManager>();
    spawner->ticketCounterBlock = elsewhere;
    spawner->immigrationBlock = elsewhere;
    spawner->checkinLobbyBlock = elsewhere;
    spawner->firstAidBlock = elsewhere;
    spawner->restaurantBlock = elsewhere;
    spawner->rooms = {elsewhere};
    if (exits.empty()) {
        exits.push_back(scene.CreateObject("SpawnerExit"));
        exits.back()->SetPosition(templateAt);
    }
    engine::SceneObject* visitor = scene.CreateObject("Visitor", root);
    visitor->SetPosition(templateAt);
    visitor->SetTag("Enemy");
    visitor->SetActive(false);
    auto* body = visitor->AddComponent<engine::CapsuleVolume>();
    body->radius = 0.25f;
    body->height = 1.6f;
    body->center = {0.0f, 0.8f, 0.0f};
    auto* reach = visitor->AddComponent<engine::SphereVolume>();
    reach->isTrigger = true;
    reach->radius = 0.4f;
    reach->center = {0.0f, 0.8f, 0.0f};
    auto* customer = visitor->AddComponent<game::Customer>();
    customer->myAgent = visitor->AddComponent<engine::NavAgent>();
    customer->navObstacle = visitor->AddComponent<engine::NavObstacle>();
    customer->navObstacle->SetEnabled(false);
    customer->anim = visitor->AddComponent<engine::Animator>();
    customer->issueTypeRoot = AddIcons(scene, visitor, "Issues", {"TicketCounter", "Security"});
    customer->virus = scene.CreateObject("virus", visitor);
    customer->virus->SetActive(false);
    customer->toothBuddies = scene.CreateObject("toothBuddies", visitor);
    customer->skeletal = scene.CreateObject("skeletal", visitor);
    customer->backPackRoot = scene.CreateObject("Luggage", visitor);
    for (engine::SceneObject* exit : exits) customer->exitTargets.emplace_back(exit);
    return spawner;
}

/// Every live visitor in the scene (templates excluded).
inline std::vector<game::Customer*> LiveVisitors(engine::Scene& scene, const game::SpawnManager& spawner) {
    std::vector<game::Customer*> found;
    (void)spawner;  // the spawner stands at the root: its visitors are roots
    for (size_t i = 0; i < scene.RootCount(); ++i) {
        engine::SceneObject* o = scene.Root(i);
        if (o->IsDestroyed()) continue;
        if (auto* c = o->GetComponent<game::Customer>(); c && o->ActiveSelf()) found.push_back(c);
    }
    return found;
}

}  // namespace game_test
