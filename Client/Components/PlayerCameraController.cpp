/*
 * Keeps a look offset and sends it, added to a base offset, to the view's camera as its follow
 * offset. Dragging and aiming write the look offset directly and set a skip flag, so the next
 * update leaves it alone; otherwise update eases it toward the movement direction, or toward zero
 * without input. The base offset is computed once the camera resolves, at attach or through the
 * view's camera callback. A view that is destroyed first must be dropped with forgetWorldView,
 * because detaching and the destructor call into it.
 */
#include "Client/Components/PlayerCameraController.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Components/PlayerMovementController.h"
#include "Common/Components/ResponseWorldFacts.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr uint64_t kDeadFlag = 0x800;

float lengthOf(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector3 scaled(const Vector3& v, float k) { return {v.x * k, v.y * k, v.z * k}; }

Vector3 added(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The vector at most `limit` long.
Vector3 clampedTo(const Vector3& v, float limit)
{
    // A vector of length 5 with limit 2 is scaled by 0.4; a zero vector comes back unchanged,
    // without a division.
    const float length = lengthOf(v);
    return length > limit ? scaled(v, limit / length) : v;
}

} // namespace

PlayerCameraController::PlayerCameraController() : mAutoCameraStrength(ClientSettings::autoCamera()) {}

PlayerCameraController::~PlayerCameraController() { detachFromWorldView(); }

void PlayerCameraController::attachToActor(G::CActor* actor) { mpActor.set(actor); }

G::CCamera* PlayerCameraController::camera()
{
    return mpWorldView ? G::componentAs<G::CCamera>(mpWorldView->mCamera.resolve()) : nullptr;
}

void PlayerCameraController::applyOffset(G::CCamera& view) { view.setFollowOffset(added(mBaseOffset, mOffset), false); }

void PlayerCameraController::attachToWorldView(G::GameWorldView* view)
{
    // The old view's callback holds a raw pointer to this controller, so it is removed before the
    // old view's pointer is overwritten.
    if (mpWorldView && mpWorldView != view)
        mpWorldView->removeCameraCallbacks(this);
    mpWorldView = view;
    if (!view || applyBaseOffset())
        return;
    const G::GameWorldView::CameraCallback listener{this, 0, &PlayerCameraController::onCameraChanged};
    // Attaching the same view again before its camera arrives must not register a second callback.
    if (!view->hasCameraCallback(listener))
        view->addCameraCallback(listener);
}

void PlayerCameraController::detachFromWorldView()
{
    if (mpWorldView)
        mpWorldView->removeCameraCallbacks(this);
    mpWorldView = nullptr;
}

void PlayerCameraController::onCameraChanged(void* object, uintptr_t, G::GameWorldView*)
{
    static_cast<PlayerCameraController*>(object)->applyBaseOffset();
}

bool PlayerCameraController::applyBaseOffset()
{
    G::CCamera* view = camera();
    if (!view)
        return false;
    view->setTransitionKinds(kBlend);
    // Uses the yaw of this moment and keeps the result until the next call: yaw 0 gives (0, 0,
    // 0.75), yaw 90 gives (-0.75, 0, 0).
    mBaseOffset = cameraToWorld(view->getAngles().y, 0.0f, kBaseDown);
    applyOffset(*view);
    return true;
}

void PlayerCameraController::update()
{
    G::CCamera* view = camera();
    if (!view)
        return;
    G::CActor* actor = mbSkipAutoUpdate ? nullptr : G::componentAs<G::CActor>(mpActor.resolve());
    if (actor) {
        Vector3 target{0.0f, 0.0f, 0.0f};
        // The movement controller keeps its last direction after input ends, so the input flag
        // must be checked too. In the other cases the target stays zero and the offset eases back.
        if ((G::getWorldFlags(actor) & kDeadFlag) == 0 && mpMovementController &&
            mpMovementController->hadInputLastFrame())
            target = mpMovementController->getWorldInputDirection();
        // The strength applies after the clamp: an input of length 1 at strength 0.5 leads by 0.5,
        // and the lead never exceeds 2 times the strength.
        target = scaled(clampedTo(target, kMaxLookAhead), mAutoCameraStrength);
        const Vector3 delta{target.x - mOffset.x, target.y - mOffset.y, target.z - mOffset.z};
        const float distance = lengthOf(delta);
        if (!(distance < kEpsilon)) {
            // A frame of 0.05 s moves the offset at most 0.04 units; the minimum keeps the last
            // step from overshooting. The check above keeps the division away from zero.
            const float step = std::min(distance, kEaseSpeed * G::getFrameDelta());
            mOffset = added(mOffset, scaled(delta, step / distance));
            applyOffset(*view);
        }
    }
    // The skip lasts one update, so a drag or aim has to report again each frame to hold off the
    // easing.
    mbSkipAutoUpdate = 0;
    float yaw = std::fmod(view->getAngles().y, 360.0f);
    // fmod keeps the sign of its input: -450 becomes -90 and then 270.
    if (yaw < 0.0f)
        yaw += 360.0f;
    setCameraYaw(yaw);
}

void PlayerCameraController::onAimAt(const Vector3& aim)
{
    G::CCamera* view = camera();
    if (!view)
        return;
    const float length = lengthOf(aim);
    if (length >= kEpsilon) {
        mOffset = clampedTo(scaled(aim, kAimShare), kAimReach);
        const Vector3 down = cameraToWorld(view->getAngles().y, 0.0f, 1.0f);
        const float along = (down.x * aim.x + down.y * aim.y + down.z * aim.z) / length;
        // Aiming toward the bottom of the screen leans further, in proportion to the cosine of the
        // angle. A 20 unit aim straight down gives 5 + 3.6 = 8.6; sideways or upward it stays 5.
        // This share is added after the clamp, so the sum can exceed kAimReach.
        const float k = kAimDownShare * length * std::clamp(along, 0.0f, 1.0f);
        mOffset = added(mOffset, scaled(down, k));
        view->setTransitionKinds(kBlend);
    }
    applyOffset(*view);
    mbSkipAutoUpdate = 1;
}

void PlayerCameraController::onAimCancel()
{
    G::CCamera* view = camera();
    if (!view)
        return;
    // The offset itself is kept here; later updates ease it away.
    if (std::fabs(mOffset.x) >= kEpsilon || std::fabs(mOffset.y) >= kEpsilon || std::fabs(mOffset.z) >= kEpsilon)
        view->setTransitionKinds(kBlend);
    view->setNextBlendMode(kBlend);
}

void PlayerCameraController::onJoystickMove(uint8_t deviceId, bool dragging, bool justStarted,
                                            const Vector2& direction, float magnitude)
{
    G::CCamera* view = camera();
    if (!view || !acceptsDevice(deviceId))
        return;
    if (justStarted) {
        view->setTransitionKinds(kBlend);
        // Each move event is measured from this snapshot, so repeated events of one drag do not
        // add up.
        mDragStartOffset = mOffset;
    }
    if (!dragging)
        return;
    const Vector3 drag = cameraToWorld(view->getAngles().y, direction.x * magnitude, direction.y * magnitude);
    const float slack = 1.0f - magnitude;
    // The reach grows with the deflection: magnitude 1 gives 50, magnitude 0.5 gives 42.5. The
    // drag vector already carries the magnitude, so with a unit direction half deflection shifts
    // by 21.25.
    const float k = kDragReach - 30.0f * slack * slack;
    mOffset = added(mDragStartOffset, scaled(drag, k));
    applyOffset(*view);
    mbSkipAutoUpdate = 1;
}

void PlayerCameraController::onJoystickRelease(uint8_t deviceId, bool wasDragging, const Vector2&, float)
{
    G::CCamera* view = camera();
    if (!view || !acceptsDevice(deviceId))
        return;
    if (wasDragging) {
        // Up to 6 units of the drag survive the release, and update then eases them out.
        mOffset = clampedTo(mOffset, kReleaseKeep);
        view->setTransitionKinds(kBlend);
        applyOffset(*view);
        mbSkipAutoUpdate = 1;
    } else {
        // A release without a drag recentres at once, dropping any look-ahead or aim lean as well.
        mOffset = {0.0f, 0.0f, 0.0f};
        view->setTransitionKinds(kBlend);
        view->setFollowOffset(mBaseOffset, false);
    }
    view->setNextBlendMode(kBlend);
}

void PlayerCameraController::onJoystickCancel()
{
    if (G::CCamera* view = camera())
        view->setTransitionKinds(kBlend);
}

} // namespace Kiv::Solvane
