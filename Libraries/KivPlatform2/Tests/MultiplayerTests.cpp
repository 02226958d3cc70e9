// The multiplayer module against the test backend's multiplayer service
// over HTTPS: what goes on the wire, what each reply gives the listeners,
// the PIN lookup's start delay, and matchmaking end to end.
#include "KivPlatform2/Modules/Auth/GameApiEndpoint.h"
#include "KivPlatform2/Modules/Auth/PlatformModule_Auth.h"
#include "KivPlatform2/Modules/TovanMultiplayer/PlatformModule_Multiplayer.h"
#include "Libraries/KivPlatform2/Tests/HttpFixture.h"
#include "Testing/LogCapture.h"
#include "Testing/ScopedEnv.h"
#include "Testing/SourceTree.h"
#include "Testing/TimeHooks.h"
#include "Tools/kivbackend/GameApiAuth.h"
#include "Tools/kivbackend/GameApiMultiplayer.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace Kiv::Platform;
using Kiv::PlatformTesting::tickUntil;

// The quotes keep an empty message or code visible. A 404 for a missing ticket reads 'no such
// ticket' 'not_found' 404, the form the expected lines below are written in.
std::string describe(const PlatformError& error)
{
    return "'" + error.mMessage + "' '" + error.mCode + "' " + std::to_string(error.mErrorCode);
}

// Every call as one line.
class RecordingListener : public TovanMultiplayerListener {
public:
    void onAllocateSuccess(const Kiv::Base::String& host, uint32_t port, const Kiv::Base::String& session,
                           const Kiv::Base::String& pin, const Kiv::Base::String& shortId,
                           const Kiv::Base::String& externalId) override
    {
        // Kept apart from the line because a generated PIN cannot be spelled out in an expected
        // text. The tests read it here, build their prefix from it or look it up again.
        mPin = pin;
        mSession = session;
        add("allocated '" + host + "' " + std::to_string(port) + " '" + session + "' '" + pin + "' '" + shortId +
            "' '" + externalId + "'");
    }
    void onAllocateFailure(const PlatformError& error) override { add("allocate failed " + describe(error)); }
    void onCreateMatchTicketSuccess(const Kiv::Base::String& ticket) override { add("ticket created '" + ticket + "'"); }
    void onCreateMatchTicketFailure(const PlatformError& error) override { add("create failed " + describe(error)); }
    void onDeleteMatchTicketSuccess(const Kiv::Base::String& ticket) override { add("ticket deleted '" + ticket + "'"); }
    void onDeleteMatchTicketFailure(const PlatformError& error) override { add("delete failed " + describe(error)); }
    void onMatchTicketStatus(const Kiv::Base::String& ticket, TicketState state) override
    {
        // The cast prints the enum's number, so the expected lines depend on its values: 2 for a
        // queued ticket, 3 for a failed one, 0 for a status that is neither or is missing.
        add("ticket '" + ticket + "' state " + std::to_string(int32_t(state)));
    }
    void onGetMatchTicketFailure(const PlatformError& error) override { add("poll failed " + describe(error)); }
    void onGameSessionInfo(const GameSessionInfo& info) override
    {
        // The state does not appear in the line below, so a test that cares about the players in a
        // session has to compare this member itself.
        mState = info.mState;
        add("session '" + info.mId + "' '" + info.mGameId + "' '" + info.mGameMode + "' '" + info.mHost + "' " +
            std::to_string(info.mPort) + " '" + info.mShortExternalId + "' '" + info.mQueueName + "' '" +
            info.mExternalId + "' '" + info.mProvider + "' crossplay " + (info.mbCrossPlayEnabled ? "on" : "off"));
    }
    void onGameSessionInfoFailure(const PlatformError& error) override { add("session failed " + describe(error)); }
    void onLockResourceSuccess() override { add("locked"); }
    void onLockResourceFailure(const PlatformError& error) override { add("lock failed " + describe(error)); }
    void onResourceAlreadyLocked() override { add("already locked"); }
    void onGetLockedResourcesSuccess(const Kiv::Base::Array<uint32_t>& ids) override
    {
        // A comma goes before each id but the first, so 3 and 5 give [3,5] and an empty array
        // gives [] rather than no line.
        std::string line = "locked resources [";
        for (uint32_t i = 0; i < ids.count(); ++i)
            line += (i ? "," : "") + std::to_string(ids[i]);
        add(line + "]");
    }
    void onGetLockedResourcesFailure(const PlatformError& error) override
    {
        add("locked resources failed " + describe(error));
    }

    void add(const std::string& line) { mLines.push_back(line); }

    // Each callback adds exactly one line, and waitFor() counts these lines. A callback that added
    // two, or none, would upset the counts in the tests.
    std::vector<std::string> mLines;
    std::string mPin;
    std::string mSession;
    std::string mState;
};

