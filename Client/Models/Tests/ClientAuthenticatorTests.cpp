// The client's sign-in flow against the test server: the full graph's
// order and what it leaves in the session record and the ping probe, the
// consent gate, the PlayFab title reset, the QoS registration (its limit and
// its failure) and the light graph.
#include "Client/Models/ClientAuthenticator.h"
#include "Client/Models/TitleConfig.h"
#include "Client/Models/Tests/SignInRig.h"
#include "Client/App/Settings/ClientSettings.h"
#include "KivPlatform2/Modules/AuthCommon/SetAuthenticatedStep.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "Testing/LogCapture.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Platform::AuthFlow;
using Lines = std::vector<std::string>;

// Runs a flow and records its steps and its end.
struct FlowRun {
    // The three handlers hold this object's address as a raw pointer and cast it back, so a
    // FlowRun has to stay where it was built for as long as its flow can report. The flow is only
    // built here. run() starts it later, when the handlers are in place, so the first step is
    // recorded too.
    explicit FlowRun(ClientAuthenticator::Kind kind) : mpFlow(std::make_unique<ClientAuthenticator>(kind))
    {
        mpFlow->setOnProgress({this, [](const AuthFlow::ProgressCallback& callback, const char* step,
                                        const AuthFlow::ProgressMap&) {
                                   static_cast<FlowRun*>(callback.mpObject)->mSteps.push_back(step);
                               }});
        mpFlow->setOnFinished({this, [](const AuthFlow::FinishedCallback& callback) {
                                   static_cast<FlowRun*>(callback.mpObject)->mEnd = "finished";
                               }});
        // Message, code and number are folded into one string, so a test can compare the whole
        // failure at once. The consent gate, for example, gives "failed 'Requires Data Collection
        // Consent' 'no_data_collection_consent' 0".
        mpFlow->setOnFailed({this, [](const AuthFlow::FailedCallback& callback, const AuthFlow::Failure& failure) {
                                 static_cast<FlowRun*>(callback.mpObject)->mEnd =
                                     "failed '" + failure.mMessage + "' '" + failure.mCode + "' " +
                                     std::to_string(failure.mErrorCode);
                             }});
    }
    // Reads a text from the flow's working properties. The result of getString is not looked at,
    // so a key that writes nothing comes back as an empty string. A test that compares the value
    // has to rule out empty first.
    std::string working(const char* key) const
    {
        Kiv::Base::String text;
        Kiv::Platform::PlatformProperty::getString(mpFlow->workingProperties(), key, text);
        return text;
    }
    std::unique_ptr<ClientAuthenticator> mpFlow;
    Lines mSteps;
    // Empty while the flow is still going. Both end handlers write a text that is not empty, and
    // run() waits for exactly that.
    std::string mEnd;
};

// The names the full graph reports through its progress callback, in order. A run stopped at the
// consent gate reports just the first two.
const Lines kFullSteps = {"AuthenticateNativeGameConnect", "DataCollectionConsentCheck", "ResetPlatformRedirection",
                          "AuthenticateWithGameCenterId",  "create_client_conn",         "RequestPingBeacons",
                          "StartSessionWithPlatform",      "SetAuthenticated"};

class ClientAuthenticatorFlow : public Testing::SignInRig {
protected:
    // Starts the flow and pumps until one of the end handlers has run. A fatal assertion in here
    // leaves only this helper, not the test, so callers still check mEnd before they rely on a
    // finished flow.
    void run(FlowRun& run)
    {
        run.mpFlow->start();
        ASSERT_TRUE(pumpUntil([&] { return !run.mEnd.empty(); })) << "the flow never ended";
    }
};

