// The analytics records of the arena manager.
#include "Common/Actions/ArenaActions.h"
#include "Common/Components/ArenaManagerSupport.h"

namespace Kiv::Solvane::ArenaManagerSupport {

// Builds the analytics action from plain values and executes it within the call, as the other
// senders here do.
void sendGameStart(uint32_t challengeId) { ActionArenaAnalyticsGameStart(challengeId).execute(false); }

void sendStageStart(uint32_t challengeId, uint32_t stageIndex, uint32_t playerLevel, const std::string& roomName)
{
    ActionArenaAnalyticsStageStart(challengeId, stageIndex, playerLevel, roomName).execute(false);
}

void sendGameEnd(uint32_t challengeId, uint32_t playerCount, bool success)
{
    // The outcome travels as text, and the player count is converted to the signed type passed to
    // the action.
    ActionArenaAnalyticsGameEnd(challengeId, int32_t(playerCount), success ? "success" : "failure").execute(false);
}

} // namespace Kiv::Solvane::ArenaManagerSupport
