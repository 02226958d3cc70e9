// The GrimVelk polearm fighter's attacks as the game registers their
// elements: the leaping strike's leap and its per-tier circles (each tier's
// gate on its own, so a fighter of both elite tiers strikes twice), and the
// two swings' cones, damage, timings and the Champion's own swing sound.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Polearm.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

float constantFloat(const G::TypedValue32& value)
{
    return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : -1.0f;
}

template <class Element>
std::vector<Element*> all(const G::Timeline& list)
{
    std::vector<Element*> found;
    for (G::TimelineElement* e = list.mpFirst; e; e = e->mpNext)
        if (auto* typed = dynamic_cast<Element*>(e))
            found.push_back(typed);
    return found;
}

class GrimVelkPolearmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
    }
    void TearDown() override { Testing::clearRegistries(); }

    G::CAbility* build(const char* name, std::initializer_list<const char*> tierBuffs = {})
    {
        G::CActor* fighter = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        if (!fighter)
            return nullptr;
        for (const char* buff : tierBuffs)
            mWorld.grant(fighter, buff, 1);
        for (const G::AbilityDefinitionRecord& record : GrimVelkPolearm::links())
            if (std::string(record.mpName) == name) {
                G::CAbility* built = mWorld.addAbility(fighter, hashFnv1a(name));
                if (built)
                    record.mpBuilder(built);
                return built;
            }
        return nullptr;
    }

    static bool holds(G::BlockCondition* condition, G::CAbility* ability)
    {
        if (!condition)
            return false;
        G::TimelineContext context;
        context.init(ability, 0.0f);
        return condition->evaluate(context);
    }

    // The scaled waits in order, and where the first element of the kind
    // stands (the sum of the waits before it).
    static float waitsBefore(const G::Timeline& list, const G::TimelineElement* stop)
    {
        float total = 0.0f;
        for (G::TimelineElement* e = list.mpFirst; e && e != stop; e = e->mpNext)
            if (auto* wait = dynamic_cast<G::AB_Time*>(e))
                total += constantFloat(wait->mDuration.mValue);
        return total;
    }

    Testing::ContentWorld mWorld;
};

TEST_F(GrimVelkPolearmTest, TheLeapReachesFifteenInAFifthOfASecondAndEachTierStrikesItsCircle)
{
    G::CAbility* strike = build(GrimVelkPolearm::kLeapingStrike);
    ASSERT_NE(strike, nullptr);
    const auto dashes = all<G::AB_Dash>(strike->mTimeline);
    ASSERT_EQ(dashes.size(), 1u);
    const G::DashParams& leap = dashes[0]->mParams;
    EXPECT_EQ(leap.mDestinationMode, G::DashParams::kCallbackPoint);
    EXPECT_FLOAT_EQ(constantFloat(leap.mDistance), -1.125f);
    EXPECT_EQ(leap.mRateMode, G::DashParams::kRateDuration);
    EXPECT_FLOAT_EQ(constantFloat(leap.mRate), 0.2f);
    EXPECT_TRUE(leap.mRateScale.isSet());
    EXPECT_FLOAT_EQ(constantFloat(leap.mMaximumDistance), 15.0f);
    EXPECT_EQ(leap.mbWideWallCheck, 1);
    // Leap at 0.7, warning from 0.9, hit at 1.6, end at 2.8 (times the scale).
    EXPECT_NEAR(waitsBefore(strike->mTimeline, dashes[0]), 0.7f, 1e-5f);
    EXPECT_NEAR(waitsBefore(strike->mTimeline, nullptr), 2.8f, 1e-5f);

    // Six branches: three warnings, then three hits, 1.6 s in.
    const auto branches = all<G::AB_If>(strike->mTimeline);
    ASSERT_EQ(branches.size(), 6u);
    EXPECT_NEAR(waitsBefore(strike->mTimeline, branches[0]), 0.9f, 1e-5f);
    EXPECT_NEAR(waitsBefore(strike->mTimeline, branches[3]), 1.6f, 1e-5f);
    for (uint32_t tier = 0; tier < 3; ++tier) {
        SCOPED_TRACE(tier);
        const auto lists = all<G::AB_BehaviorList>(branches[3 + tier]->mParams.mThen);
        ASSERT_EQ(lists.size(), 1u);
        const auto selects = all<G::AB_SelectActorsFromFilter>(lists[0]->mList);
        const auto deals = all<AB_DealDamage>(lists[0]->mList);
        ASSERT_EQ(selects.size(), 1u);
        ASSERT_EQ(deals.size(), 1u);
        EXPECT_FLOAT_EQ(constantFloat(selects[0]->mParams.mRadius), GrimVelkPolearm::kStrikes[tier].mRadius);
        EXPECT_EQ(selects[0]->mParams.mOriginLocator, hashFnv1a("Leap_Attack_Impact"));
        EXPECT_FLOAT_EQ(constantFloat(deals[0]->mParams.mAmount), GrimVelkPolearm::kStrikes[tier].mDamage);
        EXPECT_EQ(deals[0]->mParams.mDamageFlags, 0x4002000u);
        EXPECT_EQ(all<G::AB_BehaviorList>(branches[tier]->mParams.mThen).size(), 1u);
    }

    // Which tiers' branches a fighter takes: each gate tests its own tier
    // buff. (A fighter holding both elite buffs does not arise: granting one
    // tier's buff removes the others.)
    const struct {
        std::initializer_list<const char*> buffs;
        bool taken[3];
    } fighters[] = {
        {{}, {true, false, false}},
        {{"Buff_ActorScaling_NonElite"}, {true, false, false}},
        {{"Buff_ActorScaling_Elite1"}, {false, true, false}},
        {{"Buff_ActorScaling_Elite2"}, {false, false, true}},
    };
    for (const auto& f : fighters) {
        G::CAbility* own = build(GrimVelkPolearm::kLeapingStrike, f.buffs);
        ASSERT_NE(own, nullptr);
        const auto gates = all<G::AB_If>(own->mTimeline);
        ASSERT_EQ(gates.size(), 6u);
        for (uint32_t tier = 0; tier < 3; ++tier) {
            SCOPED_TRACE(std::to_string(f.buffs.size()) + " buffs, tier " + std::to_string(tier));
            EXPECT_EQ(holds(gates[tier]->mParams.mpCondition, own), f.taken[tier]);
            EXPECT_EQ(holds(gates[3 + tier]->mParams.mpCondition, own), f.taken[tier]);
        }
    }
}

