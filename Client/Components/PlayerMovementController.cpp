/*
 * Turns keyboard, stick and joystick input into throttled move requests and a facing override.
 * Stick and joystick events call steer directly, while key events are summed and passed to steer
 * by the next update. Steer records the input, decides whether a request is due, probes the
 * navigation mesh and requests a move to a reachable point. Update also shifts the input flags by
 * one frame and creates, refreshes or removes the facing override. The last input outlives the
 * movement, because stopping and facing both read it, so readers need the input flag to know
 * whether it is current.
 */
#include "Client/Components/PlayerMovementController.h"

#include "Client/Helpers/SharedHelpers.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Models/ActorDefinition.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <cmath>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kKeyboardEpsilon = 1.1920929e-7f;
constexpr float kNoFacing = 0.0001f;
constexpr float kChangedComponent = 0.1f;
constexpr uint64_t kDeadFlag = 0x800;
// The fan of turns tried when the way ahead is blocked, in order.
constexpr float kFanDegrees[] = {15.0f, -15.0f, 30.0f, -30.0f, 45.0f, -45.0f, 60.0f, -60.0f, 75.0f, -75.0f};

Vector3 turnAboutVertical(const Vector3& d, float degrees) { return rotateXZ(d, degrees * kDegreesToRadians); }

uint64_t now()
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return ticks;
}

// The mesh test of a probe point: a polygon of the actor's mesh within the
// default query extents (0.25 on each axis).
bool onMesh(int32_t slot, const Vector3& point)
{
    // A negative index means there is no mesh to query, so every probe fails and steer sends
    // nothing.
    if (slot < 0)
        return false;
    G::NavigationManager* navigation = G::NavigationManager::current();
    return navigation &&
           navigation->findNearest(slot, point, nullptr, nullptr, &G::NavigationManager::kDefaultHalfExtents);
}

Vector2 readVector(const void* value)
{
    // The payload is read as two consecutive floats; a null payload counts as no direction.
    const float* xy = static_cast<const float*>(value);
    return xy ? Vector2{xy[0], xy[1]} : Vector2{0.0f, 0.0f};
}

PlayerMovementController* self(const Kiv::Base::Delegate* delegate)
{
    // Valid because listener stores the controller itself as the delegate's object.
    return static_cast<PlayerMovementController*>(delegate->mpObject);
}

void moveKeyThunk(const Kiv::Base::Delegate* d, const void* direction, const void*, const void*, const void*)
{
    self(d)->onMoveKeyHeld(readVector(direction));
}

void stickTriggeredThunk(const Kiv::Base::Delegate* d, const void* device, const void*, const void*, const void*)
{
    self(d)->onStickTriggered(inputPayloadByte(device));
}

void stickHeldThunk(const Kiv::Base::Delegate* d, const void* device, const void* direction, const void*,
                    const void*)
{
    self(d)->onStickHeld(inputPayloadByte(device), readVector(direction));
}

void stickReleasedThunk(const Kiv::Base::Delegate* d, const void* device, const void*, const void*, const void*)
{
    self(d)->onStickReleased(inputPayloadByte(device));
}

// The order must match the indices in listOf: entry n is registered on list n, and a mismatch
// would make a thunk read another event's payload.
constexpr Kiv::Base::Delegate::Invoke kThunks[] = {&moveKeyThunk, &stickTriggeredThunk, &stickHeldThunk,
                                                   &stickReleasedThunk};

Kiv::Base::DelegateList* listOf(InputMap& map, uint32_t which)
{
    switch (which) {
    case 0:
        return &map.mOnMoveKeyHeld;
    case 1:
        return &map.mOnGamepadStickLeftTriggered;
    case 2:
        return &map.mOnGamepadStickLeftHeld;
    default:
        return &map.mOnGamepadStickLeftReleased;
    }
}

} // namespace

Vector3 cameraToWorld(float yawDegrees, float a, float b)
{
    // At yaw 90 the screen's up, (0, -1), becomes (1, 0, 0). The height component stays zero, so
    // requests keep the actor's own height.
    return turnAboutVertical({a, 0.0f, b}, yawDegrees);
}

PlayerMovementController::PlayerMovementController()
{
    // The resend interval counts from construction rather than from tick zero.
    mLastSentTime = now();
    if (InputMap* map = InputMap::instance()) {
        for (uint32_t which = 0; which < 4; ++which)
            listOf(*map, which)->add(listener(which));
    }
}

PlayerMovementController::~PlayerMovementController()
{
    // The lists hold raw pointers to this controller, so the same four delegates are rebuilt and
    // removed before it goes away. The input map may be absent by then.
    if (InputMap* map = InputMap::instance()) {
        for (uint32_t which = 0; which < 4; ++which)
            listOf(*map, which)->remove(listener(which));
    }
}

Kiv::Base::Delegate PlayerMovementController::listener(uint32_t which)
{
    return Kiv::Base::Delegate{this, nullptr, kThunks[which]};
}

