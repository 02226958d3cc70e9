// Upgrade and hero-power values by level: the level rule (stacks on an
// actor, or the saved upgrade list without one), the named instances with
// their buff-context forms, the combined formulas, and what missing design
// data reads as.
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Behaviors/Upgrades/RewardBoosts.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Tests/ValueWorld.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

using namespace Kiv::Solvane;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::ValueWord;
using Kiv::Solvane::Testing::addPowerRow;
using Kiv::Solvane::Testing::addUpgrade;
using Kiv::Solvane::Testing::DesignImage;
using Kiv::Solvane::Testing::numberedEntries;

namespace {

using Description = float (*)(CActor*, int32_t);
using BuffForm = ValueWord (*)(EvalContext&);

// Ties one named value function to the data it should read. The tests walk the table and work out
// the expected number from it, so a new instance needs a row here and no new test code.
struct Instance {
    const char* name;
    // Called with an actor, or null for the saved upgrades, and a pool number, which is 0 except
    // where a test asks for a pool that doesn't exist.
    Description description;
    BuffForm buffForm; // null: none
    // Key of the power row the value is read from. Several instances may share one row and differ
    // in their first entry.
    uint32_t row;
    // The buff whose level picks the entry, as stacks on an actor or through the hash of this name
    // in the saved upgrades.
    const char* levelBuff;
    // Entry read at level 0, which is four times the group number in the name. For
    // yuskavarin1Group4 it is 16, so level 2 reads entry 18 and expects 18.5.
    uint32_t first;
};

// Most names appear twice in their row because the description and the buff form are overloads.
// The type of the field being filled selects which one is meant.
const Instance kInstances[] = {
    {"yuskavarin1Group4", UpgradeValues::yuskavarin1Group4, UpgradeValues::yuskavarin1Group4, 0x3f442994u,
     "Buff_PermaUpgrade_BroPower_Yuskavarin_001", 16},
    {"yuskavarin1Group2", UpgradeValues::yuskavarin1Group2, UpgradeValues::yuskavarin1Group2, 0x3f442994u,
     "Buff_PermaUpgrade_BroPower_Yuskavarin_001", 8},
    {"yuskavarin2Group0", UpgradeValues::yuskavarin2Group0, UpgradeValues::yuskavarin2Group0, 0x1941af2bu,
     "Buff_PermaUpgrade_BroPower_Yuskavarin_002", 0},
    {"zevrakin1Group2", UpgradeValues::zevrakin1Group2, UpgradeValues::zevrakin1Group2, 0xb7a79d5au,
     "Buff_PermaUpgrade_BroPower_Zevrakin_001", 8},
    {"zevrakin2Group4", UpgradeValues::zevrakin2Group4, UpgradeValues::zevrakin2Group4, 0x19aef365u,
     "Buff_PermaUpgrade_BroPower_Zevrakin_002", 16},
    {"praxton1Group0", UpgradeValues::praxton1Group0, UpgradeValues::praxton1Group0, 0x7a1c8709u,
     "Buff_PermaUpgrade_BroPower_Praxton_001", 0},
    {"praxton2Group0", UpgradeValues::praxton2Group0, UpgradeValues::praxton2Group0, 0xd814cc3eu,
     "Buff_PermaUpgrade_BroPower_Praxton_002", 0},
    {"praxton2Group2", UpgradeValues::praxton2Group2, UpgradeValues::praxton2Group2, 0xd814cc3eu,
     "Buff_PermaUpgrade_BroPower_Praxton_002", 8},
    {"jexamunde2Group4", UpgradeValues::jexamunde2Group4, UpgradeValues::jexamunde2Group4, 0x5a494c69u,
     "Buff_PermaUpgrade_BroPower_Jexamunde_002", 16},
    {"ulveyDorsk1Group3", UpgradeValues::ulveyDorsk1Group3, UpgradeValues::ulveyDorsk1Group3, 0xae919f24u,
     "Buff_PermaUpgrade_BroPower_UlveyDorsk_001", 12},
    {"ulveyDorsk2Group4", UpgradeValues::ulveyDorsk2Group4, nullptr, 0xc88f897bu,
     "Buff_PermaUpgrade_BroPower_UlveyDorsk_002", 16},
    {"kettlejaw1Group4", UpgradeValues::kettlejaw1Group4, nullptr, 0xf536ed95u,
     "Buff_PermaUpgrade_BroPower_Kettlejaw_001", 16},
    {"kettlejaw2Group3", UpgradeValues::kettlejaw2Group3, nullptr, 0x532f32cau,
     "Buff_PermaUpgrade_BroPower_Kettlejaw_002", 12},
};

// Entry n of every instance row holds n + 0.5.
float entryValue(uint32_t entry) { return float(entry) + 0.5f; }

// Saved upgrades are keyed by the hash of the buff's name, so the tests go through this to build
// records that match.
uint32_t hashOf(const char* name) { return Kiv::Base::hashFnv1a(name); }

// Keeps the running game's saved upgrades for the test and puts them back.
class SavedUpgrades {
public:
    // The member initializer copies the whole lifetime record before the body clears the list. The
    // other order would save a list that is already empty.
    SavedUpgrades() : mSaved(GameStateRecord::instance()->mLifetime) { upgrades().clear(); }
    // Puts back the whole record and not just the upgrades, so any other lifetime field changed in
    // between is undone as well.
    ~SavedUpgrades() { GameStateRecord::instance()->mLifetime = mSaved; }
    // Returns the live list by reference, so whatever a test adds is seen by the next value query.
    static Kiv::Base::Array<UpgradeRecord>& upgrades() { return GameStateRecord::instance()->mLifetime.mUpgrades; }

private:
    MetaRecord mSaved;
};

class UpgradeValuesTest : public Kiv::Solvane::Testing::ValueWorld {
protected:
    // Loads the rows of all instances in one image. Instances that share a row, such as the two
    // praxton2 ones, add it once.
    void loadInstanceRows()
    {
        DesignImage image;
        for (const Instance& instance : kInstances)
            if (!mLoadedRows.count(instance.row)) {
                addPowerRow(image, instance.row, numberedEntries());
                mLoadedRows.insert(instance.row);
            }
        // Fatal in this helper alone: the calling test would go on after a failed load, and its
        // value checks would then fail too.
        ASSERT_TRUE(image.load());
    }
    // The context of a buff on the actor.
    EvalContext contextOn(CActor* actor)
    {
        // The buff forms get no actor argument and find theirs through the running buff.
        // Test_Running is there to be that buff and is none of the level buffs, so it leaves the
        // actor's levels as they were.
        EvalContext context;
        context.init(give(actor, "Test_Running", 1));
        return context;
    }

