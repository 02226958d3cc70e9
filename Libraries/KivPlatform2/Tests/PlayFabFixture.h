#pragma once
// The PlayFab module against the test server's PlayFab side and session
// service over HTTPS (the test authority trusted): a Game Center key made
// with openssl, credentials signed with it, and one recording listener.
#include "KivPlatform2/Modules/Auth/PlatformModule_Auth.h"
#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"
#include "Libraries/KivPlatform2/Tests/HttpFixture.h"
#include "Testing/GameCenterIdentity.h"
#include "Testing/ScopedEnv.h"
#include "Tools/kivbackend/GameApiAuth.h"
#include "Tools/kivbackend/PlayFab.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::PlatformTesting {

// Every call as one line; the last result and failure kept whole.
class PlayFabRecorder : public Kiv::Platform::PlayFab::Listener {
public:
    void onLoginSucceeded(const Kiv::Platform::PlayFabLoginResult& result) override;
    void onLoginFailed(const Kiv::Platform::PlatformError& error) override;
    void onQosServers(const Kiv::Platform::PlayFabQosServers& servers) override;
    void onQosServersFailed(const Kiv::Platform::PlatformError& error) override;

    static std::string describe(const Kiv::Platform::PlatformError& error);

    std::vector<std::string> mLines;
    std::string mPlayFabId;
    std::string mTicket;
    std::string mEntityToken;
    uint64_t mLastLogin = 0;
    Kiv::Platform::PlatformError mError;
};

class PlayFabPlatform : public HttpPlatform {
protected:
    static constexpr const char* kTitle = "KIVT";
    static constexpr const char* kBundle = "com.example.solvane";

    void addRoutes() override;
    void SetUp() override;
    void TearDown() override;

    // The server's clock in milliseconds.
    uint64_t nowMs() const { return uint64_t(mServerNow.load()) * 1000; }
    std::string credentials(const std::string& playerId) const;
    // Ticks until the listener heard that many calls (and a little longer,
    // so that a second call would show).
    void waitFor(const std::vector<std::string>& lines, size_t count);
    void waitFor(size_t count) { waitFor(mRecorder.mLines, count); }

    std::atomic<int64_t> mServerNow{1'700'000'000};
    Kiv::Testing::GameCenterIdentity mIdentity{mDir, "gc"};
    std::unique_ptr<Kiv::Backend::GameApiAuth> mpAuth;
    std::unique_ptr<Kiv::Backend::PlayFabSide> mpPlayFab;
    std::optional<Kiv::Testing::ScopedEnv> mCa;
    PlayFabRecorder mRecorder;
};

// A server line reduced to what a golden compares: method, path, status,
// the service's own headers and the body, with the listener's port hidden.
std::string goldenLine(const std::string& line, uint16_t port);

} // namespace Kiv::PlatformTesting
