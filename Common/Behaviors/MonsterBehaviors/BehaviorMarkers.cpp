// The behaviour markers' unit: 36 buffs in link order, six of them with
// operations of their own (the graceful despawn and its two triggers, the
// plaque controller, the untargetable marker and the dash marker), the rest
// empty markers carried and tested by name.
#include "Common/Behaviors/MonsterBehaviors/BehaviorMarkers.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/ComponentFlags.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>

namespace Kiv::Solvane::BehaviorMarkers {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Tells setVariable to look in the buff instance's own variables. It shares the value 2 with
// kCompareEqual but is a different setting, so the two must not be merged.
constexpr uint8_t kOwnVariables = 2;
constexpr uint8_t kCompareEqual = 2;

// A missing bearer, or one without a buff set, counts as not holding the buff, so callers need no
// null check of their own.
bool bearerHolds(G::CActor* bearer, uint32_t buff)
{
    const G::CBuffSet* set = bearer ? G::findBuffSet(bearer) : nullptr;
    return set && set->hasBuff(buff);
}

// "BB_ModifyInt" setting the instance's own "activated" variable.
void setActivated(G::BuildingBlockList& list, int32_t value)
{
    // This variable links the three parts of the graceful despawn: it is set to 0 on apply, set to
    // 1 when the activation event arrives, and compared with 0 by the retry timer.
    G::BuffModifyVariableParams modify(kActivatedVariable);
    modify.set(G::makeIntValue(value));
    Steps::block(list, hashFnv1a("BB_ModifyInt"), &modify);
}

// "BB_QueueAbility" of the despawn on the bearer: skipped while it runs or
// waits, the ability required in the bearer's set, priority 0.
void queueDespawn(G::BuildingBlockList& list, bool forced)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(kDespawnAbility);
    // This flag is what makes repeated retries harmless: a timer tick that comes while the despawn
    // already runs or waits adds no second one. Only the immediate start passes forced as true.
    queue.mFlags[0] = 1;
    queue.mFlags[1] = forced ? 1 : 0;
    queue.mFlags[2] = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::block(list, hashFnv1a("BB_QueueAbility"), &queue);
}

// Moves the blocks out of the list, so the caller must not use it again afterwards. A null
// operation leaves the list untouched and the buff without that reaction.
void addAll(G::BuffScript* operation, G::BuildingBlockList& list)
{
    if (operation)
        operation->addBlocks(std::move(list));
}

// Puts a plain function into a block list; the function gets the evaluation context and finds the
// bearer through it.
void callback(G::BuildingBlockList& list, void (*function)(G::EvalContext&))
{
    G::CallbackBlockParams record{function};
    Steps::block(list, hashFnv1a("BB_Callback"), &record);
}

// The despawn applied to the bearer with the two integer parameters
// (unlimited, one stack added).
void applyDespawn(G::BuildingBlockList& list, int32_t immediate, int32_t unconditional)
{
    G::ApplyBuffParams apply = Steps::bearerApply(hashFnv1a(kGracefulDespawn));
    // The first parameter is written only when it is not zero, so a delayed despawn leaves it at
    // its default, while the second is written every time.
    if (immediate)
        apply.mIntParam1 = G::makeIntValue(immediate);
    apply.mIntParam2 = G::makeIntValue(unconditional);
    Steps::block(list, G::BB_ApplyBuff::kHash, &apply);
}

// The bearer's buff of the name, cancelled by its world id when it has
// one (else by name), replicated.
void cancelReplicated(G::CActor* bearer, uint32_t buff)
{
    const G::CBuffSet* set = G::findBuffSet(bearer);
    uint64_t id = 0;
    // The order of the tests matters: hasBuff fills in the id, and only then is it checked. No
    // buff set, no such buff or an id of 0 all lead to the cancel by name. The caller has checked
    // the bearer for null.
    if (set && set->hasBuff(buff, &id) && id)
        G::ActionCancelBuff(G::ActorReference(bearer), id).execute(false);
    else
        G::ActionCancelBuff(G::ActorReference(bearer), buff).execute(false);
}

using G::BuffDefinitionRecord;

