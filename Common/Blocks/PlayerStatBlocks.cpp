/*
 * Changes player statistics, info fields and tag counters for buffs and level logic by walking a
 * set of actors and making one change for each. Buff blocks get the set from collectTargets,
 * except the tag block, which takes the bearer alone; level-logic blocks use the run's selection.
 * Both families end in the same helpers, so an edit to a helper reaches both. Statistics and info
 * fields go through player-info actions, while tags change directly on the actor's tag manager.
 * Each execute returns 1, whether or not a target was found.
 */
#include "Common/Blocks/PlayerStatBlocks.h"

#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

using Kiv::Gameplay::ActorSelection;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::LevelLogicRunContext;

namespace {

// The statistics credited to the local player where this process decides.
constexpr uint32_t kDarkCoinsStat = 2;
constexpr uint32_t kLightCoinsStat = 4;

// The result may be null, so both loops below test it and skip that entry.
CActor* liveActor(ActorSelection& selection, uint32_t index)
{
    return Kiv::Gameplay::componentAs<CActor>(selection.actorAt(index));
}

// Calls visit for every live actor of the buff's targets of the kind.
template <class Visit>
void forEachBuffTarget(EvalContext& context, uint8_t kind, Visit&& visit)
{
    // Must stay in scope for the whole loop, since the returned pointer may refer to it.
    ActorSelection scratch;
    ActorSelection* targets = context.collectTargets(kind, scratch);
    if (!targets)
        return;
    for (uint32_t i = 0; i < targets->count(); ++i)
        if (CActor* actor = liveActor(*targets, i))
            visit(actor);
}

template <class Visit>
void forEachSelected(ActorSelection& selection, Visit&& visit)
{
    for (uint32_t i = 0; i < selection.count(); ++i)
        if (CActor* actor = liveActor(selection, i))
            visit(actor);
}

// Both context forms: evaluate the key as unsigned, the value as float, the
// amount as signed, with the player as subject.
uint32_t keyOf(const IdSourceEntry& entry, EvalContext& context, CActor* subject)
{
    return entry.mKey.evaluateUInt32(context, subject);
}
uint32_t keyOf(const IdSourceEntry& entry, LevelLogicRunContext& context, CActor* subject)
{
    // The level evaluator yields a signed value, so a key of -1 becomes 4294967295 here.
    return static_cast<uint32_t>(entry.mKey.evaluateIntInLevel(context, subject));
}
float floatOf(const Kiv::Gameplay::TypedValue32& value, EvalContext& context, CActor* subject)
{
    return value.evaluateFloat(context, subject);
}
float floatOf(const Kiv::Gameplay::TypedValue32& value, LevelLogicRunContext& context, CActor* subject)
{
    return value.evaluateFloatInLevel(context, subject);
}
int32_t intOf(const Kiv::Gameplay::TypedValue32& value, EvalContext& context, CActor* subject)
{
    return value.evaluateInt(context, subject);
}
int32_t intOf(const Kiv::Gameplay::TypedValue32& value, LevelLogicRunContext& context, CActor* subject)
{
    return value.evaluateIntInLevel(context, subject);
}

// The overloads above pick the evaluator by context type, which lets one body serve buffs and
// level logic. Setting takes its number from mValue as a float; adding takes it from mAmount as an
// integer.
template <class Context>
void applyStatIn(const IdSourceEntry& entry, Context& context, CActor* player)
{
    if (entry.mbSetMode) {
        // The set action takes the statistic set before the id, while the increment action below
        // takes the id first. Set mode returns before the coin redirect, so it writes to the given
        // player even for the two coin statistics.
        ActionSetPlayerStatField(ActorRef(player), static_cast<uint8_t>(entry.mStatSet), entry.mStatId,
                                 keyOf(entry, context, player), floatOf(entry.mValue, context, player))
            .execute(false);
        return;
    }
    // The redirect comes before the amount and key are evaluated, so both use the local player as
    // subject. It runs once per target: with three targets and an amount of 5, the slot 0 player
    // receives three increments of 5.
    if (SessionHelpers::isAuthority() && (entry.mStatId == kDarkCoinsStat || entry.mStatId == kLightCoinsStat))
        player = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    // Evaluated as a whole number and then widened to float, which is exact only up to 16777216 in
    // size.
    const float delta = static_cast<float>(intOf(entry.mAmount, context, player));
    ActionIncPlayerStatField(ActorRef(player), entry.mStatId, static_cast<uint8_t>(entry.mStatSet),
                             keyOf(entry, context, player), delta)
        .execute(false);
}

template <class Context>
void incPlayerValue(const PlayerValueParams& record, Context& context, CActor* player)
{
    // Evaluated anew for each player, so one block can add different amounts to different players.
    const float delta = static_cast<float>(intOf(record.mAmount, context, player));
    ActionIncPlayerInfoField(ActorRef(player), record.mField, record.mKey, delta).execute(false);
}

} // namespace

