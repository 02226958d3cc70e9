// The title configuration: the built-in matchmaking values, the three
// title-data sections read over them (the versioned one by build), the
// loaded callbacks and the help desk's secrets.
#include "Client/Models/TitleConfig.h"
#include "KivPlatform2/BuildInfo.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using TitleData = std::map<Kiv::Base::String, Kiv::Base::String>;

const std::string kBuildNumber = std::to_string(Kiv::Platform::kClientDataVersion);
const std::string kVersionText = Kiv::Platform::kClientVersionText;

Kiv::Platform::PlayFabLoginResult loginWith(const TitleData* titleData)
{
    Kiv::Platform::PlayFabLoginResult result;
    if (titleData) {
        result.mpTitleData = std::make_unique<Kiv::Platform::PlayFabTitleData>();
        result.mpTitleData->mValues = *titleData;
    }
    return result;
}

void login(const TitleData& titleData) { TitleConfig::get()->onLoginSucceeded(loginWith(&titleData)); }

// Counts its calls; may remove or add a record while it runs.
struct Counter {
    uint32_t mCalls = 0;
    void* mpArgument = nullptr;
    TitleConfig::LoadedCallback mRemoveWhileCalled;
    TitleConfig::LoadedCallback mAddWhileCalled;
    static void called(void* self, void* argument)
    {
        auto* counter = static_cast<Counter*>(self);
        ++counter->mCalls;
        counter->mpArgument = argument;
        if (!counter->mRemoveWhileCalled.isEmpty())
            TitleConfig::removeLoadedCallback(counter->mRemoveWhileCalled);
        if (!counter->mAddWhileCalled.isEmpty())
            TitleConfig::addLoadedCallback(counter->mAddWhileCalled);
    }
    TitleConfig::LoadedCallback callback() { return TitleConfig::LoadedCallback::fromFunction(&called, this); }
};

class TitleConfigTest : public ::testing::Test {
protected:
    void SetUp() override { TitleConfig::create(); }
    void TearDown() override { TitleConfig::destroy(); }
};

TEST(TitleConfigLife, WithoutTheInstanceEveryGetterIsNeutral)
{
    ASSERT_EQ(TitleConfig::get(), nullptr);
    EXPECT_EQ(TitleConfig::getTicketTimeout(), -1);
    EXPECT_EQ(TitleConfig::getGameSessionPollingFrequencyMs(), -1);
    EXPECT_EQ(TitleConfig::getTicketPollingFrequencyMs(), -1);
    EXPECT_EQ(TitleConfig::getQueueName(), "");
    EXPECT_EQ(TitleConfig::getHelpDeskAccount(), "");
    EXPECT_EQ(TitleConfig::getHelpDeskToken(), "");
    Counter counter;
    TitleConfig::addLoadedCallback(counter.callback());
    TitleConfig::removeLoadedCallback(counter.callback());
    EXPECT_EQ(counter.mCalls, 0u);
    TitleConfig::destroy();

    TitleConfig::create();
    TitleConfig* first = TitleConfig::get();
    ASSERT_NE(first, nullptr);
    login({{"reportConfig", "{\"queueName\": \"kept\"}"}});
    TitleConfig::create();
    EXPECT_EQ(TitleConfig::get(), first) << "a second create keeps the first";
    EXPECT_EQ(TitleConfig::getQueueName(), "kept");
    TitleConfig::destroy();
    EXPECT_EQ(TitleConfig::get(), nullptr);
    TitleConfig::create();
    EXPECT_EQ(TitleConfig::getQueueName(), "krvo_mm_queue") << "a new instance starts from the built-ins";
    EXPECT_FALSE(TitleConfig::get()->isLoaded());
    TitleConfig::destroy();
}

TEST_F(TitleConfigTest, TheBuiltInsStandUntilTitleDataComes)
{
    const TitleConfig* config = TitleConfig::get();
    EXPECT_FALSE(config->isLoaded());
    EXPECT_EQ(TitleConfig::getTicketTimeout(), 30);
    EXPECT_EQ(TitleConfig::getGameSessionPollingFrequencyMs(), 1000);
    EXPECT_EQ(TitleConfig::getTicketPollingFrequencyMs(), 1500);
    EXPECT_EQ(TitleConfig::getQueueName(), "krvo_mm_queue");
    Kiv::Base::String mode;
    ASSERT_TRUE(config->findText("gameMode", mode));
    EXPECT_EQ(mode, "*GameMode_Rogue_ChapterLoader*");
    EXPECT_EQ(TitleConfig::getHelpDeskAccount(), "") << "no built-in account";
    EXPECT_EQ(TitleConfig::getHelpDeskToken(), "") << "no built-in token";
    EXPECT_TRUE(config->flagValues().empty());
}

