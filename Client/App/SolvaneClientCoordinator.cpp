#include "Client/App/SolvaneClientCoordinator.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"

namespace Kiv::Solvane {

SolvaneClientCoordinator::SolvaneClientCoordinator()
{
    Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::ActionSwitchGameMode::kEventOnSwitchMode, &handleSwitch);
}

SolvaneClientCoordinator::~SolvaneClientCoordinator() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

std::string SolvaneClientCoordinator::startMode(const char* debugGameMode) const
{
    if (debugGameMode)
        return debugGameMode;
    return mHeldMode.empty() ? std::string(kChapterLoaderMode) : mHeldMode;
}

bool SolvaneClientCoordinator::isTutorialMode(const std::string& mode)
{
    return mode == kTutorialMode || mode == kHomeLairTutorialMode;
}

void SolvaneClientCoordinator::onSwitchMode(const char* mode)
{
    if (!isTutorialMode(mHeldMode))
        return;
    const std::string next = mode ? mode : "";
    mHeldMode = isTutorialMode(next) ? next : std::string(kChapterLoaderMode);
}

void SolvaneClientCoordinator::handleSwitch(void* self, const char* mode)
{
    static_cast<SolvaneClientCoordinator*>(self)->onSwitchMode(mode);
}

} // namespace Kiv::Solvane
