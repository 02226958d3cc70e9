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

// The markers matter only by being carried: the tests look for the buff on the owner or bearer
// with any stack count. Each still needs a builder for its record, so seven entries of gBuffs
// share this empty one.
void buildMarker(G::CBuff*) {}

// The thunks take a builder's address as a template argument, so the two flags are fixed at
// compile time and each combination becomes a function of its own taking only the ability. The
// table uses three combinations: (false, false), (true, false) and (true, true). Hard mode never
// comes without enraged, here or in the wrappers below.
template <bool Enraged, bool HardMode>
void attack(G::CAbility* ability)
{
    buildAttack(ability, Enraged, HardMode);
}

// Reached from the basic attack, which queues it by name with its own suffix on a coin flip. The
// three uppercut records must therefore keep the same suffixes as the attack's.
template <bool Enraged, bool HardMode>
void uppercut(G::CAbility* ability)
{
    buildUppercut(ability, Enraged, HardMode);
}

template <bool Enraged, bool HardMode>
void attackAoe(G::CAbility* ability)
{
    buildAttackAoe(ability, Enraged, HardMode);
}

template <bool Enraged, bool HardMode>
void cleave(G::CAbility* ability)
{
    buildCleave(ability, Enraged, HardMode);
}

template <bool Enraged, bool HardMode>
void fireBomb(G::CAbility* ability)
{
    buildFireBomb(ability, Enraged, HardMode);
}

// The bomb shots: (hard mode, collision radius, arc divisor).
void lightBombShot(G::CShot* shot, void* look) { buildFireBombShot(shot, look, false, 0.25f, 6.5f); }
// A larger divisor gives a flatter throw, since the arc rises at pi / divisor: 6.5 gives about
// 27.7 degrees.
void lightBombShotEnraged(G::CShot* shot, void* look) { buildFireBombShot(shot, look, false, 0.3f, 6.5f); }
// Same radius and arc as the enraged light bomb; only the hard-mode flag differs.
void lightBombShotHardMode(G::CShot* shot, void* look) { buildFireBombShot(shot, look, true, 0.3f, 6.5f); }
// The heavier bombs rise more steeply: 4.5 gives 40 degrees, and the 5.2 of the next two about
// 34.6.
void bombShot(G::CShot* shot, void* look) { buildFireBombShot(shot, look, false, 0.4f, 4.5f); }
void bombShotEnraged(G::CShot* shot, void* look) { buildFireBombShot(shot, look, false, 0.55f, 5.2f); }
void bombShotHardMode(G::CShot* shot, void* look) { buildFireBombShot(shot, look, true, 0.55f, 5.2f); }

template <bool Enraged, bool HardMode>
void flameWall(G::CAbility* ability)
{
    buildFlameWall(ability, Enraged, HardMode);
}

// The shot's kind, not a pair of flags, selects the wall, so one template serves all four wall
// records.
template <FlameWallShot Kind>
void flameWallShot(G::CShot* shot, void* look)
{
    buildFlameWallShot(shot, look, Kind);
}

// Plain and enraged walls share this builder under two buff names; the shadow wall's differs from
// it only in the damage flags.
void fireDamage(G::CBuff* buff) { buildFlameWallDamage(buff, 0x400000); }
void shadowDamage(G::CBuff* buff) { buildFlameWallDamage(buff, 0x200000); }

// Named apart from kunaiFan, which the header declares as the function giving the throw's shape;
// the same holds for stormOfKunai and kunaiStorm.
template <bool Enraged, bool HardMode>
void fanOfKunai(G::CAbility* ability)
{
    buildKunaiFan(ability, Enraged, HardMode);
}

template <bool Enraged, bool HardMode>
void stormOfKunai(G::CAbility* ability)
{
    buildRadiantKunai(ability, Enraged, HardMode);
}

