// Yuskavarin's definitions: the names linked, each ability's length at
// 1/60 s frames (the multi-strike step and dash attack included), the
// lunge, and the hit areas with their 0.8 body share.
#include "Common/Behaviors/HeroBehaviors/Abilities_Yuskavarin.h"
#include "Common/Tests/HeroKitWorld.h"

#include <vector>

using namespace Kiv::Solvane;
using Kiv::Math::Vector3;
using Kiv::Solvane::Testing::HeroKitWorld;

namespace {

class YuskavarinTest : public HeroKitWorld {
protected:
    // The definitions are linked before the base set-up runs, so a world built there already finds
    // every Yuskavarin name in the lists.
    void SetUp() override
    {
        Yuskavarin::linkDefinitions();
        HeroKitWorld::SetUp();
    }
};

} // namespace

TEST_F(YuskavarinTest, TheSevenDefinitionsAreLinked)
{
    const auto names = Kiv::Solvane::Testing::linkedNames();
    for (const char* name : {"Yuskavarin_Attack_Chain", "Yuskavarin_Attack_Chain1", "Yuskavarin_Attack_Chain2",
                             "Yuskavarin_Attack_Chain3", "Yuskavarin_DashAttack", "Yuskavarin_Special"})
        EXPECT_EQ(names.mAbilities.count(name), 1u) << name;
    EXPECT_EQ(names.mBuffs.count("Buff_Yuskavarin_PreDashAttack_Effect"), 1u);
    // Six abilities and one buff make the seven of the test's name. This absent fourth step pins
    // the chain at three.
    EXPECT_EQ(names.mAbilities.count("Yuskavarin_Attack_Chain4"), 0u);
}

TEST_F(YuskavarinTest, EachAbilityEndsWhenItsWaitsAddUp)
{
    // mFrames is the expected count of frames for a frame length of mFrame seconds. At 1/60 s it
    // is the total wait times 60, so 0.7 s gives 42.
    struct Case {
        const char* mpName;
        float mFrame;
        uint32_t mFrames;
    };
    // The last row tells two ways of counting apart. A total of 0.7 s would fit into two frames of
    // 0.5 s, so the expected four show that time left over from one wait is not carried into the
    // next.
    const Case cases[] = {
        {"Yuskavarin_Attack_Chain1", 1.0f / 60.0f, 18}, // 0.3
        {"Yuskavarin_Attack_Chain2", 1.0f / 60.0f, 18}, // 0.3
        {"Yuskavarin_Attack_Chain3", 1.0f / 60.0f, 42}, // strikes 0.2, 0.4, 0.6; 0.7
        {"Yuskavarin_DashAttack", 1.0f / 60.0f, 30},    // strikes 0.15, 0.3, 0.5
        {"Yuskavarin_Special", 1.0f / 60.0f, 36},       // strikes 0.1, 0.3, 0.5; 0.6
        {"Yuskavarin_Attack_Chain3", 0.5f, 4},          // each of its four waits takes a frame
    };
    for (const Case& c : cases)
        EXPECT_EQ(framesToFinish(c.mpName, c.mFrame), c.mFrames) << c.mpName << " at " << c.mFrame;
}

TEST_F(YuskavarinTest, TheLungeStopsShortByEightyFivePercentOfTheArea)
{
    struct Case {
        float mTargetX;
        bool mbDashMarker;
        float mLunge;
    };
    // The lunge is the distance less 1.7, held between zero and a maximum: 2.0 gives 0.3, 1.7
    // gives nothing, and 10 would give 8.3 but is cut to 1.5, or to 2.5 with the dash marker. The
    // marker row has to stay last, because the marker is not taken off again within the loop.
    const Case cases[] = {{2.0f, false, 0.3f}, {10.0f, false, 1.5f}, {1.7f, false, 0.0f}, {10.0f, true, 2.5f}};
    for (const Case& c : cases) {
        if (c.mbDashMarker)
            mWorld.grant(mpHero, "Buff_DashMarker");
        EXPECT_NEAR(valueAt(&Yuskavarin::yuskavarinLunge, {c.mTargetX, 0, 0}), c.mLunge, 1e-4f) << c.mTargetX;
    }
}

