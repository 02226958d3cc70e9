// The dagger fighter's unit: its definition tables in the order they link,
// the kunai of each variant, and the static linker.
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Daggers.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerBombs.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerKunai.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerMelee.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerStabs.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"

#include <iterator>

namespace Kiv::Solvane::Daggers {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Indexed by Variant, like the other tables sized kVariantCount, so all of them must keep the same
// order.
constexpr uint32_t kKunaiColours[kVariantCount] = {0xff4c4c4c, 0xff264c73, 0xff7f334c};
constexpr uint32_t kStyles[kVariantCount] = {6, 6, 9};


// The nine kunai: three spread kunai, three lane kunai and three centre
// kunai, each of the three variants.
struct KunaiRow {
    // One row holds what differs between kunai shots; speed and lifetime are common to all nine
    // and are passed in kunaiShot.
    Variant mVariant;
    uint64_t mFlags;
    float mDamage;
    float mRadius;
};
// Laid out as group times three plus variant, with spread as group 0, lane as 1 and centre as 2.
// The flame lane kunai is row 3 + 1 = 4: 2 damage, radius 0.16. forwardSpec and gShots both count
// on this layout, so rows cannot be reordered alone.
constexpr KunaiRow kKunai[9] = {
    {kNinja, 0xc000, 2.0f, 0.2f},   {kFlame, 0x40c000, 4.0f, 0.2f},  {kShadow, 0x20c000, 6.0f, 0.2f},
    {kNinja, 0xc000, 1.0f, 0.16f},  {kFlame, 0x40c000, 2.0f, 0.16f}, {kShadow, 0x20c000, 3.0f, 0.16f},
    {kNinja, 0xc000, 2.0f, 0.3f},   {kFlame, 0x40c000, 4.0f, 0.3f},  {kShadow, 0x20c000, 6.0f, 0.3f},
};

// Row must lie in 0 to 8. The colour is looked up through the row's variant and not stored again
// in the row.
template <int Row>
void kunaiShot(G::CShot* shot, void* presentation)
{
    const KunaiRow& row = kKunai[Row];
    DaggerKunai::buildKunaiShot(shot, presentation, kunaiColour(row.mVariant), row.mFlags, DaggerKunai::kKunaiSpeed,
                                DaggerKunai::kKunaiLifetime, row.mDamage, row.mRadius);
}

// These names are used twice, to link the shots and, hashed, to tell the abilities what to fire.
// Keeping them in one table means a renamed shot is still found.
constexpr const char* kSpreadShots[kVariantCount] = {"Daggers_Kunai_Ninja_Shot", "Daggers_Kunai_Flame_Shot",
                                                     "Daggers_Kunai_Shadow_Shot"};
constexpr const char* kSideShots[kVariantCount] = {"Daggers_KunaiForward_Ninja_Shot",
                                                   "Daggers_KunaiForward_Flame_Shot",
                                                   "Daggers_KunaiForward_Shadow_Shot"};
constexpr const char* kCenterShots[kVariantCount] = {"Daggers_KunaiForward_Ninja_Center_Shot",
                                                     "Daggers_KunaiForward_Flame_Center_Shot",
                                                     "Daggers_KunaiForward_Shadow_Center_Shot"};

// Per variant and tier: count, start angle and step. The step is twice the size of the start angle
// divided by the count, as in 120 / 7 = 17.142857 for the first fan. Whoever changes a count or a
// start angle must work out the step again.
constexpr DaggerKunai::Fan kFans[kVariantCount][3] = {
    {{7, -60.0f, 17.142857f}, {9, -70.0f, 15.555555f}, {13, -180.0f, 27.692308f}},
    {{9, -105.0f, 23.333334f}, {15, -135.0f, 18.0f}, {21, -180.0f, 17.142857f}},
    {{9, -60.0f, 13.333333f}, {13, -75.0f, 11.538462f}, {21, -105.0f, 10.0f}},
};

// Hands over all three tiers of the variant's row at once, so the tier is not chosen here.
template <Variant V>
void spread(G::CAbility* ability)
{
    DaggerKunai::buildKunaiSpread(ability, hashFnv1a(kSpreadShots[V]), kStyles[V], kFans[V], kunaiColour(V), 0.2f);
}

// The volleys: half-width option, waves per tier, then per tier width,
// speed start and speed step.
struct VolleyRow {
    bool mbHalfWidth;
    uint32_t mWaves[3];
    DaggerKunai::Volley mVolleys[3];
};
constexpr VolleyRow kForward[kVariantCount] = {
    {false, {1, 1, 1}, {{8.0f, 0.0f, 0.0f}, {12.0f, 0.0f, 0.0f}, {12.0f, 0.0f, 0.0f}}},
    {true, {1, 2, 3}, {{8.0f, 0.0f, 0.0f}, {25.0f, 3.5f, -3.5f}, {25.0f, 3.5f, -2.3333333f}}},
    {true, {1, 2, 3}, {{15.0f, 3.0f, -6.0f}, {20.0f, 4.0f, -4.0f}, {20.0f, 4.0f, -2.6666667f}}},
};
// Has the same speed starts and steps as kForward, but fewer waves in some tiers and a width of 6
// throughout. The step rule of that table therefore does not hold here: the flame's last tier
// keeps -2.3333333 with 2 waves.
constexpr VolleyRow kFastWave[kVariantCount] = {
    {false, {1, 1, 1}, {{6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}}},
    {false, {1, 1, 2}, {{6.0f, 0.0f, 0.0f}, {6.0f, 3.5f, -3.5f}, {6.0f, 3.5f, -2.3333333f}}},
    {false, {1, 1, 2}, {{6.0f, 3.0f, -6.0f}, {6.0f, 4.0f, -4.0f}, {6.0f, 4.0f, -2.6666667f}}},
};

// Shares forwardSpec with callers outside this file, so both see the same numbers for a variant.
template <Variant V, bool Fast>
void forward(G::CAbility* ability)
{
    DaggerKunai::buildKunaiForward(ability, forwardSpec(V, Fast));
}

// A blink-to: the follow-up is the name after "BlinkTo".
template <uint32_t FollowUp, bool Near>
void blink(G::CAbility* ability)
{
    // The follow-up is known by its hash alone, fixed at compile time. Nothing here checks that an
    // ability of that name is linked, so renaming a follow-up means changing its blink rows too.
    DaggerKunai::buildBlinkTo(ability, FollowUp, Near);
}

// Linked for the ninja and the shadow alone, as is stabby below; there is no flame row for either.
template <uint32_t VariantIndex>
void pursuit(G::CAbility* ability)
{
    DaggerMelee::buildDaggersStabbyPursuit(ability, VariantIndex);
}
template <uint32_t VariantIndex>
void stabby(G::CAbility* ability)
{
    DaggerMelee::buildDaggersStabby(ability, VariantIndex);
}

// Takes a plain number where spread takes a Variant; the enumerators in the table convert to it on
// their own. This stab, the dual stab and the combo are linked for all three variants, though
// their blink-tos leave out the flame.
template <uint32_t VariantIndex>
void stabFast(G::CAbility* ability)
{
    DaggerStabs::buildDaggersStabFast(ability, VariantIndex);
}
template <uint32_t VariantIndex>
void dualStab(G::CAbility* ability)
{
    DaggerStabs::buildDaggersDualStab(ability, VariantIndex);
}
template <uint32_t VariantIndex>
void stabCombo(G::CAbility* ability)
{
    DaggerStabs::buildDaggersStabCombo(ability, VariantIndex);
}

// The number given to kunaiShot must be the kKunai row that fits the name beside it: the shadow
// centre kunai is 6 + 2 = 8. The compiler does not notice a mismatch, which would give a shot
// another's damage and radius.
G::ShotDefinitionRecord gShots[] = {
    {DaggerBombs::kFireBombShot, &shotThunk<&DaggerBombs::buildFireBombShot>, nullptr},
    {DaggerBombs::kShadowBombShot, &shotThunk<&DaggerBombs::buildShadowBombShot>, nullptr},
    {kSpreadShots[kNinja], &shotThunk<&kunaiShot<0>>, nullptr},
    {kSpreadShots[kFlame], &shotThunk<&kunaiShot<1>>, nullptr},
    {kSpreadShots[kShadow], &shotThunk<&kunaiShot<2>>, nullptr},
    {kSideShots[kNinja], &shotThunk<&kunaiShot<3>>, nullptr},
    {kSideShots[kFlame], &shotThunk<&kunaiShot<4>>, nullptr},
    {kSideShots[kShadow], &shotThunk<&kunaiShot<5>>, nullptr},
    {kCenterShots[kNinja], &shotThunk<&kunaiShot<6>>, nullptr},
    {kCenterShots[kFlame], &shotThunk<&kunaiShot<7>>, nullptr},
    {kCenterShots[kShadow], &shotThunk<&kunaiShot<8>>, nullptr},
};

// Near is false for the blinks to forward volleys and to the pursuit, and true for those to the
// stabs and the flame spread.
G::AbilityDefinitionRecord gAbilities[] = {
    {"Daggers_FireBomb", &abilityThunk<&DaggerBombs::buildFireBomb>, nullptr},
    {"Daggers_ShadowBomb", &abilityThunk<&DaggerBombs::buildShadowBomb>, nullptr},
    {"Daggers_KunaiSpread_Ninja", &abilityThunk<&spread<kNinja>>, nullptr},
    {"Daggers_KunaiSpread_Flame", &abilityThunk<&spread<kFlame>>, nullptr},
    {"Daggers_KunaiSpread_Shadow", &abilityThunk<&spread<kShadow>>, nullptr},
    {"Daggers_KunaiForward_Ninja", &abilityThunk<&forward<kNinja, false>>, nullptr},
    {"Daggers_KunaiForward_Flame", &abilityThunk<&forward<kFlame, false>>, nullptr},
    {"Daggers_KunaiForward_Shadow", &abilityThunk<&forward<kShadow, false>>, nullptr},
    {"Daggers_KunaiForward_FastWave_Ninja", &abilityThunk<&forward<kNinja, true>>, nullptr},
    {"Daggers_KunaiForward_FastWave_Flame", &abilityThunk<&forward<kFlame, true>>, nullptr},
    {"Daggers_KunaiForward_FastWave_Shadow", &abilityThunk<&forward<kShadow, true>>, nullptr},
    {"Daggers_BlinkToKunaiForward_FastWave_Ninja",
     &abilityThunk<&blink<hashFnv1a("Daggers_KunaiForward_FastWave_Ninja"), false>>, nullptr},
    {"Daggers_BlinkToKunaiForward_FastWave_Flame",
     &abilityThunk<&blink<hashFnv1a("Daggers_KunaiForward_FastWave_Flame"), false>>, nullptr},
    {"Daggers_BlinkToKunaiForward_FastWave_Shadow",
     &abilityThunk<&blink<hashFnv1a("Daggers_KunaiForward_FastWave_Shadow"), false>>, nullptr},
    {"Daggers_BlinkTo_StabbyPursuit_Ninja", &abilityThunk<&blink<0xe243ece1, false>>, nullptr},
    {"Daggers_BlinkTo_StabbyPursuit_Shadow", &abilityThunk<&blink<0xf7087f2b, false>>, nullptr},
    {"Daggers_BlinkTo_StabFast_Ninja", &abilityThunk<&blink<0xd4695c68, true>>, nullptr},
    {"Daggers_BlinkTo_StabFast_Shadow", &abilityThunk<&blink<0x6cf75c28, true>>, nullptr},
    {"Daggers_BlinkTo_StabCombo_Ninja", &abilityThunk<&blink<0x8099db42, true>>, nullptr},
    {"Daggers_BlinkTo_StabCombo_Shadow", &abilityThunk<&blink<0x3fedcf56, true>>, nullptr},
    {"Daggers_BlinkTo_DualStab_Ninja", &abilityThunk<&blink<0x5507dc70, true>>, nullptr},
    {"Daggers_BlinkTo_DualStab_Shadow", &abilityThunk<&blink<0x9e798300, true>>, nullptr},
    {"Daggers_BlinkToKunaiSpread_Flame", &abilityThunk<&blink<hashFnv1a("Daggers_KunaiSpread_Flame"), true>>,
     nullptr},
    {"Daggers_StabbyPursuit_Ninja", &abilityThunk<&pursuit<kNinja>>, nullptr},
    {"Daggers_StabbyPursuit_Shadow", &abilityThunk<&pursuit<kShadow>>, nullptr},
    {"Daggers_StabbyPursuit_Stabby_Ninja", &abilityThunk<&stabby<kNinja>>, nullptr},
    {"Daggers_StabbyPursuit_Stabby_Shadow", &abilityThunk<&stabby<kShadow>>, nullptr},
    {"Daggers_StabFast_Ninja", &abilityThunk<&stabFast<kNinja>>, nullptr},
    {"Daggers_StabFast_Flame", &abilityThunk<&stabFast<kFlame>>, nullptr},
    {"Daggers_StabFast_Shadow", &abilityThunk<&stabFast<kShadow>>, nullptr},
    {"Daggers_DualStab_Ninja", &abilityThunk<&dualStab<kNinja>>, nullptr},
    {"Daggers_DualStab_Flame", &abilityThunk<&dualStab<kFlame>>, nullptr},
    {"Daggers_DualStab_Shadow", &abilityThunk<&dualStab<kShadow>>, nullptr},
    {"Daggers_StabCombo_Ninja", &abilityThunk<&stabCombo<kNinja>>, nullptr},
    {"Daggers_StabCombo_Flame", &abilityThunk<&stabCombo<kFlame>>, nullptr},
    {"Daggers_StabCombo_Shadow", &abilityThunk<&stabCombo<kShadow>>, nullptr},
};
// Two bombs and nine kunai make the 11 shots. The 36 abilities are 2 bombs, 3 spreads, 6 forward
// volleys, 12 blinks, 4 pursuit rows and 9 stabs.
static_assert(std::size(gShots) == 11 && std::size(gAbilities) == 36);

struct Linker {
    Linker()
    {
        GameStatics::initialize();
        // Shots are linked before abilities here, the reverse of the rat and super soldier units.
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Exists for its constructor alone, and stands below the tables it reads.
const Linker gLinker;

} // namespace

// An out-of-range variant falls back to the ninja and an out-of-range tier to the first: the
// flame's tier 1 gives 15 kunai from -135, its tier 5 the 9 from -105. The reference points into a
// static table, so it stays valid.
const DaggerKunai::Fan& spreadFan(Variant variant, uint32_t tier)
{
    return kFans[variant < kVariantCount ? variant : kNinja][tier < 3 ? tier : 0];
}

DaggerKunai::ForwardSpec forwardSpec(Variant variant, bool fastWave)
{
    // The variant is brought into range once, and the lookups below all use v; indexing with the
    // raw argument could run past the tables.
    const Variant v = variant < kVariantCount ? variant : kNinja;
    const VolleyRow& row = fastWave ? kFastWave[v] : kForward[v];
    // Filled by position, so the order must match the members of ForwardSpec. For the flame, the
    // side shots take their radius from row 4 (0.16) and the centre from row 7 (0.3), the same
    // rows that build those shots. The last value is true for the shadow alone.
    return {hashFnv1a(kSideShots[v]),
            hashFnv1a(kCenterShots[v]),
            kStyles[v],
            row.mbHalfWidth,
            {row.mWaves[0], row.mWaves[1], row.mWaves[2]},
            kKunai[3 + v].mRadius,
            kKunai[6 + v].mRadius,
            {row.mVolleys[0], row.mVolleys[1], row.mVolleys[2]},
            kunaiColour(v),
            v == kShadow};
}

// Uses the same fallback to the ninja as spreadFan, so a bad variant still gets a colour.
uint32_t kunaiColour(Variant variant) { return kKunaiColours[variant < kVariantCount ? variant : kNinja]; }

// Shots come first here, unlike in the other two units, so the order has to follow this unit's own
// UnitLinks.
UnitLinks links() { return {gShots, gAbilities}; }

} // namespace Kiv::Solvane::Daggers
