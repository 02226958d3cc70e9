/*
 * Checks the free camera from its starting lens, through the view and projection matrices built
 * from its settings, to what its update hands to the renderer. Setters mark the camera dirty, and
 * reading the view matrix or calling updateMatrices rebuilds and clears the mark, so the tests go
 * through one of these before they look at the flag or the raw matrices. Controllers added to the
 * camera run inside its update and are observed through a shared log. The update also publishes
 * the view direction in CFacingOverride, which is shared state, so it is set back to zero after
 * each test.
 */
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

void registerCameraScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

Kiv::Testing::TestActor holder()
{
    Kiv::Testing::TestActor actor;
    actor.name = "FreeCameraHolder";
    return actor;
}

// Records what the camera asks of it.
struct ProbeController : CameraController {
    // The log is held by reference and shared between the probes, which is what shows their order
    // relative to each other. It belongs to the test body, so the probes must not be called after
    // that body has ended.
    explicit ProbeController(std::vector<std::string>& log, const char* name, bool enabled) : mLog(log), mpName(name)
    {
        // Set directly, so a probe that starts enabled writes no "activate" line.
        mbEnabled = enabled ? 1 : 0;
    }
    void update(float) override { mLog.push_back(std::string(mpName) + " update"); }
    void activate() override { mLog.push_back(std::string(mpName) + " activate"); }
    void deactivate() override { mLog.push_back(std::string(mpName) + " deactivate"); }
    std::vector<std::string>& mLog;
    const char* mpName;
};

// Gives each test a new camera on a spawned actor, so the tests can rely on the starting lens, the
// origin and a view without rotation.
class CCamera3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpActor = mScene.spawnStandard("FreeCameraHolder");
        ASSERT_NE(mpActor, nullptr);
        mpCamera = static_cast<CCamera3D*>(createComponent(mpActor, CCamera3D::sTypeIndex));
        ASSERT_NE(mpCamera, nullptr);
    }
    // A zero direction takes back what an update published, so later tests do not see this
    // camera's view.
    void TearDown() override { CFacingOverride::setCameraDirection({0.0f, 0.0f, 0.0f}); }

    Kiv::Testing::ActorScene mScene{{holder()}, &registerCameraScene};
    CActor* mpActor = nullptr;
    CCamera3D* mpCamera = nullptr;
};

TEST_F(CCamera3DTest, AFreshCameraLooksDownMinusZWithTheStatedLens)
{
    EXPECT_EQ(mpCamera->getFieldOfView(), 35.0f);
    EXPECT_EQ(mpCamera->getAspectRatio(), 1.0f);
    EXPECT_EQ(mpCamera->getNearPlane(), 1.5f);
    EXPECT_EQ(mpCamera->getFarPlane(), 500.0f);
    // A new camera starts dirty and with its frustum not built, so the first read of a matrix
    // computes it instead of returning what was there.
    EXPECT_TRUE(mpCamera->mFlags & CCamera3D::kDirty);
    EXPECT_EQ(mpCamera->mFrustum.mProjection, Kiv::Math::Frustum::kNotBuilt);
    EXPECT_EQ(mpCamera->getRenderCamera()->mView[0], 1.0f);

    // Three different values with mixed signs, so that a swapped axis or a missing minus in the
    // translation shows.
    mpCamera->setPosition({3.0f, -4.0f, 5.0f});
    const Kiv::Math::Matrix4 view = mpCamera->getViewMatrix();
    // Identity rotation, translation by minus the position.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(view.m[4 * r + c], r == c ? 1.0f : 0.0f, 1e-6f) << r << "," << c;
    // The translation sits in elements 12 to 14, the fourth row as indexed here, and is the
    // negated position because the view moves the world and not the camera.
    EXPECT_EQ(view.m[12], -3.0f);
    EXPECT_EQ(view.m[13], 4.0f);
    EXPECT_EQ(view.m[14], -5.0f);
    EXPECT_EQ(view.m[15], 1.0f);
    // Reading the view matrix was enough to rebuild it and clear the mark.
    EXPECT_FALSE(mpCamera->mFlags & CCamera3D::kDirty);
    // The inverse of the view, so its translation is the camera's position again.
    const Kiv::Math::Matrix4 toWorld = mpCamera->getCameraToWorldMatrix();
    EXPECT_NEAR(toWorld.m[12], 3.0f, 1e-5f);
    EXPECT_NEAR(toWorld.m[13], -4.0f, 1e-5f);

    const Vector3 forward = mpCamera->getForward();
    EXPECT_NEAR(forward.z, -1.0f, 1e-6f);
    EXPECT_NEAR(mpCamera->getUp().y, 1.0f, 1e-6f);
    // Compared without its sign: the check is that right runs along X, not which way it points.
    EXPECT_NEAR(std::fabs(mpCamera->getRight().x), 1.0f, 1e-6f);

    mpCamera->setRotationDegrees({0.0f, 90.0f, 0.0f});
    EXPECT_NEAR(mpCamera->getRotationDegrees().y, 90.0f, 1e-4f);
    // A quarter turn about Y: the view no longer runs along Z.
    EXPECT_NEAR(std::fabs(mpCamera->getForward().x), 1.0f, 1e-5f);
}

