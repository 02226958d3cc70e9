// The PlayFab module against the test server's PlayFab side: what goes on
// the wire, what reaches the listeners for each answer, the title change,
// the readers of PlayFab's records, and the entity token that starts a
// backend session.
#include "KivPlatform2/BuildInfo.h"
#include "KivPlatform2/Modules/Auth/GameApiEndpoint.h"
#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "Libraries/KivPlatform2/Tests/PlatformFixture.h"
#include "Libraries/KivPlatform2/Tests/PlayFabFixture.h"
#include "Testing/LogCapture.h"
#include "Tools/kivbackend/GameApiAuth.h"
#include "Tools/kivbackend/QosBeacon.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <functional>

namespace {

using namespace Kiv::Platform;
using Kiv::PlatformTesting::PlayFabRecorder;
using Kiv::PlatformTesting::tickUntil;

class PlatformPlayFab : public Kiv::PlatformTesting::PlayFabPlatform {
protected:
    rapidjson::Document lastServerLine()
    {
        const std::vector<std::string> lines = mBackend.requestLog();
        rapidjson::Document document;
        document.Parse(lines.empty() ? "{}" : lines.back().c_str());
        return document;
    }
    void loginAs(const std::string& playerId)
    {
        const size_t before = mRecorder.mLines.size();
        PlayFab::login(playerId, credentials(playerId), true);
        waitFor(before + 1);
    }
    void answer(const char* path, int status, const char* body)
    {
        Kiv::Backend::Fault fault;
        fault.mStatus = status;
        fault.mBody = body;
        fault.mbHasBody = true;
        mBackend.setFault(path, fault);
    }
};

constexpr const char* kLoginPath = "/KIVT/Client/LoginWithGameCenter";
constexpr const char* kQosPath = "/KIVT/MultiplayerServer/ListQosServersForTitle";

TEST_F(PlatformPlayFab, RequestsOnTheWire)
{
    loginAs("G:1001");
    ASSERT_EQ(mRecorder.mLines.size(), 1u);
    ASSERT_EQ(mRecorder.mLines[0].rfind("login '", 0), 0u) << mRecorder.mLines[0];
    rapidjson::Document login = lastServerLine();
    EXPECT_STREQ(login["method"].GetString(), "POST");
    EXPECT_STREQ(login["path"].GetString(), kLoginPath);
    const std::string body = login["body"].GetString();
    const std::string expected =
        R"x({"TitleId":"KIVT","CreateAccount":true,"PlayerId":"G:1001","PublicKeyUrl":")x" + mpPlayFab->keyUrl() +
        R"x(","Salt":"(redacted)","Signature":"(redacted)","Timestamp":")x" + std::to_string(nowMs()) +
        R"x(","InfoRequestParameters":{"GetPlayerProfile":true,"GetTitleData":true},"CustomTags":{"BuildNumber":)x" +
        std::to_string(kClientDataVersion) + R"x(,"BuildVersion":"1.11.1"}})x";
    EXPECT_EQ(body, expected);
    const rapidjson::Value& headers = login["headers"];
    EXPECT_STREQ(headers["Content-Type"].GetString(), "application/json");
    EXPECT_STREQ(headers["Accept"].GetString(), "application/json");
    EXPECT_STREQ(headers["Accept-Encoding"].GetString(), "*");
    EXPECT_FALSE(headers.HasMember("X-SecretKey"));
    EXPECT_FALSE(headers.HasMember("X-Authorization"));
    EXPECT_FALSE(headers.HasMember("X-EntityToken"));

    // After the login the endpoint carries the ticket and the entity token.
    PlayFab::listQosServers();
    waitFor(2);
    rapidjson::Document qos = lastServerLine();
    EXPECT_STREQ(qos["path"].GetString(), kQosPath);
    EXPECT_STREQ(qos["body"].GetString(), R"({"CustomTags":{"BuildNumber":1,"BuildVersion":"1.11.1"},"IncludeAllRegions":false})");
    EXPECT_STREQ(qos["headers"]["X-Authorization"].GetString(), "(redacted)");
    EXPECT_STREQ(qos["headers"]["X-EntityToken"].GetString(), "(redacted)");
    EXPECT_EQ(mRecorder.mLines[1], "qos EastUs=127.0.0.2 WestEurope=127.0.0.3");
    Kiv::Base::String ticket;
    ASSERT_TRUE(findEndpoint("playfab_api").getString("header:X-Authorization", ticket));
    EXPECT_EQ(ticket, mRecorder.mTicket);