// Hears the session token of a started session.
class TokenListener : public Auth::Listener {
public:
    void onSessionStarted(const Kiv::Base::String&, const Kiv::Base::String&, const Kiv::Base::String& token) override
    {
        mToken = token;
    }
    std::string mToken;
};

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Each test talks to a real HTTPS server in the same process: addRoutes() puts the auth and
// multiplayer services on it, SetUp() logs in as "pf1" and gives the bearer to "game_api", and
// mListener records what comes back. A test makes a call, ticks with waitFor() and compares the
// lines from heard() or the server's log.
class PlatformMultiplayer : public Kiv::PlatformTesting::HttpPlatform {
protected:
    // Manual ticks from 0 for the platform's queue, set before it starts.
    virtual bool manualClock() const { return false; }
    // The first game session's PIN; generated when empty.
    virtual std::string firstPin() const { return {}; }

    void addRoutes() override
    {
        Kiv::Backend::GameApiAuth::Settings authSettings;
        // Both services read the same mServerNow, so moving it ages bearers and match tickets
        // together. A test that waits out a ticket must stay within the bearer's lifetime, or its
        // poll is refused with 401.
        authSettings.mClock = [this] { return mServerNow.load(); };
        mpAuth = std::make_unique<Kiv::Backend::GameApiAuth>(mBackend, authSettings);
        Kiv::Backend::GameApiMultiplayer::Settings settings;
        settings.mClock = [this] { return mServerNow.load(); };
        settings.mbLowerCaseIds = true;
        settings.mHost = "127.0.0.1";
        settings.mPort = 7777;
        settings.mFirstPin = firstPin();
        mpService = std::make_unique<Kiv::Backend::GameApiMultiplayer>(mBackend, *mpAuth, settings);
    }
    void SetUp() override
    {
        if (manualClock())
            mClock.emplace(1, 1, true);
        // The base comes first because the lines below use its directory and the backend's URL.
        // The CA file is then named before the first request goes out.
        HttpPlatform::SetUp();
        mCaFile.set("KIV_CA_FILE", Kiv::Testing::TestCertificates(mDir).caFile().c_str());
        mGameApi = createEndpoint("game_api", "json_rest");
        Auth::configureGameApi(mGameApi, mBackend.httpsUrl(""), "krvo");
        // The device's own name would make the server's lines differ from host to host.
        mGameApi.setString("header:X-DeviceOS", "TestOS 1.0.0");
        // Both modules are registered before startSession() adds its auth listener. A repeated
        // registration returns false and leaves the module available.
        ASSERT_TRUE(Auth::registerModule());
        ASSERT_TRUE(TovanMultiplayer::registerModule());
        EXPECT_FALSE(TovanMultiplayer::registerModule());
        EXPECT_TRUE(TovanMultiplayer::isAvailable());
        // The session has to be started first, because its token is what the endpoint then sends
        // as bearer with each multiplayer request.
        mFirstToken = startSession("pf1");
        ASSERT_FALSE(mFirstToken.empty());
        Auth::setGameApiToken(mGameApi, mFirstToken);
        TovanMultiplayer::addListener(&mListener);
        // Comes last so that the login is not among the logged exchanges. Tests compare the log's
        // size and index its lines from 0.
        mBackend.clearLog();
    }
    void TearDown() override
    {
        // The endpoint reference is given up before the platform goes down, and the manual clock
        // is taken away only afterwards, so the platform keeps one time source from start to end.
        mGameApi = PlatformEndpointRef();
        HttpPlatform::TearDown();
        mClock.reset();
    }

    // Runs a whole login and returns its token, or an empty string when none came in time, which
    // callers have to check. The listener is a local, added before the request so that it cannot
    // miss the answer and removed before it goes out of scope.
    std::string startSession(const std::string& player)
    {
        TokenListener listener;
        Auth::addListener(&listener);
        Auth::startSession("device", "playfab", mpAuth->issueProviderToken(player), player);
        tickUntil([&] { return !listener.mToken.empty(); });
        Auth::removeListener(&listener);
        return listener.mToken;
    }
    // Ticks until the listener heard that many calls, and a little longer,
    // so that a call too many would show.
    void waitFor(size_t count)
    {
        // The count is the total since the lines were last taken or cleared, not the number of new
        // ones: after waitFor(1) the next call needs waitFor(2), but after heard() it starts again
        // at 1. A timeout fails the test but returns only from this helper.
        ASSERT_TRUE(tickUntil([&] { return mListener.mLines.size() >= count; }));
        // The condition is never true, so this ticks until the limit runs out.
        tickUntil([] { return false; }, 40);
    }
    // Ticks until the server has logged that many exchanges.
    bool waitForServer(size_t count)
    {
        // Counts from the last clearLog(), so a caller that does not clear adds to the size it
        // read before its call.
        return tickUntil([&] { return mBackend.requestLog().size() >= count; });
    }
    // Swapping empties the listener's list, which restarts the count for waitFor(). The PIN and
    // state stay, so they can still be read after the lines are taken.
    std::vector<std::string> heard()
    {
        std::vector<std::string> lines;
        lines.swap(mListener.mLines);
        return lines;
    }

