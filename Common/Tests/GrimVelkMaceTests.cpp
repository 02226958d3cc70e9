// The GrimVelk mace fighter's slam and batter-down as the game registers
// their elements: the slam's cone warned and struck from one record, the
// blobs by tier (each gate on its own, one shot a blob), and the blobs'
// scatter around the target point.
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"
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
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/DesignImage.h"
#include "Testing/SeededDraws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace G = Kiv::Gameplay;

// A value that is not a constant gives -1, which none of the checks here expect, so an element
// that computes its number at run time fails the comparison instead of passing as 0.
float constantFloat(const G::TypedValue32& value)
{
    return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : -1.0f;
}

// Walks one list only and keeps its order. Elements nested in a branch or a behavior list are not
// found, so the tests call this again on mThen or mList to go a level deeper.
template <class Element>
std::vector<Element*> all(const G::Timeline& list)
{
    std::vector<Element*> found;
    for (G::TimelineElement* e = list.mpFirst; e; e = e->mpNext)
        if (auto* typed = dynamic_cast<Element*>(e))
            found.push_back(typed);
    return found;
}

using Kiv::Testing::seededDraw;

// Over 10,000 draws each scatter (the mace's four around the target, the
// axe spiral's around the fighter) stays within its reach, at the centre's
// height, and a second draw of 0 (k = 0) puts the point on the centre.
TEST(GrimVelkMaceScatter, EachScatterStaysWithinItsReachAndCanReachTheCentre)
{
    // For the four mace rows the reach is base plus span, such as 3.5 + 2.0 = 5.5 for "far". The
    // spiral function takes neither, so its row leaves them at 0 and gives only the reach.
    const struct {
        const char* mpName;
        float base, span, reach;
        bool spiral;
    } cases[] = {{"near", 1.0f, 3.0f, 4.0f, false},
                 {"far", 3.5f, 2.0f, 5.5f, false},
                 {"middle", 2.0f, 3.0f, 5.0f, false},
                 {"close", 0.5f, 2.0f, 2.5f, false},
                 {"spiral", 0.0f, 0.0f, 10.0f, true}};
    const Vector3 centre{3.0f, 1.5f, -2.0f};
    // A fixed seed repeats the same draws on each run, which keeps the lower bound on the farthest
    // point from failing by chance.
    Kiv::Testing::seedDraws(0x3ace);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const auto point = [&](int32_t w1, int32_t w2, int32_t w3) {
            return c.spiral ? GrimVelkAxe::spiralScatterPoint(centre, w1, w2, w3)
                            : GrimVelkMace::scatterPoint(centre, c.base, c.span, w1, w2, w3);
        };
        float farthest = 0.0f;
        for (int i = 0; i < 10000; ++i) {
            // C++ leaves the order of these three calls open, so a draw may land in a different
            // parameter with another compiler. The checks use only bounds that hold either way.
            const Vector3 p = point(seededDraw(), seededDraw(), seededDraw());
            ASSERT_FLOAT_EQ(p.y, centre.y);
            farthest = std::max(farthest, std::hypot(p.x - centre.x, p.z - centre.z));
        }
        // The two bounds work together: for "near" the farthest point must lie above 3.6 and at
        // most 4.0001. The upper one catches an overshoot, the lower one a scatter that has
        // shrunk.
        EXPECT_LE(farthest, c.reach + 1e-4f);
        EXPECT_GT(farthest, c.reach * 0.9f);
        // The second draw alone brings the distance to zero; the other two are arbitrary and must
        // not move the point off the centre.
        const Vector3 middle = point(12345, 0, 0x7fffffff);
        EXPECT_NEAR(std::hypot(middle.x - centre.x, middle.z - centre.z), 0.0f, 1e-3f);
    }
}

