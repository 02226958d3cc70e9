// The free camera's keyframe controller and its shake and recoil
// controllers, driven by the camera's own update.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Client/Camera/CameraKeyframeController.h"
#include "KivGameplay/Client/Camera/CameraRecoilController.h"
#include "KivGameplay/Client/Camera/CameraShakeController.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// The scene receives this function by address, so the common gameplay components and the client
// ones are both registered before an actor is spawned or a camera is made on it.
void registerCameraScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

// The name must match the one SetUp passes to spawnStandard, because that is how the actor is
// found in the scene.
Kiv::Testing::TestActor holder()
{
    Kiv::Testing::TestActor actor;
    actor.name = "KeyframeCameraHolder";
    return actor;
}

// Another controller of the camera: counts its updates.
struct CountingController : CameraController {
    // The delta is ignored: what counts is whether the camera ran this controller in a frame, not
    // for how long.
    void update(float) override { ++mUpdates; }
    int mUpdates = 0;
};

// Channel values keep their defaults; a test sets the ones it needs and names them in the flags,
// since a channel without its flag is not taken from the keyframe.
CameraKeyframe keyframe(float time, uint32_t easing, uint8_t flags)
{
    CameraKeyframe k;
    k.mTime = time;
    k.mEasing = easing;
    k.mFlags = flags;
    return k;
}

// Each test gets its own scene, actor and camera. The counting controller joins the camera first,
// so a keyframe controller made later stands behind it in the list. The update counts and the list
// size of 2 in the tests depend on that order.
class KeyframeControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpActor = mScene.spawnStandard("KeyframeCameraHolder");
        ASSERT_NE(mpActor, nullptr);
        mpCamera = static_cast<CCamera3D*>(createComponent(mpActor, CCamera3D::sTypeIndex));
        ASSERT_NE(mpCamera, nullptr);
        auto other = std::make_unique<CountingController>();
        // The raw pointer is taken before the move, because afterwards the camera owns the
        // controller. It stays usable only while the camera keeps it.
        mpOther = other.get();
        mpCamera->addController(std::move(other));
    }
    // The random source is shared by the whole process, so it is reset here to keep one set during
    // a test from reaching the next.
    void TearDown() override { Kiv::Base::setPresentationRandomSource(nullptr); }

    // One world frame of the delta: the camera updates its controllers.
    void frame(float delta)
    {
        // The clock has to move first: the camera's update is given no delta and so depends on the
        // world's time.
        mScene.advance(delta);
        CCamera3D::update(mpCamera);
    }

    Kiv::Testing::ActorScene mScene{{holder()}, &registerCameraScene};
    CActor* mpActor = nullptr;
    CCamera3D* mpCamera = nullptr;
    CountingController* mpOther = nullptr;
};

} // namespace

TEST_F(KeyframeControllerTest, FoundOrMadeOnceWithItsClassId)
{
    // The ids are hashes of eight-character names with one common seed; the length of 8 leaves out
    // the terminator.
    EXPECT_EQ(CameraKeyframeController::kId, Kiv::Base::hashLookup2("KFRMCTRL", 8, 0x12345678u));
    EXPECT_EQ(CameraShakeController::kId, Kiv::Base::hashLookup2("SHAKECTL", 8, 0x12345678u));
    EXPECT_EQ(CameraRecoilController::kId, Kiv::Base::hashLookup2("RECOILCT", 8, 0x12345678u));
    CameraKeyframeController* made = CameraKeyframeController::findOrCreate(*mpCamera);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mpOwner, mpCamera);
    EXPECT_EQ(made->mId, CameraKeyframeController::kId);
    EXPECT_EQ(made->mBase.mEasing, 1u);
    EXPECT_EQ(made->mBase.mFlags, 0x80);
    // A second call returns the same controller instead of adding another, so the list holds just
    // the counting controller and this one.
    EXPECT_EQ(CameraKeyframeController::findOrCreate(*mpCamera), made);
    EXPECT_EQ(mpCamera->controllers().size(), 2u);
    EXPECT_EQ(findCameraController(*mpCamera, CameraShakeController::kId), nullptr);

    // Without keyframes it does nothing; nor does adding none.
    made->addKeyframes(nullptr, 3);
    // The count alone makes this call empty, as the pointer is valid; the call before it had a
    // count of 3 but no data.
    const CameraKeyframe one = keyframe(1.0f, 0, 0);
    made->addKeyframes(&one, 0);
    frame(0.1f);
    EXPECT_FALSE(made->isPlaying());
    EXPECT_EQ(mpOther->mUpdates, 1);
}

