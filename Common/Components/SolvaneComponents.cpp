#include "Common/Components/SolvaneComponents.h"

#include "Common/Components/GameComponentHooks.h"
#include "Common/Statics/ComponentTypeSlots.h"

namespace Kiv::Solvane {

void registerSolvaneComponents(Kiv::Gameplay::ComponentRegistry& registry)
{
    registerGameComponent<CActorDelegate>(registry, "CActorDelegate", 384);
    registerGameComponent<CArenaManager>(registry, "CArenaManager", 1);
    registerGameComponent<CArenaPlayerData>(registry, "CArenaPlayerData", 4);
    registerGameComponent<CAuthoritativePlayerController>(registry, "CAuthoritativePlayerController", 4);
    registerGameComponent<CBotPersonality>(registry, "CBotPersonality", 256);
    registerGameComponent<CCapturePoint>(registry, "CCapturePoint", 32);
    registerGameComponent<CCombatManager>(registry, "CCombatManager", 1);
    registerGameComponent<CDidoStrategy>(registry, "CDidoStrategy", 1);
    registerGameComponent<CFlexHexChoice>(registry, "CFlexHexChoice", 8);
    registerGameComponent<CGameMode>(registry, "CGameMode", 1);
    registerGameComponent<CHeroAccessory>(registry, "CHeroAccessory", 8);
    registerGameComponent<CInvalidUpgradeStorage>(registry, "CInvalidUpgradeStorage", 4);
    registerGameComponent<CLoadout>(registry, "CLoadout", 4);
    registerGameComponent<COutpostLink>(registry, "COutpostLink", 32);
    registerGameComponent<COutpost>(registry, "COutpost", 8);
    registerGameComponent<CPet>(registry, "CPet", 4);
    registerGameComponent<CPickup>(registry, "CPickup", 32);
    registerGameComponent<CSolvaneInteractionManagerDelegate>(registry, "CSolvaneInteractionManagerDelegate", 1);
    // The classes whose pools the world sizes by its own defaults.
    registerGameComponent<CPlayerInfo>(registry, "CPlayerInfo", 8);
    registerGameComponent<CSolvaneAbilitySynchronizationHelper>(registry, "CSolvaneAbilitySynchronizationHelper", 4);
    registerGameComponent<CSolvaneResponderDelegate>(registry, "CSolvaneResponderDelegate", 64);
    registerGameComponent<CSolvaneResponseManagerDelegate>(registry, "CSolvaneResponseManagerDelegate", 1);
    registerGameComponent<CSolvaneRoomRewardsManager>(registry, "CSolvaneRoomRewardsManager", 1);
    registerGameComponent<CSolvaneTagManager>(registry, "CSolvaneTagManager", 1);
    registerGameComponent<CSpawnCamp>(registry, "CSpawnCamp", 32);
    registerGameComponent<CSpawnCampMinion>(registry, "CSpawnCampMinion", 128);
    registerGameComponent<CTransformation>(registry, "CTransformation", 4);
}

} // namespace Kiv::Solvane
