// The super soldier's head beam and tri-beam: harmless warning beams for
// 0.9 s (times the attack-time scale), then damaging beams for 2 s; the
// tri-beam adds two side beams 12 degrees either side of the facing.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/NibbotBeams.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Statics/Palette.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::SuperSoldier {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kWindupAnimation = 0xb0b02df5;
constexpr uint32_t kFiringAnimation = 0x4233ba35;
constexpr uint32_t kRecoveryAnimation = 0x1347072c;
constexpr const char* kPrep = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Beam_Prep_01";
constexpr const char* kImpact = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Beam_Impact_01";
// Used with both signs, in the warning and in the damaging beams alike, so the warned lines and
// the burning lines can't come apart.
constexpr int32_t kSideAngle = 12;

// The Champion turns at `champion`, every other soldier at `others`; with
// `hold` the turn keeps for that long.
G::AbilityIfParams facingChoice(float champion, float others, float hold)
{
    G::AbilityIfParams choice;
    choice.mpCondition = ThornKeep::gate(ThornKeep::kElite2);
    // The first pass fills the branch for the Champion, the second the one for everybody else.
    for (const bool isChampion : {true, false}) {
        G::FacingParams turn;
        turn.initWithMode(0);
        // With a hold of 0 no lifetime is set on the turn; the first facing choice in buildBeams
        // uses that.
        if (hold > 0.0f)
            turn.setLifetime(hold);
        turn.setRate(G::makeFloatValue(isChampion ? champion : others));
        (isChampion ? choice.mThen : choice.mElse).append(G::createTimelineElement(K::kSetFacingDirection, &turn));
    }
    return choice;
}

// Packs the elements of one beam into a single element, so that a beam is one entry in the
// ability's timeline.
G::TimelineElement* sequenceOf(G::TimelineElementList list)
{
    return G::createTimelineElement(G::AB_BehaviorList::kHash, &list);
}

G::ApplyBuffParams stance()
{
    G::ApplyBuffParams record = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    record.mbTrackApplied = 1;
    return record;
}

void buildBeams(G::CAbility* ability, bool sideBeams)
{
    if (!ability)
        return;
    const G::ApplyBuffParams braced = stance();
    const G::FacingParams face = ThornKeep::facing(true, false);
    G::AbilityIfParams aim = facingChoice(26.0f, 22.0f, 0.0f);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams windup = ThornKeep::animation(kWindupAnimation);
    const G::SoundParams prep = heldSound(kPrep);
    G::PfxParams charge;
    charge.setPath(kChargeLong).setJoint("HeadBeamOrigin").setColor(Palette::kEnergyTint).setKillAtEnd(false);
    charge.setDuration(kBeamWarningSeconds).setFollow(true).setRadius(0.7f);
    charge.setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    G::Timeline& list = ability->mTimeline;
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
               ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kApplyBuff, &braced},
               ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{K::kIf, &aim},
               ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayAnimation, &windup},
               ElementRecord{K::kSound3D, &prep}, ElementRecord{K::kPlayPfx, &charge}});
    // Goes to the warning beams, while the wait after them uses scaledWait on the same 0.9
    // seconds. Both stretch alike: a scale of 1.5 gives 1.35 seconds of warning and of waiting.
    const G::TypedValue32 scaled = NibbotBeams::attackTimeScale();
    // The third argument, the damage, is 0 here and kBeamDamagePerSecond in the damaging version
    // below. Angle and length are the same in both, so the warning shows the line that will burn.
    const auto warning = [&](int32_t angle) {
        return sequenceOf(NibbotBeams::requestBeam(angle, kBeamLength, 0.0f, kBeamWarningSeconds, 2, scaled));
    };
    list.append(warning(0));
    if (sideBeams) {
        list.append(warning(kSideAngle));
        list.append(warning(-kSideAngle));
    }
    const G::ValueSource charging = scaledWait(kBeamWarningSeconds);
    // While firing, the Champion's rate goes up from 26 to 35 and the others stay at 22. The hold
    // of 2 seconds is a number of its own, not tied to kBeamSeconds, so a new beam time must be
    // entered here too.
    G::AbilityIfParams hold = facingChoice(35.0f, 22.0f, 2.0f);
    // The stance buff is applied a second time here, after the warning wait and before the
    // damaging beams start.
    const G::ApplyBuffParams planted = stance();
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams impact = heldSound(kImpact);
    G::PlayAnimationParams firing;
    firing.init(kFiringAnimation);
    firing.setFlag0();
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kTime, &charging}, ElementRecord{K::kIf, &hold},
               ElementRecord{K::kApplyBuff, &planted}, ElementRecord{K::kCallback, &marker},
               ElementRecord{K::kSound3D, &impact}, ElementRecord{K::kPlayAnimation, &firing}});
    // The damaging beams get a factor of 1 and are followed by a fixed wait, so an attack-time
    // scale changes the warning but not how long the beams burn.
    const G::TypedValue32 unscaled = G::makeFloatValue(1.0f);
    const auto damaging = [&](int32_t angle) {
        return sequenceOf(
            NibbotBeams::requestBeam(angle, kBeamLength, kBeamDamagePerSecond, kBeamSeconds, 6, unscaled));
    };
    list.append(damaging(0));
    if (sideBeams) {
        list.append(damaging(-kSideAngle));
        list.append(damaging(kSideAngle));
    }
    // The beams don't hold up the timeline by themselves; this wait keeps the recovery animation
    // and the unlocking back until they have burned out.
    const G::ValueSource burning = ThornKeep::fixedWait(kBeamSeconds);
    const G::PlayAnimationParams recovery = ThornKeep::animation(kRecoveryAnimation);
    const G::ValueSource recover = scaledWait(0.5f);
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kTime, &burning}, ElementRecord{K::kPlayAnimation, &recovery},
               ElementRecord{K::kTime, &recover}, ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
               ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace

void buildBeam(G::CAbility* ability) { buildBeams(ability, false); }
// The side beams are the sole difference: waits, locks and facing are shared, so a change in
// buildBeams reaches both abilities.
void buildTriBeam(G::CAbility* ability) { buildBeams(ability, true); }

} // namespace Kiv::Solvane::SuperSoldier
