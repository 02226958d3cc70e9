#include "KivGameplay/Common/Session/MoveRequests.h"

#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"

namespace Kiv::Gameplay {

namespace {

constexpr uint64_t kStateDead = 1ull << 11;        // 0x800
constexpr uint64_t kStateMovable = 1ull << 17;     // 0x20000
constexpr uint64_t kStateNoMoveOrders = 1ull << 22; // 0x400000

// A move order from a start to a destination. The movement components of
// the actor carry it out when they receive kMsgMoveTo; peers receive it as
// "PktMoveTo".
class MoveOrder : public GameplayAction {
public:
    MoveOrder(ActorReference actor, const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& destination,
              int32_t moveSequence)
        : mActor(actor), mStart(start), mDestination(destination), mMoveSequence(moveSequence)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }

    void apply() override
    {
        CActor* actor = mActor.resolve();
        if (!actor || (getWorldFlags(actor) & (kStateDead | kStateNoMoveOrders)))
            return;
        mbAccepted = 1;
        sendToChildren(actor, kMsgMoveTo, &mStart, &mDestination, mMoveSequence);
    }

    void replicate() override
    {
        if (!mActor.resolve() || !mbAccepted)
            return;
        sendPacket("PktMoveTo", mOriginPeer < 0 ? -1 : mOriginPeer);
    }

    ActorReference mActor;
    Kiv::Math::Vector3 mStart;
    Kiv::Math::Vector3 mDestination;
    int32_t mMoveSequence;
    uint8_t mbAccepted = 0;
};

bool acceptsOrders(const MovementController* controller)
{
    return controller && controller->mbEnabled && controller->mSuspendCount <= 0;
}

// Raised in unsigned arithmetic: it runs through the negative numbers.
uint32_t gMoveSequence = 0;
Kiv::Math::Vector3 gImpulse{0.0f, 0.0f, 0.0f};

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
    MoveOrder order(actor, start, point, mode);
    order.execute(false);
    return true;
}

bool canRequestMove(CActor* actor)
{
    if (!actorMayMove(actor))
        return false;
    const MovementController* controller = findMovementController(actor);
    return acceptsOrders(controller) && !controller->mbMoving;
}

bool requestMoveTo(CActor* actor, const Kiv::Math::Vector3& request)
{
    if (!canRequestMove(actor))
        return false;
    MoveOrder order(actor, actor->getPosition(), request, nextMoveSequence());
    order.execute(false);
    return true;
}

int32_t nextMoveSequence()
{
    gMoveSequence = gMoveSequence == 0xfffffffeu ? 0 : gMoveSequence + 1;
    return static_cast<int32_t>(gMoveSequence);
}

void setImpulse(const Kiv::Math::Vector3& impulse) { gImpulse = impulse; }

bool getImpulse(Kiv::Math::Vector3* out)
{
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
    (void)start;
    (void)radius;
    if (!out)
        return false;
    *out = end;
    return true;
}

} // namespace Kiv::Gameplay
