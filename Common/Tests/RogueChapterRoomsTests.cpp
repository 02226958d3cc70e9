// The chapter flow on a headless chapter level: a room's road from the
// transition-in request through enter, clear, reward and exits to the
// transition out, the break room's skipped reward, the party wipe, and the
// flow's own questions (reward skipping, narrative victories).
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BossEncounterEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Upgrades/ArtifactBuffs.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::RogueFlowWorld;
namespace E = ChapterFlowEvents;

// Put on each hero these tests add, and always after foldBuffDefinitions() has run. The record
// names its definition by string, so the definitions have to be linked and folded first.
const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};

// Takes a planned room from the flow world and overrides the kind of its second portal. The
// default of 1 serves the tests that never look at it; the exit-portal test passes 4 and expects
// that 4 back on the second portal's buff.
PlannedRoom room(int32_t id, int32_t type, int32_t secondary = 1)
{
    PlannedRoom entry = RogueFlowWorld::room(id, type);
    entry.mPortalSecondary = secondary;
    return entry;
}

// The exit-portal list of one test instance: main (1) or second (0) portal,
// bound for the next room's entry.
int32_t gPortalMain = 1;
// Handed to buildExitPortals as a function rather than as a finished word. The test later compares
// the buff's third int with the same hash, so both sides come from the plan and the current room
// index.
Kiv::Gameplay::ValueWord nextEntryWord() { return Kiv::Gameplay::ValueWord{RoomNames::nextRoomEntryHash(), 0}; }
// Reads gPortalMain while the logic is being built, so a test must set it before it instantiates
// "Test_ExitPortals"; a later change does not alter a list that is already built.
void buildExitPortalTest(Kiv::Gameplay::CLevelLogic* logic)
{
    Kiv::Gameplay::ScratchArena scope;
    // The arena is opened on the logic's own mArena before the callback and its blocks are
    // created, and closed once they are appended. Keep creation and append inside this pair.
    Kiv::Gameplay::ScratchArena::open(&scope, &logic->mArena);
    if (auto* start = Kiv::Gameplay::createCallback<Kiv::Gameplay::LevelLogicCallback_Start>(logic)) {
        Kiv::Gameplay::BuildingBlockList list = ChapterFlow::buildExitPortals(gPortalMain, &nextEntryWord);
        start->mBlocks.appendList(list);
    }
    Kiv::Gameplay::ScratchArena::close(&scope);
}

// Portals spawned by the list: a plain actor with a buff set.
std::vector<CActor*>& spawnedPortals()
{
    // Lives for the whole test process and holds plain pointers that own nothing. A test has to
    // clear it before counting spawns and again before its world goes, or actors of an earlier
    // world would still be listed.
    static std::vector<CActor*> actors;
    return actors;
}
// The factory the exit-portal test registers under kPortalSpawnValue. It takes position and facing
// from the spawn record and ignores the key words; a null record or a failed spawn yields null,
// and nothing is added to spawnedPortals().
Kiv::Gameplay::Component* spawnPortal(const uint32_t*, const void* record)
{
    const auto* params = static_cast<const Kiv::Gameplay::ActorSpawnParams*>(record);
    auto* actor = params ? Kiv::Gameplay::componentAs<CActor>(
                               Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr))
                         : nullptr;
    if (!actor)
        return nullptr;
    actor->setTransformFromFacing(params->mPosition, params->mFacing);
    // The portal's exit buff is looked up through findBuffSet, so the actor needs a set before the
    // list's later work reaches it.
    Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
    spawnedPortals().push_back(actor);
    return actor;
}

