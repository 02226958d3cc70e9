/*
 * Turns a block's aim settings into projectiles, each started by one executed
 * ActionFireProjectile. The ability and buff blocks first check that they may act, then reduce the
 * aim mode to a target actor, a point, a direction or none of these, and call fireProjectile once
 * per shot. That function evaluates the typed values through whichever context the block runs in
 * and picks the action's form. The shot block builds its action itself, since its record holds
 * plain values that callbacks may adjust. In each path the source guid is set before execute.
 */
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"

#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

namespace {

// Both thresholds are in degrees and are compared before the conversion to radians. A smaller
// total angle leaves the point or heading exactly as given, without a round trip through the
// trigonometry.
constexpr float kPointTurnThreshold = 0.1f;
constexpr float kDirectionTurnThreshold = 0.01f;
constexpr float kRadiansPerDegree = 0.017453292f;

// Typed values need the concrete context to be evaluated, so the helpers here try the ability
// context, then the buff context. A reference holding neither yields zero rather than failing.
float number(const TypedValue32& value, BlockContextRef context, CActor* target)
{
    if (TimelineContext* ability = context.ability())
        return evaluateFloat(value, *ability, target);
    if (EvalContext* buff = context.buff())
        return evaluateFloat(value, *buff, target);
    return 0.0f;
}

uint32_t identifier(const TypedValue32& value, BlockContextRef context, CActor* target)
{
    if (TimelineContext* ability = context.ability())
        return evaluateId(value, *ability, target);
    if (EvalContext* buff = context.buff())
        return evaluateId(value, *buff, target);
    return 0;
}

Vector3 pointOf(const TypedVector& value, BlockContextRef context, CActor* target)
{
    if (TimelineContext* ability = context.ability())
        return value.evaluate(*ability, target);
    if (EvalContext* buff = context.buff())
        return value.evaluate(*buff, target);
    return Vector3::kZero;
}

// Gives the action's source guid by the same choice of context as the value helpers, 0 when there
// is none.
uint64_t sourceOf(BlockContextRef context)
{
    if (TimelineContext* ability = context.ability())
        return sourceGuidOf(*ability);
    if (EvalContext* buff = context.buff())
        return sourceGuidOf(*buff);
    return 0;
}

// The cast only reinterprets the 32 bits: a hash above 0x7fffffff is stored as a negative integer
// with the same bit pattern.
TypedValue32 idValue(uint32_t id) { return makeIntValue(static_cast<int32_t>(id)); }

} // namespace

// ---- the record ------------------------------------------------------------

ShootProjectileParams::ShootProjectileParams() { mDesignDefinition = makeIntValue(0); }

ShootProjectileParams::ShootProjectileParams(const TypedValue32& shot, const TypedValue32& launchLocator)
    : ShootProjectileParams()
{
    mShot = shot;
    mLaunchLocator = launchLocator;
}

// Delegates through the typed constructor to the default one, so the design definition is already
// constant 0 here too and only the two ids differ.
ShootProjectileParams::ShootProjectileParams(uint32_t shot, uint32_t launchLocator)
    : ShootProjectileParams(idValue(shot), idValue(launchLocator))
{
}

// Stores the point and the mode together. The aim setters overwrite one shared mode, so the last
// call decides; a later aimAlongFacing leaves mAimPoint filled but unread.
ShootProjectileParams& ShootProjectileParams::aimAtPoint(const TypedVector& point)
{
    mAimPoint = point;
    mAimMode = kAimAtPoint;
    return *this;
}

ShootProjectileParams& ShootProjectileParams::aimAtPoint(const Vector3& point)
{
    TypedVector typed;
    typed.setConstant(point);
    return aimAtPoint(typed);
}

ShootProjectileParams& ShootProjectileParams::aimAlongFacing()
{
    mAimMode = kAimAlongFacing;
    return *this;
}

ShootProjectileParams& ShootProjectileParams::aimAtSelectedActors()
{
    mAimMode = kAimAtSelectedActors;
    return *this;
}

