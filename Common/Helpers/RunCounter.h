#pragma once
// The run counter cell: a 4-byte counter, 0 when made, kept in a global
// between create and destroy. Frame thread only.
#include <cstdint>

namespace Kiv::Solvane::RunCounter {

// A second create keeps the cell and its count.
void create();
// Frees the cell; nothing without one.
void destroy();
// The cell, or null outside create .. destroy.
uint32_t* get();

} // namespace Kiv::Solvane::RunCounter
