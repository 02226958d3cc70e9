#pragma once
// The platform's list of connected game controllers, the current controller
// and the connection notifications, with the injection entry points that the
// host's event lines and tests use in place of real hardware.
//
// A connection lists the controller, then posts
// "GCControllerDidConnectNotification" on the default notification centre
// (object: the VirtualController); a disconnection unlists it, then posts
// "GCControllerDidDisconnectNotification". Notifications are posted on the
// injecting thread (the main thread on the host) with no lock held. The list
// may be read from any thread.
#include "Platform/GameController/VirtualController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Platform {

extern const char kGCControllerDidConnectNotification[];
extern const char kGCControllerDidDisconnectNotification[];

using ControllerRef = std::shared_ptr<VirtualController>;

// The listed controllers in connection order (out is replaced).
void copyControllers(std::vector<ControllerRef>& out);
// Entry `index` of the list, or null past its end.
ControllerRef controllerAtIndex(uint32_t index);
// The most recently connected controller still listed; null when none is
// listed or before system version 14.
ControllerRef currentController();

// Injection. The caller names each controller by an id of its choice; an id
// stays taken while its controller is listed. Answers the new controller, or
// null (nothing posted) when the id is taken.
ControllerRef connectVirtualController(uint32_t id, const char* productCategory, const char* vendorName,
                                       bool extendedProfile = true);
// False (nothing posted) for an id that is not listed.
bool disconnectVirtualController(uint32_t id);
// The listed controller of an id, or null.
ControllerRef findVirtualController(uint32_t id);
// Unlists every controller without posting anything (test set-up).
void resetGameControllers();

} // namespace Kiv::Platform
