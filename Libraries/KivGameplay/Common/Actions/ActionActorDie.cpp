/*
 * Runs a death as bus events alternating with messages to the victim's subtree, all carrying the
 * same hit data, then replicates it by world ids. Handlers run between the steps, so victim and
 * killer are resolved again at each one and no pointer is kept across them.
 */
#include "KivGameplay/Common/Actions/ActionActorDie.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionActorDie::apply()
{
    if (!mVictim.resolve())
        return;
    // Points into this action, so a receiver that needs the direction later has to copy it.
    const void* direction = &mHitDirection;
    const auto publish = [&](uint32_t event) {
        Kiv::Base::gGameEventBus.publish(event, mVictim.resolve(), mKiller.resolve(), mHitKind, mHitWeight,
                                         direction);
    };
    // If a handler of an earlier step removed the victim, this sends nothing, while publish still
    // raises its event with whatever resolve gives.
    const auto tell = [&](uint32_t message) {
        if (CActor* victim = mVictim.resolve())
            sendToSubtree(victim, false, message, mKiller.resolve(), mHitKind, double(mHitWeight), direction);
    };
    publish(ActorLifecycle::kOnPreActorDeath);
    if (CActor* victim = mVictim.resolve())
        changeWorldFlags(victim, kActorFlagDead, true);
    // The dead flag is set before this message, so receivers already find the victim flagged dead.
    tell(ActorLifecycle::kMsgForceDeath);
    publish(ActorLifecycle::kOnActorDeath);
    tell(ActorLifecycle::kMsgActorDied);
    publish(ActorLifecycle::kOnPostActorDeath);
}

void ActionActorDie::replicate()
{
    // An actor that no longer resolves travels as 0.
    CActor* victim = mVictim.resolve();
    CActor* killer = mKiller.resolve();
    sendActorDie(-1, victim ? getWorldId(victim) : 0, killer ? getWorldId(killer) : 0, mHitKind, mHitWeight,
                 mHitDirection);
}

} // namespace Kiv::Gameplay
