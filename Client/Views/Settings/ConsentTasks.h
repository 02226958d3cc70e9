#pragma once
// The steps of the data-collection consent chain the settings run: the
// connectivity check, the Game Center sign-in, the backend session, the
// deletion of the player's account on the game's servers, the sign-out and
// the consent record. Each is a step of a task sequence; the waiting steps
// give up after kWaitLimitSeconds on the scene graph's scheduler, so the
// busy overlay never stays for ever. A step that goes (its sequence
// destroyed) leaves the client bus, the authentication module and the
// scheduler at once. Frame thread only.
#include "Client/Helpers/TaskSequence.h"
#include "KivPlatform2/Modules/Auth/PlatformModule_Auth.h"

#include <cstdint>

namespace Kiv::Solvane {

class ClientSessionInfo;

namespace ConsentChain {

// The failure reasons the chain itself gives.
inline constexpr const char* kNoInternet = "no_internet";
inline constexpr const char* kNoGameCenter = "no_game_center";
inline constexpr const char* kSessionTimeout = "session_timeout";
inline constexpr const char* kNoAuthentication = "no_authentication";
// How long a step waits for its event.
inline constexpr float kWaitLimitSeconds = 30.0f;
// The size of the analytics error text of a failure.
inline constexpr uint32_t kErrorTextSize = 256;

// Which of the three failure popups a reason shows.
enum class Failure : uint8_t { NoInternet, NoGameCenter, Platform };
// "no_internet" and "no_game_center" are compared by their own lengths (a
// reason that starts with one counts as it); anything else, or none, is a
// platform failure.
Failure classify(const char* reason);
// The analytics error text of a failure: "delete_account_failed_no_internet",
// "delete_account_failed_no_gamecenter", or
// "delete_account_failed_platform_<reason>_<code>" ("..._platform_<code>"
// without a reason), cut to the buffer and always terminated.
void formatErrorText(char (&text)[kErrorTextSize], const char* reason, uint32_t code);

} // namespace ConsentChain

// A named step of the chain.
class ConsentTask : public TaskSequence::Step {
public:
    virtual const char* name() const = 0;
};

// Waits for the next answer of the connectivity check, which it asks to run
// again: connected succeeds, not connected (or no answer in time) fails
// with ("no_internet", 0).
class TaskCheckConnectivity final : public ConsentTask {
public:
    ~TaskCheckConnectivity() override;
    const char* name() const override { return "TaskCheckConnectivity"; }
    void start() override;

private:
    static void onConnectivityUpdated(void* self, bool connected);
    static void onTimeLimit(void* self, void* elapsed);
    void stopWaiting();
};

// Succeeds when the player is signed in to Game Center, after the session
// driver's state has been brought up to date; else ("no_game_center", 0).
class TaskCheckGameCenterSignIn final : public ConsentTask {
public:
    const char* name() const override { return "TaskCheckGameCenterSignIn"; }
    void start() override;
};

// Succeeds at once with a backend session; else starts the full sign-in and
// waits for its session start (success) or failure (its text and code),
// ("session_timeout", 0) when neither comes in time.
class TaskCreatePlatformSession final : public ConsentTask {
public:
    ~TaskCreatePlatformSession() override;
    const char* name() const override { return "TaskCreatePlatformSession"; }
    void start() override;

private:
    static void onSessionStarted(void* self, const ClientSessionInfo* record);
    static void onSessionFailed(void* self, uint32_t code, const char* text);
    static void onTimeLimit(void* self, void* elapsed);
    void stopWaiting();
};

// Sends the compliance deletion of the player's data and waits for the
// authentication module's answer: done succeeds, an error fails with its
// message and status code (("no_authentication", 0) at once without the
// module).
class TaskDeleteAccount final : public ConsentTask, public Kiv::Platform::Auth::Listener {
public:
    ~TaskDeleteAccount() override;
    const char* name() const override { return "TaskDeleteAccount"; }
    void start() override;
    void onPlayerDataDeleted() override;
    void onPlayerDataDeleteFailed(const Kiv::Platform::PlatformError& error) override;

private:
    bool mbListening = false;
};

// Signs the backend session out and succeeds.
class TaskSignOut final : public ConsentTask {
public:
    const char* name() const override { return "TaskSignOut"; }
    void start() override;
};

// Records the target in the data-collection consent (1 given, 2 refused),
// saved and sent, and succeeds.
class TaskSetConsentState final : public ConsentTask {
public:
    explicit TaskSetConsentState(bool given) : mbGiven(given) {}
    const char* name() const override { return "TaskSetConsentState"; }
    void start() override;

private:
    bool mbGiven;
};

} // namespace Kiv::Solvane
