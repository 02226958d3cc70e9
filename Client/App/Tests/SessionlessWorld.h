#pragma once
// A role world without a game session of its own, for tests that make the
// session and its delegate themselves; on the shipped data, a run starts in
// chapter 1 with the navigation manager made.
#include "Common/Models/GameStateRecord.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <memory>

namespace Kiv::Solvane::Testing {

inline std::unique_ptr<Kiv::Testing::RoleWorld> sessionlessWorld(GameRole role, bool shippedData = false)
{
    Kiv::Testing::RoleWorldOptions options;
    options.mbShippedData = shippedData;
    options.mbSession = false;
    return std::make_unique<Kiv::Testing::RoleWorld>(role, options);
}

// The shipped-data world, ready for a run's first chapter; null when the
// world or the navigation manager could not be made.
inline std::unique_ptr<Kiv::Testing::RoleWorld> shippedRunWorld()
{
    auto world = sessionlessWorld(GameRole::kHost, true);
    if (!world->ready() || !Kiv::Gameplay::NavigationManager::create())
        return nullptr;
    GameStateRecord::instance()->resetRun();
    GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
    return world;
}

} // namespace Kiv::Solvane::Testing
