// Jexamunde's powers on the enemy stage, with the shipped stats records:
// the alternating extra hit of primary hits and its payload, the ability
// extra hit (once for a special tool hit, never again for an extra hit),
// the room heal (hurt heroes only, not in a type-2 room before a break
// room, halved under the plundered pizza) and the refunds halved under the
// shimmering utility.
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Behaviors/Upgrades/Powers_Jexamunde.h"
#include "Common/Tests/PowerStage.h"
// After the stage: its helpers name the engine's actor helpers unqualified.
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// The stage is built with the buffs named here, so a new test has to add the ones it gives or
// looks for. The payload is listed although no test gives it: the 001 power puts it on the hero
// and stacksOn looks it up there.
const char* const kBuffs[] = {
    "Buff_Mastery_Jexamunde_001", "Buff_Mastery_Jexamunde_001_Payload", "Buff_Mastery_Jexamunde_004",
    "Buff_Mastery_Jexamunde_008", "Buff_BroPower_Jexamunde_001", "Buff_BroPower_Jexamunde_002",
    "Buff_Shimmering_Activated_Utility",
};

StageOptions jexamundeStage()
{
    StageOptions options;
    for (const char* name : kBuffs)
        options.mBuffs.push_back(name);
    options.mShippedDocuments = {"build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def"};
    return options;
}

float slot(const char* name, uint32_t index) { return HeroPowerFrame::slotOf(name, index); }

class JexamundePowersTest : public StageTest {
protected:
    JexamundePowersTest() : StageTest(jexamundeStage()) {}
    // inRooms writes into the shared chapter plan, so the planned rooms are cleared here and the
    // next test does not start with them.
    ~JexamundePowersTest() override { GameStatics::chapterPlan().mRooms.clear(); }
    void SetUp() override
    {
        StageTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it is asked for
        // before the stage is used.
        if (HasFatalFailure())
            return;
        // With this slot at zero the expected 10 + extra would be plain 10, and the hit tests
        // could pass without any extra hit.
        ASSERT_GT(slot("Buff_Mastery_Jexamunde_001", 8), 0.0f) << "the shipped stats records";
    }
    // Health is read on both sides of one hit of 10, so the result is the hit plus any extra hit
    // that lands before hit() returns: 10 alone, or 10 + extra.
    float dealt(CActor* enemy, uint64_t flags)
    {
        const float before = health(enemy);
        hit(enemy, flags, 10.0f);
        return before - health(enemy);
    }
    // The plan gets two rooms and the sequence index points at the first, so current is the room
    // the hero is in and next the one after it.
    void inRooms(int32_t current, int32_t next)
    {
        PlannedRoom first;
        first.mRoomType = current;
        PlannedRoom second;
        second.mRoomType = next;
        GameStatics::chapterPlan().mRooms = {first, second};
        LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, 0);
        run(1);
    }
    // The event that starts the room heal is sent to the hero directly, without a change of level.
    // Rooms, pizza flag and health must be set before this call.
    void enterRoom()
    {
        ActionSignalBuffEvent(ActorReference(mpHero), hashFnv1a("HeroCustomEvent_NewRoomEntered"), 0, 0, 0, 0)
            .execute(false);
        run(1);
    }
    // An id of 0 stands for a hero without the buff set or without the buff; the context is then
    // set up with no buff at all.
    EvalContext contextOf(const char* buff)
    {
        EvalContext context;
        CBuffSet* set = findBuffSet(mpHero);
        const uint64_t id = set ? set->getNetId(hashFnv1a(buff)) : 0;
        context.init(id ? set->findByNetId(id) : nullptr);
        return context;
    }
};