// The size is part of the type. Adding a record without raising 36 does not compile, while raising
// it without a record leaves a zeroed entry at the end. The order is the link order, and the array
// is not const because linkDefinitions takes a mutable span.
std::array<BuffDefinitionRecord, 36> gBuffs{{
    {"Buff_GracefulDespawn_AfterDuration", &buffThunk<&buildDespawnAfterDuration>, nullptr},
    {"Buff_SpawnedActor_Standard", &buffThunk<&buildSpawnedActorStandard>, nullptr},
    {"Buff_PlaqueController_StandardEnemy", &buffThunk<&buildPlaqueController>, nullptr},
    {kGracefulDespawnMarker, &markerBuffThunk, nullptr},
    {"Buff_Marker_DoNotTarget", &buffThunk<&buildDoNotTarget>, nullptr},
    {kGracefulDespawn, &buffThunk<&buildGracefulDespawn>, nullptr},
    {"Buff_DontDash_Marker", &buffThunk<&buildDontDash>, nullptr},
    {"Buff_NarrativeMarker_CommonEnemy", &markerBuffThunk, nullptr},
    {"Buff_NarrativeMarker_VeteranEnemy", &markerBuffThunk, nullptr},
    {"Buff_NarrativeMarker_ChampionEnemy", &markerBuffThunk, nullptr},
    {"Buff_Burrowed", &markerBuffThunk, nullptr},
    {"Buff_Player_RecentlySpawned", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_Ultimate", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_DashTargeted", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_DashLocation", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_AttackMelee", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_AttackRanged", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_SpecialMelee", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_SpecialRanged", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_Defense", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_AllyGroup", &markerBuffThunk, nullptr},
    {"Buff_NPC_Disable_AllyTargeted", &markerBuffThunk, nullptr},
    {"Buff_NPC_Combat", &markerBuffThunk, nullptr},
    {"Buff_NPC_Support", &markerBuffThunk, nullptr},
    {"Buff_Behavior_WideAggro", &markerBuffThunk, nullptr},
    {"Buff_BehaviorMarker_HuntAsFallback", &markerBuffThunk, nullptr},
    {"Buff_BehaviorMarker_LocalizedEnemy", &markerBuffThunk, nullptr},
    {"Buff_BehaviorMarker_PerimeterSpawn", &markerBuffThunk, nullptr},
    {"Buff_BehaviorMarker_PrioritizeMainObjective", &markerBuffThunk, nullptr},
    {"Buff_BehaviorMarker_Defender_Patroller", &markerBuffThunk, nullptr},
    {"Buff_BehaviorMarker_Defender", &markerBuffThunk, nullptr},
    {"Buff_BehaviorMarker_Flee_Force", &markerBuffThunk, nullptr},
    {"Buff_FleeFromLocation", &markerBuffThunk, nullptr},
    {"Buff_BehaviorMarker_Flee_Force_And_Despawn", &markerBuffThunk, nullptr},
    {"Buff_BehaviorMarker_Fallback", &markerBuffThunk, nullptr},
    {"Buff_MainObjectiveLocation", &markerBuffThunk, nullptr},
}};

struct Linker {
    Linker()
    {
        // The game statics are initialized before linking, so they are ready when the definitions
        // are handed over.
        GameStatics::initialize();
        linkDefinitions(std::span<BuffDefinitionRecord>(gBuffs));
    }
};
// Its constructor does the linking during static initialization. It has to stand after gBuffs:
// within one source file such objects are initialized in the order of their definitions.
const Linker gLinker;

} // namespace

// An immediate despawn ignores the draw and waits just the base delay. Otherwise the draw adds a
// spread, so that bearers given the buff at the same moment do not all retry together.
float retryDelay(bool immediate, int32_t draw)
{
    if (immediate)
        return kRetryDelayBase;
    return kRetryDelayBase + static_cast<float>(draw) * kRetryDelaySpread;
}

void clearBearerTargetable(G::EvalContext& context) { setComponentFlags(context.getBearer(), kTargetableFlag, false); }

void setBearerTargetable(G::EvalContext& context) { setComponentFlags(context.getBearer(), kTargetableFlag, true); }

void cancelHiddenPlaquesIfSimulated(G::EvalContext& context)
{
    // Does nothing where the context does not simulate. Elsewhere it cancels both hiding buffs,
    // each through the replicated path.
    if (!context.simulates())
        return;
    G::CActor* bearer = context.getBearer();
    if (!bearer)
        return;
    cancelReplicated(bearer, hashFnv1a("Buff_HidePlaque"));
    cancelReplicated(bearer, hashFnv1a("Buff_HidePlaque_Internal"));
}

