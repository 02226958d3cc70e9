// Actor facing over CFacingOverride children of a test actor, through the
// role start-up's installed update and called directly with made-up frames:
// which override wins, the four ways of turning, once per frame unless
// forced, and the fallbacks for unusable vectors.
#include "Client/Components/ActorFacing.h"

#include "Common/Tests/RoleScene.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// Only the name is set, so the actor keeps the scene's defaults for the rest; the constructor
// below spawns it by this same string.
Kiv::Testing::TestActor walker()
{
    Kiv::Testing::TestActor actor;
    actor.name = "FacingWalker";
    return actor;
}

// Yaw is measured from +X toward +Z: +X is 0, +Z is pi/2 and -Z is -pi/2. A facing of -X may come
// back as either pi or -pi, so tests that end there must accept both signs.
float yawOf(CActor* actor)
{
    const Vector3 forward = actor->getForward();
    return std::atan2(forward.z, forward.x);
}

float degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

// Each test gets one standing actor that faces +X. The tests drive it in two ways: frame() runs
// the world's phases, while bareFrame() only starts a new frame and leaves the test to call
// applyActorFacing itself.
class ActorFacingTest : public ::testing::Test {
protected:
    // The host presents: its start-up installs the actor facing update.
    ActorFacingTest()
    {
        // mScene is a member, so it is already built when this body runs. A failed spawn leaves
        // mpActor null, which SetUp then reports.
        mpActor = mScene.spawnStandard("FacingWalker", {0, 0, 0}, {1, 0, 0}); // facing +X, yaw 0
        // The navigation agent writes its own facing each frame; these actors
        // stand still.
        if (mpActor)
            freeComponentNow(findChild<CNavAgent>(mpActor));
    }

    // The checks sit here because a fatal gtest assertion needs a function returning void, which
    // rules out the constructor; a failure here also keeps the test body from running. The last
    // check ties the two ways of driving together: the update the world calls is the same function
    // the tests call directly.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_NE(mpActor, nullptr);
        ASSERT_EQ(CFacingOverride::getActorFacingUpdate(), &applyActorFacing);
    }

    // The direction lies in the ground plane. Snap, spin and turn rate stay as the component
    // creates them, so a test that depends on one of these sets it on the returned override.
    CFacingOverride* addOverride(float x, float z, int32_t priority = 0)
    {
        auto* facing = static_cast<CFacingOverride*>(createComponent(mpActor, CFacingOverride::sTypeIndex));
        facing->setDirection(x, z);
        facing->mPriority = priority;
        return facing;
    }
    // A whole world frame: the overrides' own phase turns the actor.
    void frame(float delta)
    {
        // The advance comes first because overrides are stamped with the frame number: without a
        // new one, an unforced update would find them already handled.
        mScene.advance(delta);
        updateWorld();
        lateUpdateWorld();
    }
    // Only a new frame number and delta; the caller applies the facing.
    void bareFrame(float delta) { mScene.advance(delta); }
    // Uses the same convention as yawOf, so face(a) followed by yawOf gives back a, up to
    // rounding. The position is kept.
    void face(float yawRadians)
    {
        mpActor->setTransformFromFacing(mpActor->getPosition(), {std::cos(yawRadians), 0.0f, std::sin(yawRadians)});
    }

    // Declared before mpActor and built before the constructor body, which needs it to spawn. Its
    // definitions hold the walker alone.
    Kiv::Solvane::Testing::RoleScene mScene{{walker()}};
    CActor* mpActor = nullptr;
};

// The turn from +X to +Z, about 1.5708 radians, which is the full angle most expectations here are
// fractions of.
constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;

} // namespace

// The winner is the second of three overrides, so picking the first or the last child would fail
// as well as ignoring priority.
TEST_F(ActorFacingTest, TheOverrideOfTheHighestPriorityDecides)
{
    addOverride(0.0f, 1.0f, 1);  // +Z, yaw pi/2
    addOverride(-1.0f, 0.0f, 5); // -X, yaw pi
    addOverride(0.0f, -1.0f, 2);
    frame(0.1f);
    // The absolute value accepts -X reported as pi or as -pi. The 0.1 s frame gives the full turn
    // even when easing, since 10 x 0.1 = 1.
    EXPECT_NEAR(std::fabs(yawOf(mpActor)), std::numbers::pi_v<float>, 1e-4f);
}

