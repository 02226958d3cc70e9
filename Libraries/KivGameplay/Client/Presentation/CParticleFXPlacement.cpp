// Placing a particle effect: the attachments, the fixed heading, the orbit
// and the beam target. Every placement ends in setTransform, which takes the
// scale out or puts the effect's own scale in and writes the instance's and
// the component's transforms.
#include "KivBase/Math/VectorOps.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivParticles/EffectInstance.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;
// Matrices here hold one axis per row with the translation in elements 12 to 14, and products read
// left to right: multiply(out, a, b) applies a first, then b.
constexpr Matrix4 kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// Both sources are shared by all effects. While one is null, its lookups fail and the placements
// fall back: a view moves nothing, a bone placement goes on without a locator.
CParticleFX::LookAtSource gLookAtSource = nullptr;
CParticleFX::LocatorSource gLocatorSource = nullptr;

struct Quaternion {
    float x, y, z, w;
};

// a then b: the rotation b applied after a.
Quaternion combine(const Quaternion& b, const Quaternion& a)
{
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

// Rows are the images of the X, Y and Z axes.
Matrix4 rotationOf(const Quaternion& q)
{
    // The formula holds only for a unit quaternion; any other length would bring scale or shear
    // into the rows.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return Matrix4{{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0, 2 * (xy - wz), 1 - 2 * (xx + zz),
                    2 * (yz + wx), 0, 2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0, 0, 0, 0, 1}};
}

// The shortest rotation from up (0, 1, 0) to the axis.
Quaternion fromUpTo(const Vector3& axis)
{
    const float d = axis.y; // dot(up, axis)
    if (d >= 1.0f)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    if (d <= -0.9999f)
        return {1.0f, 0.0f, 0.0f, 0.0f}; // half a turn about X, which is perpendicular to up
    // With the cross product as the vector part and 1 + d as w, normalising gives half the angle
    // between the two directions. Axis (1, 0, 0) gives d = 0 and (0, 0, -1, 1) before normalising:
    // a quarter turn about Z that takes up onto X. Close to straight down both parts shrink to
    // zero, which is why that case returns earlier. A zero axis yields no rotation.
    const Vector3 c{axis.z, 0.0f, -axis.x}; // cross(up, axis)
    Quaternion q{c.x, c.y, c.z, 1.0f + d};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Vector3 normalisedOr(const Vector3& v, const Vector3& fallback)
{
    // Vectors too short to divide by give the fallback, so callers get a usable direction instead
    // of infinities or NaN.
    const float length = Kiv::Math::VectorOps::length(v);
    return length > 1.1920929e-7f ? Vector3{v.x / length, v.y / length, v.z / length} : fallback;
}

Matrix4 translation(const Vector3& at)
{
    Matrix4 m = kIdentity;
    m.m[12] = at.x;
    m.m[13] = at.y;
    m.m[14] = at.z;
    return m;
}

// The locator's local transform: rows scaled per axis, turned about X, then
// Y, then Z by its angles, its local offset as translation.
Matrix4 localTransformOf(const ActorLocator& locator)
{
    const auto about = [](int axis, float degrees) {
        const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
        Matrix4 r = kIdentity;
        // The two axes that turn, in cyclic order, so one body serves all three. For axis 0 they
        // are Y and Z, and 90 degrees takes the Y row to (0, 0, 1).
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        r.m[i * 4 + i] = c;
        r.m[i * 4 + j] = s;
        r.m[j * 4 + i] = -s;
        r.m[j * 4 + j] = c;
        return r;
    };
    Matrix4 m = kIdentity;
    m.m[0] = locator.mScale.x;
    m.m[5] = locator.mScale.y;
    m.m[10] = locator.mScale.z;
    Matrix4::multiply(m, m, about(0, locator.mAngles.x));
    Matrix4::multiply(m, m, about(1, locator.mAngles.y));
    Matrix4::multiply(m, m, about(2, locator.mAngles.z));
    // Written after the turns, so the offset itself is neither scaled nor rotated.
    m.m[12] = locator.mLocalOffset.x;
    m.m[13] = locator.mLocalOffset.y;
    m.m[14] = locator.mLocalOffset.z;
    return m;
}

const ActorLocator* locatorOf(const CActorRep* rep, uint32_t id)
{
    return rep && gLocatorSource ? gLocatorSource(rep, id) : nullptr;
}

// Resolved anew at each use, because the actor may have gone since the handle was set; callers
// test for null and then leave the effect where it was.
CActor* actorOf(WeakHandle& handle) { return componentAs<CActor>(handle.resolve()); }

} // namespace

