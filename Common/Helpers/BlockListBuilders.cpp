/*
 * Builds ordered lists of behaviour blocks for buffs, level logic and shots. The list builders
 * pair a block name with a parameter record, create the block through a registry by the name's
 * hash, and append it in running order. That order carries meaning: select steps come before the
 * apply, damage and branch steps that use the selection, and clear steps after them. The shot
 * builders instead equip a CShot with motion, radius and lifetime, then attach triggers whose own
 * lists hold the blocks. The interactable branch is built once, while its dialogue condition asks
 * the level's delegate and the definition pool when it is evaluated.
 */
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/BlockListBuilders.h"

#include "Common/Behaviors/GameBlockRecords.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Components/CSolvaneInteractionManagerDelegate.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "Common/Blocks/AreaEffects.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <cstring>
#include <new>

namespace Kiv::Solvane {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CShot;
using Kiv::Gameplay::LevelLogicRunContext;

// ---- level-logic sequences ------------------------------------------------

LevelLogicBlock* createLevelBlock(const char* name, const void* params)
{
    return Kiv::Gameplay::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// Creates every block of the sequence, then appends the created ones; the
// last block created, or null.
template <size_t N>
LevelLogicBlock* appendLevelSequence(BuildingBlockList& list, const char* const (&names)[N],
                                     const void* const (&params)[N])
{
    LevelLogicBlock* blocks[N] = {};
    for (size_t i = 0; i < N; ++i)
        blocks[i] = createLevelBlock(names[i], params[i]);
    LevelLogicBlock* last = nullptr;
    // A block that could not be created leaves a gap and does not stop the sequence. With five
    // names and a null third block, the list gets blocks 1, 2, 4 and 5 in that order, and the
    // fifth is the answer.
    for (LevelLogicBlock* block : blocks) {
        if (block) {
            list.append(block);
            last = block;
        }
    }
    return last;
}

// Answers a list rather than a single block, so callers join the result with appendList instead of
// append.
BuildingBlockList createBuffBlocks(const char* name, const void* params)
{
    return Kiv::Gameplay::createBuildingBlocks(hashFnv1a(name), params);
}

// ---- shots ----------------------------------------------------------------

Kiv::Gameplay::ShotBlock* createDetonate()
{
    ShotDetonateParams params;
    return Kiv::Gameplay::ShotBlockRegistry::create(hashFnv1a("SB_Detonate"), "SB_Detonate", &params);
}

// Each call makes its own detonate block, so two triggers on one shot never share a block. Without
// arena memory the shot simply lacks this way to detonate; the caller is not told.
template <class Trigger>
void addDetonateTrigger(CShot* shot)
{
    Trigger* trigger = inShotArena<Trigger>(shot);
    if (!trigger)
        return;
    trigger->mBlocks.append(createDetonate());
    shot->addTrigger(trigger);
}

// ---- conditions of the interactable branch ---------------------------------

template <class T, class... Args>
T* inScratch(Args... args)
{
    using Kiv::Gameplay::ScratchArena;
    // The object is built in the current scratch arena and nothing here destroys or frees it. T
    // must therefore need no cleanup, and an alignment of 8 must be enough for it.
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(T), 8);
    return memory ? new (memory) T(args...) : nullptr;
}

// Looks at the selection when the branch is evaluated, not when it is built, so one built branch
// can answer differently from run to run. The using line keeps the base class's other evaluate
// overloads visible, which the override would otherwise hide.
class DialogueNpcCondition : public Kiv::Gameplay::BlockCondition {
public:
    bool evaluate(LevelLogicRunContext& context) override { return Interactables::selectionIsDialogueNpc(context); }
    using BlockCondition::evaluate;
};

// The value is fixed when the branch is built, so this condition gives the same answer on each
// evaluation: 1 is true, 0 and -1 are false.
class PositiveConstantCondition : public Kiv::Gameplay::BlockCondition {
public:
    explicit PositiveConstantCondition(int32_t value) : mValue(value) {}
    bool evaluate(LevelLogicRunContext&) override { return mValue > 0; }
    using BlockCondition::evaluate;

    int32_t mValue;
};

// "LB_ApplyBuff" of the named buff on each selected actor, default duration
// and stacks.
LevelLogicBlock* applyToSelection(const char* buff)
{
    Kiv::Gameplay::ApplyBuffParams params(buff);
    params.mDuration = Kiv::Gameplay::makeFloatValue(-1.0f);
    params.mTarget = Kiv::Gameplay::kLevelTargetSelection;
    return createLevelBlock("LB_ApplyBuff", &params);
}

// Goes from the live level to its interaction delegate, from there to the record name for the
// actor, and by that name's hash into pool 0. A break at any step answers null, so callers cannot
// tell an actor without dialogue from a level that has no delegate yet.
const void* dialogueRecord(uint32_t actorName)
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    auto* delegate = level ? Kiv::Gameplay::findChild<CSolvaneInteractionManagerDelegate>(level) : nullptr;
    const char* recordName = delegate ? delegate->recordNameFor(actorName) : nullptr;
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!recordName || !pools)
        return nullptr;
    const Kiv::RTTI::TypeInfo* type = nullptr;
    return pools->find(0, hashFnv1a(recordName), &type);
}

} // namespace

