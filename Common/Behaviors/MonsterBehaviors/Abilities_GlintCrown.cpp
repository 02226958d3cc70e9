// The GlintCrown's unit: the reboot watch and its marker, spawn, death,
// reboot, swipe, dash attack with its riding self shot, and the barrage
// with its lobbed shot.
#include "Common/Behaviors/MonsterBehaviors/Abilities_GlintCrown.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/AttributeCompareCondition.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Helpers/ShotArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace Kiv::Solvane::GlintCrown {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

namespace K = AttackStep;
// Short names for the shape tables. The lock kinds serve for taking and releasing alike, depending
// on the record.
constexpr uint32_t kLM = K::kLockMovement;
constexpr uint32_t kLA = K::kLockAbilities;
constexpr uint32_t kFace = K::kSetFacingDirection;
constexpr uint32_t kAnim = K::kPlayAnimation;
constexpr uint32_t kSnd = K::kSound3D;
constexpr uint32_t kPfx = K::kPlayPfx;
constexpr uint32_t kWait = K::kTime;
constexpr uint32_t kBuff = K::kApplyBuff;
constexpr uint32_t kFlash = PresentationKind::kShaderFlash;
constexpr uint32_t kHoldAnims = PresentationKind::kLockAnimations;
constexpr uint32_t kSelect = K::kSelectActorsFromFilter;
constexpr uint32_t kDamage = K::kDealDamage;
constexpr uint32_t kClear = K::kClearSelection;
constexpr uint32_t kShoot = K::kShootProjectile;
constexpr uint32_t kResetSink = hashFnv1a("AB_ResetDeathSink");
constexpr uint32_t kDestroy = hashFnv1a("AB_DestroyActor");
constexpr uint32_t kCancelAll = hashFnv1a("AB_CancelAbilities");
constexpr uint32_t kResource = hashFnv1a("AB_ModifyResource");
constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr uint32_t kCancelBuff = hashFnv1a("AB_CancelBuff");

// The death sink is reset before the animation starts. No wait element stands between taking and
// releasing the locks.
constexpr uint32_t kSpawnKinds[] = {kLM, kLA, kResetSink, kAnim, kSnd, kPfx, kLM, kLA};
// The owner is destroyed after its sound and effect have been started, since those elements need
// it as their source.
constexpr uint32_t kDeathKinds[] = {kLM, kLA, kAnim, kSnd, kPfx, kDestroy, kLM, kLA};
// The two buffs come before the cancel and the locks, so a further hit already finds the rebooting
// marker, which keeps the watch from queuing a second reboot.
constexpr uint32_t kRebootKinds[] = {kBuff, kBuff, kCancelAll, kLM,   kLA,       kAnim, kSnd, kWait,
                                     kAnim, kWait, kAnim,      kWait, kResource, kWait, kLM,  kLA};
// Clearing comes last: the spawned locator joins the selection and the marker buff goes to that
// selection, so without it the next volley would mark the earlier locators again.
constexpr uint32_t kVolleyKinds[] = {kShoot, kSnd, kSpawnActor, kBuff, kClear};
// Slot for slot the order of buildSwipe's records. Effect, selection, sound and damage have no
// wait between them, so the slash is seen at the moment it strikes.
constexpr uint32_t kSwipeKinds[] = {kLA,   kLM,    kBuff, kFace,  kAnim, kSnd,   kWait,   kFace,      kWait, kFlash, kWait,
                                    kSnd,  kPfx,   kSelect, kSnd, kDamage, kClear, kWait, kHoldAnims, kWait, kLM,    kLA};
// The shot is fired before the dash so that it rides along from the start. The selection comes
// after the wait that follows the dash, so the circle is taken where the dash has carried the
// owner by then.
constexpr uint32_t kDashAttackKinds[] = {kLA,   kLM,    kBuff,   kFace,  kAnim,  kWait,   kFace,  kWait,   kSnd,
                                         kPfx,  kFlash, kWait,   kSnd,   kShoot, K::kCallback, K::kDash, kWait, kCancelBuff,
                                         kSnd,  kPfx,   kSelect, kSnd,   kDamage, kClear,  kWait,  kHoldAnims, kWait,
                                         kLM,   kLA};
