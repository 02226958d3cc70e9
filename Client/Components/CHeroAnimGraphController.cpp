/*
 * Feeds a hero's animation graph from two sides: component messages that arrive at onMessage, and
 * a per-frame update that samples movement, facing and aim before it advances the graph. The
 * update does nothing until the hero-ready message has bound the movement delegates and built the
 * graph, and it also stops while a transformation or a timed lock is in force. Messages still
 * write parameters in those states. The facing override is a separate component on the actor, held
 * through a weak handle and resolved again before use, because it can disappear on its own.
 */
#include "Client/Components/CHeroAnimGraphController.h"

#include "Client/Components/ActorFacing.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/ClientComponentRegistry.h"
#include "Client/Components/HeroAnimGraph.h"
#include "Client/Components/HeroAnimTypes.h"
#include "Client/Components/PlayerMovementController.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "KivRasterizer/Animation/AnimGraph.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <numbers>

namespace Kiv::Gameplay {

uint32_t CHeroAnimGraphController::sTypeIndex = kNoTypeIndex;

namespace {

namespace Keys = Kiv::Solvane::HeroAnimGraph;
using Kiv::Math::Vector3;

constexpr float kRadiansToDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kEpsilon = 1.1920929e-7f;
// Compared with squared lengths, so 1e-4 means a vector of length 0.01.
constexpr float kUsableLengthSq = 1e-4f;
// Squared as well: a length of about 0.0011, a finer limit than the one above, used for the
// actor's facing.
constexpr float kUsableTurnLengthSq = 1.1920929e-6f;
// The "Weapon" definition: 96 bytes, its weapon type at 88.
constexpr size_t kWeaponRecordSize = 96;
constexpr size_t kWeaponTypeOffset = 88;

// The four questions a movement component answers; the delegate's context
// word holds which, its object the controller.
enum MovementQuery : uintptr_t {
    // Values must fit in 8 bits, as packQuery leaves the query only the low byte of the context
    // word.
    kQueryMoving = 1,
    kQueryDirection = 2,
    kQuerySpeed = 3,
    kQueryBaseSpeed = 4,
};

// The actor's movement component of the class bound at hero ready: the
// predictive one first, else the authoritative one. Looked up at each call,
// so a movement component that goes is never read.
MovementController* movementOf(CActor* actor, uint32_t typeIndex)
{
    if (!actor || typeIndex == kNoTypeIndex)
        return nullptr;
    Component* found = nullptr;
    if (childrenOfType(actor, typeIndex, &found, 1) == 0)
        return nullptr;
    return static_cast<MovementController*>(found);
}

// One binding per controller instance would need storage; the class index
// is the same for every controller of a class, so the context word carries
// the query and the class together: low byte query, the rest the index.
uintptr_t packQuery(MovementQuery query, uint32_t typeIndex) { return (uintptr_t(typeIndex) << 8) | query; }

// The delegate signature passes out as const, yet the answer is written through it. The caller
// must therefore hand over a writable variable of the type the query expects: uint8_t for moving,
// Vector3 for the direction, float for the two speeds. When the movement component is gone nothing
// is written, so callers set a default first.
void invokeMovement(const Kiv::Base::Delegate* self, const void* out, const void*, const void*, const void*)
{
    if (!self || !out)
        return;
    auto* controller = static_cast<CHeroAnimGraphController*>(self->mpObject);
    // Undoes packQuery: type index 5 with kQuerySpeed is packed as 0x503, from which the shift
    // gives 5 and the low byte gives 3.
    const auto packed = reinterpret_cast<uintptr_t>(self->mpContext);
    MovementController* movement = movementOf(findActor(controller), uint32_t(packed >> 8));
    if (!movement)
        return;
    switch (packed & 0xff) {
    case kQueryMoving:
        *static_cast<uint8_t*>(const_cast<void*>(out)) = movement->isMoving() ? 1 : 0;
        break;
    case kQueryDirection:
        *static_cast<Vector3*>(const_cast<void*>(out)) = movement->mDirection;
        break;
    case kQuerySpeed:
        *static_cast<float*>(const_cast<void*>(out)) = movement->getSpeed();
        break;
    case kQueryBaseSpeed:
        *static_cast<float*>(const_cast<void*>(out)) = movement->getBaseSpeed();
        break;
    default:
        break;
    }
}

Kiv::Base::Delegate movementDelegate(CHeroAnimGraphController* controller, MovementQuery query, uint32_t typeIndex)
{
    Kiv::Base::Delegate delegate;
    // The controller is stored rather than the movement component; invokeMovement goes from it to
    // the actor and searches the actor's children again.
    delegate.mpObject = controller;
    delegate.mpContext = reinterpret_cast<void*>(packQuery(query, typeIndex));
    delegate.mpInvoke = &invokeMovement;
    return delegate;
}

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The ground part normalised, the fallback when its squared length is below
// the threshold (or not a number).
Vector3 ground(const Vector3& v, float threshold, const Vector3& fallback)
{
    // Height is ignored: (3, 7, 4) has a squared ground length of 25 and comes out as (0.6, 0,
    // 0.8).
    const float lengthSq = v.x * v.x + v.z * v.z;
    // The finite test has to stand beside the comparison, since a NaN is not less than the
    // threshold and would pass it.
    if (!std::isfinite(lengthSq) || lengthSq < threshold)
        return fallback;
    const float length = std::sqrt(lengthSq);
    // Guards the division should a caller pass a threshold smaller than the ones used here, which
    // already exclude such lengths.
    if (length < kEpsilon)
        return fallback;
    return {v.x / length, 0.0f, v.z / length};
}

// The signed angle from the facing f to v about +Y, in degrees.
float signedAngle(const Vector3& f, const Vector3& v)
{
    // (v x f) . up and f . v
    const float cross = v.z * f.x - v.x * f.z;
    const float dot = f.x * v.x + f.y * v.y + f.z * v.z;
    // Facing +Z with v along +X gives cross -1 and dot 0, so -90 degrees; facing +X with v along
    // +Z gives +90. Neither vector needs unit length, since a common factor cancels in atan2. The
    // callers pass a facing with y 0, so the height of v drops out of the dot product and a raised
    // aim gives the same angle as a level one.
    return std::atan2(cross, dot) * kRadiansToDegrees;
}

} // namespace

void CHeroAnimGraphController::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Solvane::registerHeroAnimTypes();
    registerComponentClass<CHeroAnimGraphController>(*registry, "CHeroAnimGraphController", kDefaultCapacity);
    registry->setHandler(5, &CHeroAnimGraphController::update, false);
    // A key handled in onMessage must also stand in kMessageKeys, or this loop does not register
    // it.
    for (uint32_t key : kMessageKeys)
        registry->addMessageHandler(key, &CHeroAnimGraphController::onMessage);
}

