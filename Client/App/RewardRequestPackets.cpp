#include "Client/App/RewardRequestPackets.h"

#include "Common/Actions/RewardArtifactActions.h"

#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ReceivedActions.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Server/ClientOriginPolicy.h"

#include <map>

namespace Kiv::Solvane::RewardRequestPackets {

namespace {

namespace Wire = Kiv::Gameplay::Wire;
using Kiv::Gameplay::CActor;

constexpr uint32_t kSpentCoins = 1;
constexpr uint8_t kBothSets = 2;

struct Request {
    uint16_t mId;
    uint32_t mSize;
    const char* mpName;
};

constexpr Request kRewardObtained{ActionRewardObtained::kPacketId, ActionRewardObtained::kPacketSize,
                                  "PktRewardObtained"};
constexpr Request kRequestRewards{ActionRequestRewards::kPacketId, ActionRequestRewards::kPacketSize,
                                  "PktRequestRewards"};
constexpr Request kRerollRewards{ActionRerollRewards::kPacketId, ActionRerollRewards::kPacketSize,
                                 "PktRerollRewards"};
constexpr Request kSpendCoins{ActionSpendCoins::kPacketId, ActionSpendCoins::kPacketSize, "PktSpendCoins"};
constexpr Request kClaimReward{ActionClaimReward::kPacketId, ActionClaimReward::kPacketSize, "PktClaimReward"};
constexpr Request kMarkCurrencySeen{ActionMarkCurrencySeen::kPacketId, ActionMarkCurrencySeen::kPacketSize,
                                    "PktMarkCurrencySeen"};
constexpr Request kNotifyPlayerActivity{ActionNotifyPlayerActivity::kPacketId,
                                        ActionNotifyPlayerActivity::kPacketSize, "PktNotifyPlayerActivity"};
constexpr Request kMarkArtifactSeen{ActionMarkArtifactSeen::kPacketId, ActionMarkArtifactSeen::kPacketSize,
                                    "PktMarkArtifactSeen"};
constexpr Request kChooseArtifact{ActionChooseArtifact::kPacketId, ActionChooseArtifact::kPacketSize,
                                  "PktChooseArtifact"};

// Frame thread only.
std::map<uint16_t, uint32_t> gDroppedOnClient;

// The player the request names, when the server may carry it out for the
// sender; else null after one Warning line.
CActor* requestingPlayer(const Request& request, int32_t connectionId, const uint8_t* packet, uint32_t length)
{
    if (!packet || length < request.mSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "%s from peer %d dropped: %u bytes, %u expected", request.mpName,
                int(connectionId), unsigned(length), unsigned(request.mSize));
        return nullptr;
    }
    if (!Kiv::Gameplay::isServer()) {
        // Only the server carries requests out (a host keeps its own
        // players' requests and sends none): one that reaches a client is
        // dropped, the first of each kind reported, the rest counted.
        if (gDroppedOnClient[request.mId]++ == 0)
            KIV_LOG(Kiv::Base::kLogWarning,
                    "%s from peer %d dropped: requests are carried out by the server; further ones are counted",
                    request.mpName, int(connectionId));
        return nullptr;
    }
    const uint64_t playerId = Wire::readActor(packet + 2);
    CActor* player = playerId != 0 ? Kiv::Gameplay::findActorByGuid(playerId) : nullptr;
    if (!player) {
        // A player that does not resolve is no fault: the client sends 0
        // for a player of its own it cannot resolve, and its hero's requests
        // still on their way when a switch of game mode ended the hero here
        // name a player that is gone. Dropped, below the Warnings.
        KIV_LOG(Kiv::Base::kLogDebug, "%s from peer %d dropped: player %llx is not in this world", request.mpName,
                int(connectionId), (unsigned long long)playerId);
        return nullptr;
    }
    const Kiv::Gameplay::PeerInfo* sender = Kiv::Gameplay::PeerInfoManager::infoById(connectionId);
    if (!sender || (sender->mActor & Wire::kActorIdMask) != playerId) {
        KIV_LOG(Kiv::Base::kLogWarning, "%s from peer %d dropped: player %llx is not that peer's", request.mpName,
                int(connectionId), (unsigned long long)playerId);
        return nullptr;
    }
    return player;
}

// Carried out here as the server's own, marked as the sender's: what the
// request answers goes out through the actions its apply runs.
void carryOut(Kiv::Gameplay::GameplayAction& action, int32_t connectionId)
{
    Kiv::Gameplay::postReceived(action, connectionId);
}

} // namespace

void receiveRewardObtained(int32_t connectionId, const uint8_t* packet, uint32_t length)
{
    CActor* player = requestingPlayer(kRewardObtained, connectionId, packet, length);
    if (!player)
        return;
    ActionRewardObtained action{ActorRef(player)};
    carryOut(action, connectionId);
}

void receiveRequestRewards(int32_t connectionId, const uint8_t* packet, uint32_t length)
{
    CActor* player = requestingPlayer(kRequestRewards, connectionId, packet, length);
    if (!player)
        return;
    ActionRequestRewards action(ActorRef(player), packet[10]);
    carryOut(action, connectionId);
}