// Catches a table that grew or shrank, but not a record array in a builder that was left behind.
static_assert(std::size(kSpawnKinds) == 8 && std::size(kDeathKinds) == 8 && std::size(kRebootKinds) == 16);
static_assert(std::size(kVolleyKinds) == 5 && std::size(kSwipeKinds) == 22 && std::size(kDashAttackKinds) == 29);

// Pairs a label with a view of one of the static tables above.
struct ShapeRow {
    const char* mpName;
    std::span<const uint32_t> mKinds;
};
// Indexed by the value of Shape, so the rows have to keep the enumerators' order.
const ShapeRow kShapes[] = {{"GlintCrown spawn", kSpawnKinds},   {"GlintCrown death", kDeathKinds},
                            {"GlintCrown reboot", kRebootKinds}, {"GlintCrown volley", kVolleyKinds},
                            {"GlintCrown swipe", kSwipeKinds},   {"GlintCrown dash attack", kDashAttackKinds}};
// Catches a missing row, but not two rows in the wrong order.
static_assert(std::size(kShapes) == size_t(Shape::kCount));

constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kSpawnPfx = "build://Effects/CombatCommon/EnemySpawn/EnemySpawn.pfx";
constexpr const char* kExplosionPfx = "build://Effects/CombatCommon/Explosions/thornsoldier_explosion.pfx";
constexpr const char* kSwipeLight = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Attack_Light";
constexpr const char* kSwipeHeavy = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Attack_Heavy_01";
constexpr const char* kSwipePfx =
    "build://Effects/Prototyping/FromEmberwake/Scuttler_Swipe_R/Scuttler_Swipe_R.pfx";
constexpr const char* kDashPrep = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Dash_Prep";
constexpr const char* kDashHeavy = "event:/Combat/BOSSES/Morthane/Combat_Morthane_Dash_Attack_Heavy";
constexpr const char* kAnticipationPfx =
    "build://Effects/Characters/Enemies/GlintCrown/AnticipatoryLines/GlintCrown_AnticipatoryLines.pfx";
constexpr const char* kDashShotPfx =
    "build://Effects/Characters/Enemies/GlintCrown/DashAttack/GlintCrown_DashAttack.pfx";
constexpr const char* kThrow = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Throw_01";
constexpr const char* kBarrageCore = "build://Effects/Prototyping/FromEmberwake/ProjectileCore/ProjectileCore.pfx";
constexpr const char* kBarrageTrail =
    "build://Effects/Characters/Enemies/RabidRat/ProjectileAttack/RabidRat_ProjectileAttack_v3.pfx";
constexpr uint32_t kShotDefault = 0xb352f3a3;
// 6.2831853 / 7 = 0.8975979, the last argument of the barrage arc's control point.
constexpr float kTwoPiOverSeven = 0.8975979f;

constexpr const char* kAnimSpawn = "spawn";
constexpr const char* kAnimDeath = "death";
constexpr const char* kAnimRebootStart = "reboot_start";
constexpr const char* kAnimRebootLoop = "reboot_loop";
constexpr const char* kAnimRebootEnd = "reboot_end";
constexpr const char* kAnimSwipe = "attack_swipe";
constexpr const char* kAnimDashAttack = "dash_attack";
constexpr uint8_t kLoopFlag = 1;

const G::LockMovementElementParams kLockMovementFirst{1, 0};

// The flags are written after init and replace whatever it left there, so the default of 0 clears
// them.
G::PlayAnimationParams play(const char* name, float speed, uint8_t flags = 0)
{
    G::PlayAnimationParams record;
    record.init(hashFnv1a(name));
    record.setSpeed(G::makeFloatValue(speed));
    record.mFlags = flags;
    return record;
}

// The parameter second is the duration and fourth the scale: the slash's 1.0 and 3.0 mean a
// duration of 1.0 at three times the size.
G::PfxParams pfx(const char* path, float r, float g, float b, bool follow, float second, float fourth)
{
    G::PfxParams record;
    record.setPath(path).setAttachOrigin();
    record.setColorFloat(r, g, b);
    record.setFollow(follow).setKillAtEnd(true);
    record.setDuration(second).setScale(fourth);
    return record;
}

