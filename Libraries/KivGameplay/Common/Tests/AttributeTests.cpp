/*
 * Checks the attribute rules on plain objects, with no actors or packets involved. A schema holds
 * aggregators and definitions, a layout picks an ordered list of ids from it, and a set built from
 * a layout keeps one record and one group of modifier slots for each entry. A write changes the
 * base, a modifier or the override and has the entry's aggregator recompute, while a read returns
 * the clamped result. The schema is one global object, so making a new one ends the one before it.
 * Aggregators, definitions and layouts are added in that order, because each step refers to the
 * one before.
 */
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/AttributeSet.h"
#include "KivGameplay/Common/World/AttributeSetLayout.h"
#include "KivGameplay/Common/World/AttributeValue.h"

#include "KivBase/Hash/Fnv1a.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace Kiv::Gameplay;

// The ids leave gaps at 3 to 6 and at 8, which tests use as undefined ids or fill with their own
// definitions. kHighest has to match the largest defined id, here that of kUnlisted. A new
// enumerator above 9 would need it raised.
enum : uint8_t {
    kHealth = 0,
    kMoveSpeed = 1,
    kDamage = 2,
    kCrit = 7,
    kUnlisted = 9, // defined, but in no layout
    kHighest = 9,
};

// Limits far outside anything the tests compute, so a formula result is never changed by clamping.
constexpr float kWide = 1.0e9f;

// A schema as the game makes it: aggregators, then every definition at once,
// then the layouts.
class AttributeTest : public ::testing::Test {
protected:
    // The indices returned by addAggregator() go into the definitions, and defineLayout() looks
    // its ids up among those definitions, so none of these steps can move ahead of the one before.
    void SetUp() override
    {
        mpSchema = AttributeSchema::create();
        mCopy = mpSchema->addAggregator(new CopyAggregator());
        mFormula = mpSchema->addAggregator(new FormulaAggregator());

        AttributeDefinition definitions[5];
        AttributeDefinition::init(definitions[0], kHealth, mFormula, 0x11, "Health", 100.0f, 0.0f, 400.0f);
        AttributeDefinition::init(definitions[1], kMoveSpeed, mCopy, 0x22, "MoveSpeed", 5.0f, 1.0f, 10.0f);
        AttributeDefinition::init(definitions[2], kDamage, mFormula, 0x33, "Damage", 100.0f, -kWide, kWide);
        AttributeDefinition::init(definitions[3], kCrit, mCopy, 0x44, "Crit", 0.25f, 0.0f, 1.0f);
        AttributeDefinition::init(definitions[4], kUnlisted, mCopy, 0x55, "Unlisted", 3.0f, 0.0f, 9.0f);
        mpSchema->addDefinitions(definitions, 5);

        // Health and Damage are neighbours, so a stray modifier write of
        // Health would land in Damage's group.
        const uint8_t hero[] = {kHealth, kDamage, kMoveSpeed, kCrit};
        ASSERT_NE(mpSchema->defineLayout("Hero", hero, 4), nullptr);
        mHero.init(mpSchema, "Hero");
    }
    // Also runs after tests that have destroyed the schema themselves; destroying when there is
    // none has no effect.
    void TearDown() override { AttributeSchema::destroy(); }

    AttributeSchema* mpSchema = nullptr;
    uint32_t mCopy = 0;
    uint32_t mFormula = 0;
    AttributeSet mHero;
};

// The argument order is id, aggregator index, flags, name, default, minimum, maximum. Each
// argument gets a different value here, so two swapped fields would show.
TEST_F(AttributeTest, DefinitionInitFillsFieldsInOrder)
{
    AttributeDefinition record;
    AttributeDefinition::init(record, 0x1234, 3, 0xabcd, "Anything", 1.5f, -2.0f, 8.0f);
    EXPECT_EQ(record.mId, 0x1234u);
    EXPECT_EQ(record.id(), 0x34); // only the low byte counts
    EXPECT_EQ(record.mAggregatorIndex, 3u);
    EXPECT_EQ(record.mDefault, 1.5f);
    EXPECT_EQ(record.mMinimum, -2.0f);
    EXPECT_EQ(record.mMaximum, 8.0f);
    EXPECT_EQ(record.mFlags, 0xabcdu);
}

