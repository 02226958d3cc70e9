// The game's levels as the build ships them: a world on the shipped data
// creates a chapter's game mode and gets the mode's level with its markers,
// its room volumes and its walk mesh; the local session starts a mode on
// them and local player 0 joins.
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_SubLair.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"
#include "Common/Tests/LiveWorld.h"
#include "Client/App/LocalSessionStart.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/RunDetails/RunDetailsMC.h"
#include "Client/Views/RunDetails/RunDetailsPlayer.h"
#include "Common/Actions/MatchActions.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/PlayerMovementController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Components/CAuthoritativePlayerController.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Components/CCombatManager.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CAudioListener.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/NavPath.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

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
    G::CGameSession* session() { return mpSession; }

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

Vector3 at(G::CLevel* level, uint32_t id)
{
    Vector3 position{};
    EXPECT_TRUE(level->getLocatorSet()->getPosition(id, position, false)) << std::hex << id;
    return position;
}

// The named locator is a member of the group.
bool inGroup(G::CLevel* level, const std::string& name, uint32_t group)
{
    const G::LocatorRecord* records[G::CLocatorSet::kMaxGroupMembers] = {};
    const uint32_t count =
        level->getLocatorSet()->getAliasLocators(group, nullptr, records, G::CLocatorSet::kMaxGroupMembers);
    return std::any_of(records, records + count,
                       [&](const G::LocatorRecord* record) { return record && record->mName == hashFnv1a(name.c_str()); });
}

// The level's trigger volume that runs the logic, or null.
const G::CTriggerVolume* volumeRunning(G::CLevel* level, const char* logic)
{
    for (G::Component* child = level->firstChild(); child; child = child->nextSibling()) {
        const auto* volume = G::componentAs<G::CLevelLogicTriggerVolume>(child);
        if (volume && volume->mpLevelLogic && G::getSlotTag(volume->mpLevelLogic) == hashFnv1a(logic))
            return volume->mpVolume;
    }
    return nullptr;
}

// The volumes a body walking the walk mesh's path from one point to another
// enters, in order, each by its mark (a volume entered twice is marked
// twice); "no path" when the mesh has none that ends there.
std::string volumesMet(int32_t slot, std::initializer_list<std::pair<const G::CTriggerVolume*, char>> volumes,
                       const Vector3& from, const Vector3& to)
{
    constexpr float kBody = 0.35f;
    G::NavPath path;
    if (!path.bindToSlot(uint32_t(slot)) || !path.compute(from, to))
        return "no path";
    const Vector3 end = path.point(path.pointCount() - 1);
    if (std::hypot(end.x - to.x, end.z - to.z) > 0.5f)
        return "no path to the end";
    std::string met;
    std::vector<bool> inside(volumes.size(), false);
    for (uint32_t i = 1; i < path.pointCount(); ++i) {
        const Vector3 a = path.point(i - 1);
        const Vector3 b = path.point(i);
        const int steps = std::max(1, int(std::hypot(b.x - a.x, b.z - a.z) / 0.1f));
        for (int step = 0; step <= steps; ++step) {
            const float f = float(step) / float(steps);
            const Vector3 p{a.x + (b.x - a.x) * f, 0.0f, a.z + (b.z - a.z) * f};
            size_t index = 0;
            for (const auto& [volume, mark] : volumes) {
                const bool now = volume->mShape.overlapsBody(p, kBody);
                if (now && !inside[index])
                    met += mark;
                inside[index++] = now;
            }
        }
    }
    return met;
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

// A fighting room's spawn points form the room's own groups, the entries
// share one group across the level (a hero moved into a room goes to the
// entry nearest to where it was sent), and a room's bounds hold the whole
// room, its four corners' quarters alike.
TEST(ShippedLevels, TheRoomsGroupTheirPointsAndTheirBoundsHoldTheWholeRoom)
{
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    G::CLevel* level = world.createMode("*GameMode_Rogue_Sewers*");
    ASSERT_NE(level, nullptr);
    const G::CLocatorSet* locators = level->getLocatorSet();
    const Kiv::Math::Matrix4* members[G::CLocatorSet::kMaxGroupMembers];
    const std::pair<const char*, uint32_t> groups[] = {{"Sewers_Room_05_Clearing", 4u},
                                                       {"Sewers_Room_05_ClearingElite", 1u},
                                                       {"Sewers_Room_05_Mousehole", 1u},
                                                       {"Sewers_Room_05_Miniboss", 4u}};
    for (const auto& [group, count] : groups)
        EXPECT_EQ(locators->getAliasTransforms(hashFnv1a(group), members, G::CLocatorSet::kMaxGroupMembers), count)
            << group;
    const Vector3 entry = at(level, "Sewers_Room_07_Entry");
    Vector3 nearest{};
    ASSERT_TRUE(locators->getNearestPositionByAlias(hashFnv1a("Entry"), {entry.x + 1.0f, 0.0f, entry.z}, nearest,
                                                    false));
    EXPECT_FLOAT_EQ(nearest.x, entry.x);
    EXPECT_FLOAT_EQ(nearest.z, entry.z);

    const G::CLevelLogicTriggerVolume* bounds = nullptr;
    for (G::Component* child = level->firstChild(); child; child = child->nextSibling()) {
        const auto* volume = G::componentAs<G::CLevelLogicTriggerVolume>(child);
        if (volume && volume->mpLevelLogic &&
            G::getSlotTag(volume->mpLevelLogic) == hashFnv1a("Sewers_Room_05_Bounds"))
            bounds = volume;
    }
    ASSERT_NE(bounds, nullptr);
    ASSERT_NE(bounds->mpVolume, nullptr);
    const Vector3 centre = at(level, "Sewers_Room_05_Clearing");
    EXPECT_EQ(bounds->mpVolume->mShape.getPointCount(), 6u); // the room's box as two triangles
    for (const auto& [dx, dz] : {std::pair{-12.0f, -10.0f}, std::pair{12.0f, -10.0f}, std::pair{-12.0f, 10.0f},
                                 std::pair{12.0f, 10.0f}})
        EXPECT_TRUE(bounds->mpVolume->mShape.overlapsBody({centre.x + dx, 0.0f, centre.z + dz}, 0.35f)) << dx << ", " << dz;
    EXPECT_FALSE(bounds->mpVolume->mShape.overlapsBody({centre.x + 20.0f, 0.0f, centre.z}, 0.35f));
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
        // The level's play camera runs at the level's own distances.
        const auto* rep = G::findChild<G::CLevelRep>(level);
        const auto* camera = rep ? G::findChild<G::CCamera>(rep) : nullptr;
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->getZoomDistance(0), 22.0f);
        EXPECT_EQ(camera->getZoomDistance(1), 16.0f);
        EXPECT_EQ(camera->getZoomDistance(2), 30.0f);
        EXPECT_EQ(camera->getNearPlane(), 0.5f);
        EXPECT_EQ(camera->getFarPlane(), 200.0f);
    }
}

