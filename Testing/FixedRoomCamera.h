#pragma once
// A camera object over a render camera and frustum the test made itself
// (the fixture rooms' 2:1 projection): what a view asks of its camera, with
// nothing that moves. Header only: it needs the game's client library,
// which the test support library does not link.
#include "KivGameplay/Client/Camera/Camera.h"

namespace Kiv::Testing {

class FixedRoomCamera : public Kiv::Gameplay::Camera {
public:
    FixedRoomCamera(Kiv::Rasterizer::RenderCamera& render, Kiv::Math::Frustum& frustum)
        : mRender(render), mFrustum(frustum)
    {
    }
    Kiv::Math::Matrix4 getViewMatrix() override { return {}; }
    Kiv::Math::Matrix4 getCameraToWorldMatrix() override { return {}; }
    Kiv::Math::Matrix4 getProjectionMatrix() override { return {}; }
    float getFieldOfView() const override { return 45.0f; }
    // The room's projection is made for 2:1, the view's aspect.
    void setAspectRatio(float) override {}
    float getAspectRatio() const override { return 2.0f; }
    float getNearPlane() const override { return 0.5f; }
    float getFarPlane() const override { return 100.0f; }
    Kiv::Rasterizer::RenderCamera* getRenderCamera() override { return &mRender; }
    const Kiv::Math::Frustum& getFrustum() override { return mFrustum; }
    bool screenToWorld(Kiv::Math::Vector3&, const Kiv::Math::Vector3&, uint32_t, uint32_t) override { return false; }
    bool worldToScreen(Kiv::Math::Vector3&, const Kiv::Math::Vector3&, uint32_t, uint32_t) override { return false; }
    Kiv::Math::Vector3 getForward() override { return {0.0f, 0.0f, -1.0f}; }
    Kiv::Math::Vector3 getRight() override { return {1.0f, 0.0f, 0.0f}; }
    Kiv::Math::Vector3 getUp() override { return {0.0f, 1.0f, 0.0f}; }

    Kiv::Rasterizer::RenderCamera& mRender;
    Kiv::Math::Frustum& mFrustum;
};

} // namespace Kiv::Testing
