#pragma once
// Content units link their definitions from static initialisers. A unit that
// nothing else names would be left out of a program linked from the static
// library, so the block registration names each unit once through this
// function; it does nothing else.
namespace Kiv::Solvane {

void linkContentUnits();

} // namespace Kiv::Solvane
