// The Nibbot's three cone bites: the nibble, the bite and the jawbreaker.
// Each warns with the 150-degree cone on the Nibbot, winds up, turns once
// toward its target and snaps at everything in the cone.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::NibbotAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using ThornKeep::scaledWait;

namespace {
namespace K = AttackStep;
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr const char* kSwingSound = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Sword_Swing_Light";
constexpr uint32_t kBiteTint = 0xffccff00;
} // namespace

//                           range dmg  warn opac  turn flash anim        w1    w2    rec   angle stop
const Bite kNibbleBite{2.4f, 4.0f, 0.6f, 0.35f, 360.0f, 0.25f, 0xb0832808, 0.2f, 0.4f, 0.8f, 60.0f, true};
// In each of the three rows the warning equals the two windups added up, here 0.3 + 0.4 = 0.7, so
// the bite lands as its cone runs out. Change them together.
const Bite kPlainBite{3.8f, 12.0f, 0.7f, 0.55f, 40.0f, 0.25f, 0xd0daf03c, 0.3f, 0.4f, 1.6f, 120.0f, false};
// The slowest of the three: 0.5 + 0.5 + 2.5 = 3.5 s at an attack-time scale of 1, against 2.3 s
// for the plain bite.
const Bite kJawbreakerBite{4.6f, 12.0f, 1.0f, 0.75f, 40.0f, 0.45f, 0x05b0348c, 0.5f, 0.5f, 2.5f, 150.0f, false};

// Turns one row of numbers into a timeline: show the cone, wait through two windups with a last
// facing change between them, then strike and recover.
void buildBite(G::CAbility* ability, const Bite& bite)
{
    if (!ability)
        return;
    // The warning and the strike share one record: the cone of index 3
    // (150 degrees) on the Nibbot, its time scaled like the waits.
    WarningIndicatorDef cone;
    cone.mConeAngleIndex = 3;
    cone.mbAltColour = 1;
    cone.mbTimeScaled = 1;
    cone.mColourKind = 1;
    cone.mbOnOwner = 1;
    cone.mConeRadius = G::makeFloatValue(bite.mRange);
    cone.mDamage = G::makeFloatValue(bite.mDamage);
    cone.mDuration = G::makeFloatValue(bite.mWarning);
    cone.mOpacity = G::makeFloatValue(bite.mOpacity);
    // Both lists are built from the finished record, so the area struck is the area shown. A field
    // set after these two calls would reach neither.
    G::TimelineElementList warning = WarningIndicators::spawnCone(cone);
    G::TimelineElementList hit = TargetQuery::fromDefinition(cone, false);

    const G::FacingParams face = ThornKeep::facing(false, false);
    G::FacingParams sweep = ThornKeep::facing(false, false);
    // The turn rate during the first windup: 360 for the nibble, 40 for the other two, so the
    // heavier bites follow a moving target less well.
    sweep.setRate(G::makeFloatValue(bite.mTurnRate));
    // The last facing change before the strike. It comes a full second windup ahead of it, 0.4 s
    // for the plain bite, and carries an explicit rate of 0.
    G::FacingParams lockOn = ThornKeep::facing(false, true);
    lockOn.setRate(G::makeFloatValue(0.0f));
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    // Like the engaged buff below, this one is not removed by any element of the timeline, so it
    // depends on being tracked.
    stance.mbTrackApplied = 1;
    G::ApplyBuffParams engaged = ThornKeep::buffRecord("Buff_Engaged", G::kTargetsOwner, -1.0f, 0);
    engaged.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(bite.mFlash);
    const G::PlayAnimationParams animation = ThornKeep::animation(bite.mAnimation);
    const G::ValueSource windup1 = scaledWait(bite.mWindup1);
    const G::ValueSource windup2 = scaledWait(bite.mWindup2);
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    G::SoundParams snap = ThornKeep::sound(kSwingSound);
    // Set only for the nibble; the sounds of the other two bites are not told to stop when the
    // ability finishes.
    if (bite.mbStopSound)
        snap.setStopAtFinish();
    G::PfxParams teeth;
    teeth.setPath(kEffects[1]).setAttachOrigin().setColor(kBiteTint).setFollow(true);
    // Reaches only the effect. The cone that warns and strikes keeps its index whatever this angle
    // is, so changing it alters the look and not the reach.
    teeth.setFloatParameter("Angle", bite.mAngle);
    // Scaling by the range keeps the effect in step with the cone's radius.
    teeth.setScale(bite.mRange).setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    const G::ValueSource recovery = scaledWait(bite.mRecovery);
    // The hit list must stay behind both windups and the warning list ahead of them. Movement is
    // unlocked before abilities are released here, the reverse of the hop's order.
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {K::kSetFacingDirection, &face}, {K::kSetFacingDirection, &sweep}, {kBehaviorList, &warning},
                 {K::kApplyBuff, &stance}, {K::kApplyBuff, &engaged}, {PresentationKind::kShaderFlash, &flash},
                 {K::kPlayAnimation, &animation}, {K::kTime, &windup1}, {K::kSetFacingDirection, &lockOn},
                 {K::kTime, &windup2}, {K::kCallback, &marker}, {K::kSound3D, &snap}, {K::kPlayPfx, &teeth},
                 {kBehaviorList, &hit}, {K::kTime, &recovery}, {K::kLockMovement, &ThornKeep::kUnlockMovement},
                 {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

} // namespace Kiv::Solvane::NibbotAbilities
