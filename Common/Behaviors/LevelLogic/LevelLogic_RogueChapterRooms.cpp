/*
 * Builds the level logic that carries a run from room to room, as a set of event nodes whose block
 * lists raise the next event or start other logics by name. The usual circle is clear request,
 * cleared room, rewards, exits, transition out, transition in and the next encounter; the last
 * room branches off to the chapter's end. The nodes share level variables, above all the
 * transition-out flag and the room state, and the run's selection, which a list fills before the
 * blocks that act on it. Lists contain waits during which heroes can move on, so some steps test
 * again whether the room was left. Break-room portals, the portal actor, the endless arena and the
 * mentor's buff and ability are registered here too.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBossRewards.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterFlow.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/AnnouncementBlocks.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/RewardBlocks.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <span>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using namespace ChapterFlowEvents;

namespace GameModeHelpers {
bool isRooftopsMode() { return modeKind() == 5; }
} // namespace GameModeHelpers

namespace ShimmeringKinds {
bool stolenSlicesActivated()
{
    // Only the value 1 counts; a variable that was never written reads as 0 and answers false.
    return LevelVariables::getInt(kRogueVar_HasActivated_Shimmering_StolenSlices, 0) == 1;
}
} // namespace ShimmeringKinds

namespace LevelVariables {
// buildEncounterStart asks this after its boss and mini-boss tests, so those two rooms start their
// fight even when encounters are skipped.
bool skipEncounters() { return GameModeHelpers::isUnlockAll(); }
} // namespace LevelVariables

namespace SessionHelpers {
// No session, or the session says it is local (single player, couch co-op).
bool isLocalSession()
{
    const G::CGameSession* session = G::CGameSession::findLive();
    if (!session)
        return true;
    const G::GameSessionDelegate* delegate = session->getDelegate();
    // A session without a delegate counts as not local, unlike a missing session, which counts as
    // local.
    return delegate && delegate->isLocalSession();
}
} // namespace SessionHelpers

namespace ChapterFlow {

// The actor definitions the unit spawns.
constexpr const char* kRewardPickupActor = "*GenericRewardPickup*";
constexpr const char* kMentorActor = "*Ostravel*";
constexpr const char* kPortalActor = "*GenericActor_Portal*";

namespace {

// Each hash goes to the registry together with its block name in create(); keep the two in step
// when one changes.
constexpr uint32_t kLB_SpawnActor = 0x164a66e8;
constexpr uint32_t kLB_ApplyBuff = 0xc3074731;
constexpr uint32_t kLB_CancelBuff = 0x8fe36eab;
constexpr uint32_t kLB_TrackSelectedActors = 0x98065820;
constexpr uint32_t kLB_SelectTrackedActors = 0xa37b9448;
constexpr uint32_t kLB_DestroyActor = 0x2f50dd87;
constexpr uint32_t kLB_RespawnActor = 0x9f460901;
constexpr uint32_t kLB_IncPlayerStat = 0x914ad437;
constexpr uint32_t kLB_ResetRoomRewards = 0xda9da138;
constexpr uint32_t kLB_QueueRewards = 0xc321bb15;
constexpr uint32_t kLB_DisplayQueuedRewards = 0xd672a0f5;
constexpr uint32_t kLB_Announcement = 0x41ee3583;
constexpr uint32_t kLB_QueueAbility = 0x375c17cf;

constexpr uint32_t kRewardPickupLocatorlessArchetype = 0x6d6c42c9;
constexpr uint32_t kBossPizzaLocator = 0xd5c5661b;
constexpr uint32_t kMinibossPizzaLocator = 0x586c9420;
constexpr uint32_t kOstravelLocator = 0x0fd683c3;
constexpr uint32_t kStatHardModeWinsThisRun = 266;

// Response concepts.
constexpr uint32_t kLineClearedChallenge3 = 0x2cefa587;
// Shared by challenges 1 and 2; challenge 3 has a line of its own.
constexpr uint32_t kLineClearedChallenge = 0xcdcba665;
constexpr uint32_t kLineBreakRoom1 = 0x1fe50644;
constexpr uint32_t kLineBreakRoom2 = 0xe27a5b09;
constexpr uint32_t kLineNextBreakRoom = 0xa575e05b;
constexpr uint32_t kLineNextBossDocks = 0xc8601e12;
constexpr uint32_t kLineOstravelGreeting = 0x5b1973cc;
constexpr uint32_t kLineOstravelFarewell = 0xfc567f58;
constexpr uint32_t kLineClosing = 0x3394c1a6;
constexpr uint32_t kLinePortalInBreakRoom = 0x80df11c9;

// ------------------------------------------------------------ conditions

// A condition answered by a function of the run.
class FlowCondition : public G::BlockCondition {
public:
    using Function = bool (*)(G::LevelLogicRunContext& context);
    explicit FlowCondition(Function function) : mpFunction(function) {}
    // A condition without a function answers false, so the block that asks takes its else branch.
    bool evaluate(G::LevelLogicRunContext& context) override { return mpFunction && mpFunction(context); }
    using G::BlockCondition::evaluate;

    // A bare function pointer holds no state: what the condition tests is read when a list reaches
    // it, not when the list is built.
    Function mpFunction;
};

// Drops the context, so that a parameterless test fits FlowCondition::Function.
template <bool (*F)()>
bool plain(G::LevelLogicRunContext&)
{
    return F();
}

template <bool (*F)()>
G::BlockCondition* when()
{
    return RogueSteps::inScratch<FlowCondition>(&plain<F>);
}

// For the tests that need the run itself: startScriptedRoom and isHeroTarget.
G::BlockCondition* when(FlowCondition::Function function) { return RogueSteps::inScratch<FlowCondition>(function); }

// Room types as the lists below treat them: 3 gets a normal encounter, 4 is the break room with
// its shop, 5 the mini-boss room and 6 the boss room. Type 2 gets its reward pickup at once,
// without the wait and the direct handout of other rooms.
bool isCurrentType(int32_t type) { return RoomQueries::currentEntry().mRoomType == type; }
template <int32_t Type>
bool currentTypeIs()
{
    return isCurrentType(Type);
}
// Kinds 3, 4, 5 and 16 can bring a second portal (see buildExitPortals), and 1 stands for none.
template <int32_t Kind>
bool secondaryIs()
{
    return RoomQueries::currentPortalSecondary() == Kind;
}
template <int32_t Type>
bool nextTypeIs()
{
    return RoomQueries::nextRoomType() == Type;
}
bool isChallengeActive() { return RoomQueries::hasRoomChallenge(); }
bool isLastRoom() { return RoomQueries::isAtOrPastLastRoom(); }
// The heroes have asked to leave the room, or the room event that led here
// is no longer the room's last one (it is being left or a later room has
// begun).
template <int32_t State>
bool roomLeftSince()
{
    // State is the room state at which the asking list began. For roomLeftSince<2>, a state that
    // has moved on to 3 answers true, and so does a missing variable, because its default of -1
    // matches neither 2 nor 3.
    return LevelVariables::getInt(kRogueVar_TransitionOutRequested, 0) == 1 ||
           LevelVariables::getInt(kRogueVar_RoomState, -1) != State;
}
bool hasSecondaryPortal() { return RoomQueries::currentPortalSecondary() != 1; }
bool isStreetsOrJunkyard() { return ChapterHelpers::isLateChapter(); }
bool isDocksMode() { return GameModeHelpers::modeKind() == 2; }
bool skipEncountersFlag() { return LevelVariables::skipEncounters(); }
bool skipRewardsFlag() { return skipRoomRewards(); }
bool isRooftopsModeFlag() { return GameModeHelpers::isRooftopsMode(); }
bool stolenSlicesFlag() { return ShimmeringKinds::stolenSlicesActivated(); }
bool isLocalSessionFlag() { return SessionHelpers::isLocalSession(); }
// Eight victories still bring the mentor's scene; from the ninth on the chapter goes straight to
// its finale.
bool fewerThanNineVictories() { return morthaneNarrativeVictories() < 9; }
// Asking this condition also calls the room's hooks, so its place among the tests of
// buildEncounterStart decides whether they run.
bool startScriptedRoom(G::LevelLogicRunContext& context) { return RoomQueries::runScriptedRoomHooks(context); }
bool isHeroTarget(G::LevelLogicRunContext& context)
{
    G::ActorFlagsCondition hero(1);
    return hero.evaluate(context);
}

// Counts what is selected when the block runs, so the selecting block must stand before it. The
// result is null when the scratch arena yields no condition.
G::BlockCondition* selectionNotEmpty()
{
    auto* condition = RogueSteps::inScratch<G::SelectionCountCondition>();
    if (condition)
        condition->mA.setConstant(0u); // n > 0
    return condition;
}

// ------------------------------------------------------------ blocks

G::LevelLogicBlock* create(uint32_t hash, const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hash, name, params);
}

// A list assembled in order; null blocks are left out.
struct Steps {
    // Refers to the node's own list, so even a temporary Steps{node->mBlocks} appends for good;
    // nothing has to be taken out afterwards.
    G::BuildingBlockList& mList;
    Steps& operator<<(G::LevelLogicBlock* block)
    {
        if (block)
            mList.append(block);
        return *this;
    }
};

// The empty else list lets the outer list go on when the condition fails. Many callers put
// breakFromList in the then list to end the whole node on a match.
G::LevelLogicBlock* ifOnly(G::BlockCondition* condition, G::BuildingBlockList&& then)
{
    return ifThenElse(condition, static_cast<G::BuildingBlockList&&>(then), G::BuildingBlockList{});
}

G::LevelLogicBlock* applyBuff(const char* name)
{
    G::ApplyBuffParams params(name);
    params.mTarget = G::kLevelTargetSelection; // the run's selection; the default target applies nothing
    return create(kLB_ApplyBuff, "LB_ApplyBuff", &params);
}

G::LevelLogicBlock* cancelBuff(const char* name)
{
    G::CancelBuffParams params;
    // Cancelling goes by the FNV-1a hash of the name, while applyBuff passes the name itself; both
    // must be spelled alike to mean the same buff.
    params.mBuff = Kiv::Base::hashFnv1a(name);
    params.mMode = 1;
    return create(kLB_CancelBuff, "LB_CancelBuff", &params);
}

// Files the selected actors under a group, so that a later node can find them with selectTracked
// after this selection has been cleared.
G::LevelLogicBlock* track(uint32_t group)
{
    G::ActorNameFilter params(group, 0);
    return create(kLB_TrackSelectedActors, "LB_TrackSelectedActors", &params);
}

G::LevelLogicBlock* selectTracked(uint32_t group, uint8_t flag = 1)
{
    G::ActorNameFilter params(group, flag);
    // Dead members are selected too, so a group whose actor has died but still exists does not
    // count as empty.
    params.mbIncludeDead = 1;
    return create(kLB_SelectTrackedActors, "LB_SelectTrackedActors", &params);
}

G::LevelLogicBlock* destroySelected()
{
    const int32_t mode = 1;
    return create(kLB_DestroyActor, "LB_DestroyActor", &mode);
}

G::LevelLogicBlock* resetRoomRewards() { return create(kLB_ResetRoomRewards, "LB_ResetRoomRewards", nullptr); }

G::LevelLogicBlock* response(uint32_t conceptHash, uint32_t noResponseEvent = 0, void (*done)(void*, bool) = nullptr)
{
    G::ResponseTriggerParams params(conceptHash);
    // The event raised when nobody answers. The mentor's scene passes the same event here that its
    // completion raises, so a line without an answer does not stop the chapter.
    if (noResponseEvent)
        params.mFailEvent.setConstant(noResponseEvent);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    // Null for lines that nothing waits for; the list goes on without regard to their end.
    params.mCompletionCallback.mpfn = done;
    params.mTarget = 0;
    return create(G::LB_ResponseTrigger::kHash, "LB_ResponseTrigger", &params);
}

G::ValueWord wordOf(uint32_t value) { return G::ValueWord{value, 0}; }
// This and the next callbacks ask for the current room each time they are called. The nodes are
// built once per logic but serve one room after another, so a hash taken at build time would keep
// pointing at the first room.
G::ValueWord rewardLocator() { return wordOf(RoomNames::currentRoomRewardHash()); }
G::ValueWord portalLocator() { return wordOf(RoomNames::currentRoomPortalHash()); }
G::ValueWord hardPortalLocator() { return wordOf(RoomNames::currentRoomHardPortalHash()); }
G::ValueWord mainPortalKind() { return wordOf(static_cast<uint32_t>(RoomQueries::currentPortal())); }
G::ValueWord secondaryPortalKind() { return wordOf(static_cast<uint32_t>(RoomQueries::currentPortalSecondary())); }
G::ValueWord shimmeringPortalKind()
{
    return wordOf(static_cast<uint32_t>(RoomQueries::currentEntry().mPortalIfShimmering));
}
// Destination of the last room's portals, which have no next room to name; the other exits use
// nextEntryHash.
G::ValueWord currentEntryHash() { return wordOf(RoomNames::currentRoomEntryHash()); }
G::ValueWord nextEntryHash() { return wordOf(RoomNames::nextRoomEntryHash()); }

// "LB_SpawnActor" of the definition at a locator; joining the selection
// when asked.
G::LevelLogicBlock* spawnAt(const char* definition, uint32_t archetype, G::TypedValue32 locator, bool join)
{
    G::LevelSpawnActorParams params;
    params.setActor(archetype, definition);
    params.spawnAtLocator(locator);
    // Needed whenever later blocks put buffs on the new actor or track it, as they reach it only
    // through the selection. The pizza drop needs neither and stays out.
    if (join)
        params.addToActorSet();
    return create(kLB_SpawnActor, "LB_SpawnActor", &params);
}

// The cast keeps all 32 bits: 0xd5c5661b is stored as -708483557 and is the same hash when read
// back as unsigned.
G::TypedValue32 fixedLocator(uint32_t hash) { return G::makeIntValue(static_cast<int32_t>(hash)); }
G::TypedValue32 locatorOf(G::ValueWord (*function)())
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}

// The order matters: the spawn puts the pickup into the selection, the buffs act on that
// selection, and the tracking lets buildRewards destroy the pickup later. Call it with an empty
// selection, or the buffs reach other actors as well.
void appendRewardPickup(StepList& steps)
{
    steps << spawnAt(kRewardPickupActor, kRewardPickupLocatorlessArchetype, locatorOf(&rewardLocator), true)
          << applyBuff("Buff_Rogue_Rewards_Actor") << applyBuff("Buff_Rogue_Rewards_All_Effect")
          << track(kGroupRewardsActor);
}

// Nothing drops in the Rooftops mode or once the stolen slices are activated; both are tested when
// the boss falls, not when the list is built.
G::LevelLogicBlock* pizzaDrop(uint32_t locator)
{
    StepList drop;
    drop << spawnAt(kPizzaDropperActor, kPizzaSpawnValue, fixedLocator(locator), false);
    StepList notStolen;
    notStolen << ifThenElse(when<&stolenSlicesFlag>(), G::BuildingBlockList{}, drop.take());
    return ifThenElse(when<&isRooftopsModeFlag>(), G::BuildingBlockList{}, notStolen.take());
}

// Takes functions instead of finished lists, so the rewards are worked out when the block runs.
// The second id source is always the empty one.
G::LevelLogicBlock* queueRewards(QueueRewardsParams::Ids artifacts, QueueRewardsParams::Amounts currencies,
                                 QueueRewardsParams::Amounts extras)
{
    QueueRewardsParams params;
    params.mpIdsA = artifacts;
    params.mpIdsB = &noRewards;
    params.mpCurrencies = currencies;
    params.mpMaterials = extras;
    return create(kLB_QueueRewards, "LB_QueueRewards", &params);
}

// Shows what has been queued, so it must follow queueRewards in the same list.
G::LevelLogicBlock* displayRewards()
{
    DisplayQueuedRewardsParams params;
    params.mpCallback = &rewardDisplayId;
    return create(kLB_DisplayQueuedRewards, "LB_DisplayQueuedRewards", &params);
}

G::LevelLogicBlock* respawnAtSpawnLocator()
{
    G::RespawnParams params;
    G::TypedValue32 locator;
    // Reads the level variable that "Rogue_SetValidRoomVars" writes, so heroes return at the entry
    // of the room whose markers were published last.
    locator.setVariable(kRogueVar_PlayerSpawnLocator, kLevelScope);
    params.atLevelLocator(locator);
    params.setReviveFlag();
    return create(kLB_RespawnActor, "LB_RespawnActor", &params);
}

G::LevelLogicBlock* incHardModeWins()
{
    IdSourceEntry params;
    params.make(kStatHardModeWinsThisRun, 0, G::makeIntValue(0)).setSecondSource(G::makeIntValue(1));
    return create(kLB_IncPlayerStat, "LB_IncPlayerStat", &params);
}

G::LevelLogicBlock* announce(const char* name)
{
    AnnouncementParams params;
    SymbolRef::fromName(params, name);
    params.mbSideFromSecondActor = 1;
    return create(kLB_Announcement, "LB_Announcement", &params);
}

G::LevelLogicBlock* queueAbility(const char* name)
{
    G::QueueAbilityBlockParams params;
    // Found on the actor by the FNV-1a hash of its name (its key or id).
    params.mAbility = Kiv::Base::hashFnv1a(name);
    return create(kLB_QueueAbility, "LB_QueueAbility", &params);
}

// The completion callbacks below ignore their user pointer and so know no logic of their own;
// raising the event on all of them reaches the chapter flow.
void raiseOnAll(uint32_t event)
{
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(event, &arguments);
}

// ------------------------------------------------------------ triggers

void buildOpening(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    StepList roomVars;
    roomVars << instantiate("Rogue_SetValidRoomVars");
    // A locator of 0 means that no room has been published yet. A value that is already set is
    // kept, so a point chosen earlier is not overwritten.
    append(start, ifOnly(compareLevelInt(kRogueVar_PlayerSpawnLocator, kCompareEqual, 0), roomVars.take()));
    // The logic started above writes in its own first update; the wait lets its variables arrive
    // before the chapter is prepared.
    append(start, delay(0.1f));
    append(start, callback(&EncounterRoster::prepareChapter));
}

// Two endings meet in one request: a finished encounter and a finished encounter logic both raise
// the clear request, and only that node starts "OnClearRoom".
void buildClear(G::CLevelLogic* logic)
{
    // T2: the room's enemies are beaten.
    auto* request = customNode(logic, RogueEvent_OnRoomClearRequest);
    append(request, instantiate("OnClearRoom"));
    // At most one line plays, since the variable holds one number: challenge 2 gives the shared
    // line, and 0 matches no row.
    const std::pair<int32_t, uint32_t> lines[] = {
        {3, kLineClearedChallenge3}, {1, kLineClearedChallenge}, {2, kLineClearedChallenge}};
    for (const auto& [challenge, line] : lines) {
        StepList play;
        play << response(line);
        append(request, ifOnly(compareLevelInt(kRogueVar_CurrentRoomChallenge, kCompareEqual, challenge), play.take()));
    }
    // T3: the encounter has ended.
    auto* complete = customNode(logic, EncounterIds::RogueEvent_OnEncounterComplete);
    StepList end;
    end << selectFiltered(&ActorQueryPresets::roomEncounterActors)
        << buffEvent(EncounterIds::LevelLogic_RoomEncounter_End) << clearSelection()
        << raise(RogueEvent_OnRoomClearRequest, true);
    // In the endless arena the same event starts the next encounter (see buildEndlessArena), so a
    // clear request here would end the room in the middle of the loop.
    append(complete, ifThenElse(compareLevelInt(kRogueVar_DebugEndlessArena, kCompareEqual, 1), G::BuildingBlockList{},
                            end.take()));
    // T4: an encounter logic has ended.
    append(customNode(logic, RogueEvent_OnEncounterLogicEnded), raise(RogueEvent_OnRoomClearRequest, true));
}

void buildCleared(G::CLevelLogic* logic)
{
    // T5: the room is cleared: revive, hard-mode win, reward.
    auto* cleared = customNode(logic, RoomEvents::RogueEvent_OnRoomClearComplete);
    Steps steps{cleared->mBlocks};
    {
        StepList local;
        local << selectFiltered(&ActorQueryPresets::localPlayerZero);
        StepList everyone;
        everyone << selectFiltered(&ActorQueryPresets::allHeroes);
        StepList shop;
        // In a local session only player zero is selected for the announcement, so players sharing
        // a screen don't each bring it up; otherwise every hero is selected.
        shop << instantiate("Break_Room_Shop") << delay(1.0f)
             << ifThenElse(when<&isLocalSessionFlag>(), local.take(), everyone.take()) << announce("ZoneEntry_BreakRoom")
             << clearSelection() << response(kLineBreakRoom1) << response(kLineBreakRoom2);
        steps << ifOnly(when<&currentTypeIs<4>>(), shop.take());
    }
    {
        StepList noneStanding;
        noneStanding << resetRoomRewards();
        StepList boss;
        // In a boss room the room rewards are reset only when no hero is left standing; in other
        // rooms they are reset every time.
        boss << selectFiltered(&ActorQueryPresets::livingHeroes)
             << ifThenElse(selectionNotEmpty(), G::BuildingBlockList{}, noneStanding.take());
        StepList other;
        other << resetRoomRewards();
        steps << ifThenElse(when<&currentTypeIs<6>>(), boss.take(), other.take());
    }
    // The waits that follow would leave heroes open to late damage. The buff stays until the next
    // room's transition-in completes, where buildTransitions cancels it.
    steps << selectFiltered(&ActorQueryPresets::livingHeroes) << applyBuff("Buff_Invulnerability") << clearSelection();
    {
        StepList revive;
        // The respawn comes first, so that both buffs land on heroes who are alive again. The
        // two-second wait sits inside this list, so a room without dead heroes goes on at once.
        revive << respawnAtSpawnLocator() << applyBuff("Buff_PainIsJustWeaknessLeavingTheBody_AndHealthToo")
               << applyBuff("Buff_Invulnerability") << clearSelection() << delay(2.0f);
        steps << selectFiltered(&ActorQueryPresets::deadHeroes) << ifOnly(selectionNotEmpty(), revive.take());
    }
    {
        // Heroes who left a break room through its approach portals during
        // the waits above are in the next room: its reward is not this one.
        StepList gone;
        gone << breakFromList();
        steps << ifOnly(when<&roomLeftSince<2>>(), gone.take());
    }
    {
        StepList win;
        // Living heroes are selected afresh after the revival, so those who were just brought back
        // get the win too.
        win << silentTrace("LB_Trace granting currency STAT_HARDMODEWINS_THISRUN.")
            << selectFiltered(&ActorQueryPresets::livingHeroes) << incHardModeWins() << clearSelection();
        steps << ifOnly(when<&isChallengeActive>(), win.take());
    }
    {
        StepList skip;
        // Rooms without a reward still have to open their exits, so the rewards-done event is
        // raised here directly. The break keeps the reward logic and the pickup below from
        // starting as well.
        skip << delay(1.0f) << raise(RogueEvent_OnRoomRewardsDone, false) << breakFromList();
        steps << ifOnly(when<&skipRewardsFlag>(), skip.take());
    }
    steps << instantiate("RewardLogic");
    {
        StepList hooks;
        hooks << callback([](G::LevelLogicRunContext&) -> uint32_t {
            ChapterEvents::publishFlowEvent(0, 0);
            return 1;
        });
        steps << ifOnly(when<&isStreetsOrJunkyard>(), hooks.take());
    }
    {
        // A type 2 room gets its pickup at the reward locator at once. Elsewhere the heroes are
        // given the payload directly after two seconds, and the pickup appears only when no hero
        // could be selected.
        StepList entry;
        appendRewardPickup(entry);
        StepList direct;
        // Reads its recipients from the selection, so it must run while the heroes are selected,
        // before the clear at the end of the outer list.
        direct << callback(&assignRewardRecipients) << applyBuff("Buff_GenericRewardPickup_Trigger_Payload");
        StepList pickup;
        appendRewardPickup(pickup);
        StepList other;
        other << delay(2.0f) << selectFiltered(&ActorQueryPresets::allHeroes)
              << ifThenElse(selectionNotEmpty(), direct.take(), pickup.take()) << clearSelection();
        steps << ifThenElse(when<&currentTypeIs<2>>(), entry.take(), other.take());
    }
    steps << raise(RogueEvent_OnRoomRewardsSpawned, true);
}

void buildRewards(G::CLevelLogic* logic)
{
    // T6: the reward was taken.
    auto* collected = customNode(logic, RogueEvent_OnRoomRewardCollected);
    StepList again;
    // Repeats the reward: the old pickup is destroyed, the logic started again and a fresh pickup
    // tracked in its place. The final break keeps rewards-done from being raised, so the exits
    // stay shut until the variable is no longer 1.
    again << resetRoomRewards() << selectTracked(kGroupRewardsActor) << destroySelected() << clearSelection()
          << delay(1.0f) << instantiate("RewardLogic")
          << spawnAt(kRewardPickupActor, kRewardPickupLocatorlessArchetype, locatorOf(&rewardLocator), true)
          << applyBuff("Buff_Rogue_Rewards_All_Effect") << applyBuff("Buff_Rogue_Rewards_Actor")
          << track(kGroupRewardsActor) << breakFromList();
    append(collected, ifOnly(compareLevelInt(kRogueVar_RepeatRoomReward, kCompareEqual, 1), again.take()));
    append(collected, raise(RogueEvent_OnRoomRewardsDone, false));
    // T7: on to the exits.
    auto* done = customNode(logic, RogueEvent_OnRoomRewardsDone);
    StepList exitsEvent;
    exitsEvent << instantiate("OnBeforeEnableExits");
    // The old pickup is removed in either case; only the exits depend on the room. If the heroes
    // have already left, opening them now would act on the wrong room.
    Steps{done->mBlocks} << selectTracked(kGroupRewardsActor) << destroySelected() << clearSelection()
                         << ifThenElse(when<&roomLeftSince<2>>(), G::BuildingBlockList{}, exitsEvent.take());
    // T8: the boss is beaten.
    auto* boss = customNode(logic, RogueEvent_OnBossDefeated);
    StepList bossRewards;
    // The type 6 test around this list keeps a boss event raised in another kind of room from
    // paying out. All heroes are rewarded here, while a mini-boss rewards only the living.
    bossRewards << selectFiltered(&ActorQueryPresets::allHeroes) << applyBuff("Buff_BossStatRewards")
                << buffEvent(RogueEvent_OnBossDefeated)
                << queueRewards(&bossArtifactRewards, &bossCurrencyRewards, &bossExtraRewards) << displayRewards()
                << pizzaDrop(kBossPizzaLocator);
    append(boss, ifOnly(when<&currentTypeIs<6>>(), bossRewards.take()));
    // T9: the mini-boss is beaten.
    auto* miniboss = customNode(logic, RogueEvent_OnMinibossDefeated);
    StepList minibossRewards;
    // The selection is cleared before the pizza drop, which needs none; the queueing, display and
    // buff event before it still act on the living heroes.
    minibossRewards << selectFiltered(&ActorQueryPresets::livingHeroes)
                    << queueRewards(&minibossArtifactRewards, &minibossCurrencyRewards, &minibossExtraRewards)
                    << displayRewards() << buffEvent(RogueBuffEvent_OnMinibossRewards) << clearSelection()
                    << pizzaDrop(kMinibossPizzaLocator);
    append(miniboss, ifOnly(when<&currentTypeIs<5>>(), minibossRewards.take()));
}

void appendPortalLists(StepList& steps, G::ValueWord (*destination)())
{
    // The main portal comes first and without a test; the second is tried only when the current
    // room's secondary kind is not 1.
    steps << behaviorList(buildExitPortals(1, destination));
    StepList second;
    second << behaviorList(buildExitPortals(0, destination));
    steps << ifOnly(when<&hasSecondaryPortal>(), second.take());
}

void buildExits(G::CLevelLogic* logic)
{
    // T10: open the exits.
    auto* exits = customNode(logic, RoomEvents::RogueEvent_OnRoomExitsEnabledComplete);
    Steps steps{exits->mBlocks};
    steps << delay(1.0f);
    {
        // The break room's approach opens its portals by itself, so the
        // heroes may have left within that second: the rest belongs to the
        // room they left, not to the one they are entering.
        StepList gone;
        gone << breakFromList();
        steps << ifOnly(when<&roomLeftSince<3>>(), gone.take());
    }
    // Starts each set of exits without an activated portal challenge, so one from an earlier room
    // does not carry over.
    steps << setLevelInt(kRogueVar_PortalChallengeActivated, 0);
    {
        StepList stop;
        // The break room's portals are spawned by its approach volume (buildBreakPortalsApproach);
        // going on here would place a second set.
        stop << breakFromList();
        steps << ifOnly(when<&currentTypeIs<4>>(), stop.take());
    }
    StepList ending;
    // In chapter 5 the last room opens no portals. The end sequence starts two seconds later, and
    // only if the tracked boss group is empty; if it still has an actor, nothing is raised here.
    ending << delay(2.0f) << raise(RogueEvent_OnChapterEndSequence, true);
    StepList finalChapter;
    finalChapter << selectTracked(BossEvents::kMorthaneGroup)
                 << ifThenElse(selectionNotEmpty(), G::BuildingBlockList{}, ending.take());
    StepList lastPortals;
    // In the last room of the other chapters the portals take the current room's entry as their
    // destination, because there is no next room.
    appendPortalLists(lastPortals, &currentEntryHash);
    StepList last;
    last << ifThenElse(compareLevelInt(RogueVar_CurrentChapter, kCompareEqual, 5), finalChapter.take(), lastPortals.take());
    StepList next;
    appendPortalLists(next, &nextEntryHash);
    {
        StepList line;
        line << response(kLineNextBreakRoom);
        next << ifOnly(when<&nextTypeIs<4>>(), line.take());
        StepList docks;
        docks << response(kLineNextBossDocks);
        StepList boss;
        // The boss warning is spoken only in the Docks mode, and only when the next room is the
        // boss room; other modes stay silent.
        boss << ifOnly(when<&isDocksMode>(), docks.take());
        next << ifOnly(when<&nextTypeIs<6>>(), boss.take());
    }
    steps << ifThenElse(when<&isLastRoom>(), last.take(), next.take());
    // Exits count as ready 0.8 seconds after the portals were placed, so at least 1.8 seconds
    // after the event, counting the delay at the top.
    steps << delay(0.8f) << setLevelInt(kRogueVar_ExitPortalsReady, 1);
}

void buildChapterEnd(G::CLevelLogic* logic)
{
    // T11: the mentor's farewell, or the finale at once.
    auto* sequence = customNode(logic, RogueEvent_OnChapterEndSequence);
    StepList mentor;
    // The mentor joins the selection, so the buffs, the idle ability and the tracking all reach
    // him. The selection is then cleared, and the tracked group is how the next node finds him
    // after his line.
    mentor << spawnAt(kMentorActor, kPizzaSpawnValue, fixedLocator(kOstravelLocator), true)
           << applyBuff("Buff_EveryoneLookAtMe") << applyBuff("Ostravel_Narrative_Portal")
           << applyBuff("Buff_HidePlaque") << queueAbility("Ostravel_IdleAnim") << track(kGroupOstravel)
           << clearSelection() << response(kLineOstravelGreeting, RogueEvent_OnOstravelGreetingDone, &raiseOstravelGreetingDone);
    StepList finale;
    finale << raise(RogueEvent_OnChapterFinale, true);
    append(sequence, ifThenElse(when<&fewerThanNineVictories>(), mentor.take(), finale.take()));
    // T12: the mentor leaves.
    auto* greeting = customNode(logic, RogueEvent_OnOstravelGreetingDone);
    // Cancelling the portal buff runs its end script, which destroys the mentor, so the other buff
    // is cancelled before it. Only then does the farewell line start.
    Steps{greeting->mBlocks} << delay(5.3f) << selectTracked(kGroupOstravel, 0) << cancelBuff("Buff_EveryoneLookAtMe")
                             << cancelBuff("Ostravel_Narrative_Portal") << clearSelection()
                             << response(kLineOstravelFarewell, RogueEvent_OnOstravelFarewellDone, &raiseOstravelFarewellDone);
    // T13: the closing line.
    append(customNode(logic, RogueEvent_OnOstravelFarewellDone),
           response(kLineClosing, RogueEvent_OnChapterFinale, &raiseChapterFinale));
    // T14: the chapter is complete.
    auto* finaleNode = customNode(logic, RogueEvent_OnChapterFinale);
    // The narrative lock is raised first, so it is in place while the portal effect plays for two
    // seconds; the completion event that ends the chapter comes last.
    Steps{finaleNode->mBlocks} << raise(RogueEvent_OnNarrativeLock, true)
                               << selectFiltered(&ActorQueryPresets::allHeroes)
                               << applyBuff("Buff_VonnelPortalOnRunComplete") << delay(2.0f)
                               << silentTrace("Morthane_PostCollectable_Unpause calling LogicEvent_OnChapterComplete")
                               << raise(LogicEvent_OnChapterComplete, true);
}

uint32_t advanceRoomIndex(G::LevelLogicRunContext&)
{
    RoomQueries::advanceIndex();
    return 1;
}

void buildTransitions(G::CLevelLogic* logic)
{
    // T15: a hero took an exit; a room is left once.
    auto* out = customNode(logic, RogueEvent_OnRoomTransitionOutRequest);
    StepList once;
    once << breakFromList();
    // Two heroes may touch an exit at nearly the same time. The first sets the flag before the
    // index moves; the second finds 1 and stops, otherwise the index would advance again and a
    // room would be passed over.
    Steps{out->mBlocks} << ifOnly(compareLevelInt(kRogueVar_TransitionOutRequested, kCompareEqual, 1), once.take())
                        << setLevelInt(kRogueVar_TransitionOutRequested, 1) << callback(&advanceRoomIndex)
                        << instantiate("OnTransitionOut");
    // T16 to T18: into the next room.
    append(customNode(logic, RogueEvent_OnRoomTransitionInRequest), instantiate("OnTransitionIn"));
    // Prepared at the start of the transition, so the encounter data is there before
    // room-enter-complete starts an encounter.
    append(customNode(logic, RoomEvents::RogueEvent_OnRoomTransitionInStart), callback(&EncounterRoster::prepareRoom));
    auto* in = customNode(logic, RoomEvents::RogueEvent_OnRoomTransitionInComplete);
    // Takes back the invulnerability given when the previous room was cleared; heroes must be
    // vulnerable before "OnEnterRoom" leads on to the next fight.
    Steps{in->mBlocks} << selectFiltered(&ActorQueryPresets::allHeroes) << cancelBuff("Buff_Invulnerability")
                       << buffEvent(Kiv::Base::hashFnv1a("BuffEvent_OnRoomEnter")) << clearSelection()
                       << instantiate("OnEnterRoom");
}

void buildEncounterStart(G::CLevelLogic* logic)
{
    // T19: the room's encounter, first match wins.
    auto* entered = customNode(logic, RoomEvents::RogueEvent_OnRoomEnterComplete);
    Steps steps{entered->mBlocks};
    // Opens the room for its own transition. If the flag stayed 1, roomLeftSince would call the
    // new room left already, and a later exit request would stop at once.
    steps << setLevelInt(kRogueVar_TransitionOutRequested, 0);
    // Makes a list that starts the given logics in order and then breaks, so a matching test ends
    // the node and the tests after it are not reached.
    auto started = [](std::initializer_list<const char*> logics) {
        StepList list;
        for (const char* name : logics)
            list << instantiate(name);
        list << breakFromList();
        return list.take();
    };
    steps << ifOnly(compareLevelInt(kRogueVar_DebugEndlessArena, kCompareEqual, 1),
                    started({"Rogue_Debug_EndlessArena", "RogueCombatDirector"}));
    {
        StepList stop;
        stop << breakFromList();
        // Starts nothing itself: the hooks have already been run by the condition, and a true
        // answer means that no standard encounter follows.
        steps << ifOnly(when(&startScriptedRoom), stop.take());
    }
    // Both boss tests stand before the skip test, so type 5 and 6 rooms keep their fight when
    // encounters are skipped.
    steps << ifOnly(when<&currentTypeIs<6>>(), started({"Rogue_EncounterBuilder_Boss", "RogueCombatDirector"}));
    steps << ifOnly(when<&currentTypeIs<5>>(), started({"Rogue_EncounterBuilder_Boss", "RogueCombatDirector"}));
    {
        StepList skip;
        // Requests the clear at once, so a skipped room passes through the same reward and exit
        // steps as a fought one. The combat director is started here too, as in the other
        // branches.
        skip << raise(RogueEvent_OnRoomClearRequest, true) << instantiate("RogueCombatDirector") << breakFromList();
        steps << ifOnly(when<&skipEncountersFlag>(), skip.take());
    }
    steps << ifOnly(when<&currentTypeIs<3>>(), started({"Rogue_EncounterBuilder", "RogueCombatDirector",
                                                       "EncounterBuilder_RandomAllies_QuellsynStandard"}));
    // Reached by rooms that nothing above claimed, such as a break room without a scripted hook.
    // The immediate clear request is what brings such a room to its shop in buildCleared.
    steps << raise(RogueEvent_OnRoomClearRequest, true) << instantiate("RogueCombatDirector");
}

// The five break rooms differ only in name and share one builder, so a change to it changes the
// approach in every chapter.
std::array<G::DefinitionListNode, 8> gLinks{{
    {"Rogue_ChapterFlow", &levelLogicThunk<&buildChapterFlow>, nullptr},
    {"Sewers_Break_Room_BreakPortalsApproach", &levelLogicThunk<&buildBreakPortalsApproach>, nullptr},
    {"Docks_Break_Room_BreakPortalsApproach", &levelLogicThunk<&buildBreakPortalsApproach>, nullptr},
    {"Streets_Break_Room_BreakPortalsApproach", &levelLogicThunk<&buildBreakPortalsApproach>, nullptr},
    {"Rooftops_Break_Room_BreakPortalsApproach", &levelLogicThunk<&buildBreakPortalsApproach>, nullptr},
    {"Junkyard_Break_Room_BreakPortalsApproach", &levelLogicThunk<&buildBreakPortalsApproach>, nullptr},
    {"GenericActor_Portal", &levelLogicThunk<&buildPortalActor>, nullptr},
    {"Rogue_Debug_EndlessArena", &levelLogicThunk<&buildEndlessArena>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

// The mentor standing in his portal: the astral glow and the portal effect
// last as long as the buff; its end plays the departure and removes him.
G::PfxParams astralGlow(float duration)
{
    G::PfxParams glow;
    glow.setPath("build://Effects/Characters/Allies/Ostravel/Ostravel_Astral_Idle/Ostravel_Astral_Idle.pfx");
    glow.setDuration(duration);
    glow.setFollow(false).setParentToActor(false);
    glow.setSortValue(11);
    return glow;
}

G::SoundParams sound(const char* event)
{
    G::SoundParams record(0);
    record.setFMODEventPath(event);
    return record;
}

// Two scripts last as long as the buff, one for the glow and one for the gate with its opening
// sound; a third runs when it ends. Cancelling the buff is therefore enough to make the mentor
// leave.
void buildOstravelPortal(G::CBuff* buff)
{
    G::WhileActiveTrigger lasting;
    lasting.mbRestartOnChange = 1; // a reapplication starts it again
    const G::PfxParams idle = astralGlow(-1.0f);
    Solvane::Steps::block(Solvane::Steps::operation(buff, lasting), PresentationKind::kBuffPlayPfx, &idle);

    // The sound and the 0.4-second flash are added before the destruction, because they are played
    // on the actor that the last block removes.
    G::BuffScript* leaving = Solvane::Steps::operation(buff, G::OnEndTrigger());
    const G::SoundParams departure = sound("event:/PC/Character_Spawn_Astral_Lair");
    Solvane::Steps::block(leaving, PresentationKind::kBuffSound3D, &departure);
    const G::PfxParams flash = astralGlow(0.4f);
    Solvane::Steps::block(leaving, PresentationKind::kBuffPlayPfx, &flash);
    const int32_t bearer = 0;
    Solvane::Steps::block(leaving, G::BB_DestroyActor::kHash, &bearer);

    G::BuffScript* portal = Solvane::Steps::operation(buff, lasting);
    const G::SoundParams opening = sound("event:/PC/Character_Portal_Open_Narrative");
    Solvane::Steps::block(portal, PresentationKind::kBuffSound3D, &opening);
    G::PfxParams gate;
    gate.setPath("build://Effects/Environment/Portal/Level_Portal.pfx");
    gate.setJointHash("PortalSpawn").setFollow(true);
    gate.setColorFloat(0.44f, 0.13f, 0.78f);
    gate.setScale(1.1f);
    Solvane::Steps::block(portal, PresentationKind::kBuffPlayPfx, &gate);
}

// The mentor's idle pose between his locks.
void buildOstravelIdle(G::CAbility* ability)
{
    // The locks come off only after the animation step; a step added behind them would run with
    // the mentor free to move and act again.
    G::Timeline& list = ability->mTimeline;
    Solvane::Steps::lockMovement(list, true);
    Solvane::Steps::lockAbilities(list, true);
    Solvane::Steps::playAnimation(list, Kiv::Base::hashFnv1a("idle"), 1);
    Solvane::Steps::lockMovement(list, false);
    Solvane::Steps::lockAbilities(list, false);
}

G::BuffDefinitionRecord gBuffs[] = {
    {"Ostravel_Narrative_Portal", &buffThunk<&buildOstravelPortal>, nullptr},
};
// queueAbility finds this entry by the hash of its name, so the text here and in buildChapterEnd
// must match exactly.
G::AbilityDefinitionRecord gAbilities[] = {
    {"Ostravel_IdleAnim", &abilityThunk<&buildOstravelIdle>, nullptr},
};

struct MentorLinker {
    MentorLinker()
    {
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};

// Defined before gMentorLinker on purpose of order: statics in one unit are constructed from top
// to bottom, so the game statics are initialized before the mentor's buff and ability are linked.
UnitLinker gLinker;
MentorLinker gMentorLinker;

// The spawn group of one portal at the locator.
G::BuildingBlockList portalGroup(G::ValueWord (*locator)(), bool main, G::ValueWord (*destination)())
{
    G::ApplyBuffParams buff("Buff_Rogue_Portal_Exit");
    buff.mDuration = G::makeFloatValue(-1.0f);
    buff.mDurationScale = G::makeFloatValue(1.0f);
    buff.mStacks = G::makeIntValue(1);
    buff.mbAddStacks = 1;
    buff.mFloatParam1 = G::makeIntValue(0);
    buff.mFloatParam2 = G::makeIntValue(0);
    // Tells the main portal (1) from the second one (0) within the same exit buff.
    buff.mFloatParam3 = G::makeFloatValue(main ? 1.0f : 0.0f);
    // The portal kinds and the destination are callbacks, read when the buff is applied, because
    // one group is reused for the exits of many rooms.
    buff.mIntParam1.setCallback(main ? &mainPortalKind : &secondaryPortalKind);
    buff.mIntParam2.setCallback(&shimmeringPortalKind);
    buff.mIntParam3.setCallback(destination);
    buff.mIntParam4 = G::makeIntValue(0);
    buff.mTarget = G::kLevelTargetSelection; // the portal just spawned into the selection
    StepList group;
    // Spawn, buff, track and clear must keep this order: the buff targets the selection that the
    // spawn fills, and the clear keeps a following portal's buff from landing on this one as well.
    group << spawnAt(kPortalActor, kPortalSpawnValue, locatorOf(locator), true)
          << create(kLB_ApplyBuff, "LB_ApplyBuff", &buff) << track(kGroupLeftoverActors) << clearSelection();
    return group.take();
}

} // namespace

// A line's completion: the responder calls it with true once the line is
// over and nothing more plays, and only then does the flow go on.
void raiseOstravelGreetingDone(void*, bool lineOver)
{
    if (lineOver)
        raiseOnAll(RogueEvent_OnOstravelGreetingDone);
}
void raiseOstravelFarewellDone(void*, bool lineOver)
{
    if (lineOver)
        raiseOnAll(RogueEvent_OnOstravelFarewellDone);
}
void raiseChapterFinale(void*, bool lineOver)
{
    if (lineOver)
        raiseOnAll(RogueEvent_OnChapterFinale);
}

// The main portal stands at the room's portal locator, a second one at its hard-portal locator.
// The secondary kind is tested in the order 5, then 3 or 4, then 16: kind 16 fails the first two
// tests and gets its portal from the third, while a kind outside these gets none.
G::BuildingBlockList buildExitPortals(int32_t main, G::ValueWord (*destination)())
{
    StepList shimmering;
    shimmering << ifThenElse(compareLevelInt(kRogueVar_HasDeclined_Shimmering_Portal, 0, 2), G::BuildingBlockList{},
                         portalGroup(&hardPortalLocator, false, destination));
    StepList junkyard;
    junkyard << ifOnly(when<&secondaryIs<16>>(), portalGroup(&hardPortalLocator, false, destination));
    StepList notShimmering;
    notShimmering << ifThenElse(RogueSteps::inScratch<G::AnyOfCondition>(std::initializer_list<G::BlockCondition*>{
                                when<&secondaryIs<3>>(), when<&secondaryIs<4>>()}),
                            portalGroup(&hardPortalLocator, false, destination), junkyard.take());
    StepList second;
    second << ifThenElse(when<&secondaryIs<5>>(), shimmering.take(), notShimmering.take());
    StepList list;
    list << ifThenElse(compareConstant(main, 0), portalGroup(&portalLocator, true, destination), second.take());
    return list.take();
}

bool skipRoomRewards()
{
    // One reason is enough: the tutorial, the last room or beyond, or a break room.
    return GameModeHelpers::isTutorialMode() || RoomQueries::isAtOrPastLastRoom() || isCurrentType(4);
}

uint32_t assignRewardRecipients(G::LevelLogicRunContext& context)
{
    CSolvaneRoomRewardsManager* manager = CSolvaneRoomRewardsManager::find();
    if (!manager)
        return 1;
    std::vector<G::CActor*> actors;
    // Selected actors that do not resolve to a CActor are left out, so the count passed on can be
    // smaller than the selection: three selected with one unresolved gives two.
    for (uint32_t i = 0; i < context.mSelection.count(); ++i)
        if (auto* actor = G::componentAs<G::CActor>(context.mSelection.actorAt(i)))
            actors.push_back(actor);
    // The pointer refers to a local vector and is valid only during this call; with nobody
    // selected the count is 0.
    manager->setPlayers(actors.data(), static_cast<int32_t>(actors.size()));
    return 1;
}

int32_t morthaneNarrativeVictories()
{
    // Rounds before truncating, so a stored 8.6 counts as 9 victories and 8.4 as 8; a bare
    // truncation would turn 8.6 into 8 and show the mentor's scene once more.
    return truncateToInt(std::round(PlayerProgression::attribute(257)));
}

void buildChapterFlow(G::CLevelLogic* logic)
{
    buildOpening(logic);
    buildClear(logic);
    buildCleared(logic);
    buildRewards(logic);
    buildExits(logic);
    buildChapterEnd(logic);
    buildTransitions(logic);
    buildEncounterStart(logic);
    // T20: bounds entered, nothing to do; T21: the party is wiped out.
    customNode(logic, RogueEvent_OnRoomBoundsEntered);
    // Removing the logic takes all its nodes with it, so an event still under way after the defeat
    // cannot open exits or hand out rewards through this flow.
    append(customNode(logic, EncounterIds::LevelEvent_AllVonnelsDowned), destroyThis());
}

void buildBreakPortalsApproach(G::CLevelLogic* logic)
{
    // The guard is a variable of this logic, not of the level. It is reset both here and on each
    // completed transition, so the approach works again if the heroes come to another room while
    // it lives.
    append(G::createCallback<G::LevelLogicCallback_Start>(logic), setOwnInt(kLocalVar_PortalsSpawned, 0));
    append(customNode(logic, RoomEvents::RogueEvent_OnRoomTransitionInComplete), setOwnInt(kLocalVar_PortalsSpawned, 0));
    auto* enter = customNode(logic, onTriggerVolumeEnter);
    StepList once;
    once << breakFromList();
    StepList spawn;
    // Set before the portals are spawned, so that a second hero entering the volume during the
    // wait below finds 1 and adds no second set.
    spawn << setOwnInt(kLocalVar_PortalsSpawned, 1);
    appendPortalLists(spawn, &nextEntryHash);
    // Repeats the last step of buildExits, which stops early in a break room and so never sets the
    // ready flag there.
    spawn << delay(0.8f) << setLevelInt(kRogueVar_ExitPortalsReady, 1);
    // An actor that is not a hero changes nothing: the guard stays 0 and the next hero still opens
    // the portals.
    Steps{enter->mBlocks} << ifOnly(compareOwnInt(kLocalVar_PortalsSpawned, kCompareEqual, 1), once.take())
                          << ifOnly(when(&isHeroTarget), spawn.take());
}

void buildPortalActor(G::CLevelLogic* logic)
{
    auto* enter = customNode(logic, onTriggerVolumeEnter);
    StepList line;
    line << response(kLinePortalInBreakRoom);
    StepList hero;
    hero << ifOnly(when(&isHeroTarget), line.take());
    // Both tests must hold: the room is a break room and the one entering is a hero. In other
    // rooms the portal stays silent.
    append(enter, ifOnly(when<&currentTypeIs<4>>(), hero.take()));
}

void buildEndlessArena(G::CLevelLogic* logic)
{
    // The start only sets the loop going; from then on each completed encounter starts the next
    // one, until the end event removes this logic.
    append(G::createCallback<G::LevelLogicCallback_Start>(logic), instantiate("Rogue_EncounterBuilder"));
    auto* complete = customNode(logic, EncounterIds::RogueEvent_OnEncounterComplete);
    // Any invulnerability is taken from the heroes before the next encounter is built, as no room
    // transition comes in between to do it.
    Steps{complete->mBlocks} << delay(1.0f) << selectFiltered(&ActorQueryPresets::allHeroes)
                             << cancelBuff("Buff_Invulnerability") << clearSelection()
                             << instantiate("Rogue_EncounterBuilder");
    append(customNode(logic, RogueEvent_EndEndlessArena), destroyThis());
}

std::span<const char* const> spawnedActors()
{
    // Static storage keeps the returned span valid after the call. The list names the four
    // definitions passed to spawnAt in this unit; add a new one here when another is spawned.
    static constexpr const char* kNames[] = {kRewardPickupActor, kPizzaDropperActor, kMentorActor, kPortalActor};
    return kNames;
}

} // namespace ChapterFlow

} // namespace Kiv::Solvane
