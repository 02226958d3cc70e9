#pragma once
// The cipher's starting state before a key is mixed in: pi's hexadecimal
// fraction, 18 words for the P-array and then 4 x 256 words for the S-boxes.
// BlowfishTables.cpp is written by Tools/pidigits.
#include <cstdint>

namespace Kiv::Gameplay {

constexpr int kBlowfishRounds = 16;

extern const uint32_t kBlowfishInitialP[kBlowfishRounds + 2];
extern const uint32_t kBlowfishInitialS[4][256];

} // namespace Kiv::Gameplay
