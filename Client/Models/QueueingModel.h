#pragma once
// Matchmaking's model. This is its least form: the match record it hands
// over with "clientevent_startMPGameRequested", and the model's life.
#include <cstdint>
#include <string>

namespace Kiv::Solvane {

struct QueueingMatchRecord {
    std::string mModeName;
    std::string mServerHost;
    int32_t mServerPort = 0;
    // The first and the second session text: the session and the match PIN.
    std::string mSessionText;
    std::string mMatchPin;
    uint8_t mOption = 0;
    uint32_t mHeroId = 0;
};

namespace QueueingModel {
void create();
void destroy();
bool exists();
} // namespace QueueingModel

} // namespace Kiv::Solvane