// The side hub: every locator its logics look up, on the walk mesh; on the
// start the machine, the viewer, the way back and the three biome portals
// stand, each portal with the volume that runs its biome's logic; the
// trophies' actors ship.
TEST(ShippedLevels, TheSideHubHoldsWhatItsLogicsLookUp)
{
    namespace SubLair = Kiv::Solvane::SubLair;
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    G::CLevel* level = world.createMode("*GameMode_SubLair_Base*");
    ASSERT_NE(level, nullptr);
    G::ActionQueue::flush();
    std::vector<uint32_t> spots = {SubLair::kMachineSpot, SubLair::kStatViewerSpot, SubLair::kExitSpot,
                                   hashFnv1a(SubLair::kWayBackSpot)};
    for (const char* name : {"Vonnel_Spawn_01", "Vonnel_Spawn_02", "Vonnel_Spawn_03", "Vonnel_Spawn_04"})
        spots.push_back(hashFnv1a(name));
    for (const SubLair::Biome& biome : SubLair::kBiomes)
        spots.push_back(biome.mPortalSpot);
    const G::CNavMesh* mesh = G::CNavMesh::findByName(Kiv::Solvane::CCombatManager::kNavMeshName);
    ASSERT_NE(mesh, nullptr);
    const int32_t slot = mesh->getSlot();
    for (uint32_t spot : spots) {
        const Vector3 position = at(level, spot);
        Vector3 nearest{};
        EXPECT_TRUE(world.navigation().projectToNavMesh(slot, position, &nearest, 0.5f)) << std::hex << spot;
    }
    for (const char* actor : {SubLair::kMachine, SubLair::kStatViewer, SubLair::kPortal})
        EXPECT_EQ(Kiv::Solvane::Testing::liveActorsOf(actor).size(), 1u) << actor;
    for (const SubLair::Biome& biome : SubLair::kBiomes) {
        SCOPED_TRACE(biome.mpTriggerActor);
        const std::vector<G::CActor*> portals = Kiv::Solvane::Testing::liveActorsOf(biome.mpTriggerActor);
        ASSERT_EQ(portals.size(), 1u);
        const G::CLevelLogicTriggerVolume* volume = nullptr;
        for (G::Component* child = portals[0]->firstChild(); child && !volume; child = child->nextSibling())
            volume = G::componentAs<G::CLevelLogicTriggerVolume>(child);
        ASSERT_NE(volume, nullptr);
        ASSERT_NE(volume->mpLevelLogic, nullptr);
        EXPECT_EQ(G::getSlotTag(volume->mpLevelLogic), hashFnv1a(biome.mpInteractable));
        EXPECT_TRUE(Kiv::Solvane::ArchetypeParts::findActorDefinition(hashFnv1a(biome.mpTrophy)).isValid())
            << biome.mpTrophy;
    }
}