TEST_F(KeyframeControllerTest, PlaysOnceWithoutBlendInAndHandsBack)
{
    CameraKeyframeController* controller = CameraKeyframeController::findOrCreate(*mpCamera);
    mpCamera->setFieldOfView(40.0f);
    CameraKeyframe k = keyframe(2.0f, 0, CameraKeyframe::kFieldOfView);
    k.mFieldOfView = 60.0f;
    controller->addKeyframes(&k, 1);
    // The delta of the starting frame already counts as playing time: 0.5 here and 1.5 later reach
    // the keyframe's 2.0.
    frame(0.5f);
    ASSERT_TRUE(controller->isPlaying());
    EXPECT_EQ(controller->mBlendInTime, 0.0f) << "easing 0: no blend-in";
    // The base is read from the camera before the keyframe is applied, so it holds 40 although the
    // camera shows 60 after the same frame.
    EXPECT_EQ(controller->mBase.mFieldOfView, 40.0f);
    EXPECT_FALSE(mpOther->mbEnabled) << "the other controllers are off while it plays";
    EXPECT_EQ(mpOther->mUpdates, 1) << "it ran before the take-over, earlier in the camera's list";
    EXPECT_EQ(mpCamera->getFieldOfView(), 60.0f) << "instant easing takes the keyframe's value";

    // Added while playing: after the current last keyframe.
    const CameraKeyframe later = keyframe(0.5f, 0, 0);
    controller->addKeyframes(&later, 1);
    ASSERT_EQ(controller->mKeyframes.size(), 2u);
    // An added keyframe's time is relative to the last one already there: 2.0 + 0.5 = 2.5.
    EXPECT_EQ(controller->mKeyframes[1].mTime, 2.5f);
    // Removed again so that the animation ends at 2.0; with it the controller would still be
    // playing at 2.01.
    controller->mKeyframes.pop_back();

    frame(1.5f);
    EXPECT_TRUE(controller->isPlaying()) << "at 2.0 exactly it still plays";
    frame(0.01f);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_TRUE(controller->mKeyframes.empty());
    EXPECT_TRUE(mpOther->mbEnabled);
    frame(0.1f);
    // The first frame gave one update. The frame that ends the animation gives none, because the
    // counting controller comes earlier in the list and is still disabled when its turn passes.
    EXPECT_EQ(mpOther->mUpdates, 2) << "off for the whole animation, on again after it";
}

TEST_F(KeyframeControllerTest, StartsFromTheDefaultDistanceAndBlendsIn)
{
    // The fresh camera looks along -z, parallel to the ground: the pick
    // keeps the distance it is given.
    mpCamera->setPosition({1.0f, 2.0f, 3.0f});
    CameraKeyframeController* controller = CameraKeyframeController::findOrCreate(*mpCamera);
    const CameraKeyframe k = keyframe(4.0f, 1, CameraKeyframe::kAngles);
    controller->addKeyframes(&k, 1);
    frame(0.25f);
    EXPECT_EQ(controller->mBase.mDistance, CameraKeyframeController::kDefaultDistance);
    // The base position is the point looked at, not the camera's own: 10 units ahead along -z from
    // z = 3 gives -7.
    EXPECT_EQ(controller->mBase.mPosition.z, 3.0f - 10.0f);
    EXPECT_EQ(controller->mBase.mFlags & 0x3e, 0x3e);
    // Any easing but instant gives a blend-in of one second; the previous test covers the instant
    // case with 0.
    EXPECT_EQ(controller->mBlendInTime, 1.0f);
    EXPECT_EQ(controller->mStartPosition.x, 1.0f);

    // With the distance channel the first keyframe's distance is the base.
    CCamera3D* other = static_cast<CCamera3D*>(createComponent(mpActor, CCamera3D::sTypeIndex));
    ASSERT_NE(other, nullptr);
    CameraKeyframeController* second = CameraKeyframeController::findOrCreate(*other);
    CameraKeyframe far = keyframe(1.0f, 0, CameraKeyframe::kDistance);
    far.mDistance = 25.0f;
    second->addKeyframes(&far, 1);
    // The clock is advanced directly because frame() would update the fixture's camera and not
    // this second one.
    mScene.advance(0.1f);
    CCamera3D::update(other);
    EXPECT_EQ(second->mBase.mDistance, 25.0f);
}

