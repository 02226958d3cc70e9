#pragma once
// How the app controller hands hardware key presses to the input system:
// the process-wide entry point that the keyboard device installs. The app
// controller calls it from pressesBegan and pressesEnded with the event.
namespace Kiv::Platform {
struct UIPressesEvent;
}

namespace Kiv::Input {

using KeyPressCallback = void (*)(const Kiv::Platform::UIPressesEvent& event);

// Null while no keyboard device is installed; presses are then dropped.
KeyPressCallback getKeyPressCallback();
void setKeyPressCallback(KeyPressCallback callback);

} // namespace Kiv::Input