ShootProjectileParams& ShootProjectileParams::aimAtSelectedPositions()
{
    mAimMode = kAimAtSelectedPositions;
    return *this;
}

ShootProjectileParams& ShootProjectileParams::aimAtAbilityTarget()
{
    mAimMode = kAimAtAbilityTarget;
    return *this;
}

ShootProjectileParams& ShootProjectileParams::aimTowardAbilityTarget()
{
    mAimMode = kAimTowardAbilityTarget;
    return *this;
}

// Replaces both offsets at once. They are summed when firing, so 30 and -10 turn the shot by 20
// degrees.
ShootProjectileParams& ShootProjectileParams::setAngleOffsets(const TypedValue32& first, const TypedValue32& second)
{
    mAngleA = first;
    mAngleB = second;
    return *this;
}

ShootProjectileParams& ShootProjectileParams::setAngleOffsets(float first, float second)
{
    return setAngleOffsets(makeFloatValue(first), makeFloatValue(second));
}

ShootProjectileParams& ShootProjectileParams::setRadius(const TypedValue32& value)
{
    mRadius = value;
    return *this;
}
ShootProjectileParams& ShootProjectileParams::setRadius(float value) { return setRadius(makeFloatValue(value)); }

ShootProjectileParams& ShootProjectileParams::setHeight(const TypedValue32& value)
{
    mHeight = value;
    return *this;
}
ShootProjectileParams& ShootProjectileParams::setHeight(float value) { return setHeight(makeFloatValue(value)); }

// ---- firing ------------------------------------------------------------------

