/*
 * Flies a shot from launch to destruction and reports what happens to it through a linked list of
 * triggers. The three public launches choose direction and target, then share launch(), which
 * records the launch state and hands over to buildShot. Afterwards update() expires, grows, aims
 * and moves the shot, and lateUpdate() turns the results into trigger calls, the finish message
 * and the destroy. Two times link these steps: mFinishTime marks a detonation and mutes the hooks
 * other than onStart and onStop, mSettleTime marks the end of movement.
 */
#include "KivGameplay/Common/Components/CShot.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CPhysicsSimShot.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/CollisionListener.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
namespace Ops = Kiv::Math::VectorOps;

uint32_t CShot::sTypeIndex = kNoTypeIndex;

namespace {

// Where the shot's design records live.
constexpr int32_t kDefinitionPool = 0;

// A level frame at the start: right = up x direction, forward on the ground.
void makeLaunchFrame(Kiv::Math::Matrix4& out, const Vector3& start, const Vector3& direction)
{
    // Any slope drops out: direction (1, 0, 0) gives right (0, 0, -1) and forward (1, 0, 0). A
    // vertical direction has no ground part, so the fallbacks yield right (1, 0, 0) and forward
    // (0, 0, 1).
    const Vector3 up = Vector3::kUnitY;
    const Vector3 right = normaliseOr(Ops::cross(up, direction), Vector3::kUnitX);
    const Vector3 forward = normaliseOr(Ops::cross(right, up), Vector3::kUnitZ);
    out = {{right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, forward.x, forward.y, forward.z, 0.0f, start.x,
            start.y, start.z, 1.0f}};
}

} // namespace

bool CShot::hasOutlived(float age, float lifetime, float now, float delta)
{
    if (!(age > lifetime))
        return false;
    // The world time is a float sum of the frame deltas: each frame's sum
    // rounds by up to half a unit in the last place of the time, so an age
    // spanning n frames may stand up to n such halves off the frames' own
    // sum (a 3 s shot at 60 frames a second reads 3.00064 near 100 s). An
    // age within that of the lifetime is the lifetime itself.
    const float frames = delta > 0.0f ? age / delta + 2.0f : 2.0f;
    const float magnitude = std::fabs(now);
    const float halfUnit = 0.5f * (std::nextafter(magnitude, FLT_MAX) - magnitude);
    // At 60 frames a second near time 100, half a unit is about 0.0000038. An age of 3.00064 s
    // counts about 182 frames, so about 0.00069 is forgiven and the excess of 0.00064 over a 3 s
    // lifetime does not expire the shot.
    return age - lifetime > frames * halfUnit;
}

CShot::CShot()
    : mTransform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}
    , mTargetPosition{FLT_MAX, FLT_MAX, FLT_MAX}
    , mArena(&ArenaBlockPool::takeBlock, kArenaBlockSize)
{
}

CShot::~CShot()
{
    // The motion is plain memory of the arena: no destructor to run. The
    // triggers own block lists, so they are destroyed (never freed).
    mpMotion = nullptr;
    while (ShotTrigger* trigger = mpFirstTrigger) {
        // The head moves on first, because the link is stored in the trigger being destroyed.
        mpFirstTrigger = trigger->mpNext;
        trigger->~ShotTrigger();
    }
    mpLastTrigger = nullptr;
    mTriggerCount = 0;
    mIdleUpdates = 0;
    mArena.reset(false);
}

void CShot::addTrigger(ShotTrigger* trigger)
{
    if (!trigger)
        return;
    trigger->mpNext = nullptr;
    if (mpLastTrigger)
        mpLastTrigger->mpNext = trigger;
    else
        mpFirstTrigger = trigger;
    mpLastTrigger = trigger;
    ++mTriggerCount;
    // A trigger may enter the idle count only once, here or through noteIdleUpdate(). With two
    // triggers, one counted twice would make 2 of 2 idle, and update() would stop calling onUpdate
    // on the other.
    if (trigger->mbIdleUpdate)
        ++mIdleUpdates;
}