// The tutorial's first island: every locator its first room names, the hero
// start south of the dummy (out of the walk lesson's 3 m), the soldiers
// beyond it, all on one walkable floor.
TEST(ShippedLevels, TheTutorialsFirstIslandHoldsTheRoomsLocators)
{
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    G::CLevel* level = world.createMode("*GameMode_Rogue_Tutorial*");
    ASSERT_NE(level, nullptr);
    for (const char* name : {"TrainingDummy", "TrainingDummyNamedQuibbet", "Tutorial_HeroStart",
                             "Tutorial_Room1_SwordSpawnA", "Tutorial_Room1_SwordSpawnB", "Tutorial_Room1_ShurikenSpawn",
                             "Tutorial_Room1_RewardSpawn", "Tutorial_PointerSpawn"})
        at(level, name);
    const Vector3 start = at(level, "Tutorial_HeroStart");
    const Vector3 dummy = at(level, "TrainingDummyNamedQuibbet");
    EXPECT_GT(std::hypot(start.x - dummy.x, start.z - dummy.z), 3.0f);
    EXPECT_GT(at(level, "Tutorial_Room1_SwordSpawnA").z, dummy.z);
}

// The tutorial's second and third islands: the second room's locators; each
// island's exit volume holds its room's exit pointer and runs the exit's
// logic; every hero's landing spot (the table's offsets from the next
// island's entry) is on the walk mesh, and a straight leap reaches it from
// the exit.
TEST(ShippedLevels, TheTutorialsIslandsHoldTheirExitsAndTheHeroesLandingSpots)
{
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    G::CLevel* level = world.createMode("*GameMode_Rogue_Tutorial*");
    ASSERT_NE(level, nullptr);
    for (const char* name : {"Tutorial_SecondRoomEntry", "Tutorial_ThirdRoomEntry", "Tutorial_Room2_SwordSpawnA",
                             "Tutorial_Room2_SwordSpawnB", "Tutorial_Room2_SwordSpawnC",
                             "Tutorial_Room2_ShurikenSpawnA", "Tutorial_Room2_ShurikenSpawnB",
                             "Tutorial_Room2_RewardSpawn", "Tutorial_Room2_PointerSpawn"})
        at(level, name);
    const struct {
        const char* logic;
        const char* pointer;
    } exits[] = {{"Tutorial_Island1_Exit", "Tutorial_PointerSpawn"},
                 {"Tutorial_Island2_Exit", "Tutorial_Room2_PointerSpawn"}};
    for (const auto& exit : exits) {
        SCOPED_TRACE(exit.logic);
        const G::CTriggerVolume* found = volumeRunning(level, exit.logic);
        ASSERT_NE(found, nullptr);
        const Vector3 pointer = at(level, exit.pointer);
        EXPECT_TRUE(found->mShape.overlapsBody(pointer, 0.35f));
        EXPECT_FALSE(found->mShape.overlapsBody({pointer.x, 0.0f, pointer.z - 4.0f}, 0.35f));
    }
    G::CNavMesh* mesh = G::CNavMesh::findByName(Kiv::Solvane::CCombatManager::kNavMeshName);
    ASSERT_NE(mesh, nullptr);
    const int32_t slot = mesh->getSlot();
    G::NavigationManager& navigation = world.navigation();
    const char* const entries[] = {"Tutorial_SecondRoomEntry", "Tutorial_ThirdRoomEntry"};
    for (uint32_t island = 0; island < 2; ++island) {
        const Vector3 entry = at(level, entries[island]);
        for (const auto& offset : Kiv::Solvane::TutorialRoom2::kLeapOffsets[island]) {
            const Vector3 spot{entry.x + offset.mX, 0.0f, entry.z + offset.mZ};
            EXPECT_TRUE(navigation.isOnNavMesh(slot, spot)) << entries[island] << " " << offset.mX;
        }
    }
    // The leap keeps to the walk mesh in a straight line: from anywhere about
    // the exit pointer a hero stands in the exit's volume, each landing spot
    // is reached without meeting an edge.
    const char* const pointers[] = {"Tutorial_PointerSpawn", "Tutorial_Room2_PointerSpawn"};
    for (uint32_t island = 0; island < 2; ++island) {
        const Vector3 pointer = at(level, pointers[island]);
        const Vector3 entry = at(level, entries[island]);
        for (const float dx : {-1.5f, 0.0f, 1.5f}) {
            for (const float dz : {-0.8f, 0.0f, 0.8f}) {
                const Vector3 from{pointer.x + dx, 0.0f, pointer.z + dz};
                for (const auto& offset : Kiv::Solvane::TutorialRoom2::kLeapOffsets[island]) {
                    const Vector3 spot{entry.x + offset.mX, 0.0f, entry.z + offset.mZ};
                    float fraction = 0.0f;
                    EXPECT_TRUE(navigation.raycast(slot, from, spot, &fraction, nullptr, nullptr))
                        << pointers[island] << " " << dx << "," << dz << " to " << offset.mX << " stops at "
                        << fraction;
                }
            }
        }
    }
}

