// The client's platform glue: the layer and its modules set up from the
// boot configuration (or without modules), suspend and resume only with a
// base URL, and every platform error as one error line and one
// "recoverable_error" analytics record.
#include "Client/Analytics/Tests/AnalyticsRecords.h"
#include "Client/App/BootConfig.h"
#include "Client/App/Platform/SolvaneClientPlatform.h"
#include "KivPlatform2/Kernel.h"
#include "KivPlatform2/Modules.h"
#include "Testing/LogCapture.h"
#include "Testing/ProgramArguments.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiv::Solvane::SolvaneClientPlatform;

class SolvaneClientPlatformTest : public Kiv::Solvane::Testing::AnalyticsTest {
protected:
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        Kiv::Solvane::releaseBootConfigPaths();
        mArguments.set({});
    }
    void TearDown() override
    {
        SolvaneClientPlatform::shutdownPlatform();
        Kiv::Solvane::releaseBootConfigPaths();
        AnalyticsTest::TearDown();
    }
    void useStartup(const char* text)
    {
        ASSERT_TRUE(mDir.write("Startup.ini", text));
        mArguments.set({"--config", mDir.file("Startup.ini")});
        Kiv::Solvane::releaseBootConfigPaths();
    }
    static std::vector<std::string> moduleNames()
    {
        std::vector<std::string> names;
        for (const Kiv::Platform::Module* module : Kiv::Platform::modules())
            names.push_back(module->name());
        return names;
    }

    Kiv::Testing::TempDir mDir;
    Kiv::Testing::ProgramArguments mArguments;
};

TEST_F(SolvaneClientPlatformTest, WithoutABaseUrlTheLayerRunsWithoutModulesAndSuspendCallsNothing)
{
    SolvaneClientPlatform::setupPlatform();
    EXPECT_TRUE(Kiv::Platform::isInitialised());
    EXPECT_TRUE(Kiv::Platform::modules().empty());
    ASSERT_NE(Kiv::Platform::transport(), nullptr);
    EXPECT_STREQ(Kiv::Platform::transport()->name(), "HttpKernel");
    EXPECT_EQ(Kiv::Platform::connectionKinds(),
              (std::vector<Kiv::Platform::ConnectionKind>{Kiv::Platform::ConnectionKind::OctetStream,
                                                          Kiv::Platform::ConnectionKind::JsonRest}));
    // A module registered by hand is still not suspended without a URL.
    auto* module = new Kiv::Platform::AuthModule();
    SolvaneClientPlatform::suspendModules();
    SolvaneClientPlatform::resumeModules();
    EXPECT_EQ(module->suspendCount(), 0u);
    EXPECT_EQ(module->resumeCount(), 0u);
}

TEST_F(SolvaneClientPlatformTest, ABaseUrlAndTitleIdRegisterTheFourModulesInOrderOnce)
{
    useStartup("[Backend]\nbase_url=https://backend.test/api/\nplayfab_title_id=1A2B3\n");
    SolvaneClientPlatform::setupPlatform();
    SolvaneClientPlatform::setupPlatform(); // a second call does nothing
    EXPECT_EQ(moduleNames(), (std::vector<std::string>{"PlatformModule_Auth", "PlatformModule_PlayFab",
                                                       "PlatformModule_Zendesk", "PlatformModule_Multiplayer"}));
    auto* playFab = static_cast<Kiv::Platform::PlayFabModule*>(Kiv::Platform::findModule("PlatformModule_PlayFab"));
    ASSERT_NE(playFab, nullptr);
    EXPECT_EQ(playFab->titleId(), "1A2B3");
    EXPECT_EQ(playFab->text(), "");
    EXPECT_EQ(static_cast<Kiv::Platform::ZendeskModule*>(Kiv::Platform::findModule("PlatformModule_Zendesk"))
                  ->ticketLabel(),
              "KRVO: AX");
    SolvaneClientPlatform::suspendModules();
    SolvaneClientPlatform::resumeModules();
    for (const Kiv::Platform::Module* module : Kiv::Platform::modules()) {
        EXPECT_EQ(module->suspendCount(), 1u) << module->name();
        EXPECT_EQ(module->resumeCount(), 1u) << module->name();
    }
    SolvaneClientPlatform::shutdownPlatform();
    EXPECT_FALSE(Kiv::Platform::isInitialised());
    EXPECT_FALSE(Kiv::Platform::kernelExists());

    // A URL without a title id: no modules.
    useStartup("[Backend]\nbase_url=https://backend.test/api/\n");
    SolvaneClientPlatform::setupPlatform();
    EXPECT_TRUE(Kiv::Platform::modules().empty());
}

