#pragma once
// The game's two focus engine factories: the default kind ("Default",
// 0x19DC307E, replacing the composite layer's own; Client/Modules/
// DefaultFocusEngine.h) and the input-context kind ("Block", 0xBD074002;
// Client/Modules/InputContextFocusEngine.h), which mirrors the input map's
// contexts and never moves the focus. Frame thread only.

namespace Kiv::Solvane {

// Registers both factories with the composite layer.
void registerSolvaneFocusEngines();

} // namespace Kiv::Solvane