    // The server's lines hold neither the ticket nor the token.
    for (const std::string& line : mBackend.requestLog()) {
        EXPECT_EQ(line.find(mRecorder.mTicket), std::string::npos) << line;
        EXPECT_EQ(line.find(mRecorder.mEntityToken), std::string::npos) << line;
    }
}

TEST_F(PlatformPlayFab, LoginAnswers)
{
    // A good signature: the account is made, the second login knows it and
    // names the first login's time.
    loginAs("G:7");
    const std::string id = mRecorder.mPlayFabId;
    ASSERT_EQ(id.size(), 16u);
    const std::string expires = std::to_string(mServerNow.load() + 86400);
    const std::string tail = "' 'title_player_account' token expires " + expires + " last " +
                             std::to_string(mServerNow.load()) + " profile '' title mode=1 motd=hello";
    ASSERT_EQ(mRecorder.mLines.size(), 1u);
    EXPECT_EQ(mRecorder.mLines[0].rfind("login '" + id + "' ticket new entity '", 0), 0u) << mRecorder.mLines[0];
    EXPECT_NE(mRecorder.mLines[0].find(tail), std::string::npos) << mRecorder.mLines[0];
    mServerNow += 60;
    mpPlayFab->setDisplayName("G:7", "Ærin ✓");
    loginAs("G:7");
    EXPECT_EQ(mRecorder.mPlayFabId, id);
    EXPECT_NE(mRecorder.mLines[1].find(" known "), std::string::npos) << mRecorder.mLines[1];
    EXPECT_EQ(mRecorder.mLastLogin, uint64_t(mServerNow.load() - 60));
    EXPECT_NE(mRecorder.mLines[1].find("profile 'Ærin ✓'"), std::string::npos) << mRecorder.mLines[1];

    struct Row {
        const char* name;
        std::function<std::string()> credentials;
        const char* heard;
    };
    const std::string salt = "salt-0123456789abcdef-0123456789";
    const Row rows[] = {
        {"a tampered salt",
         [&] {
             // The salt (third field) loses its first character.
             std::string text = mIdentity.credentials(mpPlayFab->keyUrl(), "G:7", kBundle, nowMs(), salt);
             return text.erase(text.find(',', text.find(',') + 1) + 1, 1);
         },
         "login failed 'The identity verification signature does not match' 'InvalidGameCenterSignature' 1382"},
        {"a foreign key URL",
         [&] { return mIdentity.credentials("https://keys.example.test/gc.cer", "G:7", kBundle, nowMs(), salt); },
         "login failed 'The public key URL is not Game Center's' 'InvalidGameCenterAuthRequest' 1380"},
        {"a stale timestamp",
         [&] { return mIdentity.credentials(mpPlayFab->keyUrl(), "G:7", kBundle, nowMs() - 3'600'000, salt); },
         "login failed 'The identity verification timestamp is too old' 'ExpiredGameCenterAuthRequest' 1381"},
        {"another bundle signed",
         [&] { return mIdentity.credentials(mpPlayFab->keyUrl(), "G:7", "com.example.other", nowMs(), salt); },
         "login failed 'The identity verification signature does not match' 'InvalidGameCenterSignature' 1382"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mRecorder.mLines.clear();
        PlayFab::login("G:7", row.credentials(), true);
        waitFor(1);
        EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{row.heard}));
        EXPECT_EQ(mRecorder.mError.mUrl, mBackend.httpsUrl(kLoginPath));
    }
}