    // Empty except in a fixture whose manualClock() returns true.
    std::optional<Kiv::Testing::ScopedTimebase> mClock;
    Kiv::Testing::ScopedEnv mCaFile;
    // Atomic because the services read it through their clock functions while a test moves it.
    std::atomic<int64_t> mServerNow{1'700'000'000};
    // Declared before mpService, which is built on it. Members are destroyed in reverse order, so
    // the multiplayer service goes first.
    std::unique_ptr<Kiv::Backend::GameApiAuth> mpAuth;
    std::unique_ptr<Kiv::Backend::GameApiMultiplayer> mpService;
    PlatformEndpointRef mGameApi;
    std::string mFirstToken;
    RecordingListener mListener;
};

class PlatformMultiplayerTimed : public PlatformMultiplayer {
protected:
    bool manualClock() const override { return true; }
};

class PlatformMultiplayerFixedPin : public PlatformMultiplayer {
protected:
    std::string firstPin() const override { return "KV7N2Q"; }
};

// The size check must come first: with a shorter text the unsigned subtraction would wrap round
// and compare() would throw for a position past the end.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Parse() on a const text copies the strings it reads, so the returned document stays valid after
// the line is gone.
rapidjson::Document parsed(const std::string& line)
{
    rapidjson::Document document;
    document.Parse(line.c_str());
    return document;
}

TEST_F(PlatformMultiplayer, RequestsOnTheWire)
{
    // One at a time, so that the server's lines keep the order of the calls.
    TovanMultiplayer::createMatchTicket("q1", "arena", {}, {}, 0, false);
    // The lines are not taken between the calls, so the awaited total rises by one each time.
    waitFor(1);
    TovanMultiplayer::createMatchTicket("q2", "arena", {{"eu", 30}}, {"p2", "p1"}, 120, true);
    waitFor(2);
    TovanMultiplayer::allocate("1", true, "arena", {}, true);
    waitFor(3);
    TovanMultiplayer::allocate("1", false, "duel", {{"b", 80}, {"a", 40}}, false);
    waitFor(4);
    TovanMultiplayer::getMatchTicket("mt-1");
    waitFor(5);
    TovanMultiplayer::deleteMatchTicket("mt-1");
    waitFor(6);
    TovanMultiplayer::getGameSessionByPin("ab12", -1, true);
    waitFor(7);
    // Only the request matters here. A refusal adds a line to the listener just as a success does,
    // so the count goes on either way.
    TovanMultiplayer::lockResource("g1", 7);
    waitFor(8);
    TovanMultiplayer::getLockedResources("g1");
    waitFor(9);
    const std::vector<std::string> lines = mBackend.requestLog();
    ASSERT_EQ(lines.size(), 9u);

    // The members that matter, read one by one before the whole lines.
    const rapidjson::Document first = parsed(lines[0]);
    // The log holds the body as a string inside the line's own JSON, so it takes a second parse to
    // reach its members.
    const rapidjson::Document firstBody = parsed(first["body"].GetString());
    // The call passed 0, which goes out as the default of 60 seconds; the 120 of the second call
    // goes out unchanged. Empty lists differ too: playersToMatchWith is sent as an empty array,
    // while latencies is left out altogether.
    EXPECT_EQ(firstBody["timeoutInSeconds"].GetInt(), 60);
    EXPECT_STREQ(firstBody["clientVersion"].GetString(), "1");
    EXPECT_TRUE(firstBody["playersToMatchWith"].IsArray());
    EXPECT_EQ(firstBody["playersToMatchWith"].Size(), 0u);
    EXPECT_FALSE(firstBody.HasMember("latencies"));
    EXPECT_STREQ(first["headers"]["X-CrossPlay-Enabled"].GetString(), "false");
    const rapidjson::Document second = parsed(lines[1]);
    EXPECT_EQ(parsed(second["body"].GetString())["timeoutInSeconds"].GetInt(), 120);
    EXPECT_STREQ(second["headers"]["X-CrossPlay-Enabled"].GetString(), "true");
    EXPECT_STREQ(second["headers"]["Authorization"].GetString(), "(redacted)");
    // The outer document is a temporary, but it lives to the end of the full expression, so the
    // string handed to the inner parse is still there.
    EXPECT_TRUE(parsed(parsed(lines[2])["body"].GetString())["assignShareablePin"].GetBool());
    EXPECT_FALSE(parsed(parsed(lines[2])["body"].GetString()).HasMember("latencies"));
    // The call gave "b" before "a", yet the body lists "a" first: regions go out in sorted order.
    // Comparing the raw text also fixes the order of the members.
    EXPECT_STREQ(parsed(lines[3])["body"].GetString(),
                 R"({"gameServerVersion":"1","assignShareablePin":false,"gameMode":"duel",)"
                 R"("latencies":[{"latency":40,"region":"a"},{"latency":80,"region":"b"}]})");
    EXPECT_STREQ(parsed(lines[7])["path"].GetString(), "/multiplayer/0/game-sessions/g1/resource-lock/7");
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Libraries/KivPlatform2/Tests/Golden/multiplayer_wire.jsonl", joined(lines)),
              "");
    // Not just the Authorization header: the bearer must not turn up in a path, a body or any
    // other part of a logged line.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(mFirstToken), std::string::npos);