    // Remembered by the fixture, so a second call within one test doesn't add a row again.
    std::set<uint32_t> mLoadedRows;
    // As a member it is built after the ValueWorld base and destroyed before it, so the saved
    // record is taken and put back while the base still exists.
    SavedUpgrades mSaved;
};

} // namespace

TEST_F(UpgradeValuesTest, WithoutActorOrSavedUpgradeEveryInstanceReadsItsFirstEntry)
{
    loadInstanceRows();
    for (const Instance& instance : kInstances) {
        SCOPED_TRACE(instance.name);
        // Entry values are whole numbers plus a half, which a float holds exactly, so plain
        // equality is enough here and in the level checks.
        EXPECT_EQ(instance.description(nullptr, 0), entryValue(instance.first));
    }
}

// Checks each instance at each level from both sources, the saved list and the stacks on an actor,
// against the same expected entry.
TEST_F(UpgradeValuesTest, LevelsOneToThreePickTheirEntryAndAnyOtherTheFirst)
{
    loadInstanceRows();
    struct Level {
        int32_t level;
        uint32_t offset;
    };
    // The offset is added to the instance's first entry. Levels above 3 fall back to the first
    // entry and aren't clamped to the third: with a first entry of 16, level 3 reads 19 but level
    // 4 reads 16 again.
    const Level levels[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {7, 0}};
    for (const Instance& instance : kInstances) {
        for (const Level& level : levels) {
            SCOPED_TRACE(std::string(instance.name) + " at level " + std::to_string(level.level));
            const float expected = entryValue(instance.first + level.offset);
            // Saved level, no actor.
            SavedUpgrades::upgrades().clear();
            // Makes the search pass over a record with a different hash, so taking the front of
            // the list would be noticed.
            SavedUpgrades::upgrades().add(UpgradeRecord(0x1234u, 2)); // another buff first
            SavedUpgrades::upgrades().add(UpgradeRecord(hashOf(instance.levelBuff), level.level));
            SavedUpgrades::upgrades().add(UpgradeRecord(hashOf(instance.levelBuff), 3)); // the first one counts
            EXPECT_EQ(instance.description(nullptr, 0), expected);
            // Stacks on an actor (a stack count is never negative).
            if (level.level < 0)
                continue;
            // A new actor for each level, because stacks given for an earlier level would add to
            // this one.
            CActor* actor = mScene.spawnStandard("Other");
            ASSERT_NE(actor, nullptr);
            // Level 0 is tried by giving no buff at all, not by a buff with 0 stacks.
            if (level.level > 0) {
                ASSERT_NE(give(actor, instance.levelBuff, level.level), nullptr);
            }
            EXPECT_EQ(instance.description(actor, 0), expected);
            // Some instances have no buff form. Their entry is null and must not be called.
            if (instance.buffForm) {
                EvalContext context = contextOn(actor);
                EXPECT_EQ(instance.buffForm(context).asFloat(), expected);
            }
        }
    }
}

