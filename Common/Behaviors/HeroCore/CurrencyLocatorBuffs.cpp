// The least of the hero unit's currency and locator buffs that other
// content applies by name: the two currency-gain buffs keep the amount they
// are applied with (their first integer argument) for the grant, and the
// random locator of the Kettlejaw special destroys its bearer when it ends.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>

namespace Kiv::Solvane::CurrencyLocatorBuffs {

namespace {

namespace G = Kiv::Gameplay;

void destroyBearer(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    if (!bearer || !context.mayChangeWorld())
        return;
    G::ActionActorDestroy action(G::getWorldId(bearer), false);
    action.execute(false);
}

void buildDestroyAfterDelay(G::CBuff* buff)
{
    G::CallbackBlockParams record{&destroyBearer};
    Steps::block(Steps::operation(buff, G::OnEndTrigger()), Kiv::Base::hashFnv1a("BB_Callback"), &record);
}

std::array<G::BuffDefinitionRecord, 3> gBuffs{{
    {"Buff_Currency_Gained_FromDestructible", &markerBuffThunk, nullptr},
    {"Buff_Currency_Gained_LightCoins_FromMisc", &markerBuffThunk, nullptr},
    {"Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay", &buffThunk<&buildDestroyAfterDelay>, nullptr},
}};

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
