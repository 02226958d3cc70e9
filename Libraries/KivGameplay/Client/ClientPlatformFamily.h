#pragma once
// The platform family of a player's system, as the game shows it.
#include <cstdint>

namespace Kiv::Gameplay {

enum ClientPlatformFamily : int32_t {
    XBOX = 0,
    PLAYSTATION = 1,
    OTHER = 2,
};

} // namespace Kiv::Gameplay
