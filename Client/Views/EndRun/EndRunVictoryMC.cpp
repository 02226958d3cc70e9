#include "Client/Views/EndRun/EndRunVictoryMC.h"

#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivGameplay/Common/Components/CActor.h"

#include <memory>

namespace Kiv::Solvane {

EndRunVictoryMC::EndRunVictoryMC() : EndRunModel(kColour, std::make_unique<EndRunVictoryVC>(), "EndRunVictoryMC") {}

void EndRunVictoryMC::fillPlayer(EndRunPlayerRecord& record, Kiv::Gameplay::CActor* actor)
{
    fillIdentity(record, actor);
    collectPowers(record, actor);
    fillStats(record);
    computeRunTime(record);
}

void EndRunVictoryMC::fillStats(EndRunPlayerRecord& record)
{
    RunSummary::fillRunStats(PlayerInfo::find(record.mActor.resolve()), record.mStats);
}

void EndRunVictoryMC::showRecord(const EndRunPlayerRecord& record)
{
    EndRunVictoryVC* own = view();
    own->setCurrencyValues(record.mStats);
    own->setHeroState(record.mHeroIndex);
    own->setPlayerInfo(record.mDisplayName, record.mPlatformFamily, record.mHeroIndex);
    own->setTimeInGame(record.mTimeText);
}

} // namespace Kiv::Solvane
