// The game's behaviour-tree leaves and the point helpers that spread melee
// attackers over the players: staying, moving and searching around the
// target, the angle sweep, player assignment, ring points, world searches,
// camp points, combat entry and nearby buffed actors.
#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Components/CCombatManager.h"
#include "Common/Components/CSpawnCampMinion.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Behavior/TaskSupport.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using S = BehaviorStatus;

// A rectangle on the ground plane in world x and z. arena() passes each one to the mesh builder as
// one floor.
struct Floor {
    float minX, minZ, maxX, maxZ;
};

// Each test starts with a level that carries the combat manager and with a fresh
// NavigationManager, but without a mesh. A test that wants walkable ground calls arena() first,
// since without it the point helpers give back the actor's own position.
class GameNodesTest : public ::testing::Test {
protected:
    // A fatal assertion here skips the test body, so the tests use mpManager and mpNavigation
    // without checking them again. The fixed srand seed makes whatever is drawn from std::rand
    // repeat from run to run.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        std::srand(1234);
        mpLevel = spawnComponent(CActor::sTypeIndex, nullptr);
        mpManager = componentAs<CCombatManager>(createComponent(mpLevel, CCombatManager::sTypeIndex));
        ASSERT_NE(mpManager, nullptr);
        mpNavigation = NavigationManager::create();
        ASSERT_NE(mpNavigation, nullptr);
    }
    void TearDown() override
    {
        // The order matters: the contexts refer to actors, and the mesh component holds a slot
        // number of the navigation manager. So the trees go first, then the mesh, and the manager
        // last.
        mTrees.clear();
        if (mpMesh)
            freeComponentNow(mpMesh);
        NavigationManager::destroy();
    }
    // The arena's mesh made of the floors.
    void arena(std::vector<Floor> floors)
    {
        Kiv::Testing::NavMeshBuilder builder;
        for (const Floor& f : floors)
            builder.addFloor(f.minX, f.minZ, f.maxX, f.maxZ);
        // The blob is a member, not a local, so the bytes handed to addNavMesh stay valid after
        // arena() returns, until the next arena() call replaces them.
        mBlob = builder.buildBlob();
        mpMesh = componentAs<CNavMesh>(createComponent(mpLevel, CNavMesh::sTypeIndex));
        ASSERT_NE(mpMesh, nullptr);
        // The name hash and the slot are both filled in before resolveNavMesh is called at the
        // end. A component resolved earlier would still lack the name and slot that the manager is
        // meant to pick up.
        mpMesh->mNameHash = CCombatManager::kNavMeshName;
        mpMesh->mSlot = mpNavigation->addNavMesh(NavigationManager::kAnySlot, mBlob.data(), uint32_t(mBlob.size()));
        ASSERT_NE(mpMesh->mSlot, -1);
        CCombatManager::resolveNavMesh(mpManager);
    }
    // Places an actor on the ground facing +z. The double cast keeps the low byte of the team, so
    // -1 would be stored as 0xFF; the tests pass 0, 1 and 2.
    CActor* actorAt(float x, float z, int32_t team = 1)
    {
        auto* actor = componentAs<CActor>(createComponent(mpLevel, CActor::sTypeIndex));
        EXPECT_NE(actor, nullptr);
        actor->setTransformFromFacing({x, 0.0f, z}, {0.0f, 0.0f, 1.0f});
        actor->mTeam = uint8_t(int8_t(team));
        return actor;
    }
    // Makes an actor of team 2 a player: world flag 0x1 is set first, then the hero-ready event is
    // published, which is how the combat manager learns of it. The order of the calls decides the
    // player numbers, so the first hero made is player 0.
    CActor* heroAt(float x, float z)
    {
        CActor* hero = actorAt(x, z, 2);
        changeWorldFlags(hero, 0x1, true);
        Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnHeroReady, hero);
        return hero;
    }
    // A context bound to the actor, as a tree evaluating it has.
    BehaviorTreeContext& contextOf(CActor* actor)
    {
        // Each Bound lives in its own heap allocation, so the returned reference and the pointers
        // between tree and context survive when mTrees grows and moves its elements.
        mTrees.emplace_back(std::make_unique<Bound>());
        Bound& bound = *mTrees.back();
        bound.context.bind(actor, &bound.tree);
        bound.tree.mpContext = &bound.context;
        return bound.context;
    }
    // Evaluates one node directly, without ticking a tree. The running node reported through the
    // second argument is dropped, so the tests judge by the status and by what the node left in
    // the context.
    static S run(BehaviorTreeNode& node, BehaviorTreeContext& context)
    {
        BehaviorTreeNode* running = nullptr;
        return node.update(context, running);
    }
    // Distance in the x/z plane; height is ignored.
    static float horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    // Tree and context point at each other once contextOf() has run, so they are kept in one
    // object and share one lifetime.
    struct Bound {
        BehaviorTree tree;
        BehaviorTreeContext context;
    };

    // Declared first, so it is destroyed after the other members, which refer to things living in
    // this world.
    Kiv::Solvane::Testing::SolvaneWorld mWorld;
    Component* mpLevel = nullptr;
    CCombatManager* mpManager = nullptr;
    NavigationManager* mpNavigation = nullptr;
    CNavMesh* mpMesh = nullptr;
    std::vector<uint8_t> mBlob;
    std::vector<std::unique_ptr<Bound>> mTrees;
};