G::ApplyBuffParams ownerBuff(const char* name)
{
    G::ApplyBuffParams record(name);
    // A negative duration leaves the buff its own; for one that has none, the tracking below is
    // what ends it.
    record.mDuration = G::makeFloatValue(-1.0f);
    record.mTarget = G::kTargetsOwner;
    record.mbTrackApplied = 1; // taken off when the timeline resets at its end
    return record;
}

// The circle comes from a callback, so its centre and radius are worked out when the selection is
// made, not when the timeline is built.
G::SelectActorsParams frontCircle()
{
    G::SelectActorsParams select;
    select.setCircleFilter(&frontCircleFilter, TargetQuery::kRequiredFlags);
    return select;
}

// Shared by the swipe and the dash attack. It hits the current selection, so a selecting element
// has to come before it in the shape.
DealDamageParams primaryDamage()
{
    DealDamageParams damage;
    damage.init();
    G::TypedValue32 amount;
    amount.setCallback(&AttackStep::attributeDamage<AttackStep::kAttackPrimary>);
    damage.setAmount(amount);
    damage.mTargetChoice = G::kTargetsSelection;
    return damage;
}

// A block the registry cannot make is left out and the others keep their order. The trigger is not
// checked here; callers pass one that exists.
void appendShotBlock(G::ShotTrigger* trigger, const char* name, const void* record)
{
    if (G::ShotBlock* block = G::ShotBlockRegistry::create(hashFnv1a(name), name, record))
        trigger->mBlocks.append(block);
}

// Gives 0.0 without a shot or when the variable was not set. The slot is untyped storage, so the
// bytes are copied out instead of being read through a cast pointer.
float shotVariable(G::ShotContext& context, uint32_t key)
{
    float value = 0.0f;
    if (context.mpShot)
        if (const void* slot = context.mpShot->mVariables.find(key, false))
            std::memcpy(&value, slot, sizeof value);
    return value;
}

// Counterpart of shotVariable; both must agree that the slot holds a float. The shot has to be
// non-null, which buildBarrageShot checks before calling.
void setShotVariable(G::CShot* shot, uint32_t key, float value)
{
    if (void* slot = shot->mVariables.find(key, true))
        std::memcpy(slot, &value, sizeof value);
}


// The rebooting buff gets no builder because it does nothing itself: the watch just asks whether
// its bearer holds it.
G::BuffDefinitionRecord gBuffs[] = {
    {kRebootWatch, &buffThunk<&buildRebootWatch>, nullptr},
    {kRebooting, &markerBuffThunk, nullptr},
};
// The reboot goes by a shared constant because buildRebootWatch queues it by the hash of the same
// name.
G::AbilityDefinitionRecord gAbilities[] = {
    {"GC_DualSword_Spawn", &abilityThunk<&buildSpawn>, nullptr},
    {"GC_DualSword_Death", &abilityThunk<&buildDeath>, nullptr},
    {kReboot, &abilityThunk<&buildReboot>, nullptr},
    {"GC_Attack_Barrage", &abilityThunk<&buildBarrage>, nullptr},
    {"GC_DualSword_Attack_Swipe", &abilityThunk<&buildSwipe>, nullptr},
    {"GC_DualSword_Attack_DashAttack", &abilityThunk<&buildDashAttack>, nullptr},
};
// Both names are hashed again where the shots are fired, so a renamed entry has to go through its
// constant.
G::ShotDefinitionRecord gShots[] = {
    {kDashShot, &shotThunk<&buildDashShot>, nullptr},
    {kBarrageShot, &shotThunk<&buildBarrageShot>, nullptr},
};

