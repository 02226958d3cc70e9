// Where the camera looks relative to the hero: the base offset, the
// look-ahead along the movement input and its easing speed, the camera
// joystick's drag, release and tap, the aim lean, and the published yaw.
#include "Client/Components/PlayerCameraController.h"

#include "Client/Components/PlayerMovementController.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Solvane::PlayerCameraController;
using Kiv::Solvane::PlayerMovementController;

namespace {

// One simulated frame in seconds. The look-ahead test multiplies it by 0.8 to get its limit of
// about 0.0133 units a frame.
constexpr float kFrame = 1.0f / 60.0f;

float lengthOf(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The name has to match the one SetUp passes to spawnStandard, which looks the hero up by it.
Kiv::Testing::TestActor cameraHero()
{
    Kiv::Testing::TestActor hero;
    hero.name = "CameraHero";
    return hero;
}

// A hero, a camera of yaw 0 behind a world view, the movement controller
// whose input the look-ahead reads, and the camera controller attached to
// all three.
class CameraControl : public ::testing::Test {
protected:
    // The camera goes into the view before the controller attaches to it, so the base offset is
    // already placed when a test body starts; the first test reads it without running a frame. The
    // movement controller gets the same view. A failed ASSERT here skips the test body, but gtest
    // still runs TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpHero = mScene.spawnStandard("CameraHero");
        ASSERT_NE(mpHero, nullptr);
        mpCamera = componentAs<CCamera>(spawnComponent(CCamera::sTypeIndex, nullptr));
        ASSERT_NE(mpCamera, nullptr);
        // The second angle is the yaw, the one the tests change through mAngles.y. At yaw 0 screen
        // down is +z and screen right is +x.
        mpCamera->mCurrent.mAngles = {45.0f, 0.0f};
        mView.mCamera.set(mpCamera);
        mMovement.setWorldView(&mView);
        mpController = std::make_unique<PlayerCameraController>();
        mpController->attachToActor(mpHero);
        mpController->setMovementController(&mMovement);
        mpController->attachToWorldView(&mView);
    }
    // The controller goes first, while the camera, the view and the movement controller it was
    // attached to still exist. The camera may be null if SetUp stopped early.
    void TearDown() override
    {
        mpController.reset();
        if (mpCamera)
            freeComponentNow(mpCamera);
    }

    // A frame with the movement input (screen direction) of the frame
    // before, or none.
    void frame(bool input, float a = 0.0f, float b = 0.0f)
    {
        // The movement controller's fields are written directly and its own update never runs, so
        // the look-ahead reads exactly this input and no yaw, key or stick logic comes in between.
        mMovement.mbInputLastFrame = input ? 1 : 0;
        mMovement.mLastInput = {a, b};
        mScene.advance(kFrame);
        mpController->update();
    }
    Vector3 follow() const { return mpCamera->mFollowOffset; }

    // Declared first, so it is destroyed last: the controllers and the view go before the scene
    // that holds the hero.
    Kiv::Testing::ActorScene mScene{{cameraHero()}, Kiv::Testing::SceneRole{nullptr, Kiv::Solvane::GameRole::kHost}};
    GameWorldView mView;
    PlayerMovementController mMovement;
    CActor* mpHero = nullptr;
    CCamera* mpCamera = nullptr;
    std::unique_ptr<PlayerCameraController> mpController;
};

} // namespace

TEST_F(CameraControl, TheBaseOffsetLiesTowardTheBottomOfTheScreen)
{
    EXPECT_NEAR(mpController->mBaseOffset.x, 0.0f, 1e-6f);
    EXPECT_NEAR(mpController->mBaseOffset.z, 0.75f, 1e-6f) << "screen down at yaw 0 is +z";
    EXPECT_NEAR(follow().z, 0.75f, 1e-6f);
    EXPECT_EQ(mpCamera->mTransitionKind, 1);
    EXPECT_EQ(mpCamera->mDefaultKind, 1);
}

