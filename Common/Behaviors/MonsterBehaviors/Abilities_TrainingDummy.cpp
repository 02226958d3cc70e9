// The training dummy's unit: the hit-reaction buff (react to every hit,
// stay immovable and undying, refill to full each second) and the reaction
// it queues.
#include "Common/Behaviors/MonsterBehaviors/Abilities_TrainingDummy.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/AttributeCompareCondition.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/HeroAbilities.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>

namespace Kiv::Solvane::Dummy {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Attribute indices, used both for direct reads through getAttributeVector and in the condition
// and refill parameters below.
constexpr uint32_t kHealth = 0;
constexpr uint32_t kMaximumHealth = 1;
constexpr uint32_t kHitReactAnimation = 0x0acd5152; // "hit_react"
constexpr const char* kOnHit = "event:/Combat/ENEMIES/Combat_Dummy_OnHit";

// Element kinds of the reaction timeline, in playing order. Entry i describes records[i] in
// buildHitReaction, so a step added, removed or moved here needs the same change there.
constexpr uint32_t kReactionKinds[] = {AttackStep::kLockAbilities, PresentationKind::kPlayAnimation, AttackStep::kTime,
                                       PresentationKind::kLockAnimations, PresentationKind::kShakeMesh,
                                       AttackStep::kIf, AttackStep::kLockAbilities};
static_assert(std::size(kReactionKinds) == 7);

// Runs after damage has been received, so the health test sees what the hit left: at 30 the
// reaction is queued, at 0 the empty branch is taken and nothing happens.
void hitOperation(G::CBuff* buff)
{
    G::BuffScript* hit = Steps::operation(buff, G::PostReceiveDamageTrigger());
    if (!hit)
        return;
    const G::CancelAbilitiesBlockParams cancel;
    G::SoundParams sound;
    sound.setFMODEventPath(kOnHit);
    G::QueueAbilityBlockParams queue;
    // The queue finds the ability by the hash of its name, so this has to be the same constant
    // that gAbilities registers.
    queue.mAbility = hashFnv1a(kHitReaction);
    queue.mFlags[0] = 1;
    queue.mFlags[1] = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    G::BuildingBlockList react;
    appendHitReactionBlocks(react, cancel, sound, queue);
    G::BuildingBlockList nothing;
    G::BuildingBlockList root;
    Steps::ifBlock(root,
                   AttributeCompareCondition::create(kHealth, AttributeCompareCondition::kAbove,
                                                     G::makeFloatValue(0.0f)),
                   react, nothing);
    hit->addBlocks(std::move(root));
}

void protectionOperation(G::CBuff* buff)
{
    G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger());
    if (!held)
        return;
    const G::ApplyBuffParams immovable = Steps::bearerApply(hashFnv1a("Buff_Immovable"));
    const G::ApplyBuffParams undying = Steps::bearerApply(hashFnv1a("Buff_Undying"));
    Steps::block(held, G::BB_ApplyBuff::kHash, &immovable);
    Steps::block(held, G::BB_ApplyBuff::kHash, &undying);
}

// The branches are the reverse of the usual order: a full bearer takes the empty one and the
// refill sits in the else. With 40 of 100 health isAtFullHealth gives 0, and the block sets health
// to 1.0 x 100 = 100.
void refillOperation(G::CBuff* buff)
{
    G::BuffScript* timer = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kRefillPeriod), 0));
    G::CompareCondition* full = G::CompareCondition::create();
    // Without both the timer and the condition no refill is added; the buff's other two operations
    // are unaffected.
    if (!timer || !full)
        return;
    full->mValue.setCallback(&isAtFullHealth);
    full->mOp = 2;
    full->mReference = G::makeIntValue(1);
    // Health set to 1.0 x the maximum: back to full.
    G::BuffModifyResourceParams refill;
    refill.mTargets = 2;
    refill.mAttributeIndex = kHealth;
    refill.mAmount = G::makeFloatValue(1.0f);
    refill.mScaleSource = G::kScaleByBearer;
    refill.mScalingAttributeIndex = kMaximumHealth;
    // The amount replaces the health value instead of being added to it.
    refill.mbSetBase = 1;
    G::BuildingBlockList nothing;
    G::BuildingBlockList topUp;
    Steps::block(topUp, G::BB_ModifyResource::kHash, &refill);
    G::BuildingBlockList root;
    Steps::ifBlock(root, full, nothing, topUp);
    timer->addBlocks(std::move(root));
}


