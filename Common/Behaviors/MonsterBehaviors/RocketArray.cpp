// The rocket array: its impact rules and patterns, and the ability.
#include "Common/Behaviors/MonsterBehaviors/RocketArray.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Statics/Palette.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <cmath>
#include <new>
#include <utility>

namespace Kiv::Solvane::RocketArray {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;

namespace {

namespace K = AttackStep;
// Builds one ability's timeline from a table of impact points and tables of waves, each wave
// naming a run of those points and a warning time. The timeline is the opening, then a two-level
// chance choice whose branches hold the patterns, then the recovery. A pattern puts its waves down
// with no wait between them, so only their warnings separate the impacts. Points are stored as
// callbacks, and owner, facing and target are read when a spawn calls one. Waves, rules and
// callbacks share one index, so moving a rule means changing the wave ranges that cover it.
constexpr uint32_t kAnimation = 0x659f9207;
constexpr const char* kPrep = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Blast_Prep_01";
constexpr const char* kLaunch = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Blast_Impact_01";
constexpr const char* kPool = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Blast_EneryPool";
constexpr float kPi = 3.14159265358979f;

// The flanking lines (0-17), the spokes (18-35, radius 2 to 12 at 0, 120
// and 240 degrees) and the ring's waves 2 to 8 (36-56, radius 10); the
// ring's first wave is the spokes' fifth.
constexpr ImpactRule kRules[kPointCount] = {
    {true, 0.0f, 7.0f},     {true, 0.0f, -7.0f},
    {true, -3.0f, 6.8f},    {true, -3.0f, -6.8f},  {true, 3.0f, 6.8f},    {true, 3.0f, -6.8f},
    {true, -6.0f, 6.6f},    {true, -6.0f, -6.6f},  {true, 6.0f, 6.6f},    {true, 6.0f, -6.6f},
    {true, -9.0f, 6.4f},    {true, -9.0f, -6.4f},  {true, 9.0f, 6.4f},    {true, 9.0f, -6.4f},
    {true, -12.0f, 6.2f},   {true, -12.0f, -6.2f}, {true, 12.0f, 6.2f},   {true, 12.0f, -6.2f},
    {false, 2.0f, 0.0f},    {false, 2.0f, 8.0f},   {false, 2.0f, 16.0f},
    {false, 4.0f, 0.0f},    {false, 4.0f, 8.0f},   {false, 4.0f, 16.0f},
    {false, 6.0f, 0.0f},    {false, 6.0f, 8.0f},   {false, 6.0f, 16.0f},
    {false, 8.0f, 0.0f},    {false, 8.0f, 8.0f},   {false, 8.0f, 16.0f},
    {false, 10.0f, 0.0f},   {false, 10.0f, 8.0f},  {false, 10.0f, 16.0f},
    {false, 12.0f, 0.0f},   {false, 12.0f, 8.0f},  {false, 12.0f, 16.0f},
    {false, 10.0f, 1.0f},   {false, 10.0f, 9.0f},  {false, 10.0f, 17.0f},
    {false, 10.0f, 2.0f},   {false, 10.0f, 10.0f}, {false, 10.0f, 18.0f},
    {false, 10.0f, 3.0f},   {false, 10.0f, 11.0f}, {false, 10.0f, 19.0f},
    {false, 10.0f, 4.0f},   {false, 10.0f, 12.0f}, {false, 10.0f, 20.0f},
    {false, 10.0f, 5.0f},   {false, 10.0f, 13.0f}, {false, 10.0f, 21.0f},
    {false, 10.0f, 6.0f},   {false, 10.0f, 14.0f}, {false, 10.0f, 22.0f},
    {false, 10.0f, 7.0f},   {false, 10.0f, 15.0f}, {false, 10.0f, 23.0f},
};

// A run of consecutive rules, from mFirst up to but not including mFirst + mCount, under one
// warning in seconds. It must stay below kPointCount, because impactPointFn turns a larger index
// into point 0 instead of failing.
struct Wave {
    float mWarning;
    uint32_t mFirst;
    uint32_t mCount;
};
// All waves start in the same tick, so the shortest warning runs out first and the impacts go
// through the table backwards: the points 12 ahead of and behind the target at 0.8 s, the pair
// level with it last, at 1.2 s.
constexpr Wave kFlankingWaves[] = {{1.2f, 0, 2}, {1.1f, 2, 4}, {1.0f, 6, 4}, {0.9f, 10, 4}, {0.8f, 14, 4}};
// The impacts close in on the owner, from radius 12 at 0.7 s to radius 2 at 1.2 s.
constexpr Wave kSpokeWaves[] = {{1.2f, 18, 3}, {1.1f, 21, 3}, {1.0f, 24, 3},
                                {0.9f, 27, 3}, {0.8f, 30, 3}, {0.7f, 33, 3}};
// Points 30 to 32 are shared with the spokes, so changing them alters both patterns. Each later
// wave turns 15 degrees further; eight waves of three points 120 degrees apart fill the circle
// with 24 points.
constexpr Wave kRingWaves[] = {{1.2f, 30, 3}, {1.1f, 36, 3}, {1.0f, 39, 3}, {0.9f, 42, 3},
                               {0.8f, 45, 3}, {0.7f, 48, 3}, {0.6f, 51, 3}, {0.5f, 54, 3}};

// The squared test sets the working limit, a length of about 0.01. Both comparisons are false for
// NaN, so such a vector is rejected before anything is divided by its length.
bool usable(float squared, float length) { return squared >= 0.0001f && length >= 1.1920929e-7f; }

// A point callback receives only the context, so its index has to be a template argument. The
// expansion makes one function per rule, in rule order.
template <size_t... I>
constexpr std::array<PointFn, sizeof...(I)> pointTable(std::index_sequence<I...>)
{
    return {&impactPoint<uint32_t(I)>...};
}
constexpr std::array<PointFn, kPointCount> kPointFns = pointTable(std::make_index_sequence<kPointCount>{});

// Packs a list into one element, so a spawn or a zone request counts once in the pattern's total
// however many elements it holds.
G::TimelineElement* sequenceOf(G::TimelineElementList list)
{
    return G::createTimelineElement(G::AB_BehaviorList::kHash, &list);
}

// Every element of the pattern is created first, then appended in order.
template <size_t N>
uint32_t appendPattern(G::Timeline& list, const G::SoundParams& sound, const Wave (&waves)[N])
{
    G::TimelineElementList made;
    made.append(G::createTimelineElement(K::kSound3D, &sound));
    for (const Wave& wave : waves) {
        // The spawns go before the zone request because they fill the selection with this wave's
        // points.
        for (uint32_t i = 0; i < wave.mCount; ++i)
            made.append(sequenceOf(makeLocatorSpawn(wave.mFirst + i)));
        made.append(sequenceOf(zoneRequest(wave.mWarning)));
        // Without this clear, the next wave's zone request would still find this wave's points
        // selected.
        made.append(G::createTimelineElement(K::kClearSelection, nullptr));
    }
    // Taken before appendFlat gets the list, so the answer does not depend on what that call does
    // to it. For the flanking lines it is 1 sound + 18 spawns + 2 x 5 = 29.
    const uint32_t count = made.mCount;
    EnemyTimeline::appendFlat(list, made);
    return count;
}

// The settings shared by the hand and launch effects; the caller still has to set the joint.
G::PfxParams effect(const char* path, float seconds, float size)
{
    G::PfxParams pfx;
    pfx.setPath(path).setColor(Palette::kEnergyTint).setKillAtEnd(false).setDuration(seconds).setFollow(true);
    pfx.setRadius(size).setRadiusFactor(ThornKeep::projectionSize()).setSpeed(ThornKeep::attackRate());
    return pfx;
}

// The condition lives in the current scratch arena and is not deleted here. Answers null when the
// arena gives no memory.
G::ChanceCondition* chance(float value)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::ChanceCondition),
                                             alignof(G::ChanceCondition));
    return memory ? new (memory) G::ChanceCondition(G::makeFloatValue(value)) : nullptr;
}

} // namespace

