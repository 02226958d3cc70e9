#pragma once
// Controller families: the kind of pad in a slot, recognised from the
// product category text the platform gives the controller.
#include <cstdint>

namespace Kiv::Input {

enum ControllerFamily : uint32_t {
    CONTROLLER_FAMILY_UNKNOWN = 0,
    CONTROLLER_FAMILY_XBOX360 = 1,
    CONTROLLER_FAMILY_XBOX_ONE = 2,
    CONTROLLER_FAMILY_DUALSHOCK3 = 3,
    CONTROLLER_FAMILY_DUALSHOCK4 = 4,
    CONTROLLER_FAMILY_DUALSENSE = 5,
};

// "Xbox360", "Xbox One", "DualShock 3", "DualShock 4", "DualSense" (exact
// texts); anything else, null included, is unknown.
ControllerFamily controllerFamilyFromProductCategory(const char* productCategory);

} // namespace Kiv::Input
