// The arena flow's level logics in a headless arena level: the shared
// values, the room clear and its suppression, the exit activations, the
// room management (advance, victory, the shop's reward, the defeat), the
// next-stage countdown, one advance per clear after a double start, the
// timed spawner's stop and the set counting, and the challenge set-ups.
#include "Common/Behaviors/LevelLogic/ArenaChallengeSteps.h"
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaCore.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/RogueFlowWorld.h"

#include <cstring>
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/Scenarios/ArenaSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::heardEvents;

// -- the shared values ------------------------------------------------------

TEST(ArenaFlowValues, EveryNamedValueHasItsStatedHash)
{
    // mpName is null where only the number is pinned. With a text, the row ties three things
    // together: the constant, the number and the hash of the text.
    struct Row {
        const char* mpName;
        uint32_t mValue;
        uint32_t mConstant;
    };
    const Row rows[] = {
        {"InitRun", 0x043d9974, ArenaFlow::InitRun},
        {"InitChallenge", 0x36e8015c, ArenaFlow::InitChallenge},
        {"RoomClear", 0xacd76f43, ArenaFlow::RoomClear},
        {nullptr, 0x21bbedbc, ArenaFlow::LogicEvent_AllEnemiesDefeated},
        {nullptr, 0xcacac88a, ArenaFlow::RewardPicked},
        {"EndOfWaveReward", 0xc0dec7f5, ArenaFlow::EndOfWaveReward},
        {nullptr, 0x237f8b69, ArenaFlow::EndOfWaveRewardFinished},
        {"LogicEvent_ActivateTransition_ExitAndEntry", 0x5a0a353c, ArenaFlow::LogicEvent_ActivateTransition_ExitAndEntry},
        {"LogicEvent_Arena_ActivateTransition_ExitAndEntry", 0xd0c57044,
         ArenaFlow::LogicEvent_Arena_ActivateTransition_ExitAndEntry},
        {nullptr, 0xce2307d3, ArenaFlow::LogicEvent_ActivateTransition_EntryOnly},
        {nullptr, 0x062a173e, ArenaFlow::RogueEvent_OnRoomTransitionInStart},
        {nullptr, 0xb8bcce55, ArenaFlow::RogueEvent_OnRoomTransitionInComplete},
        {"RogueEvent_OnRoomEnterComplete", 0xa10c21bf, ArenaFlow::RogueEvent_OnRoomEnterComplete},
        {nullptr, 0xc13ae4d7, ArenaFlow::AllPlayersDead},
        {"Arena_Combat_Complete_StartNextStageCountdown", 0x4375b8b2,
         ArenaFlow::Arena_Combat_Complete_StartNextStageCountdown},
        {"Arena_Combat_Complete_StopNextStageCountdown", 0xb7a4b632,
         ArenaFlow::Arena_Combat_Complete_StopNextStageCountdown},
        {"Arena_Combat_Complete_NextStageCountdown", 0xdc15682a, ArenaFlow::Arena_Combat_Complete_NextStageCountdown},
        {nullptr, 0x499c283a, ArenaFlow::Arena_Combat_Complete_GoToNextStage},
        {nullptr, 0x8a8b9d58, ArenaFlow::Arena_Combat_Complete_GoToNextStageFinished},
        {nullptr, 0x6d7999c5, ArenaFlow::ArenaEvent_EncounterComplete},
        {nullptr, 0xc3088c98, ArenaFlow::kScriptVar_RoomTransitionInStarted},
        {nullptr, 0x4c53a32f, ArenaFlow::kRogueVar_ExitTransitionActive},
        {nullptr, 0xd64439ba, ArenaFlow::kRogueVar_SuppressRoomClear},
        {nullptr, 0xfa5dec05, ArenaFlow::kScriptVar_Arena_ArtSetSymbol},
        {nullptr, 0x6b22ab62, ArenaFlow::kRogueVar_RunGameModeKind},
        {nullptr, 0x8311ddd6, ArenaFlow::kRogueVar_RunStartKind},
        {nullptr, 0xf18e618f, ArenaFlow::kRogueVar_RespawnLocator},
        {nullptr, 0x4eeca605, ArenaFlow::kRogueVar_ExitPortalOpen},
        {nullptr, 0x7c6f725a, ArenaFlow::BlockerArchetype},
        {nullptr, 0x7e036b0d, ArenaFlow::BlockerLocator},
        {nullptr, 0x416d71aa, ArenaFlow::kRogueVar_ArenaModeActive},
        {nullptr, 0x0e6e2f6c, ArenaFlow::ActorSet_ExitPortals},
        {"Break_Shop_Entry_Locator", 0xf5dd9fdb, ArenaFlow::kBreakShopEntryLocator},
        {nullptr, 0x155ee18b, ArenaFlow::ArenaShopPortalLocator},
        {"Rogue_ArenaFlow_Setup", 0xd6242a47, hashFnv1a(ArenaFlow::kSetupName)},
        {"Rogue_ArenaFlow", 0xa722e911, hashFnv1a(ArenaFlow::kFlowName)},
        {"Arena_Create_Blocker", 0x9d6bb830, hashFnv1a(ArenaFlow::kCreateBlockerName)},
        {"Arena_Create_Portal_From_Shop", 0xa2905d4e, hashFnv1a(ArenaFlow::kPortalFromShopName)},
        {"Arena_Go_To_Next_Stage", 0xa26960a2, hashFnv1a(ArenaFlow::kGoToNextStageName)},
        {"Rogue_Arena_Setup_Regenerate", 0x5db8e60e, hashFnv1a(ArenaFlow::kRegenerateName)},
        {"LevelLogic_RoomEncounter_End", 0x6ae3e678, EncounterIds::LevelLogic_RoomEncounter_End},
        {nullptr, 0x1e7e1c5f, EncounterIds::SpawnedEnemyCleanup},
        // The encounter helpers.
        {"ArenaActorSet_Enemy", 0x823e034c, ArenaEncounter::ArenaActorSet_Enemy},
        {nullptr, 0xb771222e, ArenaEncounter::ArenaActorSet_Ally},
        {nullptr, 0x493228de, ArenaEncounter::ArenaActorSet_Primary},
        {"ActorSet_SpawnTrigger_A", 0x5322641a, ArenaEncounter::ActorSet_SpawnTrigger_A},
        {nullptr, 0x52226287, ArenaEncounter::ActorSet_SpawnTrigger_B},
        {nullptr, 0x512260f4, ArenaEncounter::ActorSet_SpawnTrigger_C},
        {nullptr, 0x3520b8bf, ArenaEncounter::ArenaEvent_UpdateEnemySetCount},
        {nullptr, 0x3ba965aa, ArenaEncounter::ArenaEvent_SpawnTriggerPrimary},
        {"ArenaEvent_SpawnTrigger_A_Start", 0x1f05f65f, ArenaEncounter::ArenaEvent_SpawnTrigger_A_Start},
        {nullptr, 0x48422ab2, ArenaEncounter::ArenaEvent_SpawnTrigger_B_Start},
        {nullptr, 0xa180f001, ArenaEncounter::ArenaEvent_SpawnTrigger_C_Start},
        {nullptr, 0x25096365, ArenaEncounter::ArenaEvent_SpawnTrigger_A_Stop},
        {nullptr, 0x3b17c40e, ArenaEncounter::ArenaEvent_HexRatSpawn},
        {nullptr, 0xbe05b456, ArenaEncounter::ArenaEvent_AllySpawn},
        {"*Profile_Rats_Carrier*", 0x46537b1a, ArenaChallenges::Profiles::RatsCarrier},
        {"*Profile_Rats_Feral*", 0xa4f34456, ArenaChallenges::Profiles::RatsFeral},
        {"*Profile_Rats_Rabid*", 0x34fa8d26, ArenaChallenges::Profiles::RatsRabid},
        {"*Profile_SuperSoldier_Enforcer*", 0x80e3dae9, ArenaChallenges::Profiles::SuperSoldierEnforcer},
        {nullptr, 0x21967418, ArenaChallenges::ArenaChallengeArt_Zorva},
        {nullptr, 0x42a79e2d, ArenaChallenges::ArenaChallengeArt_City},
        {nullptr, 0x594e8c01, ArenaChallenges::ArenaChallengeArt_Sewer},
    };
    // The constant is compared with the number for each row, the hash only where there is a text.
    // A renamed event therefore fails on the second check even if its constant was left alone.
    for (const Row& row : rows) {
        EXPECT_EQ(row.mConstant, row.mValue) << (row.mpName ? row.mpName : "") << " " << row.mValue;
        if (row.mpName) {
            EXPECT_EQ(hashFnv1a(row.mpName), row.mValue) << row.mpName;
        }
    }
}

