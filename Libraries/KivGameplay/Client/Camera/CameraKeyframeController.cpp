/*
 * Turns a list of timed keyframes into a camera position, rotation and field of view each frame.
 * addKeyframes only queues records; the next update that finds the controller idle with a
 * non-empty list calls begin, which stores the camera's present pose in mBase and the mStart
 * fields. evaluate then looks up a segment per channel from mBase and the list, and orbitPoint
 * turns the position records into points in space. begin and evaluate need at least one keyframe,
 * so update clears the list only after the last evaluate.
 */
#include "KivGameplay/Client/Camera/CameraKeyframeController.h"

#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Client/Camera/Easing.h"
#include "KivGameplay/Client/Camera/KeyframeSegments.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadiansToDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr uint8_t kPositionChannels =
    CameraKeyframe::kFollowActor | CameraKeyframe::kPosition | CameraKeyframe::kCameraPosition;
// Looked up one by one, because a keyframe may set some channels and leave others to its
// neighbours.
constexpr uint8_t kChannels[] = {CameraKeyframe::kOffset, CameraKeyframe::kAngles, CameraKeyframe::kDistance,
                                 CameraKeyframe::kFieldOfView};

// The unit vector from the orbit centre to the camera for the two angles
// in degrees.
Vector3 orbitDirection(const Kiv::Math::Vector2& angles)
{
    // The first angle raises the camera, the second turns it about the vertical: (0, 0) gives +z,
    // (0, 90) gives +x and (90, 0) gives +y.
    const float a0 = angles.x * kDegreesToRadians;
    const float a1 = angles.y * kDegreesToRadians;
    return {std::cos(a0) * std::sin(a1), std::sin(a0), std::cos(a0) * std::cos(a1)};
}

Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 normalised(const Vector3& v, const Vector3& fallback)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-6f ? Vector3{v.x / length, v.y / length, v.z / length} : fallback;
}

// The view matrix of a camera at the eye whose back axis is `back` (it
// faces -back), with world up (0, 1, 0): the camera's axes are its
// columns.
Kiv::Math::Matrix4 lookAtView(const Vector3& eye, const Vector3& back)
{
    const Vector3 z = normalised(back, {0.0f, 0.0f, 1.0f});
    // With the camera straight above or below, z is parallel to world up and the cross product
    // vanishes; the fallback +x keeps the axes valid.
    const Vector3 x = normalised(cross({0.0f, 1.0f, 0.0f}, z), {1.0f, 0.0f, 0.0f});
    const Vector3 y = cross(z, x);
    const auto dot = [](const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    return Kiv::Math::Matrix4{{x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f, -dot(x, eye),
                               -dot(y, eye), -dot(z, eye), 1.0f}};
}

Vector3 lerp(const Vector3& a, const Vector3& b, float w)
{
    return {a.x * (1.0f - w) + b.x * w, a.y * (1.0f - w) + b.y * w, a.z * (1.0f - w) + b.z * w};
}

} // namespace

CameraKeyframeController::CameraKeyframeController()
{
    mBase.mTime = 0.0f;
    mBase.mEasing = 1;
    // 0x80 is none of the named channel flags, so the base record sets no channel until begin adds
    // some.
    mBase.mFlags = 0x80;
}

CCamera3D* CameraKeyframeController::camera() const { return static_cast<CCamera3D*>(mpOwner); }

CameraKeyframeController* CameraKeyframeController::findOrCreate(CCamera3D& camera)
{
    // The static_cast relies on kId being used by no other controller class.
    for (const std::unique_ptr<CameraController>& controller : camera.controllers())
        if (controller && controller->mId == kId)
            return static_cast<CameraKeyframeController*>(controller.get());
    auto made = std::make_unique<CameraKeyframeController>();
    made->mId = kId;
    CameraKeyframeController* controller = made.get();
    camera.addController(std::move(made));
    return controller;
}

void CameraKeyframeController::addKeyframes(const CameraKeyframe* keyframes, uint32_t count)
{
    if (!keyframes || count == 0)
        return;
    // Read once, so the whole batch shifts by the same amount: after a last keyframe at 2.0, new
    // times 0 and 1.5 become 2.0 and 3.5.
    const float after = mKeyframes.empty() ? 0.0f : mKeyframes.back().mTime;
    mKeyframes.reserve(mKeyframes.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        CameraKeyframe copy = keyframes[i];
        copy.mTime += after;
        mKeyframes.push_back(copy);
    }
}

