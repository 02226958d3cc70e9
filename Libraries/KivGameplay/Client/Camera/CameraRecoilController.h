#pragma once
// The free camera's recoil: while active it moves the camera along its
// right and up axes by its two values times the recoil kick (a quick push
// out over the first fifth of the duration, then an eased return), then
// takes its offset back and deactivates. Callers find it among the
// camera's controllers by kId.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Camera/RecoilShake2D.h"

#include <cstdint>
#include <string_view>

namespace Kiv::Gameplay {


class CameraRecoilController : public CameraController {
public:
    static constexpr uint32_t kId = Kiv::Base::hashLookup2(std::string_view("RECOILCT", 8), 0x12345678u);

    CameraRecoilController() { mId = kId; }

    // Nothing when the duration is not above 0; otherwise keeps the two
    // values, the duration and the target, and plays from the start.
    void start(const Kiv::Math::Vector2& values, float duration, WeakTarget* target);
    void update(float deltaSeconds) override;
    bool isActive() const { return mRecoil.mbActive != 0; }

    Kiv::Math::Vector2 mValues{0.0f, 0.0f};
    // The kick's curve along the two values.
    RecoilShake2D mRecoil;
    WeakHandle mTarget;
    Kiv::Math::Vector3 mApplied{0.0f, 0.0f, 0.0f};
};

} // namespace Kiv::Gameplay
