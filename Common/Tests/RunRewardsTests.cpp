// The run's rewards on a hero of the shipped data with the game's blocks:
// the reward boosts' room lifetime (apply, reapply, the count down at the
// encounter ends, the pizza-box and shelf-life adjustments), the room
// rewards (dice, heals, the revive token, the bonus health), the hex marker
// swap's roll, and the barrier test of the barrier boost.
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Behaviors/Upgrades/RoomRewards.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

// Checks reward buffs by applying them to a hero, raising the events the run would raise, and
// reading back buff variables, attributes and run counters. The fixture builds a world with
// shipped data, and its helpers carry a buff name through its hash to the definition and then to
// the live instance. The plain tests at the end build their own worlds, for a fixed random draw,
// for missing data and for a tool's charges. Order matters throughout: a buff has to be applied
// before its events are raised, and log or action captures are opened before the step they
// observe.
constexpr const char* kBonusDamage = "Buff_Reward_Boost_002_BonusDamage";
constexpr const char* kHealAtStart = "Buff_Reward_Boost_001_HealAtStartOfRoom";

// Gives nullopt for a null buff as well as for a variable that was never stored, so a missing
// count cannot pass for a stored 0. An empty optional is unequal to any number, which makes
// EXPECT_EQ fail instead of crash.
std::optional<int32_t> intVariable(CBuff* buff, uint32_t variable)
{
    const void* stored = buff ? buff->mVariables.find(variable, false) : nullptr;
    if (!stored)
        return std::nullopt;
    int32_t value = 0;
    // The variable is stored as raw bytes, so its four bytes are copied out instead of being read
    // through a cast pointer.
    std::memcpy(&value, stored, sizeof value);
    return value;
}

class RunRewardsTest : public ::testing::Test {
protected:
    // Runs after the member initialisers, so mpInfo is already null when its address is handed to
    // addPlayer and the value written there is kept. The hero can still be null afterwards.
    RunRewardsTest()
    {
        mpHero = mWorld.addPlayer(&mpInfo);
        if (mpHero) {
            Kiv::Gameplay::createComponent(mpHero, Kiv::Gameplay::CBuffSet::sTypeIndex);
            mpHero->mTeam = 1;
        }
        mWorld.addLevel();
    }

    // Applies the shipped definition by its descriptor; the buff, or null
    // when the application left none.
    CBuff* apply(const char* name, int32_t stacks = 1)
    {
        // The descriptor is found by the hash of the name in the full buff table. An unknown name
        // fails the test here and returns null, so callers assert on the result before raising
        // events.
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        mWorld.addBuff(mpHero, *descriptor, stacks);
        // The result is looked up afresh after the application, so a reapplied buff comes back as
        // the same pointer and a reward that ended at once comes back as null.
        return find(name);
    }
    CBuff* find(const char* name)
    {
        auto* set = Kiv::Gameplay::findBuffSet(mpHero);
        // A net id of 0 stands for no instance, both when the hero has no buff set and when the
        // set does not hold the name.
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
    // Counts live instances by tag, which tells one buff with a longer life from two separate
    // buffs; find alone would return a buff in both cases.
    int32_t instances(const char* name)
    {
        auto* set = Kiv::Gameplay::findBuffSet(mpHero);
        std::vector<CBuff*> found;
        return set ? int32_t(set->collectByTag(hashFnv1a(name), 0, found, 8)) : 0;
    }
    static std::optional<int32_t> roomsLeft(CBuff* buff)
    {
        return intVariable(buff, RewardBoosts::kBuffVar_RoomsLeft);
    }
    // Dereferences the buff without a check, so the caller must have asserted that it exists.
    static void raise(CBuff* buff, const char* event) { buff->raiseEvent(hashFnv1a(event), 0, true); }

    ContentWorld mWorld{&Kiv::Solvane::Testing::setTestCapacities, GameRole::kHost, true};
    CActor* mpHero = nullptr;
    CPlayerInfo* mpInfo = nullptr;
};

} // namespace

