#pragma once
// The game's two session delegates. Local co-op: this process is server and
// client at once and holds the authority. Online (MP): a client of a remote
// server. Each sets its roles and runs the session set-up when made, and
// tears the set-up down and clears its roles when destroyed.
#include "Client/App/SolvaneClientGameSessionDelegate.h"

namespace Kiv::Solvane {

// The session set-up: the game's block registrars (with the authority's own
// when asked), then the client's blocks.
void runSessionSetup(bool withAuthority);
// The set-up's registrations undone.
void runSessionTeardown();

class SolvaneClientGameSessionDelegateLocalCoop : public SolvaneClientGameSessionDelegate {
public:
    SolvaneClientGameSessionDelegateLocalCoop();
    ~SolvaneClientGameSessionDelegateLocalCoop() override;

    // Every player plays on this device.
    bool isLocalSession() const override { return true; }
};

class SolvaneClientGameSessionDelegateMP : public SolvaneClientGameSessionDelegate {
public:
    SolvaneClientGameSessionDelegateMP();
    ~SolvaneClientGameSessionDelegateMP() override;
};

} // namespace Kiv::Solvane
