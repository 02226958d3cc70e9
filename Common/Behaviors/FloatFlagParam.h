#pragma once
// A float parameter of the game's block records with two option bytes.
#include <cstdint>

namespace Kiv::Solvane {

struct FloatFlagParam {
    void setSecondFlag() { mFlags[1] = 1; }
    void clearSecondFlag() { mFlags[1] = 0; }

    float mValue = 0.0f;
    uint8_t mFlags[2] = {};
};

} // namespace Kiv::Solvane
