/*
 * Builds the status-effect buffs (stuns, freezes, disables, slows, darkness and light shells,
 * visual markers) and the one shot that the light shell fires. Each builder runs on a fresh buff
 * or shot and hangs block lists on triggers; the lists run later, when their trigger fires.
 * Constants from design records are read while building, whereas amounts set through a callback,
 * such as lingeringDarknessDamage, are worked out when the block asks. The table kRows pairs names
 * with builders, and linkDefinitions registers it once, from a static object or an earlier call.
 * Blocks that work on a selection fill it first and clear it last.
 */
#include "Common/Behaviors/StatusEffects.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/SelectionBlocks.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <span>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace Kiv::Solvane::StatusEffects {

// The actor definitions the unit spawns.
constexpr const char* kDarknessActor = "*AstralDarkDarknessActor*";

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using G::BuildingBlockList;
using G::EvalContext;
using G::ValueWord;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kAttributeHealth = 0;
constexpr uint32_t kAttributeHealthMax = 1;
constexpr uint8_t kAttributeMoveSpeed = 2;

constexpr const char* kStunEffect = "build://Effects/CombatCommon/Debuffs/Stun.pfx";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";

// Float i (or integer i) of the design record of the symbol in pool 0; 0
// with one Error line naming the symbol when the record is missing.
const void* findRecord(const char* symbol, size_t* size)
{
    // Having no pools takes the same path as a missing record: an error line, a null result and a
    // size of 0.
    const G::DefinitionPools* pools = G::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, hashFnv1a(symbol), &type) : nullptr;
    if (!data)
        KIV_LOG(Kiv::Base::kLogError, "Status effects: no design record %s", symbol);
    *size = type ? type->size() : 0;
    return data;
}
float recordFloat(const char* symbol, uint32_t index)
{
    size_t size = 0;
    const void* data = findRecord(symbol, &size);
    // Indices count four-byte words, so index 16 reads at byte 64.
    return data ? DesignRecord(data, size).readF32(index * 4) : 0.0f;
}
int32_t recordInt(const char* symbol, uint32_t index)
{
    size_t size = 0;
    const void* data = findRecord(symbol, &size);
    return data ? DesignRecord(data, size).readI32(index * 4) : 0;
}

// A missing actor has 0 stacks, so callers need not test the bearer or source first.
int32_t stacks(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }

// Float first, first + 1 or first + 2 of the record for 1, 2 or 3 stacks;
// 0 for any other count.
float byStacks(int32_t count, const char* symbol, uint32_t first)
{
    // A count of 4 or more yields 0, not the third value.
    if (count < 1 || count > 3)
        return 0.0f;
    // With first = 9, two stacks read float 10.
    return recordFloat(symbol, first + uint32_t(count - 1));
}

// ---- block makers ----------------------------------------------------------

BuildingBlockList none() { return {}; }

// The lists come as pointers because an initializer_list gives only const access to its elements.
BuildingBlockList concat(std::initializer_list<BuildingBlockList*> lists)
{
    BuildingBlockList all;
    for (BuildingBlockList* list : lists)
        all.appendList(*list);
    return all;
}
BuildingBlockList concat(BuildingBlockList first, BuildingBlockList second) { return concat({&first, &second}); }
void append(BuildingBlockList& list, BuildingBlockList more) { list.appendList(more); }

BuildingBlockList cancelThis() { return blocks("BB_CancelThisBuff", nullptr); }

BuildingBlockList callback(void (*function)(EvalContext&))
{
    G::CallbackBlockParams params{function};
    return blocks("BB_Callback", &params);
}

BuildingBlockList pfx(const G::PfxParams& params) { return blocks("BB_PlayPfx", &params); }

BuildingBlockList sound(const char* path)
{
    G::SoundParams params;
    params.setFMODEventPath(path);
    return blocks("BB_Sound3D", &params);
}

// Raising and lowering are counted, so a handler that locks needs exactly one matching unlock.
BuildingBlockList lockAbilities(bool lock)
{
    G::LockAbilitiesBlockParams params;
    params.mbLock = lock ? 1 : 0;
    return blocks("BB_LockAbilities", &params);
}

// Turning stays free.
BuildingBlockList lockMovement(bool lock)
{
    G::LockMovementBlockParams params;
    params.mbLock = lock ? 1 : 0;
    params.mbMovementOnly = 1;
    return blocks("BB_LockMovement", &params);
}

// clearQueue decides whether abilities still waiting are dropped too. The player stun passes false
// because it has just queued its hit reaction; the boss stun passes true and queues its ability
// afterwards.
BuildingBlockList cancelAbilities(bool clearQueue)
{
    G::CancelAbilitiesBlockParams params;
    params.mbCancelQueued = clearQueue ? 1 : 0;
    return blocks("BB_CancelAbilities", &params);
}

// Forced, priority 0.
BuildingBlockList queueAbility(uint32_t ability)
{
    G::QueueAbilityBlockParams params;
    params.mAbility = ability;
    params.mFlags[1] = 1;
    params.mDelay = G::makeFloatValue(0.0f);
    return blocks("BB_QueueAbility", &params);
}

BuildingBlockList apply(uint32_t buff, float duration, uint8_t target = kTargetBearer)
{
    G::ApplyBuffParams params(buff);
    params.mDuration = G::makeFloatValue(duration);
    params.mTarget = target;
    return blocks("BB_ApplyBuff", &params);
}
BuildingBlockList apply(const char* buff, float duration, uint8_t target = kTargetBearer)
{
    return apply(hashFnv1a(buff), duration, target);
}

BuildingBlockList disable(const char* ability)
{
    // The slot is set to "by id" so that the hashed name picks the ability.
    DisableAbilityParams params;
    params.mSlot = SelectionBlocks::kSlotById;
    params.mAbilityId = hashFnv1a(ability);
    return blocks("BB_DisableAbility", &params);
}

// Adds the amount to modifier slot 1 of the bearer's move speed while the
// handler is active.
BuildingBlockList slowBy(float amount)
{
    // Callers negate the amount: a slow of 0.3 arrives here as -0.3. Frost and slow both write to
    // this slot.
    G::ModifyAttributeParams params;
    params.mTargets = kTargetBearer;
    params.mMode = G::ModifyAttributeParams::kModeSlot;
    params.mAttributeIndex = kAttributeMoveSpeed;
    params.mSlot = 1;
    params.mValue = G::makeFloatValue(amount);
    return blocks("BB_ModifyAttribute", &params);
}

