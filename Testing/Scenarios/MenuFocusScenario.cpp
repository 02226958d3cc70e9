// menu-focus: six buttons in two columns under the game's default focus
// engine on the UI bench at 60 fps, with the input map's menu bindings on.
// W, S and D step once each, Return presses, a held D-pad repeats its step
// (at once, after 0.35 s, then every 0.2 s), the pad's OK and Space press,
// and a stick sweep steps round. Lines: the focus moving, each press the
// buttons hear, each navigation raise and each tab scroll.
#include "Client/Helpers/SolvaneFocusEngine.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/Controls/InputMapRecorder.h"
#include "Client/Modules/DefaultFocusEngine.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/RootServices.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ScriptedInput/ScriptedInput.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using Kiv::Solvane::InputMap;

class FocusButton : public Kiv::Composite::Node {
public:
    FocusButton(std::string name, float x, float y) : mName(std::move(name))
    {
        setPosition({x, y});
        setByteFlag(Kiv::Composite::kNodeAcceptsFocus, true);
    }
    Kiv::Math::Vector2 getSize() const override { return {80.0f, 24.0f}; }

    std::string mName;
};

struct MenuBench {
    ScenarioTrace* mpTrace = nullptr;
    uint32_t mFrame = 0;
};

// Only the navigation lists and the tab scroll: the menu set also raises
// the raw key and pad lists every frame.
void heardList(void* self, const std::string& line)
{
    auto& bench = *static_cast<MenuBench*>(self);
    if (line.rfind("input mOnNavigate", 0) == 0 || line.rfind("input mOnTabScroll", 0) == 0)
        bench.mpTrace->line("frame %u %s", bench.mFrame, line.c_str());
}

} // namespace

void runMenuFocus(ScenarioTrace& trace)
{
    const bool keyboardWas = Kiv::Platform::isHardwareKeyboardAttached();
    const uint8_t osWas = Kiv::Base::gDeviceInfo.mOsVersion[0];
    Kiv::Platform::setHardwareKeyboardAttached(true);
    Kiv::Base::gDeviceInfo.mOsVersion[0] = 17;
    Kiv::Gameplay::resetWorldFrame();
    {
        UserSettingsFile settings;
        UiHarness harness(256, 128);
        InputMap* map = InputMap::create();
        map->enableMenuInput();
        // The client game's start registers the factories after the map.
        Kiv::Solvane::registerSolvaneFocusEngines();
        MenuBench bench{&trace, 0};
        auto recorder = std::make_unique<Kiv::Solvane::InputMapRecorder>(*map, &heardList, &bench);

        Kiv::Composite::Node owner;
        harness.add(owner);
        std::vector<std::unique_ptr<FocusButton>> buttons;
        for (uint32_t i = 0; i < 6; ++i) {
            buttons.push_back(std::make_unique<FocusButton>("b" + std::to_string(i), 10.0f + 110.0f * float(i % 2),
                                                            8.0f + 40.0f * float(i / 2)));
            owner.addChild(buttons.back().get(), true);
        }
        owner.setFocusEngine(Kiv::Composite::createFocusEngine(Kiv::Composite::DefaultFocusEngine::TYPE));
        trace.line("engine %s", dynamic_cast<Kiv::Composite::DefaultFocusEngine*>(owner.getFocusEngine())
                                    ? "default"
                                    : "none");
        // The bench counts its frames from 0; the trace from the script's 1.
        harness.setSink([&](const std::string& line) {
            const size_t node = line.find(' ', line.find(' ') + 1);
            trace.line("frame %u%s", bench.mFrame, node == std::string::npos ? "" : line.c_str() + node);
        });
        for (auto& button : buttons)
            harness.record(*button, button->mName.c_str(), {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED});

        // HID usages: S 22, D 7, W 26, Return 40, Space 44.
        ScriptedInput script;
        std::string error;
        const bool loaded = script.load(R"(frame 2: pad connect 1 "Xbox One" Microsoft
frame 10: key down 22
frame 11: key up 22
frame 20: key down 7
frame 21: key up 7
frame 30: key down 26
frame 31: key up 26
frame 40: key down 40
frame 41: key up 40
frame 50: pad press 1 dpadDown 1
frame 110: pad press 1 dpadDown 0
frame 120: pad press 1 buttonA 1
frame 121: pad press 1 buttonA 0
frame 130: pad stick 1 left 0 1
frame 136: pad stick 1 left 0 0
frame 140: pad stick 1 left -0.9 0
frame 146: pad stick 1 left 0 0
frame 150: pad stick 1 left 0 -1
frame 156: pad stick 1 left 0 0
frame 160: pad stick 1 left 0.9 0.1
frame 166: pad stick 1 left 0 0
frame 170: key down 44
frame 171: key up 44
)",
                                        error);
        trace.line("script %s%s", loaded ? "loaded" : "refused: ", error.c_str());

        std::string focused = "-";
        constexpr float kFrame = 1.0f / 60.0f;
        for (bench.mFrame = 1; bench.mFrame <= 180; ++bench.mFrame) {
            std::vector<std::string> refused;
            script.play(bench.mFrame, &refused);
            for (const std::string& why : refused)
                trace.line("frame %u script %s", bench.mFrame, why.c_str());
            Kiv::Gameplay::beginWorldFrame(16, 16, bench.mFrame, kFrame, kFrame);
            harness.step(1, 60.0f);
            std::string now = "-";
            for (const auto& button : buttons) {
                if (Kiv::Composite::isHoverNode(button.get()))
                    now = button->mName;
            }
            if (now != focused) {
                focused = now;
                trace.line("frame %u focus %s", bench.mFrame, focused.c_str());
            }
        }

        harness.setSink(nullptr);
        owner.setFocusEngine(nullptr);
        for (auto& button : buttons)
            button->detach(false, false);
        owner.removeFromParent(false);
        recorder.reset();
        InputMap::destroy();
    }
    Kiv::Gameplay::resetWorldFrame();
    Kiv::Base::gDeviceInfo.mOsVersion[0] = osWas;
    Kiv::Platform::setHardwareKeyboardAttached(keyboardWas);
}

} // namespace Kiv::Testing