// Builds nothing, and so leaves an inert buff, unless the second variable is 1 or the bearer holds
// the despawn marker. Otherwise there are three operations: a start on apply, a note that the
// ability began, and a timer that queues it again until that note arrives.
void buildGracefulDespawn(G::CBuff* buff)
{
    if (!buff)
        return;
    const bool immediate = buff->getVarA() == 1;
    if (buff->getVarB() != 1 && !bearerHolds(buff->getBearer(), hashFnv1a(kGracefulDespawnMarker)))
        return;
    // An immediate despawn passes 0 and takes no random number, since retryDelay would not use it.
    const float delay = retryDelay(immediate, immediate ? 0 : Kiv::Base::drawRandom());

    // On apply: not yet activated; an immediate despawn is forced at once.
    G::BuildingBlockList start;
    // The variable is reset before the immediate despawn is queued; in the other order the reset
    // could follow the start it is meant to precede.
    setActivated(start, 0);
    G::BuildingBlockList now;
    queueDespawn(now, true);
    G::BuildingBlockList nothing;
    // The flag was fixed when the buff was built. If it is false nothing is queued on apply, and
    // the first attempt is left to the timer.
    Steps::ifBlock(start, PositiveValueCondition::makeFlag(immediate), now, nothing);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);

    G::BuildingBlockList activated;
    setActivated(activated, 1);
    addAll(Steps::operation(buff, G::CustomEventTrigger(kDespawnActivated)), activated);

    // Retries until the ability reports that it started.
    G::CompareCondition* pending = G::CompareCondition::create();
    // Without the condition the retry timer is left out, but the start and activation operations
    // added above remain.
    if (!pending)
        return;
    pending->mOp = kCompareEqual;
    pending->mValue.setVariable(kActivatedVariable, kOwnVariables);
    pending->mReference = G::makeIntValue(0);
    G::BuildingBlockList retry;
    queueDespawn(retry, false);
    G::BuildingBlockList idle;
    G::BuildingBlockList timer;
    // Once the variable is 1 the timer still ticks but takes the empty list, so nothing more is
    // queued.
    Steps::ifBlock(timer, pending, retry, idle);
    addAll(Steps::operation(buff, G::DelayedRepeatingTrigger(0, kRetryPeriod, delay)), timer);
}

// When the buff times out it applies the despawn as unconditional but not immediate, so the bearer
// needs no marker and the first attempt waits for the randomly spread delay.
void buildDespawnAfterDuration(G::CBuff* buff)
{
    G::BuildingBlockList list;
    applyDespawn(list, 0, 1);
    addAll(Steps::operation(buff, G::OnTimeOutTrigger()), list);
}

// Applies the despawn as both immediate and unconditional when the leave event arrives, so it is
// queued by force at once and the bearer needs no marker. The event is given as a ready hash,
// unlike the activation event above.
void buildSpawnedActorStandard(G::CBuff* buff)
{
    G::BuildingBlockList list;
    applyDespawn(list, 1, 1);
    addAll(Steps::operation(buff, G::CustomEventTrigger::fromHash(kSpawnedActorsLeave)), list);
}

// Hides the plaque on apply and shows it again on the first damage received. A bearer of team 1
// gets neither operation; a missing bearer is treated like the other teams.
void buildPlaqueController(G::CBuff* buff)
{
    if (!buff)
        return;
    const G::CActor* bearer = buff->getBearer();
    if (bearer && bearer->mTeam == 1)
        return;
    G::BuildingBlockList hide;
    const G::ApplyBuffParams plaque = Steps::bearerApply(hashFnv1a("Buff_HidePlaque"));
    Steps::block(hide, G::BB_ApplyBuff::kHash, &plaque);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), hide);

    G::BuildingBlockList shown;
    // The team that reveals the plaque depends on the session role. A networked non-host that is
    // no client stops here with only the hiding operation; a client goes through the callback,
    // which checks that it simulates; otherwise a plain cancel block by name is enough.
    if (G::isNetworkedNonHost()) {
        if (!G::isClient())
            return;
        callback(shown, &cancelHiddenPlaquesIfSimulated);
    } else {
        Steps::cancelBlock(shown, hashFnv1a("Buff_HidePlaque"));
    }
    // Placed after the reveal so that the controller removes itself once its work is done and
    // later hits find nothing left to do.
    Steps::block(shown, hashFnv1a("BB_CancelThisBuff"), nullptr);
    addAll(Steps::operation(buff, G::PostReceiveDamageTrigger()), shown);
}

// Clears the targetable flag on every apply or reapply and sets it when the buff ends. The end
// sets the flag to true outright and does not restore an earlier value.
void buildDoNotTarget(G::CBuff* buff)
{
    G::BuildingBlockList clear;
    callback(clear, &clearBearerTargetable);
    addAll(Steps::operation(buff, G::OnApplyOrReapplyTrigger()), clear);
    G::BuildingBlockList set;
    callback(set, &setBearerTargetable);
    addAll(Steps::operation(buff, G::OnEndTrigger()), set);
}

void buildDontDash(G::CBuff* buff) { BehaviorList::appendExpandDuration(buff); }

std::span<const BuffDefinitionRecord> links() { return gBuffs; }

} // namespace Kiv::Solvane::BehaviorMarkers
