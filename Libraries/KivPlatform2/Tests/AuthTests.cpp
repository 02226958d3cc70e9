// The authentication module against the test backend's session service:
// what goes on the wire, what reaches the listeners, the "game_api" URL
// rule, the session record and its token expiry, and an end-to-end session.
#include "KivPlatform2/BuildInfo.h"
#include "KivPlatform2/Modules/Auth/AuthSessionInfo.h"
#include "KivPlatform2/Modules/Auth/GameApiEndpoint.h"
#include "KivPlatform2/Modules/Auth/PlatformModule_Auth.h"
#include "Libraries/KivPlatform2/Tests/HttpFixture.h"
#include "Testing/LogCapture.h"
#include "Testing/TimeHooks.h"
#include "Tools/kivbackend/GameApiAuth.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <memory>

namespace {

using namespace Kiv::Platform;
using Kiv::PlatformTesting::tickUntil;

// Every call as one line.
class RecordingListener : public Auth::Listener {
public:
    void onStatus(bool available) override { add(std::string("status ") + (available ? "true" : "false")); }
    void onSessionStarted(const Kiv::Base::String& session, const Kiv::Base::String& player,
                          const Kiv::Base::String& token) override
    {
        mToken = token;
        add("started '" + session + "' '" + player + "' " + (token.empty() ? "no token" : "token"));
    }
    void onSessionStartFailed(const PlatformError& error) override { add("start failed " + describe(error)); }
    void onSessionEnded(const Kiv::Base::String& session) override { add("ended '" + session + "'"); }
    void onSessionEndFailed(const PlatformError& error) override { add("end failed " + describe(error)); }
    void onPlayerDataDeleted() override { add("deleted"); }
    void onPlayerDataDeleteFailed(const PlatformError& error) override { add("delete failed " + describe(error)); }

    static std::string describe(const PlatformError& error)
    {
        return "'" + error.mMessage + "' '" + error.mCode + "' " + std::to_string(error.mErrorCode);
    }
    void add(const std::string& line) { mLines.push_back(line); }

    std::vector<std::string> mLines;
    std::string mToken;
};

class PlatformAuth : public Kiv::PlatformTesting::HttpPlatform {
protected:
    void addRoutes() override
    {
        Kiv::Backend::GameApiAuth::Settings settings;
        settings.mClock = [this] { return mServerNow.load(); };
        mpAuth = std::make_unique<Kiv::Backend::GameApiAuth>(mBackend, settings);
    }
    void SetUp() override
    {
        HttpPlatform::SetUp();
        mGameApi = createEndpoint("game_api", "json_rest");
        Auth::configureGameApi(mGameApi, mBackend.url(""), "krvo");
        ASSERT_TRUE(Auth::registerModule());
        EXPECT_FALSE(Auth::registerModule());
        Auth::addListener(&mListener);
    }
    void TearDown() override
    {
        mGameApi = PlatformEndpointRef();
        HttpPlatform::TearDown();
    }
    // Ticks until the listener heard that many calls (and a little longer,
    // so that a second call would show).
    void waitFor(size_t count)
    {
        ASSERT_TRUE(tickUntil([&] { return mListener.mLines.size() >= count; }));
        tickUntil([] { return false; }, 30);
    }
    std::string lastServerLine()
    {
        const std::vector<std::string> lines = mBackend.requestLog();
        return lines.empty() ? std::string() : lines.back();
    }

