/*
 * Builds its 259-byte packet by hand: the id at byte 0, the name from byte 2, the mode at byte
 * 258.
 */
#include "KivGameplay/Common/Actions/ActionSignalResponse.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/PacketSink.h"

#include <cstdio>
#include <cstring>

namespace Kiv::Gameplay {

ActionSignalResponse::ActionSignalResponse(uint8_t mode, const char* name, float value) : mMode(mode), mValue(value)
{
    // Always terminates the name, which keeps strlen in replicate at 255 or less.
    std::snprintf(mName, sizeof(mName), "%s", name ? name : "");
}

void ActionSignalResponse::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    // The terminator is not copied; the zero-filled buffer supplies it.
    std::memcpy(packet + 2, mName, std::strlen(mName));
    packet[2 + kNameSize] = mMode;
    sendPacket(-1, packet, kPacketSize, "PktSignalResponse");
}

} // namespace Kiv::Gameplay
