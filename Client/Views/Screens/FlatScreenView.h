#pragma once
// The least view of a screen: a view controller whose view holds one
// full-size rectangle of the screen's own colour, so a screen can be told
// apart on the device before its real layout exists. Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <memory>

namespace Kiv::Solvane {

// Gives the controller's view a stack layout holding the rectangle.
void fillFlatScreenView(Kiv::UI::ViewController& controller, uint32_t colour);
// A plain view controller filled so.
std::unique_ptr<Kiv::UI::ViewController> makeFlatScreenView(uint32_t colour);

} // namespace Kiv::Solvane
