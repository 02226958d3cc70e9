// Praxton's definitions: the names linked, each ability's length at 1/60 s
// frames, the damage and lunge callbacks, and the hit areas with their 0.9
// body share.
#include "Common/Behaviors/HeroBehaviors/Abilities_Praxton.h"
#include "Common/Tests/HeroKitWorld.h"

#include <vector>

using namespace Kiv::Solvane;
using Kiv::Math::Vector3;
using Kiv::Solvane::Testing::HeroKitWorld;

namespace {

// Links the definitions first and then calls the base, so HeroKitWorld::SetUp runs with them
// already linked. An override without the base call would skip the set-up that the tests build on.
class PraxtonTest : public HeroKitWorld {
protected:
    void SetUp() override
    {
        Praxton::linkDefinitions();
        HeroKitWorld::SetUp();
    }
};

} // namespace

// Nine is eight abilities plus one buff. The two kinds are looked up in separate collections, so
// an ability linked as a buff would fail here.
TEST_F(PraxtonTest, TheNineDefinitionsAreLinked)
{
    const auto names = Kiv::Solvane::Testing::linkedNames();
    for (const char* name : {"Praxton_Attack_Chain", "Praxton_Attack_Chain1", "Praxton_Attack_Chain2",
                             "Praxton_Attack_Chain3", "Praxton_Attack_Chain4", "Praxton_DashAttack",
                             "Praxton_DashAttack_Trigger", "Praxton_Special"})
        EXPECT_EQ(names.mAbilities.count(name), 1u) << name;
    EXPECT_EQ(names.mBuffs.count("Buff_Praxton_PreDashAttack_Effect"), 1u);
}

// The expected count is the length in seconds times 60: 0.65 x 60 = 39 and 0.75 x 60 = 45. The
// comparison is exact, so a wait that changes by a single frame, about 0.017 s, shows up.
TEST_F(PraxtonTest, EachAbilityEndsWhenItsWaitsAddUp)
{
    struct Case {
        const char* mpName;
        uint32_t mFrames;
    };
    const Case cases[] = {
        {"Praxton_Attack_Chain1", 18}, // 0.3
        {"Praxton_Attack_Chain2", 18}, // 0.3
        {"Praxton_Attack_Chain3", 39}, // 0.65
        {"Praxton_Attack_Chain4", 45}, // 0.75
        {"Praxton_DashAttack", 24},    // 0.4
        {"Praxton_Special", 60},       // 1.0
    };
    for (const Case& c : cases)
        EXPECT_EQ(framesToFinish(c.mpName, 1.0f / 60.0f), c.mFrames) << c.mpName;
}

