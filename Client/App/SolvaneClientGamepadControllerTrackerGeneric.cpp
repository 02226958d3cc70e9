#include "Client/App/SolvaneClientGamepadControllerTrackerGeneric.h"

namespace Kiv::Solvane {

namespace {

SolvaneClientGamepadControllerTrackerGeneric* gpTracker = nullptr;

} // namespace

SolvaneClientGamepadControllerTrackerGeneric* SolvaneClientGamepadControllerTrackerGeneric::getInstance()
{
    if (!gpTracker)
        gpTracker = new SolvaneClientGamepadControllerTrackerGeneric();
    return gpTracker;
}

bool SolvaneClientGamepadControllerTrackerGeneric::exists() { return gpTracker != nullptr; }

SolvaneClientGamepadControllerTrackerGeneric::~SolvaneClientGamepadControllerTrackerGeneric()
{
    if (gpTracker == this)
        gpTracker = nullptr;
}

} // namespace Kiv::Solvane
