// What each role's start-up installs: the same type table everywhere, the
// damage and heal pipelines, the role flags, the facing update where the
// role presents, the schema, the archetypes and the blocks a session of the
// role may create.
#include "Client/App/RoleStartup.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Models/HeroList.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/Visibility.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivBase/World/DefinitionPools.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Kiv::Solvane::GameRole;
using Kiv::Solvane::GameBlockKind;
namespace G = Kiv::Gameplay;

// Blocks of the game's table a session can create, by kind (timeline
// elements, buff blocks, level-logic blocks, shot blocks).
using Counts = std::array<uint32_t, 4>;

bool creates(GameBlockKind kind, uint32_t key)
{
    switch (kind) {
    case GameBlockKind::kTimelineElement:
        if (G::TimelineElement* element = G::createTimelineElement(key, nullptr)) {
            element->~TimelineElement();
            return true;
        }
        return false;
    case GameBlockKind::kBuffBlock:
        return G::createBuildingBlocks(key, nullptr).mCount > 0;
    case GameBlockKind::kLevelLogicBlock:
        if (G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(key, "", nullptr)) {
            block->~LevelLogicBlock();
            return true;
        }
        return false;
    case GameBlockKind::kShotBlock:
        if (G::ShotBlock* block = G::ShotBlockRegistry::create(key, "", nullptr)) {
            block->~ShotBlock();
            return true;
        }
        return false;
    }
    return false;
}

Counts creatableGameBlocks()
{
    Counts counts{};
    for (const Kiv::Solvane::GameBlockRow& row : Kiv::Solvane::gameBlockTable())
        if (creates(row.mKind, row.mKey))
            ++counts[static_cast<size_t>(row.mKind)];
    return counts;
}

std::vector<uint32_t> typeHashes()
{
    std::vector<uint32_t> hashes;
    const G::ComponentTypeTable table = G::getComponentTypes();
    for (uint32_t i = 0; i < table.mCount; ++i)
        hashes.push_back(table.mpTypes[i].mNameHash);
    return hashes;
}

struct RoleCase {
    GameRole mRole;
    bool mbServer;
    bool mbClient;
    bool mbPresents;
    bool mbArchetypeExtensions;
    // The game's blocks: 211 in the table of a local session (the movement
    // lock "BB_LockMovement" is the client's); an online client takes the
    // option and shared sets.
    Counts mGameBlocks;
};

const RoleCase kRoles[] = {
    {GameRole::kHost, true, true, true, true, {51, 63, 79, 18}},
    {GameRole::kServer, true, false, false, true, {51, 63, 79, 18}},
    {GameRole::kClient, false, true, true, false, {30, 25, 32, 9}},
};

class RoleStartup : public ::testing::TestWithParam<RoleCase> {
protected:
    void SetUp() override { G::ScratchArena::open(&mScope, &mArena); }
    void TearDown() override
    {
        G::ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16384};
    G::ScratchArena mScope{};
};

