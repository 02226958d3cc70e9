// The default attribute schema: its 42 declarations and slot order, the
// values its three kinds give, the refusal to replace it under live
// attribute sets, and a self-target at a maximum health of 0.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/TargetingNodes.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/AttributeSet.h"
#include "KivGameplay/Common/World/AttributeSetLayout.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;

// One expected declaration in plain numbers, kept apart from the schema's own types. Kind 0 is
// plain, 1 modifiable and 2 move speed.
struct Row {
    uint32_t index, kind, flag;
    float defaultValue, minimum, maximum;
};

// The declarations as the game's design states them, in declaration order.
constexpr Row kExpected[] = {
    {0, 0, 1, 800, 0, 100000},       {1, 1, 1, 800, 0, 100000},     {2, 2, 1, 1, 1, 1000},
    {3, 0, 0, 0, 0, 1},              {4, 1, 0, 0, 0, 1},            {5, 1, 0, 0, -10000, 10000},
    {6, 1, 0, 0, -10000, 10000},     {7, 1, 0, 1, 0, 10000},        {8, 1, 0, 10, 0, 10000},
    {9, 1, 0, 0, -1000, 1000},       {10, 1, 0, 0, -1000, 1000},    {11, 1, 0, 0, -0.95f, 1000},
    {12, 1, 0, 0, -0.95f, 1000},     {13, 1, 0, 0, -1000, 1000},    {14, 1, 0, 0, -1000, 1000},
    {15, 1, 0, 0, 0, 1000},          {16, 1, 0, 0, 0, 1000},        {17, 1, 0, 25, 0, 1000},
    {18, 0, 1, 0, 0, 100000},        {19, 1, 1, 0, 0, 100000},      {22, 1, 1, 1, 0, 1},
    {24, 1, 0, 10, 0, 100000},       {25, 1, 0, 0, 0, 100000},      {26, 1, 0, 0, 0, 100000},
    {27, 1, 0, 0, 0, 100000},        {30, 1, 0, 0, 0, 100},         {31, 1, 0, 0, 0, 100},
    {32, 1, 0, 1, 1, 5},             {33, 1, 0, 0, 0, 100000},      {34, 1, 0, 0, 0, 100000},
    {35, 1, 0, 0, 0, 100000},        {28, 1, 0, 0, 0, 100000},      {29, 1, 0, 0, 0, 100000},
    {36, 1, 0, 1, 0, 100000},        {37, 1, 0, 0, -10000, 100000}, {38, 1, 0, 0, 0, 100000},
    {39, 1, 0, 0, 0, 100000},        {40, 1, 0, 0, 0, 100000},      {41, 1, 0, 0, 0, 100000},
    {42, 1, 0, 0, 0, 100000},        {43, 1, 0, 0, 0, 100000},      {44, 1, 1, 0, 0, 1},
};
// The ids run from 0 to 44 without 20, 21 and 23: 45 - 3 = 42 rows. A row added on one side only
// stops the build here, before the loops index both tables by the same count.
static_assert(std::size(kExpected) == kDefaultAttributeCount);

// The session's schema: every role's session installs it.
class DefaultAttributeSchemaTest : public ::testing::Test {
protected:
    Kiv::Solvane::Testing::SolvaneWorld mWorld;
};

