// The final boss's encounter on a headless Rooftops level: the intro and the
// entrance, the fight start, the two phase transitions with the power-family
// count and the attunement, the defeat with its statistics and the chapter
// win, and the add spawner's waves. The room has no response documents, so
// every line goes on through its no-response event at once.
#include "Common/Behaviors/AI/BehaviorTreeRegistration.h"
#include "Common/Behaviors/BlockFactoryOf.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane_Bossfight.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BossBarCount.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/BossRoomSpawns.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
namespace G = Kiv::Gameplay;
namespace M = MorthaneEncounter;

using namespace Kiv::Testing::BossRoomSpawns;

// A hero's statistic under the key: the lifetime total (stat set 1).
float lifetimeStat(CActor* hero, uint32_t stat, uint32_t key = 0)
{
    // With no hero or no player info the result is -1, a value no test expects, so a missing hero
    // fails the check instead of passing as a statistic of 0. A key of 0 is the default for
    // statistics not split by boss or character.
    const CPlayerInfo* info = hero ? PlayerInfo::getOrCreate(hero) : nullptr;
    return info ? info->mLifetimeStats.getValue(stat, key) : -1.0f;
}
// Same reading and same -1 as lifetimeStat, but from the run's own totals; the victories and the
// streak must appear in both places, so the defeat test compares the two.
float runStat(CActor* hero, uint32_t stat, uint32_t key = 0)
{
    const CPlayerInfo* info = hero ? PlayerInfo::getOrCreate(hero) : nullptr;
    return info ? info->mRunStats.getValue(stat, key) : -1.0f;
}

// Spawns asked of the profile spawner: the profile hash the add entries
// write into the level's variables, read each time the spawner starts.
std::vector<uint32_t>& profilesAsked()
{
    // The list outlives a single test because the probe is a plain function without access to the
    // fixture. SetUp and reset() empty it; tests that count the entries of one wave also clear it
    // themselves.
    static std::vector<uint32_t> profiles;
    return profiles;
}

// One start of the spawner adds one entry, so the list's size is the number of starts and its
// order is their order. An unset profile variable is noted as 0, which matches none of the
// expected profile hashes.
void buildProfileProbe(G::CLevelLogic* logic)
{
    profilesAsked().push_back(
        uint32_t(LevelVariables::getInt(EncounterHelperIds::kScriptVar_EncounterBuilder_Profile, 0)));
    (void)logic;
}

// Static for the same reason as the profile list. reset() doesn't touch this count, so a test that
// loops over cases has to zero it itself.
int& addsCStarted()
{
    static int count = 0;
    return count;
}
void buildAddsCProbe(G::CLevelLogic*) { ++addsCStarted(); }

// Bit n lives in byte n / 8 under the mask 1 << (n % 8): n = 13 reads byte 1 with mask 0x20.
// Without a game state record the bit reads as false. The index isn't checked against the array,
// so n has to be one of the encounter's flag numbers.
bool narrativeBit(int32_t n)
{
    const GameStateRecord* record = GameStateRecord::instance();
    return record && (record->mLifetime.mNarrative.mBits[n / 8] & (1u << (n % 8))) != 0;
}

// The buffs the fight gives and tests: the game's own definitions where it
// links one, a marker otherwise; each with a plain descriptor.
std::vector<std::string> fightBuffs()
{
    // Every buff a test adds through descriptorOf must be in this list, since the result is
    // dereferenced there without a check. A buff the fight newly gives belongs here as well.
    std::vector<std::string> names = {"Buff_Vonnel",
                                      "Buff_EnemyActor",
                                      "Buff_Boss",
                                      "Buff_Undying",
                                      "Buff_LockMovement",
                                      "Buff_DontDash_Marker",
                                      "Buff_EveryoneLookAtMe",
                                      "Buff_Boss_Camera_Mid",
                                      "Buff_Boss_Camera_Far",
                                      "Buff_Cinematic_LockActor",
                                      "Buff_Boss_Morthane_P1",
                                      "Buff_Boss_Morthane_P3",
                                      "Buff_Boss_Morthane_HardMode",
                                      "Buff_Invulnerability_Duration",
                                      "Buff_Intangibility_Duration",
                                      "Buff_Boss_Abilities_Lock",
                                      "Buff_Boss_Movement_Lock",
                                      "Buff_Morthane_ShadowRoomVortex",
                                      "Buff_Boss_Narrative_TeleportOut",
                                      "Buff_GracefulDespawn",
                                      "Buff_PermaUpgrade_Artifact_013_WarStaff"};
    // The tracker and attunement names come from the family table itself, so a row added to it
    // gets its two buffs here with no further change.
    for (const Morthane::FamilyRow& family : Morthane::kFamilies) {
        names.push_back(family.mpTracker);
        names.push_back(family.mpAttunement);
    }
    return names;
}

// Links a marker definition for each name the buff list doesn't hold yet. The search by name also
// covers markers linked by an earlier SetUp, so a name still in the list isn't linked a second
// time.
void linkMarkersWhereMissing(const std::vector<std::string>& names)
{
    // Both containers are static and are deques on purpose. The linked records keep pointers to
    // the strings, and the list keeps pointers to the records; push_back on a deque leaves
    // existing elements where they are, while a growing vector would move them and leave the list
    // with dangling pointers.
    static std::deque<std::string> texts;
    static std::deque<G::BuffDefinitionRecord> records;
    for (const std::string& name : names) {
        bool linked = false;
        for (const G::BuffDefinitionRecord* r = G::getBuffDefinitionList(); r && !linked; r = r->mpNext)
            linked = std::strcmp(r->mpName, name.c_str()) == 0;
        if (linked)
            continue;
        texts.push_back(name);
        records.push_back({texts.back().c_str(), &markerBuffThunk, nullptr});
        G::linkBuffDefinition(&records.back());
    }
}