// ---- buff lists ---------------------------------------------------------------

namespace BehaviorList {

// Builds two new triggers and copies one field into each: the restart flag of the first and the
// delegate of the second. Anything else set on the caller's triggers does not carry over. The
// operation is handed back so that calls can be chained, and a null one passes through as null.
Kiv::Gameplay::BuffScript* appendTrigger(Kiv::Gameplay::BuffScript* operation,
                                         const Kiv::Gameplay::WhileActiveTrigger& active,
                                         const Kiv::Gameplay::EveryFrameTrigger& everyFrame)
{
    if (!operation)
        return nullptr;
    Kiv::Gameplay::WhileActiveTrigger lasting;
    lasting.mbRestartOnChange = active.mbRestartOnChange;
    operation->addTrigger(lasting);
    Kiv::Gameplay::EveryFrameTrigger frame;
    frame.mDelegate = everyFrame.mDelegate;
    operation->addTrigger(frame);
    return operation;
}

// Adds a separate operation to the buff, so the expansion runs on reapplication only and does not
// touch the triggers of the buff's other operations. Null means that there was no buff or that it
// gave no operation.
Kiv::Gameplay::BuffScript* appendExpandDuration(Kiv::Gameplay::CBuff* buff)
{
    Kiv::Gameplay::BuffScript* operation = buff ? buff->appendOperation() : nullptr;
    if (!operation)
        return nullptr;
    operation->addTrigger(Kiv::Gameplay::OnReapplyTrigger());
    operation->addBlocks(createBuffBlocks("BB_ExpandDuration", nullptr));
    return operation;
}

// Six sibling branches in a row, not an else-if chain: this function links none of them to
// another, so one that is taken does not by itself keep the later ones from being tested. The
// lists are created left to right, all before the first is joined.
void appendIfChain6(BuildingBlockList& list, Kiv::Gameplay::IfParams& first, Kiv::Gameplay::IfParams& second,
                    Kiv::Gameplay::IfParams& third, Kiv::Gameplay::IfParams& fourth, Kiv::Gameplay::IfParams& fifth,
                    Kiv::Gameplay::IfParams& sixth)
{
    BuildingBlockList blocks[] = {createBuffBlocks("BB_If", &first),  createBuffBlocks("BB_If", &second),
                                  createBuffBlocks("BB_If", &third),  createBuffBlocks("BB_If", &fourth),
                                  createBuffBlocks("BB_If", &fifth),  createBuffBlocks("BB_If", &sixth)};
    for (BuildingBlockList& created : blocks)
        list.appendList(created);
}

// The variable changes before the event goes out, so whoever handles the event finds the new
// value. The cancel comes last because it ends the buff that the two earlier steps work for.
void appendModifyEventCancel(BuildingBlockList& list, const Kiv::Gameplay::BuffModifyVariableParams& modify,
                             const Kiv::Gameplay::CustomBuffEventParams& event, const void* cancel)
{
    BuildingBlockList blocks[] = {createBuffBlocks("BB_ModifyInt", &modify),
                                  createBuffBlocks("BB_CustomBuffEvent", &event),
                                  createBuffBlocks("BB_CancelThisBuff", cancel)};
    for (BuildingBlockList& created : blocks)
        list.appendList(created);
}

// No clear step is appended, so the selection made by the filter is still there for both branches
// and for whatever the caller appends next. A caller that wants it emptied must add that step.
void appendSelectDamageIfIf(BuildingBlockList& list, const Kiv::Gameplay::SelectActorsParams& select,
                            const DealDamageParams& damage, Kiv::Gameplay::IfParams& first,
                            Kiv::Gameplay::IfParams& second)
{
    BuildingBlockList blocks[] = {createBuffBlocks("BB_SelectActorsFromFilter", &select),
                                  createBuffBlocks("BB_DealDamage", &damage), createBuffBlocks("BB_If", &first),
                                  createBuffBlocks("BB_If", &second)};
    for (BuildingBlockList& created : blocks)
        list.appendList(created);
}

// The clear keeps the filtered actors from leaking into later blocks of the same list. The target
// of the apply step is taken as the caller set it; it must name the selection for the filter to
// have an effect.
void appendSelectApplyClear(BuildingBlockList& list, const Kiv::Gameplay::SelectActorsParams& select,
                            const Kiv::Gameplay::ApplyBuffParams& apply)
{
    BuildingBlockList blocks[] = {createBuffBlocks("BB_SelectActorsFromFilter", &select),
                                  createBuffBlocks("BB_ApplyBuff", &apply),
                                  createBuffBlocks("BB_ClearSelection", nullptr)};
    for (BuildingBlockList& created : blocks)
        list.appendList(created);
}

// As the filtered form above, but the selection is the buff's bearer, so no filter record is
// needed. The caller's apply record still decides whom the buff goes to.
void appendBearerApplyClear(BuildingBlockList& list, const Kiv::Gameplay::ApplyBuffParams& apply)
{
    BuildingBlockList blocks[] = {createBuffBlocks("BB_SelectBearer", nullptr), createBuffBlocks("BB_ApplyBuff", &apply),
                                  createBuffBlocks("BB_ClearSelection", nullptr)};
    for (BuildingBlockList& created : blocks)
        list.appendList(created);
}

// Despite the bare "Select" in the name, no filter is involved: the damage step runs with the
// buff's bearer as the selection.
void appendSelectDamageClear(BuildingBlockList& list, const DealDamageParams& damage)
{
    BuildingBlockList blocks[] = {createBuffBlocks("BB_SelectBearer", nullptr),
                                  createBuffBlocks("BB_DealDamage", &damage),
                                  createBuffBlocks("BB_ClearSelection", nullptr)};
    for (BuildingBlockList& created : blocks)
        list.appendList(created);
}

// Record i goes to block i, and nineteen are needed: the parameter is a reference to an array of
// exactly that size, so a shorter or longer array does not compile.
uint32_t appendMaxCharges19(BuildingBlockList& list, const void* const (&c)[19])
{
    constexpr const char* kName = "BB_ModifyAbilityMaxCharges";
    return HeroBlockLists::appendNamedBlocks(
        list, {{kName, c[0]},  {kName, c[1]},  {kName, c[2]},  {kName, c[3]},  {kName, c[4]},
               {kName, c[5]},  {kName, c[6]},  {kName, c[7]},  {kName, c[8]},  {kName, c[9]},
               {kName, c[10]}, {kName, c[11]}, {kName, c[12]}, {kName, c[13]}, {kName, c[14]},
               {kName, c[15]}, {kName, c[16]}, {kName, c[17]}, {kName, c[18]}});
}

// The base slot, six common ones and two for each of six elements: 1 + 6 + 12 = 19. The base slot
// must stay at index 0, because appendToolRefills treats that index differently, and the size must
// match the charge builders.
const char* const kToolChargeSlots[19] = {
    "tool",          "tool_common_1", "tool_common_2", "tool_common_3", "tool_common_4",
    "tool_common_5", "tool_common_6", "tool_flame_1",  "tool_flame_2",  "tool_ninja_1",
    "tool_ninja_2",  "tool_water_1",  "tool_water_2",  "tool_ooze_1",   "tool_ooze_2",
    "tool_zhelk_1",  "tool_zhelk_2",  "tool_metal_1",  "tool_metal_2",
};

// The twin of appendMaxCharges19 for current charges instead of the maximum. The order of the
// records is the order in which the blocks run.
uint32_t appendAbilityCharge19(BuildingBlockList& list, const void* const (&c)[19])
{
    constexpr const char* kName = "BB_ModifyAbilityCharge";
    return HeroBlockLists::appendNamedBlocks(
        list, {{kName, c[0]},  {kName, c[1]},  {kName, c[2]},  {kName, c[3]},  {kName, c[4]},
               {kName, c[5]},  {kName, c[6]},  {kName, c[7]},  {kName, c[8]},  {kName, c[9]},
               {kName, c[10]}, {kName, c[11]}, {kName, c[12]}, {kName, c[13]}, {kName, c[14]},
               {kName, c[15]}, {kName, c[16]}, {kName, c[17]}, {kName, c[18]}});
}

// Gives the same refill amount to each named tool slot. Only entry 0, the base tool, carries HUD
// slot 5; the other eighteen pass -1.
uint32_t appendToolRefills(BuildingBlockList& list, const Kiv::Gameplay::TypedValue32& amount)
{
    constexpr int32_t kHudToolSlot = 5;
    Kiv::Gameplay::ModifyAbilityChargeParams charges[19];
    const void* records[19];
    for (uint32_t i = 0; i < 19; ++i) {
        // Abilities are addressed by the hash of the slot name, so a misspelt name would compile
        // and only fail to match at run time.
        charges[i].setAbility(Kiv::Base::hashFnv1a(kToolChargeSlots[i]));
        charges[i].setRefills(amount);
        charges[i].setGainedSlot(i == 0 ? kHudToolSlot : -1);
        records[i] = &charges[i];
    }
    return appendAbilityCharge19(list, records);
}

// The actor is destroyed last, since the sound, the effect and the projectile before it may all
// need the actor's place in the world. The selection is not cleared by this list.
uint32_t appendSoundPfxSelectShootDestroy(BuildingBlockList& list, const void* sound, const void* pfx,
                                          const void* select, const void* shoot, const void* destroy)
{
    return HeroBlockLists::appendNamedBlocks(list, {{"BB_Sound3D", sound},
                                                    {"BB_PlayPfx", pfx},
                                                    {"BB_SelectActorsFromFilter", select},
                                                    {"BB_ShootProjectile", shoot},
                                                    {"BB_DestroyActor", destroy}});
}

// Five attribute changes in a row, in the order of the records. The six-record form below differs
// only in its length; the array size in the signature keeps the two from being confused.
uint32_t appendAttributes5(BuildingBlockList& list, const void* const (&a)[5])
{
    constexpr const char* kName = "BB_ModifyAttribute";
    return HeroBlockLists::appendNamedBlocks(
        list, {{kName, a[0]}, {kName, a[1]}, {kName, a[2]}, {kName, a[3]}, {kName, a[4]}});
}

uint32_t appendAttributes6(BuildingBlockList& list, const void* const (&a)[6])
{
    constexpr const char* kName = "BB_ModifyAttribute";
    return HeroBlockLists::appendNamedBlocks(
        list, {{kName, a[0]}, {kName, a[1]}, {kName, a[2]}, {kName, a[3]}, {kName, a[4]}, {kName, a[5]}});
}

// The branch stands between select and clear, so its condition and its inner blocks can work on
// the filtered actors, and nothing after this list sees them.
uint32_t appendSoundPfxSelectIfClear(BuildingBlockList& list, const void* sound, const void* pfx, const void* select,
                                     const void* branch, const void* clear)
{
    return HeroBlockLists::appendNamedBlocks(list, {{"BB_Sound3D", sound},
                                                    {"BB_PlayPfx", pfx},
                                                    {"BB_SelectActorsFromFilter", select},
                                                    {"BB_If", branch},
                                                    {"BB_ClearSelection", clear}});
}

// The damage and the effect both run while the selection holds; it is cleared before the actor
// goes.
uint32_t appendSelectDamagePfxClearDestroy(BuildingBlockList& list, const void* select, const void* damage,
                                           const void* pfx, const void* clear, const void* destroy)
{
    return HeroBlockLists::appendNamedBlocks(list, {{"BB_SelectActorsFromFilter", select},
                                                    {"BB_DealDamage", damage},
                                                    {"BB_PlayPfx", pfx},
                                                    {"BB_ClearSelection", clear},
                                                    {"BB_DestroyActor", destroy}});
}

// The apply step follows the spawn, so it can reach the new actor if the spawn record adds it to
// the selection. This function does not set that up; the two records have to agree.
uint32_t appendSpawnApplyShoot(BuildingBlockList& list, const void* spawn, const void* apply, const void* shoot)
{
    return HeroBlockLists::appendNamedBlocks(
        list, {{"BB_SpawnActor", spawn}, {"BB_ApplyBuff", apply}, {"BB_ShootProjectile", shoot}});
}

// Both tags are changed before the stat is written, the first record before the second. When the
// two records touch the same tag, the second therefore has the last word.
uint32_t appendTagsAndStat(BuildingBlockList& list, const void* firstTag, const void* secondTag, const void* stat)
{
    return HeroBlockLists::appendNamedBlocks(
        list, {{"BB_ModifySolvaneTag", firstTag}, {"BB_ModifySolvaneTag", secondTag}, {"BB_SetPlayerStat", stat}});
}

// Twenty blocks in all. The callback and the float change come first, so the eighteen branches
// that follow can test the value they leave behind. The branches are siblings, each with its own
// condition.
uint32_t appendCallbackFloatIfs(BuildingBlockList& list, const void* callback, const void* modify,
                                const void* const (&i)[18])
{
    constexpr const char* kIf = "BB_If";
    return HeroBlockLists::appendNamedBlocks(
        list, {{"BB_Callback", callback}, {"BB_ModifyFloat", modify}, {kIf, i[0]},  {kIf, i[1]},  {kIf, i[2]},
               {kIf, i[3]},  {kIf, i[4]},  {kIf, i[5]},  {kIf, i[6]},  {kIf, i[7]},  {kIf, i[8]},  {kIf, i[9]},
               {kIf, i[10]}, {kIf, i[11]}, {kIf, i[12]}, {kIf, i[13]}, {kIf, i[14]}, {kIf, i[15]}, {kIf, i[16]},
               {kIf, i[17]}});
}

// The clear record is passed on as given, and the branch must do all its work on the actor of
// interest before that step runs.
uint32_t appendInterestIfClear(BuildingBlockList& list, const void* interest, const void* branch, const void* clear)
{
    return HeroBlockLists::appendNamedBlocks(
        list, {{"BB_SelectActorOfInterest", interest}, {"BB_If", branch}, {"BB_ClearSelection", clear}});
}

// Writes into the callback node's own block list instead of a list given by the caller. Without a
// node no block is created at all; a block that could not be created is left out and the others
// keep their order.
void appendLevelSelectApplyClear(Kiv::Gameplay::LevelLogicCallback* node,
                                 const Kiv::Gameplay::SelectActorsParams& select,
                                 const Kiv::Gameplay::ApplyBuffParams& apply, const void* clear)
{
    if (!node)
        return;
    Kiv::Gameplay::LevelLogicBlock* blocks[] = {
        Kiv::Gameplay::LevelLogicBlockRegistry::create(hashFnv1a("LB_SelectActorsFromFilter"),
                                                       "LB_SelectActorsFromFilter", &select),
        Kiv::Gameplay::LevelLogicBlockRegistry::create(hashFnv1a("LB_ApplyBuff"), "LB_ApplyBuff", &apply),
        Kiv::Gameplay::LevelLogicBlockRegistry::create(hashFnv1a("LB_ClearSelection"), "LB_ClearSelection",
                                                       clear)};
    for (Kiv::Gameplay::LevelLogicBlock* block : blocks)
        if (block)
            node->mBlocks.append(block);
}

// Adds the timer trigger and hands the same operation back, so it can sit in a chain of calls; a
// null operation stays null and the trigger is dropped.
Kiv::Gameplay::BuffScript* appendHeapParam(Kiv::Gameplay::BuffScript* operation,
                                           const Kiv::Gameplay::RepeatingTimerTrigger& trigger)
{
    if (operation)
        operation->addTrigger(trigger);
    return operation;
}

// The response comes first, then the buff, and the event last, so a listener to the event finds
// the buff step already done.
void appendResponseApplyEvent(BuildingBlockList& list, const Kiv::Gameplay::ResponseTriggerParams& response,
                              const Kiv::Gameplay::ApplyBuffParams& apply,
                              const Kiv::Gameplay::CustomBuffEventParams& event)
{
    BuildingBlockList blocks[] = {createBuffBlocks("BB_ResponseTrigger", &response),
                                  createBuffBlocks("BB_ApplyBuff", &apply),
                                  createBuffBlocks("BB_CustomBuffEvent", &event)};
    for (BuildingBlockList& created : blocks)
        list.appendList(created);
}

// The two buffs are applied in argument order, which matters when the second depends on the first.
// The cancel is last, as it ends the buff whose blocks these are.
void appendShootApplyApplyCancel(BuildingBlockList& list, const Kiv::Gameplay::ShootProjectileParams& shoot,
                                 const Kiv::Gameplay::ApplyBuffParams& first,
                                 const Kiv::Gameplay::ApplyBuffParams& second)
{
    BuildingBlockList blocks[] = {createBuffBlocks("BB_ShootProjectile", &shoot),
                                  createBuffBlocks("BB_ApplyBuff", &first), createBuffBlocks("BB_ApplyBuff", &second),
                                  createBuffBlocks("BB_CancelThisBuff", nullptr)};
    for (BuildingBlockList& created : blocks)
        list.appendList(created);
}

} // namespace BehaviorList