// The Docks boss room's islands: the two exit volumes run the island exits'
// logics; every hero's landing spot on the middle and the boss island is on
// the walk mesh outside both volumes, and a leap from the gangway an exit
// lies across reaches each spot of the next island in a straight line. A
// hero walking from the room's entries to the boss island (the guide target,
// the boss, the reward, the portal, the crates) goes through the first exit
// and then the second: the islands join nowhere else; from a boss-island
// landing it meets no exit.
TEST(ShippedLevels, TheDocksBossRoomsIslandsLeadThroughTheirExits)
{
    namespace Z = Kiv::Solvane::ZorvaEncounter;
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    G::CLevel* level = world.createMode("*GameMode_Rogue_Docks*");
    ASSERT_NE(level, nullptr);
    G::CNavMesh* mesh = G::CNavMesh::findByName(Kiv::Solvane::CCombatManager::kNavMeshName);
    ASSERT_NE(mesh, nullptr);
    const int32_t slot = mesh->getSlot();
    G::NavigationManager& navigation = world.navigation();
    const G::CTriggerVolume* exits[] = {volumeRunning(level, "Zorva_Island1_Exit"),
                                        volumeRunning(level, "Zorva_Island2_Exit")};
    ASSERT_NE(exits[0], nullptr);
    ASSERT_NE(exits[1], nullptr);
    constexpr float kBody = 0.35f;
    const auto exitsMet = [&](const Vector3& from, const Vector3& to) {
        return volumesMet(slot, {{exits[0], '1'}, {exits[1], '2'}}, from, to);
    };
    const std::span<const uint32_t> landings[] = {Z::kIsland1Landings, Z::kIsland2Landings};
    for (const auto& island : landings)
        for (const uint32_t landing : island) {
            const Vector3 spot = at(level, landing);
            EXPECT_TRUE(navigation.isOnNavMesh(slot, spot)) << std::hex << landing;
            for (const G::CTriggerVolume* exit : exits)
                EXPECT_FALSE(exit->mShape.overlapsBody(spot, kBody)) << std::hex << landing;
        }
    // From a grid over each exit's gangway (where a hero stands) to the next
    // island's spots.
    for (int exit = 0; exit < 2; ++exit) {
        uint32_t tried = 0;
        for (float x = 194.0f; x <= 206.0f; x += 0.5f)
            for (float z = 135.0f; z <= 155.0f; z += 0.25f) {
                const Vector3 from{x, 0.0f, z};
                Vector3 stand{};
                if (!exits[exit]->mShape.overlapsBody(from, 0.0f) ||
                    !navigation.projectToNavMesh(slot, from, &stand, 0.5f) ||
                    std::hypot(stand.x - from.x, stand.z - from.z) > 0.01f)
                    continue;
                ++tried;
                for (const uint32_t landing : landings[exit]) {
                    float fraction = 0.0f;
                    EXPECT_TRUE(navigation.raycast(slot, from, at(level, landing), &fraction, nullptr, nullptr))
                        << "exit " << exit + 1 << " at " << x << "," << z << " to " << std::hex << landing
                        << " stops at " << fraction;
                }
            }
        EXPECT_GT(tried, 20u) << "exit " << exit + 1;
    }
    const std::vector<Vector3> bossIsland = {at(level, Z::kGuideTarget),
                                             at(level, Z::kBossSpawn),
                                             at(level, "Boss_Zorva_Center"),
                                             at(level, "Docks_Boss_Room_Reward"),
                                             at(level, "Docks_Boss_Room_Portal"),
                                             at(level, "Docks_Boss_Room_Clearing"),
                                             at(level, "Docks_Boss_Room_Destructible_Small_Crate"),
                                             at(level, "Docks_Boss_Room_Destructible_Large_Crate")};
    for (const char* entry : {"Entry", "Entry_1", "Entry_2", "Entry_3", "Entry_4"})
        for (const Vector3& to : bossIsland)
            EXPECT_EQ(exitsMet(at(level, std::string("Docks_Boss_Room_") + entry), to), "12")
                << entry << " to " << to.x << "," << to.z;
    for (const uint32_t landing : Z::kIsland1Landings)
        EXPECT_EQ(exitsMet(at(level, landing), at(level, Z::kGuideTarget)), "2") << std::hex << landing;
    for (const uint32_t landing : Z::kIsland2Landings)
        for (const Vector3& to : bossIsland)
            EXPECT_EQ(exitsMet(at(level, landing), to), "") << std::hex << landing;
}

