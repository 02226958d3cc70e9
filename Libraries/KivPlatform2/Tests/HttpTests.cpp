// Requests over the libcurl kernel against the test backend: how a request
// becomes the bytes on the socket (the backend's lines against a golden),
// how replies and transfer failures become reply trees, and TLS trust.
#include "Libraries/KivPlatform2/Tests/HttpFixture.h"
#include "Testing/LogCapture.h"
#include "Testing/ScopedEnv.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Platform;
using Kiv::PlatformTesting::Outcome;

class PlatformHttp : public Kiv::PlatformTesting::HttpPlatform {};

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST_F(PlatformHttp, RequestsBecomeTheBytesOnTheSocket)
{
    createEndpoint("headers", "json_rest")
        .setString("url", mBackend.url("/h"))
        .setString("header:X-Endpoint", "e")
        .setString("item", "from-endpoint");
    struct Row {
        const char* name;
        std::function<PlatformRequestHandle()> make;
        bool refused;
    };
    const std::vector<Row> rows = {
        {"placeholders and method",
         [] {
             auto h = makeRequest(nullptr, "/auth/<data_version>/session", "api");
             h.setString("data_version", "7").setString("method", "POST").setString("deviceID", "d");
             return h;
         },
         false},
        {"escaped placeholder value",
         [] {
             auto h = makeRequest(nullptr, "/item/<id>", "api");
             h.setString("id", "a b/c");
             return h;
         },
         false},
        {"placeholder from the endpoint",
         [] { return makeRequest(nullptr, "/<item>", "headers"); }, false},
        {"query on a plain URL",
         [] {
             auto h = makeRequest(nullptr, "/q", "api");
             h.setString("query:x", "1").setString("query:y", "2");
             return h;
         },
         false},
        {"query after a query",
         [] {
             auto h = makeRequest(nullptr, "/q?z=0", "api");
             h.setString("query:x", "1").setString("query:y", "2");
             return h;
         },
         false},
        {"endpoint headers first, header members leave the body",
         [] {
             auto h = makeRequest(nullptr, "", "headers");
             h.setString("header:X-Request", "r").setString("kept", "k");
             return h;
         },
         false},
        {"DELETE sends no body",
         [] {
             auto h = makeRequest(nullptr, "/d", "api");
             h.setString("method", "DELETE").setString("ignored", "x");
             return h;
         },
         false},
        {"no members is a GET", [] { return makeRequest(nullptr, "/g", "api"); }, false},
        {"an empty object is no body",
         [] {
             auto h = makeRequest(nullptr, "/e", "api");
             h.setString("method", "POST");
             return h;
         },
         false},
        {"PUT body",
         [] {
             auto h = makeRequest(nullptr, "/put", "api");
             h.setString("method", "PUT").setString("k", "v \"quoted\"").setInt("n", -1).setBool("b", true);
             return h;
         },
         false},
        {"PATCH is refused",
         [] {
             auto h = makeRequest(nullptr, "/patch", "api");
             h.setString("method", "PATCH");
             return h;
         },
         true},
        {"a header value with a line break is refused",
         [] {
             auto h = makeRequest(nullptr, "/inject", "api");
             h.setString("header:X-Token", "a\r\nX-Injected: 1");
             return h;
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = run(row.make());
        ASSERT_TRUE(outcome.mbDelivered);
        if (row.refused) {
            EXPECT_EQ(outcome.mStatus, kStatusKernel);
            EXPECT_EQ(outcome.mCode, -1);
            EXPECT_EQ(outcome.mDescription, "Kernel didn't accept reqest");
        } else {
            EXPECT_FALSE(outcome.mbFailed) << outcome.mDescription;
        }
    }
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Libraries/KivPlatform2/Tests/Golden/http_composition.jsonl",
                                            joined(mBackend.requestLog())),
              "");
}

