/*
 * Fills a local record from the current progression before resetting its run, so that whatever
 * resetRun leaves alone is saved back unchanged.
 */
#include "Client/Models/RunState.h"

#include "Client/App/HostHooks.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Models/GameStateRecord.h"

namespace Kiv::Solvane::RunState {

void clearAndSave()
{
    GameStateRecord record;
    ProgressionModel::applyToGameState(record);
    record.resetRun();
    ProgressionModel::saveGameState(record, true, true);
    traceLine("run state cleared and saved");
}

} // namespace Kiv::Solvane::RunState