TEST_F(CCamera3DTest, TheDirtyBitFollowsTheSettersAndBadAspectsAreRefused)
{
    // The change is a plain function pointer, which the lambdas below convert to because they
    // capture nothing.
    struct Case {
        const char* what;
        void (*change)(CCamera3D&);
        bool dirty;
        float aspect; // after the change
    };
    // The aspect setter compares with the old value and leaves the mark alone when nothing
    // changes; the other setters here mark the camera dirty even for the same value. NaN has its
    // own case because every ordered comparison with it is false, so a check for zero or less
    // would not catch it.
    const Case cases[] = {
        {"same aspect", [](CCamera3D& c) { c.setAspectRatio(1.0f); }, false, 1.0f},
        {"new aspect", [](CCamera3D& c) { c.setAspectRatio(2.0f); }, true, 2.0f},
        {"same field of view", [](CCamera3D& c) { c.setFieldOfView(35.0f); }, true, 1.0f},
        {"same position", [](CCamera3D& c) { c.setPosition({0.0f, 0.0f, 0.0f}); }, true, 1.0f},
        {"same rotation", [](CCamera3D& c) { c.setRotationDegrees({0.0f, 0.0f, 0.0f}); }, true, 1.0f},
        {"aspect 0", [](CCamera3D& c) { c.setAspectRatio(0.0f); }, false, 1.0f},
        {"negative aspect", [](CCamera3D& c) { c.setAspectRatio(-1.5f); }, false, 1.0f},
        {"NaN aspect", [](CCamera3D& c) { c.setAspectRatio(std::numeric_limits<float>::quiet_NaN()); }, false, 1.0f},
    };
    for (const Case& c : cases) {
        // Brings the camera back to aspect 1 and a cleared mark before each case. The other
        // settings need no reset, since the cases set them to the values they already have.
        mpCamera->setAspectRatio(1.0f);
        mpCamera->updateMatrices();
        ASSERT_FALSE(mpCamera->mFlags & CCamera3D::kDirty);
        c.change(*mpCamera);
        EXPECT_EQ((mpCamera->mFlags & CCamera3D::kDirty) != 0, c.dirty) << c.what;
        EXPECT_EQ(mpCamera->getAspectRatio(), c.aspect) << c.what;
        // The first element is divided by the aspect ratio, so a 0 or a NaN that got through would
        // show here as a value that is not finite.
        const Kiv::Math::Matrix4 projection = mpCamera->getProjectionMatrix();
        EXPECT_TRUE(std::isfinite(projection.m[0])) << c.what;
    }
}

