// The game actions a player's flow sends on the player's behalf: the
// request of a reward offer and the link of a
// spawned pet to its owner.
#include "Common/Actions/GameActions.h"
#include "Common/Components/CPet.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

namespace {

// Returns the first manager the enumeration yields, or null when there is none. The type index is
// tested first, so a type without an index is never enumerated.
CSolvaneRoomRewardsManager* roomRewardsManager()
{
    Kiv::Gameplay::Component* found = nullptr;
    if (CSolvaneRoomRewardsManager::sTypeIndex == Kiv::Gameplay::kNoTypeIndex ||
        Kiv::Gameplay::enumerateComponents(&found, 1, CSolvaneRoomRewardsManager::sTypeIndex, false) == 0)
        return nullptr;
    return Kiv::Gameplay::componentAs<CSolvaneRoomRewardsManager>(found);
}

} // namespace

void ActionRequestRewards::apply()
{
    // Rewards are granted through the server's manager only; elsewhere apply does nothing and the
    // request reaches the server by the packet that replicate sends.
    if (!Kiv::Gameplay::isServer())
        return;
    CSolvaneRoomRewardsManager* manager = roomRewardsManager();
    if (manager)
        manager->requestRewards(mActor.resolve(), mSource, 0);
}

void ActionRequestRewards::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    // An actor that does not resolve is written as id 0 and the request is still sent, unlike the
    // pet link below, which is dropped.
    Kiv::Base::writeU64(packet + 2, mActor.resolve() ? Kiv::Gameplay::actorGuidOf(mActor) : 0);
    Kiv::Base::writeU8(packet + 10, mSource);
    sendRequestToServer(packet, kPacketSize, "PktRequestRewards");
}

void ActionInitializePet::apply()
{
    Kiv::Gameplay::CActor* owner = mActor.resolve();
    Kiv::Gameplay::CActor* pet = mActor2.resolve();
    if (!owner || !pet)
        return;
    // The link component lives on the owner, not on the pet. An existing one is reused and one is
    // created only when missing, which can still fail, hence the second null test.
    auto* link = Kiv::Gameplay::findChild<CPet>(owner);
    if (!link)
        link = Kiv::Gameplay::componentAs<CPet>(Kiv::Gameplay::createComponent(owner, CPet::sTypeIndex));
    if (!link)
        return;
    // An owner keeps its first pet: a repeated call logs an error and leaves the link as it was.
    // The test has to stay ahead of the set below, which would replace the pet.
    if (link->hasPet()) {
        KIV_LOG(Kiv::Base::kLogError, "ActionInitializePet::onExecute - Pet already initialized for player actor: %s",
                "");
        return;
    }
    link->mPet.set(pet);
}

void ActionInitializePet::replicate()
{
    // Both ends must resolve, as in apply, since the packet names both: the owner at offset 2 and
    // the pet at offset 10.
    if (!mActor.resolve() || !mActor2.resolve())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, Kiv::Gameplay::actorGuidOf(mActor));
    Kiv::Base::writeU64(packet + 10, Kiv::Gameplay::actorGuidOf(mActor2));
    Kiv::Gameplay::sendReplicated(-1, mOriginPeer, packet, kPacketSize, "PktInitializePet");
}

} // namespace Kiv::Solvane
