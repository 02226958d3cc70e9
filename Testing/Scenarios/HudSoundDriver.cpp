/*
 * Keeps a playing mark for the latest line and runs the finished action whenever that mark ends.
 * The event callback and soundStopped both end it through finish, so the count and the executed
 * actions stay in step.
 */
#include "Testing/Scenarios/HudSoundDriver.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Actions/ActionSignalFlowContinue.h"

namespace Kiv::Testing {

HudSoundDriver::HudSoundDriver()
{
    Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::kEventOnPlaySoundResponse, &onLine, 0, "InGameHUDMC",
                                       "gameEvent_onPlaySoundResponse");
}

HudSoundDriver::~HudSoundDriver() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void HudSoundDriver::onLine(void* self, const char* text, uint32_t, double, double)
{
    auto& driver = *static_cast<HudSoundDriver*>(self);
    // Two lines in a row and then one stop give a count of 2.
    if (driver.mbPlaying)
        driver.finish();
    driver.mbPlaying = true;
    driver.mLine = text ? text : "";
}

void HudSoundDriver::soundStopped()
{
    if (mbPlaying)
        finish();
}

void HudSoundDriver::finish()
{
    // Cleared before the action runs, so a soundStopped call made during it finds nothing to
    // finish.
    mbPlaying = false;
    ++mFinished;
    Kiv::Gameplay::ActionSignalFlowContinue().execute(false);
}

} // namespace Kiv::Testing