TEST_F(SolvaneClientPlatformTest, EveryPlatformErrorIsOneLineAndOneRecoverableErrorRecord)
{
    startClient();
    struct Case {
        uint32_t category;
        uint32_t kind;
        const char* url;         // null: no url property
        const char* description; // null: none
        int32_t code;
        const char* line;
        const char* type;
        const char* reportedUrl;
    };
    const Case cases[] = {
        {3, 7, "x", "timed out", -5, "Platform 'PROTOCOL' [x] error (-5): 'timed out'", "PROTOCOL", "x"},
        {7, 2, "y", nullptr, 12, "Platform 'UNKNOWN' [] error (12): ''", "UNKNOWN", ""},
        {1, 8, nullptr, "d", 1, "Platform 'SCHEDULER' [] error (1): 'd'", "SCHEDULER", ""},
        {2, 0, nullptr, nullptr, 0, "Platform 'KERNEL' [] error (0): ''", "KERNEL", ""},
        // Query, fragment and credentials stay out of the log and the record.
        {4, 7, "https://h/p?q=1", "bad", 404, "Platform 'MODULE' [https://h/p] error (404): 'bad'", "MODULE",
         "https://h/p"},
        {4, 7, "https://u:secret@h:8/a/b#t=9", "", 500, "Platform 'MODULE' [https://h:8/a/b] error (500): ''", "MODULE",
         "https://h:8/a/b"},
        {4, 7, "https://h/a@b?ticket=x@y", "", 1, "Platform 'MODULE' [https://h/a@b] error (1): ''", "MODULE",
         "https://h/a@b"},
        {4, 7, "u@h?x", "", 2, "Platform 'MODULE' [h] error (2): ''", "MODULE", "h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Kiv::Services::serviceAnalyticsClearRecords();
        Kiv::Platform::PropertySet request(c.kind);
        if (c.url)
            request.set("url", c.url);
        if (c.description)
            request.set("error_desc", c.description);
        Kiv::Testing::LogCapture log;
        SolvaneClientPlatform::reportPlatformError({c.category, c.code, &request});
        EXPECT_EQ(log.countExact(Kiv::Base::kLogError, c.line), 1u);
        const std::vector<rapidjson::Document> records = Kiv::Solvane::Testing::cachedRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_STREQ(records[0]["event_name"].GetString(), "recoverable_error");
        const rapidjson::Value& data = records[0]["event_data"];
        EXPECT_STREQ(data["url"].GetString(), c.reportedUrl);
        EXPECT_STREQ(data["type"].GetString(), c.type);
        EXPECT_EQ(data["error_code"].GetInt(), c.code);
        EXPECT_STREQ(data["error_desc"].GetString(), c.description ? c.description : "");
    }
}

TEST_F(SolvaneClientPlatformTest, ErrorsReportedToTheLayerReachTheReportAtTheTick)
{
    startClient();
    SolvaneClientPlatform::setupPlatform();
    Kiv::Platform::Request request{Kiv::Platform::PropertySet(7)};
    request.mProperties.set("url", "z");
    request.mProperties.set("method", "GET");
    Kiv::Testing::LogCapture log;
    Kiv::Platform::failRequest(request, 3, 9);
    Kiv::Platform::finishRequest(request, 200); // read, not reported
    EXPECT_EQ(log.count(), 0u);
    SolvaneClientPlatform::tickPlatform();
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "Platform 'PROTOCOL' [z] error (9): ''"), 1u);
    EXPECT_EQ(Kiv::Solvane::Testing::cachedNames(), (std::vector<std::string>{"recoverable_error"}));
}

} // namespace
