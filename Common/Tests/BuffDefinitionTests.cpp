// The buff prologue: kind markers, the standard operations by category and
// the category message to the bearer's components.
#include "Common/Components/CPickup.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <set>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::Component;
using Kiv::Solvane::Testing::BlockRecorder;
using Kiv::Solvane::Testing::createdBlocks;
using Kiv::Solvane::Testing::DesignWorld;

namespace {

// Builds a test-only buff whose definition runs the standard prologue, then inspects what that
// leaves behind: the operations linked to the buff, the blocks recorded as they were created, and
// the messages its bearer's components received. The fixture's build() stores the category in a
// global, adds the buff to an actor and returns the pointer that the definition callback saved.
// The definition, random and message callbacks are plain function pointers without a context
// argument, so they share state with the tests through file globals, which SetUp resets. Hooks and
// scripted draws must be in place before build(), because the prologue does its work while the
// buff is being added.
uint32_t gCategory = 0;
CBuff* gBuilt = nullptr;

// Reads gCategory at the moment the buff is built, so the category has to be stored before addBuff
// runs.
void buildPrologueBuff(CBuff* buff)
{
    gBuilt = buff;
    BuffDefinition::addStandardBehaviors(buff, gCategory);
}

// The name ties the callback to kPrologue below; both strings must stay equal, or adding kPrologue
// would not reach buildPrologueBuff and build() would return null.
Kiv::Gameplay::BuffDefinitionLink gPrologueLink("Test_PrologueBuff", &buildPrologueBuff);
// "Buff_IJustSpawnedNoNarrative" is the shared buffs' definition (linked once).
const Kiv::Gameplay::BuffDescriptor kPrologue{"Test_PrologueBuff", 0, 5, 0, 0, {}, 0};
const Kiv::Gameplay::BuffDescriptor kQuiet{"Buff_IJustSpawnedNoNarrative", 0, 5, 0, 0, {}, 0};

std::vector<int> gDraws;
size_t gNextDraw = 0;
// Once the script runs out it returns 0 and leaves gNextDraw alone, so the index never passes the
// number of scripted values. Tests that set no draws get 0 each time.
int scriptedDraw() { return gNextDraw < gDraws.size() ? gDraws[gNextDraw++] : 0; }

// Shared by both recorders: recordCategory fills category and leaves mask 0, recordFlags does the
// opposite.
struct Message {
    Component* component;
    uint64_t mask;
    uint32_t category;
};
std::vector<Message> gMessages;

void recordCategory(Component* component, uint32_t hash, ...)
{
    va_list args;
    va_start(args, hash);
    // The type given to va_arg must match what the sender pushed: a 32-bit category here, a 64-bit
    // flag mask in recordFlags.
    gMessages.push_back({component, 0, va_arg(args, uint32_t)});
    va_end(args);
}

void recordFlags(Component* component, uint32_t hash, ...)
{
    va_list args;
    va_start(args, hash);
    gMessages.push_back({component, va_arg(args, uint64_t), 0});
    va_end(args);
}

// Edits the shared type table, so the handler applies to every component of that type, not to one
// instance. An existing entry for the hash is replaced in place; otherwise one is appended.
void hookType(uint32_t typeIndex, uint32_t hash, Kiv::Gameplay::MessageHandler handler)
{
    Kiv::Gameplay::ComponentType& type = Kiv::Gameplay::getComponentTypes().mpTypes[typeIndex];
    for (uint32_t i = 0; i < type.mMessageHandlerCount; ++i) {
        if (type.mMessageHandlers[i].mHash == hash) {
            type.mMessageHandlers[i].mpHandler = handler;
            return;
        }
    }
    // A failed ASSERT returns from this function, which keeps the append below from writing past
    // the handler array.
    ASSERT_LT(type.mMessageHandlerCount, Kiv::Gameplay::kMaxMessageHandlers);
    type.mMessageHandlers[type.mMessageHandlerCount++] = {hash, handler};
}

// A readable summary of one BuffScript: a label for its first trigger and its block names in link
// order, so that whole operations compare with a single EXPECT_EQ.
struct Operation {
    std::string trigger;
    std::vector<std::string> blocks;
};

// Finds the name by address in the recorder's list, so a block whose record has been cleared comes
// out as "?". Clear the list before a build, not between the build and this call.
std::string nameOf(const void* block)
{
    for (const auto& created : createdBlocks())
        if (created.block == block)
            return created.name;
    return "?";
}

std::vector<Operation> operationsOf(CBuff* buff)
{
    std::vector<Operation> out;
    for (Kiv::Gameplay::BuffScript* script = buff->mpFirstOperation; script; script = script->mpNext) {
        Operation op;
        // Only the first trigger is classified. A custom event with another hash becomes "custom",
        // and a trigger of neither type leaves the label empty, so either one fails the comparison
        // with the expected labels.
        if (auto* custom = dynamic_cast<Kiv::Gameplay::CustomEventTrigger*>(script->mpFirstTrigger))
            op.trigger = custom->mEventHash == hashFnv1a("onPurchased")                   ? "purchased"
                         : custom->mEventHash == hashFnv1a("LevelLogic_AllVonnelsDowned") ? "downed"
                                                                                          : "custom";
        else if (dynamic_cast<Kiv::Gameplay::StacksTrigger*>(script->mpFirstTrigger))
            op.trigger = "stacks";
        for (Kiv::Gameplay::BuildingBlock* block = script->mBlocks.mpFirst; block; block = block->mpNext)
            op.blocks.push_back(nameOf(block));
        out.push_back(op);
    }
    return out;
}

// The result points into the live list of created blocks, so use it before the list is cleared or
// grows.
const Kiv::Solvane::Testing::CreatedBlock* firstCreated(const char* name)
{
    for (const auto& created : createdBlocks())
        if (created.name == name)
            return &created;
    return nullptr;
}

class BuffPrologueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        ASSERT_NE(mWorld.addLevel(), nullptr);
        gMessages.clear();
        gBuilt = nullptr;
        gDraws.clear();
        gNextDraw = 0;
        Kiv::Base::setRandomSource(&scriptedDraw);
    }
    // Passing null takes scriptedDraw out again, so later tests in the same program do not draw
    // from this script.
    void TearDown() override { Kiv::Base::setRandomSource(nullptr); }

    CBuff* build(CActor* bearer, uint32_t category)
    {
        gCategory = category;
        // Reset first so that a definition that does not run yields null rather than the buff of
        // the previous call.
        gBuilt = nullptr;
        mWorld.addBuff(bearer, kPrologue, 1);
        return gBuilt;
    }

    // Members are constructed in this order and destroyed in reverse, so the recorder starts after
    // the world and ends before it.
    DesignWorld mWorld;
    BlockRecorder mRecorder;
};

} // namespace