// Looks the descriptor up by the hash of its name in the "*AllBuffs*" set, so it finds something
// only after SetUp has loaded the descriptors. The callers dereference the result at once.
const G::BuffDescriptor* descriptorOf(const char* name)
{
    return static_cast<const G::BuffDescriptor*>(G::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
}

// Two ids private to this test: the first names the probe's level logic definition, the second is
// the event that makes the probe track the living heroes again.
constexpr uint32_t kProbe = 0x5e3a7701;
constexpr uint32_t kTrackPlayers = 0x5e3a7702;
// Definition id given to each hero by addHero, and so the key under which the per-character
// victories are expected.
constexpr uint32_t kCharacter = hashFnv1a("*Zevrakin*");

// Holds one level with a probe logic that records events, and the helpers that add heroes, start
// the encounter and let time pass. Tests add their heroes first, call enter() or instantiate the
// encounter, raise the encounter's events by hand and compare variables, buffs and event counts
// after a chosen time.
class MorthaneFightTest : public ::testing::Test {
protected:
    // The order matters: markers are linked before the descriptors are loaded and folded, the
    // definitions are registered before the probe starts, and the probe runs before a test adds
    // its first hero, because addHero raises an event the probe has to hear.
    void SetUp() override
    {
        ASSERT_TRUE(mFlow.ready());
        // These three lists are shared by all tests of the process, so what an earlier test left
        // in them would spoil the exact counts.
        spawned().clear();
        profilesAsked().clear();
        Testing::heardEvents().clear();
        const std::vector<std::string> names = fightBuffs();
        linkMarkersWhereMissing(names);
        std::vector<Kiv::Testing::TestBuff> buffs;
        for (const std::string& name : names)
            buffs.push_back({name, name.find("Tracker") != std::string::npos ? 1 : 0, 10, false, true});
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(buffs));
        G::foldBuffDefinitions();
        G::CGameSession* session = mFlow.world().addSession();
        ASSERT_NE(session, nullptr);
        // The session is pointed at the level mFlow has already made live, so code that goes
        // through the session reaches the same level the tests write to.
        session->setLevel(G::CLevel::findLive());
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        // Both archetypes get the plain spawn function, so the boss and the vortex appear as
        // simple actors that the tests find by name with spawnedOf and the clean-up finds in
        // spawned().
        registry->registerFactory(Archetype::kAIActor, &spawnPlain);
        registry->registerFactory(Archetype::kStrictActor, &spawnPlain);
        // The profile spawner and the builder's adds C are the encounter
        // builder's; here they note what was asked of them. They are
        // registered before the game's definitions, which keep the first.
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a(EncounterSteps::kProfileSpawnerName),
                                                            &buildProfileProbe);
        G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a("Rogue_EncounterBuilder_Boss_SpawnAdds_C"),
                                                            &buildAddsCProbe);
        // The probe is registered by hand because it isn't among the game's linked definitions;
        // startProbe looks it up by this id.
        G::LevelLogicDefinitionRegistry::registerDefinition(kProbe, &buildProbe);
        G::LevelLogicDefinitionRegistry::registerAll();
        addsCStarted() = 0;
        startProbe();
        // The locators decide whether the boss and the vortex can spawn at all. The start
        // locator's z of 10 is the position the intro test expects of the boss.
        if (mbLocators) {
            placeLocator(M::kStartLocator, 0.0f, 10.0f);
            placeLocator(M::kVortexLocator, 0.0f, 5.0f);
        }
        // Defaults for a test that doesn't care: no challenge, and the chapter flow on, so that a
        // defeat goes on to the chapter win. The case tables overwrite them.
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, 0);
        mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, true);
        // The record is reached through a global instance, so narrative bits set by an earlier
        // fight would still be there. Clearing them lets a test read a set bit as the work of its
        // own encounter.
        if (GameStateRecord* record = GameStateRecord::instance())
            std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
    }
    void TearDown() override
    {
        // Clearing and registering again drops the three probe builders and puts the game's own
        // definitions in their place for whatever test runs next.
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerAll();
        // GoogleTest calls TearDown even when an ASSERT ended the test body early, so heroes and
        // spawned actors are released on that path too. Actors a test created outside these two
        // lists remain its own to destroy.
        for (CActor* hero : mHeroes)
            hero->destroy(0);
        mHeroes.clear();
        for (const Spawned& entry : spawned())
            entry.mpActor->destroy(0);
        spawned().clear();
        mFlow.frame(0.05f);
    }

    static void buildProbe(G::CLevelLogic* logic)
    {
        // heard() knows only the events listed here and the families' add events below. An event
        // missing from the list always counts 0, so a check for 0 would pass without proving
        // anything; add an event here before testing for it.
        Testing::buildEventListener(logic, {M::kIntroBoss, M::kLineDone, M::kPhase3Transition, M::kVictoryStats,
                                            M::kWinLineDone, M::kChapterWin, BossEvents::RogueEvent_OnBossDefeated,
                                            EncounterIds::encounterSpawner_AllEnemiesDefeated,
                                            EncounterIds::encounterSpawner_GracefulEndEncounter,
                                            BossEvents::RogueMusicEvent_StateNormal,
                                            NarrativeControl::RogueEvent_OnNarrativeLock});
        // Listening to all the families, not just the expected one, is what lets the phase 2 test
        // show that a single family's adds were sent.
        for (const Morthane::FamilyRow& family : Morthane::kFamilies)
            Testing::buildEventListener(logic, {family.mAddEvent});
        // The chapter flow's tracked players, on request.
        G::ScratchArena scope;
        // The callback and its steps are built while this scope is open on the logic's arena; the
        // scope is closed after the last append.
        G::ScratchArena::open(&scope, &logic->mArena);
        auto* track = G::createCallback<G::LevelLogicCallback_Custom>(logic, kTrackPlayers);
        // The order of the two steps counts: the first selects the living heroes, the second puts
        // the current selection into the tracked players' set.
        RogueSteps::append(track, RogueSteps::selectFiltered(&ActorQueryPresets::livingHeroes));
        RogueSteps::append(track, EncounterSteps::trackSelected(EncounterHelperIds::kTrackedPlayersSet));
        G::ScratchArena::close(&scope);
    }
    void startProbe()
    {
        // The probe is a second level logic on the level, apart from the encounter in mLogic.
        // reset() therefore leaves it running, and one start in SetUp serves all cases of a test.
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mFlow.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, kProbe);
    }
    size_t heard(uint32_t event)
    {
        // Counts how often the event was heard since the list was last cleared, so a check for 1
        // also catches an event raised twice.
        return size_t(std::count(Testing::heardEvents().begin(), Testing::heardEvents().end(), event));
    }

    // Between cases: the encounter, its actors and the heroes go.
    void reset()
    {
        // The encounter goes before its actors and heroes, so it isn't left running over a level
        // that is being emptied. In a test's first case there is no encounter yet and the step is
        // skipped. Level variables are not reset here: a case that depends on the challenge, the
        // mode flag, the attuned family or the modifier flags has to write them itself.
        if (auto* old = G::componentAs<G::CLevelLogic>(mLogic.resolve()))
            old->destroy(0);
        for (CActor* hero : mHeroes)
            hero->destroy(0);
        mHeroes.clear();
        for (const Spawned& entry : spawned())
            entry.mpActor->destroy(0);
        spawned().clear();
        // One frame runs with the actors gone before the lists are cleared, so events raised by
        // their removal don't count for the next case.
        mFlow.frame(0.05f);
        profilesAsked().clear();
        Testing::heardEvents().clear();
        if (GameStateRecord* record = GameStateRecord::instance())
            std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
    }
    void run(float seconds)
    {
        // Time passes in frames of 0.05 s. run(0.0f) runs no frame, run(0.1f) runs two, and longer
        // spans may gain a frame from float rounding. That is why the waits in the tests stop a
        // little before or after a step and not exactly on it.
        for (float t = 0.0f; t < seconds; t += 0.05f)
            mFlow.frame(0.05f);
    }
    CActor* addHero()
    {
        auto* hero = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
        if (!hero)
            return nullptr;
        hero->setTransformFromFacing({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        hero->mTeam = 1;
        hero->mDefinitionId = kCharacter;
        // The buff set has to exist before addBuff below gives the hero its buff.
        G::createComponent(hero, G::CBuffSet::sTypeIndex);
        // The add spawner's test gives its enemy the same three flags; the hero differs from it by
        // team 1 instead of 0 and by the buff it holds.
        G::changeWorldFlags(hero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17,
                            true);
        mFlow.world().addBuff(hero, *descriptorOf("Buff_Vonnel"), 1);
        mHeroes.push_back(hero);
        // Raised last, once team, flags and buff are in place, because the probe selects the
        // living heroes at this moment. Raising it for each new hero keeps the tracked set
        // complete when a test adds several.
        mFlow.raiseOnAll(kTrackPlayers);
        return hero;
    }
    void givePowers(CActor* hero, int32_t family, int32_t stacks)
    {
        // The family is an index into kFamilies and isn't checked. The stacks of these tracker
        // buffs are what the phase transitions count.
        mFlow.world().addBuff(hero, *descriptorOf(Morthane::kFamilies[size_t(family)].mpTracker), stacks);
    }
    int32_t own(uint32_t key)
    {
        // Reads a variable of the encounter itself, as opposed to mFlow.levelInt, which reads the
        // level's. The value -1 means never written, or the encounter is gone. For the health bar
        // this gives three states: -1 not shown yet, 1 up, 0 taken down.
        auto* logic = G::componentAs<G::CLevelLogic>(mLogic.resolve());
        const void* stored = logic ? logic->mVariables.find(key, false) : nullptr;
        int32_t value = -1;
        // The store hands back untyped memory, so the four bytes are copied into an int32_t
        // instead of being read through a cast pointer.
        if (stored)
            std::memcpy(&value, stored, sizeof value);
        return value;
    }
    // The encounter from its start to the fight start (normal) or to the
    // attuned phase 3 (challenge): 1 s, the intro, 1 s, the line.
    CActor* enter()
    {
        // Keeping the handle in mLogic is what lets own() and reset() reach the encounter. The two
        // waits of 1 s make 2 s, and 2.2 s leaves a few frames of margin. The result is null when
        // the boss didn't spawn, so tests check it before use.
        mLogic = mFlow.instantiate(M::kName);
        run(2.2f);
        return spawnedOf(M::kBossActor);
    }

    Testing::RogueFlowWorld mFlow{"Rooftops", 5};
    // Read in SetUp, so a derived fixture has to change it in its constructor.
    bool mbLocators = true;
    // A weak handle, since the encounter can be destroyed during a test; resolving it then gives
    // null in place of a stale pointer.
    G::WeakHandle mLogic;
    // The heroes to destroy in reset() and TearDown(). Whoever destroys one earlier must also take
    // it out of the list.
    std::vector<CActor*> mHeroes;
};

// The listeners take the values their raisers send; the boss's level logic
// and its behaviour tree share a name in two separate registries.
TEST_F(MorthaneFightTest, ListenersMeetTheValuesTheirRaisersSend)
{
    // An event raised under one value and awaited under another simply never arrives, with no
    // error at run time. The table compares the two sides directly so that such a split shows up
    // here by name.
    struct Row {
        const char* name;
        uint32_t listened;
        uint32_t raised;
    };
    // Where the raised side is written as a number, the value itself is pinned: renaming the event
    // changes the hash on the listening side and fails the row. The barks are addressed by index,
    // so reordering kBarks fails here as well.
    const Row rows[] = {
        {"defeat (the death ability)", M::kDefeated, Morthane::kDeathEvent},
        {"phase 3 (the meditation's end)", M::kPhase3Transition, Kiv::Solvane::MorthaneFight::kMeditateDone},
        {"phase 2 (the tree)", M::kPhase2Transition, hashFnv1a("Boss_Morthane_Phase2_Transition")},
        {"spin kick bark", M::kBarks[2].mEvent, Morthane::kSpinKickStarted},
        {"teleport bark (the kick)", M::kBarks[0].mEvent, 0x4a445aa4},
        {"shadow charge bark", M::kBarks[4].mEvent, 0xb7f77b45},
        {"chapter win", M::kChapterWin, 0xd15b6dd2},
        {"boss room victory", BossEvents::RogueEvent_OnBossDefeated, 0x747d18ad},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.listened, row.raised) << row.name;
    // The tree table holds a "Boss_Morthane" too: a separate table, so the
    // encounter's registration does not collide with it.
    bool tree = false;
    for (uint32_t i = 0; i < kBehaviorTreeCount; ++i)
        tree = tree || std::strcmp(behaviorTreeTable()[i].mpName, M::kName) == 0;
    EXPECT_TRUE(tree);
    // Both logics have to be in the linked list that registerAll draws on. A node may have a null
    // name, which is tested before strcmp.
    for (const char* name : {M::kName, M::kAddsName}) {
        bool linked = false;
        for (const G::DefinitionListNode* node = G::LevelLogicDefinitionRegistry::list(); node && !linked;
             node = node->mpNext)
            linked = node->mpName && std::strcmp(node->mpName, name) == 0;
        EXPECT_TRUE(linked) << name;
    }
}

// A normal fight: the intro without lines, the entrance in phase 1, the
// fight start with the adds, the name and the bar 4 s later.
TEST_F(MorthaneFightTest, TheIntroEntersTheBossAndStartsTheFight)
{
    CActor* hero = addHero();
    // The stops below lie at about 0.5, 1.1, 2.2 and 6.3 s. They fall around three steps: the
    // cameras and the boss at 1 s, the end of the start line at 2 s, and the health bar 4 s after
    // that.
    mLogic = mFlow.instantiate(M::kName);
    run(0.5f);
    EXPECT_EQ(own(M::kScriptVar_BossIntroActive), 1);
    EXPECT_EQ(own(M::kScriptVar_BossDefeated), 0);
    EXPECT_FALSE(holds(hero, "Buff_Boss_Camera_Mid")) << "1 s before the heroes' camera";
    EXPECT_EQ(spawnedOf(M::kBossActor), nullptr);
    run(0.6f);
    EXPECT_TRUE(holds(hero, "Buff_Boss_Camera_Mid"));
    EXPECT_TRUE(holds(hero, "Buff_Boss_Camera_Far"));
    CActor* boss = spawnedOf(M::kBossActor);
    ASSERT_NE(boss, nullptr) << "no intro line: the boss enters at once";
    EXPECT_NEAR(boss->getPosition().z, 10.0f, 1e-4f);
    for (const char* buff : {"Buff_Boss_Morthane_P1", "Buff_DontDash_Marker", "Buff_LockMovement", "Buff_Boss",
                             "Buff_Undying", "Buff_EveryoneLookAtMe"})
        EXPECT_TRUE(holds(boss, buff)) << buff;
    EXPECT_FALSE(holds(boss, "Buff_Boss_Morthane_HardMode"));
    // The narrative lock is raised once for the whole intro; a second one would mean the entrance
    // ran twice.
    EXPECT_EQ(heard(NarrativeControl::RogueEvent_OnNarrativeLock), 1u);
    EXPECT_EQ(heard(M::kLineDone), 0u) << "the start line waits 1 s";
    run(1.1f);
    EXPECT_EQ(heard(M::kLineDone), 1u);
    EXPECT_EQ(own(M::kScriptVar_BossIntroActive), 0);
    EXPECT_EQ(heard(BossEvents::RogueMusicEvent_StateNormal), 1u);
    EXPECT_FALSE(holds(boss, "Buff_LockMovement"));
    EXPECT_FALSE(holds(boss, "Buff_EveryoneLookAtMe"));
    EXPECT_TRUE(holds(boss, "Buff_DontDash_Marker")) << "until the bar";
    EXPECT_TRUE(narrativeBit(M::kFlagMet));
    EXPECT_FALSE(narrativeBit(M::kFlagHard));
    EXPECT_FALSE(profilesAsked().empty()) << "the add spawner's first wave";
    // Still -1, not 0: the fight has started, but nothing has written the bar's variable yet.
    EXPECT_EQ(own(M::kHealthBar), -1);
    // The fight started near 2.0 s and the clock stands at about 2.2 s, so 4.1 s more reaches 6.3
    // s, just past the bar's time of 6 s.
    run(4.1f);
    EXPECT_EQ(own(M::kHealthBar), 1);
    EXPECT_FALSE(holds(boss, "Buff_DontDash_Marker"));
}

// The room's challenge: hard and very hard start an attuned phase 3 with
// every family's attunement; the shimmering challenge is a normal fight.
TEST_F(MorthaneFightTest, AChallengeFightStartsAttunedToEveryFamily)
{
    // The expected result is a column of its own because it doesn't follow from the number: 1 and
    // 2 are hard, while 3 is again a normal fight, so a test for "not 0" in the encounter would
    // fail the last row.
    struct Case {
        const char* name;
        int32_t challenge;
        bool hard;
    };
    const Case cases[] = {{"normal", 0, false}, {"hard", 1, true}, {"very hard", 2, true}, {"shimmering", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Written before enter(), since the encounter chooses its way during the intro.
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        CActor* hero = addHero();
        CActor* boss = enter();
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(holds(boss, "Buff_Boss_Morthane_HardMode"), c.hard);
        EXPECT_EQ(holds(boss, "Buff_Boss_Morthane_P1"), !c.hard);
        EXPECT_EQ(holds(boss, "Buff_Boss_Morthane_P3"), c.hard);
        EXPECT_EQ(narrativeBit(M::kFlagHard), c.hard);
        // The two ways exclude each other: a challenge raises the phase 3 transition where a
        // normal fight raises the line-done that starts it.
        EXPECT_EQ(heard(M::kPhase3Transition), c.hard ? 1u : 0u);
        EXPECT_EQ(heard(M::kLineDone), c.hard ? 0u : 1u);
        // A challenge attunes to the whole table at once, unlike a normal phase 3, which picks one
        // family; at this point of a normal fight no attunement may be there.
        for (const Morthane::FamilyRow& family : Morthane::kFamilies)
            EXPECT_EQ(holds(boss, family.mpAttunement), c.hard) << family.mpAttunement;
        EXPECT_EQ(spawnedOf(M::kVortexActor) != nullptr, c.hard);
        EXPECT_TRUE(holds(boss, "Buff_Undying")) << "until the attunement's bar";
        // Long enough for the 4 s delay of the bar in both kinds of fight.
        run(4.3f);
        // The challenge phase 3 ends the undying after the attunement's
        // intro; the fight start's movement release is not the challenge's.
        EXPECT_EQ(holds(boss, "Buff_Undying"), !c.hard);
        EXPECT_EQ(holds(boss, "Buff_LockMovement"), c.hard);
        EXPECT_EQ(own(M::kScriptVar_BossIntroActive), c.hard ? 1 : 0);
        // The statistic is kept under the hash of the boss actor's name. The normal fight has to
        // give 0 and not -1, which shows that the hero's info exists and nothing was counted.
        EXPECT_EQ(lifetimeStat(hero, M::kStatHasSeenEnrage, hashFnv1a(M::kBossActor)), c.hard ? 1.0f : 0.0f);
        EXPECT_EQ(own(M::kHealthBar), 1) << "the fight start's or the attunement's bar";
        if (GameStateRecord* record = GameStateRecord::instance())
            std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
    }
}

// The running maximum over the level's seven counts.
TEST_F(MorthaneFightTest, TheDominantFamilyIsTheLargestCountAndTheLowerIndexOnATie)
{
    // The counts stand in the order of kFamilies, so the position in the array is the family's
    // index. For {0, 2, 0, 2, 0, 0, 0} the answer must be index 1, since index 3 only equals it.
    // With -5 first, a maximum started from that raw value would pass on to index 1; counted as 0,
    // it keeps index 0.
    struct Case {
        const char* name;
        std::array<int32_t, 7> counts;
        int32_t family;
    };
    const Case cases[] = {
        {"all zero gives Astral", {0, 0, 0, 0, 0, 0, 0}, Morthane::kAstral},
        {"Flame beats Water on a tie", {0, 2, 0, 2, 0, 0, 0}, Morthane::kFlame},
        {"Ninja beats Robotics on a tie", {0, 0, 1, 0, 0, 0, 1}, Morthane::kNinja},
        {"Robotics alone", {0, 0, 0, 0, 0, 0, 3}, Morthane::kRobotics},
        {"Astral keeps a lead", {4, 3, 3, 3, 3, 3, 3}, Morthane::kAstral},
        {"a negative Astral counts as 0", {-5, 0, 0, 0, 0, 0, 0}, Morthane::kAstral},
    };
    for (const Case& c : cases) {
        // All seven variables are written in each case, so no count from the case before takes
        // part.
        for (size_t i = 0; i < 7; ++i)
            mFlow.world().setLevelInt(Morthane::kFamilies[i].mCountVariable, c.counts[i]);
        EXPECT_EQ(Morthane::dominantFamily(), c.family) << c.name;
    }
}

// Phase 2 counts the stacks over every hero and sends exactly one family's
// adds; phase 3 counts again and attunes to the family held now.
TEST_F(MorthaneFightTest, ThePhasesCountTheHeroesPowersAndAttune)
{
    // One hero holds 3 Flame stacks, two hold 1 Water stack each. Counting holders would give
    // Water 2 to 1; counting stacks gives Flame 3 to 2, which is the rule tested here.
    CActor* flame = addHero();
    CActor* water1 = addHero();
    CActor* water2 = addHero();
    givePowers(flame, Morthane::kFlame, 3);
    givePowers(water1, Morthane::kWater, 1);
    givePowers(water2, Morthane::kWater, 1);
    CActor* boss = enter();
    ASSERT_NE(boss, nullptr);
    // Waits until the fight's bar is up, so that the 0 checked after the transition is a bar taken
    // down and not one that was never shown.
    run(4.2f);
    Testing::heardEvents().clear();

    mFlow.raiseOnAll(M::kPhase2Transition);
    run(0.2f);
    EXPECT_EQ(mFlow.levelInt(Morthane::kFamilies[Morthane::kFlame].mCountVariable, -1), 3);
    EXPECT_EQ(mFlow.levelInt(Morthane::kFamilies[Morthane::kWater].mCountVariable, -1), 2);
    EXPECT_EQ(mFlow.levelInt(M::kScriptVar_Morthane_AttunedFamily, -1), Morthane::kFlame)
        << "3 Flame stacks beat 2 Water held by more heroes";
    // The sum over the families is 1 and Flame's own count is 1, so the others are 0.
    size_t addEvents = 0;
    for (const Morthane::FamilyRow& family : Morthane::kFamilies)
        addEvents += heard(family.mAddEvent);
    EXPECT_EQ(addEvents, 1u);
    EXPECT_EQ(heard(Morthane::kFamilies[Morthane::kFlame].mAddEvent), 1u);
    EXPECT_EQ(own(M::kHealthBar), 0);
    EXPECT_FALSE(holds(boss, "Buff_Boss_Morthane_P1"));
    EXPECT_TRUE(holds(boss, "Buff_Boss_Abilities_Lock"));
    EXPECT_TRUE(holds(boss, "Buff_Boss_Movement_Lock"));
    // Accepts a queued or a running ability, because after 0.2 s the meditation may be in either
    // state.
    EXPECT_TRUE(G::CQueuedAbility::isQueuedOrRunning(boss, static_cast<int32_t>(hashFnv1a(Kiv::Solvane::MorthaneFight::kMeditate))));
    for (CActor* hero : {flame, water1, water2})
        EXPECT_EQ(lifetimeStat(hero, M::kStatHasSeenEnrage, hashFnv1a(M::kBossActor)), 1.0f);

    // More Water powers before phase 3: the attunement follows them.
    givePowers(water1, Morthane::kWater, 3);
    // Raised by hand instead of waiting for the meditation to end. Water now has at least 4 stacks
    // against Flame's 3, so an attunement taken over from phase 2 would be caught.
    mFlow.raiseOnAll(M::kPhase3Transition);
    run(0.2f);
    EXPECT_EQ(mFlow.levelInt(M::kScriptVar_Morthane_AttunedFamily, -1), Morthane::kWater);
    EXPECT_TRUE(holds(boss, "Buff_SpiritualAttunement_Water"));
    EXPECT_FALSE(holds(boss, "Buff_SpiritualAttunement_Fire"));
    ASSERT_NE(spawnedOf(M::kVortexActor), nullptr);
    EXPECT_TRUE(holds(spawnedOf(M::kVortexActor), "Buff_Morthane_ShadowRoomVortex"));
    // The bar stays down through the transition and returns only with the attunement, 4 s later.
    EXPECT_EQ(own(M::kHealthBar), 0);
    run(4.2f);
    EXPECT_EQ(own(M::kHealthBar), 1) << "the attunement's bar";
    // The two locks date from phase 2, the undying from the entrance; the boss can be fought to
    // the end only once these are gone.
    for (const char* buff : {"Buff_Boss_Abilities_Lock", "Buff_Boss_Movement_Lock", "Buff_Undying"})
        EXPECT_FALSE(holds(boss, buff)) << buff;
}

// Only the Ninja attunement also starts the encounter builder's adds C.
TEST_F(MorthaneFightTest, OnlyTheNinjaAttunementStartsTheBuildersAddsC)
{
    for (int32_t family = 0; family < int32_t(Morthane::kFamilyCount); ++family) {
        SCOPED_TRACE(Morthane::kFamilies[size_t(family)].mpTracker);
        reset();
        // One hero with 2 stacks of one family makes it the largest count, so the loop reaches
        // each attunement in turn.
        givePowers(addHero(), family, 2);
        ASSERT_NE(enter(), nullptr);
        // Zeroed after the entrance, so what is counted comes from the phase 3 transition alone.
        addsCStarted() = 0;
        // Phase 2 is left out on purpose: phase 3 has to do its own count of the powers.
        mFlow.raiseOnAll(M::kPhase3Transition);
        run(4.4f);
        EXPECT_EQ(mFlow.levelInt(M::kScriptVar_Morthane_AttunedFamily, -1), family);
        EXPECT_EQ(addsCStarted(), family == Morthane::kNinja ? 1 : 0);
    }
}

// The defeat: the shimmering statistics, the clean-up, the defeat line and,
// under the chapter flow, the narrative ending to the chapter win.
TEST_F(MorthaneFightTest, TheDefeatCountsTheVictoryAndRaisesTheChapterWin)
{
    // Robotics and Astral are the last and the first row of the family table. The challenge row
    // also names a family, to show that its victory is counted as a hard one and not under that
    // family.
    struct Case {
        const char* name;
        bool chapterFlow;
        int32_t challenge;
        int32_t attuned;
    };
    const Case cases[] = {{"Robotics", true, 0, Morthane::kRobotics},
                          {"Astral", true, 0, Morthane::kAstral},
                          {"challenge", true, 1, Morthane::kFlame},
                          {"no chapter flow", false, 0, Morthane::kFlame}};
    // Two shimmering modifiers taken in the run.
    for (int32_t code = 0; code < int32_t(ShimmeringPortals::kCodeCount); ++code) {
        // Set once before the loop, because reset() leaves level variables alone and the flags
        // hold for all four cases.
        const char* suffix = ShimmeringPortals::flagSuffix(code);
        const bool taken = std::strcmp(suffix, "Storms") == 0 || std::strcmp(suffix, "Power4") == 0;
        mFlow.world().setLevelInt(ShimmeringPortals::activatedFlagKey(code), taken ? 1 : 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        mFlow.world().setModeFlag(GameModeCompanion::kChapterCompletion, c.chapterFlow);
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        CActor* hero = addHero();
        CActor* boss = enter();
        ASSERT_NE(boss, nullptr);
        // Written after enter(), so the entrance can't overwrite it. The defeat reads the family
        // from this variable, which spares the test the two transitions.
        mFlow.world().setLevelInt(M::kScriptVar_Morthane_AttunedFamily, c.attuned);
        // Drops the fight start's line-done, so the single one expected below is the defeat
        // line's.
        Testing::heardEvents().clear();

        // The event is raised without killing the boss actor, which therefore stays there for the
        // buff check further down.
        mFlow.raiseOnAll(M::kDefeated);
        run(0.1f);
        // The modifiers are counted at the defeat itself, before any of the delays, and in the
        // case without the chapter flow too.
        EXPECT_EQ(lifetimeStat(hero, 147), 1.0f) << "storms";
        EXPECT_EQ(lifetimeStat(hero, 146), 1.0f) << "the fourth power tier";
        EXPECT_EQ(lifetimeStat(hero, 148), 0.0f) << "mice were not taken";
        EXPECT_EQ(heard(EncounterIds::encounterSpawner_GracefulEndEncounter), 1u);
        EXPECT_EQ(own(M::kHealthBar), 0);
        EXPECT_EQ(heard(EncounterIds::encounterSpawner_AllEnemiesDefeated), 0u) << "after the slow motion and 4 s";
        // Covers the slow motion and the 4 s after it, but stops short of the win line's 5.3 s
        // wait.
        run(8.0f);
        EXPECT_EQ(heard(EncounterIds::encounterSpawner_AllEnemiesDefeated), 1u);
        EXPECT_EQ(own(M::kScriptVar_BossDefeated), 1);
        EXPECT_EQ(heard(M::kLineDone), 1u) << "no defeat line: at once";
        EXPECT_EQ(heard(BossEvents::RogueEvent_OnBossDefeated), c.chapterFlow ? 1u : 0u);
        EXPECT_EQ(heard(M::kVictoryStats), c.chapterFlow ? 1u : 0u);
        EXPECT_EQ(holds(boss, "Buff_Boss_Narrative_TeleportOut"), c.chapterFlow);
        EXPECT_EQ(heard(M::kChapterWin), 0u) << "5.3 s before the win line";
        run(5.5f);
        EXPECT_EQ(heard(M::kWinLineDone), c.chapterFlow ? 1u : 0u);
        EXPECT_EQ(heard(M::kChapterWin), c.chapterFlow ? 1u : 0u);
        EXPECT_EQ(narrativeBit(M::kFlagBeaten), c.chapterFlow);
        // These statistics belong to the narrative ending, so without the chapter flow a defeat
        // leaves them at 0.
        const float won = c.chapterFlow ? 1.0f : 0.0f;
        for (uint32_t stat : {M::kStatVictoryAny, M::kStatDefeatBossAny, M::kStatVictory})
            EXPECT_EQ(lifetimeStat(hero, stat), won) << stat;
        // "victories" and the streak go to both totals, "victories" also
        // under the hero's character.
        for (uint32_t stat : {M::kStatVictories, M::kStatCurrentStreak}) {
            EXPECT_EQ(lifetimeStat(hero, stat), won) << stat;
            EXPECT_EQ(runStat(hero, stat), won) << stat;
        }
        EXPECT_EQ(lifetimeStat(hero, M::kStatVictories, kCharacter), won);
        EXPECT_EQ(runStat(hero, M::kStatVictories, kCharacter), won);
        EXPECT_EQ(lifetimeStat(hero, M::kStatNarrativeVictory), 0.0f) << "no local player here: nobody's hero";
        // The && binds before the ?:, so the result is 1 only with both the chapter flow and a
        // challenge, that is in the third case alone.
        EXPECT_EQ(lifetimeStat(hero, M::kStatVictoryHard), c.chapterFlow && c.challenge ? 1.0f : 0.0f);
        for (int32_t i = 0; i < int32_t(Morthane::kFamilyCount); ++i) {
            // At most one family counts. For the Robotics case only index 6 gives 1; in the
            // challenge case Flame is attuned, but the challenge rules it out and all seven stay
            // 0.
            const bool expected = c.chapterFlow && !c.challenge && i == c.attuned;
            EXPECT_EQ(lifetimeStat(hero, Morthane::kFamilyVictories[size_t(i)].mStat), expected ? 1.0f : 0.0f)
                << Morthane::kFamilyVictories[size_t(i)].mpTrace;
        }
        if (GameStateRecord* record = GameStateRecord::instance())
            std::memset(record->mLifetime.mNarrative.mBits, 0, sizeof record->mLifetime.mNarrative.mBits);
    }
}

// A line-done with both of the encounter's variables 0 only ends the
// narrative pause; a hero ready gets the bar only while it is up.
TEST_F(MorthaneFightTest, ALineDoneOutsideTheIntroAndTheEndOnlyEndsThePause)
{
    CActor* hero = addHero();
    CActor* boss = enter();
    ASSERT_NE(boss, nullptr);
    // Past the bar, the intro's variable is 0 again and the defeat's hasn't been set, which is the
    // state this test needs.
    run(4.2f);
    const size_t asked = profilesAsked().size();
    Testing::heardEvents().clear();
    // The same event starts the fight during the intro and the ending after a defeat, so the
    // encounter has to tell the cases apart by its two variables.
    mFlow.raiseOnAll(M::kLineDone);
    run(6.0f);
    EXPECT_EQ(heard(BossEvents::RogueMusicEvent_StateNormal), 0u) << "no second fight start";
    EXPECT_EQ(heard(BossEvents::RogueEvent_OnBossDefeated), 0u);
    EXPECT_EQ(heard(M::kVictoryStats), 0u);
    EXPECT_EQ(lifetimeStat(hero, M::kStatVictoryAny), 0.0f);
    // The add spawner may go on with waves of its own during the 6 s, so the number can grow; only
    // a loss of entries would be wrong.
    EXPECT_GE(profilesAsked().size(), asked);
}

// The add spawner: the first wave's plan (Swords or Spears, drawn once),
// a family's row on its event, and the despawn and end on the defeat.
TEST_F(MorthaneFightTest, TheAddSpawnerSendsItsPlansAndEndsOnTheDefeat)
{
    const uint32_t sword = hashFnv1a("*Profile_Thornkeep_Sword*");
    const uint32_t spear = hashFnv1a("*Profile_Thornkeep_Spear*");
    const uint32_t shuriken = hashFnv1a("*Profile_Thornkeep_Shuriken*");
    addHero();
    // The spawner is tested alone, with no boss and no main encounter on the level.
    G::WeakHandle adds = mFlow.instantiate(M::kAddsName);
    ASSERT_TRUE(adds.resolve());
    // The first wave starts on this event. The exact count of five below also shows that it ran
    // once.
    mFlow.raiseOnAll(EncounterIds::LevelLogic_OnInstantiated);
    run(0.1f);
    ASSERT_EQ(profilesAsked().size(), 5u);
    // The drawn weapon can differ between runs, so the test takes entry 1 as the wave's choice and
    // requires entry 3 to equal it; entries 0, 2 and 4 are the same in both plans.
    const uint32_t second = profilesAsked()[1];
    EXPECT_TRUE(second == sword || second == spear);
    EXPECT_EQ(profilesAsked()[0], shuriken);
    EXPECT_EQ(profilesAsked()[2], shuriken);
    EXPECT_EQ(profilesAsked()[3], second) << "one plan for the whole wave";
    EXPECT_EQ(profilesAsked()[4], shuriken);

    struct Row {
        int32_t family;
        size_t entries;
        const char* first;
    };
    // The number of profile spawner starts each family's event must cause, and the first profile
    // asked for. The order of the rows is free, because the family index selects the event.
    const Row rows[] = {{Morthane::kAstral, 4, "*Profile_Thornkeep_Daggers_Flame*"},
                        {Morthane::kFlame, 5, "*Profile_Thornkeep_Spear_Flame*"},
                        {Morthane::kNinja, 5, "*Profile_Thornkeep_SwordBreaker*"},
                        {Morthane::kWater, 5, "*Profile_Thornkeep_Daggers*"},
                        {Morthane::kZhelk, 5, "*Profile_Thornkeep_Daggers*"},
                        {Morthane::kOoze, 4, "*Profile_Thornkeep_Daggers_Shadow*"},
                        {Morthane::kRobotics, 12, "*Profile_Nibbots_RiotGuard*"}};
    for (const Row& row : rows) {
        profilesAsked().clear();
        mFlow.raiseOnAll(Morthane::kFamilies[size_t(row.family)].mAddEvent);
        run(0.1f);
        // ASSERT and not EXPECT, because the next check reads the first entry and an empty list
        // would be read out of bounds.
        ASSERT_EQ(profilesAsked().size(), row.entries) << Morthane::kFamilies[size_t(row.family)].mpTracker;
        EXPECT_EQ(profilesAsked()[0], hashFnv1a(row.first));
    }

    // The defeat: every enemy despawns and the spawner ends.
    auto* enemy = G::componentAs<CActor>(G::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(enemy, nullptr);
    G::createComponent(enemy, G::CBuffSet::sTypeIndex);
    enemy->mTeam = 0;
    G::changeWorldFlags(enemy, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17,
                        true);
    mFlow.world().addBuff(enemy, *descriptorOf("Buff_EnemyActor"), 1);
    // The spawner reacts to the event that all enemies are defeated, not to the boss's death
    // event. Within two frames it must mark the enemy for its despawn and be gone itself, so its
    // handle no longer resolves.
    mFlow.raiseOnAll(EncounterIds::encounterSpawner_AllEnemiesDefeated);
    run(0.1f);
    EXPECT_TRUE(holds(enemy, "Buff_GracefulDespawn"));
    EXPECT_FALSE(adds.resolve());
    enemy->destroy(0);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// A room whose level has neither of the encounter's locators.
class MorthaneFightBareRoom : public MorthaneFightTest {
protected:
    // Runs before SetUp reads the flag; changing it in a test body would come too late, with the
    // locators already placed.
    MorthaneFightBareRoom() { mbLocators = false; }
};

// Bad input: the chain goes on without what it misses (no locators, no
// boss), and touches nothing that is gone.
TEST_F(MorthaneFightBareRoom, WithoutTheLocatorsNoBossSpawnsAndTheChainGoesOn)
{
    addHero();
    mLogic = mFlow.instantiate(M::kName);
    run(2.2f);
    EXPECT_EQ(spawnedOf(M::kBossActor), nullptr);
    EXPECT_EQ(heard(M::kLineDone), 1u) << "the fight start";
    mFlow.raiseOnAll(M::kPhase2Transition);
    run(0.2f);
    // The hero holds no powers, so all counts are 0 and the tie falls to Astral, the lowest index.
    EXPECT_EQ(heard(Morthane::kFamilies[Morthane::kAstral].mAddEvent), 1u);
    mFlow.raiseOnAll(M::kPhase3Transition);
    run(4.4f);
    // The bar's variable follows the encounter's timing and not the boss, so it reaches 1 with no
    // boss on the level.
    EXPECT_EQ(own(M::kHealthBar), 1);
    EXPECT_EQ(spawnedOf(M::kVortexActor), nullptr);
    mFlow.raiseOnAll(M::kDefeated);
    // Covers the whole ending: up to 8 s to the end of the defeat line and about 5.5 s more to the
    // chapter win.
    run(14.0f);
    EXPECT_EQ(heard(M::kChapterWin), 1u);
}

// The chapter win must come exactly once in both cases, whether the defeat arrives before the boss
// has entered or after the boss actor has been destroyed.
TEST_F(MorthaneFightTest, ADeathDuringTheIntroOrTransitionsWithTheBossGoneStillEndTheRun)
{
    struct Case {
        const char* name;
        float deathAt; // below 0: no early death
    };
    const Case cases[] = {{"the boss dies during the intro", 0.5f}, {"the transitions with the boss gone", -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        addHero();
        mLogic = mFlow.instantiate(M::kName);
        if (c.deathAt >= 0.0f) {
            // At 0.5 s the boss hasn't spawned yet, since the entrance comes after 1 s; the intro
            // still has to bring it in.
            run(c.deathAt);
            mFlow.raiseOnAll(M::kDefeated);
        }
        run(2.2f);
        ASSERT_NE(spawnedOf(M::kBossActor), nullptr) << "the intro goes on";
        if (c.deathAt < 0.0f) {
            spawnedOf(M::kBossActor)->destroy(0);
            // The destroyed boss is taken off the list, or reset() or TearDown() would destroy the
            // same actor again.
            spawned().clear();
            mFlow.frame(0.05f);
            mFlow.raiseOnAll(M::kPhase2Transition);
            run(0.2f);
            mFlow.raiseOnAll(M::kPhase3Transition);
            run(4.4f);
            mFlow.raiseOnAll(M::kDefeated);
        }
        run(14.0f);
        EXPECT_EQ(heard(M::kChapterWin), 1u);
    }
}

// The narrative victory goes to the first local player's character only;
// the other statistics to every hero.
TEST_F(MorthaneFightTest, TheNarrativeVictoryGoesToTheFirstLocalPlayersHeroOnly)
{
    CActor* first = addHero();
    CActor* second = addHero();
    ASSERT_NE(second, nullptr);
    // A different character from the first hero's, so a victory counted under the wrong
    // character's key would show.
    second->mDefinitionId = hashFnv1a("*Praxton*");
    // Takes slot 0 for the first hero and slot 1 for the second; the one in slot 0 is the one that
    // must get the narrative victory.
    G::ActorHelpers::setLocalPlayerActor(first, 0, 0);
    G::ActorHelpers::setLocalPlayerActor(second, 1, 1);
    ASSERT_NE(enter(), nullptr);
    mFlow.raiseOnAll(M::kDefeated);
    run(8.0f);
    EXPECT_EQ(lifetimeStat(first, M::kStatNarrativeVictory), 1.0f);
    EXPECT_EQ(lifetimeStat(second, M::kStatNarrativeVictory), 0.0f);
    EXPECT_EQ(lifetimeStat(first, M::kStatVictoryAny), 1.0f);
    EXPECT_EQ(lifetimeStat(second, M::kStatVictoryAny), 1.0f);
    EXPECT_EQ(lifetimeStat(second, M::kStatVictories, hashFnv1a("*Praxton*")), 1.0f) << "under its own character";
    // The slots aren't part of the fixture, so both are emptied before TearDown destroys the
    // heroes they point to.
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
    G::ActorHelpers::setLocalPlayerActor(nullptr, 1, 1);
}

using Testing::BarCount;

// A hero who becomes ready gets the bar only while it is up and the boss
// is there.
TEST_F(MorthaneFightTest, AHeroReadyGetsTheBarOnlyWhileItIsUp)
{
    addHero();
    CActor* late = addHero();
    ASSERT_NE(enter(), nullptr);
    BarCount bars;
    // Stages follow one another in the same fight, so the waits add up. The bar is due near 6 s:
    // from 2.2 s the first stage looks at about 2.7 s, the second at about 6.8 s, and the third
    // follows at once with the boss destroyed.
    struct Stage {
        const char* name;
        float wait;
        bool bossGone;
        int bars;
    };
    const Stage stages[] = {{"before the bar", 0.5f, false, 0}, {"after the bar", 4.0f, false, 1},
                            {"with the boss gone", 0.0f, true, 0}};
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        run(stage.wait);
        if (stage.bossGone) {
            spawnedOf(M::kBossActor)->destroy(0);
            spawned().clear();
            mFlow.frame(0.05f);
        }
        // Zeroed after the wait, so the bar the fight itself shows in the second stage isn't taken
        // for the late hero's.
        bars.mCount = 0;
        PlayerSpawn::sendHeroReady(late);
        run(0.1f);
        EXPECT_EQ(bars.mCount, stage.bars);
    }
}

// The first wave's chance at 0.5, drawn when the block runs: a draw at the
// chance takes the Swords plan, one above it the Spears plan.
int gDraw = 0;
// The random source is set as a plain function pointer with no data of its own, so the value to
// return has to sit in a global.
int fixedDraw() { return gDraw; }

TEST_F(MorthaneFightTest, TheFirstWavesChanceChoosesItsPlan)
{
    struct Case {
        const char* name;
        int draw;
        const char* plan;
    };
    // 1 << 30 is 1073741824, half of 2^31, so it lies exactly at the chance of 0.5 and must still
    // give Swords; 1073741825 is the smallest draw above it. The pair pins which side the limit
    // belongs to, and 0 and 0x7fffffff cover both ends of the range.
    const Case cases[] = {{"a low draw", 0, "*Profile_Thornkeep_Sword*"},
                          {"a draw at the chance", 1 << 30, "*Profile_Thornkeep_Sword*"},
                          {"a draw above it", (1 << 30) + 1, "*Profile_Thornkeep_Spear*"},
                          {"the highest draw", 0x7fffffff, "*Profile_Thornkeep_Spear*"}};
    addHero();
    Kiv::Base::setRandomSource(&fixedDraw);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDraw = c.draw;
        profilesAsked().clear();
        G::WeakHandle adds = mFlow.instantiate(M::kAddsName);
        ASSERT_TRUE(adds.resolve());
        // The draw is taken when this event runs the block, so gDraw has to be set before it.
        mFlow.raiseOnAll(EncounterIds::LevelLogic_OnInstantiated);
        run(0.1f);
        ASSERT_GE(profilesAsked().size(), 2u);
        // Entry 1 is the first that depends on the draw; entry 0 is the same in both plans.
        EXPECT_EQ(profilesAsked()[1], hashFnv1a(c.plan));
        // The event goes to every logic on the level, so a spawner left from this case would
        // answer the next case's start as well and mix its profiles in.
        if (auto* logic = G::componentAs<G::CLevelLogic>(adds.resolve()))
            logic->destroy(0);
        mFlow.frame(0.05f);
    }
    // The source outlives the fixture, so fixedDraw is taken out again before other tests draw.
    Kiv::Base::setRandomSource(nullptr);
}

// A line's completion raises its event only when the line is over, on
// every level logic, and touches nothing of an encounter already gone.
TEST_F(MorthaneFightTest, CompletionsRaiseOnlyWhenTheLineIsOverAndOutliveTheEncounter)
{
    // The completion's second argument says whether the line is over. The first is its context
    // pointer, passed as null here: the event must go out without it, so nothing ties a completion
    // to an encounter that may be gone.
    struct Case {
        const char* name;
        void (*completion)(void*, bool);
        uint32_t event;
    };
    const Case cases[] = {{"intro", &Morthane::raiseIntroBoss, M::kIntroBoss},
                          {"line", &Morthane::raiseLineDone, M::kLineDone},
                          {"phase 3", &Morthane::raisePhase3Transition, M::kPhase3Transition},
                          {"win line", &Morthane::raiseWinLineDone, M::kWinLineDone}};
    // The server flag isn't part of the fixture either and is switched off again at the end.
    G::setServer(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::heardEvents().clear();
        c.completion(nullptr, false);
        EXPECT_EQ(heard(c.event), 0u) << "the line goes on";
        c.completion(nullptr, true);
        // Checked without running a frame: the event has to reach the listeners during the call
        // itself.
        EXPECT_EQ(heard(c.event), 1u);
    }
    // The encounter destroyed before its line ends.
    mLogic = mFlow.instantiate(M::kName);
    // After 0.1 s the encounter exists but is still in its first wait, so it is destroyed in the
    // middle of its intro.
    run(0.1f);
    if (auto* logic = G::componentAs<G::CLevelLogic>(mLogic.resolve()))
        logic->destroy(0);
    mFlow.frame(0.05f);
    Testing::heardEvents().clear();
    Morthane::raiseLineDone(nullptr, true);
    run(0.1f);
    // The probe is still on the level and hears the event, though the encounter's handle no longer
    // resolves.
    EXPECT_EQ(heard(M::kLineDone), 1u) << "heard by the other logics";
    EXPECT_FALSE(mLogic.resolve());
    G::setServer(false);
}

// Each of the nineteen shimmering modifiers, taken alone in the run, counts
// its own statistic at the defeat and no other's.
TEST_F(MorthaneFightTest, EachShimmeringModifierCountsItsOwnStatistic)
{
    // Pairs a modifier's suffix with the statistic it must count. The numbers are written out so
    // that a swap or a shift in the game's own table fails against them.
    struct Row {
        const char* suffix;
        uint32_t stat;
    };
    const Row rows[] = {{"Storms", 147},     {"Mice", 148},      {"Thorn", 149},          {"Paupers", 150},
                        {"Protection", 261}, {"Projection", 151}, {"Pacing", 152},        {"PlunderedPizza", 153},
                        {"Scarcity", 262},   {"Coffers", 312},   {"Pockets", 313},        {"Utility", 314},
                        {"Specials", 315},   {"Dashes", 316},    {"StolenSlices", 317},   {"Power1", 143},
                        {"Power2", 144},     {"Power3", 145},    {"Power4", 146}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.suffix);
        reset();
        bool known = false;
        // Goes through all codes for each row, which sets the row's own flag and turns off the one
        // from the row before.
        for (int32_t code = 0; code < int32_t(ShimmeringPortals::kCodeCount); ++code) {
            const bool taken = std::strcmp(ShimmeringPortals::flagSuffix(code), row.suffix) == 0;
            known = known || taken;
            mFlow.world().setLevelInt(ShimmeringPortals::activatedFlagKey(code), taken ? 1 : 0);
        }
        // A suffix that matches no code would leave every flag at 0; this stops the test with that
        // cause instead of a puzzling missing count.
        ASSERT_TRUE(known) << "a modifier of the run's own keys";
        CActor* hero = addHero();
        ASSERT_NE(enter(), nullptr);
        mFlow.raiseOnAll(M::kDefeated);
        run(0.1f);
        // Compares all nineteen statistics for each modifier, 361 checks in total, so two
        // modifiers that share or exchange a statistic are found along with one that counts
        // nothing.
        for (const Row& other : rows)
            EXPECT_EQ(lifetimeStat(hero, other.stat), other.stat == row.stat ? 1.0f : 0.0f) << other.suffix;
    }
}

} // namespace
} // namespace Kiv::Solvane