void CParticleFX::setLookAtSource(LookAtSource source) { gLookAtSource = source; }

bool CParticleFX::lookAtOf(Component* camera, Vector3& out)
{
    return camera && gLookAtSource && gLookAtSource(camera, out);
}

void CParticleFX::setLocatorSource(LocatorSource source) { gLocatorSource = source; }

void CParticleFX::setTransform(const Matrix4& matrix)
{
    // Works on a copy, since callers pass an actor's own matrix, which must not change.
    Matrix4 m = matrix;
    if (mParameterSlots & kRemoveScaleBit)
        Matrix4::removeScale(m, m);
    // Only the 3x3 part is scaled, so the effect grows in place: with mScale 2 a row (1, 0, 0)
    // becomes (2, 0, 0) while a position of (5, 0, 0) stays.
    if (mScale != 1.0f)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                m.m[row * 4 + column] *= mScale;
    if (mpInstance)
        std::memcpy(mpInstance->mTransform, m.m, sizeof m.m);
    // Kept even without an instance: getTransform answers it, and the heading and the orbit build
    // on it.
    mTransform = m;
}

void CParticleFX::attachToActor(CActor* actor, bool follow)
{
    if (!actor)
        return;
    setTransform(actor->mTransform);
    // Without follow this is a one-time placement: the attach mode is left as it was, so an
    // earlier attachment still acts in the next updatePlacement.
    if (follow) {
        mAttachMode = kAttachActor;
        mAttachTarget.set(actor);
    }
}

void CParticleFX::attachToLocator(CActor* actor, uint32_t locatorId, bool follow)
{
    if (!actor)
        return;
    placeAtLocator(actor, locatorId);
    if (follow) {
        mAttachMode = kAttachLocator;
        mAttachTarget.set(actor);
        mAttachLocator = locatorId;
    }
}

void CParticleFX::attachToBone(CActor* actor, const char* name, bool follow)
{
    if (!actor || !name)
        return;
    const uint32_t hash = Kiv::Rasterizer::AnimSkeleton::hashBoneName(name);
    // Reset first, so an offset from an earlier bone does not linger when this name has no
    // locator. It must be final before placeAtBone, which multiplies by it on each call. The same
    // hash serves as locator id and as bone hash.
    mBoneOffset = kIdentity;
    if (const ActorLocator* locator = locatorOf(CActorRep::of(actor), hash))
        mBoneOffset = localTransformOf(*locator);
    placeAtBone(actor, hash);
    if (follow) {
        mAttachMode = kAttachBone;
        mAttachTarget.set(actor);
        mAttachBone = hash;
    }
}

void CParticleFX::attachToView(EffectView* view, bool follow)
{
    placeAtView(view);
    if (follow) {
        mAttachMode = kAttachView;
        // Held as a plain pointer and read every frame, so the view must outlive the attachment. A
        // null view is accepted and places nothing.
        mpAttachView = view;
    }
}

void CParticleFX::attachToPoint(const Vector3& point)
{
    mAttachMode = kAttachPoint;
    mAttachPoint = point;
    placeAtPoint(point);
}

void CParticleFX::setYaw(float radians)
{
    placeWithYaw(radians);
    // The bit makes updatePlacement apply the heading again each frame, after the attachment has
    // overwritten the rotation.
    mParameterSlots |= kHeadingBit;
    mHeading = radians;
}

void CParticleFX::setOrbit(const Vector3& axis, float radius, float speed, float angle)
{
    // Takes effect at the next updatePlacement. Angle is in radians, speed in radians per unit of
    // delta; radius and speed both 0 switch the orbit off.
    mOrbitAxis = axis;
    mOrbitRadius = radius;
    mOrbitSpeed = speed;
    mOrbitAngle = angle;
}

void CParticleFX::setBeamTarget(CActor* actor)
{
    mBeamMode = kBeamTarget;
    mBeamTarget.set(actor);
    // All ones means no bone and locator 0 means no locator, which leaves the actor's position as
    // the far end.
    mBeamTargetBone = 0xffffffffu;
    mBeamTargetLocator = 0;
    updateBeamTarget();
}

void CParticleFX::setBeamTargetBone(CActor* actor, uint32_t boneHash)
{
    mBeamMode = kBeamTarget;
    mBeamTarget.set(actor);
    mBeamTargetBone = boneHash;
    mBeamTargetLocator = 0;
    updateBeamTarget();
}

void CParticleFX::setBeamTargetLocator(CActor* actor, uint32_t locatorId)
{
    mBeamMode = kBeamTarget;
    mBeamTarget.set(actor);
    // Must be cleared, because updateBeamTarget tests the bone first and would otherwise ignore
    // the locator.
    mBeamTargetBone = 0xffffffffu;
    mBeamTargetLocator = locatorId;
    updateBeamTarget();
}

