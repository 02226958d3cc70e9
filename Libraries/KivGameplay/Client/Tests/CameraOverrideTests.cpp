#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Camera/Easing.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// The standard equations at t/d = 0, 0.25, 0.5 and 1 with b = 1, c = 2 and
// d = 2, worked out apart from the code.
struct EasingCase {
    uint32_t index;
    const char* name;
    float expected[4];
};

const EasingCase kEasingCases[] = {
    {0, "instant", {2.0f, 2.0f, 2.0f, 2.0f}},
    {1, "linear", {1.0f, 1.5f, 2.0f, 3.0f}},
    {2, "quadIn", {1.0f, 1.125f, 1.5f, 3.0f}},
    {3, "quadOut", {1.0f, 1.875f, 2.5f, 3.0f}},
    {4, "quadInOut", {1.0f, 1.25f, 2.0f, 3.0f}},
    {5, "cubicIn", {1.0f, 1.03125f, 1.25f, 3.0f}},
    {6, "cubicOut", {1.0f, 2.15625f, 2.75f, 3.0f}},
    {7, "cubicInOut", {1.0f, 1.125f, 2.0f, 3.0f}},
    {8, "quartIn", {1.0f, 1.0078125f, 1.125f, 3.0f}},
    {9, "quartOut", {1.0f, 2.3671875f, 2.875f, 3.0f}},
    {10, "quartInOut", {1.0f, 1.0625f, 2.0f, 3.0f}},
    {11, "quintIn", {1.0f, 1.0019531f, 1.0625f, 3.0f}},
    {12, "quintOut", {1.0f, 2.5253906f, 2.9375f, 3.0f}},
    {13, "quintInOut", {1.0f, 1.03125f, 2.0f, 3.0f}},
    {14, "sineIn", {1.0f, 1.1522409f, 1.5857864f, 3.0f}},
    {15, "sineOut", {1.0f, 1.7653669f, 2.4142136f, 3.0f}},
    {16, "sineInOut", {1.0f, 1.2928932f, 2.0f, 3.0f}},
    {17, "expoIn", {1.0019531f, 1.0110485f, 1.0625f, 3.0f}}, // no special case at 0
    {18, "expoOut", {1.0f, 2.6464466f, 2.9375f, 2.9980469f}},
    {19, "expoInOut", {1.0f, 1.03125f, 2.0f, 3.0f}},
    {20, "circIn", {1.0f, 1.0635083f, 1.2679492f, 3.0f}},
    {21, "circOut", {1.0f, 2.3228757f, 2.7320508f, 3.0f}},
    {22, "circInOut", {1.0f, 1.1339746f, 2.0f, 3.0f}},
    {23, "backOut", {1.0f, 2.6348194f, 3.175395f, 3.0f}},
};

TEST(EasingTest, EveryFunctionFollowsItsStandardEquation)
{
    static_assert(std::size(kEasingCases) == Easing::kCount);
    const float times[4] = {0.0f, 0.5f, 1.0f, 2.0f};
    for (const EasingCase& c : kEasingCases)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(Easing::apply(c.index, times[i], 1.0f, 2.0f, 2.0f), c.expected[i], 2e-5f)
                << c.name << " at t/d " << times[i] / 2.0f;
    // Past the table the weight is linear.
    for (uint32_t index : {24u, 25u, 0xffffffffu})
        EXPECT_FLOAT_EQ(Easing::apply(index, 0.5f, 0.0f, 1.0f, 2.0f), 0.25f) << index;
}

TEST(EasingTest, AnglesBlendAlongTheShorterArc)
{
    struct Case {
        float from, to, weight, expected;
    };
    const Case cases[] = {
        {350.0f, 10.0f, 0.5f, 0.0f},   {350.0f, 10.0f, 0.25f, 355.0f}, {10.0f, 350.0f, 0.5f, 0.0f},
        {0.0f, 180.0f, 0.5f, 90.0f},   {180.0f, 0.0f, 0.5f, 270.0f},   {-90.0f, 90.0f, 0.5f, 0.0f},
        {720.0f, 30.0f, 1.0f, 30.0f},  {45.0f, 45.0f, 0.7f, 45.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(blendDegrees(c.from, c.to, c.weight), c.expected, 1e-4f) << c.from << " -> " << c.to;
}

CameraKeyframe keyframe(float time, uint8_t flags, uint32_t easing = Easing::kLinear)
{
    CameraKeyframe k;
    k.mTime = time;
    k.mFlags = flags;
    k.mEasing = easing;
    return k;
}

void registerCameraScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

Kiv::Testing::TestActor holder()
{
    Kiv::Testing::TestActor actor;
    actor.name = "CameraHolder";
    return actor;
}

class CameraOverrideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpActor = mScene.spawnStandard("CameraHolder");
        ASSERT_NE(mpActor, nullptr);
        // The world clock starts away from 0: a start time of 0 reads as
        // not started.
        advance(10.0f);
    }
    CCameraOverride* make()
    {
        auto* override = static_cast<CCameraOverride*>(createComponent(mpActor, CCameraOverride::sTypeIndex));
        EXPECT_NE(override, nullptr);
        return override;
    }
    static void advance(float seconds)
    {
        static uint64_t frame = 1;
        const auto ms = uint64_t(seconds * 1000.0f);
        beginWorldFrame(ms, ms, ++frame, seconds, seconds);
    }
    static CameraKeyframe evaluated(const CCameraOverride& override)
    {
        CameraKeyframe out;
        out.mFlags = 0;
        override.evaluate(out);
        return out;
    }

    Kiv::Testing::ActorScene mScene{{holder()}, &registerCameraScene};
    CActor* mpActor = nullptr;
};