TEST_F(KeyframeControllerTest, ExplicitPositionAndOrbitRotation)
{
    CameraKeyframeController* controller = CameraKeyframeController::findOrCreate(*mpCamera);
    CameraKeyframe placed = keyframe(0.5f, 0, CameraKeyframe::kCameraPosition);
    placed.mCameraPosition = {7.25f, 3.5f, -2.0f};
    placed.mAngles = {40.0f, 80.0f}; // not read without the angle channel
    placed.mDistance = 99.0f;
    controller->addKeyframes(&placed, 1);
    // One step of 0.6 passes the keyframe at 0.5, so the final pose must be applied even in the
    // frame that ends the animation. The list is then empty, and the next keyframe's time counts
    // from a new start.
    frame(0.6f);
    EXPECT_EQ(mpCamera->getPosition().x, 7.25f);
    EXPECT_EQ(mpCamera->getPosition().y, 3.5f);
    EXPECT_EQ(mpCamera->getPosition().z, -2.0f);

    // An orbit of a point: the camera sits at the angles and distance from
    // it and faces it.
    CameraKeyframe orbit = keyframe(0.5f, 0, CameraKeyframe::kPosition | CameraKeyframe::kAngles |
                                                  CameraKeyframe::kDistance);
    orbit.mPosition = {10.0f, 0.0f, 0.0f};
    orbit.mAngles = {30.0f, 90.0f};
    orbit.mDistance = 8.0f;
    controller->addKeyframes(&orbit, 1);
    frame(0.6f);
    // The first angle is the elevation and the second the heading, in degrees. With 30, 90 and a
    // distance of 8 the camera sits at x = 10 + 8 * 0.866 = 16.93 and y = 8 * 0.5 = 4, and it
    // looks back along (-0.866, -0.5, 0).
    const Vector3 p = mpCamera->getPosition();
    const float c = std::cos(30.0f * 3.14159265f / 180.0f);
    const float s = std::sin(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(p.x, 10.0f + 8.0f * c, 1e-4f);
    EXPECT_NEAR(p.y, 8.0f * s, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    const Vector3 forward = mpCamera->getForward();
    EXPECT_NEAR(forward.x, -c, 1e-4f);
    EXPECT_NEAR(forward.y, -s, 1e-4f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
}

TEST_F(KeyframeControllerTest, ShakeAndRecoilMoveTheCameraAndReturnIt)
{
    auto shake = std::make_unique<CameraShakeController>();
    auto recoil = std::make_unique<CameraRecoilController>();
    CameraShakeController* shaker = shake.get();
    CameraRecoilController* kicker = recoil.get();
    mpCamera->addController(std::move(shake));
    mpCamera->addController(std::move(recoil));
    EXPECT_EQ(findCameraController(*mpCamera, CameraShakeController::kId), shaker);
    EXPECT_EQ(findCameraController(*mpCamera, CameraRecoilController::kId), kicker);
    mpCamera->setPosition({0.0f, 5.0f, 0.0f});

    // A duration of 0 changes nothing.
    const CameraShakeController before = *shaker;
    shaker->start(2.0f, 0.0f, 10.0f);
    // Comparing the raw bytes with the copy catches a change to any field of the shake state, not
    // just to its active flag.
    EXPECT_EQ(std::memcmp(&before.mShake, &shaker->mShake, sizeof(RandomShake2D)), 0);
    kicker->start({1.0f, 1.0f}, 0.0f, nullptr);
    EXPECT_FALSE(kicker->isActive());
    frame(0.1f);
    EXPECT_EQ(mpCamera->getPosition().y, 5.0f);

    // A shake of amplitude 2 moves the camera in its view plane (along x
    // and y for the fresh camera) by at most 2, then puts it back.
    shaker->start(2.0f, 1.0f, 10.0f);
    ASSERT_TRUE(shaker->isActive());
    frame(0.25f);
    const Vector3 shaken = mpCamera->getPosition();
    EXPECT_EQ(shaken.z, 0.0f);
    EXPECT_GT(std::fabs(shaken.x) + std::fabs(shaken.y - 5.0f), 0.0f);
    EXPECT_LE(std::hypot(shaken.x, shaken.y - 5.0f), 2.0f + 1e-5f);
    // The total of 1.25 s is past the duration of 1, so the shake's last offset has to be taken
    // back in this frame.
    frame(1.0f);
    EXPECT_FALSE(shaker->isActive());
    EXPECT_NEAR(mpCamera->getPosition().x, 0.0f, 1e-6f);
    EXPECT_NEAR(mpCamera->getPosition().y, 5.0f, 1e-6f);

    // The recoil kick: 0 at the start, its peak at a fifth, 0 at the end.
    EXPECT_NEAR(RecoilShake2D::kick(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(RecoilShake2D::kick(0.2f), 1.0f, 1e-6f);
    EXPECT_NEAR(RecoilShake2D::kick(1.0f), 0.0f, 1e-6f);
    // The shake is over, so only the recoil moves the camera. After 0.2 of its 1 s the kick is at
    // its peak of 1, which gives y = 5 - 0.5 = 4.5.
    kicker->start({0.0f, -0.5f}, 1.0f, nullptr);
    frame(0.2f);
    EXPECT_NEAR(mpCamera->getPosition().y, 4.5f, 1e-5f);
    frame(1.0f);
    EXPECT_FALSE(kicker->isActive());
    EXPECT_NEAR(mpCamera->getPosition().y, 5.0f, 1e-6f);
}