CActor* CHeroAnimGraphController::actor() { return findActor(this); }

// Without a graph the value is dropped, not kept for later, so state that must survive has to be
// written again once the graph is there.
void CHeroAnimGraphController::setParameter(uint32_t key, float value)
{
    if (mpGraph)
        mpGraph->setParameter(key, value);
}

// Reads 0 both when there is no graph and when the key was not set, so the two cases look the same
// to the caller.
float CHeroAnimGraphController::parameter(uint32_t key) const
{
    return mpGraph ? mpGraph->mPlayer.parameters().get(key, 0.0f) : 0.0f;
}

// Settles on a movement class, not on one component: the found pointer is discarded and only the
// class index goes into the delegates. The predictive class wins when the actor has both.
void CHeroAnimGraphController::bindMovement(CActor* owner)
{
    uint32_t typeIndex = kNoTypeIndex;
    Component* found = nullptr;
    if (CMovementControllerPredictive::sTypeIndex != kNoTypeIndex
        && childrenOfType(owner, CMovementControllerPredictive::sTypeIndex, &found, 1) > 0)
        typeIndex = CMovementControllerPredictive::sTypeIndex;
    else if (CMovementControllerAuthoritative::sTypeIndex != kNoTypeIndex
             && childrenOfType(owner, CMovementControllerAuthoritative::sTypeIndex, &found, 1) > 0)
        typeIndex = CMovementControllerAuthoritative::sTypeIndex;
    if (typeIndex == kNoTypeIndex) {
        // Clears bindings that an earlier hero ready may have left, so no delegate keeps asking
        // for a class this actor no longer has.
        mIsMoving = mGetMoveDirection = mGetMoveSpeed = mGetBaseMoveSpeed = Kiv::Base::Delegate{};
        return;
    }
    mIsMoving = movementDelegate(this, kQueryMoving, typeIndex);
    mGetMoveDirection = movementDelegate(this, kQueryDirection, typeIndex);
    mGetMoveSpeed = movementDelegate(this, kQuerySpeed, typeIndex);
    mGetBaseMoveSpeed = movementDelegate(this, kQueryBaseSpeed, typeIndex);
}