// ---- level-logic lists -----------------------------------------------------------

namespace LevelLogicList {

// Records 0 to 5 go to the cancels and record 6 to the callback, which thus runs after all six
// buffs have been dealt with.
LevelLogicBlock* appendSixCancelsCallback(BuildingBlockList& list, const void* const (&params)[7])
{
    static const char* const kNames[7] = {"LB_CancelBuff", "LB_CancelBuff", "LB_CancelBuff", "LB_CancelBuff",
                                          "LB_CancelBuff", "LB_CancelBuff", "LB_Callback"};
    return appendLevelSequence(list, kNames, params);
}

// Six separate branches, one record each. The answer is the last one that could be created, which
// need not be the sixth.
LevelLogicBlock* appendSixIfs(BuildingBlockList& list, const void* const (&params)[6])
{
    static const char* const kNames[6] = {"LB_If", "LB_If", "LB_If", "LB_If", "LB_If", "LB_If"};
    return appendLevelSequence(list, kNames, params);
}

// The five-step sequence below with a wait in front, so its records are shifted by one: index 0 is
// the delay and index 1 the selection. The selection is made after the wait and so reflects the
// actors tracked at that time.
LevelLogicBlock* appendDelaySelectCancelTraceApplyClear(BuildingBlockList& list, const void* const (&params)[6])
{
    static const char* const kNames[6] = {"LB_Delay", "LB_SelectTrackedActors", "LB_CancelBuff",
                                          "LB_Trace", "LB_ApplyBuff",            "LB_ClearSelection"};
    return appendLevelSequence(list, kNames, params);
}

// The old buff is cancelled before the new one is applied, both on the same tracked actors, so the
// two do not overlap when they replace each other. The clear ends the use of that selection.
LevelLogicBlock* appendSelectCancelTraceApplyClear(BuildingBlockList& list, const void* const (&params)[5])
{
    static const char* const kNames[5] = {"LB_SelectTrackedActors", "LB_CancelBuff", "LB_Trace", "LB_ApplyBuff",
                                          "LB_ClearSelection"};
    return appendLevelSequence(list, kNames, params);
}

// The records must follow this exact order of names. Index 4 is the clear and index 5 the integer
// change here, while form B has them the other way round, so a record array for one form cannot be
// given to the other.
LevelLogicBlock* appendPortalStepsA(BuildingBlockList& list, const void* const (&params)[15])
{
    static const char* const kNames[15] = {
        "LB_Callback",  "LB_BehaviorList",    "LB_Callback",  "LB_DestroyActor", "LB_ClearSelection",
        "LB_ModifyInt", "LB_SpawnActor",      "LB_BehaviorList", "LB_ApplyBuff", "LB_CustomBuffEvent",
        "LB_ApplyBuff", "LB_ApplyBuff",       "LB_Callback",  "LB_ClearSelection", "LB_If"};
    return appendLevelSequence(list, kNames, params);
}

// Differs from form A in three places: the integer changes before the selection is cleared, a
// delay at index 8 separates the second behaviour list from the buffs, and the custom event goes
// out after the last callback instead of between the buffs. The delay makes it sixteen steps
// instead of fifteen.
LevelLogicBlock* appendPortalStepsB(BuildingBlockList& list, const void* const (&params)[16])
{
    static const char* const kNames[16] = {
        "LB_Callback",   "LB_BehaviorList", "LB_Callback",  "LB_DestroyActor", "LB_ModifyInt",
        "LB_ClearSelection", "LB_SpawnActor", "LB_BehaviorList", "LB_Delay", "LB_ApplyBuff",
        "LB_ApplyBuff",  "LB_ApplyBuff",    "LB_Callback",  "LB_CustomBuffEvent", "LB_ClearSelection",
        "LB_If"};
    return appendLevelSequence(list, kNames, params);
}

} // namespace LevelLogicList

