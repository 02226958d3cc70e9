// The home lair's set-up logic: what it spawns on its start and where (the
// swap station only on the authority), the story character and the
// interactor once per visit, the story character by the lair's stage, the
// extra tutorial's relay, the two ways out; and the heroes kept in play:
// players' actors that arrive dead and never came into play, and dead
// heroes, are brought back where they stand within 0.3 s; a hero who dies is
// back 0.1 s later, sooner than the next check; actors that are no players'
// stay as they are.
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairRuleSet.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "Common/Tests/GameBlockRegistration.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/SwitchListener.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/LiveWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// A player's actor (flag 0) that can be selected (flag 5).
constexpr uint64_t kPlayer = G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5;
// Lacks flag 0, which marks a player's actor, but is otherwise selectable. It serves as the
// counter-example: the lair must leave such an actor dead.
constexpr uint64_t kSelectable = G::ActorQuery::kStateFlag5;

// A bare level with the game's blocks, used for the respawn tests. Actors are added before
// start(), then runTo() moves time forward in small frames so a test can look between two of the
// lair's checks.
class Lair {
public:
    Lair()
    {
        // The server role and the block registries are global. They are set up before a test and
        // put back by the destructor, so that one test's state does not reach the next.
        G::setServer(true);
        EXPECT_TRUE(mWorld.addModeSession({"Buff_Vonnel"}));
        // Clearing comes first so that blocks left by another test are gone before the game's own
        // are registered. The buff definitions and level logics are then built on top of those
        // blocks.
        Testing::clearRegistries();
        Testing::registerGameLevelAndBuffBlocks();
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
    }
    ~Lair()
    {
        G::setServer(false);
        Testing::clearRegistries();
    }

    // An actor with the world flags, bearing "Buff_Vonnel" when asked.
    G::CActor* actor(uint64_t flags, bool heroBuff, float x)
    {
        // Returns null when the world cannot add the actor, which the tests assert on. The actor
        // stands at z = 2 and the given x, the position it must still have after a respawn.
        G::CActor* actor = mWorld.addActor(0, {x, 0.0f, 2.0f});
        if (!actor)
            return nullptr;
        // The buff first: a dead actor takes no new buff.
        const auto* descriptor =
            static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(kBuffVonnel, "*AllBuffs*"));
        // The buff is applied when it was asked for and both its descriptor and the actor's buff
        // set were found. The stack count is then checked, so a buff that failed to take does not
        // pass unnoticed into the test.
        G::CBuffSet* set = G::findBuffSet(actor);
        if (heroBuff && descriptor && set) {
            G::BuffApplyArgs args;
            args.mpDescriptor = descriptor;
            bool created = false;
            set->applyBuff(created, args);
            EXPECT_GT(G::getBuffStacks(actor, kBuffVonnel), 0);
        }
        G::changeWorldFlags(actor, flags, true);
        return actor;
    }
    G::CLevelLogic* start()
    {
        // The set-up runs as a level logic component on the level and is found by the hash of its
        // definition name. The result is null if the component could not be created.
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, hashFnv1a(LairSetup::kDefinitionName));
        return logic;
    }
    // Frames of 50 ms up to the time since the start.
    void runTo(float seconds)
    {
        // The time is absolute, counted from the start: runTo(0.15) runs 3 frames, and a following
        // runTo(0.35) runs 4 more. The half frame of slack keeps rounding in the summed floats
        // from adding a frame or dropping one at the boundary.
        while (mElapsed + 0.025f < seconds) {
            // Begin, update, late update, then the queue: actions queued during a frame are
            // carried out before the next frame begins.
            G::beginWorldFrame(50, 50, G::getFrameNumber() + 1, 0.05f, 0.05f);
            G::updateWorld();
            G::lateUpdateWorld();
            G::ActionQueue::flush();
            mElapsed += 0.05f;
        }
    }
    static bool dead(G::CActor* actor) { return (G::getWorldFlags(actor) & G::kActorFlagDead) != 0; }
    static bool spawned(G::CActor* actor) { return (G::getWorldFlags(actor) & G::kActorFlagSpawned) != 0; }
    static void kill(G::CActor* actor)
    {
        // The death takes two steps, the flag and then the published event. With the flag alone
        // the hero would have to wait for the periodic check; the event is what allows the quicker
        // return. No killer is named, so the second actor is null.
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        G::changeWorldFlags(actor, G::kActorFlagDead, true);
        Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, actor, static_cast<G::CActor*>(nullptr), int32_t(0),
                                         0.0f, static_cast<const void*>(&direction));
    }

    Testing::ContentWorld mWorld;
    float mElapsed = 0.0f;
};

