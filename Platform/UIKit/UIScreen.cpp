#include "Platform/UIKit/UIScreen.h"

#include "Platform/UIKit/DeviceProfile.h"

namespace Kiv::Platform {

CGRect UIScreen::mainBounds()
{
    const DeviceProfile& profile = DeviceProfile::current();
    return CGRect{0.0, 0.0, profile.mScreenWidth, profile.mScreenHeight};
}

double UIScreen::mainScale() { return DeviceProfile::current().mScale; }

double UIScreen::mainNativeScale()
{
    const DeviceProfile& profile = DeviceProfile::current();
    return profile.mNativeScale > 0.0 ? profile.mNativeScale : profile.mScale;
}

} // namespace Kiv::Platform
