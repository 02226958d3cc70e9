// Ruzz's croaks: the inhale and the wide shock ring around him that also
// tells his variant buffs to call in adds, the enrage that marks him and
// queues the enraged croak, and that croak's two hop-and-croak cycles.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

namespace {

using Ruzz::freezeFacing;
using Ruzz::shakeAll;

// Fills the timelines of three abilities with the step helpers. Both croaks run the same sequence:
// turn, freeze the facing, inhale and warn, wait out the warning, then hit. Warning and hit come
// from one ring definition and must be given the same radius and seconds, or the blow no longer
// matches what was shown. The enrage has no croak of its own; it queues the enraged one by the
// hash of its name.
constexpr const char* kCroakPfx = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Croak/Ruzz_Croak.pfx";
constexpr const char* kInhalePfx = "build://Effects/Characters/Enemies/Ruzz/Ruzz_Croak/Ruzz_Croak_Inhale.pfx";
constexpr const char* kCroakSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Croak_01";
constexpr uint32_t kCroakAnimation = 0xd10599a0;
constexpr uint32_t kQueueAbility = hashFnv1a("AB_QueueAbility");
// The plain croak's 2.0 s divided by the enraged animation speed of 1.5, so the ring keeps step
// with the faster animation. Change the two together.
constexpr float kEnragedWarning = 1.3333334f;
constexpr float kMechHardModeRadius = 20.0f;

// Goes through scaledWait, to match the time-scaled warning of the ring; Steps::wait is given its
// seconds as they are.
void tempoWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

// Both croaks follow this with a 0.2 s wait and then freezeFacing, which gives him that long to
// turn before his direction is held.
void faceTarget(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    Steps::add(list, K::kSetFacingDirection, &record);
}

// The effect hands its context over untyped, and it must be a TimelineContext. When either pointer
// is null the point is left as it was.
void inhalePoint(void* context, Vector3* point)
{
    if (context && point)
        *point = RuzzValues::croakInhalePoint(*static_cast<G::TimelineContext*>(context));
}

void inhale(G::Timeline& list, float seconds)
{
    G::PfxParams effect;
    effect.setPath(kInhalePfx).setAttachPoint(&inhalePoint);
    effect.setKillAtEnd(false);
    effect.setDuration(seconds);
    // The inhale keeps this radius even when the enraged ring is widened to 20.0.
    effect.setRadius(RuzzValues::kCroakRadius);
    Steps::playPfx(list, effect);
}

// The shock ring of radius `radius`, warned for `seconds` x T on its own
// effects actor.
WarningIndicatorDef croakShape(float radius, float seconds)
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(radius);
    def.mFillDelay = G::makeFloatValue(0.0f);
    def.mDamage = G::makeFloatValue(RuzzValues::kCroakDamage);
    def.mDamageOptions = 8192;
    def.mColourKind = 6;
    def.mbAltColour = 1;
    // The ring's duration is scaled, so the wait between warning and hit has to be a tempoWait of
    // the same seconds.
    def.mbTimeScaled = 1;
    def.mDuration = G::makeFloatValue(seconds);
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mpPfxPath = kCroakPfx;
    return def;
}

void croakWarning(G::Timeline& list, float radius, float seconds)
{
    WarningIndicatorDef def = croakShape(radius, seconds);
    behaviorList(list, WarningIndicators::spawn(def));
}

// Builds the warning's ring again and queries targets inside it, so a change in croakShape reaches
// both the picture and the hit.
void croakHit(G::Timeline& list, float radius, float seconds)
{
    WarningIndicatorDef def = croakShape(radius, seconds);
    def.mbOnOwner = 1;
    behaviorList(list, TargetQuery::fromDefinitionShort(def, false, &EnemyScaling::projectionScale));
}

bool mechHardMode(G::TimelineContext& context)
{
    return G::hasBuffStacks(context.getOwnerActor(), hashFnv1a("Buff_Boss_GrimVelkMech_HardMode"), 0);
}

