// The six camera actions on a machine with a game camera or a free camera:
// what they do to the cameras, the attenuation by distance, visibility and
// the free camera's view of the ground, and the packets they send (to every
// peer, or only to the peer that controls the target actor).
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/Camera/CameraActions.h"
#include "KivGameplay/Client/Camera/CameraKeyframeController.h"
#include "KivGameplay/Client/Camera/CameraRecoilController.h"
#include "KivGameplay/Client/Camera/CameraRequests.h"
#include "KivGameplay/Client/Camera/CameraShakeController.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Networking/CameraPacketReceivers.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

using Bytes = std::vector<uint8_t>;

void registerCameraScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

Kiv::Testing::TestActor named(const char* name)
{
    // Spawning looks the actor up by this name, so the names given to the scene and to
    // spawnStandard have to agree.
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

// A packet of the given size written field by field.
class Layout {
public:
    // The id fills the first two bytes, so fields start at offset 2. The rest begins as zero, and
    // an expected packet needs to name just the fields that are not zero.
    Layout(uint16_t id, size_t size) : mBytes(size, 0) { Kiv::Base::writeU16(mBytes.data(), id); }
    // The offsets count from the start of the packet, id included, and have to lie inside its
    // size. Each writer returns the object so that the calls can be chained.
    Layout& u8(size_t at, uint8_t v) { return mBytes[at] = v, *this; }
    Layout& u64(size_t at, uint64_t v) { return Kiv::Base::writeU64(&mBytes[at], v), *this; }
    // A float travels as its 32-bit pattern: 1.0 is 0x3F800000, stored low byte first.
    Layout& f32(size_t at, float v) { return Kiv::Base::writeU32(&mBytes[at], std::bit_cast<uint32_t>(v)), *this; }
    Layout& f32x3(size_t at, const Vector3& v) { return f32(at, v.x).f32(at + 4, v.y).f32(at + 8, v.z); }
    Bytes bytes() const { return mBytes; }

private:
    Bytes mBytes;
};

// The random shake picks its own direction, so the tests compare the length of an offset with the
// amplitude and not its components.
float lengthOf(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

CameraKeyframe keyframe(float time, float distance)
{
    CameraKeyframe key;
    key.mTime = time;
    key.mDistance = distance;
    // Only the distance is flagged, so an animation built from these keys leaves the other
    // channels alone.
    key.mFlags = CameraKeyframe::kDistance;
    return key;
}

// Settings with the focus at the origin, 40 units away at (60, 10).
CameraSettings settings()
{
    CameraSettings s{};
    s.mFieldOfView = 35.0f;
    s.mNearPlane = 1.5f;
    s.mFarPlane = 500.0f;
    // A yaw other than 0 lets the tests tell an untouched camera, still at 10, from one that was
    // turned to 0.
    s.mAngles[0] = {60.0f, 10.0f};
    s.mAngles[1] = {50.0f, 0.0f};
    s.mAngles[2] = {70.0f, 0.0f};
    s.mDistances[0] = 40.0f;
    s.mDistances[1] = 60.0f;
    s.mDistances[2] = 80.0f;
    return s;
}

// A world with the local player's actor, a remote player's actor and a
// holder of the cameras; the game camera is made by the game-camera tests.
class CameraActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpLocal = mScene.spawnStandard("CamLocal");
        mpRemote = mScene.spawnStandard("CamRemote", {50.0f, 0.0f, 0.0f});
        mpHolder = mScene.spawnStandard("CamHolder");
        ASSERT_TRUE(mpLocal && mpRemote && mpHolder);
        // The local player is kept outside the fixture, which is why TearDown clears it. The
        // actions find the actor whose visibility and position count through it.
        ActorHelpers::setLocalPlayerActor(mpLocal, 0, 0);
        mpVisibility = componentAs<CClientVisibility>(createComponent(mpLocal, CClientVisibility::sTypeIndex));
        ASSERT_NE(mpVisibility, nullptr);
        // Shakes that are not sent as always need a visible local actor, so the tests start with
        // that condition met.
        CClientVisibility::setVisible(*mpVisibility, 1);
        mScene.advance(1.0f / 30.0f);
        // Takes and drops what is on the record of applied actions, so the counts in the tests
        // start at zero.
        CameraRequests::takeAll();
    }
    void TearDown() override
    {
        ActorHelpers::clearLocalPlayers();
        CameraRequests::takeAll();
    }

    // The game camera sits on the holder, apart from both players' actors, so moving the local
    // actor changes the measured distance without moving the camera. Null when the creation fails.
    CCamera* makeCamera()
    {
        auto* camera = componentAs<CCamera>(createComponent(mpHolder, CCamera::sTypeIndex));
        if (camera)
            camera->configure(settings());
        return camera;
    }
    void placeLocal(const Vector3& at) { mpLocal->setTransformFromFacing(at, {0.0f, 0.0f, 1.0f}); }

    Kiv::Testing::ActorScene mScene{{named("CamLocal"), named("CamRemote"), named("CamHolder")}, &registerCameraScene};
    CActor* mpLocal = nullptr;
    CActor* mpRemote = nullptr;
    CActor* mpHolder = nullptr;
    CClientVisibility* mpVisibility = nullptr;
};

