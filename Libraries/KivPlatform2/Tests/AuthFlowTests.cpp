// The sign-in flow: its chain machinery with scripted steps (finish, restart,
// the working properties, progress reports, failure, a missing step or
// module), and the platform's steps end to end against the test server's
// PlayFab side and session service, from the native Game Center sign-in of
// the GameKit stand-in on.
#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivPlatform2/Modules/Auth/AuthSessionInfo.h"
#include "KivPlatform2/Modules/AuthCommon/AuthFlow.h"
#include "KivPlatform2/Modules/AuthCommon/ClientConnStep.h"
#include "KivPlatform2/Modules/AuthCommon/DeviceIdentifier.h"
#include "KivPlatform2/Modules/AuthCommon/NativeGameConnectStep.h"
#include "KivPlatform2/Modules/AuthCommon/PlayFabLoginStep.h"
#include "KivPlatform2/Modules/AuthCommon/SetAuthenticatedStep.h"
#include "KivPlatform2/Modules/AuthCommon/StartSessionStep.h"
#include "KivPlatform2/Modules/TovanMultiplayer/PlatformModule_Multiplayer.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "Libraries/KivPlatform2/Tests/PlatformFixture.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "KivServices/Services.h"
#include "Libraries/KivPlatform2/Tests/PlayFabFixture.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Testing/LogCapture.h"
#include "Testing/SourceTree.h"
#include "Testing/TimeHooks.h"
#include "Tools/kivbackend/GameApiAuth.h"
#include "Tools/kivbackend/GameApiMultiplayer.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace Kiv::Platform;
using Kiv::PlatformTesting::tickUntil;

using Log = std::vector<std::string>;

// A step that records its calls and runs the test's body (by default it
// moves on).
class ScriptStep : public AuthStep {
public:
    using Body = std::function<void(ScriptStep&, PlatformProperty*)>;
    // The log is held by reference and belongs to the test or its fixture, so it must outlive the
    // step. Steps and flow write into the same log, which is what lets a test compare the order of
    // their entries.
    ScriptStep(std::string name, Log& log, Body body = {}) : mName(std::move(name)), mLog(log), mBody(std::move(body)) {}

    const char* name() const override { return mName.c_str(); }
    void run(PlatformProperty* properties) override
    {
        // Logged before the body runs: goToNext carries on with the following step inside this
        // call, so that step's entries land behind this one.
        mLog.push_back("run " + mName);
        if (mBody)
            mBody(*this, properties);
        else
            goToNext();
    }
    void leave(PlatformProperty*) override { mLog.push_back("leave " + mName); }
    void reset() override { mLog.push_back("reset " + mName); }

    using AuthStep::fail;
    using AuthStep::goToNext;

private:
    std::string mName;
    Log& mLog;
    Body mBody;
};

// A flow with a session record that records its hooks and callbacks.
class RecordingFlow : public AuthFlow {
public:
    // The lambdas capture nothing and get the flow back through mpObject. They share the log with
    // the virtual hooks, so the tests can pin down that onFinished and onFailed run ahead of the
    // matching callback.
    explicit RecordingFlow(Log& log) : mLog(log)
    {
        setOnFinished({this, [](const FinishedCallback& callback) {
                           static_cast<RecordingFlow*>(callback.mpObject)->mLog.push_back("finished callback");
                       }});
        setOnFailed({this, [](const FailedCallback& callback, const Failure& failure) {
                         static_cast<RecordingFlow*>(callback.mpObject)
                             ->mLog.push_back("failed callback '" + failure.mMessage + "' '" + failure.mCode + "' " +
                                              std::to_string(failure.mErrorCode));
                     }});
        setOnProgress({this, [](const ProgressCallback& callback, const char* step, const ProgressMap& values) {
                           auto* flow = static_cast<RecordingFlow*>(callback.mpObject);
                           // The full line with its values goes to mProgress and just the step's
                           // name to mLog, so that a test of the order of calls doesn't depend on
                           // what the properties hold.
                           std::string line = std::string("progress ") + step;
                           for (const auto& entry : values)
                               line += " " + entry.first + "=" + entry.second;
                           flow->mProgress.push_back(line);
                           flow->mLog.push_back(std::string("progress ") + step);
                       }});
    }
    void onStart(void*) override { mLog.push_back("onStart"); }
    void onFinished(int32_t index) override { mLog.push_back("onFinished " + std::to_string(index)); }
    void onFailed() override { mLog.push_back("onFailed"); }
    // Steps that fill in a session find this record through here, and the end-to-end tests read it
    // back as mRecord.
    AuthSessionInfo* sessionInfo() override { return &mRecord; }

    template <class Step, class... Args>
    Step* add(int32_t index, int32_t next, Args&&... args)
    {
        auto step = std::make_unique<Step>(std::forward<Args>(args)...);
        // Taken before the move, since the flow owns the step from then on. The pointer is good
        // for as long as the flow keeps the step.
        Step* kept = step.get();
        // An EXPECT, because a fatal ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(addStep(index, std::move(step)));
        kept->setNext(next);
        return kept;
    }

    Log& mLog;
    Log mProgress;
    AuthSessionInfo mRecord;
};

Kiv::Base::String workingText(const AuthFlow& flow, const char* key)
{
    Kiv::Base::String text;
    // The getter's result is dropped, so the text alone doesn't show whether the key was there.
    // Tests for which that matters ask findMember.
    PlatformProperty::getString(flow.workingProperties(), key, text);
    return text;
}

class PlatformAuthFlow : public Kiv::PlatformTesting::ScriptedPlatform {};

// An index is a label and not a position: 0 leads to 2 and 2 to 9, with gaps between. Both resets
// come before the first progress report, and a step has left before the next one reports. No tick
// is needed, as the whole chain runs inside start.
TEST_F(PlatformAuthFlow, AChainEndingInSetAuthenticatedFinishesOnce)
{
    Log log;
    RecordingFlow flow(log);
    flow.add<ScriptStep>(0, 2, "a", log)->markFirst();
    flow.add<ScriptStep>(2, 9, "b", log);
    flow.add<SetAuthenticatedStep>(9, -1)->markFinal();
    flow.start();
    EXPECT_EQ(log, (Log{"onStart", "reset a", "reset b", "progress a", "run a", "leave a", "progress b", "run b",
                        "leave b", "progress SetAuthenticated", "onFinished 255", "finished callback"}));
    // The flow still stands on its final step, although onFinished was handed 255 and not 9.
    EXPECT_EQ(flow.currentIndex(), 9);
}