void CParticleFX::setBeamTargetPoint(const Vector3& point)
{
    mBeamMode = kBeamPoint;
    // The point goes straight to the instance and is kept in no field, and updatePlacement does
    // not send it again, so the instance has to exist by now.
    if (mpInstance) {
        const float values[3] = {point.x, point.y, point.z};
        mpInstance->setParameterValue(beamSlot(), values, 3);
    }
}

void CParticleFX::placeAtLocator(CActor* actor, uint32_t locatorId)
{
    Matrix4 m;
    const CLocatorSet* locators = findChild<CLocatorSet>(actor);
    // A missing locator set or an unknown id falls back to the actor's own transform.
    if (!locators || !locators->getTransform(locatorId, m, false))
        m = actor->mTransform;
    setTransform(m);
}

void CParticleFX::placeAtBone(CActor* actor, uint32_t hash)
{
    Matrix4 bone = kIdentity;
    const CActorRep* rep = CActorRep::of(actor);
    const CAnimSet* animSet = rep ? findChild<CAnimSet>(rep) : nullptr;
    const CAnimGraph* graph = rep ? findChild<CAnimGraph>(rep) : nullptr;
    const ActorLocator* locator = locatorOf(rep, hash);
    // From here on the hash names the bone the locator rides on. The lookup above needed the
    // original value, so the order matters.
    if (locator)
        hash = locator->mBoneHash;
    // The graph is asked only when there is no animation set; a set that lacks the bone leads to
    // the actor's transform, not to the graph.
    const bool found = (animSet && animSet->getBoneTransform(bone.m, hash, true)) ||
                       (!animSet && graph && graph->getBoneTransform(bone.m, hash, true));
    if (!found)
        bone = actor->mTransform;
    if (locator) {
        const Vector3& offset = locator->mWorldOffset;
        if (!locator->mbFacingRelative) {
            bone.m[12] += offset.x;
            bone.m[13] += offset.y;
            bone.m[14] += offset.z;
        } else if (Kiv::Math::VectorOps::length(offset) > 0.02f) {
            const Vector3 facing =
                normalisedOr({actor->mTransform.m[8], actor->mTransform.m[9], actor->mTransform.m[10]}, {1, 0, 0});
            // The angle is measured in the ground plane, with world X and Z as its two axes;
            // height plays no part.
            const float ux = facing.x, uy = facing.z;
            const float length = Kiv::Math::VectorOps::length(offset);
            const float vx = offset.x / length, vy = offset.z / length;
            const float lengths = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
            float theta = 0.0f;
            // A purely vertical offset has no direction in the plane; theta then stays 0 and the
            // division by zero is avoided.
            if (lengths > 0.0f) {
                // Rounding can push the cosine slightly past 1, where acos would give NaN, hence
                // the clamp. As acos covers only 0 to pi, the sign of the 2D cross product below
                // picks the side.
                theta = std::acos(std::clamp((ux * vx + uy * vy) / lengths, -1.0f, 1.0f));
                if (ux * vy - uy * vx < 0.0f)
                    theta = -theta;
                theta = std::fmod(theta, 2.0f * kPi);
                if (theta < 0.0f)
                    theta += 2.0f * kPi;
            }
            const float c = std::cos(theta), s = std::sin(theta);
            // The turn brings the horizontal part of the offset onto the facing direction and
            // keeps its length. Facing (0, 0, 1) with offset (1, 0, 0) gives theta = 270 degrees,
            // c = 0, s = -1, and so adds (0, 0, 1).
            bone.m[12] += offset.x * c + offset.z * s;
            bone.m[13] += offset.y;
            bone.m[14] += offset.z * c - offset.x * s;
        }
    }
    Matrix4 m;
    // The locator's local transform acts first, in the bone's space; the world offset is already
    // in the bone's translation and is not turned by the bone.
    Matrix4::multiply(m, mBoneOffset, bone);
    setTransform(m);
}

void CParticleFX::placeAtView(EffectView* view)
{
    if (!view)
        return;
    // Effects sharing a view are placed in parallel: resolve a copy, so the
    // shared handle is only read.
    WeakHandle handle = view->mCamera;
    Component* camera = handle.resolve();
    Vector3 at;
    // Without a look-at point the effect keeps its last placement instead of jumping to the
    // origin.
    if (!lookAtOf(camera, at))
        return;
    setTransform(translation(at));
}

void CParticleFX::placeAtPoint(const Vector3& point) { setTransform(translation(point)); }