TEST_F(CameraOverrideTest, StartsAndFinishesByTheClockTheStopFlagAndTheKeyframes)
{
    CCameraOverride* override = make();
    ASSERT_NE(override, nullptr);
    EXPECT_EQ(override->mPriority, 2);
    EXPECT_EQ(override->mTransitionKind, 2);
    EXPECT_EQ(override->mBase.mEasing, Easing::kLinear);
    EXPECT_EQ(override->getFollowPosition(), nullptr);
    EXPECT_EQ(override->getOffsetOrigin(), nullptr);
    EXPECT_EQ(override->getAngles(), nullptr);
    EXPECT_EQ(override->getDistance(), nullptr);

    // Never started: not finished even with the stop flag.
    override->stop();
    EXPECT_FALSE(override->isFinished());

    // No keyframes: no blend-in, and evaluate writes nothing.
    override->mbStop = 0;
    override->begin(CameraKeyframe{});
    EXPECT_EQ(override->mBlendInTime, 0.0f);
    EXPECT_EQ(override->mStartTime, getWorldTime());
    EXPECT_FALSE(override->isFinished()) << "a duration of 0 runs until stopped";
    EXPECT_EQ(evaluated(*override).mFlags, 0);
    override->stop();
    EXPECT_TRUE(override->isFinished());

    // A duration: finished once it has passed.
    CCameraOverride* timed = make();
    const CameraKeyframe frames[] = {keyframe(0.5f, CameraKeyframe::kDistance), keyframe(2.0f, CameraKeyframe::kDistance)};
    timed->addKeyframes(frames, 0);
    EXPECT_TRUE(timed->mKeyframes.empty());
    timed->addKeyframes(frames, 2);
    timed->addKeyframes(frames, 1); // an earlier time keeps the duration
    EXPECT_EQ(timed->mKeyframes.size(), 3u);
    EXPECT_EQ(timed->mDuration, 2.0f);
    timed->begin(CameraKeyframe{});
    advance(1.5f);
    EXPECT_FALSE(timed->isFinished());
    // A little past the end: the float world clock may already be far from
    // 0 when this runs after other tests.
    advance(0.501f);
    EXPECT_TRUE(timed->isFinished());
}

TEST_F(CameraOverrideTest, TheFirstKeyframesEasingDecidesTheBlendIn)
{
    struct Case {
        uint32_t easing;
        float blendIn;
    };
    for (const Case c : {Case{Easing::kInstant, 0.0f}, Case{Easing::kLinear, 1.0f}, Case{Easing::kCubicOut, 1.0f},
                         Case{Easing::kBackOut, 1.0f}}) {
        CCameraOverride* override = make();
        const CameraKeyframe first = keyframe(0.0f, CameraKeyframe::kDistance, c.easing);
        override->addKeyframes(&first, 1);
        override->begin(CameraKeyframe{});
        EXPECT_EQ(override->mBlendInTime, c.blendIn) << c.easing;
    }
}