const ImpactRule& rule(uint32_t index) { return kRules[index < kPointCount ? index : 0]; }

Vector3 aimDirection(const Vector3& owner, const Vector3& facing, const Vector3& target)
{
    Vector3 aim{1.0f, 0.0f, 0.0f};
    const float facingSquared = facing.x * facing.x + facing.y * facing.y + facing.z * facing.z;
    const float facingLength = std::sqrt(facingSquared);
    // The facing is only the fallback: a usable target direction overwrites it below.
    if (usable(facingSquared, facingLength))
        aim = {facing.x / facingLength, 0.0f, facing.z / facingLength};
    const Vector3 toTarget{target.x - owner.x, target.y - owner.y, target.z - owner.z};
    const float targetSquared = toTarget.x * toTarget.x + toTarget.y * toTarget.y + toTarget.z * toTarget.z;
    const float targetLength = std::sqrt(targetSquared);
    // Dividing by the full length keeps the height's share out of x and z: for an offset of (3, 4,
    // 0) the aim is (0.6, 0, 0), and a radius of 10 reaches only 6 along the ground.
    if (usable(targetSquared, targetLength))
        aim = {toTarget.x / targetLength, 0.0f, toTarget.z / targetLength};
    return aim;
}

Vector3 pointFor(const ImpactRule& rule, const Vector3& owner, const Vector3& facing, const Vector3& target)
{
    const Vector3 a = aimDirection(owner, facing, target);
    if (rule.mbFromTarget) {
        const float along = rule.mAlongOrRadius;
        const float side = rule.mSideOrTwelfths;
        // The side axis is the aim turned a quarter, (-a.z, a.x). With aim (1, 0, 0), target (10,
        // 0, 5), along -3 and side 6.8 the point is (7, 0, 11.8).
        return {target.x + along * a.x - side * a.z, target.y, target.z + along * a.z + side * a.x};
    }
    float c = 1.0f;
    float s = 0.0f;
    if (rule.mSideOrTwelfths != 0.0f) {
        // One twelfth is 15 degrees, so 8 gives 120. With aim (1, 0, 0) and radius 10 the offset
        // from the owner is about (-5, 0, 8.66).
        const float angle = rule.mSideOrTwelfths * kPi / 12.0f;
        c = std::cos(angle);
        s = std::sin(angle);
    }
    const float r = rule.mAlongOrRadius;
    return {owner.x + r * (c * a.x - s * a.z), owner.y, owner.z + r * (c * a.z + s * a.x)};
}

