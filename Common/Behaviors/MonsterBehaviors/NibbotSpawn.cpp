// How a Nibbot burrows out (plain, shielded, artillery and mine variants)
// and burrows away again.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::NibbotAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using AttackStep::ElementRecord;
using ThornKeep::fixedWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kSpawnAnimation = 0x3a224d98; // "spawn"
constexpr uint32_t kDespawnAnimation = 0x8458bbb5;
constexpr uint32_t kArtilleryRaiseAnimation = 0xb9e54a33;
constexpr const char* kBurrowOut = "build://Effects/Common/Dust/Burrow_Out/Burrow_Out.pfx";
constexpr const char* kSpawnSound = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Spawn";

// The burrow-out effect at the owner's origin, not following it, playing
// `seconds`; with `absolute` its scale ignores the Nibbot's.
G::PfxParams burrowOut(float seconds, bool absolute)
{
    G::PfxParams pfx;
    pfx.setPath(kBurrowOut).setAttachOrigin().setFollow(false).setParentToActor(false);
    pfx.setDuration(seconds);
    if (absolute)
        pfx.setAbsoluteScale();
    return pfx;
}

// An AB_ApplyBuff on the owner; `forRun` takes it back when the ability is
// released.
G::ApplyBuffParams ownerBuff(const char* name, bool forRun)
{
    // Both kinds of buff come from the same record, and mbTrackApplied alone separates them. A
    // spawn passes true for the stance, intangibility and plaque buffs so that they end with the
    // ability, and false for the shield, artillery and mine buffs, which have to outlast it.
    G::ApplyBuffParams apply = ThornKeep::buffRecord(name, G::kTargetsOwner, -1.0f, 0);
    apply.mbTrackApplied = forRun ? 1 : 0;
    return apply;
}

// Nothing but the hash is set here, so a caller that wants another speed sets it on the returned
// record, as buildSpawnArtillery does for its raise.
G::PlayAnimationParams plainAnimation(uint32_t hash)
{
    G::PlayAnimationParams record;
    record.init(hash);
    return record;
}

// The twelve records of the plain burrow, the effect's scale absolute.
struct StandardSpawn {
    // Seven of the twelve records live here. The other five are the four shared lock and unlock
    // records from ThornKeep and a null, which buildSpawn adds around them.
    G::ApplyBuffParams mStance = ownerBuff("Buff_IncreaseStance", true);
    G::ApplyBuffParams mIntangible = ownerBuff("Buff_Intangibility", true);
    G::ApplyBuffParams mNoPlaque = ownerBuff("Buff_HidePlaque", true);
    G::PlayAnimationParams mAnimation = plainAnimation(kSpawnAnimation);
    G::PfxParams mEffect = burrowOut(3.0f, true);
    G::SoundParams mSound = ThornKeep::sound(kSpawnSound);
    // The locks open after 1.3 s while the dust plays for 3 s. The effect stays where it was
    // spawned, so the Nibbot can walk away from it.
    G::ValueSource mWait = fixedWait(1.3f);
};

} // namespace

// Uses the shared standard list, whose elements are matched to their records by position.
void buildSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    const StandardSpawn r;
    // The order is the contract with appendStandardSpawn: swapping two entries would hand a record
    // to an element of another type, and the void pointers keep the compiler from noticing. The
    // null in third place belongs to an element without parameters, as kResetDeathSink is in the
    // shielded list below.
    const void* records[] = {&ThornKeep::kLockMovement, &ThornKeep::kLockAbilities, nullptr,
                             &r.mStance,                &r.mIntangible,             &r.mNoPlaque,
                             &r.mAnimation,             &r.mEffect,                 &r.mSound,
                             &r.mWait,                  &ThornKeep::kUnlockMovement, &ThornKeep::kReleaseAbilities};
    SpawnNodes::appendStandardSpawn(ability->mTimeline, records);
}

