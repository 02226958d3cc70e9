#include "Client/Views/UpgradeStation/UpgradeStationMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

UpgradeStationMC::UpgradeStationMC() { setViewController(makeFlatScreenView(kColour)); }

void UpgradeStationMC::open(int32_t stationKind, bool authority)
{
    ++mOpenCalls;
    mStationKind = stationKind;
    mbAuthority = authority;
    mbOpen = true;
}

void UpgradeStationMC::close()
{
    if (!mbOpen)
        return;
    mbOpen = false;
    // The callback may delete this controller: nothing is touched after it.
    const CloseCallback callback = mCloseCallback;
    if (callback.mpFunction)
        callback.mpFunction(callback.mpObject, mStationKind);
}

bool UpgradeStationMC::handleBack()
{
    if (!mbOpen)
        return false;
    close();
    return true;
}

} // namespace Kiv::Solvane