TEST(HomeLairSetup, ActorsArrivingDeadComeIntoPlayWhereTheyStand)
{
    // The first row has neither the spawned flag nor the hero buff and still comes back, since it
    // is a player's. The last row has the hero buff and stays dead, so the buff alone is not
    // enough.
    const struct {
        const char* what;
        uint64_t flags;
        bool heroBuff;
        bool broughtBack;
    } cases[] = {
        {"a player's actor that never came into play", kPlayer | G::kActorFlagDead, false, true},
        {"a dead hero", kPlayer | G::kActorFlagDead | G::kActorFlagSpawned, true, true},
        {"a dead actor that is no player's", kSelectable | G::kActorFlagDead, false, false},
        {"a dead actor with the hero buff that is no player's", kSelectable | G::kActorFlagDead, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lair lair;
        G::CActor* actor = lair.actor(c.flags, c.heroBuff, 3.0f);
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(lair.start(), nullptr);
        // Three frames pass here, one short of the check at 0.2 s, which shows that the start
        // itself revives nobody.
        lair.runTo(0.15f); // before the first check
        EXPECT_TRUE(Lair::dead(actor));
        lair.runTo(0.35f); // the first check at 0.2 s, its respawn 0.1 s later
        EXPECT_EQ(Lair::dead(actor), !c.broughtBack);
        // An actor brought back also gains the spawned flag, even in the row that began without
        // it, and it must not have been moved to another spot.
        if (c.broughtBack) {
            EXPECT_TRUE(Lair::spawned(actor));
            EXPECT_FLOAT_EQ(actor->getPosition().x, 3.0f);
            EXPECT_FLOAT_EQ(actor->getPosition().z, 2.0f);
        }
        // Running on past several more checks shows that the result is stable: the revived stay
        // alive and the others are not picked up later.
        lair.runTo(1.0f);
        EXPECT_EQ(Lair::dead(actor), !c.broughtBack);
    }
}

TEST(HomeLairSetup, AHeroWhoDiesIsBackBeforeTheNextCheck)
{
    Lair lair;
    G::CActor* hero = lair.actor(kPlayer | G::kActorFlagSpawned, true, 1.0f);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(lair.start(), nullptr);
    // Checks fall at 0.2 s and 0.4 s. Dying at 0.25 s puts the hero between them, so the return at
    // about 0.35 s cannot come from a check.
    lair.runTo(0.25f); // just past the first check
    ASSERT_FALSE(Lair::dead(hero));
    Lair::kill(hero);
    // One frame after the death the hero is still dead, so the return is delayed and not
    // immediate. Had the check at 0.4 s been needed, the respawn would come 0.1 s after it, at 0.5
    // s.
    lair.runTo(0.3f);
    EXPECT_TRUE(Lair::dead(hero));
    // 0.1 s after the death, while the check at 0.4 s would only just
    // have found it.
    lair.runTo(0.4f);
    EXPECT_FALSE(Lair::dead(hero));
    EXPECT_FLOAT_EQ(hero->getPosition().x, 1.0f);
}


// Textbook FNV-1a over the name's bytes.
uint32_t referenceFnv1a(const std::string& text)
{
    // A second, independent computation, so that the key checks below do not rely on the hash
    // function they are testing. Bytes are read as unsigned char so that values above 127 are not
    // sign-extended before the xor. Empty text returns the starting value 2166136261.
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// ---- the lair furnished ------------------------------------------------------------

Kiv::Math::Matrix4 at(float x, float z) { return Kiv::Solvane::Testing::placedAt(x, z); }

// The names for which actor definitions are written into the design data. There is no entry for a
// stage 2 character because stage 2 uses the one of stage 1.
const char* const kSpawned[] = {
    LairSetup::kCombatStation, LairSetup::kFortuneStation, LairSetup::kArtifactStation, LairSetup::kStatViewer,
    LairSetup::kSwapStation,   LairSetup::kPortal,         LairSetup::kDummy,           LairSetup::kDojo,
    LairSetup::kInteractor,    "*LairStoryCharacter_Stage0_4lbgBl*", "*LairStoryCharacter_Stage1_DzPbmf*",
    "*LairStoryCharacter_Stage3_un2jQc*", "*LairStoryCharacter_Stage4_INveSz*", "*LairStoryCharacter_Stage5_320bmW*",
    "*LairStoryCharacter_Stage6_C1Ra51*",
};

// The buffs made known to the mode session. The stack counts and buff lookups in the tests below
// use names from this list, so a test for a further buff needs its name added here.
const char* const kBuffs[] = {"Buff_Vonnel",         "Buff_HidePlaque",     "Buff_Rogue_GuideToBestower",
                              "Buff_Intangibility",  "Buff_Invulnerability", "Buff_LairNPC",
                              "Buff_HasDialog",      "Buff_Rogue_Interactable_Npc", "Buff_Shop_Effect",
                              "Buff_ExtraTutorial_Artifact", "Buff_Rogue_Portal_Exit",
                              "Buff_HideHeroIndicator", "Buff_Attempt_DreamerGift", "Buff_InHomeLair"};

// The home lair on a headless level with the game's blocks: the lair's
// locators (the dummies' group as many times as asked), the actors the
// set-up spawns, and the heroes, the first the local player's.
class FurnishedLair {
public:
    // The defaults give an authority with two dummies, one hero, all locators and all definitions.
    // Tests switch off one part at a time; passing 0 heroes also means that there is no local
    // player.
    explicit FurnishedLair(bool authority = true, int dummies = 2, int heroes = 1, bool spots = true,
                           bool definitions = true)
    {
        G::setServer(true);
        // Authority is chosen before the session is added and before any logic starts, so that the
        // set-up sees the final role from its first step.
        mWorld.mbAuthority = authority;
        EXPECT_TRUE(mWorld.addModeSession({std::begin(kBuffs), std::end(kBuffs)}));
        Kiv::Testing::DesignImage image;
        // Without definitions the loop ends at once, but the image is still loaded, empty of
        // actors.
        for (const char* name : kSpawned) {
            if (!definitions)
                break;
            Testing::ActorFixture actor;
            actor.name = name;
            Testing::writeActor(image, actor);
        }
        EXPECT_TRUE(image.load());
        G::CLocatorSet* locators = mWorld.mpLevel ? mWorld.mpLevel->getLocatorSet() : nullptr;
        EXPECT_NE(locators, nullptr);
        if (locators && spots) {
            const uint32_t spots[] = {LairSetup::kCombatStationSpot, LairSetup::kFortuneStationSpot,
                                      LairSetup::kArtifactStationSpot, LairSetup::kStatViewerSpot,
                                      LairSetup::kSwapStationSpot,    LairSetup::kRunPortalSpot,
                                      LairSetup::kSubLairPortalSpot,  LairSetup::kDojoSpot,
                                      hashFnv1a(LairSetup::kStoryCharacterSpot)};
            // The spots are laid out 3 apart along x in the order of the array, all at z = 10. The
            // first stands at 3, the run portal at 18, the side hub's portal at 21 and the story
            // character, the ninth, at 27. Later checks on positions and on west-to-east order
            // depend on this order.
            float x = 0.0f;
            for (uint32_t spot : spots)
                locators->setLocator(spot, at(x += 3.0f, 10.0f), 0, true);
            // Each dummy spot has a name of its own and shares one alias, the group. The set-up
            // can therefore find any number of them through the group. They stand at z = -10, away
            // from the furniture.
            for (int i = 0; i < dummies; ++i) {
                const uint32_t name = hashFnv1a(("TrainingDummy_" + std::to_string(i)).c_str());
                locators->setLocator(name, at(float(i), -10.0f), 0, true);
                locators->addAlias(name, hashFnv1a(LairSetup::kDummyGroup));
            }
        }
        Testing::clearRegistries();
        Testing::registerGameLevelAndBuffBlocks();
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
        // Heroes begin alive and already in play, so the lair's respawn checks have nothing to do
        // with them. They stand 1 apart along x.
        for (int i = 0; i < heroes; ++i) {
            G::CActor* hero = mWorld.addActor(0, {float(i), 0.0f, 0.0f});
            G::changeWorldFlags(hero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::kActorFlagSpawned,
                                true);
            Testing::applyListedBuff(hero, "Buff_Vonnel");
            mHeroes.push_back(hero);
        }
        // The players' records.
        for (G::CActor* hero : mHeroes)
            G::createComponent(hero, CPlayerInfo::sTypeIndex);
        // The local player needs both the registration with the helper and the flag on the actor.
        // With no heroes neither is done, which is the state several tests below rely on.
        if (!mHeroes.empty()) {
            G::ActorHelpers::setLocalPlayerActor(mHeroes[0], 0, 0);
            G::changeWorldFlags(mHeroes[0], G::kActorFlagLocalPlayer, true);
        }
    }
    ~FurnishedLair()
    {
        // Besides the server role and the registries, the local player registration is global too.
        // It has to go, or it would still name a hero of this world after the world is gone.
        G::setServer(false);
        G::ActorHelpers::clearLocalPlayers();
        Testing::clearRegistries();
    }
    // A copy would run the destructor a second time and wipe the global roles and registries while
    // the other one was still in use.
    FurnishedLair(const FurnishedLair&) = delete;
    FurnishedLair& operator=(const FurnishedLair&) = delete;

    G::CLevelLogic* start(const char* definition = LairSetup::kDefinitionName)
    {
        // Starts the lair's set-up by default, or another definition such as the rule set. The
        // queue is flushed before returning so that spawns queued by the start can be checked at
        // once.
        mpLogic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (mpLogic)
            mpLogic->start(nullptr, hashFnv1a(definition));
        G::ActionQueue::flush();
        return mpLogic;
    }
    void ready(G::CActor* hero)
    {
        // Announces that a hero has arrived and carries out what the listeners queue in answer.
        Kiv::Base::gGameEventBus.publish(G::kEventOnHeroReady, hero);
        G::ActionQueue::flush();
    }
    void raise(uint32_t event)
    {
        // The first hero goes along as the event's actor, or null when there is none. A test that
        // needs another hero as the subject has to call raiseOnAll itself.
        ComponentTriggers::raiseOnAll(event, mHeroes.empty() ? nullptr : mHeroes[0]);
        G::ActionQueue::flush();
    }
    // Counts from now, unlike runTo() of the other fixture, which counts from the start.
    void runFor(float seconds) { Kiv::Solvane::Testing::runWorldFor(seconds); }
    // The live actors of the definition, west to east.
    static std::vector<G::CActor*> actorsOf(const char* definition)
    {
        return Kiv::Solvane::Testing::liveActorsOf(definition);
    }
    static std::vector<G::CActor*> tracked(const char* list)
    {
        // A list nobody has filled yet gives an empty vector, and empty slots in the set are
        // skipped, so the size counts live entries. The order is that of the set.
        std::vector<G::CActor*> out;
        G::CActorSet* set = G::findTrackedSet(hashFnv1a(list));
        for (uint32_t i = 0; set && i < set->getCount(); ++i)
            if (G::CActor* actor = set->get(i))
                out.push_back(actor);
        return out;
    }
    static int32_t stacks(G::CActor* actor, const char* buff)
    {
        // A negative count is turned into 0, so a test can compare with 0 whether or not the actor
        // can be asked.
        const int32_t count = G::getBuffStacks(actor, hashFnv1a(buff));
        return count < 0 ? 0 : count;
    }
    static const G::CBuff* buff(G::CActor* actor, const char* name)
    {
        G::CBuffSet* set = G::findBuffSet(actor);
        return set ? set->findByTag(hashFnv1a(name), 0) : nullptr;
    }
    // The fallback is -1, so a variable that was never set can be told from one that was set to 0.
    static int32_t variable(uint32_t key) { return LevelVariables::getInt(key, -1); }
    int32_t own(uint32_t key) const
    {
        // Reads a variable held by the logic itself, not one of the level's. It gives -1 when no
        // logic was started or the key is not stored. The value is copied out bytewise because the
        // store hands back an untyped pointer.
        int32_t value = -1;
        const void* stored = mpLogic ? mpLogic->mVariables.find(key, false) : nullptr;
        if (stored)
            std::memcpy(&value, stored, sizeof value);
        return value;
    }

    Testing::ContentWorld mWorld;
    std::vector<G::CActor*> mHeroes;
    G::CLevelLogic* mpLogic = nullptr;
};

TEST(HomeLairSetup, TheStartFurnishesTheLairAndTheSwapStationStandsOnlyOnTheAuthority)
{
    // Both roles must yield the same furniture except for the swap station, so the expectations
    // are shared and just its count depends on the role.
    for (bool authority : {true, false}) {
        SCOPED_TRACE(authority ? "authority" : "no authority");
        FurnishedLair lair(authority, 3);
        ASSERT_NE(lair.start(), nullptr);
        EXPECT_EQ(FurnishedLair::variable(LairSetup::kScriptVar_FlowStarted), 1);
        EXPECT_EQ(FurnishedLair::variable(LairSetup::kScriptVar_LairEntered), 1);
        // The value is 0 and not the -1 of an unset key: the start has cleared its record of the
        // characters before anyone connects.
        EXPECT_EQ(lair.own(LairSetup::kScriptVar_Lair_NPCsSpawned), 0);

        const std::vector<G::CActor*> stations = FurnishedLair::tracked(LairSetup::kListStations);
        // The list keeps the stations in the order combat, fortune, artifact, which the loop
        // compares by definition hash.
        ASSERT_EQ(stations.size(), 3u);
        const char* const order[] = {LairSetup::kCombatStation, LairSetup::kFortuneStation,
                                     LairSetup::kArtifactStation};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(stations[i]->mDefinitionId, hashFnv1a(order[i])) << i;
        EXPECT_FLOAT_EQ(stations[0]->getPosition().x, 3.0f); // the first spot
        EXPECT_EQ(FurnishedLair::actorsOf(LairSetup::kStatViewer).size(), 1u);
        EXPECT_EQ(FurnishedLair::actorsOf(LairSetup::kSwapStation).size(), authority ? 1u : 0u);
        // Neither the stations nor the viewer nor the swap station is a portal.
        for (const char* furniture : {LairSetup::kCombatStation, LairSetup::kStatViewer, LairSetup::kSwapStation})
            for (G::CActor* actor : FurnishedLair::actorsOf(furniture)) {
                EXPECT_EQ(FurnishedLair::buff(actor, "Buff_Rogue_Portal_Exit"), nullptr) << furniture;
                EXPECT_EQ(FurnishedLair::stacks(actor, "Buff_Rogue_GuideToBestower"), 0) << furniture;
            }

        // The run portal and the side hub's, their types and the run's entry
        // in the portal buff's slots 3 and 5, each guiding the heroes.
        const std::vector<G::CActor*> portals = FurnishedLair::actorsOf(LairSetup::kPortal);
        // Sorted from west to east, the run portal at x = 18 comes before the side hub's at x =
        // 21, so index 0 pairs with type 13 and index 1 with type 19.
        ASSERT_EQ(portals.size(), 2u);
        const int32_t types[] = {13, 19};
        // Just the run portal names a room entry; the side hub's leaves the slot at 0.
        const int32_t entries[] = {int32_t(hashFnv1a("Lair_Entry_Room_Entry")), 0};
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const G::CBuff* exit = FurnishedLair::buff(portals[i], "Buff_Rogue_Portal_Exit");
            ASSERT_NE(exit, nullptr);
            EXPECT_EQ(exit->getIntParam1(), types[i]);
            EXPECT_EQ(exit->getIntParam3(), entries[i]);
            EXPECT_EQ(FurnishedLair::stacks(portals[i], "Buff_Rogue_GuideToBestower"), 1);
        }
        // One dummy per locator of the group, each without its plaque.
        const std::vector<G::CActor*> dummies = FurnishedLair::actorsOf(LairSetup::kDummy);
        ASSERT_EQ(dummies.size(), 3u);
        for (G::CActor* dummy : dummies)
            EXPECT_EQ(FurnishedLair::stacks(dummy, "Buff_HidePlaque"), 1);
        // The dojo alone is tracked under the cleanable name.
        const std::vector<G::CActor*> cleanable = FurnishedLair::tracked(LairSetup::kCleanable);
        ASSERT_EQ(cleanable.size(), 1u);
        EXPECT_EQ(cleanable[0]->mDefinitionId, hashFnv1a(LairSetup::kDojo));
        // Nobody has connected yet: no story character.
        EXPECT_TRUE(FurnishedLair::actorsOf(LairSetup::kInteractor).empty());
    }
}

TEST(HomeLairSetup, TheDummiesFollowTheirGroupAndMissingLocatorsSpawnNothing)
{
    // The counts 0, 1 and 5 differ from the fixture's default of 2, so a fixed number of dummies
    // in the set-up would show up here.
    for (int count : {0, 1, 5}) {
        SCOPED_TRACE(count);
        FurnishedLair lair(true, count);
        ASSERT_NE(lair.start(), nullptr);
        EXPECT_EQ(FurnishedLair::actorsOf(LairSetup::kDummy).size(), size_t(count));
    }
}

TEST(HomeLairSetup, WithoutItsLocatorsOrDefinitionsTheLairStaysEmptyAndRuns)
{
    // The rows take away the locators, the definitions, and both. The lair may spawn less in each
    // case but has to survive the events raised below and still end normally.
    const struct {
        const char* what;
        bool spots;
        bool definitions;
    } rows[] = {{"no locators", false, true}, {"no actor definitions", true, false}, {"neither", false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FurnishedLair lair(true, 0, 1, row.spots, row.definitions);
        Testing::SwitchListener switches;
        ASSERT_NE(lair.start(), nullptr);
        lair.raise(G::LevelEvents::kOnPlayerConnected);
        // Both events reach branches that would spawn more actors, so they are raised to show that
        // missing data does not stop the logic.
        lair.raise(LairSetup::LogicEvent_OnAdditionalTutorialStep);
        // The story character needs its definition and its locator; the
        // furniture its locator (the trigger actors' archetype builds them
        // without a definition); the interactor stands at a position of its own.
        EXPECT_TRUE(FurnishedLair::actorsOf("*LairStoryCharacter_Stage0_4lbgBl*").empty());
        // With no locators, whatever depends on a spot must be absent, so the whole name list is
        // checked except the interactor, which does not use one.
        if (!row.spots) {
            for (const char* name : kSpawned) {
                if (std::string(name) != LairSetup::kInteractor) {
                    EXPECT_TRUE(FurnishedLair::actorsOf(name).empty()) << name;
                }
            }
            EXPECT_TRUE(FurnishedLair::tracked(LairSetup::kListStations).empty());
        }
        EXPECT_EQ(FurnishedLair::actorsOf(LairSetup::kInteractor).size(), 1u);
        // The lair still lets the heroes leave.
        lair.raise(LairSetup::LogicEvent_OnChapterComplete);
        // One second is enough for the fade before the switch, which the departure tests below
        // place between 0.6 and 0.9 s.
        lair.runFor(1.0f);
        ASSERT_EQ(switches.mModes.size(), 1u);
        EXPECT_EQ(switches.mModes[0], "*GameMode_Rogue_Sewers*");
    }
}

TEST(HomeLairSetup, TheFirstConnectSpawnsTheStoryCharacterAndTheInteractorOnce)
{
    FurnishedLair lair;
    ASSERT_NE(lair.start(), nullptr);
    lair.raise(G::LevelEvents::kOnPlayerConnected);
    // A new profile: stage 0.
    const std::vector<G::CActor*> story = FurnishedLair::actorsOf("*LairStoryCharacter_Stage0_4lbgBl*");
    ASSERT_EQ(story.size(), 1u);
    // The story character's spot is the ninth in the fixture's layout, 9 times 3 = 27.
    EXPECT_FLOAT_EQ(story[0]->getPosition().x, 27.0f); // the "origin" locator
    const std::vector<G::CActor*> interactor = FurnishedLair::actorsOf(LairSetup::kInteractor);
    ASSERT_EQ(interactor.size(), 1u);
    // The interactor's place, -7 and 23, matches none of the fixture's spots, which lie at z = 10
    // or z = -10. It comes from the set-up itself.
    EXPECT_FLOAT_EQ(interactor[0]->getPosition().x, -7.0f);
    EXPECT_FLOAT_EQ(interactor[0]->getPosition().z, 23.0f);
    for (const char* buff : {"Buff_LairNPC", "Buff_Intangibility", "Buff_Invulnerability"})
        EXPECT_EQ(FurnishedLair::stacks(interactor[0], buff), 1) << buff;
    const G::CBuff* intangible = FurnishedLair::buff(interactor[0], "Buff_Intangibility");
    const G::CBuff* invulnerable = FurnishedLair::buff(interactor[0], "Buff_Invulnerability");
    ASSERT_NE(intangible, nullptr);
    ASSERT_NE(invulnerable, nullptr);
    // The two buffs carry different tags in the same parameter, so each can be told apart from
    // other applications of the same buff. The parameter is signed, so it is cast before being
    // compared with a hash.
    EXPECT_EQ(uint32_t(intangible->getIntParam4()), LairSetup::kInteractorIntangibleTag);
    EXPECT_EQ(uint32_t(invulnerable->getIntParam4()), hashFnv1a("Threnkel_Invisible_Interactor"));
    EXPECT_EQ(FurnishedLair::stacks(story[0], "Buff_LairNPC"), 0) << "the marker is the interactor's";
    // The variable has gone from 0 to 1. It records that the characters are there, and the second
    // connect below must add nothing.
    EXPECT_EQ(lair.own(LairSetup::kScriptVar_Lair_NPCsSpawned), 1);

    // A second player connecting spawns no second of either.
    lair.raise(G::LevelEvents::kOnPlayerConnected);
    EXPECT_EQ(FurnishedLair::actorsOf("*LairStoryCharacter_Stage0_4lbgBl*").size(), 1u);
    EXPECT_EQ(FurnishedLair::actorsOf(LairSetup::kInteractor).size(), 1u);
}

TEST(HomeLairSetup, TheConnectSpawnsTheCharacterOfTheStageWhenItRuns)
{
    // With both story flags set the victories choose the character: 0 gives stage 1, 1 gives stage
    // 3, and 7 is capped at stage 6.
    const struct {
        float victories;
        const char* character;
    } rows[] = {
        {0.0f, "*LairStoryCharacter_Stage1_DzPbmf*"},
        {1.0f, "*LairStoryCharacter_Stage3_un2jQc*"},
        {7.0f, "*LairStoryCharacter_Stage6_C1Ra51*"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.character);
        FurnishedLair lair(true, 0);
        ASSERT_NE(lair.start(), nullptr);
        // The stage is read when the block runs, not when the logic starts.
        PlayerProgression::setFlag(LairHelpers::kStoryProgressFlag);
        // Both flags and the victories are set after start() and before the connect. Had the stage
        // been fixed at the start, the stage 0 character would appear and the check below would
        // fail.
        PlayerProgression::setFlag(LairHelpers::kPlayerStoryFlag);
        GameStateRecord::instance()->mLifetime.mStats.setValue(LairHelpers::kStatGrimvelkmechVictory, 0,
                                                                row.victories);
        lair.raise(G::LevelEvents::kOnPlayerConnected);
        EXPECT_EQ(FurnishedLair::actorsOf(row.character).size(), 1u);
        EXPECT_TRUE(FurnishedLair::actorsOf("*LairStoryCharacter_Stage0_4lbgBl*").empty());
        // The progress flags and the game state record are shared and outlive this lair, so they
        // are put back to keep the next row and later tests at stage 0.
        PlayerProgression::clearFlag(LairHelpers::kStoryProgressFlag);
        PlayerProgression::clearFlag(LairHelpers::kPlayerStoryFlag);
        GameStateRecord::instance()->mLifetime.mStats.setValue(LairHelpers::kStatGrimvelkmechVictory, 0, 0.0f);
    }
}

TEST(HomeLairSetup, TheKeysHoldTheirGivenHashes)
{
    // Given by value: the labels hash otherwise.
    const struct {
        // These keys are plain numbers in the headers. Each row pins the number and also shows
        // that hashing the label does not give it, so replacing such a constant with a hash of its
        // name would change the key.
        const char* label;
        uint32_t key;
        uint32_t given;
    } given[] = {
        {"kScriptVar_FlowStarted", LairSetup::kScriptVar_FlowStarted, 0xF593EEE7u},
        {"kScriptVar_LairEntered", LairSetup::kScriptVar_LairEntered, 0x4EECA605u},
        {"kScriptVar_Lair_NPCsSpawned", LairSetup::kScriptVar_Lair_NPCsSpawned, 0x8885BDDAu},
        {"kScriptVar_ExtraTutorial_ArtifactActive", LairSetup::kScriptVar_ExtraTutorial_ArtifactActive, 0x2C2D4FB3u},
        {"LogicEvent_OnAdditionalTutorialStep", LairSetup::LogicEvent_OnAdditionalTutorialStep, 0xB0420A9Du},
        {"LogicEvent_OnEnterSubLair", LairSetup::LogicEvent_OnEnterSubLair, 0x2E21D866u},
        {"BuffEvent_TransitionFadeOut", LairSetup::BuffEvent_TransitionFadeOut, 0x32F928A8u},
    };
    for (const auto& row : given) {
        EXPECT_EQ(row.key, row.given) << row.label;
        EXPECT_NE(referenceFnv1a(row.label), row.given) << row.label;
    }
    // The portal logics raise the side hub's and the run's events the set-up hears.
    EXPECT_EQ(LairSetup::LogicEvent_OnEnterSubLair, RoguePortals::LogicEvent_Transition_SubLair);
    EXPECT_EQ(LairSetup::LogicEvent_OnChapterComplete, RoguePortals::LogicEvent_OnChapterComplete);
    EXPECT_EQ(LairSetup::BuffEvent_TransitionFadeOut, TutorialKeys::kBuffEvent_TransitionFadeOut);
    // Given by name.
    const struct {
        const char* name;
        uint32_t key;
    } named[] = {
        {"HomeLair_LairSetup", 0xF04D083Cu},
        {"LogicEvent_OnChapterComplete", LairSetup::LogicEvent_OnChapterComplete},
        {"BuffEvent_OnAdditionalTutorialComplete", LairSetup::BuffEvent_OnAdditionalTutorialComplete},
        {"HomeLair_LairSetup:2.5", LairSetup::kInteractorIntangibleTag},
    };
    for (const auto& row : named)
        EXPECT_EQ(referenceFnv1a(row.name), row.key) << row.name;
}

TEST(HomeLairSetup, WithoutALocalPlayerRecordTheConnectWaits)
{
    // The zero heroes leave no local player, so the event has nobody whose story could be read.
    FurnishedLair lair(true, 0, 0);
    ASSERT_NE(lair.start(), nullptr);
    lair.raise(G::LevelEvents::kOnPlayerConnected);
    EXPECT_TRUE(FurnishedLair::actorsOf(LairSetup::kInteractor).empty());
    // The marker stays at 0 when nothing was spawned. Setting it here would use up the single
    // spawn of the visit before a player was there to see it.
    EXPECT_EQ(lair.own(LairSetup::kScriptVar_Lair_NPCsSpawned), 0);
}

TEST(HomeLairSetup, TheStoryCharacterFollowsTheStage)
{
    // Stages 1 and 2 share a character. Numbers outside 0 to 6 give 0, meaning no character, and
    // not the nearest valid one.
    const struct {
        int32_t stage;
        uint32_t character;
    } rows[] = {
        {-1, 0u},          {0, 0xD3814CCEu}, {1, 0x882CFF63u}, {2, 0x882CFF63u}, {3, 0xC7EDA961u},
        {4, 0x4DEAAABCu},  {5, 0xCFF23327u}, {6, 0xADEFBF0Au}, {7, 0u},          {9, 0u},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LairHelpers::storyCharacterForStageNumber(row.stage), row.character) << row.stage;
    // The characters the data ships under those hashes.
    for (const char* name : {"*LairStoryCharacter_Stage0_4lbgBl*", "*LairStoryCharacter_Stage1_DzPbmf*",
                             "*LairStoryCharacter_Stage3_un2jQc*", "*LairStoryCharacter_Stage4_INveSz*",
                             "*LairStoryCharacter_Stage5_320bmW*", "*LairStoryCharacter_Stage6_C1Ra51*"}) {
        const uint32_t hash = hashFnv1a(name);
        // Works from the other side: each shipped name must be reached by some stage, so a
        // character left out of the mapping is noticed even if the table above was changed along
        // with it.
        bool found = false;
        for (int32_t stage = 0; stage < LairHelpers::kStageCount; ++stage)
            found = found || LairHelpers::storyCharacterForStageNumber(stage) == hash;
        EXPECT_TRUE(found) << name;
    }
}

TEST(HomeLairSetup, TheStageComesFromTheStoryFlagsAndTheVictories)
{
    // The flags are checked before the victories. Without the profile's flag the stage is 0
    // whatever the count; with it, a missing player flag or a missing local player gives 2. With
    // all three, less than one victory gives 1, then 1, 2 and 3 victories give 3, 4 and 5, and 4
    // or more give 6. Fractions are cut off: 0.9 counts as none and 2.5 as two.
    const struct {
        bool story;   // the profile's story-progress flag
        bool player;  // the local player's own flag
        bool local;   // a local player exists
        float victories;
        int32_t stage;
    } rows[] = {
        {false, true, true, 3.0f, 0},  {true, false, true, 3.0f, 2}, {true, true, false, 3.0f, 2},
        {true, true, true, 0.0f, 1},   {true, true, true, 0.9f, 1},  {true, true, true, 1.0f, 3},
        {true, true, true, 2.5f, 4},   {true, true, true, 3.0f, 5},  {true, true, true, 4.0f, 6},
        {true, true, true, 40.0f, 6},  {true, true, true, -1.0f, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.story) + std::to_string(row.player) + std::to_string(row.local) + " " +
                     std::to_string(row.victories));
        // A row without a local player is built with no heroes at all, so the player's own flag
        // has nobody to belong to.
        FurnishedLair lair(true, 0, row.local ? 1 : 0);
        (row.story ? PlayerProgression::setFlag : PlayerProgression::clearFlag)(LairHelpers::kStoryProgressFlag);
        (row.player ? PlayerProgression::setFlag : PlayerProgression::clearFlag)(LairHelpers::kPlayerStoryFlag);
        GameStateRecord::instance()->mLifetime.mStats.setValue(LairHelpers::kStatGrimvelkmechVictory, 0,
                                                                row.victories);
        EXPECT_EQ(LairHelpers::lairStage(), row.stage);
        // The character chosen from live state must agree with the plain mapping by number, so the
        // two ways of asking cannot drift apart.
        EXPECT_EQ(uint32_t(LairHelpers::storyCharacterForStage().mBits),
                  LairHelpers::storyCharacterForStageNumber(row.stage));
        PlayerProgression::clearFlag(LairHelpers::kStoryProgressFlag);
        PlayerProgression::clearFlag(LairHelpers::kPlayerStoryFlag);
        // The victory count goes back to 0 with the flags, since the negative and large values
        // used here would otherwise reach the tests that follow.
        GameStateRecord::instance()->mLifetime.mStats.setValue(LairHelpers::kStatGrimvelkmechVictory, 0, 0.0f);
    }
}

TEST(HomeLairSetup, AnUpgradeWithNoArtifactStepDueTellsTheStationsAndOpensBothPortalsAgain)
{
    FurnishedLair lair;
    ASSERT_NE(lair.start(), nullptr);
    ASSERT_EQ(FurnishedLair::actorsOf(LairSetup::kPortal).size(), 2u);
    // The first pair of portals is not removed by this event. A second pair is spawned at the same
    // two spots, which makes four.
    lair.raise(LairSetup::LogicEvent_OnAdditionalTutorialStep);
    // The local player owns no artifact: no artifact step.
    const std::vector<G::CActor*> portals = FurnishedLair::actorsOf(LairSetup::kPortal);
    ASSERT_EQ(portals.size(), 4u);
    // West to east: the two run portals, then the two side-hub portals.
    const int32_t types[] = {13, 13, 19, 19};
    for (size_t i = 0; i < 4; ++i) {
        const G::CBuff* exit = FurnishedLair::buff(portals[i], "Buff_Rogue_Portal_Exit");
        ASSERT_NE(exit, nullptr) << i;
        EXPECT_EQ(exit->getIntParam1(), types[i]) << i;
    }
    // Compared with 1 and not with 0, because a variable that was never written reads as -1 here.
    EXPECT_NE(FurnishedLair::variable(LairSetup::kScriptVar_ExtraTutorial_ArtifactActive), 1);
    // The tutorial's buff comes a second after the event when the step is due, so waiting 1.5 s
    // shows that it is really absent and not just late.
    lair.runFor(1.5f);
    EXPECT_EQ(FurnishedLair::stacks(lair.mHeroes[0], "Buff_ExtraTutorial_Artifact"), 0);
}

TEST(HomeLairSetup, AnUpgradeWithTheArtifactStepDueStartsItAfterASecond)
{
    FurnishedLair lair;
    CPlayerInfo* info = PlayerInfo::find(lair.mHeroes[0]);
    ASSERT_NE(info, nullptr);
    // Owning one artifact is what makes the step due. It is added before the start, and with it
    // the event takes the other branch: the tutorial is marked active and the portals are left
    // alone.
    info->mArtifactIds.add(hashFnv1a("Artifact"));
    lair.mWorld.makeHost(lair.mHeroes[0], "host");
    ASSERT_NE(lair.start(), nullptr);
    lair.raise(LairSetup::LogicEvent_OnAdditionalTutorialStep);
    EXPECT_EQ(FurnishedLair::variable(LairSetup::kScriptVar_ExtraTutorial_ArtifactActive), 1);
    EXPECT_EQ(FurnishedLair::actorsOf(LairSetup::kPortal).size(), 2u) << "no portal is spawned again";
    // The two waits bracket the delay: nothing at 0.9 s, the buff at 1.1 s in all.
    lair.runFor(0.9f);
    EXPECT_EQ(FurnishedLair::stacks(lair.mHeroes[0], "Buff_ExtraTutorial_Artifact"), 0);
    lair.runFor(0.2f);
    EXPECT_EQ(FurnishedLair::stacks(lair.mHeroes[0], "Buff_ExtraTutorial_Artifact"), 1);
}

TEST(HomeLairSetup, LeavingForARunCountsItOncePerHeroAndSwitchesAfterTheFade)
{
    FurnishedLair lair(true, 0, 2);
    Testing::SwitchListener switches;
    ASSERT_NE(lair.start(), nullptr);
    // The start values 7 and 3 differ from the expected results 0 and 1, so the reset is visible
    // when it comes.
    LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, 7);
    LevelVariables::setInt(RogueVar_CurrentChapter, 3);
    lair.raise(LairSetup::LogicEvent_OnChapterComplete);
    lair.runFor(0.6f);
    EXPECT_TRUE(switches.mModes.empty()) << "the fade comes first";
    // The run's variables are still untouched during the fade, so whatever reads them meanwhile
    // sees the old room.
    EXPECT_EQ(FurnishedLair::variable(kRogueVar_CurrentRoomSequenceIndex), 7);
    lair.runFor(0.3f);
    ASSERT_EQ(switches.mModes.size(), 1u);
    EXPECT_EQ(switches.mModes[0], "*GameMode_Rogue_Sewers*");
    // "runs_started" once for each hero's player.
    for (G::CActor* hero : lair.mHeroes) {
        const CPlayerInfo* info = PlayerInfo::find(hero);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->mLifetimeStats.getValue(LairSetup::kStatRunsStarted, 0), 1.0f);
    }
    EXPECT_EQ(FurnishedLair::variable(kRogueVar_CurrentRoomSequenceIndex), 0);
    EXPECT_EQ(FurnishedLair::variable(RogueVar_CurrentChapter), 1);
    // The logic has ended: a second departure switches nothing.
    lair.raise(LairSetup::LogicEvent_OnChapterComplete);
    // One second would be long enough for another fade and switch, so a count that stays at 1
    // shows that the logic no longer hears the event.
    lair.runFor(1.0f);
    EXPECT_EQ(switches.mModes.size(), 1u);
}

