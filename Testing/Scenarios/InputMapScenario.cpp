// The input map at 60 frames a second on the fake clock, over the input
// stand-ins and a private "User.ini". Every raise of its lists is a line
// ("frame F input mOnBack 1"), so the navigation repeater's steps show as
// raises of the navigate lists.
//
// input-map: pushes, pops, UI context activations and a held direction.
// input-bindings: both binding sets on and two pads; keys, pad buttons,
// sticks, a trigger and D-pad holds played from a host event script.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/Controls/InputMapRecorder.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/Input.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ScriptedInput/ScriptedInput.h"
#include "Testing/UserSettingsFile.h"

#include <functional>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::Solvane::InputMap;
using Kiv::Solvane::InputMapRecorder;

constexpr float kFrame = 1.0f / 60.0f;

struct Bench {
    ScenarioTrace* mpTrace = nullptr;
    uint32_t mFrame = 0;
};

void heard(void* self, const std::string& line)
{
    Bench& bench = *static_cast<Bench*>(self);
    bench.mpTrace->line("frame %u %s", bench.mFrame, line.c_str());
}

bool setOn(uint32_t id)
{
    const Kiv::Input::BindingSet* set = Kiv::Input::findBindingSet(id);
    return set && set->isActive();
}

void traceSets(Bench& bench)
{
    bench.mpTrace->line("frame %u sets menu %d gameplay %d top %u", bench.mFrame,
                        int(setOn(InputMap::kMenuBindingSet)), int(setOn(InputMap::kGameplayBindingSet)),
                        unsigned(InputMap::instance()->topContext()));
}

// The input system over the stand-ins and an input map with its recorder,
// for the length of one scenario.
class InputBench {
public:
    explicit InputBench(ScenarioTrace& trace)
    {
        mBench.mpTrace = &trace;
        // A keyboard is attached, on a system that reads it.
        mKeyboardWas = Kiv::Platform::isHardwareKeyboardAttached();
        mOsWas = Kiv::Base::gDeviceInfo.mOsVersion[0];
        Kiv::Platform::setHardwareKeyboardAttached(true);
        Kiv::Base::gDeviceInfo.mOsVersion[0] = 17;
        Kiv::Gameplay::resetWorldFrame();
        Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);
        mpMap = InputMap::create();
        mpRecorder = std::make_unique<InputMapRecorder>(*mpMap, &heard, &mBench);
    }
    ~InputBench()
    {
        mpRecorder.reset();
        InputMap::destroy();
        Kiv::Input::shutdownInput();
        Kiv::Gameplay::resetWorldFrame();
        Kiv::Base::gDeviceInfo.mOsVersion[0] = mOsWas;
        Kiv::Platform::setHardwareKeyboardAttached(mKeyboardWas);
    }
    InputBench(const InputBench&) = delete;
    InputBench& operator=(const InputBench&) = delete;

    // Frames 1 to last: act before the poll, then the input step.
    void run(uint32_t last, const std::function<void(uint32_t)>& act)
    {
        for (mBench.mFrame = 1; mBench.mFrame <= last; ++mBench.mFrame) {
            Kiv::Gameplay::beginWorldFrame(16, 16, mBench.mFrame, kFrame, kFrame);
            act(mBench.mFrame);
            Kiv::Input::updateInput();
        }
    }

    Bench mBench;
    InputMap* mpMap = nullptr;
    std::unique_ptr<InputMapRecorder> mpRecorder;
    UserSettingsFile mSettings;
    bool mKeyboardWas = false;
    uint8_t mOsWas = 0;
};

} // namespace

void runInputMap(ScenarioTrace& trace)
{
    InputBench bench(trace);
    InputMap& map = *bench.mpMap;
    constexpr uint32_t kPauseMenu = 0xdff20d14;
    constexpr uint32_t kArtifacts = 0xcb0a6041;
    bench.run(60, [&](uint32_t frame) {
        switch (frame) {
        case 1:
            map.clearContexts();
            map.enableGameplayInput();
            traceSets(bench.mBench);
            break;
        case 2:
            map.pushContext(128, false);
            break;
        case 3:
            map.pushContext(3, true);
            map.pushContext(3, true);
            map.pushContext(3, false);
            break;
        case 4:
            map.pushContext(254, false);
            trace.line("frame 4 focus 5 %d 9 %d allows 9 %d", int(map.deviceHasFocus(5)), int(map.deviceHasFocus(9)),
                       int(map.contextAllows(9)));
            break;
        case 6:
            map.setContextActive(kPauseMenu, true);
            map.setContextActive(kArtifacts, true);
            traceSets(bench.mBench);
            break;
        case 8:
            map.setContextActive(kPauseMenu, false);
            traceSets(bench.mBench);
            break;
        case 10:
            map.setContextActive(kArtifacts, false);
            traceSets(bench.mBench);
            break;
        case 12:
            map.popContext();
            map.popContext();
            break;
        case 14:
            map.setMultiplePlayers(false);
            break;
        case 5:
            map.mNavRepeat.press(InputMap::kUp);
            break;
        case 51:
        case 52:
            map.mNavRepeat.hold(InputMap::kLeft);
            break;
        case 56:
            map.mNavRepeat.hold(InputMap::kDown);
            break;
        case 57:
            map.mNavRepeat.release(InputMap::kDown);
            break;
        case 55:
            map.popContext();
            map.popContext();
            map.popContext();
            break;
        case 58:
            map.clearContexts();
            traceSets(bench.mBench);
            break;
        default:
            break;
        }
        // Up held from frame 5 to 55 (left for frames 51 and 52), then down
        // for a frame.
        if (frame > 5 && frame < 56 && frame != 51 && frame != 52)
            map.mNavRepeat.hold(InputMap::kUp);
    });
}

void runInputBindings(ScenarioTrace& trace)
{
    InputBench bench(trace);
    InputMap& map = *bench.mpMap;
    ScriptedInput script;
    std::string error;
    // HID usages: Tab 43, Escape 41, W 26, D 7, Left Shift 225.
    const bool loaded = script.load(R"(frame 2: pad connect 1 "DualShock 4" Sony
frame 2: pad connect 2 "Xbox One" Microsoft
frame 4: key down 43
frame 5: key up 43
frame 6: key down 225
frame 6: key down 43
frame 7: key up 43
frame 7: key up 225
frame 8: key down 41
frame 9: key up 41
frame 12: key down 26
frame 14: key down 7
frame 18: key up 7
frame 40: key up 26
frame 42: pad press 1 buttonA 1
frame 45: pad press 1 buttonA 0
frame 47: pad press 2 dpadLeft 1
frame 47: pad stick 1 left 0.9 0
frame 50: pad stick 1 left 0 0
frame 52: pad stick 2 right 0 1
frame 54: pad stick 2 right 0 0
frame 56: pad trigger 1 right 1
frame 58: pad trigger 1 right 0
frame 88: pad press 2 dpadLeft 0
frame 84: pad press 2 buttonB 1
frame 85: pad press 2 buttonB 0
frame 86: pad press 3 buttonA 1
)",
                                    error);
    trace.line("script %s%s", loaded ? "loaded" : "refused: ", error.c_str());
    bench.run(90, [&](uint32_t frame) {
        if (frame == 1) {
            map.enableMenuInput();
            map.enableGameplayInput();
            traceSets(bench.mBench);
        }
        std::vector<std::string> refused;
        script.play(frame, &refused);
        for (const std::string& why : refused)
            trace.line("frame %u script %s", frame, why.c_str());
    });
    trace.line("last device %u", unsigned(map.mLastDevice));
}

} // namespace Kiv::Testing
