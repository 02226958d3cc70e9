#include "Testing/ScriptedInput/ScriptedInput.h"

#include "KivGameEntry/Input/PlatformKeyPress.h"
#include "KivGameEntry/Platforms/Linux/EventScript.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/GameController/VirtualController.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Platform/UIKit/UIPress.h"

namespace Kiv::Testing {

namespace GE = Kiv::GameEntry;

bool ScriptedInput::load(const std::string& text, std::string& error)
{
    // Earlier events are dropped even when the new text fails to parse.
    mEvents.clear();
    return GE::parseEventScript(text, mEvents, error);
}

uint32_t ScriptedInput::play(uint32_t frame, std::vector<std::string>* refused)
{
    uint32_t played = 0;
    for (const GE::HostEvent& event : mEvents) {
        // The whole list is scanned, so events need not be sorted by frame.
        if (event.mFrame != frame)
            continue;
        // Skipped here, since playEvent would return false and they would be reported as refused.
        if (event.mKind != GE::HostEventKind::Key && event.mKind != GE::HostEventKind::Pad)
            continue;
        if (playEvent(event))
            ++played;
        else if (refused)
            refused->push_back("line " + std::to_string(event.mLine) + " refused");
    }
    return played;
}

uint32_t ScriptedInput::lastFrame() const
{
    uint32_t last = 0;
    // Counts events of every kind, so the last frame may play nothing.
    for (const GE::HostEvent& event : mEvents)
        last = event.mFrame > last ? event.mFrame : last;
    return last;
}

bool ScriptedInput::playEvent(const GE::HostEvent& event)
{
    using namespace Kiv::Platform;
    if (event.mKind == GE::HostEventKind::Key) {
        // Happens before the callback check, so a refused key still leaves the keyboard attached.
        setHardwareKeyboardAttached(true);
        const Kiv::Input::KeyPressCallback callback = Kiv::Input::getKeyPressCallback();
        if (!callback)
            return false;
        callback(makeKeyPressEvent(event.mUsage, event.mPressPhase));
        return true;
    }
    if (event.mKind != GE::HostEventKind::Pad)
        return false;
    // Connect and disconnect go by pad id alone; the other actions need a controller that is
    // already connected, so they wait for the lookup below.
    switch (event.mPadAction) {
    case GE::HostPadAction::Connect:
        return connectVirtualController(event.mPadId, event.mText.c_str(), event.mVendor.c_str()) != nullptr;
    case GE::HostPadAction::Disconnect:
        return disconnectVirtualController(event.mPadId);
    default:
        break;
    }
    const ControllerRef controller = findVirtualController(event.mPadId);
    if (!controller)
        return false;
    const GCElement element = GCElement(event.mElement);
    switch (event.mPadAction) {
    case GE::HostPadAction::Press:
        return controller->setPressed(element, event.mbPressed);
    case GE::HostPadAction::Stick:
        return controller->setThumbstick(element, event.mX, event.mY);
    case GE::HostPadAction::Trigger:
        return controller->setTrigger(element, event.mValue);
    default:
        return false;
    }
}

} // namespace Kiv::Testing