// Each row is one login over fresh built-ins; the getters answer what the
// row expects (0 and null: the built-in stays).
TEST_F(TitleConfigTest, SectionsAreReadOverTheBuiltInsByTheirRules)
{
    struct Row {
        const char* mpName;
        TitleData mData;
        int32_t mTicketTimeout;
        int32_t mTicketPolling;
        const char* mpQueueName;
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Row rows[] = {
        {"the default member", {{"matchmakingConfig", R"({"default": {"ticketTimeout": 45}})"}}, 45, 1500, nullptr},
        {"the version member wins and the default is not read",
         {{"matchmakingConfig",
           R"({"default": {"ticketTimeout": 45, "queueName": "default_q"}, ")" + kVersionText +
               R"(": {"ticketTimeout": 20}})"}},
         20, 1500, nullptr},
        {"the build number member wins over both",
         {{"matchmakingConfig", R"({"default": {"ticketTimeout": 45}, ")" + kVersionText +
                                    R"(": {"ticketTimeout": 20}, ")" + kBuildNumber +
                                    R"(": {"ticketTimeout": 10}})"}},
         10, 1500, nullptr},
        {"a build number member that is no object falls through",
         {{"matchmakingConfig", R"({")" + kBuildNumber + R"(": 5, ")" + kVersionText +
                                    R"(": [1], "default": {"ticketTimeout": 45}})"}},
         45, 1500, nullptr},
        {"no member for the build reads nothing",
         {{"matchmakingConfig", R"({"ticketTimeout": 12, "other": {"ticketTimeout": 13}})"}}, 30, 1500, nullptr},
        {"a number that is no integer and a text of the wrong kind are ignored",
         {{"matchmakingConfig", R"({"default": {"ticketPollingFrequencyMs": 2.5, "queueName": 7}})"}}, 30, 1500,
         nullptr},
        {"integers beyond 32 bits are ignored, the extremes are taken",
         {{"networkConfig", R"({"ticketTimeout": 2147483648, "ticketPollingFrequencyMs": -2147483648})"}}, 30,
         -2147483647 - 1, nullptr},
        {"null, arrays and objects are ignored",
         {{"networkConfig", R"({"ticketTimeout": null, "queueName": ["q"], "ticketPollingFrequencyMs": {"v": 1}})"}},
         30, 1500, nullptr},
        {"the report section overrides the matchmaking one",
         {{"matchmakingConfig", R"({"default": {"ticketTimeout": 45, "queueName": "mm"}})"},
          {"reportConfig", R"({"ticketTimeout": 99})"}},
         99, 1500, "mm"},
        {"the network section is read between the two",
         {{"matchmakingConfig", R"({"default": {"ticketTimeout": 45}})"},
          {"networkConfig", R"({"ticketTimeout": 50, "ticketPollingFrequencyMs": 700})"},
          {"reportConfig", R"({"ticketPollingFrequencyMs": 800})"}},
         50, 800, nullptr},
        {"a later member of the same name wins", {{"networkConfig", R"({"ticketTimeout": 1, "ticketTimeout": 2})"}},
         2, 1500, nullptr},
        {"a malformed section is skipped, the others are read",
         {{"matchmakingConfig", R"({"default": {"ticketTimeout": 45})"},
          {"networkConfig", R"({"ticketPollingFrequencyMs": 900})"}},
         30, 900, nullptr},
        {"a root that is no object is skipped",
         {{"matchmakingConfig", R"([{"default": {"ticketTimeout": 45}}])"}, {"reportConfig", "7"}}, 30, 1500,
         nullptr},
        {"trailing bytes make the section malformed", {{"networkConfig", R"({"ticketTimeout": 3} x)"}}, 30, 1500,
         nullptr},
        {"an empty section text is skipped", {{"networkConfig", ""}}, 30, 1500, nullptr},
        {"a deeply nested value is read without a crash and ignored",
         {{"networkConfig", R"({"deep": )" + deep + R"(, "ticketTimeout": 4})"}}, 4, 1500, nullptr},
        {"sections of other names are not read", {{"MatchmakingConfig", R"({"default": {"ticketTimeout": 45}})"}},
         30, 1500, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        TitleConfig::destroy();
        TitleConfig::create();
        login(row.mData);
        EXPECT_TRUE(TitleConfig::get()->isLoaded());
        EXPECT_EQ(TitleConfig::getTicketTimeout(), row.mTicketTimeout);
        EXPECT_EQ(TitleConfig::getTicketPollingFrequencyMs(), row.mTicketPolling);
        EXPECT_EQ(TitleConfig::getQueueName(), row.mpQueueName ? row.mpQueueName : "krvo_mm_queue");
        EXPECT_EQ(TitleConfig::getGameSessionPollingFrequencyMs(), 1000);
    }
}

TEST_F(TitleConfigTest, BooleansAndUnknownKeysAreStoredByKind)
{
    login({{"networkConfig", R"({"xPlay": true, "beacons": false, "region": "eu", "retries": 3})"},
           {"reportConfig", R"({"xPlay": false})"}});
    const TitleConfig* config = TitleConfig::get();
    bool flag = true;
    ASSERT_TRUE(config->findFlag("xPlay", flag));
    EXPECT_FALSE(flag) << "the later section wins";
    ASSERT_TRUE(config->findFlag("beacons", flag));
    EXPECT_FALSE(flag);
    Kiv::Base::String text;
    ASSERT_TRUE(config->findText("region", text));
    EXPECT_EQ(text, "eu");
    int32_t number = 0;
    ASSERT_TRUE(config->findInt("retries", number));
    EXPECT_EQ(number, 3);
    EXPECT_FALSE(config->findInt("xPlay", number)) << "a flag is not an integer";
    EXPECT_FALSE(config->findText("missing", text));
}