void fireProjectile(const ShootProjectileParams& p, BlockContextRef context, uint64_t owner, CActor* caster,
                    uint32_t sourceAbility, uint8_t flagByte, CActor* target, const Vector3* aimPoint,
                    const Vector3* direction, uint64_t spawnId)
{
    if (!caster)
        return;
    CActor* shooter = caster;
    // Swapping needs a target actor. In the aim modes that pass only a point or a direction the
    // flag has no effect, and the shooter stays the caster.
    if ((p.mFlags & ShootProjectileParams::kFlagSwap) != 0 && target) {
        shooter = target;
        target = caster;
    }
    // The three ids are evaluated against the shooter, so after a swap they are looked up for the
    // former target. The point, angles, distance, radius and height below are evaluated against
    // the caster in either case.
    const uint32_t shot = identifier(p.mShot, context, shooter);
    const uint32_t locator = identifier(p.mLaunchLocator, context, shooter);
    const uint32_t design = identifier(p.mDesignDefinition, context, shooter);

    // Zeroed first, so a record without a callback sends 16 zero bytes, and bytes a callback
    // leaves untouched are zero as well.
    uint8_t extra[16] = {};
    if (p.mpfnExtraData)
        p.mpfnExtraData(context, extra);

    bool hasPoint = aimPoint != nullptr;
    Vector3 point = aimPoint ? *aimPoint : Vector3::kZero;
    bool hasDirection = direction != nullptr;
    Vector3 heading = direction ? *direction : Vector3::kZero;
    // The record's own point replaces any aimPoint argument in this mode, which is why the blocks
    // can pass null for it.
    if (p.mAimMode == ShootProjectileParams::kAimAtPoint) {
        point = pointOf(p.mAimPoint, context, caster);
        hasPoint = true;
    }
    float angle = 0.0f;
    if (p.mAngleA.isSet())
        angle += number(p.mAngleA, context, caster);
    if (p.mAngleB.isSet())
        angle += number(p.mAngleB, context, caster);
    if (p.mAimMode == ShootProjectileParams::kAimAlongFacing) {
        // A forward vector that cannot be normalised falls back to the X axis, so the heading has
        // a usable length.
        heading = normaliseOr(caster->getForward(), Vector3::kUnitX);
        hasDirection = true;
        // With a distance, the shot becomes a location straight ahead of the caster. The angle is
        // cleared so that the point branch below does not turn it: distance 10 with offsets of 30
        // degrees still lands 10 units along the facing. Without a distance the angle survives and
        // turns the heading.
        if (p.mDistance.isSet()) {
            point = Ops::addScaled(caster->getPosition(), heading, number(p.mDistance, context, caster));
            hasPoint = true;
            hasDirection = false;
            angle = 0.0f;
        }
    }
    const float radius = p.mRadius.isSet() ? number(p.mRadius, context, caster) : 0.0f;
    const float height = p.mHeight.isSet() ? number(p.mHeight, context, caster) : 0.0f;
    const uint64_t shooterId = getWorldId(shooter);

    // A target actor wins over any point or direction prepared above. The angle is handed to the
    // action in degrees and unturned, because there is no fixed position here to rotate.
    if (target) {
        ActionFireProjectile action(owner, shooterId, getWorldId(target), shot, locator, sourceAbility, design, extra,
                                    spawnId, angle, radius, height);
        action.setSpawnTag(flagByte);
        action.mSourceActorGuid = sourceOf(context);
        action.execute(false);
        return;
    }
    // This form of the action takes no angle, so an offset has to be worked into the location or
    // the direction before it is set.
    ActionFireProjectile action(owner, shooterId, shot, locator, sourceAbility, design, extra, spawnId, radius,
                                height);
    action.setSpawnTag(flagByte);
    action.mSourceActorGuid = sourceOf(context);
    if (hasPoint) {
        // Rotates the point about the shooter in the XZ plane and keeps its own y. With the
        // shooter at the origin, a point at (10, 0, 0) and an angle of 90, the bearing goes from 0
        // to -90 degrees and the result is (0, 0, -10).
        if (std::fabs(angle) >= kPointTurnThreshold) {
            const Vector3 from = shooter->getPosition();
            const Vector3 d = Ops::sub(point, from);
            const float a = std::atan2(d.z, d.x) - angle * kRadiansPerDegree;
            const float r = Ops::length(d);
            point = {from.x + std::cos(a) * r, point.y, from.z + std::sin(a) * r};
        }
        action.setTargetLocation(point);
        action.execute(false);
        return;
    }
    // Aim mode 0, or a call without target, point or direction, ends here with the action built
    // but never executed.
    if (!hasDirection)
        return;
    // The direction turns the opposite way to the point above: heading (1, 0, 0) at 90 degrees
    // becomes (0, 0, 1). The y component is left alone, so the pitch is kept.
    if (std::fabs(angle) >= kDirectionTurnThreshold) {
        const float t = angle / 180.0f * 3.14159265f;
        const float c = std::cos(t);
        const float s = std::sin(t);
        heading = {heading.x * c - heading.z * s, heading.y, heading.x * s + heading.z * c};
    }
    const float length = Ops::length(heading);
    // The heading may be an unnormalised difference of positions, so the distance is divided by
    // its length first. Heading (3, 0, 4) has length 5; a distance of 10 gives a factor of 2 and a
    // location 6 along x and 8 along z from the caster, at the caster's height. The length test
    // also keeps a zero heading from dividing by zero; it goes out as a direction instead.
    if (p.mDistance.isSet() && length > 0.0f) {
        const float distance = number(p.mDistance, context, caster) / length;
        const Vector3 from = caster->getPosition();
        action.setTargetLocation({from.x + heading.x * distance, from.y, from.z + heading.z * distance});
    } else {
        action.setDirection(heading);
    }
    action.execute(false);
}

// ---- the blocks ----------------------------------------------------------------

namespace {

// Covers every typed value the record declares and serves both destructors, so a typed value added
// to the record has to be added to this list too.
void clearKinds(ShootProjectileParams& p)
{
    clearValueKinds(p.mAimPoint, p.mAngleA, p.mAngleB, p.mDistance, p.mRadius, p.mHeight, p.mShot, p.mLaunchLocator,
                    p.mDesignDefinition);
}

} // namespace

AB_ShootProjectile::~AB_ShootProjectile() { clearKinds(mParams); }

