// A drop-in bot made from a hero fights with the hero's abilities: the bot
// trees name their kit by role ("Attack_Melee", "Attack_Melee_Special", the
// dashes, "Ultimate") and the hero's record binds the hero slots
// ("primary", "special", "tool", "dash"). Each hero of the shipped hero list,
// spawned as the match keeper spawns a bot (the hero's actor, the unknown
// tree "Test" and a personality, a random loadout, the player set-up, hero
// ready) and brought into the world, stands before a shipped enemy of the
// other team and hurts it.
#include "Common/Behaviors/AI/BotKitKeys.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/DidoBotStrategy.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/HeroList.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/Scenarios/RoleWorld.h"

#include "KivBase/Math/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

constexpr const char* kHeroes[] = {"*Zevrakin*",  "*Praxton*",        "*Jexamunde*",
                                   "*Yuskavarin*", "*Kettlejaw_Hero*", "*UlveyDorsk_Hero*"};
constexpr const char* kEnemy = "*ThornSoldier_Sword*";
constexpr const char* kPersonality = "*BotPersonality_Neutral*";

class BotHeroes : public ::testing::Test {
protected:
    // The session and its level, where the game creates actors.
    BotHeroes() : mWorld(GameRole::kHost, options())
    {
        auto* session = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        auto* level = G::componentAs<G::CLevel>(G::spawnComponent(G::CLevel::sTypeIndex, nullptr));
        if (session && level)
            session->setLevel(level);
        mbReady = mWorld.ready() && session && level;
        // The game's draws (the bots' choices among them) from a fixed seed,
        // as every scene of the game's runs plays.
        std::srand(1);
    }

    static Kiv::Testing::RoleWorldOptions options()
    {
        Kiv::Testing::RoleWorldOptions options = Testing::testWorldOptions(&Testing::setTestCapacities);
        options.mbShippedData = true;
        return options;
    }

    // The enemy on team 2 at the place, its own tree switched off so that
    // it stands and strikes back at nobody.
    static G::CActor* standingEnemy(const Kiv::Math::Vector3& at)
    {
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        const G::ActorSpawnParams params{at, {0.0f, 0.0f, -1.0f}, hashFnv1a(kEnemy)};
        auto* enemy = registry ? G::componentAs<G::CActor>(registry->spawn(Archetype::kAIActor, &params, nullptr))
                               : nullptr;
        if (!enemy)
            return nullptr;
        G::ActionActorSpawn(G::ActorReference(enemy), at, {0.0f, 0.0f, -1.0f}, G::ActionActorSpawn::kSpawnFlagRevive)
            .execute(false);
        G::ActionSetTeam(enemy, 2).execute(false);
        if (auto* tree = G::findChild<G::CBehaviorTreeController>(enemy))
            tree->setEnabled(false);
        return enemy;
    }

    // The bot as the match keeper makes one (spawning: flagged down until
    // the mode brings it in), then brought in at the origin facing the
    // enemy and revived, as the mode's respawn brings a spawning player in.
    static G::CActor* bot(uint32_t heroId)
    {
        G::CActor* actor = PlayerSpawn::spawnBotActor(heroId, 1, DidoBotStrategy::kBehaviorTree, kPersonality);
        if (!actor)
            return nullptr;
        LoadoutRecord loadout;
        PlayerSpawn::pickRandomLoadout(heroId, loadout, true);
        PlayerSpawn::initialisePlayer(actor, Kiv::Base::WString(), loadout, TeamCensus::kBotFlag | 0x800);
        G::ActionHeroReady(actor).execute(false);
        G::ActionActorSpawn(G::ActorReference(actor), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                            G::ActionActorSpawn::kSpawnFlagRevive)
            .execute(false);
        G::ActionActorRevive(G::ActorReference(actor), 0).execute(false);
        return actor;
    }

    static float health(G::CActor* actor)
    {
        const auto* attributes = actor ? G::findChild<G::CAttributeSet>(actor) : nullptr;
        return attributes ? attributes->getValue(kAttributeHealth) : 0.0f;
    }

