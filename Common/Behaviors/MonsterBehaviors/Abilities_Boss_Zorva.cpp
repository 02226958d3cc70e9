// Zorva's unit: the static linker of her definitions, in table order. The
// markers (enraged, hard mode, the hard-mode enrage's marker, the three
// variants and the hard-mode requirement) build nothing.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include <iterator>

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;

namespace {

void buildMarker(G::CBuff*) {}

G::BuffDefinitionRecord gBuffs[] = {
    {kPersistent, &buffThunk<&buildPersistent>, nullptr},
    {kEyeTrails, &buffThunk<&buildEyeTrails>, nullptr},
    {kHideBlade, &buffThunk<&buildHideBladeEffects>, nullptr},
    {kEnragedMarker, &buffThunk<&buildMarker>, nullptr},
    {kHardModeMarker, &buffThunk<&buildMarker>, nullptr},
    {kHardModeEnrageMarker, &buffThunk<&buildMarker>, nullptr},
    {kModifiers, &buffThunk<&buildHardModeModifiers>, nullptr},
    {kFlameVariant, &buffThunk<&buildMarker>, nullptr},
    {"Buff_Zorva_Variant_Kunai", &buffThunk<&buildMarker>, nullptr},
    {"Buff_Zorva_Variant_Shadow", &buffThunk<&buildMarker>, nullptr},
    {kRequirementsMet, &buffThunk<&buildMarker>, nullptr},
    {kGauntlet, &buffThunk<&buildHardModeGauntlet>, nullptr},
    {kShowResource, &buffThunk<&buildShowResource>, nullptr},
};
static_assert(std::size(gBuffs) == 13);

G::AbilityDefinitionRecord gAbilities[] = {
    {"Boss_Zorva_Death", &abilityThunk<&buildDeath>, nullptr},
    {"Zorva_Enrage", &abilityThunk<&buildEnrage>, nullptr},
    {"Zorva_Enrage_Kunai", &abilityThunk<&buildEnrageKunai>, nullptr},
    {"Zorva_Enrage_HardMode", &abilityThunk<&buildEnrageHardMode>, nullptr},
};
static_assert(std::size(gAbilities) == 4);

G::BuffDefinitionRecord gLastBuffs[] = {
    {kSpawnEffect, &buffThunk<&buildSpawnEffect>, nullptr},
};

struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gLastBuffs));
    }
};
const Linker gLinker;

} // namespace

UnitLinks links() { return {gAbilities, gBuffs, {}, gLastBuffs}; }

} // namespace Kiv::Solvane::Zorva