TEST_F(PlatformHttp, RepliesAndTransferFailures)
{
    Kiv::Backend::FakeBackend closed;
    ASSERT_TRUE(closed.start());
    const std::string closedUrl = closed.url("/");
    closed.stop();
    createEndpoint("closed", "json_rest").setString("url", closedUrl);
    createEndpoint("nowhere", "json_rest").setString("url", "http://nowhere.invalid/");
    createEndpoint("short", "json_rest").setString("url", mBackend.url("/")).setTimeout(1);

    struct Row {
        const char* endpoint;
        const char* path;
        bool failed;
        uint32_t status;
        int32_t code;
        const char* description; // null: not checked
        const char* tree;        // a fragment of the reply's members, or null
    };
    const Row rows[] = {
        {"api", "/empty", false, 0, 0, "", "\"curl_result\":0,\"curl_dl_bytes\":0,\"http_code\":204}"},
        {"api", "/missing", true, kStatusKernel, 404, R"({"error": {"message": "m", "code": "c"}})", nullptr},
        {"closed", "/x", true, kStatusKernel, 7, nullptr, nullptr},
        {"nowhere", "/x", true, kStatusKernel, 6, "Couldn't resolve host name (http://nowhere.invalid/x)", nullptr},
        {"short", "/slow", true, kStatusKernel, 28, nullptr, nullptr},
        {"api", "/truncated", true, kStatusKernel, 18, nullptr, nullptr},
        {"api", "/hop/10", false, 0, 0, "", "\"http_code\":200"},
        {"api", "/hop/11", true, kStatusKernel, 47, nullptr, nullptr},
        {"raw", "/raw", false, 0, 0, "", "\"data\":{\"x\":1}"},
        {"api", "/envelope", false, 0, 0, "", "\"http_code\":200,\"a\":1,\"b\":\"x\"}"},
        {"api", "/scalar", false, 0, 0, "", "\"returnValue\":5}"},
        {"api", "/nocode", false, 0, 0, "", "\"http_code\":200}"},
        {"api", "/code7", true, kStatusProtocol, 7, "", nullptr},
        {"api", "/code7text", true, kStatusProtocol, -1, "", nullptr},
        {"raw", "/malformed", true, kStatusProtocol, -1, "malformed json response", "\"data\":{\"malformed\":[1,2]}"},
        {"api", "/large", false, 0, 0, "", nullptr},
        {"api", "/oversize", true, kStatusKernel, 23, nullptr, nullptr},
        {"octet", "", false, 0, 0, "", "\"response\":\"ab\"}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.endpoint) + row.path);
        const Outcome outcome = run(makeRequest(nullptr, row.path, row.endpoint));
        ASSERT_TRUE(outcome.mbDelivered);
        EXPECT_EQ(outcome.mbFailed, row.failed) << outcome.mDescription;
        EXPECT_EQ(outcome.mStatus, row.status);
        EXPECT_EQ(outcome.mCode, row.code);
        if (row.description) {
            EXPECT_EQ(outcome.mDescription, row.description);
        }
        if (row.tree) {
            EXPECT_NE(outcome.mTree.find(row.tree), std::string::npos) << outcome.mTree;
        }
        EXPECT_FALSE(outcome.mUrl.empty());
    }
    // The large reply comes gzip-encoded (fewer bytes on the wire than its
    // 16 KB of JSON) and arrives decoded.
    {
        Kiv::PlatformTesting::Outcome large = run(makeRequest(nullptr, "/large", "raw"));
        ASSERT_FALSE(large.mbFailed);
        const size_t at = large.mTree.find("\"curl_dl_bytes\":");
        ASSERT_NE(at, std::string::npos);
        EXPECT_LT(std::stoul(large.mTree.substr(at + 16)), 2000u) << large.mTree.substr(at, 40);
        EXPECT_NE(large.mTree.find("\"entry\",\"entry\"]}"), std::string::npos);
    }
    // libcurl's text carries the URL in parentheses.
    const Outcome refused = run(makeRequest(nullptr, "/x", "closed"));
    EXPECT_EQ(refused.mDescription, "Couldn't connect to server (" + closedUrl + "x)");
    // The octet stream posts its "data" and keeps the reply as text.
    auto post = makeRequest(nullptr, "", "octet");
    post.setString("data", "payload");
    EXPECT_NE(run(std::move(post)).mTree.find("\"response\":\"got payload\""), std::string::npos);
}

TEST_F(PlatformHttp, SecretsStayOutOfTheBackendLinesAndTheLog)
{
    const std::string bearer = "Bearer eyJ0ZXN0Ijp0cnVlfQ.c2VjcmV0LXBheWxvYWQ.sig";
    findEndpoint("api").setString("header:Authorization", bearer);
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    auto handle = makeRequest(nullptr, "/missing", "api");
    handle.setString("token", "body-token").setString("method", "POST");
    run(std::move(handle));
    run(makeRequest(nullptr, "/empty", "api"));
    for (const std::string& line : mBackend.requestLog()) {
        EXPECT_EQ(line.find("c2VjcmV0LXBheWxvYWQ"), std::string::npos) << line;
        EXPECT_EQ(line.find("body-token"), std::string::npos) << line;
    }
    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        EXPECT_EQ(message.text.find("c2VjcmV0LXBheWxvYWQ"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("body-token"), std::string::npos) << message.text;
    }
}

TEST_F(PlatformHttp, TlsTrustsOnlyTheNamedAuthority)
{
    const Kiv::Testing::TestCertificates certificates(mDir);
    struct Row {
        const char* name;
        std::string caFile;
        std::string url;
        int32_t code;
    };
    const std::string secure = mBackend.httpsUrl("/");
    const std::string wrongName = "https://127.0.0.1:" + std::to_string(mBackend.httpsPort()) + "/";
    const Row rows[] = {
        {"the test authority", certificates.caFile(), secure, 0},
        {"another authority", certificates.otherCaFile(), secure, 60},
        {"a name that does not match", certificates.caFile(), wrongName, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Kiv::Testing::ScopedEnv env("KIV_CA_FILE", row.caFile.c_str());
        removeEndpoint("tls");
        createEndpoint("tls", "json_rest").setString("url", row.url);
        auto handle = makeRequest(nullptr, "/auth/<data_version>/session", "tls");
        handle.setString("data_version", "7").setString("method", "POST").setString("deviceID", "d");
        const Outcome outcome = run(std::move(handle));
        ASSERT_TRUE(outcome.mbDelivered);
        EXPECT_EQ(outcome.mCode, row.code) << outcome.mDescription;
    }
}

} // namespace
