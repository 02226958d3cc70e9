#pragma once
// A Game Center sign-in that waits for GameKit's sign-in screen, so that a
// sign-in flow started meanwhile runs until the test ends it. The game
// connect service runs over the GameKit stand-in between construction and
// destruction; the main queue is the caller's (open and installed).
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivServices/Services.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitHost.h"

namespace Kiv::Testing {

class WaitingGameCenter {
public:
    WaitingGameCenter()
    {
        reset();
        Kiv::Platform::GameKitHost::setValue("gc_state", "signed-in");
        Kiv::Platform::GameKitHost::setValue("gc_login", "screen");
        Kiv::Services::servicesStart({Kiv::Services::kServiceGameConnect});
    }
    ~WaitingGameCenter()
    {
        Kiv::Services::servicesStop();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        reset();
    }
    WaitingGameCenter(const WaitingGameCenter&) = delete;
    WaitingGameCenter& operator=(const WaitingGameCenter&) = delete;

private:
    static void reset()
    {
        Kiv::Platform::GameKitHost::reset();
        Kiv::Platform::GKLocalPlayer::local().reset();
    }
};

} // namespace Kiv::Testing
