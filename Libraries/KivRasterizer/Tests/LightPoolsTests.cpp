// The light pools and the registry as the light manager drives them: block
// reuse, refused releases, slot reuse, query limits, allocation-free frames
// and readers of a list on other threads.
#include "KivBase/Memory/Memory.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace Kiv::Rasterizer;

namespace {

constexpr int kKinds[] = {kLightAmbient, kLightPoint, kLightSpot, kLightDirectional, kLightLocalDirectional};

// What a pool shows of its blocks.
struct PoolView {
    uint32_t mBlocks = 0;
    uint32_t mFreeBlocks = 0;
    uint32_t mLive = 0;
    const void* mpFirstBlock = nullptr;
    const void* mpTopFreeBlock = nullptr;
    std::vector<uint32_t> mFirstFree; // per block

    // Two views are equal only when the counts, the block addresses and each block's first free
    // slot match, so comparing before with after also catches a changed free chain or stack top.
    bool operator==(const PoolView&) const = default;
};

template <typename Kind>
PoolView viewOf(const LightPool<Kind>& pool)
{
    PoolView view;
    view.mBlocks = pool.blockCount();
    view.mFreeBlocks = pool.freeBlockCount();
    for (uint32_t i = 0; i < pool.blockCount(); ++i) {
        view.mLive += pool.block(i)->mUsed;
        view.mFirstFree.push_back(pool.block(i)->mFirstFree);
    }
    // A pool may have no block yet, and its stack of free blocks may be empty, so both pointers
    // fall back to null.
    view.mpFirstBlock = view.mBlocks ? pool.block(0) : nullptr;
    view.mpTopFreeBlock = view.mFreeBlocks ? pool.freeBlock(view.mFreeBlocks - 1) : nullptr;
    return view;
}

PoolView viewOf(int kind)
{
    const LightSets& sets = *getLightSets();
    switch (kind) {
    case kLightAmbient:
        return viewOf(sets.mAmbient);
    case kLightPoint:
        return viewOf(sets.mPoint);
    case kLightSpot:
        return viewOf(sets.mSpot);
    case kLightDirectional:
        return viewOf(sets.mDirectional);
    default:
        return viewOf(sets.mLocalDirectional);
    }
}

class LightPoolsTest : public ::testing::Test {
protected:
    void SetUp() override { createLightManager(); }
    void TearDown() override { destroyLightManager(); }

