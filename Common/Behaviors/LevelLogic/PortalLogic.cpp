/*
 * Decides through which portal the heroes leave and carries out the departure. Every 0.1 seconds a
 * logic buff counts the heroes in reach into its owner variables; once the level's move order is
 * set, it sends itself the force event. The departure operation answers that event, compares this
 * portal's count with the count near all exits, and if it wins records the choice in level
 * variables, announces it and puts the transition buffs on the living heroes. Owner variables
 * belong to one portal, level variables are shared between them. The buildLogic variants differ
 * only in the event they announce.
 */
#include "Common/Behaviors/LevelLogic/PortalLogic.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/PortalTransitionBuffs.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>
#include <new>

namespace Kiv::Solvane::RoguePortals {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {


constexpr uint32_t kSelect = hashFnv1a("BB_SelectActorsFromFilter");
constexpr uint32_t kApply = hashFnv1a("BB_ApplyBuff");
constexpr uint32_t kClear = hashFnv1a("BB_ClearSelection");
constexpr uint32_t kCallback = hashFnv1a("BB_Callback");
constexpr uint32_t kBuffEvent = hashFnv1a("BB_CustomBuffEvent");
constexpr uint32_t kDeclinedAtOpen = hashFnv1a("kScriptVar_Transitions_DeclinedShimmeringAtOpen");
constexpr float kMarkerSeconds = 0.5f;

// Adapts a plain function to the engine's condition interface; a null function counts as false.
// The using declaration keeps the base class's other evaluate overloads visible, which the
// override would otherwise hide.
class FunctionCondition : public G::BlockCondition {
public:
    explicit FunctionCondition(BuffTest test) : mpTest(test) {}
    bool evaluate(G::EvalContext& context) override { return mpTest && mpTest(context); }
    using G::BlockCondition::evaluate;

    BuffTest mpTest;
};

int32_t levelInt(uint32_t key, int32_t fallback) { return LevelVariables::getInt(key, fallback); }

// Gives null when the context has no owner variables or the lookup yields no slot. writeOwnInt
// then does nothing.
int32_t* ownInt(G::EvalContext& context, uint32_t key)
{
    G::BehaviorMemory* memory = context.resolveVariables(G::kScopeOwnerVariables);
    return memory ? static_cast<int32_t*>(memory->find(key, true)) : nullptr;
}

// A missing variable reads as 0, so a portal that has not counted yet behaves like one with nobody
// near it.
int32_t readOwnInt(G::EvalContext& context, uint32_t key)
{
    G::BehaviorMemory* memory = context.resolveVariables(G::kScopeOwnerVariables);
    const void* value = memory ? memory->find(key, false) : nullptr;
    int32_t out = 0;
    if (value)
        std::memcpy(&out, value, sizeof(out));
    return out;
}

void writeOwnInt(G::EvalContext& context, uint32_t key, int32_t value)
{
    if (int32_t* slot = ownInt(context, key))
        std::memcpy(slot, &value, sizeof(value));
}

// The type that addLogicBuff in PortalActor.cpp placed in integer parameter 1, or 0 when the
// context has no owning buff.
int32_t portalTypeOf(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    return buff ? buff->getIntParam1() : 0;
}

void raiseOnAll(uint32_t event)
{
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(event, &arguments);
}

void addCallback(G::BuildingBlockList& list, void (*function)(G::EvalContext&))
{
    G::CallbackBlockParams params{function};
    Steps::block(list, kCallback, &params);
}

void addSelect(G::BuildingBlockList& list, const G::SelectActorsParams& params) { Steps::block(list, kSelect, &params); }

void selectLivingHeroes(G::BuildingBlockList& list)
{
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::livingHeroes, 0);
    addSelect(list, heroes);
}

void selectAllHeroes(G::BuildingBlockList& list)
{
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    addSelect(list, heroes);
}

void clearSelection(G::BuildingBlockList& list) { Steps::block(list, kClear, nullptr); }

// Works on whatever is selected when the block runs, so a select block has to come before it in
// the same list. adjust can fill in the buff's parameters at that moment.
void applyToSelection(G::BuildingBlockList& list, uint32_t buff, float duration,
                      G::ApplyBuffParams::AdjustValuesFn adjust = nullptr)
{
    G::ApplyBuffParams apply(buff);
    apply.mTarget = G::kTargetsSelection;
    apply.mDuration = G::makeFloatValue(duration);
    apply.mpfnAdjustValues = adjust;
    Steps::block(list, kApply, &apply);
}

void ownBuffEvent(G::BuildingBlockList& list, uint32_t event)
{
    G::CustomBuffEventParams params;
    params.mEvent = event;
    params.mTarget = G::kTargetsOwner;
    Steps::block(list, kBuffEvent, &params);
}

// An if without an else: when the condition fails, an empty list runs.
void addIf(G::BuildingBlockList& list, G::BlockCondition* condition, G::BuildingBlockList& then)
{
    G::BuildingBlockList otherwise;
    Steps::ifBlock(list, condition, then, otherwise);
}

void attach(G::BuffScript* operation, G::BuildingBlockList& list)
{
    if (operation)
        operation->addBlocks(std::move(list));
}

// The portal's reach: either team, itself excluded, state flag 0 required,
// no actor bearing the prevent-usage marker.
void reachFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    bearerCircle(context, query);
    query.addExcludedBuff(kBuffPreventPortalUsage, false);
}

