// Portals in a host world: heroes stepping into portals, the exit countdown
// and its announcement, the vote between portals and the departure with its
// transition variables, events and buffs; the portal panel; and the tables
// of the portal kinds.
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/HeroSharedAbilities.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/PortalActor.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Behaviors/LevelLogic/PortalTransitionBuffs.h"
#include "Common/Behaviors/LevelLogic/PortalTypeBuffs.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Behaviors/LevelLogic/RoomExitCountdown.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Helpers/ShimmeringPortals.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Actions/HudActions.h"
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/EventListener.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "Testing/Scenarios/ArenaFlowDriver.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace RoguePortals;
using Kiv::Gameplay::CActor;
using Testing::LifeCycleWorld;

// Only the name is filled in; every other field keeps the TestActor default. The name is what
// LifeCycleWorld::spawn is later asked for.
Kiv::Testing::TestActor plain(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

// Pairs an event id with the word the log shows for it, so a failed comparison prints readable
// names instead of hashes.
struct Heard {
    uint32_t mEvent;
    const char* mpName;
};
// A row's position matters: note() receives the index of the event that fired and looks its word
// up here. Rows may be reordered freely, because the listener is built from this same table.
constexpr Heard kHeard[] = {
    {RogueEvent_OnRoomTransitionOutRequest, "transition"},
    {LogicEvent_OnChapterComplete, "chapter"},
    {LogicEvent_Transition_SubLair, "sublair"},
    {LogicEvent_Arena_Transition_NextStage, "next stage"},
    {Rogue_Portal_Taken, "taken"},
    {Rogue_Portal_TakenFollowUp, "follow-up"},
    {Rogue_RoomExit_CountdownFinished, "finished"},
    {Rogue_RoomExit_MoveToNextRoom, "move"},
    {Rogue_Portal_ShimmeringPortalOpened, "shimmering opened"},
    {Rogue_Portal_GauntletPortalOpened, "gauntlet opened"},
};

// One log shared by the level event recorder, the challenge buff and the response delegate, so
// their relative order can be compared in a single vector. It is static and outlives each fixture,
// which is why SetUp and TearDown clear it and tests clear it again before the part they measure.
std::vector<std::string>& heard()
{
    static std::vector<std::string> names;
    return names;
}

// The index is used unchecked. It stays in range because buildRecorder hands over kHeard together
// with this function.
uint32_t note(Kiv::Gameplay::LevelLogicRunContext&, int32_t index)
{
    heard().push_back(kHeard[index].mpName);
    return 1;
}

// Listens as a level logic of its own. Events that another logic keeps to itself therefore do not
// show up in the log, and several tests below rely on that difference.
void buildRecorder(Kiv::Gameplay::CLevelLogic* logic)
{
    using namespace Kiv::Gameplay;
    Testing::buildIndexedListener(logic, kHeard, &note);
}

// A buff on the heroes noting the room challenge events it is told of.
void noteBuffEvent(Kiv::Gameplay::EvalContext& context)
{
    (void)context;
    heard().push_back("hero buff told");
}

// Gives the buff one operation per challenge event, both ending in the same callback. The log then
// tells how many heroes were told, with the same text whichever of the two events it was.
void buildChallengeListener(Kiv::Gameplay::CBuff* buff)
{
    for (uint32_t event : {Rogue_Room_ShimmeringChallengeStarted, Rogue_Room_HardChallengeStarted}) {
        // Built anew on each pass because addBlocks takes the list by move; one list shared by
        // both events would be in a moved-from state the second time.
        Kiv::Gameplay::BuildingBlockList list;
        Kiv::Gameplay::CallbackBlockParams params{&noteBuffEvent};
        Steps::block(list, Kiv::Base::hashFnv1a("BB_Callback"), &params);
        // If no operation is returned for the event, the list is simply dropped and that event
        // stays unheard.
        if (Kiv::Gameplay::BuffScript* operation =
                Steps::operation(buff, Kiv::Gameplay::CustomEventTrigger::fromHash(event)))
            operation->addBlocks(std::move(list));
    }
}

// The record has to be mutable and live as long as the program: linkDefinitions is given a span
// over it, not a copy made here.
Kiv::Gameplay::BuffDefinitionRecord gListener[] = {
    {"Test_ChallengeListener", &buffThunk<&buildChallengeListener>, nullptr}};
// Links the record from a constructor, so that it happens during static initialisation, before any
// test in this file builds a world that names Test_ChallengeListener.
struct ListenerLink {
    ListenerLink() { linkDefinitions(std::span<Kiv::Gameplay::BuffDefinitionRecord>(gListener)); }
};
const ListenerLink gListenerLink;

// Gives each test a new world with a live level, the event recorder running and portals declared
// usable. Tests place portals and heroes, let simulated time pass with mWorld.run, then read three
// things: the level variables, the buff stacks and the shared log. Heroes never walk; leaving a
// portal is played by keepOut.
class PortalWorld : public ::testing::Test {
protected:
    // The order counts. The level comes first because start() creates logics under it and setInt
    // writes to its memory; the definitions must be registered before start() asks for one by its
    // hash.
    void SetUp() override
    {
        heard().clear();
        ASSERT_TRUE(mWorld.ready());
        mpLevel = Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr);
        ASSERT_NE(mpLevel, nullptr);
        Kiv::Gameplay::LevelLogicDefinitionRegistry::registerAll();
        Kiv::Gameplay::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a("Test_PortalRecorder"),
                                                                        &buildRecorder);
        start("Test_PortalRecorder");
        // Without this nobody could leave: NothingWhilePortalsAreNotUsable shows that a 0 here
        // blocks both the hero's marker and the departure.
        setInt(kRogueVar_PortalsReady, 1);
        mWorld.frame();
    }
    void TearDown() override { heard().clear(); }

    static uint32_t hashFnv1a(const char* text) { return Kiv::Base::hashFnv1a(text); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function returning void.
    // The result can therefore be null, and callers that later stop the logic check it.
    Kiv::Gameplay::CLevelLogic* start(const char* definition)
    {
        using namespace Kiv::Gameplay;
        auto* logic = componentAs<CLevelLogic>(createComponent(mpLevel, CLevelLogic::sTypeIndex));
        EXPECT_NE(logic, nullptr);
        if (logic)
            logic->start(nullptr, hashFnv1a(definition));
        return logic;
    }
    // Goes through the actor's world id and the destroy action instead of freeing the component,
    // so the actor leaves by the engine's own path.
    static void destroy(CActor* actor)
    {
        Kiv::Gameplay::ActionActorDestroy(Kiv::Gameplay::getWorldId(actor), false).execute(false);
    }
    // Writes the raw four bytes into the level's memory, asking find to provide the entry if the
    // key is new. The ASSERT only leaves this helper: on a missing level the test is marked
    // failed, yet the caller carries on.
    static void setInt(uint32_t key, int32_t value)
    {
        Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::CLevel::findLiveMemory();
        ASSERT_NE(memory, nullptr);
        std::memcpy(memory->find(key, true), &value, sizeof value);
    }
    // Asks find not to create the entry, so reading leaves the memory unchanged. A key never
    // written gives the fallback; -99 keeps that apart from a real 0, and a test passes 0 where
    // both mean the same.
    static int32_t getInt(uint32_t key, int32_t fallback = -99)
    {
        Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::CLevel::findLiveMemory();
        const void* value = memory ? memory->find(key, false) : nullptr;
        int32_t out = fallback;
        if (value)
            std::memcpy(&out, value, sizeof out);
        return out;
    }

    // Returns null if the spawn fails, before any flag or buff is applied. Position is in x and z
    // only; y is fixed at 0, so distances to a portal on the same z are plain differences in x.
    CActor* hero(float x, float z)
    {
        CActor* actor = mWorld.spawn("Hero", {x, 0.0f, z});
        if (!actor)
            return nullptr;
        Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        LifeCycleWorld::apply(actor, "Buff_Vonnel");
        return actor;
    }
    // The actor is kept out of every portal's reach for the seconds (the
    // test heroes stand where they were spawned).
    static void keepOut(CActor* actor, float seconds)
    {
        LifeCycleWorld::apply(actor, "Buff_Rogue_Portal_PreventPortalUsage", seconds);
    }
    // A portal of the type at (x, 0, z), its exit locator's position handed
    // over as floats 1 and 2 (no locator name: they are kept).
    CActor* portal(int32_t type, float x, float z, float exitX = 0.0f, float exitZ = 0.0f, int32_t shimmering = 0)
    {
        CActor* actor = mWorld.spawn("Portal", {x, 0.0f, z}, 0);
        if (!actor)
            return nullptr;
        // Portals get the same world flags as heroes.
        Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        // The portal is both source and target of its own buff. The third float is fixed at 0
        // here; it carries the guidance flag, so AGuidingPortalPointsTheHeroesToItself builds this
        // action itself to set it.
        Kiv::Gameplay::ActionApplyBuff apply(Kiv::Gameplay::ActorReference{actor}, Kiv::Gameplay::ActorReference{actor},
                                             kBuffPortalExit, 0, 0, 0, 0, -1.0f, 1, exitX, exitZ, 0.0f, type,
                                             shimmering);
        apply.execute(false);
        return actor;
    }

    // The actor and buff definitions this fixture can use. A test that needs another listed buff
    // must add its name here. gtest constructs a new fixture per test, so actors and level
    // variables do not carry over from one test to the next, only between the cases of one test's
    // loop.
    LifeCycleWorld mWorld{{plain("Hero"), plain("Portal")},
                          {"Buff_Rogue_Portal_Exit", "Buff_Rogue_Pseudo_Portal", "Buff_Rogue_Portal_Logic_RoomExit",
                           "Buff_Rogue_Portal_Logic_ChapterEnd", "Buff_Rogue_Portal_Logic_SubLairTransition",
                           "Buff_Rogue_Portal_Logic_HomeLairTransition",
                           "Buff_Rogue_Portal_Logic_ChapterEnd_InfiniteLives",
                           "Buff_Rogue_Arena_Portal_Logic_NextStage", "Buff_Rogue_Portal_Logic_Marker",
                           "Buff_Rogue_Portal_PreventPortalUsage", "Buff_Rogue_Portal_QueueTeleport",
                           "Buff_Rogue_Portal_Logic_ReadyToMove_Applicator",
                           "Buff_Rogue_Portal_Logic_ReadyToMove_Marker", "Buff_Rogue_Portal_ActorTeleported",
                           "Buff_HideHeroIndicator", "Buff_PortalType_Gauntlet", "Buff_PortalType_Mice",
                           "Buff_Radar_GauntletPortal", "Buff_Radar_ShimmeringPortal", "Buff_PointToBestower",
                           "Buff_QueueRoomTransitionAbility", "Buff_QueueRoomTransitionAbilityAnimationMarker",
                           "Buff_RoguePortal_TookGauntletPortal", "Buff_RoguePortal_TookShimmeringPortal",
                           "Buff_RoguePortal_ExitingBreakRoom", "Test_ChallengeListener"}};
    // Set in SetUp and used as the parent for every logic started; tests only borrow it.
    Kiv::Gameplay::Component* mpLevel = nullptr;
};

