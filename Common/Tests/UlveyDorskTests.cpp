// Ulvey Dorsk's definitions: the sixteen names, each ability's length with
// and without a hit, the ricochet count and its clamp, the puck names and
// damage, the lunge's three forms, the random ricochet point at its draw
// ends, and the searches (no "Buff_Marker_DoNotTarget" actor, none of this
// hero's ricochet marks).
#include "Common/Behaviors/HeroBehaviors/Abilities_UlveyDorsk.h"
#include "Common/Tests/HeroKitWorld.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/LogCapture.h"

#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Kiv::Solvane::Testing::HeroKitWorld;

namespace {

// Checks one hero's linked definitions and the helper functions behind them. The fixture links the
// definitions before the kit world is set up, and the tests built on it place enemies and grant
// buffs by name, then ask a filter, value or condition function about those actors. The tests of
// plain arithmetic (ricochet count, puck names, damage, random point) use no fixture and no world.
// The last test runs a buff's builder directly and walks the blocks it produced, without playing
// an ability.
class UlveyDorskTest : public HeroKitWorld {
protected:
    void SetUp() override
    {
        // The definitions are linked before the base class sets up its world, so they can already
        // be found by name when it does.
        UlveyDorsk::linkDefinitions();
        HeroKitWorld::SetUp();
    }
};

} // namespace

TEST_F(UlveyDorskTest, TheSixteenDefinitionsAreLinked)
{
    // The loops below ask for 7 abilities, 2 buffs and 7 shots, which makes the sixteen. Each kind
    // is looked up in its own collection, so a name linked as the wrong kind fails too.
    const auto names = Kiv::Solvane::Testing::linkedNames();
    for (const char* name : {"UlveyDorsk_Attack_Chain", "UlveyDorsk_Attack_Chain1", "UlveyDorsk_Attack_Chain2",
                             "UlveyDorsk_Attack_Chain3", "UlveyDorsk_DashAttack", "UlveyDorsk_DashAttack_Trigger",
                             "UlveyDorsk_Special"})
        EXPECT_EQ(names.mAbilities.count(name), 1u) << name;
    for (const char* name : {"Buff_UlveyDorsk_PreDashAttack_Effect", "Buff_UlveyDorsk_Special_FireRicochetPuck"})
        EXPECT_EQ(names.mBuffs.count(name), 1u) << name;
    for (const char* name : {"Shot_Puck_Ability", "Shot_Puck_Ability0", "Shot_Puck_Ability1", "Shot_Puck_Ability2",
                             "Shot_Puck_Ability3", "Shot_Puck_Ability4", "Shot_Puck_Ability5"})
        EXPECT_EQ(names.mShots.count(name), 1u) << name;
}

