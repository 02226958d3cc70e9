#pragma once
// A headless arena: the design world with a level and its CArenaManager,
// the arena's test content (records and logging level logics), the
// challenge selection holder absent unless a test creates it, and the C
// library generator seeded.
#include "Common/Components/CArenaManager.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/Scenarios/ArenaSetup.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

using Kiv::Testing::ArenaConfigDesc;
using Kiv::Testing::ArenaDesign;
using Kiv::Testing::ArenaLogicLog;
using Kiv::Testing::ArenaRoomSetDesc;

constexpr uint32_t kNoType = 0, kShop = 1, kCombat = 2, kMiniboss = 3, kBoss = 4, kPreferred = 5, kComplete = 6;

inline std::vector<int> gArenaDraws;

class ArenaFixture {
public:
    explicit ArenaFixture(const std::vector<std::string>& encounterLogics = {}) : mLog(encounterLogics)
    {
        ArenaChallengeSelection::destroy();
        mWorld.addLevel();
        mpArena = mWorld.addArena();
        std::srand(1);
        gArenaDraws.clear();
        GameRandom::setDrawLog([](int draw) { gArenaDraws.push_back(draw); });
    }
    ~ArenaFixture()
    {
        GameRandom::setDrawLog(nullptr);
        ArenaChallengeSelection::destroy();
    }

    bool ready() const { return mWorld.ready() && mpArena != nullptr; }
    CArenaManager& arena() { return *mpArena; }
    ArenaDesign& design() { return mDesign; }
    ArenaLogicLog& log() { return mLog; }
    DesignWorld& world() { return mWorld; }

    // Two shop, two combat and two special rooms with portals and spawn
    // locators named after them.
    void addRooms()
    {
        for (const char* name : {"Shop_A", "Shop_B", "Combat_A", "Combat_B", "Special_A", "Special_B"})
            mDesign.room(name, std::string(name) + "_Portal", {}, {std::string(name) + "_Spawn1", std::string(name) + "_Spawn2"});
    }
    // A room set using the rooms of addRooms.
    static ArenaRoomSetDesc roomSet(const ArenaConfigDesc& config)
    {
        ArenaRoomSetDesc desc;
        desc.shops = {"Shop_A", "Shop_B"};
        desc.combats = {"Combat_A", "Combat_B"};
        desc.specials = {"Special_A", "Special_B"};
        desc.config = config;
        return desc;
    }
    // Loads the design, then starts the challenge.
    bool start(uint32_t challenge)
    {
        if (!mDesign.load())
            return false;
        mpArena->startChallenge(challenge);
        return true;
    }
    std::vector<uint32_t> stageTypes() const
    {
        std::vector<uint32_t> types;
        for (const ArenaStage& stage : mpArena->mStages)
            types.push_back(static_cast<uint32_t>(stage.mType));
        return types;
    }
    std::vector<std::string> stageRooms() const
    {
        std::vector<std::string> rooms;
        for (const ArenaStage& stage : mpArena->mStages)
            rooms.push_back(stage.mRoomName);
        return rooms;
    }
    static int32_t stageIndexVariable()
    {
        return LevelVariables::getInt(kScriptVar_Arena_StageIndex, -1);
    }

private:
    DesignWorld mWorld;
    ArenaLogicLog mLog;
    ArenaDesign mDesign;
    CArenaManager* mpArena = nullptr;
};

inline uint32_t hashOf(const char* name) { return Kiv::Base::hashFnv1a(name); }

} // namespace Kiv::Solvane::Testing
