#pragma once
// The in-game flow: one run, local or online. This shell holds its set-up
// and reports the run's end with its two flags; the run's screens come with
// the in-game view.
#include "Client/Flows/FlowCoordinator.h"

#include <string>
#include <vector>

namespace Kiv::Solvane {

class InGameCoordinator;

// What the finished callback (bound to the parent) is invoked with.
struct InGameResult {
    InGameCoordinator* mpFlow = nullptr;
    bool mFlag1 = false;
    bool mFlag2 = false;
};

struct InGameSetUp {
    bool mbOnline = false;
    std::string mSessionText;
    std::string mMatchPin;
    std::string mModeName;
    std::string mServerHost;
    int32_t mServerPort = 0;
    bool mbRejoin = false;
    uint8_t mOption = 0;
    std::vector<uint32_t> mHeroIds;
};

class InGameCoordinator : public FlowCoordinator {
public:
    InGameCoordinator(Kiv::Composite::LayoutNode* layer, const Kiv::Composite::Callable& finished);

    void setUpOnline(const std::string& sessionText, const std::string& matchPin, const std::string& modeName,
                     const std::string& serverHost, int32_t serverPort, bool rejoin, uint8_t option,
                     uint32_t firstHeroId);
    void setUpLocal(const std::string& modeName, const std::vector<uint32_t>& heroIds);
    const InGameSetUp& setUp() const { return mSetUp; }

    // Finishes the flow and reports the flags.
    void endFlow(bool flag1, bool flag2);

private:
    Kiv::Composite::Callable mFinished;
    InGameSetUp mSetUp;
};

} // namespace Kiv::Solvane
