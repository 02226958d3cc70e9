#include "KivGameplay/Client/Camera/CameraRecoilController.h"

#include "KivGameplay/Client/Camera/CameraShakeController.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"

#include <algorithm>

namespace Kiv::Gameplay {

float CameraRecoilController::kick(float e)
{
    if (e >= 0.2f)
        return 1.0f + (1.25f * e - 2.25f) * (1.25f * e - 0.25f);
    const float f = 5.0f * e - 1.0f;
    return 1.0f + f * f * (2.70158f * f + 1.70158f);
}

void CameraRecoilController::start(const Kiv::Math::Vector2& values, float duration, WeakTarget* target)
{
    if (!(duration > 0.0f))
        return;
    mValues = values;
    mDuration = duration;
    mElapsed = 0.0f;
    mTarget.set(target);
    mbActive = 1;
}

void CameraRecoilController::update(float deltaSeconds)
{
    auto* camera = static_cast<CCamera3D*>(mpOwner);
    if (!camera || !mbActive)
        return;
    mElapsed = std::min(mElapsed + deltaSeconds, mDuration);
    Kiv::Math::Vector2 offset{0.0f, 0.0f};
    if (mElapsed >= mDuration) {
        mbActive = 0;
    } else {
        const float k = kick(mElapsed / mDuration);
        offset = {mValues.x * k, mValues.y * k};
    }
    displaceCamera(*camera, offset, mApplied);
}

} // namespace Kiv::Gameplay
