#pragma once
// The device record as the program has it at start (a phone, say, that
// plays by touch), for a test that starts the game without the program's
// entry; the record before comes back when it goes. Test support only.
#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Platforms/Linux/DeviceProbe.h"

namespace Kiv::Testing {

class ProbedDevice {
public:
    ProbedDevice() : mBefore(Kiv::Base::gDeviceInfo)
    {
        // The program's entry fills the record from the host profile (bundle,
        // install id, the command line it has), then probes the machine.
        Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
        device.init(device.mArgumentCount, device.mppArguments);
        Kiv::GameEntry::probeDevice();
    }
    ~ProbedDevice() { Kiv::Base::gDeviceInfo = mBefore; }
    ProbedDevice(const ProbedDevice&) = delete;
    ProbedDevice& operator=(const ProbedDevice&) = delete;

private:
    Kiv::Base::DeviceInfo mBefore;
};

} // namespace Kiv::Testing
