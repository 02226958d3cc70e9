#pragma once
// A host world on the shipped data whose session plays a game mode for
// local players on this device, started the way the game starts one (the
// program's start-up types, the host role and the game's local co-op
// session delegate), run headless frame by frame at 60 Hz on a fake clock,
// its draws from seed 1.
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/TimeHooks.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Kiv::Bench {

class LocalSessionWorld {
public:
    static constexpr uint32_t kFramesPerSecond = 60;
    static constexpr float kFrameTime = 1.0f / float(kFramesPerSecond);

    LocalSessionWorld(const char* mode, std::initializer_list<uint32_t> localPlayers) : mTimebase(1, 1, true)
    {
        namespace G = Kiv::Gameplay;
        namespace S = Kiv::Solvane;
        S::registerStartupTypes();
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        options.mbSession = false;
        mpWorld = std::make_unique<Kiv::Testing::RoleWorld>(S::GameRole::kHost, options);
        if (!mpWorld->ready() || !G::NavigationManager::create())
            return;
        mpSession = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        if (!mpSession)
            return;
        S::GameStateRecord::instance()->resetRun();
        S::GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
        Kiv::Testing::seedRunDraws(1);
        G::beginWorldFrame(0, 0, 0, 0.0f, 0.0f);
        mpSession->start(new S::SolvaneClientGameSessionDelegateLocalCoop(std::vector<uint32_t>(localPlayers)), mode, "");
        G::ActionQueue::flush();
    }
    ~LocalSessionWorld()
    {
        namespace G = Kiv::Gameplay;
        if (mpSession) {
            mpSession->destroy(0);
            G::processPendingDestroys(G::getComponentType(G::CGameSession::sTypeIndex));
        }
        mpWorld.reset();
        G::NavigationManager::destroy();
    }
    LocalSessionWorld(const LocalSessionWorld&) = delete;
    LocalSessionWorld& operator=(const LocalSessionWorld&) = delete;

    // The session, or null when the world did not start.
    Kiv::Gameplay::CGameSession* session() const { return mpSession; }

    // One world frame of 1/60 s, the queued actions run before its late step.
    void frame()
    {
        namespace G = Kiv::Gameplay;
        ++mNumber;
        const auto milliseconds = static_cast<uint64_t>(kFrameTime * 1000.0f);
        G::beginWorldFrame(milliseconds, milliseconds, mNumber, kFrameTime, kFrameTime);
        mTimebase.setTicks(mNumber * 1000000000ull / kFramesPerSecond);
        G::WorldFrameHooks hooks;
        hooks.beforeLate = [](void*) { G::ActionQueue::flush(); };
        G::runWorldFrame(hooks);
    }

private:
    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Kiv::Testing::RoleWorld> mpWorld;
    Kiv::Gameplay::CGameSession* mpSession = nullptr;
    uint64_t mNumber = 0;
};

} // namespace Kiv::Bench
