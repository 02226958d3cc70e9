// The GrimVelk axe fighter's sludge spiral and its two buffs. The spiral:
// a 0.8 s circle warning of 4 around the fighter, then a 3.6 s spin that
// follows the ability's target actor while 18 pulses, 0.2 s apart, refresh
// the spin look, lob one ooze blob within 10 of the fighter and hurt every
// enemy within 4; after a 0.4 s pause the polearm's leaping strike is
// queued at an enemy within 12 when the spiral had a target actor.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_GrimVelks.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Mace.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::GrimVelkAxe {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kBehaviorList = G::AB_BehaviorList::kHash;
constexpr uint32_t kAddTarget = 0x54948bc0; // AB_AddTargetToSelection
constexpr uint32_t kPrepAnimation = 0x99ed7ee2;
constexpr uint32_t kSpinAnimation = 0x0c3b8148;
constexpr uint32_t kSpinEndAnimation = 0xc086e627;
constexpr const char* kPrepSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Spin_Prep";
constexpr const char* kSpinSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Polearm_Spin";
constexpr const char* kBeep = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kSpinLoop =
    "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_Polearm_SpinLoop/GrimVelk_Polearm_SpinLoop.pfx";
constexpr uint32_t kSpinTint = 0x6600ff; // R 255, G 0, B 102
constexpr uint32_t kSpinSecondColour = 0xff33007f;
constexpr float kLocatorReach = 8.0f;

// Serves both the wind-up and the spin, which differ only in duration. It sits on the owner, so
// the circle moves with the fighter, and it uses the same kSpiralRadius as the pulse's hit.
WarningIndicatorDef spinWarning(float seconds)
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(kSpiralRadius);
    def.mColourKind = 3;
    def.mDuration = G::makeFloatValue(seconds);
    def.mbTimeScaled = 1;
    def.mFillDelay = G::makeFloatValue(0.0f);
    def.mOpacity = G::makeFloatValue(0.6f);
    def.mbOnOwner = 1;
    return def;
}

// An animation at its own speed, whatever the attack speed.
G::PlayAnimationParams plainAnimation(uint32_t hash, uint8_t flags)
{
    G::PlayAnimationParams record;
    record.init(hash);
    record.mFlags = flags;
    return record;
}

// The buff goes on the fighter itself with -1 instead of a length and is tracked as applied by the
// ability. The spin look is the one such buff that the spiral also cancels by name.
G::ApplyBuffParams onOwnerForRun(const char* buff)
{
    G::ApplyBuffParams apply = ThornKeep::buffRecord(buff, G::kTargetsOwner, -1.0f, 0);
    apply.mbTrackApplied = 1;
    return apply;
}

// One pulse: the spin look refreshed, a blob lobbed at a fresh scatter
// locator, the enemies within 4 (times the projection scale) hit for 1.0
// times the power scale, and a 0.2 s wait.
void appendPulse(G::Timeline& list, float size)
{
    // These two parameters are the ones buildSpinVfx reads back: the first is the base size, the
    // second the projection factor, given as a callback and not as a number.
    G::ApplyBuffParams look = onOwnerForRun(kSpinVfx);
    look.mFloatParam1 = G::makeFloatValue(kSpinLookSize);
    look.mFloatParam2.setCallback(&EnemyScaling::projectionScale);
    const G::SoundParams beep = ThornKeep::sound(kBeep);
    // The locator comes before the lob in the timeline, so that a fresh landing point exists when
    // the blob is thrown. Each pulse appends its own locator step and so gets its own point.
    G::TimelineElementList locator =
        GrimVelkMace::spawnScatterLocator(&spiralScatter, true, kLocatorReach);
    AreaEffectSpec zone{};
    zone.mpAoe = kSpiralZone;
    zone.mSize = size;
    zone.mActiveTime = 2.0f;
    zone.mLeadTime = 0.7f;
    zone.mDamage = 10.0f;
    zone.mRadius = -1.0f;
    zone.mPreSpawnDelay = 0.3f;
    zone.mTeam = -1;
    G::TimelineElementList lob = AreaEffects::lobIntoArea(hashFnv1a(GrimVelk::kOozeShot), hashFnv1a("Shot_Default"),
                                                          &zone, 0.3f, 0.2f, 0.0f, 0.0f, 0.0f);
    WarningIndicatorDef hit;
    // The base radius is the one the warning circle shows; the projection scale is handed over
    // separately as a callback and multiplies it.
    hit.mRadius = G::makeFloatValue(kSpiralRadius);
    hit.mDamage = G::makeFloatValue(kPulseDamage);
    hit.mDamageOptions = kPulseFlags;
    G::TimelineElementList strike = TargetQuery::buildCircle(hit, false, &EnemyScaling::projectionScale);
    AttackStep::appendTimelineElements(list, ElementRecord{K::kApplyBuff, &look}, ElementRecord{K::kSound3D, &beep},
                                       ElementRecord{kBehaviorList, &locator}, ElementRecord{kBehaviorList, &lob});
    EnemyTimeline::appendFlat(list, strike);
    // The wait ends the pulse, so pulses follow each other at kPulsePeriod and the last one also
    // gets its full period before the end pose.
    Steps::wait(list, kPulsePeriod);
}

} // namespace

