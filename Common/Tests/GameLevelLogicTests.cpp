// The game's level-logic nodes and blocks in a level with one logic: the
// bus nodes and their arguments, the pickup node's team filters, the blocks
// that execute actions per selected actor, the timed speed blocks and the
// narrative queue.
#include "Common/Actions/GameActions.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Components/CPickup.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Tests/LevelLogicTestSupport.h"
#include "KivGameplay/Common/Tests/RecordingResponseDelegate.h"
#include "Testing/Scenarios/DialogueDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Testing::LevelLogicFixture;

namespace {

// What one run saw, resolved to plain pointers. Null means that the event named no such actor.
struct SeenRun {
    Component* mpA = nullptr;
    Component* mpC = nullptr;
};
// A global because recordRun is passed as a plain function and can carry no state. Tests that
// compare counts for several cases clear it in between.
std::vector<SeenRun> gRuns;

// Resolves the references while the run is still going on, so the record shows what a block at
// this place would have got, even if the actor dies later.
uint32_t recordRun(LevelLogicRunContext& context)
{
    gRuns.push_back({context.mArgs.mActorA.resolve(), context.mArgs.mActorC.resolve()});
    return 1;
}

// Every action the queue applies, as what the tests look at.
struct Applied {
    // Stays 0 for a destroy action, which is told apart by mbDestroy instead.
    uint32_t mPacketId = 0;
    const ActorReference* mpActor = nullptr;
    // A copy of the action's reference, kept because the tests look at it after the action has
    // been applied.
    ActorReference mActor;
    // Its meaning depends on the action: points, a dialog id, a reward value or a packed
    // highlight. It stays 0 for actions that have nothing to compare.
    uint32_t mValue = 0;
    float mSpeed = 0.0f;
    bool mbDestroy = false;
};

class AppliedActions : public ActionDispatchObserver {
public:
    // Turns an applied action into an entry by trying the known types in turn. Other actions
    // return before the push, so a test's entry count isn't disturbed by whatever else the queue
    // applies. A test for a new action type needs a branch here first.
    void onApplied(const GameplayAction& action) override
    {
        // The highlight branch packs two fields into one number: element 7 with highlight value 2
        // becomes 7 * 1000 + 2 = 7002.
        Applied entry;
        if (auto* a = dynamic_cast<const ActionHighlightHudElement*>(&action))
            entry = {a->kPacketId, nullptr, a->mRecipient, a->mElementId * 1000 + a->mbHighlight};
        else if (auto* a = dynamic_cast<const ActionAddConquestPoints*>(&action))
            entry = {a->kPacketId, nullptr, a->mActor, uint32_t(a->mPoints)};
        else if (auto* a = dynamic_cast<const ActionNarrativeDialog*>(&action))
            entry = {a->kPacketId, nullptr, a->mRecipient, a->mDialogId};
        else if (auto* a = dynamic_cast<const ActionHUDRewards*>(&action))
            entry = {a->kPacketId, nullptr, a->mRecipient, a->mValue};
        else if (auto* a = dynamic_cast<const ActionForceCloseStore*>(&action))
            entry = {a->kPacketId, nullptr, a->mRecipient};
        else if (auto* a = dynamic_cast<const ActionHUDBossHealth*>(&action))
            entry = {a->kPacketId, nullptr, a->mBoss};
        else if (auto* a = dynamic_cast<const ActionSetSimulationSpeed*>(&action))
            entry.mPacketId = a->kPacketId, entry.mSpeed = a->mSpeed;
        else if (dynamic_cast<const ActionActorDestroy*>(&action))
            entry.mbDestroy = true;
        else
            return;
        mEntries.push_back(entry);
    }
    std::vector<Applied> mEntries;
};

// Gives each test a level with one logic, an observer that records applied actions, and a run
// context for blocks that are executed directly. Blocks that suspend are put on a node and fired
// through the logic instead, because resuming them takes world updates.
class GameLevelLogicTest : public ::testing::Test {
protected:
    GameLevelLogicTest() : mFixture({{"Walker", 0.5f, {}, {}, ""}}, &Kiv::Solvane::Testing::registerAllComponents) {}

