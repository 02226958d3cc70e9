// The world as the game starts it: the game's pool capacities are set
// before the engine's types register, the engine's types follow in their
// order, and the game's own types come after them.
#include "Client/App/RoleStartup.h"
#include "Client/App/SolvaneClientMain.h"
#include "Client/Components/ClientComponentRegistry.h"
#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldSetup.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using Kiv::Solvane::ComponentCapacities;
using Kiv::Solvane::SolvaneClientMain;

namespace {

// The engine's 45 types in their order, with their own default capacities.
struct EngineType {
    const char* mpName;
    // The capacity expected when the game sets none of its own.
    uint32_t mDefault;
};
// The position in this array is the expected registration order, which the order check below walks
// through. A new row therefore belongs at its registration place, not at the end.
const EngineType kEngineOrder[] = {
    {"CAbility", 1536},
    {"CAbilityCharge", 1536},
    {"CAbilitySet", 256},
    {"CActor", 256},
    {"CActorSet", 1024},
    {"CAimHandler", 64},
    {"CAttributeSet", 256},
    {"CAutoNav", 256},
    {"CBlockerZone", 32},
    {"CBuff", 1024},
    {"CBuffSet", 256},
    {"CBehaviorTreeController", 256},
    {"CCombatable", 256},
    {"CFacingOverride", 512},
    {"CGameSession", 1},
    {"CGenericTrigger", 128},
    {"CLevel", 1},
    {"CLevelLogic", 512},
    {"CLevelLogicDelegate", 256},
    {"CLevelLogicTriggerVolume", 256},
    {"CLevelSynchronizationHelper", 1},
    {"CLocatorSet", 64},
    {"CMovementControllerAuthoritative", 256},
    {"CMovementControllerPredictive", 256},
    {"CPredictiveMovement", 256},
    {"CNavMesh", 32},
    {"CNavAgent", 256},
    {"COwner", 128},
    {"CPhysicsSimActor", 256},
    {"CPhysicsSimShot", 512},
    {"CQueuedAbility", 256},
    {"CResponder", 256},
    {"CResponseManager", 1},
    {"CRigidBody", 1024},
    {"CScriptMemory", 2057},
    {"CShot", 640},
    {"CShotCollisionVolume", 256},
    {"CSyncedState", 64},
    {"CTeam", 8},
    {"CTimer", 4096},
    {"CTriggerVolume", 512},
    {"CUpdateDelegate", 256},
    {"CVisibility", 256},
    {"CVisibilityTempReveal", 2048},
    {"CVisibilityVolume", 256},
};
// The array takes its size from its rows, so a row lost or added by mistake stops the build here.
static_assert(std::size(kEngineOrder) == 45);

// The engine's 23 client types, which follow its simulation types.
const char* const kEngineClientOrder[] = {
    "CActorRep",      "CAnimation",      "CAnimController", "CAnimSet",   "CAnimGraph", "CAudioListener",
    "CBuffCounterPlaque", "CClientVisibility", "CCamera",   "CCamera3D",  "CCameraOverride", "CFogOfWarRep",
    "CGlare",         "CLevelRep",       "CLight",          "CParticleFX", "CPlaque",   "CMesh",
    "CShotRep",       "CSound2D",        "CSound3D",        "CTextOverlayPlaqueAttachment", "CWeather",
};
// The spacing check between CActorRep and CWeather relies on this count.
static_assert(std::size(kEngineClientOrder) == 23);

// The types left at the engine's default.
bool keepsDefault(const std::string& name)
{
    // For these four capacityOf has to return 0, and for the other 41 engine types a nonzero
    // value. The capacity test checks both directions.
    return name == "CBlockerZone" || name == "CLevelSynchronizationHelper" || name == "CPredictiveMovement" ||
           name == "CRigidBody";
}

// The host's world with the application's block and pool sizes (both
// reserved sizes are the same: RoleWorld passes one for both).
static_assert(SolvaneClientMain::kWorldReservedBytes == SolvaneClientMain::kDefinitionPoolBytes);

Kiv::Testing::RoleWorldOptions applicationSizes()
{
    Kiv::Testing::RoleWorldOptions options;
    options.mBlockBytes = SolvaneClientMain::kWorldBlockSize;
    options.mDefinitionBytes = SolvaneClientMain::kDefinitionPoolBytes;
    return options;
}

// Each test gets its own host world, built as a member before SetUp runs. Tests assert mbReady
// first, because the type table means nothing if the world did not come up.
class StartupOrder : public ::testing::Test {
protected:
    // The table is looked at only once the world reports ready. An empty table counts as not
    // ready, so the loops in the tests cannot pass by having nothing to visit.
    void SetUp() override { mbReady = mWorld.ready() && Kiv::Gameplay::getComponentTypes().mCount > 0; }