TEST_F(RunRewardsTest, ABoostLastsItsRoomsAndASecondPickAddsAFullLifetime)
{
    ASSERT_NE(mpHero, nullptr);
    CBuff* boost = apply(kBonusDamage);
    ASSERT_NE(boost, nullptr);
    // Slot 20 of its row (4) and no bonus rooms.
    EXPECT_EQ(roomsLeft(boost), 4);
    // One encounter end takes one room: 4 becomes 3.
    raise(boost, "LevelLogic_RoomEncounter_End");
    EXPECT_EQ(roomsLeft(boost), 3);
    // The opponents' end is not the heroes'.
    boost->raiseEvent(EncounterIds::SpawnedEnemyCleanup, 0, true);
    EXPECT_EQ(roomsLeft(boost), 3);
    // The second pick returns the same buff and adds a full lifetime to what is left, 3 + 4 = 7,
    // instead of resetting the count to 4 or adding a second instance.
    EXPECT_EQ(apply(kBonusDamage), boost);
    EXPECT_EQ(instances(kBonusDamage), 1);
    EXPECT_EQ(roomsLeft(boost), 7);
}

TEST_F(RunRewardsTest, TheEncounterEndEventsKeepTheirOwnKeys)
{
    EXPECT_EQ(EncounterIds::LevelLogic_RoomEncounter_End, hashFnv1a("LevelLogic_RoomEncounter_End"));
    // The literal pins the key itself. The comparison above would still hold if the constant and
    // the hash function changed together.
    EXPECT_EQ(EncounterIds::LevelLogic_RoomEncounter_End, 0x6ae3e678u);
    EXPECT_EQ(EncounterIds::SpawnedEnemyCleanup, 0x1e7e1c5fu);
}

TEST_F(RunRewardsTest, ABoostIsCancelledWhenItsRoomsRunOut)
{
    CBuff* boost = apply(kHealAtStart);
    ASSERT_NE(boost, nullptr);
    Kiv::Solvane::Testing::AppliedActions applied;
    // Three ends bring 4 rooms down to 1, the last count at which the boost must still be alive
    // with no cancel recorded.
    for (int i = 0; i < 3; ++i)
        raise(boost, "LevelLogic_RoomEncounter_End");
    EXPECT_EQ(roomsLeft(boost), 1);
    EXPECT_TRUE(applied.mCancelled.empty());
    raise(boost, "LevelLogic_RoomEncounter_End");
    // The end may show in one of two ways: a recorded cancel with the buff still present (1 + 0),
    // or the buff gone with no cancel recorded (0 + 1). A sum of 0 means it never ended, and 2
    // means it was reported both ways.
    EXPECT_EQ(std::count(applied.mCancelled.begin(), applied.mCancelled.end(), hashFnv1a(kHealAtStart)) +
                  (find(kHealAtStart) ? 0 : 1),
              1);
}

TEST_F(RunRewardsTest, ShelfLifeAndThePizzaBoxAdjustTheRooms)
{
    // The boost is applied before either upgrade, so each later change to its count comes from an
    // event and not from its starting value.
    CBuff* boost = apply(kBonusDamage);
    ASSERT_NE(boost, nullptr);
    ASSERT_EQ(roomsLeft(boost), 4);
    // None to level 1 adds slot 21 (1), level 1 to 2 adds slot 22 - 21 (1).
    ASSERT_NE(mWorld.grant(mpHero, "Buff_Ooze_008_ShelfLife", 1), nullptr);
    // The grant alone does not tell the boost here, so the test raises the event by hand. The
    // pizza box below needs no such call for its first level.
    raise(boost, "HeroCustomEvent_ShelfLifeObtained");
    EXPECT_EQ(roomsLeft(boost), 5);
    // A second grant of 1 brings the upgrade to level 2. Only the difference between the levels is
    // added, so the count goes from 5 to 6; adding the whole level 2 value of 2 would give 7.
    mWorld.grant(mpHero, "Buff_Ooze_008_ShelfLife", 1);
    raise(boost, "HeroCustomEvent_ShelfLifeObtained");
    EXPECT_EQ(roomsLeft(boost), 6);
    // The box obtained at level 1 (the box tells its bearer itself):
    // trunc(baseValue) more, level counted.
    CBuff* pizzaBox = mWorld.grant(mpHero, "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", 1);
    ASSERT_NE(pizzaBox, nullptr);
    // The expected rooms come from the same function the boost uses, so the checks below follow
    // the row's value instead of repeating it.
    const int32_t box = RewardBoosts::pizzaBoxRoomsAt(1);
    EXPECT_EQ(roomsLeft(boost), 6 + box);
    EXPECT_EQ(intVariable(boost, RewardBoosts::kBuffVar_PizzaBoxLevel), 1);
    // Levelled up: 2 rooms and 2 counted levels.
    raise(boost, "HeroCustomEvent_InsulatedPizzaBoxLeveledUp");
    EXPECT_EQ(roomsLeft(boost), 8 + box);
    // The counted level goes from 1 to 3, and the loss below depends on it.
    EXPECT_EQ(intVariable(boost, RewardBoosts::kBuffVar_PizzaBoxLevel), 3);
    // Lost: the rooms of the counted level go.
    raise(boost, "HeroCustomEvent_InsulatedPizzaBoxLost");
    // The loss subtracts the rooms of level 3 as a whole, not the box + 2 rooms that were added
    // step by step.
    EXPECT_EQ(roomsLeft(boost), 8 + box - RewardBoosts::pizzaBoxRoomsAt(3));
}

