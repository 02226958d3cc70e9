// The astral wraith's unit: the element tables, the shot conditions, the
// light and heavy casts with their orbs and explosions, the lingering
// effects, the teleports with their trail, the swipe, the spawn, the
// despawn and the static linker of the 26 definitions.
#include "Common/Behaviors/MonsterBehaviors/Abilities_AstralWraith.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ValueSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

namespace Kiv::Solvane::AstralWraith {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

// Tag put on the intangibility that buildGracefulDespawn applies. The hash follows the text
// exactly, so editing the string changes the key for anything that looks the buff up by it.
const uint32_t kDespawnIntangibilityKey = hashFnv1a("Abilities_AstralWraith:1148");
const uint32_t kDespawnActivatedEvent = hashFnv1a("GracefulDespawnActivated");

namespace {

constexpr float kPi = 3.14159265358979323846f;

// ---- the element table ----------------------------------------------------------------

constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kTeleportColour = 0xffff4ce6;
constexpr uint32_t kSwipeColour = 0xffff33b3;

// One row per element, holding what the orbs and explosions vary by. buildLightCastShot and
// lightHit read the light columns, buildHeavyCastShot the heavy trail and loop, explosionList the
// actor name, and buildExplosion with explosionRecord the explosion columns. The strings are
// borrowed literals, so a row owns nothing.
struct ElementLook {
    const char* mpMarker;
    uint32_t mColour;
    // In the four rows the light flags equal the explosion flags plus the bit 0x8000: Fire has
    // 0x448000 against 0x440000. The two are not interchangeable, since lightHit passes this one
    // and explosionRecord the other.
    uint64_t mLightFlags;
    uint64_t mExplosionFlags;
    const char* mpLightTrail;
    // May be null, as in Water's row, and so may the light impact and out sounds. The users of
    // these three columns leave Water out: elementSounds gets Fire, Lightning and Ooze for them,
    // and lightHit returns early for Water.
    const char* mpLightLoop;
    const char* mpLightImpact;
    const char* mpLightOut;
    // Buff name, hashed when the effect is applied. It has to match an entry of gBuffs letter for
    // letter. Light hits and explosions share the buff and differ in its duration.
    const char* mpLingering;
    // Seconds the lingering buff lasts after a light hit; the next field is the same for the
    // explosion. Fire lasts 1.2 s from an orb and 1.0 s from an explosion, Water 3.0 s and 5.0 s.
    float mLightLinger;
    float mExplosionLinger;
    const char* mpHeavyTrail;
    const char* mpHeavyLoop;
    const char* mpExplosionActor;
    const char* mpExplosionSound;
    uint32_t mIndicatorStyle;
    const char* mpImpactEffect;
};

constexpr const char* kFireTrail = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_LightCast/"
                                   "AstralWraith_LightCast_Fire_Trail/AstralWraith_LightCast_Fire_Trail.pfx";
constexpr const char* kFireHeavyTrail =
    "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_HeavyCast/AstralWraith_HeavyCast_Trail/"
    "AstralWraith_HeavyCast_Trail_Fire/AstralWraith_HeavyCast_Trail_Fire.pfx";
constexpr const char* kFireImpact = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_HeavyCast/"
                                    "AstralWraith_HeavyCast_Impact/HeavyCast_Impact_Fire/HeavyCast_Impact_Fire.pfx";

// Indexed directly by the element constants, so the row order must follow their values:
// kElements[kWater] has to land on the row with kMarkerWater. kElementCount sizes the table, and a
// missing row would be zero-filled, leaving a null marker name to be hashed.
const ElementLook kElements[kElementCount] = {
    {kMarkerFire, 0xff003fff, 0x448000, 0x440000, kFireTrail,
     "event:/Combat/ENEMIES/AstralWraith/Fire/Light/AstralWraith_Fire_Light_Cast_LP",
     "event:/Combat/ENEMIES/AstralWraith/Fire/Light/AstralWraith_Fire_Light_Impact",
     "event:/Combat/ENEMIES/AstralWraith/Fire/Light/AstralWraith_Fire_Light_Out", "Astral_Secondary_Fire_Heavy",
     1.2f, 1.0f, kFireHeavyTrail, "event:/Combat/ENEMIES/AstralWraith/Fire/AstralWraith_Fire_Heavy_Cast_LP",
     "*AstralHeavyExplosionActor_Fire*", "event:/Combat/ENEMIES/AstralWraith/Fire/AstralWraith_Fire_Heavy_Explo", 6,
     kFireImpact},
    {kMarkerLightning, 0xff99ff33, 0x2048000, 0x2040000,
     "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_LightCast/AstralWraith_LightCast_Lightning_Trail/"
     "AstralWraith_LightCast_Lightning_Trail.pfx",
     "event:/Combat/ENEMIES/AstralWraith/Lightning/Light/AstralWraith_Lightning_Light_Cast_LP",
     "event:/Combat/ENEMIES/AstralWraith/Lightning/Light/AstralWraith_Lightning_Light_Impact",
     "event:/Combat/ENEMIES/AstralWraith/Lightning/Light/AstralWraith_Lightning_Light_Out",
     "Astral_Secondary_Lightning_Heavy", 5.0f, 5.0f,
     "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_HeavyCast/AstralWraith_HeavyCast_Trail/"
     "AstralWraith_HeavyCast_Trail_Lightning/AstralWraith_HeavyCast_Trail_Lightning.pfx",
     "event:/Combat/ENEMIES/AstralWraith/Lightning/AstralWraith_Lightning_Heavy_Cast_LP",
     "*AstralHeavyExplosionActor_Lightning*",
     "event:/Combat/ENEMIES/AstralWraith/Lightning/AstralWraith_Lightning_Heavy_Explo", 1,
     "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_HeavyCast/AstralWraith_HeavyCast_Impact/"
     "HeavyCast_Impact_Lightning/HeavyCast_Impact_Lightning.pfx"},
    // Water borrows Fire's trails and impact and has no light-orb sounds.
    {kMarkerWater, 0xff997f33, 0x1048000, 0x1040000, kFireTrail, nullptr, nullptr, nullptr,
     "Astral_Secondary_Water_Heavy", 3.0f, 5.0f, kFireHeavyTrail,
     "event:/Combat/ENEMIES/AstralWraith/Water/AstralWraith_Water_Heavy_Cast_LP", "*AstralHeavyExplosionActor_Water*",
     "event:/Combat/ENEMIES/AstralWraith/Fire/AstralWraith_Water_Heavy_Explo", 1, kFireImpact},
    {kMarkerOoze, 0xff7f19e6, 0x4048000, 0x4040000,
     "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_LightCast/AstralWraith_LightCast_Ooze_Trail/"
     "AstralWraith_LightCast_Ooze_Trail.pfx",
     "event:/Combat/ENEMIES/AstralWraith/Ooze/Light/AstralWraith_Ooze_Light_Cast_LP",
     "event:/Combat/ENEMIES/AstralWraith/Ooze/Light/AstralWraith_Ooze_Light_Impact",
     "event:/Combat/ENEMIES/AstralWraith/Ooze/Light/AstralWraith_Ooze_Light_Out", "Astral_Secondary_Ooze_Heavy", 5.0f,
     5.0f,
     "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_HeavyCast/AstralWraith_HeavyCast_Trail/"
     "AstralWraith_HeavyCast_Trail_Ooze/AstralWraith_HeavyCast_Trail_Ooze.pfx",
     "event:/Combat/ENEMIES/AstralWraith/Ooze/AstralWraith_Ooze_Heavy_Cast_LP", "*AstralHeavyExplosionActor_Ooze*",
     "event:/Combat/ENEMIES/AstralWraith/Ooze/AstralWraith_Ooze_Heavy_Explo", 12,
     "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_HeavyCast/AstralWraith_HeavyCast_Impact/"
     "HeavyCast_Impact_Ooze/HeavyCast_Impact_Ooze.pfx"},
};

// The casts have branches for these, in this order.
constexpr uint32_t kCastElements[] = {kFire, kLightning, kOoze};
// The orbs' out sounds have branches for the same three.

constexpr const char* kLightShot = "Astral_LightCast_Shot";
// The shot names are used twice, hashed by the sequence that fires the shot and listed in gShots
// with the builder. Both sides take them from these constants, because a name changed on one side
// would leave the cast firing a hash that no entry here answers to.
constexpr const char* kHeavyShot = "Astral_HeavyCast_Shot";
constexpr const char* kTeleportShot = "Astral_Teleport_Shot";
constexpr const char* kLightShell = "Buff_PlayerFacing_LightShell";

constexpr const char* kWindupPfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_LightCast/"
                                   "AstralWraith_LightCast_Windup/AstralWraith_LightCast_Windup.pfx";
constexpr const char* kMuzzlePfx =
    "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_Muzzle/AstralWraith_Muzzle.pfx";
constexpr const char* kLightCorePfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_LightCast/"
                                      "AstralWraith_LightCast_Core/AstralWraith_LightCast_Core.pfx";
constexpr const char* kLightImpactPfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_LightCast/"
                                        "AstralWraith_LightCast_Impact/AstralWraith_LightCast_Impact.pfx";
constexpr const char* kLightFizzlePfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_LightCast/"
                                        "AstralWraith_LightCast_Core_Fizzle/AstralWraith_LightCast_Core_Fizzle.pfx";
constexpr const char* kHeavyWindupPfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_HeavyCast/"
                                        "AstralWraith_HeavyCast_Windup/AstralWraith_HeavyCast_Windup.pfx";
constexpr const char* kHeavyCorePfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_HeavyCast/"
                                      "AstralWraith_HeavyCast_Core/AstralWraith_HeavyCast_Core.pfx";
constexpr const char* kMinePfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_HeavyCast/"
                                 "AstralWraith_HeavyCast_Mine/AstralWraith_HeavyCast_Mine.pfx";
constexpr const char* kBurnPfx = "build://Effects/Prototyping/FromEmberwake/Ability_Burn_Debuff/Ability_Burn_Debuff.pfx";
constexpr const char* kGuardBreakPfx =
    "build://Effects/Common/Ninja/Status_Effect_GuardBreak/Status_Effect_GuardBreak.pfx";
constexpr const char* kTeleportExitPfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_Teleport/"
                                         "AstralWraith_Teleport_Exit/AstralWraith_Teleport_Exit.pfx";
constexpr const char* kTeleportEnterPfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_Teleport/"
                                          "AstralWraith_Teleport_Enter/AstralWraith_Teleport_Enter.pfx";
constexpr const char* kTeleportFastPfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_Teleport/"
                                         "AstralWraith_Teleport_Enter_Fast/AstralWraith_Teleport_Enter_Fast.pfx";
constexpr const char* kTeleportTrailPfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_Teleport/"
                                          "AstralWraith_Teleport_Trail/AstralWraith_Teleport_Trail.pfx";
constexpr const char* kSwipeWindupPfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_CloseCombat/"
                                        "AstralWraith_CloseCombat_Windup/AstralWraith_CloseCombat_Windup.pfx";
constexpr const char* kSwipeGlowPfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_CloseCombat/"
                                      "AstralWraith_CloseCombat_Windup_Glow/AstralWraith_CloseCombat_Windup_Glow.pfx";
constexpr const char* kSwipeImpactPfx = "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_CloseCombat/"
                                        "AstralWraith_CloseCombat_Impact/AstralWraith_CloseCombat_Impact.pfx";
constexpr const char* kPortalPfx =
    "build://Effects/Characters/Enemies/AstralWraith/AstralWraith_Portal_Ground/AstralWraith_Portal_Ground.pfx";

constexpr const char* kSoundCloseCombatAnticipation = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_CloseCombat_Anticipation";
constexpr const char* kSoundCloseCombatCast = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_CloseCombat_Cast";
constexpr const char* kSoundDestroyProjectile = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_DestroyProjectile";
constexpr const char* kSoundHeavyAnticipation = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_Heavy_Anticipation";
constexpr const char* kSoundHeavyAnticipationTest = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_Heavy_Anticipation_Test";
constexpr const char* kSoundHeavyCast = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_Heavy_Cast";
constexpr const char* kSoundHeavyWarning = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_Heavy_Warning";
constexpr const char* kSoundLightAnticipation = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_Light_Anticipation";
constexpr const char* kSoundSpawn = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_Spawn";
constexpr const char* kSoundTeleportEND = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_Teleport_END";
constexpr const char* kTeleportStartSound = "event:/Combat/ENEMIES/AstralWraith/Generic/AstralWraith_Teleport_START";

constexpr uint32_t kAnimLight = 0x291e7dca;
constexpr uint32_t kAnimHeavyStart = 0x1598c736;
constexpr uint32_t kAnimHeavyEnd = 0x92d1fed3;
constexpr uint32_t kAnimTeleportStart = 0x6fe2309a;
constexpr uint32_t kAnimTeleportEnd = 0x02073a2f;
constexpr uint32_t kAnimCloseCombat = 0x9ba1d34f;
constexpr uint32_t kAddTarget = 0x54948bc0; // AB_AddTargetToSelection

// Shared lock records: a 1 in the first field takes the lock and a 0 releases it. The sequences
// that take both locks release both at their end, except the aggressive teleport, which leaves
// movement locked.
const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// ---- timeline terms -------------------------------------------------------------------

G::TimelineElementList takeElements(G::Timeline& list)
{
    // Moves the chain of steps out of a scratch timeline. The pointers and the count are cleared
    // afterwards, so the chain has one holder and the emptied timeline can be dropped or refilled
    // without touching the steps that were handed on.
    G::TimelineElementList elements;
    elements.mpFirst = list.mpFirst;
    elements.mpLast = list.mpLast;
    elements.mCount = list.mCount;
    list.mpFirst = list.mpLast = list.mpCurrent = nullptr;
    list.mCount = 0;
    return elements;
}

// Nests a finished chain as a single step of another list. This is how a whole cast becomes the
// body of one branch, and how an explosion's steps become one entry of its ability.
void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

void lockAbilities(G::Timeline& list, bool lock) { Steps::add(list, K::kLockAbilities, lock ? &kBlock : &kUnblock); }
void lockMovement(G::Timeline& list, bool lock) { Steps::add(list, K::kLockMovement, lock ? &kLock : &kUnlock); }

void sound(G::Timeline& list, const char* event) { Steps::sound3D(list, event); }

// The two facing steps of the casts: at the target (snapping), then a turn
// rate of 80.
void castFacing(G::Timeline& list)
{
    G::FacingParams snap;
    snap.initWithMode(0);
    snap.setOptionB();
    Steps::add(list, K::kSetFacingDirection, &snap);
    G::FacingParams turn;
    turn.initWithMode(0);
    turn.setRate(G::makeFloatValue(80.0f));
    Steps::add(list, K::kSetFacingDirection, &turn);
}

// A facing at the target with the fourth option clear (rate 0 where given).
void committedFacing(G::Timeline& list, bool withRate)
{
    G::FacingParams record;
    record.initWithMode(0);
    if (withRate)
        record.setRate(G::makeFloatValue(0.0f));
    record.clearOptionD();
    Steps::add(list, K::kSetFacingDirection, &record);
}

// The attack rate is requested by the swipe alone, whose waits are scaled as well. An animation at
// that rate next to a constantWait would drift away from the moment its hit lands.
void animation(G::Timeline& list, uint32_t hash, bool atAttackRate = false)
{
    G::PlayAnimationParams record;
    record.init(hash);
    if (atAttackRate)
        record.setSpeed(ThornKeep::attackRate());
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

void constantWait(G::Timeline& list, float seconds) { Steps::wait(list, seconds); }

// Wait whose length comes from ThornKeep::scaledWait rather than a fixed number of seconds. It
// belongs with animations played at ThornKeep::attackRate; the casts and teleports pair
// constantWait with unscaled animations instead.
void scaledWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

// The teleport, spawn and despawn effects' settings: duration, radius, the
// teleport colour, follow, parenting and kill-at-end off.
G::PfxParams teleportEffect(const char* path, float duration)
{
    G::PfxParams effect;
    effect.setPath(path).setJointHash("Teleport_Position");
    effect.setDuration(duration).setParentToActor(false).setKillAtEnd(false).setRadius(1.0f);
    effect.setColor(kTeleportColour).setFollow(false);
    return effect;
}

// Builds a buff on the wraith itself that runs out after the given seconds, which saves the caller
// from having to remove it.
G::ApplyBuffParams ownerApply(const char* buff, float duration)
{
    G::ApplyBuffParams apply(buff);
    apply.mDuration = G::makeFloatValue(duration);
    apply.mTarget = G::kTargetsOwner;
    return apply;
}

// ---- the casts ------------------------------------------------------------------------

G::PfxParams castMuzzle(uint32_t colour, bool sized)
{
    G::PfxParams muzzle;
    muzzle.setPath(kMuzzlePfx).setJointHash("Shot_Muzzle").setColor(colour).setFollow(true).setSortValue(11);
    // The heavy cast asks for the 2.0 radius; the light cast leaves the record's own default in
    // place.
    if (sized)
        muzzle.setRadius(2.0f);
    return muzzle;
}

// Builds one light cast in the given element's colour: 1.0 s of wind-up, the shot, then 1.0 s of
// recovery, so the locks hold for 2.0 s. The element changes nothing but the colour here. The
// orb's trail, damage and sounds are chosen later by buildLightCastShot from the owner's markers.
G::TimelineElementList lightCastSequence(uint32_t element)
{
    const uint32_t colour = castColourOf(element);
    G::Timeline list;
    lockAbilities(list, true);
    lockMovement(list, true);
    castFacing(list);
    sound(list, kSoundLightAnticipation);
    animation(list, kAnimLight);
    for (const char* joint : {"claw_r_vfx_R_jnt", "claw_l_vfx_L_jnt"}) {
        G::PfxParams windup;
        // The wind-up glow lasts 1.5 s while the shot leaves after 1.0 s, so it overlaps the
        // muzzle flash by half a second instead of ending before it.
        windup.setPath(kWindupPfx).setJoint(joint).setColor(colour).setFollow(true).setDuration(1.5f);
        Steps::playPfx(list, windup);
    }
    constantWait(list, 1.0f);
    Steps::playPfx(list, castMuzzle(colour, false));
    G::ShootProjectileParams shoot(hashFnv1a(kLightShot), hashFnv1a("Shot_Muzzle"));
    shoot.aimAtAbilityTarget();
    Steps::add(list, K::kShootProjectile, &shoot);
    constantWait(list, 1.0f);
    lockMovement(list, false);
    lockAbilities(list, false);
    return takeElements(list);
}

// Builds one heavy cast: 1.5 s of wind-up, the shot, then 1.0 s of recovery, 2.5 s under both
// locks. It differs from the light cast in aiming through the actor selection and in splitting the
// animation into a start and an end clip around the shot.
G::TimelineElementList heavyCastSequence(uint32_t element)
{
    const uint32_t colour = castColourOf(element);
    G::Timeline list;
    lockAbilities(list, true);
    lockMovement(list, true);
    castFacing(list);
    animation(list, kAnimHeavyStart);
    sound(list, kSoundHeavyAnticipation);
    sound(list, kSoundHeavyAnticipationTest);
    G::PfxParams windup;
    windup.setPath(kHeavyWindupPfx).setJoint("vfx_1_C_jnt").setFollow(true).setRadius(1.0f).setColor(colour);
    windup.setDuration(1.5f);
    Steps::playPfx(list, windup);
    constantWait(list, 1.5f);
    Steps::playPfx(list, castMuzzle(colour, true));
    // Has to come before the shot. The shoot step below aims at the selected actors, so without
    // this step the target would not have been put into the selection by this sequence.
    Steps::add(list, kAddTarget, nullptr);
    G::ShootProjectileParams shoot(hashFnv1a(kHeavyShot), hashFnv1a("Shot_Muzzle"));
    shoot.aimAtSelectedActors();
    Steps::add(list, K::kShootProjectile, &shoot);
    sound(list, kSoundHeavyCast);
    animation(list, kAnimHeavyEnd);
    constantWait(list, 1.0f);
    lockMovement(list, false);
    lockAbilities(list, false);
    return takeElements(list);
}

// Builds the sequence once for each castable element, then joins the three under marker
// conditions. Everything is laid out when the ability is built; which branch applies is decided by
// the wraith's marker buff when the ability runs. The function pointer lets the light and heavy
// casts share this code.
void appendCast(G::Timeline& list, G::TimelineElementList (*sequence)(uint32_t))
{
    CastBranch branches[3] = {{markerOf(kCastElements[0]), sequence(kCastElements[0])},
                              {markerOf(kCastElements[1]), sequence(kCastElements[1])},
                              {markerOf(kCastElements[2]), sequence(kCastElements[2])}};
    appendThreeBranches(list, branches[0], branches[1], branches[2]);
}

// ---- shot terms -----------------------------------------------------------------------

G::BuildingBlockList shotIf(G::BlockCondition* condition, G::BuildingBlockList then)
{
    // Wraps a block list so that it runs when the condition holds. The list is moved into the
    // record, and the result holds a single SB_If block, so callers can append several independent
    // tests one after another.
    G::IfParams choice;
    choice.mpCondition = condition;
    choice.mThen = std::move(then);
    G::BuildingBlockList list;
    appendShotBlock(list, "SB_If", &choice);
    return list;
}

// Takes its second list by value so that the temporaries from shotIf and shotSound can be passed
// straight in, while appendList still gets a named list to work on.
void appendAll(G::BuildingBlockList& list, G::BuildingBlockList more) { list.appendList(more); }

// Condition on the shot's owner, not on the actor that was hit. It is tested when the trigger's
// blocks run, unlike forBorneElements, which looks at the markers once during building.
G::BlockCondition* ownerBears(uint32_t element)
{
    return ShotOwnerHasBuffCondition::create(hashFnv1a(markerOf(element)), 0, 0);
}

G::BuildingBlockList shotSound(const char* event)
{
    G::SoundParams record;
    record.setFMODEventPath(event);
    G::BuildingBlockList list;
    appendShotBlock(list, "SB_Sound3D", &record);
    return list;
}

// Adds the detonation block, with the flag telling a burst (1) from a fizzle (0). Callers append
// it after their sounds, damage and spawns, which keeps it last in the trigger's list.
void detonate(G::BuildingBlockList& list, bool impact)
{
    ShotDetonateParams record;
    record.mForceFlag = impact ? 1 : 0;
    appendShotBlock(list, "SB_Detonate", &record);
}

// The owner's marker decides (first update, out and end sounds): one branch
// per element of the list, each with the element's sound.
void elementSounds(G::BuildingBlockList& list, std::initializer_list<uint32_t> elements,
                   const char* ElementLook::*sound)
{
    // The member pointer picks the table column: with mpLightLoop and Fire the block plays
    // kElements[kFire].mpLightLoop. A column that is null for an element must not be combined with
    // that element, because the path goes to shotSound unchecked.
    for (uint32_t element : elements)
        appendAll(list, shotIf(ownerBears(element), shotSound(kElements[element].*sound)));
}

// The owner's element markers as the shot is built (at least one stack):
// the last marker found wins.
template <class Apply>
void forBorneElements(G::CShot* shot, Apply apply)
{
    // Runs while the shot is being built, so a marker gained or lost afterwards does not change
    // the look of an orb in flight. A shot without an owner keeps whatever look it had before the
    // call.
    G::CActor* owner = shot ? shot->getOwner() : nullptr;
    if (!owner)
        return;
    for (uint32_t element = 0; element < kElementCount; ++element)
        if (G::hasBuffStacks(owner, hashFnv1a(kElements[element].mpMarker), 1))
            apply(element);
}

// Blocks for one element's light hit: damage first, then the lingering buff on the actor that was
// hit. The amount comes from the lightShotDamage callback, 5.0 for each element; the flags and the
// buff differ by row.
G::BuildingBlockList lightHit(uint32_t element)
{
    const ElementLook& look = kElements[element];
    G::BuildingBlockList list;
    DealDamageParams damage;
    damage.initClearingTargetChoice();
    G::TypedValue32 amount;
    amount.setCallback(&lightShotDamage);
    damage.setAmount(amount).setDamageFlags(look.mLightFlags);
    appendShotBlock(list, "SB_DealDamage", &damage);
    G::ApplyBuffParams linger = G::ApplyBuffParams::forShot(hashFnv1a(look.mpLingering));
    linger.mDuration = G::makeFloatValue(look.mLightLinger);
    linger.mTarget = G::kShotTargetContextActor;
    // Water leaves before the sound, since its light impact path is null in the table. Its
    // lingering buff is therefore applied without the dead or light-shell test that guards the
    // other three.
    if (element == kWater) {
        appendShotBlock(list, "SB_ApplyBuff", &linger);
        return list;
    }
    appendAll(list, shotSound(look.mpLightImpact));
    // No lingering effect on a dead actor or a light-shell bearer.
    G::IfParams spared;
    // The condition describes who is spared, so the buff sits in mElse and mThen stays empty. A
    // dead target makes the first test true and nothing is applied; a living one without the shell
    // fails both tests and gets the buff.
    spared.mpCondition = AnyConditionHolds::create(
        {EventActorFlagsMatch::create(kDeadFlag), EventActorBearsBuff::create(hashFnv1a(kLightShell), 0, 0)});
    appendShotBlock(spared.mElse, "SB_ApplyBuff", &linger);
    appendShotBlock(list, "SB_If", &spared);
    return list;
}

// Used as a callback so that the position is read when the spawn block runs, not when the shot is
// built. Without a shot it gives the origin.
Vector3 shotPosition(G::ShotContext& context)
{
    return context.mpShot ? context.mpShot->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

} // namespace

// ---- the element table ------------------------------------------------------------------

const char* markerOf(uint32_t element) { return element < kElementCount ? kElements[element].mpMarker : nullptr; }

// Water shares Fire's cast colour, which matches its borrowed trails, although elementColourOf
// still returns Water's own colour. A value outside the four elements gives black.
uint32_t castColourOf(uint32_t element)
{
    switch (element) {
    case kFire:
    case kWater: return kElements[kFire].mColour;
    case kLightning: return kElements[kLightning].mColour;
    case kOoze: return kElements[kOoze].mColour;
    default: return kBlack;
    }
}

// This lookup and the two flag lookups below check the range, so an element at or past
// kElementCount gives black or no flags instead of reading beyond the table.
uint32_t elementColourOf(uint32_t element) { return element < kElementCount ? kElements[element].mColour : kBlack; }
uint64_t lightOrbFlagsOf(uint32_t element) { return element < kElementCount ? kElements[element].mLightFlags : 0; }
uint64_t explosionFlagsOf(uint32_t element)
{
    return element < kElementCount ? kElements[element].mExplosionFlags : 0;
}

// ---- the shot conditions ----------------------------------------------------------------

EventActorFlagsMatch* EventActorFlagsMatch::create(uint64_t mask)
{
    using G::ScratchArena;
    // The condition lives in the current scratch arena and is built in place, so it must not be
    // deleted by whoever receives it. When the arena has no room the result is null, and callers
    // have to expect that.
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(EventActorFlagsMatch),
                                          alignof(EventActorFlagsMatch));
    return memory ? new (memory) EventActorFlagsMatch(mask) : nullptr;
}

// One shared bit is enough: a mask of 0x6 matches flags of 0x4. A missing actor and a mask of 0
// both give false.
bool EventActorFlagsMatch::test(G::CActor* actor, uint64_t mask)
{
    return actor && (G::getWorldFlags(actor) & mask) != 0;
}

// Tests the context actor, which in a hit trigger is the actor that was struck. Without one, the
// condition does not hold.
bool EventActorFlagsMatch::evaluate(G::ShotContext& context) { return test(context.mpContextActor, mMask); }

AnyConditionHolds* AnyConditionHolds::create(std::initializer_list<G::BlockCondition*> conditions)
{
    using G::ScratchArena;
    // Same arena rule as EventActorFlagsMatch::create: placement new on scratch memory, and null
    // when the allocation fails.
    void* memory =
        ScratchArena::allocate(ScratchArena::current(), sizeof(AnyConditionHolds), alignof(AnyConditionHolds));
    if (!memory)
        return nullptr;
    auto* any = new (memory) AnyConditionHolds();
    uint32_t slot = 0;
    // Fills the slots from the front. Conditions beyond kSlots are dropped without notice, so
    // raise kSlots before passing more. A null must not be passed ahead of a real condition,
    // because evaluate stops at the first null slot.
    for (G::BlockCondition* condition : conditions)
        if (slot < kSlots)
            any->mConditions[slot++] = condition;
    return any;
}

bool AnyConditionHolds::evaluate(G::ShotContext& context)
{
    bool holds = false;
    // The first null slot ends the walk, which relies on unused slots being null. With no
    // conditions the answer is false.
    for (G::BlockCondition* condition : mConditions) {
        if (!condition)
            break;
        // The call stands to the left of ||, so a condition is still evaluated after an earlier
        // one has held. Swapping the operands would skip the later ones.
        holds = condition->evaluate(context) || holds;
    }
    return holds;
}

// ---- callbacks --------------------------------------------------------------------------

G::ValueWord lightShotDamage(G::TimelineContext&) { return G::ValueWord::ofFloat(5.0f); }

// Attach point for the mine effect, one unit above the explosion actor: an actor at (2, 0, 3)
// gives (2, 1, 3), and no actor gives (0, 1, 0). The untyped context is cast to TimelineContext,
// so this may be registered only where a timeline supplies it.
void mineEffectPosition(void* context, Vector3* point)
{
    if (!point)
        return;
    auto* timeline = static_cast<G::TimelineContext*>(context);
    G::CActor* actor = timeline ? timeline->getOwnerActor() : nullptr;
    const Vector3 at = actor ? actor->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
    *point = {at.x, at.y + 1.0f, at.z};
}

namespace {

// n turned about the vertical by the angle (radians); n.y is kept.
Vector3 turned(const Vector3& n, float radians)
{
    // A quarter turn takes (0, 0, 1) to (-1, 0, 0) and (1, 0, 0) to (0, 0, 1). The horizontal
    // length is unchanged, so a unit direction stays a unit direction.
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c * n.x - s * n.z, n.y, s * n.x + c * n.z};
}

// Normalises d, or returns the fallback when d is shorter than 0.01, since its square is then
// below 1e-4. (3, 0, 4) becomes (0.6, 0, 0.8). The fallback covers a wraith standing on its
// target, where dividing by the length would blow up.
Vector3 directionOr(const Vector3& d, const Vector3& fallback)
{
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(squared);
    if (squared < 1e-4f || length < 1.1920929e-7f)
        return fallback;
    return {d.x / length, d.y / length, d.z / length};
}

float distance(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A uniform angle of [-span, span) degrees as radians, one draw.
float drawAngle(float spanDegrees)
{
    // Scales the draw by 2^-31 to a fraction, then spreads it around zero. With a span of 30, a
    // fraction of 0.75 gives (1.5 - 1) * 30 = 15 degrees, about 0.262 radians, and a fraction of
    // 0.5 gives no turn.
    const float unit = float(Kiv::Base::drawRandom()) * 0x1p-31f;
    return (unit * 2.0f - 1.0f) * spanDegrees / 180.0f * kPi;
}

// Passes the point through the nav mesh lookup on behalf of the wraith. The result can differ from
// the point asked for, which is why chooseBeside measures distances again. Without a navigator the
// point is returned as it is.
Vector3 navigable(G::CActor* navigator, const Vector3& point)
{
    return navigator ? G::findPointTowardActor(navigator, point, 1.0f) : point;
}

// Leaves the chosen spot in the ability's script memory for the later teleport step. If there is
// no ability or no entry, nothing is written and storedTeleportLocation falls back to the origin.
void store(G::TimelineContext& context, const Vector3& point)
{
    G::BehaviorMemory* memory = context.mpAbility ? context.mpAbility->getScriptMemory() : nullptr;
    void* entry = memory ? memory->find(kTeleportLocation, true) : nullptr;
    if (!entry)
        return;
    // Two floats, x then z, with the height dropped. storedTeleportLocation copies out the same
    // eight bytes, so the entry must be at least that large and both sides must change together.
    const float xz[2] = {point.x, point.z};
    std::memcpy(entry, xz, sizeof(xz));
}

struct Ends {
    Vector3 mTarget{0.0f, 0.0f, 0.0f};
    Vector3 mActor{0.0f, 0.0f, 0.0f};
    G::CActor* mpActor = nullptr;
};

// Collects the wraith, its position and the target's position. Without an ability the target is
// the wraith's own position, so the direction between them is zero and the point helpers use their
// fallback of +z. Without an actor its position stays at the origin.
Ends endsOf(G::TimelineContext& context)
{
    Ends ends;
    ends.mpActor = context.getOwnerActor();
    if (ends.mpActor)
        ends.mActor = ends.mpActor->getPosition();
    ends.mTarget = context.mpAbility ? context.mpAbility->getTargetPosition() : ends.mActor;
    return ends;
}

} // namespace

// Picks a spot 9 units behind the target as seen from the wraith, swung by up to 30 degrees either
// way. With the wraith at (0, 0, 0), the target at (0, 0, 10) and a swing of 0, the point is (0,
// 0, 19) before the nav mesh lookup.
Vector3 beyondTargetPoint(const Vector3& target, const Vector3& actor, G::CActor* navigator)
{
    const Vector3 n = directionOr({target.x - actor.x, target.y - actor.y, target.z - actor.z}, {0.0f, 0.0f, 1.0f});
    const Vector3 d = turned(n, drawAngle(30.0f));
    return navigable(navigator, {target.x + 9.0f * d.x, target.y + 9.0f * d.y, target.z + 9.0f * d.z});
}

// Tries a spot on either side of the target. The direction from target to wraith is turned by 120
// degrees each way plus up to 10 degrees of scatter, so both spots lie 9 units out, on the far
// side from the wraith. The left scatter is drawn before the right; swapping them changes the
// outcome for a given random sequence.
Vector3 besideTargetPoint(const Vector3& target, const Vector3& actor, G::CActor* navigator)
{
    const Vector3 n = directionOr({actor.x - target.x, actor.y - target.y, actor.z - target.z}, {0.0f, 0.0f, 1.0f});
    const float third = 120.0f / 180.0f * kPi;
    const Vector3 left = turned(turned(n, third), drawAngle(10.0f));
    const Vector3 right = turned(turned(n, -third), drawAngle(10.0f));
    const Vector3 c1 = navigable(navigator, {target.x + 9.0f * left.x, target.y + 9.0f * n.y, target.z + 9.0f * left.z});
    const Vector3 c2 =
        navigable(navigator, {target.x + 9.0f * right.x, target.y + 9.0f * n.y, target.z + 9.0f * right.z});
    return chooseBeside(c1, c2, target);
}

Vector3 chooseBeside(const Vector3& c1, const Vector3& c2, const Vector3& target)
{
    const float d1 = distance(c1, target);
    const float d2 = distance(c2, target);
    // When both spots are still more than 8 units away, near the intended 9, either will do and
    // one more draw decides. Otherwise a spot ended up too close and the farther one wins:
    // distances 5 and 9 give c2. Equal distances also give c2.
    if (d1 > 8.0f && d2 > 8.0f)
        return float(Kiv::Base::drawRandom()) * 0x1p-31f > 0.5f ? c1 : c2;
    return d1 > d2 ? c1 : c2;
}

// Aim callback of the plain teleport. The point contains a random swing, so it is worked out once,
// stored and returned: the trail flies to the same spot where AB_Teleport later puts the wraith.
Vector3 teleportBeyondTarget(G::TimelineContext& context)
{
    const Ends ends = endsOf(context);
    const Vector3 point = beyondTargetPoint(ends.mTarget, ends.mActor, ends.mpActor);
    store(context, point);
    return point;
}

// Uses the target's position as it stands, without scatter or nav mesh lookup, so the wraith
// arrives on top of its target, ready for the queued swipe.
Vector3 teleportOntoTarget(G::TimelineContext& context)
{
    const Ends ends = endsOf(context);
    store(context, ends.mTarget);
    return ends.mTarget;
}

Vector3 teleportBesideTarget(G::TimelineContext& context)
{
    const Ends ends = endsOf(context);
    const Vector3 point = besideTargetPoint(ends.mTarget, ends.mActor, ends.mpActor);
    store(context, point);
    return point;
}

// Reads back what store wrote. The output is set to (0, 0) first, so a missing ability, memory or
// entry sends the teleport to the world origin. The destination callback must therefore have run
// earlier in the same ability.
void storedTeleportLocation(G::TimelineContext& context, G::CActor*, G::CActor*, Kiv::Math::Vector2* out)
{
    if (!out)
        return;
    *out = {0.0f, 0.0f};
    G::BehaviorMemory* memory = context.mpAbility ? context.mpAbility->peekScriptMemory() : nullptr;
    const void* entry = memory ? memory->find(kTeleportLocation, false) : nullptr;
    if (!entry)
        return;
    float xz[2];
    std::memcpy(xz, entry, sizeof(xz));
    *out = {xz[0], xz[1]};
}

// Keeps the wraith's heading through the teleport by flattening its forward vector to the ground.
// The actor argument is preferred, then the owner, then the context's owner.
void teleportFacing(G::TimelineContext& context, G::CActor* owner, G::CActor* actor, Kiv::Math::Vector2* out)
{
    if (!out)
        return;
    const G::CActor* wraith = actor ? actor : (owner ? owner : context.getOwnerActor());
    const Vector3 f = wraith ? wraith->getForward() : Vector3{0.0f, 0.0f, 0.0f};
    const float squared = f.x * f.x + f.z * f.z;
    *out = {1.0f, 0.0f};
    // A forward vector that is nearly vertical or missing has no usable heading and leaves the
    // default (1, 0). Otherwise (0, 0.6, 0.8) has a flat length of 0.8 and becomes (0, 1).
    if (squared >= 1.1920929e-6f) {
        const float length = std::sqrt(squared);
        *out = {f.x / length, f.z / length};
    }
}

// ---- the casts ----------------------------------------------------------------------------

void appendThreeBranches(G::Timeline& list, CastBranch& first, CastBranch& second, CastBranch& third)
{
    G::AbilityIfParams branches[3];
    CastBranch* records[3] = {&first, &second, &third};
    for (uint32_t i = 0; i < 3; ++i) {
        // Each condition looks for the marker buff by hashed name, so the branch's marker must be
        // a valid string. The sequence is moved into the branch, leaving the caller's CastBranch
        // records spent after the call.
        branches[i].mpCondition = BuffStackCondition::create(hashFnv1a(records[i]->mpMarker), 0, 0);
        behaviorList(branches[i].mThen, std::move(records[i]->mSequence));
    }
    EnemyTimeline::appendGateTriple(list, branches[0], branches[1], branches[2]);
}

void buildLightCast(G::CAbility* ability)
{
    if (ability)
        appendCast(ability->mTimeline, &lightCastSequence);
}

void buildHeavyCast(G::CAbility* ability)
{
    if (ability)
        appendCast(ability->mTimeline, &heavyCastSequence);
}

// Sets up one light orb: its flight, its look from the owner's markers, and the blocks for launch,
// hit and end. At speed 5 for 3 s it covers about 15 units. A null presentation skips the visuals,
// but the triggers are still added, so the orb plays the same without them.
void buildLightCastShot(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    shot->setLifetime(3.0f);
    shot->setRadius(1.0f);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->setSpeed(shot, 5.0f);
        // The heavy orb does not make this call. Here it goes with a guided orb that carries on
        // towards a hit, a wall or the end of its lifetime.
        motion->disableArrival();
        motion->flyStraightWhenTargetLost();
        motion->launch(shot, 0, 90.0f, 0.0f);
    }
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kLightCorePfx;
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kLightImpactPfx;
        visuals->mImpactRadius = 1.25f;
        visuals->mpExtraEffects[G::ShotVisuals::kExpiry] = kLightFizzlePfx;
        visuals->mReleaseModes[0] = 1;
        // Set before the markers are read, so an orb whose owner has no marker still gets full
        // alpha. A marker then replaces the whole tint, and the table's colours have ff in their
        // top byte.
        visuals->mTint.a = 255;
        forBorneElements(shot, [visuals](uint32_t element) {
            visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kElements[element].mpLightTrail;
            visuals->mTint = G::ShotColour::fromPacked(kElements[element].mColour);
            visuals->mSecondColour = G::ShotColour::fromPacked(kElements[element].mColour);
        });
    }
    if (auto* launch = addShotTrigger<G::ShotTrigger_Start>(shot))
        elementSounds(launch->mBlocks, {kFire, kLightning, kOoze}, &ElementLook::mpLightLoop);
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        // The branches are independent tests, not a chain of else. An owner with one marker deals
        // 5 damage, one with two markers runs both hits, and one with none deals no damage. The
        // sound and the detonation below lie outside the tests and run in each case.
        for (uint32_t element = 0; element < kElementCount; ++element)
            appendAll(hit->mBlocks, shotIf(ownerBears(element), lightHit(element)));
        appendAll(hit->mBlocks, shotSound(kSoundDestroyProjectile));
        detonate(hit->mBlocks, true);
    }
    // The order matters: the first three entries are the endings that fizzle, and the fourth is
    // kept for the wall. The loop below stops at index 3 to leave the wall out. The out sounds go
    // on all four before any detonation is appended.
    G::ShotTrigger* ends[4] = {addShotTrigger<G::ShotTrigger_MotionFinished>(shot),
                               addShotTrigger<G::ShotTrigger_MotionStopped>(shot),
                               addShotTrigger<G::ShotTrigger_Expire>(shot), nullptr};
    // Created apart from the other endings because it must also be bound to the shot, and may be
    // null, which both the sound loop and the final detonation check for.
    auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot);
    if (wall)
        G::ShotTrigger::bindComponent(wall, shot);
    ends[3] = wall;
    for (G::ShotTrigger* end : ends)
        if (end)
            elementSounds(end->mBlocks, {kFire, kLightning, kOoze}, &ElementLook::mpLightOut);
    // The orb fizzles on arrival, lost course or time out; it bursts on a
    // wall.
    for (uint32_t i = 0; i < 3; ++i)
        if (ends[i])
            detonate(ends[i]->mBlocks, false);
    if (wall)
        detonate(wall->mBlocks, true);
    shot->setMarked(1);
}

