// Device prompts on a hosted screen at 60 frames a second on the fake clock
// ("device-prompts"): a screen of two prompts, the keyboard's and the pad's,
// bound to the values of the screen's action binding list. Played from a
// host event script: a pad connects, a key is pressed, then a pad button;
// then the keyboard's input context goes on top, and the pad is pressed
// again. Each change of the list's values prints the kinds the list took,
// the eight values (Gamepad, Keyboard, Touch, Mouse; Visible and Hidden
// each) and whether each prompt is shown.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivComposite/Node/Node.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ScriptedInput/ScriptedInput.h"
#include "Testing/UiHarness.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using Kiv::Solvane::InputMap;
using Kiv::UI::ActionBindingList;

constexpr uint32_t kFrames = 40;
constexpr uint32_t kContextFrame = 24;

constexpr const char kScreen[] = "<ContentPage><StackLayout>"
                                 "<LayoutNode Name=\"KeyPrompt\" Visible=\"{Binding Path=Keyboard_Visible}\"/>"
                                 "<LayoutNode Name=\"PadPrompt\" Visible=\"{Binding Path=Gamepad_Visible}\"/>"
                                 "</StackLayout></ContentPage>";

// HID usage 41 is Escape.
constexpr const char kScript[] = "frame 2: pad connect 1 \"Xbox One\" Microsoft\n"
                                 "frame 6: key down 41\n"
                                 "frame 7: key up 41\n"
                                 "frame 12: pad press 1 buttonA 1\n"
                                 "frame 13: pad press 1 buttonA 0\n"
                                 "frame 18: key down 41\n"
                                 "frame 19: key up 41\n"
                                 "frame 30: pad press 1 buttonB 1\n"
                                 "frame 31: pad press 1 buttonB 0\n";

// The list of the screen: it remembers the kinds of each device change.
class PromptList : public ActionBindingList {
public:
    void onDeviceKindChanged(uint16_t kinds) override { mChanges.push_back(kinds); }
    std::vector<uint16_t> mChanges;
};

std::string values(const ActionBindingList& list)
{
    std::string out;
    for (const Kiv::UI::InputDeviceVisibility& entry : Kiv::UI::kInputDeviceVisibilities) {
        bool value = false;
        if (!out.empty())
            out += ' ';
        out += entry.mpName;
        out += list.getState(entry.mpName, value) ? (value ? "=1" : "=0") : "=-";
    }
    return out;
}

const char* shown(Kiv::UI::ViewController& view, const char* name)
{
    const Kiv::Composite::Node* node = view.findInstanceNode(name);
    return node ? (node->isVisible() ? "shown" : "hidden") : "missing";
}

} // namespace

void runDevicePrompts(ScenarioTrace& trace)
{
    // A keyboard is attached, on a system that reads it.
    const bool keyboardWas = Kiv::Platform::isHardwareKeyboardAttached();
    const uint8_t osWas = Kiv::Base::gDeviceInfo.mOsVersion[0];
    Kiv::Platform::setHardwareKeyboardAttached(true);
    Kiv::Base::gDeviceInfo.mOsVersion[0] = 17;
    Kiv::UI::registerUIMLCoreTypes();
    {
        UiHarness harness(160, 80);
        InputMap* map = InputMap::create();
        const bool manager = !Kiv::UI::UIMLDocumentManager::get();
        if (manager)
            Kiv::UI::UIMLDocumentManager::create();
        trace.line("document mode %d", int(Kiv::UI::UIMLDocumentManager::mode()));
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = kScreen;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        ScriptedInput script;
        std::string error;
        const bool loaded = script.load(kScript, error);
        trace.line("screen %s, script %s%s", document.mpRoot ? "read" : "missing", loaded ? "loaded" : "refused: ",
                   error.c_str());
        if (document.mpRoot && loaded) {
            Kiv::UI::ViewController view;
            view.instantiate(&document);
            harness.host(*view.getView());
            {
                PromptList list;
                list.activate(&view);
                std::string last;
                const auto report = [&](uint32_t frame, const char* why) {
                    const std::string now = values(list) + " key " + shown(view, "KeyPrompt") + " pad " +
                                            shown(view, "PadPrompt");
                    if (now == last && list.mChanges.empty())
                        return;
                    std::string kinds;
                    for (uint16_t k : list.mChanges)
                        kinds += (kinds.empty() ? "" : ",") + std::to_string(k);
                    trace.line("frame %u %s%s%s: %s", frame, why, kinds.empty() ? "" : " kinds ", kinds.c_str(),
                               now.c_str());
                    list.mChanges.clear();
                    last = now;
                };
                list.apply(ActionBindingList::kGamepad);
                report(0, "applied");
                for (uint32_t frame = 1; frame <= kFrames; ++frame) {
                    if (frame == kContextFrame) {
                        map->pushContext(ActionBindingList::kKeyboardContext);
                        trace.line("frame %u the keyboard's context goes on top (top %u)", frame,
                                   unsigned(map->topContext()));
                    }
                    std::vector<std::string> refused;
                    script.play(frame, &refused);
                    for (const std::string& why : refused)
                        trace.line("frame %u script %s", frame, why.c_str());
                    harness.step();
                    report(frame, "device");
                }
            }
            harness.unhost(*view.getView());
            view.instantiate(nullptr);
        }
        if (manager)
            Kiv::UI::UIMLDocumentManager::destroy();
        InputMap::destroy();
    }
    Kiv::Base::gDeviceInfo.mOsVersion[0] = osWas;
    Kiv::Platform::setHardwareKeyboardAttached(keyboardWas);
}

} // namespace Kiv::Testing