// The operation number goes to the block unchanged. With timesStacks the block scales the amount
// by the stacks, as darkness and blinding light ask; the light shell's changes do not.
BuildingBlockList modifyDamage(int32_t operation, float amount, bool timesStacks)
{
    ModifyValueParams params;
    params.mOperation = operation;
    params.mValue = G::makeFloatValue(amount);
    params.mbScaleByStacks = timesStacks ? 1 : 0;
    return blocks("BB_ModifyDamageInstance", &params);
}

BuildingBlockList clearSelection() { return blocks("BB_ClearSelection", nullptr); }

// The circle's centre and radius come from enemiesNearBearer when the block runs. Follow each use
// with clearSelection.
BuildingBlockList selectNearbyEnemies()
{
    G::SelectActorsParams params;
    params.setCircleFilter(&enemiesNearBearer, 0);
    return blocks("BB_SelectActorsFromFilter", &params);
}

// ---- conditions ------------------------------------------------------------

G::BlockCondition* test(bool (*function)(EvalContext&)) { return make<CallbackTest>(function); }
// Asks about the actor that applied the buff, while bearerHas asks about the one carrying it. A
// status laid on an enemy needs this one to find the powers of whoever laid it; a shell worn by
// its owner needs bearerHas.
G::BlockCondition* sourceHas(uint32_t buff, int32_t minimum = 0)
{
    return make<G::SourceHasBuffCondition>(buff, minimum, uint8_t(0));
}
G::BlockCondition* sourceHas(const char* buff, int32_t minimum = 0) { return sourceHas(hashFnv1a(buff), minimum); }
G::BlockCondition* bearerHas(uint32_t buff, int32_t minimum = 0)
{
    return BuffStackCondition::create(buff, minimum, 0);
}
G::BlockCondition* bearerHas(const char* buff, int32_t minimum = 0) { return bearerHas(hashFnv1a(buff), minimum); }

// "BB_If" on 3, else 2, else 1 stacks; each then list made for its count.
template <class Test, class Then>
BuildingBlockList stackChain(Test condition, Then then)
{
    // Each pass wraps the chain so far as the else branch, so the test for 3 ends up outermost.
    // That order is needed because the tests are minimums: 3 stacks would also pass the test for
    // 1. With 2 stacks the outer test fails and the second list runs. All three lists are made at
    // build time, whichever one runs.
    BuildingBlockList chain;
    for (int32_t count = 1; count <= 3; ++count)
        chain = ifBlock(condition(count), then(count), std::move(chain));
    return chain;
}

// ---- shared handlers -------------------------------------------------------

void expandOnReapply(G::CBuff* buff) { BehaviorList::appendExpandDuration(buff); }

// When no handler can be made the list is dropped. A builder may call this more than once: frost
// does so for its effect and for its slow.
void whileActive(G::CBuff* buff, BuildingBlockList list)
{
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger()))
        script->addBlocks(std::move(list));
}
void onApply(G::CBuff* buff, BuildingBlockList list)
{
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger()))
        script->addBlocks(std::move(list));
}
void onEnd(G::CBuff* buff, BuildingBlockList list)
{
    if (G::BuffScript* script = handler(buff, G::OnEndTrigger()))
        script->addBlocks(std::move(list));
}

// The bearer is matched as attacker or as victim, never both. The three masks are the bits that
// must all be set, the bits of which one suffices, and the bits that rule a hit out; 0 is passed
// for a mask that is not needed.
G::PreDamageTrigger damageModify(bool bearerDeals, uint64_t all, uint64_t any, uint64_t excluded)
{
    G::PreDamageTrigger trigger;
    if (bearerDeals)
        trigger.mFilter.mbAttackerIsBearer = 1;
    else
        trigger.mFilter.mbVictimIsBearer = 1;
    trigger.mFilter.mRequiredFlags = all;
    trigger.mFilter.mAnyFlags = any;
    trigger.mFilter.mExcludedFlags = excluded;
    return trigger;
}

G::RepeatingTimerTrigger every(float seconds) { return G::RepeatingTimerTrigger(G::makeFloatValue(seconds), 0); }

// The stun effect over the plaque, white.
G::PfxParams plaqueStun()
{
    G::PfxParams params;
    params.setPath(kStunEffect).setJointHash("Plaque").setColorFloat(1.0f, 1.0f, 1.0f);
    return params;
}

// The start of a stun or freeze remembers that it raised the two locks; the
// end lowers them only then, so both counts return to their earlier values
// whatever the immunity test would answer by the end.
void rememberLocks(EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    // The slot is raw storage on the buff, hence the memcpy. It lives with this buff, so two stuns
    // on one actor remember their locks separately.
    if (void* slot = buff ? buff->mVariables.find(kLocksRaisedVariable, true) : nullptr) {
        const int32_t raised = 1;
        std::memcpy(slot, &raised, sizeof raised);
    }
}
bool locksRaised(EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    // A slot that was never written reads as 0: the immune branch raised no locks, so none are
    // lowered.
    const void* slot = buff ? buff->mVariables.find(kLocksRaisedVariable, false) : nullptr;
    int32_t raised = 0;
    if (slot)
        std::memcpy(&raised, slot, sizeof raised);
    return raised != 0;
}

// Use this where the raising depends on a test and rememberLocks runs beside it. A buff that locks
// without a test, such as the Mirefang stun, lowers directly.
void releaseLocksAtEnd(G::CBuff* buff)
{
    onEnd(buff, ifBlock(test(&locksRaised), concat(lockAbilities(false), lockMovement(false)), none()));
}

// ---- heal pickups and boss stuns -------------------------------------------

void buildPizzaLockout(G::CBuff* buff)
{
    // The buff removes itself when its delayed trigger fires, at 1.0.
    if (G::BuffScript* script = handler(buff, G::DelayedFireTrigger(1.0f)))
        script->addBlocks(cancelThis());
}

template <bool Large>
void buildPizzaMarker(G::CBuff* buff)
{
    G::PfxParams effect;
    effect.setAttachOrigin().setPath(Large ? "build://Effects/UI/RewardDrop_PizzaLarge/RewardDrop_PizzaLarge.pfx"
                                           : "build://Effects/UI/RewardDrop_PizzaSlice/RewardDrop_PizzaSlice.pfx");
    whileActive(buff, pfx(effect));
}

