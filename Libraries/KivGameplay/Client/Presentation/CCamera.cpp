/*
 * Turns follow targets, zoom and angle choices, overrides and shakes into one view with its
 * matrices and frustum. Setters write goals into mEnd, the update handler moves mCurrent from
 * mStart towards them or lets an override's keyframes write it, and mView is a copy of mCurrent
 * that the pan may shift before the matrices are built. mSaved and the saved follow fields hold
 * what the camera goes back to when an active override is released. A change to an input of the
 * matrices must set kMatricesDirty, because the getters rebuild only then.
 */
#include "KivGameplay/Client/Presentation/CCamera.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Projection.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kiv::Gameplay {

uint32_t CCamera::sTypeIndex = kNoTypeIndex;

namespace {

constexpr float kDegreesToRadians = 0.017453294f;
constexpr float kShortest = 0.001f;
// Room for every override a camera can hold (the pool's default capacity
// and then some).
constexpr uint32_t kMaxOverrides = 64;

const Kiv::Math::Matrix4 kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// Vectors are rows here, so row 3 of a camera-to-world matrix is the eye and row 2 the axis
// pointing backwards out of the view.
Kiv::Math::Vector3 row(const Kiv::Math::Matrix4& m, int r) { return {m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]}; }

float blend(float a, float b, float w) { return a + (b - a) * w; }

// Kinds 1 to 4 index the time tables as kind - 1; any other value has no entry there and must cut.
bool isCutKind(uint8_t kind) { return kind < 1 || kind > 4; }

// The weight of a transition: 1 for a duration below a millisecond.
float weightOf(Easing::Function easing, float elapsed, float duration)
{
    // An easing such as circularEaseOut divides by the duration, so a zero duration is caught
    // before the call.
    return std::fabs(duration) < kShortest ? 1.0f : easing(elapsed, 0.0f, 1.0f, duration);
}

// Where effects attached to the view stand: the camera's look-at point.
bool lookAtOf(Component* component, Kiv::Math::Vector3& out)
{
    const CCamera* camera = componentAs<CCamera>(component);
    if (!camera)
        return false;
    out = camera->getLookAtPoint();
    return true;
}

} // namespace

CCamera::CCamera() : mViewMatrix(kIdentity), mCameraToWorld(kIdentity), mProjection(kIdentity)
{
    mFrustum.init();
    Kiv::Base::gGameEventBus.subscribe(this, ActionTeleport::kEventOnActorTeleport, &CCamera::onActorTeleport, 0,
                                       "CCamera", "gameEvent_onActorTeleport");
}

CCamera::~CCamera()
{
    // The subscription was made with this pointer, so it has to end before the camera's memory
    // goes.
    Kiv::Base::gGameEventBus.unsubscribe(this, ActionTeleport::kEventOnActorTeleport);
    // The effects stop culling against a camera that is gone.
    CParticleFX::setUpdateCameraData(nullptr);
}

uint32_t CCamera::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CCamera>(registry, "CCamera", kDefaultCapacity);
    registry.setHandler(4, &CCamera::update, false);
    CParticleFX::setLookAtSource(&lookAtOf);
    return index;
}

CCamera* CCamera::first()
{
    Component* found[1] = {};
    if (enumerateComponents(found, 1, sTypeIndex, false) == 0)
        return nullptr;
    return static_cast<CCamera*>(found[0]);
}

// The slot only decides whether there is a camera to give: each slot with an actor gets the same
// first camera.
CCamera* CCamera::ofLocalPlayer(uint32_t slot) { return ActorHelpers::getLocalPlayerActor(slot) ? first() : nullptr; }

float CCamera::circularEaseOut(float t, float start, float change, float duration)
{
    const float f = t / duration - 1.0f;
    return start + change * std::sqrt(std::max(0.0f, 1.0f - f * f));
}

