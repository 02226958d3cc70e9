#pragma once
// The world's start as the game makes it for a level, for the scenes that
// play a shipped room on the run-flow world: its navigation and its
// collision world (each when the world has none yet) and the level's combat
// manager, through which the fighters' trees share out their targets.
// Undone at its end.
#include "Common/Components/CCombatManager.h"
#include "Common/Helpers/ArchetypeParts.h"

#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/NavigationManager.h"

namespace Kiv::Testing {

class LevelStart {
public:
    LevelStart()
        : mbOwnNavigation(Kiv::Gameplay::NavigationManager::current() == nullptr),
          mbOwnCollision(Kiv::Gameplay::currentCollisionWorld() == nullptr)
    {
        if (mbOwnNavigation)
            Kiv::Gameplay::NavigationManager::create();
        if (mbOwnCollision)
            Kiv::Gameplay::createCollisionWorld();
        Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
        if (level && !Kiv::Gameplay::findChild<Kiv::Solvane::CCombatManager>(level))
            Kiv::Solvane::ArchetypeParts::add<Kiv::Solvane::CCombatManager>(level);
    }
    ~LevelStart()
    {
        if (mbOwnCollision)
            Kiv::Gameplay::destroyCollisionWorld();
        if (mbOwnNavigation)
            Kiv::Gameplay::NavigationManager::destroy();
    }
    LevelStart(const LevelStart&) = delete;
    LevelStart& operator=(const LevelStart&) = delete;

private:
    bool mbOwnNavigation;
    bool mbOwnCollision;
};

} // namespace Kiv::Testing
