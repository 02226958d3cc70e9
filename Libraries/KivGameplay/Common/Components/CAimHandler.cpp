/*
 * Keeps the current aim of one handler and a smoothed velocity for the actor it tracks. Messages
 * drive the aim: a start records the sender and passes its vector on to the update step, which
 * accepts further vectors from that sender's slot tag until a cancel or a new start. The getters
 * return the stored aim or fall back to the owning actor's forward. Separately, update refreshes
 * the tracked actor's velocity, using the tuning values that all handlers share.
 */
#include "KivGameplay/Common/Components/CAimHandler.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

uint32_t CAimHandler::sTypeIndex = kNoTypeIndex;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

float lengthOf(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vector3 scaled(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
float dotOf(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 crossOf(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Normalised; a degenerate vector gives the fallback.
Vector3 direction(const Vector3& v, const Vector3& fallback)
{
    // The limit is on the squared length, so vectors shorter than 0.01 take the fallback.
    const float squared = dotOf(v, v);
    const float length = std::sqrt(squared);
    if (squared < 1e-4f || length < kEpsilon)
        return fallback;
    return scaled(v, 1.0f / length);
}

// Rodrigues' rotation of v about the unit axis by the angle.
Vector3 rotated(const Vector3& v, const Vector3& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vector3 k = crossOf(axis, v);
    const float d = dotOf(axis, v) * (1.0f - c);
    return {v.x * c + k.x * s + axis.x * d, v.y * c + k.y * s + axis.y * d, v.z * c + k.z * s + axis.z * d};
}

AimAssistTuning gTuning;

} // namespace

AimAssistTuning& getAimAssistTuning() { return gTuning; }

// Turns and stretches together: the angle and the length are both interpolated by t, which is not
// clamped. From (2, 0, 0) to (0, 0, 4) with t 0.5 the turn is 45 degrees and the length 3, giving
// about (2.12, 0, 2.12). The result is written last, so out may be the same object as an input.
void rotateTowards(Vector3& out, const Vector3& from, const Vector3& to, float t)
{
    const float fromLength = lengthOf(from);
    const float toLength = lengthOf(to);
    if (fromLength < kEpsilon || toLength < kEpsilon) {
        out = from;
        return;
    }
    const Vector3 a = scaled(from, 1.0f / fromLength);
    const Vector3 b = scaled(to, 1.0f / toLength);
    const float length = fromLength + (toLength - fromLength) * t;
    const float cosine = std::clamp(dotOf(a, b), -1.0f, 1.0f);
    Vector3 axis;
    float angle;
    // For nearly opposite vectors the cross product is too short to give a dependable axis. The
    // helper is the unit axis less aligned with a, so its own cross product cannot vanish.
    if (cosine <= -0.9999f) {
        // Half a turn about an axis perpendicular to `from`.
        const Vector3 helper = std::fabs(a.x) > std::fabs(a.y) ? Vector3::kUnitY : Vector3::kUnitX;
        axis = direction(crossOf(a, helper), Vector3::kUnitY);
        angle = 3.14159265358979f;
    } else {
        const Vector3 normal = crossOf(a, b);
        const float sine = lengthOf(normal);
        // Opposite vectors were handled above, so a vanishing sine means the same direction and
        // only the length changes.
        if (sine < kEpsilon) {
            out = scaled(a, length);
            return;
        }
        axis = scaled(normal, 1.0f / sine);
        angle = std::atan2(sine, cosine);
    }
    out = scaled(rotated(a, axis, angle * t), length);
}

Vector3 CAimHandler::getAimDirection(bool preferAim)
{
    // With preferAim false the stored direction is returned even after the aim has ended; the
    // actor's forward is used only when preferAim is true and no aim is running.
    if (mbAiming || !preferAim)
        return mAimDirection;
    CActor* actor = findActor(parent());
    return actor ? direction(actor->getForward(), Vector3::kUnitX) : Vector3::kUnitX;
}

Vector3 CAimHandler::getAimDirectionFlat(bool preferAim)
{
    if (mbAiming || !preferAim)
        return mAimDirectionFlat;
    const Vector3 fallback{0.0f, 0.0f, 1.0f};
    CActor* actor = findActor(parent());
    if (!actor)
        return fallback;
    const Vector3 forward = actor->getForward();
    return direction({forward.x, 0.0f, forward.z}, fallback);
}

void CAimHandler::onAimStart(const Vector3& aim, Component* sender, bool keepTarget)
{
    // Without keepTarget a new aim starts with no tracked actor, so the tracking flag and end time
    // are cleared with the handle.
    if (!keepTarget && getTracked()) {
        mTracked.reset();
        mTrackedFlag = 0;
        mTrackEndTime = 0.0f;
    }
    // The tag must be stored before onAimUpdate runs, because that call drops vectors whose sender
    // has a different tag.
    mAimSenderId = getSlotTag(sender);
    // A zero vector leaves the handler not aiming and the previously stored directions untouched.
    if (std::fabs(aim.x) >= kEpsilon || std::fabs(aim.y) >= kEpsilon || std::fabs(aim.z) >= kEpsilon) {
        mbAiming = 1;
        onAimUpdate(aim, sender);
    } else {
        mbAiming = 0;
    }
}

void CAimHandler::onAimUpdate(const Vector3& aim, Component* sender)
{
    if (getSlotTag(sender) != mAimSenderId)
        return;
    mRawAim = aim;
    mAimDirection = direction(aim, Vector3::kUnitX);
    // An aim straight up has no horizontal part: (0, 1, 0) stays as it is in mAimDirection but
    // gives (1, 0, 0) here.
    mAimDirectionFlat = direction({aim.x, 0.0f, aim.z}, Vector3::kUnitX);
    mLastAimDirection = mAimDirection;
    mLastAimTime = getWorldTime();
}

void CAimHandler::onAimCancel()
{
    mbAiming = 0;
    // The tracked actor is kept and only the end time is stamped; the handle goes at the next
    // start without keepTarget.
    if (getTracked())
        mTrackEndTime = getWorldTime();
}

void CAimHandler::setTracked(CActor* actor) { mTracked = actor ? WeakHandle(actor) : WeakHandle(); }

CActor* CAimHandler::getTracked() { return componentAs<CActor>(mTracked.resolve()); }

void CAimHandler::update(Component* component)
{
    auto* self = static_cast<CAimHandler*>(component);
    CActor* tracked = self->getTracked();
    if (!tracked)
        return;
    const float window = gTuning.mValues[AimAssistTuning::kVelocityWindow];
    const float dt = getFrameDelta();
    const float maximum = ActorHelpers::getMaxMoveSpeed(tracked);
    Vector3 v;
    if (window > 1e-4f && std::fabs(dt) >= kEpsilon) {
        // The weight of the new sample grows with the frame time: 0.02 over a window of 0.1 gives
        // 0.2, leaving 0.8 for the previous velocity. The cap at 1 keeps a long frame from giving
        // the previous velocity a negative weight.
        const float a = std::min(dt / window, 1.0f);
        const Vector3 position = tracked->getPosition();
        const Vector3& last = self->mTrackedLastPosition;
        const Vector3& previous = self->mTrackedVelocity;
        v = {(position.x - last.x) * a / dt + previous.x * (1.0f - a),
             (position.y - last.y) * a / dt + previous.y * (1.0f - a),
             (position.z - last.z) * a / dt + previous.z * (1.0f - a)};
        const float speed = lengthOf(v);
        // Speed is limited without changing direction: 10 against a maximum of 6 scales by 0.6.
        // The test also avoids dividing by zero for a target at rest.
        if (speed > 1e-4f)
            v = scaled(v, std::min(speed, maximum) / speed);
    } else {
        // With no usable window or frame time, the velocity comes from the actor's own movement.
        // The zero fallback keeps a standing actor at zero instead of giving it an arbitrary
        // direction.
        const Vector3 moving = direction(ActorHelpers::getVelocity(tracked), Vector3::kZero);
        v = scaled(moving, std::min(ActorHelpers::getMoveSpeed(tracked), maximum));
    }
    self->mTrackedVelocity = v;
}

void CAimHandler::onMessage(Component* component, uint32_t hash, ...)
{
    auto* self = static_cast<CAimHandler*>(component);
    va_list arguments;
    va_start(arguments, hash);
    switch (hash) {
    case kMsgAbilityAimAt: {
        const auto* aim = va_arg(arguments, const Vector3*);
        auto* sender = va_arg(arguments, Component*);
        // Read as int because a bool passed through the ellipsis is promoted; the reads must
        // follow the order in which the sender passes the arguments.
        const int keepTarget = va_arg(arguments, int);
        if (aim)
            self->onAimStart(*aim, sender, keepTarget != 0);
        break;
    }
    case kMsgAimUpdate: {
        const auto* aim = va_arg(arguments, const Vector3*);
        auto* sender = va_arg(arguments, Component*);
        if (aim)
            self->onAimUpdate(*aim, sender);
        break;
    }
    case kMsgAimCancel:
        self->onAimCancel();
        break;
    default:
        break;
    }
    va_end(arguments);
}

} // namespace Kiv::Gameplay