// Later logins read the sections again over the current tables.
TEST_F(TitleConfigTest, ALaterLoginReadsOverTheCurrentTables)
{
    login({{"networkConfig", R"({"ticketTimeout": 40, "queueName": "first"})"}});
    login({{"networkConfig", R"({"ticketTimeout": 41})"}});
    EXPECT_EQ(TitleConfig::getTicketTimeout(), 41);
    EXPECT_EQ(TitleConfig::getQueueName(), "first") << "a key the later login lacks keeps its value";
}

TEST_F(TitleConfigTest, ALoginWithoutTitleDataStillLoadsAndCallsBack)
{
    Counter counter;
    TitleConfig::addLoadedCallback(counter.callback());
    EXPECT_EQ(counter.mCalls, 0u) << "not loaded yet";
    TitleConfig::get()->onLoginSucceeded(loginWith(nullptr));
    EXPECT_TRUE(TitleConfig::get()->isLoaded());
    EXPECT_EQ(counter.mCalls, 1u);
    EXPECT_EQ(counter.mpArgument, TitleConfig::get());
    EXPECT_EQ(TitleConfig::getTicketTimeout(), 30);
}

TEST_F(TitleConfigTest, LoadedCallbacksRunAtOnceWhenLoadedAndAtEveryLogin)
{
    Counter early;
    Counter late;
    TitleConfig::addLoadedCallback(early.callback());
    TitleConfig::addLoadedCallback(early.callback());
    EXPECT_EQ(TitleConfig::get()->loadedCallbackCount(), 1u) << "an equal record is listed once";
    login({});
    EXPECT_EQ(early.mCalls, 1u) << "listed once, called once";

    TitleConfig::addLoadedCallback(late.callback());
    EXPECT_EQ(late.mCalls, 1u) << "added after the first login: called at once";
    TitleConfig::addLoadedCallback(late.callback());
    EXPECT_EQ(late.mCalls, 2u) << "added again while loaded: called again";
    EXPECT_EQ(TitleConfig::get()->loadedCallbackCount(), 2u);

    login({});
    EXPECT_EQ(early.mCalls, 2u);
    EXPECT_EQ(late.mCalls, 3u);

    TitleConfig::removeLoadedCallback(early.callback());
    Counter stranger;
    TitleConfig::removeLoadedCallback(stranger.callback());
    EXPECT_EQ(TitleConfig::get()->loadedCallbackCount(), 1u) << "an unknown record changes nothing";
    login({});
    EXPECT_EQ(early.mCalls, 2u) << "removed";
    EXPECT_EQ(late.mCalls, 4u);
}

// The callbacks run from a copy: one removed during the run is still called
// in it, one added during the run is called at once (loaded) but not again
// by the same run.
TEST_F(TitleConfigTest, CallbacksMayChangeTheListWhileTheyRun)
{
    Counter first;
    Counter second;
    Counter added;
    first.mRemoveWhileCalled = second.callback();
    first.mAddWhileCalled = added.callback();
    TitleConfig::addLoadedCallback(first.callback());
    TitleConfig::addLoadedCallback(second.callback());
    login({});
    EXPECT_EQ(first.mCalls, 1u);
    EXPECT_EQ(second.mCalls, 1u) << "removed during the run, still in its copy";
    EXPECT_EQ(added.mCalls, 1u) << "added while loaded: called once at the add";
    first.mRemoveWhileCalled = {};
    first.mAddWhileCalled = {};
    login({});
    EXPECT_EQ(second.mCalls, 1u);
    EXPECT_EQ(added.mCalls, 2u);
}

// The help desk's account and token come only from title data and never
// reach a log line, also when their section is refused.
TEST_F(TitleConfigTest, TheHelpDeskSecretsStayOutOfTheLog)
{
    const std::string account = "desk-account-5d1e";
    const std::string token = "desk-token-8c7f2a";
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    login({{"matchmakingConfig", R"({"e": ")" + account + R"(", "t": ")" + token + R"("})"},
           {"networkConfig", R"({"e": ")" + account + R"(", "t": ")" + token + R"(")"},
           {"reportConfig", R"({"e": ")" + account + R"(", "t": ")" + token + R"("})"}});
    EXPECT_EQ(TitleConfig::getHelpDeskAccount(), account);
    EXPECT_EQ(TitleConfig::getHelpDeskToken(), token);
    EXPECT_GE(log.count(), 1u) << "the refused sections are reported";
    EXPECT_FALSE(log.contains(account));
    EXPECT_FALSE(log.contains(token));
}

} // namespace
} // namespace Kiv::Solvane
