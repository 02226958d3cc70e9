/*
 * Finds a charge from an id that may name the charge itself or its ability, changes the free-use
 * counter, and sends the result. The apply rewrites the action's own id and count as it goes and
 * replicate sends those two fields, so the packet holds the resolved values only once apply has
 * run.
 */
#include "KivGameplay/Common/Actions/ActionSetAbilityCostIsFree.h"

#include "KivGameplay/Common/Actions/AbilityModifier.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

namespace {

// The first component of the class with the slot tag in the subtree, the root
// first, each component before its children.
template <class T>
T* findTagged(Component* root, uint32_t tag)
{
    if (T* found = componentAs<T>(root); found && getSlotTag(found) == tag)
        return found;
    for (Component* child = root->firstChild(); child; child = child->nextSibling()) {
        if (T* found = findTagged<T>(child, tag))
            return found;
    }
    return nullptr;
}

} // namespace

ActionSetAbilityCostIsFree::ActionSetAbilityCostIsFree(ActorReference actor, int32_t chargeId, int32_t freeCount)
    : mpActor(actor), mChargeId(chargeId), mFreeCount(freeCount)
{
}

void ActionSetAbilityCostIsFree::apply()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    const auto id = static_cast<uint32_t>(mChargeId);
    // A charge with this tag wins over an ability with the same id. Only when none matches is the
    // id tried as an ability, first through the set, then by tag anywhere under the actor.
    CAbilityCharge* charge = findTagged<CAbilityCharge>(actor, id);
    if (!charge) {
        CAbilitySet* set = findChild<CAbilitySet>(actor);
        CAbility* ability = set ? set->findAbility(id) : nullptr;
        if (!ability)
            ability = findTagged<CAbility>(actor, id);
        if (!ability || !ability->getCharge())
            return;
        charge = ability->getCharge();
        // From here on the packet names the ability by its slot tag, whichever lookup found it.
        mChargeId = static_cast<int32_t>(getSlotTag(ability));
    }
    // With a counter of 2, a count of -1 and no increment, the counter becomes 1 and so does
    // mFreeCount; applying the same object again would then set 1, not step to 0.
    if (mFreeCount < 0) {
        charge->mFreeUse += mbIncrement ? 1 : -1;
        mFreeCount = charge->mFreeUse;
    } else {
        charge->mFreeUse = mFreeCount;
    }
}

void ActionSetAbilityCostIsFree::replicate()
{
    sendSetAbilityCostIsFree(-1, actorGuidOf(mpActor), static_cast<uint32_t>(mChargeId),
                             static_cast<int16_t>(mFreeCount));
}

} // namespace Kiv::Gameplay