TEST_F(ClientAuthenticatorFlow, InitialPropertiesInOrder)
{
    const std::string installId = ClientSettings::installationId();
    ASSERT_FALSE(installId.empty());
    struct Case {
        ClientAuthenticator::Kind mKind;
        Lines mExpected;
    };
    const Case cases[] = {
        {ClientAuthenticator::kFull,
         {"game_id=krvo", "host=" + mBackend.httpsUrl(""), "port=443", "need_auth_token=1", "fallback_port=443",
          "data_version=0", "install_id=" + installId, "device_id=" + installId}},
        {ClientAuthenticator::kLight,
         {"game_id=krvo", "need_auth_token=0", "install_id=" + installId, "device_id=" + installId}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mKind));
        ClientAuthenticator flow(c.mKind);
        Lines properties;
        for (const auto* member = flow.initialProperties()->firstChild(); member; member = member->mpNext) {
            std::string value = member->mKind == Kiv::Platform::kPropertyString
                                    ? Kiv::Platform::PlatformProperty::stringOf(member)
                                    : std::to_string(member->mValue.mInt32);
            // Any other kind would have been printed through mInt32 above, which holds nothing
            // meaningful for it. The check on the kind makes such a property fail by name.
            EXPECT_TRUE(member->mKind == Kiv::Platform::kPropertyString ||
                        member->mKind == Kiv::Platform::kPropertyInt32)
                << member->mName;
            properties.push_back(std::string(member->mName) + "=" + value);
        }
        EXPECT_EQ(properties, c.mExpected);
        EXPECT_EQ(flow.isFull(), c.mKind == ClientAuthenticator::kFull);
    }
}

TEST_F(ClientAuthenticatorFlow, WithConsentTheFullGraphSignsInAndRegistersTheRegions)
{
    setConsent(1);
    // Drops the requests logged so far, so that the calls compared below are the flow's own.
    mBackend.clearLog();
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // Created before the flow starts, so the configuration exists when the sign-in delivers the
    // help-desk values. It is destroyed only after they have been read.
    TitleConfig::create();
    FlowRun flow(ClientAuthenticator::kFull);
    run(flow);
    ASSERT_EQ(flow.mEnd, "finished");
    EXPECT_EQ(flow.mSteps, kFullSteps);
    // The help-desk secrets reached the title configuration and no log line.
    EXPECT_EQ(TitleConfig::getHelpDeskAccount(), kDeskAccount);
    EXPECT_EQ(TitleConfig::getHelpDeskToken(), kDeskToken);
    EXPECT_FALSE(log.contains(kDeskToken));
    EXPECT_FALSE(log.contains(kDeskAccount));
    TitleConfig::destroy();
    // Eight steps make four requests. The region list is asked for after the login and before the
    // session is opened.
    EXPECT_EQ(serviceCalls(), (Lines{"POST /KIVT/Client/LoginWithGameCenter",
                                     "POST /KIVT/MultiplayerServer/ListQosServersForTitle", "GET /auth/0/status",
                                     "POST /auth/0/session"}));
    // The lines themselves, with what changes between runs (the test server's
    // port, the lengths it changes, the installation's device id) made fixed.
    std::string lines;
    for (std::string line : mBackend.requestLog()) {
        line = std::regex_replace(line, std::regex(R"(localhost:[0-9]+)"), "localhost:PORT");
        // The comma is optional so that the header is also matched when it is the last member of
        // its object.
        line = std::regex_replace(line, std::regex(R"("Content-Length":"[0-9]+",?)"), "");
        // The device id sits in JSON that is itself a string inside the logged line, so its quotes
        // carry a backslash there. Both the pattern and the replacement keep that escaping.
        line = std::regex_replace(line, std::regex(R"(\\"deviceID\\":\\"[0-9a-f-]+\\")"),
                                  "\\\"deviceID\\\":\\\"DEVICE\\\"");
        lines += line + "\n";
    }
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Client/Models/Tests/Golden/full_sign_in_server_lines.jsonl", lines), "");

    const ClientSessionInfo& record = flow.mpFlow->clientSessionInfo();
    EXPECT_FALSE(record.mSessionId.empty());
    EXPECT_FALSE(record.mToken.empty());
    // Without this the comparison below would also pass with both sides empty.
    ASSERT_FALSE(flow.working("provider_entity").empty());
    EXPECT_EQ(record.mProviderEntity, flow.working("provider_entity"));
    EXPECT_NE(record.mProviderEntity.find("title_player_account"), std::string::npos);

    // The probe targets, in ascending region order, on port 3075.
    EXPECT_EQ(ClientNetworkPing::hostCount(), 2u);
    EXPECT_TRUE(ClientNetworkPing::isRunning());
    EXPECT_FALSE(ClientNetworkPing::isPaused());
    EXPECT_EQ(ClientNetworkPing::intervalMs(), 3000u);
    EXPECT_TRUE(log.contains("PING REGIONS:"));
    EXPECT_TRUE(log.contains("EastUs\t\t127.0.0.2"));
    EXPECT_TRUE(log.contains("WestEurope\t\t127.0.0.3"));
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_EQ(message.text.find(record.mToken), std::string::npos) << message.text;
}

