#pragma once
// A timed action that turns an image's rotation to a destination angle
// (radians). The distance is read at the first update and again after a
// reset, so each run starts from the rotation the image then has.
#include "KivComposite/Actions/Action.h"

namespace Kiv::UI {

class Image;

class ImageRotateToAction : public Kiv::Composite::TimedAction {
public:
    // Takes a slot of the action pool; null when none is free.
    static ImageRotateToAction* create(Image* image, float destination, Kiv::Composite::Easing easing,
                                       float seconds);
    ImageRotateToAction(Image* image, float destination, Kiv::Composite::Easing easing, float seconds)
        : TimedAction(easing, seconds), mpImage(image), mDestination(destination)
    {
    }

    void update(Kiv::Composite::Node* node, float dt) override;
    void reset() override;
    // The angle the image turns to, in radians.
    float getDestination() const { return mDestination; }

private:
    Image* mpImage;
    float mDestination;
    float mDistance = 0.0f;
    bool mbStarted = false;
};

} // namespace Kiv::UI