    Light* makeRegistered(int kind, uint16_t groups, uint16_t layers, int32_t row = 0)
    {
        Light* light = createLight(kind);
        // Queries skip a light whose mActive is 0.
        light->mActive = 1;
        EXPECT_TRUE(registerLight(light, groups, layers, row));
        return light;
    }
    LightRegistry& registry() { return getLightManager()->mRegistry; }
};

// A block holds 64 lights, so the 65th needs a second block and the first, now full, leaves the
// stack of blocks with free slots. Releasing one light puts the first block back on top, and the
// next light lands in that very slot.
TEST_F(LightPoolsTest, AFreedSlotOfAFullBlockServesTheNextLightOfEveryKind)
{
    for (int kind : kKinds) {
        SCOPED_TRACE(kind);
        std::vector<Light*> lights;
        for (int i = 0; i < 65; ++i)
            lights.push_back(createLight(kind));
        PoolView full = viewOf(kind);
        EXPECT_EQ(full.mBlocks, 2u);
        EXPECT_EQ(full.mLive, 65u);
        ASSERT_EQ(full.mFreeBlocks, 1u) << "the first block is full";
        EXPECT_NE(full.mpTopFreeBlock, full.mpFirstBlock);

        destroyLight(lights[30]);
        PoolView freed = viewOf(kind);
        EXPECT_EQ(freed.mFreeBlocks, 2u);
        EXPECT_EQ(freed.mpTopFreeBlock, freed.mpFirstBlock) << "the first block is back on top";
        Light* again = createLight(kind);
        EXPECT_EQ(again, lights[30]);
        EXPECT_EQ(again->kind(), kind);
        EXPECT_EQ(again->mRegistryIndex, -1);
        EXPECT_EQ(viewOf(kind), full) << "the block is full again and off the stack";
        // The new light has the address of lights[30], so this loop releases each of the 65 lights
        // once.
        for (Light* light : lights)
            destroyLight(light);
        EXPECT_EQ(viewOf(kind).mLive, 0u);
        EXPECT_EQ(viewOf(kind).mBlocks, 2u) << "blocks stay for reuse";
    }
}

TEST_F(LightPoolsTest, OnlyTheLocalDirectionalPoolStartsWithoutABlock)
{
    for (int kind : kKinds)
        EXPECT_EQ(viewOf(kind).mBlocks, kind == kLightLocalDirectional ? 0u : 1u) << kind;
    Light* first = createLight(kLightLocalDirectional);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(viewOf(kLightLocalDirectional).mBlocks, 1u);
    EXPECT_EQ(viewOf(kLightLocalDirectional).mLive, 1u);
    destroyLight(first);
}

TEST_F(LightPoolsTest, ARefusedReleaseChangesNothing)
{
    Kiv::Testing::LogCapture log;
    Light* point = createLight(kLightPoint);
    Light* spot = createLight(kLightSpot);
    ASSERT_TRUE(registerLight(spot, 2, 1, 0));
    // Released before the views are taken, so the second release below meets a slot that is
    // already free. The spot light stays registered, which lets the loop check that it keeps its
    // place.
    destroyLight(point);

    std::vector<PoolView> before;
    for (int kind : kKinds)
        before.push_back(viewOf(kind));
    const uint32_t rowSize = registry().rowSize(0);

    struct Case {
        const char* mpName;
        Light* mpLight;
        int mKind; // in the Warning
    };
    PointLight stranger;
    alignas(PointLight) unsigned char inside[sizeof(PointLight) * 2] = {};
    // The warning names kind 0 for an address that is not the start of a pool slot, even for
    // stranger, which is a real PointLight. The released light still lies at the start of a slot,
    // so its own kind is named.
    const Case cases[] = {
        {"a light of no pool", &stranger, 0},
        {"an address inside a pool's slot", reinterpret_cast<Light*>(reinterpret_cast<unsigned char*>(spot) + 8), 0},
        {"a buffer that is no light", reinterpret_cast<Light*>(inside), 0},
        {"a light released before", point, kLightPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // Cleared for each case, so an earlier case's warning cannot satisfy the count of one.
        log.clear();
        destroyLight(c.mpLight);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                                 "Lights: a light of kind " + std::to_string(c.mKind) + " is not from the pools"),
                  1u);
        for (size_t k = 0; k < std::size(kKinds); ++k)
            EXPECT_EQ(viewOf(kKinds[k]), before[k]) << kKinds[k];
        EXPECT_EQ(registry().rowSize(0), rowSize);
        EXPECT_EQ(registry().at(0, static_cast<uint32_t>(spot->mRegistryIndex)), spot);
    }
    // Had the second release gone through, the freed slot would be chained
    // twice and two new lights would share it.
    Light* a = createLight(kLightPoint);
    Light* b = createLight(kLightPoint);
    EXPECT_NE(a, b);
    EXPECT_EQ(viewOf(kLightPoint).mLive, 2u);
    destroyLight(a);
    destroyLight(b);
    destroyLight(spot);
    EXPECT_EQ(viewOf(kLightSpot).mLive, 0u);
}

