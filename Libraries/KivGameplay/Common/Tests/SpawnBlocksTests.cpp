// The spawn record, spawnOne and the four spawn blocks in a level with a
// floor mesh and locators: the actions each spawn executes, in order.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/COwner.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnOne.h"
#include "KivGameplay/Common/Tests/ActorBlockWorld.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Gameplay::ActorBlockTests;
using Kiv::Math::Vector3;
using Lines = std::vector<std::string>;

namespace {

// Wraps fixed coordinates as a typed value, the form in which the block parameters take their
// vectors.
TypedVec3 vec(float x, float y, float z)
{
    TypedVec3 value;
    value.setConstant({x, y, z});
    return value;
}

// The line recorded when the "Minion" actor is created, which names it by hash. The text is "0x"
// and eight digits, so with the terminator it takes 11 of the 16 bytes.
std::string minion()
{
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%08x", hashOf("Minion"));
    return std::string("create ") + hex;
}

// Only the spawn lines.
Lines spawnsOf(const Lines& lines)
{
    Lines spawns;
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        if (line.rfind("spawn ", 0) == 0)
            spawns.push_back(line);
    }
    return spawns;
}

// Fixture for spawning near the hero, who stands at (1, 0, 1), faces +z and is on team 3. The
// tests compare the text lines from actions(), which returns what was recorded since its last
// call; a test that needs the lines twice keeps them in a variable.
class SpawnTest : public ActorBlockWorld {
protected:
    // The base class goes first, because it makes the hero that the context is bound to. The fixed
    // seed makes the locator shuffles repeatable.
    void SetUp() override
    {
        ActorBlockWorld::SetUp();
        mBuff.init(mpHero);
        seedSpawnShuffles(7);
    }
    // A parameter record with just the actor filled in, so each test shows the settings it is
    // about and leaves the rest at their defaults.
    template <class Params>
    Params record()
    {
        Params params;
        params.setActor(StandardActorArchetype, "Minion");
        return params;
    }

    EvalContext mBuff; // the hero's script context
    // Context for the level blocks, which run without a bearer.
    LevelLogicRunContext mRun;
};

} // namespace

// ---- the record and spawnOne ---------------------------------------------

TEST_F(SpawnTest, AFreshBuffRecordSpawnsOneActorAtTheBearerFacingPlusX)
{
    // With nothing but the actor set, the position is the hero's but the facing is the default +x,
    // not the hero's own +z.
    BB_SpawnActor block;
    block.mParams = record<BuffSpawnActorParams>();
    block.apply(mBuff);
    EXPECT_EQ(actions(), (Lines{minion(), "spawn (1.0 0.0 1.0) (1.0 0.0 0.0) 1"}));
}

TEST_F(SpawnTest, TheNewActorIsOwnedByTheBearer)
{
    auto params = record<BuffSpawnActorParams>();
    // The arguments after the bearer are the position, an optional fallback point, the default
    // facing and the caller's team, where -1 means the caller names none.
    CActor* actor = spawnOne(params, mBuff, mpHero, {2.0f, 0.0f, 2.0f}, nullptr, Vector3::kUnitX, -1);
    ASSERT_NE(actor, nullptr);
    COwner* owner = findChild<COwner>(actor);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->getOwner(), mpHero);
}

// A missing owner link is logged as an error but does not stop the spawn: the actor is still
// created, placed and returned.
TEST_F(SpawnTest, AFullOwnerPoolSkipsTheOwnerLinkAndTheSpawnGoesOn)
{
    std::vector<Component*> owners;
    // Creates owners under the level until the pool returns null, which leaves no slot for the
    // link that spawnOne() wants to add.
    while (Component* owner = createComponent(mpLevel, COwner::sTypeIndex))
        owners.push_back(owner);
    ASSERT_FALSE(owners.empty());
    Kiv::Testing::LogCapture log;
    auto params = record<BuffSpawnActorParams>();
    CActor* actor = spawnOne(params, mBuff, mpHero, {2.0f, 0.0f, 2.0f}, nullptr, Vector3::kUnitX, -1);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(findChild<COwner>(actor), nullptr);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "spawnOne: no COwner for the new actor, spawned without its owner"),
              1u);
    EXPECT_EQ(actions(), (Lines{minion(), "spawn (2.0 0.0 2.0) (1.0 0.0 0.0) 1"}));
    // Gives the slots back, so the pool does not stay full after this test.
    for (Component* owner : owners)
        freeComponentNow(owner);
}