void PlayerMovementController::attachToActor(G::CActor* actor)
{
    mpActor.set(actor);
    // Reset first, so that a null actor or one without a definition does not inherit the previous
    // actor's mode.
    mFacingMode = 0;
    if (!actor)
        return;
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(actor->mDefinitionId);
    if (definition.isValid())
        mFacingMode = definition.facingMode();
}

G::CActor* PlayerMovementController::actor() { return G::componentAs<G::CActor>(mpActor.resolve()); }

G::CCamera* PlayerMovementController::camera()
{
    if (!mpWorldView)
        return nullptr;
    return G::componentAs<G::CCamera>(mpWorldView->mCamera.resolve());
}

Vector3 PlayerMovementController::getWorldInputDirection()
{
    G::CCamera* view = camera();
    if (!view)
        return Vector3::kZero;
    // Uses the camera's current yaw, so the same input yields a new ground direction when the
    // camera turns.
    return cameraToWorld(view->getAngles().y, mLastInput.x, mLastInput.y);
}

void PlayerMovementController::removeFacingOverride()
{
    if (G::Component* facing = mpFacingOverride.resolve())
        G::markForDestroy(facing);
    mpFacingOverride.reset();
}

void PlayerMovementController::update()
{
    // Stick and joystick events since the previous update count as last frame's input from here
    // on. Keyboard input sets the flag further down, after this shift, so it affects facing and
    // camera look-ahead one update later.
    mbInputLastFrame = mbInputThisFrame;
    mbInputThisFrame = 0;

    // The sum is exactly zero when no key reported, since it is cleared after use, and also when
    // opposite keys cancel, such as (-1, 0) and (1, 0).
    if (mKeyboardInput.x == 0.0f && mKeyboardInput.y == 0.0f) {
        G::CActor* moving = actor();
        // The moving flag is cleared only once a stop could be requested; while the actor cannot
        // take requests, the stop is tried again each frame.
        if (moving && G::canRequestMove(moving) && mbKeyboardMoving) {
            stop();
            mbKeyboardMoving = 0;
        }
    } else if (std::fabs(mKeyboardInput.x) >= kKeyboardEpsilon || std::fabs(mKeyboardInput.y) >= kKeyboardEpsilon) {
        const float length = std::sqrt(mKeyboardInput.x * mKeyboardInput.x + mKeyboardInput.y * mKeyboardInput.y);
        // Normalizing keeps diagonals from counting more: (1, -1) becomes about (0.707, -0.707).
        steer({mKeyboardInput.x / length, mKeyboardInput.y / length});
        mKeyboardInput = {0.0f, 0.0f};
        mbKeyboardMoving = 1;
        mbInputThisFrame = 1;
    }

    // Without recent input the actor is left null, which leads into the removal below and releases
    // the facing.
    G::CActor* turning = mbInputLastFrame ? actor() : nullptr;
    G::CCamera* view = turning ? camera() : nullptr;
    if (!view) {
        removeFacingOverride();
        return;
    }
    const Vector3 direction = cameraToWorld(view->getAngles().y, mLastInput.x, mLastInput.y);
    // Too short to normalize, so no facing is imposed.
    if (std::fabs(direction.x) < kNoFacing && std::fabs(direction.z) < kNoFacing) {
        removeFacingOverride();
        return;
    }
    if ((G::getWorldFlags(turning) & kDeadFlag) != 0 || G::ActorHelpers::isMovementTimerRunning(turning)) {
        removeFacingOverride();
        return;
    }
    // The override is reused while its handle resolves, and created again if the component was
    // destroyed elsewhere.
    auto* facing = G::componentAs<G::CFacingOverride>(mpFacingOverride.resolve());
    if (!facing) {
        facing = G::componentAs<G::CFacingOverride>(G::createComponent(turning, G::CFacingOverride::sTypeIndex));
        if (!facing) {
            Kiv::Base::setErrorText("Inconsistency");
            KIV_LOG(Kiv::Base::kLogError, "Inconsistency. No facing override for the movement input");
            return;
        }
        mpFacingOverride.set(facing);
    }
    facing->mPriority = kFacingPriority;
    facing->mbSnap = mFacingMode;
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    facing->setDirection(direction.x / length, direction.z / length);
}