void CameraKeyframeController::begin(CCamera3D& camera)
{
    camera.setControllersEnabled(this, false);
    mElapsed = 0.0f;
    mbPlaying = 1;
    mBase.mFieldOfView = camera.getFieldOfView();
    const CameraKeyframe& first = mKeyframes.front();
    mBase.mDistance = (first.mFlags & CameraKeyframe::kDistance) ? first.mDistance : kDefaultDistance;
    float angles[2] = {mBase.mAngles.x, mBase.mAngles.y};
    camera.pickGroundPoint(mBase.mPosition, angles, mBase.mDistance);
    mBase.mAngles = {angles[0], angles[1]};
    mBase.mCameraPosition = camera.getPosition();
    mBase.mOffset = {0.0f, 0.0f, 0.0f};
    // 0x3e covers kPosition, kOffset, kAngles, kDistance and kCameraPosition. The last makes
    // orbitPoint return the captured camera position for this record, so the path starts where the
    // camera stood.
    mBase.mFlags |= 0x3e;
    mStartPosition = camera.getPosition();
    mStartRotation = camera.getRotationDegrees();
    mStartFieldOfView = camera.getFieldOfView();
    mBlendInTime = first.mEasing != Easing::kInstant ? 1.0f : 0.0f;
}

void CameraKeyframeController::update(float deltaSeconds)
{
    CCamera3D* owner = camera();
    if (!owner)
        return;
    if (!mbPlaying) {
        if (mKeyframes.empty())
            return;
        begin(*owner);
    }
    mElapsed += deltaSeconds;
    evaluate(*owner);
    // Tested after evaluate, so the frame that passes the end still writes its pose. Clearing the
    // list also makes times added later count from 0 again.
    if (mElapsed > mKeyframes.back().mTime) {
        mbPlaying = 0;
        mKeyframes.clear();
        owner->setControllersEnabled(this, true);
    }
}

Vector3 CameraKeyframeController::orbitPoint(CameraKeyframe& record, const CameraKeyframe& evaluated,
                                             CCamera3D& camera) const
{
    if (record.mFlags & CameraKeyframe::kCameraPosition)
        return record.mCameraPosition;
    // The found position is written into the record, so if the actor can no longer be found, its
    // last known position still serves.
    if (record.mActorGuid != 0)
        if (const CActor* actor = findActorByGuid(record.mActorGuid)) {
            record.mPosition = actor->getPosition();
            record.mFlags |= CameraKeyframe::kPosition;
        }
    if (!(record.mFlags & CameraKeyframe::kPosition))
        return camera.getPosition();
    // Position (0, 0, 0), offset (0, 1, 0), distance 10 and angles (0, 90) put the camera at (10,
    // 1, 0).
    const Vector3 direction = orbitDirection(evaluated.mAngles);
    const Vector3& p = record.mPosition;
    const Vector3& o = evaluated.mOffset;
    const float d = evaluated.mDistance;
    return {p.x + o.x + d * direction.x, p.y + o.y + d * direction.y, p.z + o.z + d * direction.z};
}

void CameraKeyframeController::evaluate(CCamera3D& camera)
{
    const float e = mElapsed;
    CameraKeyframe value;
    // These come first because orbitPoint needs the evaluated offset, angles and distance.
    for (const uint8_t channel : kChannels) {
        const KeyframeSegment segment = findKeyframeSegment(mBase, mKeyframes, channel, e);
        blendKeyframeChannel(value, channel, *segment.mpPrevious, *segment.mpNext, segment.mWeight);
    }

    const KeyframeSegment segment = findKeyframeSegment(mBase, mKeyframes, kPositionChannels, e);
    // The records may learn a followed actor's position: work on the
    // stored ones.
    auto& previous = const_cast<CameraKeyframe&>(*segment.mpPrevious);
    auto& next = const_cast<CameraKeyframe&>(*segment.mpNext);
    // Both ends use the same current angles and distance, so a turning camera swings round on an
    // arc instead of cutting straight between two fixed points.
    const Vector3 from = orbitPoint(previous, value, camera);
    const Vector3 to = orbitPoint(next, value, camera);
    // Records less than a millisecond apart count as a jump to the next one.
    const float weight = std::fabs(next.mTime - previous.mTime) < 0.001f ? 1.0f : segment.mWeight;
    Vector3 position = lerp(from, to, weight);

    Kiv::Math::Vector3 radians;
    Kiv::Math::Matrix4::toEulerAngles(lookAtView(position, orbitDirection(value.mAngles)), radians);
    Vector3 rotation{radians.x * kRadiansToDegrees, radians.y * kRadiansToDegrees, radians.z * kRadiansToDegrees};
    float fieldOfView = value.mFieldOfView;

    const float b = mBlendInTime;
    // Eases from the pose captured by begin towards the moving animated pose, not a fixed target,
    // with the first keyframe's easing.
    if (b > 0.0f && e < b) {
        const float w = std::fabs(b) < 0.001f ? 1.0f : Easing::apply(mKeyframes.front().mEasing, e, 0.0f, 1.0f, b);
        position = lerp(mStartPosition, position, w);
        fieldOfView = mStartFieldOfView + (fieldOfView - mStartFieldOfView) * w;
        rotation = {blendDegrees(mStartRotation.x, rotation.x, w), blendDegrees(mStartRotation.y, rotation.y, w),
                    blendDegrees(mStartRotation.z, rotation.z, w)};
    }
    camera.setFieldOfView(fieldOfView);
    camera.setPosition(position);
    camera.setRotationDegrees(rotation);
}

} // namespace Kiv::Gameplay