TEST_F(ActorFacingTest, TurnRatesSnapEaseAndSpin)
{
    struct Case {
        const char* name;
        bool snap;
        bool spin;
        bool invert;
        float turnRate;
        float expectedYaw;
    };
    // All rows turn from +X toward +Z over 0.05 s. Easing covers 10 x 0.05 = 0.5 of the angle. A
    // rate of 90 degrees per second gives 4.5 degrees, 0.05 of a quarter turn, and wins although
    // snap is set in that row. Spinning at 180 gives 9 degrees, 0.1 of a quarter turn. Inverting
    // swaps +Z for -Z. A rate of -1 sets no bound.
    const Case cases[] = {
        {"snap", true, false, false, -1.0f, kQuarter},
        {"ease 10 x dt", false, false, false, -1.0f, kQuarter * 0.5f},
        {"turn rate 90 deg/s", true, false, false, 90.0f, kQuarter * 0.05f},
        {"spin 180 deg/s", false, true, false, 180.0f, kQuarter * 0.1f},
        {"invert", true, false, true, -1.0f, -kQuarter},
    };
    for (const Case& c : cases) {
        mpActor->setTransformFromFacing(mpActor->getPosition(), {1, 0, 0});
        CFacingOverride* facing = addOverride(0.0f, 1.0f);
        facing->mbSnap = c.snap;
        facing->mbSpin = c.spin;
        facing->mbInvert = c.invert;
        facing->mTurnRate = c.turnRate;
        frame(0.05f);
        EXPECT_NEAR(yawOf(mpActor), c.expectedYaw, 1e-4f) << c.name;
        // Freed at once so that the next row's override is the only child; a leftover of equal
        // priority could win in its place.
        freeComponentNow(facing);
    }
}

TEST_F(ActorFacingTest, AnOverrideIsReadOncePerFrameAndDisabledOnesNotAtAll)
{
    // Both overrides ask for the same direction at the same priority, so it does not matter which
    // wins: only the number of updates changes the resulting angle.
    CFacingOverride* first = addOverride(0.0f, 1.0f);
    CFacingOverride* second = addOverride(0.0f, 1.0f);
    first->mbSnap = 0;
    second->mbSnap = 0;
    frame(0.05f);
    // Two overrides, one update: half the angle, not three quarters.
    EXPECT_NEAR(yawOf(mpActor), kQuarter * 0.5f, 1e-4f);
    // The losing override is stamped too. Without that, its own phase later in the frame would
    // ease the actor a second time.
    EXPECT_EQ(first->mLastFrame, getFrameNumber());
    EXPECT_EQ(second->mLastFrame, getFrameNumber());

    first->mbEnabled = 0;
    second->mbEnabled = 0;
    const float before = yawOf(mpActor);
    frame(0.05f);
    EXPECT_FLOAT_EQ(yawOf(mpActor), before);
    // Examined, so stamped: a second call of the frame stops at the first.
    EXPECT_EQ(first->mLastFrame, getFrameNumber());
}

TEST_F(ActorFacingTest, AnOverrideWithALifetimeGoesAndTheActorKeepsItsFacing)
{
    CFacingOverride* facing = addOverride(0.0f, 1.0f);
    // Seven frames of 0.25 s make 1.75 s, still short of 2; the eighth reaches the limit. Quarters
    // are exact in binary, so the sum carries no rounding error that could move the expiry by a
    // frame.
    facing->mLifetime = 2.0f;
    // The handle can be asked after the component is gone, when the raw pointer may no longer be
    // used.
    WeakHandle handle(facing);
    for (int i = 0; i < 7; ++i)
        frame(0.25f);
    EXPECT_NE(handle.resolve(), nullptr);
    frame(0.25f);
    frame(0.25f); // the deferred destroy has run
    EXPECT_EQ(handle.resolve(), nullptr);
    // The actor turned while the override lived; nothing turns it back.
    mpActor->setTransformFromFacing(mpActor->getPosition(), {1, 0, 0});
    // A surviving override would pull the actor back toward +Z here, so a yaw of 0 shows that it
    // has no effect left.
    frame(0.25f);
    EXPECT_NEAR(yawOf(mpActor), 0.0f, 1e-5f);
}

