// The engine's level-logic blocks: the selection sources of
// LB_RunWithSelection, the state id of LB_ChangeState, the reasons and
// targets of LB_EndMatch, the team blocks, flags, callbacks and the game
// mode switch, observed through the actions' packets and game events.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionCloseGame.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CSyncedState.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Tests/LevelLogicTestSupport.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Testing::LevelLogicFixture;
using Kiv::Testing::levelTrace;
using Kiv::Testing::RecordingPacketSink;
using Kiv::Testing::TraceBlock;

namespace {

// Each pair in mEnds is a team and a reason code, in the order in which the event passes them.
struct MatchEnds {
    std::vector<std::pair<uint32_t, uint32_t>> mEnds;
    std::vector<std::string> mModes;
    int mCloses = 0;
};
// The handlers are plain functions and need a global to write to. SetUp resets it, and so do tests
// that run several cases.
MatchEnds gEvents;

void onMatchEnd(void*, uint32_t team, uint32_t code) { gEvents.mEnds.push_back({team, code}); }
void onSwitchMode(void*, const char* name) { gEvents.mModes.push_back(name); }
void onCloseGame(void*) { ++gEvents.mCloses; }

std::vector<Component*> gSelected;
// Used as a callback block inside a list: it copies the selection as it stands at that moment,
// which is the one way these tests see a selection that is swapped in temporarily. Returning 1
// lets the list go on to its next block.
uint32_t recordSelection(LevelLogicRunContext& context)
{
    gSelected.clear();
    for (uint32_t i = 0; i < context.mSelection.count(); ++i)
        gSelected.push_back(context.mSelection.actorAt(i));
    return 1;
}

// Observes blocks from outside, through three channels: the result of the run, the packets in
// mPackets and the events in gEvents. The selection and the event actors live in mpContext and are
// set by the tests before the block runs.
class EngineBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFixture.ready());
        mpContext->mpOwner = mFixture.mpLogic;
        mpContext->prepareFresh();
        gEvents = {};
        gSelected.clear();
        Kiv::Base::gGameEventBus.subscribe(this, ActionMatchEnd::kEventOnMatchEnd, &onMatchEnd);
        Kiv::Base::gGameEventBus.subscribe(this, ActionSwitchGameMode::kEventOnSwitchMode, &onSwitchMode);
        Kiv::Base::gGameEventBus.subscribe(this, ActionCloseGame::kEventOnCloseGame, &onCloseGame);
    }
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        // Releases the blocks while the fixture that built them still exists.
        for (BuildingBlockList& list : mLists)
            list.clear();
    }

    CActor* spawn(float x = 0.0f) { return mFixture.mScene.spawnStandard("Walker", {x, 0.0f, 0.0f}); }
    // Runs a block in a list of its own and returns the list's result. prepareFresh leaves the
    // selection and the arguments alone, so whatever a test put there before the call is what the
    // block sees, and a second call sees it again.
    uint32_t runOne(LevelLogicBlock* block)
    {
        BuildingBlockList list;
        list.append(block);
        mpContext->prepareFresh();
        const uint32_t result = BlockList::run(list, *mpContext);
        // A run that finished or aborted is rewound and cancelled so that it leaves no frames for
        // the next call. A suspended run keeps its frames.
        if (result != kBlockSuspend) {
            mpContext->rewind();
            BlockList::cancel(list, *mpContext);
        }
        // Keeps the block alive until TearDown, after this function's local list is gone.
        mLists.push_back(std::move(list));
        return result;
    }

    LevelLogicFixture mFixture;
    RecordingPacketSink mPackets;
    std::unique_ptr<LevelLogicRunContext> mpContext = std::make_unique<LevelLogicRunContext>();
    std::vector<BuildingBlockList> mLists;
};