TEST_F(CCamera3DTest, TheProjectionIsThePerspectiveOfTheLens)
{
    mpCamera->setFieldOfView(35.0f);
    mpCamera->setAspectRatio(2.0f);
    const Kiv::Math::Matrix4 p = mpCamera->getProjectionMatrix();
    // The cotangent of half the field of view, written as a tangent: (180 - 35) / 2 = 72.5
    // degrees, which gives about 3.17. The X scale is half of that at aspect 2.
    const float c = std::tan((std::numbers::pi_v<float> - 35.0f * std::numbers::pi_v<float> / 180.0f) / 2.0f);
    // All 16 elements are compared, so those that should be 0 are covered too. With near 1.5 and
    // far 500 the depth terms are -(500 + 1.5) / 498.5 and -2 x 1.5 x 500 / 498.5, which map the
    // near plane to -1 and the far plane to 1 after the division by w = -z.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
            float expected = 0.0f;
            if (r == 0 && col == 0)
                expected = c / 2.0f;
            else if (r == 1 && col == 1)
                expected = c;
            else if (r == 2 && col == 2)
                expected = -501.5f / 498.5f;
            else if (r == 2 && col == 3)
                expected = -1.0f;
            else if (r == 3 && col == 2)
                expected = -1500.0f / 498.5f;
            EXPECT_NEAR(p.m[4 * r + col], expected, 1e-5f) << r << "," << col;
        }
    // The frustum is rebuilt along with the projection and keeps the field of view in degrees.
    EXPECT_EQ(mpCamera->getFrustum().mAspect, 2.0f);
    EXPECT_EQ(mpCamera->getFrustum().mFieldOfView, 35.0f);
}

TEST_F(CCamera3DTest, PointsProjectOnlyInFrontBeyondOneUnit)
{
    struct Case {
        Vector3 point;
        bool projected;
    };
    // Camera at the origin looking down -Z.
    const Case cases[] = {
        {{0.0f, 0.0f, -10.0f}, true},
        {{0.0f, 0.0f, -0.5f}, false}, // closer than one unit
        {{0.0f, 0.0f, 10.0f}, false}, // behind
    };
    for (const Case& c : cases) {
        Vector3 screen{};
        EXPECT_EQ(mpCamera->worldToScreen(screen, c.point, 640, 480), c.projected) << c.point.z;
        if (c.projected) {
            // A point on the view axis lands in the middle of the 640 by 480 screen, whatever the
            // lens.
            EXPECT_NEAR(screen.x, 320.0f, 1e-3f);
            EXPECT_NEAR(screen.y, 240.0f, 1e-3f);
            // The way back works from the projected point, whose z carries the depth. Depth loses
            // precision with distance, hence the wider tolerance.
            Vector3 back{};
            ASSERT_TRUE(mpCamera->screenToWorld(back, screen, 640, 480));
            EXPECT_NEAR(back.z, c.point.z, 1e-2f);
        }
    }
}

