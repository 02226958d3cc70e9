// The GrimVelk axe unit: its records in link order, the boomerang axe shot
// and the throw (the spiral and the movement attacks have their own files).
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/ReturningShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>

namespace Kiv::Solvane::GrimVelkAxe {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using AttackStep::ElementRecord;

namespace {

namespace K = AttackStep;
// The element kind under which each arm's warning list goes into the throw's timeline; the other
// kinds used there come from AttackStep and PresentationKind.
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr uint32_t kThrowAnimation = 0x8b81cbae;
constexpr const char* kAxeCore = "build://Effects/Common/Ninja/Ninja_Projectile_Directional_Axe/Axe_Core.pfx";
constexpr const char* kAxeTrail = "build://Effects/Common/Ninja/Ninja_Projectile_Directional_Axe/Axe_Trail.pfx";
constexpr const char* kThrowSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_AxeThrow";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kCharge = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kMuzzle = "build://Effects/Prototyping/FromEmberwake/ProjectileMuzzle/ProjectileMuzzle.pfx";
// The ooze pink with alpha 38.
constexpr uint32_t kAxeTint = (Palette::kOozeTint & 0x00ffffffu) | (38u << 24);

// The plain and the elite axe share one builder, so they fly and hit alike and differ only in the
// name they are linked under. A change in buildBoomeraxeShot reaches both.
G::ShotDefinitionRecord gShots[] = {
    {kBoomeraxeShot, &shotThunk<&buildBoomeraxeShot>, nullptr},
    {kBoomeraxeShotElite, &shotThunk<&buildBoomeraxeShot>, nullptr},
    {kRushShot, &shotThunk<&buildRushShot>, nullptr},
};
G::AbilityDefinitionRecord gAbilities[] = {
    {kBoomeraxe, &abilityThunk<&buildBoomeraxe>, nullptr},
    {kSludgeSpiral, &abilityThunk<&buildSludgeSpiral>, nullptr},
    {"Axe_Jump", &abilityThunk<&buildJump>, nullptr},
    {kOozeRush, &abilityThunk<&buildOozeRush>, nullptr},
    {"Axe_GasGrenade", &abilityThunk<&buildGasGrenade>, nullptr},
};
G::BuffDefinitionRecord gBuffs[] = {
    {kQueueSpin, &buffThunk<&buildQueueSpin>, nullptr},
    {kSpinVfx, &buffThunk<&buildSpinVfx>, nullptr},
};
// 3 shots, 5 abilities and 2 buffs make the 10. Adding or dropping a record stops the build until
// this number is changed with it.
static_assert(std::size(gShots) + std::size(gAbilities) + std::size(gBuffs) == 10);

struct Linker {
    Linker()
    {
        // This runs during static initialisation, whose order between source files the language
        // leaves open, so the statics are set up here first instead of counting on another file to
        // have done it.
        GameStatics::initialize();
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};
// Constructing this object does the linking. It stays below the three arrays because objects in
// one file are initialised in the order they are defined.
const Linker gLinker;

// A wall contact raises the shot's counter: the motion turns it back at its
// next update.
class CountWallHit : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    // The work is the side effect on the counter. The answer is true even without a shot, and it
    // picks nothing, because the SB_If that holds this condition is given no blocks to run.
    bool evaluate(G::ShotContext& context) override
    {
        if (context.mpShot)
            context.mpShot->incrementCounter();
        return true;
    }
};


// The straight line from an arm's warning locator, 10 ahead.
G::TimelineElementList armWarning(const char* locator)
{
    // The line covers the strip the axe sweeps on its way out: kOutDistance long and 0.35 to each
    // side, the same as kAxeRadius, so 10 by 0.7. The half width is written out here, so a new axe
    // radius has to be entered in both places.
    WarningIndicatorDef def;
    def.mConeAngleIndex = 3;
    def.mLineLength = G::makeFloatValue(kOutDistance);
    def.mLineHalfWidth = G::makeFloatValue(0.35f);
    def.mColourKind = 3;
    def.mDuration = G::makeFloatValue(0.8f);
    def.mbTimeScaled = 1;
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mpLocator = locator;
    return WarningIndicators::spawnLine(def, -500.0f);
}

// The radius given is the unscaled one; the projection size goes in beside it as a factor, and the
// attack rate sets the playing speed.
G::PfxParams armEffect(const char* path, const char* joint, float seconds, bool follow, float radius)
{
    G::PfxParams pfx;
    pfx.setPath(path).setJointHash(joint).setColor(Palette::kOozeTint).setKillAtEnd(false).setFollow(follow);
    pfx.setDuration(seconds).setRadius(radius).setRadiusFactor(ThornKeep::projectionSize());
    pfx.setSpeed(ThornKeep::attackRate());
    return pfx;
}

G::ShootProjectileParams axe(const char* shot, const char* arm)
{
    // The shot is named by its hash alone, so the string has to be one of the names in gShots.
    // Both axes aim along the facing, which makes them fly side by side and not converge on a
    // target.
    G::ShootProjectileParams shoot(hashFnv1a(shot), hashFnv1a(arm));
    shoot.aimAlongFacing();
    return shoot;
}

} // namespace

void buildBoomeraxeShot(G::CShot* shot, void* presentation)
{
    // The look and the shot are handled apart: a presentation without a shot still gets its
    // effects and tint, and a shot without a presentation still gets its flight and triggers. The
    // cast is unchecked, so the caller must pass a ShotVisuals or null.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kAxeCore;
        visuals->mpExtraEffects[0] = kAxeTrail;
        visuals->setFlagBytes(1, 0);
        visuals->mTint = G::ShotColour::fromPacked(kAxeTint);
    }
    if (!shot)
        return;
    shot->setRadius(kAxeRadius);
    // The lifetime is a backstop. Out takes 10 / 20 = 0.5 s and the same way back 10 / 22, about
    // 0.45 s; even with the whole kEaseTime added that is about 1.45 s of the 4.0 s.
    shot->setLifetime(kAxeLifetime);
    if (auto* motion = G::createShotMotion<G::ReturningShotMotion>(shot)) {
        // The axe flies through actors: only a wall (its counter) or the end
        // of the outbound time turns it.
        motion->clearHitsOnReturn();
        motion->setTurnOnFirstHit(false);
        motion->launch(shot, 0, kOutSpeed, kOutDistance, 0.0f);
        motion->setEasing(0, kEaseTime);
        motion->setReturnSpeed(kReturnSpeed);
    }
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        hit->mbSameTeam = 0;
        const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
        appendShotBlock(hit->mBlocks, "SB_Sound3D", &beep);
        // Because the motion clears its hits at the turn, an actor can be struck on the way out
        // and again on the way back: 6.0 + 6.0 = 12.0 from one axe, before any scaling.
        DealDamageParams damage;
        damage.initClearingTargetChoice().setAmount(G::makeFloatValue(kAxeDamage)).setDamageFlags(kAxeDamageFlags);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &damage);
    }
    // A wall does not end the axe. The contact only runs the condition, which raises the counter
    // that the motion reads to turn back.
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        G::IfParams turn;
        turn.mpCondition = inShotArena<CountWallHit>(shot);
        appendShotBlock(wall->mBlocks, "SB_If", &turn);
    }
    // The axe detonates in three cases: its motion finishes, its motion stops, or its lifetime
    // runs out. Neither the hit nor the wall trigger has a detonate, so the axe outlasts both.
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionFinished>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), true);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), true);
    shot->setMarked(1);
}