TEST(HomeLairSetup, LeavingForTheSideHubSwitchesThereAndEndsTheLogic)
{
    FurnishedLair lair(true, 0);
    Testing::SwitchListener switches;
    ASSERT_NE(lair.start(), nullptr);
    lair.raise(LairSetup::LogicEvent_OnEnterSubLair);
    // The switch has to fall between 0.65 s and 0.85 s after the event, so it too waits for a
    // fade.
    lair.runFor(0.65f);
    EXPECT_TRUE(switches.mModes.empty());
    lair.runFor(0.2f);
    ASSERT_EQ(switches.mModes.size(), 1u);
    EXPECT_EQ(switches.mModes[0], "*GameMode_SubLair_Base*");
    lair.raise(LairSetup::LogicEvent_OnEnterSubLair);
    lair.runFor(1.0f);
    EXPECT_EQ(switches.mModes.size(), 1u);
}

// ---- the extra tutorial's checks and the lair's small callbacks ----------------------

TEST(LairChecks, TheDreamerAndDragonStepsFollowTheRunsAndTheCoinsSpent)
{
    // The values are cut to whole numbers before they are compared. The dragon step is due at
    // exactly 1 run with at most 10 coins spent, so 1.9 runs and 10.9 coins still count. The
    // dreamer step is due at exactly 3 runs with none spent, so 0.5 counts as none and 1 does not.
    // At 2 or 4 runs neither is due.
    const struct {
        float runs;
        float spentDragon;
        float spentDreamer;
        bool dragon;
        bool dreamer;
    } rows[] = {
        {1.0f, 10.0f, 0.0f, true, false}, {1.0f, 11.0f, 0.0f, false, false}, {1.0f, 0.0f, 0.0f, true, false},
        {1.9f, 10.9f, 0.0f, true, false}, {2.0f, 0.0f, 0.0f, false, false},  {3.0f, 0.0f, 0.0f, false, true},
        {3.0f, 0.0f, 1.0f, false, false}, {3.0f, 0.0f, 0.5f, false, true},   {4.0f, 0.0f, 0.0f, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.runs) + " " + std::to_string(row.spentDragon) + " " +
                     std::to_string(row.spentDreamer));
        FurnishedLair lair(true, 0, 1);
        CPlayerInfo* info = PlayerInfo::find(lair.mHeroes[0]);
        ASSERT_NE(info, nullptr);
        // The lifetime record is keyed by number: 10 takes the runs, 3 the coins spent on the
        // dragon and 5 those spent on the dreamer.
        info->mLifetimeStats.setValue(10, 0, row.runs);
        info->mLifetimeStats.setValue(3, 0, row.spentDragon);
        info->mLifetimeStats.setValue(5, 0, row.spentDreamer);
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        EXPECT_EQ(LairHelpers::isSecondDragonDue(), row.dragon);
        EXPECT_EQ(LairHelpers::isFirstDreamerDue(), row.dreamer);
        // The message prints the cut values, so 1.9 runs appear as 1. The two texts differ in the
        // space after the equals signs and are matched as they are written.
        EXPECT_TRUE(log.contains("[EXTRA TUTORIAL] Checking for Second Dragon. Runs ==" +
                                 std::to_string(int(row.runs)) + ", spent coin == " +
                                 std::to_string(int(row.spentDragon))));
        EXPECT_TRUE(log.contains("[EXTRA TUTORIAL] Checking for First Dreamer. Runs == " +
                                 std::to_string(int(row.runs)) + ", Spent Dreamer == " +
                                 std::to_string(int(row.spentDreamer))));
    }
}