// A free reroll is the second pick of a doubled choice list; no screen asks
// for a whole offer without a die.
void receiveRerollRewards(int32_t connectionId, const uint8_t* packet, uint32_t length)
{
    CActor* player = requestingPlayer(kRerollRewards, connectionId, packet, length);
    if (!player)
        return;
    const uint8_t kind = packet[10];
    const uint8_t free = packet[11];
    if (free != 0 && (kind == 0 || kind == 1)) {
        KIV_LOG(Kiv::Base::kLogWarning, "%s from peer %d dropped: a whole offer is not rerolled for free",
                kRerollRewards.mpName, int(connectionId));
        return;
    }
    ActionRerollRewards action(ActorRef(player), kind, free);
    carryOut(action, connectionId);
}

// The packet carries the integer part of the amount; the server records the
// spend as it records its own player's, and every peer, the sender too,
// takes the server's values.
void receiveSpendCoins(int32_t connectionId, const uint8_t* packet, uint32_t length)
{
    CActor* player = requestingPlayer(kSpendCoins, connectionId, packet, length);
    if (!player)
        return;
    if (!PlayerInfo::find(player)) {
        KIV_LOG(Kiv::Base::kLogWarning, "%s from peer %d dropped: its player has no player info", kSpendCoins.mpName,
                int(connectionId));
        return;
    }
    const float amount = float(Kiv::Base::readU16(packet + 10));
    ActionIncPlayerStatField(ActorRef(player), kSpentCoins, kBothSets, 0, amount).execute(false);
}

// argA travels as its low byte, argC as its low 16 bits.
void receiveClaimReward(int32_t connectionId, const uint8_t* packet, uint32_t length)
{
    CActor* player = requestingPlayer(kClaimReward, connectionId, packet, length);
    if (!player)
        return;
    ActionClaimReward action(ActorRef(player), packet[10], int32_t(packet[11]),
                             int32_t(Kiv::Base::readU32(packet + 12)), int32_t(Kiv::Base::readU16(packet + 16)));
    carryOut(action, connectionId);
}

// The server keeps which currencies the player has seen.
void receiveMarkCurrencySeen(int32_t connectionId, const uint8_t* packet, uint32_t length)
{
    CActor* player = requestingPlayer(kMarkCurrencySeen, connectionId, packet, length);
    if (!player)
        return;
    ActionMarkCurrencySeen action(ActorRef(player), int32_t(Kiv::Base::readU32(packet + 10)));
    carryOut(action, connectionId);
}

// A seen mark. The server takes it from a client for the sender's own
// player only; a client takes the mark the server made for a player (the
// host's closing of its artifacts screen) as it comes: a mark once set stays
// set, so a repeated one changes nothing.
void receiveMarkArtifactSeen(int32_t connectionId, const uint8_t* packet, uint32_t length)
{
    if (!Kiv::Gameplay::isServer()) {
        if (!packet || length < kMarkArtifactSeen.mSize) {
            KIV_LOG(Kiv::Base::kLogWarning, "%s from peer %d dropped: %u bytes, %u expected", kMarkArtifactSeen.mpName,
                    int(connectionId), unsigned(length), unsigned(kMarkArtifactSeen.mSize));
            return;
        }
        ActionMarkArtifactSeen action(Kiv::Gameplay::receivedActor(packet + 2), Kiv::Base::readU32(packet + 10),
                                      packet[14]);
        Kiv::Gameplay::postReceived(action, connectionId);
        return;
    }
    CActor* player = requestingPlayer(kMarkArtifactSeen, connectionId, packet, length);
    if (!player)
        return;
    ActionMarkArtifactSeen action(ActorRef(player), Kiv::Base::readU32(packet + 10), packet[14]);
    carryOut(action, connectionId);
}

// A player busy in a menu is not idle: the server's idle check reads it.
void receiveNotifyPlayerActivity(int32_t connectionId, const uint8_t* packet, uint32_t length)
{
    CActor* player = requestingPlayer(kNotifyPlayerActivity, connectionId, packet, length);
    if (!player)
        return;
    ActionNotifyPlayerActivity action{ActorRef(player)};
    carryOut(action, connectionId);
}

// The artifact the player carries into the run (0 takes it off); the
// server checks that the player holds it.
void receiveChooseArtifact(int32_t connectionId, const uint8_t* packet, uint32_t length)
{
    CActor* player = requestingPlayer(kChooseArtifact, connectionId, packet, length);
    if (!player)
        return;
    ActionChooseArtifact action(ActorRef(player), Kiv::Base::readU32(packet + 10),
                                int32_t(Kiv::Base::readU32(packet + 14)));
    carryOut(action, connectionId);
}

uint32_t droppedOnClient(uint16_t packetId)
{
    const auto found = gDroppedOnClient.find(packetId);
    return found == gDroppedOnClient.end() ? 0 : found->second;
}

void allowClientRequests(Kiv::Gameplay::ClientOriginPolicy& policy)
{
    using Rule = Kiv::Gameplay::ClientOriginPolicy::Rule;
    for (const Request& request : {kRewardObtained, kRequestRewards, kRerollRewards, kSpendCoins, kClaimReward,
                                   kMarkCurrencySeen, kNotifyPlayerActivity, kChooseArtifact})
        policy.addRow(request.mId, Rule::kOwnRequestAt2, request.mSize);
}

} // namespace Kiv::Solvane::RewardRequestPackets
