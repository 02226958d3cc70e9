// The runtime over a scripted kernel: the queue's order and start delays,
// request ids, cancellation, the delivery rules for delegates and hooks,
// endpoints, request handles and the pools, and shutdown.
#include "KivBase/Strings/BoundedCopy.h"
#include "KivPlatform2/Modules.h"
#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"
#include "Libraries/KivPlatform2/Tests/PlatformFixture.h"
#include "Testing/LogCapture.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Kiv::Platform;
using Kiv::PlatformTesting::describe;
using Kiv::PlatformTesting::Heard;
using Kiv::PlatformTesting::tickUntil;

class PlatformQueue : public Kiv::PlatformTesting::ScriptedPlatform {};

class PlatformQueueTimed : public Kiv::PlatformTesting::ScriptedPlatform {
protected:
    bool manualClock() const override { return true; }
};

TEST_F(PlatformQueueTimed, EqualDueTimesStartInQueuingOrderAndIdsCarryTheKernel)
{
    mpKernel->setHolding(true);
    std::vector<uint32_t> ids;
    for (const char* path : {"/a", "/b", "/c"})
        ids.push_back(makeRequest(nullptr, path, "game_api").send());
    EXPECT_EQ(ids[0], 0x00000001u);
    EXPECT_EQ(ids[1], 0x00000002u);
    ASSERT_TRUE(tickUntil([&] { return mpKernel->calls().size() == 3; }));
    const auto calls = mpKernel->calls();
    EXPECT_EQ(calls[0].mRequest.mUrl, "http://game.test/a");
    EXPECT_EQ(calls[1].mRequest.mUrl, "http://game.test/b");
    EXPECT_EQ(calls[2].mRequest.mUrl, "http://game.test/c");
    EXPECT_EQ(calls[0].mRequest.mRequestId, ids[0]);

    // A second kernel's ids carry its id (1) in the top four bits.
    auto* second = new Kiv::Testing::ScriptedPlatformKernel();
    ASSERT_TRUE(registerKernel(second));
    PlatformRequest* request = PlatformRequestPool::instance().take();
    request->mpProperties = takeProperty();
    Kiv::Base::strCopy(request->mEndpointName, PlatformRequest::kNameSize, "nowhere");
    Heard heard;
    request->mOnError = PlatformDelegate::forReply([&heard](PlatformReply& reply) { heard.add(describe(reply)); });
    const uint32_t secondId = second->queue().enqueue(request);
    EXPECT_EQ(secondId >> 28, 0x1u);
    EXPECT_EQ(secondId & 0x0FFFFFFFu, 4u);
    // Its endpoint does not exist: completed as KERNEL, -1, no text.
    ASSERT_TRUE(tickUntil([&] { return !heard.mLines.empty(); }));
    EXPECT_EQ(heard.mLines, (std::vector<std::string>{"2 -1 ''"}));
    mpKernel->finishHeld();
    ASSERT_TRUE(tickUntil([&] { return outstandingRequests() == 0; }));
}

