#pragma once
// Connects the platform's controller notifications to the live gamepad
// device. Class operations only, all on the main thread.
#include <cstdint>

namespace Kiv::Platform {
struct NSNotification;
}

namespace Kiv::Input {

class GamepadManagerApple;

class AppleInputHelpers {
public:
    AppleInputHelpers() = delete;

    // Stores the device the notifications go to (null clears it).
    static void setGamepadManagerAppleSingleton(GamepadManagerApple* device);
    static GamepadManagerApple* getGamepadManagerAppleSingleton();

    // Registers for, and removes, the connect and disconnect notifications
    // of any sender on the default notification centre.
    static void addObserver();
    static void removeObserver();

    // The notification's object is the controller. A controller without an
    // extended gamepad profile, or no stored device, is ignored.
    static void controllerConnected(const Kiv::Platform::NSNotification& notification);
    static void controllerDisconnected(const Kiv::Platform::NSNotification& notification);

    // The controller family from the product category; the vendor is not used.
    static int32_t determineDeviceTypeWithVendor(const char* vendor, const char* productCategory);
};

} // namespace Kiv::Input