    // Without "game_api" nothing is sent and nobody hears of it; the lock
    // requests then name "server_api", sent when that endpoint exists.
    mListener.mLines.clear();
    mBackend.clearLog();
    // The fixture's own reference goes first, so that no handle held here outlives the removal of
    // the endpoint.
    mGameApi = PlatformEndpointRef();
    ASSERT_TRUE(removeEndpoint("game_api"));
    // The same seven calls run twice: first with neither endpoint there, then with only
    // "server_api", where just the two lock calls find a way out.
    const std::function<void()> calls[] = {
        [] { TovanMultiplayer::allocate("1", true, "arena", {}, false); },
        [] { TovanMultiplayer::createMatchTicket("q", "arena", {}, {}, 0, false); },
        [] { TovanMultiplayer::getMatchTicket("mt-1"); },
        [] { TovanMultiplayer::deleteMatchTicket("mt-1"); },
        [] { TovanMultiplayer::getGameSessionByPin("AB12", 0, false); },
        [] { TovanMultiplayer::lockResource("g1", 7); },
        [] { TovanMultiplayer::getLockedResources("g1"); },
    };
    for (const auto& call : calls)
        call();
    // Silence gives nothing to wait for, so the test ticks for a fixed while before it checks that
    // neither side heard anything.
    tickUntil([] { return false; }, 200);
    EXPECT_TRUE(mBackend.requestLog().empty());
    EXPECT_TRUE(mListener.mLines.empty());

    const PlatformEndpointRef serverApi = createEndpoint("server_api", "json_rest");
    Auth::configureGameApi(serverApi, mBackend.httpsUrl(""), "krvo");
    Auth::setGameApiToken(serverApi, mFirstToken);
    for (const auto& call : calls)
        call();
    waitFor(2);
    std::vector<std::string> paths;
    for (const std::string& line : mBackend.requestLog())
        paths.push_back(parsed(line)["path"].GetString());
    // Both requests were sent without a wait between them and may arrive in either order. Sorted,
    // the list path comes first because it is a prefix of the other.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/multiplayer/0/game-sessions/g1/resource-lock",
                                               "/multiplayer/0/game-sessions/g1/resource-lock/7"}));
}

