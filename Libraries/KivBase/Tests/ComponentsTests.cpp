#include "KivBase/Components/BoundsRegistry.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Components/SlotOrder.h"
#include "KivBase/Components/VolumeHandlePool.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tests/FormatText.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Testing::text;

namespace {

// What happened, in order: "<event> <type index> <slot>".
std::vector<std::string> gEvents;

std::string slotEvent(const char* what, const Component* component)
{
    return text("%s %u %u", what, component->type()->mTypeIndex, component->type()->slotOf(component));
}

uint32_t slotOf(const Component* component) { return component->type()->slotOf(component); }

// Type 0: no world tables, capacity 4.
struct Plain : Component {
    static uint32_t sTypeIndex;
    Plain() : mValue(7) {}
    ~Plain() override { gEvents.push_back(slotEvent("free", this)); }
    int mValue;
};
uint32_t Plain::sTypeIndex = 0xdead;

// Type 1: world tables and weak references.
struct Node : NetComponent, WeakTarget {
    static uint32_t sTypeIndex;
    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }
};
uint32_t Node::sTypeIndex = 0xdead;

// Type 2: three bitmap words.
struct Big : Component {
    static uint32_t sTypeIndex;
    ~Big() override { gEvents.push_back(slotEvent("free", this)); }
};
uint32_t Big::sTypeIndex = 0xdead;

// Type 4: made by Holder's constructor.
struct Leaf : NetComponent {
    static uint32_t sTypeIndex;
    void onAttached() override { gEvents.push_back(slotEvent("attached", this)); }
    void onDetached() override { gEvents.push_back(slotEvent("detached", this)); }
    ~Leaf() override { gEvents.push_back(slotEvent("free", this)); }
};
uint32_t Leaf::sTypeIndex = 0xdead;

// Type 3: builds two leaves of its own.
struct Holder : Component {
    static uint32_t sTypeIndex;
    Holder()
    {
        createComponent(this, Leaf::sTypeIndex);
        createComponent(this, Leaf::sTypeIndex);
    }
    ~Holder() override { gEvents.push_back(slotEvent("free", this)); }
};
uint32_t Holder::sTypeIndex = 0xdead;

// Type 5: phase handlers.
struct Walker : Component {
    static uint32_t sTypeIndex;
    std::atomic<int> mVisits{0};
};
uint32_t Walker::sTypeIndex = 0xdead;

// Phase-1 hook of Big: marks whatever is listed for the freed slot.
std::map<uint32_t, Component*> gMarkWhenFreed;

void plainCreated(Component* component)
{
    gEvents.push_back(text("%s value %d", slotEvent("created", component).c_str(), static_cast<Plain*>(component)->mValue));
}
void plainDestroyed(Component* component) { gEvents.push_back(slotEvent("destroyed", component)); }
void bigDestroyed(Component* component)
{
    auto found = gMarkWhenFreed.find(slotOf(component));
    if (found != gMarkWhenFreed.end())
        markForDestroy(found->second);
}
void holderDestroyed(Component* component) { gEvents.push_back(slotEvent("destroyed", component)); }
void walkerPhase3(Component* component) { gEvents.push_back(slotEvent("walk", component)); }
void walkerBatch3(void* pool, const uint16_t* slots, uint32_t count)
{
    std::string line = "batch";
    for (uint32_t i = 0; i < count; ++i)
        line += text(" %u", slots[i]);
    EXPECT_EQ(pool, getComponentType(Walker::sTypeIndex)->mpPool);
    gEvents.push_back(line);
}
void walkerPhase4(Component* component) { static_cast<Walker*>(component)->mVisits.fetch_add(1); }

uint32_t gMessages = 0;
void nodeMessage(Component*, uint32_t hash, ...) { gMessages += hash; }

void registerTestTypes(ComponentRegistry& registry)
{
    registerComponentClass<Plain>(registry, "Plain", 4);
    registry.setHandler(kPhaseCreated, plainCreated, false);
    registry.setHandler(kPhaseDestroyed, plainDestroyed, false);
    registerComponentClass<Node>(registry, "Node", 40);
    registry.addMessageHandler(0x1234, nodeMessage);
    registerComponentClass<Big>(registry, "Big", 130);
    registry.setHandler(kPhaseDestroyed, bigDestroyed, false);
    registerComponentClass<Holder>(registry, "Holder", 4);
    registry.setHandler(kPhaseDestroyed, holderDestroyed, false);
    registerComponentClass<Leaf>(registry, "Leaf", 8);
    registerComponentClass<Walker>(registry, "Walker", 64);
    registry.setHandler(3, walkerPhase3, false);
    registry.setBatchHandler(3, walkerBatch3);
    registry.setHandler(4, walkerPhase4, true);
}

class ComponentsWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        gEvents.clear();
        gMarkWhenFreed.clear();
        initGameplayWorld(1u << 20, registerTestTypes, false, 0, 0);
        ASSERT_EQ(getComponentTypes().mCount, 6u);
        mpPlain = getComponentType(Plain::sTypeIndex);
    }
    void TearDown() override
    {
        resetWorld();
        shutdownGameplayWorld();
    }

    std::vector<uint16_t> freePart(const ComponentType* type)
    {
        return {type->mpSlotList, type->mpSlotList + type->firstUsedPosition()};
    }
    std::vector<uint16_t> usedPart(const ComponentType* type)
    {
        return {type->mpSlotList + type->firstUsedPosition(), type->mpSlotList + type->capacity()};
    }

    ComponentType* mpPlain = nullptr;
};

} // namespace

// ---------------------------------------------------------------- registry

