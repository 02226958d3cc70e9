// Power values by level, the chance roll and its draws, upgrade values per
// stack, the metal family's scaled value, and the picking and cancelling of
// listed power buffs.
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Tests/ValueWorld.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::EvalContext;
using Kiv::Solvane::Testing::addPowerRow;
using Kiv::Solvane::Testing::addUpgrade;
using Kiv::Solvane::Testing::DesignImage;
using Kiv::Solvane::Testing::numberedEntries;

namespace {

// The key of the row that a test hands to the callbacks as an argument. The luck and metal rows
// are registered under literal keys instead, since the code under test looks those up by itself.
constexpr uint32_t kRow = 0x0badc0deu;
constexpr const char* kLevelBuff = "Buff_Test_PowerLevel";

uint32_t hashOf(const char* name) { return Kiv::Base::hashFnv1a(name); }

// Every draw of the game's random source, in order, while alive.
std::vector<int> gDraws;
// The log starts empty with each instance and fills only while the instance lives. The destructor
// removes the hook rather than putting an earlier one back, so two logs must not overlap.
class DrawLog {
public:
    DrawLog()
    {
        gDraws.clear();
        GameRandom::setDrawLog([](int draw) { gDraws.push_back(draw); });
    }
    ~DrawLog() { GameRandom::setDrawLog(nullptr); }
};

// The random source answers the queued values in turn.
std::vector<int> gQueued;
size_t gNext = 0;
// The queue and its position are shared by all instances, so a nested one would replace the values
// of the outer one. Destruction puts back the random source that was in place before.
class QueuedDraws {
public:
    explicit QueuedDraws(std::vector<int> values)
    {
        gQueued = std::move(values);
        gNext = 0;
        mPrevious = Kiv::Base::getRandomSource();
        // The position wraps around: a queue of one value answers that value to every draw, and an
        // empty queue answers 0 instead of dividing by its size.
        Kiv::Base::setRandomSource([] { return gQueued.empty() ? 0 : gQueued[gNext++ % gQueued.size()]; });
    }
    ~QueuedDraws() { Kiv::Base::setRandomSource(mPrevious); }

private:
    Kiv::Base::RandomSource mPrevious;
};

class PowerValuesTest : public Kiv::Solvane::Testing::ValueWorld {
protected:
    // The context of a buff with the stacks on the hero.
    EvalContext contextWith(int32_t ownStacks)
    {
        // The context stands on the buff just given, so its own stacks serve as the level. mpBuff
        // keeps the buff of the latest call.
        EvalContext context;
        mpBuff = give(mpHero, "Buff_Test_Power", ownStacks);
        context.init(mpBuff);
        return context;
    }

    CBuff* mpBuff = nullptr;
};

} // namespace