TEST_F(AttributeTest, SchemaLifecycle)
{
    EXPECT_EQ(AttributeSchema::get(), mpSchema);
    EXPECT_EQ(mpSchema->aggregatorCount(), 2u);
    // Aggregator indices are handed out in the order of adding, from 0.
    EXPECT_EQ(mCopy, 0u);
    EXPECT_EQ(mFormula, 1u);
    EXPECT_EQ(mpSchema->definitionCount(), 5u);
    // The highest id counts every definition, including kUnlisted, which no layout uses.
    EXPECT_EQ(mpSchema->highestId(), kHighest);

    // A new schema replaces the old one, empty.
    AttributeSchema* fresh = AttributeSchema::create();
    // From here on mpSchema points to a schema that is gone, so only the new pointer may be used.
    EXPECT_EQ(AttributeSchema::get(), fresh);
    EXPECT_EQ(fresh->definitionCount(), 0u);
    EXPECT_EQ(fresh->aggregatorCount(), 0u);
    // An unknown name gives an empty layout and not null, so the result can be dereferenced
    // directly.
    EXPECT_EQ(fresh->findLayout("Hero")->entryCount(), 0u);
    AttributeSchema::destroy();
    EXPECT_EQ(AttributeSchema::get(), nullptr);
    AttributeSchema::destroy(); // nothing left: no effect
    EXPECT_EQ(AttributeSchema::get(), nullptr);
}

// A default schema that is destroyed, by a new one being made or by its
// own destroy, stops being the default: attribute sets never build from a
// schema that is gone.
TEST_F(AttributeTest, ADestroyedDefaultSchemaStopsBeingTheDefault)
{
    AttributeSchema::setDefault(mpSchema);
    EXPECT_EQ(AttributeSchema::getDefault(), mpSchema);
    AttributeSchema* fresh = AttributeSchema::create();
    // With the chosen default destroyed, getDefault() falls back to the schema that currently
    // exists.
    EXPECT_EQ(AttributeSchema::getDefault(), fresh);

    AttributeSchema::setDefault(fresh);
    AttributeSchema::destroy();
    EXPECT_EQ(AttributeSchema::getDefault(), nullptr);
    mpSchema = AttributeSchema::create();
    // The destroyed choice leaves nothing behind: the next schema made is found by the same
    // fallback, without a call to setDefault().
    EXPECT_EQ(AttributeSchema::getDefault(), mpSchema);
}

