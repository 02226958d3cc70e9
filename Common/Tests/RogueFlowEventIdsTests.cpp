// The level events the chapter flow shares with the encounters, rewards and
// portals: every place that raises or hears one uses the one stated id.
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

TEST(FlowEventIds, TheSixSharedEventsKeepTheirIdsEverywhere)
{
    struct Case {
        const char* name;
        uint32_t used;
        uint32_t id;
    };
    const Case cases[] = {
        {"respawn dead heroes (encounters)", RoomEncounterIds::RogueEvent_RespawnDeadHeroes, 0x973dda01},
        {"encounter complete (encounters)", EncounterIds::RogueEvent_OnEncounterComplete, 0x21bbedbc},
        {"encounter logic ended (flow)", ChapterFlowEvents::RogueEvent_OnEncounterLogicEnded, 0xd2287b96},
        {"reward collected (flow)", ChapterFlowEvents::RogueEvent_OnRoomRewardCollected, 0x42d445c8},
        {"rewards spawned (flow)", ChapterFlowEvents::RogueEvent_OnRoomRewardsSpawned, 0x2e83ae04},
        {"transition-out request (flow)", ChapterFlowEvents::RogueEvent_OnRoomTransitionOutRequest, 0x5a0a353c},
        {"transition-out request (portals)", RoguePortals::RogueEvent_OnRoomTransitionOutRequest, 0x5a0a353c},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.used, c.id);
    }
}

} // namespace
} // namespace Kiv::Solvane
