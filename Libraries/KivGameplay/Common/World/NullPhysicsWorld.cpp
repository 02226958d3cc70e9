#include "KivGameplay/Common/World/NullPhysicsWorld.h"

namespace Kiv::Gameplay {

namespace {
// Placeholders of the first two stores exist for the whole run; the others
// are made on first use and then kept.
PhysicsObject gRigidBodies;
PhysicsObject gShapes;

constexpr PhysicsSettings kNullSettings{0.0f, 0};

PhysicsWorld* gpPhysicsWorld = nullptr;
} // namespace

const PhysicsSettings& NullPhysicsWorld::settings() const
{
    return kNullSettings;
}

Math::Vector3 NullPhysicsWorld::getGravity() const
{
    // The unit y axis scaled by kGravity, with the zero components kept +0.
    return {0.0f, Math::Vector3::kUnitY.y * kGravity, 0.0f};
}

PhysicsObject* NullPhysicsWorld::rigidBodies()
{
    return &gRigidBodies;
}

PhysicsObject* NullPhysicsWorld::shapes()
{
    return &gShapes;
}

PhysicsObject* NullPhysicsWorld::joints()
{
    static PhysicsObject joints;
    return &joints;
}

PhysicsObject* NullPhysicsWorld::materials()
{
    static PhysicsObject materials;
    return &materials;
}

PhysicsObject* NullPhysicsWorld::contacts()
{
    static PhysicsObject contacts;
    return &contacts;
}

PhysicsWorld* createPhysicsWorld()
{
    if (!gpPhysicsWorld)
        gpPhysicsWorld = new NullPhysicsWorld();
    return gpPhysicsWorld;
}

void destroyPhysicsWorld()
{
    PhysicsWorld* world = gpPhysicsWorld;
    if (!world)
        return;
    world->shutdown();
    delete world;
    gpPhysicsWorld = nullptr;
}

PhysicsWorld* currentPhysicsWorld()
{
    return gpPhysicsWorld;
}

void removeRigidBody()
{
    if (PhysicsWorld* world = gpPhysicsWorld)
        (void)world->rigidBodies();
}

} // namespace Kiv::Gameplay
