/*
 * Turns a pair of keys into one message to the actor's direct children and one packet, each built
 * from the action's own fields; an actor that cannot be resolved makes either step do nothing.
 */
#include "KivGameplay/Common/Actions/ActionSwapAbilityAlias.h"

#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

ActionSwapAbilityAlias::ActionSwapAbilityAlias(ActorReference actor, int32_t keyA, int32_t keyB)
    : mpActor(actor), mKeyA(keyA), mKeyB(keyB)
{
}

void ActionSwapAbilityAlias::apply()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    // The casts keep the bits, so a key of -1 arrives as 0xffffffff.
    sendToChildren(actor, CAbilitySet::kMsgSwapAbilityKeys, static_cast<uint32_t>(mKeyA),
                   static_cast<uint32_t>(mKeyB));
}

void ActionSwapAbilityAlias::replicate()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    sendSwapAbilityAlias(-1, getWorldId(actor), static_cast<uint32_t>(mKeyA), static_cast<uint32_t>(mKeyB));
}

} // namespace Kiv::Gameplay
