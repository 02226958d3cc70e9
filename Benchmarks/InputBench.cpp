// The input frame step with eight busy pads and 32 held fingers, against a
// plain loop that copies the same pending records and derives the same
// edges. The frame step should stay within 3x of the plain loop.
#include "KivGameEntry/Input/GamepadState.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/PlatformTouch.h"
#include "KivGameEntry/Input/PointerQueries.h"
#include "KivGameEntry/Input/TouchRecord.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace Kiv::Input;

// Measures one input frame step under load, and a hand-written loop that does comparable copying
// and edge detection on plain arrays. The first benchmark feeds scripted pads and a touch callback
// into the input system and runs the step once per iteration. The second keeps its own pending and
// current records and never calls that step. The button and axis formulas are written out
// separately for each, so a change to one pattern has to be repeated in the other for the times to
// stay comparable.
constexpr uint32_t kTouches = 32;
char gFingerIds[kTouches];

void holdFingers() {
    PlatformTouch touches[kTouches];
    for (uint32_t i = 0; i < kTouches; ++i) {
        // The address of a distinct byte serves as each finger's identity; the byte's content is
        // not read here.
        touches[i].mpTouch = &gFingerIds[i];
        touches[i].mPhase = TouchPhase::Began;
        touches[i].mX = static_cast<float>(i);
    }
    getTouchCallback()(touches, kTouches, 2.0f);
}

void scriptPads(Kiv::Testing::ScriptedGamepads& pads, uint64_t frame) {
    for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
        // Neighbouring slots hold opposite patterns and each slot swaps every frame: slot 0 has
        // 0x0006 on frame 0 and 0x0109 on frame 1, a change of 0x010F.
        pads.setButtons(slot, static_cast<uint16_t>((frame + slot) & 1 ? 0x0109 : 0x0006));
        pads.setAxis(slot, GAMEPAD_AXIS_LTHUMB_X, (frame & 3) * 0.3f);
        pads.setAxis(slot, GAMEPAD_AXIS_RTHUMB_Y, -0.5f);
        pads.setAxis(slot, GAMEPAD_AXIS_RTRIG, (frame & 1) ? 0.8f : 0.0f);
    }
}

void BM_UpdateInput(benchmark::State& state) {
    initInput(kDefaultInputFlags);
    auto* pads = Kiv::Testing::ScriptedGamepads::install();
    for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
        pads->connect(slot, 1);
    }
    // The touches are reported once as begun and no later phase follows, so the timed loop itself
    // sends no touch input.
    holdFingers();
    uint64_t frame = 0;
    for (auto _ : state) {
        scriptPads(*pads, frame++);
        updateInput();
        benchmark::DoNotOptimize(getTouchCount());
    }
    shutdownInput();
}
BENCHMARK(BM_UpdateInput);

// The same work with nothing around it: copy pending pad and touch records,
// derive button changes, stick magnitudes, axis activity and touch ages.
struct PlainStick {
    float mDirX, mDirY, mMagnitude;
    uint8_t mActive, mActivated;
};

void BM_PlainCopyBaseline(benchmark::State& state) {
    Kiv::Testing::ScriptedGamepads pads;
    for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
        pads.connect(slot, 1);
    }
    GamepadState pending[kPadSlotCount];
    GamepadState current[kPadSlotCount];
    PlainStick sticks[kPadSlotCount * 2] = {};
    uint8_t axisActive[kPadSlotCount * GAMEPAD_AXIS_MAX] = {};
    TouchRecord touchPending[kTouches];
    TouchRecord touchCurrent[kTouches];
    for (uint32_t i = 0; i < kTouches; ++i) {
        touchPending[i].mpTouch = &gFingerIds[i];
        touchPending[i].mState = TouchRecord::kDown | TouchRecord::kAgeOne;
    }
    uint64_t frame = 0;
    for (auto _ : state) {
        for (uint32_t slot = 0; slot < kPadSlotCount; ++slot) {
            const uint16_t buttons = static_cast<uint16_t>((frame + slot) & 1 ? 0x0109 : 0x0006);
            pending[slot].mConnected = 1;
            // The XOR has to come before mButtons is overwritten, since it needs the previous
            // frame's buttons.
            pending[slot].mChanged = static_cast<uint16_t>(pending[slot].mButtons ^ buttons);
            pending[slot].mButtons = buttons;
            pending[slot].mAxes[GAMEPAD_AXIS_LTHUMB_X] = (frame & 3) * 0.3f;
            pending[slot].mAxes[GAMEPAD_AXIS_RTHUMB_Y] = -0.5f;
            pending[slot].mAxes[GAMEPAD_AXIS_RTRIG] = (frame & 1) ? 0.8f : 0.0f;
            current[slot] = pending[slot];
            for (uint32_t stick = 0; stick < 2; ++stick) {
                const float x = current[slot].mAxes[stick ? 0 : 2];
                const float y = current[slot].mAxes[stick ? 1 : 3];
                PlainStick& s = sticks[slot * 2 + stick];
                s.mMagnitude = std::sqrt(x * x + y * y);
                const uint8_t active = s.mMagnitude > 0.0f;
                // mActive still holds the previous frame's value here, so mActivated is set only
                // on the frame the stick leaves zero. Swapping the two assignments would keep it
                // at 0.
                s.mActivated = active && !s.mActive;
                s.mActive = active;
                // A zero magnitude skips the division, which would otherwise give NaN.
                s.mDirX = s.mMagnitude > 0.0f ? x / s.mMagnitude : x;
                s.mDirY = s.mMagnitude > 0.0f ? y / s.mMagnitude : y;
            }
            for (uint32_t axis = 0; axis < GAMEPAD_AXIS_MAX; ++axis) {
                const float v = current[slot].mAxes[axis];
                axisActive[slot * GAMEPAD_AXIS_MAX + axis] = v > 0.1f || v < -0.1f;
            }
        }
        uint32_t count = 0;
        for (uint32_t i = 0; i < kTouches; ++i) {
            touchCurrent[i] = touchPending[i];
            count += touchCurrent[i].mpTouch != nullptr;
            // Ageing follows the copy, so the current record shows the age before this step. It
            // stops once the state reaches kAgeBits, however long the run.
            if (touchPending[i].mState < TouchRecord::kAgeBits) {
                touchPending[i].mState += TouchRecord::kAgeOne;
            }
        }
        ++frame;
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(current);
        benchmark::DoNotOptimize(sticks);
        benchmark::DoNotOptimize(axisActive);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopyBaseline);

} // namespace
