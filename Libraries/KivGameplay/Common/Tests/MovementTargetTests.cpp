// Movement targets and the nine target providers: their records, statuses,
// time limits and what happens when what they refer to dies.
#include "KivGameplay/Common/Movement/BallisticTargetProvider.h"
#include "KivGameplay/Common/Movement/LocatorTargetProvider.h"
#include "KivGameplay/Common/Movement/MovementTarget.h"
#include "KivGameplay/Common/Movement/NavigationTargetProviders.h"
#include "KivGameplay/Common/Movement/SimpleTargetProviders.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/Tests/FloorNavMesh.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

// Compares each component on its own, so a failure names the axis. A tolerance of 0 asks for exact
// equality and is used where a provider must hand a value through unchanged or land precisely on
// its end.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The muzzle locator sits 1 up and 2 forward of the actor, so a target that follows the locator
// cannot be mistaken for one that follows the actor itself.
std::vector<Kiv::Testing::TestActor> definitions()
{
    Kiv::Testing::TestActor walker;
    walker.name = "Walker";
    walker.navMesh = "Floor";
    walker.locators.push_back({"Muzzle", {}, {0.0f, 1.0f, 2.0f}, {0.0f, 0.0f, 0.0f}});
    return {walker};
}

// A scene of walkers on a 20 x 20 floor named "Floor" (slot mSlot), frames
// of the chosen delta.
class MovementTargetTest : public ::testing::Test {
protected:
    // No server or client role is set, since the providers are driven directly. As with the
    // controllers, the manager comes first, then the level, then the mesh.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpNavigation = NavigationManager::create();
        ASSERT_NE(mpNavigation, nullptr);
        Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
        CNavMesh* mesh = nullptr;
        ASSERT_NO_FATAL_FAILURE(Kiv::Testing::addFloorNavMesh(mpNavigation, level, {-10.0f, -10.0f, 10.0f, 10.0f},
                                                              Kiv::Base::hashFnv1a("Floor"), &mesh));
        mSlot = mesh->mSlot;
    }
    void TearDown() override
    {
        resetWorld(); // the meshes go before the manager
        NavigationManager::destroy();
    }

    // Faces +x unless told otherwise. The result is null if spawning fails.
    CActor* walker(const Vector3& position, const Vector3& facing = {1.0f, 0.0f, 0.0f})
    {
        return mScene.spawnStandard("Walker", position, facing);
    }
    // Sets the delta that the providers read when they advance; advance itself takes no time
    // argument. Several advance calls after one frame therefore each use the same delta again,
    // which many of these tests rely on.
    void frame(float delta) { mScene.advance(delta); }

    Kiv::Testing::ActorScene mScene{definitions()};
    NavigationManager* mpNavigation = nullptr;
    int32_t mSlot = -1;
};

// ---------------------------------------------------------------- point

