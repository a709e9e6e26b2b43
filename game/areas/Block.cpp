#include "game/areas/Block.h"

#include <charconv>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/WorldLabel.h"
#include "game/areas/LockPattern.h"
#include "game/core/Saturate.h"
#include "game/core/SaveKeys.h"

namespace game {

namespace {

// A star image's threshold: its name as a decimal integer.
bool ParseStarName(const std::string& name, int32_t& threshold) {
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data(), end, threshold);
    return !name.empty() && error == std::errc() && stop == end;
}

}  // namespace

void Block::RegisterFields(engine::Fields<Block>& f) {
    f.Add("constraintVisibleObjs", &Block::constraintVisibleObjs);
    f.Add("cleanRoomTriger", &Block::cleanRoomTriger);
    f.Add("starCount", &Block::starCount);
    f.Add("starRoot", &Block::starRoot);
    f.Add("initWorkers", &Block::initWorkers);
    f.Add("maxWorkers", &Block::maxWorkers);
    f.Add("lockObj", &Block::lockObj);
    f.Add("holderObj", &Block::holderObj);
    f.Add("blockObj", &Block::blockObj);
    f.Add("unlockPrice", &Block::unlockPrice);
    f.Add("unlockText", &Block::unlockText);
    f.Add("objTargets", &Block::objTargets);
    f.Add("trashTargets", &Block::trashTargets);
    f.Add("officeWorkers", &Block::officeWorkers);
}

void Block::OnCreate() { dataKey = Object().Name(); }

void Block::OnStart() {
    engine::KeyValueStore& store = GetScene().Store();
    if (save::ReadUnlocked(store, dataKey)) {
        ShowUnlockedLook(lockObj.Get(), holderObj.Get(), blockObj.Get());
    } else if (unlockPrice > 0) {
        // The stored remaining price is read even without a label, so a partly
        // paid area never asks for its full price again.
        unlockPrice = save::ReadRemainPrice(store, dataKey, unlockPrice);
        if (unlockText) unlockText->SetText(PriceText(unlockPrice, false));
    }
    LoadWorkers();
    UpdateStars();
}

int32_t Block::GetOfficeWorkerNum() const { return save::ReadWorkers(GetScene().Store(), dataKey, initWorkers); }

void Block::AddOfficeWorker() {
    const int32_t hired = std::min(maxWorkers, SaturatingAdd(GetOfficeWorkerNum(), 1));
    save::WriteWorkers(GetScene().Store(), dataKey, hired);
    LoadWorkers();
}

int32_t Block::GetUpgradeLevel(std::string_view key) const {
    return save::ReadUpgradeLevel(GetScene().Store(), dataKey, key);
}

void Block::IncreaseUpgradeLevel(std::string_view key) {
    save::WriteUpgradeLevel(GetScene().Store(), dataKey, key, SaturatingAdd(GetUpgradeLevel(key), 1));
}

float Block::GetUpgradeValue(std::string_view key) const { return UpgradeValueAt(key, GetUpgradeLevel(key)); }

float Block::UpgradeValueAt(std::string_view key, int32_t level) {
    static constexpr float kCapacity[] = {1.0f, 1.5f, 2.0f, 2.5f};
    static constexpr float kOther[] = {1.0f, 1.3f, 1.6f, 2.0f};
    if (level < 1 || level > 4) return 1.0f;
    return key == save::kPlayerCapacity ? kCapacity[level - 1] : kOther[level - 1];
}

void Block::UpdateStars() {
    engine::SceneObject* root = starRoot.Get();
    if (!root) return;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        engine::SceneObject* star = root->Child(i);
        int32_t threshold = 0;
        if (!ParseStarName(star->Name(), threshold)) return;  // a misnamed image stops the refresh
        star->SetActive(starCount >= threshold);
    }
    for (const auto& obj : constraintVisibleObjs)
        if (obj) obj->SetActive(starCount > 1);
}

void Block::LoadWorkers() {
    const int32_t count = GetOfficeWorkerNum();
    if (count <= 0) return;
    const size_t n = std::min(static_cast<size_t>(count), officeWorkers.size());
    for (size_t i = 0; i < n; ++i)
        if (officeWorkers[i]) officeWorkers[i]->SetActive(true);
}

}  // namespace game
