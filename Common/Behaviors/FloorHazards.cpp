/*
 * Builds four floor traps and one timed explosion as lists of building blocks that the engine runs
 * later. A trap builder fills volume callbacks on a level logic, and those callbacks put a buff on
 * the actor by its hashed name. The matching buff builder then supplies the hit, the slow or the
 * movement lock, so the two halves meet through the name alone and never call each other. The
 * explosion stands apart: it is an ability timeline that finds its targets through a filter
 * function. A static object at the end of the anonymous namespace links all records at program
 * start.
 */
#include "Common/Behaviors/FloorHazards.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <new>

namespace Kiv::Solvane::FloorHazards {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// The traps refer to their buffs by these hashes, while gBuffs registers the same buffs by text.
// The assertions below tie each number to its name at compile time; a rename has to reach the
// constant, the assertion and the record in gBuffs, because the assertions don't look at gBuffs.
constexpr uint32_t kSpikeBuff = 0x0efa3e36;
constexpr uint32_t kPoolBuff = 0x77f08bea;
constexpr uint32_t kSlowBuff = 0x4034a6c2;
constexpr uint32_t kRootBuff = 0xfdf58cb3;
static_assert(hashFnv1a("SpikeTrap_Damage_Buff") == kSpikeBuff);
static_assert(hashFnv1a("DamagePool_Damage_Buff") == kPoolBuff);
static_assert(hashFnv1a("SlowTrap_Debuff_Buff") == kSlowBuff);
static_assert(hashFnv1a("RootTrap_Debuff_Buff") == kRootBuff);
// Key of the root trap's state variable: setCaught writes it and the condition in buildRootTrap
// reads it.
constexpr uint32_t kCaught = 0x12cc6013; // 0 armed, 1 has caught an actor
constexpr const char* kBeep = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr float kTrapDamage = 12.0f;
constexpr float kExplosionRadius = 4.0f;
constexpr float kBodyShare = 0.8f;
constexpr uint64_t kTargetable = 32;

// ---- level logic

G::LevelLogicBlock* levelBlock(const char* name, const void* params)
{
    // The hash picks the block and the plain name goes along with it, so a misspelt name still
    // compiles and shows up only when the block is created.
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

void appendLevel(G::BuildingBlockList& list, const char* name, const void* params)
{
    // A block that could not be created is left out and the rest of the list is still built, so a
    // list may end up shorter than the calls that filled it.
    if (G::LevelLogicBlock* block = levelBlock(name, params)) {
        G::BuildingBlockList one;
        one.append(block);
        list.appendList(one);
    }
}

// Used for exit lists too, where the same index 0 stands for the actor that leaves.
void selectEntering(G::BuildingBlockList& list)
{
    G::ActorOfInterestParams first;
    first.mWhich = 0;
    appendLevel(list, "LB_SelectActorOfInterest", &first);
}

// Needs a selection made earlier in the same list, so callers put selectEntering before it and
// clear the selection after it.
void applyToSelection(G::BuildingBlockList& list, uint32_t buff, float duration)
{
    G::ApplyBuffParams apply(buff);
    apply.mDuration = G::makeFloatValue(duration);
    apply.mDurationScale = G::makeFloatValue(1.0f);
    apply.mStacks = G::makeIntValue(1);
    apply.mTarget = 1;
    appendLevel(list, "LB_ApplyBuff", &apply);
}

// Hangs a copy of the list's blocks on a new callback of the given type. If no callback can be
// created the list is dropped without a sign to the caller.
template <class Node>
void node(G::CLevelLogic* logic, G::BuildingBlockList& list)
{
    if (Node* callback = G::createCallback<Node>(logic))
        callback->mBlocks.appendList(list);
}

// Enter: the buff on the entering actor; exit (when asked): taken away.
void enterExit(G::CLevelLogic* logic, uint32_t buff, float duration, bool cancelOnExit)
{
    G::BuildingBlockList enter;
    selectEntering(enter);
    applyToSelection(enter, buff, duration);
    appendLevel(enter, "LB_ClearSelection", nullptr);
    node<G::LevelLogicCallback_VolumeEnter>(logic, enter);
    // Without an exit callback the buff stays on an actor that leaves and has to run out by its
    // own duration, as the slow does with 5.0.
    if (!cancelOnExit)
        return;
    G::BuildingBlockList exit;
    selectEntering(exit);
    G::CancelBuffParams cancel;
    // Must be the same hash as the enter list applied; both come from the one parameter, so they
    // can't drift apart.
    cancel.mBuff = buff;
    cancel.mMode = 1;
    appendLevel(exit, "LB_CancelBuff", &cancel);
    appendLevel(exit, "LB_ClearSelection", nullptr);
    node<G::LevelLogicCallback_VolumeExit>(logic, exit);
}

void setCaught(G::BuildingBlockList& list, int32_t value)
{
    G::ModifyVariableParams set(kCaught);
    set.targetOwn().set(G::makeIntValue(value));
    appendLevel(list, "LB_ModifyInt", &set);
}

// ---- buffs

// A trap hit of the bearer by itself.
void hitBearer(G::BuildingBlockList& list)
{
    // The damage below is dealt per selection, so the bearer has to be selected first. The clear
    // at the end keeps the bearer from staying selected for blocks that follow or for the next
    // firing of a repeating trigger.
    Steps::block(list, hashFnv1a("BB_SelectBearer"), nullptr);
    G::SoundParams beep;
    beep.setFMODEventPath(kBeep);
    Steps::block(list, PresentationKind::kBuffSound3D, &beep);
    DealDamageParams deal;
    deal.init();
    deal.setAmount(G::makeFloatValue(kTrapDamage));
    deal.mPerSelection = 1;
    Steps::block(list, hashFnv1a("BB_DealDamage"), &deal);
    Steps::block(list, hashFnv1a("BB_ClearSelection"), nullptr);
}

// Moves the blocks out of the caller's list, which should not be used afterwards. With no
// operation the list is left alone and the buff gets no blocks from it.
void addAll(G::BuffScript* operation, G::BuildingBlockList& list)
{
    if (operation)
        operation->addBlocks(std::move(list));
}

// Locks the bearer's movement while the list is held.
class HeldMovementLock : public G::BuildingBlock {
public:
    void apply(G::EvalContext& context) override { post(context, true); }
    void remove(G::EvalContext& context) override { post(context, false); }
    // The work is done in apply and remove, which post the lock and its release as a pair, so
    // running the block has nothing left to do.
    int32_t execute(G::EvalContext&) override { return 1; }

private:
    static void post(G::EvalContext& context, bool lock)
    {
        G::CActor* bearer = context.getBearer();
        // The bearer is tested first, then whether this context may change the world; if either
        // fails, no action is posted, for the lock as well as for the release.
        if (!bearer || !context.mayChangeWorld())
            return;
        G::ActionLockNavigation action(G::ActorReference(bearer), lock, false, 1);
        // The source has to be set before execute, since the action is a local object that is gone
        // when post returns.
        action.mSourceActorGuid = context.getAuthorityActorId();
        action.execute(false);
    }
};

// ---- the unit's records

std::array<G::DefinitionListNode, 4> gLogics{{
    {"Hazard_SpikeTrap_OnEnter", &levelLogicThunk<&buildSpikeTrap>, nullptr},
    {"Hazard_DamagePool_OnEnter", &levelLogicThunk<&buildDamagePool>, nullptr},
    {"Hazard_SlowTrap_OnEnter", &levelLogicThunk<&buildSlowTrap>, nullptr},
    {"Hazard_RootTrap_OnEnter", &levelLogicThunk<&buildRootTrap>, nullptr},
}};

// These names must hash to the constants at the top, or a trap would apply a buff that has no
// builder here.
std::array<G::BuffDefinitionRecord, 4> gBuffs{{
    {"SpikeTrap_Damage_Buff", &buffThunk<&buildSpikeDamage>, nullptr},
    {"DamagePool_Damage_Buff", &buffThunk<&buildPoolDamage>, nullptr},
    {"SlowTrap_Debuff_Buff", &buffThunk<&buildSlow>, nullptr},
    {"RootTrap_Debuff_Buff", &buffThunk<&buildRoot>, nullptr},
}};

std::array<G::AbilityDefinitionRecord, 1> gAbilities{{
    {"Delayed_Explosion", &abilityThunk<&buildDelayedExplosion>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // Comes before the linking because C++ does not fix the order of static initializers
        // across source files, so this unit can't count on another one having done it.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};

// Defined after the three arrays on purpose: within one source file static objects are initialized
// from top to bottom, so the records are ready when the constructor links them.
UnitLinker gLinker;

} // namespace

void delayedExplosionFilter(G::BlockContextRef context, G::ActorCapsuleQuery& query)
{
    G::TimelineContext* timeline = context.ability();
    // Without an ability context or an owner the query is still filled in, centred on the world
    // origin and with a null owner for the team test.
    G::CActor* owner = timeline ? timeline->getOwnerActor() : nullptr;
    query.setTeamRelations(true, true, false, owner);
    const Kiv::Math::Vector3 at = owner ? owner->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
    // Both ends of the capsule are the same point, which makes it a sphere.
    query.setSegment(at, at, kExplosionRadius);
    // With a body radius of 0.5, an actor is reached up to 4.0 + 0.8 * 0.5 = 4.4 from the centre.
    query.setUseBodyRadius(true, kBodyShare);
}

// Passes no running time of its own (-1.0): the buff ends when the actor leaves or when
// buildSpikeDamage shortens it.
void buildSpikeTrap(G::CLevelLogic* logic) { enterExit(logic, kSpikeBuff, -1.0f, true); }
void buildDamagePool(G::CLevelLogic* logic) { enterExit(logic, kPoolBuff, -1.0f, true); }
void buildSlowTrap(G::CLevelLogic* logic) { enterExit(logic, kSlowBuff, 5.0f, false); }

// Catches one actor per start of the level logic. Start writes 0; the first actor to enter finds
// 0, so the branch sets 1 and applies the root; the next one finds 1 and gets nothing. Nothing
// else here writes 0 again, so leaving the volume doesn't rearm the trap.
void buildRootTrap(G::CLevelLogic* logic)
{
    G::BuildingBlockList arm;
    setCaught(arm, 0);
    node<G::LevelLogicCallback_Start>(logic, arm);

    G::BuildingBlockList then;
    // Marked as caught before the buff is applied, so the state has already changed when the
    // buff's own effects begin.
    setCaught(then, 1);
    selectEntering(then);
    applyToSelection(then, kRootBuff, 5.0f);
    appendLevel(then, "LB_ClearSelection", nullptr);
    G::IfParams branch;
    if (G::CompareCondition* armed = G::CompareCondition::create()) {
        armed->mReference = G::makeIntValue(0);
        armed->mOp = 2;
        armed->mValue.setVariable(kCaught, 0);
        branch.mpCondition = armed;
    }
    // The branch takes over the finished list, so steps added to it after this line would not
    // reach the trap.
    branch.mThen = std::move(then);
    G::BuildingBlockList enter;
    appendLevel(enter, "LB_If", &branch);
    node<G::LevelLogicCallback_VolumeEnter>(logic, enter);
}

void buildSpikeDamage(G::CBuff* buff)
{
    G::BuildingBlockList list;
    // The buff was applied without a running time, so the hit that fires after 1.5 also cuts the
    // duration to 0.1. That makes the spike strike once per entry and then end by itself, even if
    // the actor stays in the volume.
    G::SetDurationBlockParams shorten{0.1f};
    Steps::block(list, hashFnv1a("BB_SetDuration"), &shorten);
    hitBearer(list);
    addAll(Steps::operation(buff, G::DelayedFireTrigger(1.5f)), list);
}

void buildPoolDamage(G::CBuff* buff)
{
    G::BuildingBlockList list;
    Steps::block(list, hashFnv1a("BB_SelectBearer"), nullptr);
    G::PfxParams effect;
    effect.setPath("build://Effects/Prototyping/Arena_Deathzone_Damage/Arena_Deathzone_Damage.pfx");
    effect.setFollow(false).setDuration(1.0f).setRadius(0.4f);
    effect.setColorFloat(1.0f, 1.0f, 1.0f);
    Steps::block(list, PresentationKind::kBuffPlayPfx, &effect);
    G::BuildingBlockList hit;
    hitBearer(hit);
    // The bearer is selected again by the hit's own steps.
    list.appendList(hit);
    // Unlike the spike this trigger repeats and the list sets no duration, so the harm goes on
    // until the trap's exit callback cancels the buff.
    addAll(Steps::operation(buff, G::DelayedRepeatingTrigger(0, 0.5f, 1.0f)), list);
}

void buildSlow(G::CBuff* buff)
{
    G::BuildingBlockList held;
    G::PfxParams effect;
    effect.setPath("build://Effects/Prototyping/Ability_Slow_Area/Ability_Slow_Area.pfx");
    effect.setFollow(false).setDuration(10.0f).setRadius(0.4f);
    effect.setColorFloat(1.0f, 1.0f, 1.0f);
    Steps::block(held, PresentationKind::kBuffPlayPfx, &effect);
    G::ModifyAttributeParams slow;
    slow.mTargets = 2;
    slow.mMode = G::ModifyAttributeParams::kModeSlot;
    slow.mAttributeIndex = 2;
    slow.mSlot = 1;
    slow.mValue = G::makeFloatValue(-0.5f);
    Steps::block(held, G::BB_ModifyAttribute::kHash, &slow);
    // Held for as long as the buff is active, so the attribute change belongs to the buff's life
    // and needs no block of its own to undo it.
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), held);
    // Matters because leaving the slow trap cancels nothing: an actor that steps out and back in
    // after 2.0 still carries the buff with 3.0 of its 5.0 left.
    Steps::expandOnReapply(buff);
}

void buildRoot(G::CBuff* buff)
{
    G::BuffScript* operation = Steps::operation(buff, G::WhileActiveTrigger());
    // The lock is a class private to this unit with no registered hash, so it is built by hand in
    // the scratch arena instead of through Steps::block. The arena owns the memory; don't delete
    // the block.
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(HeldMovementLock), 8);
    if (!operation || !memory)
        return;
    G::BuildingBlockList list;
    list.append(new (memory) HeldMovementLock());
    operation->addBlocks(std::move(list));
}

void buildDelayedExplosion(G::CAbility* ability)
{
    if (!ability)
        return;
    // A reference, so the steps go straight into the ability's own timeline.
    G::Timeline& list = ability->mTimeline;
    Steps::wait(list, 3.0f);
    Steps::sound3D(list, kBeep);
    G::PfxParams blast;
    blast.setPath("build://Effects/CombatCommon/Explosions/nibbot_explosion.pfx");
    // Not parented to the actor, because the owner is destroyed at the end of this timeline with
    // no wait in between, while the effect is given 2.0 to play.
    blast.setAttachOrigin().setFollow(false).setParentToActor(false).setDuration(2.0f).setRadius(0.4f);
    blast.setColorFloat(1.0f, 1.0f, 1.0f);
    Steps::playPfx(list, blast);
    G::SelectActorsParams select;
    select.setCapsuleFilter(&delayedExplosionFilter, kTargetable);
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
    Steps::sound3D(list, kBeep);
    DealDamageParams deal;
    deal.init();
    deal.setAmount(G::makeFloatValue(kTrapDamage));
    deal.mTargetChoice = 1;
    Steps::add(list, hashFnv1a("AB_DealDamage"), &deal);
    // Has to stay last: the filter centres the blast on the owner's position, and the damage step
    // works for that owner.
    Steps::destroyOwner(list);
}

} // namespace Kiv::Solvane::FloorHazards
