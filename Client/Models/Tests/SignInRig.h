#pragma once
// A fixture for signing in as the client does: the Game Center and cloud
// services over their stand-ins with a signed-in GameKit player, the test
// server over HTTPS (the test authority trusted) with its PlayFab side, its
// session service and a list of QoS regions, the platform with the libcurl
// kernel and the authentication and PlayFab modules, and a start-up file
// naming the server. The data-collection consent model exists; setConsent
// gives it an answer. pump() moves GameKit, the main queue, the services and
// the platform on once.
#include "Client/App/BootConfig.h"
#include "Client/App/SolvaneClientNetworkingPing.h"
#include "Client/Models/ClientAuthenticator.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/Tests/CloudModelsRig.h"
#include "Client/Models/TitleConfig.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Time/Clock.h"
#include "KivPlatform2/Connections/JsonRestConnection.h"
#include "KivPlatform2/Kernels/Kernel_cURL/PlatformKernel_cURL.h"
#include "KivPlatform2/Modules/Auth/GameApiEndpoint.h"
#include "KivPlatform2/Modules/Auth/PlatformModule_Auth.h"
#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"
#include "KivPlatform2/Platform.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "Testing/GameCenterIdentity.h"
#include "Testing/ProgramArguments.h"
#include "Testing/TestCertificates.h"
#include "Tools/kivbackend/FakeBackend.h"
#include "Tools/kivbackend/GameApiAuth.h"
#include "Tools/kivbackend/GameApiMultiplayer.h"
#include "Tools/kivbackend/PlayFab.h"

#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane::Testing {

class SignInRig : public CloudModelsRig {
protected:
    static constexpr const char* kTitle = "KIVT";
    static constexpr const char* kBundle = "com.example.solvane";
    static constexpr int64_t kServerNow = 1'700'000'000;

    // The regions the server lists, before SetUp.
    std::vector<std::pair<std::string, std::string>> mRegions = {{"WestEurope", "127.0.0.3"},
                                                                 {"EastUs", "127.0.0.2"}};
    // The help-desk account and token the title data hands out (test values).
    static constexpr const char* kDeskAccount = "desk-account@example.test";
    static constexpr const char* kDeskToken = "desk-token-5c1e77a9";
    // More members of the title data's object (JSON, each followed by a
    // comma), before SetUp.
    std::string mMoreTitleData;
    // The session token's lifetime, before SetUp.
    int64_t mTokenLifetime = 3600;
    // The session token carries no expiry, before SetUp.
    bool mbTokenWithoutExpiry = false;

