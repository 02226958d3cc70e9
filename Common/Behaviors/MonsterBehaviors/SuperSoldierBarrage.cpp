// The super soldier's barrage: it charges both hands, then fires three
// alternating blasts, right, left and right. Presentation and timing only:
// no shot, query or hit, so it harms nobody.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Statics/Palette.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"

namespace Kiv::Solvane::SuperSoldier {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kChargeAnimation = 0xb8599ab8;
// Listed in firing order, for the right, left and right blast.
constexpr uint32_t kBlastAnimations[] = {0x460d11ee, 0xa206bb55, 0xac5f8029};
constexpr const char* kPrep = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Blast_Prep_01";
constexpr const char* kImpact = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Blast_Impact_01";

// The size grows with the projection size and the playback speed follows the attack rate. The
// charge passes 1.7 seconds, the same number as the charge wait in buildBarrage, so the two should
// be changed together.
G::PfxParams handEffect(const char* path, const char* joint, float seconds, float size)
{
    G::PfxParams pfx;
    pfx.setPath(path).setJoint(joint).setColor(Palette::kEnergyTint).setKillAtEnd(false).setDuration(seconds);
    pfx.setFollow(true).setRadius(size).setRadiusFactor(ThornKeep::projectionSize());
    pfx.setSpeed(ThornKeep::attackRate());
    return pfx;
}

} // namespace

// Before scaling, the blasts fall at 1.7, 2.1 and 2.5 seconds and the locks open at 3.2, which is
// 1.7 plus three gaps of 0.4 plus 0.3. Every wait goes through scaledWait, so the whole pattern
// stretches evenly. A null ability gets no timeline.
void buildBarrage(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(false, true);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams charging = ThornKeep::animation(kChargeAnimation);
    const G::SoundParams prep = heldSound(kPrep);
    const G::PfxParams chargeRight = handEffect(kChargeShort, "hand_r_jnt", 1.7f, 0.8f);
    const G::PfxParams chargeLeft = handEffect(kChargeShort, "hand_l_jnt", 1.7f, 0.8f);
    const G::ValueSource charge = scaledWait(1.7f);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    // The impact sound goes with the first blast; the second and third play the beep record
    // instead.
    const G::SoundParams blast = heldSound(kImpact);
    const G::PfxParams muzzleRight = handEffect(kMuzzleForward, "hand_r_jnt", 1.0f, 1.0f);
    const G::PfxParams muzzleLeft = handEffect(kMuzzleForward, "hand_l_jnt", 1.0f, 1.0f);
    const G::PlayAnimationParams first = ThornKeep::animation(kBlastAnimations[0]);
    const G::PlayAnimationParams second = ThornKeep::animation(kBlastAnimations[1]);
    const G::PlayAnimationParams third = ThornKeep::animation(kBlastAnimations[2]);
    // One record serves three waits: the two between the blasts and the one after the last.
    // Changing it moves the second and third blasts and the end of the ability.
    const G::ValueSource gap = scaledWait(0.4f);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    // Comes on top of the last gap, so the soldier stays locked for 0.7 seconds, before scaling,
    // after the third blast.
    const G::ValueSource settle = scaledWait(0.3f);
    // The order of the entries is the timing: what stands between two kTime entries starts
    // together, so a muzzle effect must stay beside its own animation. Locking and releasing share
    // an element kind and differ in the record they point to, and the two releases must come last,
    // or the soldier could move or act during the barrage.
    AttackStep::appendTimelineElements(
        ability->mTimeline,
        {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
         ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities}, ElementRecord{K::kSetFacingDirection, &face},
         ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayAnimation, &charging},
         ElementRecord{K::kSound3D, &prep}, ElementRecord{K::kPlayPfx, &chargeRight},
         ElementRecord{K::kPlayPfx, &chargeLeft}, ElementRecord{K::kTime, &charge},
         ElementRecord{K::kCallback, &marker}, ElementRecord{K::kSound3D, &blast},
         ElementRecord{K::kPlayPfx, &muzzleRight}, ElementRecord{K::kPlayAnimation, &first},
         ElementRecord{K::kTime, &gap}, ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kPlayPfx, &muzzleLeft},
         ElementRecord{K::kPlayAnimation, &second}, ElementRecord{K::kTime, &gap},
         ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kPlayPfx, &muzzleRight},
         ElementRecord{K::kPlayAnimation, &third}, ElementRecord{K::kTime, &gap}, ElementRecord{K::kTime, &settle},
         ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
         ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::SuperSoldier