TEST_F(UpgradeValuesTest, JexamundeHalvesForAnActorWithTheUtilityBuffOnly)
{
    loadInstanceRows();
    // Level 2 in the group that starts at 16 reads entry 18, so full is 18.5 and the halved value
    // 9.25.
    const float full = entryValue(16 + 2);
    // The saved level equals the stacks given to the hero, so a difference between the two sources
    // can come from the utility buff alone.
    SavedUpgrades::upgrades().add(UpgradeRecord(hashOf("Buff_PermaUpgrade_BroPower_Jexamunde_002"), 2));
    ASSERT_NE(give(mpHero, "Buff_PermaUpgrade_BroPower_Jexamunde_002", 2), nullptr);
    EXPECT_EQ(UpgradeValues::jexamunde2Group4(mpHero, 0), full);

    ASSERT_NE(give(mpHero, "Buff_Shimmering_Activated_Utility", 1), nullptr);
    EXPECT_EQ(UpgradeValues::jexamunde2Group4(mpHero, 0), full * 0.5f);
    // The context is made after the utility buff was given, and its form must halve just as the
    // direct call does.
    EvalContext context = contextOn(mpHero);
    EXPECT_EQ(UpgradeValues::jexamunde2Group4(context).asFloat(), full * 0.5f);
    // No actor: the saved level, never halved.
    EXPECT_EQ(UpgradeValues::jexamunde2Group4(nullptr, 0), full);
}

TEST_F(UpgradeValuesTest, CarryCapacityFollowsShelfLifeAndPizzaBoxes)
{
    DesignImage image;
    // The empty list leaves the float entries alone and the second list fills the integer ones.
    // Shelf life of level 1, 2 or 3 picks 2, 3 or 5 from it.
    addPowerRow(image, 0xa21f95e6u, {}, {0, 2, 3, 5});
    // The record is 88 bytes long, so the floats at 80 and 84 are its last two fields. The first
    // is what one box adds, the second what each further box adds.
    const uint32_t record = image.record(88);
    image.f32(record + 80, 2.75f);
    image.f32(record + 84, 1.5f);
    // Gives the record its type and key. Until this is done the query can't find the two floats
    // under the key it looks up.
    image.keyed(record, "PrimalTransformationVariables", 0xb1f27a60u);
    ASSERT_TRUE(image.load());

    struct Case {
        int32_t shelfLife;
        int32_t boxes;
        int32_t expected;
    };
    // With v as the shelf life extra, no box gives v, one box trunc(2.75 + v), and p boxes
    // trunc(1.5 x (p - 1) + trunc(2.75 + v)), plus 4 each time. The inner truncation shows at
    // shelf life 3 with two boxes: 2.75 + 5 becomes 7, then 8.5 becomes 8, so 12 in all. Without
    // it, 9.25 would give 13.
    const Case cases[] = {
        {0, 0, 4},
        {0, 1, 2 + 4},                          // trunc(2.75) + 4
        {0, 3, int32_t(1.5f * 2 + 2.0f) + 4},   // trunc(1.5 x 2 + 2) + 4
        {1, 0, 2 + 4},                          // extra 2
        {3, 0, 5 + 4},
        {4, 0, 4},                              // no extra past level 3
        {2, 1, int32_t(2.75f + 3.0f) + 4},      // trunc(2.75 + 3) + 4
        {2, 2, int32_t(1.5f + 5.0f) + 4},       // v = 5, trunc(1.5 + 5) + 4
        {1, 3, int32_t(1.5f * 2 + float(int32_t(2.75f + 2.0f))) + 4}, // the sum in float, then trunc
        {3, 2, int32_t(1.5f + float(int32_t(2.75f + 5.0f))) + 4},
        {4, 1, 2 + 4},                          // level 4 counts no shelf life
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("shelf life " + std::to_string(c.shelfLife) + ", boxes " + std::to_string(c.boxes));
        // Each case gets its own actor, so stacks from the case before don't carry over.
        CActor* actor = mScene.spawnStandard("Other");
        ASSERT_NE(actor, nullptr);
        if (c.shelfLife)
            give(actor, "Buff_Ooze_008_ShelfLife", c.shelfLife);
        if (c.boxes)
            give(actor, "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", c.boxes);
        EXPECT_EQ(UpgradeValues::carryCapacity(actor), c.expected);
        // The boosts' bonus rooms are the same count without the plain four.
        EXPECT_EQ(RewardBoosts::bonusRooms(actor), c.expected - 4);
        EvalContext context = contextOn(actor);
        EXPECT_EQ(RewardBoosts::bonusRooms(context).asInt(), c.expected - 4);
        // The level is the plain stack count, with no upper limit at the counts tried here.
        EXPECT_EQ(RewardBoosts::pizzaBoxLevel(context).asInt(), c.boxes);
        // Counts the box without the shelf life extra. With shelf life 2 and two boxes the bonus
        // is 6 rooms, while the box alone gives trunc(1.5 + 2) = 3.
        EXPECT_EQ(RewardBoosts::pizzaBoxRooms(context).asInt(), RewardBoosts::pizzaBoxRoomsAt(c.boxes));
    }
    // No actor means no stacks of either buff, which leaves the plain four.
    EXPECT_EQ(UpgradeValues::carryCapacity(nullptr), 4);
    EXPECT_EQ(RewardBoosts::bonusRooms(static_cast<CActor*>(nullptr)), 0);
    // The box alone, by level: 0, trunc(2.75), then trunc(1.5 x (p - 1) + 2).
    const int32_t boxAt[4] = {0, 2, int32_t(1.5f + 2.0f), int32_t(3.0f + 2.0f)};
    for (int32_t level = 0; level < 4; ++level)
        EXPECT_EQ(RewardBoosts::pizzaBoxRoomsAt(level), boxAt[level]) << level;
    // A negative level must give 0 and not run into the formula for further boxes.
    EXPECT_EQ(RewardBoosts::pizzaBoxRoomsAt(-1), 0);
}

