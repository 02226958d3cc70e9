#pragma once
// The device record as the program has it at start (a phone, say, that
// plays by touch), for a test that starts the game without the program's
// entry; the record before comes back when it goes. Test support only.
#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Platforms/Linux/DeviceProbe.h"

namespace Kiv::Testing {

class ProbedDevice {
public:
    ProbedDevice() : mBefore(Kiv::Base::gDeviceInfo) { Kiv::GameEntry::probeDevice(); }
    ~ProbedDevice() { Kiv::Base::gDeviceInfo = mBefore; }
    ProbedDevice(const ProbedDevice&) = delete;
    ProbedDevice& operator=(const ProbedDevice&) = delete;

private:
    Kiv::Base::DeviceInfo mBefore;
};

} // namespace Kiv::Testing
