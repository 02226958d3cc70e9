// The play camera on the fake clock: follow lag, teleports, overrides by
// priority, angle transitions, zoom modes, the recoil kick, the view matrix
// of a fixed state and the level's bounds builder.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// One step of the fake clock. The frame counts below are times in disguise: 15 frames are 0.5 s,
// 90 are 3 s and 300 are 10 s, so changing this value changes what the tests cover.
constexpr float kFrame = 1.0f / 30.0f;

// Handed to the scene as a function pointer. The client registration has to be part of it, because
// the tests create CCamera by its type index.
void registerCameraScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

Kiv::Testing::TestActor runner()
{
    Kiv::Testing::TestActor actor;
    // Has to match the name given to spawnStandard, both in SetUp and where the teleport test
    // spawns its second actor.
    actor.name = "CameraRunner";
    return actor;
}

// Distances 40, 60, 80 for modes 0, 1, 2; angles (50, 0), (70, 0) for
// modes 2 and 1.
CameraSettings settings()
{
    CameraSettings s{};
    s.mFieldOfView = 35.0f;
    s.mNearPlane = 1.5f;
    s.mFarPlane = 500.0f;
    s.mFocus = {0.0f, 0.0f, 0.0f};
    s.mOffset = {0.0f, 0.0f};
    s.mAngles[0] = {60.0f, 0.0f};
    // The angle slots are not indexed by mode as the distances are: mode 1 reads slot 2 (pitch 70)
    // and mode 2 reads slot 1 (pitch 50). The zoom mode test depends on this crossing.
    s.mAngles[1] = {50.0f, 0.0f};
    s.mAngles[2] = {70.0f, 0.0f};
    s.mDistances[0] = 40.0f;
    s.mDistances[1] = 60.0f;
    s.mDistances[2] = 80.0f;
    return s;
}

float distance(const Vector3& a, const Vector3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

CameraKeyframe distanceKey(float time, float value)
{
    CameraKeyframe key;
    key.mTime = time;
    key.mDistance = value;
    // The flag tells which channels the key carries. With the distance alone flagged, position and
    // offset stay the camera's own, which the focus tests rely on.
    key.mFlags = CameraKeyframe::kDistance;
    return key;
}

// GoogleTest builds a new fixture for each test, so the scene, the actor and the camera start
// afresh. What a camera writes into static state outlives the fixture and has to be put back in
// TearDown.
class CCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here leaves SetUp and keeps the test body from running, so the bodies
        // use mpActor and mpCamera without checking them again.
        ASSERT_TRUE(mScene.loaded());
        mpActor = mScene.spawnStandard("CameraRunner");
        ASSERT_NE(mpActor, nullptr);
        mpCamera = makeCamera();
        ASSERT_NE(mpCamera, nullptr);
        // Overrides start at a world time above 0.
        mScene.advance(kFrame);
    }
    // CCamera::update stores its view direction in static state of CFacingOverride. Zeroing it
    // keeps a later test from starting with this test's direction.
    void TearDown() override { CFacingOverride::setCameraDirection({0.0f, 0.0f, 0.0f}); }

    // Adds one more camera to the same actor on each call, so a test can compare cameras with
    // different kinds side by side. The result is null when the creation fails; callers assert on
    // it.
    CCamera* makeCamera()
    {
        auto* camera = componentAs<CCamera>(createComponent(mpActor, CCamera::sTypeIndex));
        if (camera)
            camera->configure(settings());
        return camera;
    }
    void frame(std::initializer_list<CCamera*> cameras)
    {
        // The clock moves before the updates, so each listed camera sees the new time. A camera
        // that is not in the list gets no update from here.
        mScene.advance(kFrame);
        for (CCamera* camera : cameras)
            CCamera::update(camera);
    }
    void moveActor(const Vector3& position) { mpActor->setTransformFromFacing(position, {0.0f, 0.0f, 1.0f}); }

    Kiv::Testing::ActorScene mScene{{runner()}, &registerCameraScene};
    CActor* mpActor = nullptr;
    CCamera* mpCamera = nullptr;
};

