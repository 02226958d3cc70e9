/*
 * Moves a shot's body through the collision world and sorts its contacts. init creates the body
 * with a user value marking it as a shot, sync takes it to the shot's new place, and onContact
 * decodes the other body's user value to choose between obstacle, actor hit and nothing.
 */
#include "KivGameplay/Common/Components/CPhysicsSimShot.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"

namespace Kiv::Gameplay {

uint32_t CPhysicsSimShot::sTypeIndex = kNoTypeIndex;

CPhysicsSimShot::~CPhysicsSimShot()
{
    if (CollisionWorld2D* world = currentCollisionWorld())
        world->remove(&mBody);
}

void CPhysicsSimShot::init(const Kiv::Math::Vector3& position, float radius)
{
    CollisionWorld2D* world = currentCollisionWorld();
    // An existing body is kept and the new position and radius are ignored; later changes go
    // through sync.
    if (!world || mBody != CollisionWorld2D::kNoBody)
        return;
    const uint64_t owner = BodyOwner::encode(BodyOwner::kShotBody, this);
    mBody = radius > 0.0f ? world->addCircle(owner, kBodyType, {position.x, position.z}, kCategory, radius)
                          : world->addPoint(owner, kBodyType, {position.x, position.z}, kCategory);
    if (mBody != CollisionWorld2D::kNoBody)
        world->setListener(mBody, this);
}

void CPhysicsSimShot::sync(CShot& shot)
{
    CollisionWorld2D* world = currentCollisionWorld();
    if (!world || mBody == CollisionWorld2D::kNoBody)
        return;
    const Kiv::Math::Vector3 position = shot.getPosition();
    // Passing false asks for a sweep, so a shot moving 2 units in a frame can still meet a small
    // body in between.
    world->setPosition(&mBody, {position.x, position.z}, false, shot.getEffectiveRadius());
}

void CPhysicsSimShot::onContact(const CollisionContactPoint* contact, uint64_t otherUserValue)
{
    CShot* shot = componentAs<CShot>(parent());
    if (!shot)
        return;
    const BodyOwner other = BodyOwner::decode(otherUserValue);
    // The component is tested, not the kind, because kNone also marks bodies of other owners,
    // which are not obstacles.
    if (!other.mpComponent) {
        shot->onObstacleContact(contact);
        return;
    }
    // The kind is only a tag in the user value, so the component's type is checked too before it
    // counts as an actor body.
    if (other.mKind != BodyOwner::kActorBody || !isOfType(other.mpComponent, CPhysicsSimActor::sTypeIndex))
        return;
    // The hit goes to the body's direct parent; if that is not a CActor, the contact is dropped.
    if (CActor* actor = componentAs<CActor>(other.mpComponent->parent()))
        shot->onActorContact(actor, contact);
}

} // namespace Kiv::Gameplay
