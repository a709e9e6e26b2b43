/*
 * Runs a hotel room's cleaning from the first step to the payout. StartMedicate starts or resumes
 * a ServiceBeat routine, which shares the isMedicating flag with this class and stores the percent
 * under dataKey as it counts. At 100 the beat calls CompleteMedicating, which pays, frees the bed
 * and schedules the progress reset and the hiding of the station. The key must be built before any
 * progress is stored.
 */
#include "game/stations/Clean.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/WorldLabel.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/core/Names.h"
#include "game/core/SaveKeys.h"
#include "game/effects/CoinFlights.h"
#include "game/player/Wallet.h"
#include "game/stations/Bed.h"
#include "game/stations/ServiceBeat.h"
#include "game/stations/SpawnManager.h"

namespace game {

void Clean::RegisterFields(engine::Fields<Clean>& f) {
    f.Required("progress", &Clean::progress);
    f.Required("progressText", &Clean::progressText);
    f.Required("psMoney", &Clean::psMoney);
    f.Required("bed", &Clean::bed);
    f.Method(std::string(calls::kAutoResetBed), &Clean::AutoResetBed);
    f.Method(std::string(calls::kHideTrigger), &Clean::HideTrigger);
}

void Clean::OnCreate() {
    block = OwningBlock(Object());
    dataKey = StationKeyOf(Object());
    AutoResetBed();
}

void Clean::StartMedicate() {
    if (isMedicated || isMedicating) return;
    progress->SetActive(true);
    // A paused beat may still be waiting out the step under way: it goes on, so that
    // step counts once and no second beat runs beside it.
    if (IsRoutineRunning(progressRoutine_)) {
        isMedicating = true;
        return;
    }
    // isMedicating is left clear here, because ServiceBeat sets it itself and returns at once when
    // it finds it set.
    progressRoutine_ = StartRoutine(ProgressProcess());
}

engine::Routine Clean::ProgressProcess() {
    return ServiceBeat(GetScene(), isMedicating, dataKey, kStepDelay,
                       [this](int32_t percent) { ShowProgress(percent); }, [this] { CompleteMedicating(); });
}

void Clean::CompleteMedicating() {
    if (isMedicated) return;
    // Stays set until HideTrigger runs, so StartMedicate refuses a second cleaning while the
    // station is still shown.
    isMedicated = true;
    psMoney->Play();
    if (Wallet* wallet = GetScene().Published<Wallet>()) {
        const int32_t pay = GetScene().Rng().Range(10, 20);
        StartRoutine(wallet->GetCash(pay, true));
        ShowPayout(GetScene(), psMoney->Object().Position(), pay);
    }
    progress->SetActive(false);
    if (SpawnManager::In(GetScene())) SpawnManager::In(GetScene())->RemoveCleanedRoom(bed.Get());
    if (block) block->FreeBed(bed.Get());
    Invoke(calls::kAutoResetBed, calls::kAutoResetBedDelay);
    Invoke(calls::kHideTrigger, calls::kHideTriggerDelay);
}

void Clean::AutoResetBed() {
    // Without this the next beat would read the stored 100, skip its steps and complete at once.
    save::WriteProgress(GetScene().Store(), dataKey, 0);
    ShowProgress(0);
}

void Clean::HideTrigger() {
    Object().SetActive(false);
    isMedicated = false;
    isMedicating = false;
}

void Clean::ShowProgress(int32_t percent) {
    progressText->SetText(std::to_string(percent) + "%");
}

}  // namespace game
