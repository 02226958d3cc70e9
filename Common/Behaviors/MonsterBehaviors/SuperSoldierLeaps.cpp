// The super soldier's plain jump: it braces, leaps to the ability's target
// point in 0.8 s (times the attack-time scale) with streamers from both
// hands and lands in dust.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Statics/Palette.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::SuperSoldier {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kJumpAnimation = 0xa73f5c0d;
constexpr const char* kDustOff = "build://Effects/Common/Dust/Dust_Off_Jump/Dust_Off_Jump.pfx";
constexpr const char* kDustLanding = "build://Effects/Common/Dust/Dust_Landing_Fast/Dust_Landing_Fast.pfx";

G::PfxParams dust(const char* path)
{
    G::PfxParams pfx;
    pfx.setPath(path).setAttachOrigin().setFollow(false).setKillAtEnd(true).setDuration(2.0f).setScale(1.4f);
    pfx.setColorFloat(0.8f, 0.7f, 0.55f);
    return pfx;
}

G::PfxParams streamer(const char* joint, float seconds, float size)
{
    G::PfxParams pfx;
    pfx.setPath(kStreamer).setJoint(joint).setDuration(seconds).setSpeed(ThornKeep::attackRate());
    pfx.setColor(Palette::kEnergyTint).setRadius(size).setKillAtEnd(false);
    return pfx;
}

} // namespace

void buildJump(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(false, true, true);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(0.25f);
    const G::PlayAnimationParams jump = ThornKeep::animation(kJumpAnimation);
    const G::ValueSource crouch = scaledWait(0.1f);
    const G::PfxParams takeOff = dust(kDustOff);
    const G::PfxParams right = streamer("hand_r_jnt", 0.8f, 1.0f);
    const G::PfxParams left = streamer("hand_l_jnt", 0.8f, 1.0f);
    G::DashParams leap;
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    leap.setDestinationCallback(&NibbotAbilities::leapDestination, 0.0f, true).setDuration(0.8f).setRateScale(scale);
    leap.setFollowNavMesh(true).setSkipWallCheck(true);
    const G::ValueSource flight = scaledWait(0.8f);
    const G::PfxParams landing = dust(kDustLanding);
    const G::ValueSource settle = scaledWait(0.2f);
    AttackStep::appendTimelineElements(
        ability->mTimeline,
        {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
         ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &face},
         ElementRecord{K::kApplyBuff, &stance}, ElementRecord{PresentationKind::kShaderFlash, &flash},
         ElementRecord{K::kPlayAnimation, &jump}, ElementRecord{K::kTime, &crouch},
         ElementRecord{K::kPlayPfx, &takeOff}, ElementRecord{K::kPlayPfx, &right}, ElementRecord{K::kPlayPfx, &left},
         ElementRecord{K::kDash, &leap}, ElementRecord{K::kTime, &flight}, ElementRecord{K::kPlayPfx, &landing},
         ElementRecord{K::kTime, &settle}, ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
         ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::SuperSoldier
