/*
 * Plays an actor's own abilities as bodies cross a circle around it. init looks up the actor and
 * its ability set, creates the volume as a child and registers two static callbacks with this
 * trigger as their user pointer. On a crossing, the callback casts that pointer back and passes
 * the matching key to play, which looks the ability up and starts it.
 */
#include "KivGameplay/Common/Components/CGenericTrigger.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cfloat>

namespace Kiv::Gameplay {

uint32_t CGenericTrigger::sTypeIndex = kNoTypeIndex;

static_assert(Kiv::Base::hashFnv1a("onTriggerEnter") == CGenericTrigger::kOnTriggerEnter);
static_assert(Kiv::Base::hashFnv1a("onTriggerExit") == CGenericTrigger::kOnTriggerExit);

void CGenericTrigger::init(float radius)
{
    CActor* actor = findActor(this);
    // Without an actor or an ability set this stays null, and play then finds no ability and
    // returns.
    mpAbilitySet = actor ? findChild<CAbilitySet>(actor) : nullptr;
    mpVolume = static_cast<CTriggerVolume*>(createComponent(this, CTriggerVolume::sTypeIndex));
    if (!mpVolume)
        return;
    mpVolume->mOwner.set(actor);
    const Kiv::Math::Vector3 position = actor ? actor->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
    mpVolume->setCircle(CTriggerVolume::kFlagTracked, {position.x, position.z}, radius, -FLT_MAX, FLT_MAX);
    mpVolume->mShape.setOnEnter(&onEnter, this);
    mpVolume->mShape.setOnExit(&onExit, this);
}

void CGenericTrigger::play(uint32_t key, WeakHandle* body)
{
    CActor* entering = body ? componentAs<CActor>(body->resolve()) : nullptr;
    CAbility* ability = mpAbilitySet ? mpAbilitySet->findOwnAbility(key) : nullptr;
    if (!ability)
        return;
    // The selection is made before playOwn, so the ability starts with the actor already selected.
    ability->addSelectedActor(entering);
    mpAbilitySet->playOwn(key, 0);
}

void CGenericTrigger::onEnter(TriggerVolumeShape*, WeakHandle* body, void* user)
{
    static_cast<CGenericTrigger*>(user)->play(kOnTriggerEnter, body);
}

void CGenericTrigger::onExit(TriggerVolumeShape*, WeakHandle* body, void* user)
{
    // A body destroyed inside the circle no longer resolves, so its exit plays nothing.
    if (!body || !body->resolve())
        return;
    static_cast<CGenericTrigger*>(user)->play(kOnTriggerExit, body);
}

} // namespace Kiv::Gameplay
