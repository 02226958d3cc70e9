#pragma once
// The world of the actor-block tests: a game session with its level, a
// floor mesh (the level's default spawn mesh, 20 x 20 around the origin),
// level locators ("Pack": four corners; "Ring": ten on the axes around the
// origin; "Gate": one), a hero (team 3), two grunts (teams 1 and 2), and a
// recorder that writes every applied gameplay action as one line.
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Gameplay::ActorBlockTests {

// Lines such as "create 0x1234abcd", "team 3", "spawn (1.0 0.0 1.0) (1.0 0.0
// 0.0) 1", "color 1.0 0.5 0.0", "revive 1", "destroy 1", "flyout 4 7",
// "level-var 2 5", "team-var 1 2 5", "actor-var 2 5".
class ActionLog : public ActionDispatchObserver {
public:
    void onApplied(const GameplayAction& action) override;
    std::vector<std::string> take();
    std::vector<std::string> mLines;
};

uint32_t hashOf(const char* name);

class ActorBlockWorld : public ::testing::Test {
protected:
    ActorBlockWorld();
    ~ActorBlockWorld() override;
    void SetUp() override;

    // A locator of the level at the point, facing +z, in the group (when
    // given).
    void addLevelLocator(const char* name, const Kiv::Math::Vector3& at, const char* group);
    // The actions applied since the last call.
    std::vector<std::string> actions() { return mLog.take(); }

    Kiv::Testing::ActorScene mScene;
    ActionLog mLog;
    NavigationManager* mpManager = nullptr;
    CGameSession* mpSession = nullptr;
    CLevel* mpLevel = nullptr;
    CActor* mpHero = nullptr;
    CActor* mpGruntA = nullptr;
    CActor* mpGruntB = nullptr;
};

} // namespace Kiv::Gameplay::ActorBlockTests