TEST_F(UpgradeValuesTest, PercentOfTruncatesTheBonusToWholePercent)
{
    DesignImage image;
    addUpgrade(image, 0xd42e0e38u, "Buff_PermaUpgrade_Test_Percent", 2.5f);
    std::vector<float> row(20, 0.0f);
    // Both entries have a fraction so that the checks can tell whether the entry is truncated
    // before the percentage is applied.
    row[17] = 200.9f;
    row[18] = -50.5f;
    addPowerRow(image, 0x6dbead28u, row);
    ASSERT_TRUE(image.load());

    // Taken before the stacks are given: a bonus of 0 percent returns the base unchanged.
    EXPECT_EQ(UpgradeValues::upgradePercentOf(mpHero, 100), 100);
    ASSERT_NE(give(mpHero, "Buff_PermaUpgrade_Test_Percent", 3), nullptr);
    // trunc(2.5 x 3) = 7 percent.
    EXPECT_EQ(UpgradeValues::upgradePercentOf(mpHero, 100), 107);
    // The larger base shows the dropped half percent: 7 percent of 1000 gives 1070, where 7.5
    // would give 1075.
    EXPECT_EQ(UpgradeValues::upgradePercentOf(mpHero, 1000), 1070);
    EXPECT_EQ(UpgradeValues::upgradePercentOfE17(mpHero), 214); // trunc(200 x 1.07)
    // The entry -50.5 becomes -50 first, then -53.5 becomes -53. Raising the untruncated entry
    // would give -54.035 and so -54.
    EXPECT_EQ(UpgradeValues::upgradePercentOfE18(mpHero), -53); // toward zero: -50 x 1.07
    EvalContext context = contextOn(mpHero);
    EXPECT_EQ(UpgradeValues::upgradePercentOfE17(context).asInt(), 214);
    EXPECT_EQ(UpgradeValues::upgradePercentOf(nullptr, 100), 100);
}