template <uint32_t Index>
Vector3 impactPoint(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    const Vector3 position = owner ? owner->getPosition() : Vector3::kZero;
    const Vector3 facing = owner ? owner->getForward() : Vector3::kZero;
    // Without an ability the target is the owner's own position, which leaves no usable direction
    // and makes aimDirection fall back to the facing.
    const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : position;
    return pointFor(kRules[Index], position, facing, target);
}

PointFn impactPointFn(uint32_t index) { return kPointFns[index < kPointCount ? index : 0]; }

G::TimelineElementList makeLocatorSpawn(uint32_t index)
{
    return EffectsLocator::spawnAtPoint(impactPointFn(index), false, 0.0f, 0.0f);
}

G::TimelineElementList zoneRequest(float warningSeconds)
{
    AreaEffectSpec spec{};
    spec.mpAoe = kZoneTemplate;
    spec.mSize = 1.6f;
    spec.mActiveTime = 5.0f;
    // The wave's warning is the one value that differs between requests; size, damage and active
    // time are the same for the three patterns.
    spec.mLeadTime = warningSeconds;
    spec.mDamage = 8.0f;
    spec.mRadius = -1.0f;
    spec.mPreSpawnDelay = 0.1f;
    spec.mpBuffName = "";
    spec.mbTeamFromBearer = 1;
    spec.mTeam = -1;
    return AreaEffects::spawnPreSpawn(&spec);
}