// Each test starts from the same five-room plan at index 0, with one hero on team 1 in player slot
// 0. Indices used below: 0 entry, 1 and 3 combat, 2 break, 4 boss.
class ChapterRoomsTest : public ::testing::Test {
protected:
    ChapterRoomsTest()
    {
        // Link first, fold second, and both before the first addBuff below. Tests that bring
        // further definitions or descriptors have to fold again.
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        // The Sewers plan: entry; combat 5; break; combat 7; boss.
        mFlow.at({room(0, 2), room(5, 3), room(0, 4), room(7, 3), room(0, 6)}, 0);
        CPlayerInfo* info = nullptr;
        mpHero = mFlow.world().addPlayer(&info);
        if (mpHero) {
            mpHero->mTeam = 1;
            Kiv::Gameplay::changeWorldFlags(mpHero, 0x1 | 0x20 | 0x20000, true);
            Kiv::Gameplay::createComponent(mpHero, Kiv::Gameplay::CBuffSet::sTypeIndex);
            mFlow.world().addBuff(mpHero, kVonnel, 1);
            // The slot table is reached through static calls and lies outside mFlow, which is why
            // the destructor has to undo this.
            PlayerSlots::assign(mpHero, 0);
        }
    }
    // A destructor's body runs before the members are destroyed, so slot 0 lets go of the hero
    // while mFlow still exists. Otherwise the next test could find a pointer into a world that is
    // gone.
    ~ChapterRoomsTest() override { PlayerSlots::assign(nullptr, 0); }

    // Advances in steps of 0.05 s. The small tolerance keeps float rounding from adding a step:
    // frames(0.3f) runs t = 0 to 0.25, six steps, and stops at about 0.3 because that is not below
    // 0.2995. A length between steps rounds up, so 0.12 s takes three.
    void frames(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.0005f; t += 0.05f)
            mFlow.frame(0.05f);
    }
    // Values met in these tests: 5 after the transition-in request, 1 in combat, 2 cleared, 3
    // exits open, 4 leaving. The fallback of -1 matches none of them, so an unset variable cannot
    // pass for a state.
    int32_t state() const { return mFlow.levelInt(kRogueVar_RoomState, -1); }
    // The flow started in the plan's break room (index 2), in combat, and
    // asked to clear it.
    void clearTheBreakRoom()
    {
        // Index and state are written before the flow is created, so it starts up in the middle of
        // the plan instead of at the entry room.
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 2);
        mFlow.world().setLevelInt(kRogueVar_RoomState, 1);
        mFlow.instantiate("Rogue_ChapterFlow");
        // One frame lets the new flow start before the clear request is raised; the request itself
        // is worked off in the frames the caller runs next.
        mFlow.frame(0.05f);
        mFlow.raiseOnAll(E::RogueEvent_OnRoomClearRequest);
    }
    // Asking does not use an event up, so several names can be checked after one run of frames. It
    // also means a match tells that the event came at some time, not that it came just now.
    bool heard(const char* name)
    {
        const std::vector<std::string> events = mFlow.events();
        return std::find(events.begin(), events.end(), name) != events.end();
    }

    RogueFlowWorld mFlow;
    CActor* mpHero = nullptr;
};

