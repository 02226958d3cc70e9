// The facade over the upload client: which masks reach it, which endpoint
// it builds, and when events are queued, lost or open a new session.
#include "AnalyticsRecords.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Testing/LogCapture.h"
#include "Testing/ProgramArguments.h"
#include "Testing/TempDir.h"

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
using Kiv::Services::AnalyticsLiteralParams;
using Kiv::Services::AnalyticsParams;
using Kiv::Services::AnalyticsValue;

namespace {

// Runs the static Analytics calls from start to shutdown and judges them by the service's own
// records: clients created, endpoint built, events cached and events uploaded. Before a case the
// fixture writes these settings to a temporary folder, names the file in the program arguments and
// loads it; afterwards it releases them. Cases that leave collection undecided read the cache,
// while those that give consent read the upload list once a session has ended. Client state
// outlives a single call, so the order of start, endSession, shutdown and configureEndpoint
// decides the result.
constexpr char kSettings[] = "[Analytics]\n"
                             "base_url=https://collector.test/live\n"
                             "app_id_a=aaaaaaaa-0000-4000-8000-000000000001\n"
                             "app_key_a=KEY-A-secret\n"
                             "app_id_b=bbbbbbbb-0000-4000-8000-000000000002\n"
                             "app_key_b=KEY-B-secret\n";

class AnalyticsFacade : public AnalyticsTest {
protected:
    // The base reset runs first so that no client built from other settings survives into the
    // case. The arguments must name the file before the load, and a failed ASSERT here makes gtest
    // skip the test body.
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        ASSERT_TRUE(mDir.write("Startup.ini", kSettings));
        mArguments.set({"--config", mDir.file("Startup.ini")});
        ASSERT_TRUE(ClientSettings::loadStartupSettings());
    }
    void TearDown() override
    {
        ClientSettings::releaseStartupSettings();
        AnalyticsTest::TearDown();
    }

    // Every operation with the mask, sends of all three kinds included.
    static void everyOperation(uint32_t mask)
    {
        AnalyticsLiteralParams literal;
        literal.set("a", AnalyticsValue(int32_t(1)));
        AnalyticsParams owned;
        owned["b"] = AnalyticsValue(true);
        Analytics::start(mask);
        Analytics::configureEndpoint(mask);
        // Consent comes before the sends, so the three events reach the upload list when the
        // session ends instead of staying in the cache.
        Analytics::setCollectionEnabled(true, mask);
        Analytics::sendEvent("plain", mask);
        Analytics::sendEventStrings("literal", literal, mask);
        Analytics::sendEventParams("owned", owned, mask);
        Analytics::newSession(mask);
        Analytics::endSession(mask);
        Analytics::stop(mask);
        Analytics::shutdown(mask);
    }

    Kiv::Testing::TempDir mDir;
    Kiv::Testing::ProgramArguments mArguments;
};

} // namespace

TEST_F(AnalyticsFacade, MasksWithoutTheUploaderBitDoNothing)
{
    // The values are the single bits around 0x10 and their union: 0x01 + 0x02 + 0x04 + 0x08 + 0x20
    // = 0x2f. Bit 0x10 is the uploader's and is missing from each.
    for (uint32_t mask : {0x01u, 0x02u, 0x04u, 0x08u, 0x20u, 0x2fu}) {
        SCOPED_TRACE(mask);
        // The counter is a running total, so it is compared with a snapshot and not with zero.
        const uint32_t created = Kiv::Services::serviceAnalyticsClientsCreated();
        everyOperation(mask);
        EXPECT_EQ(Kiv::Services::serviceAnalyticsClientsCreated(), created);
        EXPECT_FALSE(Kiv::Services::serviceAnalyticsExists());
        EXPECT_TRUE(Kiv::Services::serviceAnalyticsCachedEvents().empty());
        EXPECT_TRUE(Kiv::Services::serviceAnalyticsUploadedEvents().empty());
    }
    // With the bit among others the events arrive once each.
    startClient();
    // 0x3f is 0x2f with 0x10 added. One plain, one literal and one owned send make three uploads;
    // a second copy sent for another bit would raise the count.
    everyOperation(0x3f);
    EXPECT_EQ(Kiv::Services::serviceAnalyticsUploadedEvents().size(), 3u);
}

TEST_F(AnalyticsFacade, AddProviderOrsTheBit)
{
    EXPECT_EQ(Analytics::addProvider(0, Analytics::kProviderUploader), 0x10u);
    EXPECT_EQ(Analytics::addProvider(0x10, 0x04), 0x14u);
    // Adding a bit that is already set must leave the mask alone: 0x14 | 0x10 is 0x14, where a sum
    // would give 0x24.
    EXPECT_EQ(Analytics::addProvider(0x14, 0x10), 0x14u);
}