TEST_F(EngineBlockTest, RunWithSelectionBySource)
{
    // Three different actors, one for each source, so the recorded selection shows which source
    // was used.
    CActor* own = spawn();
    CActor* first = spawn(1.0f);
    CActor* delegate = spawn(2.0f);
    struct Case {
        const char* name;
        uint32_t source;
        bool withDelegate;
        std::vector<Component*> seen; // empty: the list did not run
    };
    const Case cases[] = {
        {"the run's own selection", 1, false, {own}},
        {"the first event actor", 2, false, {first}},
        {"source 4 without a delegate", 4, false, {}},
        {"source 4 with a delegate", 4, true, {delegate}},
        {"an unknown source", 3, true, {}},
    };
    for (const Case& c : cases) {
        // The delegate belongs to the level logic, which the cases share, so one left from an
        // earlier case would affect the next.
        mFixture.mpLogic->mDelegate.reset();
        if (c.withDelegate)
            mFixture.mpLogic->mDelegate.set(delegate);
        RunWithSelectionParams params;
        params.mSource = c.source;
        params.mBlocks.append(mFixture.callback(&recordSelection));
        LevelLogicBlock* block = mFixture.build<LB_RunWithSelection>(params);
        // Building moves the nested blocks out of the parameters, which leaves the new block as
        // their holder.
        EXPECT_EQ(params.mBlocks.mCount, 0u) << c.name;
        // Set up again for each case, as runOne does not reset the selection.
        mpContext->mSelection.clear();
        mpContext->mSelection.add(own);
        mpContext->mArgs.mActorA.set(first);
        // Emptied before the run, so an empty result means that the nested callback was not
        // reached.
        gSelected.clear();
        // The result is 1 even if the source gives no actor and the nested list is skipped; the
        // surrounding list just goes on.
        EXPECT_EQ(runOne(block), 1u) << c.name;
        EXPECT_EQ(gSelected, c.seen) << c.name;
        // The run's own selection is back.
        EXPECT_EQ(mpContext->mSelection.count(), 1u) << c.name;
        EXPECT_EQ(mpContext->mSelection.actorAt(0), own) << c.name;
    }
    // No nested block: done at once.
    RunWithSelectionParams empty;
    empty.mSource = 1;
    EXPECT_EQ(runOne(mFixture.build<LB_RunWithSelection>(empty)), 1u);
}

// The swapped selection must not leak out when a nested block suspends. The run is stopped inside
// the nested list, checked, and then resumed to its end.
TEST_F(EngineBlockTest, RunWithSelectionKeepsTheRunsSelectionAcrossANestedSuspension)
{
    CActor* own = spawn();
    CActor* first = spawn(1.0f);
    RunWithSelectionParams params;
    params.mSource = 2;
    params.mBlocks.append(mFixture.callback(&recordSelection));
    // The queue scripts the block's answers: 0 on its first call, which suspends, and once the
    // queue is empty the block finishes.
    params.mBlocks.append(mFixture.make<TraceBlock>("wait", std::deque<uint32_t>{0}));
    BuildingBlockList list;
    list.append(mFixture.build<LB_RunWithSelection>(params));
    mpContext->mSelection.add(own);
    mpContext->mArgs.mActorA.set(first);
    EXPECT_EQ(BlockList::run(list, *mpContext), 0u);
    // Recorded by the first nested block before the suspension, so the event actor was in place
    // inside the nested list.
    EXPECT_EQ(gSelected, (std::vector<Component*>{first}));
    // What a suspended run saves: the run's own selection.
    EXPECT_EQ(mpContext->mSelection.count(), 1u);
    EXPECT_EQ(mpContext->mSelection.actorAt(0), own);
    mpContext->rewind();
    EXPECT_EQ(BlockList::run(list, *mpContext), 1u);
    // Two entries, one from the call that suspended and one from the resume that finished it.
    EXPECT_EQ(levelTrace(), (std::vector<std::string>{"wait", "wait"}));
    EXPECT_EQ(mpContext->mSelection.actorAt(0), own);
    list.clear();
}

TEST_F(EngineBlockTest, ChangeStateTakesItsIdAndAbortsTheRun)
{
    // Under a synchronised state, id 0 is the state's own id.
    auto* synced = static_cast<CSyncedState*>(spawnComponent(CSyncedState::sTypeIndex, nullptr));
    ASSERT_NE(synced, nullptr);
    synced->setTag(77);
    auto* inner = static_cast<CLevelLogic*>(createComponent(synced, CLevelLogic::sTypeIndex));
    ASSERT_NE(inner, nullptr);
    // Gives the inner logic a tag of its own, different from the 77 of the state above it, so the
    // test can tell which of the two id 0 stands for.
    setSlotTag(inner, 0x1234);
    // The first number is the id and the second the new state, so this asks for state 5 under id
    // 0.
    ChangeStateParams params{0, 5};
    mpContext->mpOwner = inner;
    // The result 2 aborts the run, unlike 0, which suspends, and 1, which finishes.
    EXPECT_EQ(runOne(mFixture.build<LB_ChangeState>(params)), 2u);
    EXPECT_EQ(synced->getState(), 5u);
    // No state may have been made under the logic's own tag; the synchronised parent takes
    // precedence.
    EXPECT_EQ(CSyncedState::findById(0x1234), nullptr);

    // Elsewhere, the logic's own id; without a delegate the state goes below
    // the level.
    mpContext->mpOwner = mFixture.mpLogic;
    // This logic has no synchronised state above it, so id 0 falls back to this tag, and a state
    // with that id is created because none exists.
    setSlotTag(mFixture.mpLogic, 0x4321);
    ChangeStateParams own{0, 9};
    EXPECT_EQ(runOne(mFixture.build<LB_ChangeState>(own)), 2u);
    CSyncedState* created = CSyncedState::findById(0x4321);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getState(), 9u);
    EXPECT_EQ(created->parent(), mFixture.mpLevel);
    // A given id is used as it is.
    ChangeStateParams given{77, 11};
    // The owner is still the level's logic, which is not below the state tagged 77. The state is
    // found by its id alone.
    EXPECT_EQ(runOne(mFixture.build<LB_ChangeState>(given)), 2u);
    EXPECT_EQ(synced->getState(), 11u);
    EXPECT_EQ(mPackets.names(),
              (std::vector<std::string>{"PktStateChanged", "PktStateChanged", "PktStateChanged"}));
    freeComponentNow(synced);
}