// Walks one room through its whole life and checks the state number at each stop: 5, then 2, 3 and
// 4. Each stage relies on the one before, so the requests cannot be reordered.
TEST_F(ChapterRoomsTest, EntryRoomRunsFromTransitionInToTheSecondRoom)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_NE(mpHero, nullptr);
    mFlow.instantiate("Rogue_ChapterFlow");
    mFlow.frame(0.05f);
    mFlow.raiseOnAll(E::RogueEvent_OnRoomTransitionInRequest);
    mFlow.frame(0.05f);
    EXPECT_EQ(state(), 5);
    // The transition logic's done event: in, enter, and the entry room
    // clears itself at once.
    mFlow.raiseOnAll(RoomEvents::RogueEvent_OnRoomTransitionInDone);
    frames(0.3f);
    EXPECT_TRUE(heard("InComplete"));
    EXPECT_TRUE(heard("EnterComplete"));
    EXPECT_TRUE(heard("ClearComplete"));
    EXPECT_EQ(state(), 2);
    // Zero rather than the -1 fallback: the flow has written the variable, and no request to leave
    // is pending yet.
    EXPECT_EQ(mFlow.levelInt(kRogueVar_TransitionOutRequested, -1), 0);
    // The reward is taken: the exits open, the portals are ready 1.8 s later.
    mFlow.raiseOnAll(E::RogueEvent_OnRoomRewardCollected);
    frames(0.2f);
    EXPECT_TRUE(heard("ExitsComplete"));
    EXPECT_EQ(state(), 3);
    // Together with the 0.2 s above this makes 1.7 s since the reward, just short of the 1.8 s
    // delay. The 0.4 s that follow bring it to 2.1 s, past the delay.
    frames(1.5f);
    // Equal to the fallback, so the variable has not been written at all, not even with 0.
    EXPECT_EQ(mFlow.levelInt(kRogueVar_ExitPortalsReady, -1), -1);
    frames(0.4f);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_ExitPortalsReady, -1), 1);

    // Two quick transition-out requests raise the index once.
    mFlow.raiseOnAll(E::RogueEvent_OnRoomTransitionOutRequest);
    // No frame runs between the two requests, so both reach the flow in the same room. The index
    // must go from 0 to 1; a second increase would give 2 and skip a room of the plan.
    mFlow.raiseOnAll(E::RogueEvent_OnRoomTransitionOutRequest);
    frames(0.1f);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentRoomSequenceIndex, -1), 1);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_TransitionOutRequested, -1), 1);
    EXPECT_EQ(state(), 4);
    EXPECT_TRUE(heard("OutStart"));
}

// Here no reward event is raised by the test: the flow has to go from clear to exits by itself.
TEST_F(ChapterRoomsTest, BreakRoomSkipsItsRewardAndOpensNoPortals)
{
    ASSERT_TRUE(mFlow.ready());
    clearTheBreakRoom();
    frames(0.2f);
    EXPECT_TRUE(heard("ClearComplete"));
    // The shop's second, then the reward is skipped a second later.
    frames(2.2f);
    EXPECT_TRUE(heard("ExitsComplete"));
    // Longer than the 1.8 s after which the entry room's portals are ready, so a variable still
    // unset here means the break room does not announce portals, not that it is late.
    frames(2.0f);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_ExitPortalsReady, -1), -1);
}

// The break room's approach opens its portals by itself, so the heroes can
// be gone before the exits' second has passed: what the flow then does must
// not land on the next room (no exits opened there, and the challenge of the
// portal they took is kept for the next room).
TEST_F(ChapterRoomsTest, LeavingTheBreakRoomQuicklyOpensNothingInTheNextRoom)
{
    ASSERT_TRUE(mFlow.ready());
    clearTheBreakRoom();
    // Stops on the first frame that shows the event, so the hero leaves as early as possible after
    // it. The limit of 100 frames is 5 s of game time; the assertion below catches a run that
    // ended without the event.
    for (int i = 0; i < 100 && !heard("ExitsComplete"); ++i)
        mFlow.frame(0.05f);
    ASSERT_TRUE(heard("ExitsComplete"));
    // A hero takes the approach's shimmering portal at once.
    mFlow.world().setLevelInt(kRogueVar_PortalChallengeActivated, 3);
    mFlow.raiseOnAll(E::RogueEvent_OnRoomTransitionOutRequest);
    frames(2.0f);
    // The index moves from the break room's 2 to 3, the second combat room.
    EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentRoomSequenceIndex, -1), 3);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_ExitPortalsReady, -1), -1);
    // This 3 is the challenge value stored before leaving. That it equals the room index checked
    // above is chance.
    EXPECT_EQ(mFlow.levelInt(kRogueVar_PortalChallengeActivated, -1), 3);
}