// The lunge is the distance to the point less 1.7, held between 0 and 1.5: at 2.5 it is 0.8, at
// 9.0 the remaining 7.3 is cut to 1.5, and at 1.6 the -0.1 becomes 0.
TEST_F(PraxtonTest, DamageAndLungeCallbacks)
{
    // Attack primary 10, chain end 20; the lunge stops 0.85 x 2 short.
    struct Case {
        const char* mpWhat;
        HeroKitWorld::ValueFn mpCallback;
        float mTargetX;
        float mValue;
    };
    const Case cases[] = {
        {"primary x 0.8", &Praxton::praxtonPrimaryDamage80, 0.0f, 8.0f},
        {"primary", &Praxton::praxtonPrimaryDamage, 0.0f, 10.0f},
        {"chain end x 0.8", &Praxton::praxtonChainEndDamage80, 0.0f, 16.0f},
        {"chain end", &Praxton::praxtonChainEndDamage, 0.0f, 20.0f},
        {"lunge short of the point", &Praxton::praxtonLunge, 2.5f, 0.8f},
        {"lunge at most 1.5", &Praxton::praxtonLunge, 9.0f, 1.5f},
        {"lunge: the point is too near", &Praxton::praxtonLunge, 1.6f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(valueAt(c.mpCallback, {c.mTargetX, 0, 0}), c.mValue, 1e-4f) << c.mpWhat;
    // With this buff the cap on the lunge is 2.5. It is granted after the table has run because
    // the row at 9.0 expects the lower cap of 1.5.
    mWorld.grant(mpHero, "Buff_DashMarker");
    EXPECT_NEAR(valueAt(&Praxton::praxtonLunge, {9.0f, 0, 0}), 2.5f, 1e-4f);
}

// The hero stands at the origin and faces +x. An enemy counts when 0.9 of its radius reaches the
// area: 0.9 x 0.18 = 0.162 bridges the gap of 0.157, while 0.9 x 0.16 = 0.144 falls short.
TEST_F(PraxtonTest, HitAreasCountNinetyPercentOfABody)
{
    struct Case {
        const char* mpWhat;
        HeroKitWorld::FilterFn mpFilter;
        Vector3 mTarget, mEnemy;
        float mRadius;
        bool mbHit;
    };
    // 1.8 along a line 45 degrees off: 5 degrees past the 40-degree edge,
    // 0.157 outside it.
    const Vector3 pastEdge{1.8f * 0.70710678f, 0, 1.8f * 0.70710678f};
    // An enemy at 2.3 with radius 0.2 has its near side at 2.3 - 0.18 = 2.12, beyond the facing
    // cone's 2 and within the final cone's 2.4. The target cone falls back to the facing when the
    // point lies on the hero and so gives no direction.
    const Case cases[] = {
        {"facing cone: 0.9 x 0.18 reaches in", &Praxton::praxtonFacingCone, {0, 0, 5}, pastEdge, 0.18f, true},
        {"facing cone: 0.9 x 0.16 does not", &Praxton::praxtonFacingCone, {0, 0, 5}, pastEdge, 0.16f, false},
        {"facing cone: radius 2", &Praxton::praxtonFacingCone, {5, 0, 0}, {2.3f, 0, 0}, 0.2f, false},
        {"final cone: radius 2.4", &Praxton::praxtonFinalCone, {5, 0, 0}, {2.3f, 0, 0}, 0.2f, true},
        {"front circle 0.75 ahead", &Praxton::praxtonFrontCircle, {5, 0, 0}, {1.6f, 0, 0.5f}, 0.1f, true},
        {"front circle: not behind", &Praxton::praxtonFrontCircle, {5, 0, 0}, {-0.5f, 0, 0}, 0.1f, false},
        {"target cone toward the point", &Praxton::praxtonSpecialTargetCone, {0, 0, -9}, {0, 0, -4.5f}, 0.1f, true},
        {"target cone: not the facing then", &Praxton::praxtonSpecialTargetCone, {0, 0, -9}, {4.5f, 0, 0}, 0.1f,
         false},
        {"target cone on the hero: the facing", &Praxton::praxtonSpecialTargetCone, {0, 0, 0}, {4.5f, 0, 0}, 0.1f,
         true},
    };
    for (const Case& c : cases) {
        Kiv::Gameplay::CActor* actor = enemy(c.mEnemy, c.mRadius);
        // Ends the test before a null actor could reach the filter.
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(admits(c.mpFilter, c.mTarget, actor), c.mbHit) << c.mpWhat;
    }
}

// Each strike of each ability on an enemy just ahead: its moment, its amount
// (80 % or all of the attack attribute) and its damage flags; the special's
// six flurry hits and its final hit each deal the special attack.
TEST_F(PraxtonTest, EveryStrikeDealsItsShareAtItsMoment)
{
    const float primary = kAttackPrimary;
    const float chainEnd = kAttackChainEnd;
    // Seven entries 0.1 s apart, the flurry from 0.2 s to 0.7 s and the final hit at 0.8 s; they
    // differ in their time alone.
    std::vector<Strike> special;
    for (float time : {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f})
        special.push_back({time, kAttackSpecial, 0x2004});
    // With a chain end attack of 20, the fourth chain attack deals 16 at 0.3 s and 20 at 0.5 s,
    // and its second strike also carries the bit 0x40000000.
    expectStrikesAhead({
        {"Praxton_Attack_Chain1", {{0.2f, 0.8f * primary, 0x2001}}},
        {"Praxton_Attack_Chain2", {{0.2f, primary, 0x2001}}},
        {"Praxton_Attack_Chain3", {{0.55f, 0.8f * chainEnd, 0x2001}}},
        {"Praxton_Attack_Chain4", {{0.3f, 0.8f * chainEnd, 0x2081}, {0.5f, chainEnd, 0x40002081}}},
        {"Praxton_DashAttack", {{0.3f, 0.8f * primary, 0x2003}}},
        {"Praxton_Special", special},
    });
}