// Registers the unit while static objects are constructed, so the tables above have to be declared
// before gLinker.
struct Linker {
    Linker()
    {
        // Comes before the linking because no order is fixed between static objects of different
        // source files. The rat's linker calls it too, so it has to bear repeated calls.
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
const Linker gLinker;

} // namespace

// A value at or past kCount gives an empty span instead of reading past the table.
std::span<const uint32_t> shapeKinds(Shape shape)
{
    return shape < Shape::kCount ? kShapes[size_t(shape)].mKinds : std::span<const uint32_t>{};
}

// Looks up the label and the kinds by shape and leaves the pairing with the records to
// appendShape. An unknown shape appends nothing and gives 0.
uint32_t appendElements(G::Timeline& list, Shape shape, std::span<const void* const> records)
{
    if (shape >= Shape::kCount)
        return 0;
    return appendShape(list, kShapes[size_t(shape)].mpName, kShapes[size_t(shape)].mKinds, records);
}

// The selection comes first because the damage block hits what it found, and the detonation last,
// after the other blocks have had the shot to work with. A null trigger is ignored.
void impactBlocks(G::ShotTrigger* trigger, const void* select, const void* sound, const void* damage,
                  const void* detonate)
{
    if (!trigger)
        return;
    appendShotBlock(trigger, "SB_SelectActorsFromFilter", select);
    appendShotBlock(trigger, "SB_Sound3D", sound);
    appendShotBlock(trigger, "SB_DealDamage", damage);
    appendShotBlock(trigger, "SB_Detonate", detonate);
}

void frontCircleFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    G::CActor* owner = AttackStep::filterOwner(context);
    // The radius is the first component of the owner's primary area attribute, so tuning that
    // attribute changes the swipe and the dash's closing slash together.
    const float radius = owner ? G::getAttributeVector(owner, AttackStep::kAreaPrimary).x : 0.0f;
    // The centre lies 1.5 ahead of the owner: with a radius of 2.0 the circle reaches 3.5 to the
    // front and 0.5 to the back.
    AttackStep::configureCircleAhead(query, owner, 1.5f, radius);
}

// Reads the value stored when the shot was built, so an owner that changes or dies during the
// flight does not alter the damage.
G::ValueWord barrageDamage(G::ShotContext& context)
{
    return G::ValueWord::ofFloat(shotVariable(context, kBarrageDamage));
}

// Stored at launch like the damage, so the blast keeps the size it had when the shot was thrown.
G::ValueWord barrageRadius(G::ShotContext& context)
{
    return G::ValueWord::ofFloat(shotVariable(context, kBarrageRadius));
}

// The damage of the hit being handled, as the watch compares it with the barrier. A bearer without
// a combatable gives 0.0, and the test then asks whether the barrier is already empty.
G::ValueWord damageToBeTaken(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const auto* combat = bearer ? G::findChild<G::CCombatable>(bearer) : nullptr;
    return G::ValueWord::ofFloat(combat ? combat->mPendingDamage : 0.0f);
}

G::ValueWord maxBarrier(G::TimelineContext& context)
{
    G::CActor* owner = context.getOwnerActor();
    if (!owner)
        return G::ValueWord::ofFloat(0.0f);
    const Vector3 maximum = G::getAttributeVector(owner, kBarrierMaximum);
    // The second and third components are the bounds, in either order: std::clamp is undefined
    // when the low bound exceeds the high one, so they are sorted first. (120, 0, 100) gives 100,
    // and (80, 100, 0) gives 80.
    return G::ValueWord::ofFloat(std::clamp(maximum.x, std::min(maximum.y, maximum.z), std::max(maximum.y, maximum.z)));
}

// Gives the lookup the signature the aim callback needs, so the barrage's aim is asked for through
// the timeline and not fixed at build time.
Vector3 targetPosition(G::TimelineContext& context) { return EffectsLocator::abilityTargetPosition(context); }

