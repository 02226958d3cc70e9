// The full sign-in in the running game, set up as a new user would: a
// Startup.ini whose [Backend] and [PlayFab] name the local test server over
// HTTPS, a signed-in Game Center player and a data-collection consent of 1.
// Started in the fifth frame, while the splash plays, the full sign-in logs
// in to PlayFab, lists the QoS servers, asks the backend's status and starts
// the session, and the driver holds a backend session. The game runs on the
// test's clock, which stops after frame five: the splash waits at its
// videos however slow the machine, and the sign-in, which needs no game
// time, runs on real time to its end.
#include "Client/App/BootConfig.h"
#include "Client/App/ClientEventKeys.h"
#include "KivBase/Events/EventBus.h"
#include "Client/App/Tests/GameInTheTest.h"
#include "Client/Models/ClientAuthenticator.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/SessionDriver.h"
#include "KivBase/Time/Clock.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Testing/GameCenterIdentity.h"
#include "Testing/LogCapture.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Testing/TestCertificates.h"
#include "Testing/TimeHooks.h"
#include "Tools/kivbackend/FakeBackend.h"
#include "Tools/kivbackend/GameApiAuth.h"
#include "Tools/kivbackend/PlayFab.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kiv::Solvane::SessionDriver;

class SignInInTheGame : public Kiv::Solvane::Testing::GameInTheTest {
protected:
    void SetUp() override
    {
        GameInTheTest::SetUp();
        ASSERT_TRUE(Kiv::Testing::TestCertificates(mDir).make());
        mBackend.setTlsFiles(Kiv::Testing::TestCertificates(mDir).serverCertificate(),
                             Kiv::Testing::TestCertificates(mDir).serverKey());
        ASSERT_TRUE(mIdentity.make());
        mpAuth = std::make_unique<Kiv::Backend::GameApiAuth>(mBackend);
        ASSERT_TRUE(mBackend.start());
        mCa.emplace("KIV_CA_FILE", Kiv::Testing::TestCertificates(mDir).caFile().c_str());
        ASSERT_TRUE(mDir.write("Startup.ini", "[Backend]\nbase_url=" + mBackend.httpsUrl("") +
                                                  "\nplayfab_title_id=KIVT\n[PlayFab]\napi_url=" +
                                                  mBackend.httpsUrl("/%s/") + "\n"));
        mArguments.set({"--config", mDir.file("Startup.ini")});
        Kiv::Solvane::releaseBootConfigPaths();
        Kiv::Platform::GameKitHost::reset();
        for (const auto& [key, value] : std::vector<std::pair<const char*, std::string>>{
                 {"gc_state", "signed-in"},
                 {"gc_player", "P1"},
                 {"gc_alias", "Ada"},
                 {"gc_key", mIdentity.privateKeyFile()},
                 {"gc_public_key_url", mBackend.httpsUrl(Kiv::Backend::PlayFabSide::kKeyRoute)}})
            ASSERT_TRUE(Kiv::Platform::GameKitHost::setValue(key, value)) << key;
        mTimebase.emplace(125, 3);
        mpGame = startRunningFramesHere();
        ASSERT_NE(mpGame, nullptr);
        // PlayFab's side checks the signatures over the game's own bundle.
        Kiv::Backend::PlayFabSide::Settings settings;
        settings.mBundleId = Kiv::Platform::HostProfile::current().bundleId();
        settings.mPublicKeyFile = mIdentity.publicKeyFile();
        settings.mQosRegions = {{"EastUs", "127.0.0.2"}};
        mpPlayFab = std::make_unique<Kiv::Backend::PlayFabSide>(mBackend, settings, mpAuth.get());
    }
    void TearDown() override
    {
        GameInTheTest::TearDown();
        mTimebase.reset();
        mBackend.stop();
        mCa.reset();
        Kiv::Platform::GameKitHost::reset();
        Kiv::Platform::HostProfile::current().reset();
        Kiv::Solvane::releaseBootConfigPaths();
    }
    // "METHOD path" of the server's exchanges, the key fetch left out.
    std::vector<std::string> serviceCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& line : mBackend.requestLog()) {
            rapidjson::Document document;
            document.Parse(line.c_str());
            if (!document.IsObject() || !document.HasMember("path"))
                continue;
            const std::string call = std::string(document["method"].GetString()) + " " + document["path"].GetString();
            if (call.find(Kiv::Backend::PlayFabSide::kKeyRoute) == std::string::npos)
                calls.push_back(call);
        }
        return calls;
    }

    Kiv::Testing::TempDir mDir;
    Kiv::Backend::FakeBackend mBackend;
    Kiv::Testing::GameCenterIdentity mIdentity{mDir, "gc"};
    std::unique_ptr<Kiv::Backend::GameApiAuth> mpAuth;
    std::unique_ptr<Kiv::Backend::PlayFabSide> mpPlayFab;
    std::optional<Kiv::Testing::ScopedEnv> mCa;
    // 1/60 s a frame at 125/3 ns a tick, while the test advances it.
    static constexpr uint64_t kTicksPerFrame = 400000;
    std::optional<Kiv::Testing::ScopedTimebase> mTimebase;
    Kiv::Solvane::SolvaneClientMain* mpGame = nullptr;
    std::vector<std::string> mFailures;
    static void failed(void* self, uint32_t code, const char* text)
    {
        static_cast<SignInInTheGame*>(self)->mFailures.push_back(std::to_string(code) + " " + text);
    }
    static void exited(void* self) { static_cast<SignInInTheGame*>(self)->mFailures.push_back("splash exit"); }
};

