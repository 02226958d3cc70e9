// The hero animation graph controller under a test hero of the role
// start-up: its registration, the parameters it writes each frame from the
// hero's movement (a scripted stand-in answers the movement questions), the
// messages that change parameters, overrides and locks, and the guards
// against paused frames, zero speeds and scales and stale components.
#include "Client/Components/CHeroAnimGraphController.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/PlayerMovementController.h"

#include "Client/Components/HeroAnimGraph.h"
#include "Common/Tests/RoleScene.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/World/WorldFrame.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivRasterizer/Animation/AnimStateMachine.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
namespace Keys = Kiv::Solvane::HeroAnimGraph;

namespace {

// The name has to equal the one the fixture spawns, and the ability "Skill" is looked up by the
// hash of its name in the ability cancel test.
Kiv::Testing::TestActor hero()
{
    Kiv::Testing::TestActor actor;
    actor.name = "AnimHero";
    actor.abilities = {Kiv::Testing::TestAbility("Skill", "SkillKey")};
    return actor;
}

// The yaw in radians on the ground plane, measured from +X toward +Z: a forward of (1, 0, 0) gives
// 0 and (0, 0, 1) gives pi/2.
float yawOf(CActor* actor)
{
    const Vector3 forward = actor->getForward();
    return std::atan2(forward.z, forward.x);
}

// What the movement component would answer; bound into the controller's
// delegates in place of a real one.
struct ScriptedMovement {
    uint8_t mbMoving = 0;
    Vector3 mDirection = {0.0f, 0.0f, 1.0f};
    float mSpeed = 0.0f;
    float mBaseSpeed = 0.0f;

    // The function behind a bound delegate. It writes the answer into the caller's buffer, which
    // arrives as a const pointer like the other arguments, so the const is cast away. The member
    // is a template argument, so the delegate needs nothing but the object. The field is read at
    // the time of the call, so a test can change it between frames without binding again.
    template <class T, T ScriptedMovement::*Member>
    static void answer(const Kiv::Base::Delegate* self, const void* out, const void*, const void*, const void*)
    {
        *static_cast<T*>(const_cast<void*>(out)) = static_cast<ScriptedMovement*>(self->mpObject)->*Member;
    }
    template <class T, T ScriptedMovement::*Member>
    Kiv::Base::Delegate bind()
    {
        Kiv::Base::Delegate delegate;
        // The delegate keeps the address of this object, so the object must stay in place as long
        // as the controller may ask it.
        delegate.mpObject = this;
        delegate.mpInvoke = &answer<T, Member>;
        return delegate;
    }
    void install(CHeroAnimGraphController& controller)
    {
        // The type given to bind has to be the one the controller reads from that delegate. The
        // compiler checks it against the field here, but not against the caller's buffer, which is
        // untyped.
        controller.mIsMoving = bind<uint8_t, &ScriptedMovement::mbMoving>();
        controller.mGetMoveDirection = bind<Vector3, &ScriptedMovement::mDirection>();
        controller.mGetMoveSpeed = bind<float, &ScriptedMovement::mSpeed>();
        controller.mGetBaseMoveSpeed = bind<float, &ScriptedMovement::mBaseSpeed>();
    }
};

// Spawns a hero with a graph and a controller, drives them by messages and frames, and reads the
// outcome from the parameters of the graph's player. The graph is created here but given no clips;
// the derived fixture further down builds it over some.
class HeroAnimControllerTest : public ::testing::Test {
protected:
    HeroAnimControllerTest()
    {
        // A fatal assertion cannot be used in a constructor, so a failed spawn is only stepped
        // over here and reported by SetUp. The nav agent is freed at once, so the hero has none
        // while the tests place it by hand.
        mpActor = mScene.spawnStandard("AnimHero", {0, 0, 0}, {1, 0, 0}); // facing +X
        if (mpActor)
            freeComponentNow(findChild<CNavAgent>(mpActor));
    }
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_NE(mpActor, nullptr);
        // Checked before the controller is created, since a type without an index could not be
        // created and the cause would be harder to see.
        ASSERT_NE(CHeroAnimGraphController::sTypeIndex, kNoTypeIndex);
        mpGraph = componentAs<CAnimGraph>(createComponent(mpActor, CAnimGraph::sTypeIndex));
        ASSERT_NE(mpGraph, nullptr);
        mpController = componentAs<CHeroAnimGraphController>(createComponent(mpActor, CHeroAnimGraphController::sTypeIndex));
        ASSERT_NE(mpController, nullptr);
        // As the decorator does.
        mpController->setGraph(mpGraph);
    }
    // Hero ready, then the scripted movement in place of the hero's own.
    void ready()
    {
        // Has to come before install: hero ready binds the movement delegates itself and would
        // replace the scripted ones.
        sendToChildren(mpActor, CHeroAnimGraphController::kMsgHeroReady);
        mMovement.install(*mpController);
    }
    void frame(float delta)
    {
        // One whole frame: the clock moves on by delta seconds first, then the update and late
        // update passes run with that time. A delta of 0 plays a paused world.
        mScene.advance(delta);
        updateWorld();
        lateUpdateWorld();
    }
    // A parameter that was never written reads as -99, a value no test expects, so it cannot be
    // mistaken for a written 0.
    float param(uint32_t key) const { return mpGraph->mPlayer.parameters().get(key, -99.0f); }
    bool has(uint32_t key) const { return mpGraph->mPlayer.parameters().has(key); }
    float layerSpeed() const { return mpGraph->mPlayer.speedScales()[0]; }
    // The controller holds a handle, not a pointer. Once the override is cancelled or freed the
    // handle resolves to null, which is what the tests look for.
    CFacingOverride* aimOverride() { return componentAs<CFacingOverride>(mpController->mFacingOverride.resolve()); }

