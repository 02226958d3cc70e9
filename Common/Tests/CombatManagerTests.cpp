// The combat manager: tracked attackers, their assignment to the least
// loaded (then nearest) player, the lists kept consistent as attackers and
// players go, and the position test over the arena's navigation mesh.
#include "Common/Components/CCombatManager.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;

// Puts a combat manager on a bare level and drives it both by direct calls and by the events and
// messages that the game sends. Heroes reach the manager through the ready event, attackers
// through engage, which tracks a record and then asks for a player. The manager keeps the same
// facts twice, as a player number in the record and as record indices in a list for each player,
// and expectConsistent compares the two after changes. Heroes have to be ready before attackers
// engage, or the answer is -1.
class CombatManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test's body from running, so the tests use mpManager
        // without checking it again.
        ASSERT_TRUE(mWorld.ready());
        mpLevel = spawnComponent(CActor::sTypeIndex, nullptr);
        // The manager is a component of the level, which is how messages sent to the level's
        // subtree reach it.
        mpManager = componentAs<CCombatManager>(createComponent(mpLevel, CCombatManager::sTypeIndex));
        ASSERT_NE(mpManager, nullptr);
    }

    CActor* actorAt(float x, float z, uint64_t flags = 0)
    {
        auto* actor = componentAs<CActor>(createComponent(mpLevel, CActor::sTypeIndex));
        // This helper returns a value, so it cannot use the ASSERT macros, which return nothing; a
        // failed creation is reported and the code goes on.
        EXPECT_NE(actor, nullptr);
        actor->setTransformFromFacing({x, 0.0f, z}, {0.0f, 0.0f, 1.0f});
        if (flags)
            changeWorldFlags(actor, flags, true);
        return actor;
    }
    CActor* heroAt(float x, float z)
    {
        CActor* hero = actorAt(x, z, 0x1);
        // The manager learns of a hero from this event. Creating the actor and setting its flag
        // does not enter it in the player list.
        Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnHeroReady, hero);
        return hero;
    }
    void die(CActor* actor)
    {
        // The dead flag is set before the event goes out, so a listener already sees the actor as
        // dead.
        changeWorldFlags(actor, kActorFlagDead, true);
        // The event carries a pointer to this local array, which is gone once die returns, so a
        // listener must not keep it.
        const float direction[3] = {};
        Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnActorDeath, actor, static_cast<CActor*>(nullptr),
                                         int32_t(0), 0.0f, static_cast<const void*>(direction));
    }
    // Tracks the attacker and assigns it; answers the player.
    int32_t engage(CActor* attacker)
    {
        TrackedActor* record = mpManager->findOrTrack(attacker);
        // A record that has a player keeps it, and one left at -1 asks again at the next call. The
        // answer is stored in the record here, while assignPlayer itself appends the record to the
        // player's list.
        if (record->mPlayer == -1)
            record->mPlayer = int8_t(mpManager->assignPlayer(record));
        return record->mPlayer;
    }
    std::vector<int32_t> listOf(uint32_t player) const
    {
        // Entries past the count do not belong to the list, so the copy ends there.
        return std::vector<int32_t>(mpManager->mAssignments[player],
                                    mpManager->mAssignments[player] + mpManager->mAssignmentCounts[player]);
    }
    // Every list entry names a record assigned to that player, and every
    // assigned record is listed once.
    void expectConsistent() const
    {
        for (uint32_t i = 0; i < mpManager->mTrackedCount; ++i) {
            const TrackedActor& record = mpManager->mTracked[i];
            EXPECT_EQ(record.mIndex, i);
            uint32_t listed = 0;
            // All player slots are searched and not just those in use, so an entry left behind in
            // a vacated slot is found too.
            for (uint32_t p = 0; p < CCombatManager::kMaxPlayers; ++p)
                for (int32_t entry : listOf(p))
                    if (entry == int32_t(i)) {
                        ++listed;
                        EXPECT_EQ(record.mPlayer, int32_t(p));
                    }
            EXPECT_EQ(listed, record.mPlayer >= 0 ? 1u : 0u) << i;
        }
    }

    Kiv::Solvane::Testing::SolvaneWorld mWorld;
    Component* mpLevel = nullptr;
    CCombatManager* mpManager = nullptr;
};

