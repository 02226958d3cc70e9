// The combat upgrades on a hero of the shipped data with the game's blocks:
// the health refill rules, the extra dash charges, the slice of life's drop
// rules, the revive tokens, the damage bonuses and their flags, the barrier
// at each new room and the mechanical genius under the utility portal.
#include "Common/Behaviors/Upgrades/CombatUpgrades.h"
#include "Common/Behaviors/Upgrades/PizzaSlices.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Tests/AppliedBuffs.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::EvalContext;

namespace {

// Grants upgrade buffs from the shipped data to a hero, raises the events they answer and reads
// the result from attributes, run statistics, damage records or applied buffs. Most tests share a
// fixture with two heroes on team 1, one level and a chapter plan of a single room, and raise
// events straight on the buff, so no real fight is needed. The dash charge test builds its own
// world, as it needs an ability. The random source and the chapter plan are global, so the fixture
// puts them back at the end.
constexpr const char* kHealth = "Buff_PermaUpgrade_Combat_001_Health";
constexpr const char* kSliceOfLife = "Buff_PermaUpgrade_Combat_003_SliceOfLife";
constexpr const char* kSlicePayload = "Buff_PermaUpgrade_Combat_003_SliceOfLife_Payload";
constexpr const char* kDashCharge = "Buff_PermaUpgrade_Combat_008_DashCharge";

// The random source is installed as a plain function pointer, which cannot carry state, so the
// prepared draws and the read position are globals.
std::vector<int> gDraws;
size_t gNextDraw = 0;
// Once the prepared values run out, each further draw is 0: after draws({7}) the sequence is 7, 0,
// 0.
int nextDraw() { return gNextDraw < gDraws.size() ? gDraws[gNextDraw++] : 0; }

class CombatUpgradeTest : public ::testing::Test {
protected:
    CombatUpgradeTest()
    {
        mpHero = mWorld.addPlayer(&mpInfo);
        mpOther = mWorld.addPlayer(nullptr);
        for (CActor* hero : {mpHero, mpOther})
            if (hero) {
                Kiv::Gameplay::createComponent(hero, Kiv::Gameplay::CBuffSet::sTypeIndex);
                hero->mTeam = 1;
            }
        // The level is added before the room is chosen, as inRoom also writes a level variable.
        mWorld.addLevel();
        inRoom(2);
    }
    ~CombatUpgradeTest() override
    {
        // Both would outlast the fixture: the source would go on feeding prepared draws to later
        // tests, and the plan would keep this room.
        Kiv::Base::setRandomSource(nullptr);
        GameStatics::chapterPlan().mRooms.clear();
    }

    // Stacks are added to those already held, so a second grant raises the level of the same buff,
    // and a grant of 0 stacks is a plain reapplication. The buff is looked up after the apply, so
    // null also means that it did not land.
    CBuff* grant(CActor* actor, const char* name, int32_t stacks = 1)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        mWorld.addBuff(actor, *descriptor, stacks);
        return find(actor, name);
    }
    static CBuff* find(CActor* actor, const char* name)
    {
        auto* set = Kiv::Gameplay::findBuffSet(actor);
        // The lookup takes two steps, from the name's hash to a net id and from there to the buff;
        // an id of 0 means the actor does not hold it.
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
    void inRoom(int32_t type)
    {
        PlannedRoom room;
        room.mRoomType = type;
        // The plan is replaced by this one room and the sequence index is set to 0, so the current
        // room is the one just made. Both parts are needed to change the room type.
        GameStatics::chapterPlan().mRooms = {room};
        mWorld.setLevelInt(hashFnv1a("kRogueVar_CurrentRoomSequenceIndex"), 0);
    }
    static void draws(std::vector<int> values)
    {
        gDraws = std::move(values);
        // The read position goes back to the start with each new set, or the new values would be
        // skipped.
        gNextDraw = 0;
        Kiv::Base::setRandomSource(&nextDraw);
    }
    // This raises the death event on the one buff and does nothing to the victim, so a test that
    // needs a dead actor sets the flag itself. The record lives on the stack and is passed as a
    // number, so it is valid just during the call.
    static void kill(CBuff* buff, CActor* victim, CActor* killer)
    {
        Kiv::Gameplay::DeathRecord death;
        death.mpVictim = victim;
        death.mpKiller = killer;
        buff->raiseEvent(Kiv::Gameplay::BuffEvents::kOnActorDeath, reinterpret_cast<uint64_t>(&death), true);
    }
    // Base amount and result are 100 throughout; the tests read the bonus from mPower, which is
    // left at its initial value here.
    static Kiv::Gameplay::DamageRecord hit(CActor* attacker, CActor* victim, uint64_t flags)
    {
        Kiv::Gameplay::DamageRecord damage;
        damage.mSource.set(attacker);
        damage.mTarget.set(victim);
        damage.mBaseAmount[0] = damage.mBaseAmount[1] = 100.0f;
        damage.mResult[0] = damage.mResult[1] = 100.0f;
        damage.mFlags = flags;
        damage.mSourceGuid = Kiv::Gameplay::getWorldId(attacker);
        return damage;
    }

    Kiv::Solvane::Testing::ContentWorld mWorld{&Kiv::Solvane::Testing::setTestCapacities, GameRole::kHost, true};
    CActor* mpHero = nullptr;
    CActor* mpOther = nullptr;
    CPlayerInfo* mpInfo = nullptr;
};

} // namespace