void buildBossStun(G::CBuff* buff)
{
    // The order matters: cancelling also clears the queue, so the stunned ability has to be queued
    // after it.
    onApply(buff, concat(cancelAbilities(true), queueAbility(kStunnedAbility)));
    expandOnReapply(buff);
}

void buildBaseHeal(G::CBuff* buff)
{
    G::PfxParams effect;
    effect.setPath("build://Effects/Prototyping/FromEmberwake/Ability_Heal_Instant/Ability_Heal_Instant.pfx")
        .setJoint("Chest");
    // A "none of" around an "any of" holds when the bearer has neither artifact. With either one,
    // the sound and the effect still play but no health is given.
    auto* either = make<G::AnyOfCondition>();
    auto* neither = make<G::NoneOfCondition>();
    if (either && neither) {
        either->add(bearerHas("Buff_PermaUpgrade_Artifact_031_GiantTuskFragment"));
        either->add(bearerHas("Buff_PermaUpgrade_Artifact_030_MarrowinCup"));
        neither->add(either);
    }
    G::BuffModifyResourceParams heal;
    heal.mTargets = kTargetBearer;
    heal.mAttributeIndex = kAttributeHealth;
    heal.mAmount = G::makeFloatValue(buff->getFloatParam1()); // the applied amount, kept as built
    BuildingBlockList list = concat(sound("event:/PC/Character_Heal_Pizza"), pfx(effect));
    append(list, ifBlock(neither, blocks("BB_ModifyResource", &heal), none()));
    onApply(buff, std::move(list));
}

void buildMirefangStun(G::CBuff* buff)
{
    // No immunity test guards this stun, so the locks go up on every apply and the end can lower
    // them without asking.
    onApply(buff, concat(lockAbilities(true), lockMovement(true)));
    whileActive(buff, pfx(plaqueStun()));
    onEnd(buff, concat(lockAbilities(false), lockMovement(false)));
    expandOnReapply(buff);
}

// ---- player-facing stun, freeze and disables -------------------------------

constexpr const char* kStunDisables[] = {
    "primary",      "special",      "dash",         "tool",         "tool_flame_1", "tool_flame_2",
    "tool_water_1", "tool_water_2", "tool_ooze_1",  "tool_ooze_2",  "tool_zhelk_1", "tool_zhelk_2",
    "tool_ninja_1", "tool_ninja_2", "tool_metal_1", "tool_metal_2",
};
// The stun's list without primary, special and dash, plus the six common tools: 16 - 3 + 6 = 19.
constexpr const char* kToolDisables[] = {
    "tool",         "tool_common_1", "tool_common_2", "tool_common_3", "tool_common_4",
    "tool_common_5", "tool_common_6", "tool_flame_1", "tool_flame_2",  "tool_water_1",
    "tool_water_2", "tool_ooze_1",   "tool_ooze_2",   "tool_zhelk_1",  "tool_zhelk_2",
    "tool_ninja_1", "tool_ninja_2",  "tool_metal_1",  "tool_metal_2",
};
// Pins both lengths, so an entry added or lost by accident stops the build.
static_assert(std::size(kStunDisables) == 16 && std::size(kToolDisables) == 19);

// On apply there are two outcomes. A target that isStunImmune accepts gets the shatter payload if
// the source has the shatter buff, and otherwise the stun cancels itself. Any other target is held
// in place and locked, and the buff remembers that it raised the locks.
void buildPlayerStun(G::CBuff* buff)
{
    G::DashParams hold;
    hold.setStayInPlace(0.1f);
    // The hit reaction is queued before the abilities are cancelled, so the cancel further down
    // must leave the queue alone.
    BuildingBlockList takesHold = concat(queueAbility(hashFnv1a("Standard_HitReaction")), blocks("BB_Dash", &hold));
    append(takesHold, lockAbilities(true));
    append(takesHold, lockMovement(true));
    append(takesHold, cancelAbilities(false));
    append(takesHold, callback(&rememberLocks));
    BuildingBlockList shatter =
        ifBlock(sourceHas(kShatterBuff), apply("Buff_Mixed_012_Zhelk_Water_Shatter_Payload", 0.1f), cancelThis());
    onApply(buff, ifBlock(test(&isStunImmune), std::move(shatter), std::move(takesHold)));

    // The immunity test is repeated here because a shattered target keeps this buff, and must not
    // have its abilities disabled or show the stun effect.
    BuildingBlockList disabled;
    for (const char* ability : kStunDisables)
        append(disabled, disable(ability));
    append(disabled, pfx(plaqueStun()));
    whileActive(buff, ifBlock(test(&isStunImmune), none(), std::move(disabled)));

    // Goes through the remembered flag, since the immune branch never touched the locks.
    releaseLocksAtEnd(buff);
    expandOnReapply(buff);
}

// Puts one disable block per name into a single while-active list. The array's length is a
// template argument, so one name and nineteen share this code.
template <size_t N>
void buildDisable(G::CBuff* buff, const char* const (&abilities)[N])
{
    BuildingBlockList list;
    for (const char* ability : abilities)
        append(list, disable(ability));
    whileActive(buff, std::move(list));
    expandOnReapply(buff);
}
constexpr const char* kPrimary[] = {"primary"};
constexpr const char* kSpecial[] = {"special"};
constexpr const char* kDash[] = {"dash"};
void buildDisablePrimary(G::CBuff* buff) { buildDisable(buff, kPrimary); }
void buildDisableSpecial(G::CBuff* buff) { buildDisable(buff, kSpecial); }
void buildDisableDash(G::CBuff* buff) { buildDisable(buff, kDash); }
void buildDisableTool(G::CBuff* buff) { buildDisable(buff, kToolDisables); }

