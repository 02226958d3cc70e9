// The sign-in flow: its chain machinery with scripted steps (finish, restart,
// the working properties, progress reports, failure, a missing step or
// module), and the platform's steps end to end against the test server's
// PlayFab side and session service.
#include "KivBase/Device/DeviceInfo.h"
#include "KivPlatform2/Modules/Auth/AuthSessionInfo.h"
#include "KivPlatform2/Modules/AuthCommon/AuthFlow.h"
#include "KivPlatform2/Modules/AuthCommon/ClientConnStep.h"
#include "KivPlatform2/Modules/AuthCommon/DeviceIdentifier.h"
#include "KivPlatform2/Modules/AuthCommon/PlayFabLoginStep.h"
#include "KivPlatform2/Modules/AuthCommon/SetAuthenticatedStep.h"
#include "KivPlatform2/Modules/AuthCommon/StartSessionStep.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "Libraries/KivPlatform2/Tests/PlatformFixture.h"
#include "Libraries/KivPlatform2/Tests/PlayFabFixture.h"
#include "Testing/LogCapture.h"
#include "Testing/SourceTree.h"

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
    ScriptStep(std::string name, Log& log, Body body = {}) : mName(std::move(name)), mLog(log), mBody(std::move(body)) {}

    const char* name() const override { return mName.c_str(); }
    void run(PlatformProperty* properties) override
    {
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
    AuthSessionInfo* sessionInfo() override { return &mRecord; }

    template <class Step, class... Args>
    Step* add(int32_t index, int32_t next, Args&&... args)
    {
        auto step = std::make_unique<Step>(std::forward<Args>(args)...);
        Step* kept = step.get();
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
    PlatformProperty::getString(flow.workingProperties(), key, text);
    return text;
}

class PlatformAuthFlow : public Kiv::PlatformTesting::ScriptedPlatform {};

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
    EXPECT_EQ(flow.currentIndex(), 9);
}

TEST_F(PlatformAuthFlow, ARestartResetsEveryStep)
{
    Log log;
    RecordingFlow flow(log);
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
        waiting->goToNext();
        ASSERT_TRUE(hasEndpoint("game_api"));
        Kiv::Base::String url, gameId;
        findEndpoint("game_api").getString("url", url);
        findEndpoint("game_api").getString("game_id", gameId);
        EXPECT_EQ(url, "https://backend.test:8443");
        EXPECT_EQ(gameId, "krvo");
        EXPECT_EQ(findEndpoint("game_api").timeout(), 30);
        EXPECT_EQ(endpointCount(), 1u);
        EXPECT_EQ(log, (Log{"onStart", "reset wait", "progress wait", "run wait", "leave wait", "progress create_client_conn",
                            "progress SetAuthenticated", "onFinished 255", "finished callback"}));
    }
}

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
    bool need = true;
    EXPECT_TRUE(PlatformProperty::getBool(working, "need_auth_token", need));
    EXPECT_FALSE(need);
    EXPECT_EQ(PlatformProperty::findMember(working, "install_time"), nullptr);
    EXPECT_EQ(PlatformProperty::findMember(working, "scale"), nullptr);
    EXPECT_EQ(flow.mProgress, (Log{"progress wait game_id=krvo need_auth_token=false port=443"}));

    // A restart rebuilds them: what a step wrote is gone.
    PlatformProperty::setString(const_cast<PlatformProperty*>(working), "session_id", "s-1");
    flow.start();
    EXPECT_EQ(PlatformProperty::findMember(flow.workingProperties(), "session_id"), nullptr);
}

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
    flow.add<ScriptStep>(1, 2, "wait", log, [](ScriptStep&, PlatformProperty*) {})->markFinal();
    flow.start();
    EXPECT_EQ(flow.mProgress,
              (Log{"progress writes", "progress wait custom_id=value-of-custom_id session_id=value-of-session_id"}));
    // The working properties themselves keep everything.
    EXPECT_EQ(workingText(flow, "session_token"), "value-of-session_token");
}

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

TEST_F(PlatformAuthFlow, AMissingModuleFailsAndSendsNothing)
{
    struct Row {
        const char* name;
        std::function<std::unique_ptr<AuthStep>()> make;
    };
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
        PlatformProperty::setString(flow.initialProperties(), "custom_id", "G:1");
        PlatformProperty::setString(flow.initialProperties(), "custom_credentials", "k,s,a,1,");
        flow.start();
        EXPECT_EQ(log, (Log{"onStart", "progress " + std::string(flow.findStep(3)->name()), "onFailed",
                            "failed callback 'Service Unavailable' 'service_unavailable' -1"}));
    }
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
        std::snprintf(Kiv::Base::gDeviceInfo.mInstallId, sizeof Kiv::Base::gDeviceInfo.mInstallId, "install-1");
        PlayFabPlatform::SetUp();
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
        auto flow = std::make_unique<RecordingFlow>(mLog);
        flow->add<GameCenterIdLoginStep>(3, 4)->markFirst();
        flow->add<ClientConnStep>(4, 6);
        flow->add<StartSessionStep>(6, 9);
        flow->add<SetAuthenticatedStep>(9, -1)->markFinal();
        flow->setHost("https://localhost");
        flow->setPort(mBackend.httpsPort());
        flow->setGameId("krvo");
        flow->setInitialText("device_id", "");
        flow->setInitialText("custom_id", "G:7");
        flow->setInitialText("custom_credentials", credentials);
        return flow;
    }
    // Ticks until the flow finished or failed.
    void runToEnd(RecordingFlow& flow)
    {
        flow.start();
        ASSERT_TRUE(tickUntil(
            [&] {
                return !mLog.empty() && (mLog.back() == "finished callback" || mLog.back().rfind("failed callback", 0) == 0);
            },
            20000));
        tickUntil([] { return false; }, 30);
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

    Log mLog;
    char mSavedInstallId[sizeof Kiv::Base::gDeviceInfo.mInstallId] = {};
};

