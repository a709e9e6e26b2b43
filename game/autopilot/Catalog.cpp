/*
 * Walks all roots of a scene once and sorts the components it finds into typed lists, then files
 * trigger volumes by tag and object name as stands, bins, hire pads or pay pads. The lists hold
 * references, so the liveness test can notice that the scene's objects are gone.
 */
#include "game/autopilot/Catalog.h"

#include "engine/core/Scene.h"
#include "engine/physics/Volume.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/core/Names.h"
#include "game/mining/Manufacture.h"
#include "game/mining/ServerRack.h"
#include "game/stations/Bed.h"
#include "game/stations/Clean.h"
#include "game/stations/Officer.h"
#include "game/stations/SittingTrigger.h"

namespace game::autopilot {

namespace {

template <class T>
void Gather(const engine::Scene& scene, std::vector<engine::Ref<T>>& out) {
    // Passing true takes in inactive children as well, so content still hidden behind a lock is
    // listed too.
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (T* c : scene.Root(i)->GetComponentsInChildren<T>(true)) out.emplace_back(c);
}

void GatherVolume(Catalog& catalog, engine::SceneObject& o) {
    const std::string& name = o.Name();
    if (!o.CompareTag(tags::kTrigger)) return;
    // Tested before the fixed names, so a match here wins. The key is the name minus its trailing
    // trigger word, and the strict size test keeps that key from being empty.
    if (o.FindChild(children::kObjs) && name.size() > volumes::kTriggerWord.size() && name.ends_with(volumes::kTriggerWord))
        catalog.stands[name.substr(0, name.size() - volumes::kTriggerWord.size())].emplace_back(&o);
    else if (name == volumes::kBinTrigger)
        catalog.bins.emplace_back(&o);
    else if (name == volumes::kUIHireTrigger)
        catalog.hirePads.emplace_back(&o);
    else if (name == volumes::kObjectTrigger || name == volumes::kBedHolderTrigger || name == volumes::kServerOutTrigger)
        catalog.payPads.emplace_back(&o);
}

}  // namespace

Catalog::Catalog(const engine::Scene& scene) {
    Gather(scene, officers);
    Gather(scene, beds);
    Gather(scene, seats);
    Gather(scene, cleans);
    Gather(scene, locks);
    Gather(scene, areas);
    Gather(scene, racks);
    Gather(scene, makers);
    std::vector<engine::Ref<engine::Volume>> volumes;
    Gather(scene, volumes);
    for (const engine::Ref<engine::Volume>& v : volumes)
        if (v->isTrigger) GatherVolume(*this, v->Object());
}

// The first area stands in for the whole scene; a scene without areas never counts as alive.
bool Catalog::Alive() const { return !areas.empty() && areas.front(); }

}  // namespace game::autopilot