TEST_F(MovementTargetTest, APointWithATenthOfASecondFinishesOnTheSecondFrameOfFiveHundredths)
{
    PointTargetProvider point({1.0f, 2.0f, 3.0f}, 0.1f);
    // Filled with other values on purpose, so that the checks below show getTarget writing
    // position, facing, kind and actor id instead of leaving old ones.
    TargetInfo info{{9, 9, 9}, {0, 0, 1}, 99, 77};
    EXPECT_EQ(point.getTarget(info), kProviderValid);
    expectNear(info.mPosition, {1.0f, 2.0f, 3.0f}, 0.0f);
    // A point has no direction of its own and reports +x.
    expectNear(info.mFacing, {1.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_EQ(info.mKind, kTargetPoint);
    EXPECT_EQ(info.mActorId, 0u);
    EXPECT_EQ(point.getFlags(), 0u);
    EXPECT_EQ(point.getSpeed(info.mPosition), 0.0f);
    expectNear(*point.getGoal(), {1.0f, 2.0f, 3.0f}, 0.0f);

    frame(0.05f);
    EXPECT_EQ(point.advance(info), kProviderValid); // 0.05 left is not below the delta
    EXPECT_EQ(point.getTimeLeft(info.mPosition), 0.05f);
    // Now 0 is left, which is below the delta of 0.05, so the provider finishes.
    frame(0.05f);
    EXPECT_EQ(point.advance(info), kProviderFinished);
    EXPECT_EQ(point.getTimeLeft(info.mPosition), 0.0f);
}

TEST_F(MovementTargetTest, APointWithoutALimitNeverFinishes)
{
    // Limits of -0.5 and below mean no limit, with -0.5 itself included. Each value is run for 50
    // frames of 0.5 s, which is 25 s.
    for (float limit : {-1.0f, -0.5f, -30.0f}) {
        PointTargetProvider point({1.0f, 0.0f, 0.0f}, limit);
        TargetInfo info{};
        point.getTarget(info);
        for (int i = 0; i < 50; ++i) {
            frame(0.5f);
            ASSERT_EQ(point.advance(info), kProviderValid) << limit;
        }
        // Without a limit the answer is -1 whatever negative number was passed in, so callers can
        // test for one value.
        EXPECT_EQ(point.getTimeLeft(info.mPosition), -1.0f);
    }
    // Just above -0.5 is a limit.
    PointTargetProvider limited({0.0f, 0.0f, 0.0f}, -0.49f);
    TargetInfo info{};
    // The limit of -0.49 is a real one that has already run out, so the first advance finishes.
    frame(0.1f);
    EXPECT_EQ(limited.advance(info), kProviderFinished);
}

TEST_F(MovementTargetTest, TheHolderDropsAFinishedProviderAndKeepsTheRecord)
{
    // An empty holder can be asked anything: it has nothing to refresh, no flags and speed 0.
    MovementTarget target;
    EXPECT_FALSE(target.refresh());
    EXPECT_FALSE(target.providerFlag0());
    EXPECT_EQ(target.getProviderSpeed(), 0.0f);
    target.emplaceProvider<PointTargetProvider>(Vector3{3.0f, 0.0f, 4.0f}, 0.1f);
    EXPECT_TRUE(target.refresh());
    frame(0.05f);
    // The holder advances its provider and then moves the result onto the mesh in the given slot,
    // which is why the heights below need a tolerance.
    target.advance(mSlot);
    EXPECT_NE(target.provider(), nullptr);
    frame(0.05f);
    target.advance(mSlot);
    // Finishing removes the provider but not the record, so the last position can still be read.
    EXPECT_EQ(target.provider(), nullptr);
    // Snapped onto the floor (Recast lifts it by up to a voxel).
    EXPECT_NEAR(target.getPosition()->x, 3.0f, 1e-3f);
    EXPECT_NEAR(target.getPosition()->z, 4.0f, 1e-3f);
    EXPECT_NEAR(target.getPosition()->y, 0.0f, 0.25f);

    // The flags and the speed are the line's own answers, passed on through the holder.
    target.emplaceProvider<LineTargetProvider>(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 0, 0}, 2.0f);
    EXPECT_TRUE(target.refresh());
    EXPECT_TRUE(target.providerFlag0());
    EXPECT_TRUE(target.providerFlag1());
    EXPECT_EQ(target.getProviderSpeed(), 2.0f);
    // Setting a fixed target drops the provider, which would otherwise overwrite the position on
    // the next advance. The values are stored as given, without going to the mesh.
    target.setFixedTarget({5, 0, 5}, {0, 0, 1});
    EXPECT_EQ(target.provider(), nullptr);
    expectNear(*target.getPosition(), {5, 0, 5}, 0.0f);
    expectNear(*target.getFacing(), {0, 0, 1}, 0.0f);

    // A provider invalid from the start is dropped by refresh.
    target.emplaceProvider<LineTargetProvider>(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 0, 0}, 0.0f);
    // With speed 0 the line can never arrive, so refresh reports failure and leaves the holder
    // empty.
    EXPECT_FALSE(target.refresh());
    EXPECT_EQ(target.provider(), nullptr);
    // Init clears the record too, here back from the fixed target.
    target.init();
    expectNear(*target.getPosition(), {0, 0, 0}, 0.0f);
}

// ---------------------------------------------------------------- line

