#pragma once
// The game clock's two controls: the menu pause, which stops game time while
// a full-screen menu is open over the game, and the simulation speed that
// level logic slows or speeds the game with. The frame clock takes its time
// scale from getTimeScale. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane {

namespace MenuPause {

constexpr uint32_t kOnPauseSimulation = Kiv::Base::hashFnv1a("gameEvent_onPauseSimulation");
constexpr uint32_t kOnResumeSimulation = Kiv::Base::hashFnv1a("gameEvent_onResumeSimulation");

// Sets the in-menu flag, then publishes "gameEvent_onPauseSimulation". Calls
// do not nest: an enter while the pause is on does nothing (no second
// publish), and one leave ends the pause.
void enter();
// Clears the flag, then publishes "gameEvent_onResumeSimulation".
void leave();
bool isActive();

} // namespace MenuPause

// The simulation speed, 1 at start; stored as max(speed, 0). NaN and
// positive infinity leave it as it was (one Warning).
void setSimulationSpeed(double speed);
double getSimulationSpeed();

// 0 while the menu pause is on, else the simulation speed.
double getTimeScale();

} // namespace Kiv::Solvane