// The factor is 1 - (d / 18)^2, held at 0 from 18 units on. Half of the range still leaves 0.75,
// and the sign of the distance does not matter.
TEST_F(CameraActionsTest, AttenuationFadesToNothingEighteenUnitsAway)
{
    const struct {
        float distance, factor;
    } cases[] = {{0.0f, 1.0f}, {9.0f, 0.75f}, {-9.0f, 0.75f}, {17.0f, 1.0f - (17.0f / 18.0f) * (17.0f / 18.0f)},
                 {18.0f, 0.0f}, {40.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(cameraAttenuation(c.distance), c.factor, 1e-6f) << c.distance;
}

// The distance runs from the camera's focus, the origin, to the local player's actor. The target
// passed along does not count: the remote actor stands 50 units away, which would leave no shake
// at all.
TEST_F(CameraActionsTest, RandomShakeOfTheGameCameraIsScaledByTheFocusDistance)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    const struct {
        Vector3 at;
        float amplitude; // 0: nothing starts
    } cases[] = {{{0, 0, 0}, 2.0f}, {{9, 0, 0}, 1.5f}, {{0, 0, -9}, 1.5f}, {{18, 0, 0}, 0.0f}, {{30, 0, 5}, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.x + c.at.z);
        // A shake started by the case before would still be active, so each case begins with an
        // idle one.
        camera->mRandomShake = RandomShake2D{};
        placeLocal(c.at);
        ActionCameraShakeRandom(ActorReference(mpRemote), false, 3, 2.0f, 0.5f, 20.0f).apply();
        EXPECT_EQ(camera->mRandomShake.mbActive, c.amplitude > 0.0f ? 1 : 0);
        if (c.amplitude > 0.0f) {
            // Nine units away the factor is 0.75, so 2.0 becomes 1.5, whether the actor stands
            // along x or along z.
            EXPECT_NEAR(lengthOf(camera->mRandomShake.mOffsets[0]), c.amplitude, 1e-5f);
            EXPECT_FLOAT_EQ(camera->mRandomShake.mDuration, 0.5f);
            EXPECT_FLOAT_EQ(camera->mRandomShake.mFrequency, 20.0f);
        }
    }
}

TEST_F(CameraActionsTest, RandomShakeNeedsAVisibleLocalActorOrAlways)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    // The cases without the component come last, because it is freed for good on the way and never
    // made again.
    const struct {
        const char* name;
        int visibility; // -1: no visibility component
        bool always;
        bool starts;
    } cases[] = {
        {"visible", 1, false, true},         {"invisible", 0, false, false}, {"invisible, always", 0, true, true},
        {"no component", -1, false, false}, {"no component, always", -1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camera->mRandomShake = RandomShake2D{};
        // Clearing the pointer makes the second case without the component skip the free, and
        // keeps setVisible from touching freed memory.
        if (c.visibility < 0 && mpVisibility) {
            freeComponentNow(mpVisibility);
            mpVisibility = nullptr;
        }
        if (mpVisibility)
            CClientVisibility::setVisible(*mpVisibility, uint8_t(c.visibility));
        ActionCameraShakeRandom(ActorReference(), c.always, 0, 1.0f, 0.5f, 10.0f).apply();
        EXPECT_EQ(camera->mRandomShake.mbActive != 0, c.starts);
    }
}

TEST_F(CameraActionsTest, RecoilOfTheGameCameraAttenuatesOnlyWhenAsked)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    // The first case stands 30 units away, where attenuation would leave nothing, and keeps its
    // full 2.0 because none was asked for. At 9 units 2.0 becomes 1.5, and at 20 nothing starts.
    const struct {
        Vector3 at;
        bool attenuate;
        float amplitude; // 0: nothing starts
    } cases[] = {{{30, 0, 0}, false, 2.0f}, {{9, 0, 0}, true, 1.5f}, {{0, 0, 0}, true, 2.0f}, {{20, 0, 0}, true, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.x);
        camera->mRecoil = RecoilShake2D{};
        placeLocal(c.at);
        ActionCameraShakeRecoil(ActorReference(), {0.6f, 5.0f, -0.8f}, c.attenuate, 0, 2.0f, 0.4f).apply();
        EXPECT_FLOAT_EQ(camera->mRecoil.mAmplitude, c.amplitude);
        if (c.amplitude > 0.0f) {
            // The 2D kick takes x and z of the direction. The height of 5.0 is dropped and does
            // not change the other two.
            EXPECT_FLOAT_EQ(camera->mRecoil.mDirection.x, 0.6f);
            EXPECT_FLOAT_EQ(camera->mRecoil.mDirection.y, -0.8f);
        }
    }
}