// Takes a list of point pointers ended by a null and flattens it to x and z. Normal i belongs to
// the edge from point i to the next one, so both lists keep the same length and order. A null or
// empty list leaves the old bounds as they are.
void CCamera::buildBounds(CameraBoundsPolygon& bounds, const Kiv::Math::Vector3* const* points)
{
    if (!points || !points[0])
        return;
    uint32_t count = 0;
    while (points[count])
        ++count;
    for (Kiv::Base::Array<Kiv::Math::Vector2>* list : {&bounds.mPoints, &bounds.mNormals}) {
        if (list->capacity() < count) {
            // The old elements are not needed any more, so they are dropped before the larger
            // block is requested.
            list->release();
            if (!list->reserve(count)) {
                KIV_LOG(Kiv::Base::kLogError, "CCamera: no memory for %u camera bounds points", count);
                return;
            }
        }
        list->clear();
    }
    for (uint32_t i = 0; i < count; ++i) {
        const Kiv::Math::Vector3& a = *points[i];
        // The modulo closes the polygon: the last point's edge runs back to the first.
        const Kiv::Math::Vector3& b = *points[(i + 1) % count];
        // In double: the differences and squares of far-out float points
        // would overflow a float and give no direction.
        const double nx = double(a.z) - double(b.z);
        // The normal is the edge turned by a quarter: from (0, 0) to (4, 0) in x and z it is (0,
        // 1). It points into the polygon for corners in the order (0, 0), (4, 0), (4, 4).
        const double nz = double(b.x) - double(a.x);
        const double length = std::hypot(nx, nz);
        bounds.mPoints.add(Kiv::Math::Vector2{a.x, a.z});
        if (length > 0.0) {
            bounds.mNormals.add(Kiv::Math::Vector2{float(nx / length), float(nz / length)});
        } else {
            // A repeated point would divide by zero.
            KIV_LOG(Kiv::Base::kLogWarning, "CCamera: camera bounds point %u repeats the next; its edge normal is (0, 0)",
                    i);
            bounds.mNormals.add(Kiv::Math::Vector2{0.0f, 0.0f});
        }
    }
}

void CCamera::configure(const CameraSettings& settings)
{
    mNearPlane = settings.mNearPlane;
    mFarPlane = settings.mFarPlane;
    for (uint32_t i = 0; i < 3; ++i) {
        mZoomDistances[i] = settings.mDistances[i];
        mZoomAngles[i] = settings.mAngles[i];
    }
    CameraState state;
    state.mFocus = settings.mFocus;
    state.mOffset = settings.mOffset;
    state.mAngles = settings.mAngles[0];
    state.mDistance = settings.mDistances[0];
    state.mFieldOfView = settings.mFieldOfView;
    // With all the states equal, no blend can start from values of an earlier set-up, and the
    // release of an override has a valid state to return to.
    mSaved = mStart = mEnd = mCurrent = mView = state;
    mZoomMode = 0;
    mbZoomPublish = 1;
    // Durations of 0: the next update's step snaps to the end and stops.
    mFocusElapsed = mFocusDuration = mAngleElapsed = mAngleDuration = 0.0f;
    mFlags |= kTransitionRunning | kMatricesDirty;
}

float CCamera::getZoomDistance(uint8_t mode) const { return mode < 3 ? mZoomDistances[mode] : kFarZoomDistance; }

void CCamera::setZoomMode(uint8_t mode, bool cut)
{
    // The mode indexes kAngleSlot further down, so a value out of range has to be turned away
    // before that.
    if (mode >= kZoomModeCount) {
        KIV_LOG(Kiv::Base::kLogWarning, "CCamera: zoom mode %u refused; keeping %u", unsigned(mode),
                unsigned(mZoomMode));
        return;
    }
    mZoomMode = mode;
    // The angle pairs are stored in the order of modes 0, 2 and 1.
    static constexpr uint8_t kAngleSlot[kZoomModeCount] = {0, 2, 1, 0};
    // mSaved is written along with the goal, so a zoom chosen while an override is active is also
    // what its release returns to. Mode 1, for example, takes distance 1 but angle pair 2, and
    // mode 3 takes the far distance with angle pair 0.
    mEnd.mDistance = mSaved.mDistance = getZoomDistance(mode);
    mEnd.mAngles = mSaved.mAngles = mZoomAngles[kAngleSlot[mode]];
    startAngleTransition(cut);
    mbZoomPublish = mode == 3 ? 0 : 1;
}

