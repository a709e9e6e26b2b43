/*
 * Fills a component registry with the game's own component classes, one templated call per class.
 * The caller owns the registry and passes it by reference, and the function keeps no state of its
 * own. Headers such as Block.h only forward-declare the classes they point to, so the full
 * definitions are gathered here by including each component's header. A new component needs both
 * its include and its own line in the function.
 */
#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "game/areas/Block.h"
#include "game/areas/DocumentSpawn.h"
#include "game/areas/ObjectLock.h"
#include "game/areas/StarRating.h"
#include "game/effects/ATT.h"
#include "game/effects/AdManager.h"
#include "game/effects/LabelLayouter.h"
#include "game/effects/LookAt.h"
#include "game/autopilot/EdgePointer.h"
#include "game/autopilot/FloorRings.h"
#include "game/autopilot/GuidanceArrow.h"
#include "game/effects/Sound.h"
#include "game/effects/SoundHapticManager.h"
#include "game/effects/WaterPropertyBlockSetter.h"
#include "game/mining/Manufacture.h"
#include "game/mining/Server.h"
#include "game/mining/ServerRack.h"
#include "game/player/CarryHolder.h"
#include "game/player/CarryPerson.h"
#include "game/player/PlayerCameraFollow.h"
#include "game/player/PlayerController.h"
#include "game/screens/CharacterLook.h"
#include "game/screens/ConfirmDialog.h"
#include "game/screens/ItemButton.h"
#include "game/screens/MainMenu.h"
#include "game/screens/PlayerShop.h"
#include "game/screens/RateUsDialog.h"
#include "game/screens/SettingMenu.h"
#include "game/screens/UiBank.h"
#include "game/screens/UiManager.h"
#include "game/screens/UiStaking.h"
#include "game/screens/UiSwap.h"
#include "game/screens/UiTokenPanels.h"
#include "game/screens/UiUpgrade.h"
#include "game/screens/UiWorker.h"
#include "game/staff/Worker.h"
#include "game/staff/WorkerFlex.h"
#include "game/staff/WorkerSimple.h"
#include "game/stations/Bed.h"
#include "game/stations/Clean.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/Police.h"
#include "game/stations/RedLight.h"
#include "game/stations/SittingTrigger.h"
#include "game/stations/SpawnManager.h"

// Stays in the global namespace to match its declaration, although the classes it names live in
// `game`.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    using namespace game;
    // Each call handles a type, not an object: no component is created here, and one line serves
    // however many objects carry that class.
    registry.Register<PlayerController>();
    registry.Register<PlayerCameraFollow>();
    registry.Register<CarryHolder>();
    registry.Register<CarryPerson>();
    registry.Register<Block>();
    registry.Register<StarRating>();
    registry.Register<ObjectLock>();
    registry.Register<DocumentSpawn>();
    // Block keeps its run-time lists of this class and the next four, but knows them only by
    // forward declaration. Including Block.h alone would therefore not be enough to register them.
    registry.Register<Bed>();
    registry.Register<Customer>();
    registry.Register<SittingTrigger>();
    registry.Register<Officer>();
    registry.Register<Police>();
    registry.Register<Clean>();
    registry.Register<SpawnManager>();
    registry.Register<RedLight>();
    registry.Register<Manufacture>();
    registry.Register<ServerRack>();
    registry.Register<Server>();
    registry.Register<UiManager>();
    registry.Register<UiWorker>();
    registry.Register<UiSwap>();
    registry.Register<UiBank>();
    registry.Register<UiStaking>();
    registry.Register<UiTokenPanels>();
    registry.Register<UiUpgrade>();
    registry.Register<RateUsDialog>();
    registry.Register<ConfirmDialog>();
    registry.Register<MainMenu>();
    registry.Register<SoundHapticManager>();
    registry.Register<Sound>();
    registry.Register<AdManager>();
    registry.Register<ATT>();
    // The template argument names one exact class, so this line does not stand in for WorkerFlex
    // or WorkerSimple, which have their own.
    registry.Register<Worker>();
    registry.Register<WorkerFlex>();
    registry.Register<WorkerSimple>();
    registry.Register<PlayerShop>();
    registry.Register<ItemButton>();
    registry.Register<CharacterLook>();
    registry.Register<SettingMenu>();
    registry.Register<LookAt>();
    registry.Register<LabelLayouter>();
    // This class and the next two come from game/autopilot, while the lines around them register
    // classes from game/effects.
    registry.Register<GuidanceArrow>();
    registry.Register<FloorRings>();
    registry.Register<EdgePointer>();
    registry.Register<WaterPropertyBlockSetter>();
}
