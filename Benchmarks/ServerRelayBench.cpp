// The server's relay of one 26-byte move to 63 peers (one encode, the frame
// queued on each connection, then each connection's send) against 63 plain
// send() calls of the same encoded frame on the same sockets.
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/FrameCodec.h"
#include "KivGameplay/Server/GameServer.h"
#include "KivGameplay/Server/ServerConnection.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Kiv::Gameplay::FrameCodec;
using Kiv::Gameplay::GameServer;
using Kiv::Gameplay::ServerConnection;

constexpr int kPeers = 63;
// Unread bytes pile up on each reader for this many relays. The sockets do not block, so a send
// that finds its buffer full fails at once instead of waiting for a drain.
constexpr int kBatch = 1000; // relays between two drains of the receiving ends
constexpr const char kKey[] = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

struct Peers {
    std::vector<std::unique_ptr<ServerConnection>> mConnections;
    std::vector<int> mReaders;

    Peers()
    {
        for (int i = 0; i < kPeers; ++i) {
            int pair[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair) != 0)
                break;
            auto connection = std::make_unique<ServerConnection>(pair[0]);
            // Ids run from 1 to 63, so no connection carries the 0 that the relay passes to
            // fanOut.
            connection->mId = i + 1;
            connection->mStage = ServerConnection::Stage::kJoined;
            mConnections.push_back(std::move(connection));
            mReaders.push_back(pair[1]);
        }
    }
    ~Peers()
    {
        // The connections go while their peer ends are still open; the readers are bare
        // descriptors and have to be closed by hand.
        mConnections.clear();
        for (int reader : mReaders)
            ::close(reader);
    }
    void drain()
    {
        uint8_t sink[65536];
        for (int reader : mReaders) {
            // Ends when recv answers -1 on an empty socket. That relies on SOCK_NONBLOCK, which
            // socketpair gives to both ends; a blocking reader would hang here.
            while (::recv(reader, sink, sizeof(sink), 0) > 0) {
            }
        }
    }
};

void movePacket(uint8_t (&packet)[26])
{
    for (uint8_t& byte : packet)
        byte = 0;
    // Bytes 0 and 1 hold 18, the last four (22 to 25) hold 7, and the rest stay zero.
    Kiv::Base::writeU16(packet, 18);
    Kiv::Base::writeU32(packet + 22, 7);
}

void BM_RelayMoveTo63Peers(benchmark::State& state)
{
    FrameCodec codec;
    codec.setCipher(true, kKey);
    Peers peers;
    uint8_t packet[26];
    movePacket(packet);
    int sinceDrain = 0;
    for (auto _ : state) {
        GameServer::fanOut(codec, packet, sizeof(packet), 0, peers.mConnections);
        for (auto& connection : peers.mConnections)
            connection->flush();
        if (++sinceDrain == kBatch) {
            state.PauseTiming();
            peers.drain();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    // One item is a whole relay to the peers, not one send.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RelayMoveTo63Peers);

void BM_PlainSendTo63Peers(benchmark::State& state)
{
    FrameCodec codec;
    codec.setCipher(true, kKey);
    Peers peers;
    uint8_t packet[26];
    movePacket(packet);
    uint8_t frame[64];
    uint32_t total = 0;
    // Encoded once, outside the loop, so the timed part is the bare sends, while the relay above
    // also pays for one encode per iteration.
    codec.encode(packet, sizeof(packet), frame, total);
    int sinceDrain = 0;
    for (auto _ : state) {
        for (auto& connection : peers.mConnections)
            benchmark::DoNotOptimize(::send(connection->descriptor(), frame, total, MSG_NOSIGNAL));
        if (++sinceDrain == kBatch) {
            state.PauseTiming();
            peers.drain();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainSendTo63Peers);

} // namespace