// On damage, asks whether the barrier is used up and then whether a reboot is already running; if
// the first holds and the second does not, it cancels the current abilities and queues the reboot.
// The lists are built from the inside out because each condition takes finished branches.
void buildRebootWatch(G::CBuff* buff)
{
    G::BuffScript* hit = Steps::operation(buff, G::PostReceiveDamageTrigger());
    if (!hit)
        return;
    G::BuildingBlockList reboot;
    const G::CancelAbilitiesBlockParams cancel;
    // Cancelling comes before queuing, so that it cannot sweep away the reboot queued after it.
    Steps::block(reboot, hashFnv1a("BB_CancelAbilities"), &cancel);
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(kReboot);
    queue.mFlags[0] = 1;
    queue.mFlags[1] = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::block(reboot, hashFnv1a("BB_QueueAbility"), &queue);
    // Left empty: a hit during a reboot changes nothing.
    G::BuildingBlockList already;
    G::BuildingBlockList broken;
    // The first list runs when the marker is held, the second when it is not; swapping them would
    // start a reboot only during a reboot.
    Steps::ifBlock(broken, BuffStackCondition::create(hashFnv1a(kRebooting), 1, 0), already, reboot);
    // Left empty as well: while the barrier holds, the hit needs no answer.
    G::BuildingBlockList standing;
    G::BuildingBlockList root;
    // The barrier this hit leaves is at most 0.0.
    G::TypedValue32 taken;
    taken.setCallback(&damageToBeTaken);
    // With a barrier of 30, a hit of 40 passes (30 is at most 40) and leads to the broken branch,
    // a hit of 20 does not, and a hit of exactly 30 counts as broken.
    Steps::ifBlock(root, AttributeCompareCondition::create(uint8_t(kBarrier), AttributeCompareCondition::kAtMost, taken),
                   broken, standing);
    hit->addBlocks(std::move(root));
}

// The null record stands for the death-sink reset, which runs on its defaults.
void buildSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::PlayAnimationParams animation = play(kAnimSpawn, 1.0f);
    const G::SoundParams beep = sound(kDebugEvent);
    const G::PfxParams effect = pfx(kSpawnPfx, 1.0f, 0.2f, 0.0f, true, 2.0f, 0.5f);
    const void* records[] = {&kLockMovementFirst, &kLockAbilities, nullptr, &animation, &beep, &effect,
                             &kUnlockMovement, &kReleaseAbilities};
    appendElements(ability->mTimeline, Shape::kSpawn, records);
}

void buildDeath(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::PlayAnimationParams animation = play(kAnimDeath, 1.0f);
    const G::SoundParams beep = sound(kDebugEvent);
    // Does not follow the owner, unlike the spawn effect, because the next element destroys it.
    const G::PfxParams effect = pfx(kExplosionPfx, 1.0f, 1.0f, 1.0f, false, 2.0f, 0.4f);
    // The destroy element's record here is a bare integer naming the target.
    const int32_t owner = 0;
    const void* records[] = {&kLockMovementFirst, &kLockAbilities, &animation, &beep, &effect, &owner,
                             &kUnlockMovement, &kReleaseAbilities};
    appendElements(ability->mTimeline, Shape::kDeath, records);
}

// The waits add up to 4.5 s: 1.3 start, 1.2 loop, 1.5 end and 0.5 settling. The barrier is
// refilled at 4.0 s, while the marker is still on; were the marker gone first, a hit in between
// would queue another reboot.
void buildReboot(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::ApplyBuffParams marker = ownerBuff(kRebooting);
    const G::ApplyBuffParams stance = ownerBuff("Buff_IncreaseStance");
    const G::PlayAnimationParams start = play(kAnimRebootStart, 1.0f);
    const G::SoundParams beep = sound(kDebugEvent);
    const G::ValueSource startWait = fixedWait(1.3f);
    // Looped because its length is set by the wait behind it and not by the clip; the end
    // animation then takes over.
    const G::PlayAnimationParams loop = play(kAnimRebootLoop, 1.0f, kLoopFlag);
    const G::ValueSource loopWait = fixedWait(1.2f);
    const G::PlayAnimationParams end = play(kAnimRebootEnd, 1.0f);
    const G::ValueSource endWait = fixedWait(1.5f);
    G::ModifyResourceParams refill;
    refill.mAttributeIndex = kBarrier;
    refill.mTargets = G::kTargetsOwner;
    // Computed by callback, so a maximum changed during the reboot counts.
    refill.mAmount.setCallback(&maxBarrier);
    const G::ValueSource settle = fixedWait(0.5f);
    // AB_CancelAbilities takes no record.
    const void* records[] = {&marker, &stance,    nullptr, &kLockMovementFirst, &kLockAbilities, &start,
                             &beep,   &startWait, &loop,   &loopWait,           &end,            &endWait,
                             &refill, &settle,    &kUnlockMovement, &kReleaseAbilities};
    appendElements(ability->mTimeline, Shape::kReboot, records);
}

