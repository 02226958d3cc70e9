// The arena's enemies hold the two abilities the arena queues on them by
// name: the backup teleport that an expired countdown queues on an enemy
// nobody damaged, and the ejection its hit reaction queues when a blocker
// rises over it. A queued ability the actor's ability set lacks is dropped
// without a word, so each record of the table must list both, and the
// table must hold every actor the arena's encounters spawn under the
// countdown's control buff. A blocking zone raised over an arena enemy
// ejects it when its hit reaction is of the standard family; the heavy
// family's (the mini-bosses') never answers the zone.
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
#include "Common/Tests/WorldFrames.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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
    static G::CActor* spawnIntoWorld(const char* name, const Kiv::Math::Vector3& at = {0.0f, 0.0f, 0.0f},
                                     const Kiv::Math::Vector3& facing = {0.0f, 0.0f, 1.0f})
    {
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        const G::ActorSpawnParams params{at, facing, hashFnv1a(name)};
        G::CActor* actor =
            registry ? G::componentAs<G::CActor>(registry->spawn(Archetype::kAIActor, &params, nullptr)) : nullptr;
        if (actor)
            G::ActionActorSpawn(G::ActorReference(actor), at, facing, G::ActionActorSpawn::kSpawnFlagRevive)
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

// The abilities that start, by actor.
struct Started {
    Started() { Kiv::Base::gGameEventBus.subscribe(this, G::CAbility::kEventOnAbilityActivate, &onStart); }
    ~Started() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    static void onStart(void* self, G::CActor* actor, G::CAbility* ability)
    {
        if (actor && ability)
            static_cast<Started*>(self)->mStarts.push_back({actor, ability->getId()});
    }
    bool started(const G::CActor* actor, const char* ability) const
    {
        for (const auto& [who, id] : mStarts)
            if (who == actor && id == hashFnv1a(ability))
                return true;
        return false;
    }
    std::vector<std::pair<const G::CActor*, uint32_t>> mStarts;
};

using Testing::runFrames;

// Whether the actor carries a hit reaction of the standard family.
bool answersTheZone(G::CActor* actor)
{
    const auto* set = G::findChild<G::CBuffSet>(actor);
    for (const G::CBuff* buff = set ? set->mpFirst : nullptr; buff; buff = buff->mpNext)
        if (buff->getName() && std::strncmp(buff->getName(), "Buff_Standard_HitReaction", 25) == 0)
            return true;
    return false;
}

// Each enemy stands 2 units in front of a training dummy that raises a
// blocking zone (its ejection reaching 2.3 behind the dummy's facing): the
// zone marks it for ejection, and an enemy carrying a hit reaction of the
// standard family plays the ejection; one with only the heavy family's
// (the mini-bosses) does not. (The push itself needs a level's navigation
// mesh, which this world has none of.)
TEST_F(ArenaEnemyRecords, ABlockingZoneEjectsTheEnemiesOfTheStandardFamily)
{
    ASSERT_TRUE(mWorld.ready());
    int standard = 0;
    int heavy = 0;
    for (const char* enemy : kArenaEnemies) {
        SCOPED_TRACE(enemy);
        const Kiv::Math::Vector3 zoneAt{20.0f, 0.0f, 0.0f};
        G::CActor* bearer = spawnIntoWorld("*Dummy*", zoneAt, {1.0f, 0.0f, 0.0f});
        G::CActor* actor = spawnIntoWorld(enemy, {18.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.0f});
        ASSERT_NE(bearer, nullptr);
        ASSERT_NE(actor, nullptr);
        // Past the enemy's own arrival (the super soldiers' lasts longest).
        runFrames(40);
        const bool answers = answersTheZone(actor);
        ++(answers ? standard : heavy);
        Started started;
        G::ActionApplyBuff(G::ActorReference(bearer), G::ActorReference(bearer), hashFnv1a("Buff_AddBlockingZone"), 0, 0,
                           0, 0, 2.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        runFrames(5);
        EXPECT_EQ(started.started(actor, "Standard_BlockerEjection"), answers)
            << (answers ? "the standard family's reaction queued no ejection that played"
                        : "the heavy family answered the zone");
        G::markForDestroy(actor);
        G::markForDestroy(bearer);
        runFrames(1);
    }
    EXPECT_GT(standard, 0);
    EXPECT_GT(heavy, 0);
}

} // namespace
} // namespace Kiv::Solvane