TEST_F(EngineBlockTest, EndMatchReasons)
{
    struct Case {
        uint8_t reasonA;
        uint8_t reasonB;
        uint32_t code;
    };
    // Reason A gives 3 and reason B gives 4. With both set the code is 3, so A is tested first;
    // with neither it is 0.
    const Case cases[] = {{0, 0, 0}, {1, 0, 3}, {0, 1, 4}, {1, 1, 3}};
    auto* session = static_cast<CGameSession*>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    ASSERT_NE(session, nullptr);
    for (const Case& c : cases) {
        gEvents = {};
        // The cases share one session, and the previous case has ended its match, so the state is
        // put back before each run.
        session->setMatchState(CGameSession::kMatchStatePre);
        EndMatchParams params;
        // The constant arrives as the team of the event, which is the 2 in the expected pair.
        params.mResult.setConstant(2);
        params.mbReasonA = c.reasonA;
        params.mbReasonB = c.reasonB;
        EXPECT_EQ(runOne(mFixture.build<LB_EndMatch>(params)), 1u);
        ASSERT_EQ(gEvents.mEnds.size(), 1u);
        EXPECT_EQ(gEvents.mEnds[0], (std::pair<uint32_t, uint32_t>{2, c.code}));
    }
}

TEST_F(EngineBlockTest, EndMatchPerSelectedActorPassesTheStoredHandlesOn)
{
    ASSERT_NE(spawnComponent(CGameSession::sTypeIndex, nullptr), nullptr);
    CActor* live = spawn();
    CActor* gone = spawn(1.0f);
    mpContext->mSelection.add(live);
    mpContext->mSelection.add(gone);
    // Freed after it was added, so the selection holds an entry whose actor no longer exists.
    freeComponentNow(gone);
    mPackets.clear();
    EndMatchParams params;
    params.mResult.setConstant(1);
    params.mbPerSelectedActor = 1;
    LevelLogicBlock* block = mFixture.build<LB_EndMatch>(params);
    mpContext->prepareFresh();
    // Executed without a list, so the test prepares the context itself and destroys the block at
    // the end.
    EXPECT_EQ(block->execute(*mpContext), 1u);
    // One action per entry: the live target's ends the match only for the
    // peer controlling it (none here: nothing is sent); the stale one
    // resolves to nobody and ends it for everyone.
    EXPECT_EQ(mPackets.names(), (std::vector<std::string>{"PktMatchEnd"}));
    EXPECT_EQ(gEvents.mEnds.size(), 1u);
    block->~LevelLogicBlock();
}

TEST_F(EngineBlockTest, CloseGameIsPostedForTheNextFlush)
{
    mPackets.clear();
    // The block takes no parameters. It reports that it is done at once, although the game is not
    // closed yet.
    EXPECT_EQ(runOne(makeLevelLogicBlock<LB_CloseGame>(nullptr)), 1u);
    EXPECT_EQ(gEvents.mCloses, 0);
    // The event and the packet both come from applying the posted action, so neither can be
    // expected before this call.
    ActionQueue::flush();
    EXPECT_EQ(gEvents.mCloses, 1);
    EXPECT_EQ(mPackets.names(), (std::vector<std::string>{"PktCloseGame"}));
}

