// The GrimVelk axe fighter's movement attacks as the game registers their
// elements: the jump's leap, its untouchable time, its waits and the
// boomerang it queues.
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

class GrimVelkAxeMovesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }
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
TEST_F(GrimVelkAxeMovesTest, TheJumpLandsOnItsPointAndQueuesTheThrow)
{
    const auto floatOf = [](const G::TypedValue32& value) {
        return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : 0.0f;
    };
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