    void SetUp() override
    {
        CloudModelsRig::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Kiv::Testing::TestCertificates(mDir).make());
        mBackend.setTlsFiles(Kiv::Testing::TestCertificates(mDir).serverCertificate(),
                             Kiv::Testing::TestCertificates(mDir).serverKey());
        ASSERT_TRUE(mIdentity.make());
        Kiv::Backend::GameApiAuth::Settings authSettings;
        authSettings.mTokenLifetimeSeconds = mTokenLifetime;
        authSettings.mbWithoutExpiry = mbTokenWithoutExpiry;
        authSettings.mClock = [this] { return mServerNow; };
        mpAuth = std::make_unique<Kiv::Backend::GameApiAuth>(mBackend, authSettings);
        Kiv::Backend::PlayFabSide::Settings settings;
        settings.mBundleId = kBundle;
        settings.mPublicKeyFile = mIdentity.publicKeyFile();
        settings.mQosRegions = mRegions;
        settings.mTitleDataJson = "{" + mMoreTitleData + std::string(R"("reportConfig": "{\"e\": \")") + kDeskAccount + R"(\", \"t\": \")" +
                                  kDeskToken + R"(\"}"})";
        settings.mClock = [this] { return mServerNow; };
        mpPlayFab = std::make_unique<Kiv::Backend::PlayFabSide>(mBackend, settings, mpAuth.get());
        std::string reason;
        ASSERT_TRUE(mpPlayFab->isReady(reason)) << reason;
        ASSERT_TRUE(mBackend.start());
        mCa.emplace("KIV_CA_FILE", Kiv::Testing::TestCertificates(mDir).caFile().c_str());

        ASSERT_TRUE(mDir.write("Startup.ini", "[Backend]\nbase_url=" + mBackend.httpsUrl("") +
                                                  "\nplayfab_title_id=" + kTitle + "\n"));
        mArguments.set({"--config", mDir.file("Startup.ini")});
        releaseBootConfigPaths();

        ASSERT_TRUE(Kiv::Platform::init());
        auto* kernel = new Kiv::Platform::PlatformKernel_cURL();
        ASSERT_TRUE(kernel->isReady());
        kernel->setPollIntervalMs(10);
        ASSERT_TRUE(Kiv::Platform::registerKernel(kernel));
        ASSERT_TRUE(Kiv::Platform::registerConnection(new Kiv::Platform::JsonRestConnection()));
        ASSERT_TRUE(Kiv::Platform::Auth::registerModule());
        ASSERT_TRUE(Kiv::Platform::PlayFab::setApiUrlPattern(mBackend.httpsUrl("/%s/").c_str()));
        ASSERT_TRUE(Kiv::Platform::PlayFab::registerModule(kTitle, ""));

        ASSERT_TRUE(Kiv::Platform::HostProfile::current().setBundleId(kBundle));
        set("gc_state", "signed-in");
        set("gc_player", "P1");
        set("gc_alias", "Ada");
        set("gc_key", mIdentity.privateKeyFile());
        set("gc_public_key_url", mpPlayFab->keyUrl());
        ConsentModel::create(ConsentModel::DataCollection);
        mBackend.clearLog();
    }
    void TearDown() override
    {
        ConsentModel::destroy(ConsentModel::DataCollection);
        ClientNetworkPing::stop();
        Kiv::Platform::shutdown();
        mBackend.stop();
        Kiv::Platform::PlayFab::setApiUrlPattern(nullptr);
        mCa.reset();
        releaseBootConfigPaths();
        CloudModelsRig::TearDown();
    }

    // After SetUp: the test server's multiplayer service on the server's
    // clock (lower-case ids, the game server at 127.0.0.1:7777), the
    // data-collection consent given, the title configuration made and a full
    // sign-in, whose session token is kept in mOwnToken.
    void startMultiplayerSignedIn()
    {
        Kiv::Backend::GameApiMultiplayer::Settings settings;
        settings.mClock = [this] { return mServerNow; };
        settings.mbLowerCaseIds = true;
        settings.mHost = "127.0.0.1";
        settings.mPort = 7777;
        mpService = std::make_unique<Kiv::Backend::GameApiMultiplayer>(mBackend, *mpAuth, settings);
        setConsent(1);
        TitleConfig::create();
        ClientAuthenticator flow(ClientAuthenticator::kFull);
        bool ended = false;
        flow.setOnFinished({&ended, [](const Kiv::Platform::AuthFlow::FinishedCallback& callback) {
                                *static_cast<bool*>(callback.mpObject) = true;
                            }});
        flow.start();
        ASSERT_TRUE(pumpUntil([&] { return ended; })) << "the sign-in never finished";
        mOwnToken = flow.clientSessionInfo().mToken;
        ASSERT_FALSE(mOwnToken.empty());
    }

    // The game API's requests go as another player of the test server from
    // now on: a session of the player's own, started on another device.
    // requestAsOwnPlayer goes back to the token of startMultiplayerSignedIn.
    void requestAsPlayer(const char* device, const char* player)
    {
        struct TokenListener : Kiv::Platform::Auth::Listener {
            void onSessionStarted(const Kiv::Base::String&, const Kiv::Base::String&,
                                  const Kiv::Base::String& token) override
            {
                mToken = token;
            }
            std::string mToken;
        } other;
        Kiv::Platform::Auth::addListener(&other);
        Kiv::Platform::Auth::startSession(device, "playfab", mpAuth->issueProviderToken(player), player);
        const bool started = pumpUntil([&] { return !other.mToken.empty(); });
        Kiv::Platform::Auth::removeListener(&other);
        ASSERT_TRUE(started) << "no session for " << player;
        setGameApiToken(other.mToken);
    }
    void requestAsOwnPlayer() { setGameApiToken(mOwnToken); }
    void setGameApiToken(const std::string& token)
    {
        const Kiv::Platform::PlatformEndpointRef gameApi = Kiv::Platform::findEndpoint("game_api");
        ASSERT_TRUE(gameApi);
        Kiv::Platform::Auth::setGameApiToken(gameApi, token);
    }

    // The data-collection answer, in the local file and the cloud.
    void setConsent(int32_t state)
    {
        StateCounterRecord record;
        record.mState = state;
        ConsentModel::setState(ConsentModel::DataCollection, record, true);
        settleCloud();
    }
    void pump()
    {
        settle();
        Kiv::Services::servicesTick();
        Kiv::Platform::tick();
    }
    // Pumps until done() holds (at most 20 s), then a little longer so that
    // a late second call would show.
    bool pumpUntil(const std::function<bool()>& done)
    {
        bool reached = false;
        for (int waited = 0; waited < 20000 && !reached; waited += 5) {
            pump();
            reached = done();
            if (!reached)
                Kiv::Base::sleepMs(5);
        }
        for (int round = 0; round < 10; ++round) {
            pump();
            Kiv::Base::sleepMs(2);
        }
        return reached;
    }
    // Pumps for a while, for what must not happen.
    void pumpFor(int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 5) {
            pump();
            Kiv::Base::sleepMs(5);
        }
    }
    // "METHOD path" of every exchange the server logged.
    std::vector<std::string> serverPaths() const
    {
        std::vector<std::string> paths;
        for (const std::string& line : mBackend.requestLog()) {
            rapidjson::Document document;
            document.Parse(line.c_str());
            if (document.IsObject() && document.HasMember("method") && document.HasMember("path"))
                paths.push_back(std::string(document["method"].GetString()) + " " + document["path"].GetString());
        }
        return paths;
    }
    // The server's session requests only (not the key fetch).
    std::vector<std::string> serviceCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& path : serverPaths())
            if (path.find(Kiv::Backend::PlayFabSide::kKeyRoute) == std::string::npos)
                calls.push_back(path);
        return calls;
    }

    int64_t mServerNow = kServerNow;
    Kiv::Backend::FakeBackend mBackend;
    Kiv::Testing::GameCenterIdentity mIdentity{mDir, "gc"};
    std::unique_ptr<Kiv::Backend::GameApiAuth> mpAuth;
    std::unique_ptr<Kiv::Backend::PlayFabSide> mpPlayFab;
    // Made by startMultiplayerSignedIn.
    std::unique_ptr<Kiv::Backend::GameApiMultiplayer> mpService;
    std::string mOwnToken;
    std::optional<Kiv::Testing::ScopedEnv> mCa;
    Kiv::Testing::ProgramArguments mArguments;
};

} // namespace Kiv::Solvane::Testing