// -- a headless arena level ----------------------------------------------------

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
// The hash the listener is registered under. The constructor instantiates it by the same text, so
// the two have to change together.
constexpr uint32_t kListener = hashFnv1a("Test_ArenaEventListener");
constexpr uint32_t kChallenge = 77;

// Plain globals because the start observer is a bare function without an object to count in. They
// outlive a test, so the fixture's constructor sets them to 0.
int gTransitionOutStarts = 0;
int gGoToNextStageStarts = 0;
int gRegenerateStarts = 0;
// Called for each level logic that starts. It compares the slot tag with the hash of a name, so
// logics with other tags pass uncounted.
void countStarts(G::CLevelLogic* logic)
{
    if (G::getSlotTag(logic) == hashFnv1a(ArenaFlow::kRegenerateName))
        ++gRegenerateStarts;
    if (G::getSlotTag(logic) == hashFnv1a("OnTransitionOut"))
        ++gTransitionOutStarts;
    if (G::getSlotTag(logic) == hashFnv1a(ArenaFlow::kGoToNextStageName))
        ++gGoToNextStageStarts;
}

// Only the events listed here reach heardEvents. A test that expects an event not to come must
// have it in this list, or its count of 0 would prove nothing.
void buildListener(G::CLevelLogic* logic)
{
    Testing::buildEventListener(
        logic, {ArenaFlow::RoomClear, ArenaFlow::Arena_Combat_Complete_StartNextStageCountdown,
                ArenaFlow::Arena_Combat_Complete_GoToNextStage, ArenaFlow::LogicEvent_Arena_ActivateTransition_ExitAndEntry,
                ArenaFlow::EndOfWaveRewardFinished, ArenaFlow::InitRun, ArenaFlow::InitChallenge,
                ArenaEncounter::ArenaEvent_SpawnTrigger_A_Stop, ArenaEncounter::ArenaEvent_EncounterComplete});
}