// The whip's dash: toward the hero over the ground, 1.4 short by the 3D
// distance, staying when closer, and always at the fighter's own height
// (a raised floor keeps it on the floor, a hero above pulls it in).
TEST(GrimVelkWhipDash, TheFighterStopsShortOnItsOwnFloor)
{
    // With the hero 4 above and 3 across, the 3D distance is 5, so the dash covers 5 - 1.4 = 3.6
    // over the ground and ends past the hero's 3. In the second row the distance is about 1.12,
    // under 1.4, so the fighter stays. The last row has no direction at all and must still give
    // the start point, not a NaN.
    const struct {
        const char* mpName;
        Vector3 fighter, hero, expected;
    } cases[] = {
        {"ten ahead", {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {8.6f, 0.0f, 0.0f}},
        {"closer than 1.4", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f}},
        {"on a floor at 3", {2.0f, 3.0f, 2.0f}, {2.0f, 3.0f, 7.0f}, {2.0f, 3.0f, 5.6f}},
        {"hero 4 above, 3 across", {0.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 3.0f}, {0.0f, 0.0f, 3.6f}},
        {"on the spot", {1.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const Vector3 at = GrimVelkWhip::dashPoint(c.fighter, c.hero);
        EXPECT_NEAR(at.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-5f);
    }
}

// Builds mace abilities on fresh fighters in a small content world. The zone record has to load
// first, and a failed assertion in SetUp keeps the test body from running.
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
    // Runs even after a failed SetUp, so one test's registrations do not reach the next.
    void TearDown() override { Testing::clearRegistries(); }

    // Adds a new fighter on each call, so a tier buff granted for one case cannot affect another.
    // Returns null when the actor or ability cannot be added or the name is not among the mace's
    // links; callers assert on that before reading the timeline.
    G::CAbility* build(const char* name, const char* tierBuff = nullptr)
    {
        G::CActor* fighter = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        if (!fighter)
            return nullptr;
        // Granted before the builder runs, so the build and the later gate checks see the same
        // tier.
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

    // Evaluates a gate at time 0 for the fighter that owns the ability. A missing condition counts
    // as not passed, so a branch without a gate fails where one is expected to be taken.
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

// The first behavior list holds the warning and the second the strike. The 120 degree select must
// match the cone shown by the warning buff, or players would be hit outside the marked area.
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
    // The selection sits inside the placement branch while the damage stands beside that branch in
    // the same list, hence the different lists searched here and below.
    const auto selects = all<G::AB_SelectActorsFromFilter>(placements[0]->mParams.mThen);
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_FLOAT_EQ(constantFloat(selects[0]->mParams.mRadius), 4.0f);
    EXPECT_FLOAT_EQ(constantFloat(selects[0]->mParams.mConeAngle), 120.0f);
    const auto deals = all<AB_DealDamage>(lists[1]->mList);
    ASSERT_EQ(deals.size(), 1u);
    EXPECT_FLOAT_EQ(constantFloat(deals[0]->mParams.mAmount), 8.0f);
    // Adds the plain durations and ignores any scaling factor, so 1.2 s is the slam's length
    // before attack speed.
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
    // Same order as the tier branches: champion, veteran, common.
    const size_t blobs[3] = {5, 3, 1};
    for (const auto& t : tiers) {
        SCOPED_TRACE(t.mpTier ? t.mpTier : "no tier buff");
        G::CAbility* batter = build(GrimVelkMace::kBatterDown, t.mpTier);
        ASSERT_NE(batter, nullptr);
        const auto branches = all<G::AB_If>(batter->mTimeline);
        ASSERT_EQ(branches.size(), 4u); // the cast sound, then the three tiers
        // The contents of all three branches are checked in every row, taken or not; only the gate
        // result depends on the fighter's buff. Each row expects exactly one gate to pass, so a
        // veteran throws 3 blobs and not 3 + 1.
        for (size_t tier = 0; tier < 3; ++tier) {
            G::AB_If* branch = branches[1 + tier];
            EXPECT_EQ(holds(branch->mParams.mpCondition, batter), t.taken[tier]) << tier;
            const auto pairs = all<G::AB_BehaviorList>(branch->mParams.mThen);
            ASSERT_EQ(pairs.size(), 2 * blobs[tier]);
            // Each blob takes two neighbouring lists, locator first, so the champion's 5 blobs
            // make 10 lists and i runs 0, 2, 4, 6, 8.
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
                // For this shot mHeight carries the flight time in seconds. It may vary from blob
                // to blob within [1.0, 1.2), with a little slack below for float rounding.
                const float flight = constantFloat(shots[0]->mParams.mHeight);
                EXPECT_GE(flight, 1.0f - 1e-5f);
                EXPECT_LT(flight, 1.2f);
            }
        }
    }
}

// The whip: a 0.6 s spin that no attack speed shortens, a search for one
// hero in the hook's cone, and only with one the grab: three 0.6 s marks,
// the 40 units per second dash and 0.3 s of invulnerability.
TEST_F(GrimVelkMaceTest, TheWhipSearchesAtSixTenthsAndGrabsOneHero)
{
    G::CAbility* whip = build(GrimVelkMace::kWhip);
    ASSERT_NE(whip, nullptr);
    EXPECT_EQ(whip->mTimeline.count(), 11u);
    float beforeSearch = 0.0f;
    // Stops at the search, so waits after it do not count toward the 0.6 s. The absent factor on
    // each earlier wait is what keeps attack speed from shortening the spin.
    for (G::TimelineElement* e = whip->mTimeline.mpFirst; e; e = e->mpNext) {
        if (dynamic_cast<G::AB_SelectActorsFromFilter*>(e))
            break;
        if (auto* wait = dynamic_cast<G::AB_Time*>(e)) {
            EXPECT_EQ(wait->mDuration.mFactor.kind(), G::kValueNone);
            beforeSearch += constantFloat(wait->mDuration.mValue);
        }
    }
    EXPECT_NEAR(beforeSearch, 0.6f, 1e-5f);
    const auto selects = all<G::AB_SelectActorsFromFilter>(whip->mTimeline);
    ASSERT_EQ(selects.size(), 1u);
    // Compares the function's address: the cone test is a callback here, not a radius and angle in
    // the parameters as in the slam.
    EXPECT_EQ(selects[0]->mParams.mpfnCircleFilter, &GrimVelkWhip::hookConeFilter);
    EXPECT_EQ(selects[0]->mParams.mMaxCount.constant(), 1u);
    const auto branches = all<G::AB_If>(whip->mTimeline);
    ASSERT_EQ(branches.size(), 1u);
    // The grab lies wholly in the taken side of the branch, and the empty else means a whip that
    // finds no hero does nothing more.
    const G::Timeline& grab = branches[0]->mParams.mThen;
    EXPECT_EQ(grab.count(), 9u);
    EXPECT_EQ(branches[0]->mParams.mElse.count(), 0u);
    std::vector<std::pair<uint32_t, float>> marks;
    for (G::AB_ApplyBuff* apply : all<G::AB_ApplyBuff>(grab))
        marks.emplace_back(apply->mParams.mBuff.constant(), constantFloat(apply->mParams.mDuration));
    const std::vector<std::pair<uint32_t, float>> expected = {
        {hashFnv1a(GrimVelkMace::kWhipPayload), 0.6f},
        {hashFnv1a("BuffMarker_Ability_Common_002_Hook_Target"), 0.6f},
        {hashFnv1a("Buff_LockMovement"), 0.6f},
        {hashFnv1a("Buff_Invulnerability_Duration"), 0.3f}};
    // Compares order, number and durations at once, so an added, dropped or moved buff fails.
    // Exact float equality works because the durations are stored constants, not sums.
    EXPECT_EQ(marks, expected);
    const auto dashes = all<G::AB_Dash>(grab);
    ASSERT_EQ(dashes.size(), 1u);
    EXPECT_EQ(dashes[0]->mParams.mDestinationMode, G::DashParams::kCallbackPoint);
    // In speed mode the rate is units per second, so 40 covers an 8 unit pull in 0.2 s. With no
    // rate scale, attack speed leaves it unchanged.
    EXPECT_EQ(dashes[0]->mParams.mRateMode, G::DashParams::kRateSpeed);
    EXPECT_FLOAT_EQ(constantFloat(dashes[0]->mParams.mRate), 40.0f);
    EXPECT_EQ(dashes[0]->mParams.mRateScale.kind(), G::kValueNone);
}

} // namespace
} // namespace Kiv::Solvane