TEST_F(CombatUpgradeTest, HealthRefillsAtTheFirstLevelInRoomsOfType0Or1AndAlwaysOnDataAndReapply)
{
    Kiv::Gameplay::CAttributeSet* attributes = Kiv::Testing::equipFighter(mpHero);
    ASSERT_NE(attributes, nullptr);
    struct Case {
        int32_t roomType;
        int32_t level;
        bool refills;
    };
    const Case cases[] = {{0, 1, true}, {1, 1, true}, {5, 1, false}, {0, 2, false}, {1, 2, false}, {5, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.roomType << " level " << c.level);
        inRoom(c.roomType);
        // Attribute 1 is the maximum health and attribute 0 the current health. Both bases are set
        // before the grant, because the first application may already heal.
        attributes->setBase(1, 100.0f);
        attributes->setBase(0, 40.0f);
        CBuff* health = grant(mpHero, kHealth, c.level);
        ASSERT_NE(health, nullptr);
        // The shipped record: 10 percent more maximum health per level.
        const float maximum = 100.0f * (1.0f + 0.1f * float(c.level));
        EXPECT_FLOAT_EQ(attributes->getValue(1), maximum);
        // A refill heals twice the maximum: full under the game's health
        // limit (this fixture's set has none, so the sum shows).
        const float refilled = 40.0f + 2.0f * maximum;
        EXPECT_FLOAT_EQ(attributes->getValue(0), c.refills ? refilled : 40.0f) << "the first application";
        attributes->setBase(0, 40.0f);
        health->raiseEvent(0x54e85f74, 0, false); // the saved progression applied
        EXPECT_FLOAT_EQ(attributes->getValue(0), refilled) << "the saved data's application always refills";
        attributes->setBase(0, 40.0f);
        // Zero stacks leave the level as it is, and getting the same pointer back shows that this
        // was a reapplication and not a new buff.
        ASSERT_EQ(grant(mpHero, kHealth, 0), health);
        EXPECT_FLOAT_EQ(attributes->getValue(0), refilled) << "a reapplication always refills";
        // Without the cancel, the next grant would add to this buff's stacks and would no longer
        // be a first application.
        health->cancel();
    }
    // A context that was never initialised has no bearer, and the condition has to answer false.
    EvalContext nobody;
    EXPECT_FALSE(CombatUpgrades::firstLevelRefillCondition(nobody));
}

TEST(DashChargeUpgrade, OneTwoOrThreeExtraChargesWhateverTheLevelAbove)
{
    using Kiv::Solvane::Testing::LifeCycleWorld;
    Kiv::Testing::TestActor hero;
    hero.name = "DashHero";
    Kiv::Testing::TestAbility dashAbility("Ability_Common_000_Empty", "dash");
    dashAbility.maxCharges = 1.0f;
    hero.abilities = {dashAbility};
    LifeCycleWorld world({hero}, {kDashCharge}, true, {}, true);
    ASSERT_TRUE(world.ready());
    CActor* bearer = world.spawn("DashHero");
    ASSERT_NE(bearer, nullptr);
    Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(bearer);
    Kiv::Gameplay::CAbility* dash = set ? set->findAbility(hashFnv1a("dash")) : nullptr;
    ASSERT_NE(dash, nullptr);
    // The charges are the ability's own 1 plus the level, with the level counting up to 3: level 2
    // gives 3, level 3 gives 4, and level 5 gives 4 as well.
    const struct {
        int32_t level;
        float charges;
    } kCases[] = {{1, 2.0f}, {2, 3.0f}, {3, 4.0f}, {5, 4.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.level);
        Kiv::Gameplay::ActionApplyBuff equip(bearer, bearer, hashFnv1a(kDashCharge), 0, 0, 0, 0, -1.0f, c.level, 0.0f,
                                             0.0f, 0.0f, 0, 0);
        equip.execute(false);
        CBuff* upgrade = LifeCycleWorld::buffOf(bearer, kDashCharge);
        ASSERT_NE(upgrade, nullptr);
        world.frame();
        EXPECT_FLOAT_EQ(dash->getMaxCharges(), c.charges);
        // Cancelling brings the ability back to its single charge, so the next level is applied
        // from nothing and not on top of this one.
        upgrade->cancel();
        world.frame();
        EXPECT_FLOAT_EQ(dash->getMaxCharges(), 1.0f) << "none without the upgrade";
    }
}

