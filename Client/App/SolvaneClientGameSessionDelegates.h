#pragma once
// The game's two session delegates. Local co-op: this process is server and
// client at once and holds the authority. Online (MP): a client of a remote
// server. Each runs its role's session set-up when made (startSession, which
// sets the roles) and undoes it when destroyed.
#include "Client/App/LocalSessionStart.h"
#include "Client/App/SolvaneClientGameSessionDelegate.h"

namespace Kiv::Solvane {

class SolvaneClientGameSessionDelegateLocalCoop : public SolvaneClientGameSessionDelegate {
public:
    SolvaneClientGameSessionDelegateLocalCoop();
    ~SolvaneClientGameSessionDelegateLocalCoop() override;

    // Every player plays on this device.
    bool isLocalSession() const override { return true; }
    // Each mode the session starts is created here, the save applied and
    // local player 0 joined.
    void start(Session* session, const char* modeName, const char* extra) override;

private:
    LocalSessionStart mLocalStart;
};

class SolvaneClientGameSessionDelegateMP : public SolvaneClientGameSessionDelegate {
public:
    SolvaneClientGameSessionDelegateMP();
    ~SolvaneClientGameSessionDelegateMP() override;
};

} // namespace Kiv::Solvane
