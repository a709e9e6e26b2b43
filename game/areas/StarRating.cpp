/*
 * On start, looks up the owning block and, when there is one, adds this object's stars to its
 * count before the block refreshes.
 */
#include "game/areas/StarRating.h"

#include "engine/core/SceneObject.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/core/Saturate.h"

namespace game {

void StarRating::RegisterFields(engine::Fields<StarRating>& f) { f.Add("stars", &StarRating::stars); }

void StarRating::OnStart() {
    block = OwningBlock(Object());
    if (!block) return;
    block->starCount = SaturatingAdd(block->starCount, stars);
    block->UpdateStars();
}

}  // namespace game
