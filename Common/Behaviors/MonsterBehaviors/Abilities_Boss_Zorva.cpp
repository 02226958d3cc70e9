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

template <bool Enraged, bool HardMode>
void attack(G::CAbility* ability)
{
    buildAttack(ability, Enraged, HardMode);
}

template <bool Enraged, bool HardMode>
void uppercut(G::CAbility* ability)
{
    buildUppercut(ability, Enraged, HardMode);
}

template <const char* FollowUp>
void blinkTo(G::CAbility* ability)
{
    buildBlink(ability, FollowUp);
}

constexpr char kToFlameWall[] = "Zorva_FlameWall";
constexpr char kToFlameWallEnraged[] = "Zorva_FlameWall_Enraged";
constexpr char kToFlameWallHardMode[] = "Zorva_FlameWall_HardMode";
constexpr char kToKunaiFan[] = "Zorva_KunaiFan";
constexpr char kToKunaiFanEnraged[] = "Zorva_KunaiFan_Enraged";
constexpr char kToKunaiFanHardMode[] = "Zorva_KunaiFan_HardMode";
constexpr char kToRadiantKunaiHardMode[] = "Zorva_RadiantKunai_HardMode";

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
    {"Zorva_Attack", &abilityThunk<&attack<false, false>>, nullptr},
    {"Zorva_Attack_Enraged", &abilityThunk<&attack<true, false>>, nullptr},
    {"Zorva_Attack_HardMode", &abilityThunk<&attack<true, true>>, nullptr},
    {"Zorva_Attack_Uppercut", &abilityThunk<&uppercut<false, false>>, nullptr},
    {"Zorva_Attack_Uppercut_Enraged", &abilityThunk<&uppercut<true, false>>, nullptr},
    {"Zorva_Attack_Uppercut_HardMode", &abilityThunk<&uppercut<true, true>>, nullptr},
    {"Zorva_Blink_ToFlameWall", &abilityThunk<&blinkTo<kToFlameWall>>, nullptr},
    {"Zorva_Blink_ToFlameWall_Enraged", &abilityThunk<&blinkTo<kToFlameWallEnraged>>, nullptr},
    {"Zorva_Blink_ToFlameWall_HardMode", &abilityThunk<&blinkTo<kToFlameWallHardMode>>, nullptr},
    {"Zorva_Blink_ToKunaiFan", &abilityThunk<&blinkTo<kToKunaiFan>>, nullptr},
    {"Zorva_Blink_ToKunaiFan_Enraged", &abilityThunk<&blinkTo<kToKunaiFanEnraged>>, nullptr},
    {"Zorva_Blink_ToKunaiFan_HardMode", &abilityThunk<&blinkTo<kToKunaiFanHardMode>>, nullptr},
    {"Zorva_Blink_ToRadiantKunai_HardMode", &abilityThunk<&blinkTo<kToRadiantKunaiHardMode>>, nullptr},
};
static_assert(std::size(gAbilities) == 17);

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