// With a player count of 1 there is no ten second wait. The hero stands 0.5 from the portal but is
// barred for 0.5 s: at 0.45 s nothing has happened, at 0.65 s the whole departure is done.
TEST_F(PortalWorld, ASingleHeroLeavesAtOnceThroughThePortalItStandsIn)
{
    setInt(RogueVar_CurrentPlayerCount, 1);
    start("Rogue_Portal_Exit_Logic");
    // The exit position 12, -7 is deliberately unlike the portal's own 10, 0, so the teleport
    // parameters checked below can only come from what was handed over.
    CActor* exit = portal(2, 10.0f, 0.0f, 12.0f, -7.0f);
    CActor* one = hero(10.5f, 0.0f);
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(one, nullptr);
    keepOut(one, 0.5f);
    EXPECT_EQ(LifeCycleWorld::stacks(exit, "Buff_Rogue_Portal_Logic_RoomExit"), 1) << "the logic buff";
    mWorld.run(0.45f);
    EXPECT_TRUE(heard().empty()) << "nobody in reach";
    mWorld.run(0.2f);
    // The finish is heard by the recorder on this direct path; with two heroes and a real
    // countdown it is not. The transition request has to precede both taken events.
    EXPECT_EQ(heard(), (std::vector<std::string>{"finished", "transition", "taken", "follow-up"}));
    EXPECT_EQ(getInt(kScriptVar_Transitions_PortalType), 2);
    EXPECT_EQ(getInt(kScriptVar_Transitions_IsHardPortal), 0);
    EXPECT_EQ(getInt(kScriptVar_Transitions_AnimType), 0);
    EXPECT_EQ(getInt(kScriptVar_Transitions_MoveToNextRoom), 0) << "reset by the departure";
    EXPECT_EQ(getInt(kScriptVar_Transitions_LatestProximitiedPortalType), 2);
    // Type 2 carries no challenge, so the departure leaves 0 here; a type 4 portal leaves 2.
    EXPECT_EQ(getInt(kRogueVar_PortalChallengeActivated), 0);
    // The teleport lasts only 0.2 s, so it must be looked up now; after the next run it is gone.
    Kiv::Gameplay::CBuff* teleport = LifeCycleWorld::buffOf(one, "Buff_Rogue_Portal_QueueTeleport");
    ASSERT_NE(teleport, nullptr);
    EXPECT_FLOAT_EQ(teleport->getFloatParam1(), 12.0f);
    EXPECT_FLOAT_EQ(teleport->getFloatParam2(), -7.0f);
    for (const char* name : {"Buff_Rogue_Portal_PreventPortalUsage", "Buff_PlayerFacing_DisableDash",
                             "Buff_PlayerFacing_DisablePrimary", "Buff_HidePlaque", "Buff_LockMovement",
                             "Buff_QueueRoomTransitionAbility"})
        EXPECT_EQ(LifeCycleWorld::stacks(one, name), 1) << name;
    EXPECT_EQ(LifeCycleWorld::stacks(exit, "Buff_Rogue_Portal_Logic_ReadyToMove_Applicator"), 1);
    EXPECT_GE(LifeCycleWorld::stacks(one, "Buff_Rogue_Portal_Logic_ReadyToMove_Marker"), 1);
    EXPECT_GE(LifeCycleWorld::stacks(one, "Buff_HideHeroIndicator"), 1);
    // Long enough for the 0.2 s teleport to end and far short of the 2 s bar on portals, so the
    // two durations are told apart.
    mWorld.run(0.3f);
    EXPECT_EQ(LifeCycleWorld::stacks(one, "Buff_Rogue_Portal_QueueTeleport"), 0) << "0.2 s";
    EXPECT_EQ(LifeCycleWorld::stacks(one, "Buff_Rogue_Portal_PreventPortalUsage"), 1) << "2.0 s";
}