G::SelectActorsParams reach(float radius)
{
    G::SelectActorsParams params;
    params.configure(radius, 0, true, true, true, false, G::SelectActorsParams::kRelateToOrigin, 0.0f, -1.0f);
    params.setCircleFilter(&reachFilter, 0);
    return params;
}

// ---- proximity

bool usable(G::EvalContext&) { return portalsUsable(); }

// Relies on the select block just before it, as the count is simply the size of the selection.
// Zero is written too, so heroes who step out are no longer counted.
void countInReach(G::EvalContext& context)
{
    const auto n = static_cast<int32_t>(context.mSelection.count());
    writeOwnInt(context, kScriptVar_Transitions_PlayersNearThisExit, n);
    // Only an occupied portal reports its type. Otherwise each empty portal would overwrite the
    // latest type on its own tick.
    if (n >= 1)
        LevelVariables::setInt(kScriptVar_Transitions_LatestProximitiedPortalType, portalTypeOf(context));
}

// Both halves are needed: the order is shared by the whole level, and a portal with nobody in
// reach must not act on it.
bool moveOrdered(G::EvalContext& context)
{
    return readOwnInt(context, kScriptVar_Transitions_PlayersNearThisExit) >= 1 &&
           levelInt(kScriptVar_Transitions_MoveToNextRoom, 0) == 1;
}

// Runs on each tick with someone in reach and no order to move. With 3 players and 3 in reach the
// countdown is declared finished at once, unless the narrative is paused; with 2 of 3 in reach
// that step is skipped. In either case the player count check is started if the exit logic is not
// active yet.
void beforeTheOrder(G::EvalContext& context)
{
    const int32_t n = readOwnInt(context, kScriptVar_Transitions_PlayersNearThisExit);
    if (n < 1)
        return;
    // Everybody stands in this portal: leave without the countdown.
    if (levelInt(RogueVar_CurrentPlayerCount, 0) == n && levelInt(kRogueVar_NarrativePaused, 0) == 0)
        raiseOnAll(Rogue_RoomExit_CountdownFinished);
    if (levelInt(kScriptVar_Transitions_ExitLogicActive, 0) == 0)
        raiseOnAll(Rogue_RoomExit_StartCheckingForPlayerCount);
}