TEST_F(CombatUpgradeTest, SliceOfLifeDropsForTheBearersThornKeepKillsOutsideRooms5And6)
{
    // One buff serves all the cases, so what differs between them is the room, the victim and the
    // killer.
    CBuff* slice = grant(mpHero, kSliceOfLife, 1);
    ASSERT_NE(slice, nullptr);
    struct Case {
        const char* what;
        const char* victim;
        int32_t roomType;
        bool bearerKills;
        bool drops;
    };
    const Case cases[] = {
        {"a ThornKeep kill", "*ThornSoldier_Sword*", 2, true, true},
        {"a ThornKeep mini-boss", "*Miniboss_ThornSoldier_Spear*", 0, true, true},
        {"an actor without tag 6", "*Nibbots*", 2, true, false},
        {"room type 5", "*ThornSoldier_Sword*", 5, true, false},
        {"room type 6", "*ThornSoldier_Sword*", 6, true, false},
        {"another's kill", "*ThornSoldier_Sword*", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inRoom(c.roomType);
        CActor* victim = mWorld.addActor(0, {3.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(victim, nullptr);
        // The rule goes by the victim's definition, so setting the id is enough to make a plain
        // actor count as one of the named enemies.
        victim->mDefinitionId = hashFnv1a(c.victim);
        // The lowest possible draw is prepared, so a missing drop comes from the rules under test
        // and not from chance.
        draws({0});
        Kiv::Solvane::Testing::AppliedBuffs applies;
        kill(slice, victim, c.bearerKills ? mpHero : mpOther);
        // Comparing the whole list also catches a payload applied twice or to another actor, which
        // a plain yes or no would miss.
        std::vector<std::string> dropped;
        for (const auto& apply : applies.mApplies)
            if (apply.mBuffHash == hashFnv1a(kSlicePayload))
                dropped.push_back(Kiv::Gameplay::ActorReference(apply.mTarget).resolve() == victim ? "on the victim" : "elsewhere");
        EXPECT_EQ(dropped, c.drops ? std::vector<std::string>{"on the victim"} : std::vector<std::string>{});
    }
}

// The drop is applied to the actor that has just died: the payload must
// land on a dead victim, or no slice ever falls in a run.
TEST_F(CombatUpgradeTest, SliceOfLifePayloadLandsOnTheDeadVictim)
{
    CBuff* slice = grant(mpHero, kSliceOfLife, 1);
    ASSERT_NE(slice, nullptr);
    inRoom(2);
    CActor* victim = mWorld.addActor(0, {3.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(victim, nullptr);
    // The victim gets a buff set because the payload is really applied here, and find reads it
    // from that set.
    ASSERT_NE(Kiv::Gameplay::createComponent(victim, Kiv::Gameplay::CBuffSet::sTypeIndex), nullptr);
    victim->mDefinitionId = hashFnv1a("*ThornSoldier_Sword*");
    Kiv::Gameplay::changeWorldFlags(victim, Kiv::Gameplay::CAbility::kActorDead, true);
    draws({0});
    kill(slice, victim, mpHero);
    EXPECT_NE(find(victim, kSlicePayload), nullptr);
}

TEST_F(CombatUpgradeTest, SliceOfLifeDropsAtItsChance)
{
    CBuff* slice = grant(mpHero, kSliceOfLife, 1);
    ASSERT_NE(slice, nullptr);
    EvalContext context;
    context.init(slice);
    // The shipped record: a chance of 1.0 at level 1 (every draw passes).
    for (int draw : {0, 1 << 30, 0x7fffffff}) {
        draws({draw});
        EXPECT_TRUE(CombatUpgrades::sliceOfLifeChance(context)) << draw;
    }
}

TEST_F(CombatUpgradeTest, OstravelsReviveSetsItsTokensOnTheSavedDataAndAddsOneOnAPurchase)
{
    ASSERT_NE(mpInfo, nullptr);
    CBuff* revive = grant(mpHero, "Buff_PermaUpgrade_Combat_004_OstravelsRevive", 2);
    ASSERT_NE(revive, nullptr);
    // The 7 shows that the saved data sets the value and does not add to it: level 2 times 1 gives
    // 2, not 9.
    mpInfo->mRunStats.setValue(229, 0, 7.0f);
    revive->raiseEvent(0x54e85f74, 0, false);
    EXPECT_EQ(mpInfo->mRunStats.getValue(229, 0), 2.0f) << "V x L with the shipped V of 1";
    revive->raiseEvent(hashFnv1a("onPurchased"), 0, false);
    // A purchase adds one token and not one for each level held, so 2 becomes 3 and not 4.
    EXPECT_EQ(mpInfo->mRunStats.getValue(229, 0), 3.0f);
}

TEST_F(CombatUpgradeTest, TheDamageUpgradesAddTheirLevelValueToTheBearersHitsOfTheirFlags)
{
    CActor* enemy = mWorld.addActor(0, {2.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(enemy, nullptr);
    struct Case {
        const char* upgrade;
        uint64_t flags;
        float bonus; // at level 2, with the shipped values
    };
    // At level 2 a bonus of 0.1 means 0.05 per level and 0.2 means 0.1. The rows also show how the
    // flags combine: 0x800 takes the attack bonus away even with 0x1 set, while either 0x400000 or
    // 0x80000 is enough for the focused forces.
    const Case cases[] = {
        {"Buff_PermaUpgrade_Combat_009_AttackDamage", 0x1, 0.1f},
        {"Buff_PermaUpgrade_Combat_009_AttackDamage", 0x1 | 0x800, 0.0f},
        {"Buff_PermaUpgrade_Combat_009_AttackDamage", 0x4, 0.0f},
        {"Buff_PermaUpgrade_Combat_010_SpecialDamage", 0x4, 0.1f},
        {"Buff_PermaUpgrade_Combat_010_SpecialDamage", 0x1, 0.0f},
        {"Buff_PermaUpgrade_Combat_011_ToolDamage", 0x8, 0.1f},
        {"Buff_PermaUpgrade_Combat_014_FocusedForces", 0x400000 | 0x1, 0.2f},
        {"Buff_PermaUpgrade_Combat_014_FocusedForces", 0x80000, 0.2f},
        {"Buff_PermaUpgrade_Combat_014_FocusedForces", 0x1, 0.0f},
        {"Buff_PermaUpgrade_Combat_016_PotentSubstances", 0x20000000, 0.2f},
        {"Buff_PermaUpgrade_Combat_016_PotentSubstances", 0x400000, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upgrade << " flags " << std::hex << c.flags);
        CBuff* upgrade = grant(mpHero, c.upgrade, 2);
        ASSERT_NE(upgrade, nullptr);
        Kiv::Gameplay::DamageRecord dealt = hit(mpHero, enemy, c.flags);
        // The record is passed by address, and the upgrade writes its bonus straight into it.
        upgrade->raiseEvent(Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, reinterpret_cast<uint64_t>(&dealt), true);
        EXPECT_NEAR(dealt.mPower, c.bonus, 1e-6f);
        // The same flags with attacker and victim swapped show that the bonus depends on who deals
        // the hit.
        Kiv::Gameplay::DamageRecord taken = hit(enemy, mpHero, c.flags);
        upgrade->raiseEvent(Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, reinterpret_cast<uint64_t>(&taken), true);
        EXPECT_EQ(taken.mPower, 0.0f) << "hits taken gain nothing";
        // Several rows in a row use the same upgrade, so without the cancel the next grant would
        // raise it from level 2 to level 4.
        upgrade->cancel();
    }
}

TEST_F(CombatUpgradeTest, ShelltasticAddsBarrierAtEachNewRoomAndItsMaximumKeepsItsEntryAmount)
{
    Kiv::Gameplay::CAttributeSet* attributes = Kiv::Testing::equipFighter(mpHero);
    ASSERT_NE(attributes, nullptr);
    // Attribute 19 is the barrier's maximum and 18 its current amount; both start at 0, so what is
    // read below comes from the upgrade.
    attributes->setBase(19, 0.0f);
    attributes->setBase(18, 0.0f);
    CBuff* shell = grant(mpHero, "Buff_PermaUpgrade_Combat_006_Shelltastic", 2);
    ASSERT_NE(shell, nullptr);
    // The shipped record: 0.1 per level.
    EXPECT_NEAR(attributes->getValue(19), 0.2f, 1e-6f);
    shell->raiseEvent(hashFnv1a("HeroCustomEvent_NewRoomEntered"), 0, true);
    EXPECT_NEAR(attributes->getValue(18), 0.2f, 1e-6f);
    // A level change does not refresh the maximum.
    ASSERT_EQ(grant(mpHero, "Buff_PermaUpgrade_Combat_006_Shelltastic", 1), shell);
    EXPECT_EQ(shell->getStackCount(), 3);
    // At three stacks a refreshed maximum would be 0.3. The amount of 0.2 was taken when the buff
    // was first applied at level 2.
    EXPECT_NEAR(attributes->getValue(19), 0.2f, 1e-6f);
}

TEST_F(CombatUpgradeTest, MechanicalGeniusIsHalvedUnderTheUtilityPortal)
{
    CBuff* genius = grant(mpHero, "Buff_PermaUpgrade_Combat_013_MechanicalGenius", 3);
    ASSERT_NE(genius, nullptr);
    EvalContext context;
    context.init(genius);
    auto amount = [&] {
        float value = 0.0f;
        // The amount comes back as raw bits, so they are copied into a float; a conversion by
        // value would turn the bit pattern into a huge number.
        const uint32_t bits = CombatUpgrades::mechanicalGeniusAmount(context).mBits;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    // The shipped record: 0.1 per level.
    EXPECT_NEAR(amount(), 0.3f, 1e-6f);
    // The context is not initialised again after this grant, so the portal buff has to be looked
    // up at each evaluation: 0.3 becomes 0.15.
    ASSERT_NE(grant(mpHero, "Buff_Shimmering_Activated_Utility"), nullptr);
    EXPECT_NEAR(amount(), 0.15f, 1e-6f);
}

TEST_F(CombatUpgradeTest, APizzaSliceHealsTheBaseTimesOnePlusTheFlavourLevelHalvedByThePlunderedPizzaPortal)
{
    const float base = DesignRows::powerWord(PizzaSlices::kSliceHealRecord, PizzaSlices::kSliceHealEntry);
    const float value = CombatUpgrades::recordValue(hashFnv1a("*PermaUpgrade_Combat_002_SavorTheFlavor*"));
    // With either value at zero the comparisons below could hold without proving anything, so both
    // must be positive.
    ASSERT_GT(base, 0.0f);
    ASSERT_GT(value, 0.0f);
    struct Case {
        int32_t level;
        int32_t plundered;
        float factor; // of the base
    };
    // The levels must not fall from one row to the next, since stacks are only added. They go 0,
    // 0, 1, 3, 3, so the grants are 1 and then 2.
    const Case cases[] = {{0, 0, 1.0f}, {0, 1, 0.5f}, {1, 0, 1.0f + value}, {3, 0, 1.0f + 3.0f * value},
                          {3, 1, 0.5f * (1.0f + 3.0f * value)}};
    int32_t held = 0; // the cases rise in level: each adds the difference
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " plundered " << c.plundered);
        mWorld.setLevelInt(hashFnv1a("kRogueVar_HasActivated_Shimmering_PlunderedPizza"), c.plundered);
        // The test for a rise matters: a grant with a difference of 0 would be a reapplication and
        // not a step without effect.
        if (c.level > held)
            grant(mpHero, "Buff_PermaUpgrade_Combat_002_SavorTheFlavor", c.level - held);
        held = c.level;
        ASSERT_EQ(UpgradeValues::stacksOf(mpHero, hashFnv1a("Buff_PermaUpgrade_Combat_002_SavorTheFlavor")), c.level);
        EXPECT_FLOAT_EQ(PizzaSlices::healFor(mpHero), base * c.factor);
        // The large slice is 3.2 times the plain one after the level and the portal have been
        // counted, so both affect it in the same proportion.
        EXPECT_FLOAT_EQ(PizzaSlices::largeHealFor(mpHero), base * c.factor * 3.2f);
    }
    // Without an actor there is no level: the plain slice.
    mWorld.setLevelInt(hashFnv1a("kRogueVar_HasActivated_Shimmering_PlunderedPizza"), 0);
    EXPECT_FLOAT_EQ(PizzaSlices::healFor(nullptr), base);
}
