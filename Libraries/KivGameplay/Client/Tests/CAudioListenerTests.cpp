// The listener placed from the play camera: between the focus and the
// followed actor, raised by a share of the default distance, with the
// camera's vectors, the overrides and the blend over a transition time.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CAudioListener.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivSound/SoundLayer.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// Seconds per frame. The transition test counts on five of these making up its 0.5 s.
constexpr float kFrame = 0.1f;

void registerListenerScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

Kiv::Testing::TestActor holder()
{
    Kiv::Testing::TestActor actor;
    actor.name = "ListenerHolder";
    return actor;
}

struct Listener {
    Vector3 position, forward, up;
};

// Reads back what the sound layer holds, so the tests judge what update delivered and not the
// component's own fields.
Listener listener()
{
    Listener l{};
    Kiv::Sound::getListener(l.position, l.forward, l.up);
    return l;
}

float distance(const Vector3& a, const Vector3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A tolerance of 0 asks for exact equality, used where a vector should be passed through without
// any arithmetic.
void expectNear(const Vector3& a, const Vector3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Holds one actor that carries the listener and, where a test asks for it, the camera as well. The
// camera is left out of SetUp so that the case without one can be tested.
class CAudioListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // Away from the camera's focus (2, 0, 6) in both X and Z, so a blend towards the actor
        // shows in both.
        mpActor = mScene.spawnStandard("ListenerHolder", {8.0f, 0.0f, -4.0f});
        ASSERT_NE(mpActor, nullptr);
        mpListener = componentAs<CAudioListener>(createComponent(mpActor, CAudioListener::sTypeIndex));
        ASSERT_NE(mpListener, nullptr);
        const Vector3 zero{0.0f, 0.0f, 0.0f};
        // A position that no test expects as a target: it shows when update left the listener
        // alone, and it is where the transition starts.
        Kiv::Sound::setListener({1.0f, 2.0f, 3.0f}, zero, zero);
        mScene.advance(kFrame);
    }
    void TearDown() override
    {
        // The camera direction and the sound listener are not members of the fixture and would
        // carry over into later tests.
        CFacingOverride::setCameraDirection({0.0f, 0.0f, 0.0f});
        const Vector3 zero{0.0f, 0.0f, 0.0f};
        Kiv::Sound::setListener(zero, zero, zero);
    }

    CCamera* makeCamera()
    {
        auto* camera = componentAs<CCamera>(createComponent(mpActor, CCamera::sTypeIndex));
        if (!camera)
            return nullptr;
        CameraSettings s{};
        s.mFieldOfView = 35.0f;
        s.mNearPlane = 1.5f;
        s.mFarPlane = 500.0f;
        s.mFocus = {2.0f, 0.0f, 6.0f};
        s.mAngles[0] = {60.0f, 30.0f};
        // Mode 0 is the default distance and mode 1 the one selected below. They differ so that
        // the height tells which was used: 0.75 x 40 = 30, against 7.5 for the selected mode.
        s.mDistances[0] = 40.0f;
        s.mDistances[1] = 10.0f;
        camera->configure(s);
        camera->setZoomMode(1, true);
        return camera;
    }

    Kiv::Testing::ActorScene mScene{{holder()}, &registerListenerScene};
    CActor* mpActor = nullptr;
    CAudioListener* mpListener = nullptr;
};

TEST_F(CAudioListenerTest, WithoutACameraTheListenerStays)
{
    // There is no camera to take a position from, so update must leave the listener as it was and
    // not move it to the origin.
    CAudioListener::update(mpListener);
    expectNear(listener().position, {1.0f, 2.0f, 3.0f}, 0.0f, "position");
}

