// The sewers room walk: the room table and its locator hashes, one move per
// burst of portal touches with its standard-output line, the busy flag's
// release, and the walk past the last room naming no locator.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueSewers.h"
#include "Common/Tests/RogueFlowWorld.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Testing::RogueFlowWorld;
namespace S = SewersRooms;

// Indices and room numbers drift apart because break rooms take slots. Index 3 is Room3, but 4 and
// 8 are break rooms, so index 11 is Room9. The boss room at 12 shifts the rest again: 13 is Room10
// and 22, the last valid index, is Room19.
TEST(SewersRooms, TableNamesEachRoomAndNothingPastIt)
{
    const struct {
        int32_t index;
        const char* prefix;
    } cases[] = {
        {0, "Room0_"},       {3, "Room3_"},       {4, "BreakRoom1_"}, {8, "BreakRoom2_"},
        {11, "Room9_"},      {12, "BossRoom_"},   {13, "Room10_"},    {22, "Room19_"},
        {-1, nullptr},       {23, nullptr},       {1000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // A null prefix marks an index outside 0 to 22. Both locator hashes must then be 0, not
        // the hash of a bare "Exit" or "Entrance".
        if (!c.prefix) {
            EXPECT_EQ(S::roomPrefix(c.index), nullptr);
            EXPECT_EQ(S::roomLocatorHash(c.index, "Exit"), 0u);
            EXPECT_EQ(S::roomLocatorHash(c.index, "Entrance"), 0u);
            continue;
        }
        EXPECT_STREQ(S::roomPrefix(c.index), c.prefix);
        EXPECT_EQ(S::roomLocatorHash(c.index, "Exit"), hashFnv1a((std::string(c.prefix) + "Exit").c_str()));
        EXPECT_EQ(S::roomLocatorHash(c.index, "Entrance"), hashFnv1a((std::string(c.prefix) + "Entrance").c_str()));
    }
}

// These callbacks take no index. They read the active room variable at the time of the call, so
// setting it is enough to change the answer, and an index outside the table gives 0 on either
// side.
TEST(SewersRooms, LocatorCallbacksFollowTheActiveRoom)
{
    const struct {
        int32_t active;
        uint32_t exit;
        uint32_t entrance;
    } cases[] = {
        {0, hashFnv1a("Room0_Exit"), hashFnv1a("Room0_Entrance")},
        {4, hashFnv1a("BreakRoom1_Exit"), hashFnv1a("BreakRoom1_Entrance")},
        {12, hashFnv1a("BossRoom_Exit"), hashFnv1a("BossRoom_Entrance")},
        {23, 0u, 0u}, // past the last room: no portal, no teleport
        {-5, 0u, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        RogueFlowWorld w;
        ASSERT_TRUE(w.ready());
        w.world().setLevelInt(S::kRogueVar_SewersActiveRoom, c.active);
        EXPECT_EQ(S::exitLocatorHash().mBits, c.exit);
        EXPECT_EQ(S::entranceLocatorHash().mBits, c.entrance);
    }
}

// The walk started on a created level, with the active room set to `from`.
struct SewersWalk {
    RogueFlowWorld w;
    // The start room is written after level-ready, because the walk sets room 0 when it starts and
    // would otherwise overwrite it. A negative value leaves the walk's own start in place.
    explicit SewersWalk(int32_t from = -1)
    {
        w.instantiate("RogueSewers_Common");
        w.raiseOnAll(Kiv::Gameplay::BuffEvents::kOnLevelReady);
        if (from >= 0)
            w.world().setLevelInt(S::kRogueVar_SewersActiveRoom, from);
    }
    // The fallback of -99 cannot be mistaken for a room, so a walk that never started shows up.
    // The busy flag falls back to 0, which reads as free.
    int32_t active() const { return w.levelInt(S::kRogueVar_SewersActiveRoom, -99); }
    int32_t busy() const { return w.levelInt(S::kRogueVar_SewersTransitionBusy, 0); }
    // Touches in one frame; the standard output they produce.
    std::string touch(int times)
    {
        ::testing::internal::CaptureStdout();
        // All touches are raised before the one frame runs, so they count as a single burst.
        for (int i = 0; i < times; ++i)
            w.raiseOnAll(S::RogueSewers_PortalEntered);
        w.frame(0.1f);
        return ::testing::internal::GetCapturedStdout();
    }
    void wait(float seconds)
    {
        // Steps of 0.1 s are summed in a float, so rounding may shift the count by a frame. Treat
        // the waits as approximate.
        for (float t = 0.0f; t < seconds; t += 0.1f)
            w.frame(0.1f);
    }
};

// Two touches in one frame move the walk from 0 to 1, not to 2. The touch made while busy is
// dropped and not saved for later: after the wait the room is still 1, and it takes a new touch to
// reach 2.
TEST(SewersRooms, TouchesInOneTenthMakeOneMoveUntilTheMoveEnds)
{
    SewersWalk walk;
    ASSERT_TRUE(walk.w.ready());
    EXPECT_EQ(walk.active(), 0);
    EXPECT_EQ(walk.touch(2), "new active room 1, old active room 0\n");
    EXPECT_EQ(walk.active(), 1);
    EXPECT_EQ(walk.busy(), 1);
    EXPECT_EQ(walk.touch(1), ""); // still moving
    EXPECT_EQ(walk.active(), 1);
    walk.wait(5.0f);
    EXPECT_EQ(walk.busy(), 0);
    EXPECT_EQ(walk.touch(1), "new active room 2, old active room 1\n");
    EXPECT_EQ(walk.active(), 2);
}

// The entrance is read after the move, so it belongs to the room just entered: from 11 the walk
// reaches index 12, the boss room, and from 12 it reaches index 13, which is Room10.
TEST(SewersRooms, MovesLeadThroughTheBossRoom)
{
    const struct {
        int32_t from;
        uint32_t entrance;
    } cases[] = {
        {3, hashFnv1a("BreakRoom1_Entrance")},
        {11, hashFnv1a("BossRoom_Entrance")},
        {12, hashFnv1a("Room10_Entrance")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        SewersWalk walk(c.from);
        ASSERT_TRUE(walk.w.ready());
        walk.touch(1);
        EXPECT_EQ(walk.active(), c.from + 1);
        EXPECT_EQ(S::entranceLocatorHash().mBits, c.entrance);
    }
}

// The index is not held at the last room but counts on from 22 to 23 and 24. What matters is that
// the busy flag is still released when there is no place for a portal, so the walk cannot lock up
// there.
TEST(SewersRooms, WalkPastTheLastRoomNamesNoLocator)
{
    SewersWalk walk(22);
    ASSERT_TRUE(walk.w.ready());
    EXPECT_EQ(walk.touch(1), "new active room 23, old active room 22\n");
    walk.wait(6.5f); // the next portal's spawn finds no place
    EXPECT_EQ(walk.busy(), 0);
    EXPECT_EQ(S::exitLocatorHash().mBits, 0u);
    EXPECT_EQ(S::entranceLocatorHash().mBits, 0u);
    EXPECT_EQ(walk.touch(1), "new active room 24, old active room 23\n");
}

} // namespace
} // namespace Kiv::Solvane
