/*
 * Shakes a camera by shifting its position along its own right and up axes. Each active update
 * takes back the shift stored by the one before and then stores a new one, so the offsets replace
 * each other and don't add up to a drift.
 */
#include "KivGameplay/Client/Camera/CameraShakeController.h"

#include "KivGameplay/Client/Presentation/CCamera3D.h"

#include <memory>

namespace Kiv::Gameplay {

CameraController* findCameraController(CCamera3D& camera, uint32_t id)
{
    for (const std::unique_ptr<CameraController>& controller : camera.controllers())
        if (controller && controller->mId == id)
            return controller.get();
    return nullptr;
}

void displaceCamera(CCamera3D& camera, const Kiv::Math::Vector2& offset, Kiv::Math::Vector3& applied)
{
    // Subtracting the stored shift recovers the position other code gave the camera, including
    // moves made since the last update.
    Kiv::Math::Vector3 position = camera.getPosition();
    position = {position.x - applied.x, position.y - applied.y, position.z - applied.z};
    // The axes of the camera as it stands without the last displacement.
    camera.setPosition(position);
    const Kiv::Math::Vector3 right = camera.getRight();
    const Kiv::Math::Vector3 up = camera.getUp();
    // With right (1,0,0), up (0,1,0) and offset (0.5,-0.2), the shift is (0.5,-0.2,0).
    applied = {right.x * offset.x + up.x * offset.y, right.y * offset.x + up.y * offset.y,
               right.z * offset.x + up.z * offset.y};
    camera.setPosition({position.x + applied.x, position.y + applied.y, position.z + applied.z});
}

void CameraShakeController::start(float amplitude, float duration, float frequency)
{
    mShake.start(amplitude, duration, frequency);
}

void CameraShakeController::update(float deltaSeconds)
{
    auto* camera = static_cast<CCamera3D*>(mpOwner);
    if (!camera || !isActive())
        return;
    displaceCamera(*camera, mShake.evaluate(deltaSeconds), mApplied);
}

} // namespace Kiv::Gameplay