// Not const, because linkDefinitions takes spans of mutable records.
G::BuffDefinitionRecord gBuffs[] = {
    {kHitReactionBuff, &buffThunk<&buildHitReactionBuff>, nullptr},
};
G::AbilityDefinitionRecord gAbilities[] = {
    {kHitReaction, &abilityThunk<&buildHitReaction>, nullptr},
};

// Registers the tables during static initialisation. GameStatics is initialised explicitly first,
// since C++ fixes no order between the static objects of different source files.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Exists only for its constructor, and stands below both tables so that they are initialised
// before it runs.
const Linker gLinker;

} // namespace

// Callback of the refill condition, giving 1 for full and 0 otherwise. Health above the maximum
// also counts as full, so 120 of 100 is not pulled down. With no bearer the answer is 0.
G::ValueWord isAtFullHealth(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    if (!bearer)
        return G::ValueWord::ofInt(0);
    const float health = G::getAttributeVector(bearer, kHealth).x;
    const float maximum = G::getAttributeVector(bearer, kMaximumHealth).x;
    return G::ValueWord::ofInt(health >= maximum ? 1 : 0);
}

// The cancel goes in ahead of the queue, so it is aimed at what the dummy was already doing and
// not at the reaction queued after it.
void appendHitReactionBlocks(G::BuildingBlockList& list, const G::CancelAbilitiesBlockParams& cancel,
                             const G::SoundParams& sound, const G::QueueAbilityBlockParams& queue)
{
    Steps::block(list, hashFnv1a("BB_CancelAbilities"), &cancel);
    Steps::block(list, PresentationKind::kBuffSound3D, &sound);
    Steps::block(list, hashFnv1a("BB_QueueAbility"), &queue);
}

// Pairs each record with the kind at the same index in kReactionKinds.
uint32_t appendReactionElements(G::Timeline& list, std::span<const void* const> records)
{
    return ThornKeep::appendShape(list, "dummy reaction", kReactionKinds, records);
}

void buildHitReactionBuff(G::CBuff* buff)
{
    hitOperation(buff);
    protectionOperation(buff);
    refillOperation(buff);
}

// Abilities are locked by the first element and released by the last, around everything else. The
// timed steps add up to 0.1 + 0.6 = 0.7 on either branch.
void buildHitReaction(G::CAbility* ability)
{
    if (!ability)
        return;
    HeroAbilities::addKnockbackPush(ability);
    const G::LockAbilitiesElementParams lock{1};
    G::PlayAnimationParams react;
    react.init(kHitReactAnimation);
    react.setSpeed(G::makeFloatValue(1.0f));
    // A short wait between starting the animation and holding it, so the flinch has begun to show
    // before the pose is frozen for 0.2.
    G::ValueSource flinch;
    flinch.setValue(G::makeFloatValue(0.1f));
    G::LockAnimationsParams hold;
    hold.mDuration = 0.2f;
    G::ShakeMeshParams shake;
    shake.mValues[0] = 0.2f;
    shake.mValues[1] = 0.3f;
    shake.mValues[2] = 5.0f;
    // Pushed: only the wait; standing: the wait with movement locked.
    G::AbilityIfParams pushed;
    // Given as a function so that it is evaluated when the reaction plays; whether the dummy is
    // being pushed is not known while the ability is built.
    pushed.mpCondition = FunctionCondition::create(&EnemyAbilities::ownerMovementActive);
    Steps::wait(pushed.mThen, 0.6f);
    // The lock and its release both belong to this branch. The pushed branch takes no lock, so it
    // has none to undo.
    Steps::lockMovement(pushed.mElse, true);
    Steps::wait(pushed.mElse, 0.6f);
    Steps::lockMovement(pushed.mElse, false);
    const G::LockAbilitiesElementParams release{0};
    // Untyped pointers, so the compiler cannot catch a record in the wrong place: index 5 must be
    // the kIf parameters and index 6 the closing release, as in kReactionKinds.
    const void* records[] = {&lock, &react, &flinch, &hold, &shake, &pushed, &release};
    appendReactionElements(ability->mTimeline, records);
}

// Hands out the same tables the linker registers.
UnitLinks links() { return {gAbilities, gBuffs}; }

} // namespace Kiv::Solvane::Dummy