TEST_F(UlveyDorskTest, StepsEndLaterWhenTheirHitWaits)
{
    // mWithout and mWith are frame counts at 60 frames per second, not seconds: 0.35 s is 21
    // frames, 0.5 s is 30 and 0.9 s is 54.
    struct Case {
        const char* mpName;
        uint32_t mWithout, mWith;
    };
    const Case cases[] = {
        {"UlveyDorsk_Attack_Chain1", 21, 30}, // 0.35, 0.5
        {"UlveyDorsk_Attack_Chain2", 21, 21}, // 0.35: no wait on a hit
        {"UlveyDorsk_Attack_Chain3", 45, 54}, // 0.75, 0.9
        {"UlveyDorsk_DashAttack", 21, 21},    // 0.35
        {"UlveyDorsk_Special", 30, 33},       // 0.5, 0.55 with a puck target
    };
    // The cases without an enemy must all run first: the enemy added below stays in the world and
    // would otherwise change their lengths.
    for (const Case& c : cases)
        EXPECT_EQ(framesToFinish(c.mpName, 1.0f / 60.0f), c.mWithout) << c.mpName << " without an enemy";
    // One enemy at x 1.2 serves all five cases, so it has to lie within reach of each ability
    // whose two lengths differ.
    ASSERT_NE(enemy({1.2f, 0, 0}, 0.4f), nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(framesToFinish(c.mpName, 1.0f / 60.0f), c.mWith) << c.mpName << " with an enemy ahead";
}

// Without the mastery the value is ignored and the count is 2. With it the count is trunc(2 +
// value) held within 0 to 5, and the warning comes just when that limit had to act: 2.9 gives
// trunc(4.9) = 4 in silence, 5 gives 7, cut to 5 with a warning, and -3.5 gives -1, raised to 0
// with a warning.
TEST(UlveyDorsk, TheRicochetCountFollowsTheMasteryAndStaysWithinThePucks)
{
    struct Case {
        bool mbMastery;
        float mValue;
        int32_t mCount;
        bool mbWarned;
    };
    const Case cases[] = {
        {false, 9.0f, 2, false}, {true, 0.0f, 2, false}, {true, 2.0f, 4, false}, {true, 2.9f, 4, false},
        {true, 3.0f, 5, false},  {true, 5.0f, 5, true},  {true, -2.5f, 0, false}, // trunc(-0.5) is 0
        {true, -3.5f, 0, true},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps one case's warning out of the next case's check.
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(UlveyDorsk::ricochetCount(c.mbMastery, c.mValue), c.mCount) << c.mValue;
        EXPECT_EQ(log.contains("names no puck"), c.mbWarned) << c.mValue;
    }
    // One Warning per distinct value.
    Kiv::Testing::LogCapture log;
    // The loop has already warned about 5, so the repeat still clamps but stays silent. The memory
    // of warned values outlives the captures, and this check relies on the loop having run first.
    EXPECT_EQ(UlveyDorsk::ricochetCount(true, 5.0f), 5);
    EXPECT_FALSE(log.contains("names no puck"));
}

TEST(UlveyDorsk, PuckNamesAndDamage)
{
    EXPECT_EQ(UlveyDorsk::puckShotHash(2), hashFnv1a("Shot_Puck_Ability2"));
    EXPECT_EQ(UlveyDorsk::puckShotHash(0), hashFnv1a("Shot_Puck_Ability0"));
    EXPECT_EQ(UlveyDorsk::puckShotHash(5), hashFnv1a("Shot_Puck_Ability5"));
    // An index outside 0 to 5 takes the nearest puck, so -1 and 6 still give the name of a linked
    // shot.
    EXPECT_EQ(UlveyDorsk::puckShotHash(-1), hashFnv1a("Shot_Puck_Ability0"));
    EXPECT_EQ(UlveyDorsk::puckShotHash(6), hashFnv1a("Shot_Puck_Ability5"));

    struct Case {
        bool mbMastery;
        int32_t mRicochets, mIndex;
        float mDamage;
    };
    // With the mastery each ricochet already used adds half the base: for R 4 and N 1 that is 50 *
    // (1 + 0.5 * 3) = 125. The gain stops at three times the base, so R 5 with N 0 pays 150 just
    // as R 4 does, and an index above the count (R 2, N 3) pays the plain base instead of less.
    const Case cases[] = {
        {false, 4, 0, 50.0f}, {true, 4, 4, 50.0f},  {true, 4, 3, 75.0f}, {true, 4, 2, 100.0f},
        {true, 4, 1, 125.0f}, {true, 4, 0, 150.0f}, {true, 5, 0, 150.0f}, {true, 2, 3, 50.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UlveyDorsk::puckDamage(50.0f, c.mbMastery, c.mRicochets, c.mIndex), c.mDamage)
            << c.mbMastery << " R " << c.mRicochets << " N " << c.mIndex;
}

TEST(UlveyDorsk, TheRandomRicochetPointSpansMinusTenToJustUnderTen)
{
    const Vector3 at{3.0f, 1.0f, -2.0f};
    // The two draws move x and z, in that order, and leave the height alone. A draw of 0 is the
    // low end, -10: x is 3 - 10 = -7 and z is -2 - 10 = -12.
    const Vector3 low = UlveyDorsk::ricochetOffsetPoint(at, 0, 0);
    EXPECT_FLOAT_EQ(low.x, -7.0f);
    EXPECT_FLOAT_EQ(low.y, 1.0f);
    EXPECT_FLOAT_EQ(low.z, -12.0f);
    // The draws span 31 bits. 0x7fffffff lies just under +10, and float rounding may still land x
    // on 13 itself, hence LE and not LT. 0x40000000 is the middle of the span, offset 0, so z
    // stays at -2.
    const Vector3 high = UlveyDorsk::ricochetOffsetPoint(at, 0x7fffffffu, 0x40000000u);
    EXPECT_LE(high.x, 13.0f);
    EXPECT_GT(high.x, 12.99f);
    EXPECT_FLOAT_EQ(high.z, -2.0f);
}

TEST_F(UlveyDorskTest, TheLungeReachesFartherArmedForTheDashAttackOrOnTheFinalStrike)
{
    // ATTR_AREA_PRIMARY 2: stops 0.6 (armed) or 1.3 short of the point.
    EXPECT_NEAR(valueAt(&UlveyDorsk::ulveyDorskLunge, {10, 0, 0}), 2.0f, 1e-4f);
    // For a near point the stopping distance decides, not the reach: 2.5 - 1.3 = 1.2. The point at
    // 10 above is cut to the full reach of 2.
    EXPECT_NEAR(valueAt(&UlveyDorsk::ulveyDorskLunge, {2.5f, 0, 0}), 1.2f, 1e-4f);
    mWorld.grant(mpHero, "Buff_AbilityEffect_FinalStrikeTrigger");
    EXPECT_NEAR(valueAt(&UlveyDorsk::ulveyDorskLunge, {10, 0, 0}), 2.5f, 1e-4f);
    // The final strike buff is still on the hero, so this also shows that being armed goes first:
    // the reach is 3.5 and not 2.5, and the shorter stop gives 2.5 - 0.6 = 1.9.
    mWorld.grant(mpHero, "Buff_UlveyDorsk_PreDashAttack_Effect");
    EXPECT_NEAR(valueAt(&UlveyDorsk::ulveyDorskLunge, {10, 0, 0}), 3.5f, 1e-4f);
    EXPECT_NEAR(valueAt(&UlveyDorsk::ulveyDorskLunge, {2.5f, 0, 0}), 1.9f, 1e-4f);
}

TEST_F(UlveyDorskTest, PuckSearchesSkipActorsNotToBeTargeted)
{
    struct Case {
        const char* mpWhat;
        HeroKitWorld::FilterFn mpFilter;
        Vector3 mEnemy;
        bool mbMarked;
        bool mbHit;
    };
    // Angles count from +x as seen from the origin. For the narrow search z 2 at x 25 is 4.6
    // degrees off and admitted, z 2.7 at x 10 is 15.1 degrees and refused. For the wide one x 0.5,
    // z 10 is 87 degrees off and still in front. In the cone case z 0.9 at x 1 is 42 degrees, just
    // inside.
    const Case cases[] = {
        {"narrow: 25 ahead", &UlveyDorsk::puckSearchNarrow, {25, 0, 2}, false, true},
        {"narrow: 15 degrees off", &UlveyDorsk::puckSearchNarrow, {10, 0, 2.7f}, false, false},
        {"narrow: not to be targeted", &UlveyDorsk::puckSearchNarrow, {25, 0, 0}, true, false},
        {"wide: beside the hero", &UlveyDorsk::puckSearchWide, {0.5f, 0, 10}, false, true},
        {"wide: behind", &UlveyDorsk::puckSearchWide, {-1, 0, 5}, false, false},
        {"wide: beyond 15", &UlveyDorsk::puckSearchWide, {16, 0, 0}, false, false},
        {"cone area 45 degrees", &UlveyDorsk::ulveyDorskConeArea, {1, 0, 0.9f}, false, true},
        {"dash close area radius 0.5", &UlveyDorsk::ulveyDorskDashCloseArea, {-0.4f, 0, 0}, false, true},
        {"front area 1.2 ahead", &UlveyDorsk::ulveyDorskFrontArea, {2.8f, 0, 0}, false, true},
    };
    for (const Case& c : cases) {
        // Enemies of earlier cases stay in the world, but admits is asked about this case's actor
        // alone, so they do not disturb one another.
        Kiv::Gameplay::CActor* actor = enemy(c.mEnemy, 0.05f);
        ASSERT_NE(actor, nullptr);
        if (c.mbMarked)
            mWorld.grant(actor, "Buff_Marker_DoNotTarget");
        EXPECT_EQ(admits(c.mpFilter, {0, 0, 0}, actor), c.mbHit) << c.mpWhat;
    }
}

TEST_F(UlveyDorskTest, OnlyTheHerosOwnRicochetMarkCounts)
{
    Kiv::Gameplay::CActor* marked = enemy({2, 0, 0});
    Kiv::Gameplay::CActor* other = mWorld.addActor(0, {5, 0, 0}, 1);
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(UlveyDorsk::carriesRicochetFrom(marked, mpHero));
    Kiv::Gameplay::CBuff* mark = mWorld.grant(marked, "Buff_UlveyDorsk_Special_FireRicochetPuck");
    ASSERT_NE(mark, nullptr);
    // Whose mark it is comes from the buff's instigator id, so rewriting that one field on the
    // same mark is enough to turn the answer.
    mark->mInstigatorId = Kiv::Gameplay::getWorldId(other);
    EXPECT_FALSE(UlveyDorsk::carriesRicochetFrom(marked, mpHero));
    mark->mInstigatorId = Kiv::Gameplay::getWorldId(mpHero);
    EXPECT_TRUE(UlveyDorsk::carriesRicochetFrom(marked, mpHero));
    // A null bearer or a null hero answers false.
    EXPECT_FALSE(UlveyDorsk::carriesRicochetFrom(nullptr, mpHero));
    EXPECT_FALSE(UlveyDorsk::carriesRicochetFrom(marked, nullptr));
}

TEST_F(UlveyDorskTest, ARicochetHasATargetUnlessTheSelectionIsEmptyOrTheBearer)
{
    Kiv::Gameplay::CActor* bearer = enemy({2, 0, 0});
    Kiv::Gameplay::CActor* next = enemy({4, 0, 0});
    Kiv::Gameplay::CBuff* buff = mWorld.grant(bearer, "Buff_UlveyDorsk_Special_FireRicochetPuck");
    ASSERT_NE(buff, nullptr);
    Kiv::Gameplay::EvalContext context;
    // The context is set up from the buff, which is how the condition can tell the bearer from
    // another selected actor.
    context.init(buff);
    EXPECT_FALSE(UlveyDorsk::ricochetHasTarget(context));
    context.mSelection.add(bearer);
    EXPECT_FALSE(UlveyDorsk::ricochetHasTarget(context));
    // Without this the bearer would still be in the selection and the last check would not show
    // what the other enemy does alone.
    context.mSelection.clear();
    context.mSelection.add(next);
    EXPECT_TRUE(UlveyDorsk::ricochetHasTarget(context));
}

namespace {

// Every puck launch among the blocks, the nested lists of the conditions
// included.
void collectLaunches(const Kiv::Gameplay::BuildingBlockList& list,
                     std::vector<const Kiv::Gameplay::ShootProjectileParams*>& launches)
{
    // Launches are collected in list order, going down into a condition's then-list and else-list
    // where the condition stands.
    for (const Kiv::Gameplay::BuildingBlock* block = list.mpFirst; block; block = block->mpNext) {
        // The collected pointers lead into the blocks' own parameters, so they are good only while
        // those blocks live.
        if (const auto* shoot = dynamic_cast<const Kiv::Gameplay::BB_ShootProjectile*>(block))
            launches.push_back(&shoot->mParams);
        if (const auto* branch = dynamic_cast<const Kiv::Gameplay::BB_If*>(block)) {
            collectLaunches(branch->mParams.mThen, launches);
            collectLaunches(branch->mParams.mElse, launches);
        }
    }
}

} // namespace

// Each of the ricochet's three launches (at the nearest enemy, at an ally of
// the bearer, at a random point) names the next puck and leaves from the
// bearer's body: a launch left without its record fires nothing and ends
// the chain after the first puck.
TEST_F(UlveyDorskTest, EveryRicochetLaunchNamesThePuckAndTheBearersBody)
{
    Kiv::Gameplay::CActor* bearer = enemy({2.0f, 0.0f, 0.0f});
    ASSERT_NE(bearer, nullptr);
    // The list may also hold an empty stand-in of the name that another test
    // granted: the kit's builder is the one that builds launches.
    std::vector<const Kiv::Gameplay::ShootProjectileParams*> launches;
    // The search ends at the first record whose builder yields a launch. A record of the same name
    // that yields none is passed over, and launches from two records are not added up.
    for (const auto* record = Kiv::Gameplay::getBuffDefinitionList(); record && launches.empty();
         record = record->mpNext) {
        if (std::string(record->mpName) != "Buff_UlveyDorsk_Special_FireRicochetPuck")
            continue;
        // A bare buff component is created and handed to this very record's builder. Granting by
        // name would leave it to the lookup which record of that name is used.
        auto* buff = Kiv::Gameplay::componentAs<Kiv::Gameplay::CBuff>(
            Kiv::Gameplay::createComponent(bearer, Kiv::Gameplay::CBuff::sTypeIndex));
        ASSERT_NE(buff, nullptr);
        record->mpBuilder(buff);
        for (const Kiv::Gameplay::BuffScript* script = buff->mpFirstOperation; script; script = script->mpNext)
            collectLaunches(script->mBlocks, launches);
    }
    // This has to stop the test: with an empty list the loop below would check nothing and pass.
    ASSERT_EQ(launches.size(), 3u);
    for (const Kiv::Gameplay::ShootProjectileParams* launch : launches) {
        EXPECT_TRUE(launch->mShot.isSet());
        // The locator is read as a constant on the next line, so it must be set first; hence
        // ASSERT here and EXPECT for the shot.
        ASSERT_TRUE(launch->mLaunchLocator.isSet());
        EXPECT_EQ(launch->mLaunchLocator.constant(), hashFnv1a("CenterBody"));
    }
}