// The endpoint "game_api" shows that a restart also reaches a step whose turn hasn't come: start
// takes the endpoint away, and ClientConnStep makes a new one when it runs. The first pass removes
// the fixture's endpoint, the second the one made in the first.
TEST_F(PlatformAuthFlow, ARestartResetsEveryStep)
{
    Log log;
    RecordingFlow flow(log);
    // The empty body stops the chain here. This opens the gap between start and goToNext in which
    // the endpoint has to be gone.
    ScriptStep* waiting = flow.add<ScriptStep>(0, 4, "wait", log, [](ScriptStep&, PlatformProperty*) {});
    waiting->markFirst();
    flow.add<ClientConnStep>(4, 9);
    flow.add<SetAuthenticatedStep>(9, -1)->markFinal();
    flow.setHost("https://backend.test");
    flow.setPort(8443);
    flow.setGameId("krvo");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(hasEndpoint("game_api")); // the fixture's, then the step's
        log.clear();
        flow.start();
        EXPECT_FALSE(hasEndpoint("game_api"));
        // The test moves the step on from outside. The rest of the chain runs inside this call, so
        // the endpoint and the log can be checked right after it.
        waiting->goToNext();
        ASSERT_TRUE(hasEndpoint("game_api"));
        Kiv::Base::String url, gameId;
        findEndpoint("game_api").getString("url", url);
        findEndpoint("game_api").getString("game_id", gameId);
        EXPECT_EQ(url, "https://backend.test:8443");
        EXPECT_EQ(gameId, "krvo");
        EXPECT_EQ(findEndpoint("game_api").timeout(), 30);
        // Still one endpoint after the second pass: the new one has replaced the old and does not
        // stand beside it.
        EXPECT_EQ(endpointCount(), 1u);
        EXPECT_EQ(log, (Log{"onStart", "reset wait", "progress wait", "run wait", "leave wait", "progress create_client_conn",
                            "progress SetAuthenticated", "onFinished 255", "finished callback"}));
    }
}

// Five initial values go in and three come through: the text, the plain integer and the bool. The
// 64-bit integer (2 to the power of 40, too large for 32 bits) and the float don't reach the
// working properties, and the flow starts all the same.
TEST_F(PlatformAuthFlow, WorkingPropertiesHoldTheFlowsKindsOnly)
{
    Log log;
    RecordingFlow flow(log);
    flow.add<ScriptStep>(0, 1, "wait", log, [](ScriptStep&, PlatformProperty*) {})->markFirst();
    flow.setInitialText("game_id", "krvo");
    flow.setInitialInt("port", 443);
    PlatformProperty::setBool(flow.initialProperties(), "need_auth_token", false);
    PlatformProperty::setInt64(flow.initialProperties(), "install_time", int64_t(1) << 40);
    PlatformProperty::setFloat(flow.initialProperties(), "scale", 2.5f);
    flow.start();
    const PlatformProperty* working = flow.workingProperties();
    EXPECT_EQ(workingText(flow, "game_id"), "krvo");
    int64_t port = 0;
    EXPECT_TRUE(PlatformProperty::getInt(working, "port", port));
    EXPECT_EQ(port, 443);
    // Starts as the opposite of the expected value, so that a getter which writes nothing would be
    // noticed.
    bool need = true;
    EXPECT_TRUE(PlatformProperty::getBool(working, "need_auth_token", need));
    EXPECT_FALSE(need);
    EXPECT_EQ(PlatformProperty::findMember(working, "install_time"), nullptr);
    EXPECT_EQ(PlatformProperty::findMember(working, "scale"), nullptr);
    // The report holds the values as text and in key order: "port" was set before
    // "need_auth_token" but comes after it.
    EXPECT_EQ(flow.mProgress, (Log{"progress wait game_id=krvo need_auth_token=false port=443"}));

    // A restart rebuilds them: what a step wrote is gone.
    PlatformProperty::setString(const_cast<PlatformProperty*>(working), "session_id", "s-1");
    // The flow is still waiting in its first step here. A start in the middle of a chain begins
    // again from the initial properties.
    flow.start();
    EXPECT_EQ(PlatformProperty::findMember(flow.workingProperties(), "session_id"), nullptr);
}

// Nine keys are written and two of them, "custom_id" and "session_id", may be reported; the other
// seven must be missing from the report. The first report is bare because it goes out before the
// step's body has written anything.
TEST_F(PlatformAuthFlow, ProgressReportsLeaveSecretsOut)
{
    Log log;
    RecordingFlow flow(log);
    flow.add<ScriptStep>(0, 1, "writes", log, [](ScriptStep& step, PlatformProperty* properties) {
            for (const char* key : {"player_id", "custom_credentials", "provider_token", "session_token", "auth_token",
                                    "principal", "credentials", "session_id", "custom_id"})
                PlatformProperty::setString(properties, key, std::string("value-of-") + key);
            step.goToNext();
        })->markFirst();
    // Marked final, but its body does nothing, so the flow rests here with its working properties
    // filled and can be examined.
    flow.add<ScriptStep>(1, 2, "wait", log, [](ScriptStep&, PlatformProperty*) {})->markFinal();
    flow.start();
    EXPECT_EQ(flow.mProgress,
              (Log{"progress writes", "progress wait custom_id=value-of-custom_id session_id=value-of-session_id"}));
    // The working properties themselves keep everything.
    EXPECT_EQ(workingText(flow, "session_token"), "value-of-session_token");
}

// A failure leaves the step current: the log has no "leave fails" and the index stays 0. The three
// arguments of fail come out unchanged both in failure() and in what the callback receives.
TEST_F(PlatformAuthFlow, FailStoresTheFailureAndKeepsTheStep)
{
    Log log;
    RecordingFlow flow(log);
    flow.add<ScriptStep>(0, 1, "fails", log, [](ScriptStep& step, PlatformProperty*) {
            step.fail("Native Auth Failed", "Not Implemented", 10000);
        })->markFirst();
    flow.add<SetAuthenticatedStep>(1, -1)->markFinal();
    flow.start();
    EXPECT_EQ(log, (Log{"onStart", "reset fails", "progress fails", "run fails", "onFailed",
                        "failed callback 'Native Auth Failed' 'Not Implemented' 10000"}));
    EXPECT_EQ(flow.failure().mMessage, "Native Auth Failed");
    EXPECT_EQ(flow.failure().mCode, "Not Implemented");
    EXPECT_EQ(flow.failure().mErrorCode, 10000);
    EXPECT_EQ(flow.currentIndex(), 0);
    // A new start clears it.
    flow.findStep(0)->setNext(1);
    log.clear();
    flow.start();
    EXPECT_EQ(flow.failure().mErrorCode, 10000); // failed again at once
}