CPhysicsSimShot* CShot::ensurePhysics()
{
    if (auto* body = findChild<CPhysicsSimShot>(this))
        return body;
    auto* body = static_cast<CPhysicsSimShot*>(createComponent(this, CPhysicsSimShot::sTypeIndex));
    if (body)
        body->init(getPosition(), getEffectiveRadius());
    return body;
}

void CShot::removePhysics()
{
    if (auto* body = findChild<CPhysicsSimShot>(this))
        detachAndFree(body);
}

void CShot::bindDefinition(uint32_t definitionId)
{
    // Id 0 leaves an earlier binding as it is, while an id the pool lacks clears both the record
    // and its type.
    if (definitionId == 0)
        return;
    const DefinitionPools* pools = getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    mpDefinition = pools ? pools->find(kDefinitionPool, definitionId, &type) : nullptr;
    mpDefinitionCompanion = mpDefinition ? type : nullptr;
}

// Common tail of the launches. The caller must have set mDirection, the motion kind and the
// target, since the frame is made from the direction and buildShot, called last, receives the shot
// as it stands.
void CShot::launch(uint32_t definitionId, CActor* owner, CActor* launcher, const Vector3& start, const void* payload,
                   void* presentation)
{
    mSpawnTime = getWorldTime();
    mbLaunched = 1;
    mOwner.set(owner);
    mLauncher.set(launcher);
    mTeam = owner ? owner->mTeam : 255;
    // Without a launcher the origin is left alone, at (0, 0) on a new shot, and
    // getDistanceFromOrigin() measures from there.
    if (launcher) {
        const Vector3 origin = launcher->getPosition();
        mLaunchOrigin[0] = origin.x;
        mLaunchOrigin[1] = origin.z;
    }
    if (payload)
        std::memcpy(mPayload, payload, sizeof(mPayload));
    setSlotTag(this, definitionId);
    makeLaunchFrame(mTransform, start, mDirection);
    if (!presentation && isClient()) {
        if (void* memory = mArena.allocate(sizeof(ShotVisuals), alignof(ShotVisuals)))
            mpPresentation = new (memory) ShotVisuals();
        presentation = mpPresentation;
    }
    buildShot(definitionId, this, presentation);
}

void CShot::launchToLocation(uint32_t definitionId, CActor* owner, CActor* launcher, const Vector3& start,
                             const Vector3& aimPoint, const void* payload, void* presentation)
{
    mMotionKind = kToLocation;
    mDirection = normaliseOr({aimPoint.x - start.x, 0.0f, aimPoint.z - start.z}, Vector3::kUnitX);
    mTargetPosition = aimPoint;
    launch(definitionId, owner, launcher, start, payload, presentation);
}

void CShot::launchInDirection(uint32_t definitionId, CActor* owner, CActor* launcher, const Vector3& start,
                              const Vector3& direction, const void* payload, void* presentation)
{
    mMotionKind = kInDirection;
    mDirection = normaliseOr(direction, Vector3::kUnitX);
    mTargetPosition = Ops::addScaled(start, mDirection, 10000.0f);
    launch(definitionId, owner, launcher, start, payload, presentation);
}

void CShot::launchAtActor(uint32_t definitionId, CActor* owner, CActor* launcher, const Vector3& start,
                          CActor* target, const void* payload, void* presentation)
{
    mMotionKind = kAtActor;
    mTarget.set(target);
    mTrackMode = 1;
    // Must follow the track mode, which decides between locator and actor position, and precede
    // the direction, which is taken from the resulting point and keeps its slope.
    updateTargetPosition();
    mDirection = normaliseOr(Ops::sub(mTargetPosition, start), Vector3::kUnitX);
    launch(definitionId, owner, launcher, start, payload, presentation);
}

// The all flag is true for onStart and onStop; onStop needs it because detonate() has already set
// the finish time, which would silence the walk. The next link is read after the hook returns, so
// a hook must not destroy the trigger it runs on.
template <class Hook>
void CShot::raise(bool all, Hook hook)
{
    // A detonation ends the walk before the next trigger, and a walk that
    // begins after one calls no trigger at all: a finished shot delivers
    // nothing twice.
    for (ShotTrigger* trigger = mpFirstTrigger; trigger; trigger = trigger->mpNext) {
        if (!all && mFinishTime > 0.0)
            break;
        hook(trigger);
    }
}

