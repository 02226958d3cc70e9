// Every hero power and hero upgrade applied to an actor that is no hero
// (an enemy without player info, tags or upgrades) and to a target without
// an attribute set: hits, kills, encounter and room events run through them
// without a crash, and the callbacks answer false or 0.
#include "Common/Behaviors/Upgrades/CommonMasteries.h"
#include "Common/Behaviors/Upgrades/HeroUpgrades.h"
#include "Common/Behaviors/Upgrades/Powers_Jexamunde.h"
#include "Common/Behaviors/Upgrades/Powers_Kettlejaw.h"
#include "Common/Behaviors/Upgrades/Powers_Praxton.h"
#include "Common/Behaviors/Upgrades/Powers_UlveyDorsk.h"
#include "Common/Behaviors/Upgrades/Powers_Yuskavarin.h"
#include "Common/Behaviors/Upgrades/Powers_Zevrakin.h"
#include "Common/Tests/PowerStage.h"
// After the stage: its helpers name the engine's actor helpers unqualified.
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

const UpgradeOpenings::UnitLinks kUnits[] = {
    UlveyDorskPowers::links(), CommonMastery::links(),    JexamundePowers::links(), ZevrakinPowers::links(),
    KettlejawPowers::links(),  YuskavarinPowers::links(), PraxtonPowers::links(),   HeroUpgrades::links(),
};

StageOptions badInputStage()
{
    StageOptions options;
    for (const UpgradeOpenings::UnitLinks& unit : kUnits)
        for (const auto& record : unit.mBuffs)
            options.mBuffs.push_back(record.mpName);
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def"};
    return options;
}

class HeroPowersBadInputTest : public StageTest {
protected:
    HeroPowersBadInputTest() : StageTest(badInputStage()) {}
};

TEST_F(HeroPowersBadInputTest, PowersOnAnEnemyRunThroughHitsKillsAndEventsWithoutACrash)
{
    CActor* bearer = mEnemies[0];
    for (const UpgradeOpenings::UnitLinks& unit : kUnits)
        for (const auto& record : unit.mBuffs)
            ActionApplyBuff(ActorReference(bearer), ActorReference(bearer), hashFnv1a(record.mpName), 0, 0, 0, 0,
                            -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
    run(2);
    for (const uint64_t flags : {0x1ull, 0x2ull, 0x4ull, 0x8ull, 0x81ull, 0x101ull, 0x1000ull, 0x8000ull}) {
        DamageRecord record;
        record.mSource.set(bearer);
        record.mTarget.set(mEnemies[1]);
        record.mFlags = flags;
        record.mBaseAmount[0] = record.mBaseAmount[1] = 10.0f;
        dispatchDamage(record);
        run(1);
    }
    for (const char* event : {"LevelLogic_RoomEncounter_Start", "LevelLogic_RoomEncounter_End",
                              "HeroCustomEvent_NewRoomEntered", "Buff_Vonnel_CooldownOnAttack_Instance_Triggered"}) {
        ActionSignalBuffEvent(ActorReference(bearer), hashFnv1a(event), 0, 0, 0, 0).execute(false);
        run(1);
    }
    // A kill by the bearer.
    DamageRecord kill;
    kill.mSource.set(bearer);
    kill.mTarget.set(mEnemies[2]);
    kill.mBaseAmount[0] = kill.mBaseAmount[1] = 1.0e6f;
    dispatchDamage(kill);
    run(2);
    EXPECT_LE(health(mEnemies[2]), 0.0f);
    EXPECT_GT(health(bearer), 0.0f);
}

TEST_F(HeroPowersBadInputTest, CallbacksWithoutATargetOrItsAttributesAnswerFalseOrZero)
{
    EvalContext context; // no buff, no bearer, no damage, no target
    EXPECT_FALSE(CommonMastery::targetHasBarrier(context));
    EXPECT_FALSE(CommonMastery::targetIsBoss(context));
    EXPECT_FALSE(KettlejawPowers::targetIsBossLike(context));
    EXPECT_FALSE(UlveyDorskPowers::targetIsBossLike(context));
    EXPECT_FALSE(JexamundePowers::targetIsBossLike(context));
    EXPECT_FALSE(JexamundePowers::canHealOnRoomEntry(context));
    EXPECT_FALSE(PraxtonPowers::targetBelowThreshold(context));
    EXPECT_FALSE(PraxtonPowers::targetAtExecuteThreshold(context));
    EXPECT_EQ(PraxtonPowers::executeDamage(context).asFloat(), 0.0f);
    EXPECT_FALSE(HeroUpgrades::tookDamage(context));
    EXPECT_EQ(HeroUpgrades::confidenceCount(context).asInt(), 0);
    EXPECT_EQ(HeroUpgrades::confidenceBonus(context).asFloat(), 0.0f);
    EXPECT_EQ(KettlejawPowers::bossRewardCurrency(context).asInt(), 0);
    ZevrakinPowers::markSpecialAsDash(context); // no damage: nothing to mark
    KettlejawPowers::markDashAsChainEnd(context);
}

} // namespace
} // namespace Kiv::Solvane
