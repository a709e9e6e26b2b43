#include "game/stations/Clean.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/WorldLabel.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/core/Names.h"
#include "game/core/SaveKeys.h"
#include "game/player/Wallet.h"
#include "game/stations/Bed.h"
#include "game/stations/SpawnManager.h"

namespace game {

namespace {
constexpr double kBeatSlack = 1e-9;  // game seconds; absorbs rounding in the sum of steps
}  // namespace

void Clean::RegisterFields(engine::Fields<Clean>& f) {
    f.Add("progress", &Clean::progress);
    f.Add("progressText", &Clean::progressText);
    f.Add("psMoney", &Clean::psMoney);
    f.Add("bed", &Clean::bed);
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
    if (progress) progress->SetActive(true);
    // A paused routine may still be waiting out its step; it must not run beside the new one.
    StopRoutine(progressRoutine_);
    progressRoutine_ = StartRoutine(ProgressProcess());
}

engine::Routine Clean::ProgressProcess() {
    if (isMedicating) co_return;
    isMedicating = true;
    int32_t percent = save::ReadProgress(GetScene().Store(), dataKey);
    ShowProgress(percent);
    // Steps fall due on a fixed beat from the start: a frame longer than a step
    // takes every step that fell due in it, so the count keeps to game time.
    double due = Time().time + kStepDelay;
    while (isMedicating && percent < 100) {
        co_await engine::Wait{std::max(0.0, due - Time().time)};
        if (!isMedicating) break;  // left during the wait: that step is not done
        for (; percent < 100 && due <= Time().time + kBeatSlack; due += kStepDelay) ++percent;
        ShowProgress(percent);
        save::WriteProgress(GetScene().Store(), dataKey, percent);
    }
    isMedicating = false;
    if (percent >= 100) CompleteMedicating();
}

void Clean::CompleteMedicating() {
    if (isMedicated) return;
    isMedicated = true;
    if (psMoney) psMoney->Play();
    if (Wallet* wallet = GetScene().Published<Wallet>())
        StartRoutine(wallet->GetCash(GetScene().Rng().Range(10, 20), true));
    if (progress) progress->SetActive(false);
    if (Bed* roomBed = bed.Get()) {
        if (SpawnManager::instance) SpawnManager::instance->RemoveCleanedRoom(roomBed);
        if (block) block->FreeBed(roomBed);
    }
    Invoke(calls::kAutoResetBed, calls::kAutoResetBedDelay);
    Invoke(calls::kHideTrigger, calls::kHideTriggerDelay);
}

void Clean::AutoResetBed() {
    save::WriteProgress(GetScene().Store(), dataKey, 0);
    ShowProgress(0);
}

void Clean::HideTrigger() {
    Object().SetActive(false);
    isMedicated = false;
    isMedicating = false;
}

void Clean::ShowProgress(int32_t percent) {
    if (progressText) progressText->SetText(std::to_string(percent) + "%");
}

}  // namespace game