// The x angle is the pitch and the y angle the yaw, both in degrees, as rebuild reads them.
void CCamera::setAngles(const Kiv::Math::Vector2& angles, bool cut)
{
    mEnd.mAngles = mSaved.mAngles = angles;
    startAngleTransition(cut);
}

// Setting the saved handle too makes this actor the one that the release of an override restores.
void CCamera::followActor(CActor* actor, bool cut)
{
    mFollowedActor.set(actor);
    mSavedFollowedActor.set(actor);
    refollow(cut);
}

void CCamera::setFollowOffset(const Kiv::Math::Vector3& offset, bool cut)
{
    mFollowOffset = mSavedFollowOffset = offset;
    refollow(cut);
}

CActor* CCamera::getFollowedActor() { return componentAs<CActor>(mFollowedActor.resolve()); }

// Moves the focus goal to the actor's present position plus the follow offset. The update calls
// this every frame, so the blend starts anew from the current focus each time and closes a share
// of the remaining gap. With circularEaseOut, a duration of 0.5 s and a frame of 0.02 s, f is
// -0.96 and the share is sqrt(1 - 0.9216) = 0.28. Without the follow flag or an actor the goal
// stays where it was.
void CCamera::refollow(bool cut)
{
    if (!(mFlags & kFollowEnabled))
        return;
    CActor* actor = getFollowedActor();
    if (!actor)
        return;
    const Kiv::Math::Vector3 position = actor->getPosition();
    startFocusTransition({position.x + mFollowOffset.x, position.y + mFollowOffset.y, position.z + mFollowOffset.z},
                         cut);
}

void CCamera::startFocusTransition(const Kiv::Math::Vector3& end, bool cut)
{
    // Starting from the current focus, not from the old goal, avoids a jump when a running blend
    // is given a new end.
    mStart.mFocus = mCurrent.mFocus;
    mEnd.mFocus = end;
    mFocusElapsed = 0.0f;
    if (!cut && !isCutKind(mTransitionKind)) {
        mFocusDuration = kFocusTimes[mTransitionKind - 1];
        mFlags |= kTransitionRunning;
    } else {
        // rebuild reads mView, so writing it as well lets a getter show the cut before the next
        // update.
        mCurrent.mFocus = mView.mFocus = end;
        // kTransitionRunning is left alone here because the angle blend may still be running; a
        // zero duration keeps the focus at its end meanwhile.
        mFocusDuration = 0.0f;
    }
    mFlags |= kMatricesDirty;
}

// Angles, distance and field of view share this one clock, apart from the focus. A new goal for
// one of them therefore restarts the blend of all three from their current values.
void CCamera::startAngleTransition(bool cut)
{
    mStart.mAngles = mCurrent.mAngles;
    mStart.mDistance = mCurrent.mDistance;
    mStart.mFieldOfView = mCurrent.mFieldOfView;
    mAngleElapsed = 0.0f;
    if (!cut && !isCutKind(mTransitionKind)) {
        mAngleDuration = kAngleTimes[mTransitionKind - 1];
        mFlags |= kTransitionRunning;
    } else {
        for (CameraState* state : {&mCurrent, &mView}) {
            state->mAngles = mEnd.mAngles;
            state->mDistance = mEnd.mDistance;
            state->mFieldOfView = mEnd.mFieldOfView;
        }
        mAngleDuration = 0.0f;
    }
    mFlags |= kMatricesDirty;
}

// Only starts the shake; the next update evaluates it and adds the recoil to it.
void CCamera::shake(float amplitude, float duration, float frequency)
{
    mRandomShake.start(amplitude, duration, frequency);
}

void CCamera::recoil(float amplitude, float duration, float directionX, float directionY)
{
    mRecoil.start(amplitude, duration, directionX, directionY);
}

// The override becomes a child of the camera, and that is how updateOverrides finds it: the next
// update weighs it against the others by priority.
CCameraOverride* CCamera::createOverride()
{
    return componentAs<CCameraOverride>(createComponent(this, CCameraOverride::sTypeIndex));
}

