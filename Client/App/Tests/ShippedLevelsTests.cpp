// The game's levels as the build ships them: a world on the shipped data
// creates a chapter's game mode and gets the mode's level with its markers,
// its room volumes and its walk mesh.
#include "Common/Actions/MatchActions.h"
#include "Common/Components/CCombatManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/NavPath.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// The markers the run flow looks up in every room of the Sewers plan.
const char* const kPlanRooms[] = {"Sewers_Entry_Room_", "Sewers_Room_05_", "Sewers_Break_Room_", "Sewers_Room_07_",
                                  "Sewers_Boss_Room_"};
const char* const kRoomMarkers[] = {"Entry",   "Entry_1",   "Entry_2",        "Entry_3",       "Entry_4",
                                    "Portal",  "PortalHard", "Reward",        "Boundary_Entry", "Boundary_Exit",
                                    "Exit_End_1", "Exit_End_4"};
// Where the encounters of a fighting room spawn.
const char* const kCombatMarkers[] = {"Clearing", "ClearingElite", "Mousehole", "Miniboss", "MinibossA",
                                      "Destructible_Small_Crate", "Destructible_Large_Crate"};

// A host world on the shipped data with a session and the navigation
// manager, torn down with the object.
class ShippedWorld {
public:
    ShippedWorld()
    {
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        mpWorld = std::make_unique<Kiv::Testing::RoleWorld>(Kiv::Solvane::GameRole::kHost, options);
        mpNavigation = mpWorld->ready() ? G::NavigationManager::create() : nullptr;
        if (mpNavigation)
            mpSession = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
    }
    ~ShippedWorld()
    {
        if (mpSession)
            mpSession->destroy(0);
        mpWorld.reset();
        G::NavigationManager::destroy();
    }
    ShippedWorld(const ShippedWorld&) = delete;
    ShippedWorld& operator=(const ShippedWorld&) = delete;

    bool ready() const { return mpSession != nullptr; }
    G::NavigationManager& navigation() { return *mpNavigation; }

    // The level of the game mode the session creates, or null.
    G::CLevel* createMode(const char* mode)
    {
        Kiv::Solvane::ActionGameModeCreate(hashFnv1a(mode), 1).execute(false);
        return mpSession->getLevel();
    }

private:
    std::unique_ptr<Kiv::Testing::RoleWorld> mpWorld;
    G::NavigationManager* mpNavigation = nullptr;
    G::CGameSession* mpSession = nullptr;
};

Vector3 at(G::CLevel* level, const std::string& name)
{
    Vector3 position{};
    EXPECT_TRUE(level->getLocatorSet()->getPosition(hashFnv1a(name.c_str()), position, false)) << name;
    return position;
}

} // namespace

TEST(ShippedLevels, TheSewersModeSpawnsItsLevelWithEveryRoomsMarkers)
{
    Kiv::Testing::LogCapture log;
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    G::CLevel* level = world.createMode("*GameMode_Rogue_Sewers*");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->getLocatorSet(), nullptr);
    for (const char* room : kPlanRooms) {
        for (const char* marker : kRoomMarkers)
            at(level, std::string(room) + marker);
    }
    for (const char* room : {"Sewers_Room_05_", "Sewers_Room_07_"})
        for (const char* marker : kCombatMarkers)
            at(level, std::string(room) + marker);
    // Markers of different rooms stand apart; a room's entry and portal too.
    const Vector3 entry = at(level, "Sewers_Room_05_Entry");
    const Vector3 other = at(level, "Sewers_Room_07_Entry");
    EXPECT_GT(std::fabs(entry.x - other.x) + std::fabs(entry.z - other.z), 20.0f);
    EXPECT_FALSE(level->getLocatorSet()->hasLocator(hashFnv1a("Sewers_Room_05_Nowhere")));
    // The boss room's ambush: the entry group and the sides' exit lanes.
    for (const char* group : {"ch1BossRoom_In", "ch1BossRoom_North_In", "ch1BossRoom_West_In", "ch1BossRoom_South_Out",
                              "ch1BossRoom_East_Out"})
        EXPECT_TRUE(level->getLocatorSet()->hasAlias(hashFnv1a(group))) << group;
    for (const char* exit : {"ch1BossRoom_North_Out_A", "ch1BossRoom_South_Out_G", "ch1BossRoom_West_Out_F"})
        at(level, exit);
    const Vector3 north = at(level, "ch1BossRoom_North_Out_C");
    const Vector3 south = at(level, "ch1BossRoom_South_Out_C");
    EXPECT_FLOAT_EQ(north.x, south.x); // a lane runs straight across

    // One bounds volume for each of the chapter's rooms, with the break
    // room's approach.
    uint32_t volumes = 0;
    for (G::Component* child = level->firstChild(); child; child = child->nextSibling())
        volumes += G::componentAs<G::CLevelLogicTriggerVolume>(child) != nullptr;
    EXPECT_EQ(volumes, 19u + 1u);

    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_EQ(message.text.find("Navigation mesh"), std::string::npos) << message.text;
}