TEST_F(BuffPrologueTest, OperationsFollowTheCategory)
{
    const std::vector<std::string> powerGained{"BB_ResponseTrigger", "BB_ApplyBuff", "BB_CustomBuffEvent"};
    const std::vector<std::string> partyDowned{"BB_ShootProjectile", "BB_ApplyBuff", "BB_ApplyBuff",
                                               "BB_CancelThisBuff"};
    struct Case {
        const char* word;
        std::vector<std::string> triggers;
    };
    const Case cases[] = {{"Flame", {"purchased", "stacks", "downed"}},
                          {"Water", {"purchased", "stacks", "downed"}},
                          {"Flex", {"stacks", "downed"}},
                          {"DragonCoin", {"stacks", "downed"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        createdBlocks().clear();
        CBuff* buff = build(mWorld.addPlayer(), hashFnv1a(c.word));
        ASSERT_NE(buff, nullptr);
        const std::vector<Operation> ops = operationsOf(buff);
        std::vector<std::string> triggers;
        for (const Operation& op : ops)
            triggers.push_back(op.trigger);
        EXPECT_EQ(triggers, c.triggers);
        // The next line computes size() - 2 in unsigned arithmetic, which would wrap for fewer
        // than two operations.
        ASSERT_GE(ops.size(), 2u);
        // The last two operations are the same for each category, so they are addressed from the
        // end: indices 1 and 2 for Flame, 0 and 1 for Flex.
        EXPECT_EQ(ops[ops.size() - 2].blocks, powerGained);
        EXPECT_EQ(ops.back().blocks, partyDowned);
        if (ops.size() == 3) {
            EXPECT_EQ(ops[0].blocks, std::vector<std::string>{"BB_CustomBuffEvent"});
        }
    }
}

TEST_F(BuffPrologueTest, BlockParametersOfTheStandardOperations)
{
    CBuff* buff = build(mWorld.addPlayer(), BuffCategory::kFlame);
    ASSERT_NE(buff, nullptr);
    std::vector<Kiv::Solvane::Testing::CreatedBlock> blocks = createdBlocks();
    // Flame creates 1 + 3 + 4 blocks, so index 0 belongs to the purchase operation, 1 to 3 to the
    // power gain and 4 to 7 to the party going down. The checks below rely on that creation order.
    ASSERT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks[0].id, hashFnv1a("Buff_Vonnel_ElementalPower_FirstPurchase"));
    EXPECT_EQ(blocks[1].id, kPowerUpGainedConcept);
    EXPECT_EQ(blocks[1].target, 2u);
    EXPECT_EQ(blocks[1].callback, reinterpret_cast<const void*>(&ResponseFacts::collect));
    EXPECT_EQ(blocks[2].id, hashFnv1a("Buff_Vonnel_PowerUpGained_Effect"));
    EXPECT_FLOAT_EQ(blocks[2].value, 0.1f);
    EXPECT_EQ(blocks[3].id, hashFnv1a("Buff_Vonnel_PowerUpGained"));
    EXPECT_EQ(blocks[4].id, hashFnv1a("Shot_Rogue_PowerUpAdjustments_Flyout"));
    EXPECT_EQ(blocks[4].target, 2u); // aim along the facing
    EXPECT_EQ(blocks[5].id, hashFnv1a("Buff_HideHeroIndicator"));
    EXPECT_FLOAT_EQ(blocks[5].value, -1.0f);
    EXPECT_EQ(blocks[6].id, hashFnv1a("Buff_VonnelPortalOnRunEnd"));
    EXPECT_FLOAT_EQ(blocks[6].value, 0.6f);
    for (size_t i : {0u, 2u, 3u, 5u, 6u})
        EXPECT_EQ(blocks[i].target, 2u) << i;
}

TEST_F(BuffPrologueTest, FlyoutAngleIsDrawnOncePerInstance)
{
    struct Case {
        int draw;
        float angle;
    };
    // The draw is scaled so that 0x7fffffff gives the full 360 degrees. 0x40000000 is a hair over
    // half of that, and the float result is exactly 180, which is why the angle is compared
    // without a tolerance.
    for (const Case& c : {Case{0, 0.0f}, Case{0x7fffffff, 360.0f}, Case{0x40000000, 180.0f}}) {
        SCOPED_TRACE(c.draw);
        createdBlocks().clear();
        gDraws = {c.draw};
        gNextDraw = 0;
        ASSERT_NE(build(mWorld.addPlayer(), BuffCategory::kFlex), nullptr);
        EXPECT_EQ(gNextDraw, 1u);
        const auto* shoot = firstCreated("BB_ShootProjectile");
        ASSERT_NE(shoot, nullptr);
        EXPECT_EQ(shoot->value, c.angle);
    }
}

TEST_F(BuffPrologueTest, CategoryMessageReachesTheSubtreeBelowTheBearer)
{
    // CActor is hooked as well as CPickup, so the bearer itself would be recorded if the message
    // reached it; the expected set leaves it out.
    hookType(CActor::sTypeIndex, kMsgBuffCategory, &recordCategory);
    hookType(CPickup::sTypeIndex, kMsgBuffCategory, &recordCategory);
    CActor* bearer = mWorld.addPlayer();
    Component* child = Kiv::Gameplay::createComponent(bearer, CPickup::sTypeIndex);
    Component* childActor = Kiv::Gameplay::createComponent(bearer, CActor::sTypeIndex);
    Component* grandchild = Kiv::Gameplay::createComponent(childActor, CPickup::sTypeIndex);
    ASSERT_TRUE(child && childActor && grandchild);

    ASSERT_NE(build(bearer, BuffCategory::kTool), nullptr);
    // A set drops delivery order and repeats, leaving only the question of which components were
    // reached.
    std::set<Component*> reached;
    for (const Message& m : gMessages) {
        EXPECT_EQ(m.category, BuffCategory::kTool);
        reached.insert(m.component);
    }
    EXPECT_EQ(reached, (std::set<Component*>{child, childActor, grandchild}));

    // A bearer that has just spawned without narration gets every operation
    // and no message.
    gMessages.clear();
    CActor* quiet = mWorld.addPlayer();
    ASSERT_NE(Kiv::Gameplay::createComponent(quiet, CPickup::sTypeIndex), nullptr);
    auto* quietDelegate = Kiv::Gameplay::componentAs<CSolvaneResponderDelegate>(
        Kiv::Gameplay::createComponent(quiet, CSolvaneResponderDelegate::sTypeIndex));
    ASSERT_NE(quietDelegate, nullptr);
    // Must be on the bearer before build(), since the message is sent or withheld while the
    // prologue runs.
    mWorld.addBuff(quiet, kQuiet, 1);
    CBuff* buff = build(quiet, BuffCategory::kFlame);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(operationsOf(buff).size(), 3u);
    EXPECT_TRUE(gMessages.empty());
    EXPECT_EQ(quietDelegate->mbHasBuffCategory, 0);
}

// No handler is hooked here, so both fields must come from the delegate's own handling of the
// category message.
TEST_F(BuffPrologueTest, ResponderDelegateKeepsTheCategory)
{
    CActor* bearer = mWorld.addPlayer();
    auto* delegate = Kiv::Gameplay::componentAs<CSolvaneResponderDelegate>(
        Kiv::Gameplay::createComponent(bearer, CSolvaneResponderDelegate::sTypeIndex));
    ASSERT_NE(delegate, nullptr);
    ASSERT_NE(build(bearer, BuffCategory::kZhelk), nullptr);
    EXPECT_EQ(delegate->mbHasBuffCategory, 1);
    EXPECT_EQ(delegate->mBuffCategory, BuffCategory::kZhelk);
}

TEST_F(BuffPrologueTest, MarkersSetEachBitWithItsOwnCall)
{
    CBuff* buff = build(mWorld.addPlayer(), BuffCategory::kFlex);
    ASSERT_NE(buff, nullptr);
    // The flag-change message is observed on a child of the buff, so without this component
    // gMessages would stay empty.
    ASSERT_NE(Kiv::Gameplay::createComponent(buff, CPickup::sTypeIndex), nullptr);
    hookType(CPickup::sTypeIndex, CBuff::kMsgFlagsChanged, &recordFlags);

    struct Case {
        const char* name;
        // Plain function pointers suffice because the lambda below captures nothing; it only
        // supplies the kind argument that markPermanentUpgrade needs.
        void (*mark)(CBuff*);
        std::vector<uint64_t> calls;
    };
    const Case cases[] = {
        {"power", &BuffDefinition::markPowerBuff, {0x400}},
        {"artifact", &BuffDefinition::markArtifact, {0x1000}},
        {"reward boost", &BuffDefinition::markRewardBoost, {0x10000, 0x400}},
        {"flex", &BuffDefinition::markFlexChoice, {0x20000, 0x400}},
        {"hex", &BuffDefinition::markHexChoice, {0x40000, 0x400}},
        {"combat upgrade", [](CBuff* b) { BuffDefinition::markPermanentUpgrade(b, BuffKind::kCombatUpgrade); },
         {0x800, 0x4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flags from the previous case must go first: 0x400 left by "power" would otherwise still
        // be set for "artifact" and break the final comparison. The message list is cleared
        // afterwards, so that changes reported by this reset are not counted.
        Kiv::Gameplay::changeWorldFlags(buff, ~uint64_t(0), false);
        gMessages.clear();
        c.mark(buff);
        std::vector<uint64_t> calls;
        uint64_t all = 0;
        for (const Message& m : gMessages) {
            calls.push_back(m.mask);
            all |= m.mask;
        }
        // Compares order and grouping as well as bits: a single call with 0x10400 would fail for
        // "reward boost", which expects 0x10000 and then 0x400.
        EXPECT_EQ(calls, c.calls);
        // The mask 0x7fc00 covers bits 10 to 18, which hold each marker in the table, and keeps
        // unrelated world flags out of the comparison.
        EXPECT_EQ(Kiv::Gameplay::getWorldFlags(buff) & 0x7fc00, all);
    }
}