TEST_F(YuskavarinTest, HitAreasCountEightyPercentOfABody)
{
    struct Case {
        const char* mpWhat;
        HeroKitWorld::FilterFn mpFilter;
        Vector3 mTarget, mEnemy;
        float mRadius;
        bool mbHit;
    };
    // A body reaches 0.8 of its radius, so 0.5 counts as 0.4. The front circle ends at x = 0.8 +
    // 1.5 = 2.3: an enemy at 2.65 is 0.35 outside and hit, one at 2.75 is 0.45 outside and missed.
    // The narrow cone's first row puts the target along z and the enemy along x, so a hit there
    // shows that this cone ignores the target.
    const Case cases[] = {
        // Front circle: radius 1.5 around (0.8, 0, 0).
        {"front circle: 0.35 outside, 0.4 reach", &Yuskavarin::yuskavarinFrontCircle, {5, 0, 0}, {2.65f, 0, 0}, 0.5f,
         true},
        {"front circle: 0.45 outside", &Yuskavarin::yuskavarinFrontCircle, {5, 0, 0}, {2.75f, 0, 0}, 0.5f, false},
        {"aimed cone toward the target", &Yuskavarin::yuskavarinAimedCone, {0, 0, -5}, {0, 0, -1.5f}, 0.1f, true},
        {"aimed cone: not along the facing then", &Yuskavarin::yuskavarinAimedCone, {0, 0, -5}, {1.5f, 0, 0}, 0.1f,
         false},
        {"narrow cone: radius 0.5 along the facing", &Yuskavarin::yuskavarinNarrowCone, {0, 0, 5}, {0.4f, 0, 0.1f},
         0.05f, true},
        {"narrow cone: beyond 0.5", &Yuskavarin::yuskavarinNarrowCone, {5, 0, 0}, {0.8f, 0, 0}, 0.05f, false},
        {"special circle all around", &Yuskavarin::yuskavarinSpecialCircle, {5, 0, 0}, {-3.8f, 0, 0}, 0.1f, true},
        {"special circle: beyond", &Yuskavarin::yuskavarinSpecialCircle, {5, 0, 0}, {-4.5f, 0, 0}, 0.1f, false},
    };
    for (const Case& c : cases) {
        Kiv::Gameplay::CActor* actor = enemy(c.mEnemy, c.mRadius);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(admits(c.mpFilter, c.mTarget, actor), c.mbHit) << c.mpWhat;
        // No filter may admit the hero using it, wherever the target lies, so this is checked
        // again with every row.
        EXPECT_FALSE(admits(c.mpFilter, c.mTarget, mpHero)) << c.mpWhat;
    }
}

// Each strike of each ability on an enemy just ahead: its moment, its amount
// (the step's share of the attack attribute) and its damage flags.
TEST_F(YuskavarinTest, EveryStrikeDealsItsShareAtItsMoment)
{
    const float primary = kAttackPrimary;
    const float chainEnd = kAttackChainEnd;
    // Each strike is its time in seconds, amount and flags. The third chain step scales with the
    // chain-end attack and adds up to 0.7 + 0.7 + 1.0 = 2.4 times it; the dash attack adds up to
    // twice the primary. In these two the strikes after the first carry 0x40000000 as well, while
    // the special's three strikes share one set of flags.
    expectStrikesAhead({
        {"Yuskavarin_Attack_Chain1", {{0.2f, 0.5f * primary, 0x2001}}},
        {"Yuskavarin_Attack_Chain2", {{0.2f, primary, 0x2001}}},
        {"Yuskavarin_Attack_Chain3",
         {{0.2f, 0.7f * chainEnd, 0x2081}, {0.4f, 0.7f * chainEnd, 0x40002081}, {0.6f, chainEnd, 0x40002081}}},
        {"Yuskavarin_DashAttack",
         {{0.15f, 0.5f * primary, 0x2003}, {0.3f, 0.5f * primary, 0x40002003}, {0.5f, primary, 0x40002003}}},
        {"Yuskavarin_Special",
         {{0.1f, kAttackSpecial, 0x2004}, {0.3f, kAttackSpecial, 0x2004}, {0.5f, kAttackSpecial, 0x2004}}},
    });
}
