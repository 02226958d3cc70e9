#pragma once
// A camera for overlay tests: a component with the Camera interface that
// sits at the origin looking down -z with a vertical projection scale of
// 1, so that a point (x, y, z) lands at (w / 2 + x / -z x h / 2, h / 2 -
// y / -z x h / 2). Header only.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Client/Camera/Camera.h"

namespace Kiv::Testing {

using Kiv::Math::Vector3;

class StillCamera : public Kiv::Gameplay::Component, public Kiv::Gameplay::WeakTarget, public Kiv::Gameplay::Camera {
public:
    static constexpr float kWidth = 200.0f;
    static constexpr float kHeight = 100.0f;

    const Kiv::Gameplay::Component* getObject() const override { return this; }
    Kiv::Gameplay::Component* getObject() override { return this; }

    Kiv::Math::Matrix4 getViewMatrix() override { return identity(); }
    Kiv::Math::Matrix4 getCameraToWorldMatrix() override { return identity(); }
    Kiv::Math::Matrix4 getProjectionMatrix() override
    {
        Kiv::Math::Matrix4 m = identity();
        m.m[5] = mProjectionScale;
        return m;
    }
    float getFieldOfView() const override { return 1.5707964f; }
    void setAspectRatio(float) override {}
    float getAspectRatio() const override { return kWidth / kHeight; }
    float getNearPlane() const override { return 0.1f; }
    float getFarPlane() const override { return 100.0f; }
    Kiv::Rasterizer::RenderCamera* getRenderCamera() override { return nullptr; }
    const Kiv::Math::Frustum& getFrustum() override { return mFrustum; }
    bool screenToWorld(Vector3&, const Vector3&, uint32_t, uint32_t) override { return false; }
    bool worldToScreen(Vector3& out, const Vector3& p, uint32_t width, uint32_t height) override
    {
        if (p.z >= 0.0f)
            return false;
        const float half = float(height) * 0.5f;
        out = {float(width) * 0.5f + p.x / -p.z * half, half - p.y / -p.z * half, -p.z};
        return true;
    }
    Vector3 getForward() override { return {0.0f, 0.0f, -1.0f}; }
    Vector3 getRight() override { return {1.0f, 0.0f, 0.0f}; }
    Vector3 getUp() override { return {0.0f, 1.0f, 0.0f}; }

    float mProjectionScale = 1.0f;

private:
    static Kiv::Math::Matrix4 identity()
    {
        Kiv::Math::Matrix4 m{};
        m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
        return m;
    }
    Kiv::Math::Frustum mFrustum{};
};

} // namespace Kiv::Testing