// Step 0 names 5 as its next, and nothing is registered there. The log ends with "leave a": the
// flow reports neither success nor failure, its index becomes -1, and step 9 is not used as a
// substitute. What tells of it is the logged message.
TEST_F(PlatformAuthFlow, AnIndexWithoutAStepLeavesTheFlowWaiting)
{
    Log log;
    RecordingFlow flow(log);
    flow.add<ScriptStep>(0, 5, "a", log)->markFirst();
    flow.add<SetAuthenticatedStep>(9, -1)->markFinal();
    Kiv::Testing::LogCapture capture;
    flow.start();
    EXPECT_EQ(log, (Log{"onStart", "reset a", "progress a", "run a", "leave a"}));
    EXPECT_EQ(flow.currentIndex(), -1);
    EXPECT_TRUE(capture.contains("No step at index 5"));
    // A second step under one index is refused.
    EXPECT_FALSE(flow.addStep(9, std::make_unique<ScriptStep>("late", log)));
    EXPECT_STREQ(flow.findStep(9)->name(), "SetAuthenticated");
}

// This fixture has neither the PlayFab nor the authentication module registered. A step that needs
// one must fail at once with the error a player would get for a service that is down, instead of
// waiting for a reply that can't come.
TEST_F(PlatformAuthFlow, AMissingModuleFailsAndSendsNothing)
{
    struct Row {
        const char* name;
        std::function<std::unique_ptr<AuthStep>()> make;
    };
    // The rows hold factories and not steps, because a flow takes ownership of the step it is
    // given.
    const Row rows[] = {
        {"no PlayFab module", [] { return std::make_unique<GameCenterIdLoginStep>(); }},
        {"no authentication module", [] { return std::make_unique<StartSessionStep>(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Log log;
        RecordingFlow flow(log);
        ASSERT_TRUE(flow.addStep(3, row.make()));
        flow.findStep(3)->setNext(9);
        flow.findStep(3)->markFirst();
        flow.add<SetAuthenticatedStep>(9, -1)->markFinal();
        // The login step gets an id and five-field credentials (the last field is empty), so that
        // missing input can't be the cause of the failure.
        PlatformProperty::setString(flow.initialProperties(), "custom_id", "G:1");
        PlatformProperty::setString(flow.initialProperties(), "custom_credentials", "k,s,a,1,");
        flow.start();
        EXPECT_EQ(log, (Log{"onStart", "progress " + std::string(flow.findStep(3)->name()), "onFailed",
                            "failed callback 'Service Unavailable' 'service_unavailable' -1"}));
    }
    // The condition is never true, so the whole budget is spent. A request sent late would still
    // show up in the kernel's calls.
    tickUntil([] { return false; }, 100);
    EXPECT_TRUE(mpKernel->calls().empty());
}

// The platform's steps against the test server: chain 3 PlayFab login, 4
// "create_client_conn", 6 session start, 9 "SetAuthenticated".
class PlatformAuthFlowEndToEnd : public Kiv::PlatformTesting::PlayFabPlatform {
protected:
    void SetUp() override
    {
        // The device record's install id is what the login step fills in.
        std::memcpy(mSavedInstallId, Kiv::Base::gDeviceInfo.mInstallId, sizeof mSavedInstallId);
        // gDeviceInfo is global to the process, so the old id is saved above and put back in
        // TearDown; otherwise later tests would run with "install-1".
        std::snprintf(Kiv::Base::gDeviceInfo.mInstallId, sizeof Kiv::Base::gDeviceInfo.mInstallId, "install-1");
        PlayFabPlatform::SetUp();
        // A failed ASSERT in the base class leaves just the base's SetUp. Without this check the
        // module would be registered on a platform that isn't up.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Auth::registerModule());
    }
    void TearDown() override
    {
        PlayFabPlatform::TearDown();
        std::memcpy(Kiv::Base::gDeviceInfo.mInstallId, mSavedInstallId, sizeof mSavedInstallId);
    }

    std::unique_ptr<RecordingFlow> makeFlow(const std::string& credentials)
    {
        // The flow writes to the fixture's log, so one log can be cleared and read again while
        // flows come and go.
        auto flow = std::make_unique<RecordingFlow>(mLog);
        flow->add<GameCenterIdLoginStep>(3, 4)->markFirst();
        flow->add<ClientConnStep>(4, 6);
        flow->add<StartSessionStep>(6, 9);
        flow->add<SetAuthenticatedStep>(9, -1)->markFinal();
        flow->setHost("https://localhost");
        flow->setPort(mBackend.httpsPort());
        flow->setGameId("krvo");
        // Left empty on purpose: the login step has to replace it with the device record's install
        // id, which the sign-in test checks as "install-1".
        flow->setInitialText("device_id", "");
        flow->setInitialText("custom_id", "G:7");
        flow->setInitialText("custom_credentials", credentials);
        return flow;
    }
    // Ticks until the flow finished or failed.
    void runToEnd(RecordingFlow& flow)
    {
        // start returns before the chain has ended, since the steps wait for replies. The end
        // shows in the last log entry; a failure is known by its beginning alone, as the rest of
        // that line holds the error's text and codes.
        flow.start();
        ASSERT_TRUE(tickUntil(
            [&] {
                return !mLog.empty() && (mLog.back() == "finished callback" || mLog.back().rfind("failed callback", 0) == 0);
            },
            20000));
        // Goes on for a while after the end, so that a second callback or a stray request would be
        // in the logs when they are compared.
        tickUntil([] { return false; }, 30);
    }
    std::vector<std::string> serverPaths()
    {
        std::vector<std::string> paths;
        // The server logs one JSON document per request. Reduced to method and path, as in "GET
        // /auth/0/status", the list shows how far a chain got.
        for (const std::string& line : mBackend.requestLog()) {
            rapidjson::Document document;
            document.Parse(line.c_str());
            paths.push_back(std::string(document["method"].GetString()) + " " + document["path"].GetString());
        }
        return paths;
    }

    Log mLog;
    char mSavedInstallId[sizeof Kiv::Base::gDeviceInfo.mInstallId] = {};
};

// The four steps run against a real HTTPS exchange. The test then checks what the steps left in
// the working properties and the session record, the requests the server saw, that the session's
// bearer works for a later call, and that the secrets stayed out of logs and reports.
TEST_F(PlatformAuthFlowEndToEnd, SignsInAndTheBearerIsAccepted)
{
    const std::string credentials = this->credentials("G:7");
    // Created before the flow and at all levels, so that what the steps log at the lowest level is
    // searched for secrets too.
    Kiv::Testing::LogCapture capture(Kiv::Testing::LogCapture::kAllLevels);
    std::unique_ptr<RecordingFlow> flow = makeFlow(credentials);
    runToEnd(*flow);
    ASSERT_EQ(mLog.back(), "finished callback");
    EXPECT_EQ(mLog, (Log{"onStart", "progress AuthenticateWithGameCenterId", "progress create_client_conn",
                         "progress StartSessionWithPlatform", "progress SetAuthenticated", "onFinished 255",
                         "finished callback"}));

    const AuthSessionInfo& record = flow->mRecord;
    EXPECT_EQ(record.mSessionId, "s-1");
    EXPECT_EQ(record.mPlayerId, Kiv::Backend::GameApiAuth::playerIdFor(mRecorder.mPlayFabId));
    ASSERT_FALSE(record.mToken.empty());
    // The session token's "exp" (an hour) comes before the entity token's
    // expiration (a day).
    EXPECT_EQ(record.mTokenExpiry, uint64_t(mpAuth->lastIssuedAt() + mpAuth->lifetime()));
    EXPECT_EQ(workingText(*flow, "session_id"), "s-1");
    EXPECT_EQ(workingText(*flow, "player_id"), Kiv::Backend::GameApiAuth::playerIdFor(mRecorder.mPlayFabId));
    EXPECT_EQ(workingText(*flow, "provider"), "playfab");
    EXPECT_EQ(workingText(*flow, "provider_id"), mRecorder.mPlayFabId);
    EXPECT_EQ(workingText(*flow, "provider_token"), mRecorder.mEntityToken);
    EXPECT_EQ(workingText(*flow, "device_id"), "install-1");
    EXPECT_EQ(deviceIdentifier(), "install-1");
    // The recorder's line holds the id as entity '<id>'. The text "entity '" is 8 characters long,
    // so the 16-character id begins 8 after the match.
    const std::string entityId = mRecorder.mLines[0].substr(mRecorder.mLines[0].find("entity '") + 8, 16);
    EXPECT_EQ(workingText(*flow, "provider_entity"), R"({"id":")" + entityId + R"(","type":"title_player_account"})");
    // -1 is no time the server could have sent, so a value that was never written would stand out.
    int64_t lastLogin = -1;
    EXPECT_TRUE(PlatformProperty::getInt(flow->workingProperties(), "provider_last_login", lastLogin));
    EXPECT_EQ(lastLogin, mServerNow.load());
    EXPECT_EQ(record.mTitleData, (std::map<Kiv::Base::String, Kiv::Base::String>{{"mode", "1"}, {"motd", "hello"}}));

    // matchTextGolden returns an empty text on a match; on a mismatch the text it returns appears
    // in the test's output. The port is passed along because it is known only at run time.
    std::string lines;
    for (const std::string& line : mBackend.requestLog())
        lines += Kiv::PlatformTesting::goldenLine(line, mBackend.httpsPort()) + "\n";
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Libraries/KivPlatform2/Tests/Golden/auth_flow_sign_in.txt", lines), "");

    // A later request on "game_api" carries the session's bearer.
    struct Deleted : Auth::Listener {
        void onPlayerDataDeleted() override { mLines.push_back("deleted"); }
        // Failures are recorded as well, so that a refused bearer shows its error in the
        // comparison instead of just a wait that runs out.
        void onPlayerDataDeleteFailed(const PlatformError& error) override
        {
            mLines.push_back("failed " + Kiv::PlatformTesting::PlayFabRecorder::describe(error));
        }
        std::vector<std::string> mLines;
    } deleted;
    Auth::addListener(&deleted);
    Auth::deletePlayerData();
    waitFor(deleted.mLines, 1);
    EXPECT_EQ(deleted.mLines, (std::vector<std::string>{"deleted"}));
    // The listener lives on this test's stack, so it has to be removed before the function
    // returns.
    Auth::removeListener(&deleted);

    // No secret reached the log or a progress report.
    const size_t comma1 = credentials.find(',');
    // The commas cut the signature and the salt out of the credentials. In "k,s,a,1," they stand
    // at 1, 3 and 5, which gives substr(2, 1), "s", and substr(4, 1), "a".
    const size_t comma2 = credentials.find(',', comma1 + 1);
    const size_t comma3 = credentials.find(',', comma2 + 1);
    const std::string secrets[] = {mRecorder.mTicket, mRecorder.mEntityToken, record.mToken,
                                   credentials.substr(comma1 + 1, comma2 - comma1 - 1),
                                   credentials.substr(comma2 + 1, comma3 - comma2 - 1)};
    for (const std::string& secret : secrets) {
        // An empty text is found at position 0 of any line and a very short one by chance, so a
        // search for either would say nothing about a leak.
        ASSERT_GT(secret.size(), 8u);
        for (const Kiv::Testing::LoggedMessage& message : capture.messages())
            EXPECT_EQ(message.text.find(secret), std::string::npos) << message.text;
        for (const std::string& progress : flow->mProgress)
            EXPECT_EQ(progress.find(secret), std::string::npos) << progress;
        for (const std::string& line : mBackend.requestLog())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    // The last report must lack the player id but hold the session id, which shows that the report
    // was filtered and not simply empty.
    EXPECT_EQ(flow->mProgress.back().find("player_id"), std::string::npos);
    EXPECT_NE(flow->mProgress.back().find("session_id=s-1"), std::string::npos) << flow->mProgress.back();
}

// Each row breaks the chain at another place, and the list of paths shows where it stopped. A
// refused login leaves one request, a service that is down two, and a refused session start three;
// nothing may be sent after the failing request.
TEST_F(PlatformAuthFlowEndToEnd, Failures)
{
    struct Row {
        const char* name;
        const char* faultPath;
        int status;
        const char* body;
        // The credentials are then made for "G:8" while makeFlow still sends "G:7" as the custom
        // id, so the signature covers another player than the one who signs in.
        bool forged; // credentials signed for another player
        const char* failed;
        std::vector<std::string> paths;
    };
    const std::string login = "POST /KIVT/Client/LoginWithGameCenter";
    const Row rows[] = {
        {"the service is down", "/auth/0/status", 503, "{}", false,
         "failed callback 'Service Unavailable' 'service_unavailable' -1", {login, "GET /auth/0/status"}},
        {"a bad signature", nullptr, 0, nullptr, true,
         "failed callback 'The identity verification signature does not match' 'InvalidGameCenterSignature' 1382",
         {login}},
        {"the session start refused", "/auth/0/session", 401,
         R"({"error": {"message": "the provider token was refused", "code": "unauthorized"}})", false,
         "failed callback 'the provider token was refused' 'unauthorized' 401",
         {login, "GET /auth/0/status", "POST /auth/0/session"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The server is shared by the rows, and serverPaths is compared as a whole, so requests
        // from the row before must not be in the log.
        mBackend.clearLog();
        mLog.clear();
        if (row.faultPath) {
            Kiv::Backend::Fault fault;
            fault.mStatus = row.status;
            fault.mBody = row.body;
            // Marks the body as given, so that the reply carries the row's error text, which the
            // expected callback repeats.
            fault.mbHasBody = true;
            mBackend.setFault(row.faultPath, fault);
        }
        std::string credentials = this->credentials(row.forged ? "G:8" : "G:7");
        std::unique_ptr<RecordingFlow> flow = makeFlow(credentials);
        Kiv::Testing::LogCapture capture(Kiv::Testing::LogCapture::kAllLevels);
        runToEnd(*flow);
        EXPECT_EQ(mLog.back(), row.failed);
        EXPECT_EQ(serverPaths(), row.paths);
        // Neither the signature nor the salt nor a token reached the log.
        const size_t signature = credentials.find(',') + 1;
        // Both positions lie just past a comma, so the signature's length is salt - 1 - signature.
        // For "k,s,a,1," they are 2 and 4, and the length is 1.
        const size_t salt = credentials.find(',', signature) + 1;
        const std::string secrets[] = {credentials.substr(signature, salt - 1 - signature),
                                       credentials.substr(salt, credentials.find(',', salt) - salt),
                                       workingText(*flow, "provider_token")};
        for (const std::string& secret : secrets) {
            // A refused login leaves no provider token, and an empty text would be found in any
            // message.
            if (secret.empty())
                continue;
            for (const Kiv::Testing::LoggedMessage& message : capture.messages())
                EXPECT_EQ(message.text.find(secret), std::string::npos) << message.text;
        }
        // A default fault takes the place of the row's, or the rows after it would meet the same
        // error.
        if (row.faultPath)
            mBackend.setFault(row.faultPath, Kiv::Backend::Fault());
        // Destroyed mid-step: no listener stays behind.
        flow.reset();
        EXPECT_EQ(PlatformModule_PlayFab::instance()->listenerCount(), 1u); // the fixture's recorder
        EXPECT_EQ(PlatformModule_Auth::instance()->listenerCount(), 0u);
    }
}

// The flag decides whether a native sign-in without a signature is a failure. A bool counts as it
// is and an integer as true unless it is 0, so -3 is true. With no value, or a value that is no
// flag such as the text "0", the token is needed.
TEST_F(PlatformAuthFlow, NeedAuthTokenReadsABoolAnIntegerOrAbsentAsTrue)
{
    struct Row {
        const char* name;
        std::function<void(PlatformProperty*)> fill;
        bool expected;
    };
    const Row rows[] = {
        {"absent", [](PlatformProperty*) {}, true},
        {"bool true", [](PlatformProperty* p) { PlatformProperty::setBool(p, "need_auth_token", true); }, true},
        {"bool false", [](PlatformProperty* p) { PlatformProperty::setBool(p, "need_auth_token", false); }, false},
        {"i32 0", [](PlatformProperty* p) { PlatformProperty::setInt32(p, "need_auth_token", 0); }, false},
        {"i32 1", [](PlatformProperty* p) { PlatformProperty::setInt32(p, "need_auth_token", 1); }, true},
        {"i32 -3", [](PlatformProperty* p) { PlatformProperty::setInt32(p, "need_auth_token", -3); }, true},
        {"i64 0", [](PlatformProperty* p) { PlatformProperty::setInt64(p, "need_auth_token", 0); }, false},
        {"text \"0\" is no flag", [](PlatformProperty* p) { PlatformProperty::setString(p, "need_auth_token", "0"); },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlatformProperty* properties = takeProperty();
        ASSERT_NE(properties, nullptr);
        // Made an object first, since the setters add members to it. The tree comes from the
        // platform and is given back at the end of the row.
        PlatformProperty::makeObject(properties);
        row.fill(properties);
        EXPECT_EQ(NativeGameConnectStep::needAuthToken(properties), row.expected);
        releaseProperty(properties);
    }
}

// The whole chain from the GameKit stand-in on: 0 native sign-in, 3 PlayFab
// login, 4 "create_client_conn", 6 session start, 9 "SetAuthenticated". The
// stand-in signs with the key the PlayFab side checks; the wall clock and the
// server's clock agree, so the signature's timestamp is fresh. The test
// thread is the main thread, the frame thread and the services tick.
class PlatformNativeSignIn : public Kiv::PlatformTesting::PlayFabPlatform {
protected:
    // Asked from SetUp and not from a constructor, where an override in a derived fixture would
    // not be called yet.
    virtual bool registerAuthModule() const { return true; }

    void addRoutes() override
    {
        PlayFabPlatform::addRoutes();
        Kiv::Backend::GameApiMultiplayer::Settings settings;
        // Reads the server's clock on every call instead of keeping one value, so that this
        // service and the sign-in side agree on the time.
        settings.mClock = [this] { return mServerNow.load(); };
        // Host and port are merely what an allocation hands back. Nothing has to listen there; the
        // sign-in test compares them with what its listener receives.
        settings.mHost = "127.0.0.1";
        settings.mPort = 7777;
        mpMultiplayer = std::make_unique<Kiv::Backend::GameApiMultiplayer>(mBackend, *mpAuth, settings);
    }
    void SetUp() override
    {
        std::memcpy(mSavedInstallId, Kiv::Base::gDeviceInfo.mInstallId, sizeof mSavedInstallId);
        std::snprintf(Kiv::Base::gDeviceInfo.mInstallId, sizeof Kiv::Base::gDeviceInfo.mInstallId, "install-1");
        PlayFabPlatform::SetUp();
        if (HasFatalFailure())
            return;
        if (registerAuthModule()) {
            ASSERT_TRUE(Auth::registerModule());
        }
        ASSERT_TRUE(TovanMultiplayer::registerModule());
        ASSERT_TRUE(Kiv::GameEntry::MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        // What an earlier test left behind is cleared before the values below are set. Done after
        // them, the reset would wipe them out again.
        resetStandIns();
        Kiv::Platform::HostProfile& host = Kiv::Platform::HostProfile::current();
        ASSERT_TRUE(host.setCloudRoot(mDir.file("cloud")));
        ASSERT_TRUE(host.setBundleId(kBundle));
        set("gc_state", "signed-in");
        set("gc_player", "P1");
        set("gc_alias", "Ada");
        set("gc_key", mIdentity.privateKeyFile());
        set("gc_public_key_url", mpPlayFab->keyUrl());
        Kiv::Services::servicesStart({Kiv::Services::kServiceGameConnect});
        ASSERT_TRUE(Kiv::Services::serviceGameConnectExists());
        // The tests compare the server's log as a whole, so it has to begin empty whatever the
        // set-up has sent.
        mBackend.clearLog();
    }
    void TearDown() override
    {
        // The services stop first, as they may still put work on the main queue. That work is run
        // before the queue is closed and taken out again.
        Kiv::Services::servicesStop();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::MainThreadQueue::main().close();
        Kiv::GameEntry::removePlatformMainQueue();
        resetStandIns();
        Kiv::Platform::HostProfile::current().reset();
        PlayFabPlatform::TearDown();
        std::memcpy(Kiv::Base::gDeviceInfo.mInstallId, mSavedInstallId, sizeof mSavedInstallId);
    }
    static void resetStandIns()
    {
        // Two separate states: the values given through set, and what the local player has done
        // with them. A test that wants a new sign-in with the same values resets the player alone.
        Kiv::Platform::GameKitHost::reset();
        Kiv::Platform::GKLocalPlayer::local().reset();
    }
    static void set(const char* key, const std::string& value)
    {
        // A failed ASSERT ends this helper and not the test that called it, so the message names
        // the key and the value.
        ASSERT_TRUE(Kiv::Platform::GameKitHost::setValue(key, value)) << key << "=" << value;
    }

    // The full chain, or the native-only one (0, then 9).
    std::unique_ptr<RecordingFlow> makeFlow(bool full = true)
    {
        auto flow = std::make_unique<RecordingFlow>(mLog);
        // No custom id or credentials are set here, unlike in the fixture above: the native step
        // has to supply them. The short chain goes from 0 straight to 9 and needs no server.
        flow->add<NativeGameConnectStep>(0, full ? 3 : 9)->markFirst();
        if (full) {
            flow->add<GameCenterIdLoginStep>(3, 4);
            flow->add<ClientConnStep>(4, 6);
            flow->add<StartSessionStep>(6, 9);
        }
        flow->add<SetAuthenticatedStep>(9, -1)->markFinal();
        flow->setHost("https://localhost");
        flow->setPort(mBackend.httpsPort());
        flow->setGameId("krvo");
        flow->setInitialText("device_id", "");
        return flow;
    }
    // GameKit's thread and the main queue until idle, then one services
    // tick and one platform tick.
    void pump()
    {
        auto* manager = static_cast<Kiv::Services::GameConnectManagerApple*>(Kiv::Services::serviceGameConnect());
        // Two rounds, because work run from the main queue can set GameKit's thread going again,
        // and its answer comes back through the queue. Without a manager, as after servicesStop,
        // the queue and the services are still served.
        for (int round = 0; round < 2; ++round) {
            if (manager)
                manager->helper().waitForCallbacks();
            Kiv::GameEntry::MainThreadQueue::main().drain();
        }
        Kiv::Services::servicesTick();
    }
    bool ended() const
    {
        // The emptiness test comes first, since back() on an empty vector is undefined.
        return !mLog.empty() && (mLog.back() == "finished callback" || mLog.back().rfind("failed callback", 0) == 0);
    }
    void waitForEnd()
    {
        // The native sign-in advances only while the queue and the services are served, so the
        // condition does that work on every call before it looks at the log. The shorter wait
        // below keeps pumping too, to catch a second callback.
        ASSERT_TRUE(tickUntil(
            [&] {
                pump();
                return ended();
            },
            20000));
        tickUntil([&] {
            pump();
            return false;
        }, 30);
    }
    void runToEnd(RecordingFlow& flow)
    {
        // Kept apart from waitForEnd, so that a test can act between the start and the end, for
        // example to answer the sign-in screen.
        flow.start();
        waitForEnd();
    }
    std::vector<std::string> serverPaths()
    {
        std::vector<std::string> paths;
        for (const std::string& line : mBackend.requestLog()) {
            rapidjson::Document document;
            document.Parse(line.c_str());
            paths.push_back(std::string(document["method"].GetString()) + " " + document["path"].GetString());
        }
        return paths;
    }
    // The signature and the salt of a Game Center token.
    static std::vector<std::string> tokenSecrets(const std::string& token)
    {
        // Splits at the commas and keeps empty fields. "k,s,a,1," has commas at 1, 3, 5 and 7;
        // from ends at 8, and the last field is the empty rest, which makes five. The result is
        // then "s" and "a".
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t comma = token.find(','); comma != std::string::npos; comma = token.find(',', from)) {
            fields.push_back(token.substr(from, comma - from));
            from = comma + 1;
        }
        fields.push_back(token.substr(from));
        // A failed sign-in can leave an empty token, which splits into one field. It has no
        // secrets to look for, and the fields used below would not exist.
        if (fields.size() != 5)
            return {};
        return {fields[1], fields[2]};
    }
    // No secret in the log, the progress reports or the server's lines.
    void expectNoSecrets(const Kiv::Testing::LogCapture& capture, const RecordingFlow& flow,
                         const std::vector<std::string>& secrets)
    {
        for (const std::string& secret : secrets) {
            // A chain that failed early lacks some of the tokens. An empty text would be found
            // everywhere and fail the test for no reason.
            if (secret.empty())
                continue;
            ASSERT_GT(secret.size(), 8u);
            for (const Kiv::Testing::LoggedMessage& message : capture.messages())
                EXPECT_EQ(message.text.find(secret), std::string::npos) << message.text;
            for (const std::string& progress : flow.mProgress)
                EXPECT_EQ(progress.find(secret), std::string::npos) << progress;
            for (const std::string& line : mBackend.requestLog())
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }

    // The wall clock at the server's time, so that a fresh signature is fresh
    // to the server and the golden's timestamp stays the same.
    Kiv::Testing::ScopedWallClock mWallClock{double(mServerNow.load())};
    // Kept by the fixture because its routes have to answer for as long as the test runs, well
    // after addRoutes has returned.
    std::unique_ptr<Kiv::Backend::GameApiMultiplayer> mpMultiplayer;
    Log mLog;
    char mSavedInstallId[sizeof Kiv::Base::gDeviceInfo.mInstallId] = {};
};

// The same chain as in the PlayFab tests, but with nothing prepared for the login: id, handle and
// signed token have to come from the native step. A multiplayer request at the end shows that
// another module can use the session.
TEST_F(PlatformNativeSignIn, SignsInEndToEndAndTheBearerIsAccepted)
{
    Kiv::Testing::LogCapture capture(Kiv::Testing::LogCapture::kAllLevels);
    std::unique_ptr<RecordingFlow> flow = makeFlow();
    runToEnd(*flow);
    ASSERT_EQ(mLog.back(), "finished callback");
    EXPECT_EQ(mLog, (Log{"onStart", "progress AuthenticateNativeGameConnect", "progress AuthenticateWithGameCenterId",
                         "progress create_client_conn", "progress StartSessionWithPlatform", "progress SetAuthenticated",
                         "onFinished 255", "finished callback"}));

    // What the native sign-in left for the login.
    EXPECT_EQ(workingText(*flow, "custom_id"), "P1");
    EXPECT_EQ(workingText(*flow, "handle"), "Ada");
    EXPECT_EQ(workingText(*flow, "device_id"), "install-1");
    const std::string token = workingText(*flow, "custom_credentials");
    const std::vector<std::string> tokenParts = tokenSecrets(token);
    ASSERT_EQ(tokenParts.size(), 2u) << "five fields";
    // The token begins with the key's address and ends with the bundle id. The tail compared below
    // is one character longer than the bundle id because of the comma, which rules out a match
    // inside a longer field.
    EXPECT_EQ(token.rfind(mpPlayFab->keyUrl() + ",", 0), 0u);
    EXPECT_EQ(token.substr(token.size() - std::strlen(kBundle) - 1), std::string(",") + kBundle);

    const AuthSessionInfo& record = flow->mRecord;
    EXPECT_EQ(record.mHandle.str(), "Ada");
    EXPECT_EQ(record.mSessionId, "s-1");
    EXPECT_EQ(record.mPlayerId, Kiv::Backend::GameApiAuth::playerIdFor(mRecorder.mPlayFabId));
    ASSERT_FALSE(record.mToken.empty());
    // The session token's "exp" (an hour) is earlier than the entity token's
    // expiration (a day).
    EXPECT_EQ(record.mTokenExpiry, uint64_t(mpAuth->lastIssuedAt() + mpAuth->lifetime()));
    // Checked before element 0 is read, which would be undefined on an empty vector and could
    // bring down the whole test program.
    ASSERT_FALSE(mRecorder.mLines.empty());
    const std::string entityId = mRecorder.mLines[0].substr(mRecorder.mLines[0].find("entity '") + 8, 16);
    EXPECT_EQ(workingText(*flow, "provider_entity"), R"({"id":")" + entityId + R"(","type":"title_player_account"})");
    EXPECT_EQ(workingText(*flow, "provider_id"), mRecorder.mPlayFabId);

    // The login, the status and the session start, in order.
    std::string lines;
    for (const std::string& line : mBackend.requestLog())
        lines += Kiv::PlatformTesting::goldenLine(line, mBackend.httpsPort()) + "\n";
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Libraries/KivPlatform2/Tests/Golden/auth_flow_native_sign_in.txt", lines),
              "");

    // A following multiplayer request carries the session's bearer and is
    // accepted.
    struct Allocated : TovanMultiplayerListener {
        // Just the host and the port are recorded; the other four texts of the reply are not part
        // of this test.
        void onAllocateSuccess(const Kiv::Base::String& host, uint32_t port, const Kiv::Base::String&,
                               const Kiv::Base::String&, const Kiv::Base::String&, const Kiv::Base::String&) override
        {
            mLines.push_back("allocated " + host + ":" + std::to_string(port));
        }
        void onAllocateFailure(const PlatformError& error) override
        {
            mLines.push_back("failed " + Kiv::PlatformTesting::PlayFabRecorder::describe(error));
        }
        std::vector<std::string> mLines;
    } allocated;
    TovanMultiplayer::addListener(&allocated);
    // Drops the sign-in's requests, so that the single entry expected below is the allocation.
    mBackend.clearLog();
    TovanMultiplayer::allocate("1", true, "arena", {}, false);
    waitFor(allocated.mLines, 1);
    // Removed before the checks: an ASSERT below can leave the test early, and the module would
    // then keep a pointer to a listener that no longer exists.
    TovanMultiplayer::removeListener(&allocated);
    EXPECT_EQ(allocated.mLines, (std::vector<std::string>{"allocated 127.0.0.1:7777"}));
    ASSERT_EQ(mBackend.requestLog().size(), 1u);
    rapidjson::Document request;
    request.Parse(mBackend.requestLog()[0].c_str());
    ASSERT_TRUE(request.IsObject());
    EXPECT_STREQ(request["path"].GetString(), "/multiplayer/0/allocate");
    // The log replaces the bearer with a fixed text, so the header proves just that one was sent;
    // the status 200 shows that it was accepted.
    EXPECT_EQ(request["status"].GetInt(), 200);
    ASSERT_TRUE(request["headers"].HasMember("Authorization"));
    EXPECT_STREQ(request["headers"]["Authorization"].GetString(), "(redacted)");

    // No token, ticket, signature or salt reached the log, a progress report
    // or the server's lines.
    EXPECT_NE(flow->mProgress.back().find("session_id=s-1"), std::string::npos) << flow->mProgress.back();
    // The whole token is not enough: its signature or its salt could be logged alone, so the two
    // parts are added as secrets of their own.
    std::vector<std::string> secrets = {token, mRecorder.mTicket, mRecorder.mEntityToken, record.mToken};
    secrets.insert(secrets.end(), tokenParts.begin(), tokenParts.end());
    expectNoSecrets(capture, *flow, secrets);
}

TEST_F(PlatformNativeSignIn, Failures)
{
    const std::string login = "POST /KIVT/Client/LoginWithGameCenter";
    // A second key pair, complete but unknown to the server. The signature made with it is well
    // formed and fails just at the check against the expected key.
    Kiv::Testing::GameCenterIdentity stranger(mDir, "stranger");
    ASSERT_TRUE(stranger.make());
    struct Row {
        const char* name;
        const char* faultPath;
        int status;
        const char* body;
        std::function<void()> prepare;
        const char* failed;
        std::vector<std::string> paths;
    };
    const Row rows[] = {
        {"the service is down", "/auth/0/status", 503, "{}", {},
         "failed callback 'Service Unavailable' 'service_unavailable' -1", {login, "GET /auth/0/status"}},
        {"a signature from another key", nullptr, 0, nullptr, [&] { set("gc_key", stranger.privateKeyFile()); },
         "failed callback 'The identity verification signature does not match' 'InvalidGameCenterSignature' 1382",
         {login}},
        {"the session start refused", "/auth/0/session", 401,
         R"({"error": {"message": "the provider token was refused", "code": "unauthorized"}})", {},
         "failed callback 'the provider token was refused' 'unauthorized' 401",
         {login, "GET /auth/0/status", "POST /auth/0/session"}},
        {"no signature while the token is needed", nullptr, 0, nullptr, [] { set("gc_signature", "fail"); },
         "failed callback 'Native Auth Failed' 'Not Implemented' 10000", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mBackend.clearLog();
        mLog.clear();
        set("gc_key", mIdentity.privateKeyFile());
        set("gc_signature", "ok");
        // Runs after the good key and the working signature have been put back above, so a change
        // made by one row doesn't reach the next.
        if (row.prepare)
            row.prepare();
        if (row.faultPath) {
            Kiv::Backend::Fault fault;
            fault.mStatus = row.status;
            fault.mBody = row.body;
            fault.mbHasBody = true;
            mBackend.setFault(row.faultPath, fault);
        }
        Kiv::Testing::LogCapture capture(Kiv::Testing::LogCapture::kAllLevels);
        std::unique_ptr<RecordingFlow> flow = makeFlow();
        runToEnd(*flow);
        EXPECT_EQ(mLog.back(), row.failed);
        EXPECT_EQ(serverPaths(), row.paths);
        const std::string token = workingText(*flow, "custom_credentials");
        // Gives nothing in the row without a signature, where the native step has failed and there
        // is no five-field token.
        std::vector<std::string> secrets = tokenSecrets(token);
        secrets.push_back(workingText(*flow, "provider_token"));
        expectNoSecrets(capture, *flow, secrets);
        if (row.faultPath)
            mBackend.setFault(row.faultPath, Kiv::Backend::Fault());
        // Destroyed mid-step: no listener stays behind.
        Kiv::Services::GameConnectListener* native = static_cast<NativeGameConnectStep*>(flow->findStep(0));
        // The step's address is kept as a listener pointer because the flow is about to be
        // destroyed. From then on it is only compared with the manager's listeners and not
        // followed.
        Kiv::Services::GameConnectManager* manager = Kiv::Services::serviceGameConnect();
        // Still current after its own failure, so still listening.
        EXPECT_EQ(manager->hasListener(native), flow->currentIndex() == 0);
        // Only the last row fails in step 0, so this is where the destruction itself has to remove
        // the listener; in the other rows the step stopped listening when the chain moved on.
        flow.reset();
        EXPECT_FALSE(manager->hasListener(native));
        EXPECT_EQ(PlatformModule_PlayFab::instance()->listenerCount(), 1u); // the fixture's recorder
        EXPECT_EQ(PlatformModule_Auth::instance()->listenerCount(), 0u);
    }
}

// The player is asked to sign in and refuses. The flow must end with the same error as a missing
// signature, stay on the native step and send nothing, while the manager remembers that it was the
// player who cancelled.
TEST_F(PlatformNativeSignIn, ACancelledSignInScreenFailsTheFlow)
{
    set("gc_login", "screen");
    std::unique_ptr<RecordingFlow> flow = makeFlow();
    flow->start();
    // The screen appears some pumps after start, once the request has gone through GameKit's
    // thread and the main queue. An answer given before that would have no screen to go to.
    ASSERT_TRUE(tickUntil([&] {
        pump();
        return !Kiv::Platform::GameKitHost::screens().empty();
    }));
    EXPECT_EQ(Kiv::Platform::GameKitHost::screens(), (std::vector<std::string>{"sign-in"}))
        << "the step's sign-in may show the screen";
    ASSERT_TRUE(Kiv::Platform::GKLocalPlayer::local().answerLoginScreen("cancel"));
    waitForEnd();
    EXPECT_EQ(mLog.back(), "failed callback 'Native Auth Failed' 'Not Implemented' 10000");
    EXPECT_EQ(flow->currentIndex(), 0);
    EXPECT_TRUE(Kiv::Services::serviceGameConnect()->isUserCancelled());
    EXPECT_TRUE(mBackend.requestLog().empty());
}

TEST_F(PlatformNativeSignIn, TheNativeOnlyChainWithoutAToken)
{
    // "need_auth_token" 0 with the signature failing: signed in natively
    // with an empty token, and nothing sent.
    set("gc_signature", "fail");
    // The short chain ends after the native step. With the flag at 0 the missing signature, which
    // fails the full chain, is accepted here.
    std::unique_ptr<RecordingFlow> flow = makeFlow(false);
    flow->setInitialInt("need_auth_token", 0);
    runToEnd(*flow);
    EXPECT_EQ(mLog, (Log{"onStart", "progress AuthenticateNativeGameConnect", "progress SetAuthenticated",
                         "onFinished 255", "finished callback"}));
    EXPECT_EQ(workingText(*flow, "custom_id"), "P1");
    // The member must exist as a text even though it is empty, which the comparison of the text
    // below would not show.
    EXPECT_EQ(PlatformProperty::findMember(flow->workingProperties(), "custom_credentials")->mKind, kPropertyString);
    EXPECT_EQ(workingText(*flow, "custom_credentials"), "");
    EXPECT_TRUE(mBackend.requestLog().empty());

    // Without a display name "handle" stays unset and the record's handle
    // as it was.
    mLog.clear();
    set("gc_alias", "");
    // The player alone is reset: the signature still fails and the player id is still "P1", but
    // the next sign-in picks up the alias that was just emptied.
    Kiv::Platform::GKLocalPlayer::local().reset();
    std::unique_ptr<RecordingFlow> unnamed = makeFlow(false);
    unnamed->setInitialInt("need_auth_token", 0);
    // Filled beforehand, so that a step which writes an empty handle into the record can be told
    // from one that leaves it alone.
    unnamed->mRecord.mHandle = Kiv::Base::WString("Kept");
    runToEnd(*unnamed);
    ASSERT_EQ(mLog.back(), "finished callback");
    EXPECT_EQ(PlatformProperty::findMember(unnamed->workingProperties(), "handle"), nullptr);
    EXPECT_EQ(unnamed->mRecord.mHandle.str(), "Kept");
}

// Without the service there is no native sign-in to wait for, and the step goes on instead of
// failing, even though the flag is absent and a token would count as needed. The missing
// "custom_id" shows that no player data was made up.
TEST_F(PlatformNativeSignIn, WithoutAGameConnectManagerTheStepMovesOn)
{
    Kiv::Services::servicesStop();
    ASSERT_FALSE(Kiv::Services::serviceGameConnectExists());
    std::unique_ptr<RecordingFlow> flow = makeFlow(false);
    runToEnd(*flow);
    EXPECT_EQ(mLog, (Log{"onStart", "progress AuthenticateNativeGameConnect", "progress SetAuthenticated",
                         "onFinished 255", "finished callback"}));
    EXPECT_EQ(PlatformProperty::findMember(flow->workingProperties(), "custom_id"), nullptr);
}

// The authentication module missing: the chain fails at the session step
// as the service being unavailable and that module sends nothing.
class PlatformNativeSignInNoAuthModule : public PlatformNativeSignIn {
protected:
    // The fixture's SetUp then skips the registration, while the rest of the set-up, the server's
    // routes included, stays the same.
    bool registerAuthModule() const override { return false; }
};

// The login has already succeeded when the missing module is noticed, so its request is in the
// log. The chain stops at index 6 before the status request, which therefore belongs to the
// session step and not to "create_client_conn".
TEST_F(PlatformNativeSignInNoAuthModule, FailsAtTheSessionStepAndSendsNothing)
{
    std::unique_ptr<RecordingFlow> flow = makeFlow();
    runToEnd(*flow);
    EXPECT_EQ(mLog.back(), "failed callback 'Service Unavailable' 'service_unavailable' -1");
    EXPECT_EQ(flow->currentIndex(), 6);
    EXPECT_EQ(serverPaths(), (std::vector<std::string>{"POST /KIVT/Client/LoginWithGameCenter"}));
}

} // namespace