// Follows one countdown from 10 to the departure. The first tick takes it to 9 at once, five
// seconds later it is 4, a pause of three seconds leaves it at 4, four more seconds bring 0, and
// the tick after that finishes.
TEST_F(PortalWorld, OneOfTwoHeroesStartsTheTenSecondCountdown)
{
    setInt(RogueVar_CurrentPlayerCount, 2);
    start("Rogue_Portal_Exit_Logic");
    portal(2, 10.0f, 0.0f);
    CActor* in = hero(10.5f, 0.0f);
    // Thirty units from the portal, so this hero never counts as near the exit, yet it still
    // leaves with the other one at the end.
    CActor* out = hero(-20.0f, 0.0f);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    mWorld.run(0.4f);
    EXPECT_EQ(getInt(kScriptVar_Transitions_PlayersNearExit), 1);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitLogicActive), 1);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitTimerCount), 9) << "the first tick comes at once";
    mWorld.run(5.0f);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitTimerCount), 4);
    EXPECT_TRUE(heard().empty());

    // A narrative pause holds the count.
    setInt(kRogueVar_NarrativePaused, 1);
    mWorld.run(3.0f);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitTimerCount), 4);
    setInt(kRogueVar_NarrativePaused, 0);
    // Four ticks from 4 to 0. Had the pause only hidden the count instead of holding it, the
    // departure would already have come.
    mWorld.run(4.0f);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitTimerCount), 0);
    EXPECT_TRUE(heard().empty()) << "the finish comes on the tick after 0";
    // A little over one second, so that exactly the tick following 0 falls inside.
    mWorld.run(1.05f);
    // The finish and the move order stay with the exit logic; the order
    // makes the portal depart, and its transition clears the order's guard.
    EXPECT_EQ(heard(), (std::vector<std::string>{"transition", "taken", "follow-up"}));
    EXPECT_EQ(getInt(kScriptVar_Transitions_MoveToNextRoomTriggerActivated), 0);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitLogicActive), 0);
    // That buff belongs to hard portals; type 2 is an ordinary one.
    EXPECT_EQ(LifeCycleWorld::stacks(in, "Buff_RoguePortal_TookGauntletPortal"), 0);
    for (CActor* actor : {in, out})
        EXPECT_EQ(LifeCycleWorld::stacks(actor, "Buff_QueueRoomTransitionAbility"), 1) << "every living hero goes";
}

// A countdown is abandoned, not paused, once nobody is near. It reaches 7, the hero is barred for
// 2 s, and the count returns to 10 with the exit logic inactive; when the bar ends the first tick
// gives 9, not 6.
TEST_F(PortalWorld, EverybodyLeavingThePortalsGoesBackToCounting)
{
    setInt(RogueVar_CurrentPlayerCount, 2);
    start("Rogue_Portal_Exit_Logic");
    portal(2, 10.0f, 0.0f);
    CActor* in = hero(10.5f, 0.0f);
    hero(-20.0f, 0.0f);
    mWorld.run(2.4f);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitTimerCount), 7);
    keepOut(in, 2.0f);
    // Stops 0.1 s before the bar ends, after the near marker has run out. Running longer would let
    // the hero back in and start the next countdown before the checks.
    mWorld.run(1.9f);
    EXPECT_EQ(getInt(kScriptVar_Transitions_PlayersNearExit), 0) << "the marker ran out";
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitLogicActive), 0);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitTimerCount), 10);
    mWorld.run(0.5f);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitTimerCount), 9) << "a fresh countdown";
    EXPECT_TRUE(heard().empty());
}