namespace {

// The explosion actors of the owner's elements, then the explosion buff on
// them (2 s) and the detonation.
void explosionList(G::BuildingBlockList& list)
{
    for (uint32_t element = 0; element < kElementCount; ++element) {
        G::ShotSpawnActorParams spawn;
        spawn.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, kElements[element].mpExplosionActor);
        // The explosion picks its victims with filterOtherTeams, so the spawned actor has to carry
        // the shot's team; otherwise the filter would sort friend from foe by the wrong side.
        spawn.inheritTeam();
        // Puts the new actor into the set that the buff below targets. Without it kExplosionBuff
        // would not reach the actor, and nothing here would start its explosion or remove it.
        spawn.addToActorSet();
        G::TypedVec3 at;
        at.setCallback(&shotPosition);
        spawn.setPosition(at);
        G::BuildingBlockList then;
        appendShotBlock(then, "SB_SpawnActor", &spawn);
        appendAll(list, shotIf(ownerBears(element), std::move(then)));
    }
    G::ApplyBuffParams explode = G::ApplyBuffParams::forShot(hashFnv1a(kExplosionBuff));
    // The 2 s must outlast the explosion, which strikes after a wait of 1.0 s, because
    // buildExplosionBuff destroys the actor when the buff ends. A shorter time than that wait
    // would remove the actor before its damage step.
    explode.mDuration = G::makeFloatValue(2.0f);
    explode.mTarget = G::kShotTargetSelection;
    appendShotBlock(list, "SB_ApplyBuff", &explode);
    detonate(list, true);
}

} // namespace

