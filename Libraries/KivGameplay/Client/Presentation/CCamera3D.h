#pragma once
// A free perspective camera: a position, three rotation angles (about X,
// then Y, then Z), a vertical field of view, an aspect ratio and the near and
// far planes. It rebuilds its view, camera-to-world and projection matrices
// and its frustum when something changed, and hands them to the renderer
// once per frame (phase 4), after updating the controllers it owns.
// Matrices are row-major for row vectors: a point is the row vector times
// the matrix, translation in the last row.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Frustum.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivRasterizer/Frame/RenderTask.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CCamera3D : public Component, public WeakTarget, public Camera {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 4;
    static constexpr uint8_t kDirty = 0x01;

    CCamera3D();
    ~CCamera3D() override;

    // Registers the type and its handler; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 4: the enabled controllers in order, the rebuild, the render
    // camera filled and the view direction published.
    static void update(Component* component);
    // Run by the renderer when it draws through the render camera: lets the
    // lights bind their parameters for the camera's view.
    static bool renderCallback(Kiv::Rasterizer::RenderCamera* camera, void* data);

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    const Kiv::Math::Vector3& getPosition() const { return mPosition; }
    void setPosition(const Kiv::Math::Vector3& position);
    Kiv::Math::Vector3 getRotationDegrees() const;
    void setRotationDegrees(const Kiv::Math::Vector3& degrees);
    // Marks the matrices dirty even when unchanged.
    void setFieldOfView(float degrees);

    // The camera interface.
    Kiv::Math::Matrix4 getViewMatrix() override;
    Kiv::Math::Matrix4 getCameraToWorldMatrix() override;
    Kiv::Math::Matrix4 getProjectionMatrix() override;
    float getFieldOfView() const override { return mFieldOfView; }
    // Refuses (keeps the old value, with a Warning) 0, below 0 and NaN;
    // dirty only when the value changes.
    void setAspectRatio(float aspect) override;
    float getAspectRatio() const override { return mAspectRatio; }
    float getNearPlane() const override { return mNearPlane; }
    float getFarPlane() const override { return mFarPlane; }
    Kiv::Rasterizer::RenderCamera* getRenderCamera() override { return &mRenderCamera; }
    const Kiv::Math::Frustum& getFrustum() override;
    bool screenToWorld(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& screenPoint, uint32_t width,
                       uint32_t height) override;
    bool worldToScreen(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& worldPoint, uint32_t width,
                       uint32_t height) override;
    Kiv::Math::Vector3 getForward() override;
    Kiv::Math::Vector3 getRight() override;
    Kiv::Math::Vector3 getUp() override;

    // Where the view direction meets the ground plane y = 0, the distance to
    // it, and the two view angles in degrees. Looking parallel to the ground
    // or away from it, the point is `distance` along the view and the
    // distance is left as it came.
    void pickGroundPoint(Kiv::Math::Vector3& point, float angles[2], float& distance);

    // Takes ownership; controllers update in the order they were added.
    void addController(std::unique_ptr<CameraController> controller);
    // Every controller but the excluded one whose state differs is switched
    // and activated or deactivated.
    void setControllersEnabled(const CameraController* excluded, bool enabled);
    const std::vector<std::unique_ptr<CameraController>>& controllers() const { return mControllers; }

    // Rebuilds the matrices and the frustum when dirty, and clears the bit.
    void updateMatrices();

    Kiv::Rasterizer::RenderCamera mRenderCamera;
    Kiv::Math::Frustum mFrustum;
    Kiv::Math::Matrix4 mViewMatrix;
    Kiv::Math::Matrix4 mCameraToWorld;
    Kiv::Math::Matrix4 mProjection;
    float mFieldOfView = 35.0f;
    float mAspectRatio = 1.0f;
    float mNearPlane = 1.5f;
    float mFarPlane = 500.0f;
    Kiv::Math::Vector3 mPosition{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mRotation{0.0f, 0.0f, 0.0f}; // radians
    uint8_t mFlags = kDirty;
    std::vector<std::unique_ptr<CameraController>> mControllers;
};

} // namespace Kiv::Gameplay
