/*
 * Carries the heroes from one room to the next, with level logic that reacts to room events and
 * buffs that act on their bearers. Leaving fades the screen out and starts an intermission, which
 * polls until no actor bears the wrong-room marker and then instantiates "OnTransitionIn"; the
 * in-start event clears the old room, spawns the new one's crates and lines, fades in and frees
 * the heroes. The failsafe buff sets and cancels that marker by comparing the last bounds its
 * bearer entered with the current room's. The two sides share level variables for the room's
 * locators, bounds and force flag, while positions and fade times are kept in the buff's own
 * variables.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueCamera.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/ReliableAllies.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/DidoBotStrategy.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Statics/GameStatics.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cstring>
#include <span>

namespace Kiv::Solvane::RoomTransitions {

// The actor definitions the unit spawns.
constexpr const char* kBoundaryActor = "*GenericActor*";
constexpr const char* kSmallCrateActor = "*DestructibleActor_WoodenCrate*";
constexpr const char* kLargeCrateActor = "*DestructibleActor_WoodenCrate_Large*";
// The crates are built as the breakable props are, to be struck and to die;
// the boundary lines as the other marker actors the rooms place.
constexpr uint32_t kCrateArchetype = Archetype::kAIActor;
constexpr uint32_t kLineArchetype = Archetype::kTriggerActor;

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace RogueSteps;

// ------------------------------------------------------------ plain rules

float fadeAmount(int32_t state, float changedAt, float now)
{
    // The elapsed part of the fade, clamped so that a time before the change counts as 0. State 4
    // darkens with p squared and state 5 clears with (1 - p) squared: a quarter of the way through
    // they give 0.0625 and 0.5625, and half way both give 0.25.
    const float p = std::clamp((now - changedAt) / kFadeSeconds, 0.0f, 1.0f);
    if (state == 4)
        return now > changedAt + kFadeSeconds ? 1.0f : p * p;
    if (state == 5)
        return now > changedAt + kFadeSeconds ? 0.0f : (1.0f - p) * (1.0f - p);
    // In other states there is no fade, so leaving state 4 or 5 early drops the amount to 0 at
    // once.
    return 0.0f;
}

namespace {
constexpr Rgba kLineOrange{255, 127, 0, 255};
constexpr Rgba kGlowOrange{255, 76, 0, 255};
constexpr Rgba kBreakPurple{153, 51, 255, 255};
constexpr Rgba kBossRed{255, 0, 0, 255};
constexpr Rgba kGoGreen{76, 255, 0, 255};

// Shared by the colour, the glow and the wall, so the three parts of an exit line change together.
bool exitsOpen(int32_t state) { return state == 3 || state == 4; }

// The value is tested before the flag and wins over it. With nextRoomFlag and nextRoomValue as
// input, type 4 gives purple, types 5 and 6 give red and other types give green.
Rgba openColour(float nextValue, int32_t nextFlag)
{
    if (nextValue >= 0.99f)
        return kBreakPurple;
    return nextFlag == 1 ? kBossRed : kGoGreen;
}
} // namespace

Rgba exitColour(int32_t state, float nextValue, int32_t nextFlag)
{
    return exitsOpen(state) ? openColour(nextValue, nextFlag) : kLineOrange;
}

Kiv::Math::Vector3 exitGlow(int32_t state, float nextValue, int32_t nextFlag)
{
    const Rgba c = exitsOpen(state) ? openColour(nextValue, nextFlag) : kGlowOrange;
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
}

float exitWall(int32_t state) { return exitsOpen(state) ? 0.4f : 0.0f; }

// Kinds 1 and 5 draw the line only in the listed rooms, other kinds in every room. The kind 1 list
// here names rooms that have the line, while the one in exitLineDrawn names rooms that do not:
// room 11 of kind 1 has an entry line and no exit line.
bool entryLineDrawn(int32_t kind, int32_t roomId)
{
    if (kind == 1)
        return roomId == 11 || roomId == 12 || roomId == 14;
    if (kind == 5)
        return roomId == 9;
    return true;
}

bool exitLineDrawn(int32_t kind, int32_t roomId)
{
    if (kind == 1)
        return roomId != 6 && roomId != 8 && roomId != 11;
    if (kind == 5)
        return roomId == 6 || roomId == 9 || roomId == 12;
    return true;
}

int32_t nextRoomFlag(int32_t nextType) { return nextType == 6 || nextType == 5 ? 1 : 0; }
float nextRoomValue(int32_t nextType) { return nextType == 4 ? 1.0f : 0.0f; }

// With no current bounds set, everyone counts as inside. Otherwise the last bounds entered must
// match: 7 against 7 is inside, while 7 against 0, where nothing has been entered yet, is outside.
bool inCurrentRoom(uint32_t currentBounds, uint32_t lastBounds)
{
    return currentBounds == 0 || (lastBounds == currentBounds && lastBounds != 0);
}

// ------------------------------------------------------------ buff memory

namespace {

// Keys into the buff's own variable store. They must differ, because the two records have
// different layouts and are copied as raw bytes.
constexpr uint32_t kKeptPosition = hashFnv1a("RoomTransitions_KeptPosition");
constexpr uint32_t kKeptRoomState = hashFnv1a("RoomTransitions_KeptRoomState");

// Height is not kept; functions that return a kept position set y to 0. Both records are copied
// with memcpy, so they must stay trivially copyable.
struct KeptPosition {
    float mX;
    float mZ;
};
struct KeptState {
    int32_t mState;
    float mChangedAt;
};

// Leaves out untouched when there is no buff or no stored value, so callers fill it with their
// default first.
template <class T>
bool readKept(const G::CBuff* buff, uint32_t key, T& out)
{
    const void* stored = buff ? buff->mVariables.find(key, false) : nullptr;
    if (!stored)
        return false;
    std::memcpy(&out, stored, sizeof out);
    return true;
}

// Asks the store with the flag set to true, where the readers pass false, and does nothing without
// a buff or a slot.
template <class T>
void writeKept(G::CBuff* buff, uint32_t key, const T& value)
{
    if (void* stored = buff ? buff->mVariables.find(key, true) : nullptr)
        std::memcpy(stored, &value, sizeof value);
}

// The fallback covers a missing level and a missing variable. A variable that is present and holds
// 0 is returned as 0, not replaced.
uint32_t levelWord(uint32_t key, uint32_t fallback)
{
    G::CLevel* level = G::CLevel::findLive();
    const void* stored = level ? level->mVariables.find(key, false) : nullptr;
    if (!stored)
        return fallback;
    uint32_t value = 0;
    std::memcpy(&value, stored, sizeof value);
    return value;
}

// In this mode CArenaManager supplies the exit and entry locators in place of the level variables.
bool isHub() { return GameModeHelpers::isArenaKind(); }

// Keeps the locator's x and z when the level has it; answers the kept
// position.
Kiv::Math::Vector3 keepLocator(G::CBuff* buff, uint32_t locator, bool missingIsOrigin)
{
    KeptPosition kept{0.0f, 0.0f};
    readKept(buff, kKeptPosition, kept);
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    // Without a level or locator set, nothing is written and the earlier position is returned.
    // Otherwise a known locator replaces it, and an unknown one either stores the origin or keeps
    // the earlier position, as missingIsOrigin says.
    if (locators) {
        Kiv::Math::Vector3 position{0.0f, 0.0f, 0.0f};
        if (locators->getPosition(locator, position, false))
            kept = {position.x, position.z};
        else if (missingIsOrigin)
            kept = {0.0f, 0.0f};
        writeKept(buff, kKeptPosition, kept);
    }
    return {kept.mX, 0.0f, kept.mZ};
}

} // namespace

Kiv::Math::Vector3 exitPointForAbility(G::CBuff* buff, uint32_t locator)
{
    // The two overrides run in this order, so the arena's portal locator wins even when leaving a
    // break room. The caller's locator is used only when neither applies.
    if (LevelVariables::getInt(kScriptVar_Transitions_LeavingBreakRoom, 0) == 1)
        locator = levelWord(kScriptVar_Transitions_CurrentRoom_NamedExitStart1, kDefaultExitLocator);
    if (isHub()) {
        const CArenaManager* arena = findArenaManager();
        locator = arena ? arena->getPortalLocator() : 0;
    }
    // An unknown exit leaves the earlier kept position in force, where an unknown entry is stored
    // as the origin.
    return keepLocator(buff, locator, false);
}

Kiv::Math::Vector3 entryPointForTeleport(G::CBuff* buff, uint32_t locator)
{
    if (isHub()) {
        const CArenaManager* arena = findArenaManager();
        locator = arena ? arena->getEntryLocator() : 0;
    }
    // No entry named: answer with the position already kept, which is the origin if none was
    // stored, and write nothing.
    if (locator == 0) {
        KeptPosition kept{0.0f, 0.0f};
        readKept(buff, kKeptPosition, kept);
        return {kept.mX, 0.0f, kept.mZ};
    }
    return keepLocator(buff, locator, true);
}

// Returns false and leaves out unchanged when nothing was kept, so a caller can tell that apart
// from a kept origin.
bool keptPosition(const G::CBuff* buff, Kiv::Math::Vector3& out)
{
    KeptPosition kept{0.0f, 0.0f};
    if (!readKept(buff, kKeptPosition, kept))
        return false;
    out = {kept.mX, 0.0f, kept.mZ};
    return true;
}

// Writes only when the state differs, so the stored time stays that of the change. If the state
// becomes 4 at 12.0, later frames leave 12.0 in place and the fade can measure from it; writing on
// every frame would hold the fade at its start.
void trackRoomState(G::CBuff* buff, float now)
{
    const int32_t state = LevelVariables::getInt(kRogueVar_RoomState, -1);
    KeptState kept{-1, 0.0f};
    readKept(buff, kKeptRoomState, kept);
    if (state != kept.mState)
        writeKept(buff, kKeptRoomState, KeptState{state, now});
}

int32_t trackedRoomState(const G::CBuff* buff)
{
    KeptState kept{-1, 0.0f};
    readKept(buff, kKeptRoomState, kept);
    return kept.mState;
}

float trackedChangeTime(const G::CBuff* buff)
{
    KeptState kept{-1, 0.0f};
    readKept(buff, kKeptRoomState, kept);
    return kept.mChangedAt;
}

// Takes the highest stack count in the selection, not the sum: heroes with 1 and 3 stacks give 3
// times the per-level bonus. Actors without a buff set are skipped, and an empty selection gives
// 0.
G::ValueWord reliableAlliesValue(G::LevelLogicRunContext& context)
{
    constexpr uint32_t kReliableAllies = hashFnv1a("Buff_PermaUpgrade_Vonnel_008_ReliableAllies");
    uint32_t most = 0;
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        auto* actor = G::componentAs<G::CActor>(context.mSelection.actorAt(i));
        const G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
        if (set)
            most = std::max(most, set->getStacks(kReliableAllies));
    }
    return G::ValueWord::ofFloat(static_cast<float>(most) * ReliableAllies::perLevelBonus());
}

namespace {

// ------------------------------------------------------------ hero kinds

struct HeroKind {
    // A kind is recognised by this buff; the other fields are the keys of level variables that
    // hold locator hashes, not the hashes themselves.
    uint32_t mLifetimeBuff;
    uint32_t mHardExitEnd;
    uint32_t mExitEnd;
    uint32_t mNamedEntry;
};

// Exit and entry numbers are not the same within a row: exit 4 goes with entry 2, and exit 1 with
// entry 3. The first and fifth rows share their places, as do the fourth and sixth. The function
// tables below are generated in row order, so a new row extends them without further edits.
constexpr HeroKind kHeroKinds[] = {
    {hashFnv1a("Buff_Praxton_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4,
     kScriptVar_Transitions_CurrentRoom_NamedExitEnd4, kScriptVar_Transitions_CurrentRoom_NamedEntry2},
    {hashFnv1a("Buff_Zevrakin_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2,
     kScriptVar_Transitions_CurrentRoom_NamedExitEnd2, kScriptVar_Transitions_CurrentRoom_NamedEntry4},
    {hashFnv1a("Buff_Yuskavarin_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3,
     kScriptVar_Transitions_CurrentRoom_NamedExitEnd3, kScriptVar_Transitions_CurrentRoom_NamedEntry1},
    {hashFnv1a("Buff_Jexamunde_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1,
     kScriptVar_Transitions_CurrentRoom_NamedExitEnd1, kScriptVar_Transitions_CurrentRoom_NamedEntry3},
    {hashFnv1a("Buff_UlveyDorsk_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4,
     kScriptVar_Transitions_CurrentRoom_NamedExitEnd4, kScriptVar_Transitions_CurrentRoom_NamedEntry2},
    {hashFnv1a("Buff_Kettlejaw_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1,
     kScriptVar_Transitions_CurrentRoom_NamedExitEnd1, kScriptVar_Transitions_CurrentRoom_NamedEntry3},
};
constexpr size_t kKindCount = std::size(kHeroKinds);

G::CBuff* ownBuff(const G::BlockContextRef& context)
{
    G::EvalContext* eval = context.buff();
    return eval ? eval->getOwnerBuff() : nullptr;
}

// A position callback is a plain function pointer and cannot carry data, so the variable's key is
// a template argument and each key gets its own function.
template <uint32_t Variable>
void toExit(const G::BlockContextRef& context, G::CActor*, Kiv::Math::Vector3& position)
{
    position = exitPointForAbility(ownBuff(context), levelWord(Variable, kDefaultExitLocator));
}

// Only the starting locator is fixed. The break-room and arena overrides in exitPointForAbility
// still apply.
void toFixedExit(const G::BlockContextRef& context, G::CActor*, Kiv::Math::Vector3& position)
{
    position = exitPointForAbility(ownBuff(context), kFixedExitLocator);
}

// The fallback of 0 makes entryPointForTeleport answer with the kept position when the level does
// not name this entry.
template <uint32_t Variable>
void toEntry(const G::BlockContextRef& context, G::CActor*, Kiv::Math::Vector3& position)
{
    position = entryPointForTeleport(ownBuff(context), levelWord(Variable, 0));
}

using PositionFn = G::QueueAbilityBlockParams::PositionFn;

// Expands the row indices into one toExit instance per kind. The rows serve as template arguments,
// which is why kHeroKinds must be constexpr.
template <size_t... I>
constexpr std::array<PositionFn, kKindCount> hardExits(std::index_sequence<I...>)
{
    return {&toExit<kHeroKinds[I].mHardExitEnd>...};
}
template <size_t... I>
constexpr std::array<PositionFn, kKindCount> normalExits(std::index_sequence<I...>)
{
    return {&toExit<kHeroKinds[I].mExitEnd>...};
}
template <size_t... I>
constexpr std::array<PositionFn, kKindCount> namedEntries(std::index_sequence<I...>)
{
    return {&toEntry<kHeroKinds[I].mNamedEntry>...};
}
// Entry i of these three tables and of kKindTests stands for the same hero kind; perKind relies on
// that when it pairs them.
constexpr auto kHardExits = hardExits(std::make_index_sequence<kKindCount>{});
constexpr auto kNormalExits = normalExits(std::make_index_sequence<kKindCount>{});
constexpr auto kNamedEntries = namedEntries(std::make_index_sequence<kKindCount>{});

// ------------------------------------------------------------ buff steps

// Queued abilities are named by the FNV-1a hash of their name or key.
uint32_t abilityKey(const char* name) { return hashFnv1a(name); }

void queueToward(G::BuildingBlockList& list, const char* ability, PositionFn position)
{
    G::QueueAbilityBlockParams params;
    params.mAbility = abilityKey(ability);
    params.mpfnPosition = position;
    params.mFlags[0] = 1;
    params.mFlags[1] = 1;
    Steps::block(list, G::BB_QueueAbility::kHash, &params);
}

// A bearer that is missing or has no buff set is of no kind.
template <size_t Kind>
bool bearerIsKind(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const G::CBuffSet* set = bearer ? G::findChild<G::CBuffSet>(bearer) : nullptr;
    return set && set->findByTag(kHeroKinds[Kind].mLifetimeBuff, 0) != nullptr;
}

template <size_t... I>
constexpr std::array<FunctionCondition::BuffTest, kKindCount> kindTests(std::index_sequence<I...>)
{
    return {&bearerIsKind<I>...};
}
constexpr auto kKindTests = kindTests(std::make_index_sequence<kKindCount>{});

// Wraps a plain test function in a condition. Leaving out the last argument gives an empty else
// branch.
void buffIf(G::BuildingBlockList& list, FunctionCondition::BuffTest test, G::BuildingBlockList&& then,
            G::BuildingBlockList&& otherwise = {})
{
    Steps::ifBlock(list, FunctionCondition::create(test), then, otherwise);
}

// One "BB_If" per hero kind, each queuing the ability toward that kind's
// position.
void perKind(G::BuildingBlockList& list, const char* ability, const std::array<PositionFn, kKindCount>& positions)
{
    // The tests are separate and not an else chain, so a bearer with no lifetime buff from the
    // table queues nothing, and one with two would queue twice.
    for (size_t i = 0; i < kKindCount; ++i) {
        G::BuildingBlockList queue;
        queueToward(queue, ability, positions[i]);
        buffIf(list, kKindTests[i], std::move(queue));
    }
}

// An unset variable reads as 0, so it does not satisfy a test for 1.
template <uint32_t Key, int32_t Value>
bool levelIs(G::EvalContext&)
{
    return LevelVariables::getInt(Key, 0) == Value;
}
bool hubMode(G::EvalContext&) { return isHub(); }

bool bearerHasForceState(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const G::CBuffSet* set = bearer ? G::findChild<G::CBuffSet>(bearer) : nullptr;
    return set && set->findByTag(hashFnv1a("Buff_OnForceTransitionState"), 0) != nullptr;
}

bool roomCheck(G::EvalContext& context)
{
    // A drop-in bot has no body, so no bounds volume ever reports it inside
    // a room: it counts as in the current room rather than hold the
    // intermission for good.
    if (G::getWorldFlags(context.getBearer()) & TeamCensus::kBotFlag)
        return true;
    G::CBuff* buff = context.getOwnerBuff();
    const uint32_t current = levelWord(kScriptVar_Transitions_CurrentRoom_Bounds, 0);
    // The third integer holds the last bounds, written by the bounds event or by
    // keepCurrentBounds. Without a buff it counts as 0, which is outside unless no current bounds
    // are set.
    return inCurrentRoom(current, buff ? static_cast<uint32_t>(buff->getIntParam3()) : 0u);
}

// Stores the current room's bounds while the bearer counts as inside. When the current bounds
// later change from 5 to 7 the buff still holds 5, so the bearer counts as outside until the event
// reports 7.
void keepCurrentBounds(G::EvalContext& context)
{
    if (G::CBuff* buff = context.getOwnerBuff())
        buff->setIntParam3(static_cast<int32_t>(levelWord(kScriptVar_Transitions_CurrentRoom_Bounds, 0)));
}

constexpr uint32_t kBB_ApplyBuff = hashFnv1a("BB_ApplyBuff");
constexpr uint32_t kBB_Callback = hashFnv1a("BB_Callback");

// The single-player entry or each kind's named entry.
G::BuildingBlockList teleportChoice()
{
    // With one player the room's plain entry is used for any hero. With more, the kinds go to
    // their named entries, which keeps heroes of kinds with different entries apart.
    G::BuildingBlockList single;
    queueToward(single, "Hero_QuietTeleport", &toEntry<kScriptVar_Transitions_CurrentRoom_Entry>);
    G::BuildingBlockList several;
    perKind(several, "Hero_QuietTeleport", kNamedEntries);
    G::BuildingBlockList list;
    buffIf(list, &levelIs<RogueVar_CurrentPlayerCount, 1>, std::move(single), std::move(several));
    return list;
}

void buildQueueTransitionAbility(G::CBuff* buff)
{
    G::ApplyBuffParams hide = Steps::bearerApply(hashFnv1a("Buff_HideHeroIndicator"));
    Steps::block(Steps::operation(buff, G::WhileActiveTrigger()), kBB_ApplyBuff, &hide);

    // Built from the inside out: the innermost lists exist before the conditions that take them.
    // At run time the order is the reverse: the portal type is tested first and picks the fixed
    // exit, then animation type 1 picks the hard exits, and otherwise the normal exits are used.
    G::BuildingBlockList fixed;
    queueToward(fixed, "Vonnel_RoomTransition", &toFixedExit);
    G::BuildingBlockList hard;
    perKind(hard, "Vonnel_RoomTransition", kHardExits);
    G::BuildingBlockList normal;
    perKind(normal, "Vonnel_RoomTransition", kNormalExits);
    G::BuildingBlockList byAnim;
    buffIf(byAnim, &levelIs<kScriptVar_Transitions_AnimType, 1>, std::move(hard), std::move(normal));
    G::BuildingBlockList once;
    buffIf(once, &levelIs<kScriptVar_Transitions_PortalType, kFixedExitPortalType>, std::move(fixed),
           std::move(byAnim));
    // Runs on apply, so the ability is queued when the buff lands and not repeated while it lasts.
    if (G::BuffScript* start = Steps::operation(buff, G::OnApplyTrigger()))
        start->addBlocks(std::move(once));
}

void buildFailsafe(G::CBuff* buff)
{
    // The bounds event's values become the buff's (the last bounds entered).
    Steps::operation(buff, G::CustomEventTrigger::fromHash(RogueBuffEvent_OnRoomBoundsEntered));

    // In arena mode a forced move uses up its marker: the buff is cancelled along with queuing the
    // teleport, so the next period does not queue it again for the same marker.
    G::BuildingBlockList consumed;
    Steps::cancelBlock(consumed, hashFnv1a("Buff_OnForceTransitionState"));
    G::BuildingBlockList choice = teleportChoice();
    consumed.appendList(choice);
    G::BuildingBlockList forced;
    buffIf(forced, &bearerHasForceState, std::move(consumed));
    G::BuildingBlockList period;
    buffIf(period, &hubMode, std::move(forced));

    // Inside the room the bounds are refreshed and the wrong-room marker is cancelled. Cancelling
    // it is what lets the intermission's poll come up empty.
    G::BuildingBlockList inside;
    G::CallbackBlockParams keep{&keepCurrentBounds};
    Steps::block(inside, kBB_Callback, &keep);
    Steps::cancelBlock(inside, hashFnv1a("Buff_FailsafeTransition_WrongRoomMarker"));
    G::BuildingBlockList outside;
    G::ApplyBuffParams mark = Steps::bearerApply(hashFnv1a("Buff_FailsafeTransition_WrongRoomMarker"));
    // The marker goes on whether or not a move is forced. While the force flag is 1 the teleport
    // is queued as well, and this repeats each period until the bounds event reports the current
    // room.
    Steps::block(outside, kBB_ApplyBuff, &mark);
    buffIf(outside, &levelIs<kScriptVar_Transitions_CurrentRoom_ForceTransition, 1>, teleportChoice());
    buffIf(period, &roomCheck, std::move(inside), std::move(outside));

    // The arena check and the room check share this repeating trigger, and the forced move comes
    // first in the list.
    if (G::BuffScript* every = Steps::operation(buff, G::DelayedRepeatingTrigger(0, 0.1f, 1.0f)))
        every->addBlocks(std::move(period));
}

void compositeEvent(G::BuffScript* operation, const char* event)
{
    G::CompositeEventParams params;
    params.mpEvent = event;
    Steps::block(operation, G::BB_CompositeEvent::kHash, &params);
}

// Turns the level logic's fade events into composite events for the presentation. Applying the
// buff fires the hero-spawn fade-in, which has its own name, so the first appearance can be told
// apart from a room change.
void buildTransitionFade(G::CBuff* buff)
{
    compositeEvent(Steps::operation(buff, G::OnApplyTrigger()), "SOLVANE::EVENT_FADEIN_GAME_HERO_SPAWN");
    compositeEvent(Steps::operation(buff, G::CustomEventTrigger::fromHash(RogueBuffEvent_TransitionFadeIn)),
                   "SOLVANE::EVENT_FADEIN_GAME");
    compositeEvent(Steps::operation(buff, G::CustomEventTrigger::fromHash(RogueBuffEvent_TransitionFadeOut)),
                   "SOLVANE::EVENT_FADEOUT_GAME");
}

void trackOnUpdate(G::EvalContext& context) { trackRoomState(context.getOwnerBuff(), G::getWorldTime()); }

// A buff that shows the room state needs this step, since trackedRoomState and trackedChangeTime
// only read what it has stored.
void appendTracking(G::CBuff* buff)
{
    G::CallbackBlockParams track{&trackOnUpdate};
    Steps::block(Steps::operation(buff, G::EveryFrameTrigger()), kBB_Callback, &track);
}

// Until the first tracked change the state is -1, for which fadeAmount gives 0, so nothing is dark
// at the start.
G::ValueWord fadeWord(G::EvalContext& context)
{
    const G::CBuff* buff = context.getOwnerBuff();
    return G::ValueWord::ofFloat(fadeAmount(trackedRoomState(buff), trackedChangeTime(buff), G::getWorldTime()));
}

void buildFadeToBlack(G::CBuff* buff)
{
    // Starts from -1 so that the first tracked frame sees a change and stores its own time. If the
    // room is already in state 4, the fade then runs in full from that frame.
    writeKept(buff, kKeptRoomState, KeptState{-1, 0.0f});
    G::PfxParams black;
    black.setPath("build://Effects/Prototyping/BBQ/BBQ.pfx");
    black.setRadius(40.0f);
    G::TypedValue32 amount;
    amount.setCallback(&fadeWord);
    black.setAlpha(amount);
    black.setKillAtEnd(true);
    black.setExtraFlag();
    black.setSortValue(15);
    G::BuildingBlockList effect;
    Steps::pfx(effect, black);
    Steps::perFrame(buff, effect);
    appendTracking(buff);
    const int32_t bearer = 0;
    Steps::block(Steps::operation(buff, G::OnEndTrigger()), G::BB_DestroyActor::kHash, &bearer);
}

int32_t modeKindNow() { return static_cast<int32_t>(GameModeHelpers::currentKind()); }
// With no room id set this is -1, which the room lists do not contain: kind 1 then draws its exit
// line but not its entry line, and kind 5 draws neither.
int32_t roomIdNow() { return LevelVariables::getInt(kRogueVar_RoomId, -1); }

constexpr const char* kLinePath = "build://Effects/Common/Indicators/Room_Edge_BoundaryLine/Room_Edge_BoundaryLine.pfx";

void buildBoundaryEntry(G::CBuff* buff)
{
    const int32_t kind = modeKindNow();
    // Decided while the buff is being built. The early return leaves the buff without operations,
    // so it can still be applied but shows nothing.
    if (!entryLineDrawn(kind, roomIdNow()))
        return;
    G::PfxParams line;
    line.setPath(kLinePath).setAttachOrigin();
    line.mColor[0] = kLineOrange.r;
    line.mColor[1] = kLineOrange.g;
    line.mColor[2] = kLineOrange.b;
    line.mColor[3] = kLineOrange.a;
    line.setRadius(kind == 1 ? 20.0f : 50.0f);
    line.setAlpha(0.55f);
    // Packs the glow with red in the low byte: 255, 76 and 0 become 255 + 76 * 256 = 19711, or
    // 0x4CFF. The alpha is left out.
    line.setColorParameter("ColorGlow", uint32_t(kGlowOrange.r) | uint32_t(kGlowOrange.g) << 8 |
                                            uint32_t(kGlowOrange.b) << 16);
    line.setFloatParameter("AlphaWall", 0.0f);
    G::BuildingBlockList effect;
    Steps::pfx(effect, line);
    if (G::BuffScript* active = Steps::operation(buff, G::WhileActiveTrigger()))
        active->addBlocks(std::move(effect));
}

// The effect passes its context as an untyped pointer, which has to be an EvalContext. Without one
// the state is -1 and the exit looks closed.
int32_t lineState(void* context)
{
    auto* eval = static_cast<G::EvalContext*>(context);
    return trackedRoomState(eval ? eval->getOwnerBuff() : nullptr);
}

void exitColourOf(void* context, uint8_t* rgba)
{
    auto* eval = static_cast<G::EvalContext*>(context);
    const G::CBuff* buff = eval ? eval->getOwnerBuff() : nullptr;
    // The next room's value and flag come from the buff's first float and first integer, where
    // applyLine put them.
    const Rgba c = exitColour(lineState(context), buff ? buff->getFloatParam1() : 0.0f, buff ? buff->getIntParam1() : 0);
    rgba[0] = c.r;
    rgba[1] = c.g;
    rgba[2] = c.b;
    rgba[3] = c.a;
}

void exitGlowOf(void* context, const char** name, uint32_t* count, const float** values)
{
    // The caller gets a pointer into this array after the function has returned, so it cannot be
    // an ordinary local. One array per thread keeps threads apart, but the next call on the same
    // thread overwrites it.
    thread_local float glow[3];
    auto* eval = static_cast<G::EvalContext*>(context);
    const G::CBuff* buff = eval ? eval->getOwnerBuff() : nullptr;
    const Kiv::Math::Vector3 c =
        exitGlow(lineState(context), buff ? buff->getFloatParam1() : 0.0f, buff ? buff->getIntParam1() : 0);
    glow[0] = c.x;
    glow[1] = c.y;
    glow[2] = c.z;
    *name = "ColorGlow";
    *count = 3;
    *values = glow;
}

G::ValueWord exitWallWord(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(exitWall(trackedRoomState(context.getOwnerBuff())));
}

void buildBoundaryExit(G::CBuff* buff)
{
    const int32_t kind = modeKindNow();
    if (!exitLineDrawn(kind, roomIdNow()))
        return;
    // Without tracking the state would stay at -1 and the line would remain orange after the exit
    // opens.
    appendTracking(buff);
    G::PfxParams line;
    line.setPath(kLinePath).setAttachOrigin();
    // Colour, glow and wall are callbacks, not fixed values as on the entry line, because the exit
    // opens while the line is already showing.
    line.mpColorCallback = &exitColourOf;
    line.mpParameterCallback = &exitGlowOf;
    line.setRadius(kind == 1 || kind == 4 ? 8.0f : 50.0f);
    line.setAlpha(0.65f);
    G::TypedValue32 wall;
    wall.setCallback(&exitWallWord);
    line.setFloatParameter("AlphaWall", wall);
    line.setExtraFlag();
    G::BuildingBlockList effect;
    Steps::pfx(effect, line);
    if (G::BuffScript* active = Steps::operation(buff, G::WhileActiveTrigger()))
        active->addBlocks(std::move(effect));
}

// ------------------------------------------------------------ level logic

G::LevelLogicBlock* create(uint32_t hash, const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hash, name, params);
}

G::LevelLogicBlock* postedBuffEvent(uint32_t event)
{
    G::CustomBuffEventParams params;
    params.mEvent = event;
    params.mTarget = 1; // posted
    return create(G::LB_CustomBuffEvent::kHash, "LB_CustomBuffEvent", &params);
}

G::LevelLogicBlock* countTransition()
{
    IdSourceEntry params;
    params.make(kStatRoomTransitions, 1, G::makeIntValue(0)).setSecondSource(G::makeIntValue(1));
    return create(hashFnv1a("LB_IncPlayerStat"), "LB_IncPlayerStat", &params);
}

G::ValueWord reliableAlliesOfRun(G::LevelLogicRunContext* first, G::LevelLogicRunContext* second)
{
    // Uses the first context when there is one and the second otherwise. With neither, the bonus
    // is 0.
    G::LevelLogicRunContext* run = first ? first : second;
    return run ? reliableAlliesValue(*run) : G::ValueWord::ofFloat(0.0f);
}

// The value callback reads the selection, so this step belongs between selecting the heroes and
// clearing the selection.
G::LevelLogicBlock* setReliableAllies()
{
    G::TypedValue32 value;
    G::setLevelLogicCallback(value, G::kValueCallbackContext, G::LevelLogicValueFn<G::ValueWord>(&reliableAlliesOfRun));
    G::ModifyVariableParams params(kRogueVar_ReliableAlliesTransitionValue);
    params.targetLevel().set(value);
    return create(hashFnv1a("LB_ModifyFloat"), "LB_ModifyFloat", &params);
}

G::LevelLogicBlock* queueOnSelection(const char* ability)
{
    G::QueueAbilityBlockParams params;
    params.mAbility = abilityKey(ability);
    return create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &params);
}

G::LevelLogicBlock* cancel(const char* buff)
{
    G::CancelBuffParams params;
    params.mBuff = hashFnv1a(buff);
    params.mMode = 1;
    return create(hashFnv1a("LB_CancelBuff"), "LB_CancelBuff", &params);
}

G::LevelLogicBlock* applyToSelection(const char* buff, float duration = -1.0f)
{
    G::ApplyBuffParams params(buff);
    params.mDuration = G::makeFloatValue(duration);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    params.mTarget = G::kLevelTargetSelection;
    return create(hashFnv1a("LB_ApplyBuff"), "LB_ApplyBuff", &params);
}

G::ValueWord nextFlagWord() { return G::ValueWord::ofInt(nextRoomFlag(RoomQueries::nextRoomType())); }
G::ValueWord nextValueWord() { return G::ValueWord::ofFloat(nextRoomValue(RoomQueries::nextRoomType())); }

// Used for both lines, but only the exit line's builder reads the two parameters. They travel as
// callbacks, which ask for the next room's type when evaluated, not when the logic is built.
G::LevelLogicBlock* applyLine(const char* buff)
{
    G::ApplyBuffParams params(buff);
    params.mDuration = G::makeFloatValue(-1.0f);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    params.mFloatParam1.setCallback(&nextValueWord);
    params.mIntParam1.setCallback(&nextFlagWord);
    params.mTarget = G::kLevelTargetSelection;
    return create(hashFnv1a("LB_ApplyBuff"), "LB_ApplyBuff", &params);
}

G::LevelLogicBlock* track(uint32_t group)
{
    G::ActorNameFilter params(group, 0);
    return create(hashFnv1a("LB_TrackSelectedActors"), "LB_TrackSelectedActors", &params);
}

G::LevelLogicBlock* selectTracked(uint32_t group)
{
    G::ActorNameFilter params(group, 1);
    // Crates may have been broken by the time the room is cleared, so dead actors are selected for
    // removal too.
    params.mbIncludeDead = 1;
    return create(hashFnv1a("LB_SelectTrackedActors"), "LB_SelectTrackedActors", &params);
}

G::LevelLogicBlock* destroySelected()
{
    const int32_t mode = 1;
    return create(hashFnv1a("LB_DestroyActor"), "LB_DestroyActor", &mode);
}

// The locator function is a template argument, because the value callback is a plain function
// pointer. A turn of 0 leaves the facing angle unset instead of writing a zero; the entry line
// passes 180 to face the other way from the exit line.
template <uint32_t (*Hash)()>
G::LevelLogicBlock* spawnAt(uint32_t archetype, const char* actor, int32_t team, float turn)
{
    G::LevelSpawnActorParams params;
    params.setActor(archetype, actor);
    params.setTeam(G::makeIntValue(team));
    G::TypedValue32 locator;
    locator.setCallback(&RoomNames::asValueWord<Hash>);
    params.spawnAtLocator(locator);
    if (turn != 0.0f)
        params.setFacingAngle(G::makeFloatValue(turn));
    params.addToActorSet();
    return create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &params);
}

G::LevelLogicBlock* raiseOn(uint32_t event) { return raise(event, true); }

// These wrap room questions as the words that callbackIsSet tests, 1 for yes and 0 for no.
G::ValueWord isEntryRoom() { return G::ValueWord::ofInt(RoomQueries::currentEntry().mRoomType == 2 ? 1 : 0); }
G::ValueWord isBreakRoom() { return G::ValueWord::ofInt(RoomQueries::currentEntry().mRoomType == 4 ? 1 : 0); }
G::ValueWord isBossRoom() { return G::ValueWord::ofInt(RoomQueries::isBossRoom() ? 1 : 0); }
G::ValueWord isHubWord() { return G::ValueWord::ofInt(isHub() ? 1 : 0); }

void buildOut(G::CLevelLogic* logic)
{
    auto* out = G::createCallback<G::LevelLogicCallback_Custom>(logic, RoomEvents::RogueEvent_OnRoomTransitionOutStart);
    if (!out)
        return;
    // The heroes are selected only for the count. The force flag is cleared before the next room's
    // setup is instantiated: with it still at 1, the failsafe would teleport bearers as soon as
    // they counted as outside the current bounds.
    StepList steps;
    steps << selectFiltered(&ActorQueryPresets::allHeroes) << countTransition() << clearSelection()
          << setLevelInt(kScriptVar_Transitions_CurrentRoom_ForceTransition, 0) << delay(0.5f)
          << instantiate("Rogue_SetValidRoomVars") << raiseOn(RoomEvents::RogueEvent_OnRoomTransitionOutDone);
    G::BuildingBlockList list = steps.take();
    out->mBlocks.appendList(list);
}

void buildOutComplete(G::CLevelLogic* logic)
{
    auto* complete =
        G::createCallback<G::LevelLogicCallback_Custom>(logic, RoomEvents::RogueEvent_OnRoomTransitionOutComplete);
    if (!complete)
        return;
    StepList steps;
    // The fade-out is posted first, and the intermission, which forces the teleports, starts only
    // after a further full fade time, so the move happens behind the dark screen. The bonus and
    // the end ability both need the second selection of heroes, so they stand before it is
    // cleared.
    steps << selectFiltered(&ActorQueryPresets::allHeroes) << postedBuffEvent(RogueBuffEvent_TransitionFadeOut)
          << clearSelection() << silentTrace("DebugCheck: OnRoomTransitionOutComplete - FADE OUT") << delay(0.2f)
          << raiseOn(NarrativeControl::RogueEvent_OnNarrativePause) << selectFiltered(&ActorQueryPresets::allHeroes)
          << setReliableAllies() << queueOnSelection("Vonnel_RoomTransition_End")
          << cancel("Buff_QueueRoomTransitionAbilityAnimationMarker") << clearSelection() << delay(kFadeSeconds)
          << create(LB_EmptyNarrativeQueue::kHash, "LB_EmptyNarrativeQueue", nullptr)
          << instantiate("RogueTransitions_RoomIntermission");
    G::BuildingBlockList list = steps.take();
    complete->mBlocks.appendList(list);
}

void buildInStart(G::CLevelLogic* logic)
{
    auto* in = G::createCallback<G::LevelLogicCallback_Custom>(logic, RoomEvents::RogueEvent_OnRoomTransitionInStart);
    if (!in)
        return;
    StepList clearRoom;
    // Empties the group that the new crates and lines join further on, so it must run before they
    // are spawned or it would destroy them too.
    clearRoom << selectTracked(kGroupRoomActors) << destroySelected() << clearSelection();
    StepList lines;
    lines << spawnAt<&RoomNames::currentRoomBoundaryEntryHash>(kLineArchetype, kBoundaryActor, 1, 180.0f) << track(kGroupRoomActors)
          << applyLine("Buff_BoundaryLine_Entry") << clearSelection()
          << spawnAt<&RoomNames::currentRoomBoundaryExitHash>(kLineArchetype, kBoundaryActor, 1, 0.0f) << track(kGroupRoomActors)
          << applyLine("Buff_BoundaryLine_Exit") << clearSelection();
    StepList notBreak;
    // Nested in the else branch of the boss-room test, so boundary lines appear only in rooms that
    // are neither boss nor break rooms. Crates are spawned outside both tests.
    notBreak << ifThenElse(callbackIsSet(&isBreakRoom), G::BuildingBlockList{}, lines.take());

    StepList steps;
    // The old room goes first, except on arriving in an entry room, then the new one is filled and
    // only then does the picture fade back in. Movement and abilities are given back 0.1 seconds
    // after the fade time, so heroes cannot act in the dark. The plaque stays hidden until 0.3
    // seconds after it, which is 0.2 seconds longer than the controls are held.
    steps << silentTrace("DebugCheck: OnRoomTransitionInStart")
          << ifThenElse(callbackIsSet(&isEntryRoom), G::BuildingBlockList{}, clearRoom.take())
          << selectTracked(kGroupLeftoverActors) << buffEvent(hashFnv1a("TriggerPortalEvents")) << destroySelected()
          << clearSelection() << behaviorList(CameraIntro::bossRoomIntroBlocks())
          << silentTrace("DebugCheck: OnRoomTransitionInStart - POST CAMERA CHECK FOR ZORVA")
          << spawnAt<&RoomNames::currentRoomSmallCrateHash>(kCrateArchetype, kSmallCrateActor, 4, 0.0f)
          << track(kGroupRoomActors) << clearSelection()
          << spawnAt<&RoomNames::currentRoomLargeCrateHash>(kCrateArchetype, kLargeCrateActor, 4, 0.0f)
          << track(kGroupRoomActors) << clearSelection()
          << ifThenElse(callbackIsSet(&isBossRoom), G::BuildingBlockList{}, notBreak.take())
          << selectFiltered(&ActorQueryPresets::allHeroes) << cancel("Buff_QueueRoomTransitionAbility")
          << cancel("Buff_Rogue_Portal_Logic_ReadyToMove_Marker") << cancel("Buff_HidePlaque")
          << raiseOn(NarrativeControl::RogueEvent_OnNarrativeResume) << postedBuffEvent(RogueBuffEvent_TransitionFadeIn)
          << silentTrace("DebugCheck: OnRoomTransitionInStart - FADE BACK IN")
          << applyToSelection("Buff_HidePlaque_Duration", kFadeSeconds + 0.3f) << clearSelection()
          << delay(kFadeSeconds + 0.1f) << selectFiltered(&ActorQueryPresets::allHeroes)
          << cancel("Buff_PlayerFacing_DisableDash") << cancel("Buff_PlayerFacing_DisableSpecial")
          << cancel("Buff_PlayerFacing_DisableTool") << cancel("Buff_PlayerFacing_DisablePrimary")
          << cancel("Buff_LockMovement") << clearSelection() << raiseOn(RoomEvents::RogueEvent_OnRoomTransitionInDone);
    G::BuildingBlockList list = steps.take();
    in->mBlocks.appendList(list);
}

void buildTransitions(G::CLevelLogic* logic)
{
    buildOut(logic);
    buildOutComplete(logic);
    buildInStart(logic);
}

void buildIntermission(G::CLevelLogic* logic)
{
    // All three callbacks are needed: one forces the move, one watches for its end and one closes.
    // If one is missing, none of them receives any steps.
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    auto* poll = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(0.1f), 0u, 0u, false);
    auto* end = G::createCallback<G::LevelLogicCallback_Custom>(logic, RoomIntermission_End);
    if (!start || !poll || !end)
        return;
    StepList forcing;
    // Only arena mode needs this extra buff, whose marker the failsafe uses up for a teleport
    // there. The force flag set in the opening steps works in every mode.
    forcing << silentTrace("Forcing move") << applyToSelection("Buff_OnForceTransitionState");
    StepList hub;
    hub << selectFiltered(&ActorQueryPresets::allHeroes) << ifThen(selectionAbove(0), forcing.take());
    StepList opening;
    opening << silentTrace("DebugCheck: RoomIntermission - Enter")
            << setLevelInt(kScriptVar_Transitions_CurrentRoom_ForceTransition, 1)
            << ifThen(callbackIsSet(&isHubWord), hub.take());
    G::BuildingBlockList openingList = opening.take();
    start->mBlocks.appendList(openingList);

    StepList looping;
    looping << silentTrace("DebugCheck: RoomIntermission - Looping");
    StepList ended;
    ended << raise(RoomIntermission_End, false);
    StepList polling;
    // Selects whoever still bears the wrong-room marker. While someone does, the poll only traces;
    // once the failsafe has cancelled the last marker the selection is empty and the end event is
    // raised.
    polling << selectFiltered(&RoomTransitions::wrongRoomActors)
            << ifThenElse(selectionAbove(0), looping.take(), ended.take());
    G::BuildingBlockList pollList = polling.take();
    poll->mBlocks.appendList(pollList);

    StepList closing;
    // The arrival logic is instantiated before this one destroys itself, as steps placed after
    // destroyThis could not be relied on to run. Destroying the instance also ends its polling.
    closing << silentTrace("DebugCheck: RoomIntermission - End") << instantiate("OnTransitionIn") << destroyThis();
    G::BuildingBlockList closingList = closing.take();
    end->mBlocks.appendList(closingList);
}

// The marker buffs have no builder, because only their presence matters: other steps look for them
// by name or cancel them.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_QueueRoomTransitionAbility", &buffThunk<&buildQueueTransitionAbility>, nullptr},
    {"Buff_QueueRoomTransitionAbilityAnimationMarker", &markerBuffThunk, nullptr},
    {"Buff_FailsafeTransition_Controller", &buffThunk<&buildFailsafe>, nullptr},
    {"Buff_FailsafeTransition_WrongRoomMarker", &markerBuffThunk, nullptr},
    {"Buff_OnForceTransitionState", &markerBuffThunk, nullptr},
    {"Buff_Transition_Fade", &buffThunk<&buildTransitionFade>, nullptr},
    {"Buff_FadeToBlack_Controller", &buffThunk<&buildFadeToBlack>, nullptr},
    {"Buff_BoundaryLine_Entry", &buffThunk<&buildBoundaryEntry>, nullptr},
    {"Buff_BoundaryLine_Exit", &buffThunk<&buildBoundaryExit>, nullptr},
};

std::array<G::DefinitionListNode, 2> gLogics{{
    {"RogueTransitions", &levelLogicThunk<&buildTransitions>, nullptr},
    {"RogueTransitions_RoomIntermission", &levelLogicThunk<&buildIntermission>, nullptr},
}};

struct Linker {
    Linker()
    {
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
    }
};
// Defined after both tables so that they are initialised before they are linked.
const Linker gLinker;

} // namespace

// Only the marker decides who holds up the intermission. The poll in buildIntermission uses this
// filter, so narrowing it would let the room start while a marked actor is still outside.
void wrongRoomActors(G::BlockContextRef, G::ActorQuery& query)
{
    query.addRequiredBuff(hashFnv1a("Buff_FailsafeTransition_WrongRoomMarker"), false);
    query.includeStateFlag11();
    query.includeStateFlag14();
}

std::span<const char* const> spawnedActors()
{
    static constexpr const char* kNames[] = {kBoundaryActor, kSmallCrateActor, kLargeCrateActor};
    return kNames;
}

// Puts an actor made elsewhere into the group that buildInStart destroys on the next arrival, so
// it leaves with the room. A null actor or a group that does not exist yet is ignored.
void joinRoomActors(Kiv::Gameplay::CActor* actor, float, float, float, float, float, float)
{
    if (Kiv::Gameplay::CActorSet* set = actor ? Kiv::Gameplay::findTrackedSet(kGroupRoomActors) : nullptr)
        set->add(actor);
}

} // namespace Kiv::Solvane::RoomTransitions
