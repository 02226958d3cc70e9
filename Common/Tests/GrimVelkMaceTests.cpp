// The GrimVelk mace fighter's slam and batter-down as the game registers
// their elements: the slam's cone warned and struck from one record, the
// blobs by tier (each gate on its own, one shot a blob), and the blobs'
// scatter around the target point.
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Mace.h"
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
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/DesignImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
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

uint32_t gDrawState = 0;
int seededDraw()
{
    gDrawState = gDrawState * 1103515245u + 12345u;
    return int((gDrawState >> 1) & 0x7fffffff);
}

// Over 10,000 draws each scatter stays within its reach of the target, at
// the target's height, and a second draw of 0 (k = 0) puts the point on
// the target itself.
TEST(GrimVelkMaceScatter, EachScatterStaysWithinItsReachAndCanReachTheCentre)
{
    const struct {
        const char* mpName;
        float base, span, reach;
    } cases[] = {{"near", 1.0f, 3.0f, 4.0f}, {"far", 3.5f, 2.0f, 5.5f}, {"middle", 2.0f, 3.0f, 5.0f},
                 {"close", 0.5f, 2.0f, 2.5f}};
    const Vector3 target{3.0f, 1.5f, -2.0f};
    gDrawState = 0x3ace;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        float farthest = 0.0f;
        for (int i = 0; i < 10000; ++i) {
            const Vector3 p =
                GrimVelkMace::scatterPoint(target, c.base, c.span, seededDraw(), seededDraw(), seededDraw());
            ASSERT_FLOAT_EQ(p.y, target.y);
            farthest = std::max(farthest, std::hypot(p.x - target.x, p.z - target.z));
        }
        EXPECT_LE(farthest, c.reach + 1e-4f);
        EXPECT_GT(farthest, c.reach * 0.9f);
        const Vector3 centre = GrimVelkMace::scatterPoint(target, c.base, c.span, 12345, 0, 0x7fffffff);
        EXPECT_NEAR(std::hypot(centre.x - target.x, centre.z - target.z), 0.0f, 1e-3f);
    }
}

class GrimVelkMaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kiv::Testing::DesignImage image;
        const uint32_t at = image.record(96);
        image.text(at + AreaEffectBuffs::AoeLayout::kElementBuff, "Buff_AOE_Ooze_Zone_Expanding");
        image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultDamage, 6.0f);
        image.symbol(at, "AOE", GrimVelkMace::kBlobZone);
        ASSERT_TRUE(image.load());
    }
    void TearDown() override { Testing::clearRegistries(); }

    G::CAbility* build(const char* name, const char* tierBuff = nullptr)
    {
        G::CActor* fighter = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        if (!fighter)
            return nullptr;
        if (tierBuff)
            mWorld.grant(fighter, tierBuff, 1);
        for (const G::AbilityDefinitionRecord& record : GrimVelkMace::links().mAbilities)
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

    Testing::ContentWorld mWorld;
};

TEST_F(GrimVelkMaceTest, TheSlamWarnsAndStrikesOneConeForEight)
{
    G::CAbility* slam = build(GrimVelkMace::kSlam);
    ASSERT_NE(slam, nullptr);
    const auto lists = all<G::AB_BehaviorList>(slam->mTimeline);
    ASSERT_EQ(lists.size(), 2u);
    const auto warnings = all<G::AB_ApplyBuff>(lists[0]->mList);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0]->mParams.mBuff.constant(), hashFnv1a("Buff_AbilityWarningIndicator_Cone120"));
    const auto placements = all<G::AB_If>(lists[1]->mList);
    ASSERT_EQ(placements.size(), 1u);
    const auto selects = all<G::AB_SelectActorsFromFilter>(placements[0]->mParams.mThen);
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_FLOAT_EQ(constantFloat(selects[0]->mParams.mRadius), 4.0f);
    EXPECT_FLOAT_EQ(constantFloat(selects[0]->mParams.mConeAngle), 120.0f);
    const auto deals = all<AB_DealDamage>(lists[1]->mList);
    ASSERT_EQ(deals.size(), 1u);
    EXPECT_FLOAT_EQ(constantFloat(deals[0]->mParams.mAmount), 8.0f);
    float total = 0.0f;
    for (G::AB_Time* wait : all<G::AB_Time>(slam->mTimeline))
        total += constantFloat(wait->mDuration.mValue);
    EXPECT_NEAR(total, 1.2f, 1e-5f);
}

TEST_F(GrimVelkMaceTest, TheBatterDownThrowsOneShotPerBlobByTier)
{
    const struct {
        const char* mpTier;
        bool taken[3]; // champion, veteran, common
    } tiers[] = {{nullptr, {false, false, true}},
                 {"Buff_ActorScaling_NonElite", {false, false, true}},
                 {"Buff_ActorScaling_Elite1", {false, true, false}},
                 {"Buff_ActorScaling_Elite2", {true, false, false}}};
    const size_t blobs[3] = {5, 3, 1};
    for (const auto& t : tiers) {
        SCOPED_TRACE(t.mpTier ? t.mpTier : "no tier buff");
        G::CAbility* batter = build(GrimVelkMace::kBatterDown, t.mpTier);
        ASSERT_NE(batter, nullptr);
        const auto branches = all<G::AB_If>(batter->mTimeline);
        ASSERT_EQ(branches.size(), 4u); // the cast sound, then the three tiers
        for (size_t tier = 0; tier < 3; ++tier) {
            G::AB_If* branch = branches[1 + tier];
            EXPECT_EQ(holds(branch->mParams.mpCondition, batter), t.taken[tier]) << tier;
            const auto pairs = all<G::AB_BehaviorList>(branch->mParams.mThen);
            ASSERT_EQ(pairs.size(), 2 * blobs[tier]);
            for (size_t i = 0; i < pairs.size(); i += 2) {
                // A locator on the mesh within 4, then its blob: the marker
                // for 0.3 s, one shot landing as the zone strikes.
                const auto spawns = all<G::AB_SpawnActor>(pairs[i]->mList);
                ASSERT_EQ(spawns.size(), 1u);
                EXPECT_TRUE(spawns[0]->mParams.hasFlag(G::kSpawnRequireNavMesh));
                EXPECT_FLOAT_EQ(spawns[0]->mParams.mNavRadius, 4.0f);
                const auto shots = all<G::AB_ShootProjectile>(pairs[i + 1]->mList);
                ASSERT_EQ(shots.size(), 1u);
                EXPECT_EQ(shots[0]->mParams.mShot.constant(), hashFnv1a("GrimVelks_Ooze_Shot_Low"));
                EXPECT_FLOAT_EQ(constantFloat(shots[0]->mParams.mRadius), 1.9f);
                const float flight = constantFloat(shots[0]->mParams.mHeight);
                EXPECT_GE(flight, 1.0f - 1e-5f);
                EXPECT_LT(flight, 1.2f);
            }
        }
    }
}

} // namespace
} // namespace Kiv::Solvane