// Both cameras follow the same actor with the same clock, so the difference in lag comes from the
// transition kind alone.
TEST_F(CCameraTest, KindTwoTrailsARunningActorAndCatchesUpWhileKindOneFollowsTighter)
{
    CCamera* tight = makeCamera();
    ASSERT_NE(tight, nullptr);
    mpCamera->setTransitionKinds(2);
    tight->setTransitionKinds(1);
    mpCamera->followActor(mpActor, true);
    tight->followActor(mpActor, true);

    // 3 s at 6 units a second along x, then 10 s standing still.
    Vector3 at{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 90; ++i) {
        // 0.2 units a frame, 18 units after the 90 frames.
        at.x += 6.0f * kFrame;
        // The actor moves before the cameras update, so the gaps measured below are lag behind the
        // current position and not a step the cameras have yet to hear of.
        moveActor(at);
        frame({mpCamera, tight});
        const float loose = distance(mpCamera->getFocusPoint(), at);
        const float close = distance(tight->getFocusPoint(), at);
        EXPECT_GT(loose, 0.0f) << "frame " << i;
        EXPECT_LT(close, loose) << "frame " << i;
    }
    // More than 1 unit of lag is over five frames of running, far beyond what a one-frame delay
    // would explain.
    EXPECT_GT(distance(mpCamera->getFocusPoint(), at), 1.0f) << "kind 2 trails";
    for (int i = 0; i < 300; ++i)
        frame({mpCamera, tight});
    EXPECT_LT(distance(mpCamera->getFocusPoint(), at), 0.01f);
    EXPECT_LT(distance(tight->getFocusPoint(), at), 0.01f);
}