TEST_F(AttributeTest, NullAggregatorIsRefused)
{
    Kiv::Testing::LogCapture log;
    // The refusal returns a marker value and logs once, and the list does not grow, so later
    // indices do not shift.
    EXPECT_EQ(mpSchema->addAggregator(nullptr), AttributeSchema::kNoAggregator);
    EXPECT_EQ(mpSchema->aggregatorCount(), 2u);
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(AttributeTest, FindDefinitionTakesTheFirstAndLeavesOutputsAloneWhenMissing)
{
    AttributeDefinition later;
    // A second definition with the same id and different numbers. Lookup must still give 5, 1, 10
    // and flags 0x22, and none of the later 50, 2, 60 and 0x99.
    AttributeDefinition::init(later, kMoveSpeed, mFormula, 0x99, "MoveSpeedAgain", 50.0f, 2.0f, 60.0f);
    mpSchema->addDefinitions(&later, 1);

    float defaultValue = -1.0f, minimum = -1.0f, maximum = -1.0f;
    uint32_t flags = 7;
    ASSERT_TRUE(mpSchema->findDefinition(kMoveSpeed, &defaultValue, &minimum, &maximum, &flags));
    EXPECT_EQ(defaultValue, 5.0f);
    EXPECT_EQ(minimum, 1.0f);
    EXPECT_EQ(maximum, 10.0f);
    EXPECT_EQ(flags, 0x22u);

    defaultValue = minimum = maximum = -1.0f;
    flags = 7;
    // The last id is 257, whose low byte equals kMoveSpeed. The lookup must not cut its argument
    // to a byte, although a definition's own id counts only by its low byte.
    for (uint32_t id : {3u, 10u, 255u, 256u + kMoveSpeed}) {
        EXPECT_FALSE(mpSchema->findDefinition(id, &defaultValue, &minimum, &maximum, &flags)) << id;
        EXPECT_EQ(defaultValue, -1.0f);
        EXPECT_EQ(minimum, -1.0f);
        EXPECT_EQ(maximum, -1.0f);
        EXPECT_EQ(flags, 7u);
    }
    // Outputs may be left out.
    EXPECT_TRUE(mpSchema->findDefinition(kCrit, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(AttributeTest, HighestIdIsRecomputedFromLowBytes)
{
    AttributeDefinition more[2];
    AttributeDefinition::init(more[0], 0x130, mCopy, 0, "LowByte48", 0.0f, 0.0f, 1.0f);
    AttributeDefinition::init(more[1], 3, mCopy, 0, "Three", 0.0f, 0.0f, 1.0f);
    mpSchema->addDefinitions(more, 2);
    // 0x130 counts as 0x30, which is 48 and above the old highest of 9. The smaller id 3 that
    // follows it does not lower the result, and neither does adding nothing.
    EXPECT_EQ(mpSchema->highestId(), 0x30);
    mpSchema->addDefinitions(nullptr, 0);
    EXPECT_EQ(mpSchema->highestId(), 0x30);
}

TEST_F(AttributeTest, LayoutKeepsEntriesInOrderWithIndexAndStride)
{
    const AttributeSetLayout* layout = mpSchema->findLayout("Hero");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->nameHash(), Kiv::Base::hashFnv1a("Hero"));
    ASSERT_EQ(layout->entryCount(), 4u);
    // One stride serves the whole layout. The formula entries set it, and the copy entries do not
    // reduce it.
    EXPECT_EQ(layout->modifierStride(), FormulaAggregator::kModifierCount);

    const struct {
        uint8_t id;
        uint16_t position;
        uint32_t aggregator;
    } entries[] = {{kHealth, 0, mFormula}, {kDamage, 1, mFormula}, {kMoveSpeed, 2, mCopy}, {kCrit, 3, mCopy}};
    for (const auto& entry : entries) {
        EXPECT_EQ(layout->entryAt(entry.position).mId, entry.id);
        EXPECT_EQ(layout->indexOf(entry.id), entry.position);
        EXPECT_EQ(layout->aggregatorAt(entry.position), mpSchema->aggregatorAt(entry.aggregator));
    }
    // These cover gaps between ids, a defined id that is not listed, and values too large for a
    // byte. 256 cut to a byte would be 0 and would wrongly find Health.
    for (uint32_t id : {3u, 4u, 5u, 6u, 8u, 9u, 10u, 255u, 256u, 0xffffffffu})
        EXPECT_EQ(layout->indexOf(id), AttributeSetLayout::kNoIndex) << id;
    EXPECT_EQ(layout->aggregatorAt(4), nullptr);
    EXPECT_EQ(layout->aggregatorAt(0xffffffffu), nullptr);
}

TEST_F(AttributeTest, LayoutOfCopyAttributesAloneHasNoModifiers)
{
    const uint8_t ids[] = {kMoveSpeed, kCrit};
    const AttributeSetLayout* layout = mpSchema->defineLayout("Plain", ids, 2);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->modifierStride(), 0u);

    AttributeSet set;
    set.init(mpSchema, "Plain");
    EXPECT_EQ(set.valueCount(), 2u);
    EXPECT_EQ(set.setBase(kMoveSpeed, 7.0f), 7.0f);
    EXPECT_EQ(set.getValue(kMoveSpeed), 7.0f);
    // With a stride of 0 even slot 0 is out of range, so the write is dropped and the value stays
    // 7.
    set.setModifier(kMoveSpeed, 0, 3.0f); // no slots at all
    EXPECT_EQ(set.getValue(kMoveSpeed), 7.0f);
}

TEST_F(AttributeTest, IdListedTwiceGivesTwoEntriesIndexedByTheLater)
{
    const uint8_t ids[] = {kMoveSpeed, kDamage, kMoveSpeed};
    const AttributeSetLayout* layout = mpSchema->defineLayout("Twice", ids, 3);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->entryCount(), 3u);
    // Both entries exist, but the index keeps the later position, 2. Reads and writes by id
    // therefore meet in the same record, and the one at position 0 is not reached by id.
    EXPECT_EQ(layout->indexOf(kMoveSpeed), 2);

    AttributeSet set;
    set.init(mpSchema, "Twice");
    EXPECT_EQ(set.valueCount(), 3u);
    set.setBase(kMoveSpeed, 8.0f);
    EXPECT_EQ(set.getValue(kMoveSpeed), 8.0f);
}

TEST_F(AttributeTest, LayoutLeavesOutIdsWithoutDefinitionOrAggregator)
{
    AttributeDefinition orphan;
    // Aggregator index 17 does not exist, so this id has a definition but nothing to compute it
    // with.
    AttributeDefinition::init(orphan, 4, 17, 0, "NoAggregator", 1.0f, 0.0f, 2.0f);
    mpSchema->addDefinitions(&orphan, 1);

    Kiv::Testing::LogCapture log;
    const uint8_t ids[] = {3, kCrit, 4};
    const AttributeSetLayout* layout = mpSchema->defineLayout("Partial", ids, 3);
    ASSERT_NE(layout, nullptr);
    // One message for each id left out: 3 has no definition and 4 has no aggregator.
    EXPECT_EQ(log.count(), 2u);
    EXPECT_TRUE(log.contains("Partial"));
    ASSERT_EQ(layout->entryCount(), 1u);
    // The entries close up, so kCrit gets position 0 although it was second in the list.
    EXPECT_EQ(layout->indexOf(kCrit), 0);
    EXPECT_EQ(layout->indexOf(3), AttributeSetLayout::kNoIndex);
    EXPECT_EQ(layout->indexOf(4), AttributeSetLayout::kNoIndex);

    // A null list with a count above zero makes no layout at all, unlike a list with some unusable
    // ids.
    EXPECT_EQ(mpSchema->defineLayout("NoIds", nullptr, 2), nullptr);
}

TEST_F(AttributeTest, UnknownLayoutNameGivesTheEmptyLayoutAndAnEmptySet)
{
    const AttributeSetLayout* unknown = mpSchema->findLayout("Villain");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->entryCount(), 0u);
    // Every unknown name, and a null one, shares the same empty layout.
    EXPECT_EQ(unknown, mpSchema->findLayout(nullptr));

    AttributeSet set;
    set.init(mpSchema, "Villain");
    // The set still has a layout, only one without entries. That differs from a set given no
    // schema, whose layout is null.
    EXPECT_EQ(set.layout(), unknown);
    EXPECT_EQ(set.valueCount(), 0u);
    EXPECT_EQ(set.getValue(kHealth), 0.0f);
}