// Built step by step and not from one shape: the buff once, then five volleys with waits between
// them. No movement or ability lock is taken here.
void buildBarrage(G::CAbility* ability)
{
    if (!ability)
        return;
    G::ApplyBuffParams engaged = ownerBuff("Buff_Engaged");
    Steps::add(ability->mTimeline, K::kApplyBuff, &engaged);
    // Each volley takes fresh records: an element takes over what its
    // record holds.
    for (uint32_t i = 0; i < 5; ++i) {
        // No wait before the first volley, so the five fall at 0, 0.45, 0.9, 1.35 and 1.8 s. With
        // 1.5 s of flight the last lands at about 3.3 s, after the timeline's last element.
        if (i > 0)
            Steps::wait(ability->mTimeline, 0.45f);
        G::ShootProjectileParams shoot(hashFnv1a(kBarrageShot), kShotDefault);
        G::TypedVector aim;
        aim.setCallback(&targetPosition);
        shoot.aimAtPoint(aim);
        const G::SoundParams toss = sound(kThrow);
        // Puts an actor at the target to carry the warning. Joining the actor set is what lets the
        // buff below find it.
        G::AbilitySpawnActorParams spawn;
        spawn.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, "*GenericActor*");
        spawn.addToActorSet();
        spawn.inheritTeam();
        spawn.atAbilityTarget();
        G::ApplyBuffParams mark("Buff_Thornkeep_ExplosiveMarker");
        // As long as the shot's lifetime in buildBarrageShot, so the marker lasts until the
        // impact; change both together.
        mark.mDuration = G::makeFloatValue(1.5f);
        mark.mTarget = G::kTargetsSelection;
        // The same attribute the shot takes its blast radius from, so marker and blast follow one
        // tuning value.
        mark.mFloatParam1.setCallback(&AttackStep::attributeDamage<AttackStep::kAreaSpecial>);
        // The null record is the clearing element at the end of the volley.
        const void* volley[] = {&shoot, &toss, &spawn, &mark, nullptr};
        appendElements(ability->mTimeline, Shape::kVolley, volley);
    }
}

// The strike comes 1.0 s in (0.3, 0.4 and 0.3) and the locks are released at 1.6 s. Changing one
// of the first three waits moves the hit against the animation.
void buildSwipe(G::CAbility* ability)
{
    if (!ability)
        return;
    // Held while the swipe runs: a marker without a duration of its own, it
    // would otherwise stay, and the robot's tree never strikes while it
    // holds it.
    const G::ApplyBuffParams engaged = ownerBuff("Buff_Engaged");
    const G::FacingParams aim = facing(true, false, false);
    // At 0.8 the clip takes 1.25 times its normal length, and the waits have to suit that slower
    // swing.
    const G::PlayAnimationParams swing = play(kAnimSwipe, 0.8f);
    const G::SoundParams light = sound(kSwipeLight);
    const G::ValueSource first = fixedWait(0.3f);
    const G::FacingParams release = facing(false, true, false);
    const G::ValueSource second = fixedWait(0.4f);
    const G::ShaderFlashParams glow = flash(0.3f);
    const G::ValueSource third = fixedWait(0.3f);
    const G::SoundParams heavy = sound(kSwipeHeavy);
    const G::PfxParams slash = pfx(kSwipePfx, 0.0f, 0.5f, 1.0f, true, 1.0f, 3.0f);
    const G::SelectActorsParams select = frontCircle();
    const G::SoundParams strike = sound(kSwipeHeavy);
    const DealDamageParams damage = primaryDamage();
    const G::ValueSource after = fixedWait(0.3f);
    G::LockAnimationsParams hold;
    // Equal to the wait that follows, so the pose is held until the locks are released.
    hold.mDuration = 0.3f;
    const G::ValueSource last = fixedWait(0.3f);
    const void* records[] = {&kLockAbilities, &kLockMovementFirst, &engaged, &aim,    &swing,  &light,
                             &first,          &release,            &second,  &glow,   &third,  &heavy,
                             &slash,          &select,             &strike,  &damage, nullptr, &after,
                             &hold,           &last,               &kUnlockMovement, &kReleaseAbilities};
    appendElements(ability->mTimeline, Shape::kSwipe, records);
}

