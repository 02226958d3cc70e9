// Marker definitions of the power and upgrade buffs that hero content
// applies, tests or counts by name before their own content exists: each
// is carried and tested by name and builds nothing. Their own files replace
// these rows as they land (a name is linked once).
#include "Common/Behaviors/DefinitionThunks.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstddef>

namespace Kiv::Solvane::PowerMarkers {

namespace {

constexpr const char* kMarkers[] = {
    // The on-hit element controls every hero keeps.
    "Buff_Zhelk_OnHit_Effect_Control",
};
constexpr size_t kMarkerCount = sizeof(kMarkers) / sizeof(kMarkers[0]);

Kiv::Gameplay::BuffDefinitionRecord gRecords[kMarkerCount];

struct Linker {
    Linker()
    {
        for (size_t i = 0; i < kMarkerCount; ++i)
            gRecords[i] = {kMarkers[i], &markerBuffThunk, nullptr};
        linkDefinitions(std::span<Kiv::Gameplay::BuffDefinitionRecord>(gRecords));
    }
};
const Linker gLinker;

} // namespace

} // namespace Kiv::Solvane::PowerMarkers
