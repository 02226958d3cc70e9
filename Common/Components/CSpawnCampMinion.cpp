/*
 * Reports a minion's death and damage to its camp: deaths count down the camp's mAlive and the
 * last one starts the respawn wait, while damage to one minion alerts the whole camp.
 */
#include "Common/Components/CSpawnCampMinion.h"

#include "Common/Components/CSpawnCamp.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

uint32_t CSpawnCampMinion::sTypeIndex = G::kNoTypeIndex;

CSpawnCampMinion::CSpawnCampMinion()
    : mPost(Kiv::Math::Vector3::kZero)
    , mDirection(Kiv::Math::Vector3::kUnitX)
{
}

namespace {

// The handle is weak, so a minion can outlive its camp; both handlers then do nothing.
CSpawnCamp* campOf(G::Component* component)
{
    return static_cast<CSpawnCamp*>(static_cast<CSpawnCampMinion*>(component)->mCamp.resolve());
}

} // namespace

void SpawnCampMinion::onDied(G::Component* component, uint32_t, ...)
{
    CSpawnCamp* camp = campOf(component);
    // At 0 the decrement below would wrap the unsigned count to its largest value, and the respawn
    // would not be scheduled.
    if (!camp || camp->mAlive == 0)
        return;
    if (--camp->mAlive == 0)
        SpawnCamp::scheduleRespawn(*camp, false);
}

void SpawnCampMinion::onCombat(G::Component* component, uint32_t, ...)
{
    if (CSpawnCamp* camp = campOf(component))
        SpawnCamp::alert(*camp);
}

void registerSpawnCampMinion(G::ComponentRegistry& registry)
{
    registry.addMessageHandler(CSpawnCampMinion::kMsgDied, &SpawnCampMinion::onDied);
    registry.addMessageHandler(CSpawnCampMinion::kMsgDamaged, &SpawnCampMinion::onCombat);
}

} // namespace Kiv::Solvane
