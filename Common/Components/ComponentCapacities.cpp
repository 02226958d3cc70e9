/*
 * Holds the pool size of each listed component type and hands the sizes to the registry, keyed by
 * the FNV-1a hash of the type name. One constant table backs everything: apply sends all of it,
 * setCommonComponentCapacities sends the leading engine part, and capacityOf looks up a single
 * name. Nothing here changes at run time, so the functions keep no state between calls.
 */
#include "Common/Components/ComponentCapacities.h"

#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstring>

namespace Kiv::Solvane {

namespace {

// Order matters: the first kEngineCount rows, up to CVisibilityVolume at index 40, are the ones
// setCommonComponentCapacities sends. An engine type added below that row would be left out there,
// so insert it above and raise both counts.
constexpr ComponentCapacities::Entry kEntries[] = {
    {"CAbilitySet", 384},
    {"CAbility", 2304},
    {"CAbilityCharge", 2304},
    {"CActor", 384},
    {"CActorSet", 1536},
    {"CAimHandler", 4},
    {"CAttributeSet", 384},
    {"CAutoNav", 384},
    {"CBuff", 2048},
    {"CBuffSet", 384},
    {"CBehaviorTreeController", 256},
    {"CCombatable", 384},
    {"CFacingOverride", 768},
    {"CGameSession", 1},
    {"CGenericTrigger", 128},
    {"CLevel", 1},
    {"CLevelLogic", 256},
    {"COwner", 384},
    {"CLevelLogicDelegate", 128},
    {"CLocatorSet", 256},
    {"CMovementControllerPredictive", 384},
    {"CMovementControllerAuthoritative", 384},
    {"CNavMesh", 32},
    {"CNavAgent", 256},
    {"CPhysicsSimActor", 384},
    {"CPhysicsSimShot", 512},
    {"CQueuedAbility", 256},
    {"CResponder", 384},
    {"CResponseManager", 1},
    {"CScriptMemory", 2569},
    {"CShot", 512},
    {"CSyncedState", 64},
    {"CTeam", 8},
    {"CTimer", 6144},
    {"CTriggerVolume", 1024},
    {"CLevelLogicTriggerVolume", 128},
    {"CShotCollisionVolume", 512},
    {"CUpdateDelegate", 256},
    {"CVisibility", 384},
    {"CVisibilityTempReveal", 3072},
    {"CVisibilityVolume", 64},
    // The game's common classes, in their registration order.
    {"CActorDelegate", 384},
    {"CArenaManager", 1},
    {"CArenaPlayerData", 4},
    {"CAuthoritativePlayerController", 4},
    {"CBotPersonality", 256},
    {"CCapturePoint", 32},
    {"CCombatManager", 1},
    {"CDidoStrategy", 1},
    {"CFlexHexChoice", 8},
    {"CGameMode", 1},
    {"CHeroAccessory", 8},
    {"CInvalidUpgradeStorage", 4},
    {"CLoadout", 4},
    {"COutpost", 8},
    {"COutpostLink", 32},
    {"CPet", 4},
    {"CPickup", 32},
    {"CPlayerInfo", 4},
    {"CSolvaneInteractionManagerDelegate", 1},
    {"CSolvaneResponderDelegate", 384},
    {"CSolvaneResponseManagerDelegate", 1},
    {"CSolvaneRoomRewardsManager", 1},
    {"CSolvaneTagManager", 384},
    {"CSpawnCamp", 32},
    {"CSpawnCampMinion", 32},
    {"CSolvaneAbilitySynchronizationHelper", 8},
    {"CTransformation", 4},
};
// Catches a row added or removed without updating kCount; it does not check where the engine part
// ends.
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == ComponentCapacities::kCount);

} // namespace

const ComponentCapacities::Entry* ComponentCapacities::entries() { return kEntries; }

uint32_t ComponentCapacities::capacityOf(const char* typeName)
{
    // strcmp must not be given a null pointer.
    if (!typeName)
        return 0;
    for (const Entry& entry : kEntries) {
        if (std::strcmp(entry.mpName, typeName) == 0)
            return entry.mCapacity;
    }
    // No row has capacity 0, so 0 always means that the name is absent. The match is exact and
    // case-sensitive.
    return 0;
}

void ComponentCapacities::apply(Kiv::Gameplay::ComponentRegistry& registry)
{
    for (const Entry& entry : kEntries)
        registry.setCapacityOverride(Kiv::Base::hashFnv1a(entry.mpName), entry.mCapacity);
}

void setCommonComponentCapacities(Kiv::Gameplay::ComponentRegistry& registry)
{
    // Stops at index 40; the rows from CActorDelegate on are sent only by apply.
    for (uint32_t i = 0; i < ComponentCapacities::kEngineCount; ++i)
        registry.setCapacityOverride(Kiv::Base::hashFnv1a(kEntries[i].mpName), kEntries[i].mCapacity);
}

} // namespace Kiv::Solvane