TEST_F(LightPoolsTest, RegisteringAgainWidensTheMasksInTheSameSlot)
{
    Light* first = makeRegistered(kLightPoint, 0x2, 0x1);
    Light* light = makeRegistered(kLightPoint, 0x4, 0x1);
    const int32_t slot = light->mRegistryIndex;
    EXPECT_TRUE(registerLight(light, 0x8, 0x10, 1)); // another row is ignored once registered
    EXPECT_EQ(light->mRegistryIndex, slot);
    EXPECT_EQ(light->mRegistryRow, 0);
    EXPECT_EQ(light->mGroups, 0x4 | 0x8);
    EXPECT_EQ(light->mLayers, 0x1 | 0x10);
    EXPECT_EQ(registry().rowSize(0), 2u);
    EXPECT_EQ(registry().rowSize(1), 0u);

    // Groups leave one by one; the light keeps its slot while one is left.
    unregisterLight(light, 0x4);
    EXPECT_EQ(light->mRegistryIndex, slot);
    EXPECT_EQ(registry().at(0, static_cast<uint32_t>(slot)), light);
    unregisterLight(light, 0x20); // a group it is not in
    EXPECT_EQ(light->mRegistryIndex, slot);
    // Removing 0x4 left 0x8, and 0x20 changed nothing; only now does the mask reach 0 and the
    // light give up its slot. The slot becomes a null entry and the row keeps its size of 2, so
    // code that walks a row has to expect gaps.
    unregisterLight(light, 0x8);
    EXPECT_EQ(light->mRegistryIndex, -1);
    EXPECT_EQ(registry().at(0, static_cast<uint32_t>(slot)), nullptr);
    EXPECT_EQ(light->mLayers, 0x1 | 0x10) << "layers are only ever widened";

    // The freed slot is taken before the row grows.
    Light* next = makeRegistered(kLightSpot, 0x2, 0x1);
    EXPECT_EQ(next->mRegistryIndex, slot);
    EXPECT_EQ(registry().rowSize(0), 2u);
    for (Light* l : {first, light, next})
        destroyLight(l);
}

TEST_F(LightPoolsTest, QueriesListRowZeroFirstOnceEachAndStopAtTheLimit)
{
    // Registered first but in row 1, so it has to come after the row 0 lights in the list.
    Light* late = makeRegistered(kLightPoint, 0x2, 0x1, 1);
    Light* early = makeRegistered(kLightPoint, 0x2, 0x1, 0);
    Light* disabled = makeRegistered(kLightPoint, 0x2, 0x1, 0);
    disabled->mActive = 0;
    Light* otherLayer = makeRegistered(kLightPoint, 0x2, 0x4, 0);
    Light* shadowed = makeRegistered(kLightPoint, 0x2, 0x1, 0);
    shadowed->mFlags = kLightCastsShadows;

    LightList list;
    // The disabled light is skipped, and otherLayer's mask 0x4 shares no bit with layer mask 0x1,
    // which leaves three of the five.
    queryLights(list, kLightPoint, 0xffff, 0x2, 0x1, nullptr, 128);
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list.mLights[0], early);
    EXPECT_EQ(list.mLights[1], shadowed);
    EXPECT_EQ(list.mLights[2], late);
    // The channel filter: only lights that share a flag with it.
    LightList casters;
    queryLights(casters, kLightPoint, kLightCastsShadows, 0x2, 0x1, nullptr, 128);
    ASSERT_EQ(casters.count(), 1u);
    EXPECT_EQ(casters.mLights[0], shadowed);
    // A list at its limit takes nothing; one below it takes only new lights.
    queryLights(list, kLightPoint, 0xffff, 0x2, 0xff, nullptr, 3);
    EXPECT_EQ(list.count(), 3u);
    // A query appends without clearing. The three listed lights match again but are not repeated,
    // and otherLayer goes in at index 3.
    queryLights(list, kLightPoint, 0xffff, 0x2, 0xff, nullptr, 128);
    ASSERT_EQ(list.count(), 4u);
    EXPECT_EQ(list.mLights[3], otherLayer);

    // A test that refuses everything lists nothing.
    struct Refuse : LightVisibilityTest {
        bool isVisible(const Light&) override { return false; }
    } refuse;
    LightList none;
    queryLights(none, 0xff, 0xffff, 0xffff, 0xffff, &refuse, 128);
    EXPECT_EQ(none.count(), 0u);
    for (Light* l : {late, early, disabled, otherLayer, shadowed})
        destroyLight(l);
}