TEST(LairChecks, AClientOrAMissingLocalActorStartsNoStep)
{
    {
        // A joined peer's world: no authority over the session.
        FurnishedLair lair(false, 0, 1);
        // One run with nothing spent would make the dragon step due on an authority, and three
        // runs the dreamer step. The false answers therefore come from the missing authority and
        // not from the numbers.
        PlayerInfo::find(lair.mHeroes[0])->mLifetimeStats.setValue(10, 0, 1.0f);
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        EXPECT_FALSE(LairHelpers::isSecondDragonDue());
        PlayerInfo::find(lair.mHeroes[0])->mLifetimeStats.setValue(10, 0, 3.0f);
        EXPECT_FALSE(LairHelpers::isFirstDreamerDue());
        EXPECT_FALSE(log.contains("[EXTRA TUTORIAL]")) << "a client reads nothing";
    }
    {
        // A host (both roles) whose local player has no actor.
        FurnishedLair lair(true, 0, 0);
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        // The dreamer check has to go first: the dragon check writes the inconsistency message
        // into the same capture, and after that its absence could not be shown.
        EXPECT_FALSE(LairHelpers::isFirstDreamerDue());
        EXPECT_FALSE(log.contains("Inconsistency")) << "the dreamer check asks without logging";
        EXPECT_FALSE(LairHelpers::isSecondDragonDue());
        EXPECT_TRUE(log.contains("[getLocalPlayerActor] Inconsistency"));
        EXPECT_FALSE(log.contains("[EXTRA TUTORIAL]"));
    }
    // A dedicated server (the server's role only) has no local player of
    // its own: neither check starts a step, and nothing is missing.
    FurnishedLair lair(true, 0, 0);
    G::setClient(false);
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    EXPECT_FALSE(LairHelpers::isFirstDreamerDue());
    EXPECT_FALSE(LairHelpers::isSecondDragonDue());
    // Lower levels may be logged, but an error would wrongly report the absent local player as a
    // problem on a server that never has one.
    for (const auto& message : log.messages())
        EXPECT_NE(message.level, Kiv::Base::kLogError) << message.text;
}

