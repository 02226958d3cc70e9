// Kettlejaw's powers on the enemy stage, with the shipped stats records:
// dash hits marked as chain ends (only the bearer's), the invulnerability's
// time by the astral light, hazard damage taken lowered, the boss bonus
// (tagged units only), and the partner powers by their bought upgrade: the
// boss currency and the guard-break's time at levels 0 to 3.
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Behaviors/Upgrades/Powers_Kettlejaw.h"
#include "Common/Tests/PowerStage.h"
// After the stage: its helpers name the engine's actor helpers unqualified.
#include "Common/Helpers/RogueHelpers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// Besides the powers given to the hero, the list holds buffs that land on enemies: the mini-boss
// mark, which a test bestows, and the guard-breaker, which a tool hit puts there.
const char* const kBuffs[] = {
    "Buff_Mastery_Kettlejaw_001", "Buff_Mastery_Kettlejaw_002", "Buff_Mastery_Kettlejaw_004",
    "Buff_Mastery_Kettlejaw_009", "Buff_BroPower_Kettlejaw_001", "Buff_BroPower_Kettlejaw_002",
    "Buff_PermaUpgrade_BroPower_Kettlejaw_001", "Buff_PermaUpgrade_BroPower_Kettlejaw_002",
    "Buff_BroPower_Zevrakin_001", "Buff_Astral_009_EternalLight", "Buff_Miniboss",
    "Buff_Ninja_007_ShurikenBreaker_Guardbreaker",
};

StageOptions kettlejawStage()
{
    StageOptions options;
    for (const char* name : kBuffs)
        options.mBuffs.push_back(name);
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def", "build://Definitions/Powers/Ninja.def",
                                 "build://Definitions/Enemies/Bosses.def"};
    return options;
}

float slot(const char* name, uint32_t index) { return HeroPowerFrame::slotOf(name, index); }

class KettlejawPowersTest : public StageTest {
protected:
    KettlejawPowersTest() : StageTest(kettlejawStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // An ASSERT in the base set-up ends only that function; going on after one would use a
        // stage that is not ready.
        if (HasFatalFailure())
            return;
        ASSERT_GT(slot("Buff_Mastery_Kettlejaw_002", 12), 0.0f) << "the shipped stats records";
        // Attribute 1, the full health, is raised before the current one. At 10000 the hits of 100
        // come nowhere near killing the hero, so the drop in health is the whole damage.
        setBase(mpHero, 1, 10000.0f);
        setBase(mpHero, 0, 10000.0f);
        run(1);
    }
    // Attacker and victim are both free, so the hero can be the one who is hit. The record carries
    // a base of 100 in both amounts, and one step is run before health is read again, so extra
    // strikes landing in that step are counted too.
    float taken(CActor* attacker, CActor* victim, uint64_t flags)
    {
        const float before = health(victim);
        DamageRecord record;
        record.mSource.set(attacker);
        record.mTarget.set(victim);
        record.mFlags = flags;
        record.mBaseAmount[0] = record.mBaseAmount[1] = 100.0f;
        dispatchDamage(record);
        run(1);
        return before - health(victim);
    }
    // Null comes back both for an actor without a buff set and for one without this buff; the id 0
    // stands for not found.
    CBuff* buffOn(CActor* actor, const char* name)
    {
        CBuffSet* set = findBuffSet(actor);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
};

TEST_F(KettlejawPowersTest, TheBearersDashHitsCountAsChainEnds)
{
    // Zevrakin's partner strike answers chain-end hits: it shows the mark.
    givePower("Buff_BroPower_Zevrakin_001", 1);
    const float strike = UpgradeValues::zevrakin1Group2(mpHero, 0);
    // With a strike of zero, a marked and an unmarked dash hit would both take 100 and could not
    // be told apart.
    ASSERT_GT(strike, 0.0f);
    // This hit has to come before the mastery is given: it shows that the partner strike does not
    // answer a plain dash hit. The same 0x2 hit two lines on then gains the strike only through
    // the mark.
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x2), 100.0f, 0.01f) << "unmarked";
    givePower("Buff_Mastery_Kettlejaw_001", 1);
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x2), 100.0f + strike, 0.01f) << "a dash hit, marked";
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x1), 100.0f, 0.01f) << "a primary hit is no dash hit";
}

TEST_F(KettlejawPowersTest, TheInvulnerabilityLastsItsTimeTimesTheAstralLight)
{
    givePower("Buff_Mastery_Kettlejaw_002", 1);
    EvalContext context;
    context.init(buffOn(mpHero, "Buff_Mastery_Kettlejaw_002"));
    const float seconds = slot("Buff_Mastery_Kettlejaw_002", 12);
    EXPECT_NEAR(KettlejawPowers::invulnerabilityDuration(context).asFloat(), seconds, 1e-5f);
    // The context is kept, so the factor is read when the duration is asked for. The factor itself
    // comes from the shared helper; what is tested here is that the duration is multiplied by it.
    givePower("Buff_Astral_009_EternalLight", 2);
    EXPECT_NEAR(KettlejawPowers::invulnerabilityDuration(context).asFloat(),
                seconds * HeroPowerFrame::eternalLightFactor(mpHero), 1e-5f);
}