TEST_F(CameraActionsTest, RotateTurnsByTheAngleOrLooksAtThePoint)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    const Vector3 reference{3.0f, 1.0f, -2.0f};
    // The yaw comes from the step between reference and point in the ground plane: (5, 0) gives
    // 90, (0, 6) gives 180, and heights are ignored. A point equal to the reference has no
    // direction and yields 90. With look off, the point is ignored and the angle is added, 10 + 25
    // = 35.
    const struct {
        const char* name;
        Vector3 lookAt;
        bool look;
        float yaw;
    } cases[] = {
        {"along +x", {8, 0, -2}, true, 90.0f},   {"along +z", {3, 7, 4}, true, 180.0f},
        {"along -z", {3, 0, -9}, true, 0.0f},    {"the reference itself", reference, true, 90.0f},
        {"along -x", {-1, 0, -2}, true, 270.0f}, {"by the angle", {8, 0, -2}, false, 10.0f + 25.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns by an angle add to the current yaw, so each case starts again from 10. Pitch 60
        // has to come through every case unchanged.
        camera->setAngles({60.0f, 10.0f}, true);
        ActionCameraRotate(ActorReference(mpRemote), c.lookAt, c.look, reference, true, true, 25.0f).apply();
        EXPECT_FLOAT_EQ(camera->getAngles().x, 60.0f);
        EXPECT_NEAR(camera->getAngles().y, c.yaw, 1e-3f);
    }
    // Without the reference the camera's own look-at point is the origin of
    // the view: its focus (0, 0, 0) seen from the eye.
    camera->setAngles({60.0f, 10.0f}, true);
    CCamera::update(camera);
    const Vector3 forward = camera->getForward();
    const Vector3 eye = camera->getEyePosition();
    const float d = camera->getDistance();
    // Going the camera's distance forward from the eye leads to the point it looks at. A target 4
    // units further along x then has to give yaw 90, whatever the yaw was before.
    const Vector3 seen{eye.x + forward.x * d, 0.0f, eye.z + forward.z * d};
    ActionCameraRotate(ActorReference(), {seen.x + 4.0f, 0.0f, seen.z}, true, {}, false, true, 0.0f).apply();
    EXPECT_NEAR(camera->getAngles().y, 90.0f, 1e-2f);

    // A turn by an angle that is not a number leaves the camera's angles
    // (and the saved ones it returns to) as they were.
    for (const float angle : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // Each round covers one value, NaN and infinity, since a test for NaN alone would let
        // infinity through.
        SCOPED_TRACE(angle);
        camera->setAngles({60.0f, 10.0f}, true);
        ActionCameraRotate(ActorReference(), {8, 0, -2}, false, reference, true, true, angle).apply();
        EXPECT_FLOAT_EQ(camera->getAngles().y, 10.0f);
    }
}

