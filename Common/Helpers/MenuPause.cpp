#include "Common/Helpers/MenuPause.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"

#include <cmath>

namespace Kiv::Solvane {

namespace {

bool gbInMenu = false;
double gSimulationSpeed = 1.0;
bool gbWarnedBadSpeed = false;

} // namespace

namespace MenuPause {

void enter()
{
    // A screen that pauses by itself over another screen's pause (a station
    // opened while the statistics popup is up) changes nothing: the game is
    // told of a pause once, when it starts.
    if (gbInMenu)
        return;
    gbInMenu = true;
    // The listeners (CPlayerInfo among them) take no arguments.
    Kiv::Base::gGameEventBus.publish(kOnPauseSimulation);
}

void leave()
{
    gbInMenu = false;
    Kiv::Base::gGameEventBus.publish(kOnResumeSimulation);
}

bool isActive() { return gbInMenu; }

} // namespace MenuPause

void setSimulationSpeed(double speed)
{
    // NaN and positive infinity name no speed: the frame clock cannot turn
    // them into milliseconds, and NaN would stop game time for good.
    if (std::isnan(speed) || speed == HUGE_VAL) {
        if (!gbWarnedBadSpeed)
            KIV_LOG(Kiv::Base::kLogWarning, "Simulation speed %f ignored", speed);
        gbWarnedBadSpeed = true;
        return;
    }
    gSimulationSpeed = speed > 0.0 ? speed : 0.0;
}

double getSimulationSpeed() { return gSimulationSpeed; }

double getTimeScale() { return gbInMenu ? 0.0 : gSimulationSpeed; }

} // namespace Kiv::Solvane