// Pins the defaults the other tests build on, and the setters that change more than the one field
// they are named for.
TEST_F(SpawnTest, TheRecordsDefaultsAndSetters)
{
    LevelSpawnActorParams params;
    EXPECT_EQ(params.mMode, kSpawnAtPosition);
    EXPECT_EQ(params.mCount.constant(), 1u);
    // These constants come back as unsigned, so the cast is needed to compare them with -1.
    EXPECT_EQ(int32_t(params.mNearest.constant()), -1);
    EXPECT_EQ(int32_t(params.mTeam.constant()), -1);
    EXPECT_FALSE(params.mFacing.isSet());
    EXPECT_FALSE(params.mCreationValue.isSet());
    EXPECT_EQ(params.mNavRadius, 1.0f);
    EXPECT_EQ(params.mFlags, 0u);

    // An empty name changes nothing; only a real one switches the mode and stores its hash.
    params.spawnAtOwnLocator("");
    EXPECT_EQ(params.mMode, kSpawnAtPosition);
    params.spawnAtOwnLocator("Muzzle");
    EXPECT_EQ(params.mMode, kSpawnAtOwnLocator);
    EXPECT_EQ(params.mOwnLocator.constant(), hashOf("Muzzle"));

    // An explicit team clears the inherit flag, so the order of the two calls matters: inheriting
    // counts only when it is asked for after the team is set.
    params.inheritTeam().setTeam(makeIntValue(4));
    EXPECT_FALSE(params.hasFlag(kSpawnInheritTeam));
    params.inheritTeam();
    EXPECT_TRUE(params.hasFlag(kSpawnInheritTeam));

    // Choosing a group also sets the count to -1, which stands for each locator of the group once.
    params.spawnAtLocatorGroup(hashOf("Pack"));
    EXPECT_EQ(params.mMode, kSpawnAtLocators);
    EXPECT_EQ(int32_t(params.mCount.constant()), -1);

    params.randomOnNavMesh(2.5f);
    EXPECT_TRUE(params.hasFlag(kSpawnProjectOnNavMesh) && params.hasFlag(kSpawnRandomOnNavMesh));
    EXPECT_EQ(params.mNavRadius, 2.5f);
}

// The mesh requirement acts only together with a placement on the mesh, and the abort flag does
// not act on a plain snap. In both cases the actor stays exactly where it was asked for.
TEST_F(SpawnTest, NavigationFlagsThatChangeNothing)
{
    struct Case {
        const char* name;
        uint32_t flags;
    };
    for (const Case& c : {Case{"mesh test without a placement", kSpawnRequireNavMesh},
                          Case{"abort with snap", kSpawnAbortWhenNavFails | kSpawnSnapToNavMesh}}) {
        SCOPED_TRACE(c.name);
        auto params = record<BuffSpawnActorParams>();
        params.mFlags |= c.flags;
        spawnOne(params, mBuff, nullptr, {30.0f, 0.0f, 30.0f}, nullptr, Vector3::kUnitX, -1);
        EXPECT_EQ(spawnsOf(actions()), (Lines{"spawn (30.0 0.0 30.0) (1.0 0.0 0.0) 1"}));
    }
}

TEST_F(SpawnTest, ProjectionFallsBackToTheFallbackPoint)
{
    auto params = record<BuffSpawnActorParams>();
    // No mesh lies within one unit of (30, 0, 0), so the projection has to turn to the fallback
    // point.
    params.projectOnNavMesh(1.0f);
    const Vector3 fallback = {5.0f, 0.0f, 5.0f};
    spawnOne(params, mBuff, nullptr, {30.0f, 0.0f, 0.0f}, &fallback, Vector3::kUnitX, -1);
    const Lines spawns = spawnsOf(actions());
    ASSERT_EQ(spawns.size(), 1u);
    // Compares x and then z with the facing, and leaves the height out, since a projected point
    // may take it from the mesh.
    EXPECT_EQ(spawns[0].substr(0, 11), "spawn (5.0 ") << spawns[0];
    EXPECT_NE(spawns[0].find(" 5.0) (1.0 0.0 0.0) 1"), std::string::npos) << spawns[0];
}

