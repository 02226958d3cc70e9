#pragma once
// The trace's account of the start-up definition load: where the ROOT
// bundle is read from, the definition documents it lists and, for each
// symbol a document names, whether the pool now holds it. Written only
// while the host has a trace; reads the bundle and documents again.
#include <cstdint>

namespace Kiv::DataMgr {
class BundleTable;
}

namespace Kiv::Gameplay {
class DefinitionPools;
}

namespace Kiv::Solvane {

// Lines:
//   "definitions bundle build://ROOT.bundle path <hashed path> entries <n>"
//     (or "... missing" when the bundle cannot be read)
//   "definitions document <url>"
//   "definitions pool <index> symbol <name> found" (or "missing")
void traceDefinitionReport(Kiv::DataMgr::BundleTable* bundles, const Kiv::Gameplay::DefinitionPools* pools,
                           int32_t poolIndex);

} // namespace Kiv::Solvane
