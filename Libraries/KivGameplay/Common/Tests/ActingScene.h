#pragma once
// The headless world of the tests of the blocks that act on actors: a floor
// with a navigation mesh under a level, a blocker zone and a wall in the 2D
// collision world, a hero with an ability ("Strike") on team 1, and any
// number of other actors. The scratch arena is open, so block factories
// build blocks. Every action the queue applies is recorded, so a
// test reads the stream of moves, teleports and shots a block caused.
#include "KivBase/Math/Vector.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class CBlockerZone;
class CLevel;
class GameplayAction;
}

namespace Kiv::Testing {

// One applied action as the tests read it.
struct ActedRecord {
    std::string kind; // "move", "teleport", "fire"
    std::string actor;  // the mover, or the shooter of a fire
    std::string target; // the target actor, "-" for none
    std::string owner;  // the owner of a fire
    Kiv::Math::Vector3 point{0.0f, 0.0f, 0.0f};  // destination, location or direction
    Kiv::Math::Vector3 facing{0.0f, 0.0f, 0.0f}; // end vector of a move
    uint32_t subKind = 0; // movement kind, or fire targeting kind
    float value = 0.0f;   // speed, or launch angle
    float radius = 0.0f;
    float height = 0.0f;
    uint32_t flags = 0; // move flags, or spawn tag
    bool replicated = false;
    std::string text; // one line
};

class ActingSceneTest : public ::testing::Test, public Kiv::Gameplay::ActionDispatchObserver {
protected:
    static constexpr uint8_t kHeroTeam = 1;
    static constexpr uint8_t kFoeTeam = 2;

    ActingSceneTest();
    ~ActingSceneTest() override;
    void SetUp() override;
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override;

    // A live standard actor (query state flags 5 and 17 set) of the team,
    // named for the action stream.
    Kiv::Gameplay::CActor* spawn(const std::string& name, const Kiv::Math::Vector3& position, uint8_t team,
                                 const Kiv::Math::Vector3& facing = {0.0f, 0.0f, 1.0f});
    // A circle blocker zone around a pillar actor of no team.
    Kiv::Gameplay::CBlockerZone* addBlocker(const Kiv::Math::Vector3& centre, float radius);
    // A rectangle wall body in the collision world.
    void addWall(float minX, float minZ, float maxX, float maxZ);
    std::string nameOf(uint64_t worldId) const;
    // The point at the height of the mesh surface (a little above the
    // floor), where actors stand.
    Kiv::Math::Vector3 onFloor(const Kiv::Math::Vector3& point) const;
    // Puts the actor at the point on the floor.
    void place(Kiv::Gameplay::CActor* actor, const Kiv::Math::Vector3& at,
               const Kiv::Math::Vector3& facing = {0.0f, 0.0f, 1.0f});

    // The actions applied since the last call.
    std::vector<ActedRecord> takeActions();
    std::vector<std::string> takeLines();

    ActorScene mScene;
    // Open as the current scratch arena while a test runs: block factories
    // build into it.
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16000};
    Kiv::Gameplay::ScratchArena mScope{};
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Gameplay::CAbility* mpStrike = nullptr;
    std::map<uint64_t, std::string> mNames;
    std::vector<ActedRecord> mActed;
    std::vector<uint32_t> mWalls;
    int32_t mNavMeshSlot = -1;
    float mFloorY = 0.0f;
};

} // namespace Kiv::Testing