// The longest way any row has to go is 1 unit. At 0.8 units a second that takes 1.25 s, or 75
// frames, so the 120 frames leave time to settle and then show that the offset stays there.
TEST_F(CameraControl, TheLookAheadSettlesAtTheStrengthAlongTheInputAndEasesAtMostPointEightASecond)
{
    struct Case {
        const char* mpWhat;
        float mStrength;
        bool mbInput;
        Vector3 mStart;
        Vector3 mSettled;
    };
    // Each row sets its own strength and start, so nothing carries over from the row before. In
    // the first, input (0, -1) times 0.5 gives z = -0.5, and the follow offset ends at 0.75 - 0.5
    // = 0.25.
    const Case cases[] = {
        {"default strength, input up", 0.5f, true, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.5f}},
        {"off: back to zero despite input", 0.0f, true, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"no input: back to zero", 0.5f, false, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        mpController->mAutoCameraStrength = c.mStrength;
        mpController->mOffset = c.mStart;
        Vector3 last = c.mStart;
        for (int i = 0; i < 120; ++i) {
            frame(c.mbInput, 0.0f, -1.0f);
            const Vector3 now = mpController->mOffset;
            const Vector3 step{now.x - last.x, now.y - last.y, now.z - last.z};
            // The length of the whole step is limited, not each axis, and it is checked on every
            // frame, so a jump that later settles at the right place still fails.
            ASSERT_LE(lengthOf(step), 0.8f * kFrame + 1e-5f) << "frame " << i;
            last = now;
        }
        EXPECT_NEAR(last.x, c.mSettled.x, 1e-4f);
        EXPECT_NEAR(last.z, c.mSettled.z, 1e-4f);
        EXPECT_NEAR(follow().z, mpController->mBaseOffset.z + last.z, 1e-4f) << "base plus look offset";
    }
}

TEST_F(CameraControl, TheJoystickDragReleaseAndTap)
{
    // A start other than zero shows that the drag is measured from the offset held when it began:
    // x stays near 1 while z goes to 50.
    mpController->mOffset = {1.0f, 0.0f, 0.0f};
    mpController->setDeviceId(Kiv::Solvane::JoystickInputListener::kTouchDevice);
    mpController->onJoystickMove(128, true, true, {0.0f, 1.0f}, 1.0f);
    const Vector3 start{1.0f, 0.0f, 0.0f};
    const Vector3 offset = mpController->mOffset;
    EXPECT_NEAR(lengthOf({offset.x - start.x, offset.y - start.y, offset.z - start.z}), 50.0f, 1e-3f);
    EXPECT_NEAR(offset.z, 50.0f, 1e-3f) << "screen down";
    // A half drag reaches 0.5 x (50 - 30 x 0.25).
    mpController->onJoystickMove(128, true, false, {0.0f, 1.0f}, 0.5f);
    // That is 21.25, not 50 + 21.25: a later move of the same drag replaces the earlier one and
    // does not add to it.
    EXPECT_NEAR(mpController->mOffset.z, 0.5f * 42.5f, 1e-3f);
    // Back to the full drag, so the frame below starts from a known z of 50.
    mpController->onJoystickMove(128, true, false, {0.0f, 1.0f}, 1.0f);

    // A drag with movement in the same frame: only the drag counts.
    frame(true, 1.0f, 0.0f);
    // Easing would take up to 0.0133 off z in this one frame, more than the tolerance of 0.001, so
    // a look-ahead running beside the drag would show.
    EXPECT_NEAR(mpController->mOffset.z, 50.0f, 1e-3f);

    // The second argument says that there was a drag. Such a release cuts the offset from about 50
    // to a length of 6 at once and leaves the rest to later frames.
    mpController->onJoystickRelease(128, true, {0.0f, 1.0f}, 1.0f);
    EXPECT_LE(lengthOf(mpController->mOffset), 6.0f + 1e-4f);
    EXPECT_NEAR(lengthOf(mpController->mOffset), 6.0f, 1e-3f);

    mpController->onJoystickRelease(128, false, {0.0f, 0.0f}, 0.0f);
    EXPECT_EQ(lengthOf(mpController->mOffset), 0.0f) << "a tap snaps to zero";
    EXPECT_NEAR(follow().z, mpController->mBaseOffset.z, 1e-6f);

    // The offset is exactly zero here, so any reaction to device 3 would be visible.
    mpController->onJoystickMove(3, true, true, {1.0f, 0.0f}, 1.0f);
    EXPECT_EQ(lengthOf(mpController->mOffset), 0.0f) << "another device's drag";
}