// Gone even while the break room's clear still runs: the rest of it (no
// reward there, then its exits) must not turn into the next room's reward
// or exits.
TEST_F(ChapterRoomsTest, LeavingTheBreakRoomBeforeItsExitsGivesTheNextRoomNothing)
{
    ASSERT_TRUE(mFlow.ready());
    // Registered under the hash of the same name that instantiate() is given below. The listener
    // writes what it hears to the shared Testing::heardEvents() list.
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerDefinition(
        Kiv::Base::hashFnv1a("Test_RewardsSpawnedListener"), [](Kiv::Gameplay::CLevelLogic* logic) {
            Testing::buildEventListener(logic, {E::RogueEvent_OnRoomRewardsSpawned});
        });
    Testing::heardEvents().clear();
    // Created before the flow, so a reward event raised at any point of the flow's run would be
    // heard.
    mFlow.instantiate("Test_RewardsSpawnedListener");
    clearTheBreakRoom();
    frames(0.2f);
    // Makes sure the clear has begun before the heroes leave; without this the test could pass on
    // a flow that never got that far.
    ASSERT_TRUE(heard("ClearComplete"));
    mFlow.raiseOnAll(E::RogueEvent_OnRoomTransitionOutRequest);
    frames(0.1f);
    ASSERT_EQ(state(), 4);
    // Covers what could still be running: about 2 s until the skipped reward opens the exits, then
    // 1.8 s for portals, 3.8 s in all.
    frames(5.0f);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_CurrentRoomSequenceIndex, -1), 3);
    // State 4 has to last. A leftover step of the old room would show as 2 or 3 here.
    EXPECT_EQ(state(), 4);
    EXPECT_FALSE(heard("ExitsComplete"));
    EXPECT_TRUE(Testing::heardEvents().empty()) << "the next room's reward was handed out";
    Testing::heardEvents().clear();
}

// The end of the flow is seen by counting live level logics: one more after instantiate, back to
// the first count after the wipe event. The count is taken beforehand because the test does not
// assume that the world starts with none.
TEST_F(ChapterRoomsTest, PartyWipeEndsTheFlow)
{
    ASSERT_TRUE(mFlow.ready());
    std::vector<Kiv::Gameplay::Component*> all(64);
    const uint32_t before =
        Kiv::Gameplay::enumerateComponents(all.data(), 64, Kiv::Gameplay::CLevelLogic::sTypeIndex, false);
    mFlow.instantiate("Rogue_ChapterFlow");
    frames(0.2f);
    EXPECT_EQ(Kiv::Gameplay::enumerateComponents(all.data(), 64, Kiv::Gameplay::CLevelLogic::sTypeIndex, false),
              before + 1);
    mFlow.raiseOnAll(EncounterIds::LevelEvent_AllVonnelsDowned);
    frames(0.1f);
    EXPECT_EQ(Kiv::Gameplay::enumerateComponents(all.data(), 64, Kiv::Gameplay::CLevelLogic::sTypeIndex, false),
              before);
}

// Both questions are answered from level variables and the game state record, so no flow is
// instantiated. Index 4 is skipped for being the last room, and 9 and -1 lie outside the five-room
// plan and give the same answer.
TEST_F(ChapterRoomsTest, RewardSkippingAndNarrativeVictories)
{
    ASSERT_TRUE(mFlow.ready());
    struct Case {
        int32_t index;
        bool skipped;
    };
    // Entry, combat: rewards; break: none; boss (the last room): none; past
    // the plan: the last room.
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {4, true}, {9, true}, {-1, true}};
    for (const Case& c : cases) {
        mFlow.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, c.index);
        EXPECT_EQ(ChapterFlow::skipRoomRewards(), c.skipped) << c.index;
    }
    // Victories are stored as a float and read as the nearest whole number. 8.49 gives 8, and 8.5
    // gives 9, which tells rounding half up from rounding half to even, where 8.5 would become 8.
    const std::pair<float, int32_t> victories[] = {{8.0f, 8}, {8.5f, 9}, {8.49f, 8}, {0.0f, 0}};
    for (const auto& [value, rounded] : victories) {
        GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, value);
        EXPECT_EQ(ChapterFlow::morthaneNarrativeVictories(), rounded) << value;
    }
    // The record is reached through a shared instance that outlives this fixture, so the count is
    // put back to zero for the tests that follow.
    GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, 0.0f);
}

