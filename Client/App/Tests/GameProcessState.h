#pragma once
// What a whole game started in a test keeps for the process after it goes,
// put back as a program starts with it, so that the next game in the same
// test program starts as the program would: the match set-up guard at 0
// (it is a frame number of the game's world, and the next game's world
// counts its frames from 0 again), and no menu pause (a screen or popup
// still open when the game goes never closes, so its pause would stop the
// next game's time).
#include "Client/Flows/InGame/InGameCoordinator.h"
#include "Common/Helpers/MenuPause.h"

namespace Kiv::Solvane::Testing {

inline void forgetGameProcessState()
{
    InGameCoordinator::resetSetUpGuardForTests();
    if (MenuPause::isActive())
        MenuPause::leave();
}

} // namespace Kiv::Solvane::Testing