// Holds the part of the scatter that depends only on its arguments, with an inner distance of 0
// and an outer one of kScatterReach. The drawing of random numbers is left to spiralScatter, so a
// given set of draws leads to a repeatable point.
Vector3 spiralScatterPoint(const Vector3& owner, int32_t w1, int32_t w2, int32_t w3)
{
    return GrimVelkMace::scatterPoint(owner, 0.0f, kScatterReach, w1, w2, w3);
}

Vector3 spiralScatter(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    // Without an owner the points scatter around the world origin.
    const Vector3 at = owner ? owner->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
    // The draws are taken in separate statements because C++ does not fix the order in which
    // function arguments are evaluated; written inside the call, the same random sequence could
    // give different points.
    const int32_t w1 = Kiv::Base::drawRandom();
    const int32_t w2 = Kiv::Base::drawRandom();
    const int32_t w3 = Kiv::Base::drawRandom();
    return spiralScatterPoint(at, w1, w2, w3);
}

// The same formula as the lowest grenade tier without projection. A draw of 0 gives 1.615 and a
// draw of 1073741824 adds about 0.285, giving 1.9.
float spiralSize(int32_t draw) { return 1.615f + float(draw) * 2.654269e-10f; }

// A one-shot trigger: applying the buff queues the spiral and then removes the buff, so it can be
// applied again later to start another.
void buildQueueSpin(G::CBuff* buff)
{
    if (!buff)
        return;
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(kSludgeSpiral);
    // Only the forced flag is set. The flag that skips an ability already running or queued, which
    // queueAtNearestEnemy does set, stays off here.
    queue.mFlags[1] = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    G::BuildingBlockList list;
    Steps::block(list, hashFnv1a("BB_QueueAbility"), &queue);
    // The buff cancels itself last, after the block that queues the spiral.
    Steps::block(list, hashFnv1a("BB_CancelThisBuff"), nullptr);
    if (G::BuffScript* operation = Steps::operation(buff, G::OnApplyTrigger()))
        operation->addBlocks(std::move(list));
}

// Shows the spin loop for as long as the buff is active. Reapplication is the normal case, since
// every pulse applies it again, so the method covers both changed parameters and an extended stay.
void buildSpinVfx(G::CBuff* buff)
{
    if (!buff)
        return;
    // Read when the operations build: the values the applying pulse passed.
    const float size = buff->getFloatParam1() * 1.35f;
    const float factor = buff->getFloatParam2();
    G::PfxParams loop;
    loop.setPath(kSpinLoop).setColor(kSpinTint).setColorParameter("Color2", kSpinSecondColour).setAttachOrigin();
    loop.setFollow(true).setAlpha(1.0f).setRadius(size).setRadiusFactor(factor).setExtraFlag();
    G::BuildingBlockList shown;
    Steps::pfx(shown, loop);
    G::WhileActiveTrigger active;
    // The size and factor come from the applying pulse, so the effect is set to restart when
    // something it depends on changes.
    active.setRestartOnChange();
    if (G::BuffScript* operation = Steps::operation(buff, active))
        operation->addBlocks(std::move(shown));
    Steps::expandOnReapply(buff);
}

