#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {
class ParticleEmitter;
class SceneObject;
class WorldLabel;
}  // namespace engine

namespace game {

class Bed;
class Block;

/// A hotel room's cleaning station: the "CleanTrigger" volume itself, shown when a
/// guest's stay ends. While the player stands in it a 100-step progress runs; at
/// 100 % it pays 10 to 19, gives the room's bed back and hides itself.
class Clean final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Clean";
    /// Scene fields: progress, progressText, psMoney, bed; methods "AutoResetBed", "HideTrigger".
    static void RegisterFields(engine::Fields<Clean>& f);

    /// Game seconds per percent.
    static constexpr double kStepDelay = 0.06;

    std::string dataKey;                           ///< "<room> <own name>", built on first activation
    bool isMedicated = false;                      ///< cleaning completed, station not hidden yet
    bool isMedicating = false;                     ///< a progress routine runs; clearing it asks it to stop
    engine::Ref<engine::SceneObject> progress;     ///< the progress display
    engine::Ref<engine::WorldLabel> progressText;  ///< "50%"
    engine::Ref<engine::ParticleEmitter> psMoney;  ///< plays on completion
    engine::Ref<Bed> bed;                          ///< the room's bed this station frees
    engine::Ref<Block> block;                      ///< the room

    /// Starts or resumes cleaning.
    void StartMedicate();
    /// Asks the running cleaning to pause; the progress is kept.
    void StopMedicate() { isMedicating = false; }
    /// Stores 0 % and shows "0%".
    void AutoResetBed();
    /// Deactivates the station and clears both flags.
    void HideTrigger();

    /// Finds the room, builds the key and resets the progress.
    void OnCreate() override;

private:
    engine::Routine ProgressProcess();
    engine::RoutineId progressRoutine_ = 0;
    void CompleteMedicating();
    void ShowProgress(int32_t percent);
};

}  // namespace game
