#pragma once
// The gameplay world's slot for a rigid-body physics world: one process-wide
// object behind a virtual interface. The only world there is, the null world
// (NullPhysicsWorld.h), simulates nothing and only reports gravity.
//
// The order of the virtual operations is the interface's slot order and is
// kept as it is: destructor (two slots), then slots 2 to 21.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

// An opaque object handed out by a physics world (a body, a store, ...).
class PhysicsObject {
};

// Tuning of a physics world.
struct PhysicsSettings {
    float mFixedStep;     // seconds per simulation step
    int32_t mMaxSubSteps; // simulation steps per frame at most
};

class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;

    virtual void init() = 0;                                                        // 2
    virtual void shutdown() = 0;                                                    // 3
    virtual void beginFrame() = 0;                                                  // 4
    virtual void step(float deltaSeconds) = 0;                                      // 5
    virtual void endFrame() = 0;                                                    // 6
    virtual void debugDraw() = 0;                                                   // 7
    virtual PhysicsObject* rayCast(const Math::Vector3& from, const Math::Vector3& to) = 0; // 8
    virtual const PhysicsSettings& settings() const = 0;                            // 9
    virtual void setSettings(const PhysicsSettings& settings) = 0;                  // 10
    virtual Math::Vector3 getGravity() const = 0;                                   // 11
    virtual PhysicsObject* rigidBodies() = 0;                                       // 12
    virtual PhysicsObject* shapes() = 0;                                            // 13
    virtual PhysicsObject* joints() = 0;                                            // 14
    virtual PhysicsObject* materials() = 0;                                         // 15
    virtual PhysicsObject* contacts() = 0;                                          // 16
    virtual void setPaused(bool paused) = 0;                                        // 17
    virtual void addListener(PhysicsObject* listener) = 0;                          // 18
    virtual void removeListener(PhysicsObject* listener) = 0;                       // 19
    virtual void clear() = 0;                                                       // 20
    virtual void reportStats() = 0;                                                 // 21
};

// Makes a null physics world the current world (keeps the current one when
// it exists already) and returns it.
PhysicsWorld* createPhysicsWorld();
// Shuts the current world down, deletes it and clears the pointer; nothing
// when there is none.
void destroyPhysicsWorld();
// The current world, or null.
PhysicsWorld* currentPhysicsWorld();
// Called when a rigid-body component dies: asks the current world for its
// rigid bodies and ignores the answer. Nothing when there is no world.
void removeRigidBody();

} // namespace Kiv::Gameplay