// Each failure either keeps the requested point or drops the spawn. Keeping is the default; the
// abort flag drops it, and so does the mesh requirement once a projection is asked for.
TEST_F(SpawnTest, NavigationFailures)
{
    struct Case {
        const char* name;
        uint32_t flags;
        size_t spawns;
    };
    // Off the mesh with nothing to fall back on; the walk needs a bearer.
    for (const Case& c : {Case{"projection, kept", kSpawnProjectOnNavMesh, 1},
                          Case{"projection, aborted", kSpawnProjectOnNavMesh | kSpawnAbortWhenNavFails, 0},
                          Case{"walk without a bearer, kept", kSpawnWalkOnNavMesh, 1},
                          Case{"walk without a bearer, aborted", kSpawnWalkOnNavMesh | kSpawnAbortWhenNavFails, 0},
                          Case{"required mesh", kSpawnProjectOnNavMesh | kSpawnRequireNavMesh, 0}}) {
        SCOPED_TRACE(c.name);
        auto params = record<LevelSpawnActorParams>();
        params.mFlags |= c.flags;
        spawnOne(params, mRun, nullptr, {40.0f, 0.0f, 0.0f}, nullptr, Vector3::kUnitX, -1);
        const Lines lines = actions();
        EXPECT_EQ(spawnsOf(lines).size(), c.spawns);
        // A kept spawn records two lines, the creation and the spawn. An aborted one records
        // neither, so the placement has to be settled before the actor is created.
        EXPECT_EQ(lines.size(), c.spawns * 2); // nothing at all when aborted
    }
}

// The start and the hero share z = 1, so the walk runs along x from 30 down towards 1. It has to
// end near the first edge of the mesh it meets, between 8 and 10, and not go on to the hero.
TEST_F(SpawnTest, WalkTowardTheBearerStopsAtTheFirstPointOnTheMesh)
{
    auto params = record<BuffSpawnActorParams>();
    params.walkOnNavMesh(1.0f);
    // Makes a failed walk return null. Without it the actor would appear at the starting point and
    // the null check would prove nothing.
    params.mFlags |= kSpawnAbortWhenNavFails;
    CActor* actor = spawnOne(params, mBuff, mpHero, {30.0f, 0.0f, 1.0f}, nullptr, Vector3::kUnitX, -1);
    ASSERT_NE(actor, nullptr);
    EXPECT_LE(actor->getPosition().x, 10.0f);
    EXPECT_GE(actor->getPosition().x, 8.0f);
}

// The actor stands at (4, 0, 1), three units along +x from the hero. Facing him is therefore (-1,
// 0, 0) and facing away is (1, 0, 0), which equals the default, so the angle case uses a direction
// of its own.
TEST_F(SpawnTest, Facing)
{
    struct Case {
        const char* name;
        uint32_t flags;
        float angle; // NaN: unset
        bool bearer;
        const char* spawn;
    };
    // NaN marks a case without an angle, as zero would be a valid one. It does not compare equal
    // even to itself, hence the isnan() test below.
    const float unset = std::nanf("");
    for (const Case& c : {Case{"toward and away: toward wins", kSpawnFaceBearer | kSpawnFaceAwayFromBearer, unset,
                               true, "spawn (4.0 0.0 1.0) (-1.0 0.0 0.0) 1"},
                          Case{"away", kSpawnFaceAwayFromBearer, unset, true, "spawn (4.0 0.0 1.0) (1.0 0.0 0.0) 1"},
                          Case{"angle 90 turns +x into +z", 0, 90.0f, false, "spawn (4.0 0.0 1.0) (0.0 0.0 1.0) 1"},
                          Case{"default facing with a bearer", 0, unset, true,
                               "spawn (4.0 0.0 1.0) (1.0 0.0 0.0) 1"}}) {
        SCOPED_TRACE(c.name);
        auto params = record<BuffSpawnActorParams>();
        params.mFlags |= c.flags;
        if (!std::isnan(c.angle))
            params.setFacingAngle(makeFloatValue(c.angle));
        spawnOne(params, mBuff, c.bearer ? mpHero : nullptr, {4.0f, 0.0f, 1.0f}, nullptr, Vector3::kUnitX, -1);
        EXPECT_EQ(spawnsOf(actions()), (Lines{c.spawn}));
    }
}