// Two portals 20 units apart compete for the heroes standing in them. An ordinary portal wins with
// at least half of the heroes in portals, a hard one needs more than half, and the half is an
// integer division.
TEST_F(PortalWorld, TheVoteBetweenPortals)
{
    struct Case {
        const char* what;
        int32_t typeA;
        int32_t typeB;
        // How many heroes stand in the portal of typeA, at x = 10; inB is the same for typeB, at x
        // = -10.
        int32_t inA;
        int32_t inB;
        std::vector<std::string> events;
        int32_t portalType; // the type recorded last
    };
    // The log of exactly one departure. A second portal acting on the same order would append
    // these words again and fail the comparison.
    const std::vector<std::string> kOnce{"transition", "taken", "follow-up"};
    // In the third case three heroes give a half of 1, so the ordinary portal with one hero would
    // qualify as well as the hard one with two. In the last case each hard portal holds 1 of 2,
    // which is not more than 1, so neither acts and the preset -99 stays.
    const Case cases[] = {
        // The first portal to act on the order takes it back and keeps
        // every hero out of the portals for 2 s, so the second portal finds
        // nobody in reach: a tie between two ordinary portals sends one
        // departure, never two transition requests.
        {"two ordinary portals tie: the first to look acts", 2, 6, 1, 1, kOnce, 6},
        {"the majority wins", 3, 4, 2, 1, kOnce, 3},
        {"the majority wins before a tying ordinary portal looks", 2, 3, 1, 2, kOnce, 3},
        {"a hard portal does not act on a tie", 3, 2, 1, 1, kOnce, 2},
        {"two hard portals on a tie: nobody leaves", 3, 4, 1, 1, {}, -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        heard().clear();
        // The count matches the heroes placed below and is at least 2 in every case, so the order
        // always comes from a countdown.
        setInt(RogueVar_CurrentPlayerCount, c.inA + c.inB);
        // The level's memory survives from case to case, so the order, the recorded type and the
        // guard are put back by hand. A guard left at 1 would keep the next countdown from
        // ticking, and -99 makes a case without a departure visible.
        setInt(kScriptVar_Transitions_MoveToNextRoom, 0);
        setInt(kScriptVar_Transitions_PortalType, -99);
        setInt(kScriptVar_Transitions_MoveToNextRoomTriggerActivated, 0);
        // The countdown's end is the move order; the vote follows it.
        std::vector<CActor*> placed{portal(c.typeA, 10.0f, 0.0f), portal(c.typeB, -10.0f, 0.0f)};
        std::vector<CActor*> heroes;
        // Heroes stand 0.2 apart from 0.3 outwards, so even the second is 0.5 from the centre and
        // well inside the logic reach of 2.
        for (int32_t i = 0; i < c.inA; ++i)
            heroes.push_back(hero(10.3f + 0.2f * static_cast<float>(i), 0.0f));
        for (int32_t i = 0; i < c.inB; ++i)
            heroes.push_back(hero(-10.3f - 0.2f * static_cast<float>(i), 0.0f));
        Kiv::Gameplay::CLevelLogic* exitLogic = start("Rogue_Portal_Exit_Logic");
        // Placing a hard portal already writes to the log, as type 4 does with "gauntlet opened".
        // Clearing after the placement leaves only the vote.
        heard().clear();
        // Ten seconds of countdown with a margin, but less than the further 2 s bar after a
        // departure, so no second countdown can mix in.
        mWorld.run(11.5f);
        EXPECT_EQ(heard(), c.events);
        EXPECT_EQ(getInt(kScriptVar_Transitions_PortalType), c.portalType);
        // Heroes, portals and the exit logic all have to go before the next case; a leftover hero
        // would vote again and a leftover logic would count alongside the new one.
        for (CActor* actor : heroes)
            destroy(actor);
        for (CActor* actor : placed)
            destroy(actor);
        if (exitLogic)
            exitLogic->stop();
        mWorld.frame();
    }
}

// Each entry alone must stop a hero standing in reach from being marked or leaving. The tests that
// do depart never touch the boss room variable, so it is the explicit 0 that blocks there.
TEST_F(PortalWorld, NothingWhilePortalsAreNotUsable)
{
    struct Case {
        uint32_t key;
        int32_t value;
    };
    const Case cases[] = {
        {kRogueVar_PortalsReady, 0},
        {GuidanceBuffs::kDragonStep, 1},
        {GuidanceBuffs::kDreamerStep, 1},
        {GuidanceBuffs::kArtifactStep, 1},
        {kRogueVar_BossRoom_CanOpenExitPortal, 0},
    };
    setInt(RogueVar_CurrentPlayerCount, 1);
    start("Rogue_Portal_Exit_Logic");
    // The hero stays for all the cases; only the portal is placed anew, since some cases remove
    // it.
    CActor* one = hero(10.5f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        setInt(c.key, c.value);
        // A weak handle, because the portal may be destroyed during the run. A plain pointer could
        // not tell a removed portal from a living one.
        Kiv::Gameplay::WeakHandle exit(portal(2, 10.0f, 0.0f));
        // Enough time for a lone hero to have left if portals were usable: the single hero case of
        // the announcement test departs within 0.5 s.
        mWorld.run(0.6f);
        EXPECT_TRUE(heard().empty());
        EXPECT_EQ(LifeCycleWorld::stacks(one, "Buff_Rogue_Portal_Logic_Marker"), 0);
        // True for the three guidance steps. The two other variables merely make the portal wait,
        // so it must still be there.
        const bool lairTask = c.key != kRogueVar_PortalsReady && c.key != kRogueVar_BossRoom_CanOpenExitPortal;
        EXPECT_EQ(exit.resolve() == nullptr, lairTask) << "a pending lair task removes the portal";
        if (auto* left = static_cast<CActor*>(exit.resolve()))
            destroy(left);
        mWorld.frame();
        // Restores the permitting value, which is 1 for the two permissions and 0 for the guidance
        // steps; otherwise the next case would be blocked by this one's variable.
        setInt(c.key, c.key == kRogueVar_PortalsReady || c.key == kRogueVar_BossRoom_CanOpenExitPortal ? 1 : 0);
    }
}

// Separates the two distances of a portal: the panel reaches 4.6, the departure logic only 2. A
// hero 3 units away sees the panel without counting as near the exit.
TEST_F(PortalWorld, AHardPortalLeavesItsChallengeAndItsPanel)
{
    setInt(RogueVar_CurrentPlayerCount, 1);
    start("Rogue_Portal_Exit_Logic");
    CActor* exit = portal(4, 10.0f, 0.0f);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(heard(), std::vector<std::string>{"gauntlet opened"});
    EXPECT_EQ(getInt(kScriptVar_Transitions_PortalModifierType), static_cast<int32_t>(kModifierInfo_VeryHardPortal));
    EXPECT_EQ(LifeCycleWorld::stacks(exit, "Buff_Radar_GauntletPortal"), 1);
    CActor* one = hero(13.0f, 0.0f); // within 4.6 for the panel, beyond 2 for the logic
    mWorld.run(1.0f);
    EXPECT_EQ(LifeCycleWorld::stacks(one, "Buff_PortalType_Gauntlet"), 1) << "one instance kept alive";
    // The fallback is 0 because the variable may never have been written while nobody came close
    // enough.
    EXPECT_EQ(getInt(kScriptVar_Transitions_PlayersNearExit, 0), 0);
    // The bar also hides the panel. It is gone at 0.45 s, and after 1.45 s, with the bar of 1 s
    // over, it is back although the hero never moved.
    keepOut(one, 1.0f);
    mWorld.run(0.45f);
    EXPECT_EQ(LifeCycleWorld::stacks(one, "Buff_PortalType_Gauntlet"), 0) << "gone within 0.4 s";
    mWorld.run(1.0f);
    EXPECT_EQ(LifeCycleWorld::stacks(one, "Buff_PortalType_Gauntlet"), 1) << "back in reach";

    heard().clear();
    CActor* two = hero(10.5f, 0.0f);
    // Set before time runs on, so the new hero at 0.5 from the portal meets a player count of 2
    // and a countdown rather than leaving at once. The hard portal still wins with that one hero:
    // the vote counts heroes in portals, so it is 1 of 1, while 1 of 2 would only be a tie.
    setInt(RogueVar_CurrentPlayerCount, 2);
    mWorld.run(11.5f);
    EXPECT_EQ(heard(), (std::vector<std::string>{"transition", "taken", "follow-up"}));
    // Type 4 leaves challenge 2, in line with challengeOf in the tables below.
    EXPECT_EQ(getInt(kRogueVar_PortalChallengeActivated), 2);
    EXPECT_EQ(getInt(kScriptVar_Transitions_IsHardPortal), 1);
    EXPECT_EQ(getInt(kScriptVar_Transitions_AnimType), 1);
    EXPECT_EQ(getInt(kScriptVar_Transitions_PortalType), 4);
    for (CActor* actor : {one, two})
        EXPECT_EQ(LifeCycleWorld::stacks(actor, "Buff_RoguePortal_TookGauntletPortal"), 1);
}

// Two portals go unused but the counter rises from 3 to 4, not to 5: the variable counts rooms in
// which the offer was declined, not portals.
TEST_F(PortalWorld, AnUntakenShimmeringPortalCountsOnceWhenTheNextRoomIsEntered)
{
    setInt(kRogueVar_HasDeclined_Shimmering_Portal, 3);
    // The last argument is the shimmering type. 1 lies in the table while 40 does not, and since
    // the second portal is placed last, its modifier of 0 is the one that remains.
    CActor* a = portal(5, 10.0f, 0.0f, 0.0f, 0.0f, 1);
    CActor* b = portal(5, -10.0f, 0.0f, 0.0f, 0.0f, 40);
    EXPECT_EQ(getInt(kScriptVar_Transitions_PortalModifierType), 0) << "the second one's type is out of the table";
    EXPECT_EQ(heard(), (std::vector<std::string>{"shimmering opened", "shimmering opened"}));
    // The room transition tells the portals the next room is entered.
    Kiv::Gameplay::CustomBuffEventParams event;
    event.mEvent = kEventTriggerPortalEvents;
    Kiv::Gameplay::LB_CustomBuffEvent block;
    block.mParams = event;
    // The selection is filled by hand with both portals and the block executed directly, so no
    // room transition has to be played to deliver the event.
    Kiv::Gameplay::LevelLogicRunContext run;
    run.mSelection.add(a);
    run.mSelection.add(b);
    block.execute(run);
    EXPECT_EQ(getInt(kRogueVar_HasDeclined_Shimmering_Portal), 4);
}

// The stage exit needs neither reach nor a countdown: both heroes stand 30 units away and leave as
// soon as portals are usable. It announces the arena's next stage in place of the room transition
// request.
TEST_F(PortalWorld, TheArenaStageExitMovesEverybodyOnOncePortalsAreUsable)
{
    setInt(kRogueVar_PortalsReady, 0);
    CActor* one = hero(-30.0f, 0.0f);
    CActor* two = hero(30.0f, 0.0f);
    CActor* exit = mWorld.spawn("Portal", {0.0f, 0.0f, 0.0f}, 0);
    ASSERT_NE(exit, nullptr);
    // Places the exit as type 2, the type recorded when everybody leaves.
    Kiv::Testing::ArenaFlowDriver::placeStageExit(exit, 2);
    EXPECT_EQ(LifeCycleWorld::stacks(exit, "Buff_Rogue_Pseudo_Portal"), 1);
    EXPECT_EQ(LifeCycleWorld::stacks(exit, "Buff_Rogue_Portal_Logic_RoomExit"), 0) << "the look has no logic";
    mWorld.run(0.5f);
    EXPECT_TRUE(heard().empty()) << "not before portals may be used";
    // A leftover challenge from an earlier portal. The departure must overwrite it, and type 2 has
    // none, so 0 is expected afterwards.
    setInt(kRogueVar_PortalChallengeActivated, 3);
    setInt(kRogueVar_PortalsReady, 1);
    mWorld.run(0.15f);
    EXPECT_EQ(heard(), (std::vector<std::string>{"next stage", "taken", "follow-up"}));
    EXPECT_EQ(getInt(kScriptVar_Transitions_PortalType), 2);
    EXPECT_EQ(getInt(kRogueVar_PortalChallengeActivated), 0);
    for (CActor* actor : {one, two})
        EXPECT_EQ(LifeCycleWorld::stacks(actor, "Buff_Rogue_Portal_PreventPortalUsage"), 1) << "wherever they stand";
    EXPECT_EQ(LifeCycleWorld::stacks(exit, "Buff_Rogue_Portal_Logic_ReadyToMove_Applicator"), 1);

    // The transition clears the move order's guard of the exit logic.
    start("Rogue_Portal_Exit_Logic");
    // Sets the guard as a finished countdown would, so that its return to 0 can only come from the
    // transition.
    setInt(kScriptVar_Transitions_MoveToNextRoomTriggerActivated, 1);
    Kiv::Testing::ArenaFlowDriver::activateTransition();
    EXPECT_EQ(getInt(kScriptVar_Transitions_MoveToNextRoomTriggerActivated), 0);
}


// Announcements shown and hidden on the HUD, as "id q" and "hidden".
struct AnnouncementLog {
    // The bus keeps this object's address as the subscriber, so it must stay where it was built
    // and unsubscribe before it dies. The destructor does that, which ties the listening to the
    // scope.
    AnnouncementLog()
    {
        Kiv::Base::gGameEventBus.subscribe(this, kOnAnnouncement, &onShown);
        Kiv::Base::gGameEventBus.subscribe(this, kOnCancelAnnouncement, &onHidden);
    }
    ~AnnouncementLog() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    // The event carries only the hash of the announcement's name. It is compared with the three
    // names the tests expect; anything else is logged as "?", so an unexpected announcement still
    // fails the comparison.
    static void onShown(void* self, uint32_t id, CActor*, CActor*, int8_t, uint32_t q, uint32_t, uint32_t, uint8_t)
    {
        const char* name = "?";
        for (const char* known : {"RoomExit_Countdown", "GoingTo_SubLair_Countdown", "GoingTo_HomeLair_Countdown"})
            if (Kiv::Base::hashFnv1a(known) == id)
                name = known;
        static_cast<AnnouncementLog*>(self)->events.push_back(std::string(name) + " " + std::to_string(q));
    }
    static void onHidden(void* self) { static_cast<AnnouncementLog*>(self)->events.push_back("hidden"); }
    std::vector<std::string> events;
};

// The room plan's current entry for the test, emptied afterwards.
struct CurrentRoom {
    explicit CurrentRoom(int32_t roomType)
    {
        // The plan is replaced by this single entry and the index set to 0, so the entry is the
        // current room whatever was there before. The level must already be live, since the index
        // is a level variable.
        PlannedRoom entry;
        entry.mRoomType = roomType;
        GameStatics::chapterPlan().mRooms = {entry};
        LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    }
    // The plan is static and would otherwise reach the next case or test. The index variable is
    // left as it is.
    ~CurrentRoom() { GameStatics::chapterPlan().mRooms.clear(); }
};

// A game mode of the kind, alive for the scope.
struct ModeOfKind {
    // The definition is a zeroed record with only the mode kind written, in little-endian order,
    // so every other setting of the mode reads as 0.
    explicit ModeOfKind(int32_t kind) : mBytes(GameModeLayout::kSize, 0)
    {
        Kiv::Base::writeU32(mBytes.data() + GameModeLayout::kModeKind, static_cast<uint32_t>(kind));
        mpMode = Kiv::Gameplay::componentAs<CGameMode>(Kiv::Gameplay::spawnComponent(CGameMode::sTypeIndex, nullptr));
        if (mpMode)
            mpMode->mMode = GameModeDefinition(mBytes.data());
    }
    // The mode is freed in the destructor's body, before the members go, so the bytes its
    // definition was made from are still there while it lives.
    ~ModeOfKind()
    {
        if (mpMode)
            Kiv::Gameplay::freeComponentNow(mpMode);
    }
    std::vector<uint8_t> mBytes;
    CGameMode* mpMode = nullptr;
};

// The game mode decides first, then the portal type: in mode 9 even a plain room exit is announced
// as the way to the home lair. The number logged after the name is 10, the length of the
// countdown.
TEST_F(PortalWorld, TheCountdownAnnouncementNamesWhereThePortalLeads)
{
    struct Case {
        const char* what;
        int32_t kind;
        int32_t type;
        int32_t heroes;
        float seconds; // up to the first departure
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a room exit", 1, 2, 2, 11.5f, {"RoomExit_Countdown 10", "hidden"}},
        {"the sub-lair portal", 1, 19, 2, 11.5f, {"GoingTo_SubLair_Countdown 10", "hidden"}},
        {"in the home lair's mode", 9, 2, 2, 11.5f, {"GoingTo_HomeLair_Countdown 10", "hidden"}},
        {"a single hero: no countdown to show", 1, 2, 1, 0.5f, {"hidden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard().clear();
        // Mode and log live for one case only and exist before the exit logic starts, so the first
        // announcement already sees the right mode and is heard.
        ModeOfKind mode(c.kind);
        AnnouncementLog log;
        setInt(RogueVar_CurrentPlayerCount, c.heroes);
        // These variables outlast the case before; in particular the last portal approached would
        // otherwise still be the sub-lair's when the next case begins.
        setInt(kScriptVar_Transitions_MoveToNextRoomTriggerActivated, 0);
        setInt(kScriptVar_Transitions_ExitLogicActive, 0);
        setInt(kScriptVar_Transitions_LatestProximitiedPortalType, -1);
        Kiv::Gameplay::CLevelLogic* exitLogic = start("Rogue_Portal_Exit_Logic");
        std::vector<CActor*> placed{portal(c.type, 10.0f, 0.0f), hero(10.5f, 0.0f)};
        if (c.heroes == 2)
            placed.push_back(hero(-20.0f, 0.0f));
        // A lone hero gets 0.5 s, the others 11.5 s. Longer runs would outlast the 2 s bar on
        // portals and bring another round of announcements.
        mWorld.run(c.seconds);
        EXPECT_EQ(log.events, c.shown);
        EXPECT_FALSE(heard().empty()) << "the portal was taken";
        for (CActor* actor : placed)
            destroy(actor);
        if (exitLogic)
            exitLogic->stop();
        mWorld.frame();
    }
}

// Asks of the response manager: the concept of each query.
class ConceptLog : public Kiv::Gameplay::ResponseManagerDelegate {
public:
    uint64_t prepare(Kiv::Gameplay::CResponseManager&, Kiv::Gameplay::ResponseFactSet& criteria,
                     const Kiv::Gameplay::ResponseCallbacks&, uint64_t extra) override
    {
        // The concept is printed as eight hex digits, so the text takes 17 characters and its
        // terminator, well inside the buffer.
        char text[32];
        std::snprintf(text, sizeof text, "response %08x", criteria.mEvent);
        heard().push_back(text);
        // Handed back unchanged, so recording the query does not alter it.
        return extra;
    }
    void playEvent(Kiv::Gameplay::CResponseManager&, uint32_t) override {}
    void playScene(Kiv::Gameplay::CResponseManager&, const char*, uint32_t) override {}
    void playSound(Kiv::Gameplay::CResponseManager&, const char*, float, uint32_t) override {}
    void playVoice(Kiv::Gameplay::CResponseManager&, const char*, const char*, float, uint32_t) override {}
    bool isBusy(Kiv::Gameplay::CResponseManager&) override { return false; }
};

// In room type 4 the exit logic first asks for a farewell line and only then orders the move,
// which here reaches the recorder as "move". In room type 3 the question is skipped and the order
// stays with the exit logic.
TEST_F(PortalWorld, LeavingABreakRoomAsksForTheFarewellFirst)
{
    struct Case {
        int32_t roomType;
        std::vector<std::string> events;
        int32_t leaving;
        int32_t exitingBuff;
    };
    const Case cases[] = {
        // No line answers the farewell here, so the move follows at once.
        {4, {"response 0d0191bd", "move", "transition", "taken", "follow-up"}, 1, 1},
        {3, {"transition", "taken", "follow-up"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomType);
        heard().clear();
        // Must exist before the exit logic runs, as the room type decides which of the two ways is
        // taken.
        CurrentRoom room(c.roomType);
        auto* manager = Kiv::Gameplay::componentAs<Kiv::Gameplay::CResponseManager>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CResponseManager::sTypeIndex, mpLevel));
        ASSERT_NE(manager, nullptr);
        ConceptLog delegate;
        manager->setDelegate(&delegate);
        setInt(RogueVar_CurrentPlayerCount, 2);
        setInt(kScriptVar_Transitions_MoveToNextRoomTriggerActivated, 0);
        setInt(kScriptVar_Transitions_ExitLogicActive, 0);
        Kiv::Gameplay::CLevelLogic* exitLogic = start("Rogue_Portal_Exit_Logic");
        CActor* in = hero(10.5f, 0.0f);
        std::vector<CActor*> placed{portal(2, 10.0f, 0.0f), in, hero(-20.0f, 0.0f)};
        mWorld.run(11.5f);
        EXPECT_EQ(heard(), c.events);
        EXPECT_EQ(getInt(kScriptVar_Transitions_LeavingBreakRoom), c.leaving);
        EXPECT_EQ(LifeCycleWorld::stacks(in, "Buff_RoguePortal_ExitingBreakRoom"), c.exitingBuff);
        // The delegate lives on this pass's stack, so it is detached before the manager is freed
        // and before it goes out of scope itself. Freeing the manager also keeps each pass to a
        // single one.
        manager->setDelegate(nullptr);
        Kiv::Gameplay::freeComponentNow(manager);
        for (CActor* actor : placed)
            destroy(actor);
        if (exitLogic)
            exitLogic->stop();
        mWorld.frame();
    }
}

// The guidance flag is the portal buff's third float and has to be above 0.5; exactly 0.5 does not
// count. A room of type 2 suppresses the pointer even with the flag set.
TEST_F(PortalWorld, AGuidingPortalPointsTheHeroesToItself)
{
    struct Case {
        const char* what;
        float guidance;
        int32_t roomType;
        bool pointed;
    };
    const Case cases[] = {
        {"a guiding portal", 1.0f, 3, true},
        {"the flag at 0.5 or below", 0.5f, 3, false},
        {"no guidance in a room of type 2", 1.0f, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentRoom room(c.roomType);
        setInt(kRogueVar_PortalsReady, 0); // nobody leaves meanwhile
        // Forty units from the portal: the pointer is meant for heroes anywhere, not only those in
        // reach.
        CActor* far = hero(-30.0f, 0.0f);
        CActor* exit = mWorld.spawn("Portal", {10.0f, 0.0f, 0.0f}, 0);
        ASSERT_NE(exit, nullptr);
        Kiv::Gameplay::ActionApplyBuff apply(Kiv::Gameplay::ActorReference{exit}, Kiv::Gameplay::ActorReference{exit},
                                             kBuffPortalExit, 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, c.guidance, 2, 0);
        apply.execute(false);
        mWorld.run(1.1f);
        // Only presence is checked, since the number of stacks after 1.1 s is not what matters
        // here.
        EXPECT_EQ(LifeCycleWorld::stacks(far, "Buff_PointToBestower") > 0, c.pointed);
        destroy(far);
        destroy(exit);
        mWorld.frame();
        setInt(kRogueVar_PortalsReady, 1);
    }
}

// Both heroes carry the listener, so a pending challenge must give two entries, one per hero, and
// no pending challenge none at all. Values 1 and 2 are the hard portals' challenges, 3 the
// shimmering one.
TEST_F(PortalWorld, TheRoomChallengeIsToldToEveryHerosBuffs)
{
    struct Case {
        int32_t pending;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {3, {"hero buff told", "hero buff told"}},
        {2, {"hero buff told", "hero buff told"}},
        {1, {"hero buff told", "hero buff told"}},
        {0, {}},
    };
    CurrentRoom room(3);
    start("RoguePortals");
    for (CActor* actor : {hero(-20.0f, 0.0f), hero(20.0f, 0.0f)})
        LifeCycleWorld::apply(actor, "Test_ChallengeListener");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        heard().clear();
        setInt(kRogueVar_PortalChallengeActivated, c.pending);
        // The room entry is played by firing its event on all logics. The log is compared straight
        // afterwards without running the world, so the heroes' buffs have to be told within the
        // call.
        Kiv::Gameplay::LevelEventArgs arguments;
        Kiv::Gameplay::CLevelLogic::fireOnAll(RoomEvents::RogueEvent_OnRoomTransitionInStart, &arguments);
        EXPECT_EQ(heard(), c.events);
    }
}

// The guard variable alone must silence the countdown. After 3.4 s four ticks have passed, from 10
// to 6; the following 12 s would be ample for the remaining six ticks and a departure.
TEST_F(PortalWorld, AfterTheMoveOrderFurtherTicksDoNothing)
{
    setInt(RogueVar_CurrentPlayerCount, 2);
    start("Rogue_Portal_Exit_Logic");
    portal(2, 10.0f, 0.0f);
    hero(10.5f, 0.0f);
    hero(-20.0f, 0.0f);
    mWorld.run(3.4f);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitTimerCount), 6);
    // The order stands (as after a finished countdown): the ticks neither
    // count on nor finish again.
    setInt(kScriptVar_Transitions_MoveToNextRoomTriggerActivated, 1);
    mWorld.run(12.0f);
    EXPECT_EQ(getInt(kScriptVar_Transitions_ExitTimerCount), 6);
    EXPECT_TRUE(heard().empty());
}