// Builds the poll, whose steps depend on their order: select who is in reach, count them, mark
// them, then test for the order using the count just made. The selection is cleared at the end of
// the tick.
void addProximity(G::CBuff* buff, float radius)
{
    G::RepeatingTimerTrigger every(G::makeFloatValue(0.1f), 0, true);
    G::BuildingBlockList then;
    addSelect(then, reach(radius));
    addCallback(then, &countInReach);
    // The marker lasts 0.5 seconds against a tick of 0.1, so it holds without a gap while a hero
    // stays and fades shortly after the hero leaves.
    applyToSelection(then, kBuffPortalMarker, kMarkerSeconds);
    G::BuildingBlockList order;
    ownBuffEvent(order, kEventForceToNextRoom);
    G::BuildingBlockList noOrder;
    addCallback(noOrder, &beforeTheOrder);
    Steps::ifBlock(then, buffTest(&moveOrdered), order, noOrder);
    clearSelection(then);
    G::BuildingBlockList list;
    // The whole poll is skipped while portals are not usable, and the portal's count is not
    // refreshed during that time.
    addIf(list, buffTest(&usable), then);
    attach(Steps::operation(buff, every), list);
}

// ---- departure

bool thisPortalWins(G::EvalContext& context)
{
    return wins(portalTypeOf(context), readOwnInt(context, kScriptVar_Transitions_PlayersNearThisExit),
                levelInt(kScriptVar_Transitions_PlayersNearExit, 0));
}

// Writes down what kind of portal was taken for the transition that follows, each value derived
// from the type by the tables at the end of the file.
void recordTaken(G::EvalContext& context)
{
    const int32_t t = portalTypeOf(context);
    LevelVariables::setInt(kScriptVar_Transitions_IsHardPortal, isHardPortal(t));
    LevelVariables::setInt(kScriptVar_Transitions_PortalType, t);
    LevelVariables::setInt(kScriptVar_Transitions_AnimType, animType(t));
    // Uses up the order. Were it left at 1, moveOrdered would hold on the next tick and the force
    // event would be sent again.
    LevelVariables::setInt(kScriptVar_Transitions_MoveToNextRoom, 0);
}

void recordArenaTaken(G::EvalContext& context)
{
    LevelVariables::setInt(kScriptVar_Transitions_PortalType, portalTypeOf(context));
    LevelVariables::setInt(kScriptVar_Transitions_MoveToNextRoom, 0);
}

void recordBreakRoom(G::EvalContext&)
{
    LevelVariables::setInt(kScriptVar_Transitions_LeavingBreakRoom, RoomQueries::isBreakRoom() ? 1 : 0);
}

// Placed before the announcement in both departures, so a listener that asks which challenge was
// activated finds the new value.
void recordChallenge(G::EvalContext& context)
{
    LevelVariables::setInt(kRogueVar_PortalChallengeActivated, challengeOf(portalTypeOf(context)));
}

// Sends the transition's own event first, then the two general ones, to all level logics. Event is
// a template argument because a callback block takes a plain function and has no room for a
// further value.
template <uint32_t Event>
void announce(G::EvalContext&)
{
    raiseOnAll(Event);
    raiseOnAll(Rogue_Portal_Taken);
    raiseOnAll(Rogue_Portal_TakenFollowUp);
}

// The queued teleport carries the logic buff's exit-locator position.
void teleportTarget(const G::BlockContextRef& context, G::CActor*, float (&floats)[3], int32_t (&)[2], uint32_t (&)[2])
{
    G::EvalContext* eval = context.buff();
    G::CBuff* logic = eval ? eval->getOwnerBuff() : nullptr;
    if (!logic)
        return;
    floats[0] = logic->getFloatParam1();
    floats[1] = logic->getFloatParam2();
}

// Expects the living heroes to be selected. The teleport buff gets its target through
// teleportTarget; the rest take away actions and movement, hide the plaque and queue the
// transition.
void applyDepartureBuffs(G::BuildingBlockList& list)
{
    static const char* const kRest[] = {
        "Buff_PlayerFacing_DisableDash",   "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisableTool",
        "Buff_PlayerFacing_DisablePrimary", "Buff_HidePlaque",                  "Buff_LockMovement",
        "Buff_QueueRoomTransitionAbility",  "Buff_QueueRoomTransitionAbilityAnimationMarker",
    };
    applyToSelection(list, kBuffQueueTeleport, 0.2f, &teleportTarget);
    // For two seconds reachFilter and the panel filter pass over these heroes, so they neither
    // count at a portal nor get a panel while they are leaving.
    applyToSelection(list, kBuffPreventPortalUsage, 2.0f);
    for (const char* name : kRest)
        applyToSelection(list, hashFnv1a(name), -1.0f);
}

