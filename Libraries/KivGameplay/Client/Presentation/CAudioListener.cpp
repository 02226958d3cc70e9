/*
 * Places the sound layer's listener from the first game camera each time the handler runs. The
 * camera gives a default position and facing, the override fields then replace them one by one,
 * and a running transition comes last and blends from what the sound layer holds now. That order
 * lets a transition lead into an override as well as back to the camera.
 */
#include "KivGameplay/Client/Presentation/CAudioListener.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivSound/SoundLayer.h"

#include <algorithm>

namespace Kiv::Gameplay {

uint32_t CAudioListener::sTypeIndex = kNoTypeIndex;

namespace {

using Kiv::Math::Vector3;

bool isZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

Vector3 lerp(const Vector3& a, const Vector3& b, float k)
{
    return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k};
}

} // namespace

uint32_t CAudioListener::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CAudioListener>(registry, "CAudioListener", kDefaultCapacity);
    registry.setHandler(6, &CAudioListener::update, false);
    return index;
}

void CAudioListener::update(Component* component)
{
    auto* listener = static_cast<CAudioListener*>(component);
    CCamera* camera = CCamera::first();
    if (!camera)
        return;
    const Vector3 focus = camera->getFocusPoint();
    const CActor* followed = camera->getFollowedActor();
    const Vector3 target = followed ? followed->getPosition() : focus;
    // With the default blend of 0.75, a focus at x = 0 and an actor at x = 8 give x = 6. Without a
    // followed actor both ends are the focus, so the blend changes nothing.
    Vector3 position = lerp(focus, target, listener->mFocusBlend);
    position.y += listener->mHeightFactor * camera->getZoomDistance(0);
    Vector3 forward = camera->getForward();
    Vector3 up = camera->getUp();
    if (listener->mbPositionOverride)
        position = listener->mPositionOverride;
    if (!isZero(listener->mForwardOverride))
        forward = listener->mForwardOverride;
    if (!isZero(listener->mUpOverride))
        up = listener->mUpOverride;
    if (listener->mTransitionTime > 0.0f) {
        const float delta = getFrameDelta();
        // The share is taken of the time left, so it grows: 0.1 s frames with 0.4 s left give
        // 0.25, then 0.33, 0.5 and 1, which lands on the target.
        const float k = std::clamp(delta / listener->mTransitionTime, 0.0f, 1.0f);
        Vector3 currentPosition, currentForward, currentUp;
        Kiv::Sound::getListener(currentPosition, currentForward, currentUp);
        position = lerp(currentPosition, position, k);
        forward = lerp(currentForward, forward, k);
        up = lerp(currentUp, up, k);
        listener->mTransitionTime -= delta;
    }
    Kiv::Sound::setListener(position, forward, up);
}

} // namespace Kiv::Gameplay
