/*
 * Keeps one circle in the collision world at its actor's x and z. init creates the body and gives
 * the world two ways back to this object: the encoded user value, which the other side of a
 * contact decodes, and the listener. After that, sync carries position and radius to the body,
 * swept from the frame update and as a jump from the teleport message. Without a world or a body,
 * sync does nothing.
 */
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"

#include <algorithm>

namespace Kiv::Gameplay {

uint32_t CPhysicsSimActor::sTypeIndex = kNoTypeIndex;

uint64_t BodyOwner::encode(int32_t kind, const Component* component)
{
    // Address 0x1000 with kind 1 becomes 0x1001, and decode masks the two apart again. An address
    // with any of its low three bits set would spoil both parts.
    return reinterpret_cast<uintptr_t>(component) | static_cast<uint64_t>(kind & 7);
}

BodyOwner BodyOwner::decode(uint64_t userValue)
{
    BodyOwner owner;
    owner.mKind = static_cast<int32_t>(userValue & 7);
    owner.mpComponent = reinterpret_cast<Component*>(static_cast<uintptr_t>(userValue & ~uint64_t(7)));
    // A kind without a component means nothing, so a value of 2 decodes to kNone and null.
    if (!owner.mpComponent)
        owner.mKind = kNone;
    return owner;
}

CPhysicsSimActor::~CPhysicsSimActor()
{
    // The world refers to this object as listener and through the user value, so the body has to
    // go first.
    if (CollisionWorld2D* world = currentCollisionWorld())
        world->remove(&mBody);
}

void CPhysicsSimActor::init(float radius, float radiusScale)
{
    mRadius = radius;
    mRadiusScale = radiusScale;
    // A changed radius on an existing body reaches the world with the next sync. If no body could
    // be made earlier, a later call tries again.
    if (mBody != CollisionWorld2D::kNoBody)
        return;
    CollisionWorld2D* world = currentCollisionWorld();
    if (!world)
        return;
    const Kiv::Math::Vector3 position = getActorPosition();
    mBody = world->addCircle(BodyOwner::encode(BodyOwner::kActorBody, this), kBodyType, {position.x, position.z},
                             kCategory, getEffectiveRadius());
    if (mBody != CollisionWorld2D::kNoBody)
        world->setListener(mBody, this);
}

// A negative product such as -0.5 x 2 gives radius 0.
float CPhysicsSimActor::getEffectiveRadius() const { return std::max(mRadius * mRadiusScale, 0.0f); }

Kiv::Math::Vector3 CPhysicsSimActor::getActorPosition()
{
    CActor* actor = findActor(this);
    return actor ? actor->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
}

void CPhysicsSimActor::sync(bool teleport)
{
    CollisionWorld2D* world = currentCollisionWorld();
    if (!world || mBody == CollisionWorld2D::kNoBody)
        return;
    const Kiv::Math::Vector3 position = getActorPosition();
    world->setPosition(&mBody, {position.x, position.z}, teleport, getEffectiveRadius());
}

void CPhysicsSimActor::onContact(const CollisionContactPoint*, uint64_t) {}

void CPhysicsSimActor::update(Component* component) { static_cast<CPhysicsSimActor*>(component)->sync(false); }

void CPhysicsSimActor::onMessage(Component* component, uint32_t hash, ...)
{
    if (hash == kMsgTeleport)
        static_cast<CPhysicsSimActor*>(component)->sync(true);
}

} // namespace Kiv::Gameplay