// spawnOne() gets no bearer here, yet the actor takes the hero's +z and not the +x passed in: this
// flag reads the bearer from the context, not from the argument.
TEST_F(SpawnTest, FaceLikeOwnerUsesTheBearersFacing)
{
    auto params = record<BuffSpawnActorParams>();
    params.faceLikeOwner();
    spawnOne(params, mBuff, nullptr, {4.0f, 0.0f, 1.0f}, nullptr, Vector3::kUnitX, -1);
    EXPECT_EQ(spawnsOf(actions()), (Lines{"spawn (4.0 0.0 1.0) (0.0 0.0 1.0) 1"}));
}

// The team is picked in a fixed order: the record's field, then the caller's number, then the
// bearer's team if inheriting is on. With -1 in the field and 7 from the caller, the hero's 3 is
// not used. Where none applies, no team action is recorded at all.
TEST_F(SpawnTest, Teams)
{
    struct Case {
        const char* name;
        int32_t field; // -2: unset
        int32_t caller;
        bool inherit;
        bool bearer;
        const char* team; // null: no team action
    };
    for (const Case& c : {Case{"inherited from the bearer", -1, -1, true, true, "team 3"},
                          Case{"not inherited", -1, -1, false, true, nullptr},
                          Case{"inherited without a bearer", -1, -1, true, false, nullptr},
                          Case{"the field wins", 5, 7, true, true, "team 5"},
                          Case{"then the caller", -1, 7, true, true, "team 7"},
                          Case{"caller 255 leaves it", -1, 255, false, true, nullptr},
                          Case{"an unset field gives 0", -2, -1, false, true, "team 0"}}) {
        SCOPED_TRACE(c.name);
        auto params = record<BuffSpawnActorParams>();
        // A field without a value reads as 0, and 0 is a team number, while -1 passes the choice
        // on. The two are not the same, and -2 is just this table's mark for the former.
        if (c.field == -2)
            params.mTeam.setKind(kValueNone);
        else
            params.setTeam(makeIntValue(c.field));
        // Has to follow setTeam(), which clears the flag.
        if (c.inherit)
            params.inheritTeam();
        spawnOne(params, mBuff, c.bearer ? mpHero : nullptr, {1.0f, 0.0f, 1.0f}, nullptr, Vector3::kUnitX, c.caller);
        // The team is set after the creation and before the spawn line, so the actor already has
        // it when it enters the world.
        Lines expected{minion()};
        if (c.team)
            expected.push_back(c.team);
        expected.push_back("spawn (1.0 0.0 1.0) (1.0 0.0 0.0) 1");
        EXPECT_EQ(actions(), expected);
    }
}

// Pins the order of the steps: the creation, the initial flags, the team, hero ready, the spawn
// itself and then the colour. Code that reacts to the spawn can rely on the steps before it, but
// not on the colour.
TEST_F(SpawnTest, TheFullSequenceInOrder)
{
    // Static because the callback below is a plain function pointer: its lambda cannot capture,
    // but it can name a static.
    static CActor* spawned = nullptr;
    auto params = record<BuffSpawnActorParams>();
    params.mInitialActorFlags = 0x40;
    params.setTeam(makeIntValue(2));
    params.mFlags |= kSpawnHeroReady | kSpawnAddToActorSet;
    // The plus sign turns the lambda into a function pointer. Only red and green are written, so
    // the 0.0 recorded for blue is the value it had before the call.
    params.mColorCallback = +[](BlockContextRef, float* r, float* g, float*, float, float, float) {
        *r = 1.0f;
        *g = 0.5f;
    };
    params.setSpawnedCallback(+[](CActor* actor, float, float, float, float, float, float) { spawned = actor; });
    CActor* actor = spawnOne(params, mBuff, mpHero, {2.0f, 0.0f, 3.0f}, nullptr, Vector3::kUnitX, -1);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(spawned, actor);
    EXPECT_EQ(actions(), (Lines{minion(), "flags 64", "team 2", "hero", "spawn (2.0 0.0 3.0) (1.0 0.0 0.0) 1",
                                "color 1.0 0.5 0.0"}));
    // The flag puts the new actor in the selection of the context that was passed in, where later
    // blocks can find it.
    ASSERT_EQ(mBuff.mSelection.count(), 1u);
    EXPECT_EQ(mBuff.mSelection.actorAt(0), actor);
}