TEST(ComponentsRegistry, RegistersInOrderWithOverridesAndLimits)
{
    Kiv::Testing::LogCapture log;
    ComponentRegistry registry(1); // grows by doubling
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("Node"), 12);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("Node"), 99); // the first setting wins
    EXPECT_EQ(registerComponentClass<Plain>(registry, "Plain", 4), 0u);
    EXPECT_EQ(registerComponentClass<Node>(registry, "Node", 40), 1u);
    EXPECT_EQ(registerComponentClass<Big>(registry, "Big", 40000), 2u);
    ASSERT_EQ(registry.typeCount(), 3u);
    EXPECT_EQ(Plain::sTypeIndex, 0u);
    EXPECT_EQ(Node::sTypeIndex, 1u);

    const ComponentType* types = registry.types();
    EXPECT_EQ(types[0].mNameHash, Kiv::Base::hashFnv1a("Plain"));
    EXPECT_EQ(types[0].capacity(), 4u);
    EXPECT_FALSE(types[0].hasWorldTables());
    EXPECT_EQ(types[0].mElementSize, sizeof(Plain));
    EXPECT_EQ(types[1].capacity(), 12u);
    EXPECT_TRUE(types[1].hasWorldTables());
    EXPECT_EQ(types[2].capacity(), kMaxComponentCapacity);
    EXPECT_TRUE(log.contains("40000"));
    EXPECT_EQ(types[2].used(), 0u);
}

TEST(ComponentsRegistry, HandlersActOnTheCurrentType)
{
    Kiv::Testing::LogCapture log;
    ComponentRegistry registry;
    registry.setHandler(3, walkerPhase3, false); // no type yet
    EXPECT_TRUE(log.contains("without a registered type"));

    registerComponentClass<Plain>(registry, "Plain", 4);
    registerComponentClass<Walker>(registry, "Walker", 4);
    registry.setHandler(3, walkerPhase3, false);
    registry.setHandler(6, walkerPhase4, true);
    registry.setBatchHandler(5, walkerBatch3);
    for (uint32_t i = 0; i < kMaxMessageHandlers + 1; ++i)
        registry.addMessageHandler(100 + i, nodeMessage);

    const ComponentType& plain = registry.types()[0];
    const ComponentType& walker = registry.types()[1];
    EXPECT_EQ(plain.mInstanceHandlers[3], nullptr);
    EXPECT_EQ(walker.mInstanceHandlers[3], &walkerPhase3);
    EXPECT_EQ(walker.mInstanceHandlers[6], &walkerPhase4);
    EXPECT_EQ(walker.mBatchHandlers[5], &walkerBatch3);
    EXPECT_EQ(walker.mParallelMask, 1u << 6);
    EXPECT_EQ(walker.mMessageHandlerCount, kMaxMessageHandlers);
    EXPECT_TRUE(log.contains("message handlers already"));

    ASSERT_NE(walker.findMessageHandler(100 + 31), nullptr);
    EXPECT_EQ(walker.findMessageHandler(100 + 31)->mHash, 131u);
    EXPECT_EQ(walker.findMessageHandler(100 + 32), nullptr);
    EXPECT_EQ(plain.findMessageHandler(100), nullptr);
}

// ---------------------------------------------------------------- pools

TEST_F(ComponentsWorld, FreshPoolHandsOutSlotsFromTheTopAndReusesAfterSorting)
{
    Component* a = spawnComponent(Plain::sTypeIndex, nullptr);
    Component* b = spawnComponent(Plain::sTypeIndex, nullptr);
    Component* c = spawnComponent(Plain::sTypeIndex, nullptr);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(slotOf(a), 3u);
    EXPECT_EQ(slotOf(b), 2u);
    EXPECT_EQ(slotOf(c), 1u);
    EXPECT_TRUE(mpPlain->needsSort());

    freeComponent(mpPlain, b);
    EXPECT_EQ(Component::typeOf(b), nullptr);
    mpPlain->sortFreeList();
    EXPECT_FALSE(mpPlain->needsSort());
    EXPECT_EQ(freePart(mpPlain), (std::vector<uint16_t>{0, 2}));
    EXPECT_EQ(usedPart(mpPlain), (std::vector<uint16_t>{1, 3}));

    Component* d = spawnComponent(Plain::sTypeIndex, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(slotOf(d), 2u);
}

TEST_F(ComponentsWorld, FullPoolAnswersNullAndChangesNothing)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(spawnComponent(Plain::sTypeIndex, nullptr), nullptr);
    mpPlain->sortFreeList();
    const std::vector<uint16_t> used = usedPart(mpPlain);
    const size_t events = gEvents.size();

    EXPECT_EQ(spawnComponent(Plain::sTypeIndex, nullptr), nullptr);
    EXPECT_EQ(mpPlain->used(), 4u);
    EXPECT_EQ(usedPart(mpPlain), used);
    EXPECT_FALSE(mpPlain->needsSort());
    EXPECT_EQ(gEvents.size(), events);
}

TEST_F(ComponentsWorld, CreationNeedsAParentAndAKnownType)
{
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(createComponent(nullptr, Plain::sTypeIndex), nullptr);
    EXPECT_EQ(spawnComponent(99, nullptr), nullptr);
    EXPECT_EQ(mpPlain->used(), 0u);
    EXPECT_EQ(log.count(), 2u);
}

TEST_F(ComponentsWorld, CreationRunsConstructorHookAndAttachesChildren)
{
    Component* root = spawnComponent(Plain::sTypeIndex, nullptr);
    gEvents.clear();
    Component* holder = createComponent(root, Holder::sTypeIndex);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->parent(), root);
    EXPECT_EQ(root->firstChild(), holder);

    // The constructor made two leaves (slots 7, then 6; each new child goes
    // in front); onAttached runs on them in list order.
    Component* first = holder->firstChild();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->nextSibling(), nullptr);
    EXPECT_EQ(slotOf(first), 6u);
    EXPECT_EQ(slotOf(first->nextSibling()), 7u);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"attached 4 6", "attached 4 7"}));

    Component* leaves[4] = {};
    EXPECT_EQ(holder->findChildrenOfType(leaves, 4, Leaf::sTypeIndex), 2u);
    EXPECT_EQ(holder->findChildrenOfType(leaves, 1, Leaf::sTypeIndex), 1u);
    EXPECT_EQ(leaves[0], first);
    EXPECT_EQ(holder->findChildrenOfType(leaves, 4, Plain::sTypeIndex), 0u);

    // The created hook runs after the constructor.
    gEvents.clear();
    spawnComponent(Plain::sTypeIndex, nullptr);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"created 0 2 value 7"}));
}