TEST(LairChecks, TheFifthHeroStandsByTheStage)
{
    // Stages 0 to 2 share one spot, 3 and 4 share another, and 5 and 6 each have their own. A
    // number out of range falls back to the spot of stage 0, unlike the story character, where it
    // gives nothing.
    const struct {
        int32_t stage;
        uint32_t spot;
    } rows[] = {{0, 0x65A03269u}, {1, 0x65A03269u}, {2, 0x65A03269u}, {3, 0x62A02DB0u}, {4, 0x62A02DB0u},
                {5, 0x68A03722u}, {6, 0x69A038B5u}, {9, 0x65A03269u}, {-1, 0x65A03269u}};
    for (const auto& row : rows)
        EXPECT_EQ(LairHelpers::fifthHeroSpotForStageNumber(row.stage), row.spot) << row.stage;
    FurnishedLair lair(true, 0, 1);
    // No story flag: stage 0.
    EXPECT_EQ(uint32_t(LairHelpers::fifthHeroSpotForStage().mBits), 0x65A03269u);
    EXPECT_FALSE(LairHelpers::isLairStage1());
    EXPECT_FALSE(LairHelpers::isLairStage2());
    // Setting the profile's flag first gives stage 2. The player's flag then moves it down to
    // stage 1, because with both flags the victories decide and there are none. The order shows
    // both states in one lair.
    PlayerProgression::setFlag(LairHelpers::kStoryProgressFlag);
    EXPECT_TRUE(LairHelpers::isLairStage2()) << "the player's own flag is not set";
    PlayerProgression::setFlag(LairHelpers::kPlayerStoryFlag);
    EXPECT_TRUE(LairHelpers::isLairStage1()) << "no victory yet";
    PlayerProgression::clearFlag(LairHelpers::kStoryProgressFlag);
    PlayerProgression::clearFlag(LairHelpers::kPlayerStoryFlag);
}