uint32_t appendFlankingLines(G::Timeline& list, const G::SoundParams& sound)
{
    return appendPattern(list, sound, kFlankingWaves);
}
uint32_t appendThreeSpokes(G::Timeline& list, const G::SoundParams& sound)
{
    return appendPattern(list, sound, kSpokeWaves);
}
uint32_t appendRingSweep(G::Timeline& list, const G::SoundParams& sound) { return appendPattern(list, sound, kRingWaves); }

uint32_t appendOpening(G::Timeline& list)
{
    const G::FacingParams face = ThornKeep::facing(false, true);
    G::ApplyBuffParams stance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
    stance.mbTrackApplied = 1;
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams animation = ThornKeep::animation(kAnimation);
    const G::SoundParams prep = SuperSoldier::heldSound(kPrep);
    G::PfxParams right = effect(SuperSoldier::kChargeLong, 1.0f, 1.3f);
    right.setJoint("hand_r_jnt");
    G::PfxParams left = effect(SuperSoldier::kChargeLong, 1.0f, 1.3f);
    left.setJoint("hand_l_jnt");
    // Splits the opening: the elements listed before this wait are the charge, those after it the
    // launch.
    const G::ValueSource windup = ThornKeep::scaledWait(1.0f);
    const G::ShakeCameraParams shake = ThornKeep::shakeRow(3);
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams launch = SuperSoldier::heldSound(kLaunch);
    G::PfxParams arrayRight = effect(SuperSoldier::kMuzzleToSky, 3.0f, 2.5f);
    arrayRight.setJointHash("Array_Right");
    G::PfxParams arrayLeft = effect(SuperSoldier::kMuzzleToSky, 3.0f, 2.5f);
    arrayLeft.setJointHash("Array_Left");
    // The records hold the addresses of the locals above, so those must stay alive until this call
    // returns.
    return AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
               ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
               ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{K::kApplyBuff, &stance},
               ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayAnimation, &animation},
               ElementRecord{K::kSound3D, &prep}, ElementRecord{K::kPlayPfx, &right},
               ElementRecord{K::kPlayPfx, &left}, ElementRecord{K::kTime, &windup},
               ElementRecord{K::kShakeCamera, &shake}, ElementRecord{K::kCallback, &marker},
               ElementRecord{K::kSound3D, &launch}, ElementRecord{K::kPlayPfx, &arrayRight},
               ElementRecord{K::kPlayPfx, &arrayLeft}});
}

void build(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    appendOpening(list);
    const G::SoundParams pool = ThornKeep::sound(kPool);
    // The inner choice is reached only when the outer one fails, so the odds are 0.33 for the
    // flanking lines and 0.67 x 0.5 = 0.335 each for the spokes and the ring.
    G::AbilityIfParams inner;
    inner.mpCondition = chance(0.5f);
    appendThreeSpokes(inner.mThen, pool);
    appendRingSweep(inner.mElse, pool);
    G::AbilityIfParams outer;
    outer.mpCondition = chance(0.33f);
    appendFlankingLines(outer.mThen, pool);
    // Both branches of inner must be filled before this element is made from it; the same holds
    // for outer on the next step.
    outer.mElse.append(G::createTimelineElement(K::kIf, &inner));
    list.append(G::createTimelineElement(K::kIf, &outer));
    EnemyTimeline::appendRelease(list, ThornKeep::scaledWait(0.7f), ThornKeep::kReleaseAbilities,
                                 ThornKeep::kUnlockMovement);
}

} // namespace Kiv::Solvane::RocketArray