// The hero ready flag is set as well, but no "hero" line may appear: for a player actor the event
// takes its place.
TEST_F(SpawnTest, APlayerActorIsAnnouncedInsteadOfAHeroReady)
{
    static std::vector<CActor*> announced;
    // The static list outlives a run of the test, so it is emptied in case the test is repeated in
    // one process.
    announced.clear();
    int subscriber = 0;
    // The address of the local serves only as a key, by which the subscription is removed again
    // below.
    Kiv::Base::gGameEventBus.subscribe(&subscriber, kEventOnSetPlayerActor,
                                       +[](void*, CActor* actor) { announced.push_back(actor); });
    auto params = record<BuffSpawnActorParams>();
    params.setPlayerActor();
    params.mFlags |= kSpawnHeroReady;
    CActor* actor = spawnOne(params, mBuff, nullptr, {1.0f, 0.0f, 1.0f}, nullptr, Vector3::kUnitX, -1);
    // Removed before the checks, because the key is a local and must not stay registered after the
    // test returns.
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    EXPECT_EQ(announced, (std::vector<CActor*>{actor}));
    EXPECT_EQ(actions(), (Lines{minion(), "spawn (1.0 0.0 1.0) (1.0 0.0 0.0) 1"}));
}

// ---- placement modes -----------------------------------------------------

TEST_F(SpawnTest, LocatorGroupEachOnceInSetOrder)
{
    // Choosing the group sets the count to -1, so its four locators are used once each, in the
    // order of the set and without a shuffle.
    LB_SpawnActor block;
    block.mParams = record<LevelSpawnActorParams>();
    block.mParams.spawnAtLocatorGroup(hashOf("Pack"));
    EXPECT_EQ(block.execute(mRun), kBlockDone);
    EXPECT_EQ(spawnsOf(actions()),
              (Lines{"spawn (2.0 0.0 2.0) (0.0 0.0 1.0) 1", "spawn (-2.0 0.0 2.0) (0.0 0.0 1.0) 1",
                     "spawn (-2.0 0.0 -2.0) (0.0 0.0 1.0) 1", "spawn (2.0 0.0 -2.0) (0.0 0.0 1.0) 1"}));
}

// Six spawns over four locators: uncapped, the fifth and sixth start over at the first two, while
// capped the count is cut to four.
TEST_F(SpawnTest, LocatorGroupCountWrapsUnlessCapped)
{
    for (bool capped : {false, true}) {
        SCOPED_TRACE(capped ? "capped" : "wrapping");
        LB_SpawnActor block;
        block.mParams = record<LevelSpawnActorParams>();
        block.mParams.spawnAtLocatorGroupCount(hashOf("Pack"), makeIntValue(6), capped);
        block.execute(mRun);
        const Lines spawns = spawnsOf(actions());
        ASSERT_EQ(spawns.size(), capped ? 4u : 6u);
        // The order within a round is not fixed here, only that the first four lines differ from
        // each other.
        EXPECT_EQ(std::set<std::string>(spawns.begin(), spawns.begin() + 4).size(), 4u);
        if (!capped) {
            EXPECT_EQ(spawns[4], spawns[0]);
            EXPECT_EQ(spawns[5], spawns[1]);
        }
    }
}

// The single locator adds to the group and does not replace it: four spawns, then a fifth at the
// gate.
TEST_F(SpawnTest, LocatorGroupThenTheSingleLocator)
{
    LB_SpawnActor block;
    block.mParams = record<LevelSpawnActorParams>();
    block.mParams.spawnAtLocatorGroup(hashOf("Pack")).spawnAtLocator(hashOf("Gate"));
    block.execute(mRun);
    const Lines spawns = spawnsOf(actions());
    ASSERT_EQ(spawns.size(), 5u);
    EXPECT_EQ(spawns[4], "spawn (5.0 0.0 5.0) (0.0 0.0 1.0) 1");
}

// Zero, a negative number other than -1 and an unknown group each give no spawn. Only -1 has the
// special meaning of the whole group.
TEST_F(SpawnTest, LocatorCountsAndMissingNames)
{
    struct Case {
        const char* name;
        const char* group;
        int32_t count;
        size_t spawns;
    };
    for (const Case& c : {Case{"count 0", "Pack", 0, 0}, Case{"count -3", "Pack", -3, 0},
                          Case{"unknown group", "Nowhere", 3, 0}}) {
        SCOPED_TRACE(c.name);
        LB_SpawnActor block;
        block.mParams = record<LevelSpawnActorParams>();
        block.mParams.spawnAtLocatorGroupCount(hashOf(c.group), makeIntValue(c.count), false);
        block.execute(mRun);
        EXPECT_EQ(spawnsOf(actions()).size(), c.spawns);
    }
}