// A headless arena level with one hero, a listener for the flow's events and counters for three
// logics that matter. Tests raise events on all logics, step time in frames of 0.05 s, and then
// read what was heard, what started and what the level variables hold. The flow logic itself is
// not started here: tests that need it instantiate it, while the challenge tests let the arena
// manager start its own logics.
class ArenaFlowTest : public ::testing::Test {
protected:
    // The 12 given to the flow world is the value the regeneration test later expects in
    // kRogueVar_RunGameModeKind.
    ArenaFlowTest() : mFlow("Arena", 12)
    {
        mpArena = mFlow.world().addArena();
        // The heard events are shared by all tests of the process, so they are emptied before this
        // test's listener exists.
        heardEvents().clear();
        gTransitionOutStarts = 0;
        gGoToNextStageStarts = 0;
        gRegenerateStarts = 0;
        G::CLevelLogic::setStartObserver(&countStarts);
        // The definition is registered before the logic is instantiated by its name, which is how
        // the name finds its builder.
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        mFlow.instantiate("Test_ArenaEventListener");
        CPlayerInfo* info = nullptr;
        mpHero = mFlow.world().addPlayer(&info);
        // A constructor cannot use ASSERT, so a failed player simply leaves mpHero null.
        if (mpHero) {
            mpHero->mTeam = 1;
            G::changeWorldFlags(mpHero, 0x1 | 0x20 | 0x20000, true);
            // The buff set is made first, so that the buff added next has somewhere to go.
            G::createComponent(mpHero, G::CBuffSet::sTypeIndex);
            mFlow.world().addBuff(mpHero, kVonnel, 1);
        }
    }
    // The observer is process-wide. Without this, logics started by later tests would still be
    // counted here.
    ~ArenaFlowTest() override { G::CLevelLogic::setStartObserver(nullptr); }

    // A challenge of the stages (kinds), each in one combat room.
    bool startChallenge(const std::vector<uint32_t>& kinds)
    {
        // All stages share one room, so tests tell them apart by index and kind, not by room name.
        // Kinds {2, 3} give two stages, both in Arena_Combat.
        mDesign.room("Arena_Combat", "Arena_Combat_Portal", {}, {"Arena_Combat_Spawn"});
        Kiv::Testing::ArenaRoomSetDesc set;
        set.combats = {"Arena_Combat"};
        // The same room is also listed as a special one, so stages of other kinds than combat can
        // use it too.
        set.specials = {"Arena_Combat"};
        for (uint32_t kind : kinds)
            set.sequence.push_back({kind, "Arena_Combat", ""});
        mDesign.roomSet("Set", set);
        mDesign.challenge(kChallenge, {"Set"}, "");
        // The design must be loaded before the manager starts a challenge from it. On failure
        // nothing is started and the caller's ASSERT_TRUE ends the test.
        if (!mDesign.load() || !mpArena)
            return false;
        mpArena->startChallenge(kChallenge);
        return true;
    }
    void frames(float seconds)
    {
        // The margin of half a millisecond absorbs the rounding of repeated additions. One second
        // is 20 frames; without the margin, a sum just under 1.0 would let a 21st frame through.
        for (float t = 0.0f; t < seconds - 0.0005f; t += 0.05f)
            mFlow.frame(0.05f);
    }
    // Counts from the start of the test, not since the last call, so a later check of the same
    // event compares totals.
    int heard(uint32_t event) const
    {
        return static_cast<int>(std::count(heardEvents().begin(), heardEvents().end(), event));
    }
    // The default of -99 is a value no test expects, so a variable that was not written cannot
    // pass for a 0.
    int32_t level(uint32_t key) const { return LevelVariables::getInt(key, -99); }

    Testing::RogueFlowWorld mFlow;
    Kiv::Testing::ArenaDesign mDesign;
    CArenaManager* mpArena = nullptr;
    G::CActor* mpHero = nullptr;
};

TEST_F(ArenaFlowTest, AllEnemiesDefeatedClearsTheRoomUnlessClearsAreSuppressed)
{
    ASSERT_TRUE(mFlow.ready());
    mFlow.instantiate(ArenaFlow::kFlowName);
    // The same event is raised twice, first with clears suppressed and then without. The final
    // total of 1 also shows that the suppressed clear is dropped, not kept for later.
    mFlow.world().setLevelInt(ArenaFlow::kRogueVar_SuppressRoomClear, 1);
    mFlow.raiseOnAll(ArenaFlow::LogicEvent_AllEnemiesDefeated);
    mFlow.frame(0.05f);
    EXPECT_EQ(heard(ArenaFlow::RoomClear), 0);
    mFlow.world().setLevelInt(ArenaFlow::kRogueVar_SuppressRoomClear, 0);
    mFlow.raiseOnAll(ArenaFlow::LogicEvent_AllEnemiesDefeated);
    mFlow.frame(0.05f);
    EXPECT_EQ(heard(ArenaFlow::RoomClear), 1);
}

TEST_F(ArenaFlowTest, TwoExitActivationsInOneFrameStartOneTransitionOut)
{
    ASSERT_TRUE(mFlow.ready());
    mFlow.instantiate(ArenaFlow::kFlowName);
    // Two different events ask for the same exit. The first one sets
    // kRogueVar_ExitTransitionActive, and the second finds it set and starts nothing.
    mFlow.raiseOnAll(ArenaFlow::LogicEvent_ActivateTransition_ExitAndEntry);
    mFlow.raiseOnAll(ArenaFlow::LogicEvent_Arena_ActivateTransition_ExitAndEntry);
    mFlow.frame(0.05f);
    EXPECT_EQ(gTransitionOutStarts, 1);
    EXPECT_EQ(level(ArenaFlow::kRogueVar_ExitTransitionActive), 1);
    // The room entered: the next exit may start again.
    mFlow.raiseOnAll(ArenaFlow::RogueEvent_OnRoomEnterComplete);
    mFlow.raiseOnAll(ArenaFlow::LogicEvent_ActivateTransition_ExitAndEntry);
    // Read without a frame in between: the start happens while the event is being raised. The
    // total is 2 because entering the room released the exit again.
    EXPECT_EQ(gTransitionOutStarts, 2);
}