TEST_F(LightPoolsTest, AQueryNeverListsMoreThan128)
{
    std::vector<Light*> lights;
    // Even numbers make spots in row 0 and odd numbers make points in row 1, 100 of each. The list
    // thus takes 100 spots and then 28 points.
    for (int i = 0; i < 200; ++i)
        lights.push_back(makeRegistered(i % 2 ? kLightPoint : kLightSpot, 0x1, 0x1, i % 2));
    LightList list;
    // The limit is cut to the list's fixed capacity; otherwise entries would be written past the
    // end of mLights.
    queryLights(list, 0xff, 0xffff, 0x1, 0x1, nullptr, 100000);
    ASSERT_EQ(list.count(), LightList::kCapacity);
    std::set<Light*> distinct(list.mLights, list.mLights + list.count());
    EXPECT_EQ(distinct.size(), LightList::kCapacity);
    // Row 0 (the spots) comes before row 1.
    for (uint32_t i = 0; i < 100; ++i)
        EXPECT_EQ(list.mLights[i]->kind(), kLightSpot) << i;
    // 72 points are still unlisted, so a full list has to refuse new lights, not just repeated
    // ones.
    queryLights(list, 0xff, 0xffff, 0x1, 0x1, nullptr, 100000);
    EXPECT_EQ(list.count(), LightList::kCapacity);
    for (Light* light : lights)
        destroyLight(light);
}

std::atomic<uint64_t> gAllocations{0};
void countAllocation(void*, size_t, size_t) { gAllocations.fetch_add(1, std::memory_order_relaxed); }

// One frame's churn: 64 lights of every kind created, registered, queried,
// unregistered and released.
void churnOneFrame(std::vector<Light*>& lights, LightList& list)
{
    lights.clear();
    for (int kind : kKinds) {
        for (int i = 0; i < 64; ++i) {
            Light* light = createLight(kind);
            light->mActive = 1;
            // Groups cycle through 1, 2 and 4, so the query for group 1 finds i = 0, 3, ... 63,
            // which is 22 lights of each kind. Five kinds make 110, below the limit of 128.
            registerLight(light, static_cast<uint16_t>(1u << (i % 3)), 1, i % 2);
            lights.push_back(light);
        }
    }
    // Queries append, so without this the list would still hold lights released in the frame
    // before.
    list.clear();
    queryLights(list, 0xff, 0xffff, 0x1, 0x1, nullptr, 128);
    for (Light* light : lights)
        unregisterLight(light, 0xffff);
    for (Light* light : lights)
        destroyLight(light);
}

TEST_F(LightPoolsTest, FramesAfterTheFirstAllocateNothing)
{
    std::vector<Light*> lights;
    // Reserving all 320 entries and running one frame before the hook is set lets the vector, the
    // pools and the registry rows reach their full size. The 999 counted frames then have to live
    // on reused slots.
    lights.reserve(64 * std::size(kKinds));
    LightList list;
    churnOneFrame(lights, list);
    ASSERT_GT(list.count(), 0u);
    gAllocations = 0;
    Kiv::Base::gAllocHook = &countAllocation;
    for (int frame = 1; frame < 1000; ++frame)
        churnOneFrame(lights, list);
    Kiv::Base::gAllocHook = nullptr;
    EXPECT_EQ(gAllocations.load(), 0u);
    // Group 1 holds every third light of each kind.
    EXPECT_EQ(list.count(), 22u * std::size(kKinds));
}