TEST_F(MovementTargetTest, ALineLandsExactlyOnItsEnd)
{
    // The direction is zero, so the facing is worked out from the start and the end. One unit at
    // speed 4 takes 0.25 s.
    LineTargetProvider line({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 4.0f);
    TargetInfo info{};
    ASSERT_EQ(line.getTarget(info), kProviderValid);
    EXPECT_EQ(info.mKind, kTargetLine);
    expectNear(info.mFacing, {1.0f, 0.0f, 0.0f}, 0.0f); // from start to end
    EXPECT_EQ(line.getFlags(), 7u);
    EXPECT_FLOAT_EQ(line.getTimeLeft(info.mPosition), 0.25f);
    // One frame of 0.1 s serves three advances of 0.4 each: 0.4, 0.8, and then 1.2, which is cut
    // off at the end point instead of running past it.
    frame(0.1f);
    EXPECT_EQ(line.advance(info), kProviderValid);
    EXPECT_FLOAT_EQ(info.mPosition.x, 0.4f);
    EXPECT_EQ(line.advance(info), kProviderValid);
    EXPECT_FLOAT_EQ(info.mPosition.x, 0.8f);
    EXPECT_EQ(line.advance(info), kProviderFinished);
    expectNear(info.mPosition, {1.0f, 0.0f, 0.0f}, 0.0f);

    // An end closer than one frame's travel: exactly there on the next step.
    LineTargetProvider close({2.0f, 0.0f, 2.0f}, {2.1f, 0.3f, 2.05f}, {0.0f, 0.0f, 1.0f}, 10.0f);
    ASSERT_EQ(close.getTarget(info), kProviderValid);
    expectNear(info.mFacing, {0.0f, 0.0f, 1.0f}, 0.0f); // the given direction
    // The end is about 0.32 away and a step at speed 10 covers 1.0, so the first advance finishes.
    // The height changes along with the rest.
    EXPECT_EQ(close.advance(info), kProviderFinished);
    expectNear(info.mPosition, {2.1f, 0.3f, 2.05f}, 0.0f);
}

TEST_F(MovementTargetTest, ALineWithoutSpeedOrDirectionIsInvalid)
{
    // A line needs a speed above 0 and a direction. With no direction given it is taken from the
    // horizontal part of the way, which a line straight up does not have; passing the vertical
    // direction explicitly makes the same line valid.
    struct Case {
        Vector3 start;
        Vector3 end;
        Vector3 direction;
        float speed;
        uint32_t status;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 0.0f, kProviderInvalid},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, -2.0f, kProviderInvalid},
        {{0, 0, 0}, {0, 5, 0}, {0, 0, 0}, 1.0f, kProviderInvalid}, // straight up: no horizontal direction
        {{0, 0, 0}, {0, 5, 0}, {0, 1, 0}, 1.0f, kProviderValid},
    };
    for (const Case& c : cases) {
        LineTargetProvider line(c.start, c.end, c.direction, c.speed);
        TargetInfo info{};
        EXPECT_EQ(line.getTarget(info), c.status) << c.speed;
        // Without a positive speed there is no time of arrival to work out, and -1 says so.
        if (c.speed <= 0.0f) {
            EXPECT_EQ(line.getTimeLeft(c.start), -1.0f);
        }
    }
}

// ---------------------------------------------------------------- approach

TEST_F(MovementTargetTest, AnApproachMeetsAMovingActorWhenItsTimeRunsOut)
{
    CActor* quarry = walker({4.0f, 0.0f, 0.0f});
    ASSERT_NE(quarry, nullptr);
    // The last argument is the time in which the actor has to be reached, not a speed. The
    // provider adapts its speed to the distance that is left.
    ApproachActorTargetProvider approach({0.0f, 0.0f, 0.0f}, quarry, 1.0f);
    TargetInfo info{};
    ASSERT_EQ(approach.getTarget(info), kProviderValid);
    EXPECT_EQ(info.mKind, kTargetApproach);
    EXPECT_EQ(info.mActorId, getWorldId(quarry));
    expectNear(info.mFacing, {1.0f, 0.0f, 0.0f}, 0.0f);
    // Bit 0 is not set here, unlike the 7 that a line reports.
    EXPECT_EQ(approach.getFlags(), 6u);

    int frames = 0;
    uint32_t status = kProviderValid;
    // The quarry is moved before each frame, half a unit further along z, so a provider that aimed
    // at the place seen at the start would miss it. The limit of 20 frames ends the loop if it
    // never finishes.
    while (status == kProviderValid && frames < 20) {
        quarry->setTransformFromFacing(Vector3{quarry->getPosition().x, 0.0f, 0.5f * float(frames + 1)},
                                       {1, 0, 0});
        frame(0.125f);
        status = approach.advance(info);
        ++frames;
        if (status == kProviderValid) {
            // Until the last step the approach must not reach or pass the actor.
            EXPECT_LT(info.mPosition.x, quarry->getPosition().x);
        }
    }
    EXPECT_EQ(status, kProviderFinished);
    EXPECT_EQ(frames, 7); // one frame is left after the seventh: no more steps
    // Exactly on the quarry, which has reached z = 3.5 after seven moves, so the last step jumps
    // to its current place.
    expectNear(info.mPosition, quarry->getPosition(), 0.0f);
    EXPECT_EQ(approach.getTimeLeft(info.mPosition), 0.0f);
}