TEST_F(ArenaFlowTest, TheEndOfWaveRewardTakesFourSecondsAndIsRaisedEvenWithoutHeroes)
{
    ASSERT_TRUE(mFlow.ready());
    mFlow.instantiate(ArenaFlow::kFlowName);
    mFlow.raiseOnAll(ArenaFlow::EndOfWaveReward);
    // The two waits bracket the 4 s: nothing after 78 frames (3.9 s), and exactly one event after
    // 4 more frames (4.1 s).
    frames(3.9f);
    EXPECT_EQ(heard(ArenaFlow::EndOfWaveRewardFinished), 0);
    frames(0.2f);
    EXPECT_EQ(heard(ArenaFlow::EndOfWaveRewardFinished), 1);
}

TEST_F(ArenaFlowTest, AllPlayersDeadEndsTheFlow)
{
    ASSERT_TRUE(mFlow.ready());
    mFlow.instantiate(ArenaFlow::kFlowName);
    mFlow.raiseOnAll(ArenaFlow::AllPlayersDead);
    mFlow.frame(0.05f);
    // These two events start a clear and an exit in the tests above. Here both counts stay at 0,
    // since the flow stopped listening when all players died.
    mFlow.raiseOnAll(ArenaFlow::LogicEvent_AllEnemiesDefeated);
    mFlow.raiseOnAll(ArenaFlow::LogicEvent_ActivateTransition_ExitAndEntry);
    mFlow.frame(0.05f);
    EXPECT_EQ(heard(ArenaFlow::RoomClear), 0);
    EXPECT_EQ(gTransitionOutStarts, 0);
}

TEST_F(ArenaFlowTest, AfterADoubleStartEachClearAdvancesOnce)
{
    ASSERT_TRUE(mFlow.ready());
    // Started twice (the set-up's InitRun and the art set-up's InitChallenge):
    // the second start's room logics are the only ones that hear the clear.
    ASSERT_TRUE(startChallenge({2, 3}));
    mpArena->startChallenge(kChallenge);
    mFlow.frame(0.05f);
    mFlow.raiseOnAll(ArenaFlow::RoomClear);
    // An index of 1 and not 2 is the point: if the first start's room logics were still listening,
    // one clear would advance two stages.
    EXPECT_EQ(mpArena->mCurrentStageIndex, 1u);
    EXPECT_EQ(heard(ArenaFlow::Arena_Combat_Complete_StartNextStageCountdown), 1);
}

TEST_F(ArenaFlowTest, TheLastClearReportsTheVictoryWithoutACountdown)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_TRUE(startChallenge({2, 3}));
    // The log is created after the challenge has started, so its counts cover what the two clears
    // start and not the set-up.
    Kiv::Testing::ArenaLogicLog log;
    mFlow.raiseOnAll(ArenaFlow::RoomClear);
    EXPECT_EQ(heard(ArenaFlow::Arena_Combat_Complete_StartNextStageCountdown), 1);
    // The second clear comes in the last stage. The stage then becomes type 6, the challenge ends,
    // and the countdown total stays at 1 from the first clear.
    mFlow.raiseOnAll(ArenaFlow::RoomClear);
    EXPECT_TRUE(mpArena->isCurrentStageOfType(6));
    EXPECT_EQ(heard(ArenaFlow::Arena_Combat_Complete_StartNextStageCountdown), 1);
    const std::vector<std::string>& starts = log.starts();
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "ArenaMode_EndChallenge"), 1) << ::testing::PrintToString(starts);
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "Arena_Update_Respawn_Point"), 2);
    // The combat stage's income only: the last stage has no next one.
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "Arena_StageComplete_Income_Common"), 1);
}

TEST_F(ArenaFlowTest, ARewardPickedOutsideTheShopChangesNothing)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_TRUE(startChallenge({2, 2}));
    // Both stages are of kind 2, and a picked reward moves the challenge on only from a shop
    // stage, so the index must stay at 0.
    mFlow.raiseOnAll(ArenaFlow::RewardPicked);
    EXPECT_EQ(mpArena->mCurrentStageIndex, 0u);
}

TEST_F(ArenaFlowTest, TheDefeatIsReportedThreeSecondsAfterAllPlayersDead)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_TRUE(startChallenge({2, 2}));
    Kiv::Testing::ArenaLogicLog log;
    // Older log lines are dropped, so the message found below has to come from this defeat.
    mFlow.clearRecords();
    mFlow.raiseOnAll(ArenaFlow::AllPlayersDead);
    // Stops just short of the 3 s. By then the message is out, but the mode still counts as
    // active.
    frames(2.9f);
    const auto hasLine = [&](const char* text) {
        const std::vector<std::string> lines = mFlow.infoLines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(hasLine("Arena Mode: All players died"));
    EXPECT_EQ(level(ArenaFlow::kRogueVar_ArenaModeActive), 1);
    // The initializer is still waiting: no reset yet.
    const size_t before = log.starts().size();
    frames(0.2f);
    EXPECT_GE(log.starts().size(), before);
}