// Needs an actor with an ability, which the fixture's heroes lack, so it builds a world of its own
// holding only the teleport buff.
TEST(PortalTransition, TheQueuedTeleportCancelsTheAbilityAHeroWasCasting)
{
    // Called before the world is built, so that the ability named below already has its
    // definition.
    HeroSharedAbilities::linkDefinitions();
    Kiv::Testing::TestActor actor = plain("Hero");
    Kiv::Testing::TestAbility ejection("Vonnel_BlockerEjection");
    ejection.maxCharges = 100.0f;
    actor.abilities.push_back(ejection);
    LifeCycleWorld world({actor}, {"Buff_Rogue_Portal_QueueTeleport"});
    ASSERT_TRUE(world.ready());
    CActor* one = world.spawn("Hero", {0.0f, 0.0f, 0.0f}, 1);
    ASSERT_NE(one, nullptr);
    ASSERT_TRUE(LifeCycleWorld::play(one, "Vonnel_BlockerEjection"));
    // One frame lets the cast get under way; the next checks make sure it is really running, or
    // the cancellation would prove nothing.
    world.frame();
    Kiv::Gameplay::CAbility* casting = LifeCycleWorld::ability(one, "Vonnel_BlockerEjection");
    ASSERT_NE(casting, nullptr);
    ASSERT_TRUE(casting->isRunning());
    // Cancelling and blocking both happen as the buff is applied: they are checked without another
    // frame. The block then ends with the buff, 0.2 s later.
    LifeCycleWorld::apply(one, "Buff_Rogue_Portal_QueueTeleport", 0.2f);
    EXPECT_FALSE(casting->isRunning()) << "cancelled";
    EXPECT_TRUE(LifeCycleWorld::abilitiesOf(one)->isBlocked()) << "locked for the teleport";
    world.run(0.25f);
    EXPECT_FALSE(LifeCycleWorld::abilitiesOf(one)->isBlocked()) << "usable again once it ended";
}