    // Frames of a tenth of a second each.
    static void runFrames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            G::beginWorldFrame(100, 100, G::getFrameNumber() + 1, 0.1f, 0.1f);
            G::updateWorld();
            G::lateUpdateWorld();
        }
    }

    // The game's shuffles from a fixed seed too, from before the world's
    // start seeds its engines.
    struct FixedSeed {
        FixedSeed() { Kiv::Base::fixRandomSeed(1); }
        ~FixedSeed() { Kiv::Base::unfixRandomSeed(); }
    } mSeed;
    Kiv::Testing::RoleWorld mWorld;
    bool mbReady = false;
};

TEST_F(BotHeroes, EachHeroOfTheListPlaysItsAbilitiesOnAnEnemy)
{
    ASSERT_TRUE(mbReady);
    for (const char* name : kHeroes) {
        SCOPED_TRACE(name);
        ASSERT_NE(HeroList::findByName(name), nullptr) << "not in the hero list";
        G::CActor* enemy = standingEnemy({0.0f, 0.0f, 1.5f});
        ASSERT_NE(enemy, nullptr);
        G::WeakHandle target(enemy);
        const float before = health(enemy);
        ASSERT_GT(before, 0.0f);
        G::CActor* hero = bot(hashFnv1a(name));
        ASSERT_NE(hero, nullptr);
        // The hero's own slots are what the kit's keys stand for.
        auto* abilities = G::findChild<G::CAbilitySet>(hero);
        ASSERT_NE(abilities, nullptr);
        EXPECT_EQ(abilities->findAbility(hashFnv1a("Attack_Melee")), nullptr);
        EXPECT_EQ(BotKitKeys::resolve(*abilities, hashFnv1a("Attack_Melee")), hashFnv1a("primary"));
        // Hurt: below its health, or fallen and gone.
        float lowest = before;
        for (int frame = 0; frame < 100 && target.resolve(); ++frame) {
            runFrames(1);
            if (auto* standing = G::componentAs<G::CActor>(target.resolve()))
                lowest = std::min(lowest, health(standing));
            else
                lowest = 0.0f;
        }
        EXPECT_LT(lowest, before) << "the bot dealt nothing in 10 s";
        G::ActionActorDestroy(G::getWorldId(hero), false).execute(false);
        if (auto* standing = G::componentAs<G::CActor>(target.resolve()))
            G::ActionActorDestroy(G::getWorldId(standing), false).execute(false);
        runFrames(1);
    }
}

// The kit's keys and the slots they stand for; an ally's own binding of a
// kit key, and every other key, are played as named.
TEST_F(BotHeroes, AKitKeyStandsForAHeroSlotOnlyWhereTheSetLacksIt)
{
    struct Row {
        const char* mpKit;
        const char* mpSlot; // null: none
    };
    const Row rows[] = {
        {"Attack_Melee", "primary"},      {"Attack_Melee_Special", "special"}, {"Attack_Dash_Targeted", "dash"},
        {"Attack_Dash_Location", "dash"}, {"Ultimate", "tool"},                {"Attack_Ranged", nullptr},
        {"Attack_Ranged_Special", nullptr}, {"primary", nullptr},             {"Ally_Cast_Group_A", nullptr},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BotKitKeys::heroSlotOf(hashFnv1a(row.mpKit)), row.mpSlot ? hashFnv1a(row.mpSlot) : 0u) << row.mpKit;

    ASSERT_TRUE(mbReady);
    // A Nibbot binds "Attack_Melee" itself.
    G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
    const G::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hashFnv1a("*Nibbots*")};
    auto* ally = registry ? G::componentAs<G::CActor>(registry->spawn(Archetype::kAIActor, &params, nullptr)) : nullptr;
    ASSERT_NE(ally, nullptr);
    auto* abilities = G::findChild<G::CAbilitySet>(ally);
    ASSERT_NE(abilities, nullptr);
    ASSERT_NE(abilities->findAbility(hashFnv1a("Attack_Melee")), nullptr);
    EXPECT_EQ(BotKitKeys::resolve(*abilities, hashFnv1a("Attack_Melee")), hashFnv1a("Attack_Melee"));
    EXPECT_EQ(BotKitKeys::resolve(*abilities, hashFnv1a("Attack_Ranged")), hashFnv1a("Attack_Ranged"));
}

} // namespace
} // namespace Kiv::Solvane