TEST_F(ComponentsWorld, ImmediateFreeRunsHookDetachesAndFreesTheSubtree)
{
    Component* root = spawnComponent(Plain::sTypeIndex, nullptr);
    Component* holder = createComponent(root, Holder::sTypeIndex);
    gEvents.clear();

    detachAndFree(holder);
    EXPECT_EQ(root->firstChild(), nullptr);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"destroyed 3 3", "detached 4 6", "detached 4 7", "free 3 3",
                                                 "free 4 6", "free 4 7"}));
    EXPECT_EQ(getComponentTypeUsed(Holder::sTypeIndex), 0u);
    EXPECT_EQ(getComponentTypeUsed(Leaf::sTypeIndex), 0u);

    // Freeing again does nothing.
    gEvents.clear();
    freeComponentNow(holder);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(ComponentsWorld, DestroyMarksTheSubtreeAndTheSweepFreesInSlotOrder)
{
    ComponentType* big = getComponentType(Big::sTypeIndex);
    Component* parent = spawnComponent(Big::sTypeIndex, nullptr); // 129
    Component* first = createComponent(parent, Big::sTypeIndex);  // 128
    Component* second = createComponent(parent, Big::sTypeIndex); // 127
    gEvents.clear();

    parent->destroy(0);
    EXPECT_TRUE(parent->isPendingDestroy());
    EXPECT_TRUE(first->isPendingDestroy());
    EXPECT_TRUE(second->isPendingDestroy());
    EXPECT_EQ(big->mpPendingBits[1] & 0xffffffffull, 0u);
    EXPECT_EQ(big->mpPendingBits[1] >> 63, 1u);
    EXPECT_EQ(big->mpPendingBits[2], 3u);
    EXPECT_EQ(big->used(), 3u);

    processPendingDestroys(big);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"free 2 127", "free 2 128", "free 2 129"}));
    EXPECT_EQ(big->used(), 0u);
    EXPECT_EQ(big->mpPendingBits[1] | big->mpPendingBits[2], 0u);
}

TEST_F(ComponentsWorld, ChildFreedByItsParentIsNotFreedTwice)
{
    // The parent takes a lower slot than its children, so the sweep meets
    // it first and its destructor frees both children.
    ComponentType* big = getComponentType(Big::sTypeIndex);
    Component* x = spawnComponent(Big::sTypeIndex, nullptr);      // 129
    Component* y = spawnComponent(Big::sTypeIndex, nullptr);      // 128
    Component* parent = spawnComponent(Big::sTypeIndex, nullptr); // 127
    addChild(parent, x);
    addChild(parent, y);
    EXPECT_EQ(parent->firstChild(), y);
    gEvents.clear();

    parent->destroy(0);
    processPendingDestroys(big);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"free 2 127", "free 2 128", "free 2 129"}));
    EXPECT_EQ(big->used(), 0u);
}

TEST_F(ComponentsWorld, MarksMadeDuringTheSweepAboveTheBitJoinItEarlierWordsWait)
{
    ComponentType* big = getComponentType(Big::sTypeIndex);
    std::vector<Component*> bySlot(130, nullptr);
    for (int i = 0; i < 130; ++i) {
        Component* component = spawnComponent(Big::sTypeIndex, nullptr);
        bySlot[slotOf(component)] = component;
    }
    gEvents.clear();
    // Freeing 70 marks 100 (same word, higher bit) and 10 (an earlier word).
    gMarkWhenFreed[70] = bySlot[100];
    gMarkWhenFreed[100] = bySlot[10];
    markForDestroy(bySlot[70]);

    processPendingDestroys(big);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"free 2 70", "free 2 100"}));
    EXPECT_TRUE(bySlot[10]->isPendingDestroy());

    gEvents.clear();
    processPendingDestroys(big);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"free 2 10"}));
    EXPECT_EQ(big->used(), 127u);
}

TEST_F(ComponentsWorld, DestroyChildrenNowFreesAtOnce)
{
    Component* holder = spawnComponent(Holder::sTypeIndex, nullptr);
    gEvents.clear();
    holder->destroyChildren(kDestroyNow);
    EXPECT_EQ(holder->firstChild(), nullptr);
    EXPECT_EQ(getComponentTypeUsed(Leaf::sTypeIndex), 0u);
    EXPECT_FALSE(holder->isPendingDestroy());
}

TEST_F(ComponentsWorld, EnumerationSkipsPendingAndExaminesOnlyTheMaximum)
{
    Component* made[4];
    for (Component*& component : made)
        component = spawnComponent(Plain::sTypeIndex, nullptr);
    mpPlain->sortFreeList(); // used part: slots 0, 1, 2, 3
    markForDestroy(made[3]); // slot 0
    markForDestroy(made[1]); // slot 2

    Component* out[4] = {};
    EXPECT_EQ(enumerateComponents(out, 4, Plain::sTypeIndex, true), 4u);
    EXPECT_EQ(out[0], made[3]);
    EXPECT_EQ(enumerateComponents(out, 4, Plain::sTypeIndex, false), 2u);
    EXPECT_EQ(out[0], made[2]);
    EXPECT_EQ(out[1], made[0]);
    // Only the first two used positions (slots 0 and 1) are examined.
    EXPECT_EQ(enumerateComponents(out, 2, Plain::sTypeIndex, false), 1u);
    EXPECT_EQ(out[0], made[2]);
    EXPECT_EQ(enumerateComponents(out, 4, 99, true), 0u);
}