TEST_P(RoleStartup, InstallsWhatTheRoleNeeds)
{
    const RoleCase& role = GetParam();
    std::vector<uint32_t> hostTypes;
    {
        Kiv::Testing::RoleWorld host(GameRole::kHost, {.mbSession = false});
        hostTypes = typeHashes();
    }
    {
        Kiv::Testing::RoleWorld world(role.mRole);
        ASSERT_TRUE(world.ready());
        // Roles and services.
        EXPECT_EQ(G::isServer(), role.mbServer);
        EXPECT_EQ(G::isClient(), role.mbClient);
        EXPECT_TRUE(G::hasPipeline(G::DamagePipeline::kDamageKind));
        EXPECT_TRUE(G::hasPipeline(G::DamagePipeline::kHealKind));
        EXPECT_EQ(G::CFacingOverride::getActorFacingUpdate() != nullptr, role.mbPresents);
        EXPECT_EQ(G::getVisibilityTest() != nullptr, role.mbPresents);

        // One type table for every role, presentation types included.
        EXPECT_EQ(typeHashes(), hostTypes);
        for (const char* name : {"CParticleFX", "CClientPlayerController", "CGameSession", "CActor"}) {
            bool found = false;
            for (uint32_t hash : hostTypes)
                found = found || hash == Kiv::Base::hashFnv1a(name);
            EXPECT_TRUE(found) << name;
        }

        // The session: schema, archetypes, blocks.
        ASSERT_NE(G::AttributeSchema::get(), nullptr);
        EXPECT_NE(G::AttributeSchema::get()->findLayout(Kiv::Solvane::kDefaultAttributeSchemaName), nullptr);
        const G::ArchetypeRegistry* archetypes = G::getArchetypeRegistry();
        ASSERT_NE(archetypes, nullptr);
        EXPECT_NE(archetypes->findFactory(G::StandardActorArchetype), nullptr);
        EXPECT_NE(archetypes->findFactory(Kiv::Solvane::Archetype::kPlayerHero), nullptr);
        // The hero's extension where the role holds the authority, then the
        // client's presentation where it presents.
        EXPECT_EQ(archetypes->decoratorCount(Kiv::Solvane::Archetype::kPlayerHero),
                  (role.mbArchetypeExtensions ? 1u : 0u) + (role.mbPresents ? 1u : 0u));
        EXPECT_EQ(creatableGameBlocks(), role.mGameBlocks);
        // The client's own blocks and elements, in every role.
        EXPECT_TRUE(creates(GameBlockKind::kBuffBlock, Kiv::Base::hashFnv1a("BB_PlayPfx")));
        EXPECT_TRUE(creates(GameBlockKind::kBuffBlock, 0x43b7c084));  // "BB_DisableAbility"
        EXPECT_TRUE(creates(GameBlockKind::kBuffBlock, 0x9ed362b0));  // "BB_RequestRoomRewards"
        EXPECT_TRUE(creates(GameBlockKind::kTimelineElement, 0xeec79cd5)); // "AB_ApplyClientOnlyBuff"
    }
    // Everything undone.
    EXPECT_FALSE(G::isServer());
    EXPECT_FALSE(G::isClient());
    EXPECT_FALSE(G::hasPipeline(G::DamagePipeline::kDamageKind));
    EXPECT_EQ(G::CFacingOverride::getActorFacingUpdate(), nullptr);
    EXPECT_EQ(G::getVisibilityTest(), nullptr);
    EXPECT_EQ(G::AttributeSchema::get(), nullptr);
    EXPECT_EQ(G::LevelLogicBlockRegistry::entryCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachRole, RoleStartup, ::testing::ValuesIn(kRoles),
                         [](const ::testing::TestParamInfo<RoleCase>& info) {
                             return std::string(Kiv::Solvane::roleName(info.param.mRole));
                         });

TEST(RoleWorld, LoadsTheFixturesDefinitionBlobIntoTheFirstPool)
{
    Kiv::Testing::TestActor probe;
    probe.name = "BlobProbe";
    struct Case {
        const char* mpWhat;
        std::string mBlob;
        bool mbReady;
    } cases[] = {
        {"an actor blob", Kiv::Testing::actorDefinitionBlob({probe}), true},
        {"bytes that are no blob", "no definitions here", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        Kiv::Testing::RoleWorldOptions options;
        options.mDefinitionBytes = 1u << 20;
        options.mDefinitionBlob = c.mBlob;
        Kiv::Testing::RoleWorld world(GameRole::kHost, options);
        EXPECT_EQ(world.ready(), c.mbReady);
        EXPECT_EQ(log.contains("RoleWorld: the definition blob"), !c.mbReady);
        if (!c.mbReady)
            continue;
        // The session's archetypes find the loaded definition.
        const G::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a("BlobProbe")};
        G::ArchetypeRegistry* archetypes = G::getArchetypeRegistry();
        ASSERT_NE(archetypes, nullptr);
        EXPECT_NE(archetypes->spawn(G::StandardActorArchetype, &params, nullptr), nullptr);
    }
}

// Capacity callbacks of a fixture: one that only sets a capacity, one that
// registers the game's types itself and one that registers only the game's
// own common types (the engine's, the actor's among them, left out).
void actorCapacity(G::ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), 64);
}