TEST_F(MovementTargetTest, AnApproachWhoseActorDiesGoesOnToItsLastPosition)
{
    CActor* quarry = walker({4.0f, 0.0f, 2.0f});
    // With 0.5 s and a delta of 0.125, the advances leave 0.375 and 0.25 s, and the third one
    // finishes.
    ApproachActorTargetProvider approach({0.0f, 0.0f, 0.0f}, quarry, 0.5f);
    TargetInfo info{};
    ASSERT_EQ(approach.getTarget(info), kProviderValid);
    frame(0.125f);
    EXPECT_EQ(approach.advance(info), kProviderValid);
    EXPECT_NE(info.mActorId, 0u);
    freeComponentNow(quarry);
    // The dead actor is noticed here: the id in the record goes to 0, but the approach stays valid
    // because it remembers where the actor last was.
    EXPECT_EQ(approach.advance(info), kProviderValid);
    EXPECT_EQ(info.mActorId, 0u);
    // The speed is the distance that is left divided by the time that is left, 0.25 s after two
    // advances.
    EXPECT_FLOAT_EQ(approach.getSpeed(info.mPosition),
                    std::hypot(4.0f - info.mPosition.x, 2.0f - info.mPosition.z) / 0.25f);
    EXPECT_EQ(approach.advance(info), kProviderFinished);
    expectNear(info.mPosition, {4.0f, 0.0f, 2.0f}, 0.0f);
}

TEST_F(MovementTargetTest, AnApproachFromADeadActorOrItsOwnPlaceIsInvalid)
{
    CActor* quarry = walker({0.0f, 3.0f, 0.0f});
    // The quarry hangs directly above the start, so there is no horizontal direction to face in.
    ApproachActorTargetProvider above({0.0f, 0.0f, 0.0f}, quarry, 1.0f);
    TargetInfo info{};
    EXPECT_EQ(above.getTarget(info), kProviderInvalid); // no horizontal direction
    // Made while the actor is alive and asked only after its death, so the provider has to check
    // the actor again in getTarget. The last case was given no actor at all.
    ApproachActorTargetProvider gone({1.0f, 0.0f, 0.0f}, quarry, 1.0f);
    freeComponentNow(quarry);
    EXPECT_EQ(gone.getTarget(info), kProviderInvalid);
    ApproachActorTargetProvider nobody({1.0f, 0.0f, 0.0f}, nullptr, 1.0f);
    EXPECT_EQ(nobody.getTarget(info), kProviderInvalid);
}

// ---------------------------------------------------------------- locator