// Subscribes under its own address, so like the announcement log it must not be moved and has to
// unsubscribe in its destructor.
struct PanelLog {
    PanelLog() { Kiv::Base::gGameEventBus.subscribe(this, kEventHudElementVisibility, &onVisibility); }
    ~PanelLog() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    static void onVisibility(void* self, int32_t element, bool visible)
    {
        static_cast<PanelLog*>(self)->events.push_back(std::to_string(element) + (visible ? " shown" : " hidden"));
    }
    std::vector<std::string> events;
};

// The hero stands at 13, three units from each portal: inside both panels' reach of 4.6 and
// outside the logic reach of 2, so nobody departs. The panel buffs are renewed all the while, but
// each may show the panel only once.
TEST_F(PortalWorld, ThePanelOpensOnceAndClosesAfterTheHeroLeaves)
{
    CActor* one = hero(13.0f, 0.0f);
    ASSERT_NE(one, nullptr);
    // The panel is a HUD matter, so the hero is made the local player before the portals are
    // placed.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(one, 0, 0);
    PanelLog log;
    portal(5, 10.0f, 0.0f, 0.0f, 0.0f, 1);  // the Mice portal, within 4.6
    portal(3, 16.0f, 0.0f);                 // a gauntlet portal, within 4.6 too
    mWorld.run(2.0f);
    EXPECT_EQ(LifeCycleWorld::stacks(one, "Buff_PortalType_Mice"), 1);
    EXPECT_EQ(LifeCycleWorld::stacks(one, "Buff_PortalType_Gauntlet"), 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"32 shown", "32 shown"})) << "once per buff, not per re-application";
    log.events.clear();
    keepOut(one, 2.0f);
    mWorld.run(0.45f);
    EXPECT_EQ(LifeCycleWorld::stacks(one, "Buff_PortalType_Mice"), 0);
    EXPECT_EQ(LifeCycleWorld::stacks(one, "Buff_PortalType_Gauntlet"), 0);
    // A lower bound only: at least one hide per panel buff is required, and further ones are
    // accepted as long as nothing is shown again.
    ASSERT_GE(log.events.size(), 2u);
    for (const std::string& event : log.events)
        EXPECT_EQ(event, "32 hidden");
}