TEST_F(SignInInTheGame, AFullSignInAtFrameFiveEndsWithABackendSession)
{
    // A data-collection consent of 1, stored, then four frames of the splash.
    storeDataCollectionConsent(1);
    for (int frame = 1; frame <= 4; ++frame) {
        mTimebase->advance(kTicksPerFrame);
        mpGame->tick();
    }
    mBackend.clearLog();
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    Kiv::Base::gClientEventBus.subscribe(this, Kiv::Solvane::kEventSessionFailed, &SignInInTheGame::failed);
    Kiv::Base::gClientEventBus.subscribe(this, Kiv::Solvane::kEventSplashExit, &SignInInTheGame::exited);
    // Frame 5 starts the full sign-in; the frames after it, on the stopped
    // clock, give GameKit's thread and the server real time (a minute at
    // most) while the splash's own sign-in stays ahead of it.
    SessionDriver::startFullSignIn();
    mTimebase->advance(kTicksPerFrame);
    mpGame->tick();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && !SessionDriver::hasBackendSession() && mFailures.empty()) {
        mpGame->tick();
        Kiv::Base::sleepMs(20);
    }
    for (const std::string& line : mBackend.requestLog())
        if (line.find("\"status\":200") == std::string::npos)
            ADD_FAILURE() << line.substr(0, 600);
    if (auto* flow = SessionDriver::get()->flow())
        ADD_FAILURE() << "the flow stopped at step " << flow->currentIndex();
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    EXPECT_EQ(mFailures, std::vector<std::string>{});
    ASSERT_FALSE(SessionDriver::isFirstLightSignInDone()) << "the splash's sign-in came first";
    EXPECT_EQ(SessionDriver::get()->state(), SessionDriver::kBackendSession);
    EXPECT_TRUE(SessionDriver::hasSessionId());
    EXPECT_FALSE(SessionDriver::getPlayerId().empty());
    EXPECT_EQ(serviceCalls(), (std::vector<std::string>{"POST /KIVT/Client/LoginWithGameCenter",
                                                         "POST /KIVT/MultiplayerServer/ListQosServersForTitle",
                                                         "GET /auth/0/status", "POST /auth/0/session"}));
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_EQ(message.text.find("Sign-in failed"), std::string::npos) << message.text;
}

} // namespace