TEST(ShippedLevels, TheSewersWalkMeshLoadsAndLeadsRoundTheCover)
{
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    G::NavigationManager& navigation = world.navigation();
    G::CLevel* level = world.createMode("*GameMode_Rogue_Sewers*");
    ASSERT_NE(level, nullptr);
    // The level's mesh is the one the engine's default lookups find.
    G::CNavMesh* mesh = G::CNavMesh::findByName(Kiv::Solvane::CCombatManager::kNavMeshName);
    ASSERT_NE(mesh, nullptr);
    const int32_t slot = mesh->getSlot();
    ASSERT_GE(slot, 0);

    // From the entry room's entry to its portal, and through the fighting
    // rooms of the plan.
    for (const char* room : kPlanRooms) {
        SCOPED_TRACE(room);
        const Vector3 from = at(level, std::string(room) + "Entry");
        const Vector3 to = at(level, std::string(room) + "Portal");
        EXPECT_TRUE(navigation.isOnNavMesh(slot, from));
        G::NavPath path;
        ASSERT_TRUE(path.bindToSlot(uint32_t(slot)));
        ASSERT_TRUE(path.compute(from, to));
        const Vector3 end = path.point(path.pointCount() - 1);
        EXPECT_LT(std::hypot(end.x - to.x, end.z - to.z), 0.3f);
    }
    // Room 5's wall runs from (-10, -5) to (-2, -5) of the room: no mesh on
    // it, no straight walk across it, a path round it.
    const Vector3 entry = at(level, "Sewers_Room_05_Entry"); // (0, -12) of the room
    const Vector3 onWall{entry.x - 6.0f, 0.0f, entry.z + 7.0f};
    Vector3 nearest{};
    ASSERT_TRUE(navigation.projectToNavMesh(slot, onWall, &nearest, 2.0f));
    EXPECT_GT(std::hypot(nearest.x - onWall.x, nearest.z - onWall.z), 0.2f);
    const Vector3 before{onWall.x, 0.0f, onWall.z - 3.0f};
    const Vector3 behind{onWall.x, 0.0f, onWall.z + 3.0f};
    float fraction = 1.0f;
    EXPECT_FALSE(navigation.raycast(slot, before, behind, &fraction, nullptr, nullptr));
    EXPECT_LT(fraction, 1.0f);
    G::NavPath path;
    ASSERT_TRUE(path.bindToSlot(uint32_t(slot)));
    EXPECT_TRUE(path.compute(before, behind));
    // Its blocker, from (6, -3) to (9, 0) of the room, is cut out as well.
    const Vector3 inBlocker{entry.x + 7.5f, 0.0f, entry.z + 10.5f};
    ASSERT_TRUE(navigation.projectToNavMesh(slot, inBlocker, &nearest, 3.0f));
    EXPECT_GT(std::hypot(nearest.x - inBlocker.x, nearest.z - inBlocker.z), 1.0f);
    // The rooms are apart: no walk from one to the next.
    const Vector3 next = at(level, "Sewers_Room_07_Entry");
    EXPECT_FALSE(navigation.raycast(slot, entry, next, &fraction, nullptr, nullptr));
}

TEST(ShippedLevels, EveryRunModeHasALevelWithItsMarkers)
{
    struct Mode {
        const char* mode;
        const char* marker;
    };
    const Mode modes[] = {{"*GameMode_Rogue_Docks*", "Docks_Room_16_Entry"},
                          {"*GameMode_Rogue_Streets*", "Streets_Entry_Room_Entry"},
                          {"*GameMode_Rogue_Junkyard*", "Junkyard_Boss_Room_Portal"},
                          {"*GameMode_Rogue_Rooftops*", "Rooftops_Room_100_Entry"},
                          {"*GameMode_Rogue_ChapterLoader*", "spawn"},
                          {"*GameMode_Rogue_Tutorial*", "Rooftops_Room_100_Entry"},
                          {"*GameMode_Rogue_Thin_Place_Base*", "spawn"},
                          {"*GameMode_SubLair_Base*", "spawn"},
                          // The lair's rule set puts its station at these.
                          {"*GameMode_HomeLair_Tutorial*", "UpgradeActorSpawn_Locator_A_jquyampk"},
                          {"*GameMode_HomeLair_0*", "UpgradeActorSpawn_Locator_B_osxzaebr"},
                          {"*GameMode_HomeLair_8*", "UpgradeActorSpawn_Locator_A_jquyampk"}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.mode);
        ShippedWorld world;
        ASSERT_TRUE(world.ready());
        G::CLevel* level = world.createMode(mode.mode);
        ASSERT_NE(level, nullptr);
        at(level, mode.marker);
        EXPECT_NE(G::CNavMesh::findByName(Kiv::Solvane::CCombatManager::kNavMeshName), nullptr);
    }
}

TEST(ShippedLevels, TheTestingGroundsAreAFlatFloorAroundTheSpawn)
{
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    const uint32_t id = hashFnv1a("Level_TestingGrounds");
    const Kiv::Solvane::DesignRecord record =
        Kiv::Solvane::ArchetypeParts::findRecord(id, Kiv::Solvane::DesignTypes::gLevel.value);
    ASSERT_TRUE(record.isValid());
    const Kiv::Solvane::LevelSpawnParams params{id, record.data(), id};
    auto* level = G::componentAs<G::CLevel>(G::getArchetypeRegistry()->spawn(Kiv::Solvane::Archetype::kLevel, &params, nullptr));
    ASSERT_NE(level, nullptr);
    const Vector3 spawn = at(level, "spawn");
    // The two places the upgrade-actor rule sets look up by hash.
    for (const uint32_t upgradeSpot : {0x19584cc7u, 0xc9f6dcbeu})
        EXPECT_TRUE(level->getLocatorSet()->hasLocator(upgradeSpot)) << std::hex << upgradeSpot;
    G::CNavMesh* mesh = G::CNavMesh::findByName(Kiv::Solvane::CCombatManager::kNavMeshName);
    ASSERT_NE(mesh, nullptr);
    // Open ground in every direction from the spawn.
    for (const Vector3& step : {Vector3{20, 0, 0}, Vector3{-20, 0, 0}, Vector3{0, 0, 20}, Vector3{0, 0, -20}})
        EXPECT_TRUE(world.navigation().raycast(mesh->getSlot(), spawn,
                                               Vector3{spawn.x + step.x, 0.0f, spawn.z + step.z}, nullptr, nullptr,
                                               nullptr));
}