// ---- shots ---------------------------------------------------------------------

namespace RewardDrop {

// Gives a reward drop its look and a randomised flight that ends in a detonation on expiry. The
// visuals are filled before the shot is tested, so they are set even when there is no shot.
void buildShot(CShot* shot, Kiv::Gameplay::ShotVisuals* visuals)
{
    if (visuals) {
        visuals->mpProjectileEffect = "build://Effects/UI/RewardDrop_Shot/RewardDrop_Shot.pfx";
        visuals->setFlagBytes(0, 1);
        visuals->mTint.r = 255;
        visuals->mTint.g = 192;
        visuals->mTint.b = 203;
        visuals->mSecondColour.r = 0;
        visuals->mSecondColour.g = 255;
        visuals->mSecondColour.b = 0;
    }
    if (!shot)
        return;
    // The products are formed in single precision: draw x (range / 2^31).
    constexpr float kTurnScale = 120.0f * 0x1p-31f;
    constexpr float kAccelerationScale = 10.0f * 0x1p-31f;
    constexpr float kSpeedScale = 5.0f * 0x1p-31f;
    auto* motion = Kiv::Gameplay::createShotMotion<Kiv::Gameplay::LinearShotMotion>(shot);
    // Turn rate, acceleration and speed are drawn in this order and before the motion is tested,
    // so the number of draws taken does not depend on it. A draw of 2^30 is half the range and
    // gives a turn of 60 + 60 = 120, an acceleration of 10 + 5 = 15 and a speed of 5 + 2.5 = 7.5.
    const float turn = 60.0f + static_cast<float>(GameRandom::draw()) * kTurnScale;
    const float acceleration = 10.0f + static_cast<float>(GameRandom::draw()) * kAccelerationScale;
    const float speed = 5.0f + static_cast<float>(GameRandom::draw()) * kSpeedScale;
    if (motion) {
        motion->addTurnRate(turn);
        motion->setAcceleration(acceleration, 5.0f, 30.0f);
        motion->launch(shot, speed, 60.0f, 0.0f);
    }
    addDetonateTrigger<Kiv::Gameplay::ShotTrigger_Expire>(shot);
    shot->setMarked(1);
}

} // namespace RewardDrop