// The kunai shots: (enraged, hard mode, speed).
void kunaiShot(G::CShot* shot, void* look) { buildKunaiShot(shot, look, false, false, 20.5f); }
void kunaiShotEnraged(G::CShot* shot, void* look) { buildKunaiShot(shot, look, true, false, 20.5f); }
void kunaiShotHardMode(G::CShot* shot, void* look) { buildKunaiShot(shot, look, true, true, 20.5f); }
void radiantShot(G::CShot* shot, void* look) { buildKunaiShot(shot, look, false, false, 24.5f); }
void radiantShotEnraged(G::CShot* shot, void* look) { buildKunaiShot(shot, look, true, false, 24.5f); }
// The inner radiant kunai differ from the plain ones only in speed, 14.5 against 24.5, so they
// fall behind those thrown at the same moment.
void radiantShotInner(G::CShot* shot, void* look) { buildKunaiShot(shot, look, false, false, 14.5f); }
void radiantShotEnragedInner(G::CShot* shot, void* look) { buildKunaiShot(shot, look, true, false, 14.5f); }
// Flies at the inner speed of 14.5, with both flags set; the table has no separate inner record
// for hard mode.
void radiantShotHardMode(G::CShot* shot, void* look) { buildKunaiShot(shot, look, true, true, 14.5f); }

template <bool Enraged, bool HardMode>
void dashAttack(G::CAbility* ability)
{
    buildDashAttack(ability, Enraged, HardMode);
}

// The dash shot knows only the enraged flag, so there are two records here against three for the
// dash ability.
void dashShot(G::CShot* shot, void* look) { buildDashShot(shot, look, false); }
void dashShotEnraged(G::CShot* shot, void* look) { buildDashShot(shot, look, true); }

// The follow-up's name is a template argument, which gives each blink its own builder address
// while all of them share buildBlink.
template <const char* FollowUp>
void blinkTo(G::CAbility* ability)
{
    buildBlink(ability, FollowUp);
}

// Named arrays because a string literal cannot be a template argument. Each text must equal the
// name of a record in gAbilities, as the blink queues its follow-up by that name; the compiler
// does not check the match.
constexpr char kToFlameWall[] = "Zorva_FlameWall";
constexpr char kToFlameWallEnraged[] = "Zorva_FlameWall_Enraged";
constexpr char kToFlameWallHardMode[] = "Zorva_FlameWall_HardMode";
constexpr char kToKunaiFan[] = "Zorva_KunaiFan";
constexpr char kToKunaiFanEnraged[] = "Zorva_KunaiFan_Enraged";
constexpr char kToKunaiFanHardMode[] = "Zorva_KunaiFan_HardMode";
constexpr char kToRadiantKunaiHardMode[] = "Zorva_RadiantKunai_HardMode";

// The tables are not const because the linker hands them over as spans of mutable records. Their
// order is the order of linking.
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
    {"Zorva_FlameWall_Damage", &buffThunk<&fireDamage>, nullptr},
    {"Zorva_FlameWall_Enraged_Damage", &buffThunk<&fireDamage>, nullptr},
    {"Zorva_FlameWall_Shadow_Damage", &buffThunk<&shadowDamage>, nullptr},
};
// Stops the build when a record is added or dropped without changing the count; it checks neither
// names nor order.
static_assert(std::size(gBuffs) == 16);