// The buff marking which kind of portal the heroes took; 0 for none. Read
// when the logic buff is built.
uint32_t tookBuff(int32_t t)
{
    if (t == 3 || t == 4)
        return hashFnv1a("Buff_RoguePortal_TookGauntletPortal");
    if (t == 5)
        return hashFnv1a("Buff_RoguePortal_TookShimmeringPortal");
    // Comes after the tests for types 3 to 5, so a shimmering portal in a break room still yields
    // the shimmering buff. Any other type there yields the break room buff.
    if (t == 12 || RoomQueries::isBreakRoom())
        return hashFnv1a("Buff_RoguePortal_ExitingBreakRoom");
    return 0;
}

// Answers the force event. The test comes again here because each occupied portal sends itself
// that event while the order stands, and only one that wins may go on. The selected event goes out
// first, which lets the portal's other operations react; recording, announcing and the hero buffs
// follow.
template <uint32_t Event>
void addDeparture(G::CBuff* buff, int32_t t)
{
    G::BuildingBlockList then;
    ownBuffEvent(then, kEventSelectedThisPortal);
    addCallback(then, &recordTaken);
    // Decided while building: a type without such a buff gets no select, apply and clear blocks at
    // all.
    if (const uint32_t took = tookBuff(t)) {
        selectLivingHeroes(then);
        applyToSelection(then, took, -1.0f);
        clearSelection(then);
    }
    addCallback(then, &recordBreakRoom);
    // The heroes are selected anew because the optional step above clears its selection. They stay
    // selected through the two callbacks until the departure buffs have been applied.
    selectLivingHeroes(then);
    addCallback(then, &recordChallenge);
    addCallback(then, &announce<Event>);
    applyDepartureBuffs(then);
    clearSelection(then);
    G::BuildingBlockList list;
    addIf(list, buffTest(&thisPortalWins), then);
    attach(Steps::operation(buff, G::CustomEventTrigger::fromHash(kEventForceToNextRoom)), list);
}

// ---- after the choice

void addReadyToMove(G::CBuff* buff)
{
    G::BuildingBlockList list;
    G::ApplyBuffParams apply = Steps::bearerApply(kBuffReadyToMoveApplicator);
    Steps::block(list, kApply, &apply);
    attach(Steps::operation(buff, G::CustomEventTrigger::fromHash(kEventSelectedThisPortal)), list);
}

// Keeps the level's count of declined shimmering portals as it stood when this portal opened;
// countDeclined builds on that number.
void noteDeclinedAtOpen(G::EvalContext& context)
{
    writeOwnInt(context, kDeclinedAtOpen, levelInt(kRogueVar_HasDeclined_Shimmering_Portal, 0));
}

// Without a bearer the answer is false, so nothing is counted as declined.
bool notTaken(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    return bearer && !G::hasBuffStacks(bearer, kBuffReadyToMoveApplicator, 0);
}

// Adds one to the count noted at opening, not to the current one, so a repeated event does not
// count twice. If the count was 2 when the portal opened, it becomes 3 and stays 3 however often
// this runs.
void countDeclined(G::EvalContext& context)
{
    LevelVariables::setInt(kRogueVar_HasDeclined_Shimmering_Portal, readOwnInt(context, kDeclinedAtOpen) + 1);
}

// Two operations share one owner variable: on apply the count is noted, and at the portal events a
// portal that was not taken raises it. This depends on the ready-to-move buff being in place
// before that second event arrives.
void addDeclinedShimmering(G::CBuff* buff)
{
    G::BuildingBlockList open;
    addCallback(open, &noteDeclinedAtOpen);
    attach(Steps::operation(buff, G::OnApplyTrigger()), open);
    G::BuildingBlockList then;
    addCallback(then, &countDeclined);
    G::BuildingBlockList list;
    addIf(list, buffTest(&notTaken), then);
    attach(Steps::operation(buff, G::CustomEventTrigger::fromHash(kEventTriggerPortalEvents)), list);
}