void CShot::update(Component* component)
{
    auto* shot = static_cast<CShot*>(component);
    const float now = getWorldTime();
    // Launched at world time 0 too: a client given a burst of frames before
    // its clock first runs launches shots then, and they age all the same.
    // A shot that was never launched does not age.
    const float age = shot->mbLaunched ? now - shot->mSpawnTime : 0.0f;
    if (hasOutlived(age, shot->mLifetime, now, getFrameDelta())) {
        // Triggers hear of the expiry only when no detonation came before; the shot is destroyed
        // either way.
        shot->raise(false, [shot](ShotTrigger* trigger) { trigger->onExpire(shot); });
        shot->destroy(0);
        return;
    }
    shot->mRadius += getFrameDelta() * shot->mRadiusGrowth;
    if (shot->mMaxRadius != 0.0f)
        shot->mRadius = std::min(shot->mRadius, shot->mMaxRadius);
    // The order matters: the target point is refreshed before the motion can read it, and the body
    // is synced after the step so that it takes the new position, not the previous one.
    shot->updateTargetPosition();
    shot->stepMotion();
    if (auto* body = findChild<CPhysicsSimShot>(shot))
        body->sync(*shot);
    if (shot->mIdleUpdates < shot->mTriggerCount)
        shot->raise(false, [shot](ShotTrigger* trigger) { trigger->onUpdate(shot); });
}

void CShot::lateUpdate(Component* component)
{
    auto* shot = static_cast<CShot*>(component);
    const float now = getWorldTime();
    if (!shot->mbStarted) {
        shot->raise(true, [shot](ShotTrigger* trigger) { trigger->onStart(shot); });
        shot->mbStarted = 1;
    }
    if (shot->mbMotionResult1 && shot->mFinishTime <= 0.0) {
        shot->raise(false, [shot](ShotTrigger* trigger) { trigger->onMotionStopped(shot); });
        shot->mbMotionResult1 = 0;
    }
    if (shot->mbMotionResult2 && shot->mFinishTime <= 0.0) {
        shot->raise(false, [shot](ShotTrigger* trigger) { trigger->onMotionFinished(shot); });
        shot->mbMotionResult2 = 0;
    }
    if (!shot->mbFinishNotified && shot->mFinishTime > 0.0) {
        const bool settled = shot->mSettleTime > 0.0f && now > shot->mSettleTime;
        bool due;
        // A detonation that is not final is due by the next frame, settled or not. A final one
        // waits until the clock has passed the settle time; if the motion never settles,
        // kSettleWait limits the wait, so a shot finished at 10.0 s is due from about 10.2 s.
        if (!shot->mbDetonated)
            due = shot->mFinishTime < now || settled;
        else
            due = settled || (shot->mSettleTime == 0.0f && shot->mpMotion && shot->mFinishTime + kSettleWait <= now);
        if (due) {
            shot->mbFinishNotified = 1;
            sendToChildren(shot, kMsgShotFinished);
        }
    }
    // The finish message goes out before the destroy, while the children are still there. A
    // detonation that is not final leaves the shot alive; if a final one follows after the
    // message, the shot is destroyed here without a second message.
    if (shot->mbDetonated && shot->mbFinishNotified)
        shot->destroy(0);
}

void CShot::onMessage(Component* component, uint32_t hash, ...)
{
    if (hash != kMsgReplaceTarget)
        return;
    auto* shot = static_cast<CShot*>(component);
    va_list arguments;
    va_start(arguments, hash);
    auto* previous = va_arg(arguments, CActor*);
    auto* replacement = va_arg(arguments, CActor*);
    va_end(arguments);
    if (shot->mTarget.resolve() != static_cast<Component*>(previous))
        return;
    shot->mTarget.set(replacement);
    shot->updateTargetPosition();
}

void CShot::settleAtEnd(float now)
{
    // The dot product is the signed distance past the end point along the direction. Flying along
    // +x to an end at x = 10, a shot at 10.3 gives 0.3 and is pulled back to 10; one at 9.5 gives
    // -0.5 and flies on.
    if (Ops::dot(mDirection, Ops::sub(getPosition(), mEndPosition)) >= 0.0f) {
        setPosition(mEndPosition);
        mSettleTime = now;
    }
}