TEST_F(MovementTargetTest, ALocatorTargetFollowsTheLocatorAndIsDroppedWhenItsActorDies)
{
    CActor* carrier = walker({1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(carrier, nullptr);
    MovementTarget target;
    // The locator is named by the hash of its name, and -1 means no time limit.
    target.emplaceProvider<LocatorTargetProvider>(carrier, Kiv::Base::hashFnv1a("Muzzle"), -1.0f);
    ASSERT_TRUE(target.refresh());
    EXPECT_EQ(target.info().mKind, kTargetLocator);
    EXPECT_EQ(target.info().mActorId, getWorldId(carrier));
    EXPECT_TRUE(target.providerFlag1());
    EXPECT_FALSE(target.providerFlag0());
    // The locator (0, 1, 2) in the actor's frame: forward +x, right -z.
    const Vector3 muzzle = *target.getPosition();
    EXPECT_NEAR(muzzle.y, 1.0f, 1e-5f);
    // Only the distance from the actor on the plane is checked, 2 as in the definition.
    EXPECT_NEAR(std::hypot(muzzle.x - 1.0f, muzzle.z - 1.0f), 2.0f, 1e-5f);
    // The goal is the locator's present place, since the target does not lead to any later point.
    expectNear(*target.provider()->getGoal(), muzzle, 0.0f);

    // The actor moves 2 along x without turning, so the locator has to move by the same 2.
    carrier->setTransformFromFacing({3.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
    frame(0.1f);
    target.advance(mSlot);
    EXPECT_NEAR(target.getPosition()->x, muzzle.x + 2.0f, 1e-5f);

    freeComponentNow(carrier);
    frame(0.1f);
    const Vector3 last = *target.getPosition();
    // Unlike an approach, a locator target does not live on when its actor dies: the provider is
    // dropped and the last position stays. Slot -1 names no mesh, so the position can be compared
    // exactly.
    target.advance(-1);
    EXPECT_EQ(target.provider(), nullptr);
    expectNear(*target.getPosition(), last, 0.0f);
}

TEST_F(MovementTargetTest, ALocatorTargetWithoutTheLocatorUsesTheOriginOrTheActor)
{
    CActor* carrier = walker({2.0f, 0.0f, 3.0f});
    struct Case {
        uint32_t hash;
        bool withLocatorSet;
        Vector3 expected;
    };
    // The order of the rows matters. The last one removes the locator set from the carrier, and
    // the rows before it need the set in place.
    const Case cases[] = {
        {0, true, {2.0f, 0.0f, 3.0f}},                                // hash 0: the actor
        {Kiv::Base::hashFnv1a("Missing"), true, {0.0f, 0.0f, 0.0f}}, // identity: the origin
        {Kiv::Base::hashFnv1a("Muzzle"), false, {2.0f, 0.0f, 3.0f}}, // no locator set: the actor
    };
    for (const Case& c : cases) {
        if (!c.withLocatorSet)
            freeComponentNow(findChild<CLocatorSet>(carrier));
        LocatorTargetProvider locator(carrier, c.hash, -1.0f);
        TargetInfo info{};
        ASSERT_EQ(locator.getTarget(info), kProviderValid);
        // An unknown locator in an existing set gives the origin, whereas a missing set or a hash
        // of 0 gives the actor's position.
        expectNear(info.mPosition, c.expected, 0.0f);
        EXPECT_EQ(locator.getSpeed(info.mPosition), 0.0f);
    }
    // Uses hash 0, so it does not matter that the locator set is gone by now.
    LocatorTargetProvider timed(carrier, 0, 0.25f);
    TargetInfo info{};
    frame(0.125f);
    EXPECT_EQ(timed.getTarget(info), kProviderValid); // getTarget advances once
    EXPECT_EQ(timed.getTimeLeft(info.mPosition), 0.125f);
    // getTarget has already used 0.125 of the 0.25 s, so this first call to advance uses up the
    // rest.
    EXPECT_EQ(timed.advance(info), kProviderFinished);
}

// ---------------------------------------------------------------- ballistic

TEST_F(MovementTargetTest, ABallisticJumpLandsOnTheMeshNearItsPrediction)
{
    // Starts at 2 forward and 5 up. The facing comes from the horizontal part of the velocity
    // alone, and so does the speed of 2.
    BallisticTargetProvider jump({0.0f, 0.0f, 0.0f}, {2.0f, 5.0f, 0.0f}, mSlot);
    TargetInfo info{{0, 0, 0}, {0, 0, 1}, 0, 5};
    ASSERT_EQ(jump.getTarget(info), kProviderValid);
    EXPECT_EQ(info.mKind, kTargetBallistic);
    EXPECT_EQ(info.mActorId, 0u);
    expectNear(info.mFacing, {1.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_EQ(jump.getFlags(), 3u);
    EXPECT_EQ(jump.getSpeed(info.mPosition), 2.0f);
    // This is a plain 1.0 and not the flight time, which would be about 1.02 s for these numbers.
    EXPECT_EQ(jump.getTimeLeft(info.mPosition), 1.0f);
    // Flight time 2 vy / g on level ground.
    const float expected = 2.0f * 2.0f * 5.0f / 9.81f;
    // The flight lasts 2 x 5 / 9.81, about 1.02 s, and at speed 2 that gives a landing near x =
    // 2.04. The goal is known before the first step.
    EXPECT_NEAR(jump.getGoal()->x, expected, 1e-4f);
    EXPECT_NEAR(jump.getGoal()->z, 0.0f, 1e-5f);

    uint32_t status = kProviderValid;
    int frames = 0;
    float highest = 0.0f;
    // At 0.02 s a frame the landing comes after about 51 frames, so the limit of 100 is not met by
    // a jump that works.
    while (status == kProviderValid && frames < 100) {
        frame(0.02f);
        status = jump.advance(info);
        highest = std::max(highest, info.mPosition.y);
        ++frames;
    }
    EXPECT_EQ(status, kProviderFinished);
    // The apex is 5 x 5 / (2 x 9.81), about 1.27, so a path that stayed near the ground would fail
    // here.
    EXPECT_GT(highest, 1.0f);
    // One step covers 0.04 along x, and the landing is found at the end of a step, so the result
    // may lie a little off the prediction.
    EXPECT_NEAR(info.mPosition.x, expected, 0.1f);
    EXPECT_NEAR(info.mPosition.y, 0.0f, 0.25f); // on the mesh surface
}

TEST_F(MovementTargetTest, ABallisticJumpWithoutGroundBelowIsInvalid)
{
    // Past the edge of the floor.
    BallisticTargetProvider off({30.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, mSlot);
    TargetInfo info{};
    // The start is accepted even where there is no mesh; the missing ground shows only when the
    // jump is advanced.
    EXPECT_EQ(off.getTarget(info), kProviderValid);
    expectNear(info.mPosition, {30.0f, 1.0f, 0.0f}, 0.0f); // not projected
    frame(0.05f);
    EXPECT_EQ(off.advance(info), kProviderInvalid);
    // No mesh in the slot at all.
    BallisticTargetProvider nowhere({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 7);
    // The same rule for a slot that holds no mesh: valid at the start, invalid on the first step.
    EXPECT_EQ(nowhere.getTarget(info), kProviderValid);
    EXPECT_EQ(nowhere.advance(info), kProviderInvalid);
}

TEST_F(MovementTargetTest, AStraightFallFallsBackBelowTheRecord)
{
    // Moving sideways off the floor while falling onto its edge: the step's
    // own point has no mesh, the point below the record has.
    BallisticTargetProvider fall({9.0f, 0.5f, 0.0f}, {40.0f, -1.0f, 0.0f}, mSlot);
    TargetInfo info{};
    ASSERT_EQ(fall.getTarget(info), kProviderValid);
    // Put back to the exact start, because getTarget may have moved the record onto the mesh.
    info.mPosition = {9.0f, 0.5f, 0.0f};
    frame(0.05f);
    EXPECT_EQ(fall.advance(info), kProviderValid); // still above the ground below
    // In 0.05 s the fall covers 40 x 0.05 = 2 along x, from 9 to 11, past the floor's edge at 10.
    // The ground is then looked up below x = 9, and the drop of well under 0.1 does not yet reach
    // it.
    EXPECT_NEAR(info.mPosition.x, 11.0f, 1e-4f);   // the horizontal step is kept
}

// ---------------------------------------------------------------- navigation agents

TEST_F(MovementTargetTest, ANavigationTargetWalksTheAgentToItsDestination)
{
    // The actor stands at the origin while the path is given as starting at (1, 0, 1), so the
    // check on the agent's position shows that the provider puts the agent there itself.
    CActor* mover = walker({0.0f, 0.0f, 0.0f});
    CNavAgent* agent = findChild<CNavAgent>(mover);
    ASSERT_NE(agent, nullptr);
    // The agent's own speed is used for the walk, and the holder reports it. Four units at speed 4
    // take 1 s.
    agent->mSpeed = 4.0f;
    MovementTarget target;
    target.emplaceProvider<NavigateTargetProvider>(agent, Vector3{1.0f, 0.0f, 1.0f}, Vector3{5.0f, 0.0f, 1.0f});
    ASSERT_TRUE(target.refresh());
    EXPECT_EQ(target.info().mKind, kTargetNavigation);
    expectNear(agent->getPosition(), {1.0f, 0.0f, 1.0f}, 0.0f); // placed at the start
    EXPECT_TRUE(target.providerFlag0());
    EXPECT_FALSE(target.providerFlag1());
    // A plain navigation target has no time limit, and the answer is -1 as for the other
    // providers.
    EXPECT_EQ(target.provider()->getTimeLeft(*target.getPosition()), -1.0f);
    EXPECT_EQ(target.getProviderSpeed(), 4.0f);

    int frames = 0;
    // The holder drops the provider on arrival, which ends the loop. About ten frames are
    // expected; the check for at least nine allows arrival slightly before the exact point.
    while (target.provider() && frames < 40) {
        frame(0.1f);
        target.advance(mSlot);
        ++frames;
    }
    EXPECT_EQ(target.provider(), nullptr);
    EXPECT_GE(frames, 9);
    EXPECT_NEAR(target.getPosition()->x, 5.0f, 0.05f);
    EXPECT_NEAR(target.getPosition()->z, 1.0f, 0.05f);
    expectNear(*target.getFacing(), {1.0f, 0.0f, 0.0f}, 0.01f);
}

TEST_F(MovementTargetTest, ATimedNavigationStopsWhenItsTimeRunsOut)
{
    CActor* mover = walker({0.0f, 0.0f, 0.0f});
    CNavAgent* agent = findChild<CNavAgent>(mover);
    agent->mSpeed = 1.0f;
    // At speed 1 the path would take 8 s, so it is the limit of 0.375 s that ends it.
    TimedNavigateTargetProvider timed(agent, {0.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, 0.375f);
    TargetInfo info{};
    ASSERT_EQ(timed.getTarget(info), kProviderValid);
    EXPECT_EQ(timed.getFlags(), 7u);
    // One delta of 0.125 for three advances, which leave 0.25, 0.125 and 0 s. The third finishes,
    // so the agent has made two steps, about 0.25 units.
    frame(0.125f);
    EXPECT_EQ(timed.advance(info), kProviderValid);
    EXPECT_EQ(timed.advance(info), kProviderValid);
    EXPECT_EQ(timed.advance(info), kProviderFinished);
    EXPECT_LT(info.mPosition.x, 0.3f); // two steps of 0.125
    // The goal is still the end of the whole path, not the place where the time ran out.
    EXPECT_NEAR(timed.getGoal()->x, 8.0f, 0.05f);
}

TEST_F(MovementTargetTest, AnActorRelativeTargetFollowsTheOtherActorUntilItDies)
{
    CActor* mover = walker({0.0f, 0.0f, 0.0f});
    CActor* leader = walker({6.0f, 0.0f, 0.0f});
    CNavAgent* agent = findChild<CNavAgent>(mover);
    agent->mSpeed = 2.0f;
    ActorRelativeTargetProvider follow(agent, {0.0f, 0.0f, 0.0f}, leader, true, -1.0f);
    TargetInfo info{};
    ASSERT_EQ(follow.getTarget(info), kProviderValid);
    EXPECT_EQ(info.mKind, kTargetActorRelative);
    EXPECT_EQ(info.mActorId, getWorldId(leader));
    frame(0.1f);
    EXPECT_EQ(follow.advance(info), kProviderValid);
    EXPECT_GT(info.mPosition.x, 0.0f);

    // The leader moves sideways: the destination follows it.
    leader->setTransformFromFacing({6.0f, 0.0f, 6.0f}, {1, 0, 0});
    // A few advances give the provider time to notice that the leader has moved and to send the
    // agent to the new place.
    for (int i = 0; i < 3; ++i)
        follow.advance(info);
    EXPECT_NEAR(agent->mDestination.z, 6.0f, 1e-5f);

    freeComponentNow(leader);
    // With the leader gone the target stays valid and the agent walks on to the last known place;
    // only the id is cleared. Starting without a leader, as in the last check, is invalid because
    // there is no place to go.
    EXPECT_EQ(follow.advance(info), kProviderValid);
    EXPECT_EQ(info.mActorId, 0u);
    EXPECT_NEAR(agent->mDestination.z, 6.0f, 1e-5f); // still heading for the last place

    ActorRelativeTargetProvider late(agent, {0.0f, 0.0f, 0.0f}, nullptr, false, -1.0f);
    EXPECT_EQ(late.getTarget(info), kProviderInvalid);
}

TEST_F(MovementTargetTest, ATurnTargetFinishesOnceTheAgentFacesTheDirection)
{
    CActor* mover = walker({0.0f, 0.0f, 0.0f});
    CNavAgent* agent = findChild<CNavAgent>(mover);
    // Smooth turning spreads the turn over several frames, which the check for more than one frame
    // depends on.
    agent->mbSmoothTurn = 1;
    agent->mTurnSpeed = 10.0f;
    // The direction has length 3, and the facing must come out as a unit vector. The position is
    // not walked to but reported as given.
    TurnTargetProvider turn({1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 3.0f}, agent, false);
    TargetInfo info{};
    ASSERT_EQ(turn.getTarget(info), kProviderValid);
    EXPECT_EQ(info.mKind, kTargetTurn);
    expectNear(info.mPosition, {1.0f, 0.0f, 1.0f}, 0.0f);
    uint32_t status = kProviderValid;
    int frames = 0;
    while (status == kProviderValid && frames < 200) {
        frame(0.05f);
        status = turn.advance(info);
        ++frames;
    }
    EXPECT_EQ(status, kProviderFinished);
    EXPECT_GT(frames, 1);
    expectNear(info.mFacing, {0.0f, 0.0f, 1.0f}, 1e-3f);

    // At once with the immediate flag; a tiny direction means +x.
    TurnTargetProvider snap({1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.001f}, agent, true);
    // Finished already in getTarget, so a caller must not expect a valid status first.
    EXPECT_EQ(snap.getTarget(info), kProviderFinished);
    expectNear(info.mFacing, {1.0f, 0.0f, 0.0f}, 1e-5f);
}

TEST_F(MovementTargetTest, AgentProvidersWhoseAgentDiedAreInvalid)
{
    CActor* mover = walker({0.0f, 0.0f, 0.0f});
    CNavAgent* agent = findChild<CNavAgent>(mover);
    NavigateTargetProvider navigate(agent, {0, 0, 0}, {3, 0, 0});
    TimedNavigateTargetProvider timed(agent, {0, 0, 0}, {3, 0, 0}, 2.0f);
    // The mover itself serves as the other actor. It stays alive, so the invalid result below
    // comes from the lost agent and not from a lost leader.
    ActorRelativeTargetProvider relative(agent, {0, 0, 0}, mover, false, 2.0f);
    TurnTargetProvider turn({0, 0, 0}, {0, 0, 1}, agent, false);
    TargetInfo info{};
    // This provider is started while the agent lives and the other three are not, so the loop
    // covers an agent lost both before and after the start.
    ASSERT_EQ(navigate.getTarget(info), kProviderValid);
    freeComponentNow(agent);
    frame(0.1f);
    TargetProvider* providers[] = {&navigate, &timed, &relative, &turn};
    // An invalid provider must still answer getSpeed, with 0, since the agent it would ask is
    // gone.
    for (TargetProvider* provider : providers) {
        EXPECT_EQ(provider->getTarget(info), kProviderInvalid);
        EXPECT_EQ(provider->advance(info), kProviderInvalid);
        EXPECT_EQ(provider->getSpeed(info.mPosition), 0.0f);
    }
}

// ---------------------------------------------------------------- session look-ups

TEST_F(MovementTargetTest, MeshesAreFoundByIdAndByAPointTheyCover)
{
    CNavMesh* floor = findNavMeshById(Kiv::Base::hashFnv1a("Floor"));
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getSlot(), mSlot);
    EXPECT_EQ(findNavMeshById(Kiv::Base::hashFnv1a("Roof")), nullptr);
    // The look-up by point gives a slot, while the one by id gives the mesh. Height counts as
    // well: a point 5 above the floor is not covered by it.
    EXPECT_EQ(findNavMeshContaining({1.0f, 0.0f, -2.0f}), mSlot);
    EXPECT_EQ(findNavMeshContaining({1.0f, 5.0f, -2.0f}), -1); // far above
    EXPECT_EQ(findNavMeshContaining({40.0f, 0.0f, 0.0f}), -1);
}

TEST_F(MovementTargetTest, MoversAnswerThroughTheirControllersAuthoritativeFirst)
{
    CActor* mover = walker({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(getNavMeshIndexOfActor(mover), -1);
    EXPECT_FALSE(ActorHelpers::isMoving(mover));
    // Null is an accepted argument and means not moving.
    EXPECT_FALSE(ActorHelpers::isMoving(nullptr));
    auto* predictive = static_cast<MovementController*>(
        createComponent(mover, CMovementControllerPredictive::sTypeIndex));
    // The controllers are created without init, so the slot and the moving flag are set by hand.
    // Slot 4 differs from the floor's slot, which shows whose answer is returned.
    predictive->setNavMeshSlot(4);
    predictive->mbMoving = 1;
    EXPECT_EQ(getNavMeshIndexOfActor(mover), 4);
    EXPECT_TRUE(ActorHelpers::isMoving(mover));
    auto* authoritative = static_cast<MovementController*>(
        createComponent(mover, CMovementControllerAuthoritative::sTypeIndex));
    authoritative->setNavMeshSlot(mSlot);
    // As soon as an authoritative controller exists it answers for the actor, even though the
    // predictive one is still marked as moving.
    EXPECT_EQ(getNavMeshIndexOfActor(mover), mSlot);
    EXPECT_FALSE(ActorHelpers::isMoving(mover));
    authoritative->mbMoving = 1;
    EXPECT_TRUE(ActorHelpers::isMoving(mover));
    // The moving flag stays set, but a suspended controller does not count as moving, and the
    // question does not fall back to the predictive one.
    authoritative->suspend();
    EXPECT_FALSE(ActorHelpers::isMoving(mover));
}

TEST_F(MovementTargetTest, WithoutBlockerZonesEveryStepIsAllowed)
{
    Vector3 out{};
    // With nothing to clip against, the end point comes back unchanged, including its height.
    EXPECT_TRUE(clipAgainstBlockers({0, 0, 0}, {3, 1, 4}, &out, 0.5f));
    expectNear(out, {3, 1, 4}, 0.0f);
    // Without a place to write the result the answer is false, although no blocker is in the way.
    EXPECT_FALSE(clipAgainstBlockers({0, 0, 0}, {3, 1, 4}, nullptr, 0.5f));
}

} // namespace
