// The router's receive and dispatch of 100,000 enciphered 26-byte frames
// against the codec's decode alone plus a direct call of the same handler.
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/FrameCodec.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kFrames = 100000;
constexpr uint32_t kPacketSize = 26;
constexpr uint16_t kPacketId = 18;
constexpr const char kKey[] = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

uint64_t gSum = 0;

// Reads bytes 22 to 25, the last four of a 26-byte packet, and byte 2, the first after the id. It
// ignores the length, so a shorter packet must not reach it.
void handler(int32_t, const uint8_t* packet, uint32_t)
{
    gSum += Kiv::Base::readU32(packet + 22) + packet[2];
}

// Encodes the stream on the first call and returns that same stream from then on, whatever codec a
// later call passes. Both benchmarks must therefore set the same key.
const std::vector<uint8_t>& frames(const Kiv::Gameplay::FrameCodec& codec)
{
    static const std::vector<uint8_t> stream = [&] {
        std::vector<uint8_t> bytes;
        uint8_t packet[kPacketSize];
        uint8_t frame[64];
        for (int i = 0; i < kFrames; ++i) {
            for (uint32_t b = 0; b < kPacketSize; ++b)
                packet[b] = uint8_t(i * 31 + b);
            // Has to follow the fill, because it replaces bytes 0 and 1. The other bytes stay (i *
            // 31 + b) mod 256, so byte 2 is 2 in frame 0 and 33 in frame 1.
            Kiv::Base::writeU16(packet, kPacketId);
            uint32_t total = 0;
            codec.encode(packet, kPacketSize, frame, total);
            bytes.insert(bytes.end(), frame, frame + total);
        }
        return bytes;
    }();
    return stream;
}

void BM_RouterReceiveAndDispatch(benchmark::State& state)
{
    // Declared before the router, which is given its address, so that the codec is destroyed after
    // it.
    Kiv::Gameplay::FrameCodec codec;
    codec.setCipher(true, kKey);
    Kiv::Gameplay::PacketRouter router;
    router.setCodec(&codec);
    router.registerPacket(kPacketId, handler, Kiv::Gameplay::PacketRouter::kRoleWorld, kPacketSize, "PktMoveTo");
    const std::vector<uint8_t>& stream = frames(codec);
    for (auto _ : state) {
        uint32_t at = 0;
        while (at < stream.size())
            at += router.receive(0, stream.data() + at, uint32_t(stream.size() - at));
        benchmark::DoNotOptimize(gSum);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_DecodeAndDirectCall(benchmark::State& state)
{
    Kiv::Gameplay::FrameCodec codec;
    codec.setCipher(true, kKey);
    const std::vector<uint8_t>& stream = frames(codec);
    uint8_t packet[64];
    for (auto _ : state) {
        // The return value steps through the enciphered stream, while length receives the packet's
        // size for the handler.
        uint32_t at = 0;
        while (at < stream.size()) {
            uint32_t length = 0;
            at += codec.decode(stream.data() + at, uint32_t(stream.size() - at), packet, &length);
            handler(0, packet, length);
        }
        benchmark::DoNotOptimize(gSum);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

} // namespace

BENCHMARK(BM_RouterReceiveAndDispatch);
BENCHMARK(BM_DecodeAndDirectCall);