// Sets up one heavy orb. It deals no damage of its own: a hit or a time-out runs explosionList,
// which leaves an explosion actor behind, while finishing its course, being stopped or touching a
// wall only detonates the orb.
void buildHeavyCastShot(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    shot->setLifetime(3.0f);
    shot->setRadiusScale(0.5f);
    shot->setRadius(2.0f);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->setSpeed(shot, 5.0f);
        motion->flyStraightWhenTargetLost();
        motion->launch(shot, 0, 300.0f, 0.0f);
    }
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        forBorneElements(shot, [visuals](uint32_t element) {
            visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kElements[element].mpHeavyTrail;
            visuals->mTint = G::ShotColour::fromPacked(kElements[element].mColour);
        });
        visuals->mpProjectileEffect = kHeavyCorePfx;
        // Set after the markers, unlike in the light orb, so the alpha is 255 whatever the packed
        // colour held.
        visuals->mTint.a = 255;
        visuals->mReleaseModes[0] = 1;
    }
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        explosionList(hit->mBlocks);
    }
    // Water takes part here, since its heavy loop sound is filled in, while the light orb has to
    // leave it out.
    if (auto* launch = addShotTrigger<G::ShotTrigger_Start>(shot))
        elementSounds(launch->mBlocks, {kFire, kLightning, kWater, kOoze}, &ElementLook::mpHeavyLoop);
    if (auto* finished = addShotTrigger<G::ShotTrigger_MotionFinished>(shot))
        detonate(finished->mBlocks, true);
    // An orb that misses for its full 3 s still explodes where it is, because the spawn position
    // is read from the shot when these blocks run.
    if (auto* expired = addShotTrigger<G::ShotTrigger_Expire>(shot))
        explosionList(expired->mBlocks);
    if (auto* stopped = addShotTrigger<G::ShotTrigger_MotionStopped>(shot))
        detonate(stopped->mBlocks, true);
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        G::ShotTrigger::bindComponent(wall, shot);
        detonate(wall->mBlocks, true);
    }
    shot->setMarked(1);
}

