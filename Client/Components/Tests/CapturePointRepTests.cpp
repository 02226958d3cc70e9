// The capture point's plaque on a host world: the progress alpha, the kind
// and tint by the capturing team, the shown state switched on change only,
// the projection through the view's camera, the region effect (none with
// the record's flag) and its destruction with the plaque.
#include "Client/Components/CCapturePointRep.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Kiv::Gameplay {
namespace {

using Kiv::Solvane::CCapturePoint;
namespace Layout = Kiv::Solvane::CapturePointLayout;

// Live region effects (a destroyed one may wait in its pool for the flush).
uint32_t liveEffects()
{
    // At most 64 effects are examined: the loop below is bounded by the buffer as well as by the
    // returned count, so a larger count cannot read past the array.
    Component* found[64] = {};
    const uint32_t count = enumerateComponents(found, 64, CParticleFX::sTypeIndex, false);
    uint32_t live = 0;
    for (uint32_t i = 0; i < count && i < 64; ++i)
        live += found[i]->isPendingDestroy() ? 0 : 1;
    return live;
}

// Describes the one actor of the scene; the name has to stay the same as the one SetUp passes to
// spawnStandard.
Kiv::Testing::TestActor pointActor()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Point";
    return actor;
}

// Holds one capture point on an actor of the local player's team, with a hand-filled record. The
// tests add the plaque themselves, so each decides whether and when setUp runs and what the record
// holds by then.
class CapturePlaque : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // Skipping here also skips the test body, but TearDown still runs, which is why it checks
        // mpActor for null.
        if (CCapturePointRep::sTypeIndex == kNoTypeIndex || CParticleFX::sTypeIndex == kNoTypeIndex)
            GTEST_SKIP() << "no client classes in this world";
        // The array has no initialiser, so the zeroing gives every field not set below a known
        // value. It also leaves the kNoRegionEffect byte at 0, the case in which setUp creates an
        // effect.
        std::memset(mRecord, 0, sizeof mRecord);
        setF32(Layout::kAmountToCapture, 4.0f);
        setF32(Layout::kRegionSize, -1.0f);
        mpActor = mScene.spawnStandard("Point", {3.0f, 0.0f, -2.0f});
        ASSERT_NE(mpActor, nullptr);
        // The actor and local player 0 share team 1, so in the tests a capturing team of 1 means
        // the local side and 2 an enemy.
        mpActor->mTeam = 1;
        ActorHelpers::setLocalPlayerTeam(0, 1);
        mpPoint = componentAs<CCapturePoint>(createComponent(mpActor, CCapturePoint::sTypeIndex));
        ASSERT_NE(mpPoint, nullptr);
        // The point keeps a pointer into the fixture, so the record must outlive it. TearDown
        // frees the actor before the fixture's members are destroyed.
        mpPoint->mpDefinition = mRecord;
    }
    void TearDown() override
    {
        if (mpActor)
            freeComponentNow(mpActor);
        ActorHelpers::clearLocalPlayers();
    }
    // Copying the bytes writes a float at any byte offset without treating the byte array as a
    // float object.
    void setF32(uint32_t offset, float value) { std::memcpy(mRecord + offset, &value, sizeof value); }
    CCapturePointRep* addRep()
    {
        return componentAs<CCapturePointRep>(createComponent(mpPoint, CCapturePointRep::sTypeIndex));
    }
    // Writes the point's state directly instead of simulating a capture; the plaque sees it at the
    // next update call.
    void capture(uint8_t team, float progress)
    {
        mpPoint->mCapturingTeam = team;
        mpPoint->mProgress = progress;
    }

    Kiv::Testing::ActorScene mScene{{pointActor()}, Kiv::Testing::SceneRole{nullptr, Kiv::Solvane::GameRole::kHost}};
    // Raw bytes standing in for a design record, addressed by the Layout offsets; the alignment
    // lets 8-byte fields be read in place.
    alignas(8) uint8_t mRecord[Layout::kSize];
    CActor* mpActor = nullptr;
    CCapturePoint* mpPoint = nullptr;
    GameWorldView mView;
    Kiv::Composite::Node mLayer;
};