TEST_F(CombatManagerTest, AssignsTheLeastLoadedPlayerThenTheNearest)
{
    struct Case {
        const char* name;
        uint32_t loadA, loadB;
        float attackerX;
        int32_t expected;
    };
    // Hero A at x = 0, hero B at x = 10.
    const Case cases[] = {
        {"loads 3 and 1: the second, though far", 3, 1, 0.5f, 1},
        {"loads 1 and 3: the first", 1, 3, 9.5f, 0},
        {"loads 2 and 2: the nearer", 2, 2, 8.0f, 1},
        {"loads 2 and 2, equal distances: the first", 2, 2, 5.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case starts with no players and no records, so the heroes and
        // loads of the case before do not carry over.
        freeComponentNow(mpManager);
        mpManager = componentAs<CCombatManager>(createComponent(mpLevel, CCombatManager::sTypeIndex));
        ASSERT_NE(mpManager, nullptr);
        CCombatManager& manager = *mpManager;
        CActor* a = actorAt(0.0f, 0.0f);
        CActor* b = actorAt(10.0f, 0.0f);
        // The heroes are handed over directly, in this order, so that A takes slot 0 and B slot 1.
        manager.onHeroReady(a);
        manager.onHeroReady(b);
        // The counts are written by hand with no list entries behind them, as the choice of player
        // needs just the loads. With 2 and 2 and the attacker at 8, the distances are 8 and 2, so
        // B is chosen; at 5 they are equal and the lower slot wins.
        manager.mAssignmentCounts[0] = c.loadA;
        manager.mAssignmentCounts[1] = c.loadB;
        TrackedActor* record = manager.findOrTrack(actorAt(c.attackerX, 0.0f));
        EXPECT_EQ(manager.assignPlayer(record), c.expected);
        // The assignment appends at the end of the list: for loads 3 and 1, B's count becomes 2
        // and entry 1 holds the new record. The loads start at 1 or more, so the index cannot go
        // below zero.
        EXPECT_EQ(manager.mAssignments[c.expected][manager.mAssignmentCounts[c.expected] - 1], record->mIndex);
    }
}

TEST_F(CombatManagerTest, OnePlayerIsChosenWithoutDistanceAndNoLivingPlayerGivesMinusOne)
{
    // No heroes at all.
    EXPECT_EQ(engage(actorAt(1.0f, 1.0f)), -1);
    CActor* hero = heroAt(0.0f, 0.0f);
    // An attacker at a NaN position: a distance test would be meaningless,
    // yet the single player is chosen.
    CActor* odd = actorAt(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_EQ(engage(odd), 0);
    die(hero);
    // The dead hero still has its slot, as the next test shows, so the choice has to pass over
    // dead players and not just look for an empty list.
    EXPECT_EQ(engage(actorAt(2.0f, 2.0f)), -1);
}

TEST_F(CombatManagerTest, ADeadHerosAttackersAreReleasedAndReassigned)
{
    CActor* a = heroAt(0.0f, 0.0f);
    heroAt(10.0f, 0.0f);
    std::vector<CActor*> attackers;
    // The first attacker finds loads 0 and 0 and goes to the near hero at 0. The second finds 1
    // and 0 and goes to the other. The third finds 1 and 1, so distance decides, 2 against 8, and
    // it joins the first hero.
    for (float x : {1.0f, 9.0f, 2.0f}) {
        attackers.push_back(actorAt(x, 0.0f));
        engage(attackers.back());
    }
    EXPECT_EQ(listOf(0), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(listOf(1), (std::vector<int32_t>{1}));
    die(a);
    EXPECT_EQ(mpManager->mPlayerCount, 2u); // the player keeps its slot
    EXPECT_EQ(mpManager->mAssignmentCounts[0], 0u);
    EXPECT_EQ(mpManager->mTracked[0].mPlayer, -1);
    EXPECT_EQ(mpManager->mTracked[2].mPlayer, -1);
    // Releasing sets the records to -1 but does not pick a new player; that happens when the
    // attacker engages again. Entries are appended, hence the order 1, 0, 2.
    EXPECT_EQ(engage(attackers[0]), 1);
    EXPECT_EQ(engage(attackers[2]), 1);
    EXPECT_EQ(listOf(1), (std::vector<int32_t>{1, 0, 2}));
    expectConsistent();
}

TEST_F(CombatManagerTest, UntrackKeepsTheListsConsistent)
{
    heroAt(0.0f, 0.0f);
    heroAt(10.0f, 0.0f);
    std::vector<CActor*> attackers;
    // Load and then distance give the first hero records 0, 2 and 4 and the second hero records 1
    // and 3. The record tracked below them has index 5 and no player.
    for (float x : {1.0f, 9.0f, 2.0f, 8.0f, 3.0f}) {
        attackers.push_back(actorAt(x, 0.0f));
        engage(attackers.back());
    }
    attackers.push_back(actorAt(5.0f, 5.0f)); // tracked, never assigned
    mpManager->findOrTrack(attackers.back());
    expectConsistent();
    // A dying attacker (not a hero) leaves the tracked list; the last record
    // moves into its slot.
    die(attackers[1]);
    // Record 5 had no player, so its move into slot 1 renames no list entry; the second hero's
    // list just loses its entry 1.
    EXPECT_EQ(mpManager->mTrackedCount, 5u);
    EXPECT_EQ(mpManager->mTracked[1].mActor.resolve(), attackers[5]);
    expectConsistent();
    // The destroy message untracks as well (the level's components hear it).
    sendToSubtree(mpLevel, false, ActorLifecycle::kMsgActorDestroying, attackers[0]);
    // This removal is the harder one: the last record, index 4, belongs to the first hero and
    // moves into slot 0, so the hero's list entry 4 has to become 0.
    EXPECT_EQ(mpManager->mTrackedCount, 4u);
    expectConsistent();
    // The last record goes without moving another.
    CActor* last = static_cast<CActor*>(mpManager->mTracked[mpManager->mTrackedCount - 1].mActor.resolve());
    mpManager->untrack(last);
    EXPECT_EQ(mpManager->mTrackedCount, 3u);
    expectConsistent();
    // The actor is tracked anew at the end and brings the count back to 4. It does not get its
    // former player back.
    mpManager->findOrTrack(last);
    // Untracking an actor that is not tracked changes nothing.
    mpManager->untrack(actorAt(20.0f, 20.0f));
    EXPECT_EQ(mpManager->mTrackedCount, 4u);
    // The untracked attackers get fresh records.
    EXPECT_EQ(mpManager->findOrTrack(attackers[0])->mIndex, 4);
    expectConsistent();
}

TEST_F(CombatManagerTest, AttackersGoneWithoutAWordLeaveNoRecordBehind)
{
    // A destroy that tells no one (no death, no destroy message): the
    // attacker's record must not keep weighing on its player nor hold a
    // slot of the list.
    heroAt(0.0f, 0.0f);
    heroAt(10.0f, 0.0f);
    CActor* gone = actorAt(1.0f, 0.0f);
    CActor* kept = actorAt(9.0f, 0.0f);
    EXPECT_EQ(engage(gone), 0);
    EXPECT_EQ(engage(kept), 1);
    freeComponentNow(gone);
    // Loads 0 and 1 now: the next attacker goes to the first player, though
    // it stands by the second.
    CActor* next = actorAt(9.5f, 0.0f);
    // The record of the freed actor has to go before the loads are compared. If it still counted,
    // the loads would be 1 and 1 and the nearer second player would be chosen.
    EXPECT_EQ(engage(next), 0);
    EXPECT_EQ(mpManager->mTrackedCount, 2u);
    // Dropping a record may move another, so the surviving attacker is looked up by actor and not
    // by its former index.
    EXPECT_EQ(mpManager->findOrTrack(kept)->mPlayer, 1);
    expectConsistent();

    // Many gone so: the list does not run out.
    for (uint32_t i = 0; i < CCombatManager::kMaxTrackedActors; ++i) {
        // With two records already held, 64 more would exceed the 64 slots if those of freed
        // actors stayed.
        CActor* passing = actorAt(float(i), 5.0f);
        mpManager->findOrTrack(passing);
        freeComponentNow(passing);
    }
    ::testing::internal::CaptureStdout();
    CActor* late = actorAt(3.0f, 3.0f);
    TrackedActor* record = mpManager->findOrTrack(late);
    // A full list prints a message and hands out its last record, so empty output shows that a
    // slot was free. The three records are the kept attacker, the one after it and this one.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(record->mActor.resolve(), late);
    EXPECT_EQ(mpManager->mTrackedCount, 3u);
    expectConsistent();
}

TEST_F(CombatManagerTest, PlayersLeaveByEventOrDestroyMessage)
{
    CActor* a = heroAt(0.0f, 0.0f);
    CActor* b = heroAt(10.0f, 0.0f);
    CActor* c = heroAt(20.0f, 0.0f);
    // Each attacker stands 1 from its hero, and the loads agree with that, so records 0, 1 and 2
    // go to players 0, 1 and 2.
    for (float x : {1.0f, 11.0f, 21.0f})
        engage(actorAt(x, 0.0f));
    const uint64_t id = getWorldId(a);
    // The leaving player is named by its world id, passed by address, and not by its actor.
    Kiv::Base::gGameEventBus.publish(SessionEvents::kOnPrePlayerLeave, "uuid", &id, uint8_t(0));
    // The last player takes the leaving player's slot; both lists released.
    EXPECT_EQ(mpManager->mPlayerCount, 2u);
    EXPECT_EQ(mpManager->mPlayers[0].resolve(), c);
    // The third hero moves from slot 2 to slot 0, so the attackers of both slots are released and
    // have to engage again. Player 1 is not touched and keeps record 1.
    EXPECT_EQ(mpManager->mAssignmentCounts[0] + mpManager->mAssignmentCounts[2], 0u);
    EXPECT_EQ(mpManager->mTracked[0].mPlayer, -1);
    EXPECT_EQ(mpManager->mTracked[2].mPlayer, -1);
    EXPECT_EQ(mpManager->mTracked[1].mPlayer, 1);
    // An unknown id changes nothing.
    const uint64_t unknown = 0xabcdef;
    Kiv::Base::gGameEventBus.publish(SessionEvents::kOnPrePlayerLeave, "uuid", &unknown, uint8_t(0));
    EXPECT_EQ(mpManager->mPlayerCount, 2u);

    // After the move b holds slot 1 and c slot 0, so b leaves from the end and no other player has
    // to move; then c leaves as the last one.
    sendToSubtree(mpLevel, false, ActorLifecycle::kMsgActorDestroying, static_cast<CActor*>(b));
    sendToSubtree(mpLevel, false, ActorLifecycle::kMsgActorDestroying, static_cast<CActor*>(c));
    // The last player leaving: its own list released and the count 0.
    EXPECT_EQ(mpManager->mPlayerCount, 0u);
    EXPECT_EQ(mpManager->mAssignmentCounts[0] + mpManager->mAssignmentCounts[1], 0u);
    EXPECT_EQ(mpManager->mTracked[1].mPlayer, -1);
}

TEST_F(CombatManagerTest, HeroesAreListedAsOftenAsTheyAreReadyUpToFour)
{
    CActor* hero = heroAt(0.0f, 0.0f);
    Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnHeroReady, hero);
    // A second ready event for the same hero adds a second entry, as the list does not look for
    // duplicates.
    EXPECT_EQ(mpManager->mPlayerCount, 2u);
    for (int i = 0; i < 3; ++i)
        heroAt(float(i), 1.0f);
    // Two entries and three more heroes would make five, but the list stops at four.
    EXPECT_EQ(mpManager->mPlayerCount, 4u);
}

TEST_F(CombatManagerTest, The65thAttackerSharesTheLastRecordAndPrintsEachTime)
{
    for (uint32_t i = 0; i < CCombatManager::kMaxTrackedActors; ++i)
        mpManager->findOrTrack(actorAt(float(i), 0.0f));
    EXPECT_EQ(mpManager->mTrackedCount, 64u);
    const char* message =
        "Ran out of tracked actors in CCombatManager, return last tracked actor. Increase kMaxTrackedActors";
    ::testing::internal::CaptureStdout();
    TrackedActor* first = mpManager->findOrTrack(actorAt(100.0f, 0.0f));
    TrackedActor* second = mpManager->findOrTrack(actorAt(101.0f, 0.0f));
    // The text is compared exactly: the message twice, with no line break between or after.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(message) + message);
    // Both late attackers get the record in slot 63, so what a caller writes there is shared with
    // the attacker that already held it.
    EXPECT_EQ(first, &mpManager->mTracked[63]);
    EXPECT_EQ(second, first);
    EXPECT_EQ(mpManager->mTrackedCount, 64u);
}

TEST_F(CombatManagerTest, PositionTestNeedsDistancesAndTheArenaMesh)
{
    CActor* attacker = actorAt(0.0f, 0.0f);
    mpManager->findOrTrack(attacker);
    TrackedActor* other = mpManager->findOrTrack(actorAt(9.0f, 9.0f));
    // The actor stands at (9, 9) but its record says (5, 0), so the cases below show which of the
    // two is measured. The first query is 2 from the attacker and 3 from the record, so distance
    // alone would let it pass.
    other->mRecordedX = 5.0f;
    other->mRecordedZ = 0.0f;
    // No mesh yet: every test fails.
    EXPECT_FALSE(mpManager->isPositionFree(attacker, 2.0f, 0.0f, 1.0f, 1.0f));

    NavigationManager* navigation = NavigationManager::create();
    ASSERT_NE(navigation, nullptr);
    Kiv::Testing::NavMeshBuilder builder;
    builder.addFloor(-10.0f, -10.0f, 10.0f, 10.0f);
    const std::vector<uint8_t> blob = builder.buildBlob();
    auto* mesh = componentAs<CNavMesh>(createComponent(mpLevel, CNavMesh::sTypeIndex));
    ASSERT_NE(mesh, nullptr);
    // Another mesh first: the manager keeps looking for the arena's.
    mesh->mNameHash = 0x1234;
    mesh->mSlot = navigation->addNavMesh(NavigationManager::kAnySlot, blob.data(), uint32_t(blob.size()));
    ASSERT_NE(mesh->mSlot, -1);
    CCombatManager::resolveNavMesh(mpManager);
    // The slot stays at -1 when the name does not match, so the lookup can be repeated once the
    // right mesh is there.
    EXPECT_EQ(mpManager->mNavMeshSlot, -1);
    mesh->mNameHash = CCombatManager::kNavMeshName;
    CCombatManager::resolveNavMesh(mpManager);
    EXPECT_EQ(mpManager->mNavMeshSlot, mesh->getSlot());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float x, z, toAttacker, toOthers;
        bool expected;
    };
    // The minimum distances are squared: at (2, 0) the attacker is 2 away and the record 3, which
    // exactly meets 4 and 9, and equality passes. At (4, 0) the record is 1 away, below 4, though
    // its actor is far off. Either NaN has to fail, even against a minimum of 0.
    const Case cases[] = {
        {"clear of both, on the mesh", 2.0f, -2.0f, 4.0f, 4.0f, true},
        {"exactly the minimum distances", 2.0f, 0.0f, 4.0f, 9.0f, true},
        {"too near the attacker", 1.0f, 0.0f, 4.0f, 0.0f, false},
        {"too near the other record", 4.0f, 0.0f, 1.0f, 4.0f, false},
        {"off the mesh", 30.0f, 0.0f, 1.0f, 1.0f, false},
        {"NaN position", nan, 0.0f, 0.0f, 0.0f, false},
        {"NaN minimum", 2.0f, -2.0f, nan, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mpManager->isPositionFree(attacker, c.x, c.z, c.toAttacker, c.toOthers), c.expected) << c.name;

    float position[2] = {};
    EXPECT_EQ(mpManager->nearestOtherTracked(getWorldId(attacker), position, 4.0f, 0.0f), 1);
    // The answer is the recorded place of the other attacker, not the place where its actor
    // stands.
    EXPECT_EQ(std::vector<float>(position, position + 2), (std::vector<float>{5.0f, 0.0f}));
    // The mesh component holds a slot of the navigation manager, so it is freed before the manager
    // is destroyed.
    freeComponentNow(mesh);
    NavigationManager::destroy();
}

} // namespace
} // namespace Kiv::Solvane
