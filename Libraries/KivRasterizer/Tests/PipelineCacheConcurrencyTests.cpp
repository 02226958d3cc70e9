// Pipeline states requested in the background while the cache grows: each
// completion, arriving on another thread, must land in its own key's entry.
// A creator of its own stands in for the device, so no GPU is involved.
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/StateCaches.h"
#include "Platform/Metal/MTLRenderPipeline.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Platform::MTLRenderPipelineDescriptor;
using Kiv::Platform::MTLRenderPipelineState;

// Completes every request on its own thread with a token naming the request.
class ThreadedCreator : public PipelineCreator {
public:
    explicit ThreadedCreator(uint32_t count) : mTokens(count)
    {
        // The tokens are filled before the thread starts, since run() reads them without holding
        // mMutex.
        for (uint32_t i = 0; i < count; ++i)
            mTokens[i] = std::make_shared<uint32_t>(i);
        mWorker = std::thread([this] { run(); });
    }
    // Joining waits for the worker to drain the queue, because run() returns only when the queue
    // is empty. Requests still pending complete, callbacks included, before the tokens go.
    ~ThreadedCreator() override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mbStop = true;
        }
        mWake.notify_all();
        mWorker.join();
    }
    std::shared_ptr<MTLRenderPipelineState> createNow(const MTLRenderPipelineDescriptor& descriptor,
                                                      std::string&) override
    {
        return token(std::stoul(descriptor.label));
    }
    void createLater(const MTLRenderPipelineDescriptor& descriptor, Done done) override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mQueue.push_back({uint32_t(std::stoul(descriptor.label)), std::move(done)});
        }
        mWake.notify_all();
    }
    // A state pointer that is only ever compared, owned by the token.
    std::shared_ptr<MTLRenderPipelineState> token(uint32_t index)
    {
        // Aliasing constructor: the result shares ownership of the integer but carries its address
        // under another type. Two calls with one index give equal pointers, which the test's
        // comparison needs.
        return std::shared_ptr<MTLRenderPipelineState>(mTokens[index],
                                                      reinterpret_cast<MTLRenderPipelineState*>(mTokens[index].get()));
    }
    void waitDone(size_t count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The limit of 30 seconds keeps a lost completion from hanging the run; the checks that
        // follow then work with whatever has arrived.
        mWake.wait_for(lock, std::chrono::seconds(30), [&] { return mDone >= count; });
    }

private:
    struct Request {
        uint32_t mIndex;
        Done mDone;
    };
    void run()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        while (true) {
            mWake.wait(lock, [this] { return mbStop || !mQueue.empty(); });
            if (mQueue.empty())
                return;
            Request request = std::move(mQueue.front());
            mQueue.pop_front();
            // The callback runs unlocked, so createLater can queue more requests meanwhile instead
            // of blocking on mMutex.
            lock.unlock();
            request.mDone(token(request.mIndex), std::string());
            lock.lock();
            // Counted after the callback has returned, so waitDone does not count a completion
            // still being stored. One condition variable serves both the worker and the waiter,
            // hence notify_all.
            ++mDone;
            mWake.notify_all();
        }
    }

    std::vector<std::shared_ptr<uint32_t>> mTokens;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Request> mQueue;
    size_t mDone = 0;
    bool mbStop = false;
    std::thread mWorker;
};

// The index fills the first four bytes and the rest are zero, so each index gives a distinct key.
void keyOf(uint32_t index, uint8_t* key)
{
    std::memset(key, 0, kPipelineKeyBytes);
    std::memcpy(key, &index, sizeof index);
}

TEST(PipelineCacheConcurrency, BackgroundBuildsLandInTheirOwnEntries)
{
    constexpr uint32_t kCount = 1000;
    const BackendTable saved = gBackendTable;
    gBackendTable = {};
    bindBackend(kBackendMetal);
    emptyStateCaches();
    {
        ThreadedCreator creator(kCount);
        setPipelineCreator(&creator);
        Backend::pushAsyncPipelineCreation(1);
        uint8_t key[kPipelineKeyBytes];
        for (uint32_t i = 0; i < kCount; ++i) {
            keyOf(i, key);
            const auto build = [i] {
                MTLRenderPipelineDescriptor descriptor;
                descriptor.setLabel(std::to_string(i));
                return descriptor;
            };
            EXPECT_EQ(findPipelineState(key, build), nullptr) << i;
            // Earlier keys looked up again while later ones grow the cache
            // and completions arrive.
            keyOf(i / 2, key);
            // The build is labelled i though the key is i / 2: at i = 7, key 3 is asked for with
            // label 7. A second build stored for key 3 would leave token 7 there, and the last
            // loop would see it.
            findPipelineState(key, build);
        }
        creator.waitDone(kCount);
        Backend::popAsyncPipelineCreation();
        for (uint32_t i = 0; i < kCount; ++i) {
            keyOf(i, key);
            const auto unexpected = [] {
                ADD_FAILURE() << "built again";
                return MTLRenderPipelineDescriptor();
            };
            EXPECT_EQ(findPipelineState(key, unexpected), creator.token(i)) << i;
        }
        EXPECT_EQ(pipelineCache().entryCount(), kCount);
        // The creator is detached and the cached states dropped while it is still alive; it is
        // destroyed at the end of this block, before the saved table returns.
        setPipelineCreator(nullptr);
        emptyStateCaches();
    }
    gBackendTable = saved;
}

} // namespace