    // Declared first, so the world exists before the constructor body spawns the hero into it. The
    // pointers below refer to components of that world and own nothing.
    Kiv::Solvane::Testing::RoleScene mScene{{hero()}};
    CActor* mpActor = nullptr;
    CAnimGraph* mpGraph = nullptr;
    CHeroAnimGraphController* mpController = nullptr;
    ScriptedMovement mMovement;
};

} // namespace

TEST_F(HeroAnimControllerTest, RegisteredForPhaseFiveAndTwelveMessagesInOrder)
{
    const ComponentType* type = getComponentType(CHeroAnimGraphController::sTypeIndex);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->mInstanceHandlers[5], &CHeroAnimGraphController::update);
    // Bit 5 stands for the phase checked above; being clear, it leaves the update out of the
    // phases marked as parallel.
    EXPECT_EQ(type->mParallelMask & (1u << 5), 0u);
    ASSERT_EQ(type->mMessageHandlerCount, 12u);
    const uint32_t keys[12] = {0x236c04bd, 0x36110615, 0x1e770461, 0x4bf00742, 0x3f4306b5, 0x7a1f097c,
                               0x78d9096b, 0x19ce03f2, 0x0d7402aa, 0x1d71043b, 0x355405f2, 0x357c0607};
    // Compared position by position, so a changed order fails as well as a missing handler.
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(type->mMessageHandlers[i].mHash, keys[i]) << i;
    // The defaults of a new controller.
    EXPECT_EQ(mpController->mMoveDirection.z, 1.0f);
    // Enabled but not initialized: a new controller already reacts to some messages, while its
    // update waits for hero ready.
    EXPECT_EQ(mpController->mbEnabled, 1);
    EXPECT_EQ(mpController->mbInitialized, 0);
    EXPECT_FLOAT_EQ(mpController->mAnimSpeedScale, 1.0f);
}

TEST_F(HeroAnimControllerTest, BeforeHeroReadyMessagesChangeParametersButNothingAdvances)
{
    // The message writes the parameter directly, so it can be read back without a frame in
    // between.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgEnterVisibilityVolume);
    EXPECT_EQ(param(Keys::kInBrush), 1.0f);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgActorDeath);
    EXPECT_EQ(param(Keys::kIsAlive), 0.0f);
    EXPECT_EQ(param(Keys::kInBrush), 0.0f) << "death resets";
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(param(Keys::kNotAimingTime), 0.0f) << "no update ran";
    // The move speed comes from the update alone, so its absence shows that neither of the two
    // frames ran one.
    EXPECT_FALSE(has(Keys::kMoveSpeed));

    ready();
    EXPECT_EQ(mpController->mbInitialized, 1);
    EXPECT_EQ(param(Keys::kIsAlive), 1.0f);
    // The first frame that counts. The time reads 0.1 and not 0.3, so the two frames before hero
    // ready are not made up for.
    frame(0.1f);
    EXPECT_NEAR(param(Keys::kNotAimingTime), 0.1f, 1e-6f);
    EXPECT_NEAR(param(Keys::kStandingTime), 0.1f, 1e-6f);
    EXPECT_EQ(param(Keys::kAimingTime), 0.0f);
}