TEST_F(UpgradeValuesTest, PantheonsBlessingReadsEntrySixteenOutsideTheChoices)
{
    DesignImage image;
    // Choices 0 to 3 read entries 16 to 19, which hold 16.5 to 19.5 in this row. The alternate row
    // below has round values at the same places, so a mix-up of the two rows is plain to see.
    addPowerRow(image, 0xd34b5517u, numberedEntries());
    std::vector<float> alternate(20, 0.0f);
    alternate[16] = 1000.0f;
    alternate[17] = 1100.0f;
    alternate[18] = 1200.0f;
    alternate[19] = 1300.0f;
    addPowerRow(image, 0xf2c2a2b2u, alternate);
    // Two stacks of 0.25 add a half, hence the factor 1.5 in the raised column.
    addUpgrade(image, 0x7e41ce43u, "Buff_PermaUpgrade_Fortune_006_PantheonsBlessing", 0.25f);
    ASSERT_TRUE(image.load());

    struct Case {
        int32_t choice;
        bool alternate;
        int32_t plain;   // no stacks
        int32_t raised;  // 2 stacks: x 1.5
    };
    // The entry is truncated before it is raised: choice 1 turns 17.5 into 17, and 17 x 1.5 = 25.5
    // into 25, where raising 17.5 directly would give 26. Choices -1, 4 and 9 fall back to entry
    // 16.
    const Case cases[] = {
        {0, false, 16, 24},      {1, false, 17, 25},   {2, false, 18, 27},  {3, false, 19, 28},
        {-1, false, 16, 24},     {4, false, 16, 24},   {1, true, 1100, 1650}, {2, true, 1200, 1800},
        {3, true, 1300, 1950},   {9, true, 1000, 1500},
    };
    // A different actor from mpHero, so the hero stays without stacks and can serve as the plain
    // case in the same loop.
    CActor* blessed = mpOther;
    ASSERT_NE(give(blessed, "Buff_PermaUpgrade_Fortune_006_PantheonsBlessing", 2), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("choice " + std::to_string(c.choice) + (c.alternate ? " alternate" : ""));
        EXPECT_EQ(UpgradeValues::pantheonsBlessing(mpHero, c.choice, c.alternate), c.plain);
        EXPECT_EQ(UpgradeValues::pantheonsBlessing(nullptr, c.choice, c.alternate), c.plain);
        EXPECT_EQ(UpgradeValues::pantheonsBlessing(blessed, c.choice, c.alternate), c.raised);
    }
    EvalContext context = contextOn(blessed);
    // The buff form takes choice and row as template arguments. The extra parentheses keep their
    // comma from splitting the macro's arguments.
    EXPECT_EQ((UpgradeValues::pantheonsBlessing<0, false>(context).asInt()), 24);
    EXPECT_EQ((UpgradeValues::pantheonsBlessing<3, true>(context).asInt()), 1950);
}

TEST_F(UpgradeValuesTest, FormulasRaiseTheirBaseByBonusTimesStacks)
{
    DesignImage image;
    // Two different bases for one upgrade, so that the A and B values can't be swapped unnoticed.
    std::vector<float> savorA(20, 0.0f), savorB(20, 0.0f), health(20, 0.0f);
    savorA[16] = 10.0f;
    savorB[16] = 7.0f;
    health[16] = 80.0f;
    addPowerRow(image, 0x12b36b9fu, savorA);
    addPowerRow(image, 0xe3a2211au, savorB);
    addPowerRow(image, 0x51233d91u, health);
    addPowerRow(image, 0x38425b1eu, numberedEntries());
    addUpgrade(image, 0x5e42f7a5u, "Buff_PermaUpgrade_Combat_002_SavorTheFlavor", 0.15f);
    addUpgrade(image, 0xe61f75ecu, "Buff_PermaUpgrade_Combat_001_Health", 0.1f);
    ASSERT_TRUE(image.load());

    // No stacks: the base values.
    EXPECT_EQ(UpgradeValues::savorTheFlavorA(mpHero), 10);
    EXPECT_EQ(UpgradeValues::savorTheFlavorB(nullptr), 7);
    EXPECT_EQ(UpgradeValues::healthUpgrade(nullptr).mValue, 80.0f);

    ASSERT_NE(give(mpHero, "Buff_PermaUpgrade_Combat_002_SavorTheFlavor", 3), nullptr);
    ASSERT_NE(give(mpHero, "Buff_PermaUpgrade_Combat_001_Health", 2), nullptr);
    // One stack of this buff picks the entry for the combined value further down. It plays no part
    // in the savor and health results.
    ASSERT_NE(give(mpHero, "Buff_PermaUpgrade_BroPower_Jexamunde_001", 1), nullptr);
    // fmaf(0.15 x 3, 10, 10) = 14.5 -> 14; fmaf(0.45, 7, 7) = 10.15 -> 10.
    EXPECT_EQ(UpgradeValues::savorTheFlavorA(mpHero), 14);
    EXPECT_EQ(UpgradeValues::savorTheFlavorB(mpHero), 10);
    const UpgradeValues::ValueAndBase raised = UpgradeValues::healthUpgrade(mpHero);
    EXPECT_EQ(raised.mBase, 80.0f);
    // Expects 0.1 x 2 x 80 + 80, about 96. It is computed with the same single-rounding fmaf,
    // because equality is exact and a separate multiply and add could differ in the last bit.
    EXPECT_EQ(raised.mValue, std::fmaf(0.1f * 2.0f, 80.0f, 80.0f));

    // Two buffs work together here: the Jexamunde level 1 picks entry 17, which is 17.5, and the
    // three savor stacks raise it by 0.45 to about 25.375. mLevel reports the savor stacks, not
    // the Jexamunde level.
    const UpgradeValues::SavorTheFlavor savor = UpgradeValues::jexamundeSavorTheFlavor(mpHero, 0);
    EXPECT_EQ(savor.mLevel, 3.0f);
    EXPECT_EQ(savor.mBonus, 0.15f * 3.0f);
    EXPECT_EQ(savor.mValue, std::fmaf(0.15f * 3.0f, entryValue(17), entryValue(17)));

    EvalContext context = contextOn(mpHero);
    // The buff form hands out the truncated 14 as a float, so it has to be read with asFloat.
    EXPECT_EQ(UpgradeValues::savorTheFlavorA(context).asFloat(), 14.0f);
    const ValueWord healthWord = UpgradeValues::healthUpgrade(context);
    EXPECT_EQ(healthWord.asFloat(), raised.mValue);
    // The word carries a second value next to the raised one: the base, which goes through ofInt
    // and asFloat to be read as a float.
    EXPECT_EQ(ValueWord::ofInt(int32_t(healthWord.mSecond)).asFloat(), 80.0f);
    EXPECT_EQ(UpgradeValues::jexamundeSavorTheFlavor(context).asFloat(), savor.mValue);

    // Without an actor both levels come from the saved upgrades.
    SavedUpgrades::upgrades().add(UpgradeRecord(hashOf("Buff_PermaUpgrade_Combat_002_SavorTheFlavor"), 2));
    SavedUpgrades::upgrades().add(UpgradeRecord(hashOf("Buff_PermaUpgrade_BroPower_Jexamunde_001"), 3));
    // Savor level 2 and Jexamunde level 3 give entry 19, so the value is 19.5 raised by 0.3, about
    // 25.35.
    const UpgradeValues::SavorTheFlavor saved = UpgradeValues::jexamundeSavorTheFlavor(nullptr, 0);
    EXPECT_EQ(saved.mLevel, 2.0f);
    EXPECT_EQ(saved.mValue, std::fmaf(0.15f * 2.0f, entryValue(19), entryValue(19)));
    // The stack formulas read no stacks without an actor.
    EXPECT_EQ(UpgradeValues::savorTheFlavorA(nullptr), 10);
}