    void SetUp() override
    {
        ASSERT_TRUE(mFixture.ready());
        ASSERT_NE(ActionQueue::instance(), nullptr);
        // The observer must be in place before a block runs; actions applied earlier leave no
        // entry.
        ActionQueue::setDispatchObserver(&mApplied);
        gRuns.clear();
        mpContext = std::make_unique<LevelLogicRunContext>();
        // Blocks executed by hand reach the logic, and through it the delegate, by this owner.
        mpContext->mpOwner = logic();
    }
    void TearDown() override
    {
        // The queue holds a pointer to a member of this fixture, so it has to be cleared before
        // the fixture is destroyed.
        ActionQueue::setDispatchObserver(nullptr);
        // Menu state and simulation speed outlive a test. Both are put back here, or the next
        // speed test would start its ramp from the wrong value.
        MenuPause::leave();
        setSimulationSpeed(1.0);
    }

    CLevelLogic* logic() { return mFixture.mpLogic; }
    CActor* spawn() { return mFixture.mScene.spawnStandard("Walker"); }
    // Creates the team under the level. It returns null when creation fails, which callers have to
    // check.
    CTeam* team(uint8_t number)
    {
        auto* made = componentAs<CTeam>(createComponent(mFixture.mpLevel, CTeam::sTypeIndex));
        if (made)
            made->setTeam(number);
        return made;
    }
    // Takes the record by value, since the factory is handed a pointer to it and may move values
    // out. The copy is gone when the helper returns, so a block must own what it needs later.
    template <class Block, class Record>
    LevelLogicBlock* block(Record record)
    {
        return makeLevelLogicBlock<Block, Record>(&record);
    }
    template <class Block>
    LevelLogicBlock* block()
    {
        return makeLevelLogicBlock<Block>(nullptr);
    }
    // A frame of the given raw delta: suspended runs resume.
    void frame(float delta)
    {
        // The time step is set first, because the resumed blocks read it during the update.
        mFixture.mScene.advance(delta);
        updateWorld();
    }
    // The recorded speed actions in the order they were applied, with other entries left out, so a
    // ramp can be compared as one list.
    std::vector<float> speeds() const
    {
        std::vector<float> result;
        for (const Applied& entry : mApplied.mEntries)
            if (entry.mPacketId == ActionSetSimulationSpeed::kPacketId)
                result.push_back(entry.mSpeed);
        return result;
    }

    // Declared first, so the context and the recorded references are destroyed while the level
    // still exists.
    LevelLogicFixture mFixture;
    AppliedActions mApplied;
    std::unique_ptr<LevelLogicRunContext> mpContext;
};

} // namespace

// ---------------------------------------------------------------- nodes

TEST_F(GameLevelLogicTest, BusNodesRunWithTheEventsActor)
{
    CActor* actor = spawn();
    ASSERT_NE(actor, nullptr);
    struct Case {
        const char* name;
        LevelLogicCallback* node;
        std::function<void()> publish;
        Component* expectedA;
    };
    // All four nodes exist at once on the same logic, so one run per event also shows that an
    // event doesn't reach the nodes of the others.
    auto* close = createCallback<LevelLogicCallback_CloseNarrativeDialog>(logic());
    auto* reward = createCallback<LevelLogicCallback_RoomRewardObtained>(logic());
    auto* loaded = createCallback<LevelLogicCallback_LoadedGameState>(logic());
    auto* ready = createCallback<LevelLogicCallback_AllPlayersReady>(logic());
    auto& bus = Kiv::Base::gGameEventBus;
    // An event without an actor must run its node with a null first actor. The cast in the third
    // case keeps the argument an actor pointer, the type the event is published with, instead of a
    // bare nullptr.
    const Case cases[] = {
        {"close narrative", close, [&] { bus.publish(kOnCloseNarrativeDialog); }, nullptr},
        {"reward obtained", reward, [&] { bus.publish(kOnRewardObtained, actor); }, actor},
        {"reward without actor", reward, [&] { bus.publish(kOnRewardObtained, static_cast<CActor*>(nullptr)); },
         nullptr},
        {"loaded game state", loaded, [&] { bus.publish(kOnLoadedGameState); }, nullptr},
        {"all players ready", ready, [&] { bus.publish(kOnAllActorsReady); }, nullptr},
    };
    // The casts bring the nodes to their common base, which the list needs to have a single
    // element type.
    for (LevelLogicCallback* node : {static_cast<LevelLogicCallback*>(close), static_cast<LevelLogicCallback*>(reward),
                                     static_cast<LevelLogicCallback*>(loaded), static_cast<LevelLogicCallback*>(ready)}) {
        ASSERT_NE(node, nullptr);
        node->mBlocks.append(mFixture.callback(&recordRun));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before every publish, so a size of 1 belongs to this case alone.
        gRuns.clear();
        c.publish();
        ASSERT_EQ(gRuns.size(), 1u);
        EXPECT_EQ(gRuns[0].mpA, c.expectedA);
    }
}