// The level picks the entry at the group's first index plus level less one. Level 2 of
// group2ByLevel is entry 10, whose numbered value is 10.5. Levels 0, 4 and 5 must give 0 instead
// of running into a neighbouring group's entries.
TEST_F(PowerValuesTest, LevelCallbacksReadLevelsOneToThreeAndZeroOtherwise)
{
    DesignImage image;
    addPowerRow(image, kRow, numberedEntries(), {2100, 2200, 2300, 2400, 2500, 2600, 2700, 2800});
    ASSERT_TRUE(image.load());
    struct Group {
        const char* name;
        float (*callback)(EvalContext&, uint32_t, uint32_t);
        uint32_t first; // the entry of level 1
    };
    const Group groups[] = {
        {"group1ByLevel", PowerValues::group1ByLevel, 5},
        {"group2ByLevel", PowerValues::group2ByLevel, 9},
        {"group3ByLevel", PowerValues::group3ByLevel, 13},
        {"group4ByLevel", PowerValues::group4ByLevel, 17},
    };
    for (int32_t level = 0; level <= 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const bool listed = level >= 1 && level <= 3;
        // The buff's own stacks (0 stacks: a buff that has none left).
        EvalContext own = contextWith(level);
        // The stacks of a named level buff on the bearer.
        CActor* bearer = mScene.spawnStandard("Other");
        ASSERT_NE(bearer, nullptr);
        // At level 0 the named buff is not given at all, so this side covers an absent buff, while
        // the other context covers a buff with 0 stacks.
        if (level > 0)
            give(bearer, kLevelBuff, level);
        EvalContext named;
        // The buff under the context has 2 stacks whatever the level, so a callback that read
        // these instead of the named buff's would fail at the other listed levels.
        named.init(give(bearer, "Buff_Test_Power", 2));
        for (const Group& group : groups) {
            SCOPED_TRACE(group.name);
            const float expected = listed ? float(group.first + uint32_t(level) - 1) + 0.5f : 0.0f;
            // A buff hash of 0 takes the level from the context's own buff; any other hash takes
            // it from that buff on the bearer. Both ways must agree.
            EXPECT_EQ(group.callback(own, kRow, 0), expected);
            EXPECT_EQ(group.callback(named, kRow, hashOf(kLevelBuff)), expected);
        }
        // The integers follow the same level rule: level 1 expects 2200, the second of the eight
        // given, and level 3 expects 2400.
        EXPECT_EQ(PowerValues::intGroup5ByLevel(own, kRow, 0), listed ? 2100 + 100 * level : 0);
        // The level itself is reported as it stands, 0, 4 and 5 included; the limit to levels 1 to
        // 3 belongs to the value lookups.
        EXPECT_EQ(PowerValues::powerLevel(named, hashOf(kLevelBuff)), level);
    }
}

