#pragma once
// A shot's body in the 2D collision world: a circle of type 1, category 2
// (a point for a shot without radius), moved by the shot's update, which
// forwards the contacts of the collision step to the shot: actor bodies as
// hits, bodies without an owner record (the level's, shot volumes') as
// obstacles; other shots and other owners are ignored.
#include "KivBase/Components/Component.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/CollisionListener.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CShot;

class CPhysicsSimShot : public Component, public CollisionListener {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kBodyType = 1;
    static constexpr uint32_t kCategory = 2;

    ~CPhysicsSimShot() override;

    // A circle of the radius when it is above 0, else a point, at (x, z).
    void init(const Kiv::Math::Vector3& position, float radius);
    // Moves the body to the shot's ground position with its effective
    // radius (swept).
    void sync(CShot& shot);
    void onContact(const CollisionContactPoint* contact, uint64_t otherUserValue) override;

    uint32_t getBody() const { return mBody; }

    uint32_t mBody = 0xFFFFFFFFu;
};

} // namespace Kiv::Gameplay