TEST_F(GameLevelLogicTest, AClosedHudElementNodeHearsOnlyItsElement)
{
    CActor* actor = spawn();
    // The extra argument is the element to listen for: element 4 is passed over and element 3 runs
    // the node with the event's actor.
    auto* node = createCallback<LevelLogicCallback_ClosedHudElement>(logic(), 3u);
    ASSERT_NE(node, nullptr);
    node->mBlocks.append(mFixture.callback(&recordRun));
    Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, 4u, actor);
    EXPECT_TRUE(gRuns.empty());
    Kiv::Base::gGameEventBus.publish(kOnCloseHUDElement, 3u, actor);
    ASSERT_EQ(gRuns.size(), 1u);
    EXPECT_EQ(gRuns[0].mpA, actor);
}

TEST_F(GameLevelLogicTest, ADestroyedBusNodeIsNoLongerReached)
{
    auto* node = createCallback<LevelLogicCallback_LoadedGameState>(logic());
    ASSERT_NE(node, nullptr);
    node->mBlocks.append(mFixture.callback(&recordRun));
    Kiv::Base::gGameEventBus.publish(kOnLoadedGameState);
    EXPECT_EQ(gRuns.size(), 1u);
    // The logic goes, and its nodes and their arena with it.
    mFixture.closeBuild();
    freeComponentNow(logic());
    // The fixture's pointer would otherwise still refer to the freed logic.
    mFixture.mpLogic = nullptr;
    Kiv::Base::gGameEventBus.publish(kOnLoadedGameState);
    // The count stays at 1. A subscription left on the bus would have called into a node whose
    // memory is gone.
    EXPECT_EQ(gRuns.size(), 1u);
}