void CParticleFX::placeWithYaw(float radians)
{
    const Vector3 up{0.0f, 1.0f, 0.0f};
    // The Z row ends up along this direction. For 0 radians forward is (1, 0, 0), row0 is (0, 0,
    // -1) and row2 is (1, 0, 0). Only the position is taken from the current transform; its
    // rotation and scale are replaced.
    const Vector3 forward = normalisedOr({std::cos(radians), 0.0f, std::sin(radians)}, {1.0f, 0.0f, 0.0f});
    const Vector3 row0 = normalisedOr(Kiv::Math::VectorOps::cross(up, forward), {1.0f, 0.0f, 0.0f});
    const Vector3 row2 = normalisedOr(Kiv::Math::VectorOps::cross(row0, up), {1.0f, 0.0f, 0.0f});
    const Matrix4 m{{row0.x, row0.y, row0.z, 0.0f, up.x, up.y, up.z, 0.0f, row2.x, row2.y, row2.z, 0.0f,
                     mTransform.m[12], mTransform.m[13], mTransform.m[14], 1.0f}};
    setTransform(m);
}

void CParticleFX::updatePlacement(float delta)
{
    // The order counts: the attachment writes the whole transform, the heading then replaces its
    // rotation but keeps its position, and the orbit moves the result. When the target is gone,
    // the attachment step is skipped and the last transform serves as the base.
    switch (mAttachMode) {
    case kAttachActor:
        if (CActor* actor = actorOf(mAttachTarget))
            setTransform(actor->mTransform);
        break;
    case kAttachLocator:
        if (CActor* actor = actorOf(mAttachTarget))
            placeAtLocator(actor, mAttachLocator);
        break;
    case kAttachBone:
        if (CActor* actor = actorOf(mAttachTarget))
            placeAtBone(actor, mAttachBone);
        break;
    case kAttachView:
        placeAtView(mpAttachView);
        break;
    case kAttachPoint:
        if (mAttachTarget.target() && mAttachTarget.resolve())
            placeAtPoint(mAttachPoint);
        break;
    default:
        break;
    }
    if (mParameterSlots & kHeadingBit)
        placeWithYaw(mHeading);
    if (mOrbitRadius != 0.0f || mOrbitSpeed != 0.0f) {
        mOrbitAngle += mOrbitSpeed * delta;
        const float half = mOrbitAngle * 0.5f;
        const Quaternion spin{0.0f, std::sin(half), 0.0f, std::cos(half)};
        // Spins about up first, then tilts up onto the orbit axis, so the circle lies
        // perpendicular to that axis.
        const Quaternion q = combine(fromUpTo(mOrbitAxis), spin);
        Matrix4 m;
        // Pushed out along X, then turned, then carried into the effect's current space. With axis
        // (0, 1, 0), radius 2 and an angle of 90 degrees, the offset (2, 0, 0) becomes (0, 0, -2).
        Matrix4::multiply(m, translation({mOrbitRadius, 0.0f, 0.0f}), rotationOf(q));
        Matrix4::multiply(m, m, mTransform);
        setTransform(m);
    }
    if (mBeamMode == kBeamTarget)
        updateBeamTarget();
}

void CParticleFX::updateBeamTarget()
{
    CActor* actor = actorOf(mBeamTarget); // a stale handle is cleared
    if (!actor)
        return;
    // Stands as the answer whenever the locator or bone lookup below fails, so the beam still ends
    // at the actor.
    Vector3 at = actor->getPosition();
    if (mBeamTargetBone == 0xffffffffu) {
        Matrix4 m;
        const CLocatorSet* locators = mBeamTargetLocator ? findChild<CLocatorSet>(actor) : nullptr;
        if (locators && locators->getTransform(mBeamTargetLocator, m, false))
            at = {m.m[12], m.m[13], m.m[14]};
    } else {
        // The animation set sits under the representation; one right under
        // the actor is taken too.
        const CActorRep* rep = CActorRep::of(actor);
        const CAnimSet* animSet = rep ? findChild<CAnimSet>(rep) : nullptr;
        if (!animSet)
            animSet = findChild<CAnimSet>(actor);
        Matrix4 bone;
        if (animSet && animSet->getBoneTransform(bone.m, mBeamTargetBone, true))
            at = {bone.m[12], bone.m[13], bone.m[14]};
    }
    // Sent on each call, as the target may have moved since the last frame.
    if (mpInstance) {
        const float values[3] = {at.x, at.y, at.z};
        mpInstance->setParameterValue(beamSlot(), values, 3);
    }
}

} // namespace Kiv::Gameplay
