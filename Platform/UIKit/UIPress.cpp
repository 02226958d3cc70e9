#include "Platform/UIKit/UIPress.h"

namespace Kiv::Platform {

UIPressesEvent makeKeyPressEvent(uint32_t hidUsage, UIPressPhase phase)
{
    UIPressesEvent event;
    UIPress press;
    press.mPhase = phase;
    press.mbHasKey = true;
    press.mKey.mKeyCode = hidUsage;
    event.mAllPresses.push_back(press);
    return event;
}

} // namespace Kiv::Platform