// The mentor's lines lead on only when the responder says the line is over
// (true); a call with false leaves the flow waiting.
TEST_F(ChapterRoomsTest, MentorLineCompletionsLeadOnOnceTheLineIsOver)
{
    ASSERT_TRUE(mFlow.ready());
    struct Row {
        void (*done)(void*, bool);
        uint32_t event;
    };
    // Pairs each completion function with the one event it may raise. A new mentor line needs a
    // row here and its event in the listener's list below.
    const Row rows[] = {
        {&ChapterFlow::raiseOstravelGreetingDone, E::RogueEvent_OnOstravelGreetingDone},
        {&ChapterFlow::raiseOstravelFarewellDone, E::RogueEvent_OnOstravelFarewellDone},
        {&ChapterFlow::raiseChapterFinale, E::RogueEvent_OnChapterFinale},
    };
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerDefinition(
        Kiv::Base::hashFnv1a("Test_MentorLineListener"), [](Kiv::Gameplay::CLevelLogic* logic) {
            // One listener hears all three events, so a function that raised a neighbour's event
            // would be noticed and not just one that raised nothing.
            Testing::buildEventListener(logic, {E::RogueEvent_OnOstravelGreetingDone, E::RogueEvent_OnOstravelFarewellDone,
                                                E::RogueEvent_OnChapterFinale});
        });
    Testing::heardEvents().clear();
    mFlow.instantiate("Test_MentorLineListener");
    for (const Row& row : rows) {
        // Cleared for each row, since the list would otherwise still hold the event of the row
        // before and the check after the false call would fail.
        Testing::heardEvents().clear();
        row.done(nullptr, false);
        frames(0.1f);
        EXPECT_TRUE(Testing::heardEvents().empty()) << std::hex << row.event;
        row.done(nullptr, true);
        frames(0.1f);
        // Compares the whole list, so the event has to come exactly once and without another
        // beside it.
        EXPECT_EQ(Testing::heardEvents(), std::vector<uint32_t>{row.event}) << std::hex << row.event;
    }
    Testing::heardEvents().clear();
}


