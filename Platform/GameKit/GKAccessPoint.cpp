/*
 * Models the access point as a handful of flags, a location and an optional frame, all guarded by
 * one mutex. Setters store what they are given, while frameInScreenCoordinates works out the
 * answer on demand from that state and the screen bounds. Triggering only marks Game Center as
 * presenting, which lasts until setPresentingGameCenter(false) or reset.
 */
#include "Platform/GameKit/GKAccessPoint.h"

#include "Platform/UIKit/UIScreen.h"

namespace Kiv::Platform {

namespace {

// In points: the side of the square frame and its distance from the screen edges.
constexpr double kSize = 44.0;
constexpr double kMargin = 16.0;

} // namespace

GKAccessPoint& GKAccessPoint::shared()
{
    static GKAccessPoint sAccessPoint;
    return sAccessPoint;
}

bool GKAccessPoint::isActive() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mbActive;
}

void GKAccessPoint::setActive(bool active)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbActive = active;
}

GKAccessPointLocation GKAccessPoint::location() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLocation;
}

void GKAccessPoint::setLocation(GKAccessPointLocation location)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLocation = location;
}

bool GKAccessPoint::hasParentWindow() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mbParentWindow;
}

void GKAccessPoint::setParentWindow(bool set)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbParentWindow = set;
}

void GKAccessPoint::trigger()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Counts every call, even when Game Center is already presenting.
    ++mTriggers;
    mbPresenting = true;
}

bool GKAccessPoint::isPresentingGameCenter() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mbPresenting;
}

void GKAccessPoint::setPresentingGameCenter(bool presenting)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbPresenting = presenting;
}

CGRect GKAccessPoint::frameInScreenCoordinates() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A set frame wins over everything else, even while the access point is inactive.
    if (mFrame)
        return *mFrame;
    // Inactive means an empty frame at the origin.
    if (!mbActive)
        return CGRect{};
    const CGRect bounds = UIScreen::mainBounds();
    const bool trailing = mLocation == kGKAccessPointLocationTopTrailing
                          || mLocation == kGKAccessPointLocationBottomTrailing;
    const bool bottom = mLocation == kGKAccessPointLocationBottomLeading
                        || mLocation == kGKAccessPointLocationBottomTrailing;
    // On a 390 x 844 screen, bottom trailing gives x = 390 - 16 - 44 = 330 and y = 844 - 16 - 44 =
    // 784; top leading gives 16, 16.
    return CGRect{trailing ? bounds.mWidth - kMargin - kSize : kMargin,
                  bottom ? bounds.mHeight - kMargin - kSize : kMargin, kSize, kSize};
}

void GKAccessPoint::setFrame(std::optional<CGRect> frame)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // An empty optional returns to the computed corner.
    mFrame = frame;
}

uint32_t GKAccessPoint::triggerCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mTriggers;
}

// Has to match the member initialisers in the class, so that a reset shared instance equals a new
// one; a new field belongs in both places.
void GKAccessPoint::reset()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mbActive = false;
    mbParentWindow = false;
    mbPresenting = false;
    mLocation = kGKAccessPointLocationTopLeading;
    mFrame.reset();
    mTriggers = 0;
}

} // namespace Kiv::Platform