// Frees the override in every case, so the caller must not use the pointer afterwards. Only the
// active override changes the camera; another one is freed without a trace in the view.
void CCamera::releaseOverride(CCameraOverride* cameraOverride)
{
    if (!cameraOverride)
        return;
    if (mOverride.resolve() == cameraOverride) {
        mOverride.reset();
        // With mbKeepTransitionOnReturn set, the way back still uses the override's kind, and the
        // default kind comes in through mRestoreKind once no transition runs.
        mRestoreKind = mDefaultKind;
        if (!cameraOverride->mbKeepTransitionOnReturn)
            mTransitionKind = mDefaultKind;
        mFollowedActor = mSavedFollowedActor;
        mFollowOffset = mSavedFollowOffset;
        // A camera that follows an actor again heads back to that actor, not
        // to the saved focus of the level's settings: an override switched
        // to in the same update begins from the end focus, and one without
        // a position channel would hold the camera on that stale point.
        Kiv::Math::Vector3 focus = mSaved.mFocus;
        if (CActor* actor = (mFlags & kFollowEnabled) ? getFollowedActor() : nullptr) {
            const Kiv::Math::Vector3 at = actor->getPosition();
            focus = {at.x + mFollowOffset.x, at.y + mFollowOffset.y, at.z + mFollowOffset.z};
        }
        startFocusTransition(focus, false);
        // The field of view stays as the override left it.
        mEnd.mOffset = mSaved.mOffset;
        mEnd.mAngles = mSaved.mAngles;
        mEnd.mDistance = mSaved.mDistance;
        mEnd.mFieldOfView = mCurrent.mFieldOfView;
        startAngleTransition(false);
    }
    detachAndFree(cameraOverride);
}

// All three are set because the release of an override falls back to the default kind and the end
// of a transition to the restore kind; one left out would bring the old kind back.
void CCamera::setTransitionKinds(uint8_t kind) { mTransitionKind = mDefaultKind = mRestoreKind = kind; }

// The offset is a pair on the ground plane, so its y goes to the world's z. Reading mCurrent keeps
// pan and shake out of the point.
Kiv::Math::Vector3 CCamera::getLookAtPoint() const
{
    return {mCurrent.mFocus.x + mCurrent.mOffset.x, mCurrent.mFocus.y, mCurrent.mFocus.z + mCurrent.mOffset.y};
}

Kiv::Math::Vector3 CCamera::getEyePosition()
{
    rebuild();
    return row(mCameraToWorld, 3);
}

// Reacts only to the followed actor. The move counts as a cut when it is at least the given
// distance long; a distance of zero or less, or a missing end point, leaves it a blend.
void CCamera::onActorTeleport(void* self, CActor* actor, const Kiv::Math::Vector3* to, const Kiv::Math::Vector3* from,
                              double distance)
{
    auto* camera = static_cast<CCamera*>(self);
    if (!actor || actor != camera->getFollowedActor())
        return;
    bool cut = false;
    if (distance > 0.0 && to && from) {
        const double dx = double(to->x) - from->x, dy = double(to->y) - from->y, dz = double(to->z) - from->z;
        // Comparing squares saves the root: a move by (3, 0, 4) gives 25, so a distance of 5 cuts
        // and one of 6, with 36, does not.
        cut = dx * dx + dy * dy + dz * dz >= distance * distance;
    }
    // The kinds must be in place before refollow, which picks the blend's duration by
    // mTransitionKind.
    camera->mTransitionKind = camera->mDefaultKind = 1;
    camera->mRestoreKind = 2;
    camera->refollow(cut);
}