void buildFrozen(G::CBuff* buff)
{
    // The flash runs for the time left when the buff builds; the start
    // colour's third component is 2550 as the content gives it.
    ShaderFlashParams flash;
    // The value then runs from 0 up to this same duration, so it advances at one unit per unit of
    // time.
    flash.mDuration = buff->getRemaining();
    flash.mStartValue = 0.0f;
    flash.mEndValue = flash.mDuration;
    flash.mStartColour = {0.0f, 255.0f, 2550.0f};
    flash.mEndColour = {0.0f, 255.0f, 50.0f};
    // Makes a new list on each call, since both outcomes below need their own. It captures flash
    // by reference and is used only inside this function.
    auto flashList = [&flash] { return blocks("BB_ShaderFlash", &flash); };

    // As with the player stun, the source's shatter buff decides between a payload and cancelling.
    // Here the payload is joined by the flash.
    BuildingBlockList shatter = ifBlock(sourceHas(kShatterBuff),
                                        concat(apply(kFreezeShatterBuff, 0.1f), flashList()), cancelThis());
    // Unlike the stun, no ability is queued and none is disabled by name; the two locks hold the
    // target.
    BuildingBlockList takesHold = concat(cancelAbilities(false), lockAbilities(true));
    append(takesHold, lockMovement(true));
    append(takesHold, callback(&rememberLocks));
    append(takesHold, flashList());
    onApply(buff, ifBlock(test(&isStunImmune), std::move(shatter), std::move(takesHold)));
    releaseLocksAtEnd(buff);
    expandOnReapply(buff);
}

// ---- frost and slow ----------------------------------------------------------

constexpr const char* kFrostRecord = "*Buff_Water_009_Frost*";
constexpr const char* kFlashFreezeRecord = "*Buff_Water_011_FlashFreeze*";
// The powers are hashed without the asterisks that the record symbols carry, so a buff and its
// record are found under different hashes.
constexpr uint32_t kFrostPower = hashFnv1a("Buff_Water_009_Frost");
constexpr uint32_t kFlashFreezePower = hashFnv1a("Buff_Water_011_FlashFreeze");

G::PfxParams frostEffect(const char* path)
{
    G::PfxParams params;
    params.setPath(path).setJoint("Chest").setColorFloat(0.05f, 0.6f, 1.0f).setRadius(1.3f).setKillAtEnd(false);
    return params;
}

// The flash-freeze power of the source swaps the frost look for the frozen one. The test runs with
// the list, so the lasting effect and the break at the end each ask for themselves.
BuildingBlockList frostOrFrozen(const char* frozen, const char* frost)
{
    return ifBlock(sourceHas(kFlashFreezePower), pfx(frostEffect(frozen)), pfx(frostEffect(frost)));
}

void buildFrost(G::CBuff* buff)
{
    whileActive(buff,
                frostOrFrozen("build://Effects/Common/Water/Water_Status_Frozen_JointVFX/Water_Status_Frozen_JointVFX.pfx",
                              "build://Effects/Common/Water/Water_Status_Frost_JointVFX/Water_Status_Frost_JointVFX.pfx"));
    onEnd(buff, frostOrFrozen("build://Effects/Common/Water/Water_Status_Frozen_Break/Water_Status_Frozen_Break.pfx",
                              "build://Effects/Common/Water/Water_Status_Frost_Break/Water_Status_Frost_Break.pfx"));
    // Floats 17, 18 and 19 of the frost record serve 1, 2 and 3 stacks of the source's frost
    // power. The values are negated because the record holds the size of the slow.
    whileActive(buff, stackChain([](int32_t count) { return sourceHas(kFrostPower, count); },
                                 [](int32_t count) { return slowBy(-recordFloat(kFrostRecord, 16 + count)); }));

    BuildingBlockList start = ifBlock(sourceHas(kFlashFreezePower), sound(kDebugEvent), sound(kDebugEvent));
    // With the flash-freeze power, frost also stuns its bearer. The stun is a separate buff, so it
    // brings its own immunity test and locks.
    append(start, stackChain([](int32_t count) { return sourceHas(kFlashFreezePower, count); },
                                [](int32_t count) {
                                    // Two stacks take float 14 as the stun's duration.
                                    return apply("Buff_PlayerFacing_Stun", recordFloat(kFlashFreezeRecord, 12 + count));
                                }));
    onApply(buff, std::move(start));
    expandOnReapply(buff);
}

// Pairs a hero's lifetime buff, which tells who the bearer is, with the level event to raise for
// that hero.
struct HeroEvent {
    const char* mpLifetimeBuff;
    uint32_t mEvent;
};
constexpr HeroEvent kSlowEvents[] = {
    {"Buff_Zevrakin_LifetimeBuff", 0x087a6b2a},  {"Buff_Jexamunde_LifetimeBuff", 0xa2532c9f},
    {"Buff_Yuskavarin_LifetimeBuff", 0x69e43854}, {"Buff_Praxton_LifetimeBuff", 0x2b917be7},
    {"Buff_UlveyDorsk_LifetimeBuff", 0x4d724b29}, {"Buff_Kettlejaw_LifetimeBuff", 0xa9c23d13},
};

void buildSlow(G::CBuff* buff)
{
    G::PfxParams right;
    right.setPath("build://Effects/CombatCommon/Debuffs/Slow/Persistent/Debuff_Slow_Persistent.pfx")
        .setJoint("RightToeBase_bnd")
        .setColor(25u | (25u << 8) | (127u << 16));
    // Copied from the right foot, so path and colour stay the same and only the joint differs.
    G::PfxParams left = right;
    left.setJoint("LeftToeBase_bnd");
    BuildingBlockList active = concat(pfx(right), pfx(left));
    // The strength is the buff's first float parameter, read at build time: 0.4 adds -0.4.
    append(active, slowBy(-buff->getFloatParam1()));
    whileActive(buff, std::move(active));

    BuildingBlockList events;
    // Each row is tested on its own, so a bearer with none of these lifetime buffs raises no
    // event.
    for (const HeroEvent& entry : kSlowEvents) {
        G::CustomLevelEventParams raise;
        raise.mEvent.setConstant(entry.mEvent);
        raise.mActorAKind = 1; // the bearer
        append(events, ifBlock(bearerHas(entry.mpLifetimeBuff), blocks("BB_TriggerCustomLevelEvent", &raise), none()));
    }
    onApply(buff, std::move(events));
    expandOnReapply(buff);
}

// ---- visual markers ----------------------------------------------------------

template <size_t N>
void buildMarker(G::CBuff* buff, const G::PfxParams (&effects)[N])
{
    // One while-active handler carries the whole set, so its effects share the buff's life.
    BuildingBlockList list;
    for (const G::PfxParams& effect : effects)
        append(list, pfx(effect));
    whileActive(buff, std::move(list));
    expandOnReapply(buff);
}

