// The rat's lunge: a wind-up, a line warning along its facing, a dash
// straight ahead with a hitbox riding on its body, and a headbutt that
// hits everything hostile around the point in front of its head.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::RatAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {
namespace K = AttackStep;
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr uint32_t kWindupAnimation = 0x2b9ee2a8;
constexpr uint32_t kDashAnimation = 0x54ffff72;
constexpr uint32_t kCenterBody = 0x3e3270a0; // "CenterBody"
constexpr const char* kLungeSound = "event:/Combat/ENEMIES/RATS/Combat_Rat_Lunge";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kDashEffect = "build://Effects/Characters/Enemies/RabidRat/Rat_Dash/Rat_Dash.pfx";
constexpr const char* kHeadbuttEffect = "build://Effects/Characters/Enemies/RabidRat/Rat_Headbutt/Rat_Headbutt.pfx";
// spawnLine's angle that draws the line straight ahead.
constexpr float kStraightAhead = -500.0f;
constexpr uint64_t kHeadbuttFlags = 0x8002000;
constexpr float kLungeShotLifetime = 0.6f;

// A branch on a fixed flag: the flag above 0 runs the then-list.
G::AbilityIfParams flagBranch(uint32_t flag)
{
    G::AbilityIfParams branch;
    // The comparison is made while the ability is built, so the branch is settled then and does
    // not follow later changes. Flags of 1 and 2 act alike. If makeFlag returns null, the branch
    // keeps the condition it was constructed with.
    if (PositiveValueCondition* condition = PositiveValueCondition::makeFlag(flag > 0))
        branch.mpCondition = condition;
    return branch;
}

// Builds both forms of the rush, which differ in the wide wall check alone.
G::DashParams dash(float length, bool sideProbe)
{
    G::DashParams rush;
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    // At twice its length a second the dash takes 0.5 s whatever the length: 6 units run at 12 a
    // second. The running wait in buildLunge is the same 0.5 s and has to change with this factor.
    rush.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, length).setSpeed(2.0f * length);
    rush.setRateScale(scale).setMaximumDistance(length).setFollowNavMesh(true).setSkipWallCheck(false);
    if (sideProbe)
        rush.setWideWallCheck();
    return rush;
}

} // namespace