// In the families below, the suffix and the template arguments must agree: none is (false, false),
// _Enraged is (true, false), _HardMode is (true, true). A mismatch would still compile and build
// the wrong form under that name.
G::AbilityDefinitionRecord gAbilities[] = {
    {"Boss_Zorva_Death", &abilityThunk<&buildDeath>, nullptr},
    {"Zorva_Enrage", &abilityThunk<&buildEnrage>, nullptr},
    {"Zorva_Enrage_Kunai", &abilityThunk<&buildEnrageKunai>, nullptr},
    {"Zorva_Enrage_HardMode", &abilityThunk<&buildEnrageHardMode>, nullptr},
    {"Zorva_FireBomb", &abilityThunk<&fireBomb<false, false>>, nullptr},
    {"Zorva_FireBomb_Enraged", &abilityThunk<&fireBomb<true, false>>, nullptr},
    {"Zorva_FireBomb_HardMode", &abilityThunk<&fireBomb<true, true>>, nullptr},
    {"Zorva_FlameWall", &abilityThunk<&flameWall<false, false>>, nullptr},
    {"Zorva_FlameWall_Enraged", &abilityThunk<&flameWall<true, false>>, nullptr},
    {"Zorva_FlameWall_HardMode", &abilityThunk<&flameWall<true, true>>, nullptr},
    {"Zorva_Dash_Attack", &abilityThunk<&dashAttack<false, false>>, nullptr},
    {"Zorva_Dash_Attack_Enraged", &abilityThunk<&dashAttack<true, false>>, nullptr},
    {"Zorva_Dash_Attack_HardMode", &abilityThunk<&dashAttack<true, true>>, nullptr},
    {"Zorva_Attack", &abilityThunk<&attack<false, false>>, nullptr},
    {"Zorva_Attack_Enraged", &abilityThunk<&attack<true, false>>, nullptr},
    {"Zorva_Attack_HardMode", &abilityThunk<&attack<true, true>>, nullptr},
    {"Zorva_Attack_Uppercut", &abilityThunk<&uppercut<false, false>>, nullptr},
    {"Zorva_Attack_Uppercut_Enraged", &abilityThunk<&uppercut<true, false>>, nullptr},
    {"Zorva_Attack_Uppercut_HardMode", &abilityThunk<&uppercut<true, true>>, nullptr},
    {"Zorva_Attack_AOE", &abilityThunk<&attackAoe<false, false>>, nullptr},
    {"Zorva_Attack_AOE_Enraged", &abilityThunk<&attackAoe<true, false>>, nullptr},
    {"Zorva_Attack_AOE_HardMode", &abilityThunk<&attackAoe<true, true>>, nullptr},
    {"Zorva_Cleave", &abilityThunk<&cleave<false, false>>, nullptr},
    {"Zorva_Cleave_Enraged", &abilityThunk<&cleave<true, false>>, nullptr},
    {"Zorva_Cleave_HardMode", &abilityThunk<&cleave<true, true>>, nullptr},
    {"Zorva_Blink_ToFlameWall", &abilityThunk<&blinkTo<kToFlameWall>>, nullptr},
    {"Zorva_Blink_ToFlameWall_Enraged", &abilityThunk<&blinkTo<kToFlameWallEnraged>>, nullptr},
    {"Zorva_Blink_ToFlameWall_HardMode", &abilityThunk<&blinkTo<kToFlameWallHardMode>>, nullptr},
    {"Zorva_Blink_ToKunaiFan", &abilityThunk<&blinkTo<kToKunaiFan>>, nullptr},
    {"Zorva_Blink_ToKunaiFan_Enraged", &abilityThunk<&blinkTo<kToKunaiFanEnraged>>, nullptr},
    {"Zorva_Blink_ToKunaiFan_HardMode", &abilityThunk<&blinkTo<kToKunaiFanHardMode>>, nullptr},
    {"Zorva_Blink_ToRadiantKunai_HardMode", &abilityThunk<&blinkTo<kToRadiantKunaiHardMode>>, nullptr},
    {"Zorva_KunaiFan", &abilityThunk<&fanOfKunai<false, false>>, nullptr},
    {"Zorva_KunaiFan_Enraged", &abilityThunk<&fanOfKunai<true, false>>, nullptr},
    {"Zorva_KunaiFan_HardMode", &abilityThunk<&fanOfKunai<true, true>>, nullptr},
    {"Zorva_RadiantKunai", &abilityThunk<&stormOfKunai<false, false>>, nullptr},
    {"Zorva_RadiantKunai_Enraged", &abilityThunk<&stormOfKunai<true, false>>, nullptr},
    {"Zorva_RadiantKunai_HardMode", &abilityThunk<&stormOfKunai<true, true>>, nullptr},
};
static_assert(std::size(gAbilities) == 38);