TEST_F(CameraOverrideTest, EvaluationBlendsEachChannelBetweenItsOwnKeyframes)
{
    CCameraOverride* override = make();
    CameraKeyframe base;
    base.mPosition = {1.0f, 2.0f, 3.0f};
    base.mOffset = {-1.0f, 0.0f, 0.0f};
    base.mAngles = {350.0f, 0.0f};
    base.mDistance = 8.0f;
    base.mFieldOfView = 30.0f;

    // An instant first keyframe: no blend-in. Distance at 0 and 2 (the
    // second quadratic in), angles at 2 (linear), field of view at 1 and
    // again 0.5 ms later; position and offset nowhere.
    CameraKeyframe frames[5] = {keyframe(0.0f, CameraKeyframe::kDistance, Easing::kInstant),
                                keyframe(1.0f, CameraKeyframe::kFieldOfView),
                                keyframe(1.0005f, CameraKeyframe::kFieldOfView),
                                keyframe(2.0f, CameraKeyframe::kDistance, Easing::kQuadIn),
                                keyframe(2.0f, CameraKeyframe::kAngles)};
    frames[0].mDistance = 10.0f;
    frames[1].mFieldOfView = 40.0f;
    frames[2].mFieldOfView = 60.0f;
    frames[3].mDistance = 20.0f;
    frames[4].mAngles = {10.0f, 180.0f};
    override->addKeyframes(frames, 5);
    override->begin(base);
    ASSERT_EQ(override->mBlendInTime, 0.0f);

    struct Step {
        float advance;
        float distance, yaw, pitch, fieldOfView;
    };
    const Step steps[] = {
        // e = 0: the distance keyframe lies at the base's time: it snaps.
        {0.0f, 10.0f, 350.0f, 0.0f, 30.0f},
        // e = 0.5: distance towards 20 (quadratic, weight 0.0625); angles
        // 350 -> 10 at a quarter: 355; 0 -> 180 at a quarter: 45; field of
        // view half way 30 -> 40.
        {0.5f, 10.625f, 355.0f, 45.0f, 35.0f},
        // e = 1: the angles half way, through 0 and through 90.
        {0.5f, 12.5f, 0.0f, 90.0f, 40.0f},
        // e = 1.0002: the field of view heads for a keyframe 0.5 ms after the
        // one before it: it snaps to 60 instead of blending.
        {0.0002f, 12.501f, 0.002f, 90.018f, 60.0f},
        // Past the end every channel holds its last value.
        {1.4998f, 20.0f, 10.0f, 180.0f, 60.0f},
    };
    for (const Step& s : steps) {
        advance(s.advance);
        const CameraKeyframe out = evaluated(*override);
        const float e = getWorldTime() - override->mStartTime;
        EXPECT_EQ(out.mFlags, CameraKeyframe::kAllChannels) << e;
        EXPECT_NEAR(out.mDistance, s.distance, 1e-4f) << e;
        EXPECT_NEAR(out.mAngles.x, s.yaw, 1e-3f) << e;
        EXPECT_NEAR(out.mAngles.y, s.pitch, 1e-3f) << e;
        EXPECT_NEAR(out.mFieldOfView, s.fieldOfView, 1e-4f) << e;
        // Channels no keyframe sets report the base.
        EXPECT_EQ(out.mPosition.x, 1.0f);
        EXPECT_EQ(out.mPosition.z, 3.0f);
        EXPECT_EQ(out.mOffset.x, -1.0f);
    }
}

TEST_F(CameraOverrideTest, TheBlendInFadesFromTheBaseOverOneSecondWithTheFirstEasing)
{
    struct Case {
        uint32_t easing;
        float at;       // seconds after begin
        float expected; // distance
    };
    // Base 0, one keyframe at 0 with distance 100: the channel is 100 from
    // the start, and the blend-in takes it from the base.
    const Case cases[] = {
        {Easing::kLinear, 0.25f, 25.0f},   {Easing::kLinear, 0.5f, 50.0f}, {Easing::kQuadIn, 0.5f, 25.0f},
        {Easing::kLinear, 1.0f, 100.0f},   {Easing::kLinear, 3.0f, 100.0f},
        {24, 0.5f, 50.0f}, // past the table: linear
    };
    for (const Case& c : cases) {
        CCameraOverride* override = make();
        CameraKeyframe only = keyframe(0.0f, CameraKeyframe::kDistance, c.easing);
        only.mDistance = 100.0f;
        override->addKeyframes(&only, 1);
        override->begin(CameraKeyframe{});
        advance(c.at);
        EXPECT_NEAR(evaluated(*override).mDistance, c.expected, 1e-3f) << c.easing << " at " << c.at;
        override->destroy(kDestroyNow);
    }
}

TEST(CameraKeyframeTest, TheRecordReadsTheWireBytesInPlace)
{
    uint8_t bytes[80] = {};
    const float time = 1.5f, fov = 42.0f, position[3] = {1, 2, 3}, angles[2] = {90, 10}, distance = 7.0f;
    const uint32_t easing = 5;
    std::memcpy(bytes + 0, &time, 4);
    std::memcpy(bytes + 8, &easing, 4);
    std::memcpy(bytes + 12, &fov, 4);
    std::memcpy(bytes + 24, position, 12);
    std::memcpy(bytes + 48, angles, 8);
    std::memcpy(bytes + 56, &distance, 4);
    bytes[72] = CameraKeyframe::kPosition | CameraKeyframe::kAngles;
    CameraKeyframe k;
    std::memcpy(&k, bytes, sizeof(k));
    EXPECT_EQ(k.mTime, 1.5f);
    EXPECT_EQ(k.mEasing, 5u);
    EXPECT_EQ(k.mFieldOfView, 42.0f);
    EXPECT_EQ(k.mPosition.z, 3.0f);
    EXPECT_EQ(k.mAngles.x, 90.0f);
    EXPECT_EQ(k.mDistance, 7.0f);
    EXPECT_EQ(k.mFlags, CameraKeyframe::kPosition | CameraKeyframe::kAngles);
}

} // namespace