TEST_F(CCamera3DTest, TheGroundPointIsWhereTheViewMeetsTheGroundOrKeepsTheDistance)
{
    struct Case {
        const char* what;
        Vector3 position;
        Vector3 degrees;
        // The distance goes in and comes out through the same variable: it is replaced when the
        // view meets the ground and kept when it does not.
        float distanceIn;
        Vector3 point;
        float distanceOut;
    };
    const Case cases[] = {
        // The angles turn the world into the view: +45 about X pitches the
        // view 45 degrees down; from 10 units up the ground is 10 ahead.
        {"down", {0.0f, 10.0f, 0.0f}, {45.0f, 0.0f, 0.0f}, 3.0f, {0.0f, 0.0f, -10.0f}, 10.0f * std::sqrt(2.0f)},
        // Level: parallel to the ground, the point at the kept distance.
        {"parallel", {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 4.0f, {0.0f, 10.0f, -4.0f}, 4.0f},
        // Up and away from the ground.
        {"up", {0.0f, 10.0f, 0.0f}, {-90.0f, 0.0f, 0.0f}, 5.0f, {0.0f, 15.0f, 0.0f}, 5.0f},
    };
    // In the first case the ray drops 10 while it runs 10 ahead, so the 3 passed in becomes 10 x
    // sqrt(2), about 14.14. The level view goes 4 ahead at height 10, and the view straight up
    // ends at 10 + 5 = 15; both keep their distance.
    for (const Case& c : cases) {
        mpCamera->setPosition(c.position);
        mpCamera->setRotationDegrees(c.degrees);
        Vector3 point{};
        float angles[2] = {};
        float distance = c.distanceIn;
        mpCamera->pickGroundPoint(point, angles, distance);
        EXPECT_NEAR(point.x, c.point.x, 1e-4f) << c.what;
        EXPECT_NEAR(point.y, c.point.y, 1e-4f) << c.what;
        EXPECT_NEAR(point.z, c.point.z, 1e-4f) << c.what;
        EXPECT_NEAR(distance, c.distanceOut, 1e-4f) << c.what;
    }
}

TEST_F(CCamera3DTest, ControllersRunInOrderAndSwitchOnlyWhenTheirStateChanges)
{
    std::vector<std::string> log;
    auto first = std::make_unique<ProbeController>(log, "first", true);
    auto second = std::make_unique<ProbeController>(log, "second", false);
    auto third = std::make_unique<ProbeController>(log, "third", true);
    // Taken before the move, which leaves the unique_ptr empty. The object itself does not move,
    // so the address still identifies it inside the camera.
    const CameraController* excluded = third.get();
    mpCamera->addController(std::move(first));
    mpCamera->addController(std::move(second));
    mpCamera->addController(std::move(third));
    // addController sets the owner, so a controller can reach its camera from its first update on.
    EXPECT_EQ(mpCamera->controllers()[0]->mpOwner, mpCamera);

    // The disabled second probe is skipped, and the other two run in the order they were added.
    CCamera3D::update(mpCamera);
    EXPECT_EQ(log, (std::vector<std::string>{"first update", "third update"}));

    struct Step {
        bool enabled;
        std::vector<std::string> calls;
    };
    // The steps build on each other. Enabling reaches only the second probe, because the first is
    // already on, and repeating it calls nothing. Disabling then switches off the first and second
    // in order and leaves out the third.
    const Step steps[] = {
        {true, {"second activate"}},
        {true, {}},
        {false, {"first deactivate", "second deactivate"}}, // never the excluded one
        {false, {}},
    };
    for (const Step& s : steps) {
        log.clear();
        mpCamera->setControllersEnabled(excluded, s.enabled);
        EXPECT_EQ(log, s.calls) << s.enabled;
    }
    // The excluded controller is still enabled after both rounds, which a look at the log alone
    // would not prove.
    EXPECT_EQ(mpCamera->controllers()[2]->mbEnabled, 1);
}

TEST_F(CCamera3DTest, ThePhaseHandsTheMatricesToTheRendererAndPublishesTheView)
{
    // Three different coordinates and a half turn, so that neither the matrices nor the published
    // direction can match the starting values by chance.
    mpCamera->setPosition({1.0f, 2.0f, 3.0f});
    mpCamera->setRotationDegrees({0.0f, 180.0f, 0.0f});
    CCamera3D::update(mpCamera);
    Kiv::Rasterizer::RenderCamera* render = mpCamera->getRenderCamera();
    const Kiv::Math::Matrix4 view = mpCamera->getViewMatrix();
    // Compared exactly: the renderer gets copies of the camera's matrices, not a second
    // calculation.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(render->mView[i], view.m[i]) << i;
        EXPECT_EQ(render->mProjection[i], mpCamera->mProjection.m[i]) << i;
    }
    EXPECT_NEAR(render->mInverseView[12], 1.0f, 1e-5f);
    // The renderer's camera points at the frustum inside the component and does not copy it, so
    // the component has to stay alive and in place while that pointer is in use.
    EXPECT_EQ(render->mpFrustum, &mpCamera->mFrustum);
    EXPECT_EQ(render->mpCallback, &CCamera3D::renderCallback);
    const Vector3 published = CFacingOverride::getCameraDirection();
    // A half turn about Y makes the view run along +Z, the opposite of a fresh camera.
    EXPECT_NEAR(published.z, 1.0f, 1e-5f);
}

} // namespace