// Drives the spawned explosion actor: applying the buff queues the explosion ability with no
// delay, and its end destroys the bearer. The buff's duration is thus the actor's lifetime. The
// key is the same for the four elements, so nothing in this builder picks one.
void buildExplosionBuff(G::CBuff* buff)
{
    G::BuildingBlockList start;
    G::QueueAbilityBlockParams queue;
    queue.mAbility = kExplosionKey;
    queue.mFlags[1] = 1; // forced
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::block(start, hashFnv1a("BB_QueueAbility"), &queue);
    if (G::BuffScript* script = Steps::operation(buff, G::OnApplyTrigger()))
        script->addBlocks(std::move(start));
    G::BuildingBlockList end;
    const int32_t bearer = 0;
    Steps::block(end, hashFnv1a("BB_DestroyActor"), &bearer);
    if (G::BuffScript* script = Steps::operation(buff, G::OnEndTrigger()))
        script->addBlocks(std::move(end));
}

namespace {

// Describes the explosion once for two uses in buildExplosion: the ground warning and the damage
// query. Sharing the record keeps the shown circle and the damaged area in step. Colour, flags,
// indicator style and impact effect come from the element's row.
WarningIndicatorDef explosionRecord(uint32_t element)
{
    const ElementLook& look = kElements[element];
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(4.0f);
    def.mConeAngleIndex = 3;
    def.mDamage = G::makeFloatValue(7.5f);
    def.mDamageOptions = look.mExplosionFlags;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mColourKind = look.mIndicatorStyle;
    // Length of the warning in seconds. buildExplosion waits the same 1.0 s before it strikes, so
    // change both together, or the damage will land before or after the circle has run its course.
    def.mDuration = G::makeFloatValue(1.0f);
    def.mFillDelay = G::makeFloatValue(0.0f);
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mpLocator = "LaserSlamPunchLocator";
    def.mPfxColour = look.mColour;
    def.mpPfxPath = look.mpImpactEffect;
    def.mpPfxJoint = "LaserSlamPunchLocator";
    return def;
}

} // namespace

