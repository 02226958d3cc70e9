/*
 * Sits between a joystick node and an input listener. Set-up calls are stored in members and
 * passed on to the node; the node's callbacks come back with points in its own units, are turned
 * into a direction and a magnitude by directionOf and go to the listener, if one is bound. The
 * link to the listener is held on both sides, so binding and unbinding have to change both.
 */
#include "Client/Views/HUD/VirtualJoystick.h"

#include "Client/Views/HUD/JoystickInputListener.h"

#include <cmath>

namespace Kiv::Solvane {

using Kiv::Math::Vector2;

VirtualJoystick::VirtualJoystick() : mpNode(new VirtualJoystickVC()) { mpNode->setHandler(this); }

VirtualJoystick::~VirtualJoystick()
{
    // The listener forgets this joystick (without calling back), so that a
    // listener that outlives it holds no stale link.
    unbindListener(true);
    // The node may live on in the layout that owns it: it calls nobody.
    // (A node already released with its tree is not touched here.)
}

void VirtualJoystick::setEnabled(bool on)
{
    mbEnabled = on;
    mpNode->setEnabled(on);
}

void VirtualJoystick::setVisibleAtRest(bool on) { setOption(0, on); }
void VirtualJoystick::setFollowFinger(bool on) { setOption(1, on); }
void VirtualJoystick::setCentreOnTouchDown(bool on) { setOption(2, on); }
void VirtualJoystick::setCentreOnDragStart(bool on) { setOption(3, on); }
void VirtualJoystick::setInstantDrag(bool on) { setOption(4, on); }
void VirtualJoystick::setPassTouchesOn(bool on) { setOption(5, on); }
void VirtualJoystick::setVisualsEnabled(bool on) { setOption(6, on); }

void VirtualJoystick::setOption(uint32_t index, bool on)
{
    if (index >= kOptionCount)
        return;
    mOptions[index] = on;
    switch (index) {
    case 0: mpNode->setVisibleAtRest(on); break;
    case 1: mpNode->setFollowFinger(on); break;
    case 2: mpNode->setCentreOnTouchDown(on); break;
    case 3: mpNode->setCentreOnDragStart(on); break;
    case 4: mpNode->setInstantDrag(on); break;
    case 5: mpNode->setPassTouchesOn(on); break;
    // Index 6 is the one left for this case, since larger ones returned above.
    default: mpNode->setVisualsEnabled(on); break;
    }
}

void VirtualJoystick::setAreaSize(float area, float ring)
{
    mAreaSize = area;
    mRingSize = ring;
    // Sizes lose their fraction, and a negative area becomes 0 before the unsigned conversion. A
    // ring of 0 or less makes the node use the area as the radius: (200.7, 0) gives a size and a
    // radius of 200.
    mpNode->setSize(area > 0.0f ? uint32_t(area) : 0u, int32_t(ring));
}

void VirtualJoystick::setParameter(float value)
{
    mParameter = value;
    mpNode->setDragThreshold(value);
}

void VirtualJoystick::setOverrideValue(int32_t value)
{
    mOverride = value;
    if (value >= 0)
        mpNode->setMinSizeOverride({uint32_t(value), uint32_t(value)});
}

void VirtualJoystick::setStickPlacement(uint32_t alignment, float left, float bottom)
{
    mPlacementAlignment = alignment;
    mPlacementLeft = left;
    mPlacementBottom = bottom;
    mpNode->setPlacement(alignment, left > 0.0f ? uint32_t(left) : 0u, 0, 0, bottom > 0.0f ? uint32_t(bottom) : 0u);
}

void VirtualJoystick::playDemonstration()
{
    ++mDemonstrations;
    mpNode->showDemo(true, true);
}

void VirtualJoystick::bindListener(JoystickInputListener* listener)
{
    if (listener == mpListener)
        return;
    // The previous listener lets go before the new one is linked, so this joystick has one
    // listener at a time.
    if (mpListener)
        mpListener->releaseJoystick(false);
    mpListener = listener;
    if (listener)
        listener->bindJoystick(this);
}

void VirtualJoystick::unbindListener(bool notify)
{
    // The member is cleared before the listener is told, so a call back into this object during
    // the release finds no listener.
    JoystickInputListener* listener = mpListener;
    mpListener = nullptr;
    if (notify && listener)
        listener->releaseJoystick(false);
}

void VirtualJoystick::directionOf(bool dragging, const Vector2& centre, const Vector2& knob, float maxRadius,
                                  Vector2& direction, float& magnitude)
{
    direction = {knob.x - centre.x, knob.y - centre.y};
    magnitude = 0.0f;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // The limit of 1 also keeps the division away from zero. With the centre at (0, 0), the knob
    // at (30, 40) and a radius of 100, the length is 50, the direction (0.6, 0.8) and the
    // magnitude 0.5. The magnitude is not capped here.
    if (dragging && length > 1.0f) {
        direction = {direction.x / length, direction.y / length};
        magnitude = maxRadius > 0.0f ? length / maxRadius : 0.0f;
    }
}

void VirtualJoystick::onJoystickBegin()
{
    if (mpListener)
        mpListener->onJoystickBegin(kDeviceId);
}

void VirtualJoystick::onJoystickMove(bool dragging, bool justStarted, const Vector2& centre, const Vector2& knob,
                                     float maxRadius)
{
    if (!mpListener)
        return;
    Vector2 direction;
    float magnitude;
    directionOf(dragging, centre, knob, maxRadius, direction, magnitude);
    mpListener->onJoystickMove(kDeviceId, dragging, justStarted, direction, magnitude);
}

void VirtualJoystick::onJoystickRelease(bool wasDragging, const Vector2& centre, const Vector2& knob,
                                        float maxRadius)
{
    if (!mpListener)
        return;
    Vector2 direction;
    float magnitude;
    directionOf(wasDragging, centre, knob, maxRadius, direction, magnitude);
    // A tap arrives with wasDragging false, so its magnitude is 0 and its direction is the plain
    // offset.
    mpListener->onJoystickRelease(kDeviceId, wasDragging, direction, magnitude);
}

void VirtualJoystick::onJoystickCancel()
{
    if (mpListener)
        mpListener->onJoystickCancel();
}

} // namespace Kiv::Solvane
