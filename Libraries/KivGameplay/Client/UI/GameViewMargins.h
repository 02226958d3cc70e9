#pragma once
// The game view's four screen margins (left, top, right, bottom, in
// pixels), stored by the client application on every resize; 0 until the
// application sets them. Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {

struct GameViewMargins {
    uint32_t mLeft = 0;
    uint32_t mTop = 0;
    uint32_t mRight = 0;
    uint32_t mBottom = 0;
};

void setGameViewMargins(const GameViewMargins& margins);
const GameViewMargins& getGameViewMargins();

} // namespace Kiv::Gameplay
