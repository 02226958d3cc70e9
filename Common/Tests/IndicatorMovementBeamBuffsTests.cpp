// The warning indicators, the movement and charge buffs and the beams and
// shields: their value formulas by table, and what their builders assemble
// on a bearer in a host world.
#include "Common/Behaviors/SharedBuffs/AbilityWarningIndicatorBuffs.h"
#include "Common/Behaviors/SharedBuffs/BeamShieldBuffs.h"
#include "Common/Behaviors/SharedBuffs/MovementHealthChargeBuffs.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivBase/Components/Component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Math::Vector3;
using Testing::LifeCycleWorld;
namespace W = AbilityWarningIndicatorBuffs;
namespace B = BeamShieldBuffs;
namespace M = MovementHealthChargeBuffs;

// NaN fails a range test, so it shows which way a formula falls on unusable input: intensity gives
// 1, while lineFade and beamLength give 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- indicator formulas

TEST(IndicatorStyles, StaticSetColourAndSizeBonus)
{
    const int32_t statics[] = {4, 5, 8, 9, 10, 13, 14, 15, 18, 19, 24, 25};
    // The loop runs below zero and past the largest listed style, so unlisted ones such as 6 or 26
    // are checked to be non-static too.
    for (int32_t style = -3; style <= 40; ++style) {
        const bool expected = std::find(std::begin(statics), std::end(statics), style) != std::end(statics);
        EXPECT_EQ(W::isStaticStyle(style), expected) << style;
    }
    // The rows sit where the colour changes: 2 and 5 share one colour, 6 and 10 the next, and 11
    // begins another. At 26 and below zero the colour is the blue of style 0.
    struct Case {
        int32_t style;
        uint32_t rgb;
    } const colours[] = {{0, 0x0000ff}, {1, 0x0000ff}, {2, 0xcc'ff'00}, {5, 0xcc'ff'00}, {6, 0x26'7f'ff},
                         {10, 0x26'7f'ff}, {11, 0xff'33'66}, {16, 0x7f'00'ff}, {20, 0x00'ff'66},
                         {23, 0x73'19'cc}, {26, 0x0000ff}, {-7, 0x0000ff}};
    for (const Case& c : colours)
        EXPECT_EQ(W::styleColour(c.style), c.rgb) << c.style;
    EXPECT_FLOAT_EQ(W::sizeBonus(0, true), 1.0f);
    // The factor 1.3 needs both style 7 and the flag; style 7 without it and style 8 with it stay
    // at 1.
    EXPECT_FLOAT_EQ(W::sizeBonus(7, true), 1.3f);
    EXPECT_FLOAT_EQ(W::sizeBonus(7, false), 1.0f);
    EXPECT_FLOAT_EQ(W::sizeBonus(8, true), 1.0f);
}