// The Streets boss room, section by section. The first section holds the
// fight; east of it a corridor with the second section's two entries and,
// at its end, the teleporter into the gauntlet's arena; east of the arena a
// passage with the teleporter out's spot, the third section's entry and the
// last room's entry; beyond it the last room, with the electric walls and
// the room's exit. A hero walking from the room's entries to the first
// section's spots meets none of the later volumes; one following the bosses
// from there meets the entries, the teleporter in and the last room's entry
// in that order, passing the teleporter out's spot between the last two;
// the teleporters' destinations lie past the volumes they follow, and after
// the fight the exit is reached without walking back.
TEST(ShippedLevels, TheStreetsBossRoomsSectionsFollowOneAnother)
{
    namespace S = Kiv::Solvane::TandWEncounter::Sections;
    namespace EW = Kiv::Solvane::TandWEncounter::ElectricWalls;
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    G::CLevel* level = world.createMode("*GameMode_Rogue_Streets*");
    ASSERT_NE(level, nullptr);
    G::CNavMesh* mesh = G::CNavMesh::findByName(Kiv::Solvane::CCombatManager::kNavMeshName);
    ASSERT_NE(mesh, nullptr);
    const int32_t slot = mesh->getSlot();
    const G::CTriggerVolume* entry1 = volumeRunning(level, "Boss_Bounds_Gauntlet_Entry_1");
    const G::CTriggerVolume* entry2 = volumeRunning(level, "Boss_Bounds_Gauntlet_Entry_2");
    const G::CTriggerVolume* teleporter = volumeRunning(level, "Boss_TandW_TeleportTriggerA");
    const G::CTriggerVolume* lastRoom = volumeRunning(level, "Boss_Bounds_LastRoom_Entry_1");
    ASSERT_NE(entry1, nullptr);
    ASSERT_NE(entry2, nullptr);
    ASSERT_NE(teleporter, nullptr);
    ASSERT_NE(lastRoom, nullptr);
    const auto met = [&](const Vector3& from, const Vector3& to) {
        return volumesMet(slot, {{entry1, '1'}, {entry2, '2'}, {teleporter, 'A'}, {lastRoom, 'L'}}, from, to);
    };
    // The teleporter out is an actor the gauntlet spawns on its spot, its
    // volume a circle of 3 m (its data): the closest a walk from one point to
    // another comes to the spot.
    constexpr float kBody = 0.35f;
    constexpr float kTeleporterRadius = 3.0f;
    const Vector3 teleporterOut = at(level, S::kPortalBSpot);
    const auto closestToTeleporterOut = [&](const Vector3& from, const Vector3& to) {
        G::NavPath path;
        float closest = 1e9f;
        if (!path.bindToSlot(uint32_t(slot)) || !path.compute(from, to))
            return closest;
        for (uint32_t i = 1; i < path.pointCount(); ++i) {
            const Vector3 a = path.point(i - 1);
            const Vector3 b = path.point(i);
            for (float f = 0.0f; f <= 1.0f; f += 0.02f)
                closest = std::min(closest, std::hypot(a.x + (b.x - a.x) * f - teleporterOut.x,
                                                       a.z + (b.z - a.z) * f - teleporterOut.z));
        }
        return closest;
    };
    const std::vector<Vector3> firstSection = {at(level, "TandW_TazloSpawn_6wRCZp"),
                                               at(level, "TandW_WendolvastSpawn_pe4ByP"),
                                               at(level, "Boss_Tazlo_Section1_Exit"),
                                               at(level, "Boss_Wendolvast_Section1_Exit"),
                                               at(level, "TandW_ShieldSpotFirst_aWDADV"),
                                               at(level, "TandW_ShieldSpotSecond_RhwALI")};
    // The gauntlet's arena: the teleporter in's destination, the room's
    // clearing spots (where the suppressors come) and the hazards' spots.
    std::vector<Vector3> arena = {at(level, "Streets_Boss_Room_Section2_Entry")};
    for (const char* clearing : {"Clearing", "Clearing_2", "Clearing_3", "Clearing_4"}) {
        const std::string name = std::string("Streets_Boss_Room_") + clearing;
        EXPECT_TRUE(inGroup(level, name, hashFnv1a("Streets_Boss_Room_Clearing")))
            << name;
        arena.push_back(at(level, name));
    }
    for (const char* hazard : {"TandW_GauntletOil_West", "TandW_GauntletOil_East", "TandW_GauntletCharge_North",
                               "TandW_GauntletCharge_South"})
        arena.push_back(at(level, hazard));
    for (const auto& [spot, group] :
         {std::pair{"TandW_GauntletOil_West", S::kOilGroup}, std::pair{"TandW_GauntletOil_East", S::kOilGroup},
          std::pair{"TandW_GauntletCharge_North", S::kChargeGroup},
          std::pair{"TandW_GauntletCharge_South", S::kChargeGroup}})
        EXPECT_TRUE(inGroup(level, spot, group)) << spot;
    // The last room: the bosses' places, the third phase's generators, the
    // reward and the exit; the walls: the middle four (B to E) in the arena,
    // the outer two (A and F) in the last room.
    std::vector<Vector3> lastRoomSpots = {at(level, "Boss_Tazlo_Section3_Start"),
                                          at(level, "Boss_Wendolvast_Section3_Start"),
                                          at(level, "Streets_Boss_Room_Reward"), at(level, "Streets_Boss_Room_Portal")};
    // The third phase's generators stand beyond the last room, which their
    // wall closes: no walk from it reaches them (a hero who got behind the
    // wall could not walk back to the exit).
    const Vector3 thirdPhaseGenerators[] = {at(level, "TandW_ShieldPhase3_North"),
                                            at(level, "TandW_ShieldPhase3_South")};
    const char* const walls = "ABCDEF";
    for (int wall = 0; wall < 6; ++wall) {
        const std::string prefix = std::string("Streets_Boss_Room_Wall") + walls[wall];
        const std::string centre = prefix + "_Centre";
        EXPECT_TRUE(inGroup(level, centre, hashFnv1a(EW::kWalls[wall].mpCentreGroup)))
            << centre;
        std::vector<Vector3>& room = (wall == 0 || wall == 5) ? lastRoomSpots : arena;
        room.push_back(at(level, centre));
        for (int segment = 1; segment <= 5; ++segment) {
            const std::string name = prefix + "_Segment" + std::to_string(segment);
            EXPECT_TRUE(inGroup(level, name, hashFnv1a(EW::kWalls[wall].mpSegmentGroup))) << name;
            room.push_back(at(level, name));
        }
    }
    const Vector3 thirdSectionEntry = at(level, "Streets_Boss_Room_Section3_Entry");
    std::vector<Vector3> spots = firstSection;
    spots.insert(spots.end(), arena.begin(), arena.end());
    spots.insert(spots.end(), lastRoomSpots.begin(), lastRoomSpots.end());
    spots.push_back(thirdSectionEntry);
    spots.push_back(teleporterOut);
    for (const Vector3& spot : spots) {
        EXPECT_TRUE(world.navigation().isOnNavMesh(slot, spot)) << spot.x << "," << spot.z;
        for (const G::CTriggerVolume* volume : {entry1, entry2, teleporter, lastRoom})
            EXPECT_FALSE(volume->mShape.overlapsBody(spot, kBody)) << spot.x << "," << spot.z;
    }
    // The teleporter out's destination lies beyond its circle, short of the
    // last room's entry.
    EXPECT_GT(std::hypot(thirdSectionEntry.x - teleporterOut.x, thirdSectionEntry.z - teleporterOut.z),
              kTeleporterRadius + kBody);
    for (const char* entry : {"Entry", "Entry_1", "Entry_2", "Entry_3", "Entry_4"})
        for (const Vector3& to : firstSection)
            EXPECT_EQ(met(at(level, std::string("Streets_Boss_Room_") + entry), to), "")
                << entry << " to " << to.x << "," << to.z;
    for (const Vector3& from : firstSection) {
        for (const Vector3& to : arena)
            EXPECT_EQ(met(from, to), "12A") << from.x << "," << from.z << " to " << to.x << "," << to.z;
        for (const Vector3& to : lastRoomSpots)
            EXPECT_EQ(met(from, to), "12AL") << from.x << "," << from.z << " to " << to.x << "," << to.z;
    }
    for (const Vector3& from : arena)
        for (const Vector3& to : lastRoomSpots) {
            EXPECT_EQ(met(from, to), "L") << from.x << "," << from.z << " to " << to.x << "," << to.z;
            EXPECT_LT(closestToTeleporterOut(from, to), kTeleporterRadius + kBody)
                << from.x << "," << from.z << " to " << to.x << "," << to.z;
        }
    for (const Vector3& to : lastRoomSpots)
        EXPECT_EQ(met(thirdSectionEntry, to), "L") << to.x << "," << to.z;
    for (const Vector3& from : lastRoomSpots)
        for (const Vector3& generator : thirdPhaseGenerators)
            EXPECT_NE(met(from, generator).rfind("no path", 0), std::string::npos)
                << from.x << "," << from.z << " to " << generator.x << "," << generator.z;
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

// The local session's start of a mode on the shipped data: the mode's own
// start applies the save and plans the chapter, which the session start
// keeps; local player 0 joins with the hero list's first hero, as the
// device's local player (slot 0, human and local flags, a player
// controller); a switch of mode then takes the player out of the level and
// the session on to the named mode.
TEST(ShippedLevels, TheLocalSessionStartJoinsLocalPlayerZeroAndFollowsSwitches)
{
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Solvane::GameStateRecord::instance()->resetRun();
    Kiv::Solvane::GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
    {
        Kiv::Solvane::LocalSessionStart start;
        start.startMode("*GameMode_Rogue_Sewers*");
        G::ActionQueue::flush();
        ASSERT_NE(world.session()->getLevel(), nullptr);
        EXPECT_EQ(Kiv::Solvane::GameStatics::chapterPlan().mRooms.size(), 6u);
        G::CActor* player = G::ActorHelpers::getLocalPlayerActor(0);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->mDefinitionId, hashFnv1a("*Zevrakin*"));
        const uint64_t flags = G::getWorldFlags(player);
        EXPECT_NE(flags & 0x40000u, 0u);
        EXPECT_NE(flags & G::kActorFlagLocalPlayer, 0u);
        EXPECT_NE(G::findChildOfType(player, Kiv::Solvane::CAuthoritativePlayerController::sTypeIndex), nullptr);
        auto* controller = static_cast<G::CClientPlayerController*>(
            G::findChildOfType(player, G::CClientPlayerController::sTypeIndex));
        ASSERT_NE(controller, nullptr) << "the visibility changes this player is told reach its presentation";
        // The player's input reaches the hero: the controller is attached to
        // it as slot 0, with the device the input map gives the slot (any
        // device while the slot has none).
        EXPECT_EQ(controller->mpActor.resolve(), player);
        EXPECT_EQ(controller->mPlayerSlot, 0u);
        const Kiv::Solvane::InputMap* input = Kiv::Solvane::InputMap::instance();
        const uint8_t device = input ? input->deviceOfSlot(0) : Kiv::Solvane::LocalPlayerSlots::kNoDevice;
        EXPECT_EQ(controller->mInputDevice,
                  device == Kiv::Solvane::LocalPlayerSlots::kNoDevice ? G::CClientPlayerController::kAnyDevice : device);
        EXPECT_EQ(controller->getMovementController()->mpActor.resolve(), player);
        // The level's presentation holds the play camera, which follows the
        // player, and the listener that hears from it.
        G::CCamera* camera = G::CCamera::first();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->parent(), nullptr);
        EXPECT_EQ(camera->parent()->parent(), world.session()->getLevel());
        EXPECT_EQ(camera->getFollowedActor(), player);
        EXPECT_NE(G::findChildOfType(camera->parent(), G::CAudioListener::sTypeIndex), nullptr);

        Kiv::Base::gGameEventBus.publish(G::ActionSwitchGameMode::kEventOnSwitchMode, "*GameMode_Rogue_Docks*");
        EXPECT_EQ(world.session()->mbSwitchPending, 1);
        EXPECT_EQ(world.session()->mModeName, "*GameMode_Rogue_Docks*");
        EXPECT_FALSE(G::ActorHelpers::hasLocalPlayerActor());
    }
    // Without the local session a local player's actor holds the level.
    world.session()->mbSwitchPending = 0;
    G::CActor* other = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    ASSERT_NE(other, nullptr);
    G::ActorHelpers::setLocalPlayerActor(other, 0, 0);
    Kiv::Base::gGameEventBus.publish(G::ActionSwitchGameMode::kEventOnSwitchMode, "*GameMode_Rogue_Streets*");
    EXPECT_EQ(world.session()->mbSwitchPending, 0);
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, G::ActorHelpers::kNoPlayerIndex);
}

