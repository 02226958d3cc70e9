// Received bytes through the packet router with a handler on every id: a
// handler must never be given fewer bytes than its packet's size. The first
// byte picks the plain or enciphered codec, the second the accept mask.
#include "FuzzSupport.h"

#include "KivGameplay/Common/Networking/FrameCodec.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Kiv::Gameplay::PacketRouter;

// Each id's registered size, 2 to 41 bytes, fixed for the run.
uint32_t sizeOf(uint16_t id) { return 2 + (uint32_t(id) * 2654435761u >> 16) % 40; }

void checkingHandler(int32_t, const uint8_t* packet, uint32_t length)
{
    uint16_t id;
    std::memcpy(&id, packet, sizeof(id));
    if (length < sizeOf(id))
        std::abort();
    // Reads exactly the packet's size, so that a short payload is seen.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[sizeOf(id)]);
    std::memcpy(copy.get(), packet, sizeOf(id));
}

PacketRouter* gpRouter;
Kiv::Gameplay::FrameCodec* gpEnciphered;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    gpRouter = new PacketRouter();
    for (uint32_t id = 0; id < 65536; ++id)
        gpRouter->registerPacket(uint16_t(id), checkingHandler, ~0u, sizeOf(uint16_t(id)), "Any");
    gpEnciphered = new Kiv::Gameplay::FrameCodec();
    gpEnciphered->setCipher(true, "fuzz-key");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    gpRouter->setCodec(data[0] & 1 ? gpEnciphered : nullptr);
    gpRouter->setAcceptMask(data[1] & 1 ? ~0u : ~0u & ~uint32_t(PacketRouter::kRoleWorld));
    size_t at = 2;
    while (at < size) {
        const uint32_t consumed = gpRouter->receive(0, data + at, uint32_t(size - at));
        if (consumed == 0)
            break;
        if (consumed > size - at)
            std::abort();
        at += consumed;
    }
    return 0;
}
