#include "Common/Components/SolvaneComponents.h"

#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Statics/ComponentTypeSlots.h"

namespace Kiv::Solvane {

namespace {

// The class's capacity in the game's table, else the fallback.
template <class T>
void add(Kiv::Gameplay::ComponentRegistry& registry, const char* className, uint32_t fallback = 0)
{
    const uint32_t capacity = ComponentCapacities::capacityOf(className);
    registerGameComponent<T>(registry, className, capacity ? capacity : fallback);
}

} // namespace

void registerSolvaneComponents(Kiv::Gameplay::ComponentRegistry& registry)
{
    registerActorDelegate(registry);
    add<CArenaManager>(registry, "CArenaManager");
    add<CArenaPlayerData>(registry, "CArenaPlayerData");
    registerAuthoritativePlayerController(registry);
    add<CBotPersonality>(registry, "CBotPersonality");
    add<CCapturePoint>(registry, "CCapturePoint");
    registerCombatManager(registry);
    registerDidoStrategy(registry);
    add<CFlexHexChoice>(registry, "CFlexHexChoice");
    add<CGameMode>(registry, "CGameMode");
    registerHeroAccessory(registry);
    add<CInvalidUpgradeStorage>(registry, "CInvalidUpgradeStorage");
    add<CLoadout>(registry, "CLoadout");
    registerOutpostLink(registry);
    add<COutpost>(registry, "COutpost");
    registerPet(registry);
    add<CPickup>(registry, "CPickup");
    add<CSolvaneInteractionManagerDelegate>(registry, "CSolvaneInteractionManagerDelegate");
    // Classes the table leaves to their own defaults.
    add<CPlayerInfo>(registry, "CPlayerInfo", 8);
    registerAbilitySynchronizationHelper(registry);
    add<CSolvaneResponderDelegate>(registry, "CSolvaneResponderDelegate", 384);
    registry.addMessageHandler(kMsgBuffCategory, &CSolvaneResponderDelegate::onMessage);
    add<CSolvaneResponseManagerDelegate>(registry, "CSolvaneResponseManagerDelegate", 1);
    add<CSolvaneRoomRewardsManager>(registry, "CSolvaneRoomRewardsManager", 1);
    registerTagManager(registry);
    add<CSpawnCamp>(registry, "CSpawnCamp", 32);
    add<CSpawnCampMinion>(registry, "CSpawnCampMinion", 128);
    registerTransformation(registry);
}

} // namespace Kiv::Solvane