G::PfxParams marker(const char* path, const char* joint, uint32_t rgb, float alpha, float radius)
{
    G::PfxParams params;
    params.setPath(path).setJoint(joint).setColor(rgb).setAlpha(alpha).setRadius(radius);
    return params;
}
// Red sits in the lowest byte: rgb(255, 127, 0) is 255 + 127 * 256 = 32767. Keep each part within
// 0 to 255, or it spills into the next colour.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

void buildOffensiveMarker(G::CBuff* buff, const char* path)
{
    // The same effect twice, one for each weapon grip.
    const G::PfxParams effects[] = {marker(path, "weaponGrip_R0_0_bnd", rgb(255, 127, 0), 1.0f, 0.4f),
                                    marker(path, "weaponGrip_L0_0_bnd", rgb(255, 127, 0), 1.0f, 0.4f)};
    buildMarker(buff, effects);
}
void buildOffensiveBuff(G::CBuff* buff)
{
    buildOffensiveMarker(buff, "build://Effects/CombatCommon/Buffs/Offensive/Persistent/Offensive_Buff_Persistent.pfx");
}
void buildOffensiveDebuff(G::CBuff* buff)
{
    buildOffensiveMarker(buff,
                         "build://Effects/CombatCommon/Debuffs/Offensive/Persistent/Offensive_Debuff_Persistent.pfx");
}
void buildDefensiveDebuff(G::CBuff* buff)
{
    const G::PfxParams effects[] = {
        marker("build://Effects/CombatCommon/Debuffs/Defensive/Persistent/Defensive_Debuff_Persistent.pfx", "Chest",
               rgb(0, 63, 204), 1.0f, 1.0f)};
    buildMarker(buff, effects);
}
void buildCooldownBuff(G::CBuff* buff)
{
    // Filled in place because this effect attaches at the origin, while marker() needs a joint, a
    // colour and a radius.
    G::PfxParams effects[1];
    effects[0].setAttachOrigin().setPath(
        "build://Effects/CombatCommon/Buffs/Cooldown/Persistent/Cooldown_Buff_Persistent.pfx");
    buildMarker(buff, effects);
}
void buildMovementSpeedBuff(G::CBuff* buff)
{
    const G::PfxParams effects[] = {marker("build://Effects/Common/Fire/Fire_Streamer/Fire_Streamer.pfx", "Chest",
                                           rgb(255, 63, 12), 0.6f, 0.6f)};
    buildMarker(buff, effects);
}

// ---- darkness and the shells ---------------------------------------------------

constexpr const char* kLingeringRecord = "*Buff_Astral_023_LingeringDarkness*";
constexpr const char* kDarknessRecord = "*Buff_Astral_Darkness*";
constexpr const char* kDarkShellRecord = "*Buff_Astral_DarkShell*";
constexpr const char* kStickyRecord = "*PermaUpgrade_Combat_015_StickySubstances*";
constexpr const char* kEternalRecord = "*Buff_Astral_021_EternalDarkness*";
constexpr const char* kIlluminationRecord = "*Buff_Astral_012_Illumination*";
constexpr const char* kInsightRecord = "*Buff_Astral_005_AstralInsight*";
constexpr const char* kGuardianRecord = "*Buff_Astral_011_AncestralGuardian*";
constexpr const char* kBlindingRecord = "*Buff_Astral_BlindingLight*";
constexpr uint32_t kLingeringPower = hashFnv1a("Buff_Astral_023_LingeringDarkness");
constexpr uint32_t kDarkAbilitiesPower = hashFnv1a("Buff_Astral_016_DarkAbilities");
constexpr uint32_t kStickyUpgrade = hashFnv1a("Buff_PermaUpgrade_Combat_015_StickySubstances");
constexpr uint32_t kEternalPower = hashFnv1a("Buff_Astral_021_EternalDarkness");
constexpr uint32_t kIlluminationPower = hashFnv1a("Buff_Astral_012_Illumination");
// Named once because the row table links the shot under this name and the light shell shoots it by
// the name's hash.
constexpr const char* kLightShellShot = "Buff_PlayerFacing_LightShell_Shot";

G::PfxParams chestEffect(const char* path, float r, float g, float b)
{
    G::PfxParams params;
    params.setPath(path).setJoint("Chest").setColorFloat(r, g, b).setRadius(1.0f).setKillAtEnd(false);
    return params;
}

// The shells: at a fixed world yaw, removed at once when they end.
G::PfxParams shellEffect(const char* path, uint32_t colour)
{
    // Differs from chestEffect in its fixed rotation and sort value, and in being killed with the
    // buff.
    G::PfxParams params;
    params.setPath(path).setJoint("Chest").setRotation(0.0f).setColor(colour).setRadius(1.0f).setSortValue(3).setKillAtEnd(
        true);
    return params;
}