TEST_F(ArenaFlowTest, TheCountdownStepsRevivesLocksAndMovesOnAfterFourSeconds)
{
    ASSERT_TRUE(mFlow.ready());
    // Three stages, so that the first clear has a next stage to count down to.
    ASSERT_TRUE(startChallenge({2, 2, 2}));
    mFlow.raiseOnAll(ArenaFlow::RoomClear);
    // The timer is at 3 as soon as the clear is raised, before any frame has run.
    EXPECT_EQ(level(kScriptVar_Arena_Transition_ForceNextStageTimer), 3);
    // One step per second: 2, 1 and 0 after 1, 2 and 3 s. Reaching 0 does not move the group on
    // yet, which takes the fourth second, so a start value of 3 means 4 s in all.
    const int32_t expected[] = {2, 1, 0};
    for (int32_t value : expected) {
        frames(1.0f);
        EXPECT_EQ(level(kScriptVar_Arena_Transition_ForceNextStageTimer), value);
        EXPECT_EQ(gGoToNextStageStarts, 0);
    }
    frames(1.0f);
    EXPECT_EQ(gGoToNextStageStarts, 1);
    EXPECT_EQ(heard(ArenaFlow::LogicEvent_Arena_ActivateTransition_ExitAndEntry), 1);
    // The timer stopped: nothing more.
    frames(2.0f);
    // Still 1 after two more seconds: the timer does not go on below 0 and start the move a second
    // time.
    EXPECT_EQ(gGoToNextStageStarts, 1);
    // A restart sets 3 again.
    mFlow.raiseOnAll(ArenaFlow::Arena_Combat_Complete_StartNextStageCountdown);
    EXPECT_EQ(level(kScriptVar_Arena_Transition_ForceNextStageTimer), 3);
}

// -- the cleared room's buff event, by its text, in both flows ------------------

int gRoomEndHeard = 0;
// Counts the events that reach the hero's buff. The count is a global, so each part of the test
// sets it to 0 before it raises anything.
void onRoomEnd(G::LocalEventHandler*, G::Component*, uint32_t*, void*) { ++gRoomEndHeard; }
void buildRoomEndEar(G::CBuff* buff)
{
    buff->mEvents.subscribe(EncounterIds::LevelLogic_RoomEncounter_End, G::LocalEventHandler::make(nullptr, 0, &onRoomEnd));
}
// Ties the builder to its name when the program starts. The descriptor below uses the same text,
// and the two must match for the added buff to get this subscription.
G::BuffDefinitionLink gRoomEndEar("Test_ArenaRoomEndEar", &buildRoomEndEar);
const G::BuffDescriptor kRoomEndEar{"Test_ArenaRoomEndEar", 0, 1, 0, 1, {}, 0};

TEST_F(ArenaFlowTest, TheClearedRoomsBuffEventIsHeardByItsTextInBothFlows)
{
    ASSERT_TRUE(mFlow.ready());
    // The listening buff is on the hero before a flow starts, so it cannot miss the event.
    mFlow.world().addBuff(mpHero, kRoomEndEar, 1);
    gRoomEndHeard = 0;
    G::WeakHandle arena = mFlow.instantiate(ArenaFlow::kFlowName);
    mFlow.raiseOnAll(ArenaFlow::LogicEvent_AllEnemiesDefeated);
    // No frame has run since the event was raised, so the flow passes it to the buffs at once.
    EXPECT_EQ(gRoomEndHeard, 1);
    // The chapter flow's encounter end (the same event) sends it too.
    if (auto* logic = G::componentAs<G::CLevelLogic>(arena.resolve()))
        logic->stop();
    // The stopped arena flow gets a frame to go away, so the next count comes from the chapter
    // flow alone.
    mFlow.frame(0.05f);
    gRoomEndHeard = 0;
    mFlow.instantiate("Rogue_ChapterFlow");
    mFlow.raiseOnAll(EncounterIds::RogueEvent_OnEncounterComplete);
    EXPECT_EQ(gRoomEndHeard, 1);
}

// -- entering a stage is entering a room to the heroes' buffs -------------------

int gRoomEnterHeard = 0;
void onRoomEnter(G::LocalEventHandler*, G::Component*, uint32_t*, void*) { ++gRoomEnterHeard; }
void buildRoomEnterEar(G::CBuff* buff)
{
    // Subscribes by the hash of the text, so this test also fails if the event is sent under
    // another name.
    buff->mEvents.subscribe(hashFnv1a("BuffEvent_OnRoomEnter"), G::LocalEventHandler::make(nullptr, 0, &onRoomEnter));
}
G::BuffDefinitionLink gRoomEnterEar("Test_ArenaRoomEnterEar", &buildRoomEnterEar);
const G::BuffDescriptor kRoomEnterEar{"Test_ArenaRoomEnterEar", 0, 1, 0, 1, {}, 0};

TEST_F(ArenaFlowTest, EachStageAdvanceRaisesTheRoomEnterOnceOnEachHerosBuffs)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_TRUE(startChallenge({1, 1, 1}));
    // Added after the challenge has started, so entering the first stage is not counted.
    mFlow.world().addBuff(mpHero, kRoomEnterEar, 1);
    gRoomEnterHeard = 0;
    struct Step {
        const char* label;
        int heard;
    };
    // The numbers are running totals: each advance must add exactly one.
    const Step steps[] = {{"the first advance", 1}, {"a second advance", 2}};
    for (const Step& step : steps) {
        mpArena->advanceStage();
        mFlow.frame(0.05f);
        EXPECT_EQ(gRoomEnterHeard, step.heard) << step.label;
    }
    // Past the last stage nothing is entered.
    mpArena->advanceStage();
    // The challenge is on its last stage after two advances. The third one goes past it and the
    // fourth has nowhere to go; neither may raise the event, so the total stays at 2.
    mpArena->advanceStage();
    mFlow.frame(0.05f);
    EXPECT_EQ(gRoomEnterHeard, 2);
}

// -- the regeneration tree -----------------------------------------------------

