// The client's platform glue: the layer and its modules set up from the
// boot configuration (or without modules), suspend and resume only with a
// base URL, and every platform error as one error line and one
// "recoverable_error" analytics record.
#include "Client/Analytics/Tests/AnalyticsRecords.h"
#include "Client/App/BootConfig.h"
#include "Client/App/Platform/SolvaneClientPlatform.h"
#include "KivPlatform2/Modules.h"
#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"
#include "KivPlatform2/PlatformConnection.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformKernel.h"
#include "KivPlatform2/PlatformRequest.h"
#include "Testing/ScriptedPlatformKernel.h"
#include "Testing/LogCapture.h"
#include "Testing/ProgramArguments.h"
#include "Testing/TempDir.h"
#include "KivBase/Time/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiv::Solvane::SolvaneClientPlatform;

// Tests share the static platform layer and the boot configuration's paths, so the fixture resets
// both around each test. A test that wants settings calls useStartup before setupPlatform; one
// that skips it runs with no program arguments and so with no base URL. The analytics base
// supplies the records that the error tests read back.
class SolvaneClientPlatformTest : public Kiv::Solvane::Testing::AnalyticsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the platform is shut down while
        // the base is still in place.
        AnalyticsTest::SetUp();
        Kiv::Solvane::releaseBootConfigPaths();
        mArguments.set({});
    }
    void TearDown() override
    {
        // This also runs after tests that never set the platform up, or that have already shut it
        // down themselves, so shutdownPlatform has to accept a layer that is not up.
        SolvaneClientPlatform::shutdownPlatform();
        Kiv::Solvane::releaseBootConfigPaths();
        AnalyticsTest::TearDown();
    }
    // Writes the text as Startup.ini in the test's own directory and makes it the boot
    // configuration. A failed write ends only this helper: the test is marked failed, but its
    // caller runs on with the earlier arguments.
    void useStartup(const char* text)
    {
        ASSERT_TRUE(mDir.write("Startup.ini", text));
        // The argument is set before the paths are released, so the next lookup already finds the
        // new file. A test can therefore call this several times with different texts.
        mArguments.set({"--config", mDir.file("Startup.ini")});
        Kiv::Solvane::releaseBootConfigPaths();
    }
    // Returns the names in registration order, so one comparison checks the set, the order and the
    // absence of duplicates.
    static std::vector<std::string> moduleNames()
    {
        std::vector<std::string> names;
        for (const Kiv::Platform::PlatformModule* module : Kiv::Platform::modules())
            names.push_back(module->name());
        return names;
    }

    // Members are destroyed after TearDown and in reverse order: the directory outlives both the
    // platform's shutdown and the arguments that name a file in it.
    Kiv::Testing::TempDir mDir;
    Kiv::Testing::ProgramArguments mArguments;
};

TEST_F(SolvaneClientPlatformTest, WithoutABaseUrlTheLayerRunsWithoutModulesAndSuspendCallsNothing)
{
    SolvaneClientPlatform::setupPlatform();
    EXPECT_TRUE(Kiv::Platform::isUp());
    EXPECT_TRUE(Kiv::Platform::modules().empty());
    // Setup itself brings one kernel and two connections even without modules. The counts are
    // asserted first because the indexed reads below depend on them.
    ASSERT_EQ(Kiv::Platform::kernelCount(), 1u);
    EXPECT_STREQ(Kiv::Platform::kernelAt(0)->name(), "PlatformKernel_cURLPost");
    ASSERT_EQ(Kiv::Platform::connectionCount(), 2u);
    EXPECT_STREQ(Kiv::Platform::connectionAt(0)->name(), "octet_stream");
    EXPECT_STREQ(Kiv::Platform::connectionAt(1)->name(), "json_rest");
    // Without a URL the kernels are not suspended.
    auto* kernel = new Kiv::Testing::ScriptedPlatformKernel();
    // The scripted kernel joins the built-in one and only counts its calls. The test keeps a bare
    // pointer to it, so the counts are read before the platform is shut down.
    ASSERT_TRUE(Kiv::Platform::registerKernel(kernel));
    SolvaneClientPlatform::suspendModules();
    SolvaneClientPlatform::resumeModules();
    EXPECT_EQ(kernel->suspendCount(), 0u);
    EXPECT_EQ(kernel->resumeCount(), 0u);
}

