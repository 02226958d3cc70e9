// Match-wide state between the machines: saved game states, the host
// player, the simulation speed, the match's visibility, play menu requests,
// the arena challenge chosen, the boss bar and giving up the run.
#include "Common/Actions/SessionActions.h"

#include "Common/Components/CPlayerInfo.h"

#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/SaveRecordPackets.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <vector>

namespace Kiv::Solvane {

namespace {

constexpr uint32_t kOnUpdateMatchVisibility = Kiv::Base::hashFnv1a("gameEvent_onUpdateMatchVisibility");
constexpr uint32_t kOnSetHUDBossHealth = Kiv::Base::hashFnv1a("gameEvent_onSetHUDBossHealth");
constexpr uint32_t kOnCloseHUDBossHealth = Kiv::Base::hashFnv1a("gameEvent_onCloseHUDBossHealth");

// A packet of an id and one actor's world id.
void sendActorPacket(uint16_t id, ActorRef& actor, const char* name)
{
    uint8_t packet[10] = {};
    Kiv::Base::writeU16(packet, id);
    Kiv::Base::writeU64(packet + 2, wireActorId(actor));
    sendBroadcast(packet, sizeof packet, name);
}

} // namespace

// ---------------------------------------------------------------- saved game states

void ActionSaveGameState::apply()
{
    // The state of another player than the host's is not announced here.
    if (Kiv::Gameplay::CActor* player = mActor.resolve()) {
        if (player != PlayerSlots::actor(0))
            return;
    }
    raiseGameEvent(ProgressionStore::kSaveGameState, &mState, int32_t(mbReceived), uint32_t(mOption));
}

void ActionSaveGameState::replicate()
{
    Kiv::Gameplay::CActor* target = mActor.resolve();
    if (!target)
        target = PlayerSlots::actor(0);
    const Kiv::Gameplay::PeerInfo* peer =
        target ? Kiv::Gameplay::PeerInfoManager::findByActor(Kiv::Gameplay::getWorldId(target)) : nullptr;
    if (!peer)
        return;
    // Sends nothing, with one Error line, when the state does not fit.
    sendSaveGameState(peer->mPeerId, mState);
}

// ---------------------------------------------------------------- host, speed, visibility

void ActionNotifyBecomingHost::apply()
{
    if (Kiv::Gameplay::CActor* player = mActor.resolve())
        PlayerSlots::assign(player, 0);
}

void ActionNotifyBecomingHost::replicate()
{
    if (mActor.resolve())
        sendActorPacket(uint16_t(kPacketId), mActor, "PktNotifyBecomingHost");
}

void ActionSetSimulationSpeed::apply() { setSimulationSpeed(double(mSpeed)); }

void ActionSetSimulationSpeed::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, uint16_t(kPacketId));
    Kiv::Base::writeF32(packet + 2, mSpeed);
    sendBroadcast(packet, kPacketSize, "PktSetSimulationSpeed");
}

void ActionUpdateMatchVisibility::apply() { raiseGameEvent(kOnUpdateMatchVisibility, mVisibility); }

void ActionUpdateMatchVisibility::replicate()
{
    const uint8_t packet[kPacketSize] = {uint8_t(kPacketId), uint8_t(kPacketId >> 8), mVisibility};
    sendBroadcast(packet, kPacketSize, "PktUpdateMatchVisibility");
}

// ---------------------------------------------------------------- menu requests

void ActionPlayMenuRequest::apply() {}

void ActionPlayMenuRequest::replicate()
{
    const uint8_t packet[kPacketSize] = {uint8_t(kPacketId), uint8_t(kPacketId >> 8), mValue};
    sendBroadcast(packet, kPacketSize, "PktPlayMenuRequest");
}

// ---------------------------------------------------------------- giving up

namespace {

// The world flag of an actor that is dead already.
constexpr uint64_t kDeadFlag = 0x800;

// The players' heroes: the actors that hold a player record.
std::vector<Kiv::Gameplay::CActor*> playerHeroes()
{
    std::vector<Kiv::Gameplay::CActor*> heroes;
    Kiv::Gameplay::Component* found[64] = {};
    const uint32_t count = Kiv::Gameplay::enumerateComponents(found, 64, CPlayerInfo::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        if (Kiv::Gameplay::CActor* actor = Kiv::Gameplay::findActor(found[i]))
            heroes.push_back(actor);
    }
    return heroes;
}

} // namespace

void ActionGiveUpRun::apply()
{
    if (!Kiv::Gameplay::isServer())
        return;
    Kiv::Gameplay::CActor* giver = mActor.resolve();
    if (!giver)
        return;
    const std::vector<Kiv::Gameplay::CActor*> heroes = playerHeroes();
    bool isPlayer = false;
    for (Kiv::Gameplay::CActor* hero : heroes)
        isPlayer = isPlayer || hero == giver;
    if (!isPlayer)
        return;
    for (Kiv::Gameplay::CActor* hero : heroes) {
        if (Kiv::Gameplay::getWorldFlags(hero) & kDeadFlag)
            continue;
        Kiv::Gameplay::ActionActorDie(Kiv::Gameplay::ActorReference(hero), Kiv::Gameplay::ActorReference(), 0,
                                      Kiv::Math::Vector3{}, 0.0f)
            .execute(false);
    }
}

void ActionGiveUpRun::replicate()
{
    // The server carries it out; a host's own give-up has nobody to tell.
    if (Kiv::Gameplay::isServer())
        return;
    sendActorPacket(uint16_t(kPacketId), mActor, "PktGiveUpRun");
}

void ActionSelectArenaChallenge::apply()
{
    if (ArenaChallengeSelection::exists())
        ArenaChallengeSelection::select(mChallengeId);
}

void ActionSelectArenaChallenge::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, uint16_t(kPacketId));
    Kiv::Base::writeU32(packet + 2, mChallengeId);
    sendBroadcast(packet, kPacketSize, "PktSelectArenaChallenge");
}

// ---------------------------------------------------------------- boss bar

void ActionHUDBossHealth::apply()
{
    if (Kiv::Gameplay::CActor* boss = mBoss.resolve())
        raiseGameEvent(kOnSetHUDBossHealth, boss);
    else
        raiseGameEvent(kOnCloseHUDBossHealth);
}

void ActionHUDBossHealth::replicate() { sendActorPacket(uint16_t(kPacketId), mBoss, "PktHUDBossHealth"); }

} // namespace Kiv::Solvane