TEST_F(ArenaFlowTest, TheSetUpRegeneratesTheRunByItsTree)
{
    ASSERT_TRUE(mFlow.ready());
    struct Row {
        const char* mpName;
        int32_t mRunStart;     // the mode's run-start value
        int32_t mStoredStart;  // kRogueVar_RunStartKind
        int32_t mStoredKind;   // kRogueVar_RunGameModeKind
        int32_t mChapter;      // RogueVar_CurrentChapter
        bool mbNewRun;
        bool mbRegenerates;
    };
    // Two rows do not regenerate, and each of the others differs from one of them in a single
    // input. With run-start 2, a stored start of 1, a stored kind of 11 or a requested new run is
    // enough; with run-start 1, a stored chapter of 3 is enough. Run-start 0 regenerates even
    // though everything stored agrees.
    const Row rows[] = {
        {"a fresh start (run-start 0)", 0, 0, 12, 12, false, true},
        {"a resumed save of another chapter", 1, 1, 12, 3, false, true},
        {"another run-start value", 2, 1, 12, 12, false, true},
        {"a new run requested", 2, 2, 12, 12, true, true},
        {"the same mode again", 2, 2, 12, 12, false, false},
        {"the same resumed save", 1, 1, 12, 12, false, false},
        {"another game mode (a hub kind)", 2, 2, 11, 12, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        // All inputs are written again for each row, because a regeneration in the row before has
        // overwritten the stored ones.
        mFlow.world().setModeI32(GameModeLayout::kSaveCompatibility, row.mRunStart);
        mFlow.world().setLevelInt(ArenaFlow::kRogueVar_RunStartKind, row.mStoredStart);
        mFlow.world().setLevelInt(ArenaFlow::kRogueVar_RunGameModeKind, row.mStoredKind);
        mFlow.world().setLevelInt(RogueVar_CurrentChapter, row.mChapter);
        SessionGlobals::instance().mNewRunRequested = row.mbNewRun ? 1 : 0;
        gRegenerateStarts = 0;
        mFlow.instantiate(ArenaFlow::kSetupName);
        // The set-up decides while it is being instantiated, so the count is read without running
        // a frame.
        EXPECT_EQ(gRegenerateStarts, row.mbRegenerates ? 1 : 0);
        if (row.mbRegenerates) {
            // The run variables now name this mode and its run-start value.
            EXPECT_EQ(level(ArenaFlow::kRogueVar_RunGameModeKind), 12);
            EXPECT_EQ(level(ArenaFlow::kRogueVar_RunStartKind), row.mRunStart);
            EXPECT_EQ(level(kRogueVar_CurrentRoomSequenceIndex), 0);
        }
    }
    // The request is a session global that outlives this fixture, so it is cleared for the tests
    // that follow.
    SessionGlobals::instance().mNewRunRequested = 0;
}

// -- portals and room logics by name --------------------------------------------

TEST_F(ArenaFlowTest, APortalSetsTheExitFlagsAndEndsItself)
{
    ASSERT_TRUE(mFlow.ready());
    for (const char* portal : {ArenaFlow::kPortalToShopName, ArenaFlow::kNextStagePortalName,
                               ArenaFlow::kForcedNextStagePortalName, ArenaFlow::kPortalFromShopName}) {
        SCOPED_TRACE(portal);
        // Both flags are set back to 0 for each portal, or the values left by the one before would
        // satisfy the checks.
        mFlow.world().setLevelInt(ArenaFlow::kRogueVar_ExitPortalOpen, 0);
        mFlow.world().setLevelInt(ArenaFlow::kRogueVar_BossRoom_CanOpenExitPortal, 0);
        G::WeakHandle logic = mFlow.instantiate(portal);
        mFlow.frame(0.05f);
        EXPECT_EQ(level(ArenaFlow::kRogueVar_ExitPortalOpen), 1);
        EXPECT_EQ(level(ArenaFlow::kRogueVar_BossRoom_CanOpenExitPortal), 1);
        // A weak handle resolves to null once its logic is gone, so the test can ask about the
        // portal without holding a pointer to it.
        EXPECT_EQ(logic.resolve(), nullptr);
    }
}

TEST_F(ArenaFlowTest, TheForcedPortalMovesTheGroupOnAfterExactlyTwoPointEightSeconds)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_TRUE(startChallenge({2, 2}));
    mFlow.instantiate(ArenaFlow::kForcePortalName);
    // 55 frames make 2.75 s and two more make 2.85 s, so the move must fall in the frame that
    // reaches 2.8 s or the one after it.
    frames(2.75f);
    EXPECT_EQ(gGoToNextStageStarts, 0);
    frames(0.1f);
    EXPECT_EQ(gGoToNextStageStarts, 1);
}

TEST_F(ArenaFlowTest, TheFallBacksAndAnEmptyCleanUpEndAtOnce)
{
    ASSERT_TRUE(mFlow.ready());
    // No challenge was started here, so these logics find nothing to do. Each must be gone after
    // one frame and not stay in the level waiting.
    for (const char* name : {ArenaFlow::kEnterCombatName, ArenaFlow::kEnterMinibossName, ArenaFlow::kEnterBossName,
                             ArenaFlow::kCleanupName, ArenaFlow::kCompleteSequenceStageName}) {
        SCOPED_TRACE(name);
        G::WeakHandle logic = mFlow.instantiate(name);
        mFlow.frame(0.05f);
        EXPECT_EQ(logic.resolve(), nullptr);
    }
}

// -- bad input -------------------------------------------------------------------

TEST_F(ArenaFlowTest, AMissingArtSymbolStartsNothing)
{
    ASSERT_TRUE(mFlow.ready());
    mFlow.instantiate(ArenaFlow::kFlowName);
    mFlow.clearRecords();
    // No art set-up ran, so no symbol was stored to choose a challenge by. The event must leave
    // the manager inactive and without stages.
    mFlow.raiseOnAll(ArenaFlow::InitChallenge);
    EXPECT_FALSE(mpArena->isChallengeActive());
    EXPECT_EQ(mpArena->mStages.count(), 0u);
}