// Leaves kIsAlive alone. Death, respawn and hero ready call this first and then write the alive
// value that fits their case.
void CHeroAnimGraphController::reset()
{
    setParameter(Keys::kMovingTime, 0.0f);
    setParameter(Keys::kAimingTime, 0.0f);
    setParameter(Keys::kNotAimingTime, 0.0f);
    setParameter(Keys::kStandingTime, 0.0f);
    setParameter(Keys::kInBrush, 0.0f);
    dropFacingOverride();
    mbMoving = 0;
    // Without this, a hero that was moved while inactive would show the jump as speed: 30 units in
    // a frame of 1/60 second would read as 1800 units per second.
    if (CActor* owner = actor())
        mLastPosition = owner->getPosition();
}

void CHeroAnimGraphController::dropFacingOverride()
{
    if (Component* facing = mFacingOverride.resolve()) {
        // The class is checked before destroying, and the handle is cleared afterwards whether or
        // not anything was found behind it.
        if (componentAs<CFacingOverride>(facing))
            facing->destroy(0);
    }
    mFacingOverride.reset();
}

// The graph must have been handed over with setGraph before this message: the build takes mpGraph
// as it stands, and mbInitialized then prevents another build.
void CHeroAnimGraphController::onHeroReady()
{
    CActor* owner = actor();
    if (!owner)
        return;
    bindMovement(owner);
    // The graph is built once; a second hero ready only rebinds and resets.
    if (!mbInitialized)
        Kiv::Solvane::HeroAnimGraph::build(this, mpGraph);
    // Runs after the build, so the cleared timers are the values the first update starts from.
    reset();
    // Taken from the actor's flags rather than assumed, as a hero can be dead when it becomes
    // ready.
    setParameter(Keys::kIsAlive, (getWorldFlags(owner) & kActorFlagDead) ? 0.0f : 1.0f);
    mbInitialized = 1;
}

void CHeroAnimGraphController::onAnimRequested(uint32_t key, bool loop, bool hold)
{
    // The respawn key is a command and not the name of a node, so it is handled before the graph
    // and slot are looked at.
    if (key == kRespawnKey) {
        reset();
        setParameter(Keys::kIsAlive, 1.0f);
        return;
    }
    // Before the build there is no slot to point.
    if (!mpGraph || !mpScriptedAnimSlot)
        return;
    // A key the graph does not know leaves the slot and the scripted parameters as they were, so a
    // running scripted animation is not disturbed.
    Kiv::Rasterizer::AnimNode* node = mpGraph->findNode(key);
    if (!node)
        return;
    // The slot gets its node before the play parameter is raised, so the parameter does not refer
    // to the previous target.
    mpScriptedAnimSlot->setTarget(node);
    setParameter(Keys::kPlayScriptedAnim, 1.0f);
    setParameter(Keys::kLoopScriptedAnim, loop ? 1.0f : 0.0f);
    setParameter(Keys::kHoldScriptedAnim, hold ? 1.0f : 0.0f);
}

void CHeroAnimGraphController::onWeaponTypeChanged(uint32_t definitionKey)
{
    const DefinitionPools* pools = getDefinitionPools();
    if (!pools)
        return;
    // The key comes with the message: a record too small to be a weapon's
    // is not read past its end.
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const auto* record = static_cast<const uint8_t*>(pools->find(0, definitionKey, &type));
    if (!record || !type || type->size() < kWeaponRecordSize)
        return;
    // Bytes 88 to 91 are read, which end inside the 96 bytes checked above.
    static_assert(kWeaponTypeOffset + sizeof(uint32_t) <= kWeaponRecordSize);
    uint32_t weaponType = 0;
    // Copied bytewise, so the record needs no particular alignment or C++ type.
    std::memcpy(&weaponType, record + kWeaponTypeOffset, sizeof(weaponType));
    // Kept in the member as well, because setParameter drops the value when there is no graph yet.
    mWeaponType = weaponType;
    setParameter(Keys::kHoldingWeapon, float(weaponType));
    // The aliases change the built graph, so before hero ready only the type is recorded.
    if (mbInitialized)
        Kiv::Solvane::HeroAnimGraph::applyWeaponAliases(this, mpGraph);
}

