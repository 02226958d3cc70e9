#include "Common/Behaviors/LevelLogic/RunFilters.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

void hostileFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    G::CActor* reference = nullptr;
    if (G::EvalContext* buff = context.buff())
        reference = buff->getBearer();
    else if (G::TimelineContext* ability = context.ability())
        reference = ability->getOwnerActor();
    query.setTeamRelations(false, true, false, reference);
}

namespace {

// The grant itself belongs to the currency flow; the buff keeps the amount
// and the drop chance it was applied with (its first two float overrides).
std::array<G::BuffDefinitionRecord, 1> gLinks{{{kCurrencyGrantOnDeath, &markerBuffThunk, nullptr}}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane
