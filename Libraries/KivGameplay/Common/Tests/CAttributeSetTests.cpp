// The attribute set component: its six changing operations, the change
// message they send to the actor's subtree, and the checks of peer-supplied
// indices and slots.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Testing::ActorScene;
using Kiv::Testing::ScenarioTrace;
using Kiv::Testing::ScenarioWatch;

namespace {

constexpr uint32_t kHealth = 0; // four-slot formula, 100 in [0, 400]
constexpr uint32_t kSpeed = 3;  // copied from the base, 5 in [1, 10]
constexpr uint32_t kUnlisted = 7; // defined but not in the layout

class AttributeSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AttributeSchema* schema = AttributeSchema::create();
        const uint32_t formula = schema->addAggregator(new FormulaAggregator());
        const uint32_t copy = schema->addAggregator(new CopyAggregator());
        AttributeDefinition definitions[3];
        AttributeDefinition::init(definitions[0], kHealth, formula, 0, "Health", 100.0f, 0.0f, 400.0f);
        AttributeDefinition::init(definitions[1], kSpeed, copy, 0, "Speed", 5.0f, 1.0f, 10.0f);
        AttributeDefinition::init(definitions[2], kUnlisted, copy, 0, "Unlisted", 1.0f, 0.0f, 9.0f);
        schema->addDefinitions(definitions, 3);
        const uint8_t ids[] = {kHealth, kSpeed};
        ASSERT_NE(schema->defineLayout("Unit", ids, 2), nullptr);

        mpActor = mScene.spawnStandard("Hero");
        ASSERT_NE(mpActor, nullptr);
        mpAttributes = findChild<CAttributeSet>(mpActor);
        ASSERT_NE(mpAttributes, nullptr);
        mpAttributes->initFromSchema("Unit");
        ASSERT_NE(createComponent(mpActor, Kiv::Testing::CScenarioProbe::sTypeIndex), nullptr);
        restartTrace();
    }
    // Forgets what the set-up traced.
    void restartTrace()
    {
        mTrace = ScenarioTrace();
        mTrace.setName(mpActor, "hero");
    }
    void TearDown() override { AttributeSchema::destroy(); }

    ActorScene mScene{{{"Hero", 0.5f, {}, {}, ""}}, &Kiv::Testing::registerScenarioComponents};
    CActor* mpActor = nullptr;
    CAttributeSet* mpAttributes = nullptr;
    ScenarioTrace mTrace;
    ScenarioWatch mWatch{mTrace};
};

std::string changed(uint32_t index, const char* old, const char* value)
{
    return "  -- MsgAttributeChanged hero index " + std::to_string(index) + " old " + old + " new " + value;
}

} // namespace