TEST_F(AttributeTest, InitFillsRecordsFromDefinitions)
{
    ASSERT_EQ(mHero.valueCount(), 4u);
    const struct {
        uint8_t id;
        float value;
        float minimum;
        float maximum;
        uint32_t flags;
    } cases[] = {{kHealth, 100.0f, 0.0f, 400.0f, 0x11},
                 {kDamage, 100.0f, -kWide, kWide, 0x33},
                 {kMoveSpeed, 5.0f, 1.0f, 10.0f, 0x22},
                 {kCrit, 0.25f, 0.0f, 1.0f, 0x44}};
    for (const auto& c : cases) {
        // The id is a uint8_t, which would print as a character without the cast.
        SCOPED_TRACE(int(c.id));
        float minimum = -1.0f, maximum = -1.0f;
        EXPECT_EQ(mHero.getValue(c.id, &minimum, &maximum), c.value);
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
        EXPECT_EQ(mHero.getBase(c.id), c.value);
        const AttributeValue* record = mHero.findValue(c.id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mBase, c.value);
        EXPECT_EQ(record->mCurrent, c.value);
        EXPECT_FALSE(record->hasOverride());
        // The largest finite float stands for "no override", so a fresh record carries it and not
        // zero, which is a legal override.
        EXPECT_EQ(record->mOverride, std::numeric_limits<float>::max());
        EXPECT_EQ(record->mFlags, c.flags);
    }
}

