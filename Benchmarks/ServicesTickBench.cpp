// One services tick of the game connect manager: 10,000 events posted, then
// delivered to 4 listeners, against the same event records pushed into a
// plain mutex-guarded vector and swap-drained to the same listeners.
#include "KivServices/GameConnectEvents.h"
#include "KivServices/GameConnectManager.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

namespace {

using namespace Kiv::Services;

constexpr int kEvents = 10000;
constexpr int kListeners = 4;

class CountingListener : public GameConnectListener {
public:
    // Both callbacks feed one counter, so the total does not depend on how the events split
    // between success and failure.
    void onCrossPlayPrivilegesSuccess() override { ++mCalls; }
    void onCrossPlayPrivilegesFailure() override { ++mCalls; }
    uint64_t mCalls = 0;
};

uint64_t totalCalls(const CountingListener* listeners)
{
    uint64_t calls = 0;
    for (int i = 0; i < kListeners; ++i)
        calls += listeners[i].mCalls;
    return calls;
}

void managerTick(GameConnectManager& manager)
{
    // The flag alternates with i: 0 reports false, 1 reports true, giving 5,000 of each per tick.
    for (int i = 0; i < kEvents; ++i)
        manager.reportCrossPlayPrivileges((i & 1) != 0);
    manager.dispatchEvents();
}

// The baseline: the same records and listener calls, a vector and a mutex.
struct PlainQueue {
    std::mutex mMutex;
    // Holds raw pointers that the queue owns from push_back until tick deletes them; the listeners
    // below are only borrowed.
    std::vector<GameConnectEvent*> mEvents;
    std::vector<GameConnectListener*> mListeners;

    void tick()
    {
        for (int i = 0; i < kEvents; ++i) {
            auto* event = new GameConnectEvent(kGameConnectCrossPlayPrivileges, i & 1);
            std::lock_guard<std::mutex> lock(mMutex);
            mEvents.push_back(event);
        }
        std::vector<GameConnectEvent*> taken;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Swapping with an empty vector keeps the lock short and lets delivery run unlocked.
            // The grown storage leaves with taken, so mEvents starts from no capacity on the next
            // tick.
            taken.swap(mEvents);
        }
        for (GameConnectEvent* event : taken) {
            for (GameConnectListener* listener : mListeners)
                event->deliver(*listener);
            // Deleted only after the last listener has seen it, since all of them share the one
            // record.
            delete event;
        }
    }
};

void BM_ServicesTickGameConnect(benchmark::State& state)
{
    // Declared before the manager, which is handed their addresses, so they are destroyed after
    // it.
    CountingListener listeners[kListeners];
    GameConnectManager manager;
    for (CountingListener& listener : listeners)
        manager.addListener(&listener);
    // Checked once: every event reached every listener.
    managerTick(manager);
    // One tick must add 10,000 x 4 = 40,000 calls. The test needs fresh counters, so it stands
    // before the timed loop, which goes on adding to them.
    if (totalCalls(listeners) != uint64_t(kEvents) * kListeners) {
        state.SkipWithError("the tick did not deliver every event to every listener");
        return;
    }
    for (auto _ : state)
        managerTick(manager);
    benchmark::DoNotOptimize(totalCalls(listeners));
    state.SetItemsProcessed(state.iterations() * kEvents);
}

void BM_ServicesTickPlainVectorBaseline(benchmark::State& state)
{
    CountingListener listeners[kListeners];
    PlainQueue queue;
    for (CountingListener& listener : listeners)
        queue.mListeners.push_back(&listener);
    queue.tick();
    if (totalCalls(listeners) != uint64_t(kEvents) * kListeners) {
        state.SkipWithError("the baseline did not deliver every event to every listener");
        return;
    }
    for (auto _ : state)
        queue.tick();
    benchmark::DoNotOptimize(totalCalls(listeners));
    state.SetItemsProcessed(state.iterations() * kEvents);
}

} // namespace

BENCHMARK(BM_ServicesTickGameConnect);
BENCHMARK(BM_ServicesTickPlainVectorBaseline);