TEST_F(EngineBlockTest, SetContextTeamPointsTheRunAtTheTeam)
{
    auto* team = static_cast<CTeam*>(spawnComponent(CTeam::sTypeIndex, nullptr));
    ASSERT_NE(team, nullptr);
    team->setTeam(3);
    struct Case {
        uint8_t value;
        Component* expected;
    };
    // Team 3 exists as a component, 4 does not, and 255 is the value that stands for no team.
    const Case cases[] = {{3, team}, {4, nullptr}, {255, nullptr}};
    for (const Case& c : cases) {
        TeamParams params;
        params.mTeam.setConstant(c.value);
        // Points the argument at a real team before each run. The two null cases therefore prove
        // that the block clears the old value and does not just leave it unset.
        mpContext->mArgs.mActorC.set(team);
        EXPECT_EQ(runOne(mFixture.build<LB_SetContextTeam>(params)), 1u);
        EXPECT_EQ(mpContext->mArgs.mActorC.resolve(), c.expected) << int(c.value);
    }
    freeComponentNow(team);
}

TEST_F(EngineBlockTest, SetActorFlagSkipsStaleEntries)
{
    CActor* live = spawn();
    CActor* gone = spawn(1.0f);
    // The stale entry goes in first, so the block has to pass over it and carry on to reach the
    // live actor.
    mpContext->mSelection.add(gone);
    mpContext->mSelection.add(live);
    freeComponentNow(gone);
    // The first number is the flag mask and the second says whether to set (1) or clear (0) it.
    SetActorFlagParams set{0x40, 1};
    EXPECT_EQ(runOne(mFixture.build<LB_SetActorFlag>(set)), 1u);
    EXPECT_EQ(getWorldFlags(live) & 0x40, 0x40u);
    SetActorFlagParams clear{0x40, 0};
    EXPECT_EQ(runOne(mFixture.build<LB_SetActorFlag>(clear)), 1u);
    EXPECT_EQ(getWorldFlags(live) & 0x40, 0u);
}

TEST_F(EngineBlockTest, SetTeamSendsNothingForAnActorAlreadyOnTheTeam)
{
    CActor* other = spawn();
    CActor* same = spawn(1.0f);
    CActor* gone = spawn(2.0f);
    other->mTeam = 2;
    same->mTeam = 3;
    mpContext->mSelection.add(other);
    mpContext->mSelection.add(gone);
    // The selection mixes an actor to change, a stale one and one that is already on team 3. Just
    // the first of them causes a packet, hence the single name expected below.
    mpContext->mSelection.add(same);
    freeComponentNow(gone);
    mPackets.clear();
    SetTeamParams params;
    params.mTeam.setConstant(3);
    EXPECT_EQ(runOne(mFixture.build<LB_SetTeam>(params)), 1u);
    EXPECT_EQ(other->mTeam, 3);
    EXPECT_EQ(mPackets.names(), (std::vector<std::string>{"PktSetTeam"}));
    // The record's default is no team.
    SetTeamParams none;
    // Runs on the same selection, where both live actors are now on team 3, and moves them to 255.
    EXPECT_EQ(runOne(mFixture.build<LB_SetTeam>(none)), 1u);
    EXPECT_EQ(other->mTeam, 255);
    EXPECT_EQ(same->mTeam, 255);
}

int gCalls = 0;
int32_t gValue = 0;
// Returns 0, which would suspend a list if the block passed it on. valueCallback returns 2, which
// would abort it. The result of 1 in both cases shows that the block ignores the answer.
uint32_t contextCallback(LevelLogicRunContext&)
{
    ++gCalls;
    return 0;
}
uint32_t valueCallback(LevelLogicRunContext&, int32_t value)
{
    ++gCalls;
    gValue = value;
    return 2;
}

TEST_F(EngineBlockTest, CallbackByMode)
{
    struct Case {
        const char* name;
        uint32_t mode;
        int calls;
        int32_t value;
    };
    // Mode 0 calls with the context alone, mode 1 also passes the stored value, and mode 2 calls
    // nothing.
    const Case cases[] = {{"mode 0", 0, 1, 0}, {"mode 1", 1, 1, 42}, {"mode 2", 2, 0, 0}};
    for (const Case& c : cases) {
        gCalls = 0;
        gValue = 0;
        CallbackParams params;
        if (c.mode == 0)
            params.setCallback(&contextCallback);
        else
            params.setCallback(&valueCallback, 42);
        // Written after setCallback so that the mode under test is the one that counts. In the
        // last case this leaves a usable callback in place that must still not be called.
        params.mMode = c.mode;
        // The callback's answer is not read: always done.
        EXPECT_EQ(runOne(mFixture.build<LB_Callback>(params)), 1u) << c.name;
        EXPECT_EQ(gCalls, c.calls) << c.name;
        EXPECT_EQ(gValue, c.value) << c.name;
    }
    CallbackParams none;
    // The default is mode 1 without a callback, and running it must finish normally without
    // calling anything.
    EXPECT_EQ(none.mMode, 1u);
    EXPECT_EQ(runOne(mFixture.build<LB_Callback>(none)), 1u);
}

