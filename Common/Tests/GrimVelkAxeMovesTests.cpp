// The GrimVelk axe fighter's movement and area attacks as the game
// registers their elements: the jump's leap, its untouchable time, its
// waits and the boomerang it queues; the grenade's tiers; the spiral's
// pulses and the strike it queues; the rush, its rider marker and the jump
// it queues.
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/DesignImage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

class GrimVelkAxeMovesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The ooze zone record, as the shipped data has it.
        Kiv::Testing::DesignImage image;
        const uint32_t at = image.record(96);
        image.text(at + AreaEffectBuffs::AoeLayout::kElementBuff, "Buff_AOE_Ooze_Zone_Expanding");
        image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultDamage, 6.0f);
        image.symbol(at, "AOE", GrimVelkAxe::kSpiralZone);
        ASSERT_TRUE(image.load());
    }
    void TearDown() override { Testing::clearRegistries(); }

    G::CAbility* build(const char* name)
    {
        G::CActor* fighter = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        if (!fighter)
            return nullptr;
        for (const G::AbilityDefinitionRecord& record : GrimVelkAxe::links().mAbilities)
            if (std::string(record.mpName) == name) {
                G::CAbility* built = mWorld.addAbility(fighter, hashFnv1a(name));
                if (built)
                    record.mpBuilder(built);
                return built;
            }
        return nullptr;
    }

    Testing::ContentWorld mWorld;
};

// The axe jump: intangible and without plaque for 0.9 s, the leap 1.0
// short of the target point in 0.8 s (scaled), then the boomerang queued at
// the nearest unmarked enemy within 10 unless it is already queued, and
// nothing queued without one; its scaled waits come to 2.0 s.
template <class Element>
std::vector<const Element*> all(const G::Timeline& list)
{
    std::vector<const Element*> found;
    for (const G::TimelineElement* e = list.mpFirst; e; e = e->mpNext)
        if (const auto* typed = dynamic_cast<const Element*>(e))
            found.push_back(typed);
    return found;
}

float floatOf(const G::TypedValue32& value)
{
    return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : 0.0f;
}

// The waits of a list: the scaled and the fixed seconds.
std::pair<float, float> waits(const G::Timeline& list)
{
    std::pair<float, float> seconds{0.0f, 0.0f};
    for (const G::AB_Time* time : all<G::AB_Time>(list))
        (time->mDuration.mFactor.kind() == G::kValueNone ? seconds.second : seconds.first) +=
            floatOf(time->mDuration.mValue);
    return seconds;
}

// The follow-up a chain queues behind its selection test: only with a
// target actor, at the nearest unmarked enemy within the range, never twice.
void expectFollowUp(const G::Timeline& list, const char* ability, float range)
{
    const auto branches = all<G::AB_If>(list);
    ASSERT_EQ(branches.size(), 1u);
    EXPECT_EQ(branches[0]->mParams.mElse.count(), 0u);
    const auto queues = all<G::AB_QueueAbility>(branches[0]->mParams.mThen);
    ASSERT_EQ(queues.size(), 1u);
    EXPECT_EQ(queues[0]->mParams.mAbility, hashFnv1a(ability));
    EXPECT_EQ(floatOf(queues[0]->mParams.mRange), range);
    EXPECT_EQ(queues[0]->mParams.mFlags[0], 1);
    EXPECT_EQ(queues[0]->mParams.mFlags[5], 1);
    EXPECT_EQ(queues[0]->mParams.mFallback, 2u);
}