// Each exit portal the list spawns stands at its room's portal locator and
// carries "Buff_Rogue_Portal_Exit" with the room's values: main flag, portal
// kind, shimmering kind and the destination's entry hash.
TEST_F(ChapterRoomsTest, ExitPortalsCarryTheExitBuffWithTheRoomsValues)
{
    ASSERT_TRUE(mFlow.ready());
    // The three portal values differ (main 3, second 4, shimmering 2), so a mix-up between them
    // shows in the buff's ints.
    PlannedRoom entry = room(0, 2, 4);
    entry.mPortal = 3;
    entry.mPortalIfShimmering = 2;
    // Replaces the fixture's plan with one whose entry room has these portal values, and stays at
    // index 0.
    mFlow.at({entry, room(5, 3), room(0, 4), room(7, 3), room(0, 6)}, 0);
    // The constructor has already folded the definitions, so the newly loaded descriptor needs the
    // second fold below before a portal can carry the buff.
    ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Rogue_Portal_Exit", 0, 1, false, true}}));
    Kiv::Gameplay::foldBuffDefinitions();
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    Kiv::Gameplay::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    ASSERT_NE(locators, nullptr);
    Kiv::Gameplay::CGameSession* session = mFlow.world().addSession();
    ASSERT_NE(session, nullptr);
    session->setLevel(level);
    Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
    ASSERT_NE(registry, nullptr);
    // From here on a spawn under this value goes through spawnPortal, which is how the test gets
    // hold of the actor.
    registry->registerFactory(ChapterFlow::kPortalSpawnValue, &spawnPortal);
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerDefinition(Kiv::Base::hashFnv1a("Test_ExitPortals"),
                                                                    &buildExitPortalTest);
    struct Row {
        int32_t main;
        const char* locator;
        float x, z;
        float mainFlag;
        int32_t kind;
    };
    const Row rows[] = {
        {1, "Sewers_Entry_Room_Portal", 12.0f, -7.0f, 1.0f, 3},
        {0, "Sewers_Entry_Room_PortalHard", -4.0f, 9.0f, 0.0f, 4},
    };
    for (const Row& row : rows) {
        // An identity matrix with the translation in elements 12 (x) and 14 (z). Both rows use
        // different, nonzero places, so a portal left at the origin or at the other locator fails.
        Kiv::Math::Matrix4 at{};
        at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
        at.m[12] = row.x;
        at.m[14] = row.z;
        locators->setLocator(Kiv::Base::hashFnv1a(row.locator), at, 0, true);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locator);
        spawnedPortals().clear();
        // Has to come before instantiate(), because the build function reads it.
        gPortalMain = row.main;
        mFlow.instantiate("Test_ExitPortals");
        frames(0.1f);
        // Exactly one: the list for the main portal must not spawn the second one too, nor the
        // other way round.
        ASSERT_EQ(spawnedPortals().size(), 1u);
        CActor* portal = spawnedPortals().front();
        EXPECT_FLOAT_EQ(portal->getPosition().x, row.x);
        EXPECT_FLOAT_EQ(portal->getPosition().z, row.z);
        auto* set = Kiv::Gameplay::findBuffSet(portal);
        ASSERT_NE(set, nullptr);
        Kiv::Gameplay::CBuff* buff = set->findByTag(Kiv::Base::hashFnv1a("Buff_Rogue_Portal_Exit"), 0);
        ASSERT_NE(buff, nullptr);
        // Main portal: flag 1 and kind 3 from mPortal. Second portal: flag 0 and kind 4 from
        // mPortalSecondary. The shimmering kind 2 is the same for both.
        EXPECT_FLOAT_EQ(buff->getFloatParam3(), row.mainFlag);
        EXPECT_EQ(buff->getIntParam1(), row.kind);
        EXPECT_EQ(buff->getIntParam2(), 2);
        // The hash is unsigned and travels in a signed int parameter, so it is cast back before
        // comparing.
        EXPECT_EQ(static_cast<uint32_t>(buff->getIntParam3()), RoomNames::nextRoomEntryHash());
        // Without this, the check above would also hold if the plan gave no next room and both
        // sides were zero.
        EXPECT_NE(RoomNames::nextRoomEntryHash(), 0u);
    }
    spawnedPortals().clear();
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// A fixture boss room: its boss falls when the test raises the event.
constexpr uint32_t kFixtureBossRoom = Kiv::Base::hashFnv1a("Test_FixtureBossRoom");
// The first value is an event id that the test raises, the second a level variable that counts.
// They need only be distinct from the other ids in use.
constexpr uint32_t kFixtureBossFalls = 0x5e3b0001;
constexpr uint32_t kVictoriesHeard = 0x5e3b0002;

// Two callbacks work together: the test's own event runs the victory steps, and the boss-defeated
// event adds 1 to kVictoriesHeard. Since it adds instead of setting, a victory raised twice would
// show as 2.
void buildFixtureBossRoom(Kiv::Gameplay::CLevelLogic* logic)
{
    Kiv::Gameplay::ScratchArena scope;
    Kiv::Gameplay::ScratchArena::open(&scope, &logic->mArena);
    RogueSteps::StepList victory;
    BossEncounterEvents::appendVictory(victory);
    if (auto* falls = Kiv::Gameplay::createCallback<Kiv::Gameplay::LevelLogicCallback_Custom>(logic, kFixtureBossFalls)) {
        Kiv::Gameplay::BuildingBlockList blocks = victory.take();
        falls->mBlocks.appendList(blocks);
    }
    RogueSteps::append(
        Kiv::Gameplay::createCallback<Kiv::Gameplay::LevelLogicCallback_Custom>(logic, BossEvents::RogueEvent_OnBossDefeated),
        RogueSteps::addLevelInt(kVictoriesHeard, 1));
    Kiv::Gameplay::ScratchArena::close(&scope);
}