// The result is (base + m0) * (1 + m1) * (1 + m2), then changed by m3. A positive m3 multiplies by
// 100 / (100 + m3), a negative one by 1 - m3 / 100. So (100 + 10) * 1.5 = 165 becomes 82.5 at m3 =
// 100 and 330 at m3 = -100. The two sides are not mirror images: 50 gives a factor of 2/3, and -50
// gives 1.5.
TEST_F(AttributeTest, FormulaCombinesBaseAndModifiers)
{
    const struct {
        float base;
        float m[4];
        float expected;
    } cases[] = {
        {100.0f, {10.0f, 0.5f, 0.0f, 0.0f}, 165.0f},
        {100.0f, {10.0f, 0.5f, 0.0f, 100.0f}, 82.5f},
        {100.0f, {10.0f, 0.5f, 0.0f, -100.0f}, 330.0f},
        {100.0f, {0.0f, 0.0f, 0.0f, 0.0f}, 100.0f},
        {90.0f, {0.0f, 0.0f, 0.0f, 50.0f}, 60.0f},    // x2/3
        {90.0f, {0.0f, 0.0f, 0.0f, -50.0f}, 135.0f},  // x1.5
        {100.0f, {0.0f, 0.25f, 0.5f, 0.0f}, 187.5f},  // both scales multiply
        {100.0f, {-100.0f, 0.5f, 0.5f, 0.0f}, 0.0f},
        {10.0f, {0.0f, -0.5f, 0.0f, 0.0f}, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " " << c.m[0] << " " << c.m[1] << " " << c.m[2] << " "
                                        << c.m[3]);
        AttributeSet set;
        set.init(mpSchema, "Hero");
        set.setBase(kDamage, c.base);
        for (uint32_t slot = 0; slot < 4; ++slot)
            set.setModifier(kDamage, slot, c.m[slot]);
        EXPECT_FLOAT_EQ(set.getValue(kDamage), c.expected);
        EXPECT_FLOAT_EQ(set.findValue(kDamage)->mCurrent, c.expected);
        EXPECT_EQ(set.getBase(kDamage), c.base);
        // The static function must agree with the result reached through the set, so both ways to
        // the formula are held to the same numbers.
        EXPECT_FLOAT_EQ(FormulaAggregator::evaluate(c.base, c.m), c.expected);
    }
}

TEST_F(AttributeTest, ModifierGroupsBelongToTheirAttribute)
{
    // Two adds to one slot sum up, 4 + 6 = 10, so the value is (100 + 10) * 1.5 = 165.
    mHero.addModifier(kDamage, 0, 4.0f);
    mHero.addModifier(kDamage, 0, 6.0f);
    mHero.addModifier(kDamage, 1, 0.5f);
    EXPECT_FLOAT_EQ(mHero.getValue(kDamage), 165.0f);
    EXPECT_EQ(mHero.getValue(kHealth), 100.0f);

    mHero.setModifier(kHealth, 3, 100.0f);
    // Health's slot 3 at 100 halves only Health, 100 * 100 / 200 = 50, and Damage keeps its 165.
    EXPECT_EQ(mHero.getValue(kHealth), 50.0f);
    EXPECT_FLOAT_EQ(mHero.getValue(kDamage), 165.0f);

    // A base change keeps the modifiers.
    EXPECT_EQ(mHero.addBase(kDamage, -10.0f), 90.0f);
    EXPECT_FLOAT_EQ(mHero.getValue(kDamage), 150.0f);
}