TEST_F(PlatformMultiplayerTimed, APinLookupWaitsForItsStartDelay)
{
    TovanMultiplayer::allocate("1", true, "arena", {}, true);
    waitFor(1);
    const std::string pin = mListener.mPin;
    ASSERT_EQ(pin.size(), 6u);
    mBackend.clearLog();
    mListener.mLines.clear();

    // The clock stands at 0, so a delay of 2 is due at tick 2'000'000'000. Ticking without moving
    // the clock must send nothing, nor may 1'990'000'000, which is 10'000'000 ticks short;
    // reaching the due tick exactly is enough.
    TovanMultiplayer::getGameSessionByPin(pin, 2, true);
    tickUntil([] { return false; }, 200);
    mClock->setTicks(1'990'000'000ull);
    tickUntil([] { return false; }, 200);
    EXPECT_TRUE(mBackend.requestLog().empty());
    EXPECT_TRUE(mListener.mLines.empty());
    mClock->setTicks(2'000'000'000ull);
    waitFor(1);
    ASSERT_EQ(mBackend.requestLog().size(), 1u);
    // rfind() with position 0 can match only at the very start, which makes this a prefix test.
    // The rest of the line holds generated ids and is left open.
    EXPECT_EQ(mListener.mLines[0].rfind("session 'gs-1' 'krvo' 'arena' '127.0.0.1' 7777 ", 0), 0u)
        << mListener.mLines[0];

    // A negative delay is none.
    mListener.mLines.clear();
    // The clock is not moved after this call, so the request can go out only if it is due at once.
    // The log was not cleared, hence a size of 2.
    TovanMultiplayer::getGameSessionByPin(pin, -3, true);
    waitFor(1);
    EXPECT_EQ(mBackend.requestLog().size(), 2u);
}

TEST_F(PlatformMultiplayer, WhatReachesTheListeners)
{
    // One case: an optional scripted reply for a path, the call to make and the lines it must
    // produce. Status and body are read only when faultPath is set.
    struct Row {
        const char* name;
        const char* faultPath; // null: the service's own answer
        int status;
        const char* body;
        std::function<void()> call;
        std::vector<std::string> heard; // empty: nothing at all
    };
    const char* ticketPath = "/multiplayer/0/matchmaking-ticket/t1";
    const char* pinPath = "/multiplayer/0/game-sessions/pin/AB12";
    const char* lockPath = "/multiplayer/0/game-sessions/g1/resource-lock/7";
    const char* listPath = "/multiplayer/0/game-sessions/g1/resource-lock";
    // A "success" status is not reported as a ticket state but as an allocation taken from
    // gameSession. PIN and short id are raised to upper case, "ab1c" to AB1C and "sx9" to SX9; a
    // missing port reads as 0 and missing texts as empty. Without a gameSession the listener hears
    // nothing.
    const auto poll = [] { TovanMultiplayer::getMatchTicket("t1"); };
    // Cross-play depends on matchingAttributes: off when the object is missing, on when it is
    // there without xPlayEnabled, and otherwise what xPlayEnabled says. As with a ticket, the
    // short id is raised, "ab-c" to AB-C, while the other ids keep their case.
    const auto lookUp = [] { TovanMultiplayer::getGameSessionByPin("AB12", 0, false); };
    // Status 409 has a callback of its own, without an error, because a lock held by somebody else
    // is an ordinary outcome. Other failures, such as 500, arrive with message, code and status.
    const auto lock = [] { TovanMultiplayer::lockResource("g1", 7); };
    // Ids come as decimal strings, and an entry that does not fit is skipped without failing the
    // list. "4294967296" is one past the largest uint32_t and is dropped while "4294967295" stays;
    // the bare number 4, an empty text, a sign or a leading space are dropped too, and "007" reads
    // as 7.
    const auto list = [] { TovanMultiplayer::getLockedResources("g1"); };
    const auto allocate = [] { TovanMultiplayer::allocate("1", true, "arena", {}, false); };
    // The number is -1 rather than an HTTP status because the server did answer with 200 or 201;
    // it was the body that could not be used.
    const std::string badData = "'Bad Data' 'bad_data' -1";
    const Row rows[] = {
        {"queued", ticketPath, 200, R"({"id": "t1", "status": "queued"})", poll, {"ticket 't1' state 2"}},
        {"failed", ticketPath, 200, R"({"id": "t1", "status": "failed"})", poll, {"ticket 't1' state 3"}},
        {"another status", ticketPath, 200, R"({"id": "t1", "status": "other"})", poll, {"ticket 't1' state 0"}},
        {"no status", ticketPath, 200, R"({"id": "t1"})", poll, {"ticket 't1' state 0"}},
        {"success", ticketPath, 200,
         R"({"id": "t1", "status": "success", "gameSession": {"host": "h", "port": 9000, "id": "gs",
             "pin": "ab1c", "shortExternalId": "sx9", "externalId": "ext"}})",
         poll, {"allocated 'h' 9000 'gs' 'AB1C' 'SX9' 'ext'"}},
        {"success without a port", ticketPath, 200,
         R"({"id": "t1", "status": "success", "gameSession": {"host": "h"}})", poll, {"allocated 'h' 0 '' '' '' ''"}},
        {"success without a game session", ticketPath, 200, R"({"id": "t1", "status": "success"})", poll, {}},
        {"a ticket that is not an object", ticketPath, 200, R"("t1")", poll, {"poll failed " + badData}},
        {"an unknown ticket", nullptr, 0, nullptr, poll, {"poll failed 'no such ticket' 'not_found' 404"}},
        {"no matching attributes", pinPath, 200,
         R"({"id": "s", "gameId": "krvo", "gameMode": "m", "host": "h", "port": 1, "state": "[]",
             "shortExternalId": "ab-c", "queueName": "q", "externalId": "e"})",
         lookUp, {"session 's' 'krvo' 'm' 'h' 1 'AB-C' 'q' 'e' '' crossplay off"}},
        {"empty matching attributes", pinPath, 200, R"({"id": "s", "matchingAttributes": {}})", lookUp,
         {"session 's' '' '' '' 0 '' '' '' '' crossplay on"}},
        {"cross-play off", pinPath, 200,
         R"({"id": "s", "matchingAttributes": {"xPlayEnabled": false, "provider": "playfab"}})", lookUp,
         {"session 's' '' '' '' 0 '' '' '' 'playfab' crossplay off"}},
        {"a session that is not an object", pinPath, 200, "\"s\"", lookUp, {"session failed " + badData}},
        {"an unknown PIN", nullptr, 0, nullptr, lookUp,
         {"session failed 'no game session has that PIN' 'not_found' 404"}},
        {"a lock", lockPath, 200, "{}", lock, {"locked"}},
        {"a lock held by another", lockPath, 409, R"({"error": {"message": "m", "code": "conflict"}})", lock,
         {"already locked"}},
        {"a lock that fails", lockPath, 500, R"({"error": {"message": "m", "code": "c"}})", lock,
         {"lock failed 'm' 'c' 500"}},
        {"locked resources", listPath, 200, R"({"lockedResourceIds": ["3", "x", "4294967296", "5"]})", list,
         {"locked resources [3,5]"}},
        {"odd locked resources", listPath, 200,
         R"({"lockedResourceIds": [4, "", "-1", "+2", " 6", "4294967295", "007"]})", list,
         {"locked resources [4294967295,7]"}},
        {"no locked resources", listPath, 200, "{}", list, {"locked resources []"}},
        {"a list that is not an object", listPath, 200, "3", list, {"locked resources failed " + badData}},
        {"an allocation that is not an object", "/multiplayer/0/allocate", 200, "7", allocate,
         {"allocate failed " + badData}},
        {"an empty allocation reply", "/multiplayer/0/allocate", 200, "", allocate, {"allocate failed " + badData}},
        {"a ticket creation that is not an object", "/multiplayer/0/matchmaking-ticket", 201, "true",
         [] { TovanMultiplayer::createMatchTicket("q", "m", {}, {}, 0, false); }, {"create failed " + badData}},
        {"a deletion that is not an object", ticketPath, 200, "null",
         [] { TovanMultiplayer::deleteMatchTicket("t1"); }, {"delete failed " + badData}},
    };
    // The rows share one platform and one server log, so each has to leave no fault and no
    // recorded line behind for the next.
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
        // The log keeps growing from row to row, so the wait below counts from here.
        const size_t served = mBackend.requestLog().size();
        row.call();
        if (row.heard.empty()) {
            // An empty result proves something only once the reply was really served. So the test
            // first sees the exchange in the server's log and then ticks on, giving a wrong
            // callback time to arrive.
            ASSERT_TRUE(waitForServer(served + 1));
            tickUntil([] { return false; }, 200);
        } else {
            waitFor(row.heard.size());
        }
        EXPECT_EQ(heard(), row.heard);
        // A default fault gives the path back to the service. Rows with a null path rely on it:
        // the unknown ticket uses the same path as the scripted rows before it.
        if (row.faultPath)
            mBackend.setFault(row.faultPath, Kiv::Backend::Fault());
    }

    // A reply cut short reaches the failure operation as a transfer failure.
    Kiv::Backend::Fault truncated;
    truncated.mbTruncated = true;
    mBackend.setFault("/multiplayer/0/allocate", truncated);
    allocate();
    waitFor(1);
    const std::vector<std::string> cut = heard();
    ASSERT_EQ(cut.size(), 1u);
    // Only the start is compared, as the text of a transfer error is left open here.
    EXPECT_EQ(cut[0].rfind("allocate failed ", 0), 0u) << cut[0];
    mBackend.setFault("/multiplayer/0/allocate", Kiv::Backend::Fault());

    // An expired bearer is refused.
    mServerNow += mpAuth->lifetime();
    allocate();
    waitFor(1);
    EXPECT_EQ(heard(), (std::vector<std::string>{
                           "allocate failed 'the session token is missing, invalid or expired' 'unauthorized' 401"}));
}

