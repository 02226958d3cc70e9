#include "Client/App/SolvaneClientCoordinator.h"

#include "KivBase/Events/EventBus.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"

#include <cstdio>

namespace Kiv::Solvane {

SolvaneClientCoordinator::SolvaneClientCoordinator(Kiv::Composite::LayoutNode* root) : Coordinator(root)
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

void SolvaneClientCoordinator::start()
{
    mbStarted = true;
    mCalls.emplace_back("start");
}

void SolvaneClientCoordinator::handleRequest(Kiv::Composite::DeepLink* request)
{
    if (!request)
        return;
    char line[32];
    std::snprintf(line, sizeof line, "request %06x", unsigned(request->mKind));
    mCalls.emplace_back(line);
    if (handle(request))
        return;
    mpKeptRequest.reset(request->clone());
}

void SolvaneClientCoordinator::onHardSuspend() { mCalls.emplace_back("hardSuspend"); }

void SolvaneClientCoordinator::resume() { mCalls.emplace_back("resume"); }

void SolvaneClientCoordinator::handleSwitch(void* self, const char* mode)
{
    static_cast<SolvaneClientCoordinator*>(self)->onSwitchMode(mode);
}

} // namespace Kiv::Solvane