TEST_F(ClientAuthenticatorFlow, WithoutConsentTheFullGraphStopsAtTheGate)
{
    // Only state 1 passes the gate. 0 and 2 both have to stop it, with the same failure.
    for (int32_t state : {0, 2}) {
        SCOPED_TRACE(state);
        setConsent(state);
        mBackend.clearLog();
        FlowRun flow(ClientAuthenticator::kFull);
        run(flow);
        EXPECT_EQ(flow.mEnd, "failed 'Requires Data Collection Consent' 'no_data_collection_consent' 0");
        EXPECT_EQ(flow.mSteps, (Lines{"AuthenticateNativeGameConnect", "DataCollectionConsentCheck"}));
        EXPECT_EQ(flow.mpFlow->currentIndex(), ClientAuthenticator::kConsentStep);
        EXPECT_EQ(serviceCalls(), Lines{}) << "no login, endpoint or session";
        EXPECT_FALSE(Kiv::Platform::hasEndpoint("game_api"));
    }
}

TEST_F(ClientAuthenticatorFlow, TheConsentGateGoesToItsWithoutConsentIndexWhenSet)
{
    setConsent(2);
    // A graph of our own: the gate at 0 goes to 9 without consent.
    struct GateFlow : ClientAuthenticator {
        GateFlow() : ClientAuthenticator(kLight) {}
        // Builds a two-step graph in place of the light one. addStep takes ownership, so the steps
        // are reached through findStep afterwards to be marked.
        void onStart(void*) override
        {
            auto first = std::make_unique<DataCollectionConsentStep>();
            // No step is added at 7. Taking the consent branch would therefore not lead to the
            // final step, and a finished flow shows that the other index was used.
            first->setNext(7);
            first->setNextWithoutConsent(ClientAuthenticator::kFinalStep);
            addStep(0, std::move(first));
            findStep(0)->markFirst();
            auto final = std::make_unique<Kiv::Platform::SetAuthenticatedStep>();
            addStep(ClientAuthenticator::kFinalStep, std::move(final));
            findStep(ClientAuthenticator::kFinalStep)->markFinal();
        }
    };
    GateFlow gate;
    bool finished = false;
    gate.setOnFinished({&finished, [](const AuthFlow::FinishedCallback& callback) {
                            *static_cast<bool*>(callback.mpObject) = true;
                        }});
    // Nothing is pumped here: both steps complete inside start(), so the flag is checked right
    // after it.
    gate.start();
    EXPECT_TRUE(finished);
}

