// The room challenge on entering a room, in a headless chapter level: the
// pending challenge of the portal taken becomes the room's challenge, with
// its announcement, its lines and the shimmering type of the plan's entry;
// and the portal panel buffs, applied, re-applied and left to run out.
#include "Common/Behaviors/LevelLogic/PortalTypeBuffs.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Tests/RogueFlowWorld.h"

#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace RoguePortals;
using Testing::RogueFlowWorld;

// The list is a function-local static, so it outlives each case and each test in the process. A
// test that compares it has to clear it first, or events from an earlier case would still be in
// it.
std::vector<uint32_t>& heardChallenges()
{
    static std::vector<uint32_t> heard;
    return heard;
}

// The event hash arrives as the int32 argument bound in buildChallengeRecorder and is cast back to
// uint32 here, so hashes with the top bit set still compare equal.
uint32_t noteChallenge(Kiv::Gameplay::LevelLogicRunContext&, int32_t event)
{
    heardChallenges().push_back(static_cast<uint32_t>(event));
    return 1;
}

// Builds a small listening logic with one custom callback per challenge event. Both run
// noteChallenge, so the order and number of entries in the list show which events were raised and
// how often.
void buildChallengeRecorder(Kiv::Gameplay::CLevelLogic* logic)
{
    using namespace Kiv::Gameplay;
    ScratchArena scope;
    // The scope is opened on the logic's own arena before nodes and blocks are created, and has to
    // be closed again at the end of the function.
    ScratchArena::open(&scope, &logic->mArena);
    for (uint32_t event : {Rogue_Room_ShimmeringChallengeStarted, Rogue_Room_HardChallengeStarted}) {
        auto* node = createCallback<LevelLogicCallback_Custom>(logic, event);
        CallbackParams params;
        // The event is bound as the callback's argument, which lets one function tell the two
        // events apart.
        params.setCallback(&noteChallenge, static_cast<int32_t>(event));
        if (node)
            node->mBlocks.append(LevelLogicBlockRegistry::create(LB_Callback::kHash, "LB_Callback", &params));
    }
    ScratchArena::close(&scope);
}

TEST(RoomChallenge, ThePendingChallengeBecomesTheRoomsChallenge)
{
    struct Case {
        int32_t pending;
        int32_t challenge; // room challenge and pending afterwards
        uint32_t event;    // 0: none
        std::vector<std::string> lines;
    };
    // Pending values 1 to 3 carry over unchanged. 1 and 2 share the hard event and differ in their
    // log line, while 3 has its own event and a second line. 7 and -1 lie outside the challenges
    // and end as 0 in both variables, with no event and no line.
    const Case cases[] = {
        {3, 3, Rogue_Room_ShimmeringChallengeStarted,
         {"The room challenge has been set to Challenge: Shimmering\n",
          "The room shimmering status has been set to Portal of Pacing\n"}},
        {2, 2, Rogue_Room_HardChallengeStarted, {"The room challenge has been set to Challenge: Very Hard\n"}},
        {1, 1, Rogue_Room_HardChallengeStarted, {"The room challenge has been set to Challenge: Hard\n"}},
        {0, 0, 0, {}},
        {7, 0, 0, {}},
        {-1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        heardChallenges().clear();
        RogueFlowWorld flow;
        ASSERT_TRUE(flow.ready());
        PlannedRoom before = flow.room(2, 3);
        before.mPortalSecondary = 5; // left through a shimmering exit
        PlannedRoom entered = flow.room(3, 3);
        entered.mRoomIfShimmering = 3;
        // Index 1 makes the second room the current one, with the room just left before it.
        flow.at({before, entered}, 1);
        Kiv::Gameplay::LevelLogicDefinitionRegistry::registerDefinition(
            Kiv::Base::hashFnv1a("Test_ChallengeRecorder"), &buildChallengeRecorder);
        // The recorder has to be registered and instantiated before the transition is raised, or
        // it would miss the challenge event.
        flow.instantiate("Test_ChallengeRecorder");
        flow.instantiate("RoguePortals");
        flow.world().setLevelInt(kRogueVar_PortalChallengeActivated, c.pending);
        flow.world().setLevelInt(kRogueVar_PortalsReady, 1);
        // No case expects 9, so a result of 0 proves that the variable was written and not merely
        // left alone.
        flow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, 9);
        flow.raiseOnAll(RoomEvents::RogueEvent_OnRoomTransitionInStart);
        flow.frame(0.02f);

        EXPECT_EQ(flow.levelInt(kRogueVar_PortalsReady, -9), 0);
        EXPECT_EQ(flow.levelInt(kRogueVar_CurrentRoomChallenge, -9), c.challenge);
        EXPECT_EQ(flow.levelInt(kRogueVar_PortalChallengeActivated, -9), c.challenge);
        EXPECT_EQ(heardChallenges(), c.event ? std::vector<uint32_t>{c.event} : std::vector<uint32_t>{});
        EXPECT_EQ(flow.infoLines(), c.lines);
        const bool shimmering = c.pending == 3;
        // -9 is the fallback for a variable that was never set. For the other challenges the
        // shimmering type and its flag must stay unset, not become 0. The 3 comes from the entered
        // room, not from the 5 on the room left.
        EXPECT_EQ(flow.levelInt(kRogueVar_CurrentRoomShimmering, -9), shimmering ? 3 : -9);
        EXPECT_EQ(flow.levelInt(ShimmeringPortals::activatedFlagKey(3), -9), shimmering ? 1 : -9);
    }
}

