#pragma once
// The free camera's random shake: while active it moves the camera along
// its right and up axes by a random 2D shake (RandomShake2D: 16 offsets of
// the amplitude, played at the frequency, fading out over the duration),
// then takes its offset back and deactivates. Callers find it among the
// camera's controllers by kId.
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Camera/RandomShake2D.h"

#include <cstdint>
#include <string_view>

namespace Kiv::Gameplay {

class CCamera3D;

class CameraShakeController : public CameraController {
public:
    static constexpr uint32_t kId = Kiv::Base::hashLookup2(std::string_view("SHAKECTL", 8), 0x12345678u);

    CameraShakeController() { mId = kId; }

    // Nothing when the duration is not above 0; otherwise draws the offsets
    // and plays them from the start. The third value is the frequency
    // (offsets per second).
    void start(float amplitude, float duration, float frequency);
    void update(float deltaSeconds) override;
    bool isActive() const { return mShake.mbActive != 0; }

    RandomShake2D mShake;
    // What the last update added to the camera's position.
    Kiv::Math::Vector3 mApplied{0.0f, 0.0f, 0.0f};
};

// The controller of the id among the camera's controllers, or null.
CameraController* findCameraController(CCamera3D& camera, uint32_t id);
// Moves the camera by `offset` along its right and up axes, after taking
// back what `applied` holds; `applied` becomes the new displacement.
void displaceCamera(CCamera3D& camera, const Kiv::Math::Vector2& offset, Kiv::Math::Vector3& applied);

} // namespace Kiv::Gameplay