// Fixes the values shared by all shots of this step, then fires according to the aim mode. The
// caster is both the owner and, unless swapped, the shooter, and the ability's id travels along as
// the source.
void AB_ShootProjectile::update(TimelineContext& context)
{
    CAbility* ability = context.mpAbility;
    if (!ability || !mayAct(context))
        return;
    CActor* caster = context.getOwnerActor();
    if (!caster)
        return;
    const uint64_t owner = getWorldId(caster);
    const uint32_t source = ability->getId();
    const uint8_t flag = ability->isPositionFlagSet() ? 1 : 0;
    const BlockContextRef ref(context);
    const auto fire = [&](CActor* target, const Vector3* point, const Vector3* direction) {
        fireProjectile(mParams, ref, owner, caster, source, flag, target, point, direction, 0);
    };
    switch (mParams.mAimMode) {
    // Nothing is passed for these two modes because fireProjectile works out the point or heading
    // from the record and the caster.
    case ShootProjectileParams::kAimAtPoint:
    case ShootProjectileParams::kAimAlongFacing:
        fire(nullptr, nullptr, nullptr);
        break;
    case ShootProjectileParams::kAimAtSelectedActors:
        // The ability's list keeps duplicates, so an actor selected twice is shot at twice.
        for (uint32_t i = 0; i < ability->getSelectedActorCount(); ++i) {
            if (CActor* actor = ability->getSelectedActor(i))
                fire(actor, nullptr, nullptr);
        }
        break;
    case ShootProjectileParams::kAimAtSelectedPositions:
        for (uint32_t i = 0; i < ability->getSelectedActorCount(); ++i) {
            if (CActor* actor = ability->getSelectedActor(i)) {
                // The position is read once, at firing time. The projectile gets a location, not
                // the actor, so this aim does not name whom it was taken from.
                const Vector3 position = actor->getPosition();
                fire(nullptr, &position, nullptr);
            }
        }
        break;
    case ShootProjectileParams::kAimAtAbilityTarget:
        // In target mode 1 only the actor counts: if it is gone, nothing is fired, and the stored
        // position is not used as a substitute.
        if (ability->getTargetMode() == 1) {
            if (CActor* target = ability->getTargetActor())
                fire(target, nullptr, nullptr);
        } else {
            const Vector3 position = ability->getTargetPosition();
            fire(nullptr, &position, nullptr);
        }
        break;
    case ShootProjectileParams::kAimAtCasterAim: {
        Vector3 position = ability->getTargetPosition();
        // mRawAim is an offset from the caster, so it is added to the caster's position to form a
        // world location.
        if (const CAimHandler* aim = findChild<CAimHandler>(caster))
            position = Ops::add(caster->getPosition(), aim->mRawAim);
        fire(nullptr, &position, nullptr);
        break;
    }
    case ShootProjectileParams::kAimTowardAbilityTarget: {
        // Left unnormalised on purpose of the callee's length division: fireProjectile copes with
        // any length when a distance is set.
        const Vector3 direction = Ops::sub(ability->getTargetPosition(), caster->getPosition());
        fire(nullptr, nullptr, &direction);
        break;
    }
    default:
        break;
    }
}

BB_ShootProjectile::~BB_ShootProjectile() { clearKinds(mParams); }

// Fires from the bearer but credits the buff's instigator as the owner, or 0 when the context has
// no buff. The source ability and the flag byte are 0, and the result is 1 on every path, whether
// or not something was fired.
int32_t BB_ShootProjectile::execute(EvalContext& context)
{
    if (!mayAct(context))
        return 1;
    CActor* caster = context.getBearer();
    CBuff* buff = context.getOwnerBuff();
    if (!caster)
        return 1;
    const uint64_t owner = buff ? buff->getInstigatorId() : 0;
    const BlockContextRef ref(context);
    switch (mParams.mAimMode) {
    case ShootProjectileParams::kAimAtPoint:
    case ShootProjectileParams::kAimAlongFacing:
        fireProjectile(mParams, ref, owner, caster, 0, 0, nullptr, nullptr, nullptr, 0);
        break;
    case ShootProjectileParams::kAimAtSelectedActors:
    case ShootProjectileParams::kAimAtSelectedPositions:
        // This selection holds each actor once, so each one still present gets a single
        // projectile. An actor that no longer resolves is skipped and the rest are still served.
        for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
            CActor* actor = targetAt(context.mSelection, i);
            if (!actor)
                continue;
            if (mParams.mAimMode == ShootProjectileParams::kAimAtSelectedActors) {
                fireProjectile(mParams, ref, owner, caster, 0, 0, actor, nullptr, nullptr, 0);
            } else {
                const Vector3 position = actor->getPosition();
                fireProjectile(mParams, ref, owner, caster, 0, 0, nullptr, &position, nullptr, 0);
            }
        }
        break;
    default:
        break;
    }
    return 1;
}

