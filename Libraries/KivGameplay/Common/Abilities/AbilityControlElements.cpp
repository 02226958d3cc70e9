/*
 * Carries out timeline steps that act on an ability and its owner. Each update takes both from the
 * TimelineContext and calls into the ability, its owner's components or an action. AB_LockMovement
 * alone keeps state between calls, so its reset, update and finish belong together; the others do
 * their whole work in update.
 */
#include "KivGameplay/Common/Abilities/AbilityControlElements.h"

#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

// ------------------------------------------------------------ tracking

void AB_TrackOwner::update(TimelineContext& context)
{
    // The tracked set belongs to the ability, so without one there is nowhere to add the owner.
    if (!context.mpAbility)
        return;
    if (CActor* owner = context.getOwnerActor())
        context.mpAbility->addSelectedActor(owner);
}

void AB_TrackTarget::update(TimelineContext& context)
{
    if (!context.mpAbility)
        return;
    if (CActor* target = context.mpAbility->getTargetActor())
        context.mpAbility->addSelectedActor(target);
}

// ------------------------------------------------------------ AB_LockMovement

void AB_LockMovement::step(TimelineContext& context, bool lock)
{
    // The action is executed even when the context has no ability; only the counters below need
    // one. Facing is included in both or in neither, so a lock and its release move the same
    // counters.
    ActionLockNavigation action(ActorReference(context.getOwnerActor()), lock, !mbMovementOnly, 1);
    action.mSourceActorGuid = context.getAuthorityActorId();
    action.execute(false);
    CAbility* ability = context.mpAbility;
    if (!ability)
        return;
    if (lock) {
        ability->addNavigationLock();
        if (!mbMovementOnly)
            ability->addFacingLock();
    } else {
        ability->removeNavigationLock();
        if (!mbMovementOnly)
            ability->removeFacingLock();
    }
}

void AB_LockMovement::reset(TimelineContext&) { mbActive = false; }

void AB_LockMovement::update(TimelineContext& context)
{
    if (!context.mayChangeWorld())
        return;
    step(context, mbLock);
    // Remembers that a step was taken, so that finish undoes only what update really did.
    mbActive = true;
}

void AB_LockMovement::finish(TimelineContext& context)
{
    if (!mbActive || !context.mayChangeWorld())
        return;
    // The opposite of the configured step: an element built with lock false releases in update and
    // locks again here.
    step(context, !mbLock);
    mbActive = false;
}

// ------------------------------------------------------------ ability set

void AB_LockAbilities::update(TimelineContext& context)
{
    CAbility* ability = context.mpAbility;
    CAbilitySet* set = findChild<CAbilitySet>(context.getOwnerActor());
    // Both are required before either count moves, so the set's count and the ability's counter
    // change as a pair.
    if (!ability || !set)
        return;
    if (mbLock) {
        set->addBlock();
        ability->addSetBlock();
    } else {
        set->removeBlock();
        ability->removeSetBlock();
    }
}

void AB_CancelAbilities::update(TimelineContext& context)
{
    if (CAbilitySet* set = findChild<CAbilitySet>(context.getOwnerActor()))
        set->cancelAll(context.mpAbility, true);
}

// ------------------------------------------------------------ the end

void AB_MarkFinished::update(TimelineContext& context)
{
    // The flag the ability sets itself when its timeline completes.
    if (context.mpAbility)
        context.mpAbility->mFlags |= CAbility::kFlagYieldsToChargeLoss;
}

void AB_NotifyFinished::update(TimelineContext& context)
{
    // Only the owner is checked: the message goes out with whatever ability pointer the context
    // holds.
    if (CActor* owner = context.getOwnerActor())
        sendToSubtree(owner, false, kMsgAbilityFinished, context.mpAbility);
}

} // namespace Kiv::Gameplay
