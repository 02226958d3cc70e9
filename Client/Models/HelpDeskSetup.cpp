/*
 * Connects the title configuration's load event to the help-desk module, so the credentials are
 * handed over again after each load.
 */
#include "Client/Models/HelpDeskSetup.h"

#include "Client/Models/TitleConfig.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivPlatform2/Modules/Zendesk/PlatformModule_Zendesk.h"

#include <cstdint>

namespace Kiv::Solvane {

namespace {

// The platform-family icon shows only below level 2 of this switch.
constexpr int32_t kPlatformIconLevel = 2;

void onTitleConfigLoaded(void*, void*) { applyHelpDeskSetup(); }

// Registering and unregistering both build their callback here, from the same function and null
// context, so that the removal names the entry that was added.
TitleConfig::LoadedCallback helpDeskCallback()
{
    return TitleConfig::LoadedCallback::fromFunction(&onTitleConfigLoaded, nullptr);
}

} // namespace

void registerHelpDeskSetup() { TitleConfig::addLoadedCallback(helpDeskCallback()); }

void unregisterHelpDeskSetup() { TitleConfig::removeLoadedCallback(helpDeskCallback()); }

void applyHelpDeskSetup()
{
    Kiv::Platform::Zendesk::setPlatformText("iOS");
    Kiv::Platform::Zendesk::setCredentials(TitleConfig::getHelpDeskAccount(), TitleConfig::getHelpDeskToken());
}

bool showPlatformFamilyIcon()
{
    // The constant is 2, so the first comparison is false and neither the session lookup nor the
    // client check runs.
    return kPlatformIconLevel < 2 && Kiv::Gameplay::CGameSession::findLive() != nullptr &&
           SessionHelpers::isRemoteClient();
}

} // namespace Kiv::Solvane