TEST_F(ComponentsWorld, DestroyAllOfTypeAndFreeRootsAndClearAll)
{
    Component* root = spawnComponent(Plain::sTypeIndex, nullptr);
    createComponent(root, Plain::sTypeIndex);
    spawnComponent(Plain::sTypeIndex, nullptr);
    destroyAllOfType(Plain::sTypeIndex);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), std::string("free 0 3")), 0);
    processPendingDestroys(mpPlain);
    EXPECT_EQ(mpPlain->used(), 0u);

    Component* holder = spawnComponent(Holder::sTypeIndex, nullptr);
    Component* child = createComponent(holder, Plain::sTypeIndex);
    spawnComponent(Holder::sTypeIndex, nullptr);
    freeRootComponents(getComponentType(Holder::sTypeIndex));
    EXPECT_EQ(getComponentTypeUsed(Holder::sTypeIndex), 0u);
    EXPECT_EQ(getComponentTypeUsed(Leaf::sTypeIndex), 0u);
    EXPECT_EQ(Component::typeOf(child), nullptr);

    spawnComponent(Holder::sTypeIndex, nullptr);
    markForDestroy(spawnComponent(Big::sTypeIndex, nullptr));
    clearAllComponents();
    const ComponentTypeTable table = getComponentTypes();
    for (uint32_t i = 0; i < table.mCount; ++i) {
        const ComponentType& type = table.mpTypes[i];
        EXPECT_EQ(type.used(), 0u);
        EXPECT_FALSE(type.needsSort());
        for (uint32_t s = 0; s < type.capacity(); ++s)
            EXPECT_EQ(type.mpSlotList[s], s);
        for (uint32_t w = 0; w < type.pendingWordCount(); ++w)
            EXPECT_EQ(type.mpPendingBits[w], 0u);
    }
}

// ---------------------------------------------------------------- world ids

TEST_F(ComponentsWorld, WorldIdsRowsAndParents)
{
    GameplayWorld* world = getGameplayWorld();
    ASSERT_NE(world, nullptr);
    // Node (40 slots) and Leaf (8) have tables; the others do not.
    EXPECT_EQ(world->mSlotCount, 48u);
    EXPECT_EQ(world->mpBaseSlots[Plain::sTypeIndex], -1);
    EXPECT_EQ(world->mpBaseSlots[Node::sTypeIndex], 0);
    EXPECT_EQ(world->mpBaseSlots[Leaf::sTypeIndex], 40);
    EXPECT_EQ(world->mpTypeSlotCounts[Leaf::sTypeIndex], 8u);

    auto* first = static_cast<Node*>(spawnComponent(Node::sTypeIndex, nullptr));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->worldSlot(), 39);
    EXPECT_EQ(first->worldId() & kWorldIdMask, 2u);
    EXPECT_EQ(first->worldId() >> kWorldIdTypeShift, Node::sTypeIndex);
    EXPECT_EQ(world->mpIds[0], 0u); // never used

    auto* child = static_cast<Node*>(createComponent(first, Node::sTypeIndex));
    EXPECT_EQ(child->worldId() & kWorldIdMask, 3u);
    EXPECT_EQ(world->mpParents[child->worldSlot()], first);
    EXPECT_EQ(world->mpParents[first->worldSlot()], nullptr);

    setWorldId(world, uint32_t(child->worldSlot()), 0xabcdef);
    EXPECT_EQ(child->worldId(), (uint64_t(Node::sTypeIndex) << 48) | 0xabcdef);
    setNextWorldId(1000);
    auto* third = static_cast<Node*>(spawnComponent(Node::sTypeIndex, nullptr));
    EXPECT_EQ(third->worldId() & kWorldIdMask, 1001u);

    const int32_t childSlot = child->worldSlot();
    world->mpTags[childSlot] = 5;
    freeComponentNow(child);
    EXPECT_EQ(world->mpIds[childSlot], kDeadWorldId);
    EXPECT_EQ(world->mpParents[childSlot], nullptr);
    EXPECT_EQ(first->firstChild(), nullptr);

    // A new component in the slot gets a clean row.
    auto* again = static_cast<Node*>(spawnComponent(Node::sTypeIndex, nullptr));
    ASSERT_EQ(again->worldSlot(), childSlot);
    EXPECT_EQ(world->mpTags[childSlot], 0u);
    EXPECT_EQ(again->worldId() & kWorldIdMask, 1002u);
}

// ---------------------------------------------------------------- weak handles

TEST_F(ComponentsWorld, WeakHandlesStopResolvingWhenTheTargetDies)
{
    auto* node = static_cast<Node*>(spawnComponent(Node::sTypeIndex, nullptr));
    WeakHandle handle(node);
    EXPECT_NE(handle.serial(), kInvalidSerial);
    EXPECT_EQ(handle.resolve(), node);

    WeakHandle none(nullptr);
    EXPECT_EQ(none.target(), nullptr);
    EXPECT_EQ(none.serial(), kInvalidSerial);
    EXPECT_EQ(none.resolve(), nullptr);

    const uint32_t slot = slotOf(node);
    freeComponentNow(node);
    auto* successor = static_cast<Node*>(spawnComponent(Node::sTypeIndex, nullptr));
    ASSERT_EQ(slotOf(successor), slot); // the same memory, a new serial
    EXPECT_NE(successor->serial(), handle.serial());
    EXPECT_EQ(handle.resolve(), nullptr);
    EXPECT_EQ(handle.target(), nullptr);
    EXPECT_EQ(handle.serial(), kInvalidSerial);

    WeakHandle fresh(successor);
    fresh.resolve();
    EXPECT_EQ(fresh.resolve(), successor);
    successor->destroy(0);
    processPendingDestroys(getComponentType(Node::sTypeIndex));
    EXPECT_EQ(fresh.resolve(), nullptr);
}