// Makes an override the active one. The camera's state goes to it first as a begin keyframe,
// before the goals are changed; the saved fields stay untouched so that the release can restore
// them.
void CCamera::switchTo(CCameraOverride* cameraOverride)
{
    CameraKeyframe& record = mOverrideBegin;
    record = CameraKeyframe{};
    // Evaluating position plus offset must give the end focus again: a focus at x = 12 with a
    // follow offset of 2 is stored as position 10 and offset 2.
    record.mPosition = {mEnd.mFocus.x - mFollowOffset.x, mEnd.mFocus.y - mFollowOffset.y,
                        mEnd.mFocus.z - mFollowOffset.z};
    record.mOffset = mFollowOffset;
    record.mAngles = mCurrent.mAngles;
    record.mDistance = mCurrent.mDistance;
    record.mFieldOfView = mCurrent.mFieldOfView;
    record.mFlags = CameraKeyframe::kAllChannels;
    cameraOverride->begin(record);
    mOverride.set(cameraOverride);
    mTransitionKind = mRestoreKind = cameraOverride->mTransitionKind;
    // An actor named by the override wins; its offset origin is looked at only when there is no
    // such actor.
    if (CActor* actor = componentAs<CActor>(cameraOverride->mFollowedActor.resolve()))
        mFollowedActor.set(actor);
    else if (const Kiv::Math::Vector3* origin = cameraOverride->getOffsetOrigin())
        mFollowOffset = *origin;
    if (const Kiv::Math::Vector3* position = cameraOverride->getFollowPosition()) {
        // The actor is let go because refollow runs later in the same update and would replace
        // this goal with the actor's position.
        mFollowedActor.reset();
        startFocusTransition(*position, false);
    }
    // A null pointer means that the override has no say on this value, and the goal stays as it
    // was.
    if (const Kiv::Math::Vector2* angles = cameraOverride->getAngles())
        mEnd.mAngles = *angles;
    if (const float* distance = cameraOverride->getDistance())
        mEnd.mDistance = *distance;
    startAngleTransition(false);
}

// Releases finished overrides, picks the one with the highest priority and applies its keyframes.
// Returns true only when keyframes wrote the current state, which makes the update skip the
// ordinary step for that frame.
bool CCamera::updateOverrides()
{
    CCameraOverride* previous = componentAs<CCameraOverride>(mOverride.resolve());
    Component* children[kMaxOverrides];
    const uint32_t count = findChildrenOfType(children, kMaxOverrides, CCameraOverride::sTypeIndex);
    CCameraOverride* best = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        auto* candidate = static_cast<CCameraOverride*>(children[i]);
        if (candidate->isPendingDestroy())
            continue;
        if (candidate->isFinished()) {
            // The children were collected before the loop, so freeing one here does not disturb
            // the walk. The previous pointer is cleared with it, or it would name a freed
            // override.
            releaseOverride(candidate);
            if (candidate == previous)
                previous = nullptr;
            continue;
        }
        // On equal priority the active override stays: with 5 running, another 5 does not take
        // over but a 6 does. Otherwise the first one found keeps the place, which stops two equals
        // from swapping.
        if (!best || candidate->mPriority > best->mPriority || (candidate == previous && candidate->mPriority == best->mPriority))
            best = candidate;
    }
    // Switching only on a change keeps the begin keyframe from being captured anew each frame.
    if (best && best != previous)
        switchTo(best);
    // An override without keyframes still acts through the goals set in switchTo, and the ordinary
    // transition carries the camera there.
    if (!best || best->mKeyframes.empty())
        return false;

    CameraKeyframe out;
    // Cleared so that the flags left after evaluate tell which channels it wrote.
    out.mFlags = 0;
    best->evaluate(out);
    // The focus is the position plus the offset. A channel no keyframe sets
    // is the camera's own and live: the position is the end focus less the
    // follow offset, the offset the follow offset. An animation of angles or
    // distance alone thus keeps the end focus, which follows the actor,
    // instead of pinning the point captured when it began (the world origin
    // when it began before the camera followed anything).
    const bool keyedPosition = best->keysChannel(CameraKeyframe::kPosition);
    const bool keyedOffset = best->keysChannel(CameraKeyframe::kOffset);
    const Kiv::Math::Vector3 position = keyedPosition ? out.mPosition
                                                      : Kiv::Math::Vector3{mEnd.mFocus.x - mFollowOffset.x,
                                                                           mEnd.mFocus.y - mFollowOffset.y,
                                                                           mEnd.mFocus.z - mFollowOffset.z};
    const Kiv::Math::Vector3 offset = keyedOffset ? out.mOffset : mFollowOffset;
    if (out.mFlags & CameraKeyframe::kPosition)
        mCurrent.mFocus = position;
    // Comes after the position branch and overwrites it, so with both flags set a position of 10
    // and an offset of 2 give a focus of 12.
    if (out.mFlags & CameraKeyframe::kOffset)
        mCurrent.mFocus = {position.x + offset.x, position.y + offset.y, position.z + offset.z};
    if (out.mFlags & CameraKeyframe::kAngles)
        mCurrent.mAngles = out.mAngles;
    if (out.mFlags & CameraKeyframe::kDistance)
        mCurrent.mDistance = out.mDistance;
    if (out.mFlags & CameraKeyframe::kFieldOfView)
        mCurrent.mFieldOfView = out.mFieldOfView;
    if (best->mKeyframes.size() == 1)
        best->stop();
    mView = mCurrent;
    mFlags |= kMatricesDirty;
    return true;
}