// The shot names are what the abilities' requests refer to, so a renamed record must be renamed
// there too.
G::ShotDefinitionRecord gShots[] = {
    {"Zorva_FireBomb_Shot_Light", &shotThunk<&lightBombShot>, nullptr},
    {"Zorva_FireBomb_Shot_Light_Enraged", &shotThunk<&lightBombShotEnraged>, nullptr},
    {"Zorva_FireBomb_Shot_Light_HardMode", &shotThunk<&lightBombShotHardMode>, nullptr},
    {"Zorva_FireBomb_Shot", &shotThunk<&bombShot>, nullptr},
    {"Zorva_FireBomb_Shot_Enraged", &shotThunk<&bombShotEnraged>, nullptr},
    {"Zorva_FireBomb_Shot_HardMode", &shotThunk<&bombShotHardMode>, nullptr},
    {"Zorva_FlameWall_Shot", &shotThunk<&flameWallShot<FlameWallShot::kPlain>>, nullptr},
    {"Zorva_FlameWall_Shot_Enraged", &shotThunk<&flameWallShot<FlameWallShot::kEnraged>>, nullptr},
    {"Zorva_FlameWall_Shot_Kunai", &shotThunk<&flameWallShot<FlameWallShot::kKunai>>, nullptr},
    {"Zorva_FlameWall_Shot_Shadow", &shotThunk<&flameWallShot<FlameWallShot::kShadow>>, nullptr},
    {"Zorva_Dash_Shot", &shotThunk<&dashShot>, nullptr},
    {"Zorva_Dash_Shot_Enraged", &shotThunk<&dashShotEnraged>, nullptr},
    {"Zorva_Kunai_Shot", &shotThunk<&kunaiShot>, nullptr},
    {"Zorva_Kunai_Shot_Enraged", &shotThunk<&kunaiShotEnraged>, nullptr},
    {"Zorva_Kunai_Shot_HardMode", &shotThunk<&kunaiShotHardMode>, nullptr},
    {"Zorva_RadiantKunai_Shot", &shotThunk<&radiantShot>, nullptr},
    {"Zorva_RadiantKunai_Shot_Enraged", &shotThunk<&radiantShotEnraged>, nullptr},
    {"Zorva_RadiantKunai_Shot_Inner", &shotThunk<&radiantShotInner>, nullptr},
    {"Zorva_RadiantKunai_Shot_Enraged_Inner", &shotThunk<&radiantShotEnragedInner>, nullptr},
    {"Zorva_RadiantKunai_Shot_HardMode", &shotThunk<&radiantShotHardMode>, nullptr},
};
static_assert(std::size(gShots) == 20);

// Kept out of gBuffs so that it links after the abilities and shots; moving it there would change
// the order and break the count of 16.
G::BuffDefinitionRecord gLastBuffs[] = {
    {kSpawnEffect, &buffThunk<&buildSpawnEffect>, nullptr},
};

// Links the whole unit from its constructor, so that defining one object is enough to register
// everything.
struct Linker {
    Linker()
    {
        // Must come before any linking. The language fixes no order for dynamic initialisation
        // across translation units, so this constructor cannot count on another unit having done
        // it already.
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        // Stays last: links() reports this table separately, as the one linked after every other
        // definition.
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gLastBuffs));
    }
};
// Nothing reads this object; its construction at start-up does the work, and without it none of
// the tables would be linked. Standing below the tables, it is constructed after them.
const Linker gLinker;

} // namespace

// Returns views of the static tables, not copies, so they stay valid while the program runs. The
// fields start with the abilities, unlike the linking order, and the two buff spans share one
// type, so swapping them would compile unnoticed.
UnitLinks links() { return {gAbilities, gBuffs, gShots, gLastBuffs}; }

} // namespace Kiv::Solvane::Zorva
