/*
 * Maps a product category text to a controller family through a fixed table, where case and spaces
 * must match exactly.
 */
#include "KivGameEntry/Input/ControllerFamily.h"

#include <cstring>

namespace Kiv::Input {

ControllerFamily controllerFamilyFromProductCategory(const char* productCategory)
{
    static const struct {
        const char* mCategory;
        ControllerFamily mFamily;
    } kFamilies[] = {
        {"Xbox360", CONTROLLER_FAMILY_XBOX360},
        {"Xbox One", CONTROLLER_FAMILY_XBOX_ONE},
        {"DualShock 3", CONTROLLER_FAMILY_DUALSHOCK3},
        {"DualShock 4", CONTROLLER_FAMILY_DUALSHOCK4},
        {"DualSense", CONTROLLER_FAMILY_DUALSENSE},
    };
    // Null has to be answered before the loop, because strcmp must not be given a null pointer.
    if (!productCategory)
        return CONTROLLER_FAMILY_UNKNOWN;
    for (const auto& entry : kFamilies) {
        if (std::strcmp(productCategory, entry.mCategory) == 0)
            return entry.mFamily;
    }
    return CONTROLLER_FAMILY_UNKNOWN;
}

} // namespace Kiv::Input
