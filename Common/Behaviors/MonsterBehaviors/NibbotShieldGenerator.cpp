// The shield generator: a stationary Nibbot that burrows out, raises its
// blocking wall and projects three fixed beams, shakes when hit, and on
// death drops its wall, lies for 30 s and sinks into the ground.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/NibbotBeams.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::NibbotAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using ThornKeep::fixedWait;

namespace {
namespace K = AttackStep;
constexpr uint32_t kSelectMyself = hashFnv1a("AB_SelectMyself");
constexpr uint32_t kCancelBuff = hashFnv1a("AB_CancelBuff");
constexpr uint32_t kSpawnAnimation = 0x3a224d98; // "spawn"
constexpr uint32_t kDeathAnimation = 0xbd28bd4d; // "death"
constexpr uint32_t kHitAnimation = 0x0acd5152;
constexpr const char* kSpawnSound = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Shield_Spawn_01";
constexpr const char* kFieldSound = "event:/SCENES/Scene_TWBoss_ElectricField";
constexpr const char* kFieldStopSound = "event:/SCENES/Scene_TWBoss_ElectricField_Stop";
constexpr const char* kDeathSound = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Shield_Death_01";
// Two hours, given as a real duration rather than the -1.0 used for the other lasting buffs in the
// spawn.
constexpr float kBeamSeconds = 7200.0f;
constexpr float kBeamDamage = 10.0f;
constexpr int32_t kBeamStyle = 13;

G::ApplyBuffParams ownerBuff(const char* name, float seconds)
{
    return ThornKeep::buffRecord(name, G::kTargetsOwner, seconds, 0);
}

// A beam that stays after the run (it ends with its bearer).
G::ApplyBuffParams standingBeam(float length, int32_t startAngle)
{
    G::ApplyBuffParams beam = NibbotBeams::beamRecord(length, 0.0f, kBeamDamage, kBeamSeconds, kBeamStyle, startAngle,
                                                      G::makeFloatValue(1.0f));
    beam.mbTrackApplied = 0;
    return beam;
}

// Used twice by the spawn, so the owner's intangibility and its wall are decided by the same
// question. The caller fills in the two branches.
G::AbilityIfParams indestructibleTest()
{
    G::AbilityIfParams test;
    test.mpCondition = BuffStackCondition::create(hashFnv1a(kIndestructibleBuff), 0, 0);
    return test;
}

} // namespace