TEST(ComponentsWeak, SerialsComeFromOneCounter)
{
    struct Target : WeakTarget {
        const Component* getObject() const override { return nullptr; }
        Component* getObject() override { return nullptr; }
    };
    Target a;
    Target b;
    EXPECT_NE(a.serial(), kInvalidSerial);
    EXPECT_EQ(b.serial(), a.serial() + 1);
    a.resetSerial();
    EXPECT_EQ(a.serial(), kInvalidSerial);
}

// ---------------------------------------------------------------- queries

namespace {

struct QueryCase {
    const char* name;
    uint16_t flags;
    std::set<int> expected; // indexes into the fixture's nodes
};

class ComponentsQuery : public ComponentsWorld {
protected:
    void SetUp() override
    {
        ComponentsWorld::SetUp();
        GameplayWorld* world = getGameplayWorld();
        // 0 root; 1-3 its children; 4 a child of 1.
        mNodes.push_back(spawnComponent(Node::sTypeIndex, nullptr));
        for (int i = 0; i < 3; ++i)
            mNodes.push_back(createComponent(mNodes[0], Node::sTypeIndex));
        mNodes.push_back(createComponent(mNodes[1], Node::sTypeIndex));
        const uint32_t tags[] = {0, 1, 2, 1, 3};
        const uint64_t masks[] = {0x0, 0x3, 0x4, 0x6, 0x0};
        const uint8_t bytes[] = {0, 5, 10, 200, 0};
        for (int i = 0; i < 5; ++i) {
            const int32_t slot = static_cast<Node*>(mNodes[i])->worldSlot();
            world->mpTags[slot] = tags[i];
            world->mpFlagMasks[slot] = masks[i];
            world->mpBytes[slot] = bytes[i];
        }
        mThirdChildId = static_cast<Node*>(mNodes[3])->worldId() & kWorldIdMask;
        // A leaf elsewhere: it has tables but another type.
        mpLeaf = createComponent(mNodes[0], Leaf::sTypeIndex);
    }

    ComponentQuery baseQuery(uint16_t flags)
    {
        ComponentQuery query;
        query.mFlags = flags;
        query.mTypeIndex = Node::sTypeIndex;
        query.mTag = 1;
        query.mMask = 0x6;
        query.mValue = 0x4;
        query.mByteMin = 5;
        query.mByteMax = 10;
        query.mpParent = mNodes[0];
        query.mId = mThirdChildId;
        query.mContext[0] = reinterpret_cast<uintptr_t>(mNodes[2]);
        query.mpFilter = [](const ComponentQuery* q, Component* c) { return reinterpret_cast<uintptr_t>(c) == q->mContext[0]; };
        return query;
    }

    std::set<int> indexesOf(Component* const* found, uint32_t count)
    {
        std::set<int> indexes;
        for (uint32_t i = 0; i < count; ++i) {
            auto at = std::find(mNodes.begin(), mNodes.end(), found[i]);
            indexes.insert(at == mNodes.end() ? -1 : int(at - mNodes.begin()));
        }
        return indexes;
    }

    std::vector<Component*> mNodes;
    Component* mpLeaf = nullptr;
    uint64_t mThirdChildId = 0;
};

} // namespace