TEST_F(PlatformQueueTimed, AStartDelayStartsAtTheFirstPollAfterIt)
{
    const uint32_t delayed = makeRequest(nullptr, "/late", "game_api").setStartDelay(5).send();
    const uint32_t now = makeRequest(nullptr, "/now", "game_api").send();
    ASSERT_TRUE(tickUntil([&] { return mpKernel->calls().size() == 1; }));
    EXPECT_EQ(mpKernel->calls()[0].mRequest.mRequestId, now);
    mClock->setTicks(4'900'000'000ull);
    const uint32_t polls = mpKernel->processCount();
    ASSERT_TRUE(tickUntil([&] { return mpKernel->processCount() > polls + 2; }));
    EXPECT_EQ(mpKernel->calls().size(), 1u);
    mClock->setTicks(5'000'000'000ull);
    ASSERT_TRUE(tickUntil([&] { return mpKernel->calls().size() == 2; }));
    EXPECT_EQ(mpKernel->calls()[1].mRequest.mRequestId, delayed);
    EXPECT_GE(mpKernel->calls()[1].mStartedAt, 5.0);
    ASSERT_TRUE(tickUntil([&] { return outstandingRequests() == 0; }));
}

TEST_F(PlatformQueue, DeliveryRunsDelegatesThenOneHook)
{
    struct Case {
        const char* name;
        bool failing;
        bool moduleHook;
        bool cancel;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"success", false, false, false, {"complete 0 0 ''", "completion hook"}},
        {"failure, module hook", true, true, false, {"error 2 500 'boom'", "module hook 500"}},
        {"failure, global hook", true, false, false, {"error 2 500 'boom'", "global hook 500"}},
        {"cancelled", false, false, true, {"error 1 -1 'cancelled'", "global hook -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard;
        auto* module = new MultiplayerModule();
        if (c.moduleHook)
            module->setErrorHook(PlatformDelegate::forReply(
                [&heard](PlatformReply& reply) { heard.add("module hook " + std::to_string(reply.errorCode())); }));
        setErrorHook(PlatformDelegate::forReply(
            [&heard](PlatformReply& reply) { heard.add("global hook " + std::to_string(reply.errorCode())); }));
        setCompletionHook(PlatformDelegate::forCompletion(
            [&heard](PlatformRequest&, PlatformReply&, const double* duration, const double* runTime) {
                EXPECT_GE(*duration, 0.0);
                EXPECT_GE(*runTime, 0.0);
                heard.add("completion hook");
            }));
        mpKernel->setAnswer(c.failing ? 500 : 200, c.failing ? "boom" : "");
        mpKernel->setHolding(c.cancel);
        const uint32_t id =
            makeRequest(module, "/x", "game_api")
                .onComplete(PlatformDelegate::forReply(
                    [&heard](PlatformReply& reply) { heard.add("complete " + describe(reply)); }))
                .onError(PlatformDelegate::forReply(
                    [&heard](PlatformReply& reply) { heard.add("error " + describe(reply)); }))
                .send();
        ASSERT_NE(id, 0u);
        if (c.cancel) {
            ASSERT_TRUE(tickUntil([&] { return !mpKernel->calls().empty(); }));
            EXPECT_TRUE(mpKernel->queue().cancel(id, false));
        }
        ASSERT_TRUE(tickUntil([&] { return heard.mLines.size() >= 2; }));
        tickUntil([] { return false; }, 50); // nothing more arrives
        EXPECT_EQ(heard.mLines, c.expected);
        TearDown();
        SetUp();
    }
}

TEST_F(PlatformQueue, EveryRequestIsDeliveredExactlyOnce)
{
    std::map<uint32_t, int> delivered;
    mpKernel->setAnswer(200, "{}");
    std::vector<uint32_t> ids;
    for (int i = 0; i < 60; ++i) {
        if (i % 3 == 1)
            mpKernel->setAnswer(404, "missing");
        else
            mpKernel->setAnswer(200, "{}");
        const uint32_t id =
            makeRequest(nullptr, "/n", "game_api")
                .onComplete(PlatformDelegate::forReply([&delivered](PlatformReply& r) { ++delivered[r.mRequestId]; }))
                .onError(PlatformDelegate::forReply([&delivered](PlatformReply& r) { ++delivered[r.mRequestId]; }))
                .send();
        ids.push_back(id);
    }
    ASSERT_TRUE(tickUntil([&] { return delivered.size() == ids.size() && outstandingRequests() == 0; }));
    tickUntil([] { return false; }, 50);
    for (uint32_t id : ids)
        EXPECT_EQ(delivered[id], 1) << id;
}

TEST_F(PlatformQueue, EndpointsAndRequestHandles)
{
    // A second "game_api": requests go to the first; removal takes the first.
    createEndpoint("game_api", "json_rest").setString("url", "http://second.test/");
    EXPECT_EQ(endpointCount(), 2u);
    EXPECT_TRUE(createEndpoint("x", "rest").empty());
    EXPECT_TRUE(createEndpoint("x", "rest").setString("url", "u").setTimeout(3).empty());
    makeRequest(nullptr, "/first", "game_api").send();
    ASSERT_TRUE(tickUntil([&] { return mpKernel->calls().size() == 1; }));
    EXPECT_EQ(mpKernel->calls()[0].mRequest.mUrl, "http://game.test/first");
    EXPECT_TRUE(removeEndpoint("game_api"));
    makeRequest(nullptr, "/second", "game_api").send();
    ASSERT_TRUE(tickUntil([&] { return mpKernel->calls().size() == 2; }));
    EXPECT_EQ(mpKernel->calls()[1].mRequest.mUrl, "http://second.test/second");

    // Unknown endpoints give empty handles whose setters and send do nothing.
    PlatformRequestHandle none = makeRequest(nullptr, "/x", "missing");
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.setString("a", "b").setInt("c", 1).send(), 0u);
    EXPECT_TRUE(makeRequest(nullptr, "/x", "").empty());
    EXPECT_TRUE(makeRequest(nullptr, "/x", nullptr).empty());

    // A handle moved and released without send returns its request; the
    // handle it came from releases nothing.
    ASSERT_TRUE(tickUntil([] { return outstandingRequests() == 0; }));
    const uint32_t freeBefore = PlatformRequestPool::instance().freeCount();
    {
        // A request built and dropped unsent goes back to the pool too.
        PlatformRequestHandle unsent = makeRequest(nullptr, "/dropped", "game_api");
        unsent.setString("a", "b");
    }
    EXPECT_EQ(PlatformRequestPool::instance().freeCount(), freeBefore);
    {
        PlatformRequestHandle source = makeRequest(nullptr, "/kept", "game_api");
        EXPECT_EQ(PlatformRequestPool::instance().freeCount(), freeBefore - 1);
        PlatformRequestHandle moved(std::move(source));
        EXPECT_TRUE(source.empty());
        source.release();
        EXPECT_EQ(PlatformRequestPool::instance().freeCount(), freeBefore - 1);
        moved.release();
        EXPECT_EQ(PlatformRequestPool::instance().freeCount(), freeBefore);
    }
    EXPECT_EQ(PlatformRequestPool::instance().freeCount(), freeBefore);
}

TEST_F(PlatformQueue, UrlsAndHeaderLinesAsTheConnectionFormsThem)
{
    createEndpoint("plain", "json_rest").setString("url", "http://plain.test").setString("header:A", "1");
    struct Row {
        const char* endpoint;
        const char* path;
        const char* url;
    };
    const Row rows[] = {
        {"game_api", "/auth/<nope>/x", "http://game.test/auth/<nope>/x"},
        {"game_api", "/open/<unclosed", "http://game.test/open/<unclosed"},
        {"plain", "/p", "http://plain.test/p"},
        {"plain", "p", "http://plain.testp"},
        {"game_api", "https://full.test/a", "https://full.test/a"},
    };
    for (const Row& row : rows) {
        const size_t before = mpKernel->calls().size();
        makeRequest(nullptr, row.path, row.endpoint).send();
        ASSERT_TRUE(tickUntil([&] { return mpKernel->calls().size() == before + 1; }));
        EXPECT_EQ(mpKernel->calls().back().mRequest.mUrl, row.url);
    }
    // Endpoint lines come before the request's, in member order; the
    // default timeout is 90 s, the endpoint's when it has one of 1 s or more.
    makeRequest(nullptr, "/h", "plain").setString("header:B", "2").setString("header:C", "3").send();
    ASSERT_TRUE(tickUntil([&] { return mpKernel->calls().size() == 6; }));
    EXPECT_EQ(mpKernel->calls().back().mRequest.mHeaderLines, (std::vector<std::string>{"A: 1", "B: 2", "C: 3"}));
    EXPECT_EQ(mpKernel->calls().back().mRequest.mTimeoutSeconds, 90u);
    findEndpoint("plain").setTimeout(30);
    makeRequest(nullptr, "/t", "plain").send();
    ASSERT_TRUE(tickUntil([&] { return mpKernel->calls().size() == 7; }));
    EXPECT_EQ(mpKernel->calls().back().mRequest.mTimeoutSeconds, 30u);
    findEndpoint("plain").setTimeout(0);
    makeRequest(nullptr, "/t", "plain").send();
    ASSERT_TRUE(tickUntil([&] { return mpKernel->calls().size() == 8; }));
    EXPECT_EQ(mpKernel->calls().back().mRequest.mTimeoutSeconds, 90u);
    ASSERT_TRUE(tickUntil([] { return outstandingRequests() == 0; }));
}

TEST_F(PlatformQueueTimed, ARequestWhoseEndpointWentIsAKernelFailure)
{
    createEndpoint("short_lived", "json_rest").setString("url", "http://gone.test/");
    Heard heard;
    makeRequest(nullptr, "/x", "short_lived")
        .setStartDelay(1)
        .onError(PlatformDelegate::forReply([&heard](PlatformReply& reply) { heard.add(describe(reply)); }))
        .send();
    EXPECT_TRUE(removeEndpoint("short_lived"));
    EXPECT_FALSE(hasEndpoint("short_lived"));
    mClock->setTicks(2'000'000'000ull);
    ASSERT_TRUE(tickUntil([&] { return !heard.mLines.empty(); }));
    EXPECT_EQ(heard.mLines, (std::vector<std::string>{"2 -1 ''"}));
    EXPECT_TRUE(mpKernel->calls().empty());
}

TEST_F(PlatformQueue, AReferenceKeepsARemovedEndpointAlive)
{
    PlatformEndpointRef held = findEndpoint("game_api");
    ASSERT_FALSE(held.empty());
    EXPECT_TRUE(removeEndpoint("game_api"));
    EXPECT_FALSE(hasEndpoint("game_api"));
    // Still usable through the reference (ASan: not freed).
    held.setString("url", "http://still.test/");
    Kiv::Base::String url;
    EXPECT_TRUE(held.getString("url", url));
    EXPECT_EQ(url, "http://still.test/");
}

TEST_F(PlatformQueue, PlatformErrorsFromReplies)
{
    struct Case {
        const char* description;
        const char* message;
        const char* code;
    };
    const Case cases[] = {
        {R"({"error": {"message": "m", "code": "c"}})", "m", "c"},
        {R"({"message": "only"})", "only", ""},
        {R"({"message": "top", "code": "t"})", "top", "t"},
        {"not json", "not json", ""},
        {R"({"error": "text"})", R"({"error": "text"})", ""},
        {"", "", ""},
    };
    PlatformPropertyPool* pool = PlatformPropertyPool::current();
    for (const Case& c : cases) {
        PlatformReply reply;
        reply.mpRoot = pool->take();
        PlatformProperty::setString(reply.mpRoot, "url", "http://u/");
        reply.setFailure(kStatusKernel, 404, c.description);
        const PlatformError error = PlatformError::fromReply(reply);
        EXPECT_EQ(error.mMessage, c.message) << c.description;
        EXPECT_EQ(error.mCode, c.code) << c.description;
        EXPECT_EQ(error.mErrorCode, 404);
        EXPECT_EQ(error.mUrl, "http://u/");
        const PlatformError bad = PlatformError::badData(reply);
        EXPECT_EQ(bad.mErrorCode, -1);
        EXPECT_EQ(bad.mMessage, "Bad Data");
        EXPECT_EQ(bad.mCode, "bad_data");
        pool->releaseTree(reply.mpRoot);
    }
}

TEST(PlatformLifecycle, SetUpOnceModulesByNameAndShutdownBounded)
{
    EXPECT_FALSE(isUp());
    {
        Kiv::Testing::LogCapture log;
        MultiplayerModule early; // no platform: not registered, kept by its maker
        EXPECT_FALSE(early.isRegistered());
        EXPECT_TRUE(log.contains("PlatformModule_Multiplayer"));
    }
    EXPECT_FALSE(registerConnection(new JsonRestConnection()));
    ASSERT_TRUE(init());
    EXPECT_FALSE(init());
    // A connection without its kernel is refused.
    EXPECT_FALSE(registerConnection(new JsonRestConnection()));
    auto* kernel = new Kiv::Testing::ScriptedPlatformKernel();
    ASSERT_TRUE(registerKernel(kernel));
    ASSERT_TRUE(registerConnection(new JsonRestConnection()));
    ASSERT_TRUE(PlayFab::registerModule("A1B2C", ""));
    new MultiplayerModule();
    EXPECT_TRUE(hasMultiplayerModule());
    EXPECT_EQ(static_cast<PlatformModule_PlayFab*>(findModule("PlatformModule_PlayFab"))->titleId(), "A1B2C");
    EXPECT_EQ(findModule("PlatformModule_Missing"), nullptr);

    // Two requests that never finish: shutdown gives up after about 2-3 s.
    createEndpoint("game_api", "json_rest").setString("url", "http://game.test/");
    kernel->setHolding(true);
    makeRequest(nullptr, "/a", "game_api").send();
    makeRequest(nullptr, "/b", "game_api").send();
    Kiv::Testing::LogCapture log;
    uint64_t before = 0;
    Kiv::Base::highResTicks(before);
    shutdown();
    uint64_t after = 0;
    Kiv::Base::highResTicks(after);
    const double seconds = Kiv::Base::ticksToSeconds(after - before);
    EXPECT_GE(seconds, 1.9);
    EXPECT_LT(seconds, 3.6);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "Shutting down platform with 2 outstanding requests"), 1u);
    EXPECT_FALSE(isUp());
    EXPECT_TRUE(modules().empty());
    EXPECT_EQ(PlatformPropertyPool::current(), nullptr);
}

} // namespace
