#pragma once
// What the netload modes share: the command line, the session's secrets and
// a joined client.
#include "Testing/Tools/netload/ProtocolClient.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Testing::Netload {

struct Options {
    std::string mHost = "127.0.0.1";
    uint16_t mPort = 0;
    uint32_t mClients = 64;
    uint32_t mSeconds = 30;
    std::string mSession;
    std::string mConfig;
    std::string mRecord;
    std::map<std::string, std::string> mExtra; // any other --key value
};

struct Secrets {
    std::string mKey;
    std::string mSignature;
};
// From the built-in constants, or the [Network] of --config.
bool loadSecrets(const Options& options, Secrets& out);

double secondsNow();
std::string uuidFor(uint32_t run, uint32_t index);

// Connects and says hello; with `wait`, polls until the server bound the
// client's actor (at most `seconds`). Answers the actor (0: not joined).
uint64_t joinClient(ProtocolClient& client, const Options& options, const Secrets& secrets,
                    const std::string& uuid, double seconds);
// The actor bound to the UUID among the packets seen so far (0: none).
uint64_t boundActor(ProtocolClient& client, const std::string& uuid);

int runLoad(const Options& options);
int runAbuse(const Options& options);
int runProxy(const Options& options);
int runInspect(const Options& options);

} // namespace Kiv::Testing::Netload