namespace PlayerStatBlocks {

void applyStat(const IdSourceEntry& entry, EvalContext& context, CActor* player)
{
    applyStatIn(entry, context, player);
}

void applyStat(const IdSourceEntry& entry, LevelLogicRunContext& context, CActor* player)
{
    applyStatIn(entry, context, player);
}

void setPlayerValueForAll(const SetPlayerValueParams& record, ActorSelection& targets)
{
    forEachSelected(targets, [&](CActor* player) {
        ActionSetPlayerInfoField(ActorRef(player), record.mField, static_cast<uint32_t>(record.mKey), record.mValue)
            .execute(false);
    });
}

void modifyTag(const SolvaneTagParams& record, CActor* actor)
{
    CSolvaneTagManager* tags = actor ? CSolvaneTagManager::findOn(actor) : nullptr;
    // The index is checked while still unsigned, before the cast to signed, so an index equal to
    // kTagCount or above never reaches the manager.
    if (!tags || record.mTagIndex >= CSolvaneTagManager::kTagCount)
        return;
    const auto tag = static_cast<int32_t>(record.mTagIndex);
    if (record.mOperation == 1)
        tags->raise(tag);
    else if (record.mOperation == 0)
        tags->lower(tag);
}

} // namespace PlayerStatBlocks

int32_t BB_IncPlayerStat::execute(EvalContext& context)
{
    // Whether this sets or adds depends on the entry's mbSetMode, not on which of the two class
    // names was used.
    forEachBuffTarget(context, mParams.mTargetKind,
                      [&](CActor* player) { PlayerStatBlocks::applyStat(mParams.mEntry, context, player); });
    return 1;
}

uint32_t LB_IncPlayerStat::execute(LevelLogicRunContext& context)
{
    forEachSelected(context.mSelection, [&](CActor* player) { PlayerStatBlocks::applyStat(mParams, context, player); });
    return 1;
}

int32_t BB_IncPlayerValue::execute(EvalContext& context)
{
    forEachBuffTarget(context, mParams.mTargetKind, [&](CActor* player) { incPlayerValue(mParams, context, player); });
    return 1;
}

uint32_t LB_IncPlayerValue::execute(LevelLogicRunContext& context)
{
    forEachSelected(context.mSelection, [&](CActor* player) { incPlayerValue(mParams, context, player); });
    return 1;
}

int32_t BB_SetPlayerValue::execute(EvalContext& context)
{
    ActorSelection scratch;
    if (ActorSelection* targets = context.collectTargets(mParams.mTargetKind, scratch))
        PlayerStatBlocks::setPlayerValueForAll(mParams, *targets);
    return 1;
}

uint32_t LB_SetPlayerValue::execute(LevelLogicRunContext& context)
{
    PlayerStatBlocks::setPlayerValueForAll(mParams, context.mSelection);
    return 1;
}

int32_t BB_ModifySolvaneTag::execute(EvalContext& context)
{
    PlayerStatBlocks::modifyTag(mParams, context.getBearer());
    return 1;
}

// Begin and execute each change the counter, so a raising block that gets both calls raises it
// twice.
void BB_ModifySolvaneTag::apply(EvalContext& context) { execute(context); }

uint32_t LB_ModifySolvaneTag::execute(LevelLogicRunContext& context)
{
    forEachSelected(context.mSelection, [&](CActor* actor) { PlayerStatBlocks::modifyTag(mParams, actor); });
    return 1;
}

} // namespace Kiv::Solvane