// The first argument outranks the reference: when it is true the camera follows the local player
// although the remote actor is named.
TEST_F(CameraActionsTest, FollowTakesTheLocalPlayerOrTheResolvedTarget)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    ActionCameraFollowActor(false, ActorReference(mpRemote), true).apply();
    EXPECT_EQ(camera->getFollowedActor(), mpRemote);
    ActionCameraFollowActor(true, ActorReference(mpRemote), true).apply();
    EXPECT_EQ(camera->getFollowedActor(), mpLocal);
    // A target that does not resolve changes nothing.
    ActionCameraFollowActor(false, ActorReference::fromGuid(0x777777), true).apply();
    EXPECT_EQ(camera->getFollowedActor(), mpLocal);
}

TEST_F(CameraActionsTest, AnimateAndZoomPutAnOverrideUnderTheGameCamera)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    const CameraKeyframe keys[] = {keyframe(0.5f, 20.0f), keyframe(2.5f, 30.0f)};
    ActionCameraAnimate(5, 3, true, keys, 2).apply();
    auto* animation = findChild<CCameraOverride>(camera);
    ASSERT_NE(animation, nullptr);
    // The animation's length is the time of its last key.
    EXPECT_FLOAT_EQ(animation->mDuration, 2.5f);
    EXPECT_EQ(animation->mPriority, 5);
    EXPECT_EQ(animation->mTransitionKind, 3);
    EXPECT_EQ(animation->mbKeepTransitionOnReturn, 1);
    EXPECT_EQ(animation->mSpare, 0);
    ASSERT_EQ(animation->mKeyframes.size(), 2u);
    EXPECT_FLOAT_EQ(animation->mKeyframes[1].mDistance, 30.0f);
    // Freed at once, so that the searches below find what the next action made and not this
    // override.
    freeComponentNow(animation);

    // No keyframes: no override.
    ActionCameraAnimate(5, 3, true, nullptr, 0).apply();
    EXPECT_EQ(findChild<CCameraOverride>(camera), nullptr);

    ActionCameraZoom(ActorReference(), -2, 4, false, 75.0f, 1.5f).apply();
    auto* zoom = findChild<CCameraOverride>(camera);
    ASSERT_NE(zoom, nullptr);
    EXPECT_FLOAT_EQ(zoom->mDuration, 1.5f);
    // Priorities are signed; a zoom may rank below the default.
    EXPECT_EQ(zoom->mPriority, -2);
    EXPECT_EQ(zoom->mTransitionKind, 4);
    EXPECT_EQ(zoom->mbKeepTransitionOnReturn, 0);
    ASSERT_NE(zoom->getDistance(), nullptr);
    EXPECT_FLOAT_EQ(*zoom->getDistance(), 75.0f);
    // A zoom drives the distance through the override's own value and has no keys, unlike an
    // animation.
    EXPECT_TRUE(zoom->mKeyframes.empty());
}

TEST_F(CameraActionsTest, AnAnimationOrZoomWhoseTimesAreNotNumbersPutsNoOverride)
{
    // An override lasting NaN seconds would never finish.
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    for (const float time : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(time);
        // The bad time sits on the last key, the one the length of the override is taken from. The
        // first key is valid, so checking that one alone would not be enough.
        const CameraKeyframe keys[] = {keyframe(0.5f, 20.0f), keyframe(time, 30.0f)};
        ActionCameraAnimate(5, 3, true, keys, 2).apply();
        EXPECT_EQ(findChild<CCameraOverride>(camera), nullptr);
        // Recording does not depend on whether the camera accepted the action. Taking the record
        // also empties it, which is why every round counts exactly one.
        EXPECT_EQ(CameraRequests::takeAll().size(), 1u) << "still on the record of applied actions";
    }
    // Nor a zoom lasting NaN seconds, or to a distance that is not a number.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs of distance and duration. A bad value in either one is enough to refuse the zoom.
    const float zooms[][2] = {{75.0f, nan}, {nan, 1.5f}, {std::numeric_limits<float>::infinity(), 1.5f}};
    for (const auto& zoom : zooms) {
        SCOPED_TRACE(zoom[0] + zoom[1]);
        ActionCameraZoom(ActorReference(), -2, 4, false, zoom[0], zoom[1]).apply();
        EXPECT_EQ(findChild<CCameraOverride>(camera), nullptr);
        EXPECT_EQ(CameraRequests::takeAll().size(), 1u);
    }
}