TEST(CapturePlaqueAlpha, TheFractionBecomesAByteClampedToItsRange)
{
    const struct {
        float mFraction;
        uint8_t mAlpha;
    } cases[] = {
        {0.125f, 31}, {0.5f, 127}, {1.0f, 255}, {1.5f, 255}, {0.0f, 0}, {-0.5f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCapturePointRep::alphaOf(c.mFraction), c.mAlpha) << c.mFraction;
}

TEST_F(CapturePlaque, TheTeamsChooseKindAndTintAndTheLocalHoldHidesThePlaque)
{
    CCapturePointRep* rep = addRep();
    ASSERT_NE(rep, nullptr);
    // Counted after the plaque is created but before setUp, so that the difference of one is due
    // to setUp alone.
    const uint32_t before = liveEffects();
    rep->setUp(mRecord, &mView, &mLayer);
    EXPECT_EQ(rep->mPlaque.mpParent, &mLayer) << "the plaque joins the layer";
    CParticleFX* effect = rep->regionEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(liveEffects(), before + 1);
    EXPECT_EQ(effect->GeometryItem::layer(), 0u);
    EXPECT_EQ(rep->mOffset.y, 4.0f);

    struct Step {
        const char* mName;
        uint8_t mTeam;
        float mProgress;
        bool mShown;
        uint8_t mKind; // 0: unchanged
        uint32_t mColour;
    };
    // The order matters, as each step starts from the state the last one left. The top colour byte
    // is the alpha of progress over the capture time of 4: 0.5 / 4 = 0.125 gives 31, or 0x1f,
    // while 4 / 4 and 6 / 4 both give 0xff. The last step still expects kind 3 because hiding the
    // plaque leaves its kind alone.
    const Step steps[] = {
        // The local team (1) holds the point and nobody captures: hidden.
        {"held", CCapturePoint::kNoTeam, 0.0f, false, 0, 0x00ffffffu},
        {"an enemy starts", 2, 0.5f, true, 5, 0x1f0050bdu},
        {"the local team takes over", 1, 4.0f, true, 3, 0xfff2b21eu},
        {"beyond the capture time", 1, 6.0f, true, 3, 0xfff2b21eu},
        {"released again", CCapturePoint::kNoTeam, 0.0f, false, 3, 0x00ffffffu},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mName);
        capture(step.mTeam, step.mProgress);
        // Called directly, so exactly one update lies between the new state and the checks.
        CCapturePointRep::update(rep);
        EXPECT_EQ(rep->mbShown != 0, step.mShown);
        EXPECT_EQ(rep->mPlaque.hasFlag(Kiv::Composite::kNodeVisible), step.mShown);
        if (step.mKind) {
            EXPECT_EQ(rep->mPlaque.getState(), step.mKind);
        }
        // The effect is checked in hidden steps too, where it stays alive but turns white with
        // zero alpha.
        EXPECT_EQ(effect->colour(), step.mColour);
    }

    // The plaque takes its effect along: no region effect stays behind.
    freeComponentNow(rep);
    // From here on the effect pointer must not be used, since the plaque's destruction has claimed
    // the effect.
    mScene.advance(0.1f);
    EXPECT_EQ(liveEffects(), before);
    EXPECT_EQ(mLayer.mpFirstChild, nullptr) << "the plaque has left the layer";
}

// The bar's full width stands for the capture time alone, whatever other
// layers the bar's style has (the drawn half is the capture-plaques golden).
TEST_F(CapturePlaque, TheBarsTotalIsTheCaptureTime)
{
    CCapturePointRep* rep = addRep();
    ASSERT_NE(rep, nullptr);
    rep->setUp(mRecord, &mView, &mLayer);
    const Kiv::UI::PlaqueBar* bar = rep->mPlaque.row(0);
    ASSERT_NE(bar, nullptr);
    // The expected 4 is the kAmountToCapture value SetUp wrote into the record.
    EXPECT_FLOAT_EQ(bar->total(), 4.0f);
    freeComponentNow(rep);
}

TEST_F(CapturePlaque, ARecordWithoutARegionEffectSpawnsNoneAndStillUpdates)
{
    // Must be written before setUp, which decides from the record whether to create the effect.
    mRecord[Layout::kNoRegionEffect] = 1;
    CCapturePointRep* rep = addRep();
    ASSERT_NE(rep, nullptr);
    const uint32_t before = liveEffects();
    rep->setUp(mRecord, &mView, &mLayer);
    EXPECT_EQ(rep->regionEffect(), nullptr);
    EXPECT_EQ(liveEffects(), before);
    capture(2, 1.0f);
    CCapturePointRep::update(rep);
    // Reaching kind 5 shows that update passes over the missing effect and still handles the
    // plaque.
    EXPECT_EQ(rep->mPlaque.getState(), 5);
    EXPECT_FALSE(rep->mPlaque.hasFlag(Kiv::Composite::kNodeActive)) << "no camera in the view";
}

TEST_F(CapturePlaque, WithoutSetUpOrCameraThePlaqueIsNotOnScreen)
{
    CCapturePointRep* rep = addRep();
    ASSERT_NE(rep, nullptr);
    capture(2, 1.0f);
    CCapturePointRep::update(rep);
    EXPECT_FALSE(rep->mPlaque.hasFlag(Kiv::Composite::kNodeActive)) << "never set up: no projection";
    EXPECT_EQ(rep->mPlaque.getState(), 5) << "the rest runs";

    // A view without a camera projects nothing either.
    rep->setUp(mRecord, &mView, nullptr);
    CCapturePointRep::update(rep);
    EXPECT_FALSE(rep->mPlaque.hasFlag(Kiv::Composite::kNodeActive));

    // With a camera the plaque stands where the camera projects the point
    // raised by its offset, and is on screen exactly when that succeeds.
    auto* camera = componentAs<CCamera>(spawnComponent(CCamera::sTypeIndex, nullptr));
    ASSERT_NE(camera, nullptr);
    mView.mCamera.set(camera);
    CCapturePointRep::update(rep);
    const Kiv::Math::Vector2 size = mView.getSize();
    Kiv::Math::Vector3 expected{0.0f, 0.0f, 0.0f};
    // The point is the actor's position (3, 0, -2) raised by the offset of 4. Negative sizes are
    // raised to 0 first, because converting a negative float to an unsigned integer is undefined.
    const bool projected = camera->worldToScreen(expected, {3.0f, 4.0f, -2.0f}, uint32_t(std::max(size.x, 0.0f)),
                                                 uint32_t(std::max(size.y, 0.0f)));
    EXPECT_EQ(rep->mPlaque.hasFlag(Kiv::Composite::kNodeActive), projected);
    if (projected) {
        // Exact equality is intended: both sides come from the same projection with the same
        // input.
        EXPECT_EQ(rep->mPlaque.mPosition.x, expected.x);
        EXPECT_EQ(rep->mPlaque.mPosition.y, expected.y);
    }
    // The view lets go of the camera before it is freed, so it does not keep a pointer to a dead
    // component.
    mView.mCamera.set(nullptr);
    freeComponentNow(camera);
}

} // namespace
} // namespace Kiv::Gameplay