// Lays out the explosion actor's ability: mine effect and warning, 1.0 s for the player to leave,
// then the lingering buff and 7.5 damage within 4 units. The steps are gathered in a scratch
// timeline and nested as one entry, with the blast sound added to the ability's own list after it.
void buildExplosion(G::CAbility* ability, uint32_t element)
{
    if (!ability || element >= kElementCount)
        return;
    const ElementLook& look = kElements[element];
    G::Timeline sequence;
    G::PfxParams mine;
    mine.setPath(kMinePfx).setFollow(true).setAttachPoint(&mineEffectPosition).setRadius(2.0f);
    mine.setColor(look.mColour).setSortValue(11).setDuration(1.0f);
    Steps::playPfx(sequence, mine);
    WarningIndicatorDef warning = explosionRecord(element);
    behaviorList(sequence, WarningIndicators::spawn(warning));
    sound(sequence, kSoundHeavyWarning);
    constantWait(sequence, 1.0f);
    // The selection must be filled before the lingering buff is applied, since the buff goes to
    // the selected actors. The radius of 4.0 repeats the one in explosionRecord, so a change to
    // either needs the other, or actors would be damaged without the effect or the reverse.
    G::SelectActorsParams select;
    select.setCircleFilter(&TargetQuery::filterOtherTeams, TargetQuery::kRequiredFlags);
    select.setRadius(4.0f);
    Steps::add(sequence, K::kSelectActorsFromFilter, &select);
    G::ApplyBuffParams linger(look.mpLingering);
    linger.mDuration = G::makeFloatValue(look.mExplosionLinger);
    linger.mTarget = G::kTargetsSelection;
    Steps::add(sequence, K::kApplyBuff, &linger);
    behaviorList(sequence, TargetQuery::fromDefinitionShort(explosionRecord(element), false,
                                                            &EnemyScaling::projectionScale));
    G::Timeline& list = ability->mTimeline;
    // takeElements hands the chain over, so sequence is empty from here on and further steps must
    // go to list.
    behaviorList(list, takeElements(sequence));
    G::SoundParams blast(0);
    blast.setFMODEventPath(look.mpExplosionSound);
    blast.setStationary();
    Steps::add(list, PresentationKind::kSound3D, &blast);
}

