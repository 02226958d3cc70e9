#include "Client/App/Platform/SolvaneClientPlatform.h"

#include "Client/App/HostHooks.h"

#include <atomic>
#include <string>

namespace Kiv::Solvane {

namespace {

std::atomic<bool> gbStarted{false};
std::atomic<bool> gbSuspended{false};
std::string gBaseUrl;

} // namespace

void SolvaneClientPlatform::startModules()
{
    gbStarted = true;
    gbSuspended = false;
    traceLine("platform modules start");
}

void SolvaneClientPlatform::stopModules()
{
    gbStarted = false;
    gbSuspended = false;
    traceLine("platform modules stop");
}

void SolvaneClientPlatform::suspendModules()
{
    if (!gbStarted || gBaseUrl.empty())
        return;
    gbSuspended = true;
    traceLine("platform modules suspend");
}

void SolvaneClientPlatform::resumeModules()
{
    if (!gbStarted || gBaseUrl.empty())
        return;
    gbSuspended = false;
    traceLine("platform modules resume");
}

void SolvaneClientPlatform::tick() {}

bool SolvaneClientPlatform::modulesStarted() { return gbStarted; }

bool SolvaneClientPlatform::modulesSuspended() { return gbSuspended; }

void SolvaneClientPlatform::setBaseUrl(const char* url) { gBaseUrl = url ? url : ""; }

SolvaneClientPlatform::FrameHook* SolvaneClientPlatform::frameHook() { return new FrameHook(); }

} // namespace Kiv::Solvane