// Fires at most one projectile per call and reports kBlockDone on every path. The action's owner
// is the shot's owner even when another actor is the shooter.
uint32_t SB_ShootProjectile::execute(ShotContext& context)
{
    CShot* shot = context.mpShot;
    if (!shot || !mayAct(context))
        return kBlockDone;
    CActor* owner = shot->getOwner();
    if (!owner)
        return kBlockDone;
    const uint64_t ownerId = getWorldId(owner);
    // The shooter is chosen in rising priority: the shot's owner, then a nonzero mShooter, then
    // the first selected actor when the selection flag is set. With that flag, an empty selection
    // fires nothing, even if mShooter is filled.
    uint64_t shooter = mParams.mShooter != 0 ? mParams.mShooter : ownerId;
    if (mParams.mbShooterFromSelection) {
        if (context.mSelection.count() == 0)
            return kBlockDone;
        CActor* first = targetAt(context.mSelection, 0);
        if (!first)
            return kBlockDone; // a gone first actor shoots nothing
        shooter = getWorldId(first);
    }
    // The callbacks work on a local copy, so their changes do not carry over into the record's
    // next use. The extra-data callback runs first; the target or point callback then receives the
    // same bytes and can still alter them before the action is built.
    uint8_t extra[16];
    std::memcpy(extra, mParams.mExtraData, sizeof(extra));
    if (mParams.mpfnExtraData)
        mParams.mpfnExtraData(extra);

    if (mParams.mTargeting == ShotShootProjectileParams::kAtActor) {
        // The recorded id is the callback's starting value. The zero test comes after the call, so
        // a callback can supply a missing target or cancel the shot by writing 0.
        uint64_t target = mParams.mTargetActor;
        if (mParams.mpfnTargetActor)
            mParams.mpfnTargetActor(shot, &target, extra);
        if (target == 0)
            return kBlockDone;
        ActionFireProjectile action(ownerId, shooter, target, mParams.mShot, mParams.mLaunchLocator,
                                    shot->getSourceAbilityId(), mParams.mDesignDefinition, extra, 0, mParams.mAngle,
                                    mParams.mRadius, mParams.mHeight);
        action.mSourceActorGuid = sourceGuidOf(context);
        action.execute(false);
    } else if (mParams.mTargeting == ShotShootProjectileParams::kToPoint) {
        // Copied to a plain array because the callback takes a float pointer; coordinates it does
        // not write keep the record's values. mAngle plays no part in this branch, and any other
        // targeting value falls through without firing.
        float point[3] = {mParams.mTargetPoint.x, mParams.mTargetPoint.y, mParams.mTargetPoint.z};
        if (mParams.mpfnTargetPoint)
            mParams.mpfnTargetPoint(shot, point, extra);
        ActionFireProjectile action(ownerId, shooter, mParams.mShot, mParams.mLaunchLocator,
                                    shot->getSourceAbilityId(), mParams.mDesignDefinition, extra, 0, mParams.mRadius,
                                    mParams.mHeight);
        action.setTargetLocation({point[0], point[1], point[2]});
        action.mSourceActorGuid = sourceGuidOf(context);
        action.execute(false);
    }
    return kBlockDone;
}

} // namespace Kiv::Gameplay