// The dash starts 1.5 s in (1.0, 0.2 and 0.3), the slash strikes at 1.7 s and the locks are
// released at 2.3 s. A target can be hurt twice: by the shot riding on the owner and by the circle
// of the slash.
void buildDashAttack(G::CAbility* ability)
{
    if (!ability)
        return;
    // Dropped 0.2 s into the dash; held, so that a dash attack cut short
    // before then does not leave it on.
    const G::ApplyBuffParams engaged = ownerBuff("Buff_Engaged");
    const G::FacingParams aim = facing(true, false, false);
    const G::PlayAnimationParams lunge = play(kAnimDashAttack, 1.0f);
    const G::ValueSource windup = fixedWait(1.0f);
    const G::FacingParams settle = facing(false, true, true);
    const G::ValueSource pause = fixedWait(0.2f);
    const G::SoundParams prep = sound(kDashPrep);
    const G::PfxParams lines = pfx(kAnticipationPfx, 1.0f, 1.0f, 1.0f, false, 1.0f, 1.0f);
    const G::ShaderFlashParams glow = flash(0.3f);
    const G::ValueSource tell = fixedWait(0.3f);
    const G::SoundParams go = sound(kDashHeavy);
    G::ShootProjectileParams shoot(hashFnv1a(kDashShot), kShotDefault);
    shoot.aimTowardAbilityTarget();
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    G::DashParams dash;
    // 9.0 at 25.0 takes 0.36 s, so the strike 0.2 s in falls during the dash, after about 5.0 of
    // the way.
    dash.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, 9.0f).setSpeed(25.0f);
    dash.setFollowNavMesh(false).setSkipWallCheck(false);
    const G::ValueSource strikeWait = fixedWait(0.2f);
    G::CancelBuffParams drop;
    // Has to be the name the buff was applied under at the start, or the cancel does not find it.
    drop.mBuff = hashFnv1a("Buff_Engaged");
    drop.mMode = 1;
    drop.mTarget = G::kTargetsOwner;
    const G::SoundParams heavy = sound(kSwipeHeavy);
    const G::PfxParams slash = pfx(kSwipePfx, 0.0f, 0.5f, 1.0f, true, 1.0f, 3.0f);
    const G::SelectActorsParams select = frontCircle();
    const G::SoundParams beep = sound(kDebugEvent);
    const DealDamageParams damage = primaryDamage();
    const G::ValueSource after = fixedWait(0.3f);
    G::LockAnimationsParams hold;
    hold.mDuration = 0.3f;
    const G::ValueSource last = fixedWait(0.3f);
    const void* records[] = {&kLockAbilities, &kLockMovementFirst, &engaged, &aim,     &lunge,  &windup,
                             &settle,         &pause,              &prep,    &lines,   &glow,   &tell,
                             &go,             &shoot,              &marker,  &dash,    &strikeWait, &drop,
                             &heavy,          &slash,              &select,  &beep,    &damage, nullptr,
                             &after,          &hold,               &last,    &kUnlockMovement, &kReleaseAbilities};
    appendElements(ability->mTimeline, Shape::kDashAttack, records);
}

// The effect is set before the shot is checked, so the presentation is filled in even without a
// shot.
void buildDashShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation))
        visuals->mpProjectileEffect = kDashShotPfx;
    if (!shot)
        return;
    // Without an owner or a motion the shot is not attached, but it still gets its lifetime and
    // its triggers.
    if (G::CActor* owner = shot->getOwner())
        if (auto* motion = G::createShotMotion<G::AttachedShotMotion>(shot))
            motion->attach(shot, owner, "CenterBody");
    shot->mLaunchSpeed = 1.0f;
    // Slightly shorter than the 0.36 s of the dash it rides on, so the two values belong together.
    shot->setLifetime(0.3f);
    // The hit trigger plays its sound and deals damage but does not detonate, so a hit does not
    // end the shot here; the expiry trigger does that.
    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        shot->addTrigger(hit);
        const G::SoundParams beep = sound(kDebugEvent);
        appendShotBlock(hit, "SB_Sound3D", &beep);
        DealDamageParams damage;
        // A flat 12.0, whereas the slash that follows takes its damage from the owner's attribute.
        damage.initClearingBothChoices().setAmount(G::makeFloatValue(12.0f));
        appendShotBlock(hit, "SB_DealDamage", &damage);
    }
    if (auto* expiry = inShotArena<G::ShotTrigger_Expire>(shot)) {
        shot->addTrigger(expiry);
        ShotDetonateParams detonate;
        appendShotBlock(expiry, "SB_Detonate", &detonate);
    }
    shot->setMarked(1);
}