// The enraged croak's ring: 20.0 only under the mech's hard mode.
void bySize(G::Timeline& list, void (*append)(G::Timeline&, float, float))
{
    // Both sizes are built in full and the condition picks one when the timeline runs. The
    // callback is croakWarning or croakHit, which share the order list, radius, seconds.
    G::Timeline wide;
    append(wide, kMechHardModeRadius, kEnragedWarning);
    G::Timeline plain;
    append(plain, RuzzValues::kCroakRadius, kEnragedWarning);
    Steps::branch(list, FunctionCondition::create(&mechHardMode), wide, plain);
}

} // namespace

namespace RuzzValues {

// The offset runs along the fixed X axis and does not turn with his facing. Without an owner it is
// taken from the zero vector.
Vector3 croakInhalePoint(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    const Vector3 p = owner ? owner->getPosition() : Vector3{};
    return {p.x + kInhaleOffset * Vector3::kUnitX.x, p.y + kInhaleOffset * Vector3::kUnitX.y,
            p.z + kInhaleOffset * Vector3::kUnitX.z};
}

} // namespace RuzzValues

namespace Ruzz {

void buildCroak(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    faceTarget(list);
    Steps::wait(list, 0.2f);
    freezeFacing(list);
    {
        const G::PlayAnimationParams record = ThornKeep::animation(kCroakAnimation);
        Steps::add(list, PresentationKind::kPlayAnimation, &record);
    }
    Steps::sound3D(list, kCroakSound);
    // The 2.0 here is repeated by the warning, the wait and the hit below; all four have to change
    // together.
    inhale(list, 2.0f);
    Steps::levelEvent(list, kCroakStarted);
    croakWarning(list, RuzzValues::kCroakRadius, 2.0f);
    tempoWait(list, 2.0f);
    croakHit(list, RuzzValues::kCroakRadius, 2.0f);
    shakeAll(list);
    Steps::levelEvent(list, kCroakFinished);
    // Sent after the hit, so his buffs react once the ring has struck and not when the inhale
    // begins.
    Steps::ownerBuffEvent(list, kCroakEvent);
    appendClosingTail(list, 1.5f);
}

// Takes no locks and adds no waits: the event, the mark and the queued croak follow one another
// directly, with the mark applied before the croak is queued.
void buildEnrage(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::ownerBuffEvent(list, kEnrageEvent);
    Steps::applyBuff(list, kEnraged, -1.0f, false);
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(kCroakEnrage);
    queue.mFlags[0] = 1;
    queue.mFlags[1] = 1;
    queue.mFlags[2] = 1;
    queue.mFallback = 2;
    queue.mDelay = G::makeFloatValue(0.0f);
    queue.mRange = G::makeFloatValue(20.0f);
    Steps::add(list, kQueueAbility, &queue);
}

void buildCroakEnrage(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    Steps::levelEvent(list, kCroakEnrageStarted);
    // The loop runs while the timeline is built and appends the steps twice; the timeline itself
    // does not loop. The locks, level events and closing buff event stay outside, so they occur
    // once for the pair.
    for (int cycle = 0; cycle < 2; ++cycle) {
        appendHop(list, 1.0f);
        Steps::wait(list, 0.3f);
        // Needed in each cycle, because the previous one ended with the facing frozen and another
        // hop has followed.
        faceTarget(list);
        Steps::wait(list, 0.2f);
        freezeFacing(list);
        {
            G::PlayAnimationParams record = ThornKeep::animation(kCroakAnimation);
            record.setSpeed(G::makeFloatValue(1.5f));
            Steps::add(list, PresentationKind::kPlayAnimation, &record);
        }
        Steps::sound3D(list, kCroakSound);
        inhale(list, kEnragedWarning);
        bySize(list, &croakWarning);
        tempoWait(list, kEnragedWarning);
        bySize(list, &croakHit);
        shakeAll(list);
        // Also runs after the second hit, so 0.5 s passes before the finishing events. Apart from
        // the hop, a cycle waits 0.3 + 0.2 + 1.33 + 0.5, about 2.33 s before scaling.
        tempoWait(list, 0.5f);
    }
    Steps::levelEvent(list, kCroakEnrageFinished);
    Steps::ownerBuffEvent(list, kCroakEnrageEvent);
    appendClosingTail(list, 1.5f);
}

} // namespace Ruzz

} // namespace Kiv::Solvane