    Kiv::Testing::RoleWorld mWorld{Kiv::Solvane::GameRole::kHost, applicationSizes()};
    bool mbReady = false;
};

} // namespace

TEST_F(StartupOrder, EngineTypesRegisterInOrderWithTheGamesCapacities)
{
    ASSERT_TRUE(mbReady);
    // The type table carries name hashes and no names, so the expected rows are looked up by the
    // same FNV-1a hash.
    std::map<uint32_t, const EngineType*> engine;
    for (const EngineType& type : kEngineOrder)
        engine[Kiv::Base::hashFnv1a(type.mpName)] = &type;

    const Kiv::Gameplay::ComponentTypeTable table = Kiv::Gameplay::getComponentTypes();
    std::vector<std::string> seen;
    uint32_t lastEngine = 0; // the game's types all follow the engine's
    for (uint32_t i = 0; i < table.mCount; ++i) {
        const auto found = engine.find(table.mpTypes[i].mNameHash);
        if (found == engine.end())
            continue;
        const std::string name = found->second->mpName;
        SCOPED_TRACE(name);
        seen.push_back(name);
        lastEngine = i;
        // 0 means that the game has no setting. CAbility gets 2304 in place of the engine's 1536,
        // while CRigidBody returns 0 and stays at 1024.
        const uint32_t game = ComponentCapacities::capacityOf(name.c_str());
        // Compares two yes/no answers, so it fails both for a type that lost its setting and for a
        // default type that gained one.
        EXPECT_EQ(game == 0, keepsDefault(name));
        EXPECT_EQ(table.mpTypes[i].capacity(), game ? game : found->second->mDefault);
    }
    // Engine types at indices 0 to 44 give 44 + 1 = 45 seen. A game type among them would raise
    // lastEngine without adding to seen: one at index 10 gives 46 against 45.
    EXPECT_EQ(lastEngine + 1, seen.size()) << "the engine's types come first";

    // Every engine type that is registered keeps the engine's relative order.
    size_t next = 0;
    // The cursor only moves forward. If CActor came before CAbilitySet, it would stand past
    // CAbilitySet's row when that name is looked for, run to the end and fail the assert. A type
    // registered twice fails in the same way.
    for (const std::string& name : seen) {
        while (next < std::size(kEngineOrder) && name != kEngineOrder[next].mpName)
            ++next;
        ASSERT_LT(next, std::size(kEngineOrder)) << name << " is out of order";
        ++next;
    }
    // The walk above accepts gaps; this count rules them out.
    EXPECT_EQ(seen.size(), std::size(kEngineOrder));
}

TEST_F(StartupOrder, EngineClientTypesComeBetweenTheEnginesAndTheGames)
{
    ASSERT_TRUE(mbReady);
    const Kiv::Gameplay::ComponentTypeTable table = Kiv::Gameplay::getComponentTypes();
    std::map<std::string, uint32_t> position;
    for (uint32_t i = 0; i < table.mCount; ++i) {
        // Landmarks at the seams: the last engine simulation type, the first and last engine
        // client types, the first game type, and two later game types.
        for (const char* name : {"CVisibilityVolume", "CActorRep", "CWeather", "CActorDelegate",
                                 "CSolvaneResponseManagerDelegate", "CActorRepDeathSinker"}) {
            if (table.mpTypes[i].mNameHash == Kiv::Base::hashFnv1a(name))
                position[name] = i;
        }
    }
    // Must come before the reads below, because operator[] on the map would insert a missing name
    // with position 0.
    ASSERT_EQ(position.size(), 6u);
    EXPECT_EQ(position["CActorRep"], position["CVisibilityVolume"] + 1);
    // There are 23 client types, so the last stands 22 places after the first. With the simulation
    // types at 0 to 44, CActorRep is at 45, CWeather at 67 and CActorDelegate at 68.
    EXPECT_EQ(position["CWeather"], position["CActorRep"] + 22);
    EXPECT_EQ(position["CActorDelegate"], position["CWeather"] + 1);
    // Only the order is checked from here on, so other game types may stand between these.
    EXPECT_LT(position["CWeather"], position["CSolvaneResponseManagerDelegate"]);
    EXPECT_LT(position["CSolvaneResponseManagerDelegate"], position["CActorRepDeathSinker"]);
}