TEST_F(AttributeTest, ModifierSlotBeyondTheStrideWritesNothing)
{
    Kiv::Testing::LogCapture log;
    // Slot 4 of Health would be Damage's slot 0.
    mHero.setModifier(kHealth, 4, 10.0f);
    // The largest slot number must be refused by itself; added to an offset first, it could wrap
    // round into a valid slot.
    mHero.addModifier(kHealth, 0xffffffffu, 10.0f);
    EXPECT_EQ(log.count(), 2u);
    // Writes the same base again to force a recompute. A modifier that had strayed into Damage's
    // group would only now show in the value.
    mHero.setBase(kDamage, 100.0f);
    EXPECT_EQ(mHero.getValue(kDamage), 100.0f);
    EXPECT_EQ(mHero.getValue(kHealth), 100.0f);
}

TEST_F(AttributeTest, OverrideWinsButIsClamped)
{
    mHero.setOverride(kHealth, 500.0f);
    // The clamp applies to the override too: 500 is cut to the maximum of 400, and the base below
    // it stays 100.
    EXPECT_EQ(mHero.getValue(kHealth), 400.0f);
    EXPECT_EQ(mHero.getBase(kHealth), 100.0f);
    EXPECT_TRUE(mHero.findValue(kHealth)->hasOverride());

    // Writes underneath the override do not show through it.
    mHero.setBase(kHealth, 300.0f);
    EXPECT_EQ(mHero.getValue(kHealth), 400.0f);
    mHero.setOverride(kHealth, -5.0f);
    EXPECT_EQ(mHero.getValue(kHealth), 0.0f);
    mHero.setOverride(kHealth, 250.0f);
    EXPECT_EQ(mHero.getValue(kHealth), 250.0f);

    // The base of 300 written under the override appears now, so writes made in the meantime are
    // kept and not lost.
    mHero.clearOverride(kHealth);
    EXPECT_FALSE(mHero.findValue(kHealth)->hasOverride());
    EXPECT_EQ(mHero.getValue(kHealth), 300.0f);
    mHero.setBase(kHealth, 900.0f);
    EXPECT_EQ(mHero.getValue(kHealth), 400.0f); // the clamped current value
    EXPECT_EQ(mHero.getBase(kHealth), 900.0f);  // the base is never clamped

    // The largest finite float is "no override".
    mHero.setOverride(kHealth, kAttributeNoOverride);
    EXPECT_EQ(mHero.getValue(kHealth), 400.0f);
    // The value follows the base again, which shows that setting this number left no override in
    // place.
    mHero.setBase(kHealth, 20.0f);
    EXPECT_EQ(mHero.getValue(kHealth), 20.0f);
}

TEST_F(AttributeTest, ValuesAreClampedToTheLimitsMinimumWinningWhenCrossed)
{
    AttributeDefinition crossed;
    // The minimum of 10 lies above the maximum of 5. The value must be 10 for bases below, between
    // and above the two, which needs the minimum to be applied last.
    AttributeDefinition::init(crossed, 5, mCopy, 0, "Crossed", 7.0f, 10.0f, 5.0f);
    mpSchema->addDefinitions(&crossed, 1);
    const uint8_t ids[] = {kMoveSpeed, 5};
    mpSchema->defineLayout("Limits", ids, 2);
    AttributeSet set;
    set.init(mpSchema, "Limits");

    const struct {
        uint8_t id;
        float base;
        float expected;
    } cases[] = {
        {kMoveSpeed, 0.0f, 1.0f}, {kMoveSpeed, 1.0f, 1.0f},  {kMoveSpeed, 6.0f, 6.0f},
        {kMoveSpeed, 10.0f, 10.0f}, {kMoveSpeed, 11.0f, 10.0f}, {5, 7.0f, 10.0f},
        {5, -100.0f, 10.0f}, {5, 100.0f, 10.0f},
    };
    for (const auto& c : cases) {
        set.setBase(c.id, c.base);
        EXPECT_EQ(set.getValue(c.id), c.expected) << int(c.id) << " base " << c.base;
        EXPECT_EQ(set.getBase(c.id), c.base);
    }
}