TEST_F(CameraActionsTest, WithoutTheLocalPlayersActorNothingActsOnTheCamera)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    // The camera exists and stays; what is gone is the local player, and the actions check for
    // that first. Even the shake marked as always does not start.
    ActorHelpers::clearLocalPlayers();
    const CameraKeyframe keys[] = {keyframe(1.0f, 20.0f)};
    ActionCameraAnimate(5, 3, true, keys, 1).apply();
    ActionCameraZoom(ActorReference(), 1, 1, false, 75.0f, 1.5f).apply();
    ActionCameraRotate(ActorReference(), {}, false, {}, false, true, 45.0f).apply();
    ActionCameraShakeRandom(ActorReference(), true, 0, 1.0f, 1.0f, 10.0f).apply();
    ActionCameraShakeRecoil(ActorReference(), {1, 0, 0}, false, 0, 1.0f, 1.0f).apply();
    ActionCameraFollowActor(true, ActorReference(), true).apply();
    EXPECT_EQ(findChild<CCameraOverride>(camera), nullptr);
    // Still the yaw from the settings; a turn by 45 would have made it 55.
    EXPECT_FLOAT_EQ(camera->getAngles().y, 10.0f);
    EXPECT_EQ(camera->mRandomShake.mbActive, 0);
    EXPECT_EQ(camera->mRecoil.mAmplitude, 0.0f);
    EXPECT_EQ(camera->getFollowedActor(), nullptr);
    // Each is still on the record of applied actions.
    EXPECT_EQ(CameraRequests::takeAll().size(), 6u);
}

// No game camera: the free camera of the holder, with its shake and recoil
// controllers.
class FreeCameraActionsTest : public CameraActionsTest {
protected:
    void SetUp() override
    {
        // Has to run first, as the free camera is created on the holder that the base fixture
        // spawns. No test here calls makeCamera, so the actions fall back to the free camera.
        CameraActionsTest::SetUp();
        mpCamera = componentAs<CCamera3D>(createComponent(mpHolder, CCamera3D::sTypeIndex));
        ASSERT_NE(mpCamera, nullptr);
        auto shake = std::make_unique<CameraShakeController>();
        auto recoil = std::make_unique<CameraRecoilController>();
        // The plain pointers are taken before ownership moves into the camera. They stay valid as
        // long as the camera keeps its controllers and must not be used after it is freed.
        mpShake = shake.get();
        mpRecoil = recoil.get();
        mpCamera->addController(std::move(shake));
        mpCamera->addController(std::move(recoil));
    }
    // Clears the recoil's last values as well as its state, so a case that starts nothing cannot
    // pass or fail on what an earlier one left.
    void reset()
    {
        mpShake->mShake = RandomShake2D{};
        mpRecoil->mRecoil = RecoilShake2D{};
        mpRecoil->mValues = {0.0f, 0.0f};
    }

    CCamera3D* mpCamera = nullptr;
    CameraShakeController* mpShake = nullptr;
    CameraRecoilController* mpRecoil = nullptr;
};

