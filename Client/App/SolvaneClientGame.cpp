#include "Client/App/SolvaneClientGame.h"

#include "Client/App/GamePackets.h"
#include "Common/Components/CFlexHexManager.h"

namespace Kiv::Solvane {

SolvaneClientGame::SolvaneClientGame() { CFlexHexManager::create(); }

SolvaneClientGame::~SolvaneClientGame() { CFlexHexManager::destroy(); }

void SolvaneClientGame::initialise()
{
    if (mbInitialised)
        return;
    registerGamePackets();
    mbInitialised = true;
}

} // namespace Kiv::Solvane