// Adds the effect, a damage pulse, a spawn on death and a change to the damage the bearer takes.
// The powers behind the pulse and the spawn are looked up on the source, since the bearer is the
// victim.
void buildDarkness(G::CBuff* buff)
{
    whileActive(buff, pfx(chestEffect("build://Effects/Common/Fire/Status_Effect_Darkness/Status_Effect_Darkness_01.pfx",
                                      0.15f, 0.08f, 1.0f)));

    if (G::BuffScript* script = handler(buff, every(0.2f))) {
        DealDamageParams damage;
        // Must come before the two choices are set below, because it clears them.
        damage.initClearingBothChoices();
        G::TypedValue32 amount;
        amount.setCallback(&lingeringDarknessDamage);
        // The 0.2 matches the 0.2 second period, so the amount reads as damage per second. An
        // amount of 10 with 3 stacks gives 10 * 0.2 * 3 = 6 per pulse, or 30 over five pulses.
        damage.setAmount(amount).setMultiplier(G::makeFloatValue(0.2f)).setDamageFlags(0x602c0000);
        damage.mTargetChoice = 1; // times the darkness stacks
        damage.mPerSelection = 0; // the bearer takes it
        BuildingBlockList pulse = concat(blocks("BB_SelectBearer", nullptr), blocks("BB_DealDamage", &damage));
        append(pulse, clearSelection());
        // The power is tested at every pulse, not when the buff is built.
        script->addBlocks(ifBlock(sourceHas(kLingeringPower), std::move(pulse), none()));
    }

    G::DeathTrigger death;
    // Restricts the trigger to the bearer's own death.
    death.mFilter.mbVictimIsBearer = 1;
    if (G::BuffScript* script = handler(buff, death)) {
        auto* either = make<G::AnyOfCondition>();
        if (either) {
            either->add(sourceHas("Buff_Astral_022_CoreCollapse"));
            either->add(sourceHas("Buff_Astral_024_CallOfTheVoid"));
        }
        G::BuffSpawnActorParams spawn;
        // A game actor record: the game's strict archetype builds it (the
        // engine's standard one takes only its own simple records).
        spawn.setActor(Archetype::kStrictActor, kDarknessActor);
        spawn.teamFromInstigator();
        // The two markers below are applied to the selection, so the spawned actor has to be in it
        // before they run, and the clearing has to wait until after them.
        spawn.addToActorSet();
        BuildingBlockList list = blocks("BB_SpawnActor", &spawn);
        // Tested apart from the other marker, so a source with both powers puts both on the
        // spawned actor.
        append(list, ifBlock(sourceHas("Buff_Astral_024_CallOfTheVoid"),
                                apply("Buff_Astral_024_CallOfTheVoid_Marker", -1.0f, kTargetSelection), none()));
        append(list, ifBlock(sourceHas("Buff_Astral_022_CoreCollapse"),
                                apply("Buff_Astral_022_CoreCollapse_Marker", -1.0f, kTargetSelection), none()));
        append(list, clearSelection());
        script->addBlocks(ifBlock(either, std::move(list), none()));
    }

    // Changes hits the bearer takes, except those carrying flag 0x800, by float 16 of the darkness
    // record times the stacks.
    if (G::BuffScript* script = handler(buff, damageModify(false, 0, 0, 0x800)))
        script->addBlocks(modifyDamage(2, recordFloat(kDarknessRecord, 16), true));
    expandOnReapply(buff);
}

// Two timers work on the enemies around the bearer: one deals damage every 0.2 seconds, the other
// lays darkness once a second. They fill the selection separately and leave it empty.
void buildDarkShell(G::CBuff* buff)
{
    whileActive(buff, pfx(shellEffect("build://Effects/Common/Fire/Status_Effect_DarkShell/Status_Effect_DarkShell_01.pfx",
                                      rgb(102, 20, 255))));

    if (G::BuffScript* script = handler(buff, every(0.2f))) {
        DealDamageParams damage;
        damage.initClearingBothChoices();
        G::TypedValue32 amount;
        amount.setCallback(&darkShellDamage);
        // Scaled by 0.2 like the darkness pulse, so an amount of 50 becomes 10 per pulse and 50
        // per second.
        damage.setAmount(amount).setMultiplier(G::makeFloatValue(0.2f)).setDamageFlags(0x402c0000);
        damage.mPerSelection = 1;
        BuildingBlockList list = concat(selectNearbyEnemies(), blocks("BB_DealDamage", &damage));
        append(list, clearSelection());
        script->addBlocks(std::move(list));
    }

    if (G::BuffScript* script = handler(buff, every(1.0f))) {
        G::ApplyBuffParams darken("Buff_PlayerFacing_Darkness");
        // The duration is a callback, so it follows the bearer's upgrades at each application; the
        // stack count is a constant fixed at build time.
        darken.mDuration.setCallback(&darknessDuration);
        darken.mStacks = G::makeIntValue(recordInt(kDarkShellRecord, 20));
        darken.mTarget = kTargetSelection;
        BuildingBlockList list = concat(selectNearbyEnemies(), blocks("BB_ApplyBuff", &darken));
        append(list, clearSelection());
        script->addBlocks(std::move(list));
    }
    expandOnReapply(buff);
}

// Damage-modify bonus chains of the light shell and the blinding light.
BuildingBlockList bonusChain(uint32_t power, const char* record, uint32_t first, int32_t operation, bool timesStacks)
{
    // Nested like stackChain, with the highest count outermost, but asking the bearer, who wears
    // the shell and holds the power. With first = 9, the counts 1, 2 and 3 take floats 9, 10 and
    // 11.
    BuildingBlockList chain;
    for (int32_t count = 1; count <= 3; ++count)
        chain = ifBlock(bearerHas(power, count),
                        modifyDamage(operation, recordFloat(record, first + uint32_t(count - 1)), timesStacks),
                        std::move(chain));
    return chain;
}

void buildLightShell(G::CBuff* buff)
{
    whileActive(buff, pfx(shellEffect("build://Effects/Common/Fire/Status_Effect_LightShell/Status_Effect_LightShell_01.pfx",
                                      rgb(204, 127, 0))));

    // Reacts to hits on the bearer that carry flag 0x8000. The damage change applies to any
    // bearer; the answering shot needs the illumination power as well.
    if (G::BuffScript* script = handler(buff, damageModify(false, 0, 0x8000, 0))) {
        script->addBlocks(modifyDamage(1, 9999.0f, false));
        G::ActorOfInterestParams attacker{0};
        // Guards the shot: a hit whose attacker cannot be selected leaves the selection empty, and
        // nothing is fired.
        auto* anyone = make<G::SelectionCountCondition>();
        if (anyone) {
            anyone->mA = G::makeIntValue(0);
            anyone->mOp = 0; // more than 0
        }
        G::ShootProjectileParams shoot(hashFnv1a(kLightShellShot), hashFnv1a("Shot_Default"));
        shoot.aimAtSelectedActors();
        BuildingBlockList answer = blocks("BB_SelectActorOfInterest", &attacker);
        append(answer, ifBlock(anyone, blocks("BB_ShootProjectile", &shoot), none()));
        append(answer, clearSelection());
        script->addBlocks(ifBlock(bearerHas(kIlluminationPower), std::move(answer), none()));
    }
    // Two separate bonuses on damage the bearer deals: this one skips hits with flag 0x800, the
    // next requires flag 0x40000. A hit that passes both filters goes through both chains.
    if (G::BuffScript* script = handler(buff, damageModify(true, 0, 0, 0x800)))
        script->addBlocks(bonusChain(hashFnv1a("Buff_Astral_005_AstralInsight"), kInsightRecord, 9, 2, false));
    if (G::BuffScript* script = handler(buff, damageModify(true, 0x40000, 0, 0)))
        script->addBlocks(bonusChain(hashFnv1a("Buff_Astral_011_AncestralGuardian"), kGuardianRecord, 17, 2, false));
    expandOnReapply(buff);
}

