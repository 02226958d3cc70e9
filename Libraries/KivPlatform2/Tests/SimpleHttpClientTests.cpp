// The simple HTTP client against the in-process backend on loopback, started
// and stopped with each case.
#include "KivPlatform2/SimpleHttpClient.h"
#include "Testing/LogCapture.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Testing/TestCertificates.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Kiv::Platform::PlatformDelegate;
using Kiv::Platform::SimpleHttpRequest;
using Kiv::Platform::SimpleHttpResult;
namespace Client = Kiv::Platform::SimpleHttpClient;

// What a request's callback saw.
struct Heard {
    // The starting code of -1 means that no callback has run. It can't be 0, because 0 is what a
    // transfer without a handle reports.
    int calls = 0;
    int64_t code = -1;
    std::string body;
    uint32_t id = 0;
};

// The delegate keeps the bare pointer, so the Heard must stay alive for as long as a poll may
// still run the callback.
PlatformDelegate hearing(Heard* heard)
{
    return PlatformDelegate::forResult([heard](SimpleHttpResult& result) {
        ++heard->calls;
        heard->code = result.mCode;
        // The body is copied by its length and not as a C string, since the failure texts end in a
        // zero byte that must be kept.
        heard->body.assign(reinterpret_cast<const char*>(result.mBody.data()), result.mBody.count());
        heard->id = result.mId;
    });
}

// The options a transfer's set-up gave, last value of each.
struct Options {
    std::map<int32_t, int64_t> values;
    // The recorder takes a plain function and a context pointer, so this is static and finds its
    // object through the context.
    static void record(void* context, int32_t option, int64_t value)
    {
        static_cast<Options*>(context)->values[option] = value;
    }
    bool has(CURLoption option) const { return values.count(int32_t(option)) != 0; }
    // Throws when the option was never given, so ask has() first.
    int64_t of(CURLoption option) const { return values.at(int32_t(option)); }
};

