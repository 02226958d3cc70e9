#include "KivPlatform2/Modules/AuthCommon/DeviceIdentifier.h"

#include "KivBase/Device/DeviceInfo.h"

namespace Kiv::Platform {

Kiv::Base::String deviceIdentifier()
{
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    const char* install = device.getInstallId();
    return Kiv::Base::String(install && install[0] ? install : device.getAdvertisingId());
}

} // namespace Kiv::Platform