// The spiral: a scaled 0.8 s wind-up, 18 pulses of a fixed 0.2 s and a
// 0.4 s pause; each pulse refreshes the spin look with 4.0 and the
// projection scale and lobs one blob, all of one drawn size; the leaping
// strike follows within 12.
TEST_F(GrimVelkAxeMovesTest, TheSpiralPulsesEighteenTimesAndQueuesTheStrike)
{
    G::CAbility* spiral = build(GrimVelkAxe::kSludgeSpiral);
    ASSERT_NE(spiral, nullptr);
    EXPECT_EQ(spiral->mTimeline.count(), 169u);
    const auto [scaled, fixed] = waits(spiral->mTimeline);
    EXPECT_NEAR(scaled, 0.8f, 1e-5f);
    EXPECT_NEAR(fixed, 18 * 0.2f + 0.4f, 1e-4f);
    size_t looks = 0;
    for (const G::AB_ApplyBuff* apply : all<G::AB_ApplyBuff>(spiral->mTimeline))
        if (apply->mParams.mBuff.constant() == hashFnv1a(GrimVelkAxe::kSpinVfx)) {
            ++looks;
            EXPECT_EQ(floatOf(apply->mParams.mFloatParam1), 4.0f);
            EXPECT_NE(apply->mParams.mFloatParam2.kind(), G::kValueConstant);
            EXPECT_EQ(apply->mParams.mbTrackApplied, 1);
        }
    EXPECT_EQ(looks, 18u);
    std::vector<float> sizes;
    for (const G::AB_BehaviorList* list : all<G::AB_BehaviorList>(spiral->mTimeline))
        for (const G::TimelineElement* e = list->mList.mpFirst; e; e = e->mpNext)
            if (const auto* shoot = dynamic_cast<const G::AB_ShootProjectile*>(e))
                sizes.push_back(floatOf(shoot->mParams.mRadius));
    ASSERT_EQ(sizes.size(), 18u);
    for (const float size : sizes) {
        EXPECT_EQ(size, sizes[0]);
        EXPECT_GE(size, 1.615f);
        EXPECT_LT(size, 2.185f);
    }
    const auto follows = all<G::AB_Dash>(spiral->mTimeline);
    ASSERT_EQ(follows.size(), 1u);
    EXPECT_EQ(follows[0]->mParams.mDestinationMode, G::DashParams::kFollowActor);
    EXPECT_EQ(floatOf(follows[0]->mParams.mRate), 3.6f);
    expectFollowUp(spiral->mTimeline, GrimVelkAxe::kLeapingStrike, 12.0f);
}

// The rush: 13 ahead at 16.25 scaled by the attack-time scale, the rider
// marker on for a fixed 0.8 s before the projectile is launched, a wait
// for the move's end, the marker taken off, then the jump within 15.
TEST_F(GrimVelkAxeMovesTest, TheRushRidesItsMarkerAndQueuesTheJump)
{
    G::CAbility* rush = build(GrimVelkAxe::kOozeRush);
    ASSERT_NE(rush, nullptr);
    std::vector<const G::TimelineElement*> root;
    for (const G::TimelineElement* e = rush->mTimeline.mpFirst; e; e = e->mpNext)
        root.push_back(e);
    ASSERT_EQ(root.size(), 27u);
    const auto* rider = dynamic_cast<const G::AB_ApplyBuff*>(root[13]);
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->mParams.mBuff.constant(), hashFnv1a("Buff_SelfProjectileMarker"));
    EXPECT_EQ(floatOf(rider->mParams.mDuration), 0.8f);
    const auto* ride = dynamic_cast<const G::AB_ShootProjectile*>(root[14]);
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(ride->mParams.mShot.constant(), 0x82466c87u);
    EXPECT_EQ(ride->mParams.mAimMode, G::ShootProjectileParams::kAimTowardAbilityTarget);
    const auto* dash = dynamic_cast<const G::AB_Dash*>(root[17]);
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(dash->mParams.mDestinationMode, G::DashParams::kCallbackDirection);
    EXPECT_EQ(floatOf(dash->mParams.mDistance), 13.0f);
    EXPECT_EQ(floatOf(dash->mParams.mRate), 16.25f);
    EXPECT_EQ(floatOf(dash->mParams.mMaximumDistance), 13.0f);
    EXPECT_NE(dash->mParams.mRateScale.kind(), G::kValueConstant);
    const auto* arrived = dynamic_cast<const G::AB_DelayUntil*>(root[19]);
    ASSERT_NE(arrived, nullptr);
    EXPECT_TRUE(arrived->mbWaitForMovement);
    const auto [scaled, fixed] = waits(rush->mTimeline);
    EXPECT_NEAR(scaled, 0.2f + 0.5f + 0.1f + 0.6f, 1e-5f);
    EXPECT_EQ(fixed, 0.0f);
    expectFollowUp(rush->mTimeline, "Axe_Jump", 15.0f);
}