// Assembles a logic buff. Type, room type and chapter are read once here, so the reach stays fixed
// for as long as the buff lives.
template <uint32_t Event>
void buildLogic(G::CBuff* buff)
{
    const int32_t t = buff->getIntParam1();
    addProximity(buff, logicReach(t, levelInt(kRogueVar_RoomType, 0), levelInt(RogueVar_CurrentChapter, -1)));
    addDeparture<Event>(buff, t);
    addReadyToMove(buff);
    if (t == 5)
        addDeclinedShimmering(buff);
}

// ---- the arena's forced portal

void buildArenaNextStage(G::CBuff* buff)
{
    G::RepeatingTimerTrigger every(G::makeFloatValue(0.1f), 0, true);
    G::BuildingBlockList any;
    ownBuffEvent(any, kEventArenaForceToNextRoom);
    G::BuildingBlockList then;
    selectAllHeroes(then);
    addIf(then, Steps::selectionCount(1, 1), any);
    clearSelection(then);
    G::BuildingBlockList poll;
    addIf(poll, buffTest(&usable), then);
    attach(Steps::operation(buff, every), poll);

    G::BuildingBlockList go;
    ownBuffEvent(go, kEventSelectedThisPortal);
    addCallback(go, &recordArenaTaken);
    // Drops whatever may still be selected, so that the departure buffs reach the living heroes
    // only; the poll above selects with the wider allHeroes filter.
    clearSelection(go);
    selectLivingHeroes(go);
    addCallback(go, &recordChallenge);
    addCallback(go, &announce<LogicEvent_Arena_Transition_NextStage>);
    applyDepartureBuffs(go);
    clearSelection(go);
    attach(Steps::operation(buff, G::CustomEventTrigger::fromHash(kEventArenaForceToNextRoom)), go);
    addReadyToMove(buff);
}

// Shared by two buffs that carry no blocks for the heroes. The prevent-usage one works by its
// presence alone, which the reach filters test.
void buildMarker(G::CBuff* buff) { BehaviorList::appendExpandDuration(buff); }

// logicBuffName returns names from this table and PortalActor.cpp applies them by hash, so a name
// changed here has to be changed there as well. The arena buff, the marker and the prevent-usage
// buff are not among the names it returns.
G::BuffDefinitionRecord gRecords[] = {
    {"Buff_Rogue_Portal_Logic_RoomExit", &buffThunk<&buildLogic<RogueEvent_OnRoomTransitionOutRequest>>, nullptr},
    {"Buff_Rogue_Portal_Logic_ChapterEnd", &buffThunk<&buildLogic<LogicEvent_OnChapterComplete>>, nullptr},
    {"Buff_Rogue_Portal_Logic_SubLairTransition", &buffThunk<&buildLogic<LogicEvent_Transition_SubLair>>, nullptr},
    {"Buff_Rogue_Portal_Logic_HomeLairTransition", &buffThunk<&buildLogic<LogicEvent_Transition_HomeLair>>, nullptr},
    {"Buff_Rogue_Portal_Logic_ChapterEnd_InfiniteLives",
     &buffThunk<&buildLogic<LogicEvent_Transition_ChapterEndInfiniteLives>>, nullptr},
    {"Buff_Rogue_Arena_Portal_Logic_NextStage", &buffThunk<&buildArenaNextStage>, nullptr},
    {"Buff_Rogue_Portal_Logic_Marker", &buffThunk<&buildMarker>, nullptr},
    {"Buff_Rogue_Portal_PreventPortalUsage", &buffThunk<&buildMarker>, nullptr},
};

struct Linker {
    Linker() { linkDefinitions(std::span<G::BuffDefinitionRecord>(gRecords)); }
};
const Linker gLinker;

} // namespace