TEST_F(EngineBlockTest, SwitchGameModeSendsAtMost63Characters)
{
    const std::string longName(70, 'm');
    struct Case {
        const char* name;
        bool constant;
        std::string text;
        std::string expected;
    };
    // The long row has 70 characters and is cut to 63. The variable row yields an empty name, yet
    // the event is raised and the packet sent all the same.
    const Case cases[] = {
        {"a short name", true, "Arena", "Arena"},
        {"a long name", true, longName, std::string(63, 'm')},
        {"a variable (no text variables yet)", false, "", ""},
    };
    for (const Case& c : cases) {
        gEvents = {};
        mPackets.clear();
        SwitchGameModeParams params;
        if (c.constant)
            ASSERT_TRUE(params.mMode.setConstant(c.text.c_str()));
        else
            params.mMode.setVariable(0x1234, 0);
        LevelLogicBlock* block = mFixture.build<LB_SwitchGameMode>(params);
        // The built block takes the text over, so the parameters are left with no value and an
        // empty string.
        EXPECT_EQ(params.mMode.kind(), kValueNone) << c.name;
        EXPECT_STREQ(params.mMode.text(), "") << c.name;
        EXPECT_EQ(runOne(block), 1u) << c.name;
        ASSERT_EQ(gEvents.mModes.size(), 1u) << c.name;
        EXPECT_EQ(gEvents.mModes[0], c.expected) << c.name;
        EXPECT_EQ(mPackets.names(), (std::vector<std::string>{"PktSwitchGameMode"})) << c.name;
    }
}

// A component that records the flag-change messages it receives.
class CFlagProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
// Holds no valid index until the class is registered, so a probe can be created only after
// registerFlagScene has run.
uint32_t CFlagProbe::sTypeIndex = kNoTypeIndex;

struct FlagMessage {
    Component* mpComponent;
    uint64_t mMask;
    int mSet;
};
std::vector<FlagMessage> gFlagMessages;

// Message arguments arrive as a variable argument list, so they must be read in the order and with
// the exact types used by the sender: a 64-bit mask, then an int. Reading another type here would
// be undefined behaviour.
void recordFlagMessage(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    const uint64_t mask = va_arg(arguments, uint64_t);
    const int set = va_arg(arguments, int);
    va_end(arguments);
    gFlagMessages.push_back({component, mask, set});
}

// Passed to the fixture as its registration function. It adds the usual gameplay components as
// well as the probe, since the scene needs both.
void registerFlagScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerComponentClass<CFlagProbe>(registry, "CFlagProbe", 8);
    registry.addMessageHandler(kMsgInstanceFlagsChanged, &recordFlagMessage);
}

TEST(EngineBlockFlags, SetActorFlagTellsTheActorsDirectChildren)
{
    // This test builds its own fixture because the probe class has to be registered when the scene
    // is set up, which EngineBlockTest does not do.
    LevelLogicFixture fixture({{"Walker", 0.5f, {}, {}, ""}}, &registerFlagScene);
    ASSERT_TRUE(fixture.ready());
    CActor* actor = fixture.mScene.spawnStandard("Walker");
    ASSERT_NE(actor, nullptr);
    Component* probe = createComponent(actor, CFlagProbe::sTypeIndex);
    ASSERT_NE(probe, nullptr);
    // Placed below the probe to show that the message is not passed further down; if it were, a
    // second entry would be recorded.
    Component* grandchild = createComponent(probe, CFlagProbe::sTypeIndex);
    ASSERT_NE(grandchild, nullptr);
    auto context = std::make_unique<LevelLogicRunContext>();
    context->mpOwner = fixture.mpLogic;
    context->mSelection.add(actor);
    gFlagMessages.clear();
    // The mask has two bits set. The child still gets one message that carries the whole mask, not
    // one for each bit.
    SetActorFlagParams params{0x300, 1};
    LevelLogicBlock* block = fixture.build<LB_SetActorFlag>(params);
    EXPECT_EQ(block->execute(*context), 1u);
    EXPECT_EQ(getWorldFlags(actor) & 0x300, 0x300u);
    ASSERT_EQ(gFlagMessages.size(), 1u); // the direct child only
    EXPECT_EQ(gFlagMessages[0].mpComponent, probe);
    EXPECT_EQ(gFlagMessages[0].mMask, 0x300u);
    EXPECT_EQ(gFlagMessages[0].mSet, 1);
    block->~LevelLogicBlock();
}

} // namespace
