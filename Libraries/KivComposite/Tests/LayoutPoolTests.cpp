/*
 * Checks the fixed pool that layout items come from: the order in which slots are used again, that
 * they come back zeroed, what happens when no slot is left or no pool exists, and the count under
 * several threads. Most tests run in a fixture and give back what they took. The last two use
 * plain tests instead, because they depend on there being no pool at the start; the threaded one
 * creates and destroys its own.
 */
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutSpacer.h"
#include "Testing/LogCapture.h"
#include "Testing/LayoutPoolTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using namespace Kiv::Composite;

// Answers null when the pool is full or absent, so callers that may meet either have to check.
LayoutSpacer* makeSpacer() { return LayoutSpacer::create(1, 1, 0, SizePolicy::FIXED, SizePolicy::FIXED); }

class LayoutPoolTest : public Kiv::Testing::LayoutPoolTest {
protected:
    size_t exhaustedWarnings() const
    {
        // Matches the whole message. If its wording changes in the pool, the tests that expect one
        // or two warnings fail, but the one that expects none would still pass.
        return mLog.countExact(Kiv::Base::kLogWarning, "composite layout pool exhausted");
    }
    Kiv::Testing::LogCapture mLog;
};

TEST_F(LayoutPoolTest, FreedSlotsAreReusedFirstInFirstOut)
{
    std::vector<LayoutSpacer*> all;
    for (uint32_t i = 0; i < LayoutPool::kSlotCount; ++i) {
        all.push_back(makeSpacer());
        ASSERT_NE(all.back(), nullptr) << i;
    }
    EXPECT_EQ(LayoutPool::getCount(), LayoutPool::kSlotCount);
    // With the pool full, the free slots are exactly those released here, in this order. So the
    // next two creations must land on the first two addresses. The old pointers are compared, not
    // followed.
    for (LayoutSpacer* spacer : all)
        LayoutPool::release(spacer);
    LayoutSpacer* next = makeSpacer();
    EXPECT_EQ(static_cast<void*>(next), static_cast<void*>(all.front()));
    LayoutSpacer* after = makeSpacer();
    EXPECT_EQ(static_cast<void*>(after), static_cast<void*>(all[1]));
    LayoutPool::release(next);
    LayoutPool::release(after);
    EXPECT_EQ(exhaustedWarnings(), 0u);
}

// An item that fills its slot and leaves its bytes as the pool gave them.
struct RawItem : public LayoutItem {
    // Leaves mBytes uninitialised on purpose: an initialiser would write the zeros itself and hide
    // what the pool delivered.
    RawItem() : LayoutItem(0, 0) {}
    unsigned char mBytes[LayoutPool::kSlotSize - sizeof(LayoutItem)];
};

TEST_F(LayoutPoolTest, ASlotTakenAgainComesClearedOverItsWholeSize)
{
    std::vector<RawItem*> all;
    for (uint32_t i = 0; i < LayoutPool::kSlotCount; ++i) {
        all.push_back(LayoutPool::make<RawItem>());
        ASSERT_NE(all.back(), nullptr) << i;
        std::fill(std::begin(all.back()->mBytes), std::end(all.back()->mBytes), 0xAB);
    }
    for (RawItem* item : all)
        LayoutPool::release(item);
    // First in, first out: the first two slots written come back first.
    for (uint32_t i = 0; i < 2; ++i) {
        // In the second round the slot just released has gone to the back of the queue, so the
        // next one handed out is all[1], which still carries the 0xAB pattern until the pool
        // clears it.
        RawItem* again = LayoutPool::make<RawItem>();
        ASSERT_EQ(again, all[i]);
        for (size_t b = 0; b < sizeof(again->mBytes); ++b)
            ASSERT_EQ(again->mBytes[b], 0u) << "slot " << i << ", byte " << sizeof(LayoutItem) + b;
        LayoutPool::release(again);
    }
}

TEST_F(LayoutPoolTest, ExhaustedPoolAnswersNullWithOneWarningPerEpisode)
{
    std::vector<LayoutSpacer*> all;
    for (uint32_t i = 0; i < LayoutPool::kSlotCount; ++i)
        all.push_back(makeSpacer());
    LayoutNode node, child;
    EXPECT_EQ(makeSpacer(), nullptr);
    EXPECT_EQ(LayoutNodeItem::create(&child, 0, ALIGN_LEFT), nullptr);
    // A failed creation must not leave the node pointing to an item that does not exist.
    EXPECT_EQ(child.mOwnerItem.mpItem, nullptr);
    // The callers go on without the objects.
    node.setLayout(nullptr);
    EXPECT_FALSE(node.hasLayout());
    // Two creations have failed by now, but they belong to the same episode and share one warning.
    EXPECT_EQ(exhaustedWarnings(), 1u);

    // One slot back ends the episode: the next exhaustion warns again.
    LayoutPool::release(all.back());
    all.back() = makeSpacer();
    ASSERT_NE(all.back(), nullptr);
    EXPECT_EQ(makeSpacer(), nullptr);
    EXPECT_EQ(exhaustedWarnings(), 2u);
    for (LayoutSpacer* spacer : all)
        LayoutPool::release(spacer);
}

TEST_F(LayoutPoolTest, ObjectsOutsideThePoolAndNullAreLeftAlone)
{
    LayoutSpacer outside(1, 1, 0, 0, 0);
    LayoutPool::release(&outside);
    LayoutPool::release(nullptr);
    EXPECT_EQ(LayoutPool::getCount(), 0u);
    // The object was not destroyed either; its fields are still readable.
    EXPECT_EQ(outside.mWidth, 1);
}

TEST(LayoutPoolAbsent, CreatorsAnswerNullBeforeThePoolExists)
{
    ASSERT_FALSE(LayoutPool::exists());
    EXPECT_EQ(makeSpacer(), nullptr);
    LayoutNode node;
    EXPECT_EQ(LayoutNodeItem::create(&node, 0, ALIGN_LEFT), nullptr);
    node.setLayout(nullptr);
    node.releaseLayout();
    EXPECT_EQ(LayoutPool::getCount(), 0u);
    // Destroying must also be possible when no pool was created.
    LayoutPool::destroy();
}

TEST(LayoutPoolConcurrency, FourThreadsKeepTheCountRight)
{
    LayoutPool::create();
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    constexpr int kKeptPerThread = 50;
    // Sized before the threads start, so the outer vector does not move and each thread appends to
    // its own list without a lock.
    std::vector<std::vector<LayoutSpacer*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &kept] {
            for (int i = 0; i < kRounds; ++i) {
                LayoutSpacer* spacer = makeSpacer();
                if (!spacer)
                    continue;
                // 2000 / 50 is 40, so rounds 0, 40, 80 and so on keep their spacer: 50 per thread,
                // 200 in total. With one more in flight per thread, up to 204 slots are in use at
                // once. The pool must hold that many, or a null in a keeping round would make the
                // final count fall short.
                if (i % (kRounds / kKeptPerThread) == 0)
                    kept[t].push_back(spacer);
                else
                    LayoutPool::release(spacer);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(LayoutPool::getCount(), uint32_t(kThreads * kKeptPerThread));
    for (auto& list : kept) {
        for (LayoutSpacer* spacer : list)
            LayoutPool::release(spacer);
    }
    EXPECT_EQ(LayoutPool::getCount(), 0u);
    LayoutPool::destroy();
}

} // namespace
