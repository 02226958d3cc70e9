#include "Common/Behaviors/LevelLogic/PickupBlocks.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

namespace Kiv::Solvane::PickupBlocks {

Kiv::Gameplay::BuffScript* appendSelectShootDestroy(Kiv::Gameplay::BuffScript* operation,
                                                    const Kiv::Gameplay::SelectActorsParams& select,
                                                    const Kiv::Gameplay::ShootProjectileParams& shoot,
                                                    const int32_t& destroy)
{
    if (!operation)
        return nullptr;
    // Every block is created before any is appended, so the records' copies
    // are all taken while the arena is open.
    Kiv::Gameplay::BuildingBlockList blocks[] = {
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_SelectActorsFromFilter"), &select),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_ShootProjectile"), &shoot),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_DestroyActor"), &destroy)};
    for (Kiv::Gameplay::BuildingBlockList& created : blocks)
        operation->mBlocks.appendList(created);
    return operation;
}

} // namespace Kiv::Solvane::PickupBlocks

// ---- the coin pickups' vanish ----------------------------------------------

#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"

namespace Kiv::Solvane::PickupBlocks {

Kiv::Gameplay::BuffScript* appendVanishShootDestroy(Kiv::Gameplay::BuffScript* operation,
                                                    const Kiv::Gameplay::SoundParams& sound,
                                                    const Kiv::Gameplay::PfxParams& effect,
                                                    const Kiv::Gameplay::SelectActorsParams& select,
                                                    const Kiv::Gameplay::ShootProjectileParams& shoot,
                                                    const int32_t& destroy)
{
    if (!operation)
        return nullptr;
    Kiv::Gameplay::BuildingBlockList blocks[] = {
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_Sound3D"), &sound),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_PlayPfx"), &effect),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_SelectActorsFromFilter"), &select),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_ShootProjectile"), &shoot),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_DestroyActor"), &destroy)};
    for (Kiv::Gameplay::BuildingBlockList& created : blocks)
        operation->mBlocks.appendList(created);
    return operation;
}

} // namespace Kiv::Solvane::PickupBlocks
