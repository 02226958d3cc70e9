#pragma once
// The main queue the game opens at start-up, for a scenario's scope: what
// the platform answers on the main queue (the HUD's notification answers)
// arrives through it, and what is left is drained at the end.
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"

namespace Kiv::Testing {

class MainQueueScope {
public:
    MainQueueScope()
    {
        Kiv::GameEntry::MainThreadQueue::main().open();
        Kiv::GameEntry::installPlatformMainQueue();
    }
    ~MainQueueScope()
    {
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::removePlatformMainQueue();
        Kiv::GameEntry::MainThreadQueue::main().close();
    }
    MainQueueScope(const MainQueueScope&) = delete;
    MainQueueScope& operator=(const MainQueueScope&) = delete;
};

} // namespace Kiv::Testing
