// The arena's enemies hold the two abilities the arena queues on them by
// name: the backup teleport that an expired countdown queues on an enemy
// nobody damaged, and the ejection its hit reaction queues when a blocker
// rises over it. A queued ability the actor's ability set lacks is dropped
// without a word, so each record of the table must list both, and the
// table must hold every actor the arena's encounters spawn under the
// countdown's control buff.
#include "Common/Behaviors/LevelLogic/ArenaChallengeSteps.h"
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_City.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_Sewer.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_Zorva.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaCore.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaWaveSets.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Tests/EncounterWorld.h"
#include "Common/Tests/MinibossDump.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The two abilities, and the actors of every family the arena spawns.
constexpr const char* kQueued[] = {ArenaCore::BackupTeleport::kAbility, "Standard_BlockerEjection"};
constexpr const char* kArenaEnemies[] = {
    "*FeralRat*", "*RabidRat*", "*Miniboss_RabidRat*",
    "*ThornSoldier_Sword*", "*ThornSoldier_Spear*", "*ThornSoldier_Shuriken*", "*ThornSoldier_Daggers*",
    "*Miniboss_ThornSoldier_Sword*", "*Miniboss_ThornSoldier_Spear*", "*Miniboss_ThornSoldier_Daggers*",
    "*SuperSoldier_Enforcer*", "*SuperSoldier_Vanguard*", "*SuperSoldier_Mark2*",
    "*Miniboss_SuperSoldier_Enforcer*", "*Miniboss_SuperSoldier_Mark2*",
    "*Nibbots*", "*Nibbots_LightSupport*", "*Nibbots_HeavySupport*", "*Nibbots_RiotGuard*", "*Nibbots_Suppressor*",
    "*Nibbots_Pulser*", "*Nibbots_MiniMine*", "*Nibbots_MegaMine*", "*Nibbots_Slicer*", "*Miniboss_Nibbots*",
    "*GrimVelk_Axe*", "*GrimVelk_Crossbow*", "*GrimVelk_Mace*", "*GrimVelk_Polearm*",
    "*Miniboss_GrimVelk_Axe*", "*Miniboss_GrimVelk_Crossbow*", "*Miniboss_GrimVelk_Mace*",
    "*Miniboss_GrimVelk_Polearm*", "*Miniboss_Hruvald*",
    "*AstralWraith*", "*Miniboss_AstralWraith*",
    "*Ruzz*",
};

// The record's entry that plays the ability, by its name or its key.
const G::AbilityDefinition* entryFor(const ActorDefinition& definition, const char* ability)
{
    for (uint32_t i = 0; i < definition.abilityCount(); ++i) {
        const G::AbilityDefinition* entry = definition.ability(i);
        const bool named = entry->mpName && std::string(entry->mpName) == ability;
        const bool keyed = entry->mpDefaultKeyName && std::string(entry->mpDefaultKeyName) == ability;
        if (named || keyed)
            return entry;
    }
    return nullptr;
}

// The actor symbol of every "LB_SpawnActor" line of a dump whose own list
// applies the countdown's control buff after it.
void collectControlledSpawns(const std::string& dump, std::set<uint32_t>& actors)
{
    char control[16];
    std::snprintf(control, sizeof control, "0x%08x", hashFnv1a(ArenaCore::BackupTeleport::kControl));
    const std::string applied = std::string("LB_ApplyBuff ") + control;
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const auto indentOf = [](const std::string& line) { return line.find_first_not_of(' '); };
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t at = lines[i].find("LB_SpawnActor ");
        const size_t symbol = lines[i].find(" actor 0x");
        if (at == std::string::npos || symbol == std::string::npos)
            continue;
        const size_t indent = indentOf(lines[i]);
        for (size_t j = i + 1; j < lines.size() && indentOf(lines[j]) >= indent; ++j) {
            if (indentOf(lines[j]) == indent && lines[j].find(applied) == indent) {
                actors.insert(static_cast<uint32_t>(std::stoul(lines[i].substr(symbol + 7, 10), nullptr, 16)));
                break;
            }
        }
    }
}

// Every linked definition of the arena's encounter units, built once on a
// level of the shipped data.
std::set<uint32_t> spawnedUnderControl()
{
    std::set<uint32_t> actors;
    Testing::EncounterWorld world(12, 7, GameRole::kHost, true);
    if (!world.ready())
        return actors;
    Testing::MinibossRecorder recorder;
    const std::span<const G::DefinitionListNode> units[] = {ArenaWaveSets::links(), ArenaChallenges::Zorva::links(),
                                                            ArenaChallenges::City::links(),
                                                            ArenaChallenges::Sewer::links()};
    for (const auto& unit : units)
        for (const G::DefinitionListNode& node : unit)
            if (node.mpBuild)
                collectControlledSpawns(Testing::buildAndDump(world, node.mpBuild), actors);
    return actors;
}