TEST_F(AttributeSetTest, EachOperationSendsOneMessageWhenTheValueChanges)
{
    struct Case {
        const char* name;
        std::function<void(CAttributeSet&)> change;
        uint32_t index;
        const char* old;
        const char* value;
    };
    // Run in order on one set: each starts from the previous one's result.
    const std::vector<Case> cases = {
        {"setBase", [](CAttributeSet& set) { set.setBase(kHealth, 120.0f); }, kHealth, "100", "120"},
        {"addToBase", [](CAttributeSet& set) { set.addToBase(kHealth, -20.0f); }, kHealth, "120", "100"},
        {"setSlot", [](CAttributeSet& set) { set.setSlot(kHealth, 1, 0.5f); }, kHealth, "100", "150"},
        {"addToSlot", [](CAttributeSet& set) { set.addToSlot(kHealth, 0, 10.0f); }, kHealth, "150", "165"},
        {"setOverride", [](CAttributeSet& set) { set.setOverride(kSpeed, 8.0f); }, kSpeed, "5", "8"},
        {"clearOverride", [](CAttributeSet& set) { set.clearOverride(kSpeed); }, kSpeed, "8", "5"},
        // Clamped to the maximum of 10.
        {"setOverride beyond the limit", [](CAttributeSet& set) { set.setOverride(kSpeed, 50.0f); }, kSpeed, "5",
         "10"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const size_t before = mTrace.lines().size();
        test.change(*mpAttributes);
        ASSERT_EQ(mTrace.lines().size(), before + 1);
        EXPECT_EQ(mTrace.lines().back(), changed(test.index, test.old, test.value));
    }
}

TEST_F(AttributeSetTest, ChangesThatKeepTheValueSendNothing)
{
    const std::vector<std::function<void(CAttributeSet&)>> unchanged = {
        [](CAttributeSet& set) { set.setOverride(kHealth, 100.0f); }, // the value it has
        [](CAttributeSet& set) { set.setBase(kHealth, 100.0f); },
        [](CAttributeSet& set) { set.addToSlot(kHealth, 2, 0.0f); },
        [](CAttributeSet& set) { set.setOverride(kSpeed, 20.0f); },
        [](CAttributeSet& set) { set.setOverride(kSpeed, 30.0f); }, // both clamp to 10
        [](CAttributeSet& set) { set.setBase(kSpeed, 10.0f); },     // under the override
    };
    mpAttributes->setOverride(kSpeed, 10.0f);
    restartTrace();
    for (const auto& change : unchanged)
        change(*mpAttributes);
    EXPECT_TRUE(mTrace.lines().empty()) << mTrace.text();
}

TEST_F(AttributeSetTest, IndicesAndSlotsOutOfRangeChangeNothing)
{
    Kiv::Testing::LogCapture log;
    const std::vector<std::function<void(CAttributeSet&)>> refused = {
        [](CAttributeSet& set) { set.setBase(kUnlisted, 3.0f); },
        [](CAttributeSet& set) { set.addToBase(200, 3.0f); },
        [](CAttributeSet& set) { set.setOverride(0xffffffffu, 3.0f); },
        [](CAttributeSet& set) { set.clearOverride(kUnlisted); },
        [](CAttributeSet& set) { set.setSlot(kHealth, 4, 1.0f); },   // the formula has four slots
        [](CAttributeSet& set) { set.addToSlot(kSpeed, 0, 1.0f); },  // copied: no slots at all
        [](CAttributeSet& set) { set.setSlot(kUnlisted, 0, 1.0f); },
        [](CAttributeSet& set) { set.addToSlot(kHealth, 0xffffffffu, 1.0f); },
    };
    for (const auto& change : refused)
        change(*mpAttributes);
    EXPECT_TRUE(mTrace.lines().empty()) << mTrace.text();
    EXPECT_FLOAT_EQ(mpAttributes->getValue(kHealth), 100.0f);
    EXPECT_FLOAT_EQ(mpAttributes->getValue(kSpeed), 5.0f);
    EXPECT_FLOAT_EQ(mpAttributes->getValue(kUnlisted), 0.0f);
}

TEST_F(AttributeSetTest, ASetNotBelowAnActorSendsNothing)
{
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    ASSERT_NE(level, nullptr);
    auto* loose = static_cast<CAttributeSet*>(createComponent(level, CAttributeSet::sTypeIndex));
    ASSERT_NE(loose, nullptr);
    loose->initFromSchema("Unit");
    ASSERT_NE(createComponent(level, Kiv::Testing::CScenarioProbe::sTypeIndex), nullptr);
    loose->setBase(kHealth, 50.0f);
    EXPECT_FLOAT_EQ(loose->getValue(kHealth), 50.0f);
    EXPECT_TRUE(mTrace.lines().empty()) << mTrace.text();
}

TEST_F(AttributeSetTest, TheDefaultSchemaIsTheOneSetOrElseTheCurrentOne)
{
    EXPECT_EQ(CAttributeSet::getDefaultSchema(), AttributeSchema::get());
    AttributeSchema* current = AttributeSchema::get();
    CAttributeSet::setDefaultSchema(nullptr);
    EXPECT_EQ(CAttributeSet::getDefaultSchema(), current);
    mpAttributes->initFromSchema("NoSuchLayout"); // the empty layout
    EXPECT_EQ(mpAttributes->mAttributes.valueCount(), 0u);
    mpAttributes->setBase(kHealth, 1.0f);
    EXPECT_TRUE(mTrace.lines().empty());
}
