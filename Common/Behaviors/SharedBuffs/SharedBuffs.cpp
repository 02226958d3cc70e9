#include "Common/Behaviors/SharedBuffs/SharedBuffs.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include <array>

namespace Kiv::Solvane::SharedBuffs {

namespace {

using Kiv::Gameplay::BuffDefinitionRecord;

// One row per definition, grouped by family in this order: hit reactions;
// protection and visibility; boss, camera and cinematic; spawn, portal and
// markers; guidance; movement, health and charges; warning indicators;
// beams, shields, mines and artillery; station, radar and dialog markers;
// blockers, walls and bearer control. Several names may share a builder.
std::array<BuffDefinitionRecord, 0> gLinks{};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<BuffDefinitionRecord>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

std::span<const BuffDefinitionRecord> links() { return gLinks; }

} // namespace Kiv::Solvane::SharedBuffs