// The run details list the heroes of a run the local session started, with
// no flag given by the test: local player 0's hero and a second local
// player who joined, each marked a human player actor by its set-up.
// A run boost the hero took in the run (its buff applied as a room's
// kind-1 reward applies it) is the one run modifier on the victory screen:
// the boosts it does not carry are not listed.
TEST(ShippedLevels, TheVictoryScreenListsTheRunBoostsTheHeroCarries)
{
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Solvane::GameStateRecord::instance()->resetRun();
    Kiv::Solvane::GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
    {
        Kiv::Solvane::LocalSessionStart start;
        start.startMode("*GameMode_Rogue_Sewers*");
        G::ActionQueue::flush();
        G::CActor* hero = G::ActorHelpers::getLocalPlayerActor(0);
        ASSERT_NE(hero, nullptr);
        G::ActionApplyBuff boost(hero, hero, hashFnv1a("Buff_Reward_Boost_002_BonusDamage"),
                                 hashFnv1a("*Reward_Boost_002*"), 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0);
        boost.execute(false);
        G::ActionQueue::flush();

        Kiv::Solvane::EndRunVictoryMC screen;
        screen.start();
        const Kiv::Solvane::EndRunPlayerRecord* record = screen.current();
        ASSERT_NE(record, nullptr);
        std::vector<std::string> listed;
        for (const Kiv::Solvane::RunDetailsModifierEntry& entry : record->mModifiers)
            listed.push_back(entry.mSymbol.c_str());
        EXPECT_EQ(listed, std::vector<std::string>{"Buff_Reward_Boost_002_BonusDamage"});
        screen.close();
    }
    G::ActorHelpers::clearLocalPlayers();
}