// Lays out the wind-up, the spin and the follow-up as one flat timeline. The pulses are not a loop
// at run time: the for statement below appends eighteen copies of the same steps, and their waits
// carry the spin forward.
void buildSludgeSpiral(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Drawn once per instance: every blob of this fighter's spiral shares it.
    const float size = spiralSize(Kiv::Base::drawRandom());
    const G::ApplyBuffParams engaged = onOwnerForRun("Buff_Engaged");
    G::ApplyBuffParams slow = onOwnerForRun("Buff_SelfSlow");
    slow.mFloatParam1 = G::makeFloatValue(0.65f);
    WarningIndicatorDef prep = spinWarning(kSpiralWindup);
    G::TimelineElementList prepWarning = WarningIndicators::spawn(prep);
    G::SoundParams prepSound = ThornKeep::sound(kPrepSound);
    prepSound.setStopAtFinish();
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams prepPose = ThornKeep::animation(kPrepAnimation);
    // The wind-up wait uses the same constant as its warning circle, and both are time-scaled, so
    // the spin begins as the first circle ends.
    const G::ValueSource windup = scaledWait(kSpiralWindup);
    WarningIndicatorDef spin = spinWarning(kSpiralSpin);
    G::TimelineElementList spinWarningList = WarningIndicators::spawn(spin);
    const G::ApplyBuffParams stance = onOwnerForRun("Buff_IncreaseStance");
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::PlayAnimationParams spinPose = plainAnimation(kSpinAnimation, 0x3);
    G::DashParams follow;
    // The dash takes its destination from the first selected entry, so the target has to be added
    // to the selection just before it. The clear after the dash then leaves the selection empty
    // for the first pulse's locator.
    follow.setDestinationFirstSelected(kSpiralSpin);
    G::SoundParams spinSound = ThornKeep::sound(kSpinSound);
    spinSound.setStopAtFinish();
    AttackStep::appendTimelineElements(
        list,
        {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
         ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kApplyBuff, &engaged},
         ElementRecord{K::kApplyBuff, &slow}, ElementRecord{kBehaviorList, &prepWarning},
         ElementRecord{K::kSound3D, &prepSound}, ElementRecord{PresentationKind::kShaderFlash, &flash},
         ElementRecord{K::kPlayAnimation, &prepPose}, ElementRecord{K::kTime, &windup},
         ElementRecord{kBehaviorList, &spinWarningList}, ElementRecord{K::kApplyBuff, &stance},
         ElementRecord{K::kCallback, &marker}, ElementRecord{K::kPlayAnimation, &spinPose},
         ElementRecord{kAddTarget, nullptr}, ElementRecord{K::kDash, &follow}, ElementRecord{K::kSound3D, &spinSound},
         ElementRecord{K::kClearSelection, nullptr}});
    // The pulse count times the period must equal kSpiralSpin: 18 x 0.2 = 3.6 s. The second
    // warning circle and the following dash use kSpiralSpin directly, so changing the count or the
    // period alone would make them end apart from the hits.
    for (uint32_t pulse = 0; pulse < kSpiralPulses; ++pulse)
        appendPulse(list, size);
    const G::PlayAnimationParams endPose = plainAnimation(kSpinEndAnimation, 0);
    AttackStep::appendTimelineElements(list, ElementRecord{K::kPlayAnimation, &endPose});
    // Cancelled explicitly so that the loop effect stops with the spin and does not go on through
    // the 0.4 s pause.
    Steps::cancelBuff(list, hashFnv1a(kSpinVfx));
    Steps::wait(list, 0.4f);
    // The pulses have used the selection for their locators, so it is cleared and given the target
    // again before the branch counts it.
    AttackStep::appendTimelineElements(list, ElementRecord{K::kClearSelection, nullptr},
                                       ElementRecord{kAddTarget, nullptr});
    const G::QueueAbilityBlockParams strike = queueAtNearestEnemy(kLeapingStrike, kSpiralFollowUpRange);
    G::Timeline then;
    AttackStep::appendTimelineElements(then, ElementRecord{G::AB_QueueAbility::kHash, &strike});
    // The empty list means that a failed condition queues no strike; the locks are still released,
    // because those elements follow the branch.
    G::Timeline otherwise;
    Steps::branch(list, Steps::selectionCount(0, 0), then, otherwise);
    AttackStep::appendTimelineElements(list, ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                                       ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

} // namespace Kiv::Solvane::GrimVelkAxe
