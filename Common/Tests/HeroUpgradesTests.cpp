// The hero upgrades and the permanent partner powers on the enemy stage,
// with the shipped upgrade records and descriptors: the attribute upgrades
// and their level changes, FastAttacks' dash filter, Confidence over whole
// encounters, FastAbilities' shimmering half, PizzaEntree's room test, the
// Zevrakin upgrade's reapply of its partner power, the reliable allies'
// payload, and what Kettlejaw's partner powers read at every upgrade level.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"
#include "Common/Behaviors/LevelLogic/ReliableAllies.h"
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Behaviors/Upgrades/HeroUpgrades.h"
#include "Common/Tests/PowerStage.h"
// After the stage: its helpers name the engine's actor helpers unqualified.
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// The stage loads its buffs from this list, and the tests name them by the same strings. Besides
// the upgrades it holds what they apply or look for: the Confidence control, the allies' payload,
// the partner powers and the shimmering specials.
const char* const kUpgradeBuffs[] = {
    "Buff_PermaUpgrade_Vonnel_001_CritDamage", "Buff_PermaUpgrade_Vonnel_002_MultiHit",
    "Buff_PermaUpgrade_Vonnel_003_FastAttacks", "Buff_PermaUpgrade_Vonnel_004_FastAbilities",
    "Buff_PermaUpgrade_Vonnel_005_Confidence", "Buff_PermaUpgrade_Vonnel_005_Confidence_Control",
    "Buff_PermaUpgrade_Vonnel_006_PizzaEntree", "Buff_ReliableAllies_Payload",
    "Buff_PermaUpgrade_Vonnel_008_ReliableAllies",
    "Buff_PermaUpgrade_BroPower_Zevrakin_002", "Buff_BroPower_Zevrakin_002",
    "Buff_PermaUpgrade_BroPower_Kettlejaw_001", "Buff_PermaUpgrade_BroPower_Kettlejaw_002",
    "Buff_BroPower_Kettlejaw_001", "Buff_BroPower_Kettlejaw_002", "Buff_Shimmering_Activated_Specials",
};

StageOptions upgradeStage()
{
    StageOptions options;
    for (const char* name : kUpgradeBuffs)
        options.mBuffs.push_back(name);
    // The expected values are read from these documents at run time, so a changed bonus does not
    // by itself break a test.
    options.mShippedDocuments = {"build://Definitions/Economy/PermaUpgrades.def",
                                 "build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/ReliableAllies.def"};
    return options;
}

// The asterisks are part of the hashed record name, not a search pattern; a name without them
// would hash to another key.
float upgradeValue(const char* record)
{
    return DesignRows::permaUpgrade(0, hashFnv1a(record)).readF32(PermaUpgradeLayout::kBonus);
}

// Adds to the stage what the upgrades read: player info on the hero, a chapter plan with one room,
// and damage in both directions. The helpers that signal, hurt or change room also advance the
// stage, so a test can check the result straight after the call.
class HeroUpgradesTest : public StageTest {
protected:
    HeroUpgradesTest() : StageTest(upgradeStage()) {}
    // The chapter plan is static and outlives the fixture, so the room planted by inRoom() must
    // not reach the next test.
    ~HeroUpgradesTest() override { GameStatics::chapterPlan().mRooms.clear(); }
    void SetUp() override
    {
        StageTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the lines below would go on with a stage that is not ready.
        if (HasFatalFailure())
            return;
        // With a bonus of 0 many checks would hold for an upgrade that does nothing, since base +
        // 2 x 0 is just base.
        ASSERT_GT(upgradeValue("*PermaUpgrade_Vonnel_001_CritDamage*"), 0.0f) << "the shipped upgrade records";
        ASSERT_NE(PlayerInfo::getOrCreate(mpHero), nullptr);
    }
    void signal(const char* event)
    {
        ActionSignalBuffEvent(ActorReference(mpHero), hashFnv1a(event), 0, 0, 0, 0).execute(false);
        run(1);
    }
    float attribute(uint8_t index) { return getAttributeVector(mpHero, index).x; }
    // Measures the damage as health lost. The enemy is not healed between calls, so the hits of
    // one test add up and it needs health enough for all of them.
    float dealt(uint64_t flags, float amount)
    {
        const float before = health(mEnemies[0]);
        hit(mEnemies[0], flags, amount);
        return before - health(mEnemies[0]);
    }
    // The enemy is the source and the hero the target. An amount of 0 is allowed and sends a hit
    // that does no damage.
    void hurtHero(float amount)
    {
        DamageRecord record;
        record.mSource.set(mEnemies[0]);
        record.mTarget.set(mpHero);
        record.mBaseAmount[0] = record.mBaseAmount[1] = amount;
        dispatchDamage(record);
        run(1);
    }
    // The count is kept on the player info, not on the actor, and reads 0 when it has not been
    // written yet.
    float confidence()
    {
        const CPlayerInfo* info = findChild<CPlayerInfo>(mpHero);
        return ActorAttributes::getValue(info, 260, 0, 0.0f);
    }
    // Replaces the whole plan with one room and points the sequence index at it. The room must be
    // in place before the entry event is signalled.
    void inRoom(int32_t type)
    {
        PlannedRoom room;
        room.mRoomType = type;
        GameStatics::chapterPlan().mRooms = {room};
        LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, 0);
        run(1);
    }
    // Builds the context a callback would get from a buff on the hero. If the hero does not carry
    // the buff, the context is initialised with null, so give the power first.
    EvalContext contextOf(const char* buff)
    {
        EvalContext context;
        CBuffSet* set = findBuffSet(mpHero);
        const uint64_t id = set ? set->getNetId(hashFnv1a(buff)) : 0;
        context.init(id ? set->findByNetId(id) : nullptr);
        return context;
    }
};

