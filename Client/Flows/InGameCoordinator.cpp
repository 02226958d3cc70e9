/*
 * Stores how a run is to start and, at its end, calls the finished callback with both flags.
 */
#include "Client/Flows/InGameCoordinator.h"

namespace Kiv::Solvane {

InGameCoordinator::InGameCoordinator(Kiv::Composite::LayoutNode* layer, const Kiv::Composite::Callable& finished)
    : FlowCoordinator(layer), mFinished(finished)
{
}

void InGameCoordinator::setUpOnline(const std::string& sessionText, const std::string& matchPin,
                                    const std::string& modeName, const std::string& serverHost, int32_t serverPort,
                                    bool rejoin, uint8_t option, uint32_t firstHeroId)
{
    mSetUp = InGameSetUp{true, sessionText, matchPin, modeName, serverHost, serverPort, rejoin, option, {firstHeroId}};
}

void InGameCoordinator::setUpLocal(const std::string& modeName, const std::vector<uint32_t>& heroIds)
{
    // Starts from defaults, so nothing of an earlier online set-up, such as the server or rejoin,
    // stays behind.
    mSetUp = InGameSetUp{};
    mSetUp.mModeName = modeName;
    mSetUp.mHeroIds = heroIds;
}

void InGameCoordinator::endFlow(bool flag1, bool flag2)
{
    finish();
    // The result is a local: the callback must copy what it needs before it returns.
    InGameResult result{this, flag1, flag2};
    report(mFinished, &result);
}

} // namespace Kiv::Solvane