TEST_F(ComponentsQuery, EachFlagFiltersAsDocumented)
{
    const QueryCase cases[] = {
        {"type", 0x1, {0, 1, 2, 3, 4}},
        {"none: every live slot", 0x0, {0, 1, 2, 3, 4, -1}},
        {"id", 0x1 | 0x2, {3}},
        {"tag", 0x1 | 0x4, {1, 3}},
        // a bit under mask 0x6 agrees with value 0x4
        {"mask any", 0x1 | 0x8, {0, 2, 3, 4}},
        {"mask equal", 0x1 | 0x10, {2}},
        {"parent", 0x1 | 0x20, {1, 2, 3}},
        {"byte range", 0x1 | 0x40, {1, 2}},
        {"filter", 0x1 | 0x80, {2}},
        {"tag and parent", 0x1 | 0x4 | 0x20, {1, 3}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentQuery query = baseQuery(c.flags);
        Component* found[16] = {};
        const uint32_t count = query.collect(found, 16);
        EXPECT_EQ(indexesOf(found, count), c.expected);
        EXPECT_EQ(query.count(), c.expected.size());
        for (int i = 0; i < 5; ++i) {
            if (c.flags & 0x80)
                break; // matches leaves the filter out
            EXPECT_EQ(query.matches(mNodes[i]), c.expected.count(i) == 1) << "node " << i;
        }
    }
}

TEST_F(ComponentsQuery, TypeWithoutTablesFindsNothingAndDeadSlotsDoNotMatch)
{
    ComponentQuery plain = baseQuery(0x1);
    plain.mTypeIndex = Plain::sTypeIndex;
    spawnComponent(Plain::sTypeIndex, nullptr);
    Component* found[8];
    EXPECT_EQ(plain.collect(found, 8), 0u);
    EXPECT_EQ(plain.first(), nullptr);

    freeComponentNow(mNodes[3]); // tag 1, now dead
    ComponentQuery tagged = baseQuery(0x1 | 0x4);
    EXPECT_EQ(tagged.count(), 1u);
    EXPECT_EQ(tagged.first(), mNodes[1]);

    // Freed slots between live ones (node 1 takes its child 4 along) are
    // passed over by every kind of scan, and the live slots after them are
    // still found.
    freeComponentNow(mNodes[1]);
    const QueryCase cases[] = {
        {"type", 0x1, {0, 2}},
        {"none", 0x0, {0, 2, -1}},
        {"id of the freed", 0x1 | 0x2, {}},
        {"tag", 0x1 | 0x4, {}},
        {"parent", 0x1 | 0x20, {2}},
        {"byte range", 0x1 | 0x40, {2}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComponentQuery query = baseQuery(c.flags);
        Component* found[16] = {};
        EXPECT_EQ(indexesOf(found, query.collect(found, 16)), c.expected);
    }
}

TEST_F(ComponentsQuery, ChildModeWalksOnlyTheDirectChildren)
{
    // Children in list order: each new child went in front, the leaf last.
    ComponentQuery any = baseQuery(0x120);
    Component* found[8] = {};
    ASSERT_EQ(any.collect(found, 8), 4u);
    EXPECT_EQ(found[0], mpLeaf);
    EXPECT_EQ(found[1], mNodes[3]);
    EXPECT_EQ(found[2], mNodes[2]);
    EXPECT_EQ(found[3], mNodes[1]);
    EXPECT_EQ(any.count(), 4u);

    ComponentQuery nodes = baseQuery(0x121);
    EXPECT_EQ(nodes.collect(found, 8), 3u);
    EXPECT_EQ(found[0], mNodes[3]);
    ComponentQuery leaves = baseQuery(0x121);
    leaves.mTypeIndex = Leaf::sTypeIndex;
    EXPECT_EQ(leaves.collect(found, 8), 1u);
    EXPECT_EQ(found[0], mpLeaf);

    // A cursor continues where the last run stopped.
    QueryCursor cursor{};
    EXPECT_EQ(nodes.run(found, 2, cursor), 2u);
    EXPECT_FALSE(cursor.mbDone);
    EXPECT_EQ(nodes.run(found, 2, cursor), 1u);
    EXPECT_EQ(found[0], mNodes[1]);
    EXPECT_TRUE(cursor.mbDone);
    EXPECT_EQ(nodes.run(found, 2, cursor), 0u);
}

TEST_F(ComponentsQuery, SlotCursorContinuesInSlotOrder)
{
    ComponentQuery query = baseQuery(0x1);
    QueryCursor cursor{};
    std::vector<Component*> all;
    Component* found[2];
    for (int round = 0; round < 10 && !cursor.mbDone; ++round) {
        const uint32_t count = query.run(found, 2, cursor);
        all.insert(all.end(), found, found + count);
    }
    EXPECT_TRUE(cursor.mbDone);
    ASSERT_EQ(all.size(), 5u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(static_cast<Node*>(all[i - 1])->worldSlot(), static_cast<Node*>(all[i])->worldSlot());
}

TEST_F(ComponentsWorld, IteratorRefillsItsBufferOf32)
{
    std::set<Component*> made;
    for (int i = 0; i < 36; ++i)
        made.insert(spawnComponent(Node::sTypeIndex, nullptr));
    ComponentQuery query;
    query.mFlags = 0x1;
    query.mTypeIndex = Node::sTypeIndex;
    ComponentIterator iterator(query);
    std::set<Component*> seen;
    while (iterator.hasNext()) {
        seen.insert(iterator.current());
        iterator.advance();
    }
    EXPECT_EQ(seen, made);
}

// ---------------------------------------------------------------- phases

TEST_F(ComponentsWorld, PhaseRunsInstancesInListOrderThenTheBatch)
{
    ComponentType* walker = getComponentType(Walker::sTypeIndex);
    for (int i = 0; i < 3; ++i)
        spawnComponent(Walker::sTypeIndex, nullptr);
    gEvents.clear();
    runPhase(walker, 3);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"walk 5 61", "walk 5 62", "walk 5 63", "batch 61 62 63"}));

    // Without a dispatch queue the parallel phase runs on the calling thread.
    runPhase(walker, 4);
    for (uint32_t p = walker->firstUsedPosition(); p < walker->capacity(); ++p)
        EXPECT_EQ(static_cast<Walker*>(walker->instanceAt(walker->mpSlotList[p]))->mVisits.load(), 1);

    gEvents.clear();
    runPhase(walker, 5); // no handlers
    runPhase(walker, 1); // not an update phase
    EXPECT_TRUE(gEvents.empty());
}

// ---------------------------------------------------------------- parallel phases

namespace {

struct Crowd : Component {
    static uint32_t sTypeIndex;
    std::atomic<int> mVisits{0};
};
uint32_t Crowd::sTypeIndex = 0xdead;

std::atomic<int> gOtherThreadVisits{0};
std::thread::id gFrameThread;

void crowdVisit(Component* component)
{
    auto* crowd = static_cast<Crowd*>(component);
    crowd->mVisits.fetch_add(1);
    if (std::this_thread::get_id() != gFrameThread)
        gOtherThreadVisits.fetch_add(1);
    // Every third instance asks to be destroyed, from whichever thread.
    if (component->type()->slotOf(component) % 3 == 0)
        markForDestroy(component);
}

void registerCrowd(ComponentRegistry& registry)
{
    registerComponentClass<Crowd>(registry, "Crowd", 4096);
    registry.setHandler(4, crowdVisit, true);
}

class ComponentsConcurrency : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::initDispatch(8, 256, nullptr));
        ASSERT_TRUE(initGameplayWorld(4u << 20, registerCrowd, true, 0, 0));
        gFrameThread = std::this_thread::get_id();
        gOtherThreadVisits = 0;
    }
    void TearDown() override
    {
        resetWorld();
        shutdownGameplayWorld();
        Kiv::Base::shutdownDispatch();
    }
};

} // namespace

