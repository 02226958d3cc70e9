// The device-motion sensor over the motion stand-in: start-up, changed
// detection, clamping, update rates and reset.
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/MotionSensorApple.h"
#include "Platform/CoreMotion/MotionHardware.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace Kiv::Input;

namespace {

void expectVector(const MotionVector& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.mX, x);
    EXPECT_FLOAT_EQ(v.mY, y);
    EXPECT_FLOAT_EQ(v.mZ, z);
}

class MotionFixture : public ::testing::Test {
protected:
    void SetUp() override { Kiv::Platform::resetMotionHardware(); }
    void TearDown() override {
        shutdownInput();
        Kiv::Platform::resetMotionHardware();
    }

    MotionSensor& sensor() { return *gInputDevices.mpMotion; }
};

using Motion = MotionFixture;

} // namespace

TEST_F(Motion, UnavailableByDefault) {
    initInput(kDefaultInputFlags);
    ASSERT_NE(gInputDevices.mpMotion, nullptr);
    EXPECT_FALSE(sensor().isAccelerationAvailable());
    EXPECT_FALSE(sensor().isAttitudeActive());
    EXPECT_EQ(Kiv::Platform::getRunningUpdateInterval(), 0.0);

    Kiv::Platform::injectUserAcceleration(0.5, 0.5, 0.5);
    EXPECT_FALSE(sensor().update());
    EXPECT_FALSE(sensor().hasChanged());
    expectVector(sensor().getAcceleration(), 0.0f, 0.0f, 0.0f);
    sensor().start(); // still unavailable: nothing starts
    EXPECT_FALSE(sensor().isAccelerationActive());
}

TEST_F(Motion, StartedAtInitWhenAvailableAndReadEachFrame) {
    Kiv::Platform::setDeviceMotionAvailable(true);
    initInput(kDefaultInputFlags);
    EXPECT_TRUE(sensor().isAccelerationActive());
    EXPECT_TRUE(sensor().isAttitudeAvailable());
    EXPECT_FLOAT_EQ(static_cast<float>(Kiv::Platform::getRunningUpdateInterval()), 1.0f / 60.0f);

    struct Step {
        double mAx, mAy, mAz, mPitch, mRoll, mYaw;
        bool mChanged;
    };
    const Step steps[] = {
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, false},
        {0.1, -0.2, 0.3, 0.0, 0.0, 0.0, true},
        {0.1, -0.2, 0.3, 0.0, 0.0, 0.0, false},
        {0.1, -0.2, 0.3, 0.0, 0.0, 1.5, true},
        {0.1, -0.2, 0.3, 0.0, 0.0, 1.5, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        Kiv::Platform::injectUserAcceleration(s.mAx, s.mAy, s.mAz);
        Kiv::Platform::injectAttitude(s.mPitch, s.mRoll, s.mYaw);
        updateInput();
        EXPECT_EQ(sensor().hasChanged(), s.mChanged);
        expectVector(sensor().getAcceleration(), float(s.mAx), float(s.mAy), float(s.mAz));
        expectVector(sensor().getAttitude(), float(s.mPitch), float(s.mRoll), float(s.mYaw));
        // Motion is no input kind.
        EXPECT_EQ(getInputKindsThisFrame(), 0);
    }
}

TEST_F(Motion, ClampedValues) {
    Kiv::Platform::setDeviceMotionAvailable(true);
    initInput(INPUT_INIT_MOTION);
    Kiv::Platform::injectUserAcceleration(2.0, -3.0, 0.5);
    Kiv::Platform::injectAttitude(-1.0, 1.0001, -0.25);
    sensor().update();
    expectVector(sensor().getAccelerationClamped(), 1.0f, -1.0f, 0.5f);
    expectVector(sensor().getAcceleration(), 2.0f, -3.0f, 0.5f);
    expectVector(sensor().getAttitudeClamped(), -1.0f, 1.0f, -0.25f);
}

TEST_F(Motion, UpdateRatePresetsTakeEffectAtTheNextStart) {
    Kiv::Platform::setDeviceMotionAvailable(true);
    initInput(INPUT_INIT_MOTION);
    const float presets[] = {0.1f, 1.0f / 30.0f, 1.0f / 60.0f, 0.01f};
    for (uint32_t preset = 0; preset < std::size(presets); ++preset) {
        SCOPED_TRACE(preset);
        const double running = Kiv::Platform::getRunningUpdateInterval();
        sensor().selectUpdateRate(preset);
        EXPECT_FLOAT_EQ(sensor().getUpdateInterval(), presets[preset]);
        EXPECT_EQ(Kiv::Platform::getRunningUpdateInterval(), running); // not yet
        sensor().stop();
        EXPECT_EQ(Kiv::Platform::getRunningUpdateInterval(), 0.0);
        sensor().start();
        EXPECT_FLOAT_EQ(static_cast<float>(Kiv::Platform::getRunningUpdateInterval()), presets[preset]);
    }
    sensor().selectUpdateRate(4);
    EXPECT_FLOAT_EQ(sensor().getUpdateInterval(), 0.01f);
    // A start while running changes nothing.
    sensor().selectUpdateRate(0);
    sensor().start();
    EXPECT_FLOAT_EQ(static_cast<float>(Kiv::Platform::getRunningUpdateInterval()), 0.01f);
}

TEST_F(Motion, StopAndResetZeroTheValues) {
    Kiv::Platform::setDeviceMotionAvailable(true);
    initInput(INPUT_INIT_MOTION);
    Kiv::Platform::injectUserAcceleration(0.4, 0.5, 0.6);
    Kiv::Platform::injectAttitude(0.1, 0.2, 0.3);
    updateInput();
    expectVector(sensor().getAcceleration(), 0.4f, 0.5f, 0.6f);

    resetInput();
    expectVector(sensor().getAcceleration(), 0.0f, 0.0f, 0.0f);
    expectVector(sensor().getAttitude(), 0.0f, 0.0f, 0.0f);
    updateInput(); // read again: a change against the reset values
    EXPECT_TRUE(sensor().hasChanged());

    sensor().stop();
    EXPECT_FALSE(sensor().isAccelerationActive());
    expectVector(sensor().getAcceleration(), 0.0f, 0.0f, 0.0f);
    // Stopped: nothing is read and nothing changes.
    Kiv::Platform::injectUserAcceleration(0.9, 0.9, 0.9);
    EXPECT_FALSE(sensor().update());
    expectVector(sensor().getAcceleration(), 0.0f, 0.0f, 0.0f);
}

TEST_F(Motion, ShutdownStopsTheUpdates) {
    Kiv::Platform::setDeviceMotionAvailable(true);
    initInput(INPUT_INIT_MOTION);
    EXPECT_GT(Kiv::Platform::getRunningUpdateInterval(), 0.0);
    shutdownInput();
    EXPECT_EQ(gInputDevices.mpMotion, nullptr);
    EXPECT_EQ(Kiv::Platform::getRunningUpdateInterval(), 0.0);
}