// Two locators lie between the radii 2 and 5, at distances 3 and 4 from the origin. Five rounds
// over the nearest two visit them in turn, and each actor looks back at the centre, so the one at
// +x faces -x.
TEST_F(SpawnTest, LocatorRingAlternatesTheNearestFacingTheCentre)
{
    LB_SpawnActor block;
    block.mParams = record<LevelSpawnActorParams>();
    auto& params = block.mParams;
    params.mMode = kSpawnAtLocatorRing;
    params.mLocatorGroup = makeIntValue(int32_t(hashOf("Ring")));
    params.mMinRadius = makeFloatValue(2.0f);
    params.mMaxRadius = makeFloatValue(5.0f);
    params.mNearest = makeIntValue(2);
    params.mRounds = makeIntValue(5);
    block.execute(mRun);
    const Lines spawns = spawnsOf(actions());
    const std::string east = "spawn (3.0 0.0 0.0) (-1.0 0.0 0.0) 1";
    const std::string north = "spawn (0.0 0.0 4.0) (0.0 0.0 -1.0) 1";
    ASSERT_EQ(spawns.size(), 5u);
    // Which of the two comes first is open, so the expected list is built from the first line: A,
    // B, A, B, A.
    const std::string& other = spawns[0] == east ? north : east;
    EXPECT_TRUE(spawns[0] == east || spawns[0] == north) << spawns[0];
    EXPECT_EQ(spawns, (Lines{spawns[0], other, spawns[0], other, spawns[0]}));
}

// The default of -1 does not mean an unlimited number here: no locator is picked and not even a
// creation is recorded.
TEST_F(SpawnTest, LocatorRingWithTheDefaultNearestSpawnsNothing)
{
    LB_SpawnActor block;
    block.mParams = record<LevelSpawnActorParams>();
    block.mParams.mMode = kSpawnAtLocatorRing;
    block.mParams.mLocatorGroup = makeIntValue(int32_t(hashOf("Ring")));
    block.execute(mRun);
    EXPECT_TRUE(actions().empty());
}

// The axis +x turned by 90 degrees is +z, and both radii are 4, so (1, 0, 1) becomes (1, 0, 5).
// With no spread the three actors share that point, each facing back to the centre.
TEST_F(SpawnTest, ArcWithoutSpreadPlacesEveryActorOnTheAxis)
{
    LB_SpawnActor block;
    block.mParams = record<LevelSpawnActorParams>();
    block.mParams.spawnInArc(makeIntValue(3), vec(1.0f, 0.0f, 1.0f), vec(1.0f, 0.0f, 0.0f), makeFloatValue(90.0f),
                             makeFloatValue(0.0f), makeFloatValue(4.0f), makeFloatValue(4.0f));
    block.execute(mRun);
    const std::string at = "spawn (1.0 0.0 5.0) (0.0 0.0 -1.0) 1";
    EXPECT_EQ(spawnsOf(actions()), (Lines{at, at, at}));
}

TEST_F(SpawnTest, BuffPlacementAlongTheBearersFacing)
{
    // Applied by a lasting operation or executed by a one-shot one: the same
    // spawn.
    for (bool oneShot : {false, true}) {
        SCOPED_TRACE(oneShot ? "one-shot" : "applied");
        BB_SpawnActor block;
        block.mParams = record<BuffSpawnActorParams>();
        // Two units along the hero's +z take (1, 0, 1) to (1, 0, 3). Only the position follows his
        // facing; the actor still looks along the default +x.
        block.mParams.placeAlongBearerFacing(0.0f, 2.0f);
        if (oneShot)
            EXPECT_EQ(block.execute(mBuff), 1);
        else
            block.apply(mBuff);
        EXPECT_EQ(spawnsOf(actions()), (Lines{"spawn (1.0 0.0 3.0) (1.0 0.0 0.0) 1"}));
    }
}