TEST_F(ClientAuthenticatorFlow, TheTitleResetRestoresTheConfiguredTitle)
{
    setConsent(1);
    // Another title in between: the login goes to the configured one again.
    Kiv::Platform::PlayFab::setTitleId("OTHER");
    mBackend.clearLog();
    FlowRun flow(ClientAuthenticator::kFull);
    run(flow);
    ASSERT_EQ(flow.mEnd, "finished");
    ASSERT_FALSE(serviceCalls().empty());
    // The title is the first part of the path. Had the reset step not run its course, the login
    // would have gone to /OTHER/ instead.
    EXPECT_EQ(serviceCalls()[0], "POST /KIVT/Client/LoginWithGameCenter");
}

TEST_F(ClientAuthenticatorFlow, TheLightGraphSignsInNativelyAndSendsNothing)
{
    // Consent is not set here, since the light graph has no gate to pass.
    FlowRun flow(ClientAuthenticator::kLight);
    run(flow);
    ASSERT_EQ(flow.mEnd, "finished");
    EXPECT_EQ(flow.mSteps, (Lines{"AuthenticateNativeGameConnect", "SetAuthenticated"}));
    EXPECT_EQ(flow.working("custom_id"), "P1");
    EXPECT_EQ(serviceCalls(), Lines{});
    EXPECT_EQ(ClientNetworkPing::hostCount(), 0u);
}

TEST_F(ClientAuthenticatorFlow, AFailedQosListFailsTheFlowAndKeepsTheTargets)
{
    setConsent(1);
    // One target from before the flow makes the outcomes distinguishable: 1 means the list was
    // kept, 0 that it was emptied, and 2 or more that new regions were added.
    ClientNetworkPing::addHost("127.0.0.9", 3075, "Earlier");
    Kiv::Backend::Fault fault;
    fault.mStatus = 500;
    fault.mbHasBody = true;
    fault.mBody = R"({"code": 500, "status": "InternalServerError", "error": "Broken", "errorCode": 1123,)"
                  R"( "errorMessage": "QoS list broken"})";
    mBackend.setFault("/KIVT/MultiplayerServer/ListQosServersForTitle", fault);
    FlowRun flow(ClientAuthenticator::kFull);
    run(flow);
    // rfind with position 0 is a prefix test. It pins the server's message and leaves the code and
    // number after it open.
    EXPECT_EQ(flow.mEnd.rfind("failed 'QoS list broken'", 0), 0u) << flow.mEnd;
    EXPECT_EQ(flow.mpFlow->currentIndex(), ClientAuthenticator::kPingBeaconsStep);
    EXPECT_EQ(ClientNetworkPing::hostCount(), 1u);
    for (const std::string& call : serviceCalls())
        EXPECT_EQ(call.find("/auth/0/session"), std::string::npos) << "no session after the failure";
}

class ClientAuthenticatorManyRegions : public ClientAuthenticatorFlow {
protected:
    // Replaces the rig's regions before the base SetUp runs, so that the base setup already finds
    // the 40 in place.
    void SetUp() override
    {
        mRegions.clear();
        for (int region = 0; region < 40; ++region) {
            char name[16];
            std::snprintf(name, sizeof name, "R%02d", 39 - region);
            mRegions.emplace_back(name, "127.0.1." + std::to_string(region + 1));
        }
        ClientAuthenticatorFlow::SetUp();
    }
};

TEST_F(ClientAuthenticatorManyRegions, TheFirst32RegionsInAscendingOrderAreRegistered)
{
    setConsent(1);
    FlowRun flow(ClientAuthenticator::kFull);
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    run(flow);
    ASSERT_EQ(flow.mEnd, "finished");
    EXPECT_EQ(ClientNetworkPing::hostCount(), ClientNetworkPing::kMaxHosts);
    // All 40 are logged; the probe took R00 .. R31.
    EXPECT_TRUE(log.contains("R00\t\t127.0.1.40"));
    // R39 is past the limit of 32 and still logged, so the log covers the whole list and not just
    // the registered targets.
    EXPECT_TRUE(log.contains("R39\t\t127.0.1.1"));
}

} // namespace
} // namespace Kiv::Solvane