TEST_F(FreeCameraActionsTest, ShakesMeasureFromWhereTheViewMeetsTheGround)
{
    // Straight down from 10 units above the origin.
    mpCamera->setPosition({0.0f, 10.0f, 0.0f});
    mpCamera->setRotationDegrees({-90.0f, 0.0f, 0.0f});
    // Which sign of pitch looks down is found out here and not assumed: if the first try looks up,
    // the other is taken, and the assertion below confirms it.
    if (mpCamera->getForward().y > 0.0f)
        mpCamera->setRotationDegrees({90.0f, 0.0f, 0.0f});
    ASSERT_LT(mpCamera->getForward().y, -0.999f);
    // The view hits the ground at the origin, so 9 units give 1.5, and 25 are out of range. In the
    // last case the plane is at the actor's height, 20, above a camera at 10 that looks down:
    // there is no hit to measure from, and the random shake does not start.
    const struct {
        Vector3 at;
        float amplitude; // 0: nothing starts
    } cases[] = {{{9, 0, 0}, 1.5f}, {{0, 0, 0}, 2.0f}, {{0, 0, 25}, 0.0f}, {{0, 20, 0}, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.y * 100 + c.at.x + c.at.z);
        reset();
        placeLocal(c.at);
        ActionCameraShakeRandom(ActorReference(), false, 0, 2.0f, 0.5f, 12.0f).apply();
        EXPECT_EQ(mpShake->isActive(), c.amplitude > 0.0f);
        if (c.amplitude > 0.0f) {
            EXPECT_NEAR(lengthOf(mpShake->mShake.mOffsets[0]), c.amplitude, 1e-4f);
        }
    }
    // Behind the camera (the plane above it): the recoil keeps its amplitude.
    reset();
    placeLocal({0, 20, 0});
    ActionCameraShakeRecoil(ActorReference(), {1, 0, 0.5f}, true, 0, 2.0f, 0.5f).apply();
    EXPECT_TRUE(mpRecoil->isActive());
    // Amplitude times direction: 2 x 1 and 2 x 0.5. The values stand right after the action,
    // before the controller has been updated.
    EXPECT_FLOAT_EQ(mpRecoil->mValues.x, 2.0f);
    EXPECT_FLOAT_EQ(mpRecoil->mValues.y, 1.0f);
}

TEST_F(FreeCameraActionsTest, LookingParallelToTheGroundRecoilsAtFullAmplitudeAndDoesNotShake)
{
    // A fresh camera looks along -z.
    ASSERT_NEAR(mpCamera->getForward().y, 0.0f, 1e-6f);
    // A level view never meets the ground, so there is no distance. The random shake then stays
    // off even when sent as always, while the recoil goes ahead without attenuation although it
    // asked for it.
    placeLocal({4.0f, 0.0f, 3.0f});
    ActionCameraShakeRandom(ActorReference(), true, 0, 2.0f, 0.5f, 12.0f).apply();
    EXPECT_FALSE(mpShake->isActive());
    ActionCameraShakeRecoil(ActorReference(), {0.0f, 0.0f, -1.0f}, true, 0, 2.0f, 0.5f).apply();
    ASSERT_TRUE(mpRecoil->isActive());
    EXPECT_FLOAT_EQ(mpRecoil->mValues.x, 0.0f);
    EXPECT_FLOAT_EQ(mpRecoil->mValues.y, -2.0f);
}

TEST_F(FreeCameraActionsTest, AnimatePlaysOnTheKeyframeControllerAndMissingControllersAreSkipped)
{
    const CameraKeyframe keys[] = {keyframe(0.0f, 20.0f), keyframe(2.0f, 30.0f)};
    ActionCameraAnimate(1, 2, false, keys, 2).apply();
    // SetUp adds only the shake and recoil controllers, so the keyframe controller found here was
    // added by the action. The cast is sound because the search is by that class's own id.
    auto* player =
        static_cast<CameraKeyframeController*>(findCameraController(*mpCamera, CameraKeyframeController::kId));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->mKeyframes.size(), 2u);
    // A free camera without shake controllers: nothing happens.
    auto* bare = componentAs<CCamera3D>(createComponent(mpHolder, CCamera3D::sTypeIndex));
    ASSERT_NE(bare, nullptr);
    // The second camera is made before the first is freed, which leaves it as the one the actions
    // find. The first takes its controllers with it, so mpShake and mpRecoil dangle from here on.
    freeComponentNow(mpCamera);
    mpCamera = nullptr;
    bare->setRotationDegrees({-90.0f, 0.0f, 0.0f});
    ActionCameraShakeRandom(ActorReference(), true, 0, 2.0f, 0.5f, 12.0f).apply();
    ActionCameraShakeRecoil(ActorReference(), {1, 0, 0}, false, 0, 2.0f, 0.5f).apply();
    // A shake or recoil needs its controller to be there already and does not add one, unlike an
    // animation.
    EXPECT_TRUE(bare->controllers().empty());
}