void CCamera::stepTransition()
{
    const float delta = getRawFrameDelta();
    // The clamp makes elapsed equal the duration on the last step, which the tests for the end
    // rely on; with a duration of 0 it stays 0 and the weight is 1.
    mFocusElapsed = std::min(mFocusElapsed + delta, mFocusDuration);
    mAngleElapsed = std::min(mAngleElapsed + delta, mAngleDuration);
    const float wf = weightOf(mpEasing, mFocusElapsed, mFocusDuration);
    const float wa = weightOf(mpEasing, mAngleElapsed, mAngleDuration);
    mCurrent.mFocus = {blend(mStart.mFocus.x, mEnd.mFocus.x, wf), blend(mStart.mFocus.y, mEnd.mFocus.y, wf),
                       blend(mStart.mFocus.z, mEnd.mFocus.z, wf)};
    mCurrent.mOffset = {blend(mStart.mOffset.x, mEnd.mOffset.x, wa), blend(mStart.mOffset.y, mEnd.mOffset.y, wa)};
    mCurrent.mDistance = blend(mStart.mDistance, mEnd.mDistance, wa);
    mCurrent.mFieldOfView = blend(mStart.mFieldOfView, mEnd.mFieldOfView, wa);
    mCurrent.mAngles = {blendDegrees(mStart.mAngles.x, mEnd.mAngles.x, wa),
                        blendDegrees(mStart.mAngles.y, mEnd.mAngles.y, wa)};
    const bool focusDone = mFocusElapsed >= mFocusDuration;
    const bool anglesDone = mAngleElapsed >= mAngleDuration;
    // Copying the end removes what rounding in the easing may have left. The zeroed clock then
    // holds this half at its goal while the other half goes on.
    if (focusDone) {
        mCurrent.mFocus = mEnd.mFocus;
        mFocusElapsed = mFocusDuration = 0.0f;
    }
    if (anglesDone) {
        mCurrent.mOffset = mEnd.mOffset;
        mCurrent.mAngles = mEnd.mAngles;
        mCurrent.mDistance = mEnd.mDistance;
        mCurrent.mFieldOfView = mEnd.mFieldOfView;
        mAngleElapsed = mAngleDuration = 0.0f;
    }
    // The two halves may have different durations, so the flag falls only when both are at their
    // ends.
    if (focusDone && anglesDone)
        mFlags &= uint8_t(~kTransitionRunning);
    mFlags |= kMatricesDirty;
}

