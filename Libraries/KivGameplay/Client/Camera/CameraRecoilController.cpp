/*
 * Plays a recoil on a free camera: start arms mRecoil, and update passes its current value to
 * displaceCamera along with mApplied, which persists between frames.
 */
#include "KivGameplay/Client/Camera/CameraRecoilController.h"

#include "KivGameplay/Client/Camera/CameraShakeController.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"

#include <algorithm>

namespace Kiv::Gameplay {

void CameraRecoilController::start(const Kiv::Math::Vector2& values, float duration, WeakTarget* target)
{
    // Negated so that a NaN duration is refused too; a recoil already running then continues.
    if (!(duration > 0.0f))
        return;
    mValues = values;
    mRecoil.start(1.0f, duration, values.x, values.y);
    mTarget.set(target);
}

void CameraRecoilController::update(float deltaSeconds)
{
    auto* camera = static_cast<CCamera3D*>(mpOwner);
    if (!camera || !mRecoil.mbActive)
        return;
    displaceCamera(*camera, mRecoil.evaluate(deltaSeconds), mApplied);
}

} // namespace Kiv::Gameplay