// ---- the lingering effects ------------------------------------------------------------

void buildBurn(G::CBuff* buff)
{
    // Fire's lingering effect: 2.0 damage every 0.3 s. The light orb's 1.2 s spans four such
    // intervals and the explosion's 1.0 s three full ones. The damage flags equal Fire's explosion
    // flags.
    DealDamageParams burn;
    burn.initClearingBothChoices();
    burn.setAmount(G::makeFloatValue(2.0f)).setDamageFlags(0x440000);
    burn.mPerSelection = 1;
    G::BuildingBlockList ticks;
    BehaviorList::appendSelectDamageClear(ticks, burn);
    if (G::BuffScript* script = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.3f), 1)))
        script->addBlocks(std::move(ticks));
    G::PfxParams glow;
    glow.setPath(kBurnPfx).setJoint("Chest").setKillAtEnd(false).setParentToActor(false);
    G::BuildingBlockList held;
    Steps::pfx(held, glow);
    if (G::BuffScript* script = Steps::operation(buff, G::WhileActiveTrigger()))
        script->addBlocks(std::move(held));
    Steps::expandOnReapply(buff);
    // Water damage taken by the bearer puts the burn out.
    G::PostDamageTrigger doused;
    // This bit is set in both of Water's flag values, 0x1048000 and 0x1040000, and in no other row
    // of the table. The burn's own 0x440000 lacks it, so its ticks do not cancel the buff.
    doused.mFilter.mRequiredFlags = 0x1000000;
    // Limits the trigger to damage that the burning actor receives; without it, Water damage dealt
    // to someone else could count as well.
    doused.mFilter.mbVictimIsBearer = 1;
    Steps::block(Steps::operation(buff, doused), hashFnv1a("BB_CancelThisBuff"), nullptr);
}

