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

// The application object's calls, empty until the client game grows them.
void SolvaneClientGame::update(float, float) {}
void SolvaneClientGame::requestLayout() {}
void SolvaneClientGame::layout() {}
void SolvaneClientGame::openUrl(const char*) {}
void SolvaneClientGame::pause() {}
void SolvaneClientGame::resume() {}
void SolvaneClientGame::enterBackground() {}
void SolvaneClientGame::enterForeground() {}

} // namespace Kiv::Solvane
