// The title configuration over the real PlayFab module: the test server's
// PlayFab side serves the three sections as title data with the login over
// HTTPS, and the configuration, listening since its creation, reads them.
#include "Client/Models/TitleConfig.h"
#include "KivBase/Time/Clock.h"
#include "KivPlatform2/Connections/JsonRestConnection.h"
#include "KivPlatform2/Kernels/Kernel_cURL/PlatformKernel_cURL.h"
#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"
#include "KivPlatform2/Platform.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "Testing/GameCenterIdentity.h"
#include "Testing/LogCapture.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Testing/TestCertificates.h"
#include "Tools/kivbackend/FakeBackend.h"
#include "Tools/kivbackend/GameApiAuth.h"
#include "Tools/kivbackend/PlayFab.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace Kiv::Solvane {
namespace {

namespace PlayFab = Kiv::Platform::PlayFab;

constexpr const char* kTitle = "KIVT";
constexpr const char* kBundle = "com.example.solvane";
constexpr const char* kHelpDeskToken = "desk-token-31f9";

void countCall(void* self, void*) { ++*static_cast<int*>(self); }

class TitleConfigOverPlayFab : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Testing::TestCertificates(mDir).make());
        mBackend.setTlsFiles(Kiv::Testing::TestCertificates(mDir).serverCertificate(),
                             Kiv::Testing::TestCertificates(mDir).serverKey());
        ASSERT_TRUE(mIdentity.make());
        mpAuth = std::make_unique<Kiv::Backend::GameApiAuth>(mBackend);
        Kiv::Backend::PlayFabSide::Settings settings;
        settings.mBundleId = kBundle;
        settings.mPublicKeyFile = mIdentity.publicKeyFile();
        settings.mTitleDataJson =
            std::string(R"({"matchmakingConfig": "{\"default\": {\"ticketTimeout\": 45, \"queueName\": \"q_test\"}}",)")
            + R"( "networkConfig": "{\"ticketPollingFrequencyMs\": 1200, \"xPlay\": true}",)"
            + R"( "reportConfig": "{\"e\": \"desk@example.test\", \"t\": \")" + kHelpDeskToken + R"(\"}",)"
            + R"( "motd": "hello"})";
        mpPlayFab = std::make_unique<Kiv::Backend::PlayFabSide>(mBackend, settings, mpAuth.get());
        std::string reason;
        ASSERT_TRUE(mpPlayFab->isReady(reason)) << reason;
        ASSERT_TRUE(mBackend.start());
        mCa.emplace("KIV_CA_FILE", Kiv::Testing::TestCertificates(mDir).caFile().c_str());
        ASSERT_TRUE(Kiv::Platform::init());
        auto* kernel = new Kiv::Platform::PlatformKernel_cURL();
        ASSERT_TRUE(kernel->isReady());
        kernel->setPollIntervalMs(10);
        ASSERT_TRUE(Kiv::Platform::registerKernel(kernel));
        ASSERT_TRUE(Kiv::Platform::registerConnection(new Kiv::Platform::JsonRestConnection()));
        ASSERT_TRUE(PlayFab::setApiUrlPattern(mBackend.httpsUrl("/%s/").c_str()));
        ASSERT_TRUE(PlayFab::registerModule(kTitle, ""));
    }
    void TearDown() override
    {
        TitleConfig::destroy();
        Kiv::Platform::shutdown();
        mBackend.stop();
        PlayFab::setApiUrlPattern(nullptr);
        mCa.reset();
    }

    void login(const std::string& playerId)
    {
        const uint64_t nowMs = uint64_t(std::time(nullptr)) * 1000;
        PlayFab::login(playerId, mIdentity.credentials(mpPlayFab->keyUrl(), playerId, kBundle, nowMs, "salt-0123456789"),
                       true);
    }
    bool tickUntil(int& calls, int wanted)
    {
        for (int waited = 0; waited < 20000; waited += 5) {
            Kiv::Platform::tick();
            if (calls >= wanted)
                return true;
            Kiv::Base::sleepMs(5);
        }
        return false;
    }

    Kiv::Testing::TempDir mDir;
    Kiv::Backend::FakeBackend mBackend;
    Kiv::Testing::GameCenterIdentity mIdentity{mDir, "gc"};
    std::unique_ptr<Kiv::Backend::GameApiAuth> mpAuth;
    std::unique_ptr<Kiv::Backend::PlayFabSide> mpPlayFab;
    std::optional<Kiv::Testing::ScopedEnv> mCa;
};

TEST_F(TitleConfigOverPlayFab, TheLoginsTitleDataReachesTheTablesAndTheCallbacks)
{
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    Kiv::Platform::PlatformModule_PlayFab* module = Kiv::Platform::PlatformModule_PlayFab::instance();
    ASSERT_NE(module, nullptr);
    const uint32_t listenersBefore = module->listenerCount();
    TitleConfig::create();
    EXPECT_EQ(module->listenerCount(), listenersBefore + 1) << "created while the module is there: listening";
    int calls = 0;
    TitleConfig::addLoadedCallback(TitleConfig::LoadedCallback::fromFunction(&countCall, &calls));

    login("G:7");
    ASSERT_TRUE(tickUntil(calls, 1));
    EXPECT_TRUE(TitleConfig::get()->isLoaded());
    EXPECT_EQ(TitleConfig::getTicketTimeout(), 45);
    EXPECT_EQ(TitleConfig::getQueueName(), "q_test");
    EXPECT_EQ(TitleConfig::getTicketPollingFrequencyMs(), 1200);
    EXPECT_EQ(TitleConfig::getGameSessionPollingFrequencyMs(), 1000) << "the built-in stays";
    EXPECT_EQ(TitleConfig::getHelpDeskAccount(), "desk@example.test");
    EXPECT_EQ(TitleConfig::getHelpDeskToken(), kHelpDeskToken);
    bool flag = false;
    EXPECT_TRUE(TitleConfig::get()->findFlag("xPlay", flag) && flag);

    login("G:7");
    ASSERT_TRUE(tickUntil(calls, 2)) << "every later login calls back again";
    EXPECT_FALSE(log.contains(kHelpDeskToken));

    TitleConfig::destroy();
    EXPECT_EQ(module->listenerCount(), listenersBefore) << "destroyed: no longer listening";
}

} // namespace
} // namespace Kiv::Solvane
