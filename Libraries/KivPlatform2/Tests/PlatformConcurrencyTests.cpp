// The runtime's shared state under threads: the node pool, and requests in
// flight on the kernel thread while the frame thread ticks and creates and
// removes endpoints (a removed endpoint stays alive while the kernel holds
// it; every request is delivered once).
#include "Libraries/KivPlatform2/Tests/PlatformFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

using namespace Kiv::Platform;
using Kiv::PlatformTesting::tickUntil;

TEST(PlatformPoolConcurrency, FourThreadsTakeAndReleaseNodes)
{
    PlatformPropertyPool pool;
    // The pool is a local of this test, so the one installed before is kept and put back at the
    // end, before this one is destroyed.
    PlatformPropertyPool* previous = PlatformPropertyPool::install(&pool);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pool, t] {
            std::vector<PlatformProperty*> held;
            for (int i = 0; i < 100000; ++i) {
                PlatformProperty* node = pool.take();
                ASSERT_NE(node, nullptr);
                PlatformProperty::setInt32(node, "i", i + t);
                held.push_back(node);
                // Nodes go back at every seventh turn, so each thread holds several at once and
                // the threads' takes and releases interleave.
                if (held.size() == 64 || i % 7 == 0) {
                    for (PlatformProperty* each : held)
                        pool.releaseTree(each);
                    held.clear();
                }
            }
            for (PlatformProperty* each : held)
                pool.releaseTree(each);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Holds only if every node came back exactly once, and is read after the joins, when no thread
    // touches the pool.
    EXPECT_EQ(pool.freeCount(), pool.allocatedCount());
    PlatformPropertyPool::install(previous);
}

class PlatformConcurrency : public Kiv::PlatformTesting::ScriptedPlatform {};

TEST_F(PlatformConcurrency, RequestsInFlightWhileEndpointsComeAndGo)
{
    mpKernel->setPollIntervalMs(1);
    std::map<uint32_t, int> delivered;
    std::vector<uint32_t> ids;
    for (int i = 0; i < 200; ++i) {
        // Five names are used in turn, so one removed earlier is created afresh when its turn
        // comes: temp_0 goes at i = 0 and returns at i = 5.
        const std::string name = "temp_" + std::to_string(i % 5);
        if (!hasEndpoint(name.c_str()))
            createEndpoint(name.c_str(), "json_rest").setString("url", "http://t.test/");
        // Serves success and error alike, because the test counts deliveries and not outcomes.
        const auto record = [&delivered](PlatformReply& reply) { ++delivered[reply.mRequestId]; };
        const uint32_t id = makeRequest(nullptr, "/r", name.c_str())
                                .setString("n", std::to_string(i))
                                .onComplete(PlatformDelegate::forReply(record))
                                .onError(PlatformDelegate::forReply(record))
                                .send();
        ASSERT_NE(id, 0u);
        ids.push_back(id);
        // The request has just been sent, so its endpoint loses its name while the reply is still
        // due.
        if (i % 3 == 0)
            removeEndpoint(name.c_str());
        tick();
    }
    // The map has one entry per distinct id, so the sizes match only if no id was given out twice.
    ASSERT_TRUE(tickUntil([&] { return delivered.size() == ids.size() && outstandingRequests() == 0; }, 20000));
    for (uint32_t id : ids)
        EXPECT_EQ(delivered[id], 1) << id;
}

} // namespace