// The bonus follows the total level and is replaced when the level changes. With a base of 0.5 and
// a value of 0.1, two levels give 0.7 and the third gives 0.8; if the old bonus stayed as well,
// the result would be 1.0.
TEST_F(HeroUpgradesTest, AttributeUpgradesAddValueTimesLevelAndFollowALevelChange)
{
    struct Case {
        const char* buff;
        const char* record;
        uint8_t attribute;
    };
    const Case cases[] = {
        {"Buff_PermaUpgrade_Vonnel_001_CritDamage", "*PermaUpgrade_Vonnel_001_CritDamage*", 36},
        {"Buff_PermaUpgrade_Vonnel_002_MultiHit", "*PermaUpgrade_Vonnel_002_MultiHit*", 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buff);
        const float v = upgradeValue(c.record);
        // Read before the first level is given, since both expectations are measured from it.
        const float base = attribute(c.attribute);
        givePower(c.buff, 2);
        EXPECT_NEAR(attribute(c.attribute), base + 2.0f * v, 1e-5f);
        givePower(c.buff, 1); // a third level, bought later: reapplied
        EXPECT_EQ(stacksOn(mpHero, c.buff), 3);
        EXPECT_NEAR(attribute(c.attribute), base + 3.0f * v, 1e-5f);
    }
}

TEST_F(HeroUpgradesTest, FastAttacksRaisesOnlyTheBearersOwnDashHits)
{
    givePower("Buff_PermaUpgrade_Vonnel_003_FastAttacks", 2);
    const float v = upgradeValue("*PermaUpgrade_Vonnel_003_FastAttacks*");
    ASSERT_GT(v, 0.0f);
    // Taken with the upgrade already on the hero, which works because primary hits are not raised
    // by it.
    const float plain = dealt(0x1, 100.0f);
    struct Case {
        uint64_t flags;
        float expected;
    };
    // With a value of 0.1 and a plain hit of 100, the dash hit deals 100 x (1 + 2 x 0.1) = 120.
    // Adding 0x800 to the same dash flag takes the bonus away again.
    const Case cases[] = {
        {0x2, plain * (1.0f + 2.0f * v)}, // a dash hit, two levels
        {0x2 | 0x800, plain},             // not the hero's own dash damage
        {0x1, plain},                     // a primary hit
        {0x4, plain},                     // a special hit
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dealt(c.flags, 100.0f), c.expected, 0.05f) << std::hex << c.flags;
}