TEST_F(PlatformPlayFab, ScriptedLoginAnswers)
{
    const std::string token = R"("EntityToken": {"EntityToken": "e", "TokenExpiration": "2030-01-01T00:00:00Z",
                                  "Entity": {"Id": "E1", "Type": "title_player_account"}})";
    struct Row {
        const char* name;
        int status;
        std::string body;
        const char* heard;
    };
    const Row rows[] = {
        {"an error text that is not JSON", 503, "upstream down", "login failed 'upstream down' 'unknown_error' 503"},
        {"PlayFab's error record", 400,
         R"({"code": 400, "status": "BadRequest", "error": "InvalidParams", "errorCode": 1000, "errorMessage": "bad"})",
         "login failed 'bad' 'InvalidParams' 1000"},
        {"an error record of other kinds", 400, R"({"error": 7, "errorCode": "x", "errorMessage": ["m"]})",
         "login failed 'An unknown error occurred' 'unknown_error' 1039"},
        {"a success without the result", 200, R"({"code": 200, "status": "OK"})",
         "login failed 'Invalid response data' 'bad_data' 900"},
        {"a body that is not an object", 200, R"([1, 2])", "login failed 'Invalid response data' 'bad_data' 900"},
        {"a body that is not JSON", 200, "<html>", "login failed 'Invalid response data' 'bad_data' 900"},
        {"a login time before 1970", 200,
         R"({"data": {"PlayFabId": "P", "SessionTicket": "t", "LastLoginTime": "1969-12-31T23:59:59Z", )" + token +
             "}}",
         "login 'P' ticket known entity 'E1' 'title_player_account' token expires 1893456000 last 0 no profile no "
         "title data"},
        {"an unreadable login time", 200,
         R"({"data": {"PlayFabId": "P", "SessionTicket": "t", "LastLoginTime": "yesterday", )" + token + "}}",
         "login 'P' ticket known entity 'E1' 'title_player_account' token expires 1893456000 last 0 no profile no "
         "title data"},
        {"a readable login time, later title data keys win", 200,
         R"({"data": {"PlayFabId": "P", "NewlyCreated": true, "LastLoginTime": "2024-03-05T10:20:30Z",
             "InfoResultPayload": {"TitleData": {"a": "1", "b": 2, "a": "3"}}}})",
         "login 'P' no ticket new entity '' '' no token expires 0 last 1709634030 no profile title a=3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        answer(kLoginPath, row.status, row.body.c_str());
        mRecorder.mLines.clear();
        PlayFab::login("G:7", credentials("G:7"), true);
        waitFor(1);
        EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{row.heard}));
    }
}

TEST_F(PlatformPlayFab, IncompleteCredentialsSendNothing)
{
    const std::string good = credentials("G:7");
    struct Row {
        const char* name;
        std::string playerId;
        std::string credentials;
    };
    const Row rows[] = {
        {"no comma after the timestamp", "G:7", good.substr(0, good.size() - 1)},
        {"an empty salt", "G:7", "https://k,sig,,123,"},
        {"an empty player id", "", good},
        {"no credentials", "G:7", ""},
        {"three fields", "G:7", "https://k,sig,salt,"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mRecorder.mLines.clear();
        PlayFab::login(row.playerId, row.credentials, true);
        // Reported at once, before any tick.
        EXPECT_EQ(mRecorder.mLines,
                  (std::vector<std::string>{"login failed 'Auth Token missing or invalid' 'unknown_error' 1039"}));
        EXPECT_EQ(mRecorder.mError.mUrl, "");
    }
    tickUntil([] { return false; }, 100);
    EXPECT_TRUE(mBackend.requestLog().empty());
}

TEST_F(PlatformPlayFab, QosAnswers)
{
    loginAs("G:7");
    struct Row {
        const char* name;
        int status;
        const char* body; // null: the server's own
        const char* heard;
    };
    const Row rows[] = {
        {"the server's regions", 0, nullptr, "qos EastUs=127.0.0.2 WestEurope=127.0.0.3"},
        {"no data", 200, R"({"code": 200})", "qos failed 'Invalid response data' 'bad_data' 900"},
        {"incomplete elements skipped, a later region wins", 200,
         R"({"data": {"QosServers": [{"Region": "A", "ServerUrl": "1"}, {"Region": "B"}, {"ServerUrl": "2"},
             {"Region": "C", "ServerUrl": 3}, {"Region": "A", "ServerUrl": "4"}]}})",
         "qos A=4"},
        {"no list", 200, R"({"data": {}})", "qos"},
        {"a body that is not JSON", 200, "{\"data\": ", "qos failed 'Invalid response data' 'bad_data' 900"},
        {"an error", 401,
         R"({"code": 401, "status": "Unauthorized", "error": "NotAuthenticated", "errorCode": 1074, "errorMessage": "no"})",
         "qos failed 'no' 'NotAuthenticated' 1074"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.body)
            answer(kQosPath, row.status, row.body);
        else
            mBackend.setFault(kQosPath, Kiv::Backend::Fault());
        mRecorder.mLines.clear();
        PlayFab::listQosServers();
        waitFor(1);
        EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{row.heard}));
    }
}