// Checks the table twice, as declared and as the schema holds it, then the aggregators and the
// slot order of the layout.
TEST_F(DefaultAttributeSchemaTest, DeclaresTheFortyTwoAttributesInOrder)
{
    ASSERT_TRUE(mWorld.ready());
    AttributeSchema* schema = AttributeSchema::get();
    ASSERT_NE(schema, nullptr);
    const AttributeDeclaration* rows = defaultAttributeDeclarations();
    for (uint32_t i = 0; i < kDefaultAttributeCount; ++i) {
        SCOPED_TRACE(i);
        const Row& want = kExpected[i];
        EXPECT_EQ(rows[i].mId, want.index);
        EXPECT_EQ(uint32_t(rows[i].mKind), want.kind);
        EXPECT_EQ(rows[i].mFlag, want.flag);
        EXPECT_EQ(rows[i].mDefault, want.defaultValue);
        EXPECT_EQ(rows[i].mMinimum, want.minimum);
        EXPECT_EQ(rows[i].mMaximum, want.maximum);
        // The schema holds what the table says.
        float defaultValue = -1, minimum = -1, maximum = -1;
        // The outputs start at values that no row expects, 9 for the flag and -1 for the limits
        // and default, so a lookup that succeeds without filling them still fails the test.
        uint32_t flags = 9;
        ASSERT_TRUE(schema->findDefinition(want.index, &defaultValue, &minimum, &maximum, &flags));
        EXPECT_EQ(defaultValue, want.defaultValue);
        EXPECT_EQ(minimum, want.minimum);
        EXPECT_EQ(maximum, want.maximum);
        EXPECT_EQ(flags, want.flag);
    }
    // The loop proves that each expected id is there; the count proves that there are no others.
    EXPECT_EQ(schema->definitionCount(), kDefaultAttributeCount);
    // The highest id is 44 and not 41 because of the three gaps, so an id cannot serve as a
    // position in the table.
    EXPECT_EQ(schema->highestId(), 44);
    // Kinds in order: plain, modifiable, move speed.
    ASSERT_EQ(schema->aggregatorCount(), 3u);
    // The order matters: an attribute's kind number is the position of its aggregator, so id 2, of
    // kind 2, gets the move-speed one.
    EXPECT_NE(dynamic_cast<CopyAggregator*>(schema->aggregatorAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<FormulaAggregator*>(schema->aggregatorAt(1)), nullptr);
    EXPECT_NE(dynamic_cast<MoveSpeedAggregator*>(schema->aggregatorAt(2)), nullptr);

    const AttributeSetLayout* layout = schema->findLayout("Solvane::DefaultAttributeSchema");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->nameHash(), Kiv::Base::hashFnv1a("Solvane::DefaultAttributeSchema"));
    // Slot order is not declaration order. Ids 28 and 29 are declared after 35 but take positions
    // 21 and 22, right after id 22, which pushes id 24 to position 23.
    const uint8_t slots[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22,
                             28, 29, 24, 25, 26, 27, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44};
    ASSERT_EQ(layout->entryCount(), kDefaultAttributeCount);
    // Checked in both directions: position 21 must give id 28, and id 28 must give position 21.
    for (uint32_t position = 0; position < kDefaultAttributeCount; ++position) {
        EXPECT_EQ(layout->entryAt(position).mId, slots[position]) << position;
        EXPECT_EQ(layout->indexOf(slots[position]), position) << position;
    }
    // The three gaps, the first id past the end and the largest 8-bit value must all be reported
    // as absent and not mapped to a neighbour's slot.
    for (uint32_t id : {20u, 21u, 23u, 45u, 255u})
        EXPECT_EQ(layout->indexOf(id), AttributeSetLayout::kNoIndex) << id;
}