void actorCapacityThenGameTypes(G::ComponentRegistry& registry)
{
    actorCapacity(registry);
    Kiv::Solvane::registerComponentTypes(registry);
}

void commonTypesOnly(G::ComponentRegistry& registry) { Kiv::Solvane::registerCommonComponentTypes(registry); }

TEST(RoleWorld, IsNotReadyWhenTheFixturesRegistrationLeavesOutTheGamesTypes)
{
    struct Case {
        const char* mpWhat;
        void (*mpCapacities)(G::ComponentRegistry&);
        bool mbReady;
    } cases[] = {
        {"capacities only", &actorCapacity, true},
        {"capacities, then the game's types", &actorCapacityThenGameTypes, true},
        {"the common types alone", &commonTypesOnly, false},
    };
    // A world of the game's types first: the actor type's index is then
    // left from it, not unset.
    { Kiv::Testing::RoleWorld first(GameRole::kHost, {.mbSession = false}); }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        Kiv::Testing::RoleWorld world(GameRole::kHost, {.mpCapacities = c.mpCapacities, .mbSession = false});
        EXPECT_EQ(world.ready(), c.mbReady);
        EXPECT_EQ(log.contains("left out the game's component types"), !c.mbReady);
    }
}

} // namespace

// A world on the game's own data finds its records by name, as the program
// does once its data folder is mounted.
TEST(RoleStartup, AWorldOnTheShippedDataFindsItsRecords)
{
    Kiv::Testing::LogCapture log;
    Kiv::Testing::RoleWorldOptions options;
    options.mbShippedData = true;
    Kiv::Testing::RoleWorld world(GameRole::kHost, options);
    ASSERT_TRUE(world.ready());
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    ASSERT_NE(pools, nullptr);
    for (const char* name : {"*GameMode_Rogue_Sewers*", "*GameMode_Rogue_ChapterLoader*"})
        EXPECT_NE(pools->find(0, Kiv::Base::hashFnv1a(name), nullptr), nullptr) << name;
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}

// The shipped hero list: every hero a drop-in bot may be, found by name and
// by the symbol of its id, each a hero's actor name; a random pick draws
// one of them.
TEST(RoleStartup, TheShippedHeroListNamesTheHeroesABotMayBe)
{
    Kiv::Testing::RoleWorldOptions options;
    options.mbShippedData = true;
    Kiv::Testing::RoleWorld world(GameRole::kHost, options);
    ASSERT_TRUE(world.ready());
    using Kiv::Solvane::HeroList;
    const char* const heroes[] = {"*Zevrakin*",  "*Praxton*",        "*Jexamunde*",
                                  "*Yuskavarin*", "*Kettlejaw_Hero*", "*UlveyDorsk_Hero*"};
    for (const char* name : heroes) {
        SCOPED_TRACE(name);
        const void* hero = HeroList::findByName(name);
        ASSERT_NE(hero, nullptr);
        const uint32_t symbol = Kiv::Base::hashFnv1a(name);
        EXPECT_EQ(HeroList::findBySymbol(&symbol), hero);
        EXPECT_NE(static_cast<const uint8_t*>(hero)[HeroList::kPickableOffset], 0);
    }
    for (int draw = 0; draw < 12; ++draw) {
        const void* picked = HeroList::pickRandom();
        ASSERT_NE(picked, nullptr);
        EXPECT_NE(std::find_if(std::begin(heroes), std::end(heroes),
                               [picked](const char* name) { return HeroList::findByName(name) == picked; }),
                  std::end(heroes));
    }
}
