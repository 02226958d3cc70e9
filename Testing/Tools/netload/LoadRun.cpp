// The load run: N clients join, then for the run's seconds each sends a
// "PktMoveTo" for its own actor every 100 ms (a per-sender sequence number in
// its u32 field) and a ping every 2 s. Every client must receive every other
// client's moves exactly once and in order, never its own, and every ping's
// echo; when they fill the server (as many as its max_peers), one more
// client must then be refused.
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Server/ServerSettings.h"
#include "Testing/Tools/netload/NetloadCommon.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace Kiv::Testing::Netload {

namespace {

constexpr double kMoveInterval = 0.1;
constexpr double kPingInterval = 2.0;
constexpr double kJoinSeconds = 20.0;
constexpr double kDrainSeconds = 2.0;
constexpr uint16_t kMoveTo = 18;
constexpr uint16_t kPing = 97;

struct LoadClient {
    ProtocolClient mNet;
    std::string mUuid;
    uint64_t mActor = 0;
    uint32_t mSent = 0;
    double mNextMove = 0.0;
    double mNextPing = 0.0;
    std::unordered_map<uint64_t, uint32_t> mNextSequence; // by sender actor
    std::deque<float> mPendingPings;
};

struct Totals {
    uint64_t mRelayed = 0;
    uint64_t mLost = 0;
    uint64_t mDuplicates = 0;
    uint64_t mMisrouted = 0;
    uint64_t mDisconnects = 0;
    uint64_t mPings = 0;
    uint64_t mBadEchoes = 0;
    std::vector<double> mRoundTrips;
};

void readInbox(LoadClient& client, double start, Totals& totals)
{
    while (!client.mNet.inbox().empty()) {
        const ProtocolClient::Packet packet = std::move(client.mNet.inbox().front());
        client.mNet.inbox().pop_front();
        const uint16_t id = ProtocolClient::idOf(packet);
        if (id == kMoveTo && packet.size() >= 26) {
            const uint64_t sender = Kiv::Gameplay::Wire::readActor(packet.data() + 2);
            if (sender == client.mActor) {
                ++totals.mMisrouted;
                continue;
            }
            const uint32_t sequence = Kiv::Base::readU32(packet.data() + 22);
            uint32_t& expected = client.mNextSequence[sender];
            if (sequence < expected) {
                ++totals.mDuplicates;
            } else {
                totals.mLost += sequence - expected;
                expected = sequence + 1;
                ++totals.mRelayed;
            }
        } else if (id == kPing && packet.size() >= 6) {
            const float stamp = std::bit_cast<float>(Kiv::Base::readU32(packet.data() + 2));
            if (client.mPendingPings.empty() || client.mPendingPings.front() != stamp) {
                ++totals.mBadEchoes;
                continue;
            }
            client.mPendingPings.pop_front();
            totals.mRoundTrips.push_back((secondsNow() - start - double(stamp)) * 1000.0);
        }
    }
}

void waitForInput(std::vector<std::unique_ptr<LoadClient>>& clients)
{
    std::vector<pollfd> descriptors;
    for (auto& client : clients) {
        if (client->mNet.isOpen())
            descriptors.push_back({client->mNet.descriptor(), POLLIN, 0});
    }
    ::poll(descriptors.data(), nfds_t(descriptors.size()), 1);
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

} // namespace

int runLoad(const Options& options)
{
    Secrets secrets;
    if (!options.mPort || !loadSecrets(options, secrets)) {
        std::fprintf(stderr, "netload: needs --port and valid secrets\n");
        return 2;
    }
    // The server's player limit, from the settings it was given (--config)
    // or its default.
    Kiv::Gameplay::ServerSettings server;
    std::string why;
    if (!Kiv::Gameplay::loadServerSettings(options.mConfig.c_str(), server, why)) {
        std::fprintf(stderr, "netload: the settings of --config are not valid: %s\n", why.c_str());
        return 2;
    }
    const uint32_t maxPeers = uint32_t(server.mMaxPeers);
    if (options.mClients > maxPeers) {
        if (!options.mConfig.empty()) {
            std::printf("netload: FAIL --clients %u is more than the server's max_peers=%u (from %s): only %u can "
                        "join\n",
                        options.mClients, maxPeers, options.mConfig.c_str(), maxPeers);
            return 2;
        }
        std::printf("netload: warning: --clients %u is more than the default max_peers=%u: a server without "
                    "max_peers of at least %u in its [Server] settings refuses the rest (give its --config)\n",
                    options.mClients, maxPeers, options.mClients);
    }
    const uint32_t run = uint32_t(::getpid());
    std::vector<std::unique_ptr<LoadClient>> clients;
    for (uint32_t i = 0; i < options.mClients; ++i) {
        auto client = std::make_unique<LoadClient>();
        client->mUuid = uuidFor(run, i);
        if (!client->mNet.connect(options.mHost.c_str(), options.mPort, secrets.mKey)
            || !client->mNet.sendHello(client->mUuid, "netload", secrets.mSignature, "1")) {
            std::printf("netload: FAIL client %u could not connect\n", i);
            return 1;
        }
        clients.push_back(std::move(client));
    }

    // Joined when every client knows every client's actor.
    std::unordered_map<std::string, uint64_t> actors;
    const double joinEnd = secondsNow() + kJoinSeconds;
    uint32_t joined = 0;
    while (secondsNow() < joinEnd) {
        waitForInput(clients);
        bool all = true;
        joined = 0;
        for (auto& client : clients) {
            client->mNet.poll();
            if (!client->mActor)
                client->mActor = boundActor(client->mNet, client->mUuid);
            joined += client->mActor ? 1 : 0;
            for (auto& other : clients) {
                if (!boundActor(client->mNet, other->mUuid)) {
                    all = false;
                    break;
                }
            }
        }
        if (all)
            break;
    }
    if (joined != options.mClients) {
        // A client closed before any answer was refused: the server is full.
        uint32_t refused = 0;
        for (auto& client : clients)
            refused += client->mNet.closedByPeer() && client->mNet.bytesReceived() == 0 ? 1 : 0;
        std::printf("netload: FAIL joined=%u of %u before the time-out", joined, options.mClients);
        if (refused)
            std::printf("; %u refused without an answer: the server takes fewer players (its max_peers)", refused);
        std::printf("\n");
        return 1;
    }
    for (auto& client : clients)
        client->mNet.inbox().clear();

    Totals totals;
    const double start = secondsNow();
    const double end = start + options.mSeconds;
    for (size_t i = 0; i < clients.size(); ++i) {
        clients[i]->mNextMove = start + kMoveInterval * double(i) / double(clients.size());
        clients[i]->mNextPing = start + kPingInterval * double(i) / double(clients.size());
    }
    bool sending = true;
    while (true) {
        const double current = secondsNow();
        if (sending && current >= end)
            sending = false;
        if (!sending && current >= end + kDrainSeconds)
            break;
        for (auto& client : clients) {
            if (!client->mNet.isOpen())
                continue;
            if (sending && current >= client->mNextMove) {
                client->mNet.send(makeMoveTo(client->mActor, client->mSent++));
                client->mNextMove += kMoveInterval;
            }
            if (sending && current >= client->mNextPing) {
                const float stamp = float(current - start);
                client->mPendingPings.push_back(stamp);
                client->mNet.send(makePing(stamp));
                ++totals.mPings;
                client->mNextPing += kPingInterval;
            }
        }
        waitForInput(clients);
        for (auto& client : clients) {
            if (client->mNet.isOpen() && !client->mNet.poll())
                ++totals.mDisconnects;
            readInbox(*client, start, totals);
        }
    }

    uint64_t sent = 0;
    uint64_t unanswered = 0;
    for (auto& client : clients) {
        sent += client->mSent;
        unanswered += client->mPendingPings.size();
        for (auto& other : clients) {
            if (other.get() == client.get())
                continue;
            const auto found = client->mNextSequence.find(other->mActor);
            const uint32_t got = found == client->mNextSequence.end() ? 0 : found->second;
            if (got < other->mSent)
                totals.mLost += other->mSent - got;
        }
    }

    // One client more than the server takes is refused: closed, nothing said.
    // Only a full server refuses it.
    ProtocolClient extra;
    bool refused = false;
    const bool full = options.mClients == maxPeers;
    if (!full)
        std::printf("netload: the server is not full (%u of max_peers=%u): the extra client is not tried\n",
                    options.mClients, maxPeers);
    if (full && extra.connect(options.mHost.c_str(), options.mPort, secrets.mKey)) {
        extra.sendHello(uuidFor(run, options.mClients), "netload", secrets.mSignature, "1");
        const double refuseEnd = secondsNow() + 3.0;
        while (secondsNow() < refuseEnd && extra.poll())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        refused = extra.closedByPeer() && extra.bytesReceived() == 0;
    }

    std::printf("netload: joined=%u sent=%llu relayed=%llu lost=%llu duplicates=%llu misrouted=%llu "
                "disconnects=%llu pings=%llu unanswered=%llu bad_echoes=%llu rtt_p50_ms=%.1f rtt_p99_ms=%.1f "
                "extra=%s\n",
                joined, (unsigned long long)sent, (unsigned long long)totals.mRelayed,
                (unsigned long long)totals.mLost, (unsigned long long)totals.mDuplicates,
                (unsigned long long)totals.mMisrouted, (unsigned long long)totals.mDisconnects,
                (unsigned long long)totals.mPings, (unsigned long long)unanswered,
                (unsigned long long)totals.mBadEchoes, percentile(totals.mRoundTrips, 0.5),
                percentile(totals.mRoundTrips, 0.99), !full ? "not-tried" : refused ? "refused" : "NOT-REFUSED");
    const bool ok = totals.mLost == 0 && totals.mDuplicates == 0 && totals.mMisrouted == 0
        && totals.mDisconnects == 0 && unanswered == 0 && totals.mBadEchoes == 0 && (refused || !full) && sent > 0;
    std::printf("netload: %s\n", ok ? "ok" : "FAIL");
    return ok ? 0 : 1;
}

} // namespace Kiv::Testing::Netload