// Each case sets a base, modifiers or both on a new set and reads one value, covering the limits,
// the two formulas and an id that was not declared.
TEST_F(DefaultAttributeSchemaTest, ValuesFollowTheKindsAndLimits)
{
    ASSERT_TRUE(mWorld.ready());
    ASSERT_NE(AttributeSchema::get(), nullptr);
    struct Case {
        const char* name;
        uint32_t id;
        float base; // NaN: keep the default
        float modifiers[4];
        float expected;
    };
    // Marks rows that leave the base alone. No real number could do this, since 0 and negative
    // bases are valid inputs. NaN does not equal itself, hence the isnan test below.
    const float keep = std::nanf("");
    // A modifiable value is (base + m0) x (1 + m1): (800 + 200) x 1.5 = 1500. A fourth modifier of
    // 25 divides that by 1.25 to 1200, and -25 multiplies it by 1.25 to 1875. Move speed counts a
    // small bonus in full, 2 x 1.2 = 2.4, but larger ones shrink: 0.5 adds 0.38 and 3 adds 0.93.
    // Results outside the declared limits are clamped, so a move speed of 0.5 reads 1.
    const Case cases[] = {
        {"fresh health", 0, keep, {}, 800.0f},
        {"health above its maximum", 0, 200000.0f, {}, 100000.0f},
        {"health below 0", 0, -5.0f, {}, 0.0f},
        {"damage bonus at its minimum", 11, -1.0f, {}, -0.95f},
        {"move speed below its minimum", 2, 0.5f, {}, 1.0f},
        {"modifiable sum and scale", 1, keep, {200, 0.5f, 0, 0}, 1500.0f},
        {"modifiable reduction", 1, keep, {200, 0.5f, 0, 25}, 1200.0f},
        {"modifiable negative reduction", 1, keep, {200, 0.5f, 0, -25}, 1875.0f},
        {"move speed bonus 0.5", 2, keep, {0, 0.5f, 0, 0}, 1.38f},
        {"move speed bonus 3", 2, keep, {0, 3.0f, 0, 0}, 1.93f},
        {"move speed ignores m2 and m3", 2, 2.0f, {0, 0.2f, 5.0f, 50.0f}, 2.4f},
        {"a fresh vision range", 17, keep, {}, 25.0f},
        {"an undeclared id", 21, keep, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set for each case, so no base or modifier carries over.
        AttributeSet set;
        set.init(AttributeSchema::get(), kDefaultAttributeSchemaName);
        if (!std::isnan(c.base))
            set.setBase(c.id, c.base);
        // A 0 in the table means that the slot is left unset, so fresh sets are read without any
        // modifier having been touched.
        for (uint32_t slot = 0; slot < 4; ++slot)
            if (c.modifiers[slot] != 0.0f)
                set.setModifier(c.id, slot, c.modifiers[slot]);
        EXPECT_NEAR(set.getValue(c.id), c.expected, 1e-4f);
    }
    // The move-speed curve joins without jumps at its bends.
    for (float bend : {0.3f, 1.0f, 2.0f}) {
        // The two samples lie 2e-6 apart. The tolerance of 1e-5 leaves room for a change of slope
        // at the bend but not for a step larger than that.
        const float below = MoveSpeedAggregator::curve(bend - 1e-6f);
        const float above = MoveSpeedAggregator::curve(bend + 1e-6f);
        EXPECT_NEAR(below, above, 1e-5f) << bend;
    }
}

// Registering again is refused while an attribute set is in use and works once the set is freed.
TEST_F(DefaultAttributeSchemaTest, IsNotReplacedUnderLiveAttributeSets)
{
    ASSERT_TRUE(mWorld.ready());
    AttributeSchema* first = AttributeSchema::get();
    ASSERT_NE(first, nullptr);
    auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(actor, nullptr);
    auto* attributes = componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex));
    ASSERT_NE(attributes, nullptr);
    // From here on the set depends on the installed schema, which is what makes the next
    // registration fail.
    attributes->initFromSchema(kDefaultAttributeSchemaName);
    {
        // Scoped to the one call, so the single expected log entry can only come from the refusal.
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(registerDefaultAttributeSchema(), nullptr);
        EXPECT_EQ(log.count(), 1u);
    }
    // The refusal must leave everything as it was: the same schema object, and a set that still
    // reads its default health.
    EXPECT_EQ(AttributeSchema::get(), first);
    EXPECT_EQ(attributes->getValue(kAttributeHealth), 800.0f);

    // An actor whose maximum health is 0 still passes a self-target test:
    // its health fraction reads 0, not NaN.
    attributes->setBase(kAttributeHealthMax, 0.0f);
    BehaviorTree tree;
    BehaviorTreeContext context;
    context.bind(actor, &tree);
    TargetSelfNode self;
    // The widest range, with both ends included, so a fraction of exactly 0 is accepted. NaN would
    // fail any comparison with the limits.
    self.setMinFraction(0.0f)->setMaxFraction(1.0f);
    BehaviorTreeNode* running = nullptr;
    EXPECT_EQ(self.update(context, running), BehaviorStatus::Success);
    EXPECT_EQ(context.mTarget.resolve(), actor);
    // Freed at once and not at a later frame, because the registration on the next line succeeds
    // only when no live set remains. The pointer must not be used after this.
    freeComponentNow(attributes);
    EXPECT_NE(registerDefaultAttributeSchema(), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