// The frame thread fills a list while two render threads read it up to its
// published count; between rounds everybody meets, and the list is emptied.
TEST(LightListConcurrency, ReadersSeeOnlyWrittenEntries)
{
    createLightManager();
    std::vector<Light*> lights;
    for (int i = 0; i < 100; ++i) {
        // The lights go into row 0 in order, whatever their kind, so entry i of the list has to be
        // lights[i].
        Light* light = createLight(i % 3 ? kLightPoint : kLightDirectional);
        light->mActive = 1;
        registerLight(light, 1, 1, 0);
        lights.push_back(light);
    }
    constexpr int kRounds = 200;
    LightList list;
    // The three parties are the filling thread and both readers. They meet twice a round, so the
    // list is emptied only while the readers are outside their reading loop.
    std::barrier meet(3);
    std::atomic<bool> filled{false};
    std::atomic<int> badEntries{0};
    std::atomic<uint32_t> largestSeen{0};

    auto reader = [&] {
        for (int round = 0; round < kRounds; ++round) {
            meet.arrive_and_wait(); // the list is empty
            bool done = false;
            while (!done) {
                // The flag is read before the count, so a reader that sees it set still makes a
                // pass over the complete list and largestSeen is sure to reach 100. With the two
                // reads swapped, a reader could stop on an older count.
                done = filled.load(std::memory_order_acquire);
                const uint32_t count = list.count();
                for (uint32_t i = 0; i < count; ++i)
                    if (list.mLights[i] != lights[i])
                        badEntries.fetch_add(1);
                uint32_t seen = largestSeen.load();
                // A failed exchange loads the current maximum into seen, so the loop ends once
                // another reader has stored a value at least as large.
                while (count > seen && !largestSeen.compare_exchange_weak(seen, count)) {
                }
            }
            meet.arrive_and_wait(); // reading is over
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    for (int round = 0; round < kRounds; ++round) {
        // Each round lists the same pointers, so leftovers would look right. Zeroing them makes an
        // entry that is counted before it is written compare as wrong.
        std::memset(list.mLights, 0, sizeof list.mLights);
        list.clear();
        // Reset before the meeting, or a reader could take the last round's flag for this one and
        // leave after a single pass.
        filled.store(false, std::memory_order_release);
        meet.arrive_and_wait();
        queryLights(list, 0xff, 0xffff, 1, 1, nullptr, 128);
        filled.store(true, std::memory_order_release);
        meet.arrive_and_wait();
    }
    first.join();
    second.join();
    EXPECT_EQ(badEntries.load(), 0);
    EXPECT_EQ(largestSeen.load(), 100u);
    for (Light* light : lights)
        destroyLight(light);
    destroyLightManager();
}

// Four threads take and give back lights at once under the manager's lock:
// no light is handed out twice and none is lost.
TEST(LightPoolsConcurrency, FourThreadsLoseNoLight)
{
    createLightManager();
    constexpr int kHeld = 150;
    constexpr int kRounds = 20;
    std::vector<std::vector<Light*>> taken(4);
    int rounds = 0;
    int badRounds = 0;
    // While every thread holds its lights: all distinct and all counted.
    auto check = [&]() noexcept {
        std::set<Light*> distinct;
        for (const auto& lights : taken)
            distinct.insert(lights.begin(), lights.end());
        uint32_t live = 0;
        for (int kind : kKinds)
            live += viewOf(kind).mLive;
        // 4 * 150 = 600. Fewer distinct addresses mean that a slot was handed out twice, and
        // another live count means that the pools' own count went wrong.
        if (distinct.size() != 4u * kHeld || live != 4u * kHeld)
            ++badRounds;
        ++rounds;
    };
    std::barrier meet(4, check);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &taken, &meet] {
            for (int round = 0; round < kRounds; ++round) {
                // Each thread starts at a different kind and takes 30 of each, so 120 lights of a
                // kind are held at once. That is more than one block of 64, so the pools have to
                // grow while threads compete.
                for (int i = 0; i < kHeld; ++i)
                    taken[t].push_back(createLight(kKinds[(i + t) % std::size(kKinds)]));
                meet.arrive_and_wait();
                for (Light* light : taken[t])
                    destroyLight(light);
                taken[t].clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(rounds, kRounds);
    EXPECT_EQ(badRounds, 0);
    for (int kind : kKinds)
        EXPECT_EQ(viewOf(kind).mLive, 0u) << kind;
    destroyLightManager();
}

} // namespace
