// netload: a load driver and protocol checker for the game server.
//   netload load    --port P [--clients N] [--seconds S]   many clients, moves and pings
//   netload abuse   --port P                               the misbehaving-client table
//   netload proxy   --port P --record FILE [--seconds S]   a recording loopback proxy
//   netload inspect --record FILE [--absent TEXT]...       checks a proxy recording
// Common: --host H (127.0.0.1), --session TEXT, --config STARTUP_INI.
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "Testing/Tools/netload/NetloadCommon.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Kiv::Testing::Netload {

bool loadSecrets(const Options& options, Secrets& out)
{
    Kiv::Gameplay::NetworkSecrets secrets;
    if (!Kiv::Gameplay::loadNetworkSecrets(options.mConfig.c_str(), secrets))
        return false;
    out.mKey = std::string(Kiv::Gameplay::deriveSessionKey(secrets, options.mSession).text());
    out.mSignature = std::string(Kiv::Gameplay::deriveHelloSignature(secrets, options.mSession).text());
    return true;
}

double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string uuidFor(uint32_t run, uint32_t index)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%08x-0000-4000-8000-%012u", run, index);
    return text;
}

uint64_t boundActor(ProtocolClient& client, const std::string& uuid)
{
    for (const ProtocolClient::Packet& packet : client.inbox()) {
        if (ProtocolClient::idOf(packet) == 4 && packet.size() >= 47
            && std::strncmp(reinterpret_cast<const char*>(packet.data() + 2), uuid.c_str(), 37) == 0) {
            uint64_t actor = 0;
            std::memcpy(&actor, packet.data() + 39, sizeof(actor));
            return actor;
        }
    }
    return 0;
}

uint64_t joinClient(ProtocolClient& client, const Options& options, const Secrets& secrets,
                    const std::string& uuid, double seconds)
{
    if (!client.connect(options.mHost.c_str(), options.mPort, secrets.mKey))
        return 0;
    if (!client.sendHello(uuid, "netload", secrets.mSignature, "1"))
        return 0;
    const double end = secondsNow() + seconds;
    while (secondsNow() < end && client.poll()) {
        if (const uint64_t actor = boundActor(client, uuid))
            return actor;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

} // namespace Kiv::Testing::Netload

namespace {

int usage()
{
    std::fputs("usage: netload load|abuse|proxy|inspect [--host H] [--port P] [--clients N] [--seconds S]\n"
               "               [--session TEXT] [--config FILE] [--record FILE] [--absent TEXT]...\n",
               stderr);
    return 2;
}

bool parseNumber(const char* text, uint32_t limit, uint32_t& out)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (!*text || *end || value > limit)
        return false;
    out = uint32_t(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace Kiv::Testing::Netload;
    if (argc < 2)
        return usage();
    Options options;
    uint32_t absent = 0;
    for (int i = 2; i < argc; ++i) {
        if (i + 1 >= argc)
            return usage();
        const std::string flag = argv[i];
        const char* value = argv[++i];
        uint32_t number = 0;
        if (flag == "--host")
            options.mHost = value;
        else if (flag == "--port" && parseNumber(value, 65535, number))
            options.mPort = uint16_t(number);
        else if (flag == "--clients" && parseNumber(value, 1000, number))
            options.mClients = number;
        else if (flag == "--seconds" && parseNumber(value, 3600, number))
            options.mSeconds = number;
        else if (flag == "--session")
            options.mSession = value;
        else if (flag == "--config")
            options.mConfig = value;
        else if (flag == "--record")
            options.mRecord = value;
        else if (flag == "--absent")
            options.mExtra["absent" + std::to_string(absent++)] = value;
        else
            return usage();
    }
    const std::string mode = argv[1];
    if (mode == "load")
        return runLoad(options);
    if (mode == "abuse")
        return runAbuse(options);
    if (mode == "proxy")
        return runProxy(options);
    if (mode == "inspect")
        return runInspect(options);
    return usage();
}
