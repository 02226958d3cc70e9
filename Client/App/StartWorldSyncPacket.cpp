/*
 * Sends and receives the packet that lets a joining client take world traffic. The receiver stores
 * the sender's clock in the live session and then opens the router to the world role; the join
 * path sends the game mode first and this packet last. The clock travels as the raw bits of a
 * float behind the 2-byte id.
 */
#include "Client/App/StartWorldSyncPacket.h"

#include "Common/Actions/MatchActions.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"

#include <bit>

namespace Kiv::Solvane {

using Kiv::Gameplay::PacketRouter;

// 2 f32 the sender's clock in seconds. Without a game session the gate
// stays closed.
void receiveStartWorldSync(int32_t, const uint8_t* packet, uint32_t)
{
    Kiv::Gameplay::CGameSession* session = Kiv::Gameplay::CGameSession::findLive();
    if (!session)
        return;
    session->setWorldSyncTime(std::bit_cast<float>(Kiv::Base::readU32(packet + 2)));
    PacketRouter& router = PacketRouter::instance();
    // Added by OR, so the roles already accepted stay accepted.
    router.setAcceptMask(router.acceptMask() | PacketRouter::kRoleWorld);
}

void sendStartWorldSync(int32_t target, float clockSeconds)
{
    uint8_t packet[kStartWorldSyncSize] = {};
    Kiv::Base::writeU16(packet, kStartWorldSyncId);
    // A clock of 1.0 has the bits 0x3f800000 and goes out as 00 00 80 3f.
    Kiv::Base::writeU32(packet + 2, std::bit_cast<uint32_t>(clockSeconds));
    Kiv::Gameplay::sendPacket(target, packet, sizeof(packet), kStartWorldSyncName);
}

void sendJoinWorldSync(int32_t target, uint32_t modeDefinitionId, uint64_t levelWorldId, float clockSeconds)
{
    uint8_t mode[ActionGameModeCreate::kPacketSize] = {};
    ActionGameModeCreate::writePacket(mode, levelWorldId, modeDefinitionId);
    Kiv::Gameplay::sendPacket(target, mode, sizeof(mode), "PktGameModeCreate");
    sendStartWorldSync(target, clockSeconds);
}

} // namespace Kiv::Solvane
