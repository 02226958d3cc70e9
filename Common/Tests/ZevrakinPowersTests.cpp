// Zevrakin's powers on the enemy stage, with the shipped stats records: the
// partner strike of chain-end hits and its filters, the masteries that
// answer partner strikes (bonus, light shell, guard-break) and those whose
// own hits are not partner strikes, the special's extra hit, the special
// counted as a dash, and the light shell's time by the astral light (its
// levels outside 1 to 3: the frame's tests), and the special's extra
// maximum charges following a raised upgrade at once.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Behaviors/Upgrades/Powers_Zevrakin.h"
#include "Common/Tests/PowerStage.h"
// After the stage: its helpers name the engine's actor helpers unqualified.
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

const char* const kBuffs[] = {
    "Buff_Mastery_Zevrakin_002", "Buff_Mastery_Zevrakin_003", "Buff_Mastery_Zevrakin_005",
    "Buff_Mastery_Zevrakin_006", "Buff_Mastery_Zevrakin_007", "Buff_Mastery_Zevrakin_008",
    "Buff_BroPower_Zevrakin_001", "Buff_PermaUpgrade_BroPower_Zevrakin_001", "Buff_Astral_009_EternalLight",
    "Buff_PlayerFacing_LightShell", "Buff_Ninja_007_ShurikenBreaker_Guardbreaker",
    "Buff_BroPower_Zevrakin_002", "Buff_PermaUpgrade_BroPower_Zevrakin_002",
};

constexpr const char* kSpecial = "ZevrakinTest_Special";
const AbilityDefinitionLink gSpecial(kSpecial, &abilityThunk<&Tools::buildEmpty>);

StageOptions zevrakinStage()
{
    StageOptions options;
    for (const char* name : kBuffs)
        options.mBuffs.push_back(name);
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Powers/PowerValues.def", "build://Definitions/Powers/Ninja.def"};
    options.mHeroAbilities = {{kSpecial, "special"}};
    return options;
}

float slot(const char* name, uint32_t index) { return HeroPowerFrame::slotOf(name, index); }