// Fills in the visuals, stores damage and radius on the shot, sends it along an arc and gives it
// two ways to burst: touching the world or finishing its motion.
void buildBarrageShot(G::CShot* shot, void* presentation)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kBarrageCore;
        visuals->mpExtraEffects[0] = kBarrageTrail;
        visuals->setFlagBytes(1, 0);
        visuals->mTint.r = 255;
        visuals->mTint.g = 255;
        visuals->mTint.b = 50;
        visuals->mSecondColour.r = 10;
        visuals->mSecondColour.g = 255;
        visuals->mSecondColour.b = 5;
        visuals->mImpactRadius = 2.4f;
    }
    if (!shot)
        return;
    G::CActor* owner = shot->getOwner();
    // Taken from the owner at launch and read back by barrageDamage at impact. Without an owner
    // both values are 0.0, and the shot bursts without damage.
    setShotVariable(shot, kBarrageDamage,
                    owner ? G::getAttributeVector(owner, AttackStep::kAttackSpecial).x : 0.0f);
    setShotVariable(shot, kBarrageRadius,
                    owner ? G::getAttributeVector(owner, AttackStep::kAreaSpecial).x : 0.0f);
    shot->mLaunchSpeed = 0.15f;
    // Matches the 1.5 s of the warning marker placed with the volley.
    shot->setLifetime(1.5f);
    // If the motion cannot be made, the arc is skipped and the rest of the shot is still set up.
    if (auto* arc = G::createShotMotion<G::ArcShotMotion>(shot))
        arc->setStart(shot, 1.2f).addControlPoint(shot, 0.5f, 0.0f, kTwoPiOverSeven);
    // Both triggers get the same four blocks, each made from fresh records
    // (a block takes over what its record holds).
    const auto impact = [](G::ShotTrigger* trigger) {
        // Around the shot, other teams than its owner's, bodies reaching in
        // by 0.65.
        G::SelectActorsParams select;
        G::TypedValue32 radius;
        // Reads the stored radius at impact; the attribute itself is not asked again.
        radius.setCallback(&barrageRadius);
        select.setRadius(radius);
        select.mTargetRadiusScale = 0.65f;
        select.mbIncludeOtherTeams = 1;
        select.mRelationActorChoice = G::SelectActorsParams::kRelateToOrigin;
        const G::SoundParams beep = sound(kDebugEvent);
        DealDamageParams damage;
        damage.init();
        G::TypedValue32 amount;
        amount.setCallback(&barrageDamage);
        damage.setAmount(amount).setDamageFlags(0x4000);
        // The shot's own constant for the selection, not the kTargetsSelection that timeline
        // elements use. It relies on the selecting block placed first by impactBlocks.
        damage.mTargetChoice = G::kShotTargetSelection;
        ShotDetonateParams detonate;
        impactBlocks(trigger, &select, &beep, &damage, &detonate);
    };
    // Bursts early when the shot meets the world before the end of its arc. If the trigger cannot
    // be made, the landing below still works.
    if (auto* wall = inShotArena<G::ShotTrigger_WorldContact>(shot)) {
        shot->addTrigger(G::ShotTrigger::bindComponent(wall, shot));
        impact(wall);
    }
    // The regular end of the throw, with the same impact as a wall. This trigger is added without
    // being bound to a component.
    if (auto* landing = inShotArena<G::ShotTrigger_MotionFinished>(shot)) {
        shot->addTrigger(landing);
        impact(landing);
    }
    shot->setMarked(1);
}

// Views of the static tables above, in the order in which they were linked.
UnitLinks links() { return {gBuffs, gAbilities, gShots}; }

} // namespace Kiv::Solvane::GlintCrown
