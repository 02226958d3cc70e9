// The spear fighter's unit: its definition tables in the order they link,
// the per-variant looks, and the static linker.
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/MonsterBehaviors/SpearBlink.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"

#include <iterator>

namespace Kiv::Solvane::Spear {

namespace G = Kiv::Gameplay;

namespace {

// Rows are indexed by Variant, so their order must stay ninja, flame, shadow. A variant added to
// the enum without a row here would still compile: the missing row is zero-filled and its jump
// attack name is null. The names in the last column must match jump attack rows of gAbilities.
constexpr VariantLook kLooks[kVariantCount] = {
    {6, 0x802001, 0xff99ccb3, 0xffcc7f33, "Spear_Jump_Attack_Ninja"},
    {6, 0x402001, 0xff007fff, 0xff0033ff, "Spear_Jump_Attack_Flame"},
    {9, 0x202001, 0xffff7fbf, 0xffcc4c33, "Spear_Jump_Attack_Shadow"},
};

template <Variant V>
void jab(G::CAbility* ability)
{
    // The definition thunks take a function of the ability alone, so the variant is baked in as a
    // template argument. jab<kFlame> is then a separate function that forwards kFlame to the
    // shared builder.
    buildSpearJabAttack(ability, V);
}
template <Variant V>
void jump(G::CAbility* ability)
{
    buildSpearJumpAttack(ability, V);
}
template <Variant V>
void swipe(G::CAbility* ability)
{
    buildSpearSwipeAttack(ability, V);
}
template <bool Shadow, Variant V, int ReachTenths>
void lunge(G::CAbility* ability)
{
    // The reach travels as whole tenths because it is an integer template parameter: 110 becomes
    // 11.0 and 140 becomes 14.0. The third argument, which keeps navigation, is true for every
    // variant.
    buildSpearLungeAttack(ability, Shadow, true, V, float(ReachTenths) / 10.0f);
}

template <TrailShot K>
void trail(G::CShot* shot, void* presentation)
{
    buildSpearTrailShot(shot, presentation, K);
}

template <Bomb B>
void bomb(G::CAbility* ability)
{
    buildSpearBomb(ability, B);
}
template <Bomb B>
void bombShot(G::CShot* shot, void* presentation)
{
    buildSpearBombShot(shot, presentation, B);
}

// A blink-to: the follow-up it queues and whether it lands close.
template <uint32_t FollowUp, bool Close>
void blink(G::CAbility* ability)
{
    // FollowUp is the hash of an ability name. Renaming a follow-up in the table below without
    // changing its blink row still compiles, but the blink then queues a hash that no longer
    // belongs to that row.
    SpearBlink::build(ability, FollowUp, Close);
}
using Kiv::Base::hashFnv1a;

// Row order is link order, so moving or appending a row changes which ability heads the list. The
// array is not const because linkDefinitions receives a span of mutable records.
G::AbilityDefinitionRecord gAbilities[] = {
    {"Spear_Jab_Attack_Ninja", &abilityThunk<&jab<kNinja>>, nullptr},
    {"Spear_Jab_Attack_Flame", &abilityThunk<&jab<kFlame>>, nullptr},
    {"Spear_Jab_Attack_Shadow", &abilityThunk<&jab<kShadow>>, nullptr},
    {"Spear_Jump_Attack_Ninja", &abilityThunk<&jump<kNinja>>, nullptr},
    {"Spear_Jump_Attack_Flame", &abilityThunk<&jump<kFlame>>, nullptr},
    {"Spear_Jump_Attack_Shadow", &abilityThunk<&jump<kShadow>>, nullptr},
    {"Spear_Maneuver", &abilityThunk<&buildSpearManeuver>, nullptr},
    {kBackDash, &abilityThunk<&buildSpearBackDash>, nullptr},
    {"Spear_Swipe_Attack_Ninja", &abilityThunk<&swipe<kNinja>>, nullptr},
    {"Spear_Swipe_Attack_Flame", &abilityThunk<&swipe<kFlame>>, nullptr},
    {"Spear_Swipe_Attack_Shadow", &abilityThunk<&swipe<kShadow>>, nullptr},
    {"Spear_Lunge_Attack_Ninja", &abilityThunk<&lunge<false, kNinja, 110>>, nullptr},
    {"Spear_Lunge_Attack_Flame", &abilityThunk<&lunge<false, kFlame, 140>>, nullptr},
    {"Spear_Lunge_Attack_Shadow", &abilityThunk<&lunge<true, kShadow, 110>>, nullptr},
    {"Spear_Searing_Shots", &abilityThunk<&buildSpearSearingShots>, nullptr},
    {"Spear_FireBomb", &abilityThunk<&bomb<Bomb::kFire>>, nullptr},
    {"Spear_RainOfFire", &abilityThunk<&buildSpearRainOfFire>, nullptr},
    {"Spear_ShadowBomb", &abilityThunk<&bomb<Bomb::kShadow>>, nullptr},
    {"Spear_ShadowFracture", &abilityThunk<&buildSpearShadowFracture>, nullptr},
    {"Spear_FlameWall", &abilityThunk<&buildSpearFlameWall>, nullptr},
    {"Spear_BlinkToFireBomb", &abilityThunk<&blink<hashFnv1a("Spear_FireBomb"), false>>, nullptr},
    {"Spear_BlinkToShadowFracture", &abilityThunk<&blink<hashFnv1a("Spear_ShadowFracture"), false>>, nullptr},
    {"Spear_BlinkToSwipe_Ninja", &abilityThunk<&blink<hashFnv1a("Spear_Swipe_Attack_Ninja"), true>>, nullptr},
    {"Spear_BlinkToSwipe_Flame", &abilityThunk<&blink<hashFnv1a("Spear_Swipe_Attack_Flame"), true>>, nullptr},
    {"Spear_BlinkToSwipe_Shadow", &abilityThunk<&blink<hashFnv1a("Spear_Swipe_Attack_Shadow"), true>>, nullptr},
    {"Spear_BlinkToFlameWall", &abilityThunk<&blink<hashFnv1a("Spear_FlameWall"), false>>, nullptr},
    {"Spear_BlinkToRainOfFire", &abilityThunk<&blink<hashFnv1a("Spear_RainOfFire"), false>>, nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {kSelfProjectile, &shotThunk<&buildSpearSelfProjectile>, nullptr},
    {kSearingShot, &shotThunk<&buildSpearSearingShot>, nullptr},
    {"Spear_FireBomb_Shot", &shotThunk<&bombShot<Bomb::kFire>>, nullptr},
    {"Spear_RainOfFire_Shot", &shotThunk<&buildSpearRainOfFireShot>, nullptr},
    {"Spear_ShadowBomb_Shot", &shotThunk<&bombShot<Bomb::kShadow>>, nullptr},
    {kShadowFractureShot, &shotThunk<&trail<TrailShot::kShadow>>, nullptr},
    {kShadowFractureChampion, &shotThunk<&trail<TrailShot::kShadowChampion>>, nullptr},
    {kFlameWallShot, &shotThunk<&trail<TrailShot::kFlame>>, nullptr},
    {kFlameWallChampion, &shotThunk<&trail<TrailShot::kFlameChampion>>, nullptr},
};
// Catches a row added or dropped by accident, but not two rows swapped.
static_assert(std::size(gAbilities) == 27 && std::size(gShots) == 9);

// Links the tables from its constructor, during static initialization. GameStatics::initialize
// comes first because the order in which different source files initialize is unspecified. The
// sword and sword-breaker units call it in the same way, so it runs more than once.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
// Must stay below both tables: objects in one source file are initialized from top to bottom, so
// the records are ready when the constructor links them.
const Linker gLinker;

} // namespace

// A value outside the table falls back to the ninja row: kVariantCount, which is 3, reads
// kLooks[0] and not past the end.
const VariantLook& look(Variant variant) { return kLooks[variant < kVariantCount ? variant : kNinja]; }

UnitLinks links() { return {gAbilities, gShots}; }

} // namespace Kiv::Solvane::Spear