TEST_F(RunRewardsTest, ANewBoostCountsTheBonusRoomsOfItsBearer)
{
    // The upgrade is granted before the boost exists and no event is raised, so the extra rooms
    // can only come from the boost's own start: 4 + 2 = 6.
    mWorld.grant(mpHero, "Buff_Ooze_008_ShelfLife", 2);
    CBuff* boost = apply(kBonusDamage);
    ASSERT_NE(boost, nullptr);
    EXPECT_EQ(roomsLeft(boost), 4 + RewardBoosts::bonusRooms(mpHero));
    // Pins the bonus to a number, since the line above would also hold if bonusRooms returned 0 in
    // both places.
    EXPECT_EQ(RewardBoosts::bonusRooms(mpHero), 2); // slot 22
}

TEST_F(RunRewardsTest, TheBarrierTestNeedsAttributesAndABarrierAboveZero)
{
    // The test goes through three ways to get false: an actor without attributes, a barrier of
    // zero, and no actor at all. None of them may crash.
    CActor* bare = mWorld.addActor();
    ASSERT_NE(bare, nullptr);
    Kiv::Gameplay::EvalContext context;
    context.mpFirstActor = bare;
    EXPECT_FALSE(RewardBoosts::targetHasBarrier(context));
    Kiv::Gameplay::CAttributeSet* attributes = Kiv::Testing::equipFighter(bare);
    ASSERT_NE(attributes, nullptr);
    EXPECT_FALSE(RewardBoosts::targetHasBarrier(context));
    // Only attribute 18 changes between the false answer above and the true one below, so the
    // result hangs on that value being above zero.
    attributes->setBase(18, 5.0f);
    EXPECT_TRUE(RewardBoosts::targetHasBarrier(context));
    context.mpFirstActor = nullptr;
    EXPECT_FALSE(RewardBoosts::targetHasBarrier(context));
}

TEST_F(RunRewardsTest, LuckyDiceAddTheirCountAndTheRewardEnds)
{
    ASSERT_NE(mpInfo, nullptr);
    Kiv::Solvane::Testing::AppliedActions applied;
    // Both sizes add to the same run counter, so the second must add to the first: 1 + 3 = 4.
    apply("Buff_RoomRewards_Instant_006_LuckyDice_Small");
    apply("Buff_RoomRewards_Instant_007_LuckyDice_Large");
    // Slots 17 and 18 of the dice row: 1 and 3.
    EXPECT_EQ(mpInfo->mRunStats.getValue(29, 0), 4.0f);
    // Accepts either outcome for a finished reward: the buff is gone, or it is still there and
    // exactly one cancel was recorded for it.
    EXPECT_EQ(find("Buff_RoomRewards_Instant_006_LuckyDice_Small") == nullptr ||
                  std::count(applied.mCancelled.begin(), applied.mCancelled.end(),
                             hashFnv1a("Buff_RoomRewards_Instant_006_LuckyDice_Small")) == 1,
              true);
}

TEST_F(RunRewardsTest, TheReviveRewardGrantsOneTokenPerInstance)
{
    ASSERT_NE(mpInfo, nullptr);
    CBuff* revive = apply("Buff_RoomRewards_Instant_003_BonusRevive");
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(mpInfo->mRunStats.getValue(229, 0), 1.0f);
    // The buff's own variable is set to 1 once the token is given, and that mark is what keeps a
    // reapplication from paying again.
    EXPECT_EQ(intVariable(revive, kBuffVar_Aux), 1);
    Kiv::Gameplay::EvalContext context;
    // The predicate is asked directly, with a context that carries only the buff as owner, to show
    // that it reads the mark from the buff.
    context.mpOwner = revive;
    EXPECT_FALSE(RoomRewardBuffs::reviveNotYetGranted(context));
    // The buff stays; a second pick reapplies it and grants nothing.
    apply("Buff_RoomRewards_Instant_003_BonusRevive");
    EXPECT_EQ(mpInfo->mRunStats.getValue(229, 0), 1.0f);
}

