/*
 * Checks whether an actor may take a move order, then builds the matching action on the stack and
 * executes it at once. World flags are tested first, then the movement controller. The move
 * sequence counter and the impulse are process-wide state without locking, which is why calls
 * belong on the frame thread.
 */
#include "KivGameplay/Common/Session/MoveRequests.h"

#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/Actions/ActionMoveToRequest.h"
#include "KivGameplay/Common/Actions/ActionStopAtRequest.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"

namespace Kiv::Gameplay {

namespace {

constexpr uint64_t kStateDead = 1ull << 11;        // 0x800
constexpr uint64_t kStateMovable = 1ull << 17;     // 0x20000

// Enabled, not suspended, and no move order holds the actor (a jump in
// flight): a walking actor takes a new order.
bool acceptsOrders(const MovementController* controller) { return controller && controller->canAcceptOrders(); }

// Raised in unsigned arithmetic: it runs through the negative numbers.
uint32_t gMoveSequence = 0;
Kiv::Math::Vector3 gImpulse{0.0f, 0.0f, 0.0f};

// The dead bit wins over the movable one: flags 0x20000 pass, 0x20800 do not, and neither does 0.
bool actorMayMove(CActor* actor)
{
    if (!actor)
        return false;
    const uint64_t flags = getWorldFlags(actor);
    return !(flags & kStateDead) && (flags & kStateMovable);
}

} // namespace

bool requestMoveToPoint(CActor* actor, const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& point,
                        int32_t mode)
{
    if (!actorMayMove(actor))
        return false;
    if (!acceptsOrders(findMovementController(actor)))
        return false;
    ActionMoveTo order(actor, start, point, mode);
    order.execute(false);
    return true;
}

bool canRequestMove(CActor* actor)
{
    if (!actorMayMove(actor))
        return false;
    return acceptsOrders(findMovementController(actor));
}

bool requestMoveTo(CActor* actor, const Kiv::Math::Vector3& request)
{
    if (!canRequestMove(actor))
        return false;
    // The number is drawn after the check has passed, so refused requests leave no gaps in the
    // sequence.
    ActionMoveToRequest order(actor, request, nextMoveSequence());
    order.execute(false);
    return true;
}

bool requestStopAt(CActor* actor, const Kiv::Math::Vector3& request, const Kiv::Math::Vector3& point)
{
    if (!canRequestMove(actor))
        return false;
    ActionStopAtRequest order(actor, request, point, nextMoveSequence());
    order.execute(false);
    return true;
}

int32_t nextMoveSequence()
{
    // Skips 0xffffffff, which would read as -1: 0xfffffffe (-2) is followed by 0. After a reset
    // the first number handed out is 1, and 0 comes up only on the wrap.
    gMoveSequence = gMoveSequence == 0xfffffffeu ? 0 : gMoveSequence + 1;
    return static_cast<int32_t>(gMoveSequence);
}

void resetMoveRequests()
{
    gMoveSequence = 0;
    gImpulse = Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
}

void setImpulse(const Kiv::Math::Vector3& impulse) { gImpulse = impulse; }

bool getImpulse(Kiv::Math::Vector3* out)
{
    // The output is optional, so a caller can pass null just to learn whether an impulse is set; a
    // zero impulse is still written.
    if (out)
        *out = gImpulse;
    return gImpulse.x != 0.0f || gImpulse.y != 0.0f || gImpulse.z != 0.0f;
}

int32_t getNavMeshIndexOfActor(Component* actor)
{
    const MovementController* controller = actor ? findMovementController(actor) : nullptr;
    return controller ? controller->getNavMeshSlot() : -1;
}

bool clipAgainstBlockers(const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& end, Kiv::Math::Vector3* out,
                         float radius)
{
    // A null output answers false, just as a refused step does.
    if (!out)
        return false;
    return CBlockerZone::resolveMove(start, end, out, -1, radius);
}

} // namespace Kiv::Gameplay