void CHeroAnimGraphController::onTransformation(bool transformed)
{
    if (transformed) {
        // Stops update from advancing the graph and makes onAimAt ignore aims, so the override
        // dropped next is not made again during the transformation.
        mbEnabled = 0;
        dropFacingOverride();
        return;
    }
    mbEnabled = 1;
    reset();
    if (CActor* owner = actor())
        mLastPosition = owner->getPosition();
}

// Reuses a living override or creates one, then sets its priority, snap and direction in both
// cases. The direction is set back to the actor's own forward, so callers with an aim must apply
// it afterwards.
Component* CHeroAnimGraphController::ensureFacingOverride()
{
    CActor* owner = actor();
    if (!owner)
        return nullptr;
    auto* facing = componentAs<CFacingOverride>(mFacingOverride.resolve());
    if (!facing) {
        facing = componentAs<CFacingOverride>(createComponent(owner, CFacingOverride::sTypeIndex));
        if (!facing) {
            KIV_LOG(Kiv::Base::kLogError, "[CHeroAnimGraphController] Inconsistency. No room for a facing override");
            mFacingOverride.reset();
            return nullptr;
        }
        mFacingOverride.set(facing);
    }
    facing->mPriority = kAimFacingPriority;
    facing->mbSnap = 0;
    Vector3 forward = owner->getForward();
    const float lengthSq = forward.x * forward.x + forward.y * forward.y + forward.z * forward.z;
    if (!std::isfinite(lengthSq) || lengthSq < kUsableLengthSq)
        forward = Vector3::kUnitX;
    // A forward of (0, 1, 0) passes the length test above but has no ground part, so it ends as +X
    // here.
    const Vector3 flat = ground(forward, kUsableLengthSq, Vector3::kUnitX);
    facing->setDirection(flat.x, flat.z);
    return facing;
}

void CHeroAnimGraphController::onAimAt(const Vector3* aim)
{
    if (!mbEnabled || !aim || !finite(*aim))
        return;
    // An aim with all three parts close to zero gives no direction and must not create an
    // override.
    if (std::fabs(aim->x) < kEpsilon && std::fabs(aim->y) < kEpsilon && std::fabs(aim->z) < kEpsilon)
        return;
    auto* facing = componentAs<CFacingOverride>(mFacingOverride.resolve());
    if (!facing) {
        mFacingOverride.reset();
        facing = componentAs<CFacingOverride>(ensureFacingOverride());
        if (!facing)
            return;
    }
    // Only a moving hero is turned toward the aim. For a standing one the override keeps the
    // direction it already has: the forward it was made with, or the last aim received while
    // moving. mbMoving comes from the last update that ran, not from this message.
    if (mbMoving) {
        const Vector3 flat = ground(*aim, kUsableLengthSq, Vector3::kUnitX);
        facing->setDirection(flat.x, flat.z);
    }
}

void CHeroAnimGraphController::onAbilityCancel(Component* ability)
{
    if (!ability || !(getWorldFlags(ability) & 1))
        return;
    // The actor is looked up from the ability. A dead owner returns early, so cancelling an
    // ability does not make a dead hero look alive.
    CActor* owner = findActor(ability);
    if (owner && (getWorldFlags(owner) & kActorFlagDead))
        return;
    setParameter(Keys::kIsAlive, 1.0f);
}

void CHeroAnimGraphController::onLockAnimation(bool lock, double seconds)
{
    if (lock) {
        // An infinite or NaN duration becomes 0, which is a lock that has already run out rather
        // than one that never ends.
        const float duration = std::isfinite(seconds) ? float(seconds) : 0.0f;
        // At world time 10 a lock of 1.5 seconds holds update back until 11.5. A new lock replaces
        // the old end time, even when it ends sooner.
        mLockedUntil = getWorldTime() + duration;
        if (mpGraph)
            mpGraph->freeze(duration);
        return;
    }
    mLockedUntil = 0.0f;
    if (mpGraph)
        mpGraph->unfreeze();
}