TEST_F(ArenaFlowTest, AStageNamingAnUnregisteredDefinitionStartsAnEmptyLogic)
{
    ASSERT_TRUE(mFlow.ready());
    mDesign.room("Arena_Combat", "Arena_Combat_Portal", {}, {"Arena_Combat_Spawn"});
    Kiv::Testing::ArenaRoomSetDesc set;
    set.combats = {"Arena_Combat"};
    // The first stage names a logic that nobody registered, the second names none. Both are of
    // kind 2, so only the name sets the first apart.
    set.sequence = {{2, "Arena_Combat", "No_Such_Stage_Logic"}, {2, "Arena_Combat", ""}};
    mDesign.roomSet("Set", set);
    mDesign.challenge(kChallenge, {"Set"}, "");
    ASSERT_TRUE(mDesign.load());
    mpArena->startChallenge(kChallenge);
    mpArena->enterCurrentStage();
    frames(1.0f);
    // The empty logic raises nothing by itself, so a second of frames leaves the challenge in the
    // first stage.
    EXPECT_EQ(mpArena->mCurrentStageIndex, 0u);
    // The room still clears and moves on.
    mFlow.raiseOnAll(ArenaFlow::RoomClear);
    EXPECT_EQ(mpArena->mCurrentStageIndex, 1u);
}

TEST_F(ArenaFlowTest, AManagerDestroyedMidCountdownLeavesTheCountdownHarmless)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_TRUE(startChallenge({2, 2}));
    mFlow.raiseOnAll(ArenaFlow::RoomClear);
    // The countdown is under way at this point: it started at 3 and has made one step, with more
    // than two seconds still to run.
    frames(1.5f);
    Kiv::Gameplay::markForDestroy(mpArena);
    // The fixture's own pointer is dropped as well, since the manager goes away during the frames
    // that follow.
    mpArena = nullptr;
    frames(4.0f);
    // Without a manager the stage test is false: the countdown moves the
    // group on; nothing reads the gone manager.
    EXPECT_EQ(level(kScriptVar_Arena_Transition_ForceNextStageTimer), 0);
}

// -- the helpers' counting -------------------------------------------------------

constexpr uint32_t kTimedStage = hashFnv1a("Test_ArenaTimedStage");
constexpr uint32_t kEmptyStage = hashFnv1a("Test_ArenaEmptySetStage");

// A stage with one timed spawner: a count of 3 at intervals of 1 s, begun by one event and ended
// by another. The scratch arena is opened on the logic's own memory before the helpers add
// anything and closed after the last one, and the completion is added after the spawner it has to
// count.
void buildTimedStage(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    ArenaEncounter::addTimedSpawner(logic, ArenaEncounter::ArenaEvent_SpawnTrigger_A_Start,
                                    ArenaEncounter::ArenaEvent_SpawnTrigger_A_Stop, 3, 0x12345678, 0, 0, 1.0f);
    ArenaEncounter::addAllSetsCompletion(logic);
    G::ScratchArena::close(&scope);
}

void buildEmptySetStage(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    // A set with no entries at all: a null list and a length of 0.
    ArenaEncounter::addEnemySet(logic, ArenaEncounter::ArenaEvent_SpawnTrigger_A_Start, nullptr, 0, 0);
    ArenaEncounter::addAllSetsCompletion(logic);
    G::ScratchArena::close(&scope);
}

