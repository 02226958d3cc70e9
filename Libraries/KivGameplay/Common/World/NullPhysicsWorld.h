#pragma once
// The physics world of a game without rigid-body simulation: every operation
// does nothing, answers nothing or hands out an empty placeholder, except
// getGravity, which answers (0, -9.8, 0).
#include "KivGameplay/Common/World/PhysicsWorld.h"

namespace Kiv::Gameplay {

class NullPhysicsWorld final : public PhysicsWorld {
public:
    static constexpr float kGravity = -9.8f; // along the unit y axis

    void init() override {}
    void shutdown() override {}
    void beginFrame() override {}
    void step(float) override {}
    void endFrame() override {}
    void debugDraw() override {}
    PhysicsObject* rayCast(const Math::Vector3&, const Math::Vector3&) override { return nullptr; }
    const PhysicsSettings& settings() const override;
    void setSettings(const PhysicsSettings&) override {}
    Math::Vector3 getGravity() const override;
    PhysicsObject* rigidBodies() override;
    PhysicsObject* shapes() override;
    PhysicsObject* joints() override;
    PhysicsObject* materials() override;
    PhysicsObject* contacts() override;
    void setPaused(bool) override {}
    void addListener(PhysicsObject*) override {}
    void removeListener(PhysicsObject*) override {}
    void clear() override {}
    void reportStats() override {}
};

} // namespace Kiv::Gameplay