// The event carries the target, the origin and a distance. The camera compares the length of the
// jump with that distance, and reacts inside the publish call, before the next update.
TEST_F(CCameraTest, ATeleportFartherThanTheEventsDistanceCutsAndAShorterOneFollowsWithKindOne)
{
    mpCamera->followActor(mpActor, true);
    frame({mpCamera});
    struct Case {
        const char* name;
        Vector3 to;
        double distance;
        bool cut;
    };
    // The cases are chained: each starts where the one before left the actor. The jumps are 30, 3
    // and 3 units. 30 exceeds 5 and cuts, 3 does not; a distance of 0 means no limit at all, since
    // 3 is more than 0 and still does not cut.
    const Case cases[] = {
        {"far: a cut", {30.0f, 0.0f, 0.0f}, 5.0, true},
        {"near: kind 1", {33.0f, 0.0f, 0.0f}, 5.0, false},
        {"no distance: kind 1", {36.0f, 0.0f, 0.0f}, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each case, because the teleport replaces the kind by 1 and keeps the former
        // one in mRestoreKind.
        mpCamera->setTransitionKinds(2);
        // Has to be read before the actor moves, as the event needs the old position too.
        const Vector3 from = mpActor->getPosition();
        moveActor(c.to);
        Kiv::Base::gGameEventBus.publish(ActionTeleport::kEventOnActorTeleport, mpActor,
                                         static_cast<const Vector3*>(&c.to), static_cast<const Vector3*>(&from),
                                         c.distance);
        EXPECT_EQ(mpCamera->mTransitionKind, 1);
        EXPECT_EQ(mpCamera->mDefaultKind, 1);
        EXPECT_EQ(mpCamera->mRestoreKind, 2);
        if (c.cut) {
            // Exact equality, with no frame in between: a cut puts the focus on the target itself.
            EXPECT_EQ(distance(mpCamera->getFocusPoint(), c.to), 0.0f);
            EXPECT_NEAR(distance(mpCamera->getEyePosition(), c.to), 40.0f, 1e-4f) << "the view moved too";
        } else {
            EXPECT_FLOAT_EQ(mpCamera->mFocusDuration, CCamera::kFocusTimes[0]);
            // No time has passed since the jump of 3 units, so the focus is still at the old
            // place. Only the next frame starts to move it.
            EXPECT_GT(distance(mpCamera->getFocusPoint(), c.to), 2.9f);
            frame({mpCamera});
            const float gap = distance(from, c.to);
            const float moved = distance(mpCamera->getFocusPoint(), from);
            // One frame of kind 1 moves sqrt(1 - (dt / 1.3 - 1)^2) of the way.
            const float f = kFrame / CCamera::kFocusTimes[0] - 1.0f;
            // With dt = 1/30 and 1.3 s, f is about -0.9744 and the root about 0.225, so the first
            // frame covers some 0.675 of the 3 units.
            EXPECT_NEAR(moved / gap, std::sqrt(1.0f - f * f), 1e-4f);
            // 4 s, well past the 1.3 s of kind 1, so the next case begins with the focus at rest
            // on the actor.
            for (int i = 0; i < 120; ++i)
                frame({mpCamera});
        }
    }
    // Another actor's teleport is not the camera's business.
    CActor* other = mScene.spawnStandard("CameraRunner", {5.0f, 0.0f, 5.0f});
    ASSERT_NE(other, nullptr);
    // Kind 3 differs from the 1 that a teleport sets, so a reaction to the other actor's event
    // would show in the kind.
    mpCamera->setTransitionKinds(3);
    const Vector3 far{100.0f, 0.0f, 0.0f};
    Kiv::Base::gGameEventBus.publish(ActionTeleport::kEventOnActorTeleport, other, &far, &far, 1.0);
    EXPECT_EQ(mpCamera->mTransitionKind, 3);
}

TEST_F(CCameraTest, TheHigherPriorityOverridePlaysAndTheLowerTakesOverWhenItFinishes)
{
    CCameraOverride* low = mpCamera->createOverride();
    CCameraOverride* high = mpCamera->createOverride();
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    low->mPriority = 3;
    high->mPriority = 5;
    // The last key's time gives the length: the lower override could run for 10 s and the higher
    // one ends after 1 s, which leaves the lower one plenty to play.
    const CameraKeyframe lowKeys[] = {distanceKey(0.0f, 50.0f), distanceKey(10.0f, 50.0f)};
    const CameraKeyframe highKeys[] = {distanceKey(0.0f, 90.0f), distanceKey(1.0f, 90.0f)};
    low->addKeyframes(lowKeys, 2);
    high->addKeyframes(highKeys, 2);
    // Instant first keyframes: no blend-in.
    low->mKeyframes[0].mEasing = high->mKeyframes[0].mEasing = 0;

    frame({mpCamera});
    EXPECT_EQ(mpCamera->mOverride.resolve(), high);
    // A start time of 0 stands for not yet started. It can be told from a real start because SetUp
    // has already moved the clock off 0.
    EXPECT_EQ(low->mStartTime, 0.0f) << "the lower one waits";
    EXPECT_FLOAT_EQ(mpCamera->getDistance(), 90.0f);
    EXPECT_FLOAT_EQ(mpCamera->mOverrideBegin.mDistance, 40.0f) << "begun from the camera's own state";

    // Together with the frame above this is about 1.37 s, past the 1 s of the higher override and
    // far from the end of the lower one.
    for (int i = 0; i < 40; ++i)
        frame({mpCamera});
    EXPECT_EQ(mpCamera->mOverride.resolve(), low);
    Component* children[4] = {};
    EXPECT_EQ(mpCamera->findChildrenOfType(children, 4, CCameraOverride::sTypeIndex), 1u) << "the finished one is gone";
    EXPECT_FLOAT_EQ(mpCamera->getDistance(), 50.0f);

    // Releasing the one that plays returns to the saved state over kind 2.
    mpCamera->releaseOverride(low);
    // The release takes effect at once, without an update. The distance, however, needs the frames
    // that follow to ease back from 50 to the 40 it had before any override.
    EXPECT_EQ(mpCamera->mOverride.resolve(), nullptr);
    for (int i = 0; i < 60; ++i)
        frame({mpCamera});
    EXPECT_FLOAT_EQ(mpCamera->getDistance(), 40.0f);
    EXPECT_EQ(mpCamera->findChildrenOfType(children, 4, CCameraOverride::sTypeIndex), 0u);
}

// Guards the hand-over from one override to another: the state the second one begins from has to
// hold the followed actor's position, not the origin that the settings name as focus.
TEST_F(CCameraTest, AnAnimationTakingOverFromAFinishedZoomKeepsTheFollowedActorInFocus)
{
    moveActor({2.0f, 0.0f, 3.0f});
    mpCamera->followActor(mpActor, true);
    CCameraOverride* zoom = mpCamera->createOverride();
    ASSERT_NE(zoom, nullptr);
    zoom->mPriority = 5;
    zoom->mDuration = 0.2f;
    zoom->mDistance.set(12.0f);
    frame({mpCamera});
    ASSERT_EQ(mpCamera->mOverride.resolve(), zoom);
    // The animation (no position channel) is made while the zoom plays and
    // takes over in the update that drops the finished zoom.
    CCameraOverride* animation = mpCamera->createOverride();
    ASSERT_NE(animation, nullptr);
    animation->mPriority = 3;
    // The first key lies half a second in, so the animation blends towards it. The 20 frames
    // checked below last 0.67 s and cover that blend as well as the stretch after the key.
    const CameraKeyframe keys[] = {distanceKey(0.5f, 20.0f), distanceKey(1.5f, 25.0f)};
    animation->addKeyframes(keys, 2);
    const float start = getWorldTime();
    while (mpCamera->mOverride.resolve() != animation) {
        // Bounds the loop by world time: if the animation never takes over, the test fails after 2
        // s on the fake clock instead of hanging.
        ASSERT_LT(getWorldTime() - start, 2.0f);
        frame({mpCamera});
    }
    for (int i = 0; i < 20; ++i) {
        frame({mpCamera});
        const Vector3 focus = mpCamera->getFocusPoint();
        EXPECT_NEAR(focus.x, 2.0f, 1e-4f);
        EXPECT_NEAR(focus.z, 3.0f, 1e-4f);
    }
    // Released with no actor to follow, the camera returns to the saved
    // focus of its settings.
    mpCamera->followActor(nullptr, true);
    mpCamera->releaseOverride(animation);
    // mEnd is the target of the return, set by the release itself, so no frame is needed before
    // reading it.
    EXPECT_NEAR(distance(mpCamera->mEnd.mFocus, {0.0f, 0.0f, 0.0f}), 0.0f, 1e-6f);
}

TEST_F(CCameraTest, AnAnimationWithoutPositionKeysKeepsTheEndFocus)
{
    // The focus is the position plus the offset; a channel no keyframe sets
    // is the camera's own: the end focus less the follow offset, and the
    // follow offset.
    CameraKeyframe offsetKey = distanceKey(0.0f, 30.0f);
    offsetKey.mOffset = {1.0f, 0.0f, 2.0f};
    offsetKey.mFlags |= CameraKeyframe::kOffset;
    // An easing of 0 makes the first key apply at once, so the offset holds in full from the first
    // update.
    offsetKey.mEasing = 0;
    CameraKeyframe offsetEnd = offsetKey;
    // The copy repeats the values 3 s later, so the animation is still playing when the focus is
    // checked.
    offsetEnd.mTime = 3.0f;
    struct Case {
        const char* name;
        bool followFirst; // following the actor before the animation begins
        Vector3 followOffset;
        std::vector<CameraKeyframe> keys;
        Vector3 fromActor; // the focus less the actor's position at the end
    };
    // The actor ends at (8, 0, -1). The follow offset case therefore expects the focus at (8, 1.5,
    // -1) and the offset key case at (9, 0, 1).
    const Case cases[] = {
        {"begun before the camera follows", false, {0.0f, 0.0f, 0.0f},
         {distanceKey(0.5f, 20.0f), distanceKey(3.0f, 25.0f)}, {0.0f, 0.0f, 0.0f}},
        {"the followed actor walks on", true, {0.0f, 0.0f, 0.0f},
         {distanceKey(0.5f, 20.0f), distanceKey(3.0f, 25.0f)}, {0.0f, 0.0f, 0.0f}},
        {"with a follow offset", true, {0.0f, 1.5f, 0.0f},
         {distanceKey(0.5f, 20.0f), distanceKey(3.0f, 25.0f)}, {0.0f, 1.5f, 0.0f}},
        {"an offset key measured from the actor", true, {0.0f, 0.0f, 0.0f}, {offsetKey, offsetEnd},
         {1.0f, 0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A camera of its own for each case, freed at the end, so no follow target or override
        // passes from one case to the next.
        CCamera* camera = makeCamera();
        ASSERT_NE(camera, nullptr);
        camera->setTransitionKinds(1);
        moveActor({2.0f, 0.0f, 3.0f});
        camera->setFollowOffset(c.followOffset, true);
        if (c.followFirst)
            camera->followActor(mpActor, true);
        CCameraOverride* animation = camera->createOverride();
        ASSERT_NE(animation, nullptr);
        animation->addKeyframes(c.keys.data(), uint32_t(c.keys.size()));
        for (int i = 0; i < 5; ++i)
            frame({camera});
        ASSERT_EQ(camera->mOverride.resolve(), animation);
        // Following starts here while the animation already plays, so the focus has to come from
        // the camera's current end state and not from a copy taken when the animation began.
        if (!c.followFirst)
            camera->followActor(mpActor, true);
        const Vector3 at{8.0f, 0.0f, -1.0f};
        moveActor(at);
        for (int i = 0; i < 5; ++i)
            frame({camera});
        ASSERT_EQ(camera->mOverride.resolve(), animation) << "still playing";
        const Vector3 expected{at.x + c.fromActor.x, at.y + c.fromActor.y, at.z + c.fromActor.z};
        // The focus is the end of the follow transition, not its eased progress. Five frames of a
        // kind 1 ease cover about 49 % of the way, yet the focus has to be on the target already.
        EXPECT_NEAR(distance(camera->getFocusPoint(), expected), 0.0f, 1e-4f);
        // A third of a second has passed and the plain animations have their first key at 0.5 s,
        // so their distance is still on the way from 40 to 20. Less than 40 is all that holds for
        // every case.
        EXPECT_LT(camera->getDistance(), 40.0f) << "the keyed distance still plays";
        camera->releaseOverride(animation);
        detachAndFree(camera);
    }
}

TEST_F(CCameraTest, AnglesCutAtOnceOrEaseTheShortWayOverTheKindsAngleTime)
{
    // Cut: the view turns in the same frame.
    mpCamera->setAngles({45.0f, 90.0f}, true);
    EXPECT_EQ(mpCamera->getAngles().x, 45.0f);
    EXPECT_EQ(mpCamera->getAngles().y, 90.0f);
    EXPECT_EQ(mpCamera->mView.mAngles.y, 90.0f);
    // Yaw 0 looks along -z and yaw 90 along +x; a positive pitch looks down. At (45, 90) the
    // direction is about (0.707, -0.707, 0).
    const Vector3 forward = mpCamera->getForward();
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-5f) << "looking along +x, tilted down 45";
    EXPECT_NEAR(forward.y, -std::sqrt(0.5f), 1e-5f);

    struct Case {
        const char* name;
        Vector2 from, to;
        float halfway; // the yaw after half the angle time
    };
    const float eased = std::sqrt(1.0f - 0.25f); // circular ease-out at t / d = 0.5
    // With eased at about 0.866 the expected yaws are 77.9, 7.3 (350 + 17.3 less a full turn) and
    // 352.7 (370 - 17.3). The last two tell the short way of 20 degrees from the long way of 340.
    const Case cases[] = {
        {"0 to 90", {60.0f, 0.0f}, {60.0f, 90.0f}, 90.0f * eased},
        {"350 to 10 through 0", {60.0f, 350.0f}, {60.0f, 10.0f}, std::fmod(350.0f + 20.0f * eased, 360.0f)},
        {"10 to 350 through 0", {60.0f, 10.0f}, {60.0f, 350.0f}, 370.0f - 20.0f * eased},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpCamera->setTransitionKinds(2);
        mpCamera->setAngles(c.from, true);
        mpCamera->setAngles(c.to, false);
        EXPECT_FLOAT_EQ(mpCamera->mAngleDuration, CCamera::kAngleTimes[1]);
        for (int i = 0; i < 15; ++i) {
            frame({mpCamera});
            const float yaw = mpCamera->getAngles().y;
            // The remainder brings the difference into -180 to 180, so 350 to 5 counts as 15. A
            // turn the long way round would exceed the 20 degree bound within a few frames.
            const float arcFromStart = std::fabs(std::remainder(yaw - c.from.y, 360.0f));
            EXPECT_LE(arcFromStart, std::fabs(std::remainder(c.to.y - c.from.y, 360.0f)) + 1e-3f) << "frame " << i;
        }
        EXPECT_NEAR(mpCamera->getAngles().y, c.halfway, 0.05f);
        // 35 frames in all, beyond the 30 that the transition lasts, so the yaw has arrived and
        // the duration is back at 0, which marks that no turn is under way.
        for (int i = 0; i < 20; ++i)
            frame({mpCamera});
        EXPECT_FLOAT_EQ(mpCamera->getAngles().y, c.to.y);
        EXPECT_EQ(mpCamera->mAngleDuration, 0.0f);
    }
}

TEST_F(CCameraTest, ZoomModesTakeTheirDistanceAndAnglesAndModeThreeFarOut)
{
    struct Case {
        uint8_t mode;
        float distance;
        float pitch;
        float farPlane;
    };
    // Mode 3 takes neither its distance nor its far plane from the settings. Mode 0 comes last to
    // show the far plane return from 7000 to 500, and to leave the mode that the refusal below has
    // to keep.
    const Case cases[] = {{1, 60.0f, 70.0f, 500.0f}, {2, 80.0f, 50.0f, 500.0f}, {3, 3500.0f, 60.0f, 7000.0f},
                          {0, 40.0f, 60.0f, 500.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        mpCamera->setZoomMode(c.mode, true);
        EXPECT_EQ(mpCamera->getZoomMode(), c.mode);
        EXPECT_EQ(mpCamera->getZoomDistance(c.mode), c.distance);
        EXPECT_EQ(mpCamera->getDistance(), c.distance);
        // The saved state changes along with the current one, so a camera coming back from an
        // override returns to the new zoom.
        EXPECT_EQ(mpCamera->mSaved.mDistance, c.distance);
        EXPECT_EQ(mpCamera->getAngles().x, c.pitch);
        EXPECT_EQ(mpCamera->getFarPlane(), c.farPlane);
        EXPECT_EQ(mpCamera->mbZoomPublish, c.mode == 3 ? 0 : 1);
        const float n = 1.5f;
        // The depth term of the projection, which shows that the matrix was rebuilt for the new
        // far plane: about -3.0090 for 500 and -3.0006 for 7000.
        EXPECT_FLOAT_EQ(mpCamera->getProjectionMatrix().m[14], 2.0f * n * c.farPlane / (n - c.farPlane));
    }
    Kiv::Testing::LogCapture log;
    mpCamera->setZoomMode(4, true);
    EXPECT_EQ(mpCamera->getZoomMode(), 0) << "an unknown mode is refused";
    EXPECT_TRUE(log.contains("zoom mode 4 refused"));
}

TEST_F(CCameraTest, TheRecoilKicksByTheTwoFormulasAndEndsAtRest)
{
    const float amplitude = 2.0f;
    const Vector2 direction{1.0f, -0.5f};
    // Holds for the first fifth of the time, where f runs from -1 to 0. It starts at 0 and
    // overshoots: at e = 0.1, f is -0.5 and the result is about 2.175 for an amplitude of 2.
    auto early = [&](float e) {
        const float f = 5.0f * e - 1.0f;
        return amplitude * (1.0f + f * f * (2.70158f * f + 1.70158f));
    };
    // Takes over at e = 0.2, where the second factor is 0 and the result is the full amplitude. It
    // falls to 0.5 at e = 0.6 and to 0 at e = 1.
    auto late = [&](float e) { return amplitude * (1.0f + (1.25f * e - 2.25f) * (1.25f * e - 0.25f)); };
    RecoilShake2D recoil;
    recoil.start(amplitude, 1.0f, direction.x, direction.y);
    struct Case {
        float step;
        float k;
    };
    // The steps are time deltas that add up to 0.1, 0.2 and 0.6, while k is taken at the sum.
    const Case cases[] = {{0.1f, early(0.1f)}, {0.1f, late(0.2f)}, {0.4f, late(0.6f)}};
    for (const Case& c : cases) {
        const Vector2 offset = recoil.evaluate(c.step);
        EXPECT_NEAR(offset.x, direction.x * c.k, 1e-5f) << recoil.mElapsed;
        EXPECT_NEAR(offset.y, direction.y * c.k, 1e-5f) << recoil.mElapsed;
    }
    EXPECT_NEAR(late(0.2f), amplitude, 1e-6f) << "the two halves meet";
    const Vector2 end = recoil.evaluate(0.4f);
    EXPECT_EQ(end.x, 0.0f);
    EXPECT_EQ(end.y, 0.0f);
    EXPECT_EQ(recoil.mbActive, 0);

    // Through the camera, on the game delta; no duration, no kick.
    mpCamera->recoil(amplitude, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(mpCamera->mRecoil.mbActive, 0);
    // A length of ten frames makes the single frame that follows land on e = 0.1.
    mpCamera->recoil(amplitude, 10.0f * kFrame, 1.0f, 0.0f);
    frame({mpCamera});
    EXPECT_NEAR(mpCamera->mShakeTotal.x, early(0.1f), 1e-4f);
    // Read while the kick is on, to be compared with the view once the remaining nine frames have
    // ended it.
    const float before = mpCamera->getViewMatrix().m[12];
    for (int i = 0; i < 9; ++i)
        frame({mpCamera});
    EXPECT_EQ(mpCamera->mShakeTotal.x, 0.0f);
    EXPECT_NE(mpCamera->getViewMatrix().m[12], before) << "the view settles back";
}

TEST_F(CCameraTest, AFixedStatesViewMatrixIsTheOrbitAroundTheLookAtPoint)
{
    CameraSettings s = settings();
    s.mFocus = {4.0f, 1.0f, -2.0f};
    s.mOffset = {1.0f, 2.0f};
    s.mAngles[0] = {30.0f, 40.0f};
    s.mDistances[0] = 12.0f;
    // Configuring rebuilds the view at once; the matrix is read without an update in between.
    mpCamera->configure(s);
    const Kiv::Math::Matrix4 view = mpCamera->getViewMatrix();

    const double p = 30.0 * 3.14159265358979 / 180.0, y = 40.0 * 3.14159265358979 / 180.0;
    const double sp = std::sin(p), cp = std::cos(p), sy = std::sin(y), cy = std::cos(y);
    const double rows[3][3] = {{cy, sy * sp, -sy * cp}, {0.0, cp, sp}, {sy, -sp * cy, cy * cp}};
    // The offset lies in the ground plane and turns with the yaw, so the height stays that of the
    // focus. For (1, 2) at yaw 40 the point is about (3.48, 1, 0.17).
    const double look[3] = {4.0 + cy * 1.0 - sy * 2.0, 1.0, -2.0 + sy * 1.0 + cy * 2.0};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(view.m[4 * r + c], rows[r][c], 1e-5) << r << "," << c;
        EXPECT_EQ(view.m[4 * r + 3], 0.0f);
    }
    for (int c = 0; c < 3; ++c) {
        // The rotation sits in the first three rows and the translation in elements 12 to 14. It
        // is the negated look-at point in view axes, and the distance of 12 moves it back along
        // the view's z axis only.
        const double moved = -(look[0] * rows[0][c] + look[1] * rows[1][c] + look[2] * rows[2][c]);
        EXPECT_NEAR(view.m[12 + c], moved + (c == 2 ? -12.0 : 0.0), 1e-4) << c;
    }
    EXPECT_EQ(view.m[15], 1.0f);
    // The eye sits 12 back along the view; the frustum looks at the point.
    const Vector3 eye = mpCamera->getEyePosition();
    const Vector3 lookAt{float(look[0]), float(look[1]), float(look[2])};
    EXPECT_NEAR(distance(eye, lookAt), 12.0f, 1e-4f);
    const Vector3 forward = mpCamera->getForward();
    EXPECT_NEAR(eye.x + forward.x * 12.0f, lookAt.x, 1e-3f);
    EXPECT_NEAR(eye.y + forward.y * 12.0f, lookAt.y, 1e-3f);
    EXPECT_NEAR(eye.z + forward.z * 12.0f, lookAt.z, 1e-3f);

    // The update hands the matrices, the direction and the frustum on.
    frame({mpCamera});
    EXPECT_EQ(mpCamera->getRenderCamera()->mView[12], view.m[12]);
    // The render camera points at the frustum inside the CCamera instead of holding its own, so it
    // depends on that camera staying alive.
    EXPECT_EQ(mpCamera->getRenderCamera()->mpFrustum, &mpCamera->mFrustum);
    EXPECT_EQ(CFacingOverride::getCameraDirection().y, forward.y);
    ASSERT_NE(CParticleFX::updateCameraData(), nullptr);
    EXPECT_EQ(CParticleFX::updateCameraData()->mEye.x, eye.x);

    Kiv::Testing::LogCapture log;
    mpCamera->setAspectRatio(0.0f);
    EXPECT_EQ(mpCamera->getAspectRatio(), 1.0f);
    EXPECT_TRUE(log.contains("aspect ratio 0 refused"));
}

TEST(CCameraBounds, ASquareGivesFourUnitNormalsAndARepeatedPointGivesZero)
{
    const Vector3 a{0.0f, 0.0f, 0.0f}, b{10.0f, 0.0f, 0.0f}, c{10.0f, 0.0f, 10.0f}, d{0.0f, 0.0f, 10.0f};
    // Far-out points whose differences and squares overflow a float.
    const Vector3 far1{-3.0e38f, 0.0f, -3.0e38f}, far2{3.0e38f, 0.0f, -3.0e38f}, far3{3.0e38f, 0.0f, 3.0e38f};
    struct Case {
        const char* name;
        std::vector<const Vector3*> points;
        std::vector<Vector2> normals;
        size_t warnings;
    };
    // Normal i belongs to the edge from point i to the next one, the last edge closing the
    // polygon. An edge (dx, dz) gives (-dz, dx) at unit length: (10, 0) becomes (0, 1), pointing
    // into the square. For the far-out points a difference is 6e38, above the largest float of
    // about 3.4e38.
    const Case cases[] = {
        {"square", {&a, &b, &c, &d}, {{0, 1}, {-1, 0}, {0, -1}, {1, 0}}, 0},
        {"repeated point", {&a, &b, &b, &c}, {{0, 1}, {0, 0}, {-1, 0}, {0.70710677f, -0.70710677f}}, 1},
        {"far-out points", {&far1, &far2, &far3}, {{0, 1}, {-1, 0}, {0.70710677f, -0.70710677f}}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<const Vector3*> list = k.points;
        // buildBounds takes no count; the null pointer ends the list.
        list.push_back(nullptr);
        CameraBoundsPolygon bounds;
        Kiv::Testing::LogCapture log;
        CCamera::buildBounds(bounds, list.data());
        ASSERT_EQ(bounds.mPoints.count(), k.points.size());
        ASSERT_EQ(bounds.mNormals.count(), k.points.size());
        for (uint32_t i = 0; i < k.normals.size(); ++i) {
            EXPECT_EQ(bounds.mPoints[i].x, k.points[i]->x);
            // The polygon is flat: its y holds the z of the world point, and the height is
            // dropped.
            EXPECT_EQ(bounds.mPoints[i].y, k.points[i]->z);
            EXPECT_NEAR(bounds.mNormals[i].x, k.normals[i].x, 1e-6f) << i;
            EXPECT_NEAR(bounds.mNormals[i].y, k.normals[i].y, 1e-6f) << i;
            EXPECT_FALSE(std::isnan(bounds.mNormals[i].x)) << i;
        }
        EXPECT_EQ(log.count(), k.warnings);
        if (k.warnings) {
            EXPECT_TRUE(log.contains("point 1 repeats"));
        }
        // An empty list leaves the polygon as it was.
        const Vector3* none[] = {nullptr};
        CCamera::buildBounds(bounds, none);
        EXPECT_EQ(bounds.mPoints.count(), k.points.size());
        bounds.mPoints.release();
        bounds.mNormals.release();
    }
}

} // namespace
