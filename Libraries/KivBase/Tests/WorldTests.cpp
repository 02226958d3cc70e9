#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/VolumeHandlePool.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Dispatch/ThreadPool.h"
#include "KivBase/Tests/FormatText.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/TypeHandlerMap.h"
#include "KivBase/World/WorldBlock.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldQueues.h"
#include "KivBase/World/WorldSetup.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Testing::text;

namespace {

std::vector<std::string> gEvents;

void recordCallback(uint32_t index, float delta)
{
    gEvents.push_back(delta == 0.5f ? text("c%u", index) : text("c%u delta %f", index, double(delta)));
}

void setAllCallbacks()
{
    for (uint32_t i = 0; i < kPhaseCallbackCount; ++i)
        setPhaseCallback(i, recordCallback);
}

// ---------------------------------------------------------------- phase order

struct Stepper : Component {
    static uint32_t sTypeIndex;
};
uint32_t Stepper::sTypeIndex = 0xdead;

template <int Phase>
void stepperPhase(Component*)
{
    gEvents.push_back(text("p%d", Phase));
}

void registerStepper(ComponentRegistry& registry)
{
    registerComponentClass<Stepper>(registry, "Stepper", 2);
    registry.setHandler(2, stepperPhase<2>, false);
    registry.setHandler(3, stepperPhase<3>, false);
    registry.setHandler(4, stepperPhase<4>, false);
    registry.setHandler(5, stepperPhase<5>, false);
    registry.setHandler(6, stepperPhase<6>, false);
}

class WorldTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        resetWorld();
        shutdownGameplayWorld();
    }
    void init(ComponentRegistrationCallback registration, uint32_t blockSize = 1u << 20)
    {
        gEvents.clear();
        initGameplayWorld(blockSize, registration, false, 0, 0);
    }
};

} // namespace

TEST_F(WorldTest, CallbacksRunInOrderEvenWithoutTypes)
{
    init(nullptr);
    EXPECT_EQ(getComponentTypes().mCount, 0u);
    setAllCallbacks();
    beginWorldFrame(500, 500, 1, 0.5f, 0.5f);
    updateWorld();
    lateUpdateWorld();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"c0", "c1", "c2", "c3", "c4"}));

    gEvents.clear();
    setPhaseCallback(2, nullptr);
    setPhaseCallback(5, recordCallback); // no such callback
    updateWorld();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"c0", "c1", "c3", "c4"}));
}

TEST_F(WorldTest, PhasesAndCallbacksInterleave)
{
    init(registerStepper);
    spawnComponent(Stepper::sTypeIndex, nullptr);
    setAllCallbacks();
    beginWorldFrame(16, 16, 1, 0.25f, 0.25f);
    updateWorld();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p2", "c0 delta 0.250000", "p3", "c1 delta 0.250000", "p4",
                                                 "c2 delta 0.250000", "p5", "c3 delta 0.250000",
                                                 "c4 delta 0.250000"}));
    gEvents.clear();
    lateUpdateWorld();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p6"}));
}

