/*
 * Returns each store to its starting value by a release, a reset or assignment of a
 * default-constructed object; the SessionGlobals object itself lives on.
 */
#include "Common/Statics/WorldEndReset.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_SubLair.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/SessionGlobals.h"

namespace Kiv::Solvane {

void resetAtWorldEnd()
{
    GameStateRecord::release();
    SessionGlobals::instance().reset();
    GameStatics::bossWave() = BossWaveState{};
    GameStatics::chapterPlan() = ChapterPlan{};
    SubLair::resetSpawnCounter();
}

} // namespace Kiv::Solvane