TEST_F(UpgradeValuesTest, TruncationGoesTowardZeroAndClamps)
{
    struct Case {
        float value;
        int32_t expected;
    };
    // Converting a float that doesn't fit into an int32_t is undefined in C++, so values beyond
    // the range go to the nearest limit, infinity included, and NaN becomes 0.
    const Case cases[] = {
        {7.99f, 7},
        {-7.99f, -7},
        {0.0f, 0},
        {3.0e9f, std::numeric_limits<int32_t>::max()},
        {-3.0e9f, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesignRows::truncToInt(c.value), c.expected) << c.value;
}

// Design data missing from the pool: every query reads 0 for what is
// missing, logs one Error line per missing key and never reads through a
// null record.
TEST_F(UpgradeValuesTest, MissingRowsAndUpgradesReadZeroWithOneErrorEach)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        float (*query)(CActor*);
        float expected;
        size_t errors;
    };
    // The error count is the number of keys a query needs: one for a row or an upgrade alone, two
    // where it reads both. Zero data doesn't always mean a zero result, since upgradePercentOf
    // still returns its base of 50 and carryCapacity its plain 4.
    const Case cases[] = {
        {"valueByLevel", [](CActor* a) { return UpgradeValues::yuskavarin1Group4(a, 0); }, 0.0f, 1},
        {"valueByLevel in a pool that does not exist",
         [](CActor* a) { return UpgradeValues::praxton2Group2(a, 42); }, 0.0f, 1},
        {"savorTheFlavorA", [](CActor* a) { return float(UpgradeValues::savorTheFlavorA(a)); }, 0.0f, 2},
        {"upgradePercentOf", [](CActor* a) { return float(UpgradeValues::upgradePercentOf(a, 50)); }, 50.0f, 1},
        {"upgradePercentOfE17", [](CActor* a) { return float(UpgradeValues::upgradePercentOfE17(a)); }, 0.0f, 2},
        {"pantheonsBlessing", [](CActor* a) { return float(UpgradeValues::pantheonsBlessing(a, 2, true)); }, 0.0f, 2},
        {"healthUpgrade", [](CActor* a) { return UpgradeValues::healthUpgrade(a).mValue; }, 0.0f, 2},
        {"jexamundeSavorTheFlavor", [](CActor* a) { return UpgradeValues::jexamundeSavorTheFlavor(a, 0).mValue; },
         0.0f, 2},
        {"carryCapacity", [](CActor* a) { return float(UpgradeValues::carryCapacity(a)); }, 4.0f, 2},
    };
    // Real stacks on the hero make sure a result of 0 comes from the missing data and not from a
    // missing buff.
    give(mpHero, "Buff_PermaUpgrade_Combat_002_SavorTheFlavor", 2);
    give(mpHero, "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", 3);
    for (const Case& c : cases) {
        // Both runs expect the same count, so the keys are looked up with or without an actor, and
        // a key reported in one query is reported again in the next.
        for (CActor* actor : {mpHero, static_cast<CActor*>(nullptr)}) {
            SCOPED_TRACE(std::string(c.name) + (actor ? " with an actor" : " without an actor"));
            // Made anew for each query, so the count starts at zero.
            Kiv::Testing::LogCapture capture;
            EXPECT_EQ(c.query(actor), c.expected);
            size_t errors = 0;
            // Messages of other levels may appear and aren't counted.
            for (const Kiv::Testing::LoggedMessage& message : capture.messages())
                errors += message.level == Kiv::Base::kLogError ? 1 : 0;
            EXPECT_EQ(errors, c.errors);
        }
    }
}