TEST_F(GrimVelkAxeMovesTest, TheJumpLandsOnItsPointAndQueuesTheThrow)
{
    G::CAbility* built = build("Axe_Jump");
    ASSERT_NE(built, nullptr);
    std::vector<const G::TimelineElement*> root;
    for (const G::TimelineElement* e = built->mTimeline.mpFirst; e; e = e->mpNext)
        root.push_back(e);
    ASSERT_EQ(root.size(), 20u);
    const auto* dash = dynamic_cast<const G::AB_Dash*>(root[12]);
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(floatOf(dash->mParams.mDistance), -1.0f);
    EXPECT_EQ(floatOf(dash->mParams.mRate), 0.8f);
    EXPECT_NE(dash->mParams.mRateScale.kind(), G::kValueConstant);
    std::vector<float> untouchable;
    float seconds = 0.0f;
    for (const G::TimelineElement* e : root) {
        if (const auto* apply = dynamic_cast<const G::AB_ApplyBuff*>(e))
            if (apply->mParams.mBuff.constant() != hashFnv1a("Buff_IncreaseStance"))
                untouchable.push_back(floatOf(apply->mParams.mDuration));
        if (const auto* time = dynamic_cast<const G::AB_Time*>(e)) {
            EXPECT_NE(time->mDuration.mFactor.kind(), G::kValueNone);
            seconds += floatOf(time->mDuration.mValue);
        }
    }
    EXPECT_EQ(untouchable, (std::vector<float>{0.9f, 0.9f}));
    EXPECT_NEAR(seconds, 2.0f, 1e-5f);
    const auto* queue = dynamic_cast<const G::AB_QueueAbility*>(root[17]);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->mParams.mAbility, 0x9746b2d8u);
    EXPECT_EQ(floatOf(queue->mParams.mRange), 10.0f);
    EXPECT_EQ(queue->mParams.mFlags[0], 1);
    EXPECT_EQ(queue->mParams.mFlags[5], 1);
    EXPECT_EQ(queue->mParams.mFallback, 2u);
}

