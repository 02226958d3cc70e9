#pragma once
// The corner of the screen at which the game service's access point shows.
#include <cstdint>

namespace Kiv::Services {

enum AccessPointPosition : int32_t {
    ACCESS_POINT_TOP_LEFT = 0,
    ACCESS_POINT_TOP_RIGHT = 1,
    ACCESS_POINT_BOTTOM_LEFT = 2,
    ACCESS_POINT_BOTTOM_RIGHT = 3,
};

} // namespace Kiv::Services