TEST_F(RunRewardsTest, HealRewardsHealUnlessABoneArtifactIsCarried)
{
    Kiv::Gameplay::CAttributeSet* attributes = Kiv::Testing::equipFighter(mpHero);
    ASSERT_NE(attributes, nullptr);
    // The maximum of 200 leaves room for both heals, so 10 + 25 = 35 and 35 + 50 = 85 are not cut
    // off by the cap.
    attributes->setBase(1, 200.0f);
    attributes->setBase(0, 10.0f);
    apply("Buff_RoomRewards_Instant_001_Heal_Small");
    EXPECT_FLOAT_EQ(attributes->getValue(0), 35.0f); // 25
    apply("Buff_RoomRewards_Instant_002_Heal_Large");
    EXPECT_FLOAT_EQ(attributes->getValue(0), 85.0f); // 50
    mWorld.grant(mpHero, "Buff_PermaUpgrade_Artifact_030_MarrowinCup", 1);
    apply("Buff_RoomRewards_Instant_001_Heal_Small");
    // Without the artifact this would read 110, still below the maximum, so the unchanged 85 shows
    // a blocked heal and not a full health bar.
    EXPECT_FLOAT_EQ(attributes->getValue(0), 85.0f);
}

TEST_F(RunRewardsTest, TheBonusHealthHealsOnlyWhenPurchased)
{
    Kiv::Gameplay::CAttributeSet* attributes = Kiv::Testing::equipFighter(mpHero);
    ASSERT_NE(attributes, nullptr);
    attributes->setBase(1, 100.0f);
    attributes->setBase(0, 50.0f);
    // Applying the reward raises the maximum from 100 to 200 but leaves health at 50. The heal
    // waits for the purchase event.
    CBuff* bonus = apply("Buff_RoomRewards_PermPowerUp_001_BonusMaxHealth");
    ASSERT_NE(bonus, nullptr);
    // Slot 16 of its row (100) on the maximum; no heal yet.
    EXPECT_FLOAT_EQ(attributes->getValue(1), 200.0f);
    EXPECT_FLOAT_EQ(attributes->getValue(0), 50.0f);
    bonus->raiseEvent(TriggerRelays::kOnPurchased, 0, true);
    // The purchase heals by the same 100 that was added to the maximum: 50 + 100 = 150.
    EXPECT_FLOAT_EQ(attributes->getValue(0), 150.0f);
}

namespace {

// The draw function takes no arguments, so each case passes its number through this variable.
int gDraw = 0;
int fixedDraw() { return gDraw; }

} // namespace