void buildBoomeraxe(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(true, true);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.35f);
    const G::SoundParams throwSound = ThornKeep::sound(kThrowSound);
    G::TimelineElementList left = armWarning("Arm_Left_Warning");
    G::TimelineElementList right = armWarning("Arm_Right_Warning");
    const G::PlayAnimationParams windup = ThornKeep::animation(kThrowAnimation);
    const G::PfxParams charge = armEffect(kCharge, "Chest", 0.8f, true, 0.5f);
    // This wait matches the 0.8 s of the two warning lines and of the charge effect, so the axes
    // leave as the lines end. Change the three together.
    const G::ValueSource aim = ThornKeep::scaledWait(0.8f);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    const G::PfxParams leftMuzzle = armEffect(kMuzzle, "Arm_Left", 1.0f, false, 1.0f);
    const G::PfxParams rightMuzzle = armEffect(kMuzzle, "Arm_Right", 1.0f, false, 1.0f);
    // Both branches are filled while building, and the condition picks one when the timeline
    // reaches the element. Fill them before the record for elite is appended below.
    G::AbilityIfParams elite;
    elite.mpCondition = FunctionCondition::create(&ActorPredicates::ownerIsElite);
    const G::ShootProjectileParams eliteLeft = axe(kBoomeraxeShotElite, "Arm_Left");
    const G::ShootProjectileParams eliteRight = axe(kBoomeraxeShotElite, "Arm_Right");
    const G::ShootProjectileParams plainLeft = axe(kBoomeraxeShot, "Arm_Left");
    const G::ShootProjectileParams plainRight = axe(kBoomeraxeShot, "Arm_Right");
    AttackStep::appendTimelineElements(elite.mThen, ElementRecord{K::kShootProjectile, &eliteLeft},
                                       ElementRecord{K::kShootProjectile, &eliteRight});
    AttackStep::appendTimelineElements(elite.mElse, ElementRecord{K::kShootProjectile, &plainLeft},
                                       ElementRecord{K::kShootProjectile, &plainRight});
    const G::ValueSource recover = ThornKeep::scaledWait(0.5f);
    // The order of the records is the order of the attack, and the two waits cut it in three.
    // Unscaled, the locks, turn, warnings and windup come at 0 s, the muzzle effects and both axes
    // at 0.8 s, and the releases at 1.3 s. The turn stands before the warnings so that the lines
    // start from the turned fighter. Each lock at the front needs its release at the end, or the
    // fighter would stay locked after the throw.
    AttackStep::appendTimelineElements(
        ability->mTimeline, ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement}, ElementRecord{K::kSetFacingDirection, &turn},
        ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kSound3D, &throwSound},
        ElementRecord{kBehaviorList, &left}, ElementRecord{kBehaviorList, &right},
        ElementRecord{K::kPlayAnimation, &windup}, ElementRecord{K::kPlayPfx, &charge}, ElementRecord{K::kTime, &aim},
        ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kPlayPfx, &leftMuzzle},
        ElementRecord{K::kPlayPfx, &rightMuzzle}, ElementRecord{K::kIf, &elite}, ElementRecord{K::kTime, &recover},
        ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

// The spans view the arrays above, which live as long as the program. They follow the member order
// of UnitLinks, abilities first, and not the order of linking.
UnitLinks links() { return {gAbilities, gBuffs, gShots}; }

} // namespace Kiv::Solvane::GrimVelkAxe