TEST_F(ActorFacingTest, FacingTheCameraNeedsACameraDirection)
{
    // The +X direction given here is replaced by faceCamera(): the later results point to +Z.
    CFacingOverride* facing = addOverride(1.0f, 0.0f);
    facing->faceCamera();
    Vector3 out;
    // The camera direction is static, shared by all overrides. Zero means that none is published,
    // and getFacing then answers false.
    CFacingOverride::setCameraDirection(Vector3::kZero);
    EXPECT_FALSE(facing->getFacing(mpActor->getPosition(), out));
    CFacingOverride::setCameraDirection({0.0f, -1.0f, -1.0f});
    ASSERT_TRUE(facing->getFacing(mpActor->getPosition(), out));
    // Facing the camera means looking against its direction: (0, -1, -1) gives +Z. The result is 1
    // and not about 0.71, so the camera's downward tilt does not shorten the flat direction.
    EXPECT_FLOAT_EQ(out.z, 1.0f);
    frame(0.1f);
    EXPECT_NEAR(yawOf(mpActor), kQuarter, 1e-4f);
    // The static value would outlive this test, so it goes back to unpublished.
    CFacingOverride::setCameraDirection(Vector3::kZero);
}

TEST_F(ActorFacingTest, TheWinnerByPriorityAndOrder)
{
    struct Case {
        const char* name;
        int32_t firstPriority, secondPriority;
        bool firstFails; // the first override's source answers nothing
        float expectedYaw;
    };
    // The first child faces +Z (yaw pi/2), the second -Z (yaw -pi/2).
    const Case cases[] = {
        {"60 and 60: the earlier child", 60, 60, false, kQuarter},
        {"60 and 61: the higher second", 60, 61, false, -kQuarter},
        {"61 and 60: the higher first", 61, 60, false, kQuarter},
        {"a failing 100 loses to a working 10", 100, 10, true, -kQuarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        face(0.0f);
        // Both start blank because the child list need not follow the order of creation. The
        // directions and priorities are handed out only once the list has told which child comes
        // first.
        addOverride(0.0f, 0.0f);
        addOverride(0.0f, 0.0f);
        // "First" and "second" in the actor's child list.
        Component* listed[2] = {};
        ASSERT_EQ(childrenOfType(mpActor, CFacingOverride::sTypeIndex, listed, 2), 2u);
        auto* first = static_cast<CFacingOverride*>(listed[0]);
        auto* second = static_cast<CFacingOverride*>(listed[1]);
        first->setDirection(0.0f, 1.0f);
        first->mPriority = c.firstPriority;
        second->setDirection(0.0f, -1.0f);
        second->mPriority = c.secondPriority;
        if (c.firstFails) {
            // Facing the camera while the client publishes none fails.
            CFacingOverride::setCameraDirection(Vector3::kZero);
            first->faceCamera();
        }
        // Each row needs a new frame number, but no world update, so the single direct call below
        // is the only thing that turns the actor.
        bareFrame(0.1f);
        applyActorFacing(mpActor, false);
        EXPECT_NEAR(yawOf(mpActor), c.expectedYaw, 1e-4f);
        freeComponentNow(first);
        freeComponentNow(second);
    }
}

TEST_F(ActorFacingTest, TheFourWaysOfTurning)
{
    struct Case {
        const char* name;
        float startDegrees;
        float targetDegrees;
        bool snap, spin;
        float rate;
        float delta;
        float expectedDegrees;
    };
    // Smoothing closes min(1, 10 x delta) of the angle: 0.5 at 0.05 s, and all of it at 0.5 s.
    // From 170 to -170 the short way is 20 degrees, so half of it ends at 180. A bound of 90
    // degrees per second allows 9 degrees in 0.1 s; from 25 to 30 only 5 are left, so the turn
    // stops at 30. Spin adds rate x delta, 18 degrees, toward +Z even though the target lies the
    // other way.
    const Case cases[] = {
        {"smoothing closes half of pi/2 at 0.05 s", 0, 90, false, false, -1, 0.05f, 45},
        {"smoothing never overshoots", 0, 90, false, false, -1, 0.5f, 90},
        {"smoothing across the back goes the short way", 170, -170, false, false, -1, 0.05f, 180},
        {"bounded 90 at 0.1 s turns 9 degrees", 0, 30, false, false, 90, 0.1f, 9},
        {"bounded turns the other way too", 0, -30, false, false, 90, 0.1f, -9},
        {"bounded within reach lands on the target", 25, 30, false, false, 90, 0.1f, 30},
        {"snap", 0, 120, true, false, -1, 0.1f, 120},
        {"delta 0 snaps whatever the mode", 0, 60, false, false, 90, 0.0f, 60},
        {"spin at 180 turns 18 degrees, ignoring the target", 0, -90, false, true, 180, 0.1f, 18},
        {"spin at rate 0 gives the target", 0, 60, false, true, 0, 0.1f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        face(c.startDegrees * std::numbers::pi_v<float> / 180.0f);
        const float t = c.targetDegrees * std::numbers::pi_v<float> / 180.0f;
        CFacingOverride* facing = addOverride(std::cos(t), std::sin(t));
        facing->mbSnap = c.snap;
        facing->mbSpin = c.spin;
        facing->mTurnRate = c.rate;
        bareFrame(c.delta);
        applyActorFacing(mpActor, false);
        float got = degrees(yawOf(mpActor));
        // Half a turn may be read as -180; adding 360 brings it to the expected 180. The other
        // rows are compared as they are.
        if (c.expectedDegrees == 180 && got < 0)
            got += 360;
        EXPECT_NEAR(got, c.expectedDegrees, 1e-3f);
        freeComponentNow(facing);
    }
}

TEST_F(ActorFacingTest, ABoundedTurnStepsNineDegreesAndEndsExactlyOnTheTarget)
{
    const float target = 30.0f * std::numbers::pi_v<float> / 180.0f;
    CFacingOverride* facing = addOverride(std::cos(target), std::sin(target));
    facing->mbSnap = 0;
    facing->mTurnRate = 90.0f;
    // Three steps of 9 degrees reach 27. The fourth has only 3 left and lands on 30, and the fifth
    // must stay there instead of swinging past.
    const float expected[] = {9, 18, 27, 30, 30};
    for (float want : expected) {
        bareFrame(0.1f);
        applyActorFacing(mpActor, false);
        EXPECT_NEAR(degrees(yawOf(mpActor)), want, 1e-3f);
    }
    // These comparisons are much tighter than the 0.001 degree above: at the end the facing must
    // match the target's own cosine and sine to within float rounding.
    const Vector3 forward = mpActor->getForward();
    EXPECT_FLOAT_EQ(forward.x, std::cos(target));
    EXPECT_FLOAT_EQ(forward.z, std::sin(target));
}

TEST_F(ActorFacingTest, OncePerFrameUnlessForced)
{
    CFacingOverride* facing = addOverride(0.0f, 1.0f);
    facing->mbSnap = 0; // smoothing: each application moves further
    bareFrame(0.05f);
    applyActorFacing(mpActor, false);
    const float once = yawOf(mpActor);
    // Each application halves what is left, so the yaw tells how many have run: 0.5 of the quarter
    // turn after one, 0.75 after two, 0.875 after three.
    EXPECT_NEAR(once, kQuarter * 0.5f, 1e-4f);
    applyActorFacing(mpActor, false);
    EXPECT_FLOAT_EQ(yawOf(mpActor), once) << "a second unforced call changes nothing";
    applyActorFacing(mpActor, true);
    EXPECT_NEAR(yawOf(mpActor), kQuarter * 0.75f, 1e-4f) << "a forced call applies";
    const uint64_t stamped = facing->mLastFrame;
    applyActorFacing(mpActor, true);
    EXPECT_EQ(facing->mLastFrame, stamped) << "a forced call stamps nothing";
    EXPECT_NEAR(yawOf(mpActor), kQuarter * 0.875f, 1e-4f);
    ResolvedFacing out;
    // Resolving follows the same rule as applying: the override is already stamped for this frame,
    // so only the forced query gets an answer. That answer carries the direction together with the
    // override's turning mode.
    EXPECT_FALSE(resolveFacingOverride(mpActor, mpActor->getPosition(), false, out));
    EXPECT_TRUE(resolveFacingOverride(mpActor, mpActor->getPosition(), true, out));
    EXPECT_FLOAT_EQ(out.mDirection.z, 1.0f);
    EXPECT_EQ(out.mbSnap, 0);
}

TEST_F(ActorFacingTest, BadInputKeepsAUsableFacing)
{
    ResolvedFacing out;
    // No overrides at all, and a null actor.
    bareFrame(0.1f);
    // Forcing lifts only the once-per-frame limit; with no override there is still nothing to
    // resolve. Applying then leaves the actor's facing alone, and a null actor is accepted.
    EXPECT_FALSE(resolveFacingOverride(mpActor, mpActor->getPosition(), true, out));
    applyActorFacing(nullptr, true);
    applyActorFacing(mpActor, true);
    EXPECT_NEAR(yawOf(mpActor), 0.0f, 1e-6f);

    // An override without a source keeps the facing.
    CFacingOverride* none = addOverride(0.0f, 1.0f);
    none->mSourceKind = CFacingOverride::kSourceNone;
    applyActorFacing(mpActor, true);
    EXPECT_NEAR(yawOf(mpActor), 0.0f, 1e-6f);
    freeComponentNow(none);

    // A NaN source direction puts no NaN into the transform.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CFacingOverride* broken = addOverride(nan, 1.0f);
    // The second pass makes the rate NaN as well, because spinning computes its angle from the
    // rate and not from the source direction.
    for (bool spin : {false, true}) {
        broken->mbSpin = spin;
        broken->mTurnRate = spin ? nan : -1.0f;
        applyActorFacing(mpActor, true);
        const Vector3 forward = mpActor->getForward();
        EXPECT_TRUE(std::isfinite(forward.x) && std::isfinite(forward.z)) << "spin " << spin;
    }
    freeComponentNow(broken);

    // An unusable current facing counts as +X: smoothing toward +Z moves
    // half of pi/2 from yaw 0.
    mpActor->mTransform.m[8] = 0.0f;
    // With m[8] to m[10] all zero, the forward axis has no length and gives no yaw to start from.
    mpActor->mTransform.m[9] = 0.0f;
    mpActor->mTransform.m[10] = 0.0f;
    CFacingOverride* smooth = addOverride(0.0f, 1.0f);
    smooth->mbSnap = 0;
    bareFrame(0.05f);
    applyActorFacing(mpActor, false);
    EXPECT_NEAR(yawOf(mpActor), kQuarter * 0.5f, 1e-4f);
    freeComponentNow(smooth);
}

TEST_F(ActorFacingTest, AnOverridePendingDestructionNeverWins)
{
    // The dying override has by far the higher priority and the opposite direction, so the final
    // yaw shows at once which of the two was used.
    CFacingOverride* dying = addOverride(0.0f, 1.0f, 100);
    addOverride(0.0f, -1.0f, 1);
    dying->destroy(0);
    // Destruction is deferred: the component still exists here and is only marked, which is the
    // state the resolver has to skip.
    ASSERT_TRUE(dying->isPendingDestroy());
    bareFrame(0.1f);
    applyActorFacing(mpActor, false);
    EXPECT_NEAR(yawOf(mpActor), -kQuarter, 1e-4f);
}