TEST(HexMarkerRoll, TheRollAppliesEveryRowWhoseRangeHoldsIt)
{
    using Kiv::Solvane::Testing::LifeCycleWorld;
    // The order is part of the test: index i is the row number the cases refer to, and row i
    // covers the roll from i to i + 1 with both ends included.
    const char* const rows[18] = {
        "BuffMarker_Ability_Common_001_Shuriken",        "BuffMarker_Ability_Common_002_Hook",
        "BuffMarker_Ability_Common_003_Invulnerability", "BuffMarker_Ability_Common_004_Taunt",
        "BuffMarker_Ability_Common_005_Heckle",          "BuffMarker_Ability_Common_006_Landmines",
        "BuffMarker_Ability_Ninja_001_SmokeBomb",        "BuffMarker_Ability_Ninja_002_ShurikenStorm",
        "BuffMarker_Ability_Flame_001_Fireball",         "BuffMarker_Ability_Flame_002_MeteorStorm",
        "BuffMarker_Ability_Ooze_001_OozeShurikens",     "BuffMarker_Ability_Ooze_002_UnstableCanister",
        "BuffMarker_Ability_Zhelk_001_ElectricShurikens", "BuffMarker_Ability_Zhelk_002_LightningRod",
        "BuffMarker_Ability_Water_001_WaterSweep",       "BuffMarker_Ability_Water_002_RideTheWave",
        "BuffMarker_Ability_Metal_001_AttackDrone",      "BuffMarker_Ability_Metal_002_ZhelkDrone"};
    // The world is given the payload as well as the 18 markers, since the payload is what applies
    // them.
    std::vector<std::string> names(rows, rows + 18);
    names.push_back("Buff_Hex_016_Payload");
    Kiv::Testing::TestActor hero;
    hero.name = "RollHero";
    LifeCycleWorld world({hero}, names);
    ASSERT_TRUE(world.ready());
    struct Case {
        int draw;
        std::vector<int> applied; // rows of table D
    };
    // The roll is R = 18 * draw / 2^31. A draw of 1 << 30 gives exactly 9.0, which ends row 8 and
    // begins row 9, so both apply. 0x7fffffff rounds up to 2^31 as a float, giving 18.0, which row
    // 17 still holds because its upper end is included.
    const Case cases[] = {
        {0, {0}},
        {1 << 30, {8, 9}},  // R = 9.0 lies on the boundary of two rows
        {0x7fffffff, {17}}, // R = 18.0 in single precision
        {0x10000000, {2}},  // R = 2.25: inside one row
    };
    const Kiv::Base::RandomSource previous = Kiv::Base::getRandomSource();
    Kiv::Base::setRandomSource(&fixedDraw);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        // Each case gets a new bearer, so markers left by an earlier roll are not counted.
        CActor* bearer = world.spawn("RollHero");
        ASSERT_NE(bearer, nullptr);
        // The draw has to be in place before the payload is applied, and the frame after it runs
        // before the markers are counted.
        gDraw = c.draw;
        ASSERT_NE(LifeCycleWorld::apply(bearer, "Buff_Hex_016_Payload", 0.2f), nullptr);
        world.frame();
        std::vector<int> applied;
        for (int i = 0; i < 18; ++i)
            if (LifeCycleWorld::stacks(bearer, rows[i]) > 0)
                applied.push_back(i);
        // The loop above collects rows in rising order, so the expected lists must be written in
        // that order too.
        EXPECT_EQ(applied, c.applied);
    }
    Kiv::Base::setRandomSource(previous);
}

TEST_F(RunRewardsTest, TheShippedOffersNameEveryBoostAndInstantReward)
{
    // Opened before the first lookup, so errors from the lookups and from building the buffs all
    // reach the check at the end.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    std::vector<std::string> rewards;
    // The 13 boosts go in first, numbered from 1 and padded to three digits, as in
    // *Reward_Boost_001*. The i < 13 test below relies on this order.
    for (int i = 1; i <= 13; ++i) {
        char symbol[32];
        std::snprintf(symbol, sizeof symbol, "*Reward_Boost_%03d*", i);
        rewards.push_back(symbol);
    }
    for (const char* symbol : {"*Reward_LuckyDice_Small*", "*Reward_LuckyDice_Large*", "*Reward_BonusRevive*",
                               "*Reward_BonusMaxHealth*"})
        rewards.push_back(symbol);
    for (size_t i = 0; i < rewards.size(); ++i) {
        SCOPED_TRACE(rewards[i]);
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(rewards[i].c_str()));
        ASSERT_TRUE(reward.isValid());
        EXPECT_EQ(reward.kind(), 1);
        ASSERT_NE(reward.name(), nullptr);
        if (i < 13) {
            // The symbols count from 1 and the name table from 0, so *Reward_Boost_001* must name
            // kBoostNames[0].
            EXPECT_STREQ(reward.name(), RewardBoosts::kBoostNames[i]);
        }
        // A reward carries only the name of its buff, so this also checks that the name leads to a
        // definition; otherwise the offer could be picked and give nothing.
        EXPECT_NE(Kiv::Gameplay::findNamedDefinition(reward.nameHash(), "*AllBuffs*"), nullptr);
    }
    // Building every boost and room reward on the hero reads no missing row.
    for (const auto& record : RewardBoosts::links().mBuffs)
        apply(record.mpName);
    for (const auto& record : RoomRewardBuffs::links().mBuffs)
        apply(record.mpName);
    // Messages below error level are allowed; one at error level or above fails the test and
    // prints its text.
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