TEST_F(WorldTest, SetUpClearsTheCallbacks)
{
    init(nullptr);
    setAllCallbacks();
    shutdownGameplayWorld();
    init(nullptr);
    updateWorld();
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(WorldTest, FrameValuesArePublishedAndTimeAccumulates)
{
    init(nullptr);
    const float worldTime = getWorldTime();
    const float rawWorldTime = getRawWorldTime();
    beginWorldFrame(16, 32, 7, 0.5f, 0.25f);
    beginWorldFrame(17, 33, 8, 1.0f, 0.5f);
    EXPECT_EQ(getWorldTime() - worldTime, 0.75f);
    EXPECT_EQ(getRawWorldTime() - rawWorldTime, 1.5f);
    EXPECT_EQ(getFrameDelta(), 0.5f);
    EXPECT_EQ(getRawFrameDelta(), 1.0f);
    EXPECT_EQ(getFrameNumber(), 8u);
    EXPECT_EQ(getFrameDeltaMs(), 17u);
    EXPECT_EQ(getSteppedFrameDeltaMs(), 33u);
}

// ---------------------------------------------------------------- sweeps around phases

namespace {

// Registered in this order: Early (no handlers), Marker (phase 3 marks),
// Late (no handlers), Self (phase 4 marks itself).
struct Early : Component {
    static uint32_t sTypeIndex;
};
uint32_t Early::sTypeIndex = 0xdead;
struct Marker : Component {
    static uint32_t sTypeIndex;
};
uint32_t Marker::sTypeIndex = 0xdead;
struct Late : Component {
    static uint32_t sTypeIndex;
};
uint32_t Late::sTypeIndex = 0xdead;
struct Self : Component {
    static uint32_t sTypeIndex;
};
uint32_t Self::sTypeIndex = 0xdead;

std::vector<Component*> gMarkInPhase3;

void markerPhase3(Component*)
{
    for (Component* component : gMarkInPhase3)
        markForDestroy(component);
    gMarkInPhase3.clear();
}

void selfPhase4(Component* component) { markForDestroy(component); }

void recordUsed(uint32_t index, float)
{
    gEvents.push_back(text("c%u early %u late %u self %u", index, getComponentTypeUsed(Early::sTypeIndex),
                           getComponentTypeUsed(Late::sTypeIndex), getComponentTypeUsed(Self::sTypeIndex)));
}

void registerSweepTypes(ComponentRegistry& registry)
{
    registerComponentClass<Early>(registry, "Early", 4);
    registerComponentClass<Marker>(registry, "Marker", 4);
    registry.setHandler(3, markerPhase3, false);
    registerComponentClass<Late>(registry, "Late", 4);
    registerComponentClass<Self>(registry, "Self", 4);
    registry.setHandler(4, selfPhase4, false);
}

} // namespace

TEST_F(WorldTest, DeferredDestroysAreSweptAroundPhasesWithoutHandlers)
{
    init(registerSweepTypes);
    for (uint32_t i = 0; i < kPhaseCallbackCount; ++i)
        setPhaseCallback(i, recordUsed);
    spawnComponent(Marker::sTypeIndex, nullptr);
    spawnComponent(Self::sTypeIndex, nullptr);
    // Marked before the frame: gone in phase 2, where nobody has a handler.
    markForDestroy(spawnComponent(Late::sTypeIndex, nullptr));
    // Marked during phase 3: the later type's sweep takes it in the same
    // phase, the earlier type's only in the sweep before its phase 4.
    gMarkInPhase3 = {spawnComponent(Early::sTypeIndex, nullptr), spawnComponent(Late::sTypeIndex, nullptr)};
    gEvents.clear();

    updateWorld();
    EXPECT_EQ(gEvents, (std::vector<std::string>{
                           "c0 early 1 late 1 self 1",
                           "c1 early 1 late 0 self 1",
                           // Self marked itself in phase 4: swept right after.
                           "c2 early 0 late 0 self 0",
                           "c3 early 0 late 0 self 0",
                           "c4 early 0 late 0 self 0",
                       }));
}

// ---------------------------------------------------------------- sorting cursor

namespace {

struct SortA : Component {
    static uint32_t sTypeIndex;
};
uint32_t SortA::sTypeIndex = 0xdead;
struct SortB : Component {
    static uint32_t sTypeIndex;
};
uint32_t SortB::sTypeIndex = 0xdead;
struct SortC : Component {
    static uint32_t sTypeIndex;
};
uint32_t SortC::sTypeIndex = 0xdead;

void registerSortTypes(ComponentRegistry& registry)
{
    registerComponentClass<SortA>(registry, "SortA", 16);
    registerComponentClass<SortB>(registry, "SortB", 16);
    registerComponentClass<SortC>(registry, "SortC", 16);
}

} // namespace

TEST_F(WorldTest, OneTypeIsSortedPerFrameInTurn)
{
    init(registerSortTypes);
    const ComponentTypeTable table = getComponentTypes();
    ASSERT_EQ(table.mCount, 3u);
    std::vector<int> sorted;
    for (int frame = 0; frame < 5; ++frame) {
        for (uint32_t t = 0; t < 3; ++t)
            spawnComponent(t, nullptr); // sets every type's flag
        updateWorld();
        int which = -1;
        for (uint32_t t = 0; t < 3; ++t) {
            if (!table.mpTypes[t].needsSort()) {
                EXPECT_EQ(which, -1);
                which = int(t);
            }
        }
        sorted.push_back(which);
    }
    // The cursor is process-wide; from wherever it stands it visits the
    // types in turn.
    ASSERT_GE(sorted[0], 0);
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(sorted[i], (sorted[0] + int(i)) % 3);
}

// ---------------------------------------------------------------- world block

namespace {

struct Heavy : Component {
    static uint32_t sTypeIndex;
    char mBytes[1000];
};
uint32_t Heavy::sTypeIndex = 0xdead;

void registerHeavy(ComponentRegistry& registry)
{
    registerComponentClass<SortA>(registry, "SortA", 4);
    registerComponentClass<Heavy>(registry, "Heavy", 100); // 100 KB: does not fit
}

} // namespace

TEST_F(WorldTest, TypeWhosePoolDoesNotFitCannotCreate)
{
    Kiv::Testing::LogCapture log;
    init(registerHeavy, 16384);
    EXPECT_NE(spawnComponent(SortA::sTypeIndex, nullptr), nullptr);
    EXPECT_EQ(spawnComponent(Heavy::sTypeIndex, nullptr), nullptr);
    EXPECT_TRUE(log.contains("does not fit"));
}

TEST_F(WorldTest, ResetFreesComponentsAndRewindsToTheMark)
{
    init(registerSortTypes);
    WorldBlock* block = getWorldBlock();
    ASSERT_NE(block, nullptr);
    const uint32_t afterSetUp = block->used();
    Component* root = spawnComponent(SortA::sTypeIndex, nullptr);
    createComponent(root, SortB::sTypeIndex);
    block->carve(100, 1);
    resetWorld(); // set-up left the mark at its end
    EXPECT_EQ(block->used(), afterSetUp);
    EXPECT_EQ(getComponentTypeUsed(SortA::sTypeIndex), 0u);
    EXPECT_EQ(getComponentTypeUsed(SortB::sTypeIndex), 0u);

    block->carve(64, 1);
    markWorldBlock();
    const uint32_t marked = block->used();
    block->carve(64, 1);
    resetWorld();
    EXPECT_EQ(block->used(), marked);
}

TEST_F(WorldTest, SetUpBuildsTheVolumeHandlesAndShutdownClearsEverything)
{
    init(registerSortTypes);
    ASSERT_NE(getVolumeHandlePool(), nullptr);
    EXPECT_EQ(getVolumeHandlePool()->insert({{0, 0, 0}, {1, 1, 1}}, 1, nullptr), 0);
    ASSERT_NE(getTypeHandlerMap(), nullptr);
    ASSERT_NE(getDefinitionPools(), nullptr);
    shutdownGameplayWorld();
    EXPECT_EQ(getVolumeHandlePool(), nullptr);
    EXPECT_EQ(getTypeHandlerMap(), nullptr);
    EXPECT_EQ(getDefinitionPools(), nullptr);
    EXPECT_EQ(getWorldBlock(), nullptr);
    EXPECT_EQ(getComponentTypes().mCount, 0u);
    init(nullptr); // TearDown has a world to take down
}

// ---------------------------------------------------------------- type handlers

namespace {

struct Record {
    int mValue;
};

std::vector<std::string> gHandled;

void firstHandler(TypeHandlerMap*, const Kiv::RTTI::TypeInfo* type, void* element)
{
    gHandled.push_back(text("first %u %d", type->nameHash, element ? static_cast<Record*>(element)->mValue : -1));
}

void secondHandler(TypeHandlerMap*, const Kiv::RTTI::TypeInfo*, void*) { gHandled.push_back("second"); }

void arrayHandler(TypeHandlerMap*, const Kiv::RTTI::TypeInfo* type, void* element)
{
    void* const* array = static_cast<void* const*>(element);
    int count = 0;
    while (array[count])
        ++count;
    gHandled.push_back(text("array %u %d", type->nameHash, count));
}

// Record, Record* and Record**, as the data-type registry describes them.
struct RecordTypes {
    Kiv::RTTI::TypeInfo mRecord{Kiv::RTTI::kTypeStruct, 11, nullptr, nullptr, nullptr};
    Kiv::RTTI::TypeInfo mPointer{Kiv::RTTI::kTypePointer, 12, nullptr, &mRecord, nullptr};
    Kiv::RTTI::TypeInfo mList{Kiv::RTTI::kTypePointer, 13, nullptr, &mPointer, nullptr};
    Kiv::RTTI::TypeInfo mOther{Kiv::RTTI::kTypeStruct, 14, nullptr, nullptr, nullptr};
};

} // namespace

TEST(WorldTypeHandlers, FirstRegistrationWinsAndListsGoElementByElement)
{
    TypeHandlerMap map;
    RecordTypes types;
    registerTypeHandler(&map, &types.mRecord, firstHandler);
    registerTypeHandler(&map, &types.mRecord, secondHandler);
    EXPECT_EQ(map.count(), 1u);
    EXPECT_EQ(map.find(11), &firstHandler);

    Record a{1};
    Record b{2};
    void* list[] = {&a, &b, nullptr};
    gHandled.clear();
    dispatchByType(&map, &types.mList, list);
    EXPECT_EQ(gHandled, (std::vector<std::string>{"first 11 1", "first 11 2"}));

    // A handler for the list type itself takes the whole array once.
    registerTypeHandler(&map, &types.mList, arrayHandler);
    gHandled.clear();
    dispatchByType(&map, &types.mList, list);
    EXPECT_EQ(gHandled, (std::vector<std::string>{"array 13 2"}));

    // No handler for the element type, or not a list: nothing.
    gHandled.clear();
    dispatchByType(&map, &types.mOther, list);
    dispatchByType(&map, &types.mPointer, list);
    TypeHandlerMap empty;
    dispatchByType(&empty, &types.mList, list);
    EXPECT_TRUE(gHandled.empty());
}

// ---------------------------------------------------------------- definition pools

namespace {

struct FakePool {
    uint8_t* mpMemory;
    uint32_t mBytes;
    uint32_t mUsed;
    std::map<uint32_t, void*> mObjects;
};

std::vector<std::string> gPoolCalls;

DefinitionPool* fakeCreate(void* memory, uint32_t bytes)
{
    auto* pool = new FakePool{static_cast<uint8_t*>(memory), bytes, bytes / 4, {}};
    pool->mObjects[42] = memory;
    return reinterpret_cast<DefinitionPool*>(pool);
}
FakePool* fake(const DefinitionPool* pool) { return reinterpret_cast<FakePool*>(const_cast<DefinitionPool*>(pool)); }
void fakeDestroy(DefinitionPool* pool) { delete fake(pool); }
void* fakeFind(const DefinitionPool* pool, uint32_t hash, const Kiv::RTTI::TypeInfo** outType)
{
    if (outType)
        *outType = nullptr;
    auto found = fake(pool)->mObjects.find(hash);
    return found == fake(pool)->mObjects.end() ? nullptr : found->second;
}
void* fakeFindByName(const DefinitionPool* pool, const char* name, const Kiv::RTTI::TypeInfo** outType)
{
    gPoolCalls.push_back(text("byName %s", name));
    return fakeFind(pool, 42, outType);
}
void fakeReset(DefinitionPool* pool)
{
    fake(pool)->mObjects.clear();
    fake(pool)->mUsed = 0;
}
uint32_t fakeUsed(const DefinitionPool* pool) { return fake(pool)->mUsed; }
uint32_t fakeCapacity(const DefinitionPool* pool) { return fake(pool)->mBytes; }

const DefinitionPoolOps kFakeOps{fakeCreate, fakeDestroy, fakeFind, fakeFindByName, fakeReset, fakeUsed, fakeCapacity};

struct RecordingLoader : DefinitionPoolLoader {
    bool load(const char* bundleName, const char* key, int32_t poolIndex) override
    {
        gPoolCalls.push_back(text("load %s %s %d", bundleName ? bundleName : "null", key ? key : "null", poolIndex));
        return true;
    }
};

class WorldDefinitions : public ::testing::Test {
protected:
    void SetUp() override
    {
        gPoolCalls.clear();
        setDefinitionPoolOps(&kFakeOps);
    }
    void TearDown() override
    {
        shutdownGameplayWorld();
        setDefinitionPoolOps(nullptr);
    }
};

} // namespace

TEST_F(WorldDefinitions, PoolsAreCarvedFromTheReservedRegion)
{
    ASSERT_FALSE(initGameplayWorld(4096, nullptr, false, 1024, 256)); // no dispatch: no queues
    DefinitionPools* pools = getDefinitionPools();
    ASSERT_NE(pools, nullptr);
    EXPECT_EQ(getFirstDefinitionPoolIndex(), 0);
    // The reserved region is the start of the world block.
    EXPECT_EQ(fake(pools->pool(0))->mpMemory, getWorldBlock()->base());

    EXPECT_EQ(pools->add(700), 1);
    EXPECT_EQ(fake(pools->pool(1))->mpMemory, getWorldBlock()->base() + 256);
    EXPECT_EQ(pools->add(69), -1); // 256 + 700 + 69 > 1024
    EXPECT_EQ(pools->add(68), 2);
    EXPECT_EQ(pools->poolCount(), 3u);
    EXPECT_EQ(pools->capacityBytes(), 1024u);
    EXPECT_EQ(pools->usedBytes(), 64u + 175u + 17u);

    const Kiv::RTTI::TypeInfo* type = reinterpret_cast<const Kiv::RTTI::TypeInfo*>(1);
    EXPECT_EQ(pools->find(1, 42, &type), getWorldBlock()->base() + 256);
    EXPECT_EQ(type, nullptr);
    EXPECT_EQ(pools->find(1, 43, nullptr), nullptr);
    EXPECT_EQ(pools->find(7, 42, nullptr), nullptr);
    EXPECT_NE(pools->findByName(0, "Thing", nullptr), nullptr);
    EXPECT_EQ(gPoolCalls, (std::vector<std::string>{"byName Thing"}));

    resetDefinitionPool(1);
    EXPECT_EQ(pools->find(1, 42, nullptr), nullptr);
    EXPECT_EQ(pools->usedBytes(), 64u + 17u);
}

TEST_F(WorldDefinitions, LoadingGoesThroughTheInstalledLoader)
{
    initGameplayWorld(4096, nullptr, false, 1024, 256);
    EXPECT_FALSE(loadDefinitions(0, nullptr, "#Enemies"));
    RecordingLoader loader;
    getDefinitionPools()->setLoader(&loader);
    EXPECT_TRUE(loadDefinitions(0, "ROOT", "#Enemies"));
    EXPECT_TRUE(loadDefinitions(2, nullptr, nullptr));
    getDefinitionPools()->clearLoader();
    EXPECT_FALSE(loadDefinitions(0, "ROOT", nullptr));
    EXPECT_EQ(gPoolCalls, (std::vector<std::string>{"load ROOT #Enemies 0", "load null null 2"}));
}

TEST_F(WorldDefinitions, BlockSmallerThanTheReservedBytesLeavesThePoolsWithout)
{
    Kiv::Testing::LogCapture log;
    initGameplayWorld(512, nullptr, false, 1024, 256);
    EXPECT_EQ(getFirstDefinitionPoolIndex(), -1);
    EXPECT_EQ(getDefinitionPools()->add(16), -1);
    EXPECT_EQ(getDefinitionPools()->poolCount(), 0u);
    EXPECT_TRUE(log.contains("no definition pool"));
    EXPECT_EQ(getWorldBlock()->used(), 0u); // nothing reserved
}

TEST_F(WorldDefinitions, WithoutPoolOperationsNoPoolIsMade)
{
    setDefinitionPoolOps(nullptr);
    Kiv::Testing::LogCapture log;
    initGameplayWorld(4096, nullptr, false, 1024, 256);
    EXPECT_EQ(getFirstDefinitionPoolIndex(), -1);
    EXPECT_TRUE(log.contains("no definition pool operations"));
    EXPECT_EQ(getDefinitionPools()->find(0, 42, nullptr), nullptr);
}

// ---------------------------------------------------------------- queues

TEST(WorldQueues, WithoutDispatchThereAreNoQueues)
{
    ASSERT_FALSE(initGameplayWorld(4096, nullptr, true, 0, 0));
    EXPECT_EQ(getWorldDefaultQueue(), nullptr);
    EXPECT_EQ(getWorldUpdateQueue(), nullptr);
    EXPECT_EQ(getWorldLongRunningQueue(), nullptr);
    drainUpdateQueue();
    bindUpdateQueue();
    waitForDefaultQueue();
    updateWorld();
    shutdownGameplayWorld();
}

namespace {

class WorldQueuesConcurrency : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Kiv::Base::initDispatch(4, 128, nullptr)); }
    void TearDown() override
    {
        shutdownGameplayWorld();
        Kiv::Base::shutdownDispatch();
    }
};

