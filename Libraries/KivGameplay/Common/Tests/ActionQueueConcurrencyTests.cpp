#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Actions/PacketSink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr int kWorkers = 4;
constexpr int kPerWorker = 600;
// Ids of the actions the workers make; each may nest one child at id + kChildOffset.
constexpr int kChildOffset = kWorkers * kPerWorker;
constexpr int kIds = 2 * kChildOffset;

std::atomic<int> gApplied[kIds];
std::atomic<int> gSent[kIds];
std::atomic<bool> gBusy{false};
std::atomic<int> gOverlaps{0};

// Marks the span of an apply or a replicate; one starting on another thread
// inside it is an overlap. Spans nest on one thread (an apply executes
// further actions), so only a thread's outermost span marks.
thread_local int tDepth = 0;

class BusySpan {
public:
    BusySpan()
    {
        if (tDepth++ == 0 && gBusy.exchange(true))
            gOverlaps.fetch_add(1);
    }
    ~BusySpan()
    {
        if (--tDepth == 0)
            gBusy.store(false);
    }
    BusySpan(const BusySpan&) = delete;
    BusySpan& operator=(const BusySpan&) = delete;
};

class CountedAction : public GameplayAction {
public:
    CountedAction(int id, bool nested) : mId(id), mbNested(nested) {}
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override
    {
        BusySpan span;
        gApplied[mId].fetch_add(1, std::memory_order_relaxed);
        if (!mbNested && mId % 3 == 0)
            CountedAction(mId + kChildOffset, true).execute(false);
    }
    void replicate() override
    {
        BusySpan span;
        gSent[mId].fetch_add(1, std::memory_order_relaxed);
    }

    int mId;
    bool mbNested;
};

} // namespace

TEST(ActionQueueConcurrency, WorkersExecuteAndPostWhileTheFrameFlushesAndToggles)
{
    for (int i = 0; i < kIds; ++i) {
        gApplied[i] = 0;
        gSent[i] = 0;
    }
    gOverlaps = 0;
    ASSERT_TRUE(ActionQueue::create(true));

    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kWorkers; ++worker) {
        workers.emplace_back([worker, &started, &finished] {
            for (int i = 0; i < kPerWorker; ++i) {
                CountedAction action(worker * kPerWorker + i, false);
                switch (i % 4) {
                case 0: action.execute(false); break;
                case 1: action.post(false, false); break;
                case 2: action.post(true, true); break;
                default: action.post(true, false); break;
                }
                if (i == 0)
                    started.fetch_add(1);
            }
            finished.fetch_add(1);
        });
    }
    // Each worker's first action runs while the queue is on, so that a
    // descheduled frame thread (the queue off for a long while) cannot leave
    // the run with nothing applied.
    while (started.load() < kWorkers)
        std::this_thread::yield();
    for (uint32_t round = 0; finished.load() < kWorkers; ++round) {
        ActionQueue::flush();
        if (round % 5 == 4) {
            ActionQueue::setEnabled(false);
            ActionQueue::setEnabled(true);
        }
    }
    for (std::thread& worker : workers)
        worker.join();
    ActionQueue::flush();
    ActionQueue::flush(); // a discard marked last runs out here
    ActionQueue::destroy();

    int applied = 0;
    for (int i = 0; i < kIds; ++i) {
        ASSERT_LE(gApplied[i].load(), 1) << "action " << i;
        ASSERT_LE(gSent[i].load(), gApplied[i].load()) << "action " << i;
        applied += gApplied[i].load();
    }
    EXPECT_EQ(gOverlaps.load(), 0);
    EXPECT_GT(applied, 0);
}
