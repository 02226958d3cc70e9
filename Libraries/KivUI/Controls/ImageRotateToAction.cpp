/*
 * Turns an image by shrinking its starting distance to the destination as eased progress grows.
 */
#include "KivUI/Controls/ImageRotateToAction.h"

#include "KivComposite/Actions/ActionPool.h"
#include "KivUI/Controls/Image.h"

namespace Kiv::UI {

ImageRotateToAction* ImageRotateToAction::create(Image* image, float destination, Kiv::Composite::Easing easing,
                                                 float seconds)
{
    return Kiv::Composite::ActionPool::make<ImageRotateToAction>(image, destination, easing, seconds);
}

void ImageRotateToAction::update(Kiv::Composite::Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!mpImage)
        return;
    if (!mbStarted) {
        mDistance = mpImage->mRotation - mDestination;
        mbStarted = true;
    }
    // From 3 to 1 the distance is 2: progress 0.25 gives 2.5, and 1 lands on the destination. The
    // signed difference is used, with no search for the shorter way round.
    mpImage->mRotation = mDestination + mDistance * (1.0f - easedProgress());
}

void ImageRotateToAction::reset()
{
    TimedAction::reset();
    mbStarted = false;
    mDistance = 0.0f;
}

} // namespace Kiv::UI