// The name picks the buildLogic variant and through it the event announced: type 17 gives
// ChapterEnd, which announces LogicEvent_OnChapterComplete. Types not named here, including
// unknown ones, leave by the ordinary room exit.
const char* logicBuffName(int32_t t)
{
    if (t >= 13 && t <= 18)
        return "Buff_Rogue_Portal_Logic_ChapterEnd";
    if (t == 19)
        return "Buff_Rogue_Portal_Logic_SubLairTransition";
    if (t == 20)
        return "Buff_Rogue_Portal_Logic_ChapterEnd_InfiniteLives";
    if (t == 25)
        return "Buff_Rogue_Portal_Logic_HomeLairTransition";
    return "Buff_Rogue_Portal_Logic_RoomExit";
}

// Gives 0 for exactly the types that win ties and 1 for the rest, so type 6 gives 0 and type 5
// gives 1. The list is written out twice, here and in winsTies.
int32_t isHardPortal(int32_t t) { return (t == 2 || (t >= 6 && t <= 19) || t == 25) ? 0 : 1; }

// For example, type 4 gives 1, type 15 gives 2, type 12 gives 3 and type 6 gives 0.
int32_t animType(int32_t t)
{
    if (t == 3 || t == 4 || t == 5 || t == 18 || t == 19 || t == 25)
        return 1;
    if (t >= 13 && t <= 17)
        return 2;
    return t == 12 ? 3 : 0;
}

int32_t challengeOf(int32_t t)
{
    switch (t) {
    case 3: return kChallengeHard;
    case 4: return kChallengeVeryHard;
    case 5: return kChallengeShimmering;
    default: return kChallengeNormal;
    }
}

bool winsTies(int32_t t) { return t == 2 || (t >= 6 && t <= 19) || t == 25; }

// A portal needs more than half of the players near exits, or exactly half if its type wins ties.
// With 4 near exits the half is 2: 3 heroes win for any type, while at 2 against 2 a type 6 portal
// beats a type 5 one.
bool wins(int32_t t, int32_t n, int32_t nearAll)
{
    const int32_t h = nearAll / 2;
    // Needed because the half is 0 when at most one player is near an exit; an empty portal whose
    // type wins ties would then match it and win.
    if (n < 1)
        return false;
    return n > h || (n == h && winsTies(t));
}

// The first test that fits decides, so type 13 reaches 5.0 in most rooms but 2.0 in room type 4.
// Type 2 in room type 1 reaches 3.0 in chapter 3 and 2.0 in chapter 1; an unset chapter reads as
// -1 and also gives 2.0.
float logicReach(int32_t t, int32_t roomType, int32_t chapter)
{
    if (roomType == 4 || t == 3 || t == 4 || t == 5 || t == 12 || (t >= 14 && t <= 19))
        return 2.0f;
    if (t == 13)
        return 5.0f;
    return chapter >= 2 && chapter <= 5 ? 3.0f : 2.0f;
}

bool lairTaskPending()
{
    return GuidanceBuffs::anyStepPending();
}

// The fallbacks differ on purpose of meaning: without a boss room variable the exit counts as
// open, whereas portals count as not ready until the level sets that variable to 1.
bool portalsUsable()
{
    return !lairTaskPending() && levelInt(kRogueVar_BossRoom_CanOpenExitPortal, 1) != 0 &&
           levelInt(kRogueVar_PortalsReady, 0) == 1;
}

// Centres the query on the portal that bears the buff. Without a bearer no circle is set, but
// state flag 0 is still required. Both the reach filter and the panel filter start from this.
void bearerCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* buff = context.buff();
    G::CActor* bearer = buff ? buff->getBearer() : nullptr;
    if (bearer)
        query.setCircle(bearer->getPosition(), 0.0f);
    query.setRequireStateFlag0(true);
}

// Builds the condition in the current scratch arena, so callers do not delete it and must not keep
// it beyond the arena's use. The result is null when the arena has no memory to give.
G::BlockCondition* buffTest(BuffTest test)
{
    void* memory =
        G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(FunctionCondition), alignof(FunctionCondition));
    return memory ? new (memory) FunctionCondition(test) : nullptr;
}

} // namespace Kiv::Solvane::RoguePortals
