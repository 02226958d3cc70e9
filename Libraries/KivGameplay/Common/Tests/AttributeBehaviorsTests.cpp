// The attribute, resource, scale and level shader blocks on a hero and a foe
// with attribute sets: what each sends, what it changes, and the lasting
// modifier's symmetry across stack changes.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/Tests/AbilityTestSupport.h"
#include "KivGameplay/Common/Tests/BuffWorld.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace BuffWorld;

namespace {

// Layout "Unit" lists these ids in this same order, so an id is also its position there. The
// numbers are compared directly with the index byte of a packet.
constexpr uint32_t kHealth = 0;
constexpr uint32_t kMight = 1;
constexpr uint32_t kArmor = 2;

// One "PktModifyAttribute" as read back: op, index, slot and amount.
struct Change {
    // The codes as these tests show them: 0 sets a modifier slot, 1 adds to one, 2 sets the base,
    // 3 adds to the base, 4 sets an override and 5 clears it.
    int op;
    int index;
    int slot;
    float amount;
    bool operator==(const Change& other) const
    {
        // Amounts are compared exactly. That holds because the expected results, such as 2 * 1.5 *
        // 3 = 9, have exact float forms; a case with a rounded product would need a tolerance.
        return op == other.op && index == other.index && slot == other.slot && amount == other.amount;
    }
};

// Lets gtest print a readable list when two vectors of changes differ.
std::ostream& operator<<(std::ostream& out, const Change& change)
{
    return out << "{op " << change.op << ", index " << change.index << ", slot " << change.slot << ", "
               << change.amount << "}";
}

// Health (100, 0..400), might (1.5, 0..10) and armor (10, 0..100), each with
// the formula aggregator, in the layout "Unit": the engine holds no schema of
// its own, so its block tests make this small one.
void installUnitSchema()
{
    AttributeSchema* schema = AttributeSchema::create();
    // The aggregator goes in first because its returned index is stored in each definition below.
    const uint32_t formula = schema->addAggregator(new FormulaAggregator());
    AttributeDefinition definitions[3];
    AttributeDefinition::init(definitions[0], kHealth, formula, 0, "Health", 100.0f, 0.0f, 400.0f);
    AttributeDefinition::init(definitions[1], kMight, formula, 0, "Might", 1.5f, 0.0f, 10.0f);
    AttributeDefinition::init(definitions[2], kArmor, formula, 0, "Armor", 10.0f, 0.0f, 100.0f);
    schema->addDefinitions(definitions, 3);
    const uint8_t ids[] = {kHealth, kMight, kArmor};
    schema->defineLayout("Unit", ids, 3);
    // initFromSchema() is given only a layout name, so the schema has to be reachable as the
    // default before any attribute set is initialised.
    CAttributeSet::setDefaultSchema(schema);
}

// The attribute changes the sink got since the last call, with the source
// of the last one.
uint64_t gLastSource = 0;
// Keeps only packets of 25 bytes whose first byte is 13 and skips the rest. The bytes read are op
// at 10, index at 11, slot at 12, the amount at 13 to 16 and the source at 17 to 24. The sink is
// emptied at the end, so each call reports only what came after the one before. With no matching
// packet, gLastSource keeps its earlier value.
std::vector<Change> changesSent(Kiv::Testing::RecordingPacketSink& sink)
{
    std::vector<Change> seen;
    for (const auto& packet : sink.packets()) {
        if (packet.bytes.size() != 25 || packet.bytes[0] != 13)
            continue;
        float amount;
        // The amount starts at an odd offset, so it is copied out rather than read through a cast
        // pointer.
        std::memcpy(&amount, packet.bytes.data() + 13, sizeof(amount));
        std::memcpy(&gLastSource, packet.bytes.data() + 17, sizeof(gLastSource));
        // Op and slot are read as signed bytes, so a byte of 0xff comes back as -1 and not 255.
        seen.push_back({int8_t(packet.bytes[10]), packet.bytes[11], int8_t(packet.bytes[12]), amount});
    }
    sink.clear();
    return seen;
}

class AttributeBlockTest : public BuffWorldTest {
protected:
    // The order matters: the schema must be the default before the sets are initialised, and the
    // buff must exist before the context is bound to it. The sink is cleared last, so no test sees
    // packets caused by the setup itself.
    void SetUp() override
    {
        BuffWorldTest::SetUp();
        becomeHost();
        installUnitSchema();
        for (CActor* actor : {mpHero, mpFoe}) {
            CAttributeSet* attributes = findChild<CAttributeSet>(actor);
            ASSERT_NE(attributes, nullptr);
            attributes->initFromSchema("Unit");
        }
        // The foe is the buff's instigator. With might 2.0 against the hero's 1.5, scaling by the
        // wrong actor shows up in the amount: 2 * 2 = 4 instead of 2 * 1.5 = 3.
        findChild<CAttributeSet>(mpFoe)->setBase(kMight, 2.0f);
        mpBuff = apply(mpHero, kPlain, 3, -1.0f, mpFoe);
        ASSERT_NE(mpBuff, nullptr);
        ASSERT_EQ(mpBuff->getStackCount(), 3);
        mContext.init(mpBuff);
        mSink.clear();
    }
    // The default schema is shared by every test in the process, so it is unset here and the next
    // test has to install its own.
    void TearDown() override { CAttributeSet::setDefaultSchema(nullptr); }