// Spells its list out because the team check has to sit between the wait and the unlocks, where
// the fixed twelve-record list has no slot. Up to the wait it uses the same StandardSpawn records
// as buildSpawn.
void buildSpawnShielded(G::CAbility* ability)
{
    if (!ability)
        return;
    const StandardSpawn r;
    // Nibbots of the unshielded team keep no forward shield after the run.
    G::AbilityIfParams shield;
    // The condition names the team that goes without, so the then-list stays empty and the buff
    // goes into mElse: an owner on the unshielded team passes the test and gets nothing, another
    // owner fails it and gets the shield.
    shield.mpCondition = FunctionCondition::create(&ownerOnUnshieldedTeam);
    const G::ApplyBuffParams forward = ownerBuff(kShieldForwardBuff, false);
    appendNodes(shield.mElse, {{K::kApplyBuff, &forward}});
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {K::kResetDeathSink, nullptr}, {K::kApplyBuff, &r.mStance}, {K::kApplyBuff, &r.mIntangible},
                 {K::kApplyBuff, &r.mNoPlaque}, {K::kPlayAnimation, &r.mAnimation}, {K::kPlayPfx, &r.mEffect},
                 {K::kSound3D, &r.mSound}, {K::kTime, &r.mWait}, {K::kIf, &shield},
                 {K::kLockMovement, &ThornKeep::kUnlockMovement}, {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

// Burrows out for 1.2 s, then raises the artillery for 0.6 s, so the locks last 1.8 s in all. The
// artillery buff comes after the second wait, which keeps the Nibbot from counting as artillery
// before the raise has had its time.
void buildSpawnArtillery(G::CAbility* ability)
{
    if (!ability)
        return;
    // Supplies the three run buffs, the spawn animation and the sound. The effect and the wait
    // come from the locals below, since this variant's dust follows the Nibbot's scale and its
    // burrow is 0.1 s shorter.
    const StandardSpawn r;
    const G::PfxParams effect = burrowOut(3.0f, false);
    const G::ValueSource burrow = fixedWait(1.2f);
    G::PlayAnimationParams raise = plainAnimation(kArtilleryRaiseAnimation);
    // The raise plays at the attack rate but the wait after it is fixed, so a changed rate alters
    // the animation and not the moment the buff arrives.
    raise.setSpeed(ThornKeep::attackRate());
    const G::ValueSource settle = fixedWait(0.6f);
    const G::ApplyBuffParams artillery = ownerBuff(kArtilleryBuff, false);
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {K::kApplyBuff, &r.mStance}, {K::kApplyBuff, &r.mIntangible}, {K::kApplyBuff, &r.mNoPlaque},
                 {K::kResetDeathSink, nullptr}, {K::kPlayAnimation, &r.mAnimation}, {K::kPlayPfx, &effect},
                 {K::kSound3D, &r.mSound}, {K::kTime, &burrow}, {K::kPlayAnimation, &raise}, {K::kTime, &settle},
                 {K::kApplyBuff, &artillery}, {K::kLockMovement, &ThornKeep::kUnlockMovement},
                 {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

// Unlike the other spawns, this one applies no stance, intangibility or plaque buff. The mine buff
// goes on before the 1.5 s wait, so it is already active while the Nibbot is still burrowing out.
void buildSpawnMine(G::CAbility* ability, int32_t mineSize)
{
    if (!ability)
        return;
    const G::PlayAnimationParams animation = plainAnimation(kSpawnAnimation);
    const G::PfxParams effect = burrowOut(3.0f, false);
    const G::SoundParams sound = ThornKeep::sound(kSpawnSound);
    G::ApplyBuffParams mine = ownerBuff(kMineBuff, false);
    // The size travels as the buff's first integer parameter, so whatever reads kMineBuff has to
    // look for it there.
    mine.mIntParam1 = G::makeIntValue(mineSize);
    const G::ValueSource wait = fixedWait(1.5f);
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {K::kResetDeathSink, nullptr}, {K::kPlayAnimation, &animation}, {K::kPlayPfx, &effect},
                 {K::kSound3D, &sound}, {K::kApplyBuff, &mine}, {K::kTime, &wait},
                 {K::kLockMovement, &ThornKeep::kUnlockMovement}, {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

// Runs to a fixed clock: the dust and sound start at 0.8 s, the mesh is hidden at 1.45 s and the
// actor is destroyed at 2.65 s. Hiding must come after the dust has started, or the Nibbot would
// vanish in plain view.
void buildDespawn(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(false, true);
    G::CustomBuffEventParams activated;
    activated.mEvent = hashFnv1a("GracefulDespawnActivated");
    activated.mTarget = G::kTargetsOwner;
    // Untracked, unlike the same two buffs in a spawn: releasing the ability does not take them
    // back, so a Nibbot on its way out does not become hittable again.
    const G::ApplyBuffParams intangible = ownerBuff("Buff_Intangibility", false);
    const G::ApplyBuffParams noPlaque = ownerBuff("Buff_HidePlaque", false);
    G::CancelBuffParams dropArtillery;
    // Must hash the same name buildSpawnArtillery applies. That buff is untracked, so it is still
    // on the Nibbot until something cancels it.
    dropArtillery.mBuff = hashFnv1a(kArtilleryBuff);
    dropArtillery.mMode = 1;
    dropArtillery.mTarget = G::kTargetsOwner;
    const G::PlayAnimationParams burrowIn = plainAnimation(kDespawnAnimation);
    const G::ValueSource dig = fixedWait(0.8f);
    const G::PfxParams effect = burrowOut(2.0f, false);
    const G::SoundParams sound = ThornKeep::sound(kSpawnSound);
    const G::ValueSource sink = fixedWait(0.65f);
    G::HideMeshParams hide;
    hide.init();
    const G::ValueSource gone = fixedWait(1.2f);
    // The destroy element reads a bare int32_t instead of a parameter record, and 0 stands for the
    // owner.
    const int32_t owner = 0;
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {K::kSetFacingDirection, &turn}, {K::kCustomBuffEvent, &activated}, {K::kApplyBuff, &intangible},
                 {K::kApplyBuff, &noPlaque}, {hashFnv1a("AB_CancelBuff"), &dropArtillery},
                 {K::kPlayAnimation, &burrowIn}, {K::kTime, &dig}, {K::kPlayPfx, &effect}, {K::kSound3D, &sound},
                 {K::kTime, &sink}, {PresentationKind::kHideMesh, &hide}, {K::kTime, &gone},
                 {K::kDestroyActor, &owner}, {K::kLockMovement, &ThornKeep::kUnlockMovement},
                 {K::kLockAbilities, &ThornKeep::kReleaseAbilities}});
}

} // namespace Kiv::Solvane::NibbotAbilities