TEST_F(HeroAnimControllerTest, RespawnAndAnimationRequests)
{
    // Before the build a request is ignored.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAnimRequested, 0x1234u, 1u, 1.0, 0u, 0u);
    EXPECT_FALSE(has(Keys::kPlayScriptedAnim));
    ready();
    Kiv::Gameplay::Component::setFlags(mpActor, kActorFlagDead, true);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgActorDeath);
    EXPECT_EQ(param(Keys::kIsAlive), 0.0f);
    // The dead flag is still set, yet a respawn request revives the hero. An ability cancel,
    // tested further down, does not revive while that flag is set.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAnimRequested, CHeroAnimGraphController::kRespawnKey, 1u,
                   1.0, 0u, 1u);
    EXPECT_EQ(param(Keys::kIsAlive), 1.0f);
    EXPECT_FALSE(has(Keys::kPlayScriptedAnim)) << "no scripted clip";
    EXPECT_EQ(param(Keys::kMovingTime), 0.0f);
    // An unknown key changes nothing.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAnimRequested, 0x1234u, 1u, 1.0, 0u, 0u);
    EXPECT_FALSE(has(Keys::kPlayScriptedAnim));
}

TEST_F(HeroAnimControllerTest, AimingTurnsARunningHeroOnlyAndCancelGivesFacingBack)
{
    ready();
    // A lower override the hero faced before: +X.
    auto* low = componentAs<CFacingOverride>(createComponent(mpActor, CFacingOverride::sTypeIndex));
    low->setDirection(1.0f, 0.0f);
    // Lower than the 60 of the controller's own override, so the aim wins while it lasts and this
    // one takes over again afterwards.
    low->mPriority = 40;
    // Points along +Z, a quarter turn from the hero's facing of +X, so a full turn would end at a
    // yaw of pi/2.
    const Vector3 aim{0.0f, 0.0f, 3.0f};

    // Standing: the override is made facing where the hero faces.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAimAt, &aim, static_cast<Component*>(nullptr), 0);
    CFacingOverride* facing = aimOverride();
    ASSERT_NE(facing, nullptr);
    EXPECT_EQ(facing->mPriority, 60);
    EXPECT_EQ(facing->mbSnap, 0);
    frame(0.05f);
    EXPECT_NEAR(yawOf(mpActor), 0.0f, 1e-5f) << "aiming while standing does not turn";

    // Running: the aim turns the hero by smoothing, half of pi/2 at 0.05 s.
    mMovement.mbMoving = 1;
    // The controller learns in this frame that the hero moves; the aim sent after it is the first
    // one made while running.
    frame(0.05f);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAimAt, &aim, static_cast<Component*>(nullptr), 0);
    // A second aim reuses the override instead of stacking another one on the hero.
    EXPECT_EQ(aimOverride(), facing);
    frame(0.05f);
    EXPECT_NEAR(yawOf(mpActor), std::numbers::pi_v<float> / 4.0f, 1e-4f);

    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAimCancel);
    EXPECT_EQ(aimOverride(), nullptr);
    frame(0.05f); // the cancelled override goes at the sweep
    frame(0.05f);
    // Asks only for less than pi/4, since the turn back is smoothed and need not be finished after
    // these two frames.
    EXPECT_LT(std::fabs(yawOf(mpActor)), std::numbers::pi_v<float> / 4.0f) << "the lower override turns it back";

    // An override destroyed elsewhere is replaced on the next aim.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAimAt, &aim, static_cast<Component*>(nullptr), 0);
    ASSERT_NE(aimOverride(), nullptr);
    freeComponentNow(aimOverride());
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAimAt, &aim, static_cast<Component*>(nullptr), 0);
    EXPECT_NE(aimOverride(), nullptr);
}