void buildLunge(G::CAbility* ability, const Lunge& lunge)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(true, false);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams windup = ThornKeep::animation(kWindupAnimation);
    G::SoundParams squeal = ThornKeep::sound(kLungeSound);
    squeal.setStopAtFinish();
    const G::ValueSource crouch = scaledWait(0.2f);
    // This second turn runs after the crouch and before the warning. The line, the hitbox and the
    // dash all go by the rat's facing, so a turn placed any later would send the rat off the line
    // the player was shown.
    const G::FacingParams lockOn = ThornKeep::facing(true, true, true);
    WarningIndicatorDef line;
    line.mbTimeScaled = 1;
    line.mColourKind = 5;
    line.mbOnOwner = 1;
    // The warning reaches 2 units past the end of the dash, because the headbutt still hits around
    // a point in front of the head: a lunge of 6 units draws a line of 8. Its half width is the
    // radius that the headbutt and the riding hitbox also use.
    line.mLineLength = G::makeFloatValue(lunge.mLength + 2.0f);
    line.mLineHalfWidth = G::makeFloatValue(lunge.mRadius);
    // Equal to the aim wait below, so the line ends as the dash begins. mbTimeScaled is set
    // because that wait is scaled as well.
    line.mDuration = G::makeFloatValue(0.5f);
    line.mOpacity = G::makeFloatValue(1.0f);
    G::TimelineElementList warning = WarningIndicators::spawnLine(line, kStraightAhead);
    const G::ValueSource aim = scaledWait(0.5f);
    // The shot is found by the hash of its name and starts at the body's centre, the joint
    // buildLungeShot also names. It is fired just before the dash so that it covers the whole run.
    G::ShootProjectileParams hitbox(hashFnv1a(lunge.mpShot), kCenterBody);
    hitbox.aimAlongFacing();
    const G::PlayAnimationParams run = ThornKeep::animation(kDashAnimation);
    G::PfxParams trail;
    trail.setPath(kDashEffect).setAttachOrigin().setFollow(true).setKillAtEnd(false);
    trail.setDuration(0.5f).setAbsoluteScale();
    // Both dashes are built, and the branch picks one: a carrier flag above 0 takes the dash with
    // the wide wall check, 0 the one without.
    G::AbilityIfParams rush = flagBranch(lunge.mCarrier);
    const G::DashParams probing = dash(lunge.mLength, true);
    const G::DashParams straight = dash(lunge.mLength, false);
    AttackStep::appendTimelineElements(rush.mThen, ElementRecord{K::kDash, &probing});
    AttackStep::appendTimelineElements(rush.mElse, ElementRecord{K::kDash, &straight});
    const G::ValueSource running = scaledWait(0.5f);
    // A tier of 0 leaves the camera still, since the else-list stays empty.
    G::AbilityIfParams shake = flagBranch(lunge.mTier);
    const G::ShakeCameraParams thump = ThornKeep::shakeRow(2);
    AttackStep::appendTimelineElements(shake.mThen, ElementRecord{K::kShakeCamera, &thump});
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    G::PfxParams butt;
    butt.setPath(kHeadbuttEffect).setJointHash("Headbutt").setFollow(false).setKillAtEnd(false);
    butt.setDuration(2.0f).setAbsoluteScale();
    // Picks the headbutt's targets in a circle around the bite locator, not around the rat's
    // origin. It has to run before the damage element, which deals to what was selected, and after
    // the running wait, so that the circle lies where the dash ended.
    G::SelectActorsParams around;
    around.setCircleFilter(&TargetQuery::filterOtherTeams, TargetQuery::kRequiredFlags);
    around.setRadius(lunge.mRadius);
    G::TypedValue32 projection;
    projection.setCallback(&EnemyScaling::projectionScale);
    // The radius is the lunge's radius times the projection scale, so 1.5 units at a scale of 1.2
    // reach 1.8.
    around.setRadiusScale(projection);
    around.setOriginLocator("Bite_DamageOffset");
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    DealDamageParams deal;
    deal.init();
    deal.setAmount(G::makeFloatValue(lunge.mDamage));
    G::TypedValue32 power;
    power.setCallback(&TargetQuery::damageScale);
    deal.setMultiplier(power);
    // Both limits are switched off, so the result is the amount times damageScale with no floor or
    // cap.
    deal.mMaximum = DealDamageParams::kNoClamp;
    deal.mMinimum = DealDamageParams::kNoClamp;
    deal.setDamageFlags(kHeadbuttFlags);
    deal.mTargetChoice = 1;
    const G::ValueSource recover = scaledWait(0.8f);
    AttackStep::appendTimelineElements(
        ability->mTimeline, ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
        ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &turn},
        ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayAnimation, &windup},
        ElementRecord{K::kSound3D, &squeal}, ElementRecord{K::kTime, &crouch},
        ElementRecord{K::kSetFacingDirection, &lockOn}, ElementRecord{kBehaviorList, &warning},
        ElementRecord{K::kTime, &aim}, ElementRecord{K::kShootProjectile, &hitbox},
        ElementRecord{K::kPlayAnimation, &run}, ElementRecord{K::kPlayPfx, &trail}, ElementRecord{K::kIf, &rush},
        ElementRecord{K::kTime, &running}, ElementRecord{K::kIf, &shake}, ElementRecord{K::kCallback, &marker},
        ElementRecord{K::kPlayPfx, &butt}, ElementRecord{K::kSelectActorsFromFilter, &around},
        ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kDealDamage, &deal}, ElementRecord{K::kTime, &recover},
        ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

// Fills in the hitbox that buildLunge fires. It uses the same mDamage as the headbutt, so a change
// to that value moves both hits. Its 0.6 s outlast the 0.5 s dash slightly, which keeps the hitbox
// alive to the end of the run. presentation has to point to a ShotVisuals, because the cast from
// void is unchecked.
void buildLungeShot(G::CShot* shot, void* presentation, const Lunge& lunge)
{
    if (!shot)
        return;
    // The hitbox rides at its radius and goes with the rider.
    ShotList::appendDealDamage(shot, static_cast<G::ShotVisuals*>(presentation), true, false, "CenterBody", nullptr,
                               lunge.mRadius, kLungeShotLifetime, lunge.mDamage);
}

} // namespace Kiv::Solvane::RatAbilities
