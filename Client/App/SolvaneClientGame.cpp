#include "Client/App/SolvaneClientGame.h"

#include "Client/App/GamePackets.h"

namespace Kiv::Solvane {

void SolvaneClientGame::initialise()
{
    if (mbInitialised)
        return;
    registerGamePackets();
    mbInitialised = true;
}

} // namespace Kiv::Solvane
