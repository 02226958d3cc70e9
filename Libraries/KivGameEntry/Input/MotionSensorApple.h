#pragma once
// The platform's motion sensor. It owns the process's motion manager (one
// sensor exists at a time), made in its constructor and released with it.
#include "KivGameEntry/Input/MotionSensor.h"

namespace Kiv::Platform {
class CMMotionManager;
}

namespace Kiv::Input {

class MotionSensorApple : public MotionSensor {
public:
    MotionSensorApple();
    ~MotionSensorApple() override;

    void start() override;
    void stop() override;
    bool isAccelerationAvailable() override;
    bool isAttitudeAvailable() override;
    bool isAccelerationActive() override;
    bool isAttitudeActive() override;
    void readSensors() override;

private:
    Kiv::Platform::CMMotionManager* mpManager = nullptr;
};

} // namespace Kiv::Input