// A hero buff that counts the boss victories its bearer hears.
int gHeroVictories = 0;
// One counter serves all bearers, so its total is the sum over the heroes and has to be zeroed
// before a test uses it.
void countVictory(Kiv::Gameplay::EvalContext&) { ++gHeroVictories; }
void buildVictoryCounter(Kiv::Gameplay::CBuff* buff)
{
    using namespace HeroCore::Build;
    Kiv::Gameplay::CallbackBlockParams count{&countVictory};
    add(handler(buff, Kiv::Gameplay::CustomEventTrigger::fromHash(BossEvents::RogueEvent_OnBossDefeated)), "BB_Callback",
        &count);
}
// Linked through a std::span, which does not own its elements, so the table has static storage
// rather than living inside the test.
Kiv::Gameplay::BuffDefinitionRecord gVictoryCounter[] = {
    {"Test_BossVictoryCounter", &buffThunk<&buildVictoryCounter>, nullptr},
};

} // namespace

// Follows one victory along three paths: the level event, the relay to each hero's buffs, and the
// staff's own run statistic. Two heroes carry the counter but one has the staff, which keeps the
// relay and the staff's count apart.
TEST_F(ChapterRoomsTest, ABossVictoryIsRaisedOnceRelayedOnceToTheHeroAndToldToTheWarStaff)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_NE(mpHero, nullptr);
    Kiv::Solvane::linkDefinitions(std::span<Kiv::Gameplay::BuffDefinitionRecord>(gVictoryCounter));
    ArtifactBuffs::linkDefinitions();
    // Both new sets of definitions are linked by now; folding has to follow them and come before
    // the addBuff calls.
    Kiv::Gameplay::foldBuffDefinitions();
    const Kiv::Gameplay::BuffDescriptor counter{"Test_BossVictoryCounter", 0, 1, 0, 1, {}, 0};
    const Kiv::Gameplay::BuffDescriptor staff{"Buff_PermaUpgrade_Artifact_013_WarStaff", 0, 1, 0, 3, {}, 0};
    mFlow.world().addBuff(mpHero, counter, 1);
    mFlow.world().addBuff(mpHero, staff, 1);
    CPlayerInfo* info = Kiv::Gameplay::findChild<CPlayerInfo>(mpHero);
    ASSERT_NE(info, nullptr);
    // A second hero without the staff.
    CPlayerInfo* otherInfo = nullptr;
    CActor* other = mFlow.world().addPlayer(&otherInfo);
    ASSERT_NE(other, nullptr);
    other->mTeam = 1;
    Kiv::Gameplay::changeWorldFlags(other, 0x1 | 0x20 | 0x20000, true);
    Kiv::Gameplay::createComponent(other, Kiv::Gameplay::CBuffSet::sTypeIndex);
    mFlow.world().addBuff(other, kVonnel, 1);
    mFlow.world().addBuff(other, counter, 1);

    gHeroVictories = 0;
    mFlow.world().setLevelInt(kVictoriesHeard, 0);
    mFlow.world().setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 4); // the boss room
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerDefinition(kFixtureBossRoom, &buildFixtureBossRoom);
    mFlow.instantiate("Rogue_ChapterFlow");
    mFlow.instantiate("Test_FixtureBossRoom");
    // Flow and boss room both get a frame to start before the boss falls; an event raised earlier
    // could find no callback in place.
    mFlow.frame(0.05f);
    mFlow.raiseOnAll(kFixtureBossFalls);
    frames(0.1f);
    EXPECT_EQ(mFlow.levelInt(kVictoriesHeard, -1), 1) << "the level event, once";
    // Two heroes hear one victory each. A relay that ran twice would give 4, and one that reached
    // a single hero would give 1.
    EXPECT_EQ(gHeroVictories, 2) << "relayed once to each hero";
    EXPECT_EQ(info->mRunStats.getValue(140, 0), 1.0f) << "the staff's carrier counts the boss";
    // Expects 0 for the hero without the staff. The -1 fallback makes a missing player info fail
    // the check instead of passing as zero.
    EXPECT_EQ(otherInfo ? otherInfo->mRunStats.getValue(140, 0) : -1.0f, 0.0f);
    other->destroy(0);
}

} // namespace Kiv::Solvane