TEST_F(GameLevelLogicTest, PickupNodesFilterByTheCollectorsTeam)
{
    CTeam* ours = team(1);
    CTeam* theirs = team(2);
    ASSERT_TRUE(ours && theirs);
    CActor* collector = spawn();
    auto* node = createCallback<LevelLogicCallback_Pickup>(logic());
    ASSERT_NE(node, nullptr);
    node->mBlocks.append(mFixture.callback(&recordRun));

    // Fires one pickup with the collector as the first actor and the given team, or none, as the
    // third. It returns whether the node ran exactly once, and leaves that run in gRuns for a
    // closer look.
    auto collect = [&](CTeam* collectorTeam) {
        LevelEventArgs args;
        args.mActorA.set(collector);
        if (collectorTeam)
            args.mActorC.set(collectorTeam);
        gRuns.clear();
        logic()->fire(kOnPickup, &args);
        return gRuns.size() == 1;
    };
    // The two filter flags, whether the level has a team, and whether a pickup by our team, by
    // their team or by no team should run the node.
    struct Case {
        const char* name;
        uint8_t same;
        uint8_t other;
        bool delegate;
        bool ourTeam, theirTeam, noTeam;
    };
    // The delegate holds our team, and the collector's team is compared with it. A collector
    // without a team counts as another team, so it passes the other-team filter. With no level
    // team there is nothing to compare with, and either filter turns everyone away; without a
    // filter everyone passes.
    const Case cases[] = {
        {"no filter", 0, 0, true, true, true, true},
        {"same team only", 1, 0, true, true, false, false},
        {"other team only", 0, 1, true, false, true, true},
        {"same team only, no level team", 1, 0, false, false, false, false},
        {"other team only, no level team", 0, 1, false, false, false, false},
        {"no filter, no level team", 0, 0, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->mbSameTeamOnly = c.same;
        node->mbOtherTeamOnly = c.other;
        // Set or reset for each case, since the logic keeps its delegate from one case to the
        // next.
        if (c.delegate)
            logic()->mDelegate.set(ours);
        else
            logic()->mDelegate.reset();
        EXPECT_EQ(collect(ours), c.ourTeam);
        EXPECT_EQ(collect(theirs), c.theirTeam);
        EXPECT_EQ(collect(nullptr), c.noTeam);
    }
    // A run sees the event's arguments as they stand.
    node->mbSameTeamOnly = 0;
    node->mbOtherTeamOnly = 0;
    // The last case left the logic without a team, which doesn't matter once both filters are off.
    // The recorded run then shows that the node passes actor and team on unchanged.
    ASSERT_TRUE(collect(theirs));
    EXPECT_EQ(gRuns[0].mpA, collector);
    EXPECT_EQ(gRuns[0].mpC, theirs);
}

// --------------------------------------------------------------- blocks

TEST_F(GameLevelLogicTest, PerActorBlocksExecuteOncePerSelectedActor)
{
    // Three actors, selected in this order; the actions must come out in the same order.
    CActor* actors[] = {spawn(), spawn(), spawn()};
    for (CActor* actor : actors) {
        ASSERT_NE(actor, nullptr);
        mpContext->mSelection.add(actor);
    }
    struct Case {
        const char* name;
        LevelLogicBlock* block;
        uint32_t packet;
        uint32_t value;
        bool forceClose;
    };
    // The last number in each record is the per-actor flag, set here, so three selected actors
    // give three actions. The boss block takes no record and does this anyway. Closing a dialog
    // uses the same packet as showing one, with dialog id 0 in place of 44.
    const Case withFlag[] = {
        {"highlight", block<LB_HighlightHUDElement>(HighlightHudElementParams{7, 2, 1}), 186, 7002, false},
        {"show dialog", block<LB_ShowNarrativeDialog>(ShowNarrativeDialogParams{44, 1}), 194, 44, false},
        {"close dialog", block<LB_CloseNarrativeDialog>(ForEachSelectedParams{1}), 194, 0, false},
        {"rewards", block<LB_ShowHUDRewards>(ShowHudRewardsParams{9, 1}), 195, 9, false},
        {"close store", block<LB_ForceCloseStore>(ForEachSelectedParams{1}), 210, 0, true},
        {"boss health", block<LB_SetupBossHUDHealth>(), 209, 0, false},
    };
    for (const Case& c : withFlag) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.block, nullptr);
        mApplied.mEntries.clear();
        EXPECT_EQ(c.block->execute(*mpContext), kBlockDone);
        ASSERT_EQ(mApplied.mEntries.size(), 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(mApplied.mEntries[i].mPacketId, c.packet);
            EXPECT_EQ(mApplied.mEntries[i].mValue, c.value);
            // Each action names its actor by weak handle and not by guid. The cast is there
            // because the handle gives back the base type.
            EXPECT_EQ(mApplied.mEntries[i].mActor.handle().target(), static_cast<WeakTarget*>(actors[i]));
            EXPECT_FALSE(mApplied.mEntries[i].mActor.isGuid());
        }
    }
    // An empty selection executes nothing.
    auto empty = std::make_unique<LevelLogicRunContext>();
    // The same block objects run again with an empty context, so per-actor sending must not fall
    // back to one action without an actor.
    mApplied.mEntries.clear();
    for (const Case& c : withFlag)
        c.block->execute(*empty);
    EXPECT_TRUE(mApplied.mEntries.empty());

    // With the flag at 0 the selection is ignored: three actors are still selected, yet one action
    // goes out and its reference is empty. The block that closes the boss display always takes
    // this form in the test, with the packet that the setup block uses.
    const Case withoutFlag[] = {
        {"highlight", block<LB_HighlightHUDElement>(HighlightHudElementParams{7, 2, 0}), 186, 7002, false},
        {"show dialog", block<LB_ShowNarrativeDialog>(ShowNarrativeDialogParams{44, 0}), 194, 44, false},
        {"close dialog", block<LB_CloseNarrativeDialog>(ForEachSelectedParams{0}), 194, 0, false},
        {"rewards", block<LB_ShowHUDRewards>(ShowHudRewardsParams{9, 0}), 195, 9, false},
        {"close store", block<LB_ForceCloseStore>(ForEachSelectedParams{0}), 210, 0, true},
        {"close boss health", block<LB_CloseBossHUDHealth>(), 209, 0, false},
    };
    for (const Case& c : withoutFlag) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.block, nullptr);
        mApplied.mEntries.clear();
        EXPECT_EQ(c.block->execute(*mpContext), kBlockDone);
        ASSERT_EQ(mApplied.mEntries.size(), 1u);
        const Applied& entry = mApplied.mEntries[0];
        EXPECT_EQ(entry.mPacketId, c.packet);
        EXPECT_EQ(entry.mValue, c.value);
        EXPECT_EQ(entry.mActor.handle().target(), nullptr);
        // The reference must be empty in both its forms, with neither a live handle nor a guid.
        EXPECT_EQ(entry.mActor.guid(), 0u);
    }
}

