/*
 * Packs a zero-padded text and a channel byte into one fixed-size packet, which replicate builds
 * on the stack and sends.
 */
#include "KivGameplay/Common/Actions/ActionDebugText.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/PacketSink.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Gameplay {

void ActionDebugText::build(uint8_t (&packet)[kPacketSize]) const
{
    std::memset(packet, 0, sizeof(packet));
    Kiv::Base::writeU16(packet, kPacketId);
    // Stopping at 255 leaves the last byte of the zeroed field as terminator.
    const size_t length = std::min<size_t>(mText.size(), kTextField - 1);
    std::memcpy(packet + 2, mText.data(), length);
    packet[2 + kTextField] = mChannel;
}

void ActionDebugText::replicate()
{
    uint8_t packet[kPacketSize];
    build(packet);
    sendPacket(-1, packet, kPacketSize, "PktDebugText");
}

} // namespace Kiv::Gameplay