TEST_F(PlatformMultiplayer, ListenersInOrderAddedOnceAndGoneWhenDestroyed)
{
    // Writes its name into a list shared by all of them, so the list shows the order of calls
    // across listeners. It holds that list by reference, so the list has to outlive it.
    struct Named : TovanMultiplayerListener {
        Named(std::vector<std::string>& lines, const char* name) : mLines(lines), mName(name) {}
        void onLockResourceSuccess() override
        {
            mLines.push_back(mName);
            // Leaving from inside the callback changes the module's listeners while they are being
            // called. The listener after this one must still get its call.
            if (mbLeave)
                TovanMultiplayer::removeListener(this);
        }
        std::vector<std::string>& mLines;
        const char* mName;
        bool mbLeave = false;
    };
    // Takes the fixture's listener out, so that the counts below cover only the ones added here.
    TovanMultiplayer::removeListener(&mListener);
    std::vector<std::string> lines;
    Named first(lines, "first");
    Named second(lines, "second");
    first.mbLeave = true;
    TovanMultiplayer::addListener(&first);
    TovanMultiplayer::addListener(&second);
    // Adding a listener again neither doubles it nor moves it to the end: the count with "gone" is
    // 3, and "first" is still called before "second".
    TovanMultiplayer::addListener(&first);
    {
        // Never removed by hand. Its destructor has to take it off the module, which brings the
        // count from 3 down to 2.
        Named gone(lines, "gone");
        TovanMultiplayer::addListener(&gone);
        EXPECT_EQ(PlatformModule_Multiplayer::instance()->listenerCount(), 3u);
        EXPECT_EQ(gone.module(), PlatformModule_Multiplayer::instance());
    }
    EXPECT_EQ(PlatformModule_Multiplayer::instance()->listenerCount(), 2u);
    Kiv::Backend::Fault ok;
    ok.mStatus = 200;
    ok.mBody = "{}";
    ok.mbHasBody = true;
    mBackend.setFault("/multiplayer/0/game-sessions/g1/resource-lock/1", ok);
    for (int i = 0; i < 2; ++i) {
        TovanMultiplayer::lockResource("g1", 1);
        // The first round gives two lines, after which "first" has left, so the second round adds
        // one: the totals are 2 and then 3.
        ASSERT_TRUE(tickUntil([&] { return lines.size() == size_t(2 + i); }));
    }
    tickUntil([] { return false; }, 40);
    // The first left during its first call; the second kept its place.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "second"}));
    EXPECT_EQ(first.module(), nullptr);
}