    std::atomic<int64_t> mServerNow{1'700'000'000};
    std::unique_ptr<Kiv::Backend::GameApiAuth> mpAuth;
    PlatformEndpointRef mGameApi;
    RecordingListener mListener;
};

TEST_F(PlatformAuth, RequestsOnTheWire)
{
    Auth::requestStatus();
    waitFor(1);
    rapidjson::Document status;
    status.Parse(lastServerLine().c_str());
    EXPECT_STREQ(status["method"].GetString(), "GET");
    EXPECT_STREQ(status["path"].GetString(), "/auth/0/status");
    EXPECT_STREQ(status["body"].GetString(), "");

    const std::string providerToken = mpAuth->issueProviderToken("pf1");
    Auth::startSession("dev", "playfab", providerToken, "pf1");
    waitFor(2);
    rapidjson::Document start;
    start.Parse(lastServerLine().c_str());
    EXPECT_STREQ(start["method"].GetString(), "POST");
    EXPECT_STREQ(start["path"].GetString(), "/auth/0/session");
    const rapidjson::Value& headers = start["headers"];
    EXPECT_EQ(std::string(headers["X-Client-Version"].GetString()), std::to_string(kClientDataVersion));
    // (A test program's device record may have no system name; the server
    // drops the blank that then leads the value.)
    const std::string os = Auth::deviceOsText();
    EXPECT_EQ(std::string(headers["X-DeviceOS"].GetString()), os.substr(os.find_first_not_of(' ')));
    EXPECT_STREQ(headers["Content-Type"].GetString(), "application/json");
    EXPECT_STREQ(headers["Accept"].GetString(), "application/json");
    EXPECT_STREQ(headers["Accept-Encoding"].GetString(), "*");
    EXPECT_STREQ(start["body"].GetString(),
                 R"x({"deviceID":"dev","provider":"playfab","providerToken":"(redacted)","providerUID":"pf1","gameID":"krvo"})x");
    EXPECT_EQ(mListener.mLines[1], "started 's-1' '" + Kiv::Backend::GameApiAuth::playerIdFor("pf1") + "' token");

    Auth::setGameApiToken(mGameApi, mListener.mToken);
    Auth::endSession("s1");
    waitFor(3);
    rapidjson::Document end;
    end.Parse(lastServerLine().c_str());
    EXPECT_STREQ(end["method"].GetString(), "DELETE");
    EXPECT_STREQ(end["path"].GetString(), "/auth/0/session/s1");
    EXPECT_STREQ(end["body"].GetString(), "");
    EXPECT_STREQ(end["headers"]["Authorization"].GetString(), "(redacted)");

    // An empty session id would address the collection: nothing is sent.
    const size_t lines = mBackend.requestLog().size();
    Auth::endSession("");
    tickUntil([] { return false; }, 100);
    EXPECT_EQ(mBackend.requestLog().size(), lines);
    EXPECT_EQ(mListener.mLines.size(), 3u);
    // Without "game_api" nothing is sent either.
    mGameApi = PlatformEndpointRef();
    ASSERT_TRUE(removeEndpoint("game_api"));
    Auth::requestStatus();
    Auth::deletePlayerData();
    tickUntil([] { return false; }, 100);
    EXPECT_EQ(mBackend.requestLog().size(), lines);
    EXPECT_EQ(mListener.mLines.size(), 3u);
}

TEST_F(PlatformAuth, WhatReachesTheListeners)
{
    struct Row {
        const char* name;
        const char* faultPath;
        int status;
        const char* body; // null: the route's own
        std::function<void()> call;
        const char* heard;
    };
    const std::string providerToken = mpAuth->issueProviderToken("pf1");
    const Row rows[] = {
        {"status up", nullptr, 0, nullptr, [] { Auth::requestStatus(); }, "status true"},
        {"status down", "/auth/0/status", 503, "{}", [] { Auth::requestStatus(); }, "status false"},
        {"only a token", "/auth/0/session", 200, R"({"token": "t"})",
         [&] { Auth::startSession("d", "playfab", providerToken, "pf1"); }, "started '' '' token"},
        {"a body that is not an object", "/auth/0/session", 200, R"("text")",
         [&] { Auth::startSession("d", "playfab", providerToken, "pf1"); },
         "start failed 'Bad Data' 'bad_data' -1"},
        {"no body", "/auth/0/session", 204, "",
         [&] { Auth::startSession("d", "playfab", providerToken, "pf1"); },
         "start failed 'Bad Data' 'bad_data' -1"},
        {"an unknown provider token", nullptr, 0, nullptr, [] { Auth::startSession("d", "playfab", "forged", "pf1"); },
         "start failed 'the session token is missing, invalid or expired' 'unauthorized' 401"},
        {"end without a bearer", nullptr, 0, nullptr, [] { Auth::endSession("s-9"); },
         "end failed 'the session token is missing, invalid or expired' 'unauthorized' 401"},
        {"delete without a bearer", nullptr, 0, nullptr, [] { Auth::deletePlayerData(); },
         "delete failed 'the session token is missing, invalid or expired' 'unauthorized' 401"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.faultPath) {
            Kiv::Backend::Fault fault;
            fault.mStatus = row.status;
            fault.mBody = row.body;
            fault.mbHasBody = true;
            mBackend.setFault(row.faultPath, fault);
        }
        mListener.mLines.clear();
        row.call();
        waitFor(1);
        EXPECT_EQ(mListener.mLines, (std::vector<std::string>{row.heard}));
        if (row.faultPath)
            mBackend.setFault(row.faultPath, Kiv::Backend::Fault());
    }

    // A listener added twice is called once; a destroyed one is removed; a
    // listener may call the module from inside its call.
    mListener.mLines.clear();
    Auth::addListener(&mListener);
    {
        RecordingListener shortLived;
        Auth::addListener(&shortLived);
        EXPECT_EQ(PlatformModule_Auth::instance()->listenerCount(), 2u);
    }
    EXPECT_EQ(PlatformModule_Auth::instance()->listenerCount(), 1u);
    struct Reentrant : Auth::Listener {
        void onStatus(bool) override
        {
            ++mCalls;
            if (mCalls == 1)
                Auth::requestStatus();
            Auth::removeListener(this);
            Auth::addListener(this);
        }
        int mCalls = 0;
    } reentrant;
    Auth::addListener(&reentrant);
    Auth::requestStatus();
    ASSERT_TRUE(tickUntil([&] { return reentrant.mCalls == 2; }));
    tickUntil([] { return false; }, 50);
    EXPECT_EQ(mListener.mLines, (std::vector<std::string>{"status true", "status true"}));
    Auth::removeListener(&reentrant);
}

TEST_F(PlatformAuth, ASessionTokenIsAcceptedUntilItsExpiry)
{
    Auth::startSession("dev", "playfab", mpAuth->issueProviderToken("pf1"), "pf1");
    waitFor(1);
    ASSERT_FALSE(mListener.mToken.empty());
    AuthSessionInfo record;
    record.setToken(mListener.mToken);
    EXPECT_EQ(record.mTokenExpiry, uint64_t(mpAuth->lastIssuedAt() + mpAuth->lifetime()));
    Auth::setGameApiToken(mGameApi, mListener.mToken);

    mListener.mLines.clear();
    mServerNow = int64_t(record.mTokenExpiry) - 1;
    Auth::deletePlayerData();
    waitFor(1);
    mServerNow = int64_t(record.mTokenExpiry);
    Auth::deletePlayerData();
    waitFor(2);
    EXPECT_EQ(mListener.mLines,
              (std::vector<std::string>{"deleted",
                                        "delete failed 'the session token is missing, invalid or expired' "
                                        "'unauthorized' 401"}));
    for (const std::string& line : mBackend.requestLog())
        EXPECT_EQ(line.find(mListener.mToken), std::string::npos) << line;
}

TEST(PlatformAuthUrl, GameApiUrlRule)
{
    struct Row {
        const char* host;
        int32_t port; // 0: no "port" member
        const char* url;
    };
    const Row rows[] = {
        {"https://h", 443, "https://h"},
        {"https://h", 8443, "https://h:8443"},
        {"https://h", 0, "https://h:8000"},
        {"http://h", 443, "http://h:443"},
        {"http://h", 80, "http://h"},
        {"https://h", 80, "https://h:80"},
    };
    PlatformPropertyPool pool;
    PlatformPropertyPool* previous = PlatformPropertyPool::install(&pool);
    for (const Row& row : rows) {
        PlatformProperty* properties = pool.take();
        PlatformProperty::setString(properties, "host", row.host);
        if (row.port)
            PlatformProperty::setInt32(properties, "port", row.port);
        EXPECT_EQ(Auth::gameApiUrl(properties), row.url) << row.host << " " << row.port;
        pool.releaseTree(properties);
    }
    PlatformPropertyPool::install(previous);
}

// "header.payload.signature" with the payload as the segment given.
std::string token(const std::string& payloadSegment) { return "eyJhbGciOiJIUzI1NiJ9." + payloadSegment + ".sig"; }

std::string segment(const std::string& json, bool urlSafe)
{
    static const char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : json) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kStandard[(buffer >> bits) & 0x3F];
        }
    }
    if (bits)
        out += kStandard[(buffer << (6 - bits)) & 0x3F];
    if (urlSafe) {
        for (char& c : out)
            c = c == '+' ? '-' : c == '/' ? '_' : c;
    } else {
        while (out.size() % 4)
            out += '=';
    }
    return out;
}

