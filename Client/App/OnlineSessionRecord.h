#pragma once
// The online session record: what the client keeps about the online session
// it takes part in, one per process between create and destroy. The client
// game makes it at start and around hard suspends. Main thread, or the
// frame thread while it runs.
#include <string>

namespace Kiv::Solvane {

struct OnlineSessionRecord {
    std::string mSession;
    std::string mMatchPin;
};

// A second create keeps the first; destroy without one does nothing.
void createOnlineSessionRecord();
void destroyOnlineSessionRecord();
OnlineSessionRecord* getOnlineSessionRecord();

} // namespace Kiv::Solvane