TEST_F(HeroAnimControllerTest, ParametersFromMovement)
{
    ready();
    mMovement.mbMoving = 1;
    mMovement.mDirection = {0.0f, 0.0f, 1.0f}; // 90 degrees from the facing +X
    mMovement.mSpeed = 6.0f;
    mMovement.mBaseSpeed = 4.0f;
    frame(0.1f);
    // The first frame gave the controller a position to measure from. This step is 0.5 long, from
    // 0.3 and 0.4 as the sides of a right triangle, and 0.5 in 0.1 s makes the actual speed of 5
    // expected below.
    mpActor->setTransformFromFacing({0.3f, 0.0f, 0.4f}, {1, 0, 0});
    frame(0.1f);
    EXPECT_NEAR(param(Keys::kMovingTime), 0.2f, 1e-5f);
    EXPECT_EQ(param(Keys::kStandingTime), 0.0f);
    // The sign is left open here; the test of the local hero expects +90 for this same direction
    // and facing.
    EXPECT_NEAR(std::fabs(param(Keys::kMoveOffset)), 90.0f, 1e-3f);
    EXPECT_NEAR(param(Keys::kAimOffset), 0.0f, 1e-4f) << "no aim handler: the facing";
    // The speed the movement reports, kept apart from the actual speed, which is measured from the
    // change of position.
    EXPECT_FLOAT_EQ(param(Keys::kMoveSpeed), 6.0f);
    EXPECT_NEAR(param(Keys::kActualSpeed), 5.0f, 1e-4f);
    EXPECT_EQ(param(Keys::kStopScriptedAnim), 0.0f);

    // The expected layer speed is the speed over the base speed, divided by the scale: 6 / 4 / 2 =
    // 0.75 in the second case.
    struct Case {
        const char* name;
        double scale;
        float speed, base;
        float expected;
    };
    // The order matters, as all cases run on one controller. The zero, negative and NaN scales are
    // refused and expect 0.5, because the scale of 2 from the cases before them is still in force.
    const Case cases[] = {
        {"scale 2 halves", 2.0, 4.0f, 4.0f, 0.5f},
        {"with a 1.5 times buff", 2.0, 6.0f, 4.0f, 0.75f},
        {"scale 0 keeps the last scale", 0.0, 4.0f, 4.0f, 0.5f},
        {"a negative scale too", -1.0, 4.0f, 4.0f, 0.5f},
        {"no number too", std::numeric_limits<double>::quiet_NaN(), 4.0f, 4.0f, 0.5f},
        {"base speed 0: the scale alone", 1.0, 4.0f, 0.0f, 1.0f},
        {"an endless quotient: the scale alone", 1.0, std::numeric_limits<float>::infinity(), 4.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sendToChildren(mpActor, CHeroAnimGraphController::kMsgSetScale, c.scale);
        mMovement.mSpeed = c.speed;
        mMovement.mBaseSpeed = c.base;
        frame(0.1f);
        EXPECT_FLOAT_EQ(layerSpeed(), c.expected);
    }

    // A paused world measures no speed.
    mpActor->setTransformFromFacing({3.0f, 0.0f, 0.4f}, {1, 0, 0});
    // The hero was just moved by 2.7 along X. Divided by a delta of 0 that would give no finite
    // speed, so the controller has to report 0.
    frame(0.0f);
    EXPECT_EQ(param(Keys::kActualSpeed), 0.0f);
    // Accepts everything but NaN. The last case above left the scripted speed at infinity, so an
    // infinite value is allowed here.
    EXPECT_TRUE(std::isfinite(param(Keys::kMoveSpeed)) || std::isinf(param(Keys::kMoveSpeed)));
}

// A local player's hero runs toward where the player steers it, turned by
// the camera's yaw; other heroes, and a local hero without a direction
// from its player (moved by a tap, or its player controller gone), toward
// where their movement component takes them.
TEST_F(HeroAnimControllerTest, ALocalHeroTakesItsPlayersDirection)
{
    ready();
    mMovement.mbMoving = 1;
    mMovement.mDirection = {0.0f, 0.0f, 1.0f}; // +90 degrees from the facing +X
    auto* camera = componentAs<CCamera>(spawnComponent(CCamera::sTypeIndex, nullptr));
    ASSERT_NE(camera, nullptr);
    // Handed to the movement controller by address, so it has to outlive the last call that reads
    // the camera through it.
    GameWorldView view;
    view.mCamera.set(camera);
    auto* player = componentAs<CClientPlayerController>(createComponent(mpActor, CClientPlayerController::sTypeIndex));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->getMovementController(), nullptr);
    player->getMovementController()->setWorldView(&view);

    struct Case {
        const char* name;
        bool local;
        float yaw;
        Kiv::Math::Vector2 input; // the player's screen direction
        bool playerGone;
        float offset;
    };
    // Screen up is (0, -1). At yaw 0 that is -Z, -90 degrees from the facing of +X, and a yaw of
    // 90 turns it to +X, offset 0. The scripted movement goes along +Z, which gives +90, so the
    // offset tells which of the two sources was used.
    const Case cases[] = {
        {"another peer's hero: its movement", false, 0.0f, {0.0f, -1.0f}, false, 90.0f},
        {"the local hero: screen up is -z at yaw 0", true, 0.0f, {0.0f, -1.0f}, false, -90.0f},
        {"turned by the camera's yaw", true, 90.0f, {0.0f, -1.0f}, false, 0.0f},
        {"no direction from the player: its movement", true, 0.0f, {0.0f, 0.0f}, false, 90.0f},
        {"the player controller gone: its movement", true, 0.0f, {0.0f, -1.0f}, true, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changeWorldFlags(mpActor, kActorFlagLocalPlayer, c.local);
        camera->mCurrent.mAngles = {45.0f, c.yaw};
        // The player controller is freed once and not made again, so the case that needs it gone
        // has to stay last. The pointer is cleared so that the input below is not written to a
        // freed component.
        if (c.playerGone && player) {
            freeComponentNow(player);
            player = nullptr;
        }
        if (player)
            player->getMovementController()->mLastInput = c.input;
        // Called directly and not through frame, so no world update runs between setting the
        // angles and the input and reading them here.
        mpController->updateMovementParams(mpActor, 0.1f);
        EXPECT_NEAR(param(Keys::kMoveOffset), c.offset, 1e-3f);
    }
    changeWorldFlags(mpActor, kActorFlagLocalPlayer, false);
    // The test spawned this camera itself and not on the hero, so it also frees it.
    freeComponentNow(camera);
}

TEST_F(HeroAnimControllerTest, ALockHoldsTheControllerForItsTime)
{
    ready();
    frame(0.1f);
    const float before = param(Keys::kNotAimingTime);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgLockAnimation, 1u, 0.2);
    frame(0.1f);
    // 0.1 and 0.09 make 0.19 s, just inside the lock of 0.2 s. The 0.02 s of the next frame bring
    // it to 0.21 s, and the parameters are written again.
    frame(0.09f);
    EXPECT_FLOAT_EQ(param(Keys::kNotAimingTime), before) << "locked: no parameter written";
    frame(0.02f);
    EXPECT_GT(param(Keys::kNotAimingTime), before) << "the lock has passed";
    const float after = param(Keys::kNotAimingTime);
    // Long enough that it cannot run out within this test, so only the unlock message below can
    // end it.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgLockAnimation, 1u, 5.0);
    frame(0.1f);
    EXPECT_FLOAT_EQ(param(Keys::kNotAimingTime), after);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgLockAnimation, 0u, 0.0);
    // Unlocking puts the end time back to 0, so it does not wait for the 5 s to pass.
    EXPECT_EQ(mpController->mLockedUntil, 0.0f);
    frame(0.1f);
    EXPECT_GT(param(Keys::kNotAimingTime), after) << "unlocked at once";
}