TEST_F(PlatformAuthFlowEndToEnd, SignsInAndTheBearerIsAccepted)
{
    const std::string credentials = this->credentials("G:7");
    Kiv::Testing::LogCapture capture(Kiv::Testing::LogCapture::kAllLevels);
    std::unique_ptr<RecordingFlow> flow = makeFlow(credentials);
    runToEnd(*flow);
    ASSERT_EQ(mLog.back(), "finished callback");
    EXPECT_EQ(mLog, (Log{"onStart", "progress AuthenticateWithGameCenterId", "progress create_client_conn",
                         "progress StartSessionWithPlatform", "progress SetAuthenticated", "onFinished 255",
                         "finished callback"}));

    const AuthSessionInfo& record = flow->mRecord;
    EXPECT_EQ(record.mSessionId, "s-1");
    EXPECT_EQ(record.mPlayerId, mRecorder.mPlayFabId);
    ASSERT_FALSE(record.mToken.empty());
    // The session token's "exp" (an hour) comes before the entity token's
    // expiration (a day).
    EXPECT_EQ(record.mTokenExpiry, uint64_t(mpAuth->lastIssuedAt() + mpAuth->lifetime()));
    EXPECT_EQ(workingText(*flow, "session_id"), "s-1");
    EXPECT_EQ(workingText(*flow, "player_id"), mRecorder.mPlayFabId);
    EXPECT_EQ(workingText(*flow, "provider"), "playfab");
    EXPECT_EQ(workingText(*flow, "provider_id"), mRecorder.mPlayFabId);
    EXPECT_EQ(workingText(*flow, "provider_token"), mRecorder.mEntityToken);
    EXPECT_EQ(workingText(*flow, "device_id"), "install-1");
    EXPECT_EQ(deviceIdentifier(), "install-1");
    const std::string entityId = mRecorder.mLines[0].substr(mRecorder.mLines[0].find("entity '") + 8, 16);
    EXPECT_EQ(workingText(*flow, "provider_entity"), R"({"id":")" + entityId + R"(","type":"title_player_account"})");
    int64_t lastLogin = -1;
    EXPECT_TRUE(PlatformProperty::getInt(flow->workingProperties(), "provider_last_login", lastLogin));
    EXPECT_EQ(lastLogin, mServerNow.load());
    EXPECT_EQ(record.mTitleData, (std::map<Kiv::Base::String, Kiv::Base::String>{{"mode", "1"}, {"motd", "hello"}}));

    std::string lines;
    for (const std::string& line : mBackend.requestLog())
        lines += Kiv::PlatformTesting::goldenLine(line, mBackend.httpsPort()) + "\n";
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Libraries/KivPlatform2/Tests/Golden/auth_flow_sign_in.txt", lines), "");

    // A later request on "game_api" carries the session's bearer.
    struct Deleted : Auth::Listener {
        void onPlayerDataDeleted() override { mLines.push_back("deleted"); }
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
    Auth::removeListener(&deleted);

    // No secret reached the log or a progress report.
    const size_t comma1 = credentials.find(',');
    const size_t comma2 = credentials.find(',', comma1 + 1);
    const size_t comma3 = credentials.find(',', comma2 + 1);
    const std::string secrets[] = {mRecorder.mTicket, mRecorder.mEntityToken, record.mToken,
                                   credentials.substr(comma1 + 1, comma2 - comma1 - 1),
                                   credentials.substr(comma2 + 1, comma3 - comma2 - 1)};
    for (const std::string& secret : secrets) {
        ASSERT_GT(secret.size(), 8u);
        for (const Kiv::Testing::LoggedMessage& message : capture.messages())
            EXPECT_EQ(message.text.find(secret), std::string::npos) << message.text;
        for (const std::string& progress : flow->mProgress)
            EXPECT_EQ(progress.find(secret), std::string::npos) << progress;
        for (const std::string& line : mBackend.requestLog())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    EXPECT_EQ(flow->mProgress.back().find("player_id"), std::string::npos);
    EXPECT_NE(flow->mProgress.back().find("session_id=s-1"), std::string::npos) << flow->mProgress.back();
}

TEST_F(PlatformAuthFlowEndToEnd, Failures)
{
    struct Row {
        const char* name;
        const char* faultPath;
        int status;
        const char* body;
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
        mBackend.clearLog();
        mLog.clear();
        if (row.faultPath) {
            Kiv::Backend::Fault fault;
            fault.mStatus = row.status;
            fault.mBody = row.body;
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
        const size_t salt = credentials.find(',', signature) + 1;
        const std::string secrets[] = {credentials.substr(signature, salt - 1 - signature),
                                       credentials.substr(salt, credentials.find(',', salt) - salt),
                                       workingText(*flow, "provider_token")};
        for (const std::string& secret : secrets) {
            if (secret.empty())
                continue;
            for (const Kiv::Testing::LoggedMessage& message : capture.messages())
                EXPECT_EQ(message.text.find(secret), std::string::npos) << message.text;
        }
        if (row.faultPath)
            mBackend.setFault(row.faultPath, Kiv::Backend::Fault());
        // Destroyed mid-step: no listener stays behind.
        flow.reset();
        EXPECT_EQ(PlatformModule_PlayFab::instance()->listenerCount(), 1u); // the fixture's recorder
        EXPECT_EQ(PlatformModule_Auth::instance()->listenerCount(), 0u);
    }
}

} // namespace