// Checks the lookup functions directly, without a world. In every row a portal wins ties exactly
// when it is not hard, and only types 3, 4 and 5 carry a challenge. Type 99 stands for any unknown
// type: it falls back to the room exit logic and counts as hard.
TEST(PortalTables, TheKindsOfPortal)
{
    struct Case {
        int32_t t;
        const char* logic;
        int32_t hard;
        int32_t anim;
        int32_t challenge;
        bool ties;
    };
    const Case cases[] = {
        {2, "Buff_Rogue_Portal_Logic_RoomExit", 0, 0, 0, true},
        {3, "Buff_Rogue_Portal_Logic_RoomExit", 1, 1, 1, false},
        {4, "Buff_Rogue_Portal_Logic_RoomExit", 1, 1, 2, false},
        {5, "Buff_Rogue_Portal_Logic_RoomExit", 1, 1, 3, false},
        {6, "Buff_Rogue_Portal_Logic_RoomExit", 0, 0, 0, true},
        {12, "Buff_Rogue_Portal_Logic_RoomExit", 0, 3, 0, true},
        {13, "Buff_Rogue_Portal_Logic_ChapterEnd", 0, 2, 0, true},
        {18, "Buff_Rogue_Portal_Logic_ChapterEnd", 0, 1, 0, true},
        {19, "Buff_Rogue_Portal_Logic_SubLairTransition", 0, 1, 0, true},
        {20, "Buff_Rogue_Portal_Logic_ChapterEnd_InfiniteLives", 1, 0, 0, false},
        {21, "Buff_Rogue_Portal_Logic_RoomExit", 1, 0, 0, false},
        {25, "Buff_Rogue_Portal_Logic_HomeLairTransition", 0, 1, 0, true},
        {99, "Buff_Rogue_Portal_Logic_RoomExit", 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_STREQ(logicBuffName(c.t), c.logic);
        EXPECT_EQ(isHardPortal(c.t), c.hard);
        EXPECT_EQ(animType(c.t), c.anim);
        EXPECT_EQ(challengeOf(c.t), c.challenge);
        EXPECT_EQ(winsTies(c.t), c.ties);
    }
    // The vote: n in this portal, h = total / 2.
    EXPECT_TRUE(wins(3, 2, 3));
    // Three heroes halve to 1. The hard type 3 needs more than that, so one hero is not enough and
    // two are.
    EXPECT_FALSE(wins(3, 1, 3));
    // The ordinary type 2 needs only the half itself, so one of three suffices.
    EXPECT_TRUE(wins(2, 1, 3));
    EXPECT_FALSE(wins(2, 0, 0)) << "an empty portal never wins";
    // One hero halves to 0, which an empty ordinary portal would reach with 0; the rule that a
    // portal must hold somebody stops it.
    EXPECT_FALSE(wins(2, 0, 1));
    EXPECT_TRUE(wins(2, 1, 1));
    // Reach.
    EXPECT_FLOAT_EQ(logicReach(2, 4, 3), 2.0f);
    // Type 13 reaches 5 when the second argument is 0 and drops to 2 when it is 4. Type 16 does
    // not get the wider reach.
    EXPECT_FLOAT_EQ(logicReach(13, 0, 3), 5.0f);
    EXPECT_FLOAT_EQ(logicReach(13, 4, 3), 2.0f);
    EXPECT_FLOAT_EQ(logicReach(16, 0, 3), 2.0f);
    // For an ordinary exit the third argument matters: 2 and 5 widen the reach to 3, while 3, 6
    // and the unknown -1 give 2.
    EXPECT_FLOAT_EQ(logicReach(2, 0, 2), 3.0f);
    EXPECT_FLOAT_EQ(logicReach(2, 0, 5), 3.0f);
    EXPECT_FLOAT_EQ(logicReach(2, 0, 6), 2.0f);
    EXPECT_FLOAT_EQ(logicReach(2, 0, -1), 2.0f);
}

// The colour and look depend on the room type too: types 2 and 6 appear once with room type 0 and
// once with 4, and both their colour and their full look change. The icon follows the portal type
// alone.
TEST(PortalTables, LookPlaqueAndModifier)
{
    struct Case {
        int32_t t;
        int32_t roomType;
        PortalColour colour;
        bool full;
        bool icon;
    };
    const Case cases[] = {
        {2, 0, {0.5f, 1.0f, 0.0f}, false, false},   {2, 4, {0.44f, 0.13f, 0.78f}, true, false},
        {3, 0, {0.65f, 0.13f, 0.1f}, true, false},  {5, 0, {0.22f, 0.83f, 0.72f}, true, false},
        {6, 0, {1.0f, 0.0f, 0.0f}, false, true},    {6, 4, {0.45f, 0.13f, 0.1f}, true, true},
        {9, 4, {0.95f, 0.53f, 0.5f}, true, true},   {12, 0, {0.44f, 0.13f, 0.78f}, true, false},
        {13, 0, {0.5f, 1.0f, 0.0f}, false, false},  {18, 0, {0.44f, 0.13f, 0.78f}, true, false},
        {20, 0, {0.72f, 0.63f, 0.82f}, false, false}, {21, 0, {0.5f, 1.0f, 0.2f}, true, false},
        {25, 0, {0.44f, 0.13f, 0.78f}, true, false}, {99, 0, {0.65f, 0.13f, 0.1f}, false, false},
    };
    for (const Case& c : cases) {
        // Joins both keys into one number for the failure message, so type 2 in room type 4 reads
        // 24. The room types used are single digits, so no two rows share a number.
        SCOPED_TRACE(c.t * 10 + c.roomType);
        const PortalColour colour = portalColour(c.t, c.roomType);
        EXPECT_FLOAT_EQ(colour.mRed, c.colour.mRed);
        EXPECT_FLOAT_EQ(colour.mGreen, c.colour.mGreen);
        EXPECT_FLOAT_EQ(colour.mBlue, c.colour.mBlue);
        EXPECT_EQ(isFullLook(c.t, c.roomType), c.full);
        EXPECT_EQ(hasIcon(c.t), c.icon);
    }
    EXPECT_STREQ(plaqueText(13, 0).mpName, "ZONE_TITLE_SEWERS");
    EXPECT_EQ(plaqueText(13, 0).mStyle, 0xbbd60f69u);
    EXPECT_EQ(plaqueText(18, 0).mpName, nullptr) << "a chapter end without text";
    EXPECT_TRUE(plaqueText(18, 0).mbHideAll);
    EXPECT_STREQ(plaqueText(3, 0).mpName, "ROGUE_PORTAL_HARD2_NAME");
    EXPECT_TRUE(plaqueText(3, 0).mbHideName);
    EXPECT_STREQ(plaqueText(5, 12).mpName, "ROGUE_PORTAL_SHIMMERING_SCARCITY_NAME");
    // A shimmering type beyond the table yields no name, and likewise a modifier of 0 further
    // down, rather than reading past its end.
    EXPECT_EQ(plaqueText(5, 25).mpName, nullptr);
    EXPECT_STREQ(plaqueText(20, 0).mpSubtext, "ROGUE_PORTAL_DEBUG_TO_SEWERS_INFINITE_LIVES_SUBTEXT");
    EXPECT_EQ(portalModifier(3, 0), kModifierInfo_HardPortal);
    EXPECT_EQ(portalModifier(5, 0), Kiv::Base::hashFnv1a("*ModifierInfo_Portal_Storms*"));
    EXPECT_EQ(portalModifier(5, 25), 0u);
    EXPECT_EQ(portalModifier(2, 0), 0u);
    // The plaque keys agree with the run's modifier names.
    for (int32_t s = 0; s < kShimmeringTypes; ++s)
        EXPECT_STREQ(plaqueText(5, s).mpName, ShimmeringPortals::modifierName(s)) << s;
    // The mode outranks the portal type: in mode 9 the sub-lair's type 19 is still announced as
    // the home lair, and only in another mode does the type count. Type -1, no portal approached
    // yet, gives the plain room exit.
    EXPECT_STREQ(countdownAnnouncement(9, 19), "GoingTo_HomeLair_Countdown");
    EXPECT_STREQ(countdownAnnouncement(1, 19), "GoingTo_SubLair_Countdown");
    EXPECT_STREQ(countdownAnnouncement(1, -1), "RoomExit_Countdown");
    EXPECT_EQ(shimmeringSelectionEvent(0), 0xdfbed371u);
    EXPECT_EQ(shimmeringResponseConcept(18), 0x53b6a909u);
    // Index 18 still has an entry, as the line before shows; 19 is the first one outside and gives
    // 0 for no event.
    EXPECT_EQ(shimmeringSelectionEvent(19), 0u);
}

} // namespace
} // namespace Kiv::Solvane