// Records every call it gets, to show which operations reach the aggregator
// and with which modifier group.
class RecordingAggregator final : public AttributeAggregator {
public:
    // Differs from the formula's four slots, so the layout used with this class holds entries with
    // different needs.
    uint32_t modifierCount() const override { return 2; }
    // Doubles the base, a result recompute() would not give, so a test can tell which of the two
    // last wrote the value. It also keeps the set and the group pointer for later comparison.
    void initValue(AttributeSet& set, AttributeValue& value, float* modifiers) override
    {
        ++mInits;
        mpSet = &set;
        mpModifiers = modifiers;
        value.mCurrent = value.mBase * 2.0f;
    }
    // Every later call must come with the same set and the same modifier group that initValue()
    // saw.
    void recompute(AttributeSet& set, AttributeValue& value, const float* modifiers) override
    {
        ++mRecomputes;
        EXPECT_EQ(&set, mpSet);
        EXPECT_EQ(modifiers, mpModifiers);
        value.mCurrent = value.mBase + modifiers[0] + modifiers[1];
    }

    int mInits = 0;
    int mRecomputes = 0;
    AttributeSet* mpSet = nullptr;
    const float* mpModifiers = nullptr;
};

TEST_F(AttributeTest, EveryWriteRecomputesThroughTheAttributesAggregator)
{
    auto* recorder = new RecordingAggregator();
    const uint32_t index = mpSchema->addAggregator(recorder);
    AttributeDefinition custom;
    AttributeDefinition::init(custom, 6, index, 0, "Custom", 4.0f, -kWide, kWide);
    mpSchema->addDefinitions(&custom, 1);
    const uint8_t ids[] = {kDamage, 6};
    mpSchema->defineLayout("Custom", ids, 2);

    AttributeSet set;
    set.init(mpSchema, "Custom");
    EXPECT_EQ(recorder->mInits, 1);
    EXPECT_EQ(recorder->mpSet, &set);
    EXPECT_EQ(set.getValue(6), 8.0f); // initValue's word stands until a write

    set.setBase(6, 1.0f);
    EXPECT_EQ(set.getValue(6), 1.0f);
    set.addBase(6, 1.0f);
    set.setModifier(6, 0, 10.0f);
    set.addModifier(6, 1, 100.0f);
    // From base 1, addBase() gives 2, slot 0 adds 10 and slot 1 adds 100, which makes 112.
    EXPECT_EQ(set.getValue(6), 112.0f);
    set.setOverride(6, 3.0f);
    set.clearOverride(6);
    // Six writes, six recomputes: setBase, addBase, setModifier, addModifier, setOverride and
    // clearOverride each cause exactly one.
    EXPECT_EQ(recorder->mRecomputes, 6);

    // Reads and writes of other attributes leave it alone.
    set.getValue(6);
    set.getBase(6);
    set.setBase(kDamage, 1.0f);
    EXPECT_EQ(recorder->mRecomputes, 6);
}

TEST_F(AttributeTest, IdsOutsideTheLayoutReadZeroAndWriteNothing)
{
    std::vector<AttributeValue> before;
    // Keeps a copy of each record, so the end of the test can compare them byte by byte, fields
    // without a getter included.
    for (uint8_t id : {kHealth, kDamage, kMoveSpeed, kCrit})
        before.push_back(*mHero.findValue(id));

    // These are undefined ids, a defined one outside the layout, and values wider than a byte. 256
    // would reach Health if it were cut to its low byte.
    const uint32_t badIds[] = {3, kUnlisted, kHighest + 1, 255, 256, 256 + kHealth, 0xffff, 0xffffffffu};
    Kiv::Testing::LogCapture log;
    for (uint32_t id : badIds) {
        SCOPED_TRACE(id);
        float minimum = -1.0f, maximum = -1.0f;
        // A missing id sets both limits to 0, unlike the schema's findDefinition(), which leaves
        // its outputs alone.
        EXPECT_EQ(mHero.getValue(id, &minimum, &maximum), 0.0f);
        EXPECT_EQ(minimum, 0.0f);
        EXPECT_EQ(maximum, 0.0f);
        EXPECT_EQ(mHero.getBase(id), 0.0f);
        EXPECT_EQ(mHero.findValue(id), nullptr);
        EXPECT_EQ(log.count(), 0u); // reads are quiet

        EXPECT_EQ(mHero.setBase(id, 50.0f), 0.0f);
        EXPECT_EQ(mHero.addBase(id, 50.0f), 0.0f);
        mHero.setModifier(id, 0, 50.0f);
        mHero.addModifier(id, 3, 50.0f);
        mHero.setOverride(id, 50.0f);
        mHero.clearOverride(id);
        // Each of the six writes above logs once. The log is cleared afterwards, so the check for
        // quiet reads holds again for the next id.
        EXPECT_EQ(log.count(), 6u); // dropped writes are not
        log.clear();
        EXPECT_EQ(mHero.getValue(id), 0.0f);
    }

    uint32_t i = 0;
    for (uint8_t id : {kHealth, kDamage, kMoveSpeed, kCrit}) {
        const AttributeValue* record = mHero.findValue(id);
        EXPECT_EQ(std::memcmp(record, &before[i++], sizeof(AttributeValue)), 0) << int(id);
    }
    EXPECT_EQ(mHero.getValue(kDamage), 100.0f); // no stray modifier either
}