TEST_F(GrimVelkPolearmTest, TheSwingsStrikeTheirConesForSixAtTheirTimes)
{
    const struct {
        const char* mpName;
        float angle;
        float hitAt;
        float endAt;
    } cases[] = {{GrimVelkPolearm::kMeleeLight, 120.0f, 0.5f, 1.6f}, {GrimVelkPolearm::kMeleeHeavy, 60.0f, 0.8f, 2.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        G::CAbility* swing = build(c.mpName);
        ASSERT_NE(swing, nullptr);
        const G::Timeline& list = swing->mTimeline;
        // The warning list, then the hit list: [If of the two placements,
        // deal damage, clear].
        const auto lists = all<G::AB_BehaviorList>(list);
        ASSERT_EQ(lists.size(), 2u);
        EXPECT_NEAR(waitsBefore(list, lists[0]), 0.2f, 1e-5f);
        EXPECT_NEAR(waitsBefore(list, lists[1]), c.hitAt, 1e-5f);
        EXPECT_NEAR(waitsBefore(list, nullptr), c.endAt, 1e-5f);
        const auto placements = all<G::AB_If>(lists[1]->mList);
        ASSERT_EQ(placements.size(), 1u);
        const auto selects = all<G::AB_SelectActorsFromFilter>(placements[0]->mParams.mThen);
        ASSERT_EQ(selects.size(), 1u);
        EXPECT_FLOAT_EQ(constantFloat(selects[0]->mParams.mRadius), 5.0f);
        EXPECT_FLOAT_EQ(constantFloat(selects[0]->mParams.mConeAngle), c.angle);
        const auto deals = all<AB_DealDamage>(lists[1]->mList);
        ASSERT_EQ(deals.size(), 1u);
        EXPECT_FLOAT_EQ(constantFloat(deals[0]->mParams.mAmount), 6.0f);
        EXPECT_EQ(deals[0]->mParams.mDamageFlags, 0x2000u);

        // The swing sound: the Champion's own, the common one else.
        for (const bool champion : {false, true}) {
            G::CAbility* own =
                build(c.mpName, champion ? std::initializer_list<const char*>{"Buff_ActorScaling_Elite2"}
                                         : std::initializer_list<const char*>{"Buff_ActorScaling_Elite1"});
            ASSERT_NE(own, nullptr);
            const auto branches = all<G::AB_If>(own->mTimeline);
            ASSERT_EQ(branches.size(), 1u);
            EXPECT_EQ(holds(branches[0]->mParams.mpCondition, own), champion);
        }
        // The stance held for the run.
        const auto buffs = all<G::AB_ApplyBuff>(list);
        ASSERT_EQ(buffs.size(), 1u);
        EXPECT_EQ(buffs[0]->mParams.mBuff.constant(), hashFnv1a("Buff_IncreaseStance"));
        EXPECT_EQ(buffs[0]->mParams.mbTrackApplied, 1);
    }
}

} // namespace
} // namespace Kiv::Solvane