// A check succeeds when the roll is not above the chance of the level. The roll is drawn even when
// the outcome is already settled, as at level 3 with chance 1.0, so the number of draws never
// depends on level or luck.
TEST_F(PowerValuesTest, EveryChanceCheckMakesExactlyOneDraw)
{
    DesignImage image;
    std::vector<float> chances(20, 0.0f);
    chances[1] = 0.25f;
    chances[2] = 0.5f;
    chances[3] = 1.0f;
    addPowerRow(image, kRow, chances);
    std::vector<float> luck(20, 0.0f);
    // Entry 0 of this row is taken off the roll when the bearer has the mastery buff.
    luck[0] = 0.3f;
    addPowerRow(image, 0x17a2ba79u, luck);
    ASSERT_TRUE(image.load());

    // A draw is divided by 2^31 to become a unit value, so 2^30 gives 0.5 and a quarter of it
    // gives 0.125, which is within the 0.25 of level 1.
    const int half = 1 << 30; // 0.5 as a unit value
    struct Case {
        const char* name;
        int32_t level;
        bool mastery;
        int draw;
        bool succeeds;
    };
    // The edges matter most here. Equality succeeds, so a roll of 0 passes even with a chance of
    // 0, while a draw of 1 already fails it. In the last case 0.6 - 0.3 leaves 0.3, still above
    // 0.25.
    const Case cases[] = {
        {"level 1 above the roll", 1, false, half / 4, true},
        {"level 1 below the roll", 1, false, half, false},
        {"level 2 equal to the roll", 2, false, half, true},
        {"level 3 always", 3, false, 0x7fffffff, true},
        {"level 0 against a roll of 0", 0, false, 0, true},
        {"level 0 against any higher roll", 0, false, 1, false},
        {"level 4 reads 0", 4, false, 1000, false},
        {"mastery lowers the roll", 1, true, half, true},        // 0.5 - 0.3 <= 0.25
        {"mastery makes level 0 pass", 0, true, half / 2, true}, // 0.25 - 0.3 < 0
        {"mastery not enough", 1, true, int(0.6 * 0x80000000u), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* bearer = mScene.spawnStandard("Other");
        ASSERT_NE(bearer, nullptr);
        if (c.mastery)
            give(bearer, "Buff_Mastery_Yuskavarin_005", 1);
        EvalContext context;
        context.init(give(bearer, "Buff_Test_Power", c.level));
        // The queue and the log are set up only after the bearer is spawned and its buffs are
        // given, so that the log holds nothing but the draws of the check itself.
        QueuedDraws draws({c.draw});
        DrawLog log;
        EXPECT_EQ(PowerValues::chanceSucceeds(context, kRow, 0), c.succeeds);
        // Comparing the whole log checks the count and the value at once: a second draw would add
        // another element, and a skipped one would leave the log empty.
        EXPECT_EQ(gDraws, std::vector<int>{c.draw});
    }
}

TEST_F(PowerValuesTest, ChanceRollIsTheDrawLessTheMasteryLuck)
{
    DesignImage image;
    std::vector<float> luck(20, 0.0f);
    luck[0] = 0.125f;
    addPowerRow(image, 0x17a2ba79u, luck);
    ASSERT_TRUE(image.load());
    // 2^29 over 2^31 is 0.25, and 0.25 - 0.125 is 0.125. These values are exact in binary, which
    // allows comparison without a tolerance.
    QueuedDraws draws({1 << 29});
    EvalContext plain = contextWith(1);
    EXPECT_EQ(PowerValues::chanceRoll(plain), 0.25f);
    // The context was made before the mastery was given and is used again afterwards, so the luck
    // has to be looked up at each roll and not kept from init.
    give(mpHero, "Buff_Mastery_Yuskavarin_005", 1);
    EXPECT_EQ(PowerValues::chanceRoll(plain), 0.125f);
}

TEST_F(PowerValuesTest, UpgradeValuePerStackMultipliesTheChosenFloat)
{
    DesignImage image;
    addUpgrade(image, 0x11223344u, "Buff_Test_Upgrade", 1.5f, 2.25f, -3.75f);
    ASSERT_TRUE(image.load());
    ASSERT_NE(give(mpHero, "Buff_Test_Upgrade", 2), nullptr);
    struct Case {
        int32_t field;
        float value;
        int32_t truncated;
    };
    // With 2 stacks, field 1 gives 2 x 1.5 = 3. The integer form drops the fraction towards zero,
    // so -7.5 becomes -7 and not -8. Fields 0 and 4 lie outside the three floats and read 0.
    const Case cases[] = {{1, 3.0f, 3}, {2, 4.5f, 4}, {3, -7.5f, -7}, {0, 0.0f, 0}, {4, 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(PowerValues::upgradeValuePerStack(mpHero, 0x11223344u, c.field), c.value);
        EXPECT_EQ(PowerValues::upgradeValuePerStackInt(mpHero, 0x11223344u, c.field), c.truncated);
        // An actor without the upgrade buff has no stacks to multiply by, and a null actor is
        // accepted with the same result.
        EXPECT_EQ(PowerValues::upgradeValuePerStack(mpOther, 0x11223344u, c.field), 0.0f);
        EXPECT_EQ(PowerValues::upgradeValuePerStack(nullptr, 0x11223344u, c.field), 0.0f);
    }
}

namespace {

// Rows of the metal family: R with base entry 12; Q, S and T with their
// level entries 17-19; S with its calibration cap at entry 8.
void loadMetalRows()
{
    // The image is local to this helper, yet the tests read the rows after it has returned, so
    // loaded rows must outlive their image.
    DesignImage image;
    std::vector<float> r(20, 0.0f), q(20, 0.0f), s(20, 0.0f), t(20, 0.0f);
    r[12] = 100.0f;
    q[17] = 0.1f;
    q[18] = 0.2f;
    q[19] = 0.3f;
    s[8] = 0.5f;
    s[17] = 0.05f;
    s[18] = 0.1f;
    s[19] = 0.15f;
    t[17] = 0.4f;
    t[18] = 0.8f;
    t[19] = 1.2f;
    addPowerRow(image, kRow, r);
    addPowerRow(image, 0x7d07943du, q);
    addPowerRow(image, 0x8a04fd4cu, s);
    addPowerRow(image, 0xfe537d41u, t);
    ASSERT_TRUE(image.load());
}

// The expected value, built from the same float steps as the result so that the two can be
// compared exactly. The health is a share from 0 to 1: a full 1.0 leaves a factor of about 0.1 for
// the last part, and 0.1 or less reaches the cap of 1.0.
float metalValue(float base, float bonus, float last, float health, float scale)
{
    return (base + base * (bonus + last * std::min(1.1f - health, 1.0f))) * scale;
}

} // namespace

TEST_F(PowerValuesTest, MetalValueScalesWithMissingHealth)
{
    loadMetalRows();
    // Two stacks select entry 18 of the last stand row.
    give(mpHero, "Buff_Metal_021_LastStandProtocol", 2); // last = 0.8
    EvalContext context = contextWith(1);

    setHealth(mpHero, 100.0f, 100.0f);
    PowerValues::MetalValue full = PowerValues::metalScaledValue(context, kRow);
    EXPECT_EQ(full.mBase, 100.0f);
    EXPECT_EQ(full.mBonus, 0.0f);
    EXPECT_EQ(full.mValue, metalValue(100.0f, 0.0f, 0.8f, 1.0f, 1.0f)); // 0.1 x the last stand
    // 100 + 100 x 0.8 x 0.1 is 108, but 1.1 - 1.0 is not exactly 0.1 in floats, hence the
    // tolerance.
    EXPECT_NEAR(full.mValue, 108.0f, 1e-4f);

    setHealth(mpHero, 0.0f, 100.0f);
    EXPECT_EQ(PowerValues::metalScaledValue(context, kRow).mValue, metalValue(100.0f, 0.0f, 0.8f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(PowerValues::metalScaledValue(context, kRow).mValue, 180.0f); // capped at 1.0

    // A maximum of 0 counts as no health rather than dividing by it.
    setHealth(mpHero, 50.0f, 0.0f);
    EXPECT_FLOAT_EQ(PowerValues::metalScaledValue(context, kRow).mValue, 180.0f);
}

// The bonus is the calibration part, charges times the value per charge up to the cap, plus the
// quick study part. Only the calibration is capped: three charges give 0.3 + 0.3 = 0.6, and eight
// give 0.5 + 0.3 = 0.8.
TEST_F(PowerValuesTest, MetalBonusAddsQuickStudyAndCappedCalibration)
{
    loadMetalRows();
    setHealth(mpHero, 100.0f, 100.0f);
    give(mpHero, "Buff_Metal_009_QuickStudy", 3);                       // quick 0.3
    give(mpHero, "Buff_Metal_010_SystemCalibration", 2);                // 0.1 per charge
    CBuff* charges = give(mpHero, "Buff_Metal_010_SystemCalibration_ChargeStacks", 3);
    ASSERT_NE(charges, nullptr);
    EvalContext context = contextWith(1);
    PowerValues::MetalValue value = PowerValues::metalScaledValue(context, kRow);
    EXPECT_EQ(value.mBonus, std::min(0.1f * 3.0f, 0.5f) + 0.3f);

    charges->addStacks(5); // 8 charges: 0.8, capped at 0.5
    value = PowerValues::metalScaledValue(context, kRow);
    EXPECT_EQ(value.mBonus, 0.5f + 0.3f);
    // Without the last stand buff its factor is 0, so missing health adds nothing and the value is
    // 100 + 100 x 0.8 = 180.
    EXPECT_EQ(value.mValue, metalValue(100.0f, 0.8f, 0.0f, 1.0f, 1.0f));

    // The ancient scroll's payload scales the whole value by its first int.
    give(mpHero, "Buff_PermaUpgrade_Artifact_024_AncientScroll_Payload", 1, 3);
    EXPECT_EQ(PowerValues::metalScaledValue(context, kRow).mValue, metalValue(100.0f, 0.8f, 0.0f, 1.0f, 3.0f));
}

// No image is loaded, so each lookup fails. The metal value looks up its base row and the three
// family rows even though the hero carries only the last stand buff, which makes four errors.
TEST_F(PowerValuesTest, MissingMetalRowsReadZeroWithOneErrorEach)
{
    give(mpHero, "Buff_Metal_021_LastStandProtocol", 2);
    EvalContext context = contextWith(1);
    // Capturing begins after the buffs are given, so messages from the setup are not counted.
    Kiv::Testing::LogCapture capture;
    const PowerValues::MetalValue value = PowerValues::metalScaledValue(context, kRow);
    EXPECT_EQ(value.mValue, 0.0f);
    EXPECT_EQ(value.mBase, 0.0f);
    EXPECT_EQ(value.mBonus, 0.0f);
    EXPECT_EQ(capture.count(), 4u);
    capture.clear();
    EXPECT_EQ(PowerValues::group2ByLevel(context, kRow, 0), 0.0f);
    EXPECT_EQ(capture.count(), 1u);
    capture.clear();
    EXPECT_EQ(PowerValues::upgradeValuePerStack(mpHero, 0x55555555u, 1), 0.0f);
    EXPECT_EQ(capture.count(), 1u);
}

namespace {

constexpr uint32_t kUpgradableList = 0xf1363267u;
constexpr uint32_t kCancelableList = 0xb292c7afu;

// A gate is met when the lifetime value of the attribute reaches the threshold, equality included:
// a value of 5 meets a threshold of 5. The flag says whether the result ends the walk over the
// gates or lets it go on.
struct Gate {
    int32_t attribute;
    int32_t threshold;
    int32_t flag;
};

struct Entry {
    std::string name;   // the symbol that the list names
    std::string buff;   // the buff the entry stands for
    // Kind 5 makes the gates count. With kind 4 an entry passes even when its gate is unmet.
    int32_t kind = 0;
    int32_t target = 0; // the target stack count
    std::vector<Gate> gates;
};

// The list under its key, and each entry as a "Reward" under its name.
void loadList(uint32_t key, const std::vector<Entry>& entries, const std::vector<std::string>& extraNames = {})
{
    DesignImage image;
    std::vector<std::string> names;
    for (const Entry& entry : entries) {
        const uint32_t reward = image.record(RewardLayout::kSize);
        image.text(reward + RewardLayout::kName, entry.buff);
        image.i32(reward + RewardLayout::kKind, entry.kind);
        image.i32(reward + RewardLayout::kTargetStacks, entry.target);
        std::vector<uint32_t> gates;
        for (const Gate& gate : entry.gates) {
            gates.push_back(image.record(ProgressGateLayout::kSize));
            image.i32(gates.back() + ProgressGateLayout::kAttribute, gate.attribute);
            image.i32(gates.back() + ProgressGateLayout::kThreshold, gate.threshold);
            image.i32(gates.back() + ProgressGateLayout::kFlag, gate.flag);
        }
        // An entry without gates gets no gate list at all, which has to count as passed.
        if (!gates.empty())
            image.list(reward + RewardLayout::kGates, gates);
        image.symbol(reward, "Reward", entry.name);
        names.push_back(entry.name);
    }
    names.insert(names.end(), extraNames.begin(), extraNames.end());
    const uint32_t list = image.record(8);
    image.names(list, names);
    image.keyed(list, "PermaUpgradeSet", key);
    ASSERT_TRUE(image.load());
}

// Keeps the running game's lifetime statistics for the test.
class SavedLifetime {
public:
    SavedLifetime() : mSaved(GameStateRecord::instance()->mLifetime) {}
    ~SavedLifetime() { GameStateRecord::instance()->mLifetime = mSaved; }

private:
    MetaRecord mSaved;
};

constexpr int32_t kMetStat = 20;   // lifetime value 5
constexpr int32_t kUnmetStat = 21; // lifetime value 0

} // namespace

// A met gate with flag 1 accepts at once, and an unmet gate with flag 0 rejects at once. Any other
// gate lets the walk go on, and at its end one met gate is enough: a met flag 0 followed by an
// unmet flag 7 is accepted, while unmet gates alone are not.
TEST_F(PowerValuesTest, GateWalkDecidesGatedEntries)
{
    SavedLifetime saved;
    GameStateRecord::instance()->mLifetime.mStats.setValue(kMetStat, 0, 5.0f);
    const Gate met0{kMetStat, 5, 0}, met1{kMetStat, 3, 1}, metOther{kMetStat, 1, 2};
    const Gate unmet0{kUnmetStat, 1, 0}, unmet1{kUnmetStat, 1, 1}, unmetOther{kUnmetStat, 1, 7};
    struct Case {
        const char* name;
        int32_t kind;
        std::vector<Gate> gates;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"no gates", 5, {}, true},
        {"met, flag 1, accepts at once", 5, {met1, unmet0}, true},
        {"unmet, flag 0, rejects at once", 5, {unmet0, met1}, false},
        {"met, flag 0, passes on", 5, {met0}, true},
        {"unmet, flag 1, passes on", 5, {unmet1}, false},
        {"unmet, flag 1, then met", 5, {unmet1, metOther}, true},
        {"met other flag", 5, {metOther}, true},
        {"unmet other flag", 5, {unmetOther}, false},
        {"unmet other flags only", 5, {unmetOther, unmet1}, false},
        {"met flag 0 then unmet other", 5, {met0, unmetOther}, true},
        {"not gated when the kind is not 5", 4, {unmet0}, true},
        {"always-passing attribute", 5, {{136, 1000, 0}}, true},
    };
    // One stack against the target of 3 keeps the buff a candidate in each case, so the gates
    // alone decide. As it is the only candidate, whatever is drawn picks it.
    give(mpHero, "Buff_Test_Gated", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case brings its own list under the same key.
        Kiv::Gameplay::resetDefinitionPool(0);
        Entry entry{"Reward_Test_Gated", "Buff_Test_Gated", c.kind, 3, c.gates};
        loadList(kUpgradableList, {entry});
        EXPECT_EQ(PowerUpgrades::pickUpgradable(mpHero), c.accepted ? hashOf("Buff_Test_Gated") : 0u);
    }
}

TEST_F(PowerValuesTest, GateWalkPassesEverythingWhenTheModeUnlocksAll)
{
    SavedLifetime saved;
    // The same kind of gate, unmet with flag 0, rejects its entry in the ordinary mode, so the
    // acceptance here comes from the mode.
    setModeKind(1, true);
    give(mpHero, "Buff_Test_Gated", 1);
    loadList(kUpgradableList, {{"Reward_Test_Gated", "Buff_Test_Gated", 5, 3, {{kUnmetStat, 1, 0}}}});
    EXPECT_EQ(PowerUpgrades::pickUpgradable(mpHero), hashOf("Buff_Test_Gated"));
}

TEST_F(PowerValuesTest, PickUpgradableDrawsOnceAmongTheCandidates)
{
    loadList(kUpgradableList,
             {
                 {"Reward_A", "Buff_Test_A", 0, 3, {}},
                 {"Reward_B", "Buff_Test_B", 0, 3, {}},   // at its target
                 {"Reward_C", "Buff_Test_C", 0, 3, {}},   // not carried
                 {"Reward_D", "Buff_Test_D", 0, 5, {}},
             },
             {"Reward_Missing"});
    // A at 1 of 3 and D at 4 of 5 are below their targets and remain in list order; the name
    // without a record is passed over.
    give(mpHero, "Buff_Test_A", 1);
    give(mpHero, "Buff_Test_B", 3);
    give(mpHero, "Buff_Test_D", 4);
    {
        QueuedDraws draws({7});
        DrawLog log;
        // Candidates A and D: draw 7 mod 2 picks D.
        EXPECT_EQ(PowerUpgrades::pickUpgradable(mpHero), hashOf("Buff_Test_D"));
        EXPECT_EQ(gDraws.size(), 1u);
    }
    {
        // With the same two candidates, 4 mod 2 is 0 and picks A. The power buff given below is
        // not in the list, so it does not change the count.
        QueuedDraws draws({4});
        EvalContext context;
        context.init(give(mpHero, "Buff_Test_Power", 1));
        EXPECT_EQ(PowerUpgrades::pickUpgradable(context), hashOf("Buff_Test_A"));
        EXPECT_TRUE(PowerUpgrades::hasUpgradable(context));
    }
}

TEST_F(PowerValuesTest, PickUpgradableIsZeroWhenEveryCarriedBuffIsAtItsTarget)
{
    loadList(kUpgradableList, {{"Reward_A", "Buff_Test_A", 0, 2, {}}, {"Reward_B", "Buff_Test_B", 0, 3, {}}});
    give(mpHero, "Buff_Test_A", 2);
    give(mpHero, "Buff_Test_B", 3);
    // Nothing may be drawn when there is no candidate, so a pick that finds nothing does not
    // advance the random sequence.
    DrawLog log;
    EXPECT_EQ(PowerUpgrades::pickUpgradable(mpHero), 0u);
    EXPECT_EQ(PowerUpgrades::pickUpgradable(mpOther), 0u); // carries none
    EXPECT_EQ(PowerUpgrades::pickUpgradable(nullptr), 0u);
    EXPECT_TRUE(gDraws.empty());
}

TEST_F(PowerValuesTest, PickUpgradableWithoutTheListIsZero)
{
    give(mpHero, "Buff_Test_A", 1);
    EXPECT_EQ(PowerUpgrades::pickUpgradable(mpHero), 0u);
    // A list key bound to a record that holds no name list.
    DesignImage image;
    // The key now resolves, but to a power row. The lookup must come back without names rather
    // than read the row's words as such.
    addPowerRow(image, kUpgradableList, numberedEntries());
    ASSERT_TRUE(image.load());
    EXPECT_EQ(PowerUpgrades::pickUpgradable(mpHero), 0u);
}

// The buffs are given in the order A, B, C but listed as C, A, B, so the order of the packets
// shows which of the two is followed.
TEST_F(PowerValuesTest, CancelListedBuffsCancelsEachCarriedOneInListOrder)
{
    loadList(kCancelableList,
             {
                 {"Cancel_C", "Buff_Test_C", 0, 0, {}},
                 {"Cancel_A", "Buff_Test_A", 0, 0, {}},
                 {"Cancel_X", "Buff_Test_X", 0, 0, {}}, // not carried
                 {"Cancel_B", "Buff_Test_B", 0, 0, {}},
             },
             {"Cancel_Missing"});
    give(mpHero, "Buff_Test_A", 1);
    give(mpHero, "Buff_Test_B", 2);
    give(mpHero, "Buff_Test_C", 1);
    give(mpOther, "Buff_Test_A", 1);
    Kiv::Testing::RecordingPacketSink sink;
    EvalContext context;
    context.init(give(mpHero, "Buff_Test_Power", 1));
    PowerUpgrades::cancelListedBuffs(context);

    std::vector<uint32_t> cancelled;
    for (const Kiv::Testing::SentPacket& packet : sink.packets()) {
        ASSERT_EQ(packet.name, "PktCancelBuffByName");
        // The name hash is read from bytes 2 to 5, so a packet needs at least 6 bytes. It is
        // copied out because that offset is not aligned for a 32-bit value.
        ASSERT_GE(packet.bytes.size(), 6u);
        uint32_t tag = 0;
        std::memcpy(&tag, packet.bytes.data() + 2, sizeof tag);
        cancelled.push_back(tag);
    }
    EXPECT_EQ(cancelled, (std::vector<uint32_t>{hashOf("Buff_Test_C"), hashOf("Buff_Test_A"), hashOf("Buff_Test_B")}));
    const Kiv::Gameplay::CBuffSet* hero = buffsOf(mpHero);
    EXPECT_EQ(hero->getStacks(hashOf("Buff_Test_A")), 0u);
    EXPECT_EQ(hero->getStacks(hashOf("Buff_Test_B")), 0u);
    EXPECT_EQ(hero->getStacks(hashOf("Buff_Test_C")), 0u);
    // The other actor carries a listed buff too and must keep it, since only the bearer of the
    // context's buff is affected.
    EXPECT_EQ(buffsOf(mpOther)->getStacks(hashOf("Buff_Test_A")), 1u);
}
