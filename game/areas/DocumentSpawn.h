#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace game {

class Block;

/// The document and cash piles on a desk. A spawning desk grows its document pile
/// at the area's "WorkingSpeed"; an officer desk has its clerk turn the top
/// document into a cash note every few seconds. Scenery only: nothing else takes
/// from or adds to the piles.
class DocumentSpawn final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "DocumentSpawn";
    /// Scene fields: officerAnimator, documentList, cashList, documentTemplate, cashTemplate, maxDocument, autoSpawn.
    static void RegisterFields(engine::Fields<DocumentSpawn>& f);

    /// Game seconds between two documents at a "WorkingSpeed" value of 1.
    static constexpr double kSpawnSeconds = 0.75;
    /// Game seconds between two conversions at a "WorkingSpeed" value of 1.
    static constexpr double kConvertSeconds = 2.5;
    /// Game seconds of a document's flight onto the cash pile at a value of 1.
    static constexpr double kFlightSeconds = 0.2;
    /// Height of that flight. [m]
    static constexpr float kFlightHeight = 0.5f;
    /// Scale a flying document shrinks to.
    static constexpr float kFlightScale = 0.5f;
    /// Rise of each document over the one below, local units.
    static constexpr float kDocumentStep = 0.025f;
    /// Rise of each note over the one below, local units.
    static constexpr float kCashStep = 0.0625f;
    /// Largest random turn of a pile entry about the vertical axis. [degrees]
    static constexpr float kPileTurnDegrees = 7.0f;

    engine::Ref<engine::Animator> officerAnimator;                 ///< optional clerk; bool "Work"
    std::vector<engine::Ref<engine::SceneObject>> documentList;    ///< the document pile, bottom first
    std::vector<engine::Ref<engine::SceneObject>> cashList;        ///< the cash pile, bottom first
    engine::Ref<engine::SceneObject> documentTemplate;             ///< required: placement of the bottom document
    engine::Ref<engine::SceneObject> cashTemplate;                 ///< placement of the bottom note; where documents land; officer desks only
    int32_t maxDocument = 100;                                     ///< most documents in the pile [Limit: >= 0]
    bool autoSpawn = false;                                        ///< true: the pile grows by itself; false: officer desk
    bool isOfficerWorking = false;                                 ///< last value written to "Work"
    engine::Ref<Block> block;                                      ///< the desk's area, found at start

    /// Takes the top document off the pile, keeping its world placement; null when empty.
    engine::SceneObject* GetLast();
    /// World position of the top document, or of the desk when the pile is empty.
    glm::vec3 GetLastPosition() const;
    /// Adds one document on top, unless the pile holds `maxDocument`.
    void AddToLast();
    /// True when the pile holds `maxDocument` or more.
    bool IsFull() const;
    /// Adds one note on top of the cash pile.
    void AddCashToLast();
    /// Takes the top note off the cash pile, keeping its world placement; null when empty.
    engine::SceneObject* GetLastCash();

    /// Finds the area and starts the desk's one routine.
    void OnStart() override;
    /// Mirrors "documents waiting" onto the clerk's "Work", writing only changes.
    void OnFrame() override;

private:
    float WorkingSpeed() const;
    engine::SceneObject* AddEntry(std::vector<engine::Ref<engine::SceneObject>>& pile,
                                  const engine::SceneObject& templ, float step);
    static engine::SceneObject* TakeLast(std::vector<engine::Ref<engine::SceneObject>>& pile);
    void Convert(engine::SceneObject& document, float speed);
    engine::Routine Spawning();
    engine::Routine OfficerWorking();
};

}  // namespace game
