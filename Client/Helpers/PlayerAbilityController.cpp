/*
 * Turns one request to use an ability into an ActionPlayAbility: it vets the caster, picks the
 * play type by whether the target resolves, fills in the source and the flags, and executes the
 * action before returning. The action is a local built for this one call, so the controller keeps
 * nothing between calls.
 */
#include "Client/Helpers/PlayerAbilityController.h"

#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

bool PlayerAbilityController::playAbility(const WeakHandle& caster, const WeakHandle& target, int32_t abilityId,
                                          const Kiv::Math::Vector3& position, uint8_t positionFlag,
                                          uint8_t extraFlag)
{
    ActorReference casterReference(caster);
    // A caster handle that yields no actor skips both checks, and the play goes on; on a networked
    // peer that is not the host its source id is then 0.
    if (CActor* actor = casterReference.resolve()) {
        if ((getWorldFlags(actor) & kActorFlagDead) != 0)
            return false;
        const CBuffSet* buffs = findBuffSet(actor);
        if (buffs && buffs->getStacks(kTrapperBuff) > 0)
            return false;
    }
    ActorReference targetReference(target);
    const int8_t type =
        targetReference.resolve() ? ActionPlayAbility::kAtActorAndPosition : ActionPlayAbility::kAtPosition;
    ActionPlayAbility action(casterReference, targetReference, position, abilityId, type);
    if (isNetworkedNonHost()) {
        CActor* actor = casterReference.resolve();
        action.mSourceActorGuid = actor ? getWorldId(actor) : 0;
    } else {
        action.mbIssuedLocally = 1;
    }
    action.mbPositionFlag = positionFlag;
    action.mExtraFlag = extraFlag;
    // The source and both flags are set before this call, since mbPlayed is read right after it as
    // the result.
    action.execute(false);
    return action.mbPlayed != 0;
}

} // namespace Kiv::Gameplay