TEST(ShippedLevels, TheRunDetailsListTheHeroesTheLocalSessionJoined)
{
    ShippedWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Solvane::GameStateRecord::instance()->resetRun();
    Kiv::Solvane::GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
    {
        Kiv::Solvane::LocalSessionStart start;
        start.startMode("*GameMode_Rogue_Sewers*");
        G::ActionQueue::flush();
        G::CActor* first = G::ActorHelpers::getLocalPlayerActor(0);
        ASSERT_NE(first, nullptr);
        G::CActor* second = Kiv::Solvane::LocalSessionStart::joinLocalPlayer(hashFnv1a("*Praxton*"), 1,
                                                                             Kiv::Base::WString("Second"));
        ASSERT_NE(second, nullptr);
        G::ActionQueue::flush();
        for (G::CActor* hero : {first, second})
            EXPECT_NE(G::getWorldFlags(hero) & Kiv::Solvane::RunDetailsMC::kPlayerActorTag, 0u);

        Kiv::Solvane::RunDetailsMC screen;
        // As the in-game view opens it, for the second player's hero.
        screen.setup(true, second);
        ASSERT_EQ(screen.players().size(), 2u);
        const Kiv::Solvane::RunDetailsPlayer* current = screen.currentRecord();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->mPlayerName, "Second");
        EXPECT_EQ(current->mHeroIndex, Kiv::Solvane::RunDetailsPlayer::heroIndexOf(hashFnv1a("*Praxton*")));
        // Both heroes, in the world's order: local player 0's Zevrakin and
        // the second player's Praxton.
        std::vector<uint32_t> heroes;
        for (const Kiv::Solvane::RunDetailsPlayer& record : screen.players())
            heroes.push_back(record.mHeroIndex);
        std::sort(heroes.begin(), heroes.end());
        std::vector<uint32_t> expected = {Kiv::Solvane::RunDetailsPlayer::heroIndexOf(hashFnv1a("*Zevrakin*")),
                                          Kiv::Solvane::RunDetailsPlayer::heroIndexOf(hashFnv1a("*Praxton*"))};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(heroes, expected);
    }
    G::ActorHelpers::clearLocalPlayers();
}
