// The connectivity check against the in-process backend's HTTPS listener on
// loopback (started and stopped with each case), named as the page by the
// start-up settings.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "Client/Models/ConnectivityCheck.h"
#include "KivBase/Events/EventBus.h"
#include "KivPlatform2/SimpleHttpClient.h"
#include "Testing/LogCapture.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Testing/TestCertificates.h"
#include "Testing/UserSettingsFile.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace Http = Kiv::Platform::SimpleHttpClient;

// Runs the connectivity check against a local HTTPS page and compares the events it sends with the
// answer it keeps. SetUp builds the chain from certificates to backend, page setting, HTTP client
// and event subscription. create() and check() start a probe, settle() polls the client until it
// has ended, and each event lands in mHeard through heard(). The client advances only when polled,
// so a case that waits for an answer has to call settle(). TearDown drops the subscription first
// and stops the backend last.
class Connectivity : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Testing::TestCertificates certificates(mDir);
        ASSERT_TRUE(certificates.make());
        // Set before Http::create() below, so that the client starts with the test authority's
        // certificate file already named.
        mEnv.set("KIV_CA_FILE", certificates.caFile().c_str());
        mBackend.setTlsFiles(certificates.serverCertificate(), certificates.serverKey());
        mBackend.addPage("/hotspot", "Success");
        ASSERT_TRUE(mBackend.start());
        // The page is named once the backend has started, since the URL has to point at the
        // running listener.
        usePage(mBackend.httpsUrl("/hotspot"));
        ASSERT_TRUE(Http::create());
        // The fixture's address serves as the subscriber that TearDown removes and as the self
        // pointer given to heard().
        Kiv::Base::gClientEventBus.subscribe(this, kEventConnectivityUpdated, &Connectivity::heard);
    }
    void TearDown() override
    {
        // Unsubscribed before the check is destroyed, so nothing reaches mHeard during the
        // teardown. The check goes before the client its probes run on.
        Kiv::Base::gClientEventBus.unsubscribeAll(this);
        ConnectivityCheck::destroy();
        Http::destroy();
        StartupSettings::reset();
        ClientSettings::releaseKiosk();
        mBackend.stop();
    }

    // Start-up settings naming the page, with any further command-line
    // words.
    void usePage(const std::string& url, std::vector<std::string> words = {})
    {
        ASSERT_TRUE(mUser.writeBeside("Startup.ini", "[Connectivity]\nurl=" + url + "\n"));
        // Put ahead of the caller's words, so {"--kiosk"} becomes --config, the file path,
        // --kiosk.
        words.insert(words.begin(), {"--config", mUser.fileBeside("Startup.ini")});
        mUser.use(words);
        // The changed file and words count only after a reload, and the kiosk flag is then taken
        // again from the new words.
        StartupSettings::resetAndLoad();
        ClientSettings::initKiosk();
    }
    // A static function with a context pointer, as the subscription takes it; the vector keeps the
    // events in order of arrival.
    static void heard(void* self, bool reachable) { static_cast<Connectivity*>(self)->mHeard.push_back(reachable); }

    // Polls the client until the check holds no probe and no transfer runs.
    void settle(int milliseconds = 20000)
    {
        // Running out of time is not reported here: the function just returns, and the case's own
        // expectations fail afterwards.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            Http::poll();
            const Http::Counts counts = Http::counts();
            // Without a check object nothing counts as pending, so cases that destroyed it can
            // settle too. The client's counts are still looked at, since a transfer may outlive
            // its check.
            const bool pending = ConnectivityCheck::get() && ConnectivityCheck::get()->hasPendingProbe();
            if (!pending && counts.mActive == 0 && counts.mPending == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Declared first and so destroyed last, after the backend that was given certificate files
    // from this folder.
    Kiv::Testing::TempDir mDir;
    Kiv::Testing::ScopedEnv mEnv;
    Kiv::Testing::UserSettingsFile mUser;
    Kiv::Backend::FakeBackend mBackend;
    std::vector<bool> mHeard;
};

TEST_F(Connectivity, OnlyStatus200IsReachable)
{
    // A second backend is started only to obtain a port, then stopped, so the URL names a port
    // where nothing listens any more.
    Kiv::Backend::FakeBackend closed;
    ASSERT_TRUE(closed.start());
    const std::string closedUrl = closed.url("/hotspot");
    closed.stop();
    Kiv::Backend::Fault unavailable;
    unavailable.mStatus = 503;
    mBackend.setFault("/unavailable", unavailable);
    // The page exists as well, so the row fails because of the 503 and not because the path is
    // unknown.
    mBackend.addPage("/unavailable", "Busy");
    Kiv::Backend::Fault cut;
    cut.mbTruncated = true;
    mBackend.setFault("/cut", cut);

    struct Row {
        const char* name;
        std::string url;
        bool reachable;
    };
    const Row rows[] = {
        {"status 200", mBackend.httpsUrl("/hotspot"), true},
        {"status 503", mBackend.httpsUrl("/unavailable"), false},
        {"a closed port", closedUrl, false},
        {"a body cut short", mBackend.httpsUrl("/cut"), false},
        {"no such page", mBackend.httpsUrl("/elsewhere"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mHeard.clear();
        usePage(row.url);
        // A new check for each row: an answer kept from the row before would hide a missing one.
        // create() starts the probe itself.
        ConnectivityCheck::destroy();
        ConnectivityCheck::create();
        EXPECT_FALSE(ConnectivityCheck::isReachable()) << "no answer yet";
        settle();
        // Compares the whole vector, so a second event would fail as well as a wrong value.
        EXPECT_EQ(mHeard, std::vector<bool>{row.reachable});
        EXPECT_EQ(ConnectivityCheck::isReachable(), row.reachable);
        EXPECT_EQ(Http::counts().mLiveIds, 0u);
    }
    // A later check that fails takes the earlier answer back.
    usePage(mBackend.httpsUrl("/hotspot"));
    ConnectivityCheck::destroy();
    ConnectivityCheck::create();
    settle();
    ASSERT_TRUE(ConnectivityCheck::isReachable());
    // The existing check is kept and only the setting changes; check() has to read the page again
    // to probe the closed port.
    usePage(closedUrl);
    ConnectivityCheck::check();
    settle();
    EXPECT_FALSE(ConnectivityCheck::isReachable());
}

TEST_F(Connectivity, TheProbeAsksWithTheCheckLimits)
{
    struct Seen {
        // -1 remains if the probe never sets the option, which tells an unset limit from a wrong
        // one.
        int64_t timeout = -1;
        int64_t connect = -1;
        static void record(void* context, int32_t option, int64_t value)
        {
            auto* seen = static_cast<Seen*>(context);
            if (option == CURLOPT_TIMEOUT_MS)
                seen->timeout = value;
            if (option == CURLOPT_CONNECTTIMEOUT_MS)
                seen->connect = value;
        }
    } seen;
    // Installed before create(), which starts the probe and with it the setting of options. It is
    // removed again before seen, a local variable, goes out of scope.
    Http::setOptionRecorder(&Seen::record, &seen);
    ConnectivityCheck::create();
    settle();
    Http::setOptionRecorder(nullptr, nullptr);
    // Both options are in milliseconds: 10 seconds for the whole transfer, of which at most 5 for
    // connecting.
    EXPECT_EQ(seen.timeout, 10000);
    EXPECT_EQ(seen.connect, 5000);
    EXPECT_EQ(mHeard, std::vector<bool>{true});
    const std::vector<std::string> log = mBackend.requestLog();
    // Fatal, because log[0] is read next; it also shows that one check makes one request.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"method\":\"GET\",\"path\":\"/hotspot\""), std::string::npos) << log[0];
}

TEST_F(Connectivity, APageSlowerThanTheLimitIsUnreachable)
{
    // The page needs 12 seconds, 2 more than the probe's limit of 10.
    mBackend.addSlowPage("/slow", "Success", 12000);
    usePage(mBackend.httpsUrl("/slow"));
    const auto begin = std::chrono::steady_clock::now();
    ConnectivityCheck::create();
    settle(30000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_EQ(mHeard, std::vector<bool>{false});
    // The window lies around the 10-second limit and ends before the page's 12 seconds, so the
    // answer comes from the timeout and not from the page.
    EXPECT_GE(seconds, 9.5);
    EXPECT_LT(seconds, 11.5);
}

TEST_F(Connectivity, KioskModeAnswersFalseWithoutARequest)
{
    // usePage() loads the settings again with the extra word, which replaces what SetUp had
    // loaded.
    usePage(mBackend.httpsUrl("/hotspot"), {"--kiosk"});
    ASSERT_TRUE(ClientSettings::isKioskMode());
    ConnectivityCheck::create();
    // Read before any poll, so the event was sent from within create().
    EXPECT_EQ(mHeard, std::vector<bool>{false}) << "at once";
    ConnectivityCheck::check();
    settle();
    // One false from create() and one from check(); settling adds none.
    EXPECT_EQ(mHeard, (std::vector<bool>{false, false}));
    EXPECT_FALSE(ConnectivityCheck::isReachable());
    EXPECT_TRUE(mBackend.requestLog().empty());
    EXPECT_EQ(Http::counts().mFree, 0u) << "no record was ever used";
}

TEST_F(Connectivity, ACheckWhilePendingReplacesTheProbeAndOneEventFollows)
{
    mBackend.addSlowPage("/slow", "Success", 300);
    usePage(mBackend.httpsUrl("/slow"));
    ConnectivityCheck::create();
    // One poll sets the first probe going, so the checks below replace a transfer under way and
    // not only a queued one.
    Http::poll();
    ConnectivityCheck::check();
    ConnectivityCheck::check();
    settle();
    // Three probes were asked for, but the two that were replaced send no event, not even false.
    EXPECT_EQ(mHeard, std::vector<bool>{true});
    EXPECT_FALSE(ConnectivityCheck::get()->hasPendingProbe());
    const Http::Counts counts = Http::counts();
    EXPECT_EQ(counts.mLiveIds, 0u);
    EXPECT_EQ(counts.mActive + counts.mPending, 0u);
}

TEST_F(Connectivity, WithoutTheCheckOrTheClientNothingIsLeftWaiting)
{
    // No check: neutral answers, no event.
    EXPECT_FALSE(ConnectivityCheck::isReachable());
    ConnectivityCheck::check();
    EXPECT_TRUE(mHeard.empty());
    // Destroyed while its probe runs: no event ever comes.
    ConnectivityCheck::create();
    // Destroying the check must also give up its request: the settle below brings no event, and no
    // live id is left.
    ConnectivityCheck::destroy();
    settle();
    EXPECT_TRUE(mHeard.empty());
    EXPECT_EQ(Http::counts().mLiveIds, 0u);
    // No client to ask: unreachable at once.
    Http::destroy();
    // The event comes from within create(), as there is no client left whose poll could deliver
    // it. TearDown calls Http::destroy() a second time, so that call has to bear repeating.
    ConnectivityCheck::create();
    EXPECT_EQ(mHeard, std::vector<bool>{false});
    EXPECT_FALSE(ConnectivityCheck::get()->hasPendingProbe());
}

TEST_F(Connectivity, ThePageIsASettingWithThePublicTestPageAsDefault)
{
    EXPECT_EQ(ConnectivityCheck::pageUrl(), mBackend.httpsUrl("/hotspot"));
    // A file without the [Connectivity] section, so the default applies. No check is created here,
    // so the public page is only named and not asked.
    ASSERT_TRUE(mUser.writeBeside("Startup.ini", "[Settings]\n"));
    StartupSettings::resetAndLoad();
    EXPECT_EQ(ConnectivityCheck::pageUrl(), ConnectivityCheck::kDefaultPageUrl);
    // With start position 0, rfind() can match only at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(std::string(ConnectivityCheck::kDefaultPageUrl).rfind("https://", 0), 0u);
}

TEST_F(Connectivity, TheLogHoldsOnlyTheReachableFlag)
{
    // The query carries a word that would show up in the log if the URL were written there.
    usePage(mBackend.httpsUrl("/hotspot?probe=p4g3"));
    // Captures all levels, so a message below the warnings would be found too.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    ConnectivityCheck::create();
    settle();
    ASSERT_EQ(mHeard.size(), 1u);
    bool flag = false;
    for (const Kiv::Testing::LoggedMessage& message : log.messages()) {
        EXPECT_EQ(message.text.find("p4g3"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("Success"), std::string::npos) << message.text;
        // Without this the loop would also pass on an empty log; one message has to be exactly
        // this text.
        flag = flag || message.text == "ConnectivityCheck: reachable 1";
    }
    EXPECT_TRUE(flag);
}

} // namespace
} // namespace Kiv::Solvane
