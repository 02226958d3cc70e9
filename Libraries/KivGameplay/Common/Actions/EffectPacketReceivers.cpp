/*
 * Turns incoming effect packets into actions: the handlers read little-endian fields at fixed byte
 * offsets, counted from the packet's start with its two-byte id included, then build the action on
 * the stack and post it before returning. They are reached through the router once
 * registerEffectPacketReceivers has tied them to their packet ids. They call post directly, so the
 * connection id goes unused and no origin peer is recorded.
 */
#include "KivGameplay/Common/Actions/EffectPacketReceivers.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Actions/ActionSetLevelMeshShaderParam.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Actions/ReceivedActions.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

#include <string>

namespace Kiv::Gameplay {

void receiveShowFlyoutText(int32_t, const uint8_t* packet, uint32_t)
{
    ActionShowFlyoutText action(receivedActor(packet + 2),
                                int32_t(Kiv::Base::readU32(packet + 18)), packet[22], false);
    action.post(true, true);
}

void receiveSetLevelMeshShaderParam(int32_t, const uint8_t* packet, uint32_t)
{
    const uint32_t mesh = Kiv::Base::readU32(packet + 2);
    const auto parameter = int32_t(Kiv::Base::readU32(packet + 6));
    const uint8_t index = packet[27];
    if (index != ActionSetLevelMeshShaderParam::kValueForm) {
        ActionSetLevelMeshShaderParam action(mesh, parameter, index);
        action.post(true, true);
        return;
    }
    // The count is signed on the wire; the packet holds four values.
    const auto count = int8_t(packet[26]);
    // A count byte of 0xFF reads as -1 and keeps nothing, while 7 keeps four. The values lie at
    // 10, 14, 18 and 22, so a fifth read would start on the count byte itself.
    const uint32_t kept = count <= 0 ? 0u : (count > 4 ? 4u : uint32_t(count));
    uint32_t values[ActionSetLevelMeshShaderParam::kMaxValues] = {};
    for (uint32_t i = 0; i < kept; ++i)
        values[i] = Kiv::Base::readU32(packet + 10 + 4 * i);
    ActionSetLevelMeshShaderParam action(mesh, parameter, kept, values);
    action.post(true, true);
}

void receivePlaySoundResponse(int32_t, const uint8_t* packet, uint32_t)
{
    const std::string text = Wire::readFixedText(packet + 2, 128);
    ActionPlaySoundResponse action(text.c_str(), nullptr, Kiv::Base::readF32(packet + 134),
                                   Kiv::Base::readF32(packet + 138));
    // Has to be set before post, which hands the action on at once.
    action.mContextHash = Kiv::Base::readU32(packet + 130);
    action.post(true, true);
}

void registerEffectPacketReceivers(PacketRouter& router)
{
    const auto add = [&router](const PacketLayout& layout, PacketHandler handler) {
        router.registerPacket(layout.mId, handler, PacketRouter::kRoleWorld, layout.mSize, layout.mpName);
    };
    add(Packets::kShowFlyoutText, &receiveShowFlyoutText);
    add(Packets::kSetLevelMeshShaderParam, &receiveSetLevelMeshShaderParam);
    add(Packets::kPlaySoundResponse, &receivePlaySoundResponse);
}

} // namespace Kiv::Gameplay