TEST(RoomChallenge, AShimmeringTypeOutsideTheTableIsStoredButActivatesNothing)
{
    RogueFlowWorld flow;
    ASSERT_TRUE(flow.ready());
    PlannedRoom before = flow.room(2, 3);
    before.mPortalSecondary = 5;
    PlannedRoom entered = flow.room(3, 3);
    entered.mRoomIfShimmering = 25;
    flow.at({before, entered}, 1);
    flow.instantiate("RoguePortals");
    flow.world().setLevelInt(kRogueVar_PortalChallengeActivated, 3);
    // No frame follows, so the checks below rely on the handler having run within the raise
    // itself.
    flow.raiseOnAll(RoomEvents::RogueEvent_OnRoomTransitionInStart);
    EXPECT_EQ(flow.levelInt(kRogueVar_CurrentRoomShimmering, -9), 25);
    for (int32_t type = 0; type < kShimmeringTypes; ++type)
        EXPECT_EQ(flow.levelInt(ShimmeringPortals::activatedFlagKey(type), -9), -9) << type;
    // The status line is still written, with an empty name in place of the type's.
    EXPECT_EQ(flow.infoLines(), (std::vector<std::string>{"The room challenge has been set to Challenge: Shimmering\n",
                                                          "The room shimmering status has been set to \n"}));
}

// Indexes just past either end give an empty text or a 0 hash. The challenge names end at 3 and
// the shimmering names at 18.
TEST(RoomChallenge, TableReadsStayInBounds)
{
    EXPECT_STREQ(challengeLogName(0), "Challenge: Normal");
    EXPECT_STREQ(challengeLogName(4), "");
    EXPECT_STREQ(challengeLogName(-1), "");
    EXPECT_STREQ(shimmeringLogName(18), "Portal of Stolen Slices");
    EXPECT_STREQ(shimmeringLogName(19), "");
    EXPECT_EQ(portalTypeBuff(7), Kiv::Base::hashFnv1a("Buff_PortalType_Power"));
    EXPECT_EQ(portalTypeBuff(19), 0u);
    EXPECT_EQ(modifierInfo(0), Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Storms*"));
    EXPECT_EQ(modifierInfo(-1), 0u);
    // Every row's flag is the one the run's bookkeeping reads.
    for (int32_t type = 0; type < kShimmeringTypes; ++type)
        EXPECT_EQ(Kiv::Base::hashFnv1a(kShimmering[static_cast<size_t>(type)].mpActivationFlag),
                  ShimmeringPortals::activatedFlagKey(type))
            << type;
    // Each shimmering type's buff is one of the linked panel buffs.
    for (const ShimmeringRow& row : kShimmering) {
        // The names are compared as text through std::string, since equal literals need not share
        // an address.
        bool linked = false;
        for (const char* name : kPortalTypeBuffNames)
            linked = linked || std::string(name) == row.mpPortalTypeBuff;
        EXPECT_TRUE(linked) << row.mpPortalTypeBuff;
    }
}

} // namespace
} // namespace Kiv::Solvane