TEST_F(ComponentsConcurrency, ParallelPhaseVisitsEveryInstanceOnce)
{
    ComponentType* crowd = getComponentType(Crowd::sTypeIndex);
    std::vector<Crowd*> made;
    for (int i = 0; i < 4000; ++i)
        made.push_back(static_cast<Crowd*>(spawnComponent(Crowd::sTypeIndex, nullptr)));
    ASSERT_EQ(crowd->used(), 4000u);

    runPhase(crowd, 4);
    int marked = 0;
    for (Crowd* c : made) {
        EXPECT_EQ(c->mVisits.load(), 1);
        marked += c->isPendingDestroy() ? 1 : 0;
    }
    EXPECT_GT(gOtherThreadVisits.load(), 0);

    processPendingDestroys(crowd);
    EXPECT_EQ(crowd->used(), 4000u - uint32_t(marked));
    for (uint32_t p = crowd->firstUsedPosition(); p < crowd->capacity(); ++p)
        EXPECT_NE(crowd->mpSlotList[p] % 3, 0);
}

TEST_F(ComponentsConcurrency, WorldFrameRunsTheParallelPhaseAndSweepsAfterIt)
{
    for (int i = 0; i < 300; ++i)
        spawnComponent(Crowd::sTypeIndex, nullptr);
    updateWorld();
    // Phase 4 marked every slot divisible by 3 and the sweep after it freed
    // them; the next frame visits the rest once more.
    ComponentType* crowd = getComponentType(Crowd::sTypeIndex);
    const uint32_t left = crowd->used();
    EXPECT_EQ(left, 300u - 100u);
    updateWorld();
    for (uint32_t p = crowd->firstUsedPosition(); p < crowd->capacity(); ++p)
        EXPECT_EQ(static_cast<Crowd*>(crowd->instanceAt(crowd->mpSlotList[p]))->mVisits.load(), 2);
}

// ---------------------------------------------------------------- volume handles

namespace {

class ComponentsVolumes : public ::testing::Test {
protected:
    VolumeBox box(float x, float size = 1.0f) { return {{x, 0.0f, 0.0f}, {size, size, size}}; }

    BoundsRegistry mRegistry;
    VolumeHandlePool mPool{&mRegistry};
    int mUsers[8] = {};
};

} // namespace

TEST_F(ComponentsVolumes, HandlesComeInOrderAndRemovedOnesAreReusedLast)
{
    EXPECT_EQ(mPool.insert(box(0), 1, &mUsers[0]), 0);
    EXPECT_EQ(mPool.insert(box(1), 1, &mUsers[1]), 1);
    EXPECT_EQ(mPool.insert(box(2), 1, &mUsers[2]), 2);
    mPool.remove(1);
    EXPECT_EQ(mPool.userPointer(1), nullptr);
    EXPECT_EQ(mRegistry.count(), 2u);
    EXPECT_EQ(mPool.insert(box(3), 1, &mUsers[3]), 3);

    // Once every never-used handle is gone, the removed one comes back.
    for (uint32_t h = 4; h < VolumeHandlePool::kCapacity; ++h)
        ASSERT_EQ(mPool.insert(box(0), 0, nullptr), h);
    EXPECT_EQ(mPool.insert(box(4), 1, &mUsers[4]), 1);
    EXPECT_EQ(mPool.userPointer(1), &mUsers[4]);
}

TEST_F(ComponentsVolumes, ExhaustedPoolAnswersNoneAndChangesNothing)
{
    for (uint32_t h = 0; h < VolumeHandlePool::kCapacity; ++h)
        ASSERT_EQ(mPool.insert(box(0), 1, &mUsers[0]), h);
    EXPECT_EQ(mPool.insert(box(1), 1, &mUsers[1]), VolumeHandlePool::kNone);
    EXPECT_EQ(mRegistry.count(), VolumeHandlePool::kCapacity);

    // The pool still works: the last handle given back is the next taken.
    mPool.remove(7);
    EXPECT_EQ(mPool.insert(box(1), 1, &mUsers[1]), 7);
    EXPECT_EQ(mPool.insert(box(1), 1, &mUsers[1]), VolumeHandlePool::kNone);
}

TEST_F(ComponentsVolumes, QueriesAnswerUserPointersAndUpdatesReachTheRegistry)
{
    mPool.insert(box(0), 0x1, &mUsers[0]);
    const uint16_t moved = mPool.insert(box(10), 0x3, &mUsers[1]);
    mPool.insert(box(20), 0x2, &mUsers[2]);

    void* out[8] = {};
    EXPECT_EQ(mPool.queryMasks(out, 8, 0x1, 0), 2u);
    EXPECT_EQ(out[0], &mUsers[0]);
    EXPECT_EQ(out[1], &mUsers[1]);
    EXPECT_EQ(mPool.queryMasks(out, 8, 0, 0x3), 1u);
    EXPECT_EQ(mPool.queryMasks(out, 1, 0, 0), 1u);

    // Everything with x <= 5: plane normal +x, offset -5.
    FrustumPlanes view{};
    view.mPlanes[0] = {1.0f, 0.0f, 0.0f, -5.0f};
    EXPECT_EQ(mPool.queryShape(out, 8, 0, view, 0), 1u);
    EXPECT_EQ(out[0], &mUsers[0]);

    const VolumeBox near = box(4.5f);
    mPool.update(moved, &near, nullptr);
    EXPECT_EQ(mPool.queryShape(out, 8, 0, view, 0), 2u);
    const uint16_t mask = 0x4;
    mPool.update(moved, nullptr, &mask);
    EXPECT_EQ(mPool.queryShape(out, 8, 0x4, view, 0), 1u);
    EXPECT_EQ(out[0], &mUsers[1]);
}

TEST_F(ComponentsVolumes, HandlesNotInUseAreRefused)
{
    Kiv::Testing::LogCapture log;
    mPool.insert(box(0), 1, &mUsers[0]);
    mPool.remove(5);
    mPool.remove(VolumeHandlePool::kNone);
    mPool.update(3, nullptr, nullptr);
    EXPECT_EQ(log.count(), 3u);
    EXPECT_EQ(mRegistry.count(), 1u);
    EXPECT_EQ(mPool.insert(box(0), 1, &mUsers[1]), 1);
}