TEST_F(KettlejawPowersTest, HazardDamageTakenIsLoweredAndDamageDealtIsNot)
{
    givePower("Buff_Mastery_Kettlejaw_004", 1);
    // The reduction is read from another buff's record than the one given above, so a change to
    // that record moves this power too.
    const float reduction = slot("Buff_Mastery_Yuskavarin_008", 16);
    ASSERT_GT(reduction, 0.0f) << "Yuskavarin's record";
    // Both hazard bits, 0x8000 and 0x10000, are lowered by the same share: a reduction of 0.2,
    // say, would leave 80 of 100. The last check turns the direction round, with the hero as
    // attacker, and the full 100 goes through.
    EXPECT_NEAR(taken(mEnemies[0], mpHero, 0x8000), 100.0f * (1.0f - reduction), 0.05f);
    EXPECT_NEAR(taken(mEnemies[0], mpHero, 0x10000), 100.0f * (1.0f - reduction), 0.05f);
    EXPECT_NEAR(taken(mEnemies[0], mpHero, 0x1), 100.0f, 0.05f);
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x8000), 100.0f, 0.05f);
}

TEST_F(KettlejawPowersTest, TheBossBonusNeedsATaggedTarget)
{
    givePower("Buff_Mastery_Kettlejaw_009", 1);
    const float bonus = slot("Buff_Mastery_UlveyDorsk_008", 8);
    CActor* boss = mEnemies[2];
    // The stage enemy takes on a boss's definition id, since the tag is looked up by definition.
    // The assertion after it makes sure the tag is really found, so the bonus row tests what it
    // claims.
    boss->mDefinitionId = hashFnv1a("*Mirefang*");
    ASSERT_TRUE(ActorHelpers::definitionHasTag(boss, 2));
    bestow(mEnemies[1], "Buff_Miniboss", 1, -1.0f);
    EXPECT_NEAR(taken(mpHero, mEnemies[0], 0x1), 100.0f, 0.05f);
    EXPECT_NEAR(taken(mpHero, mEnemies[1], 0x1), 100.0f, 0.05f) << "a mini-boss without tags";
    EXPECT_NEAR(taken(mpHero, boss, 0x1), 100.0f * (1.0f + bonus), 0.05f);
    // 0x801 is the primary bit 0x1 with 0x800 added; that one extra bit takes the bonus away from
    // the same target.
    EXPECT_NEAR(taken(mpHero, boss, 0x801), 100.0f, 0.05f) << "not the hero's own damage";
}

TEST_F(KettlejawPowersTest, ThePartnerPowersFollowTheBoughtUpgradeAtEveryLevel)
{
    givePower("Buff_BroPower_Kettlejaw_001", 1);
    givePower("Buff_BroPower_Kettlejaw_002", 1);
    EvalContext context;
    context.init(buffOn(mpHero, "Buff_BroPower_Kettlejaw_001"));
    const DesignRecord first = HeroPowerFrame::statsRecord("Buff_BroPower_Kettlejaw_001");
    const DesignRecord second = HeroPowerFrame::statsRecord("Buff_BroPower_Kettlejaw_002");
    struct Level {
        int32_t level;
        int32_t currency;
        float guardBreak;
    };
    // The two powers climb differently. The currency is 0 without an upgrade and then takes slots
    // 17 to 19, cut to whole numbers; the guard-break has its time from slot 13 at level 0, keeps
    // it at level 1 and moves on from level 2.
    const Level levels[] = {
        {0, 0, HeroPowerFrame::slot(second, 13)},
        {1, DesignRows::truncToInt(HeroPowerFrame::slot(first, 17)), HeroPowerFrame::slot(second, 13)},
        {2, DesignRows::truncToInt(HeroPowerFrame::slot(first, 18)), HeroPowerFrame::slot(second, 14)},
        {3, DesignRows::truncToInt(HeroPowerFrame::slot(first, 19)), HeroPowerFrame::slot(second, 15)},
    };
    for (const Level& l : levels) {
        SCOPED_TRACE(l.level);
        // Each pass adds one more of each upgrade to those already held, so the rows must stay in
        // order and rise by one.
        if (l.level > 0) {
            givePower("Buff_PermaUpgrade_BroPower_Kettlejaw_001", 1);
            givePower("Buff_PermaUpgrade_BroPower_Kettlejaw_002", 1);
        }
        EXPECT_EQ(KettlejawPowers::bossRewardCurrency(context).asInt(), l.currency);
        // The screens' value keeps its fraction, so it is cut before the comparison: 12.7 would be
        // shown and paid as 12.
        EXPECT_EQ(float(l.currency), std::trunc(UpgradeValues::kettlejaw1Group4(mpHero, 0))) << "as the screens show";
        // Every level hits an enemy of its own, so a debuff left by the level before can't be
        // mistaken for the new one. This needs at least four enemies on the stage.
        CActor* target = mEnemies[size_t(l.level)];
        taken(mpHero, target, 0x8);
        CBuff* debuff = buffOn(target, "Buff_Ninja_007_ShurikenBreaker_Guardbreaker");
        ASSERT_NE(debuff, nullptr) << "a tool hit breaks the guard";
        EXPECT_NEAR(debuff->getDuration(), l.guardBreak, 1e-5f);
        EXPECT_NEAR(UpgradeValues::kettlejaw2Group3(mpHero, 0), l.guardBreak, 1e-5f) << "as the screens show";
    }
    // If the currency slots were all zero, the rows above would compare 0 with 0 and pass; this
    // rules that out for the top level.
    EXPECT_GT(KettlejawPowers::bossRewardCurrency(context).asInt(), 0);
}

} // namespace
} // namespace Kiv::Solvane