// Lightning's lingering effect: a glow while it lasts, and a change to damage the bearer takes,
// made before that damage is applied.
void buildGuardBreak(G::CBuff* buff)
{
    Steps::expandOnReapply(buff);
    G::PfxParams glow;
    glow.setPath(kGuardBreakPfx).setJoint("Chest").setFollow(true).setAlpha(1.0f).setRadius(1.0f);
    glow.setColorFloat(0.0f, 0.5f, 1.0f);
    G::BuildingBlockList held;
    Steps::pfx(held, glow);
    if (G::BuffScript* script = Steps::operation(buff, G::WhileActiveTrigger()))
        script->addBlocks(std::move(held));
    G::PreDamageTrigger taken;
    // Damage with this bit is left alone. None of the element table's flags has it, nor do the
    // swipe's, so the wraith's own attacks pass this part of the filter.
    taken.mFilter.mExcludedFlags = 0x800;
    taken.mFilter.mbVictimIsBearer = 1;
    ModifyValueParams power;
    // Cleared first so that the 0.3 below is the one operand in effect, with nothing left over in
    // the record.
    power.clear();
    power.setOp2(G::makeFloatValue(0.3f));
    Steps::block(Steps::operation(buff, taken), hashFnv1a("BB_ModifyDamageInstance"), &power);
}

// Ooze's lingering effect is a carrier: on apply it puts the common slow on its bearer. buff is
// dereferenced here, hence the null check.
void buildOozeSlow(G::CBuff* buff)
{
    if (!buff)
        return;
    // The slow takes this buff's remaining time, read as the buff is built, so the two end
    // together. With Ooze's 5.0 s linger the slow gets 5.0 s as well, and the duration stays in
    // the element table alone.
    G::ApplyBuffParams slow = Steps::bearerApply(hashFnv1a("Buff_PlayerFacing_Slow"), buff->getRemaining());
    slow.mFloatParam1 = G::makeFloatValue(0.5f);
    Steps::block(Steps::operation(buff, G::OnApplyTrigger()), G::BB_ApplyBuff::kHash, &slow);
}

// ---- teleports --------------------------------------------------------------------------

void buildTeleportShot(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    shot->setLifetime(0.4f);
    shot->setRadius(1.0f);
    G::CActor* owner = shot->getOwner();
    const Vector3 from = owner ? owner->getPosition() : shot->getPosition();
    // Distance from the wraith to the aim point, kept at 0.1 or more. An aggressive teleport may
    // start on its target, and a reach of 0 would give the motion neither speed nor distance.
    const float reach = std::max(distance(from, *shot->getTargetPosition()), 0.1f);
    if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot))
        motion->launch(shot, 5.0f * reach, reach, 0.0f);
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kTeleportTrailPfx;
        visuals->mReleaseModes[0] = 1;
    }
    // The hit and wall triggers are bound but get no blocks, so touching an actor or a wall
    // neither deals damage nor detonates the trail from here. Finishing, stopping and expiring do.
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot))
        G::ShotTrigger::bindComponent(hit, shot, 0);
    if (auto* finished = addShotTrigger<G::ShotTrigger_MotionFinished>(shot))
        detonate(finished->mBlocks, true);
    if (auto* stopped = addShotTrigger<G::ShotTrigger_MotionStopped>(shot))
        detonate(stopped->mBlocks, true);
    if (auto* expired = addShotTrigger<G::ShotTrigger_Expire>(shot))
        detonate(expired->mBlocks, true);
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot))
        G::ShotTrigger::bindComponent(wall, shot);
    shot->setMarked(1);
}

namespace {

// Shared first part of the three teleports: 0.8 s of wind-up, then the trail and 0.2 s unseen,
// then the arrival. Both locks are still held when it ends, so the caller has to release them or
// pass them on.
void teleportSequence(G::Timeline& list, Vector3 (*destination)(G::TimelineContext&))
{
    lockAbilities(list, true);
    lockMovement(list, true);
    animation(list, kAnimTeleportStart);
    sound(list, kTeleportStartSound);
    Steps::playPfx(list, teleportEffect(kTeleportExitPfx, 2.5f));
    constantWait(list, 0.8f);
    G::ShootProjectileParams trail(hashFnv1a(kTeleportShot), hashFnv1a("Teleport_Position"));
    G::TypedVector aim;
    // The callback runs for the trail's aim and stores the destination as a side effect. The
    // teleport step further down reads that value, so the trail must stay ahead of it; otherwise
    // the wraith would go to an old spot or to the origin.
    aim.setCallback(destination);
    trail.aimAtPoint(aim);
    Steps::add(list, K::kShootProjectile, &trail);
    Steps::hideMesh(list, false, true);
    // The intangibility lasts as long as the wait below, so the wraith cannot be touched while its
    // mesh is hidden. Lengthening one without the other opens a gap between the two.
    const G::ApplyBuffParams unseen = ownerApply("Buff_Intangibility_Duration", 0.2f);
    Steps::add(list, K::kApplyBuff, &unseen);
    constantWait(list, 0.2f);
    G::TeleportParams teleport;
    teleport.mTargetSet = G::kTargetsOwner;
    teleport.setProviders(&storedTeleportLocation, &teleportFacing);
    Steps::add(list, hashFnv1a("AB_Teleport"), &teleport);
    Steps::hideMesh(list, true, false);
    G::FacingParams face;
    face.initWithMode(0);
    face.setOptionB();
    Steps::add(list, K::kSetFacingDirection, &face);
    Steps::playPfx(list, teleportEffect(kTeleportEnterPfx, 2.5f));
}

// Puts the kJustTeleported marker on the wraith for 1.5 s. The buff has no behaviour of its own,
// being linked with markerBuffThunk, so it matters only to code that checks for it.
void markTeleported(G::Timeline& list)
{
    const G::ApplyBuffParams marked = ownerApply(kJustTeleported, 1.5f);
    Steps::add(list, K::kApplyBuff, &marked);
}

void buildPlainTeleport(G::CAbility* ability, Vector3 (*destination)(G::TimelineContext&))
{
    if (!ability)
        return;
    // The whole teleport takes 0.8 + 0.2 + 0.7 = 1.7 s. The marker is applied after the arrival
    // animation's wait, so its 1.5 s start about when the wraith can act again.
    G::Timeline& list = ability->mTimeline;
    teleportSequence(list, destination);
    animation(list, kAnimTeleportEnd);
    sound(list, kSoundTeleportEND);
    constantWait(list, 0.7f);
    markTeleported(list);
    lockMovement(list, false);
    lockAbilities(list, false);
}

// Steps of the swipe, shared by the plain and the aggressive version: a warning circle of radius
// 3.5, a scaled 0.8 s wait, 10.5 damage in the same circle, then a scaled 1.0 s of recovery.
void appendCloseCombat(G::Timeline& list)
{
    WarningIndicatorDef warning;
    warning.mRadius = G::makeFloatValue(3.5f);
    warning.mDamage = G::makeFloatValue(10.5f);
    warning.mDamageOptions = 0x2000;
    warning.mbAltColour = 1;
    warning.mbTimeScaled = 1;
    warning.mColourKind = 9;
    warning.mDuration = G::makeFloatValue(0.8f);
    warning.mOpacity = G::makeFloatValue(1.0f);
    // Copied at this point on purpose of the order: the radius, damage and flags above are common
    // to both, while the fill delay and mbOnOwner set below belong to the warning alone. A shared
    // value set after this line would be missing from the hit.
    WarningIndicatorDef hit = warning;
    hit.mPfxColour = kBlack;
    warning.mFillDelay = G::makeFloatValue(0.0f);
    warning.mbOnOwner = 1;

    lockAbilities(list, true);
    lockMovement(list, true);
    // Rate 0 is asked for here, so the wraith does not keep turning after its target and the
    // player can step out of the circle.
    committedFacing(list, true);
    Steps::add(list, K::kClearSelection, nullptr);
    behaviorList(list, WarningIndicators::spawn(warning));
    sound(list, kSoundCloseCombatAnticipation);
    animation(list, kAnimCloseCombat, true);
    G::PfxParams windup;
    windup.setPath(kSwipeWindupPfx).setJoint("eye_vfx_C_jnt").setDuration(1.0f).setKillAtEnd(false);
    windup.setRadius(2.25f).setColor(kSwipeColour).setFollow(true);
    Steps::playPfx(list, windup);
    for (const char* joint : {"claw_r_vfx_R_jnt", "claw_l_vfx_L_jnt", "claw_000_C_jnt"}) {
        G::PfxParams glow;
        glow.setPath(kSwipeGlowPfx).setJoint(joint).setDuration(1.0f).setKillAtEnd(false);
        glow.setRadius(1.5f).setColor(kSwipeColour).setFollow(true);
        Steps::playPfx(list, glow);
    }
    // Matches the warning's 0.8 s duration, which is marked as time-scaled too, so circle,
    // animation and hit stay together when the attack rate changes.
    scaledWait(list, 0.8f);
    G::PfxParams impact;
    impact.setPath(kSwipeImpactPfx).setAttachOrigin().setDuration(1.0f).setKillAtEnd(false);
    // Only the effect reaches 4.0 units; the damage query below still uses the 3.5 from the hit
    // record.
    impact.setRadius(4.0f).setColor(kSwipeColour).setFollow(false);
    Steps::playPfx(list, impact);
    behaviorList(list, TargetQuery::fromDefinitionShort(hit, false, &EnemyScaling::projectionScale));
    sound(list, kSoundCloseCombatCast);
    scaledWait(list, 1.0f);
    lockAbilities(list, false);
    lockMovement(list, false);
}

} // namespace