TEST_F(GameLevelLogicTest, ConquestPointsGoToTheActorsTheSelectorNames)
{
    // Selection, first event actor and delegate are different actors, so a grant to the wrong
    // source can't pass unnoticed.
    CActor* selected[] = {spawn(), spawn()};
    CActor* first = spawn();
    CActor* delegate = spawn();
    for (CActor* actor : selected)
        mpContext->mSelection.add(actor);
    mpContext->mArgs.mActorA.set(first);
    logic()->mDelegate.set(delegate);
    struct Case {
        uint32_t selector;
        std::vector<CActor*> expected;
    };
    // 1 means the selection, 2 the event's first actor and 4 the delegate. The selector is
    // compared as a whole number and not as bits: 3 isn't 1 and 2 together, and 5 isn't 1 and 4.
    // 0x101 shows that it isn't cut to its low byte, which would make it 1. Values that match
    // nothing grant nothing, and the block still reports done.
    const Case cases[] = {
        {1, {selected[0], selected[1]}}, {2, {first}}, {4, {delegate}}, {0, {}}, {3, {}}, {5, {}}, {0x101, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        mApplied.mEntries.clear();
        LevelLogicBlock* grant = block<LB_GrantConquestPoints>(GrantConquestPointsParams{c.selector, 25});
        ASSERT_NE(grant, nullptr);
        EXPECT_EQ(grant->execute(*mpContext), kBlockDone);
        ASSERT_EQ(mApplied.mEntries.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(mApplied.mEntries[i].mPacketId, ActionAddConquestPoints::kPacketId);
            EXPECT_EQ(mApplied.mEntries[i].mValue, 25u);
            EXPECT_EQ(mApplied.mEntries[i].mActor.handle().target(), static_cast<WeakTarget*>(c.expected[i]));
        }
    }
    // A dead first actor is skipped.
    freeComponentNow(first);
    mApplied.mEntries.clear();
    block<LB_GrantConquestPoints>(GrantConquestPointsParams{2, 25})->execute(*mpContext);
    EXPECT_TRUE(mApplied.mEntries.empty());
}

TEST_F(GameLevelLogicTest, TheSpeedBlockRampsOverItsDuration)
{
    auto* node = createCallback<LevelLogicCallback_Custom>(logic(), 0x5eedu);
    // Ramps to 0.25 over 2 seconds. The typed pointer is kept so that the start speed can be read.
    auto* speed = static_cast<LB_SetSimulationSpeed*>(
        block<LB_SetSimulationSpeed>(SetSimulationSpeedParams{0.25f, 2.0f, 0, 0}));
    ASSERT_TRUE(node && speed);
    // A negative start marks a ramp that hasn't begun; the first execution replaces it with the
    // speed of that moment.
    EXPECT_EQ(speed->mStartSpeed, -1.0f);
    node->mBlocks.append(speed);
    // The time step is already 1 second when the block first runs, but that run doesn't count it:
    // the first speed sent is still 1.
    mFixture.mScene.advance(1.0f);
    logic()->fire(0x5eedu, nullptr);
    EXPECT_EQ(speed->mStartSpeed, 1.0f);
    frame(1.0f);
    EXPECT_EQ(node->suspendedCount(), 1u);
    frame(1.0f);
    EXPECT_EQ(node->suspendedCount(), 0u);
    // Halfway through, the speed is 1 + (0.25 - 1) * 0.5 = 0.625. After the full 2 seconds it is
    // the target, and the run ends.
    EXPECT_EQ(speeds(), (std::vector<float>{1.0f, 0.625f, 0.25f}));
}

TEST_F(GameLevelLogicTest, TheSpeedBlockStartsFromZeroInTheMenuAndEndsAtOnceWithoutDuration)
{
    auto* node = createCallback<LevelLogicCallback_Custom>(logic(), 0x5eedu);
    auto* speed = static_cast<LB_SetSimulationSpeed*>(
        block<LB_SetSimulationSpeed>(SetSimulationSpeedParams{0.5f, 2.0f, 0, 0}));
    node->mBlocks.append(speed);
    // A speed other than 0 or 1, so that a start of 0 can come only from the open menu.
    setSimulationSpeed(3.0);
    MenuPause::enter();
    mFixture.mScene.advance(1.0f);
    logic()->fire(0x5eedu, nullptr);
    EXPECT_EQ(speed->mStartSpeed, 0.0f);
    // Leaving the menu doesn't move the start, which was taken on the first run. The ramp goes on
    // from 0 towards 0.5, with 0.25 at the halfway point.
    MenuPause::leave();
    frame(1.0f);
    frame(1.0f);
    EXPECT_EQ(speeds(), (std::vector<float>{0.0f, 0.25f, 0.5f}));

    mApplied.mEntries.clear();
    // With a duration of 0 there is no ramp: a single execution sends the target and is done, so
    // the block can run without a node.
    LevelLogicBlock* now = block<LB_SetSimulationSpeed>(SetSimulationSpeedParams{2.0f, 0.0f, 0, 0});
    EXPECT_EQ(now->execute(*mpContext), kBlockDone);
    EXPECT_EQ(speeds(), (std::vector<float>{2.0f}));
}

TEST_F(GameLevelLogicTest, TheTimeScaleRampWritesTheSpeedAndReplicatesNothing)
{
    // The first two parameters are the target speed and the duration in seconds; the list holds
    // the speed after the fire and after each later frame.
    struct Case {
        const char* name;
        RampTimeScaleParams params;
        std::vector<double> expected; // after each update
    };
    // The result is limited to 0, not the target: heading for -3, the halfway value is 1 + (-3 -
    // 1) * 0.5 = -1, which is written as 0. If the target were raised to 0 first, it would be 0.5
    // there, as in the first case.
    const Case cases[] = {
        {"down", {0.0f, 2.0f, 1.0f}, {1.0, 0.5, 0.0}},
        {"below zero", {-3.0f, 2.0f, 1.0f}, {1.0, 0.0, 0.0}},
        {"no duration", {0.75f, 0.0f, 1.0f}, {0.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSimulationSpeed(1.0);
        auto* node = createCallback<LevelLogicCallback_Custom>(logic(), 0x7a3eu);
        node->mBlocks.append(block<LB_RampTimeScale>(c.params));
        mFixture.mScene.advance(1.0f);
        logic()->fire(0x7a3eu, nullptr);
        // The first value is read right after the fire. A ramp without duration is finished by
        // then, so its list has one entry and the loop below doesn't run.
        std::vector<double> seen{getSimulationSpeed()};
        // Runs until the block no longer suspends, so the number of updates is compared along with
        // the speeds.
        while (node->suspendedCount() > 0) {
            frame(1.0f);
            seen.push_back(getSimulationSpeed());
        }
        EXPECT_EQ(seen, c.expected);
        // Earlier nodes stay on the logic and listen to the same event. With its blocks removed,
        // an old node can't start its ramp again when the next case fires.
        node->mBlocks.clear();
    }
    // This block writes the speed directly, unlike the speed block above, which sends an action
    // for each step.
    EXPECT_TRUE(speeds().empty());
}

TEST_F(GameLevelLogicTest, TheNarrativeQueueIsEmptiedAndCaptionsInterrupted)
{
    // The rules have to be loaded before the responder fires, since its answer is looked up in
    // them.
    ResponseRuleSystem* rules = ResponseRuleSystem::create();
    ASSERT_NE(rules, nullptr);
    ASSERT_TRUE(rules->loadDocument("dialogue.response", Kiv::Testing::kDialogueDocument,
                                    std::strlen(Kiv::Testing::kDialogueDocument)));
    auto* manager = static_cast<CResponseManager*>(spawnComponent(CResponseManager::sTypeIndex, mFixture.mpLevel));
    ASSERT_NE(manager, nullptr);
    // A local that the manager points to, so it is taken off the manager again before the test
    // ends.
    Kiv::Gameplay::Testing::RecordingResponseDelegate delegate;
    manager->setDelegate(&delegate);
    CActor* speaker = spawn();
    auto* responder = static_cast<CResponder*>(createComponent(speaker, CResponder::sTypeIndex));
    ASSERT_NE(responder, nullptr);
    responder->init(Kiv::Base::hashFnv1a("Hero"));
    ASSERT_TRUE(responder->fireResponse(Kiv::Base::hashFnv1a("Pickup"), ResponsePreQuery{}, ResponseCompletion{}));
    // Makes sure that a response is really waiting; otherwise an empty queue after the block would
    // prove nothing.
    ASSERT_EQ(manager->queuedCount(), 1u);

    int interrupted = 0;
    // The address of the counter is both the subscriber's identity and the argument the handler
    // gets. The plus sign turns the lambda into a plain function pointer.
    Kiv::Base::gGameEventBus.subscribe(&interrupted, LB_EmptyNarrativeQueue::kOnInterruptCaptions,
                                       +[](void* count) { ++*static_cast<int*>(count); });
    EXPECT_EQ(block<LB_EmptyNarrativeQueue>()->execute(*mpContext), kBlockDone);
    EXPECT_EQ(manager->queuedCount(), 0u);
    EXPECT_EQ(interrupted, 1);
    // The bus outlives this test, so the subscription must go before the counter does.
    Kiv::Base::gGameEventBus.unsubscribeAll(&interrupted);
    manager->setDelegate(nullptr);
    ResponseRuleSystem::destroy();
}

TEST_F(GameLevelLogicTest, ThePickupBlockTakesThePickupAndDestroysItsActor)
{
    CActor* owner = spawn();
    auto* pickup = static_cast<CPickup*>(createComponent(owner, CPickup::sTypeIndex));
    ASSERT_NE(pickup, nullptr);
    // One block object is executed twice, first without a delegate and then with one, so the
    // outcome depends on the logic at the time of the run.
    LevelLogicBlock* take = block<LB_Pickup>();
    // Without a delegate nothing happens.
    EXPECT_EQ(take->execute(*mpContext), kBlockDone);
    EXPECT_EQ(pickup->mbTaken, 0);
    // The delegate is the actor that carries the pickup component; the block finds the pickup
    // through it.
    logic()->mDelegate.set(owner);
    EXPECT_EQ(take->execute(*mpContext), kBlockDone);
    EXPECT_EQ(pickup->mbTaken, 1);
    // Taking the pickup sends one destroy action, and the first execution added none. The flag is
    // set on the component itself, which can still be read here.
    ASSERT_EQ(mApplied.mEntries.size(), 1u);
    EXPECT_TRUE(mApplied.mEntries[0].mbDestroy);
}

TEST_F(GameLevelLogicTest, TheClientBlockPublishesItsValueAndFlag)
{
    // Counts calls as well as keeping the values, so that a second publish would be noticed.
    struct Seen {
        float value = 0.0f;
        uint8_t flag = 0;
        int calls = 0;
    } seen;
    Kiv::Base::gGameEventBus.subscribe(&seen, LB_PublishFloatEvent::kOnFloatEvent,
                                       +[](void* subscriber, float value, uint8_t flag) {
                                           auto* s = static_cast<Seen*>(subscriber);
                                           s->value = value, s->flag = flag, ++s->calls;
                                       });
    EXPECT_EQ(block<LB_PublishFloatEvent>(PublishFloatEventParams{2.5f, 1})->execute(*mpContext), kBlockDone);
    // Removes the handler before the local it writes to goes out of scope.
    Kiv::Base::gGameEventBus.unsubscribeAll(&seen);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.value, 2.5f);
    EXPECT_EQ(seen.flag, 1);
}
