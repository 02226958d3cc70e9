// The random locator of the Kettlejaw special, which other content applies
// by name: it destroys its bearer when it ends.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/SharedBuffs/BlockerControlBuffs.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <span>

namespace Kiv::Solvane::CurrencyLocatorBuffs {

namespace {

namespace G = Kiv::Gameplay;

// The shared destroy-on-end builder: the authority's destroy block, so a
// world that follows its host keeps the locator until the host's destroy.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay",
     &buffThunk<&BlockerControlBuffs::buildDestroyBearerOnEnd>, nullptr},
};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};

UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::CurrencyLocatorBuffs