// Splits the arrival in two around a 1.0 s wait: first the generator becomes intangible and plays
// its animation, then the wall, the field sound and the three beams go up. The intangibility and
// the wall each come in two kinds, chosen by indestructibleTest while the timeline runs.
void buildSpawnShieldGenerator(G::CAbility* ability)
{
    if (!ability)
        return;
    G::ApplyBuffParams stance = ownerBuff("Buff_IncreaseStance", -1.0f);
    stance.mbTrackApplied = 1;
    G::AbilityIfParams tangibility = indestructibleTest();
    const G::ApplyBuffParams intangible = ownerBuff("Buff_Intangibility", -1.0f);
    const G::ApplyBuffParams noPlaque = ownerBuff("Buff_HidePlaque", -1.0f);
    // The brief kinds last 2.0 s and start before the 1.0 s wait, so they cover the whole
    // emergence and about another second after the wall is up. A longer wait would need a longer
    // buff.
    const G::ApplyBuffParams briefIntangible = ownerBuff("Buff_Intangibility_Duration", 2.0f);
    const G::ApplyBuffParams briefNoPlaque = ownerBuff("Buff_HidePlaque_Duration", 2.0f);
    appendNodes(tangibility.mThen, {{K::kApplyBuff, &intangible}, {K::kApplyBuff, &noPlaque}});
    appendNodes(tangibility.mElse, {{K::kApplyBuff, &briefIntangible}, {K::kApplyBuff, &briefNoPlaque}});
    G::PlayAnimationParams animation;
    animation.init(kSpawnAnimation);
    const G::SoundParams arrive = ThornKeep::sound(kSpawnSound);
    const G::ValueSource wait = fixedWait(1.0f);
    // The wall reaches the generator through the ability's selection.
    G::AbilityIfParams wall = indestructibleTest();
    const G::ApplyBuffParams fixedWall = ThornKeep::buffRecord(kBlockingWallBuff, G::kTargetsSelection, -1.0f, 0);
    // Differs from fixedWall only in the last argument, 1 instead of 0, and that alone sets the
    // two kinds of wall apart.
    const G::ApplyBuffParams breakableWall = ThornKeep::buffRecord(kBlockingWallBuff, G::kTargetsSelection, -1.0f, 1);
    appendNodes(wall.mThen, {{K::kApplyBuff, &fixedWall}});
    appendNodes(wall.mElse, {{K::kApplyBuff, &breakableWall}});
    G::SoundParams field = ThornKeep::sound(kFieldSound);
    field.setStopAtFinish();
    // With the angles taken as degrees, the longer side beams end level with the centre one: 5.6 x
    // cos 15 is about 5.41, against 5.4. Changing an angle or a length on its own breaks that
    // straight front.
    const G::ApplyBuffParams centre = standingBeam(5.4f, 0);
    const G::ApplyBuffParams right = standingBeam(5.6f, -15);
    const G::ApplyBuffParams left = standingBeam(5.6f, 15);
    // The generator must select itself before the wall test, since the wall buff goes to the
    // selection, and the selection is cleared only after the wall and beams are applied. The sink
    // is reset before the spawn animation, so the generator doesn't start out with an offset left
    // by an earlier sink.
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {K::kApplyBuff, &stance}, {K::kIf, &tangibility}, {K::kResetDeathSink, nullptr},
                 {K::kPlayAnimation, &animation}, {K::kSound3D, &arrive}, {K::kTime, &wait},
                 {kSelectMyself, nullptr}, {K::kIf, &wall}, {K::kSound3D, &field}, {K::kApplyBuff, &centre},
                 {K::kApplyBuff, &right}, {K::kApplyBuff, &left}, {K::kClearSelection, nullptr},
                 {K::kLockMovement, &ThornKeep::kUnlockMovement}, {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

// Holds both locks for the 0.5 s of the shake, so hits keep the generator from starting another
// ability for that long. It touches neither the wall nor the beams.
void buildHitReactionShieldGenerator(G::CAbility* ability)
{
    if (!ability)
        return;
    G::PlayAnimationParams animation;
    animation.init(kHitAnimation);
    animation.setSpeed(G::makeFloatValue(1.0f));
    G::ShakeMeshParams shake;
    shake.mValues[0] = 0.4f;
    shake.mValues[1] = 0.2f;
    shake.setThird(15.0f);
    // A fixed wait, matched by an animation speed set to a constant 1.0, so the reaction takes the
    // same time whatever the attack rate is.
    const G::ValueSource wait = fixedWait(0.5f);
    appendNodes(ability->mTimeline,
                {{K::kLockAbilities, &ThornKeep::kLockAbilities}, {K::kLockMovement, &ThornKeep::kLockMovement},
                 {K::kPlayAnimation, &animation}, {PresentationKind::kShakeMesh, &shake}, {K::kTime, &wait},
                 {K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                 {K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

// Takes 38 s from start to finish: 30 s lying and 8 s sinking, after which the actor is destroyed.
// The locks stay on for all of it.
void buildDeathShieldGenerator(G::CAbility* ability)
{
    if (!ability)
        return;
    G::CancelBuffParams dropWall;
    // The cancel finds its buff by hash while the spawn applies it by name. Both start from
    // kBlockingWallBuff, so a renamed buff stays in step.
    dropWall.mBuff = hashFnv1a(kBlockingWallBuff);
    dropWall.mMode = 1;
    dropWall.mTarget = G::kTargetsOwner;
    // Applied with the -1.0 length because the body stays around for 38 s, and the 2.0 s kind from
    // the spawn would run out long before that.
    const G::ApplyBuffParams intangible = ownerBuff("Buff_Intangibility", -1.0f);
    const G::ApplyBuffParams noPlaque = ownerBuff("Buff_HidePlaque", -1.0f);
    G::PlayAnimationParams animation;
    animation.init(kDeathAnimation);
    const G::SoundParams fall = ThornKeep::sound(kDeathSound);
    const G::SoundParams fieldStop = ThornKeep::sound(kFieldStopSound);
    const G::ValueSource lie = fixedWait(30.0f);
    G::DeathSinkParams sink;
    sink.mDepth = 5.0f;
    sink.mDuration = 8.0f;
    // Must be at least as long as sink.mDuration. With a shorter wait the actor would be destroyed
    // while still partly above the ground.
    const G::ValueSource sinking = fixedWait(8.0f);
    const int32_t owner = 0;
    // The wall is cancelled before the 30 s wait, so the way is open as soon as the generator
    // falls and not only when the body is gone. The sound that stops the field also plays at this
    // point.
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {kCancelBuff, &dropWall}, {K::kApplyBuff, &intangible}, {K::kApplyBuff, &noPlaque},
                 {K::kPlayAnimation, &animation}, {K::kSound3D, &fall}, {K::kSound3D, &fieldStop}, {K::kTime, &lie},
                 {PresentationKind::kDeathSink, &sink}, {K::kTime, &sinking}, {K::kDestroyActor, &owner},
                 {K::kLockMovement, &ThornKeep::kUnlockMovement}, {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

} // namespace Kiv::Solvane::NibbotAbilities