void CHeroAnimGraphController::onSetScale(double scale)
{
    // A scale of 0 or less (or no number) has no inverse: the speed stays.
    const float inverse = float(1.0 / scale);
    // The test is written as a negation so that a NaN scale fails it too. A valid scale of 2
    // stores 0.5, so a hero twice as large animates at half speed. The finite test catches scales
    // so small that their inverse does not fit a float.
    if (!(scale > 0.0) || !std::isfinite(inverse))
        return;
    mAnimSpeedScale = inverse;
}

// Needs a graph, which update checks before calling, as some calls below go to mpGraph directly.
// It must run once per advanced frame because it adds dt to the timers and measures speed from the
// last stored position.
void CHeroAnimGraphController::updateMovementParams(CActor* owner, float dt)
{
    const Vector3 position = owner->getPosition();
    const Vector3 previous = mLastPosition;
    mLastPosition = position;

    // The defaults count: a delegate whose movement component is gone writes nothing, and the hero
    // then reads as standing with speed 0.
    uint8_t moving = 0;
    float speed = 0.0f;
    float baseSpeed = 0.0f;
    mIsMoving(&moving);
    mGetMoveSpeed(&speed);
    mGetBaseMoveSpeed(&baseSpeed);
    // Kept for onAimAt, which may run between two updates.
    mbMoving = moving;

    const Vector3 facing = ground(owner->getForward(), kUsableTurnLengthSq, Vector3::kUnitX);
    Vector3 aim = facing;
    if (CAimHandler* handler = findChild<CAimHandler>(owner)) {
        aim = handler->getAimDirection(true);
        if (!finite(aim))
            aim = facing;
    }
    // A local player's hero goes where the player steers it; a hero moved
    // otherwise (a tap's move, no stick or key held), and every other
    // hero, where its movement component takes it.
    Vector3 direction = mMoveDirection;
    // direction starts as the last known one, so if neither source writes to it the hero keeps its
    // previous heading.
    if (!(getWorldFlags(owner) & kActorFlagLocalPlayer) || !playerDirection(owner, direction))
        mGetMoveDirection(&direction);
    // A direction with a NaN or infinite part is discarded and the last good one stays.
    if (finite(direction))
        mMoveDirection = direction;
    const Vector3 move = ground(mMoveDirection, kUsableLengthSq, Vector3::kUnitZ);

    // One of the two timers grows while the other is held at 0, so each tells how long the current
    // state has lasted.
    if (mbMoving) {
        mpGraph->addToParameter(Keys::kMovingTime, dt);
        setParameter(Keys::kStandingTime, 0.0f);
    } else {
        setParameter(Keys::kMovingTime, 0.0f);
        mpGraph->addToParameter(Keys::kStandingTime, dt);
    }
    setParameter(Keys::kAimingTime, 0.0f);
    mpGraph->addToParameter(Keys::kNotAimingTime, dt);
    setParameter(Keys::kMoveOffset, signedAngle(facing, move));
    setParameter(Keys::kAimOffset, signedAngle(facing, aim));
    setParameter(Keys::kMoveSpeed, speed);
    // A paused world (no time passed) has no measured speed.
    float actual = 0.0f;
    if (dt > 0.0f) {
        const float dx = position.x - previous.x;
        const float dy = position.y - previous.y;
        const float dz = position.z - previous.z;
        // The full distance counts, height included: 0.1 units in 0.02 seconds is a speed of 5.
        actual = std::sqrt(dx * dx + dy * dy + dz * dz) / dt;
        if (!std::isfinite(actual))
            actual = 0.0f;
    }
    setParameter(Keys::kActualSpeed, actual);
    // Movement buffs speed the animation up in proportion; without a base
    // speed the scale alone.
    float layerSpeed = mAnimSpeedScale;
    // With a scale factor of 0.5, a speed of 6 and a base speed of 4, the result is 0.5 * 6 / 4 =
    // 0.75.
    if (baseSpeed > 0.0f) {
        const float scaled = mAnimSpeedScale * speed / baseSpeed;
        if (std::isfinite(scaled))
            layerSpeed = scaled;
    }
    mpGraph->setSpeedGroupScale(0, layerSpeed);
}