void countJob(void* counter) { static_cast<std::atomic<int>*>(counter)->fetch_add(1); }

std::binary_semaphore gLongRunningDone{0};
std::atomic<bool> gLongRunningOnOtherThread{false};
std::thread::id gTestThread;

void longRunningJob(void*)
{
    gLongRunningOnOtherThread = std::this_thread::get_id() != gTestThread;
    gLongRunningDone.release();
}

} // namespace

TEST_F(WorldQueuesConcurrency, QueuesExistWhileTheWorldDoes)
{
    ASSERT_TRUE(initGameplayWorld(4096, nullptr, true, 0, 0));
    Kiv::Base::DispatchQueue* update = getWorldUpdateQueue();
    Kiv::Base::DispatchQueue* concurrent = getWorldDefaultQueue();
    Kiv::Base::DispatchQueue* longRunning = getWorldLongRunningQueue();
    ASSERT_TRUE(update && concurrent && longRunning);
    EXPECT_EQ(Kiv::Base::getUpdateQueue(), update);
    EXPECT_EQ(Kiv::Base::getDefaultQueue(), concurrent);
    EXPECT_EQ(Kiv::Base::getLongRunningQueue(), longRunning);
    EXPECT_EQ(update->kind(), Kiv::Base::kQueueOwnerDrained);
    EXPECT_EQ(concurrent->kind(), Kiv::Base::kQueueConcurrent);
    EXPECT_EQ(longRunning->kind(), Kiv::Base::kQueueSerial);
    EXPECT_STREQ(longRunning->pool()->name(), "LongRunning");
    EXPECT_EQ(longRunning->pool()->threadCount(), 1u);

    // The update queue runs only when drained, on the draining thread.
    std::atomic<int> updates{0};
    update->async(countJob, &updates);
    EXPECT_EQ(updates.load(), 0);
    drainUpdateQueue();
    EXPECT_EQ(updates.load(), 1);

    std::atomic<int> jobs{0};
    for (int i = 0; i < 20; ++i)
        concurrent->async(countJob, &jobs);
    waitForDefaultQueue();
    EXPECT_EQ(jobs.load(), 20);

    gTestThread = std::this_thread::get_id();
    longRunning->async(longRunningJob, nullptr);
    gLongRunningDone.acquire();
    EXPECT_TRUE(gLongRunningOnOtherThread.load());

    // A frame pushes a barrier on the default queue and does not wait.
    updateWorld();
    waitForDefaultQueue();

    shutdownGameplayWorld();
    EXPECT_EQ(getWorldDefaultQueue(), nullptr);
    EXPECT_EQ(getWorldUpdateQueue(), nullptr);
    EXPECT_EQ(getWorldLongRunningQueue(), nullptr);
    // The queues can be made again.
    ASSERT_TRUE(initGameplayWorld(4096, nullptr, false, 0, 0));
    EXPECT_EQ(getWorldDefaultQueue(), nullptr);
    EXPECT_NE(getWorldUpdateQueue(), nullptr);
}

TEST_F(WorldQueuesConcurrency, UpdateQueueFollowsItsBoundThread)
{
    ASSERT_TRUE(initGameplayWorld(4096, nullptr, false, 0, 0));
    std::atomic<int> updates{0};
    std::thread frame([&] {
        bindUpdateQueue();
        getWorldUpdateQueue()->async(countJob, &updates);
        drainUpdateQueue();
    });
    frame.join();
    EXPECT_EQ(updates.load(), 1);
    EXPECT_TRUE(getWorldUpdateQueue()->hasOwner());
    bindUpdateQueue(); // back on this thread for the shutdown
}