TEST_F(AnalyticsFacade, TheBundleFlagPicksTheEnvironmentAndASecondStartChangesNothing)
{
    struct Case {
        bool mbAlternate;
        const char* mpId;
        const char* mpKey;
    };
    // True selects the pair of settings ending in _a and false the pair ending in _b; base_url is
    // shared by both.
    const Case cases[] = {
        {true, "aaaaaaaa-0000-4000-8000-000000000001", "KEY-A-secret"},
        {false, "bbbbbbbb-0000-4000-8000-000000000002", "KEY-B-secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mbAlternate);
        // The capture opens before start, so whatever is logged while the client is being built is
        // searched too, at every level.
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        setAlternateBundle(c.mbAlternate);
        const uint32_t created = Kiv::Services::serviceAnalyticsClientsCreated();
        Analytics::start(Analytics::kProviderUploader);
        // The flag flips; the client built first stays.
        setAlternateBundle(!c.mbAlternate);
        // With the flag now reversed, a rebuild would show twice: as a second client in the count
        // and as the other pair's id and key.
        Analytics::start(Analytics::kProviderUploader);
        EXPECT_EQ(Kiv::Services::serviceAnalyticsClientsCreated(), created + 1);
        const Kiv::Services::AnalyticsEndpoint endpoint = Kiv::Services::serviceAnalyticsEndpoint();
        EXPECT_EQ(endpoint.mBaseUrl, "https://collector.test/live");
        EXPECT_EQ(endpoint.mAppId, c.mpId);
        EXPECT_EQ(endpoint.mKey, c.mpKey);
        EXPECT_EQ(endpoint.mUploadUrl, std::string("https://collector.test/live/applications/") + c.mpId + "/events");
        // Credentials never reach the log.
        EXPECT_FALSE(log.contains("secret"));
        EXPECT_FALSE(log.contains(c.mpId));
        // The client has to go before the next row, because start keeps an existing one and the
        // second row would then see the first row's endpoint.
        Analytics::stop(Analytics::kProviderUploader);
        Analytics::shutdown(Analytics::kProviderUploader);
    }
}

TEST_F(AnalyticsFacade, WithoutSettingsTheEndpointIsEmpty)
{
    // SetUp has already loaded the settings, so they are dropped here before the client starts.
    // TearDown releases them again, which means the release must accept a second call.
    ClientSettings::releaseStartupSettings();
    startClient();
    const Kiv::Services::AnalyticsEndpoint endpoint = Kiv::Services::serviceAnalyticsEndpoint();
    EXPECT_TRUE(Kiv::Services::serviceAnalyticsExists());
    EXPECT_EQ(endpoint.mBaseUrl, "");
    EXPECT_EQ(endpoint.mAppId, "");
    EXPECT_EQ(endpoint.mKey, "");
}

TEST_F(AnalyticsFacade, EventsBetweenEndSessionAndConfigureEndpointAreLost)
{
    startClient();
    Analytics::sendEvent("before", Analytics::kProviderUploader);
    Analytics::endSession(Analytics::kProviderUploader);
    Analytics::sendEvent("lost", Analytics::kProviderUploader);
    Analytics::shutdown(Analytics::kProviderUploader);
    Analytics::sendEvent("lost too", Analytics::kProviderUploader);
    EXPECT_FALSE(Kiv::Services::serviceAnalyticsExists());
    // No second start is needed: configureEndpoint alone brings back a client that takes events.
    Analytics::configureEndpoint(Analytics::kProviderUploader);
    Analytics::sendEvent("after", Analytics::kProviderUploader);
    // Undecided collection keeps what it took across the rebuild.
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"before", "after"}));
}

TEST_F(AnalyticsFacade, NewSessionGivesTheNextEventANewSessionId)
{
    startClient();
    Analytics::sendEvent("one", Analytics::kProviderUploader);
    Analytics::sendEvent("two", Analytics::kProviderUploader);
    Analytics::newSession(Analytics::kProviderUploader);
    Analytics::sendEvent("three", Analytics::kProviderUploader);
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 3u);
    const std::string first = records[0]["event_data"]["session_id"].GetString();
    // 36 characters is the length of a UUID in text form, 32 hex digits and 4 hyphens. The first
    // two events share the id because no newSession lies between them.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(first, records[1]["event_data"]["session_id"].GetString());
    EXPECT_NE(first, records[2]["event_data"]["session_id"].GetString());
}

TEST_F(AnalyticsFacade, CollectionModesDecideWhatIsKept)
{
    startClient();
    Analytics::sendEvent("undecided", Analytics::kProviderUploader);
    // Consent given: the cache goes to the upload, and so do later events
    // at the next session end.
    Analytics::setCollectionEnabled(true, Analytics::kProviderUploader);
    Analytics::sendEvent("sent", Analytics::kProviderUploader);
    // newSession ends the running session, which moves "sent" to the upload list. Together with
    // the cached "undecided" that makes two.
    Analytics::newSession(Analytics::kProviderUploader);
    ASSERT_EQ(Kiv::Services::serviceAnalyticsUploadedEvents().size(), 2u);
    EXPECT_TRUE(Kiv::Services::serviceAnalyticsCachedEvents().empty());
    // Consent refused: events are dropped.
    Analytics::setCollectionEnabled(false, Analytics::kProviderUploader);
    Analytics::sendEvent("dropped", Analytics::kProviderUploader);
    // Ending the session gives a wrongly kept event its chance to be uploaded, so the unchanged
    // count of two shows that "dropped" was not merely waiting.
    Analytics::newSession(Analytics::kProviderUploader);
    EXPECT_TRUE(Kiv::Services::serviceAnalyticsCachedEvents().empty());
    EXPECT_EQ(Kiv::Services::serviceAnalyticsUploadedEvents().size(), 2u);
}

TEST_F(AnalyticsFacade, RefusingConsentDiscardsTheCache)
{
    startClient();
    Analytics::sendEvent("undecided", Analytics::kProviderUploader);
    // Unlike the case above, consent was never given, so the event taken while undecided must
    // vanish from the cache without reaching the upload list.
    Analytics::setCollectionEnabled(false, Analytics::kProviderUploader);
    EXPECT_TRUE(Kiv::Services::serviceAnalyticsCachedEvents().empty());
    EXPECT_TRUE(Kiv::Services::serviceAnalyticsUploadedEvents().empty());
}