// Runs one backend and one client per case. The client moves only when polled, so each case
// decides when a request goes from pending to active and when its callback runs.
class SimpleHttp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The certificate files must exist before the backend is pointed at them. The later
        // TestCertificates objects only name files in the same directory.
        ASSERT_TRUE(Kiv::Testing::TestCertificates(mDir).make());
        mBackend.setTlsFiles(Kiv::Testing::TestCertificates(mDir).serverCertificate(),
                             Kiv::Testing::TestCertificates(mDir).serverKey());
        mBackend.addPage("/page", "hello");
        // Answers with what arrived, so the reply itself proves that method, header and body got
        // through. The 201 shows that the status is passed on and not assumed to be 200.
        mBackend.addRoute("POST", "/echo", [](const Kiv::Backend::Exchange& exchange, Kiv::Backend::Answer& answer) {
            answer.mStatus = 201;
            answer.mBody = exchange.mMethod + " " + exchange.header("X-Test") + " " + exchange.mBody;
        });
        mBackend.addRoute("DELETE", "/echo", [](const Kiv::Backend::Exchange& exchange, Kiv::Backend::Answer& answer) {
            answer.mBody = exchange.mMethod;
        });
        mBackend.addPage("/missing-page", "gone");
        Kiv::Backend::Fault missing;
        missing.mStatus = 404;
        mBackend.setFault("/missing-page", missing);
        ASSERT_TRUE(mBackend.start());
        // create() refuses while a client exists, so this also checks that the case before cleaned
        // up.
        ASSERT_TRUE(Client::create());
    }
    void TearDown() override
    {
        // The client goes first: it ends the transfers that still use the backend. The recorder
        // and the handle maker outlast a client, so they are cleared here even when a case stopped
        // early.
        Client::destroy();
        Client::setOptionRecorder(nullptr, nullptr);
        Client::setEasyHandleMaker(nullptr);
        mBackend.stop();
    }

    // Polls until the callback ran or the time is up.
    static void pollUntil(const Heard& heard, int milliseconds = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (heard.calls == 0 && std::chrono::steady_clock::now() < end) {
            Client::poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Polls until no transfer is active.
    static void pollUntilIdle(int milliseconds = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // Pending counts as well, because a request just sent is not active until the next poll.
        // With the active count alone the loop would end before the transfer had begun.
        while ((Client::counts().mActive || Client::counts().mPending) && std::chrono::steady_clock::now() < end) {
            Client::poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Sends one GET and waits for it. The request is destroyed on return, so after a time-out here
    // no late callback can write to a Heard that is gone.
    Heard get(const std::string& url, float seconds = 10.0f, float connectSeconds = 5.0f)
    {
        SimpleHttpRequest request;
        request.setUrl(url.c_str());
        request.setLimits(seconds, connectSeconds);
        Heard heard;
        // ASSERT_TRUE can't be used here, because it needs a function that returns nothing.
        EXPECT_TRUE(request.send(hearing(&heard)));
        pollUntil(heard);
        return heard;
    }
    // Builds the body a failed transfer delivers: libcurl's text for the code, the URL in
    // brackets, and one zero byte that counts towards the length.
    static std::string failureText(CURLcode code, const std::string& url)
    {
        return std::string(curl_easy_strerror(code)) + " (" + url + ")" + std::string(1, '\0');
    }

    // Declared before the backend and so destroyed after it, which keeps the certificate files in
    // place for the backend's whole life.
    Kiv::Testing::TempDir mDir;
    Kiv::Backend::FakeBackend mBackend;
};

TEST_F(SimpleHttp, AnswersReachTheCallbackWithStatusAndBody)
{
    const Heard page = get(mBackend.url("/page"));
    EXPECT_EQ(page.calls, 1);
    EXPECT_EQ(page.code, 200);
    EXPECT_EQ(page.body, "hello");
    EXPECT_NE(page.id, 0u);
    // An HTTP error is an answer like any other.
    const Heard missing = get(mBackend.url("/missing-page"));
    EXPECT_EQ(missing.code, 404);
    EXPECT_EQ(missing.body, "gone");
    EXPECT_EQ(Client::counts().mLiveIds, 0u);
    EXPECT_EQ(Client::counts().mFree, 1u) << "one record, recycled";
}

TEST_F(SimpleHttp, MethodsBodiesAndHeaderLinesReachTheServer)
{
    struct Row {
        uint32_t method;
        const char* path;
        int64_t code;
        const char* body;
    };
    // Each row sends the same body and header line. Only the POST answer contains the body; for
    // the others the logged header shows that the line was sent.
    const Row rows[] = {
        {SimpleHttpRequest::kPost, "/echo", 201, "POST yes payload"},
        {SimpleHttpRequest::kDelete, "/echo", 200, "DELETE"},
        {SimpleHttpRequest::kGet, "/page", 200, "hello"},
        // Any other value sets no method: libcurl's GET.
        {7, "/page", 200, "hello"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        // The log is emptied for each row, so the size of 1 below means one request for this row
        // and not a running total.
        mBackend.clearLog();
        SimpleHttpRequest request;
        request.setUrl(mBackend.url(row.path).c_str());
        request.setMethod(row.method);
        request.setBody("payload");
        request.addHeaderLine("X-Test: yes");
        Heard heard;
        ASSERT_TRUE(request.send(hearing(&heard)));
        pollUntil(heard);
        EXPECT_EQ(heard.code, row.code);
        EXPECT_EQ(heard.body, row.body);
        const std::vector<std::string> log = mBackend.requestLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("\"X-Test\":\"yes\""), std::string::npos) << log[0];
    }
}

TEST_F(SimpleHttp, SendingIsRefusedWithoutAUrlAndASecondTimeWithoutReset)
{
    SimpleHttpRequest empty;
    Heard none;
    EXPECT_FALSE(empty.send(hearing(&none)));
    // A null URL is accepted by the setter and counts as none; the refusal comes from send().
    empty.setUrl(nullptr);
    EXPECT_FALSE(empty.send(hearing(&none)));
    EXPECT_EQ(empty.id(), 0u);
    EXPECT_EQ(Client::counts().mPending, 0u);
    EXPECT_EQ(Client::counts().mLiveIds, 0u);

    SimpleHttpRequest request;
    request.setUrl(mBackend.url("/page").c_str());
    Heard first;
    ASSERT_TRUE(request.send(hearing(&first)));
    const uint32_t id = request.id();
    Heard second;
    // The refused send must leave the first one alone: the id stays, one request is pending, and
    // the first callback is the one that runs.
    EXPECT_FALSE(request.send(hearing(&second)));
    EXPECT_EQ(request.id(), id);
    EXPECT_EQ(Client::counts().mPending, 1u);
    pollUntil(first);
    // Goes on until nothing is left to run, so a second transfer started by mistake would have had
    // time to reach its callback.
    pollUntilIdle();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    // After a reset the same object goes again, under a new id.
    request.reset();
    request.setUrl(mBackend.url("/page").c_str());
    ASSERT_TRUE(request.send(hearing(&second)));
    EXPECT_NE(request.id(), id);
    pollUntil(second);
    EXPECT_EQ(second.code, 200);
    // Nothing reached the server for the empty requests.
    EXPECT_EQ(mBackend.requestLog().size(), 2u);
}

TEST_F(SimpleHttp, AResetOrDestroyedRequestHearsNothingAndItsRecordComesBack)
{
    // The delay keeps the transfer running while its request is given up.
    mBackend.addSlowPage("/slow", "late", 300);
    for (const bool destroyIt : {false, true}) {
        SCOPED_TRACE(destroyIt ? "destroyed" : "reset");
        auto request = std::make_unique<SimpleHttpRequest>();
        request->setUrl(mBackend.url("/slow").c_str());
        Heard heard;
        ASSERT_TRUE(request->send(hearing(&heard)));
        // A single poll starts the transfer but can't finish it, as the page takes 300 ms.
        Client::poll();
        EXPECT_EQ(Client::counts().mActive, 1u);
        // The dot calls the smart pointer's reset, which destroys the request. The arrow calls the
        // request's own reset, which keeps the object.
        if (destroyIt)
            request.reset();
        else
            request->reset();
        // The id dies at once while the transfer goes on. That is how the end of the transfer
        // finds nobody to call.
        EXPECT_EQ(Client::counts().mLiveIds, 0u);
        EXPECT_EQ(Client::counts().mActive, 1u) << "the transfer runs to its end";
        pollUntilIdle();
        EXPECT_EQ(heard.calls, 0);
        EXPECT_EQ(Client::counts().mActive, 0u);
        // Still 1 in the second round: the record of the first round was used again and not joined
        // by another.
        EXPECT_EQ(Client::counts().mFree, 1u);
    }
}

TEST_F(SimpleHttp, FailedTransfersGiveLibcurlsCodeAndTextWithTheUrl)
{
    // Three faulty answers: a body cut short, one of 17 MiB (17825792 bytes), and one of exactly
    // the greatest size the client accepts.
    Kiv::Backend::Fault cut;
    cut.mbTruncated = true;
    mBackend.setFault("/cut", cut);
    Kiv::Backend::Fault oversize;
    oversize.mOversizeBytes = 17ull * 1024 * 1024;
    mBackend.setFault("/oversize", oversize);
    Kiv::Backend::Fault bound;
    bound.mOversizeBytes = Client::kMaxReceivedBytes;
    mBackend.setFault("/bound", bound);

    // The body stops at the bound: exactly that much is still a reply.
    const Heard atBound = get(mBackend.url("/bound"));
    EXPECT_EQ(atBound.code, 200);
    EXPECT_EQ(atBound.body.size(), size_t(Client::kMaxReceivedBytes));

    // A backend that was started and stopped gives a port that was in use a moment ago and has no
    // listener now, so the connection is refused.
    Kiv::Backend::FakeBackend closed;
    ASSERT_TRUE(closed.start());
    const std::string closedUrl = closed.url("/page");
    closed.stop();

    struct Row {
        const char* name;
        std::string url;
        CURLcode code;
    };
    // On failure the code field holds libcurl's code in place of an HTTP status. CURLE_WRITE_ERROR
    // is what libcurl reports when its write callback does not take all the data, which is how the
    // bound ends a transfer.
    const Row rows[] = {
        {"a closed port", closedUrl, CURLE_COULDNT_CONNECT},
        {"a body cut short", mBackend.url("/cut"), CURLE_PARTIAL_FILE},
        {"a body past the bound", mBackend.url("/oversize"), CURLE_WRITE_ERROR},
        {"a scheme other than HTTP", "file://" + mDir.file("ca.pem"), CURLE_UNSUPPORTED_PROTOCOL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Heard heard = get(row.url);
        EXPECT_EQ(heard.calls, 1);
        EXPECT_EQ(heard.code, int64_t(row.code));
        EXPECT_EQ(heard.body, failureText(row.code, row.url));
    }
    EXPECT_EQ(Client::counts().mLiveIds, 0u);
}

TEST_F(SimpleHttp, APageSlowerThanTheLimitEndsWithATimeOut)
{
    // Twelve seconds lies past the 10 s limit but within the 20 s that pollUntil waits, so it is
    // the transfer's own limit that ends it.
    mBackend.addSlowPage("/twelve", "late", 12000);
    const auto begin = std::chrono::steady_clock::now();
    const Heard heard = get(mBackend.url("/twelve"), 10.0f, 5.0f);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_EQ(heard.code, int64_t(CURLE_OPERATION_TIMEDOUT));
    EXPECT_EQ(heard.body, failureText(CURLE_OPERATION_TIMEDOUT, mBackend.url("/twelve")));
    // The lower bound shows that the 5 s connect limit did not end the transfer. The upper one is
    // below 12 s, so a late page can't pass for a time-out.
    EXPECT_GE(seconds, 9.5);
    EXPECT_LT(seconds, 11.5);
}

TEST_F(SimpleHttp, LimitsBecomeWholeMillisecondsOfTheTransfer)
{
    struct Row {
        const char* name;
        bool set;
        float seconds;
        float connectSeconds;
        // The two expected values are in milliseconds, and -1 stands for an option that was never
        // passed to libcurl, not for a value of -1.
        int64_t timeout; // -1: not given
        int64_t connectTimeout;
    };
    // Fractions are cut, not rounded: 2.0009 s is 2000.9 ms and becomes 2000, and 0.2507 s becomes
    // 250. Without setLimits a request has 10 s in all and 1 s to connect.
    const Row rows[] = {
        {"10 and 5 s", true, 10.0f, 5.0f, 10000, 5000},
        {"a new request", false, 0.0f, 0.0f, 10000, 1000},
        {"parts of a millisecond are cut", true, 2.0009f, 0.2507f, 2000, 250},
        {"0 is no limit", true, 0.0f, 0.0f, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new map for each row, so that an option seen in an earlier row can't hide that it is
        // missing in this one.
        Options options;
        Client::setOptionRecorder(&Options::record, &options);
        SimpleHttpRequest request;
        request.setUrl(mBackend.url("/page").c_str());
        if (row.set)
            request.setLimits(row.seconds, row.connectSeconds);
        Heard heard;
        ASSERT_TRUE(request.send(hearing(&heard)));
        pollUntil(heard);
        EXPECT_EQ(heard.code, 200);
        EXPECT_EQ(options.has(CURLOPT_TIMEOUT_MS) ? options.of(CURLOPT_TIMEOUT_MS) : -1, row.timeout);
        EXPECT_EQ(options.has(CURLOPT_CONNECTTIMEOUT_MS) ? options.of(CURLOPT_CONNECTTIMEOUT_MS) : -1,
                  row.connectTimeout);
        // Names stay cached for the process; no signals.
        ASSERT_TRUE(options.has(CURLOPT_DNS_CACHE_TIMEOUT));
        EXPECT_EQ(options.of(CURLOPT_DNS_CACHE_TIMEOUT), -1);
        EXPECT_TRUE(options.has(CURLOPT_NOSIGNAL));
        // Cleared before options goes out of scope, since the recorder holds its address.
        Client::setOptionRecorder(nullptr, nullptr);
    }
}

TEST_F(SimpleHttp, NoEasyHandleGivesCodeZeroAndLeavesNoLiveId)
{
    // Acts as a libcurl that can't create a handle.
    Client::setEasyHandleMaker([]() -> void* { return nullptr; });
    SimpleHttpRequest request;
    request.setUrl(mBackend.url("/page").c_str());
    Heard heard;
    // Sending still succeeds, because the handle is only made when a poll starts the transfer. The
    // failure therefore arrives through the callback.
    ASSERT_TRUE(request.send(hearing(&heard)));
    EXPECT_EQ(Client::counts().mLiveIds, 1u);
    Client::poll();
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.code, 0);
    EXPECT_EQ(heard.body, "");
    // The result carries the id that send() gave out, so a callback can tell which request ended
    // even in this case.
    EXPECT_EQ(heard.id, request.id());
    const Client::Counts counts = Client::counts();
    EXPECT_EQ(counts.mLiveIds, 0u);
    EXPECT_EQ(counts.mPending, 0u);
    EXPECT_EQ(counts.mFree, 1u);
    EXPECT_TRUE(mBackend.requestLog().empty());
}

TEST_F(SimpleHttp, HttpsTrustsTheNamedAuthority)
{
    const Kiv::Testing::TestCertificates certificates(mDir);
    struct Row {
        const char* name;
        std::string caFile;
        int64_t code;
    };
    const Row rows[] = {
        {"the test authority", certificates.caFile(), 200},
        {"another authority", certificates.otherCaFile(), CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The client already exists from SetUp, so the variable has to be read for each transfer
        // and not once at creation. The scope puts the old value back before the next row.
        Kiv::Testing::ScopedEnv env("KIV_CA_FILE", row.caFile.c_str());
        EXPECT_EQ(get(mBackend.httpsUrl("/page")).code, row.code);
    }
}

TEST_F(SimpleHttp, AHeaderLineWithALineBreakIsRefused)
{
    // The third line needs its length of 11 spelled out, as the string would otherwise end at the
    // zero byte and lose the b.
    const std::string lines[] = {"X-Test: a\r\nX-Other: b", "X-Test: a\n", std::string("X-Test: a\0b", 11)};
    for (const std::string& line : lines) {
        SimpleHttpRequest request;
        request.setUrl(mBackend.url("/page").c_str());
        // Adding the line reports nothing. The refusal shows in send(), which hands out no id.
        request.addHeaderLine(line);
        Heard heard;
        EXPECT_FALSE(request.send(hearing(&heard)));
        EXPECT_EQ(request.id(), 0u);
    }
    EXPECT_EQ(Client::counts().mPending, 0u);
    EXPECT_EQ(Client::counts().mLiveIds, 0u);
}

// A callback may send and reset requests: the mutex is recursive, and what
// it sends starts at the next poll.
TEST_F(SimpleHttp, ACallbackMaySendTheNextRequest)
{
    // One struct holds all that the callback needs, so the lambda captures a single reference. It
    // must live until the second answer is in.
    struct Chain {
        SimpleHttpRequest first;
        SimpleHttpRequest second;
        Heard heard;
        bool sent = false;
    } chain;
    chain.first.setUrl(mBackend.url("/page").c_str());
    chain.second.setUrl(mBackend.url("/missing-page").c_str());
    ASSERT_TRUE(chain.first.send(PlatformDelegate::forResult([&chain](SimpleHttpResult&) {
        // The first request is reset inside its own callback, so the client must cope with a
        // request that changes while its result is being delivered.
        chain.first.reset();
        chain.sent = chain.second.send(hearing(&chain.heard));
    })));
    // Waits for the second request's answer, since only that one writes to this Heard.
    pollUntil(chain.heard);
    EXPECT_TRUE(chain.sent);
    EXPECT_EQ(chain.heard.code, 404);
    EXPECT_EQ(Client::counts().mLiveIds, 0u);
}

TEST_F(SimpleHttp, DestroyEndsEveryTransferWithoutCallbacks)
{
    mBackend.addSlowPage("/slow", "late", 500);
    SimpleHttpRequest active;
    active.setUrl(mBackend.url("/slow").c_str());
    Heard heardActive;
    ASSERT_TRUE(active.send(hearing(&heardActive)));
    // The only poll before destroy() stands between the two sends. It makes the first request
    // active and leaves the second pending, so both states are covered.
    Client::poll();
    SimpleHttpRequest pending;
    pending.setUrl(mBackend.url("/page").c_str());
    Heard heardPending;
    ASSERT_TRUE(pending.send(hearing(&heardPending)));
    EXPECT_EQ(Client::counts().mActive, 1u);
    EXPECT_EQ(Client::counts().mPending, 1u);
    Client::destroy();
    EXPECT_FALSE(Client::exists());
    // Polling without a client must do nothing.
    Client::poll();
    EXPECT_EQ(heardActive.calls, 0);
    EXPECT_EQ(heardPending.calls, 0);
    // Requests outlive the client; without one nothing is sent.
    pending.reset();
    pending.setUrl(mBackend.url("/page").c_str());
    EXPECT_FALSE(pending.send(hearing(&heardPending)));
    // The refused second create() leaves the new client in place, and TearDown destroys it.
    ASSERT_TRUE(Client::create());
    EXPECT_FALSE(Client::create()) << "one client";
    EXPECT_EQ(Client::counts().mLiveIds, 0u);
}

TEST_F(SimpleHttp, NeitherUrlNorBodyReachesTheLog)
{
    // Captures every level from before the first send, so a debug line with the URL or the body
    // would be caught as well.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    Client::setEasyHandleMaker([]() -> void* { return nullptr; });
    SimpleHttpRequest request;
    request.setUrl(mBackend.url("/page?secret=s3cr3t").c_str());
    request.setBody("b0dy");
    Heard heard;
    ASSERT_TRUE(request.send(hearing(&heard)));
    Client::poll();
    // Gives back the normal handles, so the next request is a real transfer. The log then covers
    // both a failed start and an answer of 404.
    Client::setEasyHandleMaker(nullptr);
    EXPECT_EQ(get(mBackend.url("/missing-page?secret=s3cr3t")).code, 404);
    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        EXPECT_EQ(message.text.find("s3cr3t"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("b0dy"), std::string::npos) << message.text;
    }
}

} // namespace