void PlayerMovementController::steer(const Vector2& input)
{
    // Stored before any early return, because facing, stopping and the camera's look-ahead need
    // the newest input even when no request goes out.
    mLastInput = input;
    G::CActor* moving = actor();
    G::CCamera* view = moving ? camera() : nullptr;
    if (!view)
        return;
    bool changed = false;
    if (std::fabs(mLastSentInput.x) >= kChangedComponent || std::fabs(mLastSentInput.y) >= kChangedComponent)
        changed = input.x * mLastSentInput.x + input.y * mLastSentInput.y < kTurnDot;
    if (!G::canRequestMove(moving))
        return;
    const uint64_t ticks = now();
    const bool due = Kiv::Base::ticksToSeconds(ticks - mLastSentTime) >= kResendSeconds;
    // A steady direction still sends before the interval is over when the actor has no move in
    // progress, so movement starts or resumes without delay.
    if (!due && !changed && G::ActorHelpers::isMoveInProgress(moving) == 1)
        return;
    Vector3 direction = cameraToWorld(view->getAngles().y, input.x, input.y);
    // Faster actors look further ahead: speed 8 gives 3 units, while speed 4 would give 1.5 and is
    // raised to 2.
    const float length = std::fmax(kLookAheadPerSpeed * G::ActorHelpers::getMoveSpeed(moving), kMinLookAhead);
    float free = probeFreeDistance(direction, kProbeHalvings, length);
    // Deflection is tried only if the full length is not free. If no turn helps, the shorter free
    // distance straight ahead is used.
    if (free < length)
        findDeflectedDirection(direction, free, length);
    // Nothing is recorded as sent when the way is blocked, so the next input probes again without
    // waiting for a new interval.
    if (!(free > 0.0f))
        return;
    const Vector3 position = moving->getPosition();
    const Vector3 target{position.x + direction.x * free, position.y + direction.y * free,
                         position.z + direction.z * free};
    G::requestMoveTo(moving, target);
    mLastSentTime = ticks;
    mLastSentInput = input;
}

float PlayerMovementController::probeFreeDistance(const Vector3& direction, int32_t halvings, float length)
{
    if (halvings < 0)
        return 0.0f;
    G::CActor* moving = actor();
    if (!moving)
        return 0.0f;
    const int32_t slot = G::getNavMeshIndexOfActor(moving);
    const Vector3 position = moving->getPosition();
    // With 3 halvings and length 2 the probes lie at 0.25, 0.5, 1 and 2. The cap of 30 keeps the
    // shift within the width of the integer.
    float step = length / float(1u << uint32_t(std::min(halvings, 30)));
    float best = 0.0f;
    for (int32_t i = 0; i <= halvings; ++i) {
        const Vector3 point{position.x + direction.x * step, position.y + direction.y * step,
                            position.z + direction.z * step};
        // Stops at the first miss, so mesh beyond a gap is not counted: a miss at 1 returns 0.5,
        // and a miss at the first point returns 0. Only the probed points are tested, not the
        // stretch between them.
        if (!onMesh(slot, point))
            break;
        best = step;
        step *= 2.0f;
    }
    return best;
}

void PlayerMovementController::findDeflectedDirection(Vector3& direction, float& freeLength, float length)
{
    for (const float degrees : kFanDegrees) {
        const Vector3 turned = turnAboutVertical(direction, degrees);
        // Zero halvings probe the single point at full length, so the result is either length or
        // 0. Each turn starts from the original direction, which changes only on success; smaller
        // turns come first, so the least deflection wins.
        if (probeFreeDistance(turned, 0, length) > freeLength) {
            direction = turned;
            freeLength = length;
            return;
        }
    }
}

void PlayerMovementController::stop()
{
    G::CActor* moving = actor();
    G::CCamera* view = moving ? camera() : nullptr;
    if (!view)
        return;
    // The last input supplies the facing to stop with, so the actor ends up looking the way it was
    // steered.
    const Vector3 facing = cameraToWorld(view->getAngles().y, mLastInput.x, mLastInput.y);
    G::requestStopAt(moving, moving->getPosition(), facing);
}

void PlayerMovementController::onMoveKeyHeld(const Vector2& direction)
{
    // Only the actor in the keyboard player's local slot takes key input, which keeps the keys
    // from driving other local players.
    if (G::ActorHelpers::getLocalSlotOfActor(actor()) != getKeyboardPlayerSlot())
        return;
    // Keys held together add up until update consumes the sum: up (0, -1) and right (1, 0) give
    // (1, -1).
    mKeyboardInput.x += direction.x;
    mKeyboardInput.y += direction.y;
}

// Nothing happens on the first deflection; steering begins with the held event.
void PlayerMovementController::onStickTriggered(uint8_t) {}

void PlayerMovementController::onStickHeld(uint8_t device, const Vector2& direction)
{
    if (!acceptsDevice(device))
        return;
    steer(direction);
    // Set even if steer sent no request, so facing follows the stick between requests.
    mbInputThisFrame = 1;
}

void PlayerMovementController::onStickReleased(uint8_t device)
{
    if (!acceptsDevice(device))
        return;
    G::CActor* moving = actor();
    if (moving && G::canRequestMove(moving))
        stop();
}

void PlayerMovementController::onJoystickMove(uint8_t deviceId, bool dragging, bool, const Vector2& direction, float)
{
    if (!acceptsDevice(deviceId) || !dragging)
        return;
    steer(direction);
    mbInputThisFrame = 1;
}

void PlayerMovementController::onJoystickRelease(uint8_t deviceId, bool wasDragging, const Vector2&, float)
{
    if (!acceptsDevice(deviceId))
        return;
    G::CActor* moving = actor();
    // A release without a drag never steered, so it must not stop a move that came from another
    // input.
    if (moving && G::canRequestMove(moving) && wasDragging)
        stop();
}

} // namespace Kiv::Solvane