TEST(LairChecks, TheSceneCounterConditionsHoldAboveTheirCount)
{
    FurnishedLair lair(true, 0, 1);
    // The count lives in the shared record, so the value found here is kept and written back at
    // the end.
    const float kept = PlayerProgression::attribute(LairHelpers::kStatCinematicScene);
    for (const float scenes : {0.0f, 1.0f, 7.0f, 8.0f}) {
        GameStateRecord::instance()->mLifetime.mStats.setValue(LairHelpers::kStatCinematicScene, 0, scenes);
        // The comparison is strict: 7 scenes satisfy the counts 0 to 6 but not 7, and 8 satisfy
        // them all. With 0 scenes not even the count 0 holds.
        for (int32_t count = 0; count <= 7; ++count)
            EXPECT_EQ(LairHelpers::sceneCounterAbove(count), scenes > float(count)) << scenes << " " << count;
    }
    GameStateRecord::instance()->mLifetime.mStats.setValue(LairHelpers::kStatCinematicScene, 0, kept);
}

TEST(LairChecks, EachWelcomeLineRaisesItsStepOnlyWhenItFinished)
{
    // The callbacks are plain functions that take a context pointer and whether the line finished.
    // They get a null pointer here, so they must not depend on it.
    const struct {
        void (*callback)(void*, bool);
        uint32_t event;
    } rows[] = {{&LairHelpers::onWelcomeDialogue1Finished, 0xFEC43151u},
                {&LairHelpers::onWelcomeDialogue2Finished, 0xCC26769Cu},
                {&LairHelpers::onWelcomeDialogue3Finished, 0x6FA1594Fu}};
    for (const auto& row : rows) {
        FurnishedLair lair(true, 0, 1);
        G::CLevelLogic* listener =
            G::componentAs<G::CLevelLogic>(G::createComponent(lair.mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        ASSERT_NE(listener, nullptr);
        // A second logic on the level records the events it hears. The list of heard events is
        // shared between tests, so it is emptied before the first callback.
        Testing::buildEventListener(listener, {row.event});
        Testing::heardEvents().clear();
        row.callback(nullptr, false);
        // Events may still wait in the queue after the callback returns. Without this flush the
        // check for an empty list could pass just because nothing had been delivered yet.
        G::ActionQueue::flush();
        EXPECT_TRUE(Testing::heardEvents().empty());
        row.callback(nullptr, true);
        G::ActionQueue::flush();
        // Counts this one event, so a callback that raised it twice, or raised the next line's
        // event in its place, would fail.
        EXPECT_EQ(std::count(Testing::heardEvents().begin(), Testing::heardEvents().end(), row.event), 1);
    }
}


// ---- the rule set -----------------------------------------------------------------------

bool narrativeBit(int32_t n)
{
    // Bits are packed eight to a byte, lowest first: bit 10 is bit 2 of byte 1. The index is not
    // checked, so it must not be negative or past the end of the array.
    return (GameStateRecord::instance()->mLifetime.mNarrative.mBits[n / 8] >> (n % 8)) & 1u;
}

// The visit's variables are reset on the start; the lair is furnished at
// once, or, when the front end deferred it, only on an arrival once the
// flow has started.
TEST(HomeLairRuleSet, TheStartResetsTheVisitAndFurnishesTheLairAtOnceOrWhenTheFlowHasStarted)
{
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        FurnishedLair lair(true, 0, 1);
        // The choice is global and is read when the rule set starts, so it has to be set first.
        LairHelpers::setLairSetupDeferred(deferred);
        // Values that differ from the resets expected below, so that a variable left alone can be
        // told from one that was cleared.
        LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, 7);
        LevelVariables::setInt(RogueVar_CurrentChapter, 3);
        LevelVariables::setInt(LairHelpers::kScriptVar_HeroesPresent, 4);
        LevelVariables::setInt(RogueVar_TotalPlayerDeaths, 5);
        // The queue is emptied before the start, so nothing pending from these writes can run
        // after the resets and undo them.
        G::ActionQueue::flush();
        ASSERT_NE(lair.start(LairRuleSet::kDefinitionName), nullptr);
        EXPECT_EQ(FurnishedLair::variable(LairHelpers::kScriptVar_LairWelcomePending), 1);
        EXPECT_EQ(FurnishedLair::variable(LairHelpers::kScriptVar_HeroesPresent), 0);
        EXPECT_EQ(FurnishedLair::variable(RogueVar_TotalPlayerDeaths), 0);
        EXPECT_EQ(FurnishedLair::variable(RogueVar_GameHasInfiniteLives), 0);
        // When the lair is furnished at once, the room index and the chapter are cleared as well.
        // The chapter goes from 3 to 0 here; it becomes 1 only when the heroes leave for a run.
        if (!deferred) {
            EXPECT_EQ(FurnishedLair::actorsOf(LairSetup::kCombatStation).size(), 1u);
            EXPECT_EQ(FurnishedLair::variable(kRogueVar_CurrentRoomSequenceIndex), 0);
            EXPECT_EQ(FurnishedLair::variable(RogueVar_CurrentChapter), 0);
            EXPECT_EQ(FurnishedLair::variable(RogueVar_CurrentGeneratedChapter), 0);
            EXPECT_EQ(FurnishedLair::variable(LairSetup::kScriptVar_FlowStarted), 1) << "set by the set-up";
            // An arrival after the lair has been furnished must not furnish it again, so the count
            // of combat stations stays at 1.
            lair.ready(lair.mHeroes[0]);
            EXPECT_EQ(FurnishedLair::actorsOf(LairSetup::kCombatStation).size(), 1u) << "furnished once";
            continue;
        }
        // The rule set has cleared its own variables by now, but the set-up has not run: there is
        // no furniture, and the room index still holds 7.
        EXPECT_TRUE(FurnishedLair::actorsOf(LairSetup::kCombatStation).empty());
        EXPECT_EQ(FurnishedLair::variable(kRogueVar_CurrentRoomSequenceIndex), 7) << "left for the set-up";
        EXPECT_EQ(FurnishedLair::variable(LairSetup::kScriptVar_FlowStarted), 0);
        // The first arrival comes while the flow variable is 0 and must do nothing. The second,
        // after the variable becomes 1, furnishes the lair, so the arrival and the flow are both
        // needed.
        lair.ready(lair.mHeroes[0]);
        EXPECT_TRUE(FurnishedLair::actorsOf(LairSetup::kCombatStation).empty()) << "the flow has not started";
        LevelVariables::setInt(LairSetup::kScriptVar_FlowStarted, 1);
        G::ActionQueue::flush();
        lair.ready(lair.mHeroes[0]);
        EXPECT_EQ(FurnishedLair::actorsOf(LairSetup::kCombatStation).size(), 1u);
        // The deferral is global, so it is switched off again for the tests that come after.
        LairHelpers::setLairSetupDeferred(false);
    }
}

