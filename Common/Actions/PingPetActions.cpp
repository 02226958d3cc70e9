// Ping, pet, accessory and music actions; apply and replicate that do
// nothing here have not been filled yet.
#include "Common/Actions/PingPetActions.h"

#include "Common/Actions/PingKinds.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/ComponentFlags.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

// Carries pings, hero accessories and music commands as actions whose apply acts on the local
// machine and whose replicate writes the same data into a fixed-size packet. A ping request turns
// into a shown ping only on the server, which builds an ActionGamePing from it. Pings and music
// are handed on through the game event bus, while the accessory action spawns an actor and then
// raises its own event. That action must be applied before it is replicated, because its packet is
// read from the spawned actor.
ActionGamePing::ActionGamePing(ActorRef actor, uint8_t kind, uint8_t team, const Kiv::Math::Vector3& position,
                               uint8_t extra, float lifetime)
    : mActor(actor), mKind(kind), mTeam(team), mPosition(position), mExtra(extra),
      mLifetime(lifetime > 0.0f ? lifetime : defaultLifetime(kind))
{
}

float ActionGamePing::defaultLifetime(uint8_t kind)
{
    return pingKindInfo(kind).mLifetime;
}

namespace {

// Takes six bytes at the given place, two per axis, so peers get a rounded position while the
// local apply uses the full floats.
void writePosition(uint8_t* at, const Kiv::Math::Vector3& position)
{
    writeHalfField(at, position.x);
    writeHalfField(at + 2, position.y);
    writeHalfField(at + 4, position.z);
}

} // namespace

void ActionGamePing::apply()
{
    // A ping of a real team reaches only that team's machines.
    if (mTeam >= 1 && mTeam <= 254 && mTeam != Kiv::Gameplay::ActorHelpers::getLocalTeam())
        return;
    Kiv::Gameplay::CActor* actor = mActor.resolve();
    // Listeners get a pointer into this action, so they must copy the position if they need it
    // after the publish. The actor may be null here; the ping is still published.
    const Kiv::Math::Vector3* position = &mPosition;
    Kiv::Base::gGameEventBus.publish(kOnPing, actor, mKind, mTeam, position, mLifetime, mExtra);
}

void ActionGamePing::replicate()
{
    // No team check here: the broadcast carries the team at byte 11, and apply does the filtering
    // against the local team.
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU8(packet + 10, mKind);
    Kiv::Base::writeU8(packet + 11, mTeam);
    writePosition(packet + 12, mPosition);
    Kiv::Base::writeF32(packet + 18, mLifetime);
    Kiv::Base::writeU8(packet + 22, mExtra);
    sendBroadcast(packet, kPacketSize, "PktGamePing");
}

void ActionRequestPing::apply()
{
    if (!Kiv::Gameplay::isServer())
        return;
    Kiv::Gameplay::CActor* actor = mActor.resolve();
    if (!actor)
        return;
    // The team comes from the server's own actor, not from the request, whose packet has no team
    // field. Without an actor there is no team to use, so the request is dropped above.
    ActionGamePing(mActor, mKind, actor->mTeam, mPosition, 1, ActionGamePing::defaultLifetime(mKind)).execute(false);
}

void ActionRequestPing::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU8(packet + 10, mKind);
    writePosition(packet + 11, mPosition);
    sendBroadcast(packet, kPacketSize, "PktRequestPing");
}

void ActionHeroAccessoryCreate::apply()
{
    Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
    if (!registry)
        return;
    const AccessorySpawnParams params{mDefinitionId, mOwner.resolve(), mSpawnValue};
    auto* created = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
        registry->spawn(Archetype::kHeroAccessory, &params, nullptr));
    if (!created)
        return;
    // The id, group, flag and world id are all set before the event is raised, so listeners see a
    // fully marked actor.
    created->setArchetypeId(Archetype::kHeroAccessory);
    Kiv::Gameplay::setSlotTag(created, mInstanceGroup);
    setComponentFlags(created, kCreatedFlag, true);
    if (mWorldId != 0) {
        Kiv::Gameplay::GameplayWorld* world = Kiv::Gameplay::getGameplayWorld();
        // A missing world or an actor without a slot gives -1, and the accessory then stays
        // without the requested id but is still announced.
        const int32_t slot = world ? world->worldSlotOf(created) : -1;
        if (slot >= 0)
            Kiv::Gameplay::setWorldId(world, uint32_t(slot), mWorldId);
    }
    mCreated = ActorRef(created);
    raiseGameEvent(kOnHeroAccessoryCreated, created);
}

void ActionHeroAccessoryCreate::replicate()
{
    // Nothing is sent if apply did not run, its spawn failed, or the actor has gone since.
    Kiv::Gameplay::CActor* created = mCreated.resolve();
    if (!created || !(Kiv::Gameplay::getWorldFlags(created) & kCreatedFlag))
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    // Read from the actor rather than from mWorldId, which is 0 when the caller asked for no
    // particular id.
    Kiv::Base::writeU64(packet + 2, Kiv::Gameplay::getWorldId(created));
    Kiv::Base::writeU64(packet + 10, wireActorId(mOwner));
    Kiv::Base::writeU32(packet + 18, mSpawnValue);
    Kiv::Base::writeU32(packet + 22, mDefinitionId);
    Kiv::Base::writeU32(packet + 26, mInstanceGroup);
    sendBroadcast(packet, kPacketSize, "PktHeroAccessoryCreate");
}

void ActionControlMusic::apply()
{
    // The text belongs to mName, so a listener must copy it to keep it beyond this action.
    const char* name = mName.c_str();
    Kiv::Base::gGameEventBus.publish(kOnControlMusic, mCommand, mParameterA, mParameterB, name, mParameter);
}

void ActionControlMusic::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU8(packet + 2, mCommand);
    writeHalfField(packet + 3, mParameterA);
    writeHalfField(packet + 5, mParameterB);
    writeTextField(packet + 7, kNameSize, mName);
    // The signed parameter travels as its raw byte, for example -1 as 255, and has to be read back
    // as signed.
    Kiv::Base::writeU8(packet + 39, static_cast<uint8_t>(mParameter));
    sendToRecipientElseBroadcast(mRecipient, packet, kPacketSize, "PktControlMusic");
}

} // namespace Kiv::Solvane