void buildBlindingLight(G::CBuff* buff)
{
    G::PfxParams effect =
        chestEffect("build://Effects/Common/Fire/Status_Effect_Blinding_Light/Status_Effect_Blinding_Light_01.pfx",
                    0.6f, 0.4f, 0.0f);
    whileActive(buff, pfx(effect));
    expandOnReapply(buff);
    // Weakening here concerns the bearer's own hits, so it matches as attacker. This chain uses
    // operation 3 and scales with the stacks, unlike the light shell's bonuses.
    if (G::BuffScript* script = handler(buff, damageModify(true, 0, 0, 0x800)))
        script->addBlocks(bonusChain(kAstralBlindingLight, kBlindingRecord, 17, 3, true));
}

// ---- the light bolt ----------------------------------------------------------

void appendShotBlock(G::ShotTrigger* trigger, const char* name, const void* params)
{
    // A block the registry cannot create is left out, and the trigger keeps its other blocks.
    if (G::ShotBlock* block = G::ShotBlockRegistry::create(hashFnv1a(name), name, params))
        trigger->mBlocks.append(block);
}

// Creates the trigger in the shot's arena and adds it to the shot; the detonating block itself
// comes from detonate(). Null when the arena gives no memory.
template <class Trigger>
Trigger* detonatingTrigger(G::CShot* shot)
{
    auto* trigger = inShotArena<Trigger>(shot);
    if (!trigger)
        return nullptr;
    shot->addTrigger(trigger);
    return trigger;
}

void detonate(G::ShotTrigger* trigger)
{
    // Accepts the null that detonatingTrigger may return, so the two calls can be nested.
    if (!trigger)
        return;
    ShotDetonateParams params;
    params.mForceFlag = 1;
    appendShotBlock(trigger, "SB_Detonate", &params);
}

// Presentation and shot are handled independently: either may be null, and the other part is still
// filled in.
void buildLightShellShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect =
            "build://Effects/Prototyping/FromEmberwake/Acid/Acid_Projectile_Piercing/Acid_Projectile_Piercing.pfx";
        visuals->mpExtraEffects[0] = "build://Effects/Prototyping/FromEmberwake/Acid/Acid_Trail/Acid_Trail.pfx";
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] =
            "build://Effects/Prototyping/FromEmberwake/Acid/Acid_Explosion/Acid_Explosion.pfx";
        visuals->setFlagBytes(0, 0);
        visuals->mTint = {255, 215, 0, 255};
        visuals->mRadiusOverride = 2.0f;
    }
    if (!shot)
        return;
    shot->setRadiusScale(0.2f);
    shot->setLifetime(0.8f);
    // At 50 for a lifetime of 0.8 the bolt covers at most 50 * 0.8 = 40 units.
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot))
        motion->setSpeed(shot, 50.0f).flyStraightWhenTargetLost();

    // Reaching the target is the one trigger that deals damage, and its damage block is placed
    // ahead of the detonate block. The three triggers after it carry the detonate block alone.
    if (auto* reach = detonatingTrigger<G::ShotTrigger_ReachTarget>(shot)) {
        DealDamageParams damage;
        damage.initClearingBothChoices();
        G::TypedValue32 amount;
        amount.setCallback(&lightShellShotDamage);
        damage.setAmount(amount).setDamageFlags(0x1c4000);
        appendShotBlock(reach, "SB_DealDamage", &damage);
        detonate(reach);
    }
    detonate(detonatingTrigger<G::ShotTrigger_MotionFinished>(shot));
    detonate(detonatingTrigger<G::ShotTrigger_Expire>(shot));
    detonate(detonatingTrigger<G::ShotTrigger_WorldContact>(shot));
    shot->setMarked(1);
}

// ---- the file's records ----------------------------------------------------------

struct Row {
    const char* mpName;
    void (*mpBuffThunk)(G::CBuff*);
    void (*mpShotThunk)(G::CShot*, void*);
};

// Rows are linked from top to bottom, so moving one changes the link order.
constexpr Row kRows[] = {
    {"Buff_PizzaSliceActor_Lockout", &buffThunk<&buildPizzaLockout>, nullptr},
    {"Buff_PizzaSliceActor", &buffThunk<&buildPizzaMarker<false>>, nullptr},
    {"Buff_PizzaSliceActor_Large", &buffThunk<&buildPizzaMarker<true>>, nullptr},
    {"Buff_BossFacing_Stun", &buffThunk<&buildBossStun>, nullptr},
    {"Buff_BaseHeal", &buffThunk<&buildBaseHeal>, nullptr},
    {"Buff_BossFacing_Stun_Mirefang", &buffThunk<&buildMirefangStun>, nullptr},
    {"Buff_PlayerFacing_Stun", &buffThunk<&buildPlayerStun>, nullptr},
    {"Buff_PlayerFacing_DisablePrimary", &buffThunk<&buildDisablePrimary>, nullptr},
    {"Buff_PlayerFacing_DisableSpecial", &buffThunk<&buildDisableSpecial>, nullptr},
    {"Buff_PlayerFacing_DisableDash", &buffThunk<&buildDisableDash>, nullptr},
    {"Buff_PlayerFacing_DisableTool", &buffThunk<&buildDisableTool>, nullptr},
    {"Buff_PlayerFacing_Frozen", &buffThunk<&buildFrozen>, nullptr},
    {"Buff_PlayerFacing_Darkness", &buffThunk<&buildDarkness>, nullptr},
    {"Buff_PlayerFacing_DarkShell", &buffThunk<&buildDarkShell>, nullptr},
    {kLightShellShot, nullptr, &shotThunk<&buildLightShellShot>},
    {"Buff_PlayerFacing_LightShell", &buffThunk<&buildLightShell>, nullptr},
    {"Buff_PlayerFacing_BlindingLight", &buffThunk<&buildBlindingLight>, nullptr},
    {"Buff_PlayerFacing_Frost", &buffThunk<&buildFrost>, nullptr},
    {"Buff_PlayerFacing_Slow", &buffThunk<&buildSlow>, nullptr},
    {"Buff_PlayerFacing_OffensiveBuff", &buffThunk<&buildOffensiveBuff>, nullptr},
    {"Buff_PlayerFacing_OffensiveDebuff", &buffThunk<&buildOffensiveDebuff>, nullptr},
    {"Buff_PlayerFacing_DefensiveDebuff", &buffThunk<&buildDefensiveDebuff>, nullptr},
    {"Buff_PlayerFacing_CooldownBuff", &buffThunk<&buildCooldownBuff>, nullptr},
    {"Buff_PlayerFacing_MovementSpeedBuff", &buffThunk<&buildMovementSpeedBuff>, nullptr},
};
constexpr size_t kRowCount = std::size(kRows);
static_assert(kRowCount == 24);