TEST(IndicatorValues, IntensityOnlyStrictlyBetweenZeroAndOne)
{
    // Values strictly inside the range pass through and the rest become full intensity, so zero
    // gives 1 and not an invisible indicator.
    const float cases[][2] = {{0.5f, 0.5f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-0.5f, 1.0f},
                              {kNaN, 1.0f}, {0.999f, 0.999f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(W::intensity(c[0]), c[1]) << c[0];
}

TEST(IndicatorValues, GrowthAndPercentEndAtOneForNoOrPassedDuration)
{
    // Growth starts at a quarter and rises linearly: 1 s of 2 s gives 0.25 + 0.75 × 0.5 = 0.625,
    // while percent is the plain ratio 0.5. Both stop at 1, and a zero or negative duration gives
    // 1 at once, so the duration has to be tested before dividing by it.
    struct Case {
        float duration, elapsed, growth, percent;
    } const cases[] = {
        {2.0f, 0.0f, 0.25f, 0.0f}, {2.0f, 1.0f, 0.625f, 0.5f}, {2.0f, 2.0f, 1.0f, 1.0f},
        {2.0f, 2.5f, 1.0f, 1.0f},  {0.0f, 0.3f, 1.0f, 1.0f},   {-1.0f, 0.3f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(W::growth(c.duration, c.elapsed), c.growth) << c.duration << " " << c.elapsed;
        EXPECT_FLOAT_EQ(W::percent(c.duration, c.elapsed), c.percent) << c.duration << " " << c.elapsed;
    }
    // The delayed form counts from the delay.
    EXPECT_FLOAT_EQ(W::delayedGrowth(3.0f, 1.0f, 1.0f), 0.25f);
    // The delay is taken off both times: (2 - 1) / (3 - 1) = 0.5, which gives the same 0.625 as
    // the undelayed halfway point.
    EXPECT_FLOAT_EQ(W::delayedGrowth(3.0f, 2.0f, 1.0f), 0.625f);
    // A duration equal to the delay leaves no time to grow, so the result is 1 although 0.5 s is
    // still before the delay.
    EXPECT_FLOAT_EQ(W::delayedGrowth(1.0f, 0.5f, 1.0f), 1.0f);
}

TEST(IndicatorValues, FadesRiseOverTheFirstMomentsAndFallAtTheEnd)
{
    // Circle flash: nothing before the delay, up over 0.12 s after it.
    EXPECT_FLOAT_EQ(W::flashFade(2.0f, 0.5f, 0.5f), 0.0f);
    EXPECT_NEAR(W::flashFade(2.0f, 0.56f, 0.5f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(W::flashFade(2.0f, 1.0f, 0.5f), 1.0f);
    // The fall is measured from the end: 0.06 s left of 0.12 s gives one half. Past the end the
    // value is held at 0 and does not go negative.
    EXPECT_NEAR(W::flashFade(2.0f, 1.94f, 0.5f), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(W::flashFade(2.0f, 2.5f, 0.5f), 0.0f);
    // Line: up over 0.08 s, down over the last 0.08 s.
    EXPECT_FLOAT_EQ(W::lineFade(1.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(W::lineFade(1.0f, 0.04f), 0.5f);
    EXPECT_FLOAT_EQ(W::lineFade(1.0f, 0.5f), 1.0f);
    EXPECT_NEAR(W::lineFade(1.0f, 0.96f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(W::lineFade(1.0f, kNaN), 0.0f);
}

TEST(IndicatorValues, PulseIsATriangleOfQuarterSeconds)
{
    EXPECT_FLOAT_EQ(W::pulse(0.0f), 0.7f);
    // The wave climbs from 0.7 by 0.3 per second to 0.736 at 0.12 s and then falls back. At 0.18 s
    // it is 0.06 s short of the 0.24 s period, so it equals the value at 0.06 s.
    EXPECT_FLOAT_EQ(W::pulse(0.12f), 0.7f + 0.3f * 0.12f);
    EXPECT_NEAR(W::pulse(0.18f), 0.7f + 0.3f * 0.06f, 1e-6f);
    EXPECT_NEAR(W::pulse(0.24f + 0.06f), W::pulse(0.06f), 1e-5f);
    // Halving the intensity halves the alpha.
    EXPECT_FLOAT_EQ(W::growingAlpha(1.0f, 0.5f, 1.0f, 1.0f), 0.5f * W::growingAlpha(1.0f, 1.0f, 1.0f, 1.0f));
    // The ratio above would hold at any scale; this pins the absolute one.
    EXPECT_FLOAT_EQ(W::growingAlpha(1.0f, 1.0f, 1.0f, 1.0f), 235.0f);
}

// ---- beam and shield formulas

TEST(BeamValues, SweepOverTheDurationOrAtARate)
{
    // Style 6 interpolates from start to end and stops there. Style 7 reads the end as degrees per
    // second, so 3 s at 90 gives 270 and the duration does not hold it back. Style 0 fits the rate
    // as well: 5 + 10 × 0.5 = 10, where interpolation would give 7.5. With a duration of 0, style
    // 1 stays at its start angle.
    struct Case {
        int32_t style;
        float start, end, elapsed, duration, angle;
    } const cases[] = {
        {6, 0.0f, 90.0f, 1.0f, 2.0f, 45.0f}, {6, 0.0f, 90.0f, 3.0f, 2.0f, 90.0f},
        {7, 0.0f, 90.0f, 1.0f, 2.0f, 90.0f}, {7, 0.0f, 90.0f, 3.0f, 2.0f, 270.0f},
        {1, 10.0f, 20.0f, 1.0f, 0.0f, 10.0f}, {12, -30.0f, 30.0f, 0.5f, 1.0f, 0.0f},
        {0, 5.0f, 10.0f, 0.5f, 1.0f, 10.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(B::sweepAngle(c.style, c.start, c.end, c.elapsed, c.duration), c.angle) << c.style;
}

TEST(BeamValues, DirectionLengthAndAlpha)
{
    // The height is dropped and the rest is turned in the floor plane: 90 degrees takes +X to +Z.
    const Vector3 turned = B::beamDirection({1.0f, 0.7f, 0.0f}, 90.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(turned.y, 0.0f);
    // A vertical input has nothing left without its height. The result is then +X with the angle
    // ignored, as 45 degrees would have given about 0.71 on both axes.
    const Vector3 fallback = B::beamDirection({0.0f, 1.0f, 0.0f}, 45.0f);
    EXPECT_FLOAT_EQ(fallback.x, 1.0f);
    EXPECT_FLOAT_EQ(fallback.z, 0.0f);

    // The second argument is the distance at which the beam is cut, and a negative one leaves the
    // full range. A range of 0 or NaN gives a beam of no length.
    EXPECT_FLOAT_EQ(B::beamLength(10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(B::beamLength(10.0f, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(B::beamLength(0.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(B::beamLength(kNaN, 3.0f), 0.0f);

    EXPECT_FLOAT_EQ(B::beamAlpha(6, 0.0f, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(B::beamAlpha(2, 0.0f, 0.1f), 0.0f);
    EXPECT_NEAR(B::beamAlpha(2, 1.0f, 0.15f), 0.3f + 0.7f * 0.15f, 1e-6f);

    EXPECT_STREQ(B::beamStyle(12).mpOriginJoint, "HeadBeamOrigin");
    EXPECT_FLOAT_EQ(B::beamStyle(12).mDamageOffset, 2.6f);
    EXPECT_FLOAT_EQ(B::beamStyle(8).mDamageOffset, 0.0f);
    EXPECT_FALSE(B::beamStyle(99).mbLive);
}

TEST(ShieldValues, FrontalHitsAndTheBlink)
{
    // The second vector is the way the hit travels, so a frontal hit runs against the facing.
    // Lengths are divided out: {0.6, 0, -1} gives -1 / 1.166 = -0.86, below the -0.5 limit, and
    // {1, 0, -0.5} gives -0.5 / 1.118 = -0.45, just above it.
    const Vector3 facing{0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(B::hitFromFront(facing, {0.0f, 0.0f, -1.0f}));
    EXPECT_TRUE(B::hitFromFront(facing, {0.6f, 0.0f, -1.0f}));
    EXPECT_FALSE(B::hitFromFront(facing, {1.0f, 0.0f, -0.5f})) << "dot above -0.5";
    EXPECT_FALSE(B::hitFromFront(facing, {0.0f, 0.0f, 1.0f})) << "from behind";
    EXPECT_FALSE(B::hitFromFront(facing, {0.0f, 0.0f, 0.0f}));

    // The arguments are the current time and the time of the last hit. A last hit at -0.6 is
    // already 0.6 s old at time zero, the age at which the final case below has stopped blinking.
    // In between, the shield is lit at 0.05 s, dark at 0.12 s and lit again at 0.17 s.
    EXPECT_FALSE(B::shieldFlashing(0.0f, -0.6f)) << "never struck";
    EXPECT_TRUE(B::shieldFlashing(1.05f, 1.0f));
    EXPECT_FALSE(B::shieldFlashing(1.12f, 1.0f));
    EXPECT_TRUE(B::shieldFlashing(1.17f, 1.0f));
    EXPECT_FALSE(B::shieldFlashing(1.6f, 1.0f));
}

// ---- health cost

TEST(HealthCost, UpgradesSoftenTheCost)
{
    // The base is -0.67, and the first unit of the second count adds 0.2 while later ones add
    // 0.05: (0, 3) gives -0.67 + 0.2 + 2 × 0.05 = -0.37. A count of 0 must add nothing, not a
    // negative step.
    struct Case {
        int32_t a, b;
        float expected;
    } const cases[] = {{0, 0, -0.67f}, {2, 0, 0.1f * 2 - 0.67f}, {0, 1, 0.2f - 0.67f}, {0, 3, 0.2f + 0.05f * 2 - 0.67f},
                       {1, 2, 0.1f + 0.2f + 0.05f - 0.67f}};
    for (const Case& c : cases)
        EXPECT_NEAR(M::healthCost(c.a, c.b, 0.1f, 0.2f, 0.05f), c.expected, 1e-6f) << c.a << " " << c.b;
}

// ---- built on a bearer

std::vector<Kiv::Gameplay::BuffScript*> operationsOf(CBuff* buff)
{
    // The tests index the result, so it keeps the list order. A null buff gives an empty vector,
    // just like a buff that built nothing.
    std::vector<Kiv::Gameplay::BuffScript*> out;
    for (Kiv::Gameplay::BuffScript* op = buff ? buff->mpFirstOperation : nullptr; op; op = op->mpNext)
        out.push_back(op);
    return out;
}

// The world is built as a member before SetUp runs, so SetUp can only ask whether that worked; its
// fatal assertion keeps the test body from running on a broken world. Tests then spawn a bearer,
// put a buff on it through apply() and inspect what the builder assembled.
class SharedBuffWorld : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }

    static Kiv::Testing::TestActor plain(const char* name)
    {
        Kiv::Testing::TestActor actor;
        actor.name = name;
        return actor;
    }

    // The actor is both source and target, and the instance is looked up by name afterwards. It
    // may be null, which callers test directly or through the operation count.
    CBuff* apply(CActor* actor, const char* buff, float duration, float f1, float f2, float f3, int32_t i1,
                 int32_t i2 = 0, int32_t i3 = 0)
    {
        using namespace Kiv::Gameplay;
        // The third integer goes in ahead of the duration, apart from the other two at the end.
        // Numeric types convert silently here, so swapped arguments would still compile.
        ActionApplyBuff action(ActorReference{actor}, ActorReference{actor}, hashFnv1a(buff), 0, i3, 0, 0, duration,
                               1, f1, f2, f3, i1, i2);
        action.execute(false);
        return LifeCycleWorld::buffOf(actor, buff);
    }

    static std::vector<std::string> ownBuffs()
    {
        // The two origin glows are listed although no test applies them: the beam puts its glow on
        // the bearer itself.
        return {"Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Line",
                "Buff_AbilityWarningIndicator_Cone", "Buff_AbilityWarningIndicator_Cone_Allies",
                "Buff_AbilityWarningIndicator_Cone120", "Buff_SelfSlow", "Buff_SelfSpeed",
                "Buff_Shimmering_Enemy_Pacing", "Buff_RefundSpecialIfCanceledEarly", "Buff_BeamStandard",
                "Buff_BeamStandard_OriginFX", "Buff_BeamStandard_OriginFX_Warning", "Buff_Quellsyn_ShieldForward"};
    }

    LifeCycleWorld mWorld{{plain("Caster"), plain("Ally")}, ownBuffs()};
};

// The enemy indicators build nothing for team 1, while the allies' cone does build for it. On the
// circle, static style 4 gets one operation where style 0 gets two.
TEST_F(SharedBuffWorld, IndicatorOperationsFollowTeamAndStyle)
{
    struct Case {
        const char* buff;
        uint8_t team;
        int32_t style;
        size_t operations;
    } const cases[] = {
        {"Buff_AbilityWarningIndicator", 2, 0, 2},     {"Buff_AbilityWarningIndicator", 2, 4, 1},
        {"Buff_AbilityWarningIndicator", 1, 0, 0},     {"Buff_AbilityWarningIndicator_Line", 2, 10, 1},
        {"Buff_AbilityWarningIndicator_Line", 1, 3, 0}, {"Buff_AbilityWarningIndicator_Cone", 1, 0, 0},
        {"Buff_AbilityWarningIndicator_Cone120", 1, 0, 0}, {"Buff_AbilityWarningIndicator_Cone120", 3, 0, 1},
        {"Buff_AbilityWarningIndicator_Cone_Allies", 1, 0, 2},
    };
    for (const Case& c : cases) {
        CActor* bearer = mWorld.spawn("Caster", {0.0f, 0.0f, 0.0f}, c.team);
        ASSERT_NE(bearer, nullptr);
        CBuff* buff = apply(bearer, c.buff, 2.0f, 3.0f, 0.5f, 0.0f, c.style);
        // A null buff would also count 0 operations, so this separates a buff that built nothing
        // from one that was not applied.
        ASSERT_NE(buff, nullptr) << c.buff;
        EXPECT_EQ(operationsOf(buff).size(), c.operations) << c.buff << " team " << int(c.team) << " style " << c.style;
    }
}

TEST_F(SharedBuffWorld, LineStyleTenDrawsOneEffectAndOthersTwo)
{
    CActor* bearer = mWorld.spawn("Caster", {0.0f, 0.0f, 0.0f}, 2);
    // Looks at the first operation and gives 0 when there is none, so a missing buff shows as a
    // wrong count and not as a crash.
    auto blocks = [](CBuff* buff) {
        auto ops = operationsOf(buff);
        return ops.empty() ? 0u : ops.front()->mBlocks.mCount;
    };
    EXPECT_EQ(blocks(apply(bearer, "Buff_AbilityWarningIndicator_Line", 2.0f, 5.0f, 0.0f, 1.0f, 10)), 1u);
    CActor* other = mWorld.spawn("Caster", {1.0f, 0.0f, 0.0f}, 2);
    EXPECT_EQ(blocks(apply(other, "Buff_AbilityWarningIndicator_Line", 2.0f, 5.0f, 0.0f, 1.0f, 0)), 2u);
}

TEST_F(SharedBuffWorld, AlliesConeDestroysItsBearerWhenItEnds)
{
    CActor* bearer = mWorld.spawn("Ally", {0.0f, 0.0f, 0.0f}, 1);
    Kiv::Gameplay::ActorReference reference{bearer};
    // The id is kept because the bearer's pointer must not be used once the bearer is destroyed.
    const uint64_t id = Kiv::Gameplay::actorGuidOf(reference);
    ASSERT_NE(apply(bearer, "Buff_AbilityWarningIndicator_Cone_Allies", 0.5f, 3.0f, 0.0f, 60.0f, 0), nullptr);
    mWorld.run(0.3f);
    EXPECT_NE(Kiv::Gameplay::findActorByGuid(id), nullptr);
    // 0.3 + 0.5 = 0.8 s is past the 0.5 s duration; the check at 0.3 s shows that the bearer does
    // not go early.
    mWorld.run(0.5f);
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr);
}

TEST_F(SharedBuffWorld, MovementBuffsHoldTheirChangeOnTheSpeedChannel)
{
    // SelfSlow negates its amount and SelfSpeed keeps it, with the integer 1 switching to mode 1
    // and slot 0. The pacing buff ignores both inputs: given 9.0 and 1 it still holds 0.2. The
    // -0.0 row passes for either sign of zero, since they compare equal.
    struct Case {
        const char* buff;
        float f1;
        int32_t i1;
        uint32_t mode;
        uint32_t slot;
        float value;
    } const cases[] = {
        {"Buff_SelfSlow", 0.3f, 0, 0, 1, -0.3f},   {"Buff_SelfSlow", 0.0f, 0, 0, 1, -0.0f},
        {"Buff_SelfSpeed", 0.4f, 0, 0, 1, 0.4f},   {"Buff_SelfSpeed", 6.0f, 1, 1, 0, 6.0f},
        {"Buff_Shimmering_Enemy_Pacing", 9.0f, 1, 0, 1, 0.2f},
    };
    for (const Case& c : cases) {
        CActor* bearer = mWorld.spawn("Caster", {0.0f, 0.0f, 0.0f}, 2);
        CBuff* buff = apply(bearer, c.buff, -1.0f, c.f1, 0.0f, 0.0f, c.i1);
        auto ops = operationsOf(buff);
        ASSERT_EQ(ops.size(), 1u) << c.buff;
        auto* block = dynamic_cast<Kiv::Gameplay::BB_ModifyAttribute*>(ops[0]->mBlocks.mpFirst);
        ASSERT_NE(block, nullptr) << c.buff;
        EXPECT_EQ(block->mParams.mAttributeIndex, 2);
        EXPECT_EQ(block->mParams.mMode, c.mode) << c.buff;
        EXPECT_EQ(block->mParams.mSlot, c.slot) << c.buff;
        float value = 0.0f;
        // The constant comes back as raw 32-bit data, so its bits are copied into a float; a
        // numeric conversion would give another value.
        const uint32_t bits = block->mParams.mValue.constant();
        std::memcpy(&value, &bits, sizeof value);
        EXPECT_FLOAT_EQ(value, c.value) << c.buff;
    }
}

TEST_F(SharedBuffWorld, RefundEndsOnTheDamageMomentWithoutRefunding)
{
    CActor* hero = mWorld.spawn("Caster", {0.0f, 0.0f, 0.0f}, 1);
    CBuff* buff = apply(hero, "Buff_RefundSpecialIfCanceledEarly", -1.0f, 0.0f, 0.0f, 0.0f, 0);
    auto ops = operationsOf(buff);
    ASSERT_EQ(ops.size(), 2u);
    auto* dash = dynamic_cast<Kiv::Gameplay::AbilityActivateTrigger*>(ops[0]->mpFirstTrigger);
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(dash->mAbilityHash, hashFnv1a("dash"));
    auto* refund = dynamic_cast<Kiv::Gameplay::BB_ModifyAbilityCharge*>(ops[0]->mBlocks.mpFirst);
    ASSERT_NE(refund, nullptr);
    EXPECT_EQ(refund->mParams.mAbility, 0xd940d530u);
    EXPECT_EQ(refund->mParams.mMode, 1);
    EXPECT_EQ(ops[0]->mBlocks.mCount, 2u);

    buff->raiseEvent(hashFnv1a("SpecialAbility_DamageTrigger"), 0, true);
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::stacks(hero, "Buff_RefundSpecialIfCanceledEarly"), 0);
}

TEST_F(SharedBuffWorld, BeamBuildsDamageOnlyWithDamage)
{
    CActor* caster = mWorld.spawn("Caster", {0.0f, 0.0f, 0.0f}, 2);
    // The first float is the damage: at 0 the beam has two operations, at 20 a third. Damage comes
    // last, which is why the next test finds it at index 2.
    EXPECT_EQ(operationsOf(apply(caster, "Buff_BeamStandard", 2.0f, 0.0f, 10.0f, 90.0f, 6)).size(), 2u);
    CActor* other = mWorld.spawn("Caster", {3.0f, 0.0f, 0.0f}, 2);
    CBuff* burning = apply(other, "Buff_BeamStandard", 2.0f, 20.0f, 10.0f, 90.0f, 6);
    auto ops = operationsOf(burning);
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[2]->mBlocks.mCount, 3u);
    // The held glow is the live one for style 6, with the style passed on.
    CBuff* glow = LifeCycleWorld::buffOf(other, "Buff_BeamStandard_OriginFX");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getIntParam1(), 6);
    EXPECT_EQ(LifeCycleWorld::buffOf(other, "Buff_BeamStandard_OriginFX_Warning"), nullptr);
}

// The beam's damage reaches along the beam and no further: a beam cut
// shorter than its damage offset (a wall close ahead) hits nothing past its
// end, and a beam of no length hits nobody.
TEST_F(SharedBuffWorld, BeamDamageStopsWhereTheBeamEnds)
{
    constexpr uint64_t kLive = Kiv::Gameplay::ActorQuery::kStateFlag5 | Kiv::Gameplay::ActorQuery::kStateFlag17;
    struct Case {
        int32_t style;
        float range;
        float targetDistance;
        uint32_t hits;
    } const cases[] = {
        {12, 6.0f, 4.0f, 1}, // a thick beam with its 2.6 offset reaches a target inside its range
        {12, 1.0f, 2.2f, 0}, // cut to 1.0: nothing between its end and its offset
        {12, 1.0f, 0.6f, 1}, // but what stands inside the short beam is hit
        {6, 5.0f, 3.0f, 1},  {6, 2.0f, 3.0f, 0}, {6, 0.0f, 0.3f, 0},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // 50 is far beyond the longest range of 6, so actors from earlier rows stay out of reach.
        x += 50.0f; // each case on its own stretch of floor
        CActor* caster = mWorld.spawn("Caster", {x, 0.0f, 0.0f}, 2);
        CActor* target = mWorld.spawn("Ally", {x, 0.0f, c.targetDistance}, 1);
        ASSERT_NE(caster, nullptr);
        ASSERT_NE(target, nullptr);
        for (CActor* actor : {caster, target})
            Kiv::Gameplay::Component::setFlags(actor, kLive, true);
        CBuff* beam = apply(caster, "Buff_BeamStandard", 2.0f, 20.0f, c.range, 0.0f, c.style);
        ASSERT_NE(beam, nullptr);
        auto ops = operationsOf(beam);
        ASSERT_EQ(ops.size(), 3u);
        auto* select = dynamic_cast<Kiv::Gameplay::BB_SelectActorsFromFilter*>(ops[2]->mBlocks.mpFirst);
        ASSERT_NE(select, nullptr);
        Kiv::Gameplay::EvalContext context;
        // The filter is run by hand, without waiting for the beam to deal damage, so the context
        // has to be bound to the beam first.
        context.init(beam);
        const uint32_t hits = Kiv::Gameplay::selectActorsFromFilter(select->mParams, context, caster, caster,
                                                                    caster->getPosition(), caster->getForward());
        EXPECT_EQ(hits, c.hits) << "style " << c.style << " range " << c.range << " target at "
                                << c.targetDistance;
    }
}

} // namespace
} // namespace Kiv::Solvane
