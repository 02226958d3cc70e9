#include "Common/Statics/WorldEndReset.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_SubLair.h"
#include "Common/Helpers/GameStateStore.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/SessionGlobals.h"

namespace Kiv::Solvane {

void resetAtWorldEnd()
{
    GameStateRecord::release();
    RemoteLifetimeCache::clear();
    SavePoint::lastSeen().clear();
    SessionGlobals::instance().reset();
    GameStatics::bossWave() = BossWaveState{};
    GameStatics::chapterPlan() = ChapterPlan{};
    SubLair::resetSpawnCounter();
}

} // namespace Kiv::Solvane