TEST_F(FreeCameraActionsTest, AnAnimationWhoseTimesAreNotNumbersIsNotQueuedOnTheController)
{
    // With a NaN last time the controller never ends, and every further
    // animation would be added to it for good.
    const CameraKeyframe keys[] = {keyframe(0.0f, 20.0f), keyframe(std::numeric_limits<float>::quiet_NaN(), 30.0f)};
    // Repeated, because keys that were accepted would pile up on the one controller with every
    // call.
    for (int i = 0; i < 3; ++i)
        ActionCameraAnimate(1, 2, false, keys, 2).apply();
    auto* player =
        static_cast<CameraKeyframeController*>(findCameraController(*mpCamera, CameraKeyframeController::kId));
    // Both outcomes are fine: the action may leave the controller out altogether or leave it
    // without keys.
    EXPECT_TRUE(!player || player->mKeyframes.empty());
}

// Replication from a host with one remote peer (id 4) that controls the
// remote actor.
class CameraActionsReplicationTest : public CameraActionsTest {
protected:
    void SetUp() override
    {
        CameraActionsTest::SetUp();
        // A host is server and client at once: it sends the packets and also applies the actions
        // to its own camera.
        setServer(true);
        setClient(true);
        ASSERT_TRUE(networkStart(5, -1));
        PeerInfo peer;
        // Ties peer 4 to the remote actor by its world id. This is how an action aimed at that
        // actor finds the one peer it has to go to.
        peer.mActor = getWorldId(mpRemote);
        ASSERT_TRUE(PeerInfoManager::addPeer(4, peer));
    }
    void TearDown() override
    {
        // The network stops while the roles are still set, and the base fixture clears the players
        // last.
        networkStop();
        setServer(false);
        setClient(false);
        CameraActionsTest::TearDown();
    }

    // Being a member, it exists before SetUp starts the network, so it is in place for every
    // packet a test sends.
    Kiv::Testing::RecordingPacketSink mSink;
};

TEST_F(CameraActionsReplicationTest, PacketsFollowTheLayoutsAndGoWhereTheTargetIsControlled)
{
    const uint64_t remote = getWorldId(mpRemote);
    const Vector3 a{1.0f, 2.0f, 3.0f}, b{-4.0f, 0.5f, 6.0f};
    struct Case {
        const char* name;
        std::unique_ptr<GameplayAction> action;
        int32_t peer; // where the one packet goes; -2: nothing is sent
        Bytes bytes;
    };
    // Bytes 2 to 9 hold the target's world id, left at 0 for the local player and for an actor
    // that does not resolve. Flags are packed into bits: in the follow packet 1 means the local
    // player and 2 the last argument, so both make 3. Wider values keep their low byte: 0x1a7 is
    // sent as 0xa7, 0x302 as 2 and -3 as 0xfd. A follow goes to all peers, shown as -1, even when
    // its actor is missing; the other actions need a peer that controls the target, or nothing is
    // sent.
    Case cases[] = {
        {"follow the local player", std::make_unique<ActionCameraFollowActor>(true, ActorReference(mpRemote), true),
         -1, Layout(108, 11).u8(10, 3).bytes()},
        {"follow an actor", std::make_unique<ActionCameraFollowActor>(false, ActorReference(mpRemote), false), -1,
         Layout(108, 11).u64(2, remote).bytes()},
        {"follow a missing actor", std::make_unique<ActionCameraFollowActor>(false, ActorReference::fromGuid(0x99), true),
         -1, Layout(108, 11).u8(10, 2).bytes()},
        {"rotate", std::make_unique<ActionCameraRotate>(ActorReference(mpRemote), a, true, b, false, true, 33.0f), 4,
         Layout(109, 39).u64(2, remote).f32x3(10, a).f32x3(22, b).f32(34, 33.0f).u8(38, 5).bytes()},
        {"shake random",
         std::make_unique<ActionCameraShakeRandom>(ActorReference(mpRemote), true, 0x1a7, 1.5f, 0.25f, 18.0f), 4,
         Layout(110, 24).u64(2, remote).f32(10, 1.5f).f32(14, 0.25f).f32(18, 18.0f).u8(22, 0xa7).u8(23, 1).bytes()},
        {"shake recoil",
         std::make_unique<ActionCameraShakeRecoil>(ActorReference(mpRemote), b, true, 0x302, 0.75f, 0.5f), 4,
         Layout(111, 32).u64(2, remote).f32(10, 0.75f).f32(14, 0.5f).f32x3(18, b).u8(30, 2).u8(31, 1).bytes()},
        {"zoom", std::make_unique<ActionCameraZoom>(ActorReference(mpRemote), -3, 2, true, 55.0f, 2.0f), 4,
         Layout(112, 21).u64(2, remote).f32(10, 55.0f).f32(14, 2.0f).u8(18, 0xfd).u8(19, 2).u8(20, 1).bytes()},
        {"rotate the local player's actor",
         std::make_unique<ActionCameraRotate>(ActorReference(mpLocal), a, false, b, false, true, 30.0f), -2, {}},
        {"shake a missing actor",
         std::make_unique<ActionCameraShakeRandom>(ActorReference::fromGuid(0x99), true, 0, 1.0f, 1.0f, 1.0f), -2, {}},
        {"recoil the local player's actor",
         std::make_unique<ActionCameraShakeRecoil>(ActorReference(mpLocal), b, false, 0, 1.0f, 1.0f), -2, {}},
        {"zoom the local player's actor",
         std::make_unique<ActionCameraZoom>(ActorReference(mpLocal), 1, 1, false, 50.0f, 1.0f), -2, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink gathers packets across cases, and the checks below expect those of one action.
        mSink.clear();
        // Unlike apply, which the tests above use, execute also sends the action on to the peers
        // before or after acting here.
        c.action->execute(false);
        const auto sent = mSink.packets();
        if (c.peer == -2) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].peer, c.peer);
        EXPECT_EQ(sent[0].bytes, c.bytes);
    }
    // Every one was applied here as well.
    EXPECT_EQ(CameraRequests::takeAll().size(), std::size(cases));
}

