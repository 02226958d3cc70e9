#pragma once
// The save-conflict resolution in its least form: a flat view shown in the
// root's popup. Frame thread only.
#include "Client/Views/Screens/FlatScreenMC.h"

namespace Kiv::Solvane {

class ResolveConflictMC : public FlatScreenMC {
public:
    static constexpr uint32_t kColour = 0xff7a3a3au;
    static constexpr const char* kAnalyticsName = "Resolve_Conflict";

    ResolveConflictMC() : FlatScreenMC(kColour, kAnalyticsName) {}
};

} // namespace Kiv::Solvane