TEST(PlatformAuthRecord, TokenExpiryAndTheSessionRecord)
{
    const uint64_t never = AuthSessionInfo::kNever;
    {
        AuthSessionInfo record;
        record.setToken(token(segment(R"({"exp": 2000})", false)));
        EXPECT_EQ(record.mTokenExpiry, 2000u);
        record.setToken(token(segment(R"({"exp": 3000})", false)));
        EXPECT_EQ(record.mTokenExpiry, 2000u);
        record.setToken(token(segment(R"({"exp": 1000})", false)));
        EXPECT_EQ(record.mTokenExpiry, 1000u);
    }
    // A payload whose bytes encode to "-" and "_" in the URL-safe alphabet:
    // both alphabets give the same expiry.
    const std::string payload = R"({"exp": 1700000000, "n": "??>>~~"})";
    ASSERT_NE(segment(payload, true).find_first_of("-_"), std::string::npos);
    struct Row {
        const char* name;
        std::string token;
        uint64_t expiry;
    };
    const Row rows[] = {
        {"url-safe", token(segment(payload, true)), 1700000000u},
        {"standard", token(segment(payload, false)), 1700000000u},
        {"expireAt", token(segment(R"({"expireAt": "2024-03-05T10:20:30Z"})", true)), 1709634030u},
        {"exp as text", token(segment(R"({"exp": "2000"})", true)), never},
        {"negative exp", token(segment(R"({"exp": -1})", true)), never},
        {"no expiry", token(segment(R"({"sub": "x"})", true)), never},
        {"empty", "", never},
        {"one dot", "abc.def", never},
        {"no dot", "abcdef", never},
        {"not an object", token(segment("[1, 2]", true)), never},
        {"not JSON", token(segment("exp", true)), never},
        {"oversize payload", token(std::string(8193, 'A')), never},
    };
    for (const Row& row : rows) {
        AuthSessionInfo record;
        record.setToken(row.token);
        EXPECT_EQ(record.mTokenExpiry, row.expiry) << row.name;
        EXPECT_EQ(record.mToken, row.token) << row.name;
    }
    {
        AuthSessionInfo record;
        EXPECT_FALSE(record.isExpired());
        record.mTokenExpiry = never;
        EXPECT_FALSE(record.isExpired());
        record.mTokenExpiry = 1000;
        Kiv::Testing::ScopedWallClock clock(999.0);
        EXPECT_FALSE(record.isExpired());
        clock.set(1000.0);
        EXPECT_TRUE(record.isExpired());
    }

    PlatformPropertyPool pool;
    PlatformPropertyPool* previous = PlatformPropertyPool::install(&pool);
    auto parsed = [&pool](const char* text) {
        std::string copy = text;
        PlatformProperty* root = pool.take();
        EXPECT_TRUE(PlatformProperty::parseJson(copy.data(), root)) << text;
        return root;
    };
    {
        AuthSessionInfo record;
        PlatformProperty* session = parsed(R"({"session_id": "s", "entity": "text"})");
        EXPECT_FALSE(record.parse(session));
        EXPECT_EQ(record.mSessionId, "s");
        pool.releaseTree(session);
        session = parsed(R"({"session_id": "s2", "entity": {"object_id": "p"}, "game_id": "krvo",
                             "handle": "J\u00f6rg", "underage": false, "check_required": true})");
        EXPECT_TRUE(record.parse(session));
        EXPECT_EQ(record.mPlayerId, "p");
        EXPECT_EQ(record.mGameId, "krvo");
        ASSERT_EQ(record.mHandle.length(), 4u);
        EXPECT_EQ(*record.mHandle.at(1), 0x00F6);
        EXPECT_TRUE(record.mUnderage.mbPresent);
        EXPECT_FALSE(record.mDataCollectingOptIn.mbPresent);
        EXPECT_TRUE(record.mCheckRequired.mValue);
        pool.releaseTree(session);

        session = parsed(R"({"multiplayer_clients": {
            "empty": {},
            "mqtt": {"scheme": "wss", "host": "h", "port": 8883, "keepalive": 30, "topics": ["a", "b", "c"],
                     "username": "u", "password": "secret"},
            "mqtt": {"scheme": "tls", "port": 1},
            "odd": 5},
            "none": {}})");
        EXPECT_TRUE(record.parseConnectionConfigs(session, "none"));
        EXPECT_TRUE(record.mConnectionConfigs.at("none").empty());
        EXPECT_FALSE(record.parseConnectionConfigs(session, "missing"));
        EXPECT_TRUE(record.parseConnectionConfigs(session, "multiplayer_clients"));
        const auto& configs = record.mConnectionConfigs.at("multiplayer_clients");
        ASSERT_EQ(configs.size(), 3u);
        EXPECT_EQ(configs.at("empty").mName, "empty");
        EXPECT_EQ(configs.at("mqtt").mScheme, "tls"); // the later one
        EXPECT_EQ(configs.at("mqtt").mPort, 1);
        EXPECT_TRUE(configs.at("mqtt").mTopics.empty());
        EXPECT_EQ(configs.at("odd").mHost, "");
        pool.releaseTree(session);

        session = parsed(R"({"c": {"x": {"topics": ["t1", "t2", "t3"]}}})");
        EXPECT_TRUE(record.parseConnectionConfigs(session, "c"));
        EXPECT_EQ(record.mConnectionConfigs.at("c").at("x").mTopics, (std::vector<std::string>{"t1", "t2", "t3"}));
        pool.releaseTree(session);

        record.mTitleData["k"] = "v";
        record.setToken(token(segment(R"({"exp": 5})", true)));
        record.reset();
        EXPECT_TRUE(record.mSessionId.empty());
        EXPECT_TRUE(record.mToken.empty());
        EXPECT_TRUE(record.mHandle.isEmpty());
        EXPECT_FALSE(record.mUnderage.mbPresent);
        EXPECT_EQ(record.mTokenExpiry, 0u);
        EXPECT_TRUE(record.mConnectionConfigs.empty());
        EXPECT_EQ(record.mTitleData.at("k"), "v");
    }
    PlatformPropertyPool::install(previous);
}

} // namespace
