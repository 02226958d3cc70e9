#pragma once
// The parameter records of the game's blocks whose behaviour lives in the
// game's gameplay. One behaviour that exists for several kinds of block
// shares one record. The fields are those content fills today; the game's
// gameplay grows them with their behaviour.
#include "Common/Blocks/BlockParams.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Solvane {

struct PublishGameEventParams {
    uint8_t mValue = 0;
};

} // namespace Kiv::Solvane