// The mode decides whether the block hands its bearer on to the spawn. The ring and the arc do
// not, so inheriting has nothing to take a team from there; the other modes give the hero's 3.
TEST_F(SpawnTest, BuffBlockTeamsByMode)
{
    struct Case {
        const char* name;
        uint8_t mode;
        const char* team;
        // Inheriting is on unless a case turns it off.
        bool inherit = true;
    };
    for (const Case& c : {Case{"mode 0: the bearer's, asked for", kSpawnAtPosition, "team 3"},
                          Case{"mode 0: the caller's 255 keeps the actor's own", kSpawnAtPosition, nullptr, false},
                          Case{"mode 1: no bearer", kSpawnAtLocatorRing, nullptr},
                          Case{"mode 2: no bearer", kSpawnInArc, nullptr},
                          Case{"mode 3: the bearer's", kSpawnAtLocators, "team 3"},
                          Case{"mode 4: the bearer's", kSpawnAtOwnLocator, "team 3"}}) {
        SCOPED_TRACE(c.name);
        BB_SpawnActor block;
        block.mParams = record<BuffSpawnActorParams>();
        auto& params = block.mParams;
        if (c.inherit)
            params.inheritTeam();
        // The fields of several modes are filled at once, so the cases differ in the mode and the
        // inherit flag alone.
        params.mLocatorGroup = makeIntValue(int32_t(hashOf("Ring")));
        params.mSingleLocator = makeIntValue(int32_t(hashOf("Gate")));
        params.mOwnLocator = makeIntValue(int32_t(hashOf("Muzzle")));
        params.mNearest = makeIntValue(1);
        params.mMinRadius = makeFloatValue(0.0f);
        params.mMaxRadius = makeFloatValue(1.0f);
        params.mMode = c.mode;
        block.apply(mBuff);
        Lines teams;
        size_t spawns = 0;
        for (const std::string& line : actions()) {
            if (line.rfind("team ", 0) == 0)
                teams.push_back(line);
            // The comparison adds 0 or 1.
            spawns += line.rfind("spawn ", 0) == 0;
        }
        EXPECT_GE(spawns, 1u);
        // Modes may spawn different numbers of actors, so the check asks for one team line per
        // spawn and not for a fixed count.
        if (c.team)
            EXPECT_EQ(teams, Lines(spawns, c.team));
        else
            EXPECT_TRUE(teams.empty());
    }
}

// The hero has no locator of this name, so the spawn takes place at his own position, with the
// default facing.
TEST_F(SpawnTest, OwnLocatorFallsBackToTheActorsTransform)
{
    BB_SpawnActor block;
    block.mParams = record<BuffSpawnActorParams>();
    block.mParams.spawnAtOwnLocator("Muzzle");
    block.apply(mBuff);
    EXPECT_EQ(spawnsOf(actions()), (Lines{"spawn (1.0 0.0 1.0) (1.0 0.0 0.0) 1"}));
}

// A level has no actor whose locator could be used. The block still reports that it is done, so
// the logic goes on instead of waiting.
TEST_F(SpawnTest, LevelBlockInOwnLocatorModeSpawnsNothing)
{
    LB_SpawnActor block;
    block.mParams = record<LevelSpawnActorParams>();
    block.mParams.mMode = kSpawnAtOwnLocator;
    block.mParams.mOwnLocator = makeIntValue(int32_t(hashOf("Muzzle")));
    EXPECT_EQ(block.execute(mRun), kBlockDone);
    EXPECT_TRUE(actions().empty());
}

// The offset is added to an explicit position too: 1.0 + 0.5 gives x = 1.5. Both actors land on
// the same point, as nothing spreads them.
TEST_F(SpawnTest, LevelBlockAtItsPositionWithTheLocatorOffset)
{
    LB_SpawnActor block;
    block.mParams = record<LevelSpawnActorParams>();
    block.mParams.setExplicitPosition(1.0f, 0.0f, 2.0f);
    block.mParams.mLocatorOffset = {0.5f, 0.0f, 0.0f};
    block.mParams.mCount = makeIntValue(2);
    block.execute(mRun);
    const std::string at = "spawn (1.5 0.0 2.0) (1.0 0.0 0.0) 1";
    EXPECT_EQ(spawnsOf(actions()), (Lines{at, at}));
}