namespace ShotList {

// Makes a hitbox that rides on the shot's owner and detonates at whichever comes first: the end of
// its ride, a stop of it, or the end of its lifetime. Without an owner there is no ride and no run
// modifier, and only radius, lifetime and triggers are set up. The visuals are not used.
void setupDetonatingShot(CShot* shot, Kiv::Gameplay::ShotVisuals* visuals, const char* launchName,
                         bool applyRunModifiers, const char* secondName, float speed, float lifetime)
{
    static_cast<void>(visuals);
    if (!shot)
        return;
    Kiv::Gameplay::CActor* owner = shot->getOwner();
    if (owner) {
        auto* motion = Kiv::Gameplay::createShotMotion<Kiv::Gameplay::AttachedShotMotion>(shot);
        if (motion) {
            // A null launch name is passed on as empty text, while a null or empty second name
            // means that no buff is required for the ride to go on.
            motion->attach(shot, owner, launchName ? launchName : "");
            if (secondName && *secondName)
                motion->setRequiredBuff(secondName);
        }
    }
    // The callers pass the hitbox's size here: it is the collision radius
    // (the launch-speed write is kept; no rider motion reads it).
    shot->mLaunchSpeed = speed;
    shot->setRadius(speed);
    // The factor needs an owner to be read from, so an ownerless shot keeps the plain lifetime.
    // With a lifetime of 0.5 and a factor of 0.8 the hitbox lasts 0.4.
    if (applyRunModifiers && owner)
        lifetime *= RunModifiers::attackTimeFactor(owner);
    shot->setLifetime(lifetime);
    addDetonateTrigger<Kiv::Gameplay::ShotTrigger_MotionFinished>(shot);
    // The rider's flight ends (result 1) when the owner goes or drops the
    // required buff: the hitbox detonates then as well.
    addDetonateTrigger<Kiv::Gameplay::ShotTrigger_MotionStopped>(shot);
    addDetonateTrigger<Kiv::Gameplay::ShotTrigger_Expire>(shot);
    shot->setMarked(1);
}

// The detonating hitbox above plus a damage block that runs on each hit. The answer is that block,
// so the caller can adjust it. Null can still leave a working hitbox behind: when only the hit
// trigger or its block fails, the shot keeps its motion, lifetime and detonation but deals no
// damage from here.
Kiv::Gameplay::ShotBlock* appendDealDamage(CShot* shot, Kiv::Gameplay::ShotVisuals* visuals, bool applyRunModifiers,
                                           bool includeThorn, const char* launchName, const char* secondName,
                                           float speed, float lifetime, float damage)
{
    setupDetonatingShot(shot, visuals, launchName, applyRunModifiers, secondName, speed, lifetime);
    if (!shot)
        return nullptr;
    // Unlike the lifetime factor, this one does not ask for an owner. A damage of 20 with a factor
    // of 1.5 becomes 30.
    if (applyRunModifiers)
        damage *= RunModifiers::heroDamageFactor(includeThorn);
    auto* hit = inShotArena<Kiv::Gameplay::ShotTrigger_Hit>(shot);
    if (!hit)
        return nullptr;
    Kiv::Gameplay::ShotTrigger::bindComponent(hit, shot, 0);
    shot->addTrigger(hit);
    DealDamageParams params;
    // The scaled amount is stored as a plain value, so run modifiers that change after the set-up
    // do not reach a shot that already exists.
    params.initClearingBothChoices().setAmount(Kiv::Gameplay::makeFloatValue(damage));
    Kiv::Gameplay::ShotBlock* block =
        Kiv::Gameplay::ShotBlockRegistry::create(hashFnv1a("SB_DealDamage"), "SB_DealDamage", &params);
    if (block)
        hit->mBlocks.append(block);
    return block;
}

namespace {

// A plain function whose address can serve as the facing callback; it needs a shot context, which
// exists only once the shot runs.
Kiv::Math::Vector3 shotDirectionOf(Kiv::Gameplay::ShotContext& context)
{
    return AreaEffects::shotDirection(context);
}

// The shared body of the two area builders: it gives the trigger a block that spawns an effect
// actor and one that puts the area buff on it. The spec is tested first, so if fillAreaBuff
// refuses it the trigger is never attached and the shot stays as it was. The answer is the apply
// block, or null.
Kiv::Gameplay::ShotBlock* spawnAndBuff(CShot* shot, AreaEffectSpec* spec, Kiv::Gameplay::ShotTrigger* trigger,
                                       AreaEffects::DamageTest test, bool snap)
{
    Kiv::Gameplay::ApplyBuffParams apply;
    if (!shot || !spec || !trigger || !AreaEffects::fillAreaBuff(*spec, test, apply))
        return nullptr;
    // Set after fillAreaBuff, so that permanence wins over any duration that call may have
    // written.
    if (spec->mbPermanent)
        apply.mDuration = Kiv::Gameplay::makeFloatValue(-1.0f);
    // The cast picks the overload that takes a shot context. As a callback, the scale is worked
    // out from the running shot and not fixed here.
    if (spec->mbJitter)
        apply.mDurationScale.setCallback(
            static_cast<Kiv::Gameplay::ValueWord (*)(Kiv::Gameplay::ShotContext&)>(&AreaEffects::jitterScale));
    apply.mTarget = Kiv::Gameplay::kShotTargetSelection;

    Kiv::Gameplay::ShotSpawnActorParams spawn;
    spawn.setActor(AreaEffects::kGenericEffectActor, AreaEffects::kEffectActorDefinition);
    spawn.addToActorSet(); // the apply below reaches the actor through the selection
    // A negative team in the spec stands for "the same team as the source"; 0 and above name a
    // team outright.
    if (spec->mTeam < 0)
        spawn.inheritTeam();
    else
        spawn.setTeam(Kiv::Gameplay::makeIntValue(spec->mTeam));
    spawn.mbAtGroundHeight = 1;
    Kiv::Gameplay::TypedVec3 facing;
    facing.setCallback(&shotDirectionOf);
    spawn.setFacing(facing);
    spawn.requireNavMesh();
    // Two ways onto the navigation mesh: the end effect snaps to it, while the periodic one is
    // projected with a distance that grows with the area. A size of 5 gives 0.4 x 5 = 2.
    if (snap)
        spawn.snapToNavMesh();
    else
        spawn.projectOnNavMesh(0.4f * spec->mSize);

    Kiv::Gameplay::ShotTrigger::bindComponent(trigger, shot);
    shot->addTrigger(trigger);
    // The spawn block must go in ahead of the apply block: the list runs in order, and the buff
    // has no target until the actor has been spawned.
    if (Kiv::Gameplay::ShotBlock* block =
            Kiv::Gameplay::ShotBlockRegistry::create(hashFnv1a("SB_SpawnActor"), "SB_SpawnActor", &spawn))
        trigger->mBlocks.append(block);
    Kiv::Gameplay::ShotBlock* applyBlock =
        Kiv::Gameplay::ShotBlockRegistry::create(hashFnv1a("SB_ApplyBuff"), "SB_ApplyBuff", &apply);
    if (applyBlock)
        trigger->mBlocks.append(applyBlock);
    return applyBlock;
}

} // namespace

// The area appears once, when the shot stops, and must pass the above-zero damage test. A null
// shot or no arena memory gives a null trigger, which spawnAndBuff turns into a null answer.
Kiv::Gameplay::ShotBlock* appendSpawnAndBuffOnEnd(CShot* shot, AreaEffectSpec* spec)
{
    auto* trigger = shot ? inShotArena<Kiv::Gameplay::ShotTrigger_Stop>(shot) : nullptr;
    return spawnAndBuff(shot, spec, trigger, AreaEffects::DamageTest::kAboveZero, true);
}

// Leaves an area behind at every period of the flight. This form uses the at-least-zero test, so
// the two builders do not hold a spec to the same damage limit.
Kiv::Gameplay::ShotBlock* appendSpawnAndBuff(CShot* shot, AreaEffectSpec* spec, float period)
{
    auto* trigger = shot ? inShotArena<Kiv::Gameplay::ShotTrigger_Periodic>(shot) : nullptr;
    // The period is set before spawnAndBuff binds and attaches the trigger, so the shot never
    // holds it without its interval.
    if (trigger)
        trigger->mPeriod = period;
    return spawnAndBuff(shot, spec, trigger, AreaEffects::DamageTest::kAtLeastZero, false);
}

// Detonation comes last, after the sound and the damage have had their turn on the shot. Blocks
// are created and appended one at a time, and one that cannot be created is skipped.
void appendSoundDamageDetonate(BuildingBlockList& list, const Kiv::Gameplay::SoundParams& sound,
                               const DealDamageParams& damage, const ShotDetonateParams& detonate)
{
    const struct {
        const char* mpName;
        const void* mpRecord;
    } blocks[] = {{"SB_Sound3D", &sound}, {"SB_DealDamage", &damage}, {"SB_Detonate", &detonate}};
    for (const auto& entry : blocks)
        if (Kiv::Gameplay::ShotBlock* block =
                Kiv::Gameplay::ShotBlockRegistry::create(hashFnv1a(entry.mpName), entry.mpName, entry.mpRecord))
            list.append(block);
}

// The selection comes first so that the damage can work on the filtered actors. No clear step
// follows, so the selection is still there for blocks appended later.
void appendSelectSoundDamage(BuildingBlockList& list, const Kiv::Gameplay::SelectActorsParams& select,
                             const Kiv::Gameplay::SoundParams& sound, const DealDamageParams& damage)
{
    const struct {
        const char* mpName;
        const void* mpRecord;
    } blocks[] = {{"SB_SelectActorsFromFilter", &select}, {"SB_Sound3D", &sound}, {"SB_DealDamage", &damage}};
    for (const auto& entry : blocks)
        if (Kiv::Gameplay::ShotBlock* block =
                Kiv::Gameplay::ShotBlockRegistry::create(hashFnv1a(entry.mpName), entry.mpName, entry.mpRecord))
            list.append(block);
}

} // namespace ShotList

