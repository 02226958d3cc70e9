// The movement controllers on a floor mesh: orders from messages, the
// suspend and navigation-lock counts, holding orders, resets, and the
// predictive controller's prediction, correction blend and local-prediction
// option; and the move-order contract the controllers rely on.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/Actions/ActionMoveToRequest.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CPredictiveMovement.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ActorMovement.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Tests/FloorNavMesh.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// Distance on the ground plane. Heights are left out so that a check on where an actor ended up
// does not depend on how far above y = 0 the built mesh surface lies; tests that care about height
// compare y separately with a tolerance of their own.
float planar(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The name "Walker" is what spawnStandard looks up later, and "Floor" is the text whose hash the
// fixture gives the mesh, so both strings have to change together with their uses in the tests.
std::vector<Kiv::Testing::TestActor> walkers()
{
    Kiv::Testing::TestActor walker;
    walker.name = "Walker";
    walker.navMesh = "Floor";
    walker.locators = {{"CenterBody", {}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    return {walker};
}

class MovementControllerTest : public ::testing::Test {
protected:
    // The order matters: the navigation manager has to exist before a mesh is added to it, and the
    // mesh needs a level component to be added under. The role flags set here are those of a
    // server without a client; PredictiveTest turns them round after calling this.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        setServer(true);
        setClient(false);
        setLocalPlayerAuthority(false);
        mpNavigation = NavigationManager::create();
        ASSERT_NE(mpNavigation, nullptr);
        Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
        CNavMesh* mesh = nullptr;
        // A fatal failure inside the helper only returns from the helper. Without this wrapper the
        // set-up would carry on and read the slot through a mesh pointer that is still null.
        ASSERT_NO_FATAL_FAILURE(Kiv::Testing::addFloorNavMesh(mpNavigation, level, {-10.0f, -10.0f, 10.0f, 10.0f},
                                                              Kiv::Base::hashFnv1a("Floor"), &mesh));
        mSlot = mesh->getSlot();
        mpActor = mScene.spawnStandard("Walker", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        ASSERT_NE(mpActor, nullptr);
        changeWorldFlags(mpActor, 0x20000, true);
    }
    // The role flags are global, so they are put back to false here; otherwise a test that ran as
    // a client would pass its role on to the next one. The world goes before the navigation
    // manager because the meshes belong to the manager that is destroyed last.
    void TearDown() override
    {
        setServer(false);
        setClient(false);
        setLocalPlayerAuthority(false);
        resetWorld();
        NavigationManager::destroy();
    }

    // Creates a controller of type T under the test actor and initialises it against the mesh
    // named "Floor". It uses EXPECT because ASSERT cannot be used in a function that returns a
    // value, so on failure the result is null and the caller has to check it. Calling it twice
    // puts two controllers on the same actor.
    template <class T>
    T* controller()
    {
        auto* made = componentAs<T>(createComponent(mpActor, T::sTypeIndex));
        EXPECT_NE(made, nullptr);
        if (made)
            made->init(&mDefinition, nullptr, "Floor");
        return made;
    }
    // Runs frames of 0.1 s until the controller is idle (at most `frames`).
    template <class T>
    int run(T* moving, int frames = 200)
    {
        // The count returned is the index of the step in which the order ended, so an order that
        // ends in the first step gives 0. A result equal to the limit means that the order was
        // still there when the frames ran out.
        int frame = 0;
        for (; frame < frames; ++frame) {
            moving->step(0.1f);
            if (!moving->mState.order())
                break;
        }
        return frame;
    }
    // Sends the order as it would arrive from the server, starting at the actor's present place.
    // The message is handled before the call returns, so tests may look at the controller's state
    // on the very next line. The default sequence of -1 stands for an order that answers no
    // request.
    void moveTo(const Vector3& destination, int32_t sequence = -1)
    {
        const Vector3 start = mpActor->getPosition();
        sendToChildren(mpActor, kMsgMoveTo, &start, &destination, sequence);
    }

    // Built as a member, so the definitions are already loaded, or have failed to load, when SetUp
    // asks loaded().
    Kiv::Testing::ActorScene mScene{walkers()};
    // The 2.0 is the movement speed, and the distances expected in these tests follow from it:
    // half a second of walking is 1 unit, a tenth is 0.2.
    NavAgentDefinition mDefinition{"Floor", {2.0f, 5.0f, 0.0f, 0.0f}, {0, 1, 0}, {}};
    NavigationManager* mpNavigation = nullptr;
    // The same value a controller reports when it has found no mesh, so a slot that was never
    // filled in cannot pass for a real one.
    int32_t mSlot = -1;
    CActor* mpActor = nullptr;
};

} // namespace

// Covers what init leaves behind: the mesh slot, an agent that carries the driven flag and applies
// nothing itself, and a facing override created as a child of the actor with priority 30.
TEST_F(MovementControllerTest, InitFindsTheMeshAndMakesADrivenAgentAndTheOverride)
{
    auto* authoritative = controller<CMovementControllerAuthoritative>();
    ASSERT_NE(authoritative, nullptr);
    EXPECT_EQ(authoritative->getNavMeshSlot(), mSlot);
    auto* agent = authoritative->navAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_NE(agent->mFlags & CNavAgent::kFlagDriven, 0);
    EXPECT_EQ(agent->mApplyMode, CNavAgent::kApplyNothing);
    EXPECT_EQ(agent->mSpeed, 2.0f);
    auto* facing = findChild<CFacingOverride>(mpActor);
    ASSERT_NE(facing, nullptr);
    EXPECT_EQ(facing->mPriority, 30);
    EXPECT_EQ(authoritative->getBaseSpeed(), 2.0f);
    EXPECT_EQ(authoritative->getSpeed(), 2.0f);
    // The modifier is a plain function pointer, so the lambda must not capture anything. getSpeed
    // passes the base speed through it, 2 x 1.5 = 3, and all three values are exact in a float,
    // which is why EXPECT_EQ is enough.
    authoritative->mpfnSpeedModifier = [](CActor*, float speed) { return speed * 1.5f; };
    EXPECT_EQ(authoritative->getSpeed(), 3.0f);

    // A second controller on the same actor, given a mesh name that nothing was registered under.
    // Init still has to come through, with -1 as the slot.
    auto* unnamed = componentAs<CMovementControllerAuthoritative>(
        createComponent(mpActor, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(unnamed, nullptr);
    unnamed->init(&mDefinition, nullptr, "Nowhere");
    EXPECT_EQ(unnamed->getNavMeshSlot(), -1);
}

TEST_F(MovementControllerTest, AMoveFollowsThePathAndEndsIdleOnTheMesh)
{
    auto* authoritative = controller<CMovementControllerAuthoritative>();
    ASSERT_NE(authoritative, nullptr);
    moveTo({5.0f, 0.0f, 3.0f});
    ASSERT_TRUE(authoritative->isMoving());
    // For a move, the order info is the destination, and it can be read before the first step.
    EXPECT_NEAR(planar(authoritative->getOrderInfo(), {5.0f, 0.0f, 3.0f}), 0.0f, 1e-5f);
    Vector3 previous = mpActor->getPosition();
    authoritative->step(0.5f);
    const Vector3 after = mpActor->getPosition();
    EXPECT_NEAR(planar(previous, after), 1.0f, 0.05f); // speed 2 for half a second
    EXPECT_GT(after.x, previous.x);
    // About 5.8 units in all at speed 2 take close to 3 s, of which half a second is done, so some
    // 25 frames remain. The limit of 200 only keeps a controller that never arrives from hanging
    // the test.
    run(authoritative);
    EXPECT_EQ(authoritative->mState.order(), nullptr);
    authoritative->step(0.1f); // the frame after the end sees no order
    EXPECT_FALSE(authoritative->isMoving());
    EXPECT_LT(planar(mpActor->getPosition(), {5.0f, 0.0f, 3.0f}), 0.15f);
    EXPECT_LT(planar(authoritative->getNavPosition(), {5.0f, 0.0f, 3.0f}), 0.15f);
}

// A destination 0.05 away counts as reached. The order is gone as soon as the message has been
// handled, without a step, so isMoving does not flicker on for one frame.
TEST_F(MovementControllerTest, AMoveThatEndsWhereItStartsLeavesTheControllerIdle)
{
    auto* authoritative = controller<CMovementControllerAuthoritative>();
    ASSERT_NE(authoritative, nullptr);
    moveTo({0.05f, 0.0f, 0.0f});
    EXPECT_EQ(authoritative->mState.order(), nullptr);
    EXPECT_FALSE(authoritative->isMoving());
}

TEST_F(MovementControllerTest, AJumpHoldsTheActorMoveOrdersWaitAutoMovesDoNot)
{
    auto* authoritative = controller<CMovementControllerAuthoritative>();
    ASSERT_NE(authoritative, nullptr);
    const Vector3 start{0.0f, 0.0f, 0.0f};
    const Vector3 landing{3.0f, 0.0f, 0.0f};
    // The arguments are the start, the landing point and the height. The height is written as a
    // double, and other calls cast the move kind to uint32_t, so that each sender hands over the
    // same argument types for a message.
    sendToChildren(mpActor, kMsgJump, &start, &landing, 2.0);
    ASSERT_TRUE(authoritative->isHolding());
    EXPECT_FALSE(authoritative->canAcceptOrders());
    authoritative->step(0.3f);
    EXPECT_GT(mpActor->getPosition().y, 0.5f); // in the air
    // Remembered so that the move order sent next can be shown to have left the jump alone. Its
    // destination is at x = -5, so the order info would change visibly if the move had been taken.
    const Vector3 before = authoritative->getOrderInfo();
    moveTo({-5.0f, 0.0f, 0.0f});
    EXPECT_TRUE(authoritative->isHolding());
    EXPECT_EQ(authoritative->getOrderInfo().x, before.x);
    // The automatic move replaces the jump.
    sendToChildren(mpActor, kMsgAutoMoveTo, static_cast<CActor*>(nullptr), &landing, &landing, 1.0,
                   uint32_t(kAutoMoveHold));
    ASSERT_NE(authoritative->mState.order(), nullptr);
    EXPECT_TRUE(authoritative->isHolding()); // a hold holds too
    // The hold was sent with a time of 1.0. Eleven steps of 0.1 s pass that by one frame, so the
    // rounding in ten added tenths cannot decide the result.
    for (int i = 0; i < 11; ++i)
        authoritative->step(0.1f);
    EXPECT_EQ(authoritative->mState.order(), nullptr);
}

// Calls jumpTo directly instead of sending a message, so a failure here points to the flight and
// not to the message handling. The loop ends with the order, or after 40 steps of 0.05 s, which is
// 2 s.
TEST_F(MovementControllerTest, AJumpLandsUnderItsApexOnTheMesh)
{
    auto* authoritative = controller<CMovementControllerAuthoritative>();
    ASSERT_NE(authoritative, nullptr);
    authoritative->jumpTo({4.0f, 0.0f, 2.0f}, 1.5f);
    float highest = 0.0f;
    for (int i = 0; i < 40 && authoritative->mState.order(); ++i) {
        authoritative->step(0.05f);
        highest = std::max(highest, mpActor->getPosition().y);
    }
    EXPECT_EQ(authoritative->mState.order(), nullptr);
    // The height is sampled once a step, so the true apex may fall between two samples; the
    // tolerance of 0.2 leaves room for that.
    EXPECT_NEAR(highest, 1.5f, 0.2f);
    // On the plane the landing has to be almost exact, while the height gets a wider tolerance
    // because it comes from the mesh surface.
    EXPECT_LT(planar(authoritative->mState.mPosition, {4.0f, 0.0f, 2.0f}), 0.01f);
    EXPECT_NEAR(authoritative->mState.mPosition.y, 0.0f, 0.15f);
}

// Suspensions are counted, not switched: two suspends and one resume leave a count of 1, and plain
// orders are still refused. A correction is carried out all the same, so that an actor held in
// place can still be put where it belongs.
TEST_F(MovementControllerTest, SuspensionsCountAndCorrectionsComeThroughAnyway)
{
    auto* authoritative = controller<CMovementControllerAuthoritative>();
    ASSERT_NE(authoritative, nullptr);
    moveTo({5.0f, 0.0f, 0.0f});
    authoritative->step(0.5f);
    ASSERT_TRUE(authoritative->isMoving());
    authoritative->suspend();
    authoritative->suspend();
    EXPECT_EQ(authoritative->mState.order(), nullptr); // the first one stopped the actor
    authoritative->resume();
    EXPECT_EQ(authoritative->mSuspendCount, 1);
    EXPECT_FALSE(authoritative->canAcceptOrders());
    moveTo({-5.0f, 0.0f, 0.0f});
    EXPECT_EQ(authoritative->mState.order(), nullptr); // ignored while suspended
    const Vector3 position{2.0f, 0.0f, 2.0f};
    const Vector3 facing{0.0f, 0.0f, 1.0f};
    sendToChildren(mpActor, kMsgMoveCorrection, &position, &facing);
    // The correction is an order like the others and moves the actor in the next step, not when
    // the message arrives.
    authoritative->step(0.1f);
    EXPECT_LT(planar(mpActor->getPosition(), position), 0.01f);
    // The count is 1 here and two resumes follow. The second one must leave it at 0; a count of -1
    // would swallow the next suspend and let orders through during it.
    authoritative->resume();
    authoritative->resume();
    EXPECT_EQ(authoritative->mSuspendCount, 0);

    authoritative->setEnabled(false);
    // The facing vector also serves as the position here. Only the fact that an order is created
    // is checked, so the point just has to lie on the floor.
    sendToChildren(mpActor, kMsgMoveCorrection, &facing, &facing);
    EXPECT_NE(authoritative->mState.order(), nullptr); // taken while disabled
}

TEST_F(MovementControllerTest, AnAutomaticMoveUnderASuspensionIsAMovingOrderButNotAMove)
{
    // An ability's dash runs under the movement lock the ability holds: the
    // controller is suspended, the move goes on.
    auto* authoritative = controller<CMovementControllerAuthoritative>();
    ASSERT_NE(authoritative, nullptr);
    EXPECT_FALSE(authoritative->hasMovingOrder()); // idle
    authoritative->suspend();
    const Vector3 to{-4.0f, 0.0f, -2.0f};
    const Vector3 facing{0.0f, 0.0f, 1.0f};
    // Steering takes no actor, hence the typed null pointer, and its number is the speed. The
    // target is about 4.5 units away, so at speed 2 the dash lasts a little over 2 s.
    sendToChildren(mpActor, kMsgAutoMoveTo, static_cast<CActor*>(nullptr), &to, &facing, 2.0,
                   uint32_t(kAutoMoveSteer));
    authoritative->step(0.1f);
    // The two questions differ on purpose: hasMovingOrder looks at the order alone, while isMoving
    // also needs the controller not to be suspended. After the resume below isMoving turns true
    // without another step.
    EXPECT_TRUE(authoritative->hasMovingOrder());
    EXPECT_FALSE(authoritative->isMoving());
    authoritative->resume();
    EXPECT_TRUE(authoritative->isMoving());
    for (int i = 0; i < 100 && authoritative->mState.order(); ++i)
        authoritative->step(0.1f);
    // One step more after the order has ended, because the moving state is brought up to date by
    // the frame that finds no order.
    authoritative->step(0.1f);
    EXPECT_FALSE(authoritative->hasMovingOrder()); // arrived
}

// Both messages make the controller take over the actor's place, here 6 units above the floor. A
// revive drops it to the surface at y = 0, while a teleport keeps the height it was given. The
// actor and the controller's own state have to agree in either case.
TEST_F(MovementControllerTest, ReviveSnapsOntoTheMeshTeleportDoesNot)
{
    struct Case {
        uint32_t message;
        float expectedY;
    };
    const Case cases[] = {{kMsgReviveFull, 0.0f}, {kMsgTeleport, 6.0f}};
    for (const Case& c : cases) {
        auto* authoritative = controller<CMovementControllerAuthoritative>();
        ASSERT_NE(authoritative, nullptr);
        mpActor->setTransformFromFacing({1.0f, 6.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
        sendMessage(authoritative, c.message);
        EXPECT_NEAR(mpActor->getPosition().y, c.expectedY, 0.15f) << std::hex << c.message;
        EXPECT_NEAR(authoritative->mState.mPosition.y, c.expectedY, 0.15f);
        // The controller is removed so that the next case starts with a new one; otherwise two
        // controllers would work on the same actor.
        freeComponentNow(authoritative);
    }
}

// The helpers act on each movement controller of the actor, so both kinds are attached. The
// navigation lock between the two suspends has a count of its own, which is why the suspend count
// is 2 and not 3.
TEST_F(MovementControllerTest, NavigationLockHelpersBringBothCountsBack)
{
    auto* authoritative = controller<CMovementControllerAuthoritative>();
    auto* predictive = controller<CMovementControllerPredictive>();
    ASSERT_TRUE(authoritative && predictive);
    suspendActorMovement(mpActor);
    lockActorNavigation(mpActor);
    suspendActorMovement(mpActor);
    EXPECT_EQ(authoritative->mSuspendCount, 2);
    EXPECT_EQ(predictive->mSuspendCount, 2);
    EXPECT_TRUE(isNavigationLockHeld(mpActor));
    // The number is how many suspensions to take back in one call, so a caller that suspended
    // twice does not need to resume twice.
    resumeActorMovement(mpActor, 2);
    unlockActorNavigation(mpActor, 1);
    // The casts are needed because the elements of a braced list in a range-for must have one
    // common type.
    for (MovementController* c : {static_cast<MovementController*>(authoritative),
                                  static_cast<MovementController*>(predictive)}) {
        EXPECT_EQ(c->mSuspendCount, 0);
        EXPECT_EQ(c->mNavLockCount, 0);
    }
}

// ---------------------------------------------------------------- predictive

class PredictiveTest : public MovementControllerTest {
protected:
    // The base set-up declares a server, so the switch to a client has to come after it, and
    // before the predictive controller is created. The inherited TearDown clears both roles again.
    void SetUp() override
    {
        MovementControllerTest::SetUp();
        setServer(false);
        setClient(true);
        mpPredictive = controller<CMovementControllerPredictive>();
        ASSERT_NE(mpPredictive, nullptr);
    }
    // What the player asks for. Unlike an order it carries no start point, since the prediction
    // begins where the actor is shown.
    void request(const Vector3& destination, int32_t sequence)
    {
        sendToChildren(mpActor, kMsgMoveToRequest, &destination, sequence);
    }
    // The server's answer, with a start point of its own. That lets a test send an order that
    // begins somewhere other than where the prediction has already taken the actor.
    void order(const Vector3& start, const Vector3& destination, int32_t sequence)
    {
        sendToChildren(mpActor, kMsgMoveTo, &start, &destination, sequence);
    }

    CMovementControllerPredictive* mpPredictive = nullptr;
};

// Follows one request through its life: the shown position runs ahead, the order with the same
// sequence ends the prediction, and the gap between the shown and the own position is faded out
// over one second so that the actor does not jump.
TEST_F(PredictiveTest, ARequestIsShownAtOnceAndTheMatchingOrderEndsItWithABlend)
{
    request({6.0f, 0.0f, 0.0f}, 5);
    ASSERT_NE(mpPredictive->prediction(), nullptr);
    EXPECT_EQ(mpPredictive->mMoveSequence, 5);
    EXPECT_EQ(mpPredictive->prediction()->mTimeout, 2.0f);
    for (int i = 0; i < 5; ++i)
        mpPredictive->step(0.1f);
    const Vector3 shown = mpActor->getPosition();
    EXPECT_NEAR(shown.x, 1.0f, 0.05f); // speed 2 for half a second
    EXPECT_EQ(mpPredictive->mState.order(), nullptr); // the own state waits

    order({0.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, 5);
    EXPECT_EQ(mpPredictive->prediction(), nullptr);
    EXPECT_EQ(mpPredictive->mCorrectionTime, 1.0f);
    // The own state is still at x = 0, so the offset is the whole predicted distance, about 1.
    EXPECT_NEAR(mpPredictive->mCorrectionOffset.x, shown.x, 1e-5f);
    mpPredictive->step(0.5f);
    // Own state at 1.0, half of the offset (about 0.5) still on top.
    EXPECT_NEAR(mpActor->getPosition().x, 1.0f + shown.x * 0.5f, 0.06f);
    // After the full second the own state has walked 2 units and nothing of the offset is left, so
    // both positions agree again.
    mpPredictive->step(0.5f);
    EXPECT_NEAR(mpActor->getPosition().x, 2.0f, 0.06f);
    EXPECT_EQ(mpPredictive->mCorrectionTime, 0.0f);
}

// Steps of 0.25 s are exact in binary, so eight of them add up to exactly 2 s and the time-out
// falls in a known frame. Steps of 0.1 s could miss it by one.
TEST_F(PredictiveTest, AnUnansweredRequestBlendsBackAfterTwoSeconds)
{
    request({6.0f, 0.0f, 0.0f}, 9);
    for (int i = 0; i < 7; ++i)
        mpPredictive->step(0.25f);
    ASSERT_NE(mpPredictive->prediction(), nullptr);
    const float shown = mpActor->getPosition().x;
    EXPECT_NEAR(shown, 3.5f, 0.05f);
    mpPredictive->step(0.25f); // 2 s: the prediction gives up and the blend starts
    EXPECT_EQ(mpPredictive->prediction(), nullptr);
    // The step that gives up the prediction already spends its 0.25 s on the blend, so 0.75 of the
    // one second is left and the actor is shown at 3.5 x 0.75 = 2.625.
    EXPECT_EQ(mpPredictive->mCorrectionTime, 0.75f);
    EXPECT_NEAR(mpActor->getPosition().x, shown * 0.75f, 1e-4f);
    for (int i = 0; i < 3; ++i)
        mpPredictive->step(0.25f);
    EXPECT_NEAR(mpActor->getPosition().x, 0.0f, 1e-4f); // back at the own state
}

// The order with sequence 2 does not answer request 3, as happens when an earlier answer arrives
// late. It moves the own state, while the actor stays on its predicted path until the matching
// order or the time-out.
TEST_F(PredictiveTest, AnOrderOfAnotherSequenceIsFollowedWhileThePredictionStaysShown)
{
    request({6.0f, 0.0f, 0.0f}, 3);
    mpPredictive->step(0.5f);
    order({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -6.0f}, 2);
    ASSERT_NE(mpPredictive->prediction(), nullptr);
    EXPECT_NE(mpPredictive->mState.order(), nullptr);
    mpPredictive->step(0.5f);
    // The prediction has run for 1 s, so x is 2. The own state has followed its order for the last
    // 0.5 s, so its z is near -1.
    EXPECT_NEAR(mpActor->getPosition().x, 2.0f, 0.06f);
    EXPECT_LT(mpPredictive->mState.mPosition.z, -0.9f);
}

// With local authority switched on and flag 0x100000 set on the actor, the move, stop and jump
// orders are dropped without starting a blend. Clearing the flag at the end, with the authority
// still on, makes the same move order count again.
TEST_F(PredictiveTest, UnderLocalPredictionTheLocalPlayersOrdersChangeNothing)
{
    setLocalPlayerAuthority(true);
    changeWorldFlags(mpActor, 0x100000, true);
    const Vector3 start{0.0f, 0.0f, 0.0f};
    const Vector3 far{0.0f, 0.0f, 5.0f};
    const Vector3 facing{0.0f, 0.0f, 1.0f};
    order(start, far, -1);
    sendToChildren(mpActor, kMsgStopAt, &far, &facing, -1);
    sendToChildren(mpActor, kMsgJump, &start, &far, 1.0);
    EXPECT_EQ(mpPredictive->mState.order(), nullptr);
    EXPECT_EQ(mpPredictive->mCorrectionTime, 0.0f);
    // Its own requests still move it, from the predicted state alone.
    request({4.0f, 0.0f, 0.0f}, 1);
    mpPredictive->step(0.5f);
    EXPECT_NEAR(mpActor->getPosition().x, 1.0f, 0.05f);
    // Different from the usual case, in which the own state waits for the server: here the request
    // moves the own state together with the shown position, so no offset is left to blend.
    EXPECT_NEAR(mpPredictive->mState.mPosition.x, 1.0f, 0.05f);
    // Another actor's orders are followed.
    changeWorldFlags(mpActor, 0x100000, false);
    order(start, far, -1);
    EXPECT_NE(mpPredictive->mState.order(), nullptr);
}

// A zero vector in the correction means that no facing was sent. The controller then uses its
// current direction, set by hand here to -z so that it differs from the +x the actor was spawned
// with.
TEST_F(PredictiveTest, ACorrectionWithoutFacingKeepsTheCurrentOne)
{
    mpPredictive->mDirection = {0.0f, 0.0f, -1.0f};
    const Vector3 position{3.0f, 0.0f, 3.0f};
    const Vector3 none{0.0f, 0.0f, 0.0f};
    sendToChildren(mpActor, kMsgMoveCorrection, &position, &none);
    ASSERT_NE(mpPredictive->mState.order(), nullptr);
    mpPredictive->step(0.1f);
    EXPECT_NEAR(mpPredictive->mState.mFacing.z, -1.0f, 1e-6f);
}

TEST_F(PredictiveTest, ShownPositionsOffTheMeshNeedAClearRay)
{
    // The floor ends at x = 10. The shown position is inside it and the own state at x = 14 is
    // outside, so the way between them leaves the mesh and the shown position must not be touched.
    mpPredictive->mDisplayPosition = {9.0f, 0.0f, 0.0f};
    mpPredictive->mState.setPositionAndFacing({14.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    // Set by hand because no order is active; the test places the state itself instead of walking
    // there.
    mpPredictive->mbMoving = 1;
    mpPredictive->step(0.1f); // beyond the mesh's edge: stays
    EXPECT_EQ(mpPredictive->mDisplayPosition.x, 9.0f);
    // Back on the floor, with a clear way from x = 9, the shown position follows in one step.
    mpPredictive->mState.setPositionAndFacing({8.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
    mpPredictive->step(0.1f);
    EXPECT_EQ(mpPredictive->mDisplayPosition.x, 8.0f);
}

// On a host the server role wins although the client role is set as well: no packet goes out and
// the sequence stays as it was. On a pure client one correction packet is sent for the local
// player's actor.
TEST_F(PredictiveTest, SendCorrectionActsOnAClientOnly)
{
    Kiv::Testing::RecordingPacketSink sink;
    mpPredictive->mMoveSequence = 4;
    setServer(true); // a host
    sendToChildren(mpActor, kMsgSendMoveCorrection);
    EXPECT_EQ(sink.count(), 0u);
    EXPECT_EQ(mpPredictive->mMoveSequence, 4);
    setServer(false);
    // A client corrects its local player's actor.
    ActorHelpers::setLocalPlayerActor(mpActor, 0, ActorHelpers::kNoPlayerIndex);
    sendToChildren(mpActor, kMsgSendMoveCorrection);
    // The table of local players outlives this test's actor, so it is cleared before the checks.
    ActorHelpers::clearLocalPlayers();
    EXPECT_EQ(sink.names(), std::vector<std::string>{"PktMoveToCorrection"});
    // Sending a correction takes a new sequence number, so an order that still answers sequence 4
    // no longer matches. It may not be -1 either, the number of an order that answers no request.
    EXPECT_NE(mpPredictive->mMoveSequence, 4);
    EXPECT_NE(mpPredictive->mMoveSequence, -1);
}

// An actor without a controller has speed and velocity 0. With one, the speed is 2 even while it
// stands, whereas the velocity is 0 until a step has moved it.
TEST_F(MovementControllerTest, TheActorHelpersAskTheControllerForSpeedAndVelocity)
{
    EXPECT_EQ(ActorHelpers::getMoveSpeed(mpActor), 0.0f);
    EXPECT_EQ(ActorHelpers::getVelocity(mpActor).x, 0.0f);
    auto* authoritative = controller<CMovementControllerAuthoritative>();
    ASSERT_NE(authoritative, nullptr);
    EXPECT_EQ(ActorHelpers::getMoveSpeed(mpActor), 2.0f);
    EXPECT_EQ(ActorHelpers::getMaxMoveSpeed(mpActor), 2.0f);
    EXPECT_EQ(ActorHelpers::getVelocity(mpActor).x, 0.0f); // standing
    moveTo({5.0f, 0.0f, 0.0f});
    authoritative->step(0.1f);
    EXPECT_NEAR(ActorHelpers::getVelocity(mpActor).x, 2.0f, 1e-4f);
}

TEST_F(MovementControllerTest, AutomaticMovesBuildTheirOrderAndNeedAnActorWhereTheySay)
{
    auto* authoritative = controller<CMovementControllerAuthoritative>();
    ASSERT_NE(authoritative, nullptr);
    CActor* other = mScene.spawnStandard("Walker", {4.0f, 0.0f, 3.0f});
    ASSERT_NE(other, nullptr);
    // Each row gives a kind of automatic move, whether an actor is sent along, and whether an
    // order must result. Follow, chase and locator moves refer to an actor and are refused without
    // one; the bare kinds 5 and 1 in the last rows leave no order.
    struct Case {
        uint32_t kind;
        bool withActor;
        bool ordered;
    };
    const Case cases[] = {
        {kAutoMoveHold, false, true},     {kAutoMoveTimedPath, false, true}, {kAutoMoveFollow, true, true},
        {kAutoMoveFollow, false, false},  {kAutoMoveSteer, false, true},     {kAutoMoveChase, true, true},
        {kAutoMoveChase, false, false},   {kAutoMoveLocator, true, true},    {kAutoMoveLocator, false, false},
        {5, true, false},                 {1, false, false},
    };
    const Vector3 pointA{-4.0f, 0.0f, -2.0f};
    const Vector3 pointB{-4.0f, 0.0f, 5.0f};
    for (const Case& c : cases) {
        // Clears the order of the row before; otherwise a refused move would still find an order
        // and the row would fail.
        authoritative->resetToActor(false);
        authoritative->suspend(); // automatic moves ignore suspensions
        sendToChildren(mpActor, kMsgAutoMoveTo, c.withActor ? other : static_cast<CActor*>(nullptr), &pointA,
                       &pointB, 2.0, c.kind);
        EXPECT_EQ(authoritative->mState.order() != nullptr, c.ordered) << c.kind << " " << c.withActor;
        // Takes back this row's suspend, so the count is 0 again when the next row begins.
        authoritative->resume();
    }
    // Steering (a dash) runs to point A at its speed and faces along the
    // direction it is given: short of A after one step, at A after enough.
    authoritative->resetToActor(false);
    const Vector3 start = mpActor->getPosition();
    const Vector3 facing{0.0f, 0.0f, 3.0f};
    const float distance = planar(start, pointA);
    ASSERT_GT(distance, 1.0f);
    // The distance is also sent as the speed, so the dash takes exactly 1 s from wherever the
    // actor stands, and half of the way must be left after half a second.
    sendToChildren(mpActor, kMsgAutoMoveTo, static_cast<CActor*>(nullptr), &pointA, &facing, double(distance),
                   uint32_t(kAutoMoveSteer));
    authoritative->step(0.5f);
    EXPECT_NEAR(planar(mpActor->getPosition(), pointA), distance * 0.5f, 0.15f);
    authoritative->step(0.5f);
    authoritative->step(0.25f);
    EXPECT_LT(planar(mpActor->getPosition(), pointA), 0.15f);
    // The facing was sent with length 3; the state must hold it as a unit vector.
    EXPECT_NEAR(authoritative->mState.mFacing.z, 1.0f, 1e-4f);
}

TEST_F(MovementControllerTest, OrdersToPointsThatAreNotNumbersLeaveTheActorWhereItWas)
{
    // Received orders carry halves, which may be NaN or infinite.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // What the two vectors mean depends on the message: start and destination for a move or a
    // jump, position and facing for a stop or a correction. The height is used by the jump rows
    // alone.
    struct Case {
        const char* name;
        uint32_t message;
        Vector3 first;
        Vector3 second;
        double height = 1.0;
    };
    const Case cases[] = {
        {"move to NaN", kMsgMoveTo, {0.0f, 0.0f, 0.0f}, {nan, 0.0f, 1.0f}},
        {"move to infinity", kMsgMoveTo, {0.0f, 0.0f, 0.0f}, {inf, 0.0f, 1.0f}},
        {"move from NaN", kMsgMoveTo, {nan, 0.0f, 0.0f}, {3.0f, 0.0f, 1.0f}},
        {"stop at NaN", kMsgStopAt, {nan, nan, nan}, {1.0f, 0.0f, 0.0f}},
        {"stop at infinity", kMsgStopAt, {-inf, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"stop facing NaN", kMsgStopAt, {1.0f, 0.0f, 1.0f}, {nan, 0.0f, nan}},
        {"jump to NaN", kMsgJump, {0.0f, 0.0f, 0.0f}, {nan, 0.0f, 0.0f}},
        {"jump NaN high", kMsgJump, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, double(nan)},
        {"correction to NaN", kMsgMoveCorrection, {nan, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
    };
    for (int predictive = 0; predictive < 2; ++predictive) {
        setServer(!predictive);
        setClient(predictive != 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (predictive ? " (predictive)" : " (authoritative)"));
            // Each case gets a new world, level, mesh and actor, so a bad value kept by one case
            // cannot fail or hide the next. The navigation manager from SetUp is kept, which is
            // why it is not created again here.
            resetWorld();
            ASSERT_TRUE(mScene.loaded());
            Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
            CNavMesh* mesh = nullptr;
            ASSERT_NO_FATAL_FAILURE(Kiv::Testing::addFloorNavMesh(mpNavigation, level, {-10.0f, -10.0f, 10.0f, 10.0f},
                                                                  Kiv::Base::hashFnv1a("Floor"), &mesh));
            mpActor = mScene.spawnStandard("Walker", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
            ASSERT_NE(mpActor, nullptr);
            // The two arms have different pointer types, so one is cast to the base for the other
            // to convert to.
            MovementController* moving = predictive
                                             ? static_cast<MovementController*>(controller<CMovementControllerPredictive>())
                                             : controller<CMovementControllerAuthoritative>();
            ASSERT_NE(moving, nullptr);
            if (c.message == kMsgJump)
                sendToChildren(mpActor, c.message, &c.first, &c.second, c.height);
            else if (c.message == kMsgMoveCorrection)
                sendToChildren(mpActor, c.message, &c.first, &c.second);
            else
                sendToChildren(mpActor, c.message, &c.first, &c.second, -1);
            // Twenty steps of 0.1 s, because a bad number taken into the state might reach the
            // actor only while the order is carried out. The cast back to the real type matches
            // the one chosen from the same flag above.
            for (int frame = 0; frame < 20; ++frame) {
                if (predictive)
                    static_cast<CMovementControllerPredictive*>(moving)->step(0.1f);
                else
                    static_cast<CMovementControllerAuthoritative*>(moving)->step(0.1f);
            }
            const Vector3 at = mpActor->getPosition();
            // isfinite is false for NaN as well as for both infinities, whereas a comparison with
            // a range would have to treat NaN separately.
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z))
                << at.x << " " << at.y << " " << at.z;
        }
    }
}