TEST_F(HeroAnimControllerTest, ATransformationSuspendsAndResumesFromTheNewPosition)
{
    ready();
    frame(0.1f);
    const Vector3 aim{0.0f, 0.0f, 1.0f};
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAimAt, &aim, static_cast<Component*>(nullptr), 0);
    ASSERT_NE(aimOverride(), nullptr);
    // Starting a transformation switches the controller off and gives up the aim override in the
    // same message, before any frame runs.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgTransformation, 1u);
    EXPECT_EQ(mpController->mbEnabled, 0);
    EXPECT_EQ(aimOverride(), nullptr);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAimAt, &aim, static_cast<Component*>(nullptr), 0);
    EXPECT_EQ(aimOverride(), nullptr) << "no aim while transformed";
    const float held = param(Keys::kNotAimingTime);
    // A jump made while suspended. It must not count as movement later: measured from the old
    // position, the speed after resuming would come out as 10.5 / 0.1 = 105.
    mpActor->setTransformFromFacing({10.0f, 0.0f, 0.0f}, {1, 0, 0});
    frame(0.1f);
    EXPECT_FLOAT_EQ(param(Keys::kNotAimingTime), held);
    // Sent while the hero stands at 10, which becomes the position to measure from. The step to
    // 10.5 then gives 0.5 / 0.1 = 5, so the order of this message and the next move matters.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgTransformation, 0u);
    mpActor->setTransformFromFacing({10.5f, 0.0f, 0.0f}, {1, 0, 0});
    frame(0.1f);
    EXPECT_NEAR(param(Keys::kActualSpeed), 5.0f, 1e-4f) << "from the position at resume";
}