// The shot's owner stands in for the bearer: the team is the hero's 3 although the record does not
// ask to inherit.
TEST_F(SpawnTest, ShotBlockSpawnsOneActorWithTheOwnersTeam)
{
    auto* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    shot->mOwner.set(mpHero);
    // Elements 12 to 14 hold the translation, which places the shot at (6, 1.5, -1).
    shot->mTransform.m[12] = 6.0f;
    shot->mTransform.m[13] = 1.5f;
    shot->mTransform.m[14] = -1.0f;
    ShotContext context;
    context.mpShot = shot;
    SB_SpawnActor block;
    block.mParams = record<ShotSpawnActorParams>();
    // Has no effect, as a shot block spawns one actor whatever the count says.
    block.mParams.mCount = makeIntValue(5);
    // Drops the height from 1.5 to the floor at 0 and keeps x and z.
    block.mParams.mbAtGroundHeight = 1;
    EXPECT_EQ(block.execute(context), kBlockDone);
    EXPECT_EQ(actions(), (Lines{minion(), "team 3", "spawn (6.0 0.0 -1.0) (1.0 0.0 0.0) 1"}));
    freeComponentNow(shot);
}

// ---- the buff's instigator -----------------------------------------------

namespace {

// Adds a buff on the hero that was put there by grunt B. The context is bound to the buff instead
// of the hero, so both the bearer and the instigator can be reached through it.
class InstigatorSpawnTest : public SpawnTest {
protected:
    void SetUp() override
    {
        // Has to run first: it makes the hero whose buff set is used below.
        SpawnTest::SetUp();
        CBuffSet* buffs = findChild<CBuffSet>(mpHero);
        ASSERT_NE(buffs, nullptr);
        mpBuff = static_cast<CBuff*>(createComponent(buffs, CBuff::sTypeIndex));
        ASSERT_NE(mpBuff, nullptr);
        // The instigator is kept as a world id and not as a pointer, so it can turn out to be gone
        // when it is looked up.
        mpBuff->mInstigatorId = getWorldId(mpGruntB);
        mBuff.init(mpBuff);
        // Confirms that the hero is found through the buff; the placements at the bearer rest on
        // that.
        ASSERT_EQ(mBuff.getBearer(), mpHero);
    }
    CBuff* mpBuff = nullptr;
};

} // namespace

// An instigator that is needed but gone cancels the spawn, whether it was to give the team or the
// place. There is no falling back to the bearer.
TEST_F(InstigatorSpawnTest, PlacementsAndTeamsFromTheInstigator)
{
    struct Case {
        const char* name;
        bool teamFromInstigator;
        int32_t placement;
        bool gone;
        Lines expected; // the team and spawn lines
    };
    for (const Case& c :
         {Case{"its team", true, BuffSpawnActorParams::kPlaceAtBearer, false,
               {"team 2", "spawn (1.0 0.0 1.0) (1.0 0.0 0.0) 1"}},
          Case{"its team, gone", true, BuffSpawnActorParams::kPlaceAtBearer, true, {}},
          Case{"at its offset", false, BuffSpawnActorParams::kPlaceAtInstigatorOffset, false,
               {"spawn (0.0 1.0 -3.0) (1.0 0.0 0.0) 1"}},
          Case{"at its offset, gone", false, BuffSpawnActorParams::kPlaceAtInstigatorOffset, true, {}},
          Case{"along its facing, gone", false, BuffSpawnActorParams::kPlaceAlongInstigatorFacing, true, {}}}) {
        SCOPED_TRACE(c.name);
        // The number stands for an id that finds no actor. It is set anew in each case, because
        // the buff is shared by the whole loop.
        mpBuff->mInstigatorId = c.gone ? 0x7777 : getWorldId(mpGruntB);
        BB_SpawnActor block;
        block.mParams = record<BuffSpawnActorParams>();
        if (c.teamFromInstigator)
            block.mParams.teamFromInstigator();
        block.mParams.mPlacement = c.placement;
        // Used by the offset placement only: added to the grunt's position it gives (0, 1, -3),
        // while the placement at the bearer stays at (1, 0, 1).
        block.mParams.mOffset = {0.0f, 1.0f, 0.0f};
        block.apply(mBuff);
        Lines seen;
        for (const std::string& line : actions())
            if (line.rfind("team ", 0) == 0 || line.rfind("spawn ", 0) == 0)
                seen.push_back(line);
        // The creation line is left out of the comparison, but the order still counts: the team
        // comes before the spawn.
        EXPECT_EQ(seen, c.expected);
    }
}