// ---- slot order ----------------------------------------------------------------

namespace {

std::vector<uint16_t> shuffledRange(uint16_t from, uint16_t to, uint16_t step, uint32_t seed)
{
    std::vector<uint16_t> slots;
    for (uint32_t slot = from; slot < to; slot += step)
        slots.push_back(uint16_t(slot));
    std::shuffle(slots.begin(), slots.end(), std::mt19937(seed));
    return slots;
}

} // namespace

TEST(ComponentsSlotOrder, DistinctSlotsComeOutAscending)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> slots;
        uint32_t capacity;
    };
    const Case cases[] = {
        {"none", {}, 384},
        {"one", {5}, 384},
        {"already ascending", {0, 1, 2, 63, 64, 65, 127, 128, 383}, 384},
        {"descending across words", {383, 320, 256, 255, 64, 63, 1, 0}, 384},
        {"the last slot of an exact word count", {127, 0, 64, 63}, 128},
        {"one word, shuffled", shuffledRange(0, 64, 1, 7), 64},
        {"many, shuffled", shuffledRange(3, 384, 2, 11), 384},
        {"a wide pool, sparse", shuffledRange(17, 0x7fff, 997, 5), 0x7fff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> expected = c.slots;
        std::sort(expected.begin(), expected.end());
        std::vector<uint16_t> sorted(c.slots.size(), 0xeeee);
        ASSERT_TRUE(SlotOrder::ascending(c.slots.data(), uint32_t(c.slots.size()), c.capacity, sorted.data()));
        EXPECT_EQ(sorted, expected);
    }
}

// A repeated slot or one past the pool is refused, and the refusal leaves
// nothing marked behind for the next caller.
TEST(ComponentsSlotOrder, RepeatsAndSlotsPastThePoolAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> slots;
    };
    const Case cases[] = {
        {"a repeat", {4, 70, 9, 70, 1}},
        {"a repeat at the start", {3, 3}},
        {"the capacity itself", {0, 200, 100}},
        {"far past the pool", {1, 2, 0xffff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> sorted(c.slots.size(), 0xeeee);
        EXPECT_FALSE(SlotOrder::ascending(c.slots.data(), uint32_t(c.slots.size()), 200, sorted.data()));
        EXPECT_EQ(sorted, std::vector<uint16_t>(c.slots.size(), 0xeeee));
        const std::vector<uint16_t> after = {150, 2, 199, 64};
        std::vector<uint16_t> again(after.size());
        ASSERT_TRUE(SlotOrder::ascending(after.data(), uint32_t(after.size()), 200, again.data()));
        EXPECT_EQ(again, (std::vector<uint16_t>{2, 64, 150, 199}));
    }
}

// The instances come out in address order, below and above the size at
// which the bitmap takes over from the comparison sort.
TEST(ComponentsSlotOrder, InstancesArePlacedInAddressOrder)
{
    constexpr uint32_t kCapacity = 300;
    constexpr uint32_t kSize = 48;
    alignas(16) static uint8_t pool[kCapacity * kSize];
    ComponentType type{};
    type.mpPool = pool;
    type.mElementSize = kSize;
    type.mCounters = kCapacity;
    for (uint32_t count : {0u, 2u, SlotOrder::kBitmapFrom - 1, SlotOrder::kBitmapFrom, 150u}) {
        SCOPED_TRACE(count);
        std::vector<uint16_t> slots = shuffledRange(0, kCapacity, 1, count);
        slots.resize(count);
        std::vector<Component*> expected;
        for (uint16_t slot : slots)
            expected.push_back(type.instanceAt(slot));
        std::sort(expected.begin(), expected.end(), std::less<Component*>());
        std::vector<Component*> placed(count, nullptr);
        placeBySlot(type, slots.data(), count, placed.data());
        EXPECT_EQ(placed, expected);
    }
    // A repeated slot still gives what the plain sort gives.
    const uint16_t repeated[SlotOrder::kBitmapFrom + 1] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10, 11, 12,
                                                           13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 9};
    std::vector<Component*> placed(SlotOrder::kBitmapFrom + 1, nullptr);
    placeBySlot(type, repeated, SlotOrder::kBitmapFrom + 1, placed.data());
    EXPECT_TRUE(std::is_sorted(placed.begin(), placed.end(), std::less<Component*>()));
    EXPECT_EQ(std::count(placed.begin(), placed.end(), type.instanceAt(9)), 2);
}


// The lazy sort of a large list: both parts ascending, each keeping its own
// slots, whatever the split (the parts are long enough for the bitmap).
TEST(ComponentsSlotOrder, TheListSortKeepsEachPartsSlots)
{
    constexpr uint32_t kCapacity = 300;
    for (uint32_t used : {0u, 10u, 150u, 299u, 300u}) {
        SCOPED_TRACE(used);
        std::vector<uint16_t> list = shuffledRange(0, kCapacity, 1, used + 1);
        const std::vector<uint16_t> before = list;
        ComponentType type{};
        type.mpSlotList = list.data();
        type.mCounters = kCapacity;
        type.setUsed(used);
        type.markNeedsSort();
        type.sortFreeList();
        EXPECT_FALSE(type.needsSort());
        const uint32_t first = kCapacity - used;
        for (uint32_t part = 0; part < 2; ++part) {
            const uint32_t from = part == 0 ? 0 : first;
            const uint32_t to = part == 0 ? first : kCapacity;
            std::vector<uint16_t> expected(before.begin() + from, before.begin() + to);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(std::vector<uint16_t>(list.begin() + from, list.begin() + to), expected);
        }
    }
}
