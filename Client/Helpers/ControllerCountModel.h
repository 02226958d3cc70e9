#pragma once
// The controller-count model: how many controllers the game is set up to
// play with, counted when the model is made: the controllers (devices 0 to
// 7) that hold a slot in the input map's assignment, 0 without an input
// map. One model between create and destroy. Frame thread only.
#include <cstdint>

namespace Kiv::Solvane::ControllerCountModel {

// Counts and keeps the count; a second create keeps the first count.
void create();
void destroy();
bool exists();
// The count made at create; 0 without the model.
uint32_t count();

// The controllers of the input map's assignment that hold a slot.
uint32_t countConfiguredControllers();

} // namespace Kiv::Solvane::ControllerCountModel