// With no line to play, each step raises the next at once: the chain runs
// through to its end in one go, the heroes' indicators shown again, and the
// first step clears its profile bits.
TEST(HomeLairRuleSet, WithoutLinesTheWelcomeChainRunsToItsEndAtOnce)
{
    FurnishedLair lair(true, 0, 2);
    ASSERT_NE(lair.start(LairRuleSet::kDefinitionName), nullptr);
    // A separate logic on the same level listens for the chain's three later events, without
    // taking part in the chain.
    G::CLevelLogic* listener =
        G::componentAs<G::CLevelLogic>(G::createComponent(lair.mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
    ASSERT_NE(listener, nullptr);
    const uint32_t events[] = {LairRuleSet::LogicEvent_LairWelcomeStep2Done, LairRuleSet::LogicEvent_LairWelcomeStep3Done,
                               LairRuleSet::LogicEvent_OnLairWelcomeDone};
    Testing::buildEventListener(listener, {events[0], events[1], events[2]});
    Testing::heardEvents().clear();
    // The bits are set by hand first; otherwise finding them clear at the end would prove nothing.
    for (int32_t bit : LairRuleSet::kWelcomeClearedBits)
        GameStateRecord::instance()->mLifetime.mNarrative.mBits[bit / 8] |= uint8_t(1u << (bit % 8));
    // The radar's bit is set as well, as a control: it does not belong to the welcome and has to
    // survive the clearing.
    GameStateRecord::instance()->mLifetime.mNarrative.mBits[LairRuleSet::kRadarBit / 8] |=
        uint8_t(1u << (LairRuleSet::kRadarBit % 8));
    // Raising the end of step 1 by hand starts the chain. Each later event must then arrive
    // exactly once, which rules out both a stalled chain and a step that runs twice.
    lair.raise(LairRuleSet::LogicEvent_LairWelcomeStep1Done);
    lair.runFor(0.2f);
    for (uint32_t event : events)
        EXPECT_EQ(std::count(Testing::heardEvents().begin(), Testing::heardEvents().end(), event), 1) << event;
    // The first step hid the heroes' indicators; the end shows them again.
    for (G::CActor* hero : lair.mHeroes)
        EXPECT_EQ(FurnishedLair::stacks(hero, "Buff_HideHeroIndicator"), 0);
    for (int32_t bit : LairRuleSet::kWelcomeClearedBits)
        EXPECT_FALSE(narrativeBit(bit)) << bit;
    EXPECT_TRUE(narrativeBit(LairRuleSet::kRadarBit)) << "not the welcome's";
    // The record is shared between tests, so the control bit is removed again by zeroing its byte.
    GameStateRecord::instance()->mLifetime.mNarrative.mBits[LairRuleSet::kRadarBit / 8] = 0;
}

// The radar's bit follows the unseen artifacts' event and the artifact
// screen's closing; the Kettlejaw interaction leaves its bit.
TEST(HomeLairRuleSet, TheRadarBitIsSetByUnseenArtifactsAndClearedWhenTheArtifactScreenCloses)
{
    FurnishedLair lair(true, 0, 1);
    ASSERT_NE(lair.start(LairRuleSet::kDefinitionName), nullptr);
    EXPECT_FALSE(narrativeBit(LairRuleSet::kRadarBit));
    // The bit is checked clear just before this, so the change can be put down to this event
    // alone.
    lair.raise(LairRuleSet::LogicEvent_OnUnseenArtifacts);
    EXPECT_TRUE(narrativeBit(LairRuleSet::kRadarBit));
    // The closing of a screen travels over the global event bus, not through the level's triggers,
    // so it is published directly and the queue is flushed by hand. The element's id says which
    // screen was closed.
    Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, uint32_t(LairRuleSet::kArtifactsHudElement), lair.mHeroes[0]);
    G::ActionQueue::flush();
    EXPECT_FALSE(narrativeBit(LairRuleSet::kRadarBit));
    EXPECT_FALSE(narrativeBit(LairRuleSet::kKettlejawBit));
    // The second bit goes the same way, clear before and set after, and is zeroed at the end
    // because the record is shared.
    lair.raise(LairRuleSet::LogicEvent_OnKettlejawZorvaInteraction);
    EXPECT_TRUE(narrativeBit(LairRuleSet::kKettlejawBit));
    GameStateRecord::instance()->mLifetime.mNarrative.mBits[LairRuleSet::kKettlejawBit / 8] = 0;
}

// A player with at least one symbol gets the bonus group unless he owns its
// first artifact, and the single bonus unless he owns it; a player who owns
// nothing gets nothing.
TEST(HomeLairRuleSet, TheBonusArtifactsGoToPlayersWhoOwnSomethingAndLackThem)
{
    const uint32_t* group = LairRuleSet::kBonusGroup;
    const uint32_t single = LairRuleSet::kBonusSingle;
    const uint32_t dice = ArtifactSymbols::kWarhuskFuzzyDice;
    // Owning the group's first artifact stands for owning the group: the row with just that one
    // gets the single bonus and none of the other four. The last row shows the reverse, where the
    // single bonus does not hold back the group.
    const struct {
        const char* what;
        std::vector<uint32_t> owned;
        std::vector<uint32_t> granted;
    } rows[] = {
        {"nothing owned", {}, {}},
        {"one other artifact", {dice}, {group[0], group[1], group[2], group[3], group[4], single}},
        {"the group's first", {group[0]}, {single}},
        {"the group's first and the single", {group[0], single}, {}},
        {"the single only", {single}, {group[0], group[1], group[2], group[3], group[4]}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FurnishedLair lair(true, 0, 1);
        CPlayerInfo* info = PlayerInfo::find(lair.mHeroes[0]);
        ASSERT_NE(info, nullptr);
        for (uint32_t symbol : row.owned)
            addArtifact(info, symbol);
        // The step is called directly with an empty run context, without starting the rule set, so
        // nothing else can add artifacts. It returns 1 in all rows, also when it grants nothing.
        G::LevelLogicRunContext context;
        EXPECT_EQ(LairRuleSet::grantBonusArtifacts(context), 1u);
        G::ActionQueue::flush();
        // The expected list is what was owned plus what was granted, sorted. The player's list is
        // compared as it stands, so the test also relies on that list being kept in ascending
        // order.
        std::vector<uint32_t> expected = row.owned;
        expected.insert(expected.end(), row.granted.begin(), row.granted.end());
        std::sort(expected.begin(), expected.end());
        const auto& ids = PlayerInfo::artifactIds(*info);
        EXPECT_EQ(std::vector<uint32_t>(ids.data(), ids.data() + ids.count()), expected);
    }
}

// The reinstatement fails softly, naming what it could not find.
TEST(HomeLairRuleSet, TheReinstatementNamesWhatItCouldNotFind)
{
    // The first row has no hero and so finds no host. The second has one and gets as far as the
    // next lookup, which then fails. The third repeats the first without the client role, where
    // having no host is normal.
    const struct {
        const char* what;
        int heroes;
        bool dedicatedServer;
        const char* message; // null: no Error at all
    } rows[] = {
        {"no host", 0, false, "Couldn't find host actor when trying to reinstate interactions!"},
        {"no response manager", 1, false, "Couldn't find the response manager when trying to reinstate interactions!"},
        // A dedicated server has no host of its own: nothing is missing.
        {"a dedicated server", 0, true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FurnishedLair lair(true, 0, row.heroes);
        // The host plays both roles; a dedicated server only the server's.
        G::setClient(!row.dedicatedServer);
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        G::LevelLogicRunContext context;
        // The step returns 1 although the lookup failed, so a missing piece is reported in the log
        // but does not hold up the logic.
        EXPECT_EQ(LairRuleSet::reinstateArtifactInteractions(context), 1u);
        if (row.message) {
            // The text must match in full and appear once, so a step that went on after the first
            // failure and logged it again would be caught.
            EXPECT_EQ(log.countExact(Kiv::Base::kLogError, row.message), 1u);
        } else {
            for (const auto& message : log.messages())
                EXPECT_NE(message.level, Kiv::Base::kLogError) << message.text;
        }
        // The client role is global and the fixture's destructor does not touch it, so it is
        // switched off here after each row.
        G::setClient(false);
    }
}

// A player's connect marks his hero as in the lair; his leave counts him
// out, and on the authority nobody else is sent away.
TEST(HomeLairRuleSet, AConnectMarksTheHeroAndALeaveCountsHimOut)
{
    FurnishedLair lair(true, 0, 2);
    ASSERT_NE(lair.start(LairRuleSet::kDefinitionName), nullptr);
    for (G::CActor* hero : lair.mHeroes)
        lair.ready(hero);
    // The number of heroes present is set by hand to 2 after both have arrived, so that the result
    // below does not depend on how the arrivals were counted.
    LevelVariables::setInt(LairHelpers::kScriptVar_HeroesPresent, 2);
    G::ActionQueue::flush();
    // Raised directly and not through the fixture's raise(), which would name the first hero: the
    // mark must go to the one who connected.
    ComponentTriggers::raiseOnAll(G::LevelEvents::kOnPlayerConnected, lair.mHeroes[1]);
    G::ActionQueue::flush();
    EXPECT_EQ(FurnishedLair::stacks(lair.mHeroes[1], "Buff_InHomeLair"), 1);
    // The leave event carries the hero's world id by pointer. The id is read beforehand and kept
    // in a local variable that lives through the publish and the flush.
    const uint64_t id = G::getWorldId(lair.mHeroes[1]);
    Kiv::Base::gGameEventBus.publish(G::SessionEvents::kOnPrePlayerLeave, "uuid", &id, uint8_t(0));
    G::ActionQueue::flush();
    // One leave takes the count from 2 to 1.
    EXPECT_EQ(FurnishedLair::variable(LairHelpers::kScriptVar_HeroesPresent), 1);
    EXPECT_EQ(FurnishedLair::variable(kRogueVar_CurrentRoomSequenceIndex), 0) << "the host has not left";
}

} // namespace
} // namespace Kiv::Solvane