TEST_F(JexamundePowersTest, PrimaryHitsAlternateBetweenTheMarkAndTheExtraHit)
{
    givePower("Buff_Mastery_Jexamunde_001", 1);
    const float extra = slot("Buff_Mastery_Jexamunde_001", 8);
    EXPECT_NEAR(dealt(mEnemies[0], 0x1), 10.0f, 0.01f) << "the first hit marks";
    EXPECT_EQ(stacksOn(mpHero, "Buff_Mastery_Jexamunde_001_Payload"), 1);
    EXPECT_NEAR(dealt(mEnemies[0], 0x1), 10.0f + extra, 0.01f) << "the second deals the extra hit";
    // 0.2 s outlasts the payload's 0.1 s, so the next primary hit finds no mark and starts the
    // alternation over.
    runFor(0.2f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Mastery_Jexamunde_001_Payload"), 0) << "cut to 0.1 s";
    EXPECT_NEAR(dealt(mEnemies[0], 0x1), 10.0f, 0.01f) << "the third, later, marks again";
    // The third hit has just left a new mark, so a primary hit would deal the extra one here; a
    // 0x4 hit does not.
    EXPECT_NEAR(dealt(mEnemies[0], 0x4), 10.0f, 0.01f) << "not a primary hit";
}

TEST_F(JexamundePowersTest, AnAbilityHitDealsOneExtraHitThatStartsNothing)
{
    givePower("Buff_Mastery_Jexamunde_004", 1);
    // The primary power is held as well, so that an extra hit counted as a primary hit would show
    // itself by leaving the payload on the hero.
    givePower("Buff_Mastery_Jexamunde_001", 1);
    const float extra = slot("Buff_Mastery_Jexamunde_004", 8);
    EXPECT_NEAR(dealt(mEnemies[0], 0x4 | 0x8), 10.0f + extra, 0.01f) << "special and tool at once: one";
    EXPECT_EQ(stacksOn(mpHero, "Buff_Mastery_Jexamunde_001_Payload"), 0) << "the extra hit is no primary hit";
    EXPECT_NEAR(dealt(mEnemies[0], 0x8), 10.0f + extra, 0.01f);
    // This value has neither the 0x4 nor the 0x8 bit set, so the ability power adds nothing.
    EXPECT_NEAR(dealt(mEnemies[0], 0x2040000), 10.0f, 0.01f);
}

TEST_F(JexamundePowersTest, TheRoomHealHealsOnlyAHurtHeroAndNotBeforeABreakRoom)
{
    givePower("Buff_BroPower_Jexamunde_001", 1);
    const float heal = UpgradeValues::jexamundeSavorTheFlavor(mpHero, 0).mValue;
    EXPECT_EQ(heal, HeroPowerFrame::slotOf("Buff_BroPower_Jexamunde_001", 16)) << "level 0, no savour";
    // Attribute 1 is the hero's full health and attribute 0 the current one. At 500 of 1000 there
    // is room for the heal, so the difference in health shows it uncapped.
    setBase(mpHero, 1, 1000.0f);
    struct Case {
        float health;
        int32_t room;
        int32_t next;
        bool halved;
        float healed;
    };
    const Case cases[] = {
        {1000.0f, 1, 1, false, 0.0f},         // full health
        {500.0f, 2, 4, false, 0.0f},          // a type-2 room before a break room
        {500.0f, 2, 1, false, heal},          // a type-2 room before another
        {500.0f, 4, 4, false, heal},          //
        {500.0f, 1, 1, true, heal * 0.5f},    // the plundered pizza halves it
    };
    // One hero goes through all the rows, so each pass sets the rooms, the pizza flag (back to 0
    // too) and the health anew; nothing may carry over from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " " << c.room << " " << c.next);
        inRooms(c.room, c.next);
        LevelVariables::setInt(Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_PlunderedPizza"),
                               c.halved ? 1 : 0);
        // Health is set after inRooms has run its step and just before the event, so the measured
        // difference belongs to the room entry.
        setBase(mpHero, 0, c.health);
        run(1);
        enterRoom();
        EXPECT_NEAR(health(mpHero) - c.health, c.healed, 0.01f);
    }
}

TEST_F(JexamundePowersTest, TheRefundsAreHalvedUnderTheShimmeringUtility)
{
    givePower("Buff_Mastery_Jexamunde_008", 1);
    givePower("Buff_BroPower_Jexamunde_002", 1);
    // The same context is used before and after the utility is given: the halving is worked out at
    // each call and is not stored with the power.
    EvalContext mastery = contextOf("Buff_Mastery_Jexamunde_008");
    const float refund = slot("Buff_Mastery_Jexamunde_008", 16);
    const float power = UpgradeValues::jexamunde2Group4(mpHero, 0);
    EXPECT_FLOAT_EQ(JexamundePowers::toolRefundAmount(mastery).asFloat(), refund);
    // Zero halved is still zero, so without this check the last comparison would prove nothing.
    EXPECT_GT(power, 0.0f);
    givePower("Buff_Shimmering_Activated_Utility", 1);
    EXPECT_FLOAT_EQ(JexamundePowers::toolRefundAmount(mastery).asFloat(), refund * 0.5f);
    EXPECT_FLOAT_EQ(UpgradeValues::jexamunde2Group4(mpHero, 0), power * 0.5f);
}

} // namespace
} // namespace Kiv::Solvane