// Reads the static capacity table alone and needs no world. A type without a setting and a null
// name both give 0.
TEST(ComponentCapacitiesTable, FirstSettingWinsAndTableIsComplete)
{
    EXPECT_EQ(ComponentCapacities::capacityOf("CAbility"), 2304u);
    EXPECT_EQ(ComponentCapacities::capacityOf("CScriptMemory"), 2569u);
    EXPECT_EQ(ComponentCapacities::capacityOf("CAimHandler"), 4u);
    EXPECT_EQ(ComponentCapacities::capacityOf("CRigidBody"), 0u);
    EXPECT_EQ(ComponentCapacities::capacityOf(nullptr), 0u);
    // The engine's entries fill the first kEngineCount places and the game's follow up to kCount.
    // The table has its own order: it starts with CAbilitySet, whereas CAbility registers first.
    EXPECT_STREQ(ComponentCapacities::entries()[0].mpName, "CAbilitySet");
    EXPECT_STREQ(ComponentCapacities::entries()[ComponentCapacities::kEngineCount - 1].mpName, "CVisibilityVolume");
    EXPECT_STREQ(ComponentCapacities::entries()[ComponentCapacities::kCount - 1].mpName, "CTransformation");
    EXPECT_EQ(ComponentCapacities::capacityOf("CActorDelegate"), 384u);
}

// The type table as the game's world has it, from the first engine type to
// the last of the game's client types: {index, name, FNV-1a key, capacity,
// world slots, hooked phases, batch phases, message ids}, against the golden
// listing.
TEST_F(StartupOrder, TheTypeTableMatchesTheGoldenListing)
{
    ASSERT_TRUE(mbReady);
    // Serves only to print readable names. A type found in none of the four sources still gets its
    // line, with "?" as its name.
    std::map<uint32_t, const char*> names;
    for (const EngineType& type : kEngineOrder)
        names[Kiv::Base::hashFnv1a(type.mpName)] = type.mpName;
    for (const char* name : kEngineClientOrder)
        names[Kiv::Base::hashFnv1a(name)] = name;
    uint32_t gameCount = 0;
    const Kiv::Solvane::CommonComponentRow* rows = Kiv::Solvane::commonComponentRows(gameCount);
    for (uint32_t i = 0; i < gameCount; ++i)
        names[Kiv::Base::hashFnv1a(rows[i].mpName)] = rows[i].mpName;
    uint32_t clientCount = 0;
    // These rows are added with emplace, which leaves an existing key alone, where operator[]
    // above would replace the name.
    const Kiv::Solvane::ClientComponentRow* clientRows = Kiv::Solvane::clientComponentRows(clientCount);
    // The game's buff counter shares the engine's name and key.
    for (uint32_t i = 0; i < clientCount; ++i)
        names.emplace(Kiv::Base::hashFnv1a(clientRows[i].mpName), clientRows[i].mpName);

    const Kiv::Gameplay::ComponentTypeTable table = Kiv::Gameplay::getComponentTypes();
    std::string listing;
    for (uint32_t i = 0; i < table.mCount; ++i) {
        const Kiv::Gameplay::ComponentType& type = table.mpTypes[i];
        const auto known = names.find(type.mNameHash);
        const char* name = known == names.end() ? nullptr : known->second;
        // With a name of up to 38 characters and an index of up to three digits the fixed part
        // takes 69 characters. The buffer is used again below for the message ids, one at a time.
        char line[160];
        // "slots" and its dash are both five characters wide, which keeps the columns after them
        // aligned.
        std::snprintf(line, sizeof line, "%3u %-38s %08x %5u %s hooks", i, name ? name : "?", type.mNameHash,
                      type.capacity(), type.hasWorldTables() ? "slots" : "-    ");
        listing += line;
        // Lists the numbers of the phases that have a handler. A type with handlers in phases 0
        // and 3 and no batch handlers reads "hooks 0 3 batch messages".
        for (uint32_t phase = 0; phase < Kiv::Gameplay::kPhaseCount; ++phase)
            if (type.mInstanceHandlers[phase])
                listing += " " + std::to_string(phase);
        listing += " batch";
        for (uint32_t phase = 0; phase < Kiv::Gameplay::kPhaseCount; ++phase)
            if (type.mBatchHandlers[phase])
                listing += " " + std::to_string(phase);
        listing += " messages";
        // The ids are printed in the order the type holds them, so reordering handlers changes the
        // listing even when the set is the same.
        for (uint32_t m = 0; m < type.mMessageHandlerCount; ++m) {
            std::snprintf(line, sizeof line, " %08x", type.mMessageHandlers[m].mHash);
            listing += line;
        }
        // Every line ends with a newline, the last one too, so the golden file has to end with
        // one.
        listing += "\n";
    }
    const std::string path = Kiv::Testing::sourcePath("Client/App/Tests/Golden/component_types.txt");
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The texts have to match exactly, spaces included. On a mismatch the whole current listing is
    // printed, which shows what the golden file would have to hold after an intended change of
    // types, capacities or handlers.
    EXPECT_EQ(listing, golden) << "listing:\n" << listing;
}