// The actor each profile the stages and wave sets name spawns, with the
// three picks of a random key.
std::set<uint32_t> namedByProfiles()
{
    std::set<uint32_t> actors;
    Testing::EncounterWorld world(12, 7, GameRole::kHost, true);
    if (!world.ready())
        return actors;
    std::vector<uint32_t> profiles(ArenaWaveSets::namedProfiles().begin(), ArenaWaveSets::namedProfiles().end());
    profiles.insert(profiles.end(), ArenaChallenges::kStageProfiles,
                    ArenaChallenges::kStageProfiles + ArenaChallenges::kStageProfileCount);
    profiles.push_back(ArenaWaveSets::kWraithBossProfile);
    for (const uint32_t profile : profiles)
        for (int draw = 0; draw < 3; ++draw)
            if (const char* name = ArenaEncounter::profileActorName(ArenaEncounter::resolveRandomKey(profile, draw)))
                actors.insert(hashFnv1a(name));
    return actors;
}

std::set<uint32_t> tableHashes()
{
    std::set<uint32_t> table;
    for (const char* enemy : kArenaEnemies)
        table.insert(hashFnv1a(enemy));
    return table;
}

TEST(ArenaEnemyAbilities, TheTableHoldsEveryActorTheArenaSpawnsUnderTheCountdown)
{
    const std::set<uint32_t> table = tableHashes();
    const std::set<uint32_t> spawned = spawnedUnderControl();
    const std::set<uint32_t> named = namedByProfiles();
    // Every family's stages and sets build their spawns.
    EXPECT_GE(spawned.size(), 30u);
    for (const uint32_t actor : spawned)
        EXPECT_TRUE(table.count(actor)) << Testing::hex(actor) << " spawns with the countdown but is not in the table";
    for (const uint32_t actor : named)
        EXPECT_TRUE(table.count(actor)) << Testing::hex(actor) << " is named by a profile but is not in the table";
    // And nothing stale: each entry is spawned or named.
    for (const char* enemy : kArenaEnemies)
        EXPECT_TRUE(spawned.count(hashFnv1a(enemy)) || named.count(hashFnv1a(enemy))) << enemy;
}

class ArenaEnemyRecords : public ::testing::Test {
protected:
    ArenaEnemyRecords() : mWorld(GameRole::kHost, options()) {}

    static Kiv::Testing::RoleWorldOptions options()
    {
        Kiv::Testing::RoleWorldOptions options = Testing::testWorldOptions(&Testing::setTestCapacities);
        options.mbShippedData = true;
        return options;
    }

    // Spawned and brought into the world as the arena's spawn block brings
    // an enemy in.
    static G::CActor* spawnIntoWorld(const char* name)
    {
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        const G::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hashFnv1a(name)};
        G::CActor* actor =
            registry ? G::componentAs<G::CActor>(registry->spawn(Archetype::kAIActor, &params, nullptr)) : nullptr;
        if (actor)
            G::ActionActorSpawn(G::ActorReference(actor), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                                G::ActionActorSpawn::kSpawnFlagRevive)
                .execute(false);
        G::ActionQueue::flush();
        return actor;
    }

    Kiv::Testing::RoleWorld mWorld;
};

// Each record lists both abilities with a charge, and an actor spawned from
// it holds each one, built (a timeline of its own).
TEST_F(ArenaEnemyRecords, EveryArenaEnemyHoldsTheTeleportAndTheEjection)
{
    ASSERT_TRUE(mWorld.ready());
    for (const char* enemy : kArenaEnemies) {
        SCOPED_TRACE(enemy);
        const ActorDefinition definition = ArchetypeParts::findActorDefinition(hashFnv1a(enemy));
        ASSERT_TRUE(definition.isValid()) << "no actor record";
        G::CActor* actor = spawnIntoWorld(enemy);
        ASSERT_NE(actor, nullptr);
        auto* abilities = G::findChild<G::CAbilitySet>(actor);
        ASSERT_NE(abilities, nullptr);
        for (const char* ability : kQueued) {
            SCOPED_TRACE(ability);
            const G::AbilityDefinition* entry = entryFor(definition, ability);
            ASSERT_NE(entry, nullptr) << "the record lists no entry that plays it";
            EXPECT_GT(entry->mCharge.mMaxCharges, 0.0f) << entry->mpName << " could never be played";
            EXPECT_GT(entry->mCharge.mRefillCooldown, 0.0f) << entry->mpName << " would play only once";
            G::CAbility* held = abilities->findAbility(hashFnv1a(ability));
            ASSERT_NE(held, nullptr) << "the spawned actor lacks it";
            EXPECT_NE(held->mTimeline.mpFirst, nullptr) << "its timeline built nothing";
        }
    }
}

} // namespace
} // namespace Kiv::Solvane