bool CHeroAnimGraphController::playerDirection(CActor* owner, Vector3& direction)
{
    const auto* player = findChild<CClientPlayerController>(owner);
    Kiv::Solvane::PlayerMovementController* movement = player ? player->getMovementController() : nullptr;
    if (!movement)
        return false;
    const Vector3 input = movement->getWorldInputDirection();
    const float lengthSq = input.x * input.x + input.z * input.z;
    // Input shorter than 0.01 on the ground counts as none. direction is written only on success,
    // so the caller's value survives a false return.
    if (!std::isfinite(lengthSq) || lengthSq < kUsableLengthSq)
        return false;
    direction = input;
    return true;
}

void CHeroAnimGraphController::update(Component* component)
{
    auto* controller = static_cast<CHeroAnimGraphController*>(component);
    CActor* owner = controller->actor();
    if (!owner)
        return;
    if (!controller->mbInitialized || !controller->mbEnabled || !controller->mpGraph)
        return;
    if (getWorldTime() < controller->mLockedUntil)
        return;
    const float dt = getFrameDelta();
    // Turns the actor before anything is measured, so the move and aim offsets are relative to the
    // facing of this frame.
    applyActorFacing(owner, false);
    controller->updateMovementParams(owner, dt);
    // Comes after the parameters are written, so the graph does not evaluate last frame's values.
    controller->mpGraph->update(dt);
    // Cleared after the graph has advanced, so a stop request lasts for one graph update.
    controller->setParameter(Keys::kStopScriptedAnim, 0.0f);
}

// The arguments are read by position and type with nothing to check them, so each case must match
// what the sender passes. A float arrives as a double through the ellipsis.
void CHeroAnimGraphController::onMessage(Component* component, uint32_t key, ...)
{
    auto* controller = static_cast<CHeroAnimGraphController*>(component);
    va_list args;
    va_start(args, key);
    switch (key) {
    case kMsgActorDeath:
        controller->reset();
        controller->setParameter(Keys::kIsAlive, 0.0f);
        break;
    case kMsgAnimRequested: {
        const uint32_t animation = va_arg(args, uint32_t);
        const uint32_t loop = va_arg(args, uint32_t);
        (void)va_arg(args, double); // playback speed
        (void)va_arg(args, uint32_t); // second animation
        // Reachable only because the two unused arguments before it were read as well; leaving one
        // out would shift this read.
        const uint32_t hold = va_arg(args, uint32_t);
        controller->onAnimRequested(animation, loop != 0, hold != 0);
        break;
    }
    case kMsgHeroReady:
        controller->onHeroReady();
        break;
    case kMsgWeaponTypeChanged:
        controller->onWeaponTypeChanged(va_arg(args, uint32_t));
        break;
    case kMsgTransformation:
        controller->onTransformation(va_arg(args, uint32_t) != 0);
        break;
    case kMsgEnterVisibilityVolume:
        controller->setParameter(Keys::kInBrush, 1.0f);
        break;
    case kMsgLeaveVisibilityVolume:
        controller->setParameter(Keys::kInBrush, 0.0f);
        break;
    case kMsgSetScale:
        controller->onSetScale(va_arg(args, double));
        break;
    case kMsgAimAt:
        controller->onAimAt(va_arg(args, const Kiv::Math::Vector3*));
        break;
    case kMsgAimCancel:
        controller->dropFacingOverride();
        break;
    case kMsgAbilityCancel:
        controller->onAbilityCancel(va_arg(args, Component*));
        break;
    case kMsgLockAnimation: {
        // Read in a statement of its own, since the order in which function arguments are
        // evaluated is unspecified and two va_arg reads in one call could be swapped.
        const uint32_t lock = va_arg(args, uint32_t);
        controller->onLockAnimation(lock != 0, va_arg(args, double));
        break;
    }
    default:
        break;
    }
    // The cases leave by break and not by return, so that this runs on every path.
    va_end(args);
}

} // namespace Kiv::Gameplay