// The help desk's address and ticket fields come from [HelpDesk]; an id
// that is no whole number keeps its default, and the product title defaults
// to the game's.
TEST_F(SolvaneClientPlatformTest, TheHelpDeskSettingsReachThePlayerReportModule)
{
    // The [Backend] pair is needed although the test is about the help desk: without a base URL
    // and a title id no module is registered, and instance() would have nothing to return.
    useStartup("[Backend]\nbase_url=https://backend.test/api/\nplayfab_title_id=1A2B3\n"
               "[HelpDesk]\nbase_url=https://desk.test/\nreporter_field_id=77\nlanguage_field_id=x1\n"
               "source=Game\n");
    SolvaneClientPlatform::setupPlatform();
    const auto* module = Kiv::Platform::PlatformModule_Zendesk::instance();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->baseUrl(), "https://desk.test/");
    const Kiv::Platform::Zendesk::TicketFields& fields = module->fields();
    // Three cases of one rule: index 0 has no setting here and holds its default, index 2 takes
    // reporter_field_id=77, and index 3 keeps its default because "x1" is refused.
    EXPECT_EQ(fields.mIds[0], 28442993505179ull);
    EXPECT_EQ(fields.mIds[2], 77u);
    EXPECT_EQ(fields.mIds[3], 6130382378011ull);
    EXPECT_EQ(fields.mProductTitle, "Ashveil");
    EXPECT_EQ(fields.mSource, "Game");
}

TEST_F(SolvaneClientPlatformTest, ABaseUrlAndTitleIdRegisterTheFourModulesInOrderOnce)
{
    useStartup("[Backend]\nbase_url=https://backend.test/api/\nplayfab_title_id=1A2B3\n");
    SolvaneClientPlatform::setupPlatform();
    SolvaneClientPlatform::setupPlatform(); // a second call does nothing
    // The whole list is compared, so a module registered again by the second setup call would fail
    // here, as would a changed order.
    EXPECT_EQ(moduleNames(), (std::vector<std::string>{"PlatformModule_Auth", "PlatformModule_PlayFab",
                                                       "PlatformModule_Zendesk", "PlatformModule_Multiplayer"}));
    auto* playFab = Kiv::Platform::PlatformModule_PlayFab::instance();
    ASSERT_NE(playFab, nullptr);
    EXPECT_EQ(playFab->titleId(), "1A2B3");
    EXPECT_EQ(playFab->secretKey(), "");
    // With no api_url set, the title id becomes the first part of the host name.
    EXPECT_EQ(playFab->baseUrl(), "https://1A2B3.playfabapi.com/");
    // findModule returns the general module type, hence the cast. This product name is a different
    // value from the ticket field mProductTitle, which is "Ashveil" in the help desk test.
    EXPECT_EQ(static_cast<Kiv::Platform::ZendeskModule*>(Kiv::Platform::findModule("PlatformModule_Zendesk"))
                  ->productName(),
              "KRVO: AX");
    // With a URL the application's background and foreground reach every
    // kernel.
    auto* kernel = new Kiv::Testing::ScriptedPlatformKernel();
    ASSERT_TRUE(Kiv::Platform::registerKernel(kernel));
    SolvaneClientPlatform::suspendModules();
    SolvaneClientPlatform::resumeModules();
    EXPECT_EQ(kernel->suspendCount(), 1u);
    EXPECT_EQ(kernel->resumeCount(), 1u);
    // Shutdown drops the registered kernels too, the scripted one included. It is also what lets
    // the setup below read the new file, since setupPlatform does nothing while the layer is up.
    SolvaneClientPlatform::shutdownPlatform();
    EXPECT_FALSE(Kiv::Platform::isUp());
    EXPECT_EQ(Kiv::Platform::kernelCount(), 0u);

    // A URL without a title id: no modules.
    useStartup("[Backend]\nbase_url=https://backend.test/api/\n");
    SolvaneClientPlatform::setupPlatform();
    EXPECT_TRUE(Kiv::Platform::modules().empty());
}

TEST_F(SolvaneClientPlatformTest, ThePlayFabAddressComesFromTheStartupSettings)
{
    struct Case {
        const char* section;
        const char* url;
    };
    const Case cases[] = {
        {"", "https://1A2B3.playfabapi.com/"},
        {"[PlayFab]\napi_url=https://pf.test/%s\n", "https://pf.test/1A2B3/"},
        // Another shape is refused: the service's own address applies.
        {"[PlayFab]\napi_url=https://pf.test/%d/%s\n", "https://1A2B3.playfabapi.com/"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.section);
        // The joined string is a temporary that lives until the call returns, which is long enough
        // for useStartup to write it out.
        useStartup((std::string("[Backend]\nbase_url=https://backend.test/api/\nplayfab_title_id=1A2B3\n") +
                    entry.section)
                       .c_str());
        SolvaneClientPlatform::setupPlatform();
        ASSERT_NE(Kiv::Platform::PlatformModule_PlayFab::instance(), nullptr);
        EXPECT_EQ(Kiv::Platform::PlatformModule_PlayFab::instance()->baseUrl(), entry.url);
        // Each case needs its own shutdown, or the next setupPlatform would return early and keep
        // this case's address.
        SolvaneClientPlatform::shutdownPlatform();
    }
}