    // Dereferences the attribute set without a check; SetUp has asserted that both the hero and
    // the foe have one.
    float value(CActor* actor, uint32_t index) { return findChild<CAttributeSet>(actor)->getValue(index); }

    std::vector<Change> changes() { return changesSent(mSink); }

    CBuff* mpBuff = nullptr;
    EvalContext mContext;
};

TEST_F(AttributeBlockTest, ALastingModifierTakesBackWhatItGave)
{
    BB_ModifyAttribute block;
    block.mParams.mTargets = kTargetsOwner;
    block.mParams.mAttributeIndex = kArmor;
    block.mParams.mScalingAttributeIndex = kMight;
    block.mParams.mValue = makeFloatValue(2.0f);
    block.mParams.mScaleSource = kScaleByBearer;
    block.mParams.mbMultiplyByStacks = 1;

    block.apply(mContext);
    // The value 2 times the bearer's might 1.5 times 3 stacks gives 9, added to slot 0, so armor
    // reads 10 + 9 = 19.
    EXPECT_EQ(changes(), (std::vector<Change>{{1, kArmor, 0, 9.0f}}));
    EXPECT_FLOAT_EQ(value(mpHero, kArmor), 19.0f);

    // The stacks drop: the old amount goes, the new one comes.
    mpBuff->removeStacks(2);
    // One stack is left, so the new amount is 2 * 1.5 * 1 = 3. The block sends two changes, -9 and
    // then +3, and not the difference of -6, and armor ends at 13.
    block.update(mContext);
    EXPECT_EQ(changes(), (std::vector<Change>{{1, kArmor, 0, -9.0f}, {1, kArmor, 0, 3.0f}}));
    EXPECT_FLOAT_EQ(value(mpHero, kArmor), 13.0f);

    // Back up to 3 stacks: the end still takes back what was given.
    mpBuff->addStacks(2);
    // No update ran after the stacks rose again, so the block still remembers 3. Working the
    // amount out afresh at the end would take back 9 and leave armor at 4.
    block.remove(mContext);
    EXPECT_EQ(changes(), (std::vector<Change>{{1, kArmor, 0, -3.0f}}));
    EXPECT_FLOAT_EQ(value(mpHero, kArmor), 10.0f);
}

TEST_F(AttributeBlockTest, ModifierModesAndScaling)
{
    struct Case {
        const char* name;
        uint32_t mode;
        uint8_t targets;
        uint8_t scaleSource;
        uint8_t byStacks;
        std::vector<Change> applied;
        std::vector<Change> removed;
    };
    // Worked amounts for a value of 2: the instigator's might makes it 2 * 2 = 4, and three stacks
    // without scaling make it 2 * 3 = 6. Scale sources 0 and 7 both leave the value unscaled. Mode
    // 1 sets an override and later clears it with amount 0, while mode 0 adds an amount and later
    // adds its negative.
    const Case cases[] = {
        {"override", 1, kTargetsOwner, 0, 0, {{4, kArmor, 0, 2.0f}}, {{5, kArmor, 0, 0.0f}}},
        {"instigator's might", 0, kTargetsOwner, kScaleByInstigator, 0, {{1, kArmor, 0, 4.0f}},
         {{1, kArmor, 0, -4.0f}}},
        {"no scaling, stacks", 0, kTargetsOwner, 7, 1, {{1, kArmor, 0, 6.0f}}, {{1, kArmor, 0, -6.0f}}},
        {"on the instigator", 0, kTargetsSource, 0, 0, {{1, kArmor, 0, 2.0f}}, {{1, kArmor, 0, -2.0f}}},
        {"mode 2 does nothing", 2, kTargetsOwner, 0, 0, {}, {}},
        {"empty selection", 0, kTargetsNone, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BB_ModifyAttribute block;
        block.mParams.mTargets = c.targets;
        block.mParams.mMode = c.mode;
        block.mParams.mAttributeIndex = kArmor;
        block.mParams.mScalingAttributeIndex = kMight;
        block.mParams.mValue = makeFloatValue(2.0f);
        block.mParams.mScaleSource = c.scaleSource;
        block.mParams.mbMultiplyByStacks = c.byStacks;
        block.apply(mContext);
        EXPECT_EQ(changes(), c.applied);
        // The override replaces the armor of 10 instead of adding to it, so the value reads 2 and
        // not 12.
        if (c.mode == 1) {
            EXPECT_FLOAT_EQ(value(mpHero, kArmor), 2.0f);
        }
        block.remove(mContext);
        EXPECT_EQ(changes(), c.removed);
        // The cases share one world, so each must leave both actors at 10 or the next would start
        // from a wrong value.
        EXPECT_FLOAT_EQ(value(mpHero, kArmor), 10.0f);
        EXPECT_FLOAT_EQ(value(mpFoe, kArmor), 10.0f);
    }
}

// Execute acts in every phase setting. Phase 1 acts at the start as well, and phase 2 at the end
// as well. Unlike the lasting modifier, nothing is taken back on remove: phase 2 sends the same -5
// again.
TEST_F(AttributeBlockTest, AResourceActsInItsPhase)
{
    struct Case {
        const char* name;
        uint32_t phase;
        uint8_t setBase;
        bool factor;
        std::vector<Change> atStart, atExecute, atStop;
    };
    const Change add{3, kHealth, 0, -5.0f};
    const Change doubled{3, kHealth, 0, -10.0f};
    const Change set{2, kHealth, 0, -5.0f};
    const Case cases[] = {
        {"phase 0", 0, 0, false, {}, {add}, {}},
        {"phase 1", 1, 0, false, {add}, {add}, {}},
        {"phase 2", 2, 0, false, {}, {add}, {add}},
        {"set the base", 2, 1, false, {}, {set}, {set}},
        {"with a factor", 0, 0, true, {}, {doubled}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BB_ModifyResource block;
        block.mParams.mTargets = kTargetsOwner;
        block.mParams.mAttributeIndex = kHealth;
        block.mParams.mAmount = makeFloatValue(-5.0f);
        // Without a factor the amount goes out as it is; with one it is multiplied, -5 * 2 = -10.
        if (c.factor)
            block.mParams.mFactor = makeFloatValue(2.0f);
        block.mParams.mPhase = c.phase;
        block.mParams.mbSetBase = c.setBase;
        block.apply(mContext);
        EXPECT_EQ(changes(), c.atStart);
        block.execute(mContext);
        EXPECT_EQ(changes(), c.atExecute);
        block.remove(mContext);
        EXPECT_EQ(changes(), c.atStop);
    }
}

TEST_F(AttributeBlockTest, AnOperationByStacksOnEveryTarget)
{
    mContext.mSelection.add(mpHero);
    mContext.mSelection.add(mpFoe);
    BB_AttributeOperation block;
    block.mParams.mTargets = kTargetsSelection;
    block.mParams.mAttributeIndex = kArmor;
    block.mParams.mSlot = 1;
    block.mParams.mValue = makeFloatValue(0.5f);
    block.mParams.mbMultiplyByStacks = 1;
    block.mParams.mOperation = 0;
    EXPECT_EQ(block.execute(mContext), 1);
    // One packet goes out for each selected actor, with 0.5 * 3 stacks = 1.5. Slot 1 is a scale in
    // the formula, so armor becomes 10 * (1 + 1.5) = 25.
    EXPECT_EQ(changes(), (std::vector<Change>{{0, kArmor, 1, 1.5f}, {0, kArmor, 1, 1.5f}}));
    EXPECT_FLOAT_EQ(value(mpFoe, kArmor), 25.0f);
}

TEST_F(AttributeBlockTest, ScaleWhileTheBuffLasts)
{
    mpHero->setScale(1.5f);
    BB_ScaleActor block;
    block.mParams.mScale = 2.0f;
    block.apply(mContext);
    // The block multiplies the scale the actor already has, 1.5 * 2 = 3, and remove brings back
    // 1.5 and not 1.
    EXPECT_FLOAT_EQ(mpHero->mScale, 3.0f);
    block.remove(mContext);
    EXPECT_FLOAT_EQ(mpHero->mScale, 1.5f);
    // The default factor is 1, so a block with untouched parameters leaves the size as it is.
    EXPECT_EQ(ScaleParams().mScale, 1.0f);
}

// Adds a level that has its own attribute set, built from the same layout and so starting with
// armor 10, and a run context whose actor A is the foe.
class LevelBlockTest : public AttributeBlockTest {
protected:
    void SetUp() override
    {
        AttributeBlockTest::SetUp();
        mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        ASSERT_NE(mpLevel, nullptr);
        mpLevelAttributes = static_cast<CAttributeSet*>(createComponent(mpLevel, CAttributeSet::sTypeIndex));
        ASSERT_NE(mpLevelAttributes, nullptr);
        mpLevelAttributes->initFromSchema("Unit");
        mRun.mArgs.mActorA.set(mpFoe);
        mSink.clear();
    }

    CLevel* mpLevel = nullptr;
    CAttributeSet* mpLevelAttributes = nullptr;
    LevelLogicRunContext mRun;
};

TEST_F(LevelBlockTest, TheLevelsOwnAttributesChangeWithoutAPacket)
{
    struct Case {
        const char* name;
        uint8_t op;
        float expected;
    };
    // The cases build on each other, so their order counts: 10 + 3 = 13 from the modifier, then 16
    // and 19. On the level op 5 adds its value, whereas in a packet to an actor it ends an
    // override.
    const Case cases[] = {{"op 0 sets", 0, 13.0f}, {"op 3 adds", 3, 16.0f}, {"op 5 adds", 5, 19.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LB_AttributeOperation block;
        block.mParams.mTargets = LB_AttributeOperation::kLevelTarget;
        block.mParams.mAttributeIndex = kArmor;
        block.mParams.mValue = makeFloatValue(3.0f);
        block.mParams.mOperation = c.op;
        EXPECT_EQ(block.execute(mRun), kBlockDone);
        EXPECT_FLOAT_EQ(mpLevelAttributes->getValue(kArmor), c.expected);
        EXPECT_EQ(mSink.count(), 0u);
    }
}

TEST_F(LevelBlockTest, LevelFormsActOnActorAWithSourceZero)
{
    LB_ModifyResource resource;
    resource.mParams.mTargets = 2;
    resource.mParams.mAttributeIndex = kHealth;
    resource.mParams.mAmount = makeFloatValue(-30.0f);
    EXPECT_EQ(resource.execute(mRun), kBlockDone);
    EXPECT_FLOAT_EQ(value(mpFoe, kHealth), 70.0f);
    // This is a copy of the list, so it stays valid whatever happens to the sink later.
    const auto packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    // Bytes 17 to 24 hold the source id. A level block has no acting actor to name, so all eight
    // are zero.
    EXPECT_EQ(std::vector<uint8_t>(packets[0].bytes.begin() + 17, packets[0].bytes.end()),
              std::vector<uint8_t>(8, 0));
    mSink.clear();
    resource.mParams.mTargets = 3; // names nobody here
    // A target choice that resolves to nobody is no error: the block still reports that it is done
    // and sends nothing.
    EXPECT_EQ(resource.execute(mRun), kBlockDone);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(LevelBlockTest, TheShaderBlockPicksItsForm)
{
    struct Case {
        const char* name;
        uint32_t index;
        uint8_t fromActor;
        uint8_t sentCount;
        uint8_t sentIndex;
    };
    // An index of 255 sends the values with their count. Any other index sends count 0 and the
    // index alone. With mbIndexFromActor set, the team of actor C, here 4, takes the place of the
    // 255 given in the parameters.
    const Case cases[] = {
        {"index 255: the values", 255, 0, 2, 255},
        {"index 0: the index form", 0, 0, 0, 0},
        {"the index of actor C's team", 255, 1, 0, 4},
    };
    mpFoe->mTeam = 4;
    mRun.mArgs.mActorC.set(mpFoe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mSink.clear();
        LB_SetLevelMeshShaderParam block;
        block.mParams.mpName = "Pulse";
        block.mParams.mValueCount = 2;
        block.mParams.mValues[0] = 0x3f800000;
        block.mParams.mValues[1] = 7;
        block.mParams.mElementIndex = makeIntValue(int32_t(c.index));
        block.mParams.mbIndexFromActor = c.fromActor;
        block.mParams.mMeshId = makeIntValue(0x3344);
        EXPECT_EQ(block.execute(mRun), kBlockDone);
        const auto packets = mSink.packets();
        ASSERT_EQ(packets.size(), 1u);
        const std::vector<uint8_t>& bytes = packets[0].bytes;
        ASSERT_EQ(bytes.size(), 28u);
        // The mesh id 0x3344 travels with its low byte first.
        EXPECT_EQ(bytes[2], 0x44);
        EXPECT_EQ(bytes[3], 0x33);
        uint32_t parameter;
        std::memcpy(&parameter, bytes.data() + 6, 4);
        EXPECT_EQ(parameter, block.mParams.parameterId());
        EXPECT_EQ(bytes[26], c.sentCount);
        EXPECT_EQ(bytes[27], c.sentIndex);
        // Byte 14 is the low byte of the second value, so it is 7 when the values are sent and 0
        // in the index form.
        EXPECT_EQ(bytes[14], c.sentCount == 2 ? 7 : 0);
    }
}

TEST_F(AttributeBlockTest, ANetworkedClientLeavesTheChangeToTheHost)
{
    becomeClient();
    setNetworkedSession(true);
    BB_ModifyAttribute modifier;
    modifier.mParams.mTargets = kTargetsOwner;
    modifier.mParams.mAttributeIndex = kArmor;
    modifier.mParams.mValue = makeFloatValue(2.0f);
    // The fixture's context was bound while this process was the host, so the client case uses one
    // bound after the switch.
    EvalContext context;
    context.init(mpBuff);
    modifier.apply(context);
    modifier.remove(context);
    BB_ModifyResource resource;
    resource.mParams.mTargets = kTargetsOwner;
    resource.mParams.mAmount = makeFloatValue(1.0f);
    resource.execute(context);
    EXPECT_TRUE(changes().empty());
    // The scale is the buff's own presentation: every process applies it.
    BB_ScaleActor scale;
    scale.mParams.mScale = 2.0f;
    scale.apply(context);
    EXPECT_FLOAT_EQ(mpHero->mScale, 2.0f);
    scale.remove(context);
    setNetworkedSession(false);
}

// Runs without the buff fixture, so the test sets up the host role, the schema and the actor's
// attributes itself, and has to unset the default schema at its end.
TEST(AbilityAttributeBlockTest, TheOwnerAndTheAbilitysSource)
{
    Kiv::Testing::AbilityWorld world({Kiv::Testing::TestAbility("Bolt")});
    ASSERT_TRUE(world.ready());
    Kiv::Testing::AbilityWorld::becomeHost();
    installUnitSchema();
    findChild<CAttributeSet>(world.mpActor)->initFromSchema("Unit");
    CAbility* bolt = world.ability("Bolt");
    ASSERT_NE(bolt, nullptr);
    TimelineContext context;
    context.init(bolt, 0.0f);
    world.mSink.clear();

    AB_ModifyResource resource;
    resource.mParams.mTargets = kTargetsOwner;
    resource.mParams.mAttributeIndex = kHealth;
    resource.mParams.mAmount = makeFloatValue(-20.0f);
    resource.update(context);
    AB_AttributeOperation operation;
    operation.mParams.mTargets = kTargetsOwner;
    operation.mParams.mAttributeIndex = kArmor;
    operation.mParams.mValue = makeFloatValue(4.0f);
    // Operation 4 sets an override, which is why armor reads 4 at the end and not 10 + 4.
    operation.mParams.mOperation = 4;
    operation.update(context);
    AB_AttributeOperation nobody;
    nobody.mParams.mTargets = kTargetsSource; // the ability has no target
    nobody.update(context);
    EXPECT_EQ(changesSent(world.mSink), (std::vector<Change>{{3, kHealth, 0, -20.0f}, {4, kArmor, 0, 4.0f}}));
    // The source of an ability's change is the context's authority actor, not zero as in the level
    // forms.
    EXPECT_EQ(gLastSource, context.getAuthorityActorId());
    EXPECT_FLOAT_EQ(findChild<CAttributeSet>(world.mpActor)->getValue(kHealth), 80.0f);
    EXPECT_FLOAT_EQ(findChild<CAttributeSet>(world.mpActor)->getValue(kArmor), 4.0f);

    AB_ScaleActor scale;
    scale.mParams.mScale = 0.5f;
    scale.update(context);
    EXPECT_FLOAT_EQ(world.mpActor->mScale, 0.5f);
    CAttributeSet::setDefaultSchema(nullptr);
}

// The shot context has only a context actor set. The third execute asks for the owner, finds none
// and still returns done, which is why two changes are expected and not three. The foe ends with
// health 100 - 12 = 88 and armor 10 + 5 = 15.
TEST_F(AttributeBlockTest, ShotFormsActOnTheEventsActor)
{
    ShotContext shot;
    shot.mpContextActor = mpFoe;
    SB_ModifyResource resource;
    resource.mParams.mTargets = kShotTargetContextActor;
    resource.mParams.mAttributeIndex = kHealth;
    resource.mParams.mAmount = makeFloatValue(-12.0f);
    EXPECT_EQ(resource.execute(shot), kBlockDone);
    SB_AttributeOperation operation;
    operation.mParams.mTargets = kShotTargetContextActor;
    operation.mParams.mAttributeIndex = kArmor;
    operation.mParams.mSlot = 0;
    operation.mParams.mValue = makeFloatValue(5.0f);
    operation.mParams.mOperation = 1;
    EXPECT_EQ(operation.execute(shot), kBlockDone);
    operation.mParams.mTargets = kShotTargetOwner; // no shot, no owner
    EXPECT_EQ(operation.execute(shot), kBlockDone);
    EXPECT_EQ(changes(), (std::vector<Change>{{3, kHealth, 0, -12.0f}, {1, kArmor, 0, 5.0f}}));
    EXPECT_FLOAT_EQ(value(mpFoe, kHealth), 88.0f);
    EXPECT_FLOAT_EQ(value(mpFoe, kArmor), 15.0f);
}

} // namespace
