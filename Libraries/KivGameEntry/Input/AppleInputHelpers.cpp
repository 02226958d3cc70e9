/*
 * Routes controller connect and disconnect notifications to the one stored gamepad device. The
 * notification centre calls a small adapter, which calls the matching class operation; that takes
 * the controller out of the notification, filters it and passes it on. The device pointer is
 * checked at each event, so observers may be registered before a device is stored, though events
 * in that gap are dropped.
 */
#include "KivGameEntry/Input/AppleInputHelpers.h"

#include "KivGameEntry/Input/ControllerFamily.h"
#include "KivGameEntry/Input/GamepadManagerApple.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/UIKit/NotificationCenter.h"

namespace Kiv::Input {

namespace {

GamepadManagerApple* gpGamepadManager = nullptr;

// The observer identity under which the class registers.
char gObserverToken;

Kiv::Platform::VirtualController* notifiedController(const Kiv::Platform::NSNotification& notification)
{
    // The platform posts its controllers as the object; we only read them.
    auto* controller =
        const_cast<Kiv::Platform::VirtualController*>(static_cast<const Kiv::Platform::VirtualController*>(
            notification.mpObject));
    // Null stands for both a missing object and a controller without the extended profile, so the
    // callers need only one test.
    return controller && controller->hasExtendedGamepad() ? controller : nullptr;
}

void onConnect(void*, const Kiv::Platform::NSNotification& notification)
{
    AppleInputHelpers::controllerConnected(notification);
}

void onDisconnect(void*, const Kiv::Platform::NSNotification& notification)
{
    AppleInputHelpers::controllerDisconnected(notification);
}

} // namespace

// Only the pointer is stored and nothing is deleted here, so it must be cleared or replaced before
// the device goes away.
void AppleInputHelpers::setGamepadManagerAppleSingleton(GamepadManagerApple* device) { gpGamepadManager = device; }

GamepadManagerApple* AppleInputHelpers::getGamepadManagerAppleSingleton() { return gpGamepadManager; }

void AppleInputHelpers::addObserver()
{
    Kiv::Platform::NSNotificationCenter& center = Kiv::Platform::NSNotificationCenter::defaultCenter();
    // Both registrations share the token's address as their identity, which lets removeObserver
    // drop the pair with one call; the token's value is never used.
    center.addObserver(&gObserverToken, &onConnect, Kiv::Platform::kGCControllerDidConnectNotification);
    center.addObserver(&gObserverToken, &onDisconnect, Kiv::Platform::kGCControllerDidDisconnectNotification);
}

void AppleInputHelpers::removeObserver()
{
    Kiv::Platform::NSNotificationCenter::defaultCenter().removeObserver(&gObserverToken);
}

void AppleInputHelpers::controllerConnected(const Kiv::Platform::NSNotification& notification)
{
    Kiv::Platform::VirtualController* controller = notifiedController(notification);
    if (controller && gpGamepadManager)
        gpGamepadManager->connectController(controller);
}

void AppleInputHelpers::controllerDisconnected(const Kiv::Platform::NSNotification& notification)
{
    Kiv::Platform::VirtualController* controller = notifiedController(notification);
    if (controller && gpGamepadManager)
        gpGamepadManager->disconnectController(controller);
}

int32_t AppleInputHelpers::determineDeviceTypeWithVendor(const char*, const char* productCategory)
{
    return static_cast<int32_t>(controllerFamilyFromProductCategory(productCategory));
}

} // namespace Kiv::Input