TEST_F(CameraControl, AnAimTowardTheBottomLeansTwelvePlusEighteenDown)
{
    // The aim sets the offset at once, without easing: 12 along the aim plus 18 for its part
    // toward the bottom of the screen.
    mpController->onAimAt({0.0f, 0.0f, 100.0f});
    EXPECT_NEAR(mpController->mOffset.x, 0.0f, 1e-4f);
    EXPECT_NEAR(mpController->mOffset.z, 12.0f + 18.0f, 1e-3f);
    EXPECT_NEAR(follow().z, mpController->mBaseOffset.z + 30.0f, 1e-3f);
    frame(true, 1.0f, 0.0f);
    EXPECT_NEAR(mpController->mOffset.z, 30.0f, 1e-3f) << "the aim's frame skips the look-ahead";
    // Sideways the lean has no down part.
    mpController->onAimAt({100.0f, 0.0f, 0.0f});
    EXPECT_NEAR(mpController->mOffset.x, 12.0f, 1e-3f);
    EXPECT_NEAR(mpController->mOffset.z, 0.0f, 1e-3f);

    // A value other than 1 is put in first, so the check below proves that the cancel itself
    // restores the kind.
    mpCamera->mTransitionKind = 3;
    mpController->onAimCancel();
    EXPECT_EQ(mpCamera->mTransitionKind, 1);
    EXPECT_NEAR(mpController->mOffset.x, 12.0f, 1e-3f) << "the offset stays and eases back";
}

TEST_F(CameraControl, TheYawIsPublishedInZeroToThreeSixtyOnlyWithACamera)
{
    for (const float yaw : {-30.0f, 370.0f, 90.0f}) {
        mpCamera->mCurrent.mAngles.y = yaw;
        frame(false);
        // The three yaws come out as 330, 10 and 90. The negative one needs the addition because
        // fmod keeps the sign of its first argument.
        const float expected = yaw < 0.0f ? yaw + 360.0f : std::fmod(yaw, 360.0f);
        EXPECT_NEAR(Kiv::Solvane::getCameraYaw(), expected, 1e-4f) << yaw;
    }
    // The loop left 90 published, so 7 can only survive if neither the frame nor the aim publishes
    // a yaw.
    Kiv::Solvane::setCameraYaw(7.0f);
    mpController->mOffset = {1.0f, 0.0f, 0.0f};
    // This empties the view's handle only; the camera itself lives on and TearDown frees it.
    mView.mCamera.reset();
    frame(true, 1.0f, 0.0f);
    mpController->onAimAt({0.0f, 0.0f, 100.0f});
    EXPECT_EQ(Kiv::Solvane::getCameraYaw(), 7.0f) << "no camera, no yaw";
    EXPECT_EQ(mpController->mOffset.x, 1.0f) << "no camera, no change";
}

// A view without a camera yet keeps the controller's listener until the
// camera comes; a controller gone (or detached) is never called.
TEST_F(CameraControl, TheCameraListenerWaitsForTheCameraAndGoesWithTheController)
{
    GameWorldView later;
    PlayerCameraController waiting;
    waiting.attachToWorldView(&later);
    // Attaching twice to the same view is allowed and must not leave two callbacks waiting.
    waiting.attachToWorldView(&later);
    EXPECT_EQ(later.mPendingCameraCallbacks.size(), 1u) << "added once";
    EXPECT_EQ(lengthOf(waiting.mBaseOffset), 0.0f);
    // This controller has neither an actor nor a movement controller: the camera's arrival alone
    // is enough to place the base offset.
    later.attachCamera(mpCamera);
    EXPECT_NEAR(waiting.mBaseOffset.z, 0.75f, 1e-6f) << "placed when the camera came";

    // The inner scope destroys its controller while its callback still waits. The destructor has
    // to take the callback out of the view, or the list would keep a call into a dead object.
    GameWorldView other;
    {
        PlayerCameraController gone;
        gone.attachToWorldView(&other);
        ASSERT_EQ(other.mPendingCameraCallbacks.size(), 1u);
    }
    EXPECT_TRUE(other.mPendingCameraCallbacks.empty());
    PlayerCameraController detached;
    detached.attachToWorldView(&other);
    detached.detachFromWorldView();
    EXPECT_TRUE(other.mPendingCameraCallbacks.empty());
    // The base offset stays at zero, which shows that the detached controller was not called,
    // beyond the list being empty.
    other.attachCamera(mpCamera);
    EXPECT_EQ(lengthOf(detached.mBaseOffset), 0.0f);
}