// ---- interactables ------------------------------------------------------------------

namespace Interactables {

// Builds one branch with another in its else part. A dialogue NPC gets the two NPC buffs, whatever
// the shop flag says; any other selection gets the shop effect if the flag is above 0. So with
// flag 1 an NPC is not marked as a shop, and with flag 0 a plain actor gets nothing.
BuildingBlockList buildNpcOrShopBranch(int32_t shopFlag)
{
    Kiv::Gameplay::IfParams shop;
    shop.mpCondition = inScratch<PositiveConstantCondition>(shopFlag);
    shop.mThen.append(applyToSelection("Buff_Shop_Effect"));

    // The inner branch is completed before this one, because it goes into the else list as a
    // finished block.
    Kiv::Gameplay::IfParams outer;
    outer.mpCondition = inScratch<DialogueNpcCondition>();
    outer.mThen.append(applyToSelection("Buff_HasDialog"));
    outer.mThen.append(applyToSelection("Buff_Rogue_Interactable_Npc"));
    outer.mElse.append(createLevelBlock("LB_If", &shop));

    BuildingBlockList list;
    list.append(createLevelBlock("LB_If", &outer));
    return list;
}

bool isDialogueNpc(uint32_t actorName)
{
    return dialogueRecord(actorName) != nullptr;
}

// Reads four bytes at offset 8 of the record; memcpy keeps the read free of alignment and aliasing
// rules. An answer of 0 can mean either no record or a stored 0, so isDialogueNpc is the one to
// ask whether a record exists.
uint32_t dialogueRecordValue(uint32_t actorName)
{
    const void* record = dialogueRecord(actorName);
    if (!record)
        return 0;
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + 8, sizeof(value));
    return value;
}

// Only a selection of exactly one actor can qualify: an empty one or one of two answers false,
// even if both actors have dialogue.
bool selectionIsDialogueNpc(LevelLogicRunContext& context)
{
    if (context.mSelection.count() != 1)
        return false;
    Kiv::Gameplay::CActor* actor = Kiv::Gameplay::targetAt(context.mSelection, 0);
    // The selected entry may no longer lead to an actor, hence the null test. The actor's slot tag
    // serves as the name the delegate is asked for.
    return actor && isDialogueNpc(Kiv::Gameplay::getSlotTag(actor));
}

} // namespace Interactables

} // namespace Kiv::Solvane