void CShot::stepMotion()
{
    if (!mpMotion || mSettleTime > 0.0f)
        return;
    const float now = getWorldTime();
    if (mSpawnTime == now)
        return;
    const int32_t result = mpMotion->update(this, getFrameDelta());
    if (result == kShotFlightOver) {
        mbMotionResult1 = 1;
        mSettleTime = now;
    } else if (result == kShotFlightCompleted) {
        mbMotionResult2 = 1;
        mSettleTime = now;
    }
    // A detonation does not stop the motion by itself: steps go on until the motion ends or one
    // reaches the end point.
    if (mFinishTime > 0.0)
        settleAtEnd(now);
}

void CShot::detonate(uint32_t flags, const Vector3& position, bool final)
{
    if (mbDetonated)
        return;
    const float now = getWorldTime();
    mEndPosition = position;
    mFinishTime = now;
    // Tried at once, since the shot may already stand at or beyond the position. The snap comes
    // before the record is filled, so the children receive the corrected transform.
    if (now > 0.0f)
        settleAtEnd(now);
    if (final) {
        // Set before the hooks run, so that a detonate() call from inside onStop returns at once.
        mbDetonated = 1;
        raise(true, [this](ShotTrigger* trigger) { trigger->onStop(this, mEndPosition); });
    }
    DetonationRecord record;
    std::memcpy(record.mTransform, mTransform.m, sizeof(record.mTransform));
    record.mEndPosition = mEndPosition;
    const uint32_t message = (flags & 1) ? kMsgShotDetonatedFlagged : kMsgShotDetonated;
    sendToChildren(this, message, static_cast<const DetonationRecord*>(&record), final ? 1 : 0);
}

uint64_t CShot::contactPayload(const CollisionContactPoint* contact)
{
    if (!contact)
        return 0;
    uint32_t x = 0;
    uint32_t z = 0;
    std::memcpy(&x, &contact->mPoint.x, 4);
    // The contact point has two components, the second being the ground z. Contact (1, 2) packs to
    // 0x400000003F800000; contact (0, 0) packs to 0, the same as no contact.
    std::memcpy(&z, &contact->mPoint.y, 4);
    return uint64_t(x) | (uint64_t(z) << 32);
}

bool CShot::hasHitActor(uint64_t worldId) const
{
    if (!mpHitActors)
        return false;
    const uint64_t id = worldId & 0xffffffffffffull;
    const uint32_t count = mpHitActors->getCount();
    for (uint32_t i = 0; i < count; ++i) {
        CActor* member = mpHitActors->get(i);
        if (member && (getWorldId(member) & 0xffffffffffffull) == id)
            return true;
    }
    return false;
}

void CShot::onActorContact(CActor* actor, const CollisionContactPoint* contact)
{
    if (mFinishTime > 0.0 || !actor)
        return;
    const uint64_t payload = contactPayload(contact);
    if (!hasHitActor(getWorldId(actor))) {
        raise(false, [&](ShotTrigger* trigger) { trigger->onFirstHit(this, actor, payload); });
        if (!mpHitActors)
            mpHitActors = static_cast<CActorSet*>(createComponent(this, CActorSet::sTypeIndex));
        // Checked again because an onFirstHit hook can change the set. The actor is added even
        // when a hook detonated the shot; if no set could be made, it is not remembered and its
        // next contact counts as a first hit again.
        if (mpHitActors && !hasHitActor(getWorldId(actor)))
            mpHitActors->add(actor);
    }
    raise(false, [&](ShotTrigger* trigger) { trigger->onHit(this, actor, payload); });
}

void CShot::onObstacleContact(const CollisionContactPoint* contact)
{
    const uint64_t payload = contactPayload(contact);
    raise(false, [&](ShotTrigger* trigger) { trigger->onWorldContact(this, payload); });
}

void CShot::onEnterShotVolume(CTriggerVolume* volume)
{
    CActor* actor = volume ? findActor(volume) : nullptr;
    raise(false, [&](ShotTrigger* trigger) { trigger->onVolumeEnter(this, actor); });
}

