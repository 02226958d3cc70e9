#pragma once
// The session settings record: one per process, created with the client game
// and destroyed with it. The connect step replaces its texts; the server
// strategy reads its time limits. The session key and the hello signature
// are derived from the session text whenever asked for and are never kept
// here, nor logged.
#include "KivGameplay/Common/Networking/SessionKeys.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Kiv::Solvane {

class SessionSettings {
public:
    static constexpr uint32_t kDefaultEmptyGameShutdownSeconds = 3600;
    static constexpr uint32_t kDefaultIdleLimitASeconds = 3600;
    static constexpr uint32_t kDefaultIdleLimitBSeconds = 3600;
    static constexpr uint32_t kDefaultHostDisconnectGraceSeconds = 60;
    static constexpr uint32_t kDefaultLongLimitSeconds = 80000;

    // The process's record, made with its defaults (an existing one is
    // kept); destroy drops it.
    static SessionSettings* create();
    static void destroy();
    // Null before create and after destroy.
    static SessionSettings* get();

    SessionSettings();

    // Copies the session text of the connect arguments.
    void setSessionText(std::string_view text) { mSessionText.assign(text); }
    void setSecondText(std::string_view text) { mSecondText.assign(text); }
    // The [Network] constants the derivations use (the built-in ones until
    // set).
    void setNetworkSecrets(const Kiv::Gameplay::NetworkSecrets& secrets) { mSecrets = secrets; }

    // 32 upper-case hex characters each, derived now from the session text.
    Kiv::Gameplay::SecretBytes cipherKey() const;
    Kiv::Gameplay::SecretBytes helloSignature() const;

    const std::string& sessionText() const { return mSessionText; }
    const std::string& secondText() const { return mSecondText; }
    const std::string& thirdText() const { return mThirdText; }

    std::string mSessionText;
    std::string mSecondText;
    std::string mThirdText;
    // The server strategy shuts down a game that has been empty this long.
    uint32_t mEmptyGameShutdownSeconds = kDefaultEmptyGameShutdownSeconds;
    // Two player-activity time-outs of the server strategy.
    uint32_t mIdleLimitASeconds = kDefaultIdleLimitASeconds;
    uint32_t mIdleLimitBSeconds = kDefaultIdleLimitBSeconds;
    // How long the strategy waits after the host disconnected.
    uint32_t mHostDisconnectGraceSeconds = kDefaultHostDisconnectGraceSeconds;
    // A further activity limit of the strategy.
    uint32_t mLongLimitSeconds = kDefaultLongLimitSeconds;

private:
    Kiv::Gameplay::NetworkSecrets mSecrets;
};

} // namespace Kiv::Solvane
