#pragma once
// What every camera of the client offers the renderer, the UI and the
// effects that follow it: its matrices (row-major, row vectors, translation
// in the last row), lens, frustum, render record and the screen mapping.
// The free camera and the game camera both implement it.
#include "KivBase/Math/Frustum.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class RenderCamera;
}

namespace Kiv::Gameplay {

class Camera {
public:
    virtual Kiv::Math::Matrix4 getViewMatrix() = 0;
    virtual Kiv::Math::Matrix4 getCameraToWorldMatrix() = 0;
    virtual Kiv::Math::Matrix4 getProjectionMatrix() = 0;
    virtual float getFieldOfView() const = 0;
    // Values of 0 or below (and NaN) are refused: the old aspect stays.
    virtual void setAspectRatio(float aspect) = 0;
    virtual float getAspectRatio() const = 0;
    virtual float getNearPlane() const = 0;
    virtual float getFarPlane() const = 0;
    virtual Kiv::Rasterizer::RenderCamera* getRenderCamera() = 0;
    virtual const Kiv::Math::Frustum& getFrustum() = 0;
    // screenPoint is {x, y, depth} in pixels of a width x height viewport.
    virtual bool screenToWorld(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& screenPoint, uint32_t width,
                               uint32_t height) = 0;
    virtual bool worldToScreen(Kiv::Math::Vector3& out, const Kiv::Math::Vector3& worldPoint, uint32_t width,
                               uint32_t height) = 0;
    virtual ~Camera() = default;
    virtual Kiv::Math::Vector3 getForward() = 0;
    virtual Kiv::Math::Vector3 getRight() = 0;
    virtual Kiv::Math::Vector3 getUp() = 0;
};

// Something a camera owns that moves it (keyframes, shake, recoil), updated
// before the camera rebuilds its matrices.
class CameraController {
public:
    virtual ~CameraController() = default;
    virtual void update(float deltaSeconds) = 0;
    virtual void activate() {}
    virtual void deactivate() {}

    uint32_t mId = 0;
    Camera* mpOwner = nullptr;
    uint8_t mbEnabled = 1;
};

} // namespace Kiv::Gameplay