// No remote peer controls the local player's actor, so there is nobody to send to. The effect on
// this machine's camera must not depend on that.
TEST_F(CameraActionsReplicationTest, UnsentActionsStillActOnTheLocalCamera)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    ActionCameraShakeRandom(ActorReference(mpLocal), false, 0, 1.0f, 0.5f, 10.0f).execute(false);
    ActionCameraZoom(ActorReference(mpLocal), 1, 1, false, 50.0f, 1.0f).execute(false);
    EXPECT_EQ(mSink.count(), 0u);
    EXPECT_EQ(camera->mRandomShake.mbActive, 1);
    EXPECT_NE(findChild<CCameraOverride>(camera), nullptr);
    // An animation without keyframes is not sent either.
    ActionCameraAnimate(1, 1, false, nullptr, 0).execute(false);
    EXPECT_EQ(mSink.count(), 0u);
}

// The packet names no actor, just the flag for the local player. Each receiver fills in its own,
// so one broadcast makes every machine follow a different actor.
TEST_F(CameraActionsReplicationTest, AFollowOfTheLocalPlayerMakesTheReceiverFollowItsOwn)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    ActionCameraFollowActor(true, ActorReference(), true).execute(false);
    const auto sent = mSink.packets();
    ASSERT_EQ(sent.size(), 1u);
    // The action has already set the camera to the local actor here. Moving it to the remote one
    // first means that the final check can pass only through the received packet.
    camera->followActor(mpRemote, true);
    // The peer's side: its own local player is mpLocal here.
    setServer(false);
    // A single router shared by the process, so the receivers registered here have to be taken out
    // again before the test ends.
    PacketRouter& router = PacketRouter::instance();
    registerCameraPacketReceivers(router);
    // The encoded frame is longer than the packet; the 64 spare bytes leave room for what the
    // codec adds. The true length comes back in total.
    Bytes frame(sent[0].bytes.size() + 64);
    uint32_t total = 0;
    ASSERT_TRUE(router.codec().encode(sent[0].bytes.data(), uint32_t(sent[0].bytes.size()), frame.data(), total));
    // Drops the packet that execute recorded, so the count at the end shows whether receiving sent
    // anything.
    mSink.clear();
    router.receive(0, frame.data(), total);
    router.unregisterAll();
    EXPECT_EQ(camera->getFollowedActor(), mpLocal);
    EXPECT_EQ(mSink.count(), 0u); // received actions are not sent on
}

} // namespace
