// The rat's bite: a wind-up facing the target, a short hop and a bite of
// everything hostile in a narrow cone in front of it.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::RatAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {
namespace K = AttackStep;
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr uint32_t kWindupAnimation = 0x4a2aa0cc; // "buff"
constexpr uint32_t kBiteAnimation = 0x79831d9e;
constexpr const char* kBiteSound = "event:/Combat/ENEMIES/RATS/Combat_Rat_Bite";
constexpr const char* kBiteEffect = "build://Effects/Characters/Enemies/RabidRat/Rat_Bite/Rat_Bite.pfx";
// The hop covers its distance in 0.3 s at an attack-time scale of 1.
constexpr float kHopRate = 3.3333333f;
} // namespace

// At an attack-time scale of 1 the bite takes 1.4 s: 0.6 s of wind-up, 0.3 s of hop and 0.5 s of
// recovery.
void buildBite(G::CAbility* ability, const Bite& bite)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(true, true);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams windup = ThornKeep::animation(kWindupAnimation);
    const G::ValueSource aim = scaledWait(0.6f);
    G::SoundParams snap = ThornKeep::sound(kBiteSound);
    snap.setStopAtFinish();
    const G::PlayAnimationParams lunge = ThornKeep::animation(kBiteAnimation);
    G::DashParams hop;
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    // Speed grows with the distance, so the hop's time does not depend on mHop: a hop of 3 units
    // runs at about 10 units a second and one of 6 at about 20, both in 0.3 s. The strike wait
    // below is that same 0.3 s, so change the two together.
    hop.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, bite.mHop).setSpeed(bite.mHop * kHopRate);
    hop.setRateScale(scale).setMaximumDistance(bite.mHop).setFollowNavMesh(true).setSkipWallCheck(false);
    const G::ValueSource strike = scaledWait(0.3f);
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    // The warning definition serves here as the shape of the hit. It goes to the target query and
    // not to an indicator, so no cone is drawn for the player.
    WarningIndicatorDef cone;
    cone.mConeRadius = G::makeFloatValue(bite.mRange);
    cone.mConeAngle = kBiteConeAngle;
    cone.mDamage = G::makeFloatValue(bite.mDamage);
    // projectionScale is handed over as a function, not as a number worked out while the ability
    // is built.
    G::TimelineElementList hit = TargetQuery::fromDefinition(cone, false, &EnemyScaling::projectionScale);
    G::PfxParams teeth;
    teeth.setPath(kBiteEffect).setJointHash("Bite").setFollow(false).setKillAtEnd(false);
    // The effect's 5 s run well past the 0.5 s recovery, so it must not be cut off when the
    // ability ends.
    teeth.setDuration(5.0f).setAbsoluteScale();
    const G::ValueSource recover = scaledWait(0.5f);
    // The strike wait stands between the hop and the hit, so the cone is tested from where the rat
    // lands and not from where it jumped. Moving the hit list ahead of that wait would bite at the
    // start of the hop.
    AttackStep::appendTimelineElements(
        ability->mTimeline, ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
        ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &turn},
        ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayAnimation, &windup},
        ElementRecord{K::kTime, &aim}, ElementRecord{K::kSound3D, &snap}, ElementRecord{K::kPlayAnimation, &lunge},
        ElementRecord{K::kDash, &hop}, ElementRecord{K::kTime, &strike}, ElementRecord{K::kCallback, &marker},
        ElementRecord{kBehaviorList, &hit}, ElementRecord{K::kPlayPfx, &teeth}, ElementRecord{K::kTime, &recover},
        ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

} // namespace Kiv::Solvane::RatAbilities