TEST_F(PlatformPlayFab, TitleChangeRecreatesTheEndpoint)
{
    loginAs("G:7");
    PlatformEndpoint* before = findEndpoint("playfab_api").get();
    PlayFab::setTitleId(kTitle);
    EXPECT_EQ(findEndpoint("playfab_api").get(), before);
    Kiv::Base::String header;
    EXPECT_TRUE(findEndpoint("playfab_api").getString("header:X-EntityToken", header));

    PlayFab::setTitleId("NEWT");
    EXPECT_EQ(endpointCount(), 4u); // "api", "raw", "octet" and the new one
    EXPECT_FALSE(findEndpoint("playfab_api").getString("header:X-EntityToken", header));
    EXPECT_FALSE(findEndpoint("playfab_api").getString("header:X-Authorization", header));
    EXPECT_EQ(PlatformModule_PlayFab::instance()->baseUrl(), mBackend.httpsUrl("/NEWT/"));
    mRecorder.mLines.clear();
    PlayFab::listQosServers();
    waitFor(1);
    rapidjson::Document qos = lastServerLine();
    EXPECT_STREQ(qos["path"].GetString(), "/NEWT/MultiplayerServer/ListQosServersForTitle");
    EXPECT_FALSE(qos["headers"].HasMember("X-EntityToken"));
    EXPECT_EQ(mRecorder.mLines,
              (std::vector<std::string>{"qos failed 'This API method requires an entity token' 'NotAuthenticated' 1074"}));
}

TEST_F(PlatformPlayFab, TheEntityTokenStartsABackendSession)
{
    PlatformEndpointRef gameApi = createEndpoint("game_api", "json_rest");
    Auth::configureGameApi(gameApi, mBackend.httpsUrl(""), "krvo");
    ASSERT_TRUE(Auth::registerModule());
    struct Sessions : Auth::Listener {
        void onSessionStarted(const Kiv::Base::String& session, const Kiv::Base::String& player,
                              const Kiv::Base::String&) override
        {
            mLines.push_back("started " + session + " " + player);
        }
        void onSessionStartFailed(const PlatformError& error) override
        {
            mLines.push_back("failed " + PlayFabRecorder::describe(error));
        }
        std::vector<std::string> mLines;
    } sessions;
    Auth::addListener(&sessions);

    loginAs("G:7");
    Auth::startSession("dev", "playfab", mRecorder.mEntityToken, mRecorder.mPlayFabId);
    waitFor(sessions.mLines, 1);
    // Not issued here, issued for another player, or expired: refused.
    Auth::startSession("dev", "playfab", "pfe.eyJ9.forged", mRecorder.mPlayFabId);
    waitFor(sessions.mLines, 2);
    Auth::startSession("dev", "playfab", mRecorder.mEntityToken, "0000000000000000");
    waitFor(sessions.mLines, 3);
    mServerNow += 86400;
    Auth::startSession("dev", "playfab", mRecorder.mEntityToken, mRecorder.mPlayFabId);
    waitFor(sessions.mLines, 4);
    const std::string refused = "failed 'the session token is missing, invalid or expired' 'unauthorized' 401";
    EXPECT_EQ(sessions.mLines,
              (std::vector<std::string>{"started s-1 " + Kiv::Backend::GameApiAuth::playerIdFor(mRecorder.mPlayFabId), refused,
                                        refused, refused}));
    Auth::removeListener(&sessions);
}

