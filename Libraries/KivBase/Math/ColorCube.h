#pragma once
// The identity colour cube: the neutral colour-grading table, laid out as an
// image N x N pixels wide and N pixels high (tile i holds blue level i; inside
// a tile the column is the red level, the row the green level).
#include <cstdint>

namespace Kiv::Base {

// Fills N^3 pixels of bytesPerPixel (3 or 4) bytes: red, green, blue, each
// level x 255 / (N - 1); a fourth byte is left as it was. With flipRows the
// rows are stored bottom-up. The caller supplies N^3 x bytesPerPixel bytes
// (from memAllocArray). Answers the buffer, or null for bad arguments.
uint8_t* makeIdentityColorCube(uint8_t* buffer, uint32_t edge, uint32_t bytesPerPixel, bool flipRows);

} // namespace Kiv::Base