// The control buff stands for an encounter still untouched: the start applies it, real damage
// removes it, and the end adds to the count if it is still there.
TEST_F(HeroUpgradesTest, ConfidenceCountsOnlyUntouchedEncountersAndRaisesSpecialHitsByTheCount)
{
    givePower("Buff_PermaUpgrade_Vonnel_005_Confidence", 2);
    const float v = upgradeValue("*PermaUpgrade_Vonnel_005_Confidence*");
    const float plain = dealt(0x4, 100.0f);
    EXPECT_NEAR(plain, dealt(0x1, 100.0f), 0.05f) << "no count yet: special hits as any other";

    // Hit once during the encounter: the control ends, the end counts nothing.
    signal("LevelLogic_RoomEncounter_Start");
    EXPECT_EQ(stacksOn(mpHero, "Buff_PermaUpgrade_Vonnel_005_Confidence_Control"), 1);
    // The hit itself is not enough to end the control; the amount has to be above zero.
    hurtHero(0.0f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PermaUpgrade_Vonnel_005_Confidence_Control"), 1) << "no damage, no loss";
    hurtHero(5.0f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PermaUpgrade_Vonnel_005_Confidence_Control"), 0);
    signal("LevelLogic_RoomEncounter_End");
    // The end signal found no control, so the count did not move.
    EXPECT_EQ(confidence(), 0.0f);

    // An untouched encounter: one more on the count, and the control is gone.
    signal("LevelLogic_RoomEncounter_Start");
    signal("LevelLogic_RoomEncounter_End");
    EXPECT_EQ(stacksOn(mpHero, "Buff_PermaUpgrade_Vonnel_005_Confidence_Control"), 0);
    EXPECT_EQ(confidence(), 1.0f);
    EvalContext context = contextOf("Buff_PermaUpgrade_Vonnel_005_Confidence");
    EXPECT_EQ(HeroUpgrades::confidenceCount(context).asInt(), 1);
    // Value times count times level: with a value of 0.05, a count of 1 and two levels, the bonus
    // is 0.1 and a special hit of 100 becomes 110.
    EXPECT_NEAR(HeroUpgrades::confidenceBonus(context).asFloat(), v * 1.0f * 2.0f, 1e-6f);
    EXPECT_NEAR(dealt(0x4, 100.0f), plain * (1.0f + v * 2.0f), 0.05f);
    EXPECT_NEAR(dealt(0x1, 100.0f), plain, 0.05f) << "only special hits";

    // A second untouched encounter: the count is 2.
    signal("LevelLogic_RoomEncounter_Start");
    signal("LevelLogic_RoomEncounter_End");
    EXPECT_EQ(confidence(), 2.0f);
    // The count adds up and does not compound. With a value of 0.05 this is 1 + 0.05 x 2 x 2 =
    // 1.2, where compounding would give 1.21.
    EXPECT_NEAR(dealt(0x4, 100.0f), plain * (1.0f + v * 2.0f * 2.0f), 0.05f);
}

// Asks the callback for its amount directly; no ability is played. With a value of 0.2 and three
// levels it answers 0.6, and 0.3 once the shimmering specials are on.
TEST_F(HeroUpgradesTest, FastAbilitiesRefundsValueTimesLevelAndHalfUnderTheShimmeringSpecials)
{
    givePower("Buff_PermaUpgrade_Vonnel_004_FastAbilities", 3);
    const float v = upgradeValue("*PermaUpgrade_Vonnel_004_FastAbilities*");
    EvalContext context = contextOf("Buff_PermaUpgrade_Vonnel_004_FastAbilities");
    EXPECT_NEAR(HeroUpgrades::fastAbilitiesAmount(context).asFloat(), v * 3.0f, 1e-6f);
    givePower("Buff_Shimmering_Activated_Specials", 1);
    // The context is the one made before the shimmering buff arrived, so the callback has to look
    // for that buff at each call.
    EXPECT_NEAR(HeroUpgrades::fastAbilitiesAmount(context).asFloat(), v * 0.5f * 3.0f, 1e-6f);
}

TEST_F(HeroUpgradesTest, PizzaEntreeHealsAShareOfMaximumHealthOnlyOnEnteringABreakRoom)
{
    givePower("Buff_PermaUpgrade_Vonnel_006_PizzaEntree", 2);
    const float v = upgradeValue("*PermaUpgrade_Vonnel_006_PizzaEntree*");
    // Attribute 1 is the maximum and attribute 0 the current health. A round maximum of 200 makes
    // the healed share easy to check.
    setBase(mpHero, 1, 200.0f);
    struct Case {
        int32_t roomType;
        float healed;
    };
    // Type 4 is the one room type here that heals. With a value of 0.05 and two levels the share
    // is 0.1 of 200, so health goes from 50 to 70.
    const Case cases[] = {{2, 0.0f}, {5, 0.0f}, {4, v * 2.0f * 200.0f}, {6, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomType);
        inRoom(c.roomType);
        // Set again for every room, so that an earlier heal does not carry over and 150 points are
        // free to be healed.
        setBase(mpHero, 0, 50.0f);
        signal("HeroCustomEvent_NewRoomEntered");
        EXPECT_NEAR(health(mpHero) - 50.0f, c.healed, 0.01f);
    }
}

TEST_F(HeroUpgradesTest, ZevrakinsUpgradeReappliesTheCarriedPartnerPowerOnly)
{
    // Without the partner power: nothing is applied.
    givePower("Buff_PermaUpgrade_BroPower_Zevrakin_002", 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_BroPower_Zevrakin_002"), 0);
    // Carried: a new level applies it again.
    givePower("Buff_BroPower_Zevrakin_002", 1);
    ASSERT_EQ(stacksOn(mpHero, "Buff_BroPower_Zevrakin_002"), 1);
    // The upgrade goes from one level to two, and the partner power gains one level from that
    // without being given again.
    givePower("Buff_PermaUpgrade_BroPower_Zevrakin_002", 1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PermaUpgrade_BroPower_Zevrakin_002"), 2);
    EXPECT_EQ(stacksOn(mpHero, "Buff_BroPower_Zevrakin_002"), 2) << "applied again";
}

// The progression refresh puts the stored upgrades back on the local hero;
// repeated on an unchanged hero it must not reach the partner power again
// (each pass used to add a level), while a stored level the hero does not
// bear yet still applies and raises it once.
TEST_F(HeroUpgradesTest, TheProgressionRefreshLeavesTheCarriedPartnerPowerAtItsLevel)
{
    GameStateRecord* store = GameStateRecord::instance();
    ASSERT_NE(store, nullptr);
    // The store is shared by the whole process, so its lifetime record is copied here and put back
    // at the end. The checks after this point do not abort the test, so the restore is reached
    // even when one fails.
    const MetaRecord saved = store->mLifetime;
    ActorHelpers::setLocalPlayerActor(mpHero, 0, 255);
    // The upgrade comes first on purpose: without the partner power it applies nothing, and the
    // next line then sets that power to exactly 2. In the other order the upgrade would raise it
    // further.
    givePower("Buff_PermaUpgrade_BroPower_Zevrakin_002", 2);
    givePower("Buff_BroPower_Zevrakin_002", 2);
    store->mLifetime.mUpgrades.clear();
    // The stored level equals the borne one, so the refresh has nothing to add.
    store->mLifetime.mUpgrades.add(UpgradeRecord(hashFnv1a("Buff_PermaUpgrade_BroPower_Zevrakin_002"), 2));
    LevelLogicRunContext context;
    for (int32_t pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        PlayerProgression::aggregate(context);
        run(1);
        EXPECT_EQ(stacksOn(mpHero, "Buff_PermaUpgrade_BroPower_Zevrakin_002"), 2);
        EXPECT_EQ(stacksOn(mpHero, "Buff_BroPower_Zevrakin_002"), 2);
    }
    // A stored level above the borne one: the upgrade arrives anew.
    store->mLifetime.mUpgrades[0].mLevel = 3;
    PlayerProgression::aggregate(context);
    run(1);
    EXPECT_EQ(stacksOn(mpHero, "Buff_PermaUpgrade_BroPower_Zevrakin_002"), 3);
    // One refresh raises the upgrade from 2 to 3 and the partner power by a single level, from 2
    // to 3.
    EXPECT_EQ(stacksOn(mpHero, "Buff_BroPower_Zevrakin_002"), 3) << "applied again";
    store->mLifetime = saved;
}

TEST_F(HeroUpgradesTest, TheReliableAlliesPayloadRaisesMaximumHealthByTheHandedFraction)
{
    CActor* ally = mEnemies[1];
    const float before = getAttributeVector(ally, 1).x;
    // The fraction travels in the first float after the stack count. With 0.25 an ally with a
    // maximum of 400 ends at 500.
    ActionApplyBuff(ActorReference(mpHero), ActorReference(ally), hashFnv1a("Buff_ReliableAllies_Payload"), 0, 0, 0,
                    0, -1.0f, 1, 0.25f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    run(2);
    EXPECT_EQ(stacksOn(ally, "Buff_ReliableAllies_Payload"), 1);
    EXPECT_NEAR(getAttributeVector(ally, 1).x, before * 1.25f, 0.5f);
}

// The run's reliable-allies value at every upgrade level: the transition
// hands on V x L, the encounter builder gets L back from it, and the allies
// it spawns wear that fraction of their maximum health on top.
TEST_F(HeroUpgradesTest, TheReliableAlliesValueIsTheUpgradesValueTimesItsLevel)
{
    const float value = upgradeValue("*PermaUpgrade_Vonnel_008_ReliableAllies*");
    ASSERT_GT(value, 0.0f);
    CActor* ally = mEnemies[1];
    // Read once before the loop, so every level is compared with the ally's untouched maximum.
    const float base = getAttributeVector(ally, 1).x;
    for (int32_t level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        // Adds one level in each pass; the levels stay on the hero, so the stack count follows the
        // loop variable.
        givePower("Buff_PermaUpgrade_Vonnel_008_ReliableAllies", 1);
        ASSERT_EQ(stacksOn(mpHero, "Buff_PermaUpgrade_Vonnel_008_ReliableAllies"), level);
        LevelLogicRunContext context;
        // The value is worked out from the actors in the context's selection, so the hero has to
        // be added to it.
        context.mSelection.add(mpHero);
        const float handed = RoomTransitions::reliableAlliesValue(context).asFloat();
        EXPECT_FLOAT_EQ(handed, value * float(level));
        // The level is won back from a float product, so rounding must not turn a handed 3 x value
        // into level 2.
        EXPECT_EQ(ReliableAllies::upgradeLevel(handed, ReliableAllies::perLevelBonus()), level);
        // Without the cancel, the payload of the pass before would still be on the ally and its
        // fraction would count as well. In the first pass there is nothing to cancel.
        ActionCancelBuff(ActorReference(ally), hashFnv1a("Buff_ReliableAllies_Payload")).execute(false);
        ActionApplyBuff(ActorReference(mpHero), ActorReference(ally), hashFnv1a("Buff_ReliableAllies_Payload"), 0, 0,
                        0, 0, -1.0f, 1, handed, 0.0f, 0.0f, 0, 0)
            .execute(false);
        run(2);
        EXPECT_NEAR(getAttributeVector(ally, 1).x, base * (1.0f + value * float(level)), 0.01f);
    }
}

// Kettlejaw's powers follow their bought upgrades; the shipped records make
// the game's values and the screens' agree at every level.
TEST_F(HeroUpgradesTest, KettlejawsPartnerPowersReadTheirUpgradeLevel)
{
    // In these two rows the entries for levels 0 to 3 lie side by side, from 16 in the first and
    // from 12 in the second.
    const DesignRecord first = DesignRows::powerStats(0, 0xf536ed95u);
    const DesignRecord second = DesignRows::powerStats(0, 0x532f32cau);
    EXPECT_EQ(DesignRows::entry(first, 16), 0.0f) << "no currency without the upgrade";
    EXPECT_EQ(DesignRows::entry(second, 12), DesignRows::entry(second, 13)) << "level 0 lasts as level 1";
    givePower("Buff_BroPower_Kettlejaw_001", 1);
    givePower("Buff_BroPower_Kettlejaw_002", 1);
    // Level 0 is the partner power without its upgrade, so the first pass gives nothing.
    for (int32_t level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        if (level > 0) {
            givePower("Buff_PermaUpgrade_BroPower_Kettlejaw_001", 1);
            givePower("Buff_PermaUpgrade_BroPower_Kettlejaw_002", 1);
        }
        EXPECT_EQ(HeroPowerFrame::partnerPowerLevel(mpHero, "Buff_BroPower_Kettlejaw_001"), level);
        EXPECT_EQ(HeroPowerFrame::partnerPowerLevel(mpHero, "Buff_BroPower_Kettlejaw_002"), level);
        // Level 2 must read entry 18 here and entry 14 in the next check. Both sides come from the
        // same stored number, so they are compared exactly.
        EXPECT_EQ(UpgradeValues::kettlejaw1Group4(mpHero, 0), DesignRows::entry(first, 16 + uint32_t(level)));
        EXPECT_EQ(UpgradeValues::kettlejaw2Group3(mpHero, 0), DesignRows::entry(second, 12 + uint32_t(level)));
    }
}

} // namespace
} // namespace Kiv::Solvane
