/*
 * Spawns an actor of an archetype into the first session's level and sends its creation over the
 * network. apply does the local work and leaves the session and the new actor in mpSession and
 * mActor; replicate reads both, so it has to come after apply.
 */
#include "KivGameplay/Common/Actions/ActionActorCreate.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"

namespace Kiv::Gameplay {

namespace {

// The buffer has room for one entry, so one session at most is fetched; null when there is none.
CGameSession* firstSession()
{
    Component* found = nullptr;
    if (CGameSession::sTypeIndex == kNoTypeIndex ||
        enumerateComponents(&found, 1, CGameSession::sTypeIndex, false) == 0)
        return nullptr;
    return componentAs<CGameSession>(found);
}

} // namespace

void ActionActorCreate::apply()
{
    mpSession = firstSession();
    if (!mpSession)
        return;
    CLevel* level = mpSession->getLevel();
    ArchetypeRegistry* registry = getArchetypeRegistry();
    if (!level || !registry)
        return;
    const ActorSpawnParams params{mPosition, mFacing, mDesignKey};
    auto* actor = componentAs<CActor>(registry->spawn(mArchetypeHash, &params, level));
    if (!actor)
        return;
    actor->setArchetypeId(mArchetypeHash);
    // The name the spawn gave is the actor's tag: queries and tables find it
    // by that name.
    if (mNameHash != 0)
        setSlotTag(actor, mNameHash);
    // replicate sends nothing for an actor without this flag.
    changeWorldFlags(actor, kActorFlagNetworked, true);
    // With mGuid 0 the actor's world id is left alone; replicate reads the id back from the actor,
    // so it does not depend on mGuid.
    if (mGuid != 0) {
        GameplayWorld* world = getGameplayWorld();
        const int32_t slot = world ? world->worldSlotOf(actor) : -1;
        if (slot >= 0)
            setWorldId(world, static_cast<uint32_t>(slot), mGuid);
    }
    // Announced after the archetype id, tag, flag and world id are set, so handlers can rely on
    // them; the actor's children hear of it before the event bus.
    sendToChildren(actor, ActorLifecycle::kMsgActorCreated);
    Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnActorCreated, actor);
    mActor = ActorReference(actor);
}

void ActionActorCreate::replicate()
{
    if (!mpSession || !mpSession->getLevel())
        return;
    CActor* actor = mActor.resolve();
    if (!actor || !(getWorldFlags(actor) & kActorFlagNetworked))
        return;
    sendActorCreate(-1, getWorldId(actor), mArchetypeHash, mDesignKey, mNameHash, mPosition, mFacing, mSpawnFlags);
}

} // namespace Kiv::Gameplay