TEST_F(HeroAnimControllerTest, AnAbilityCancelRevivesOnlyWithItsFlag)
{
    ready();
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgActorDeath);
    CAbilitySet* set = findChild<CAbilitySet>(mpActor);
    ASSERT_NE(set, nullptr);
    Component* ability = set->findChildAbility(Kiv::Base::hashFnv1a("Skill"));
    ASSERT_NE(ability, nullptr);
    // The second argument is a bit mask, so 1 addresses bit 0. The three cancels below change one
    // condition at a time: bit clear, bit set on a dead actor, bit set on a living one.
    Kiv::Gameplay::Component::setFlags(ability, 1, false);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAbilityCancel, ability);
    EXPECT_EQ(param(Keys::kIsAlive), 0.0f) << "flag bit 0 clear";
    Kiv::Gameplay::Component::setFlags(ability, 1, true);
    Kiv::Gameplay::Component::setFlags(mpActor, kActorFlagDead, true);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAbilityCancel, ability);
    EXPECT_EQ(param(Keys::kIsAlive), 0.0f) << "a dead actor stays dead";
    Kiv::Gameplay::Component::setFlags(mpActor, kActorFlagDead, false);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAbilityCancel, ability);
    EXPECT_EQ(param(Keys::kIsAlive), 1.0f);
    // A cancel without an ability only has to return; nothing is checked after it.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAbilityCancel, static_cast<Component*>(nullptr));
}

TEST_F(HeroAnimControllerTest, OpenPointsAndBadInput)
{
    // A second hero ready rebinds and resets, sets is_alive, and keeps the
    // graph built once.
    ready();
    mpController->mpScriptedAnimSlot = nullptr;
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgEnterVisibilityVolume);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgHeroReady);
    EXPECT_EQ(param(Keys::kInBrush), 0.0f);
    EXPECT_EQ(param(Keys::kIsAlive), 1.0f);

    // The test hero's movement component answers: its base speed.
    frame(0.1f);
    // The second hero ready has replaced the scripted delegates, so the hero's own movement
    // component answers. Its value is not fixed by this test, hence only a check for a finite one.
    EXPECT_TRUE(std::isfinite(param(Keys::kMoveSpeed)));

    // No movement component at all: empty delegates, not moving, the last
    // direction kept.
    mpController->mMoveDirection = {1.0f, 0.0f, 0.0f};
    mpController->mIsMoving = mpController->mGetMoveDirection = Kiv::Base::Delegate{};
    mpController->mGetMoveSpeed = mpController->mGetBaseMoveSpeed = Kiv::Base::Delegate{};
    frame(0.1f);
    EXPECT_EQ(mpController->mbMoving, 0);
    EXPECT_EQ(param(Keys::kMoveSpeed), 0.0f);
    // Without delegates the base speed is 0 as well, so there is no quotient to take and the scale
    // alone gives 1.
    EXPECT_FLOAT_EQ(layerSpeed(), 1.0f);
    // The direction kept from before is +X, the same as the facing, so the offset is 0.
    EXPECT_NEAR(param(Keys::kMoveOffset), 0.0f, 1e-4f);

    // NaN and zero aims, a NaN movement direction: nothing breaks, no NaN
    // reaches the graph or the transform.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 bad{nan, 0.0f, 1.0f};
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAimAt, &bad, static_cast<Component*>(nullptr), 0);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAimAt, &zero, static_cast<Component*>(nullptr), 0);
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAimAt, static_cast<const Vector3*>(nullptr),
                   static_cast<Component*>(nullptr), 0);
    // None of the three aims, one with NaN, one of zero length and one null, gives a direction, so
    // no override may have been made.
    EXPECT_EQ(aimOverride(), nullptr);
    mMovement.install(*mpController);
    mMovement.mbMoving = 1;
    mMovement.mDirection = bad;
    frame(0.1f);
    for (uint32_t key : {Keys::kMoveOffset, Keys::kAimOffset, Keys::kActualSpeed, Keys::kMovingTime})
        EXPECT_TRUE(std::isfinite(param(key))) << std::hex << key;
    EXPECT_TRUE(std::isfinite(yawOf(mpActor)));

    // A weapon definition pool 0 lacks changes nothing.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgWeaponTypeChanged, 0xdeadbeefu);
    // The type stays at its 0 and the parameter is not even created, so an unknown key is told
    // apart from a weapon of type 0.
    EXPECT_EQ(mpController->mWeaponType, 0u);
    EXPECT_FALSE(has(Keys::kHoldingWeapon));
}