void buildTeleport(G::CAbility* ability) { buildPlainTeleport(ability, &teleportBeyondTarget); }
void buildTeleportEvasive(G::CAbility* ability) { buildPlainTeleport(ability, &teleportBesideTarget); }

void buildTeleportAggressive(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    teleportSequence(list, &teleportOntoTarget);
    markTeleported(list);
    // Abilities are unlocked before the swipe is queued, so that the wraith's own lock does not
    // stand in its way. The teleport skips the arrival animation and its 0.7 s wait and goes
    // straight into the attack.
    lockAbilities(list, false);
    G::QueueAbilityBlockParams queue;
    // Has to match the name in gAbilities exactly, since the link between the two is the hash of
    // this text.
    queue.mAbility = hashFnv1a("Astral_CloseCombat_Aggressive");
    queue.mFlags[1] = 1; // forced
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::add(list, G::AB_QueueAbility::kHash, &queue);
    // The ability's end releases the movement lock.
}

void buildCloseCombat(G::CAbility* ability)
{
    if (ability)
        appendCloseCombat(ability->mTimeline);
}

void buildCloseCombatAggressive(G::CAbility* ability)
{
    if (!ability)
        return;
    // Adds the fast arrival effect ahead of the ordinary swipe, standing in for the arrival
    // animation that the aggressive teleport leaves out.
    Steps::playPfx(ability->mTimeline, teleportEffect(kTeleportFastPfx, 1.5f));
    appendCloseCombat(ability->mTimeline);
}

// Holds the wraith still for 1.0 s while the spawn animation and the ground portal play; the
// portal effect has the same length.
void buildSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockMovement(list, true);
    lockAbilities(list, true);
    animation(list, hashFnv1a("spawn"));
    sound(list, kSoundSpawn);
    G::PfxParams portal;
    portal.setPath(kPortalPfx).setFollow(false).setColor(kTeleportColour).setAttachOrigin().setRadius(1.25f);
    portal.setDuration(1.0f).setKillAtEnd(false);
    Steps::playPfx(list, portal);
    constantWait(list, 1.0f);
    lockAbilities(list, false);
    lockMovement(list, false);
}

// Removes the wraith without a fight: it announces the despawn, becomes intangible, plays the
// teleport exit, hides and is then destroyed, 3.8 s after the start.
void buildGracefulDespawn(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockMovement(list, true);
    lockAbilities(list, true);
    committedFacing(list, false);
    // Sent before the buffs and waits, so listeners learn of the despawn at its start and not when
    // the actor is already going away.
    Steps::ownerBuffEvent(list, kDespawnActivatedEvent);
    Steps::Apply intangible;
    intangible.mBuff = hashFnv1a("Buff_Intangibility");
    intangible.mTag = kDespawnIntangibilityKey;
    Steps::applyBuff(list, intangible);
    Steps::applyBuff(list, "Buff_HidePlaque");
    animation(list, kAnimTeleportStart);
    sound(list, kTeleportStartSound);
    Steps::playPfx(list, teleportEffect(kTeleportExitPfx, 2.5f));
    constantWait(list, 0.8f);
    Steps::applyBuff(list, "Buff_HideMesh");
    // Keeps the hidden wraith alive until its exit effect is over. The effect starts at 0 s and
    // runs 2.5 s, the mesh hides at 0.8 s, and the actor goes at 3.8 s.
    constantWait(list, 3.0f);
    Steps::destroyOwner(list);
    lockMovement(list, false);
    lockAbilities(list, false);
}

// ---- definition table ----------------------------------------------------------------

namespace {

// Turns the element into a template argument because abilityThunk takes a builder with the ability
// as its one parameter, and buildExplosion needs two.
template <uint32_t Element>
void buildExplosionOf(G::CAbility* ability)
{
    buildExplosion(ability, Element);
}

G::ShotDefinitionRecord gShots[] = {
    {kLightShot, &shotThunk<&buildLightCastShot>, nullptr},
    {kHeavyShot, &shotThunk<&buildHeavyCastShot>, nullptr},
    {kTeleportShot, &shotThunk<&buildTeleportShot>, nullptr},
};
// The three counts, 3 shots, 13 abilities and 10 buffs, add up to the 26 definitions of the unit.
// Adding or dropping an entry stops the build until the count is changed as well.
static_assert(std::size(gShots) == 3);

G::AbilityDefinitionRecord gAbilities[] = {
    {"Astral_LightCast", &abilityThunk<&buildLightCast>, nullptr},
    {"HeavyCast_Explosion_Fire", &abilityThunk<&buildExplosionOf<kFire>>, nullptr},
    {"HeavyCast_Explosion_Lightning", &abilityThunk<&buildExplosionOf<kLightning>>, nullptr},
    {"HeavyCast_Explosion_Water", &abilityThunk<&buildExplosionOf<kWater>>, nullptr},
    {"HeavyCast_Explosion_Ooze", &abilityThunk<&buildExplosionOf<kOoze>>, nullptr},
    {"Astral_HeavyCast", &abilityThunk<&buildHeavyCast>, nullptr},
    {"Astral_CloseCombat", &abilityThunk<&buildCloseCombat>, nullptr},
    {"Astral_CloseCombat_Aggressive", &abilityThunk<&buildCloseCombatAggressive>, nullptr},
    {"Astral_Teleport", &abilityThunk<&buildTeleport>, nullptr},
    {"Astral_Teleport_Aggressive", &abilityThunk<&buildTeleportAggressive>, nullptr},
    {"Astral_Teleport_Evasive", &abilityThunk<&buildTeleportEvasive>, nullptr},
    {"Astral_Spawn", &abilityThunk<&buildSpawn>, nullptr},
    {"GracefulDespawn_AstralWraith", &abilityThunk<&buildGracefulDespawn>, nullptr},
};
static_assert(std::size(gAbilities) == 13);

G::BuffDefinitionRecord gBuffs[] = {
    {kExplosionBuff, &buffThunk<&buildExplosionBuff>, nullptr},
    {kJustTeleported, &markerBuffThunk, nullptr},
    {kMarkerFire, &markerBuffThunk, nullptr},
    {kMarkerLightning, &markerBuffThunk, nullptr},
    {kMarkerWater, &markerBuffThunk, nullptr},
    {kMarkerOoze, &markerBuffThunk, nullptr},
    {"Astral_Secondary_Fire_Heavy", &buffThunk<&buildBurn>, nullptr},
    {"Astral_Secondary_Lightning_Heavy", &buffThunk<&buildGuardBreak>, nullptr},
    {"Astral_Secondary_Water_Heavy", &markerBuffThunk, nullptr},
    {"Astral_Secondary_Ooze_Heavy", &buffThunk<&buildOozeSlow>, nullptr},
};
static_assert(std::size(gBuffs) == 10);

struct Linker {
    Linker()
    {
        // Called first so that the game's statics are set up before anything is linked, since C++
        // gives no fixed order between the static objects of different source files.
        GameStatics::initialize();
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};
// Its constructor links the tables during static initialisation. Objects in one source file are
// initialised in the order they are defined, so this must stay below the three tables and the
// hashed keys at the top.
const Linker gLinker;

} // namespace

// Gives callers the same three tables that gLinker registers. The order here is abilities, buffs,
// shots, which differs from the linking order above.
UnitLinks links() { return {gAbilities, gBuffs, gShots}; }

} // namespace Kiv::Solvane::AstralWraith