void CShot::onLeaveShotVolume(CTriggerVolume* volume)
{
    CActor* actor = volume ? findActor(volume) : nullptr;
    raise(false, [&](ShotTrigger* trigger) { trigger->onVolumeExit(this, actor); });
}

float CShot::getEffectiveRadius() const { return std::max(mRadius * mRadiusScale, 0.0f); }

float CShot::getDistanceFromOrigin() const
{
    const Vector3 position = getPosition();
    const float dx = position.x - mLaunchOrigin[0];
    const float dz = position.z - mLaunchOrigin[1];
    return std::sqrt(dx * dx + dz * dz);
}

int32_t CShot::getHitCount() const { return mpHitActors ? int32_t(mpHitActors->getCount()) : 0; }

void CShot::setPosition(const Vector3& position)
{
    mTransform.m[12] = position.x;
    mTransform.m[13] = position.y;
    mTransform.m[14] = position.z;
}

void CShot::setHeading(const Vector3& direction)
{
    const Vector3 forward = normaliseOr(direction, Vector3::kUnitX);
    Vector3 up = Vector3::kUnitY;
    // A nearly vertical forward has almost no cross product with the y axis, so z stands in as up.
    // For (0, 1, 0) this ends in right (-1, 0, 0) and up (0, 0, 1).
    if (Ops::length(Ops::cross(forward, up)) < 1e-4f)
        up = Vector3::kUnitZ;
    const Vector3 right = normaliseOr(Ops::cross(up, forward), Vector3::kUnitX);
    up = Ops::cross(forward, right);
    const Vector3 rows[3] = {right, up, forward};
    for (int row = 0; row < 3; ++row) {
        mTransform.m[row * 4 + 0] = rows[row].x;
        mTransform.m[row * 4 + 1] = rows[row].y;
        mTransform.m[row * 4 + 2] = rows[row].z;
        mTransform.m[row * 4 + 3] = 0.0f;
    }
    mDirection = forward;
}

Vector2 CShot::getGroundDirection() const
{
    const float lengthSq = mDirection.x * mDirection.x + mDirection.z * mDirection.z;
    if (lengthSq < 1e-4f)
        return Vector2::kUnitX;
    const float length = std::sqrt(lengthSq);
    return {mDirection.x / length, mDirection.z / length};
}

void CShot::setGroundHeading(float x, float z) { setHeading(normaliseOr({x, 0.0f, z}, Vector3::kUnitX)); }

void CShot::setTargetPosition(const Vector3& point)
{
    // The handle has to go: left in place, a live target would overwrite the point at the next
    // update.
    mTarget.reset();
    mTargetPosition = point;
}

void CShot::setTarget(CActor* target, int32_t trackMode)
{
    mTarget.set(target);
    mTrackMode = trackMode;
    updateTargetPosition();
}

CActor* CShot::getTarget() { return componentAs<CActor>(mTarget.resolve()); }

void CShot::updateTargetPosition()
{
    CActor* target = getTarget();
    if (!target) {
        mTarget.reset();
        return;
    }
    if (mTrackMode == 1) {
        if (const CLocatorSet* locators = findChild<CLocatorSet>(target)) {
            Vector3 centre;
            if (locators->getPosition(kCenterBodyLocator, centre, false)) {
                mTargetPosition = centre;
                return;
            }
        }
    }
    mTargetPosition = target->getPosition();
}

CActor* CShot::getOwner() { return componentAs<CActor>(mOwner.resolve()); }

CActor* CShot::getLauncher() { return componentAs<CActor>(mLauncher.resolve()); }

uint32_t CShot::getSeed() const
{
    uint32_t seed = static_cast<uint32_t>(getWorldId(this) & 0x7fffffffu);
    Kiv::Base::scrambleSeed(seed);
    return seed;
}

void CShot::clearHitActors()
{
    if (!mpHitActors)
        return;
    // The pointer is nulled along with the destroy, because hasHitActor() reads through it and
    // onActorContact() makes a new set only when it is null.
    mpHitActors->destroy(0);
    mpHitActors = nullptr;
}

} // namespace Kiv::Gameplay