// A weapon definition in pool 0 sets the weapon type and holding_weapon;
// a key of a record too small to be a weapon's, or of none, changes
// nothing (a record is never read past its end).
TEST_F(HeroAnimControllerTest, AWeaponDefinitionSetsTheWeaponType)
{
    ready();
    DefinitionPools* pools = getDefinitionPools();
    ASSERT_NE(pools, nullptr);
    DefinitionPool* pool = pools->pool(0);
    ASSERT_NE(pool, nullptr);
    // Plain records of 96 and of 16 bytes, the sizes in their type words.
    Kiv::RTTI::TypeInfo weaponType{};
    // The size goes in from bit 3 and the 8, which allocate gets as well, from bit 17. For 96
    // bytes that is 0x300 | 0x100000 = 0x100300, and for 16 bytes 0x100080.
    weaponType.word = (96u << 3) | (8u << 17);
    Kiv::RTTI::TypeInfo smallType{};
    smallType.word = (16u << 3) | (8u << 17);
    auto* weapon = static_cast<uint8_t*>(pool->allocate(96, 8));
    auto* small = static_cast<uint8_t*>(pool->allocate(16, 8));
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(small, nullptr);
    std::memset(weapon, 0, 96);
    const uint32_t three = 3;
    // The weapon type is a 32-bit value at offset 88. It ends at byte 92, inside the 96 of this
    // record but far past the end of the 16-byte one.
    std::memcpy(weapon + 88, &three, sizeof three);
    const uint32_t weaponKey = Kiv::Base::hashFnv1a("TestWeaponThree");
    const uint32_t smallKey = Kiv::Base::hashFnv1a("TestNotAWeapon");
    ASSERT_NE(pool->registerSymbolHash(weaponKey, weapon, &weaponType), DefinitionPool::kNoIndex);
    ASSERT_NE(pool->registerSymbolHash(smallKey, small, &smallType), DefinitionPool::kNoIndex);

    struct Case {
        const char* name;
        uint32_t key;
        uint32_t type; // mWeaponType afterwards
    };
    // The real weapon comes first and sets type 3. The other two keys must leave that 3 alone, so
    // they would prove nothing if they ran before it.
    const Case cases[] = {
        {"a weapon of type 3", weaponKey, 3},
        {"a record of 16 bytes", smallKey, 3},
        {"a key pool 0 lacks", 0xdeadbeefu, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sendToChildren(mpActor, CHeroAnimGraphController::kMsgWeaponTypeChanged, c.key);
        EXPECT_EQ(mpController->mWeaponType, c.type);
        EXPECT_EQ(param(Keys::kHoldingWeapon), float(c.type));
    }
}

namespace {

// The graph's clips for a hero whose controller builds the real graph.
class HeroAnimControllerGraphTest : public HeroAnimControllerTest {
protected:
    // The base SetUp leaves the graph without clips. This one builds it over six clips before a
    // test calls ready, so they are there when the controller adds its own nodes.
    void SetUp() override
    {
        HeroAnimControllerTest::SetUp();
        for (const char* name : {"dummy", "idle", "run", "spawn", "death", "emote"}) {
            mFixture.addClip(name, 0.5f, 0.0f);
            Kiv::Gameplay::AnimGraphClip entry{};
            entry.mpName = name;
            entry.mpClip = name;
            // Mode 1 goes to idle and run, 0 to the others. The spawn clip has to come to an end,
            // since the graph leaves SPAWN only then.
            entry.mPlayMode = std::string(name) == "idle" || std::string(name) == "run" ? 1 : 0;
            entry.mSyncGroup = -1;
            entry.mSpeedGroup = -1;
            entry.mSpeed = 1.0f;
            entry.mWeight = 1.0f;
            mEntries.push_back(entry);
        }
        // A separate loop, because the addresses are good only once mEntries has stopped growing;
        // another push_back could move the entries.
        for (const Kiv::Gameplay::AnimGraphClip& entry : mEntries)
            mNodes.push_back(&entry);
        // The null pointer ends the list, and it has to be in before data() is taken below, since
        // adding it can move the array.
        mNodes.push_back(nullptr);
        mTuning = {mParams, mNodes.data()};
        mpGraph->build(nullptr, &mTuning, Kiv::Base::hashFnv1a("controller_hero"), 0);
    }
    std::string top() const
    {
        auto* machine = static_cast<Kiv::Rasterizer::AnimStateMachineNode*>(
            mpGraph->findNode(Kiv::Base::hashFnv1a("TopLevelStates")));
        if (!machine || machine->currentState() < 0)
            return "<none>";
        const uint32_t hash = machine->states()[size_t(machine->currentState())].mNameHash;
        // States keep only the hash of their name, so the known names are hashed and compared. A
        // new top state has to be added to this list, or it reads as "<unknown>".
        for (const char* name : {"START", "SPAWN", "MOVEMENT", "SCRIPTED_ANIM", "DEAD"})
            if (Kiv::Base::hashFnv1a(name) == hash)
                return name;
        return "<unknown>";
    }

    Kiv::Testing::AnimGraphFixture mFixture;
    std::vector<Kiv::Gameplay::AnimGraphClip> mEntries;
    std::vector<const Kiv::Gameplay::AnimGraphClip*> mNodes;
    const Kiv::Gameplay::AnimGraphParam* mParams[1] = {nullptr};
    Kiv::Gameplay::AnimGraphTuning mTuning{};
};

} // namespace

TEST_F(HeroAnimControllerGraphTest, DeathRespawnAndALoopingRequestDriveTheGraph)
{
    ready();
    ASSERT_NE(mpController->mpScriptedAnimSlot, nullptr);
    frame(1.0f / 60.0f);
    // One frame is enough to get past START, and without a respawn request the hero goes to
    // MOVEMENT and not through SPAWN.
    EXPECT_EQ(top(), "MOVEMENT");
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgActorDeath);
    frame(1.0f / 60.0f);
    EXPECT_EQ(top(), "DEAD");
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAnimRequested, CHeroAnimGraphController::kRespawnKey, 0u,
                   1.0, 0u, 0u);
    frame(1.0f / 60.0f);
    EXPECT_EQ(top(), "SPAWN");
    // At most 60 frames, one second and twice the length of the 0.5 s clip, so a spawn that never
    // ends fails the check below instead of hanging the test.
    for (int i = 0; i < 60 && top() == "SPAWN"; ++i)
        frame(1.0f / 60.0f);
    EXPECT_EQ(top(), "MOVEMENT") << "the spawn clip ended";

    // Loop set, hold clear: it loops until the hero moves.
    sendToChildren(mpActor, CHeroAnimGraphController::kMsgAnimRequested, Kiv::Base::hashFnv1a("emote"), 1u, 1.0, 0u,
                   0u);
    // The request points the alias slot at the clip's node right away; the state machine itself
    // follows in the next frame.
    EXPECT_EQ(mpController->mpScriptedAnimSlot->target(), mpGraph->findNode(Kiv::Base::hashFnv1a("emote")));
    frame(1.0f / 60.0f);
    EXPECT_EQ(top(), "SCRIPTED_ANIM");
    for (int i = 0; i < 60; ++i)
        frame(1.0f / 60.0f);
    EXPECT_EQ(top(), "SCRIPTED_ANIM") << "a second past its 0.5 s clip";
    // Movement ends the looping clip. Two frames are allowed for it to pass from the scripted
    // delegate through the controller to the state of the graph.
    mMovement.mbMoving = 1;
    frame(1.0f / 60.0f);
    frame(1.0f / 60.0f);
    EXPECT_EQ(top(), "MOVEMENT");
}