TEST_F(UpgradeValuesTest, RecordsOfAnotherTypeReadAsMissing)
{
    DesignImage image;
    // The row's key bound to an upgrade record, and the upgrade's to a row.
    addUpgrade(image, 0x3f442994u, "Buff_PermaUpgrade_BroPower_Yuskavarin_001", 5.0f);
    addPowerRow(image, 0xd42e0e38u, numberedEntries());
    ASSERT_TRUE(image.load());
    Kiv::Testing::LogCapture capture;
    // The upgrade bound to this key has a bonus of 5. Getting 0 shows that its bytes weren't read
    // as if they were a row.
    EXPECT_EQ(UpgradeValues::yuskavarin1Group4(nullptr, 0), 0.0f);
    EXPECT_EQ(UpgradeValues::upgradePercentOf(nullptr, 30), 30);
    // A record of the wrong type has its own message, which names the type that was expected.
    EXPECT_TRUE(capture.contains("is not a PowerStats row"));
    EXPECT_TRUE(capture.contains("is not a PermaUpgrade"));
}

TEST_F(UpgradeValuesTest, CarryRecordReadsOnlyWhatItsTypeCovers)
{
    DesignImage image;
    addPowerRow(image, 0xa21f95e6u, {}, {0, 0, 0, 0});
    // Bytes written at 80 and 84 of a record whose bound type ends at 80.
    const uint32_t record = image.record(88);
    image.f32(record + 80, 9.75f);
    image.f32(record + 84, 4.5f);
    // The bound type decides how far a read may go, not the 88 bytes the record really has.
    image.keyed(record, "Outpost", 0xb1f27a60u);
    ASSERT_TRUE(image.load());
    ASSERT_NE(give(mpHero, "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", 3), nullptr);
    Kiv::Testing::LogCapture capture;
    // If the two floats were read, three boxes would give trunc(4.5 x 2 + 9) + 4 = 22. Reading
    // them as 0 leaves the plain 4.
    EXPECT_EQ(UpgradeValues::carryCapacity(mpHero), 4);
    // Fields beyond the end of the type read as 0 in silence, unlike a missing record, which logs
    // an error.
    EXPECT_EQ(capture.count(), 0u);
}

namespace {

// Matches the start of a field exactly. An offset that falls inside a field or past the last one
// gives null, so callers must check before use.
const Kiv::RTTI::TypeField* fieldAt(const Kiv::RTTI::StructType& type, uint32_t offset)
{
    for (uint32_t i = 0; i < type.value.entryCount(); ++i)
        if (type.value.fields()[i].offset == offset)
            return &type.value.fields()[i];
    return nullptr;
}

} // namespace

