#include "Common/Helpers/MenuPause.h"

#include "KivBase/Events/EventBus.h"

namespace Kiv::Solvane {

namespace {

bool gbInMenu = false;
double gSimulationSpeed = 1.0;

} // namespace

namespace MenuPause {

void enter()
{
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

void setSimulationSpeed(double speed) { gSimulationSpeed = speed > 0.0 ? speed : 0.0; }

double getSimulationSpeed() { return gSimulationSpeed; }

double getTimeScale() { return gbInMenu ? 0.0 : gSimulationSpeed; }

} // namespace Kiv::Solvane