class ZevrakinPowersTest : public StageTest {
protected:
    ZevrakinPowersTest() : StageTest(zevrakinStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(slot("Buff_Mastery_Zevrakin_006", 8), 0.0f) << "the shipped stats records";
        givePower("Buff_PermaUpgrade_BroPower_Zevrakin_001", 3);
        mStrike = UpgradeValues::zevrakin1Group2(mpHero, 0);
        ASSERT_GT(mStrike, 0.0f);
    }
    float dealt(CActor* enemy, uint64_t flags, float amount = 10.0f)
    {
        const float before = health(enemy);
        hit(enemy, flags, amount);
        return before - health(enemy);
    }
    CBuff* buffOn(CActor* actor, const char* name)
    {
        CBuffSet* set = findBuffSet(actor);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
    float mStrike = 0.0f;
};

TEST_F(ZevrakinPowersTest, ThePartnerStrikeFollowsChainEndHitsOfTheHerosOwnOnly)
{
    givePower("Buff_BroPower_Zevrakin_001", 1);
    struct Case {
        uint64_t flags;
        float extra;
    };
    const Case cases[] = {
        {0x81, mStrike},            // a chain-end hit
        {0x1, 0.0f},                // a plain primary hit
        {0x81 | 0x800, 0.0f},       // not the hero's own damage
        {0x81 | 0x40000000, 0.0f},  // a power's own damage
        {0x1000, 0.0f},             // a partner strike starts none
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dealt(mEnemies[0], c.flags), 10.0f + c.extra, 0.01f) << std::hex << c.flags;
    EXPECT_NEAR(dealt(mEnemies[0], 0x81, 0.0f), 0.0f, 0.01f) << "a hit of no damage starts nothing";
}

TEST_F(ZevrakinPowersTest, PartnerStrikesAreAnsweredByTheStrikeMasteries)
{
    givePower("Buff_BroPower_Zevrakin_001", 1);
    givePower("Buff_Mastery_Zevrakin_002", 1);
    givePower("Buff_Mastery_Zevrakin_003", 1);
    givePower("Buff_Mastery_Zevrakin_005", 1);
    const float bonus = slot("Buff_Mastery_Zevrakin_002", 8);
    EXPECT_NEAR(dealt(mEnemies[0], 0x81), 10.0f + mStrike * (1.0f + bonus), 0.01f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PlayerFacing_LightShell"), 1) << "the strike's shell";
    EXPECT_EQ(stacksOn(mEnemies[0], "Buff_Ninja_007_ShurikenBreaker_Guardbreaker"), 1) << "the strike's guard-break";
    EXPECT_EQ(stacksOn(mEnemies[1], "Buff_Ninja_007_ShurikenBreaker_Guardbreaker"), 0);
    // A plain hit is no partner strike.
    EXPECT_NEAR(dealt(mEnemies[1], 0x1), 10.0f, 0.01f);
    EXPECT_EQ(stacksOn(mEnemies[1], "Buff_Ninja_007_ShurikenBreaker_Guardbreaker"), 0);
}

TEST_F(ZevrakinPowersTest, TheLightShellLastsItsTimeTimesTheAstralLightOfLevelsOneToThree)
{
    givePower("Buff_Mastery_Zevrakin_003", 1);
    EvalContext context;
    context.init(buffOn(mpHero, "Buff_Mastery_Zevrakin_003"));
    const float seconds = slot("Buff_Mastery_Zevrakin_003", 12);
    EXPECT_NEAR(ZevrakinPowers::lightShellDuration003(context).asFloat(), seconds, 1e-5f);
    givePower("Buff_Astral_009_EternalLight", 2);
    EXPECT_NEAR(ZevrakinPowers::lightShellDuration003(context).asFloat(),
                seconds * (1.0f + word("*Buff_Astral_009_EternalLight*", 18)), 1e-5f);
    EXPECT_NEAR(ZevrakinPowers::lightShellDuration004(context).asFloat(),
                slot("Buff_Mastery_Zevrakin_004", 12) *
                    HeroPowerFrame::eternalLightFactor(mpHero),
                1e-5f);
}

TEST_F(ZevrakinPowersTest, TheSpecialsExtraHitIsNoPartnerStrikeAndWithTheDashMasteryCountsAsADash)
{
    givePower("Buff_Mastery_Zevrakin_006", 1);
    givePower("Buff_Mastery_Zevrakin_008", 1);
    givePower("Buff_Mastery_Zevrakin_002", 1);
    const float extra = slot("Buff_Mastery_Zevrakin_006", 8);
    const float bonus = slot("Buff_Mastery_Zevrakin_002", 8);
    // The special's extra hit carries 0x2040000: neither 002 nor 008 answer it.
    EXPECT_NEAR(dealt(mEnemies[0], 0x4), 10.0f + extra, 0.01f);
    // A dash hit: 008's partner strike, raised by 002.
    EXPECT_NEAR(dealt(mEnemies[1], 0x2), 10.0f + mStrike * (1.0f + bonus), 0.01f);
    // With 007 a special hit is a dash hit too once worked out: 008 answers.
    givePower("Buff_Mastery_Zevrakin_007", 1);
    EXPECT_NEAR(dealt(mEnemies[2], 0x4), 10.0f + extra + mStrike * (1.0f + bonus), 0.01f);
}

// The second partner power adds its level's charges 1.0 s after it starts;
// a raised upgrade reapplies the power, and the charges follow at once, not
// on top of the old ones; at its end exactly what it added comes off.
TEST_F(ZevrakinPowersTest, ARaisedUpgradeMovesTheSpecialsExtraChargesAtOnce)
{
    CAbility* special = Stage::ability(mpHero, kSpecial);
    ASSERT_NE(special, nullptr);
    const float base = special->getMaxCharges();
    const DesignRecord row = HeroPowerFrame::statsRecord("Buff_BroPower_Zevrakin_002");
    givePower("Buff_PermaUpgrade_BroPower_Zevrakin_002", 1);
    givePower("Buff_BroPower_Zevrakin_002", 1);
    runFor(1.1f);
    EXPECT_NEAR(special->getMaxCharges(), base + HeroPowerFrame::slot(row, 17), 1e-3f);
    givePower("Buff_PermaUpgrade_BroPower_Zevrakin_002", 1);
    EXPECT_NEAR(special->getMaxCharges(), base + HeroPowerFrame::slot(row, 18), 1e-3f);
    ActionCancelBuff(ActorReference(mpHero), hashFnv1a("Buff_BroPower_Zevrakin_002")).execute(false);
    run(1);
    EXPECT_NEAR(special->getMaxCharges(), base, 1e-3f);
}

} // namespace
} // namespace Kiv::Solvane