TEST_F(PlatformPlayFab, SecretKeyHeaderAndAddressPattern)
{
    // The registered module has no secret key; a title change keeps none.
    Kiv::Base::String key;
    EXPECT_FALSE(findEndpoint("playfab_api").getString("header:X-SecretKey", key));
    EXPECT_EQ(PlatformModule_PlayFab::instance()->secretKey(), "");
    // No default timeout of its own.
    EXPECT_EQ(findEndpoint("playfab_api").timeout(), -1);

    struct Row {
        const char* pattern;
        bool accepted;
        const char* url; // for the title "T1"
    };
    const Row rows[] = {
        {nullptr, true, "https://T1.playfabapi.com/"},
        {"http://pf.test/%s", true, "http://pf.test/T1/"},
        {"http://pf.test/%s/x/", true, "http://pf.test/T1/x/"},
        {"http://pf.test/", false, "https://T1.playfabapi.com/"},
        {"http://pf.test/%s/%d", false, "https://T1.playfabapi.com/"},
        {"http://pf.test/%s%s", false, "https://T1.playfabapi.com/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern ? row.pattern : "null");
        PlayFab::setApiUrlPattern(nullptr);
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(PlayFab::setApiUrlPattern(row.pattern), row.accepted);
        EXPECT_EQ(log.contains("API address pattern"), !row.accepted);
        EXPECT_EQ(PlayFab::apiUrl("T1"), row.url);
    }
}

// One echo from the beacon at the address and port, or -1.
int echoFrom(const char* address, uint16_t port)
{
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &target.sin_addr);
    const uint8_t request[4] = {0xFF, 0xFF, 0x12, 0x34};
    ::sendto(descriptor, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
    pollfd waiting{descriptor, POLLIN, 0};
    uint8_t reply[4] = {};
    int result = -1;
    if (::poll(&waiting, 1, 2000) == 1 && ::recv(descriptor, reply, sizeof reply, 0) == 4)
        result = (reply[0] << 24) | (reply[1] << 16) | (reply[2] << 8) | reply[3];
    ::close(descriptor);
    return result;
}

TEST(PlatformPlayFabQos, RegionsShareOnePortOnTheirOwnAddresses)
{
    Kiv::Backend::QosBeacon east;
    ASSERT_TRUE(east.start("127.0.0.2", 0));
    const uint16_t port = east.port();
    Kiv::Backend::QosBeacon west;
    ASSERT_TRUE(west.start("127.0.0.3", port));
    EXPECT_EQ(west.port(), port);
    Kiv::Backend::QosBeacon taken;
    EXPECT_FALSE(taken.start("127.0.0.2", port));
    EXPECT_FALSE(taken.start("not an address", 0));
    EXPECT_EQ(echoFrom("127.0.0.2", port), 0x1234);
    EXPECT_EQ(echoFrom("127.0.0.3", port), 0x1234);
    EXPECT_EQ(east.requestCount(), 1u);
    EXPECT_EQ(west.requestCount(), 1u);
}

class PlatformPlayFabScripted : public Kiv::PlatformTesting::ScriptedPlatform {};

TEST_F(PlatformPlayFabScripted, TheSecretKeyIsSentUntilTheTitleChanges)
{
    ASSERT_TRUE(PlayFab::registerModule("T1", "sk-1"));
    Kiv::Base::String key;
    EXPECT_TRUE(findEndpoint("playfab_api").getString("header:X-SecretKey", key));
    EXPECT_EQ(key, "sk-1");
    EXPECT_EQ(PlatformModule_PlayFab::instance()->baseUrl(), "https://T1.playfabapi.com/");
    PlayFab::setTitleId("T1");
    EXPECT_TRUE(findEndpoint("playfab_api").getString("header:X-SecretKey", key));
    PlayFab::setTitleId("T2");
    EXPECT_FALSE(findEndpoint("playfab_api").getString("header:X-SecretKey", key));
    EXPECT_EQ(PlatformModule_PlayFab::instance()->secretKey(), "");
    EXPECT_EQ(PlatformModule_PlayFab::instance()->baseUrl(), "https://T2.playfabapi.com/");
}

TEST(PlatformPlayFabReaders, TimesAndUserData)
{
    PlatformPropertyPool pool;
    PlatformPropertyPool* previous = PlatformPropertyPool::install(&pool);
    struct TimeRow {
        const char* text;
        uint64_t seconds;
    };
    const TimeRow times[] = {
        {R"("1970-01-01T00:00:00Z")", 0},
        {R"("1970-01-01T00:00:01.9Z")", 1},
        {R"("1969-12-31T23:59:59Z")", 0},
        {R"("2024-03-05T10:20:30+01:00")", 1709630430},
        {R"("not a time")", 0},
        {R"(1709630430)", 0},
    };
    for (const TimeRow& row : times) {
        SCOPED_TRACE(row.text);
        std::string json = std::string("{\"t\": ") + row.text + "}";
        PlatformProperty* root = pool.take();
        ASSERT_TRUE(PlatformProperty::parseJson(json.data(), root));
        EXPECT_EQ(PlayFab::readTime(root, "t"), row.seconds);
        pool.releaseTree(root);
    }

    std::string json = R"({"InfoResultPayload": {
        "UserData": {"k": {"Value": "v", "LastUpdated": "2024-03-05T10:20:30Z", "Permission": "Private"},
                     "p": {"Value": "w", "Permission": "Public"}, "o": {"Value": "x", "Permission": "Other"},
                     "k": {"Value": "v2", "Permission": "Public"}},
        "UserDataVersion": 7,
        "UserReadOnlyData": {"r": {"Value": "y", "Permission": "Private"}},
        "UserReadOnlyDataVersion": 9,
        "PlayerProfile": {"PlayerId": "P", "DisplayName": "Zoë", "AvatarUrl": "https://a",
                          "Created": "2024-03-05T10:20:30Z", "BannedUntil": "bad"}}})";
    PlatformProperty* root = pool.take();
    ASSERT_TRUE(PlatformProperty::parseJson(json.data(), root));
    PlayFabLoginResult result;
    PlayFab::readLoginResult(root, result);
    ASSERT_TRUE(result.mpUserData && result.mpReadOnlyData && result.mpProfile);
    EXPECT_FALSE(result.mpTitleData);
    EXPECT_EQ(result.mpUserData->mVersion, 7u);
    EXPECT_EQ(result.mpReadOnlyData->mVersion, 9u);
    ASSERT_EQ(result.mpUserData->mEntries.size(), 3u);
    EXPECT_EQ(result.mpUserData->mEntries["k"].mValue, "v2");
    EXPECT_FALSE(result.mpUserData->mEntries["k"].mbPrivate);
    EXPECT_FALSE(result.mpUserData->mEntries["o"].mbPrivate);
    EXPECT_TRUE(result.mpReadOnlyData->mEntries["r"].mbPrivate);
    EXPECT_EQ(result.mpProfile->mDisplayName.str(), "Zoë");
    EXPECT_EQ(result.mpProfile->mCreated, 1709634030u);
    EXPECT_EQ(result.mpProfile->mBannedUntil, 0u);
    pool.releaseTree(root);

    // Without "InfoResultPayload" every optional part is absent.
    std::string bare = R"({"PlayFabId": "P"})";
    root = pool.take();
    ASSERT_TRUE(PlatformProperty::parseJson(bare.data(), root));
    PlayFabLoginResult plain;
    PlayFab::readLoginResult(root, plain);
    EXPECT_EQ(plain.mPlayFabId, "P");
    EXPECT_FALSE(plain.mpProfile || plain.mpUserData || plain.mpReadOnlyData || plain.mpTitleData);
    pool.releaseTree(root);
    EXPECT_EQ(pool.freeCount(), pool.allocatedCount());
    PlatformPropertyPool::install(previous);
}

} // namespace
