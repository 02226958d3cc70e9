// The abuse table: clients that break the protocol, one case at a time,
// while a well-behaved bystander stays joined. Each case must leave the
// bystander connected and receiving nothing it should not.
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Server/ConnectionAdmission.h"
#include "Testing/Tools/netload/NetloadCommon.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Kiv::Testing::Netload {

namespace {

constexpr uint16_t kMoveTo = 18;

// The bystander pings every 2 s while the cases run, so the server's idle
// time-out never reaches it.
ProtocolClient* gBystander = nullptr;
double gLastPing = 0.0;

// Polls the clients for `seconds`, or until `done` holds.
bool pollFor(std::initializer_list<ProtocolClient*> clients, double seconds, const std::function<bool()>& done = {})
{
    const double end = secondsNow() + seconds;
    while (secondsNow() < end) {
        if (gBystander && secondsNow() - gLastPing > 2.0) {
            gBystander->send(makePing(1.0f));
            gLastPing = secondsNow();
        }
        for (ProtocolClient* client : clients)
            client->poll();
        if (done && done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool hasPacket(ProtocolClient& client, uint16_t id)
{
    for (const auto& packet : client.inbox()) {
        if (ProtocolClient::idOf(packet) == id)
            return true;
    }
    return false;
}

// Opens up to `count` connections that never speak (fewer when this
// process has no more descriptors); their descriptors.
std::vector<int> openSilent(const Options& options, uint32_t count)
{
    std::vector<int> descriptors;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options.mPort);
    if (inet_pton(AF_INET, options.mHost.c_str(), &address.sin_addr) != 1)
        return descriptors;
    for (uint32_t i = 0; i < count; ++i) {
        const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (descriptor < 0)
            break;
        ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        descriptors.push_back(descriptor);
    }
    return descriptors;
}

} // namespace

int runAbuse(const Options& options)
{
    Secrets secrets;
    if (!options.mPort || !loadSecrets(options, secrets)) {
        std::fprintf(stderr, "netload: needs --port and valid secrets\n");
        return 2;
    }
    const uint32_t run = uint32_t(::getpid());
    uint32_t next = 0;
    int failures = 0;
    auto report = [&failures](const char* name, bool ok, const char* detail) {
        std::printf("abuse: %s %s%s%s\n", name, ok ? "ok" : "FAIL", ok ? "" : " ", ok ? "" : detail);
        std::fflush(stdout);
        failures += ok ? 0 : 1;
    };

    ProtocolClient bystander;
    const uint64_t bystanderActor = joinClient(bystander, options, secrets, uuidFor(run, next++), 5.0);
    if (!bystanderActor) {
        std::printf("abuse: FAIL the bystander could not join\n");
        return 1;
    }
    gBystander = &bystander;
    gLastPing = secondsNow();
    auto bystanderQuiet = [&bystander]() {
        for (const auto& packet : bystander.inbox()) {
            const uint16_t id = ProtocolClient::idOf(packet);
            if (id != 97 && id != 1 && id != 2 && id != 4 && id != 6)
                return false;
        }
        return true;
    };

    {
        ProtocolClient silent;
        silent.connect(options.mHost.c_str(), options.mPort, secrets.mKey);
        const double start = secondsNow();
        pollFor({&silent, &bystander}, 7.0, [&] { return silent.closedByPeer(); });
        const double waited = secondsNow() - start;
        report("silence", silent.closedByPeer() && waited >= 3.5 && waited <= 6.0, "not closed after 4-5 s");
    }
    {
        ProtocolClient early;
        early.connect(options.mHost.c_str(), options.mPort, secrets.mKey);
        early.send(makePing(2.0f));
        pollFor({&early, &bystander}, 2.0, [&] { return early.closedByPeer(); });
        report("non-hello-first", early.closedByPeer() && early.bytesReceived() == 0, "not closed, or answered");
    }
    {
        ProtocolClient twice;
        const std::string uuid = uuidFor(run, next++);
        const bool joined = joinClient(twice, options, secrets, uuid, 3.0) != 0;
        twice.sendHello(uuidFor(run, next++), "netload", secrets.mSignature, "1");
        pollFor({&twice, &bystander}, 2.0, [&] { return twice.closedByPeer(); });
        report("second-hello", joined && twice.closedByPeer(), "not closed");
    }
    {
        ProtocolClient first;
        ProtocolClient copy;
        const std::string uuid = uuidFor(run, next++);
        const bool joined = joinClient(first, options, secrets, uuid, 3.0) != 0;
        copy.connect(options.mHost.c_str(), options.mPort, secrets.mKey);
        copy.sendHello(uuid, "netload", secrets.mSignature, "1");
        pollFor({&first, &copy, &bystander}, 2.0, [&] { return copy.closedByPeer(); });
        report("duplicate-uuid", joined && copy.closedByPeer() && copy.bytesReceived() == 0 && first.isOpen(),
               "the copy was not refused, or the first was hurt");
    }

    ProtocolClient actorClient;
    const uint64_t actor = joinClient(actorClient, options, secrets, uuidFor(run, next++), 3.0);
    pollFor({&actorClient, &bystander}, 0.3);
    bystander.inbox().clear();
    actorClient.inbox().clear();
    {
        auto move = makeMoveTo(actor, 1);
        move.resize(12);
        actorClient.send(move);
        pollFor({&actorClient, &bystander}, 0.5);
        report("short-move", actor && !hasPacket(bystander, kMoveTo) && actorClient.isOpen(), "relayed or closed");
    }
    {
        actorClient.send(makeActorDestroy(bystanderActor));
        pollFor({&actorClient, &bystander}, 0.5);
        report("actor-destroy", !hasPacket(bystander, 9) && actorClient.isOpen(), "relayed or closed");
    }
    {
        actorClient.send(makeMoveTo(bystanderActor, 2));
        pollFor({&actorClient, &bystander}, 0.5);
        report("move-other-actor", !hasPacket(bystander, kMoveTo), "relayed");
        actorClient.send(makeMoveTo(actor, 3));
        pollFor({&actorClient, &bystander}, 2.0, [&] { return hasPacket(bystander, kMoveTo); });
        pollFor({&actorClient, &bystander}, 0.3);
        report("move-own-actor", hasPacket(bystander, kMoveTo) && !hasPacket(actorClient, kMoveTo),
               "not relayed, or sent back");
        bystander.inbox().clear();
    }
    {
        // The game's requests and reports for its dedicated server: taken,
        // never relayed (the server counts 15:1 and 38:1; its match reads 161
        // and 196 and drops these short ones).
        using Kiv::Gameplay::Packets::kReceiveDamage;
        using Kiv::Gameplay::Packets::kSoundResponseFinished;
        ProtocolClient::Packet damage(kReceiveDamage.mSize, 0);
        Kiv::Base::writeU16(damage.data(), kReceiveDamage.mId);
        Kiv::Gameplay::Wire::writeActor(damage.data() + 2, actor);
        actorClient.send(damage);
        for (uint16_t id : {kSoundResponseFinished.mId, uint16_t(161), uint16_t(161), uint16_t(196)}) {
            uint8_t request[2];
            Kiv::Base::writeU16(request, id);
            actorClient.send(request, sizeof(request));
        }
        pollFor({&actorClient, &bystander}, 0.5);
        report("dedicated-server-requests", actorClient.isOpen() && bystanderQuiet(), "closed or relayed");
    }
    {
        actorClient.inbox().clear();
        const uint8_t odd[7] = {5, 0, 1, 2, 3, 4, 5};
        actorClient.sendRaw(odd, sizeof(odd));
        actorClient.send(makePing(4.0f));
        pollFor({&actorClient, &bystander}, 2.0, [&] { return hasPacket(actorClient, 97); });
        report("odd-length", actorClient.isOpen() && hasPacket(actorClient, 97), "not skipped");
    }
    {
        std::vector<uint8_t> large(33000, 0);
        Kiv::Base::writeU16(large.data(), uint16_t(large.size() - 2));
        actorClient.sendRaw(large.data(), uint32_t(large.size()));
        pollFor({&actorClient, &bystander}, 2.0, [&] { return actorClient.closedByPeer(); });
        report("large-frame", actorClient.closedByPeer(), "not closed");
    }
    {
        // 1,100 connections that never speak, more than a process's default
        // 1,024 descriptors: a player still joins within a second and plays.
        constexpr uint32_t kSilent = 1100;
        const int64_t limit = Kiv::Gameplay::raiseDescriptorLimit();
        const uint32_t room = limit > 200 ? uint32_t(std::min<int64_t>(kSilent, limit - 100)) : 0;
        if (room < kSilent)
            std::printf("abuse: silent-flood opens %u connections only (descriptor limit %lld)\n", room,
                        (long long)limit);
        std::vector<int> silent = openSilent(options, room);
        ProtocolClient player;
        const double start = secondsNow();
        const uint64_t playerActor = joinClient(player, options, secrets, uuidFor(run, next++), 1.0);
        const double joinSeconds = secondsNow() - start;
        bystander.inbox().clear();
        player.inbox().clear();
        player.send(makeMoveTo(playerActor, 7));
        player.send(makePing(5.0f));
        pollFor({&player, &bystander}, 2.0,
                [&] { return hasPacket(bystander, kMoveTo) && hasPacket(player, 97); });
        char detail[96];
        std::snprintf(detail, sizeof(detail), "%zu silent: joined=%s after %.2f s, played=%s", silent.size(),
                      playerActor ? "yes" : "no", joinSeconds, hasPacket(bystander, kMoveTo) ? "yes" : "no");
        report("silent-flood",
               silent.size() == room && playerActor && joinSeconds < 1.0 && hasPacket(bystander, kMoveTo)
                   && hasPacket(player, 97),
               detail);
        for (int descriptor : silent)
            ::close(descriptor);
        bystander.inbox().clear();
    }
    {
        // 20,000 packets of made-up ids and random bytes from one player:
        // all dropped, summed up in a few lines of the server's log (the
        // scenario counts them), and the player is still served.
        ProtocolClient noisy;
        const bool joined = joinClient(noisy, options, secrets, uuidFor(run, next++), 3.0) != 0;
        std::mt19937 random(11);
        bool sent = joined;
        for (int i = 0; i < 20000 && sent; ++i) {
            ProtocolClient::Packet packet(2 + random() % 40);
            for (uint8_t& byte : packet)
                byte = uint8_t(random());
            // Beyond every packet table.
            Kiv::Base::writeU16(packet.data(), uint16_t(300 + random() % 65000));
            sent = noisy.send(packet);
            if (i % 1000 == 0)
                pollFor({&noisy, &bystander}, 0.001);
        }
        noisy.inbox().clear();
        noisy.send(makePing(6.0f));
        pollFor({&noisy, &bystander}, 3.0, [&] { return hasPacket(noisy, 97); });
        report("random-flood", sent && hasPacket(noisy, 97) && bystanderQuiet(), "not served, or relayed");
    }
    pollFor({&bystander}, 0.5);
    report("bystander", bystander.isOpen() && bystanderQuiet(), "hurt or sent what it should not get");
    std::printf("abuse: %s\n", failures ? "FAIL" : "ok");
    return failures ? 1 : 0;
}

} // namespace Kiv::Testing::Netload