TEST(RunRewardsBadInput, EveryHexBoostAndRewardBuildsOnABareBearerWithoutData)
{
    // The session's own blocks, an empty definition pool, a bearer without
    // attributes, abilities, player info or level.
    ContentWorld world;
    ASSERT_TRUE(world.ready());
    CActor* bearer = world.addActor();
    ASSERT_NE(bearer, nullptr);
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    std::vector<const char*> names;
    // The run choices hold more than hexes, so they are filtered by the nine characters of the
    // prefix. The boosts and room rewards are taken whole.
    for (const auto& record : RunChoices::links().mBuffs)
        if (std::strncmp(record.mpName, "Buff_Hex_", 9) == 0)
            names.push_back(record.mpName);
    for (const auto& record : RewardBoosts::links().mBuffs)
        names.push_back(record.mpName);
    for (const auto& record : RoomRewardBuffs::links().mBuffs)
        names.push_back(record.mpName);
    names.push_back("Buff_PickupFX_Health");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The definition pool is empty, so the descriptor is built here from the name instead of
        // being looked up as the fixture does.
        const Kiv::Gameplay::BuffDescriptor descriptor{name, 0, 3, 0, 0, {}, 0};
        world.addBuff(bearer, descriptor, 1);
    }
    // Each boost lives with its count from the missing rows (0 rooms) and
    // the encounter end cancels it; nothing crashes on the way.
    auto* set = Kiv::Gameplay::findBuffSet(bearer);
    ASSERT_NE(set, nullptr);
    // Raised on the whole set, so every buff still alive on the bearer gets the event, including
    // those that have no rooms to count.
    set->raiseOnAll(EncounterIds::LevelLogic_RoomEncounter_End, 0);
    // A missing row is named by its key, and only rows are missing.
    bool namedShelfLife = false;
    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        if (message.level < Kiv::Base::kLogError)
            continue;
        // Errors are expected here, but only those about design data; one of another kind means a
        // buff failed on something other than its missing row.
        EXPECT_NE(message.text.find("Design data"), std::string::npos) << message.text;
        // The flag stays true once set, since one message with this key is enough.
        namedShelfLife = namedShelfLife || message.text.find("a21f95e6") != std::string::npos;
    }
    EXPECT_TRUE(namedShelfLife);
}

TEST(ToolChargeBoost, TheToolInAVariantSlotGainsChargeThroughItsOwnBlockOnly)
{
    using Kiv::Solvane::Testing::LifeCycleWorld;
    Kiv::Testing::TestActor hero;
    hero.name = "ChargeHero";
    // Both abilities get the same maximum of 3 charges, so they differ only in name and key.
    const auto ability = [](const char* name, const char* key) {
        Kiv::Testing::TestAbility made(name, key);
        made.maxCharges = 3.0f;
        return made;
    };
    // The hook sits in a variant slot and is the tool that should gain. The ability under dash is
    // there to show that the boost leaves other slots alone.
    hero.abilities = {ability("Ability_Common_002_Hook", "tool_water_2"), ability("Ability_Common_000_Empty", "dash")};
    LifeCycleWorld world({hero}, {"Buff_Reward_Boost_013_BonusToolCharge"}, true, {}, true);
    ASSERT_TRUE(world.ready());
    CActor* bearer = world.spawn("ChargeHero");
    ASSERT_NE(bearer, nullptr);
    Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(bearer);
    ASSERT_NE(set, nullptr);
    Kiv::Gameplay::CAbility* water = set->findAbility(hashFnv1a("tool_water_2"));
    Kiv::Gameplay::CAbility* dash = set->findAbility(hashFnv1a("dash"));
    ASSERT_TRUE(water && dash);
    // Playing the tool spends charge. The assertion on waterBefore confirms that it is below its
    // maximum, since a full tool could not show a gain.
    ASSERT_TRUE(LifeCycleWorld::play(bearer, "tool_water_2"));
    world.run(0.5f);
    // Both charges are read before the boost is applied, so the comparisons below cover the
    // application, the event and one frame.
    const float waterBefore = water->getCharges();
    const float dashBefore = dash->getCharges();
    ASSERT_LT(waterBefore, 3.0f);
    CBuff* boost = LifeCycleWorld::apply(bearer, "Buff_Reward_Boost_013_BonusToolCharge");
    ASSERT_NE(boost, nullptr);
    // The event is raised on the boost itself, so its own block handles the trigger and no attack
    // has to be played.
    boost->raiseEvent(hashFnv1a("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"), 0, true);
    world.frame();
    EXPECT_GT(water->getCharges(), waterBefore);
    EXPECT_FLOAT_EQ(dash->getCharges(), dashBefore);
}
