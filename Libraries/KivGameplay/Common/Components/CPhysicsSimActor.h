#pragma once
// An actor's body in the 2D collision world: a circle of type 0, category 1
// at the actor's ground position that follows it every frame (phase 5) and
// jumps with it on MsgTeleport. The owner record that both body components
// share travels as the body's user value: it names the body component and
// its kind, so that the other side of a contact knows what it touched.
#include "KivBase/Components/Component.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/CollisionListener.h"

#include <cstdint>

namespace Kiv::Gameplay {

// {kind, body component}. Kind 1: a CPhysicsSimActor; 2: a CPhysicsSimShot;
// 0 with a component: a body of another owner; 0 without one: no record.
struct BodyOwner {
    enum : int32_t {
        kNone = 0,
        kActorBody = 1,
        kShotBody = 2,
    };
    int32_t mKind = kNone;
    Component* mpComponent = nullptr;

    // The user value of a body: the component's address with the kind in its
    // low bits (components are at least 8-byte aligned).
    static uint64_t encode(int32_t kind, const Component* component);
    static BodyOwner decode(uint64_t userValue);
};

class CPhysicsSimActor : public Component, public CollisionListener {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kBodyType = 0;
    static constexpr uint32_t kCategory = 1;

    ~CPhysicsSimActor() override;

    // Stores both; the first call adds the circle at the actor's ground
    // position (radius x scale, at least 0) and listens to it. Later calls
    // only change the radius and scale.
    void init(float radius, float radiusScale);
    float getEffectiveRadius() const;
    // The nearest actor's position (zero without one).
    Kiv::Math::Vector3 getActorPosition();
    // Moves the body to the actor's ground position with the effective
    // radius; a teleport starts the body's path there (no sweep).
    void sync(bool teleport);
    // Contacts of actor bodies are the shots' business.
    void onContact(const CollisionContactPoint* contact, uint64_t otherUserValue) override;

    uint32_t getBody() const { return mBody; }

    // Phase 5 and MsgTeleport.
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t hash, ...);

    uint32_t mBody = 0xFFFFFFFFu;
    float mRadius = 0.0f;
    float mRadiusScale = 1.0f;
    uint8_t mbActive = 1; // offered to the trigger volumes
};

} // namespace Kiv::Gameplay