TEST_F(GameNodesTest, SurroundPointStaysMovesOrSearchesAroundTheTarget)
{
    arena({{-20, -20, 20, 20}});
    CActor* hero = heroAt(0, 0);
    struct Case {
        const char* name;
        Vector3 from;
        float minStep;
        Vector3 expected; // NaN x: any point at the distance, minStep away
    };
    // NaN compares unequal to everything, itself included, so the check below must use std::isnan
    // to recognise this marker.
    const float any = std::numeric_limits<float>::quiet_NaN();
    // Ring distance 3 and spacing 1 apply throughout. From (5, 0) the direction to the attacker is
    // (1, 0), giving (3, 0). On the target there is no direction, so (1, 0) is used instead. An
    // offset of 0.005 along z also counts as none, as following it would give (0, 3).
    const Case cases[] = {
        {"at the distance, step 0: stays", {3, 0, 0}, 0.0f, {3, 0, 0}},
        {"at the distance, step 1: moves", {3, 0, 0}, 1.0f, {any, 0, 0}},
        {"off the distance: the point straight out", {5, 0, 0}, 0.0f, {3, 0, 0}},
        {"on the target: searches along (1, 0)", {0, 0, 0}, 0.0f, {3, 0, 0}},
        {"nearly on the target: still (1, 0)", {0, 0, 0.005f}, 0.0f, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* attacker = actorAt(c.from.x, c.from.z);
        const Vector3 point = computeSurroundPoint(mpManager, attacker, hero, 3.0f, 1.0f, c.minStep);
        const TrackedActor* record = mpManager->findOrTrack(attacker);
        // The comparison is exact on purpose: the record holds the very point that was returned,
        // and it is what other attackers keep their spacing from.
        EXPECT_EQ(record->mRecordedX, point.x);
        EXPECT_EQ(record->mRecordedZ, point.z);
        if (std::isnan(c.expected.x)) {
            EXPECT_NEAR(horizontal(point, hero->getPosition()), 3.0f, 1e-4f);
            EXPECT_GE(horizontal(point, c.from), c.minStep);
        } else {
            EXPECT_NEAR(point.x, c.expected.x, 1e-5f);
            EXPECT_NEAR(point.z, c.expected.z, 1e-5f);
        }
        // Four of the five cases expect exactly (3, 0). A record left behind there would be within
        // the spacing of 1 and push the next attacker elsewhere.
        mpManager->untrack(attacker);
    }
    // An attacker kept within the spacing of another's point moves on.
    CActor* first = actorAt(3, 0);
    // The first attacker already stands at the distance, so it stays and its record claims (3, 0).
    computeSurroundPoint(mpManager, first, hero, 3.0f, 1.0f, 0.0f);
    // Half a unit from the claimed point. Going straight out does not help either: that point is
    // about (2.96, 0.49), still only 0.5 from (3, 0), so the helper has to turn further around the
    // hero.
    CActor* second = actorAt(3, 0.5f);
    const Vector3 moved = computeSurroundPoint(mpManager, second, hero, 3.0f, 1.0f, 0.0f);
    EXPECT_GE(horizontal(moved, {3, 0, 0}), 1.0f);
}

TEST_F(GameNodesTest, TheAngleSweepReachesAQuarterTurnOnEitherSide)
{
    // Only a patch of floor at the candidate of one side's quarter turn.
    struct Case {
        const char* name;
        Floor patch;
        Vector3 expected;
    };
    // The attacker stands at (5, 0), so the unturned candidate is (3, 0), which no patch covers.
    // Turning it by +90 degrees gives (0, 3) and by -90 degrees (0, -3). Turning by 36 degrees, a
    // fifth of a half turn, gives about (2.43, 1.76), inside the third patch.
    const Case cases[] = {
        {"+90 degrees", {-0.5f, 2.5f, 0.5f, 3.5f}, {0, 0, 3}},
        {"-90 degrees", {-0.5f, -3.5f, 0.5f, -2.5f}, {0, 0, -3}},
        {"+36 degrees", {2.2f, 1.5f, 2.7f, 2.0f}, {3 * std::cos(0.2f * 3.14159265f), 0, 3 * std::sin(0.2f * 3.14159265f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arena({c.patch});
        // Another hero is added at the origin in each round, which does no harm: the target is
        // passed in, so no player is chosen from the list.
        CActor* hero = heroAt(0, 0);
        CActor* attacker = actorAt(5, 0);
        const Vector3 point = computeSurroundPoint(mpManager, attacker, hero, 3.0f, 0.5f, 0.0f);
        EXPECT_NEAR(point.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(point.z, c.expected.z, 1e-4f);
        mpManager->untrack(attacker);
        // The next case needs a world with only its own patch. The mesh is freed while its
        // navigation manager still exists, the combat manager's slot is set back to -1 because it
        // would name a mesh that is gone, and a new navigation manager takes over. The check after
        // the loop also relies on this state without a mesh.
        freeComponentNow(mpMesh);
        mpMesh = nullptr;
        mpManager->mNavMeshSlot = -1;
        NavigationManager::destroy();
        mpNavigation = NavigationManager::create();
    }
    // Without a mesh every candidate fails: the actor's own position.
    CActor* hero = heroAt(0, 0);
    CActor* attacker = actorAt(5, 1);
    // The actor stands off both axes of the target, at (5, 1), so returning its own position
    // cannot be confused with a zero vector or with a ring point.
    for (const Vector3& own : {computeSurroundPoint(mpManager, attacker, hero, 3.0f, 0.5f, 0.0f),
                               computeRingPoint(mpManager, attacker, hero, 2.0f, 3.0f, 0.0f)}) {
        EXPECT_EQ(own.x, 5.0f);
        EXPECT_EQ(own.z, 1.0f);
    }
}

TEST_F(GameNodesTest, AttackersWithoutATargetAreSpreadOverThePlayers)
{
    arena({{-20, -20, 20, 20}});
    heroAt(-10, 0);
    heroAt(10, 0);
    struct Case {
        const char* name;
        float x;
        int32_t player;
    };
    // The order of the cases matters, since the attackers stay tracked and the counts build up. At
    // 0:0 the one at -8 takes player 0, 2 away instead of 18. At 1:0 the one at -7 goes to player
    // 1, though 17 away. At 1:1 the one at 9 takes player 1, and at 1:2 the one at 8 is sent to
    // player 0.
    const Case cases[] = {
        {"equal counts: the nearer player", -8, 0},
        {"unequal counts: the one with fewer, though farther", -7, 1},
        {"equal again: the nearer", 9, 1},
        {"unequal: fewer", 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* attacker = actorAt(c.x, 0);
        const Vector3 point = computeSurroundPoint(mpManager, attacker, nullptr, 2.0f, 0.5f, 0.0f);
        EXPECT_EQ(mpManager->findOrTrack(attacker)->mPlayer, c.player);
        // The point must lie on the ring around the assigned player, which shows that the
        // assignment is used as the target and not merely recorded.
        EXPECT_NEAR(horizontal(point, {c.player == 0 ? -10.0f : 10.0f, 0, 0}), 2.0f, 1e-4f);
    }
    // A given target never assigns.
    CActor* attacker = actorAt(0, 5);
    // The target here is an ordinary actor of team 1, not a hero. The attacker is still tracked,
    // but its player stays at -1, the value for unassigned, so it does not weigh on the counts
    // above.
    computeSurroundPoint(mpManager, attacker, actorAt(0, 8), 2.0f, 0.5f, 0.0f);
    EXPECT_EQ(mpManager->findOrTrack(attacker)->mPlayer, -1);
}

TEST_F(GameNodesTest, UnresolvableInputGivesTheActorsOwnPosition)
{
    arena({{-20, -20, 20, 20}});
    CActor* attacker = actorAt(4, 4);
    struct Case {
        const char* name;
        CCombatManager* manager;
        int8_t slot; // forced player slot of the record
    };
    // No hero exists in this test, so an attacker at -1 cannot be assigned, and slot 3 lies past
    // the end of an empty player list.
    const Case cases[] = {
        {"no combat manager", nullptr, -1},
        {"no player to assign", mpManager, -1},
        {"a slot beyond the players", mpManager, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot is written again for each case, so nothing that an earlier call left in the
        // record carries over.
        mpManager->findOrTrack(attacker)->mPlayer = c.slot;
        for (const Vector3& point : {computeSurroundPoint(c.manager, attacker, nullptr, 2, 1, 0),
                                     computeRingPoint(c.manager, attacker, nullptr, 2, 3, 1)}) {
            EXPECT_EQ(point.x, 4.0f);
            EXPECT_EQ(point.z, 4.0f);
        }
    }
    // Without an actor there is no own position to fall back on, and x comes back as zero.
    EXPECT_EQ(computeSurroundPoint(mpManager, nullptr, nullptr, 2, 1, 0).x, 0.0f);
    // A NaN position: no point passes, the (NaN) own position comes back.
    CActor* lost = actorAt(std::numeric_limits<float>::quiet_NaN(), 0);
    EXPECT_TRUE(std::isnan(computeSurroundPoint(mpManager, lost, attacker, 2, 1, 0).x));
    EXPECT_TRUE(std::isnan(computeRingPoint(mpManager, lost, attacker, 2, 3, 1).x));
}

// The 20 ring candidates the helper draws after srand(seed), for a start
// direction (1, 0) around the origin.
std::vector<Vector3> ringCandidates(unsigned seed, float r0, float r1)
{
    // Mirrors the helper draw by draw: two calls of std::rand per candidate, first the turn, then
    // the radius. Swapping them, or drawing once more or less, would shift all later candidates
    // and make the comparison meaningless.
    std::srand(seed);
    float ux = 1.0f, uz = 0.0f;
    std::vector<Vector3> out;
    for (int i = 0; i < 20; ++i) {
        // The turns add up: each candidate rotates the direction of the one before it, not the
        // start direction.
        const float t = float(std::rand()) * TaskSupport::kRandRadians;
        // The new x goes into a local first, because the line for z still needs the old ux.
        const float x = ux * std::cos(t) - uz * std::sin(t);
        const float z = uz * std::cos(t) + ux * std::sin(t);
        ux = x;
        uz = z;
        // Interpolates between the radii: with 2 and 3, a unit draw of 0.25 gives a radius of
        // 2.25.
        const float r = r0 + (r1 - r0) * (float(std::rand()) * TaskSupport::kRandUnit);
        out.push_back({r * ux, 0, r * uz});
    }
    return out;
}

TEST_F(GameNodesTest, RingPointNeedsThreeAcceptedCandidates)
{
    // The floor is a strip beyond x = 2 that catches a few of the ring's
    // candidates; seeds with a candidate near its edges are skipped.
    arena({{2, -1, 20, 1}});
    CActor* hero = heroAt(0, 0);
    CActor* attacker = actorAt(6, 0);
    // Predicts which candidates the mesh accepts, in draw order and up to the limit. It walks
    // through all candidates even when the limit is reached, so one near an edge after the third
    // accepted one still rules the seed out.
    const auto accepted = [](const std::vector<Vector3>& candidates, size_t limit, bool& clear) {
        std::vector<Vector3> out;
        clear = true;
        for (const Vector3& c : candidates) {
            // Bands of 0.4 around the strip's edges are left undecided, since a mesh query need
            // not agree with the plain rectangle there. For example (2.3, 0.5) rules the seed out,
            // while (2.5, 0.5) is clear of both bands and counts as accepted.
            const bool nearX = std::fabs(c.x - 2) < 0.4f && std::fabs(c.z) < 1.4f;
            const bool nearZ = std::fabs(std::fabs(c.z) - 1) < 0.4f && c.x > 1.6f;
            if (nearX || nearZ)
                clear = false;
            if (c.x > 2 && std::fabs(c.z) < 1 && out.size() < limit)
                out.push_back(c);
        }
        return out;
    };
    bool sawFew = false, sawThree = false;
    // Tries seeds until both outcomes have been seen once, and gives up after seed 399.
    for (unsigned seed = 1; seed < 400 && !(sawFew && sawThree); ++seed) {
        bool clear = false;
        const std::vector<Vector3> first = accepted(ringCandidates(seed, 2, 3), 3, clear);
        if (!clear)
            continue;
        // ringCandidates has already used up 40 draws of this sequence; seeding again makes the
        // helper start from the same first draw.
        std::srand(seed);
        const Vector3 point = computeRingPoint(mpManager, attacker, hero, 2, 3, 0);
        if (first.size() < 3) {
            sawFew = true;
            // One or two accepted candidates are not enough: the actor's own position comes back,
            // not the best of the few.
            EXPECT_EQ(point.x, 6.0f) << seed;
            EXPECT_EQ(point.z, 0.0f) << seed;
            continue;
        }
        sawThree = true;
        // The nearest to the actor of the first three accepted.
        Vector3 best = first[0];
        // With accepted points (2.5, 0.5) and (2.9, 0), the distances from (6, 0) are about 3.54
        // and 3.1, so the second wins. The strict comparison keeps the earlier one on a tie.
        for (const Vector3& c : first)
            if (horizontal(c, {6, 0, 0}) < horizontal(best, {6, 0, 0}))
                best = c;
        EXPECT_NEAR(point.x, best.x, 1e-4f) << seed;
        EXPECT_NEAR(point.z, best.z, 1e-4f) << seed;
        EXPECT_EQ(mpManager->findOrTrack(attacker)->mRecordedX, point.x);
    }
    // Without this check the test would pass even if no seed had reached one of the two branches.
    EXPECT_TRUE(sawFew && sawThree);
}

// The allocation hook is a plain function that carries no state of its own, so the counter is
// global. It is atomic so that allocations from other threads are counted correctly too.
std::atomic<int> gAllocations{0};

void countAllocation(void*, size_t, size_t) { ++gAllocations; }

TEST_F(GameNodesTest, WorldSearchFiltersPicksAndAllocatesNothing)
{
    // The level itself is an actor too: of the own team, half a unit away.
    static_cast<CActor*>(mpLevel)->setTransformFromFacing({0, 0, -0.5f}, {0, 0, 1});
    // Being 0.5 away, the level would win the own-team search if that started at 0; the minimum
    // range of 1 in that case excludes both it and the searcher.
    static_cast<CActor*>(mpLevel)->mTeam = 1;
    CActor* self = actorAt(0, 0, 1);
    CActor* ally = actorAt(2, 0, 1);
    CActor* enemy = actorAt(5, 0, 2);
    CActor* neutral = actorAt(3, 0, 0);
    CActor* far = actorAt(40, 0, 2);
    far->mArchetypeId = 77;
    BehaviorTreeContext& context = contextOf(self);
    struct Case {
        const char* name;
        uint8_t teamZero, own, other;
        float minRange, maxRange;
        uint32_t archetype;
        uint8_t pick;
        CActor* expected; // null: failure
    };
    // Distances from the searcher: level 0.5, ally 2, neutral 3, enemy 5, far 40. So "within 4 and
    // farthest" gives the neutral, and the range 50 to 60 holds nobody. Archetype 0 switches that
    // filter off, as far is found with it although its id is 77. Pick 3 fails although candidates
    // qualify.
    const Case cases[] = {
        {"all teams, nearest: itself", 1, 1, 1, 0, 1000, 0, 0, self},
        {"all teams, farthest", 1, 1, 1, 0, 1000, 0, 1, far},
        {"others only, nearest", 0, 0, 1, 0, 1000, 0, 0, enemy},
        {"own team beyond 1", 0, 1, 0, 1, 1000, 0, 0, ally},
        {"team 0 only", 1, 0, 0, 0.5f, 1000, 0, 0, neutral},
        {"archetype 77", 1, 1, 1, 0, 1000, 77, 0, far},
        {"within 4 and farthest", 1, 1, 1, 0, 4, 0, 1, neutral},
        {"nothing in range", 0, 0, 1, 50, 60, 0, 0, nullptr},
        {"an unknown pick", 1, 1, 1, 0, 1000, 0, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BehaviorTreeFindWorldActor node;
        node.mbAcceptTeamZero = c.teamZero;
        node.mbAcceptOwnTeam = c.own;
        node.mbAcceptOtherTeams = c.other;
        node.mMinRange = c.minRange;
        node.mMaxRange = c.maxRange;
        node.mArchetypeId = c.archetype;
        node.mPick = c.pick;
        // Cleared for each case, so that a failure must show an empty target and not the find of
        // the case before.
        context.mTarget.clear();
        gAllocations = 0;
        // The hook is installed only around the evaluation, so allocations made by the test
        // itself, such as trace messages, are not counted.
        Kiv::Base::gAllocHook = &countAllocation;
        const S status = run(node, context);
        Kiv::Base::gAllocHook = nullptr;
        EXPECT_EQ(gAllocations.load(), 0);
        EXPECT_EQ(status, c.expected ? S::Success : S::Failure);
        EXPECT_EQ(context.mTarget.resolve(), c.expected);
    }
    // Random: every draw is a qualifying candidate, and all of them come up.
    BehaviorTreeFindWorldActor random;
    random.mbAcceptOtherTeams = 1;
    random.mPick = BehaviorTreeFindWorldActor::kRandom;
    std::vector<CActor*> seen;
    // If the two candidates are drawn evenly, 60 draws miss one of them with a chance of 1 in
    // 2^59.
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(run(random, context), S::Success);
        CActor* picked = context.mTarget.resolve();
        EXPECT_TRUE(picked == enemy || picked == far) << i;
        if (std::find(seen.begin(), seen.end(), picked) == seen.end())
            seen.push_back(picked);
    }
    EXPECT_EQ(seen.size(), 2u);
    // A stale actor is not searched from.
    freeComponentNow(self);
    EXPECT_EQ(run(random, context), S::Failure);
}

TEST_F(GameNodesTest, CampPointLeashAndHome)
{
    CActor* minion = actorAt(1, 1);
    BehaviorTreeContext& context = contextOf(minion);
    BehaviorTreePickCampPoint node;
    // Without a camp: the first position, kept from then on.
    ASSERT_EQ(run(node, context), S::Success);
    EXPECT_EQ(context.mPointOfInterest.x, 1.0f);
    // The minion is moved to show that the home point is remembered and not taken from the current
    // position again.
    minion->setTransformFromFacing({7, 0, 7}, {0, 0, 1});
    ASSERT_EQ(run(node, context), S::Success);
    EXPECT_EQ(context.mPointOfInterest.x, 1.0f);
    EXPECT_EQ(context.mPointOfInterest.z, 1.0f);

    // With a live camp: its anchor, scattered on a circle of half the
    // scatter; beyond the leash: failure, the goal left as it was.
    CActor* camp = actorAt(30, 30); // stands in for the camp
    auto* link = componentAs<CSpawnCampMinion>(createComponent(minion, CSpawnCampMinion::sTypeIndex));
    ASSERT_TRUE(camp && link);
    link->mCamp.set(camp);
    // The anchor is this post on the link, not the camp's own position (30, 30).
    link->mPost = {4, 0, 4};
    ASSERT_EQ(run(node, context), S::Success);
    EXPECT_EQ(context.mPointOfInterest.x, 4.0f);
    EXPECT_EQ(context.mPointOfInterest.z, 4.0f);
    node.mScatter = 2.0f;
    ASSERT_EQ(run(node, context), S::Success);
    EXPECT_NEAR(horizontal(context.mPointOfInterest, {4, 0, 4}), 1.0f, 1e-5f);
    // The minion stands at (7, 7), about 4.24 from the post at (4, 4). A leash of 3 is therefore
    // exceeded, while the 5 set further down is enough.
    node.mLeashRadius = 3.0f;
    // A value that no branch produces, so an unwanted write on failure would show.
    context.mPointOfInterest = {9, 9, 9};
    EXPECT_EQ(run(node, context), S::Failure);
    EXPECT_EQ(context.mPointOfInterest.x, 9.0f);
    node.mLeashRadius = 5.0f;
    EXPECT_EQ(run(node, context), S::Success);
    // A camp that is gone counts as none: home again.
    freeComponentNow(camp);
    ASSERT_EQ(run(node, context), S::Success);
    EXPECT_EQ(context.mPointOfInterest.x, 1.0f);

}

TEST_F(GameNodesTest, CampPointSequenceKeepsTheHomePoint)
{
    CActor* minion = actorAt(2, 3);
    BehaviorTree tree;
    BehaviorTreeContext context;
    context.bind(minion, &tree);
    tree.mpContext = &context;
    BehaviorTreeBuilder builder(&tree);
    auto* root = builder.create<SequenceNode>();
    builder.add(root);
    // The helper must close every level it opens. If the depth differed afterwards, nodes added
    // next would end up under the wrong parent.
    const uint32_t depth = builder.depth();
    addCampPointSequence(builder);
    EXPECT_EQ(builder.depth(), depth);
    ASSERT_EQ(root->childCount(), 1u);
    EXPECT_EQ(root->firstChild()->childCount(), 3u);
    // Runs the whole tree once. The minion has no camp, so its position (2, 3) becomes the home
    // point, which is then read back from the context's memory under its key.
    ASSERT_TRUE(tree.tick());
    EXPECT_EQ(tree.mLastResult, S::Success);
    Vector3 home;
    ASSERT_TRUE(TaskSupport::recallPoint(context.mMemory, kHomePointKey, &home));
    EXPECT_EQ(home.x, 2.0f);
    EXPECT_EQ(home.z, 3.0f);
}

TEST_F(GameNodesTest, CombatIsEnteredByDamageOrNearbyActorsAndEndsOnTime)
{
    CActor* self = actorAt(0, 0, 1);
    BehaviorTreeContext& context = contextOf(self);
    BehaviorTreeIsInCombat inCombat;
    EXPECT_EQ(run(inCombat, context), S::Failure);

    // Both checks off: always entered, the end time only ever extended.
    BehaviorTreeEnterCombat enter;
    enter.mCombatDuration = 2.0f;
    // The exact comparisons below depend on the world time standing still, which holds because the
    // test does not advance the world.
    const float start = getWorldTime();
    ASSERT_EQ(run(enter, context), S::Success);
    float until = 0.0f;
    // The memory hands out raw storage, so the float is copied out bytewise instead of being read
    // through a cast pointer.
    std::memcpy(&until, context.mMemory.find(kCombatUntilKey, false), sizeof(until));
    EXPECT_EQ(until, start + 2.0f);
    // A second entry would end at start + 1, earlier than the stored start + 2, so the stored time
    // must stay.
    enter.mCombatDuration = 1.0f;
    ASSERT_EQ(run(enter, context), S::Success);
    std::memcpy(&until, context.mMemory.find(kCombatUntilKey, false), sizeof(until));
    EXPECT_EQ(until, start + 2.0f);
    EXPECT_EQ(run(inCombat, context), S::Success);
    // It ends exactly at combatUntil.
    std::memcpy(context.mMemory.find(kCombatUntilKey, false), &start, sizeof(start));
    EXPECT_EQ(run(inCombat, context), S::Failure);

    // Damage: none taken (no combatable) is below any threshold.
    enter.mDamageThreshold = 1.0f;
    enter.mDamageWindow = 3.0f;
    EXPECT_EQ(run(enter, context), S::Failure);
    // Switches the damage check off again, so the cases below depend on the radius and the team
    // flags alone.
    enter.mDamageThreshold = 0.0f;

    // Nearby actors by team: own team 1.
    CActor* neutral = actorAt(1, 0, 0);
    CActor* friendly = actorAt(1, 0, 1);
    CActor* hostile = actorAt(1, 0, 2);
    CActor* distant = actorAt(9, 0, 2);
    struct Case {
        const char* name;
        CActor* candidate;
        uint8_t other, teamZeroNotOwn, teamZero, own;
        bool entered;
    };
    // The actors stand near throughout, but only those in the perceived list count: the first case
    // accepts every team and still fails. Team 0 is not covered by the other-teams flag and has
    // two flags of its own, either of which is enough. The distant enemy is 9 away against a
    // radius of 2.
    const Case cases[] = {
        {"nobody perceived", nullptr, 1, 1, 1, 1, false},
        {"an enemy with other teams accepted", hostile, 1, 0, 0, 0, true},
        {"an enemy without", hostile, 0, 0, 0, 0, false},
        {"an enemy out of the radius", distant, 1, 0, 0, 0, false},
        {"a neutral, team 0 refused", neutral, 1, 0, 0, 0, false},
        {"a neutral, team 0 accepted", neutral, 0, 0, 1, 0, true},
        {"a neutral, team 0 not own accepted", neutral, 0, 1, 0, 0, true},
        {"a friend, own team refused", friendly, 1, 1, 1, 0, false},
        {"a friend, own team accepted", friendly, 0, 0, 0, 1, true},
    };
    enter.mEnemyRadius = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.mPerceived.clear();
        if (c.candidate) {
            context.mPerceived.emplace_back();
            context.mPerceived.back().capture(c.candidate);
        }
        enter.mbAcceptOtherTeams = c.other;
        enter.mbAcceptTeamZeroNotOwn = c.teamZeroNotOwn;
        enter.mbAcceptTeamZero = c.teamZero;
        enter.mbAcceptOwnTeam = c.own;
        EXPECT_EQ(run(enter, context), c.entered ? S::Success : S::Failure);
    }
    // A perceived actor that is gone is passed over.
    context.mPerceived.clear();
    context.mPerceived.emplace_back();
    // This is the enemy that let the node succeed in the second case, with the same flag; only its
    // being freed makes the difference.
    context.mPerceived.back().capture(hostile);
    freeComponentNow(hostile);
    enter.mbAcceptOtherTeams = 1;
    EXPECT_EQ(run(enter, context), S::Failure);
}

// Creates a new buff set on each call, so it suits actors that have none yet. The buff is
// initialised before it is appended, and null is returned if either component could not be
// created.
CBuff* giveBuff(CActor* actor, const char* name)
{
    auto* set = componentAs<CBuffSet>(createComponent(actor, CBuffSet::sTypeIndex));
    auto* buff = set ? componentAs<CBuff>(createComponent(set, CBuff::sTypeIndex)) : nullptr;
    if (buff) {
        buff->init(0, name, nullptr, 0, 1, -1.0f);
        set->appendBuff(buff);
    }
    return buff;
}

TEST_F(GameNodesTest, NearbyBuffedActorNeedsFlagBitZeroTheBuffAndTheRadius)
{
    CActor* self = actorAt(0, 0);
    BehaviorTreeContext& context = contextOf(self);
    // Each decoy misses exactly one condition: this one lacks the flag, far is 6 away with a
    // radius of 5, and bare has no buff. They are also perceived before marked, so taking the
    // first entry would give the wrong actor.
    CActor* unflagged = actorAt(1, 0);
    CActor* far = actorAt(6, 0);
    CActor* bare = actorAt(1, 1);
    CActor* marked = actorAt(2, 0);
    ASSERT_NE(giveBuff(unflagged, "Buff_Vonnel"), nullptr);
    ASSERT_NE(giveBuff(far, "Buff_Vonnel"), nullptr);
    ASSERT_NE(giveBuff(marked, "Buff_Vonnel"), nullptr);
    for (CActor* actor : {far, bare, marked})
        changeWorldFlags(actor, 0x1, true);
    BehaviorTreeFindNearbyBuffedActor node;
    node.configure(Kiv::Base::hashFnv1a("Buff_Vonnel"), 1, 5.0f);
    // The radius is kept squared, so distances compare without a root: far has 36 against 25,
    // marked has 4.
    EXPECT_EQ(node.mRadiusSquared, 25.0f);
    EXPECT_EQ(run(node, context), S::Failure); // nobody perceived
    for (CActor* actor : {unflagged, far, bare, marked}) {
        context.mPerceived.emplace_back();
        context.mPerceived.back().capture(actor);
    }
    ASSERT_EQ(run(node, context), S::Success);
    EXPECT_EQ(context.mTarget.resolve(), marked);
    // Without make-target the target stays.
    context.mTarget.clear();
    // The second argument is the make-target switch. With 0 the node still reports the find
    // through its status only.
    node.configure(Kiv::Base::hashFnv1a("Buff_Vonnel"), 0, 5.0f);
    EXPECT_EQ(run(node, context), S::Success);
    EXPECT_EQ(context.mTarget.resolve(), nullptr);
    // Another buff: nobody.
    node.configure(Kiv::Base::hashFnv1a("Buff_Other"), 1, 5.0f);
    EXPECT_EQ(run(node, context), S::Failure);
}

TEST_F(GameNodesTest, PointNodesSetTheGoalAndNeedAnActor)
{
    arena({{-20, -20, 20, 20}});
    CActor* hero = heroAt(0, 0);
    CActor* attacker = actorAt(6, 0);
    BehaviorTreeContext& context = contextOf(attacker);
    context.mTarget.capture(hero);
    BehaviorTreePickSurroundPoint surround;
    surround.mRingDistance = 3.0f;
    surround.mSpacing = 1.0f;
    ASSERT_EQ(run(surround, context), S::Success);
    EXPECT_NEAR(context.mPointOfInterest.x, 3.0f, 1e-5f);
    // Ignoring the target: the assigned player, here the same hero.
    surround.mbIgnoreTarget = 1;
    // With the target cleared, the hero can only come from the player assignment.
    context.mTarget.clear();
    ASSERT_EQ(run(surround, context), S::Success);
    // Only the distance is checked here, because the assigned-player path may settle on another
    // angle of the ring.
    EXPECT_NEAR(horizontal(context.mPointOfInterest, hero->getPosition()), 3.0f, 1e-4f);
    BehaviorTreePickRingPoint ring;
    ring.mMinRadius = 2.0f;
    ring.mMaxRadius = 3.0f;
    context.mTarget.capture(hero);
    ASSERT_EQ(run(ring, context), S::Success);
    const float distance = horizontal(context.mPointOfInterest, hero->getPosition());
    // The ring point is drawn at random and falls back to the actor's own position, x = 6, when
    // fewer than three candidates are accepted. Both outcomes are valid, so the test does not
    // depend on the draws.
    EXPECT_TRUE((distance >= 2.0f - 1e-4f && distance <= 3.0f + 1e-4f) || context.mPointOfInterest.x == 6.0f);

    // The target is still a live hero at this point, so the failures come from the missing actor
    // alone.
    freeComponentNow(attacker);
    EXPECT_EQ(run(surround, context), S::Failure);
    EXPECT_EQ(run(ring, context), S::Failure);
}

} // namespace
} // namespace Kiv::Solvane