TEST(ValueLayouts, NamedOffsetsSitAtTheRegisteredFields)
{
    using Kiv::RTTI::TypeInfo;
    // Types are compared by address, so a known field of each kind supplies the descriptor to
    // compare against.
    const TypeInfo* f32 = DesignTypes::gPowerStats.value.fields()[0].type;
    const TypeInfo* i32 = DesignTypes::gPowerStats.value.fields()[PowerStatsLayout::kFirstIntEntry].type;
    const TypeInfo* text = DesignTypes::gPermaUpgrade.value.fields()[0].type;
    // If the first integer entry were misplaced among the floats, both pointers would be the same
    // and the loop below would prove nothing about the split.
    ASSERT_NE(f32, i32);
    for (uint32_t entry = 0; entry < PowerStatsLayout::kEntryCount; ++entry) {
        const Kiv::RTTI::TypeField* field = fieldAt(DesignTypes::gPowerStats, PowerStatsLayout::entryOffset(entry));
        ASSERT_NE(field, nullptr) << entry;
        EXPECT_EQ(field->type, entry < PowerStatsLayout::kFirstIntEntry ? f32 : i32) << entry;
    }
    struct Case {
        const Kiv::RTTI::StructType& record;
        uint32_t offset;
        // Each enumeration has a descriptor of its own, so those fields are checked by kind and
        // not by address.
        const TypeInfo* type; // null: an enumeration
    };
    const Case cases[] = {
        {DesignTypes::gPermaUpgrade, PermaUpgradeLayout::kBuffName, text},
        {DesignTypes::gPermaUpgrade, PermaUpgradeLayout::kBonus, f32},
        {DesignTypes::gPermaUpgrade, PermaUpgradeLayout::kValue2, f32},
        {DesignTypes::gPermaUpgrade, PermaUpgradeLayout::kValue3, f32},
        {DesignTypes::gPermaUpgrade, PermaUpgradeLayout::kValue4, f32},
        {DesignTypes::gReward, RewardLayout::kName, text},
        {DesignTypes::gReward, RewardLayout::kKind, nullptr},
        {DesignTypes::gReward, RewardLayout::kTargetStacks, i32},
        {DesignTypes::gReward, RewardLayout::kGates, &DesignTypes::gRequiredPlayerProgressGates.list},
        {DesignTypes::gRequiredPlayerProgressGates, ProgressGateLayout::kAttribute, nullptr},
        {DesignTypes::gRequiredPlayerProgressGates, ProgressGateLayout::kThreshold, i32},
        {DesignTypes::gRequiredPlayerProgressGates, ProgressGateLayout::kFlag, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const Kiv::RTTI::TypeField* field = fieldAt(c.record, c.offset);
        ASSERT_NE(field, nullptr);
        if (c.type)
            EXPECT_EQ(field->type, c.type);
        else
            EXPECT_EQ(field->type->kind(), uint32_t(Kiv::RTTI::kTypeEnum));
    }
    // The sizes must agree as well, because the layout constants are also used to size raw
    // buffers, as in the tuning test below.
    EXPECT_EQ(DesignTypes::gPowerStats.value.size(), PowerStatsLayout::kSize);
    EXPECT_EQ(DesignTypes::gPermaUpgrade.value.size(), PermaUpgradeLayout::kSize);
    EXPECT_EQ(DesignTypes::gReward.value.size(), RewardLayout::kSize);
    EXPECT_EQ(DesignTypes::gRequiredPlayerProgressGates.value.size(), ProgressGateLayout::kSize);
    // The Reward's target is the third of its three ints at 24.
    EXPECT_EQ(RewardLayout::kTargetStacks, 24u + 2 * 4);
}

// A tuning record's values: a permanent upgrade's from its bonus on (its
// first bytes are its texts), any other record's from its start.
TEST(ValueLayouts, TuningValuesOfUpgradesStartAtTheBonus)
{
    using Kiv::RTTI::TypeInfo;
    // Aligned to 8 because a text pointer is placed at the start, and zeroed so that bytes not
    // written below read as 0.
    alignas(8) uint8_t bytes[PermaUpgradeLayout::kSize] = {};
    const char* name = "*AnUpgrade*";
    // Copies the pointer itself into the record, not the characters it points to.
    std::memcpy(bytes, &name, sizeof name);
    const float values[4] = {0.5f, 0.25f, 2.0f, 1.0f};
    std::memcpy(bytes + PermaUpgradeLayout::kBonus, values, sizeof values);
    struct Case {
        const TypeInfo* type;
        uint32_t index;
        float value;
    };
    // Indexes count floats from where the values start. For the upgrade type that is the bonus, so
    // 0, 1 and 3 find 0.5, 0.25 and 1.0, and 4, past the last value, reads 0. The row type starts
    // at the first byte, so the same 0.5 turns up at index 18, byte 72.
    for (const Case& c : {Case{&DesignTypes::gPermaUpgrade.value, 0, 0.5f},
                          Case{&DesignTypes::gPermaUpgrade.value, 1, 0.25f},
                          Case{&DesignTypes::gPermaUpgrade.value, 3, 1.0f},
                          Case{&DesignTypes::gPermaUpgrade.value, 4, 0.0f},
                          Case{&DesignTypes::gPowerStats.value, 18, 0.5f}}) {
        const DesignRecord record = DesignRows::tuningValues(bytes, c.type);
        EXPECT_EQ(record.readF32(c.index * 4), c.value) << c.index;
    }
    // With either the bytes or the type null, the result is an invalid record that the caller can
    // test.
    EXPECT_FALSE(DesignRows::tuningValues(nullptr, &DesignTypes::gPermaUpgrade.value).isValid());
    EXPECT_FALSE(DesignRows::tuningValues(bytes, nullptr).isValid());
}
