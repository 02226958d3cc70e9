/*
 * Sets up a pickup's touch circle and level logic, and turns touches into level events. The volume
 * calls back with the pickup as user pointer; the callback filters the occupant, gathers the
 * actors involved and fires the event on the level logic.
 */
#include "Common/Components/CPickup.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cfloat>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t CPickup::sTypeIndex = kNoTypeIndex;

void CPickup::init(const char* levelLogicName, CActor* owner, float radius)
{
    mpLevelLogic = componentAs<CLevelLogic>(createComponent(this, CLevelLogic::sTypeIndex));
    mpTriggerVolume = componentAs<CTriggerVolume>(createComponent(this, CTriggerVolume::sTypeIndex));
    // Either child may be missing after creation, so each is checked before use. Without an owner
    // the circle stays at the origin.
    if (mpTriggerVolume) {
        if (owner)
            mpTriggerVolume->mOwner.set(owner);
        const Kiv::Math::Vector3 position = owner ? owner->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
        // The circle lies in the x-z plane and the height range is unbounded, so an actor far
        // above or below still touches.
        mpTriggerVolume->setCircle(CTriggerVolume::kFlagTracked, {position.x, position.z}, radius, -FLT_MAX, FLT_MAX);
        mpTriggerVolume->mShape.setOnInside(&CPickup::onTouch, this);
    }
    if (mpLevelLogic)
        mpLevelLogic->start(owner, Kiv::Base::hashFnv1a(levelLogicName));
}

void CPickup::onTouch(TriggerVolumeShape*, WeakHandle* occupant, void* user)
{
    auto* self = static_cast<CPickup*>(user);
    Component* toucher = occupant ? occupant->resolve() : nullptr;
    if (!self || !toucher || !(getWorldFlags(toucher) & kTouchFlag) || self->mbTaken || !self->mpLevelLogic)
        return;
    LevelEventArgs args;
    args.mActorA = *occupant;
    if (CActor* pickupActor = findActor(self->parent()))
        args.mActorB.set(pickupActor);
    const CActor* touching = componentAs<CActor>(toucher);
    // When the toucher is no actor or its team has no component, the third argument stays unset
    // and the event still fires.
    if (CTeam* team = touching ? CTeam::findByTeam(touching->getTeam()) : nullptr)
        args.mActorC.set(team);
    self->mpLevelLogic->fire(kPickupTouched, &args);
}

} // namespace Kiv::Solvane
