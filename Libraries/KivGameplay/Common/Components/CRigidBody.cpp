/*
 * Defines the type index and makes the component's destructor call removeRigidBody, which tells
 * the physics world.
 */
#include "KivGameplay/Common/Components/CRigidBody.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/PhysicsWorld.h"

namespace Kiv::Gameplay {

uint32_t CRigidBody::sTypeIndex = kNoTypeIndex;

CRigidBody::~CRigidBody() { removeRigidBody(); }

} // namespace Kiv::Gameplay