TEST_F(SolvaneClientPlatformTest, EveryPlatformErrorIsOneLineAndOneRecoverableErrorRecord)
{
    startClient();
    struct Case {
        uint32_t category;
        const char* url;         // null: no url property
        const char* description; // null: none
        int32_t code;
        const char* line;
        const char* type;
        const char* reportedUrl;
    };
    const Case cases[] = {
        {3, "x", "timed out", -5, "Platform 'PROTOCOL' [x] error (-5): 'timed out'", "PROTOCOL", "x"},
        {7, nullptr, nullptr, 12, "Platform 'UNKNOWN' [] error (12): ''", "UNKNOWN", ""},
        {1, nullptr, "d", 1, "Platform 'SCHEDULER' [] error (1): 'd'", "SCHEDULER", ""},
        {2, nullptr, nullptr, 0, "Platform 'KERNEL' [] error (0): ''", "KERNEL", ""},
        // Query, fragment and credentials stay out of the log and the record.
        {4, "https://h/p?q=1", "bad", 404, "Platform 'MODULE' [https://h/p] error (404): 'bad'", "MODULE",
         "https://h/p"},
        {4, "https://u:secret@h:8/a/b#t=9", "", 500, "Platform 'MODULE' [https://h:8/a/b] error (500): ''", "MODULE",
         "https://h:8/a/b"},
        {4, "https://h/a@b?ticket=x@y", "", 1, "Platform 'MODULE' [https://h/a@b] error (1): ''", "MODULE",
         "https://h/a@b"},
        {4, "u@h?x", "", 2, "Platform 'MODULE' [h] error (2): ''", "MODULE", "h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Records of the previous case would otherwise be counted in the size check below.
        Kiv::Services::serviceAnalyticsClearRecords();
        // The reply's properties come from a pool local to this case. The previous pool is put
        // back before the first ASSERT that could leave the loop, so no pointer to a destroyed
        // pool stays installed.
        Kiv::Platform::PlatformPropertyPool pool;
        Kiv::Platform::PlatformPropertyPool* previous = Kiv::Platform::PlatformPropertyPool::install(&pool);
        Kiv::Platform::PlatformReply reply;
        reply.mpRoot = pool.take();
        // A null url leaves the property out altogether; the report then shows empty brackets in
        // the line and an empty string in the record.
        if (c.url)
            Kiv::Platform::PlatformProperty::setString(reply.mpRoot, "url", c.url);
        reply.setFailure(c.category, c.code, c.description);
        Kiv::Testing::LogCapture log;
        SolvaneClientPlatform::reportPlatformError(reply);
        // The tree is released only after the report, which reads the url from it. The checks
        // below use the case's own strings.
        pool.releaseTree(reply.mpRoot);
        Kiv::Platform::PlatformPropertyPool::install(previous);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogError, c.line), 1u);
        const std::vector<rapidjson::Document> records = Kiv::Solvane::Testing::cachedRecords();
        // Asserted, because the reads below index the first record.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_STREQ(records[0]["event_name"].GetString(), "recoverable_error");
        const rapidjson::Value& data = records[0]["event_data"];
        EXPECT_STREQ(data["url"].GetString(), c.reportedUrl);
        EXPECT_STREQ(data["type"].GetString(), c.type);
        EXPECT_EQ(data["error_code"].GetInt(), c.code);
        // A missing description is recorded as an empty string, so the field is present in every
        // record.
        EXPECT_STREQ(data["error_desc"].GetString(), c.description ? c.description : "");
    }
}

TEST_F(SolvaneClientPlatformTest, ErrorsReportedToTheLayerReachTheReportAtTheTick)
{
    startClient();
    SolvaneClientPlatform::setupPlatform();
    // An endpoint without "url" on "octet_stream" fails at once, a finished
    // one is read and not reported; both arrive at a tick.
    Kiv::Platform::createEndpoint("z", "octet_stream");
    Kiv::Testing::LogCapture log;
    // The send succeeds and returns a nonzero id although the request is bound to fail. The
    // failure is not logged from inside send, which the zero count below checks.
    ASSERT_NE(Kiv::Platform::makeRequest(nullptr, "", "z").send(), 0u);
    EXPECT_EQ(log.count(), 0u);
    // Waits for the failure by polling: at most 400 rounds of 5 ms, about two seconds, and it
    // stops at the first logged line.
    for (int i = 0; i < 400 && log.count() == 0; ++i) {
        Kiv::Base::sleepMs(5);
        SolvaneClientPlatform::tickPlatform();
    }
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError,
                             "Platform 'PROTOCOL' [] error (-1): 'Couldn't get the URL for the request'"),
              1u);
    // The names are compared as a full list, so a second record of any kind would fail the test.
    EXPECT_EQ(Kiv::Solvane::Testing::cachedNames(), (std::vector<std::string>{"recoverable_error"}));
}

} // namespace