// The order matters: overrides may change the followed actor and the goals, refollow then aims at
// the actor's newest position, and only after that does the step run. Pan comes after the copy to
// mView, and the matrices are built and published last.
void CCamera::update(Component* component)
{
    auto* camera = static_cast<CCamera*>(component);
    const bool overridden = camera->updateOverrides();
    camera->refollow(false);
    if ((camera->mFlags & kTransitionRunning) && !overridden)
        camera->stepTransition();
    // A kind chosen for one transition lasts until nothing runs; then the restore kind takes its
    // place.
    if (!(camera->mFlags & kTransitionRunning))
        camera->mTransitionKind = camera->mRestoreKind;
    // The pan is added to this fresh copy each frame. Added to mCurrent it would pile up and the
    // camera would drift.
    camera->mView = camera->mCurrent;

    const Kiv::Math::Vector2 random = camera->mRandomShake.evaluate();
    const Kiv::Math::Vector2 recoil = camera->mRecoil.evaluate(getFrameDelta());
    const Kiv::Math::Vector2 total{random.x + recoil.x, random.y + recoil.y};
    // When a shake ends, the total changes back to zero once more, and that last difference
    // triggers the rebuild which removes it from the view.
    if (total.x != camera->mShakeTotal.x || total.y != camera->mShakeTotal.y)
        camera->mFlags |= kMatricesDirty;
    camera->mShakeTotal = total;

    const Kiv::Math::Vector2 pan = camera->mPanOffset;
    if (pan.x != 0.0f || pan.y != 0.0f) {
        const float yaw = camera->mView.mAngles.y * kDegreesToRadians;
        // The pan is given along the camera's own ground axes and is turned by the yaw: at a yaw
        // of 90 degrees a pan of (0, 2) moves the focus by -2 in x.
        camera->mView.mFocus.x += std::cos(yaw) * pan.x - std::sin(yaw) * pan.y;
        camera->mView.mFocus.z += std::sin(yaw) * pan.x + std::cos(yaw) * pan.y;
        camera->mFlags |= kMatricesDirty;
    }
    camera->rebuild();
    camera->publish();
}

// Must follow rebuild, since it passes the matrices on as they stand. They are copied, but the
// frustum is handed over by address and keeps changing with later rebuilds.
void CCamera::publish()
{
    Kiv::Rasterizer::RenderCamera& render = mRenderCamera;
    std::copy(std::begin(mViewMatrix.m), std::end(mViewMatrix.m), render.mView);
    Kiv::Math::Matrix4 inverse;
    Kiv::Math::Matrix4::inverse(inverse, mViewMatrix);
    std::copy(std::begin(inverse.m), std::end(inverse.m), render.mInverseView);
    std::copy(std::begin(mProjection.m), std::end(mProjection.m), render.mProjection);
    render.mpFrustum = &mFrustum;
    render.setRenderCallback(&CCamera3D::renderCallback);
    CFacingOverride::setCameraDirection(mFrustum.mForward);
    // The effects cull against this frame's view.
    CParticleFX::setUpdateCameraData(&mFrustum);
}