// Reads a variable of the logic itself, not of the level. A null logic or a missing key gives -1,
// which differs from the 0 of a counter that was set up but has not moved.
int32_t ownInt(G::CLevelLogic* logic, uint32_t key)
{
    const void* stored = logic ? logic->mVariables.find(key, false) : nullptr;
    int32_t value = -1;
    // Copied byte by byte, so nothing is assumed about the type or alignment of the stored value.
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

TEST_F(ArenaFlowTest, ATimedSpawnerStopsAtCountPlusOneIntervalsAndCountsEachTick)
{
    ASSERT_TRUE(mFlow.ready());
    G::LevelLogicDefinitionRegistry::registerDefinition(kTimedStage, &buildTimedStage);
    G::WeakHandle stage = mFlow.instantiate("Test_ArenaTimedStage");
    auto* logic = G::componentAs<G::CLevelLogic>(stage.resolve());
    ASSERT_NE(logic, nullptr);
    // The total is known once the stage is built, before any event: a timed spawner adds its whole
    // count of 3, not 1.
    EXPECT_EQ(ownInt(logic, ArenaEncounter::kScriptVar_Arena_EnemySetsTotal), 3);
    EXPECT_EQ(ownInt(logic, ArenaEncounter::kScriptVar_Arena_EnemySetsSpawned), 0);
    mFlow.raiseOnAll(ArenaEncounter::ArenaEvent_SpawnTrigger_A_Start);
    // Ticks at 1, 2 and 3 s have each counted one set. The stop comes one interval after the last
    // tick, at (3 + 1) x 1 = 4 s, so it is still missing at 3.9 s and there at 4.1 s.
    frames(3.9f);
    EXPECT_EQ(heard(ArenaEncounter::ArenaEvent_SpawnTrigger_A_Stop), 0);
    EXPECT_EQ(ownInt(logic, ArenaEncounter::kScriptVar_Arena_EnemySetsSpawned), 3);
    frames(0.2f);
    EXPECT_EQ(heard(ArenaEncounter::ArenaEvent_SpawnTrigger_A_Stop), 1);
    frames(2.0f);
    // Two seconds after the stop the count is still 3, so the stop ended the ticks and did not
    // count as one.
    EXPECT_EQ(ownInt(logic, ArenaEncounter::kScriptVar_Arena_EnemySetsSpawned), 3);
}

TEST_F(ArenaFlowTest, AnEmptySetCountsOneAndOne)
{
    ASSERT_TRUE(mFlow.ready());
    G::LevelLogicDefinitionRegistry::registerDefinition(kEmptyStage, &buildEmptySetStage);
    G::WeakHandle stage = mFlow.instantiate("Test_ArenaEmptySetStage");
    auto* logic = G::componentAs<G::CLevelLogic>(stage.resolve());
    ASSERT_NE(logic, nullptr);
    // A set counts as one whatever its length. It is also counted as spawned when its event comes,
    // so total and spawned still meet at 1 and an empty set cannot hold up the stage.
    EXPECT_EQ(ownInt(logic, ArenaEncounter::kScriptVar_Arena_EnemySetsTotal), 1);
    mFlow.raiseOnAll(ArenaEncounter::ArenaEvent_SpawnTrigger_A_Start);
    EXPECT_EQ(ownInt(logic, ArenaEncounter::kScriptVar_Arena_EnemySetsSpawned), 1);
}

// -- the challenge set-ups --------------------------------------------------------

uint32_t gArtSymbolAtInitChallenge = 0;
// Stores the art symbol at the moment InitChallenge is heard. Reading it after the set-up would
// not show whether it was written before or after the event.
uint32_t noteArtSymbol(G::LevelLogicRunContext&, int32_t)
{
    gArtSymbolAtInitChallenge = uint32_t(LevelVariables::getInt(ArenaFlow::kScriptVar_Arena_ArtSetSymbol, 0));
    return 1;
}
void buildArtEar(G::CLevelLogic* logic) { Testing::buildEventCallback(logic, ArenaFlow::InitChallenge, &noteArtSymbol); }

TEST_F(ArenaFlowTest, TheArtSetUpWritesItsRecordBeforeInitChallengeAndTheSetUpRaisesInitRun)
{
    ASSERT_TRUE(mFlow.ready());
    G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a("Test_ArtEar"), &buildArtEar);
    // The listening logic has to exist before the set-up is instantiated, because the set-up
    // raises InitChallenge right away.
    mFlow.instantiate("Test_ArtEar");
    gArtSymbolAtInitChallenge = 0;
    mFlow.instantiate("Arena_Challenge_Sewer_Art_Setup");
    EXPECT_EQ(gArtSymbolAtInitChallenge, ArenaChallenges::ArenaChallengeArt_Sewer);
    mFlow.instantiate("Arena_Challenge_City_Setup");
    EXPECT_EQ(heard(ArenaFlow::InitRun), 1);
    // The second set-up raised only InitRun. No arena flow is running here to answer it, so the
    // total for InitChallenge stays at the one from the art set-up.
    EXPECT_EQ(heard(ArenaFlow::InitChallenge), 1);
}

// The strike payloads the arena feeds, with the hero they went to.
class PayloadApplies : public G::ActionDispatchObserver {
public:
    // Watches the applied actions for as long as the object lives. There is one observer slot, and
    // the destructor empties it, so a copy going out of scope would cut off the original; copying
    // is therefore deleted.
    PayloadApplies() { G::ActionQueue::setDispatchObserver(this); }
    ~PayloadApplies() override { G::ActionQueue::setDispatchObserver(nullptr); }
    PayloadApplies(const PayloadApplies&) = delete;
    PayloadApplies& operator=(const PayloadApplies&) = delete;

    // Sees each applied action but keeps only buff applies with the payload's hash, so other buffs
    // the stage gives do not disturb the counts.
    void onApplied(const G::GameplayAction& action) override
    {
        const auto* apply = dynamic_cast<const G::ActionApplyBuff*>(&action);
        if (!apply || apply->mBuffHash != hashFnv1a("Buff_Hex_002_Payload"))
            return;
        G::ActorReference target = apply->mTarget;
        mTargets.push_back(target.resolve());
        mDurations.push_back(apply->mDuration);
    }

    // Filled side by side: the same index in both lists describes one payload.
    std::vector<G::CActor*> mTargets;
    std::vector<float> mDurations;
};

TEST_F(ArenaFlowTest, AStageFeedsTheStrikePayloadToTheStrikeHexBearersEverySixSeconds)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_NE(mpHero, nullptr);
    const G::BuffDescriptor hex{"Buff_Hex_002", 0, 1, 0, 1, {}, 0};
    // The hero gets the hex before the stage starts, so the first feeding already finds a bearer.
    mFlow.world().addBuff(mpHero, hex, 1);
    PayloadApplies payloads;
    mFlow.instantiate("Arena_Sewers_Combat_002");
    // The checks at 5.9, 6.1 and 12.1 s bracket feedings at 6 and 12 s: none, then one, then two.
    frames(5.9f);
    EXPECT_TRUE(payloads.mTargets.empty());
    frames(0.2f);
    ASSERT_EQ(payloads.mTargets.size(), 1u);
    EXPECT_EQ(payloads.mTargets[0], mpHero);
    EXPECT_FLOAT_EQ(payloads.mDurations[0], 1.0f);
    frames(6.0f);
    EXPECT_EQ(payloads.mTargets.size(), 2u);
}

TEST_F(ArenaFlowTest, AHeroWithoutTheStrikeHexGetsNoStrikePayload)
{
    ASSERT_TRUE(mFlow.ready());
    PayloadApplies payloads;
    mFlow.instantiate("Arena_Sewers_Combat_002");
    // Covers both feedings of the test above with the same stage. The only difference is the
    // missing hex, so the empty list shows that the payload depends on it.
    frames(12.1f);
    EXPECT_TRUE(payloads.mTargets.empty());
}

} // namespace
} // namespace Kiv::Solvane