// The grenade's zones by tier: the common size drawn in [1.615, 2.185),
// the elite sizes fixed, all grown by Projection; the warning shortened by
// Pacing; the elite shots at 0.95 of their size.
TEST(GrimVelkGrenadeTiers, SizesAndTimesFollowTheDrawAndTheModifiers)
{
    const struct {
        const char* mpName;
        int32_t mDraw;
        bool mbProjection;
        bool mbPacing;
        float mCommon;
        float mVeteran;
        float mChampion;
        float mWarning;
    } cases[] = {
        {"draw 0", 0, false, false, 1.615f, 2.1f, 2.3f, 0.7f},
        {"the largest draw", 2147483647, false, false, 2.185f, 2.1f, 2.3f, 0.7f},
        {"Projection", 0, true, false, 2.0995f, 2.73f, 2.99f, 0.7f},
        {"Pacing", 1073741824, false, true, 1.9f, 2.1f, 2.3f, 0.56f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const GrimVelkAxe::GrenadeTiers tiers = GrimVelkAxe::grenadeTiers(c.mDraw, c.mbProjection, c.mbPacing);
        const float sizes[3] = {c.mCommon, c.mVeteran, c.mChampion};
        const float lifetimes[3] = {2.0f, 3.0f, 4.0f};
        for (uint32_t tier = 0; tier < 3; ++tier) {
            EXPECT_NEAR(tiers.mTiers[tier].mSize, sizes[tier], 1e-4f);
            EXPECT_FLOAT_EQ(tiers.mTiers[tier].mLifetime, lifetimes[tier]);
            EXPECT_FLOAT_EQ(tiers.mTiers[tier].mWarning, c.mWarning);
            EXPECT_NEAR(tiers.mTiers[tier].mShotSize, tier == 0 ? sizes[0] : sizes[tier] * 0.95f, 1e-4f);
        }
    }
}

// The grenade: one lob per tier gate the fighter passes, each a locator at the
// target, its zone marker, the ooze shot at the locator with the shot size
// and the time to the strike, and the cleared selection.
TEST_F(GrimVelkAxeMovesTest, TheGrenadeLobsOneShotPerTierItPasses)
{
    const auto floatOf = [](const G::TypedValue32& value) {
        return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : 0.0f;
    };
    G::CAbility* built = build("Axe_GasGrenade");
    ASSERT_NE(built, nullptr);
    std::vector<const G::AB_If*> branches;
    uint32_t count = 0;
    for (const G::TimelineElement* e = built->mTimeline.mpFirst; e; e = e->mpNext, ++count)
        if (const auto* branch = dynamic_cast<const G::AB_If*>(e))
            branches.push_back(branch);
    EXPECT_EQ(count, 18u);
    ASSERT_EQ(branches.size(), 3u);
    for (const G::AB_If* branch : branches) {
        std::vector<const G::TimelineElement*> lob;
        for (const G::TimelineElement* e = branch->mParams.mThen.mpFirst; e; e = e->mpNext)
            lob.push_back(e);
        ASSERT_EQ(lob.size(), 4u);
        const auto* shoot = dynamic_cast<const G::AB_ShootProjectile*>(lob[2]);
        ASSERT_NE(shoot, nullptr);
        EXPECT_EQ(shoot->mParams.mShot.constant(), hashFnv1a("GrimVelks_Ooze_Shot"));
        EXPECT_EQ(shoot->mParams.mAimMode, G::ShootProjectileParams::kAimAtSelectedPositions);
        EXPECT_GT(floatOf(shoot->mParams.mRadius), 1.5f);
        EXPECT_FLOAT_EQ(floatOf(shoot->mParams.mHeight), 1.0f);
        EXPECT_EQ(branch->mParams.mElse.mpFirst, nullptr);
    }
    G::CActor* fighter = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(fighter, nullptr);
    G::CAbility* owned = mWorld.addAbility(fighter, hashFnv1a("Axe_GasGrenade"));
    ASSERT_NE(owned, nullptr);
    const auto passes = [&](const G::AB_If* branch) {
        G::TimelineContext context;
        context.init(owned, 0.0f);
        return branch->mParams.mpCondition && branch->mParams.mpCondition->evaluate(context);
    };
    const auto gates = [&] {
        return std::vector<bool>({passes(branches[0]), passes(branches[1]), passes(branches[2])});
    };
    // Without a tier buff the fighter counts as common.
    EXPECT_EQ(gates(), std::vector<bool>({true, false, false}));
    mWorld.grant(fighter, "Buff_ActorScaling_NonElite", 1);
    EXPECT_EQ(gates(), std::vector<bool>({true, false, false}));
    // A tier buff replaces the one before it: the veteran throws its own only.
    mWorld.grant(fighter, "Buff_ActorScaling_Elite1", 1);
    EXPECT_EQ(gates(), std::vector<bool>({false, true, false}));
    mWorld.grant(fighter, "Buff_ActorScaling_Elite2", 1);
    EXPECT_EQ(gates(), std::vector<bool>({false, false, true}));
}

} // namespace
} // namespace Kiv::Solvane