TEST_F(PlatformMultiplayer, MatchmakingEndToEnd)
{
    // Starts before the second player logs in, so the search at the end also covers the lines
    // written while that token is received.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // Two tickets on one queue share one game session.
    TovanMultiplayer::createMatchTicket("duo", "arena", {{"eu", 20}}, {}, 0, true);
    waitFor(1);
    TovanMultiplayer::createMatchTicket("duo", "arena", {{"eu", 25}}, {}, 0, true);
    waitFor(2);
    EXPECT_EQ(heard(), (std::vector<std::string>{"ticket created 'mt-1'", "ticket created 'mt-2'"}));
    TovanMultiplayer::getMatchTicket("mt-1");
    waitFor(1);
    TovanMultiplayer::getMatchTicket("mt-2");
    waitFor(2);
    const std::vector<std::string> matched = heard();
    ASSERT_EQ(matched.size(), 2u);
    // The server answers in lower case; the client reads upper case.
    const std::string pin = mListener.mPin;
    ASSERT_EQ(pin.size(), 6u);
    for (const char c : pin)
        EXPECT_FALSE(c >= 'a' && c <= 'z') << pin;
    // Both tickets lead to the same session, so the whole line is equal, PIN and generated short
    // id included.
    EXPECT_EQ(matched[0], matched[1]);
    // The short id is known only by its first letter, so the line is compared in two parts, the
    // head up to that letter and the tail after it.
    EXPECT_EQ(matched[0].rfind("allocated '127.0.0.1' 7777 'gs-1' '" + pin + "' 'X", 0), 0u) << matched[0];
    EXPECT_TRUE(endsWith(matched[0], "' 'external-gs-1'")) << matched[0];

    TovanMultiplayer::getGameSessionByPin(pin, 0, true);
    waitFor(1);
    const std::vector<std::string> found = heard();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rfind("session 'gs-1' 'krvo' 'arena' '127.0.0.1' 7777 'X", 0), 0u) << found[0];
    EXPECT_TRUE(endsWith(found[0], "' 'duo' 'external-gs-1' 'playfab' crossplay on")) << found[0];
    // Both tickets were made with the same bearer, so the one player is listed twice.
    EXPECT_EQ(mListener.mState, R"([{"playerId":"pf1"},{"playerId":"pf1"}])");

    // A deleted ticket can no longer be polled.
    TovanMultiplayer::deleteMatchTicket("mt-1");
    waitFor(1);
    TovanMultiplayer::getMatchTicket("mt-1");
    waitFor(2);
    EXPECT_EQ(heard(), (std::vector<std::string>{"ticket deleted 'mt-1'",
                                                 "poll failed 'no such ticket' 'not_found' 404"}));

    // A lone ticket waits, and fails once its time is up.
    TovanMultiplayer::createMatchTicket("solo", "arena", {}, {"pf7"}, 30, false);
    waitFor(1);
    // Ticket ids count on over the whole test, so this is the third although the first was
    // deleted.
    TovanMultiplayer::getMatchTicket("mt-3");
    waitFor(2);
    // Equal to the ticket's timeout. The poll before it still says queued (2), and at exactly 30
    // seconds the ticket has failed (3).
    mServerNow += 30;
    TovanMultiplayer::getMatchTicket("mt-3");
    waitFor(3);
    EXPECT_EQ(heard(),
              (std::vector<std::string>{"ticket created 'mt-3'", "ticket 'mt-3' state 2", "ticket 'mt-3' state 3"}));
    // Or is placed alone after the scripted number of polls.
    mpService->setPollsUntilMatch(2);
    TovanMultiplayer::createMatchTicket("solo", "arena", {}, {}, 0, false);
    waitFor(1);
    // With 2 set above, two polls answer queued and the third places the ticket. Creating it
    // already gave one line, so the totals awaited are 2, 3 and 4.
    for (size_t i = 0; i < 3; ++i) {
        TovanMultiplayer::getMatchTicket("mt-4");
        waitFor(2 + i);
    }
    const std::vector<std::string> alone = heard();
    ASSERT_EQ(alone.size(), 4u);
    EXPECT_EQ(alone[1], "ticket 'mt-4' state 2");
    EXPECT_EQ(alone[2], "ticket 'mt-4' state 2");
    EXPECT_EQ(alone[3].rfind("allocated '127.0.0.1' 7777 'gs-2' '", 0), 0u) << alone[3];

    // Resource locks: the holder may lock again, another bearer may not.
    const std::string session = "gs-1";
    TovanMultiplayer::lockResource(session, 7);
    waitFor(1);
    TovanMultiplayer::lockResource(session, 7);
    waitFor(2);
    // This login has its own listener and adds nothing to mListener, so the count for waitFor()
    // goes on at 3.
    const std::string otherToken = startSession("pf2");
    ASSERT_FALSE(otherToken.empty());
    // The endpoint carries one bearer at a time, so from here on each request comes from the
    // second player.
    Auth::setGameApiToken(mGameApi, otherToken);
    TovanMultiplayer::lockResource(session, 7);
    waitFor(3);
    TovanMultiplayer::lockResource(session, 12);
    waitFor(4);
    // The list names locks of any holder: 7 belongs to the first player and 12 to the second.
    TovanMultiplayer::getLockedResources(session);
    waitFor(5);
    TovanMultiplayer::lockResource("gs-9", 1);
    waitFor(6);
    EXPECT_EQ(heard(), (std::vector<std::string>{"locked", "locked", "already locked", "locked",
                                                 "locked resources [7,12]",
                                                 "lock failed 'no such game session' 'not_found' 404"}));

    // A hosted game: an allocation with a PIN the lookup finds.
    TovanMultiplayer::allocate("1", true, "arena", {}, false);
    waitFor(1);
    const std::string hostedPin = mListener.mPin;
    EXPECT_NE(hostedPin, pin);
    TovanMultiplayer::getGameSessionByPin(hostedPin, 0, false);
    waitFor(2);
    const std::vector<std::string> hosted = heard();
    ASSERT_EQ(hosted.size(), 2u);
    // The third session of the test, after the shared match and the ticket placed alone.
    EXPECT_EQ(hosted[1].rfind("session 'gs-3' 'krvo' 'arena' '127.0.0.1' 7777 ", 0), 0u) << hosted[1];
    EXPECT_TRUE(endsWith(hosted[1], "crossplay off")) << hosted[1];
    // The log has not been cleared since SetUp(), so the golden text covers the whole course of
    // the test. A call added or moved above changes it.
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Libraries/KivPlatform2/Tests/Golden/multiplayer_matchmaking.jsonl",
                                            joined(mBackend.requestLog())),
              "");
    // Neither bearer reaches a log line or the server's lines.
    EXPECT_GT(log.count(), 0u);
    for (const std::string& token : {mFirstToken, otherToken}) {
        EXPECT_FALSE(log.contains(token));
        for (const std::string& line : mBackend.requestLog())
            EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

// A run's scripts type the PIN of the match its first player makes: the
// first session takes the given PIN, later ones a generated one, and the
// lookup finds it in either case.
TEST_F(PlatformMultiplayerFixedPin, TheFirstSessionTakesTheGivenPin)
{
    // One poll answers queued and the next one places the ticket, so three lines follow: created,
    // queued, allocated.
    mpService->setPollsUntilMatch(1);
    TovanMultiplayer::createMatchTicket("solo", "arena", {}, {}, 0, false);
    waitFor(1);
    TovanMultiplayer::getMatchTicket("mt-1");
    waitFor(2);
    TovanMultiplayer::getMatchTicket("mt-1");
    waitFor(3);
    const std::vector<std::string> alone = heard();
    ASSERT_EQ(alone.size(), 3u);
    EXPECT_EQ(alone[2].rfind("allocated '127.0.0.1' 7777 'gs-1' 'KV7N2Q' 'X", 0), 0u) << alone[2];

    TovanMultiplayer::allocate("1", true, "arena", {}, false);
    waitFor(1);
    const std::vector<std::string> hosted = heard();
    ASSERT_EQ(hosted.size(), 1u);
    EXPECT_EQ(hosted[0].rfind("allocated '127.0.0.1' 7777 'gs-2' '", 0), 0u) << hosted[0];
    // The given PIN is used up by the first session, or the lookup below could not tell the two
    // apart.
    EXPECT_NE(mListener.mPin, "KV7N2Q");

    for (const char* typed : {"KV7N2Q", "kv7n2q"}) {
        TovanMultiplayer::getGameSessionByPin(typed, 0, false);
        // heard() empties the list in each round, so the count starts at 1 again.
        waitFor(1);
        const std::vector<std::string> found = heard();
        ASSERT_EQ(found.size(), 1u) << typed;
        EXPECT_EQ(found[0].rfind("session 'gs-1' ", 0), 0u) << typed << ": " << found[0];
    }
}

// A PIN here is exactly six characters from A to Z and 0 to 9. Lower case is refused, although the
// lookup accepts it. "KV7N2" with a line feed is six characters long, so only the check of each
// character turns it down.
TEST(BackendPin, OnlySixLettersAndDigitsStandAsAPin)
{
    const std::pair<const char*, bool> cases[] = {
        {"KV7N2Q", true}, {"ABCDEF", true}, {"123456", true}, {"", false},       {"KV7N2", false},
        {"KV7N2QX", false}, {"kv7n2q", false}, {"KV7-2Q", false}, {"KV7N2\n", false},
    };
    for (const auto& [text, pin] : cases)
        EXPECT_EQ(Kiv::Backend::GameApiMultiplayer::isPin(text), pin) << text;
}

} // namespace
