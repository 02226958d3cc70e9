/*
 * Turns the server's camera packets into camera actions and posts them. Each receiver reads its
 * fields at fixed byte offsets, starting at byte 2, builds the matching action and posts it at
 * once; only the animation packet carries data of variable length, which is checked and inflated
 * first. registerCameraPacketReceivers connects the receivers to the router by packet id and must
 * run before such packets can arrive here.
 */
#include "KivGameplay/Client/Networking/CameraPacketReceivers.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Zip/Zip.h"
#include "KivGameplay/Client/Camera/CameraActions.h"
#include "KivGameplay/Common/Actions/ReceivedActions.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

#include <bit>
#include <memory>
#include <new>

namespace Kiv::Gameplay {

namespace {

using Kiv::Base::readU32;

// Reinterprets the four bytes as a float without converting the number: 0x3f800000 becomes 1.0.
float readF32(const uint8_t* at) { return std::bit_cast<float>(readU32(at)); }

Kiv::Math::Vector3 readF32x3(const uint8_t* at) { return {readF32(at), readF32(at + 4), readF32(at + 8)}; }

// Returns nothing, so a receiver can log the reason and leave in a single return statement.
void dropAnimate(const char* why, uint32_t compressed, uint32_t uncompressed)
{
    Kiv::Base::logMessage(Kiv::Base::kLogWarning, __FILE__, __LINE__,
                          "PktCameraAnimate dropped: %s (compressed %u, uncompressed %u)", why, unsigned(compressed),
                          unsigned(uncompressed));
}

// 2 i8, 3 i8, 4 byte, 5 u32 compressed length C, 9 u32 uncompressed length
// U, 13 C bytes of zlib data holding U / 80 keyframes.
void receiveCameraAnimate(int32_t, const uint8_t* packet, uint32_t length)
{
    constexpr uint32_t kHeader = Packets::kCameraAnimate.mSize;
    const uint32_t compressed = readU32(packet + 5);
    const uint32_t uncompressed = readU32(packet + 9);
    // Comparing with the room left avoids the sum kHeader + compressed, which could wrap around
    // for a huge length. The subtraction is unsigned, so length must be at least kHeader. With a
    // header of 13 and a length of 100, up to 87 bytes of data pass.
    if (compressed > length - kHeader)
        return dropAnimate("data past the packet", compressed, uncompressed);
    // Checked before the allocation, so the length in the packet cannot ask for more than the
    // limit. With 80-byte keyframes, 240 gives three and 200 is dropped; 0 passes as an animation
    // without keyframes.
    if (uncompressed % ActionCameraAnimate::kKeyframeSize != 0 || uncompressed > kMaxCameraKeyframeBytes)
        return dropAnimate("bad keyframe length", compressed, uncompressed);
    // A failed allocation gives null instead of throwing and is dropped below with the same
    // message as bad data. A zero length still gets one byte of storage.
    std::unique_ptr<uint8_t[]> keyframes(new (std::nothrow) uint8_t[uncompressed ? uncompressed : 1]);
    // Goes in as the room in the buffer and comes back as the length written, so data that
    // inflates to less than announced is caught too.
    uint32_t inflated = uncompressed;
    if (!keyframes || !Kiv::Base::zUncompress(keyframes.get(), inflated, packet + kHeader, compressed) ||
        inflated != uncompressed)
        return dropAnimate("data does not inflate to its length", compressed, uncompressed);
    // The action gets a plain pointer into a buffer that is freed when this receiver returns, so
    // nothing may read the keyframes through it after that. The cast restores the sign of the
    // first byte: 0xff is -1.
    ActionCameraAnimate action(int8_t(packet[2]), packet[3], packet[4] != 0,
                               uncompressed / ActionCameraAnimate::kKeyframeSize, keyframes.get());
    action.post(true, true);
}

// 2 actor, 10 flags: bit 0 follow without an actor, bit 1 the action's flag.
void receiveCameraFollowActor(int32_t, const uint8_t* packet, uint32_t)
{
    const uint8_t flags = packet[10];
    const bool instant = (flags & 2) != 0;
    // With bit 0 set, the actor bytes 2 to 9 are not read at all. Flags of 3 therefore follow no
    // actor, with the action's flag on.
    if (flags & 1) {
        ActionCameraFollowActor action(instant);
        action.post(true, true);
        return;
    }
    ActionCameraFollowActor action(receivedActor(packet + 2), instant);
    action.post(true, true);
}

// 2 actor, 10 three f32, 22 three f32, 34 f32, 38 flags (bits 0, 1, 2).
void receiveCameraRotate(int32_t, const uint8_t* packet, uint32_t)
{
    const uint8_t flags = packet[38];
    // The arguments do not follow the order in the packet: each vector is followed by its flag
    // bits from byte 38, and the float at 34 comes last.
    ActionCameraRotate action(receivedActor(packet + 2), readF32x3(packet + 10), (flags & 1) != 0, readF32x3(packet + 22),
                              (flags & 2) != 0, (flags & 4) != 0, readF32(packet + 34));
    action.post(true, true);
}

// 2 actor, 10/14/18 f32, 22 byte, 23 bit 0 flag.
void receiveCameraShakeRandom(int32_t, const uint8_t* packet, uint32_t)
{
    // The flag and the byte at the packet's end come before the three floats here, so a change to
    // the layout has to be matched argument by argument.
    ActionCameraShakeRandom action(receivedActor(packet + 2), (packet[23] & 1) != 0, packet[22], readF32(packet + 10),
                                   readF32(packet + 14), readF32(packet + 18));
    action.post(true, true);
}

// 2 actor, 10 f32, 14 f32, 18 three f32, 30 byte, 31 bit 0 flag.
void receiveCameraShakeRecoil(int32_t, const uint8_t* packet, uint32_t)
{
    // The vector at 18 is passed first and the floats at 10 and 14 last; swapping them would still
    // compile.
    ActionCameraShakeRecoil action(receivedActor(packet + 2), readF32x3(packet + 18), (packet[31] & 1) != 0, packet[30],
                                   readF32(packet + 10), readF32(packet + 14));
    action.post(true, true);
}

// 2 actor, 10 f32, 14 f32, 18 i8, 19 i8, 20 bit 0 flag.
void receiveCameraZoom(int32_t, const uint8_t* packet, uint32_t)
{
    // Byte 18 is signed, so 0xfe arrives as -2, while byte 19 is passed as it is read.
    ActionCameraZoom action(receivedActor(packet + 2), int8_t(packet[18]), packet[19], (packet[20] & 1) != 0,
                            readF32(packet + 10), readF32(packet + 14));
    action.post(true, true);
}

// Takes id, size and name from one layout, so they cannot be mixed up between packets, and gives
// each the same world role.
void add(PacketRouter& router, const PacketLayout& layout, PacketHandler handler)
{
    router.registerPacket(layout.mId, handler, PacketRouter::kRoleWorld, layout.mSize, layout.mpName);
}

} // namespace

void registerCameraPacketReceivers(PacketRouter& router)
{
    add(router, Packets::kCameraAnimate, &receiveCameraAnimate);
    add(router, Packets::kCameraFollowActor, &receiveCameraFollowActor);
    add(router, Packets::kCameraRotate, &receiveCameraRotate);
    add(router, Packets::kCameraShakeRandom, &receiveCameraShakeRandom);
    add(router, Packets::kCameraShakeRecoil, &receiveCameraShakeRecoil);
    add(router, Packets::kCameraZoom, &receiveCameraZoom);
}

} // namespace Kiv::Gameplay