TEST_F(AttributeTest, IdDefinedAfterTheLayoutIsOutsideIt)
{
    AttributeDefinition late;
    AttributeDefinition::init(late, 40, mCopy, 0, "Late", 1.0f, 0.0f, 2.0f);
    mpSchema->addDefinitions(&late, 1);
    // The schema's highest id is now 40, so a check against that number alone would let the id
    // through. The layout was fixed when it was defined and does not grow.
    EXPECT_EQ(mpSchema->highestId(), 40);

    EXPECT_EQ(mpSchema->findLayout("Hero")->indexOf(40), AttributeSetLayout::kNoIndex);
    AttributeSet set;
    set.init(mpSchema, "Hero");
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(set.getValue(40), 0.0f);
    EXPECT_EQ(set.setBase(40, 1.0f), 0.0f);
    // Only the write is reported; the read before it gives 0 quietly.
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(AttributeTest, SetsWithoutALayoutAnswerZero)
{
    AttributeSet blank;
    AttributeSet noSchema;
    {
        Kiv::Testing::LogCapture log;
        // A null schema is reported once, and the set then behaves like one that was never
        // initialised.
        noSchema.init(nullptr, "Hero");
        EXPECT_EQ(log.count(), 1u);
    }
    Kiv::Testing::LogCapture log;
    for (AttributeSet* set : {&blank, &noSchema}) {
        EXPECT_EQ(set->layout(), nullptr);
        EXPECT_EQ(set->valueCount(), 0u);
        EXPECT_EQ(set->getValue(kHealth), 0.0f);
        EXPECT_EQ(set->getBase(kHealth), 0.0f);
        EXPECT_EQ(set->setBase(kHealth, 3.0f), 0.0f);
        EXPECT_EQ(set->addBase(kHealth, 3.0f), 0.0f);
        set->setModifier(kHealth, 0, 1.0f);
        set->addModifier(kHealth, 0, 1.0f);
        set->setOverride(kHealth, 1.0f);
        set->clearOverride(kHealth);
        EXPECT_EQ(set->findValue(kHealth), nullptr);
        EXPECT_EQ(set->getValue(kHealth), 0.0f);
    }
    // Two sets with six dropped writes each give 12 messages, and the reads add none.
    EXPECT_EQ(log.count(), 12u);
}

TEST_F(AttributeTest, InitAgainStartsOver)
{
    mHero.setBase(kHealth, 7.0f);
    mHero.setModifier(kDamage, 0, 5.0f);
    mHero.init(mpSchema, "Hero");
    EXPECT_EQ(mHero.getValue(kHealth), 100.0f);
    // The write forces a recompute. If init() had kept the modifier of 5 in slot 0, the value
    // would now be 105.
    mHero.setBase(kDamage, 100.0f);
    EXPECT_EQ(mHero.getValue(kDamage), 100.0f);

    // Moving to an unknown layout drops the old records, so Health reads 0 and not the 100 it had
    // before.
    mHero.init(mpSchema, "Villain");
    EXPECT_EQ(mHero.valueCount(), 0u);
    EXPECT_EQ(mHero.getValue(kHealth), 0.0f);
}

} // namespace