const char* gNames[kRowCount] = {};
// 24 rows are 23 buffs and one shot. A second shot row would need both array sizes changed, as
// well as the fixed index 0 in linkDefinitions.
G::BuffDefinitionRecord gBuffRecords[kRowCount - 1];
G::ShotDefinitionRecord gShotRecords[1];
// Initialised as a constant, so it already reads false when gLinker's constructor runs.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Its constructor links the table while static objects are being initialised. Keep it below the
// record arrays: within one source file that initialisation follows the order of declaration.
const Linker gLinker;

} // namespace

// ---- callbacks -------------------------------------------------------------------

bool isStunImmune(EvalContext& context)
{
    // A buff without a source actor never counts as immune, whatever the bearer carries.
    G::CActor* source = G::findBuffSourceActor(context.getOwnerBuff());
    if (!source)
        return false;
    G::CActor* bearer = context.getBearer();
    if (stacks(bearer, kBossBuff) > 0 || stacks(bearer, kStunImmunityBuff) > 0)
        return true;
    // Written as "not above 0" so that zero, negative and NaN health all count as dead.
    if (bearer && !(G::getAttributeVector(bearer, kAttributeHealth).x > 0.0f))
        return true;
    // A source with the shatter buff makes any target count as immune. That is what steers its
    // stuns and freezes into the shatter branch instead of the locks.
    return stacks(source, kShatterBuff) > 0;
}

ValueWord lingeringDarknessDamage(EvalContext& context)
{
    // Without a source the value for one stack, float 9, is returned as it stands. With one, the
    // value follows the stacks and loses its fraction: 12.7 becomes 12.
    G::CActor* source = G::findBuffSourceActor(context.getOwnerBuff());
    if (!source)
        return ValueWord::ofFloat(recordFloat(kLingeringRecord, 9));
    return ValueWord::ofFloat(std::trunc(byStacks(stacks(source, kLingeringPower), kLingeringRecord, 9)));
}

ValueWord darkShellDamage(EvalContext& context)
{
    // The shell's bearer is also the one who holds the power, so no source is looked up. No bearer
    // or no power gives 0.
    return ValueWord::ofFloat(byStacks(stacks(context.getBearer(), kDarkAbilitiesPower), kDarkShellRecord, 9));
}

// The bonuses add up before they scale the base. With a base of 4, two sticky stacks of 0.25 and
// an eternal bonus of 0.5, the result is 4 * (1 + 0.5 + 0.5) = 8.
ValueWord darknessDuration(EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const int32_t sticky = stacks(bearer, kStickyUpgrade);
    const float eternal = byStacks(stacks(bearer, kEternalPower), kEternalRecord, 17);
    // Skips the record lookup when there are no stacks, where the product would be 0 anyway.
    const float perSticky = sticky != 0 ? recordFloat(kStickyRecord, 18) : 0.0f;
    return ValueWord::ofFloat(recordFloat(kDarkShellRecord, 12) * (1.0f + float(sticky) * perSticky + eternal));
}

ValueWord lightShellShotDamage(G::ShotContext& context)
{
    G::CActor* owner = context.mpShot ? context.mpShot->getOwner() : nullptr;
    if (!owner)
        return ValueWord::ofFloat(recordFloat(kIlluminationRecord, 17));
    // The record holds a share of the owner's maximum health: 0.05 with 200 health gives 10.
    const float fraction = byStacks(stacks(owner, kIlluminationPower), kIlluminationRecord, 17);
    return ValueWord::ofFloat(fraction * G::getAttributeVector(owner, kAttributeHealthMax).x);
}

// The position is read at each query, so the circle moves with the bearer. Its radius is the first
// float parameter of the buff that owns the handler.
void enemiesNearBearer(G::BlockContextRef context, G::ActorQuery& query)
{
    EvalContext* buff = context.buff();
    G::CActor* bearer = buff ? buff->getBearer() : nullptr;
    G::CBuff* own = buff ? buff->getOwnerBuff() : nullptr;
    if (!bearer || !own) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    query.setCircle(bearer->getPosition(), own->getFloatParam1());
}

std::span<const char* const> definitionNames()
{
    // Refilled on each call from the constant table, so repeated calls give the same names. The
    // span points at static storage and stays valid.
    for (size_t i = 0; i < kRowCount; ++i)
        gNames[i] = kRows[i].mpName;
    return {gNames, kRowCount};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the work starts, so a further call, even one made during linking, returns at once
    // and no record is linked twice.
    gbLinked = true;
    // The game's statics come first, before any record is handed over.
    GameStatics::initialize();
    size_t buffs = 0;
    for (const Row& row : kRows) {
        if (row.mpShotThunk) {
            gShotRecords[0] = {row.mpName, row.mpShotThunk, nullptr};
            // The qualified name reaches the overloads that take records, which this function's
            // own name hides.
            Kiv::Solvane::linkDefinitions(std::span<G::ShotDefinitionRecord>(gShotRecords));
        } else {
            gBuffRecords[buffs] = {row.mpName, row.mpBuffThunk, nullptr};
            // Linked one at a time, so the shot keeps its place between the dark shell and the
            // light shell.
            Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(&gBuffRecords[buffs], 1));
            ++buffs;
        }
    }
}

std::span<const char* const> designRecordNames()
{
    // The 11 record symbols this file reads. Add a symbol here when a builder or callback starts
    // reading a new record. The array is static because the returned span refers to it.
    static constexpr const char* kNames[] = {
        kFrostRecord,  kFlashFreezeRecord, kLingeringRecord, kDarknessRecord, kDarkShellRecord, kStickyRecord,
        kEternalRecord, kIlluminationRecord, kInsightRecord, kGuardianRecord, kBlindingRecord,
    };
    return kNames;
}

std::span<const char* const> spawnedActors()
{
    static constexpr const char* kNames[] = {kDarknessActor};
    return kNames;
}

} // namespace Kiv::Solvane::StatusEffects