TEST_F(CAudioListenerTest, TheListenerLiesBetweenFocusAndActorRaisedByTheDefaultDistance)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    // The expected positions below are worked out from these two defaults, so they are pinned
    // first.
    EXPECT_EQ(mpListener->mFocusBlend, 0.75f);
    EXPECT_EQ(mpListener->mHeightFactor, 0.75f);

    // Following no actor: straight above the focus at 0.75 of mode 0's
    // distance, whatever the zoom mode.
    CAudioListener::update(mpListener);
    Listener heard = listener();
    expectNear(heard.position, {2.0f, 30.0f, 6.0f}, 1e-5f, "above the focus");
    expectNear(heard.forward, camera->getForward(), 0.0f, "forward");
    expectNear(heard.up, camera->getUp(), 0.0f, "up");

    // Following the actor whose focus lags behind: three quarters of the way.
    camera->followActor(mpActor, false);
    CAudioListener::update(mpListener);
    // The focus is read back from the camera because it need not have reached the actor yet. If it
    // still stood at (2, 0, 6), the listener would be at x = 2 + 6 x 0.75 = 6.5 and z = 6 - 10 x
    // 0.75 = -1.5.
    const Vector3 focus = camera->getFocusPoint();
    heard = listener();
    expectNear(heard.position,
               {focus.x + (8.0f - focus.x) * 0.75f, focus.y + 30.0f, focus.z + (-4.0f - focus.z) * 0.75f}, 1e-4f,
               "blended towards the actor");

    // Overrides: a position when enabled, each direction unless zero.
    mpListener->mbPositionOverride = 1;
    // The position has its own switch because any point, the origin included, is a valid position.
    // A direction needs none: a zero vector is no direction and so means that there is no
    // override.
    mpListener->mPositionOverride = {-1.0f, 5.0f, 9.0f};
    mpListener->mUpOverride = {0.0f, 0.0f, 1.0f};
    CAudioListener::update(mpListener);
    heard = listener();
    expectNear(heard.position, {-1.0f, 5.0f, 9.0f}, 0.0f, "position override");
    expectNear(heard.forward, camera->getForward(), 0.0f, "a zero forward override keeps the camera's");
    expectNear(heard.up, {0.0f, 0.0f, 1.0f}, 0.0f, "up override");
}

TEST_F(CAudioListenerTest, ATransitionBlendsInOverItsTimeAndZeroAppliesAtOnce)
{
    CCamera* camera = makeCamera();
    ASSERT_NE(camera, nullptr);
    // No actor is followed here, so the target is straight above the focus at 0.75 x 40.
    const Vector3 target{2.0f, 30.0f, 6.0f};
    const Vector3 start{1.0f, 2.0f, 3.0f};
    // Holds the time left and is counted down by update, so setting it starts a blend.
    mpListener->mTransitionTime = 0.5f;
    // Each frame moves delta / time-left of the remaining way: 0.2, 0.25,
    // 1/3, 0.5 and then all of it.
    float previousGap = distance(start, target);
    for (int i = 0; i < 5; ++i) {
        mScene.advance(kFrame);
        CAudioListener::update(mpListener);
        const float gap = distance(listener().position, target);
        // The shares leave 0.8, 0.6, 0.4 and 0.2 of the way after four frames, which makes the
        // movement even. The fifth frame closes the gap and is checked after the loop.
        if (i < 4) {
            EXPECT_GT(gap, 1e-3f) << "frame " << i;
            EXPECT_LT(gap, previousGap) << "frame " << i;
        }
        previousGap = gap;
    }
    expectNear(listener().position, target, 1e-4f, "reached after 0.5 s");
    // Subtracting 0.1 five times need not end at exactly 0, hence the small allowance.
    EXPECT_LE(mpListener->mTransitionTime, 1e-6f);

    // Moves the listener back first; it already stands at the target, and an update that did
    // nothing would pass otherwise.
    Kiv::Sound::setListener(start, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    mpListener->mTransitionTime = 0.0f;
    CAudioListener::update(mpListener);
    expectNear(listener().position, target, 1e-5f, "at once");
}

} // namespace