// Derives the view, its inverse, the projection and the frustum from mView, the shake, the planes
// and the aspect ratio in one go, so they always belong together. A clean flag makes the call
// cheap enough for each getter.
void CCamera::rebuild()
{
    if (!(mFlags & kMatricesDirty))
        return;
    const CameraState& view = mView;
    const float p = view.mAngles.x * kDegreesToRadians;
    const float y = view.mAngles.y * kDegreesToRadians;
    const float sp = std::sin(p), cp = std::cos(p), sy = std::sin(y), cy = std::cos(y);
    const float d = view.mDistance;
    // The last row pushes the scene back by the distance, so the look-at point lands at (0, 0, -d)
    // in view space. With yaw 0, pitch 30 and distance 10, the eye stands 5 above the look-at
    // point and 8.66 from it towards +z.
    const Kiv::Math::Matrix4 rotation{{cy, sy * sp, -sy * cp, 0.0f, 0.0f, cp, sp, 0.0f, sy, -sp * cy, cy * cp, 0.0f,
                                       0.0f, 0.0f, -d, 1.0f}};
    const float ox = view.mOffset.x, oy = view.mOffset.y;
    // The offset is turned by the yaw, while the shake is added along the world's x and z; neither
    // changes the height.
    const Kiv::Math::Vector3 lookAt{view.mFocus.x + cy * ox - sy * oy + mShakeTotal.x, view.mFocus.y,
                                    view.mFocus.z + sy * ox + cy * oy + mShakeTotal.y};
    Kiv::Math::Matrix4 translation = kIdentity;
    translation.m[12] = -lookAt.x;
    translation.m[13] = -lookAt.y;
    translation.m[14] = -lookAt.z;
    // The translation has to come first, so that the scene turns around the look-at point and not
    // around the world's origin.
    Kiv::Math::Matrix4::multiply(mViewMatrix, translation, rotation);
    Kiv::Math::Matrix4::inverse(mCameraToWorld, mViewMatrix);

    // This is the cotangent of half the field of view: 90 degrees give 1 and 60 give about 1.73.
    // Only the x scale is divided by the aspect ratio, so the angle is the vertical one.
    const float c = std::tan((std::numbers::pi_v<float> - view.mFieldOfView * kDegreesToRadians) / 2.0f);
    const float n = mNearPlane;
    const float f = getFarPlane();
    mProjection = Kiv::Math::Matrix4{};
    mProjection.m[0] = c / mAspectRatio;
    mProjection.m[5] = c;
    // Together with m[14] and the division by -z this maps the near plane to -1 and the far plane
    // to 1. The two planes must differ, or n - f is zero.
    mProjection.m[10] = (f + n) / (n - f);
    mProjection.m[11] = -1.0f;
    mProjection.m[14] = 2.0f * n * f / (n - f);

    const Kiv::Math::Vector3 eye = row(mCameraToWorld, 3);
    const Kiv::Math::Vector3 back = row(mCameraToWorld, 2);
    // The view looks along the negative back axis, so the second point lies one unit ahead of the
    // eye.
    mFrustum.setPerspective(eye, {eye.x - back.x, eye.y - back.y, eye.z - back.z}, row(mCameraToWorld, 1), n, f,
                            mAspectRatio, view.mFieldOfView);
    mFlags &= uint8_t(~kMatricesDirty);
}

// The test is written as not greater than zero, so it turns away NaN as well as zero and negative
// values; the old ratio stays.
void CCamera::setAspectRatio(float aspect)
{
    // A zero-height view would give c / 0 in the projection.
    if (!(aspect > 0.0f)) {
        KIV_LOG(Kiv::Base::kLogWarning, "CCamera: aspect ratio %g refused; keeping %g", double(aspect),
                double(mAspectRatio));
        return;
    }
    if (aspect != mAspectRatio) {
        mAspectRatio = aspect;
        mFlags |= kMatricesDirty;
    }
}

// Rebuilds first, so a cut or a new aspect ratio set since the last update is already in the
// result.
Kiv::Math::Matrix4 CCamera::getViewMatrix()
{
    rebuild();
    return mViewMatrix;
}

Kiv::Math::Matrix4 CCamera::getCameraToWorldMatrix()
{
    rebuild();
    return mCameraToWorld;
}

Kiv::Math::Matrix4 CCamera::getProjectionMatrix()
{
    rebuild();
    return mProjection;
}

// Unlike the matrices this is a reference to the member, so its contents change with the next
// rebuild.
const Kiv::Math::Frustum& CCamera::getFrustum()
{
    rebuild();
    return mFrustum;
}

Kiv::Math::Vector3 CCamera::getForward()
{
    rebuild();
    return mFrustum.mForward;
}

Kiv::Math::Vector3 CCamera::getRight()
{
    rebuild();
    return mFrustum.mRight;
}

Kiv::Math::Vector3 CCamera::getUp()
{
    rebuild();
    return mFrustum.mUp;
}

// Both matrices come from the same rebuild, so the point is taken back through one consistent
// view.
bool CCamera::screenToWorld(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& screenPoint, uint32_t width,
                            uint32_t height)
{
    rebuild();
    return Kiv::Math::screenToWorld(out, screenPoint, mViewMatrix, mProjection, width, height);
}

bool CCamera::worldToScreen(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& worldPoint, uint32_t width,
                            uint32_t height)
{
    rebuild();
    return Kiv::Math::worldToScreen(out, worldPoint, mViewMatrix, mProjection, width, height);
}

} // namespace Kiv::Gameplay
