// The Nibbot unit: its effect table, its records in link order and the
// element appender its builders share.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/MonsterBehaviors/NibbotArtillery.h"
#include "Common/Behaviors/MonsterBehaviors/NibbotBeams.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>

namespace Kiv::Solvane::NibbotAbilities {

namespace G = Kiv::Gameplay;

namespace {
// Ties ability and shot names to the functions that build them, and holds the data and callbacks
// those builders share. Small adapters fix a builder's extra arguments at compile time, so that
// every table entry can go through a thunk with the plain signature. During static initialisation
// gLinker passes both tables to linkDefinitions. The rest is reached directly: builders look up
// effects in kEffects by position, append elements through appendNodes, and use the owner
// callbacks, which also answer when there is no owner.
constexpr const char* kBite = "build://Effects/Characters/Enemies/Nibbot/Nibbot_Bite/Nibbot_Bite.pfx";
constexpr const char* kStreamer = "build://Effects/Common/Energy/Energy_Streamer/Energy_Streamer.pfx";
constexpr const char* kDash = "build://Effects/CombatCommon/Abilities/Dash/Ability_Dash.pfx";
constexpr const char* kOrb = "build://Effects/Common/Energy/Energy_Shot_Orb/Energy_Shot_Orb.pfx";
constexpr const char* kChargeShort = "build://Effects/Common/Energy/Energy_Charging_Short/Energy_Charging_Short.pfx";
constexpr const char* kChargeLong = "build://Effects/Common/Energy/Energy_Charging_Long/Energy_Charging_Long.pfx";
constexpr const char* kMuzzleForward =
    "build://Effects/Common/Energy/Energy_Muzzle_Forward/Energy_Muzzle_Forward.pfx";
constexpr const char* kMuzzleUpward = "build://Effects/Common/Energy/Energy_Muzzle_Upward/Energy_Muzzle_Upward.pfx";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";

// The number is a code and not a scale: kSpawnMiniMine is bound to 1 and kSpawnMegaMine to 0.
template <uint32_t MineSize>
void spawnMine(G::CAbility* ability)
{
    buildSpawnMine(ability, static_cast<int32_t>(MineSize));
}

// The table binds 1 to 5. Variant 0, the fizzle, has no record of its own, as it is a result of
// effectiveVariant.
template <uint32_t Variant>
void selfDestruct(G::CAbility* ability)
{
    buildSelfDestruct(ability, Variant);
}

// Takes a pointer because the bites are only declared extern in the header: their address is a
// valid template argument though their values are unknown here. The record is read when the thunk
// runs, not when the table is made.
template <const Bite* Variant>
void bite(G::CAbility* ability)
{
    buildBite(ability, *Variant);
}

// Same scheme as bite: one builder, with kLeapLateral and kLeapHeavy bound by address.
template <const Leap* Variant>
void leap(G::CAbility* ability)
{
    buildLeap(ability, *Variant);
}

template <const Pulse* Variant>
void pulse(G::CAbility* ability)
{
    buildPulse(ability, *Variant);
}

// The lifetime of 0.7 matches the 0.7 s the lunge takes, so the hitbox lasts as long as the
// charge. Adjust it along with the lunge.
void lungeHitbox(G::CShot* shot, void* presentation) { buildHitbox(shot, presentation, 0.3f, 0.7f, 4.0f); }
// The lifetime follows from the charge: 11 units at 36.6667 per second take 0.3 s. Changing the
// headbutt's distance or speed calls for a new value here.
void headbuttHitbox(G::CShot* shot, void* presentation) { buildHitbox(shot, presentation, 0.5f, 0.3f, 14.0f); }
void pulseOrb(G::CShot* shot, void* presentation) { buildPulseShot(shot, presentation, false); }
// True selects the orb that flies straight out, 19.2 units at 2.4, which is about 8 s in the air;
// the false above selects the homing one.
void heavyPulseOrb(G::CShot* shot, void* presentation) { buildPulseShot(shot, presentation, true); }
void artilleryShell(G::CShot* shot, void* presentation) { NibbotArtillery::buildShell(shot, presentation, 0.4f); }
void lightArtilleryShell(G::CShot* shot, void* presentation)
{
    NibbotArtillery::buildShell(shot, presentation, 0.25f);
}

// Order is the link order, so new entries should not be slipped in casually. Both artillery spawns
// point to buildSpawnArtillery, and an edit to that builder therefore reaches the light variant
// too.
G::AbilityDefinitionRecord gAbilities[] = {
    {kSpawn, &abilityThunk<&buildSpawn>, nullptr},
    {kSpawnShielded, &abilityThunk<&buildSpawnShielded>, nullptr},
    {"Nibbots_Spawn_ShieldGenerator", &abilityThunk<&buildSpawnShieldGenerator>, nullptr},
    {kDespawn, &abilityThunk<&buildDespawn>, nullptr},
    {"Nibbot_HitReaction_ShieldGenerator", &abilityThunk<&buildHitReactionShieldGenerator>, nullptr},
    {"Nibbot_Death_ShieldGenerator", &abilityThunk<&buildDeathShieldGenerator>, nullptr},
    {kSpawnArtillery, &abilityThunk<&buildSpawnArtillery>, nullptr},
    {kSpawnArtilleryLight, &abilityThunk<&buildSpawnArtillery>, nullptr},
    {kSpawnMiniMine, &abilityThunk<&spawnMine<1>>, nullptr},
    {kSpawnMegaMine, &abilityThunk<&spawnMine<0>>, nullptr},
    {kDeath, &abilityThunk<&buildDeath>, nullptr},
    {"Nibbot_SelfDestruct_NotReally", &abilityThunk<&selfDestruct<1>>, nullptr},
    {"Nibbot_SelfDestruct_MiniMine", &abilityThunk<&selfDestruct<2>>, nullptr},
    {"Nibbot_SelfDestruct_MegaMine", &abilityThunk<&selfDestruct<3>>, nullptr},
    {"Nibbot_SelfDestruct_Large", &abilityThunk<&selfDestruct<4>>, nullptr},
    {"Nibbot_SelfDestruct_Ultimate", &abilityThunk<&selfDestruct<5>>, nullptr},
    {kAttack, &abilityThunk<&buildAttack>, nullptr},
    {"Nibbot_Nibble", &abilityThunk<&bite<&kNibbleBite>>, nullptr},
    {"Nibbot_Bite", &abilityThunk<&bite<&kPlainBite>>, nullptr},
    {"Nibbot_Jawbreaker", &abilityThunk<&bite<&kJawbreakerBite>>, nullptr},
    {"Nibbot_Lunge", &abilityThunk<&buildLunge>, nullptr},
    {"Nibbot_Dash_Headbutt", &abilityThunk<&buildHeadbutt>, nullptr},
    {"Nibbot_Leap_Lateral", &abilityThunk<&leap<&kLeapLateral>>, nullptr},
    {"Nibbot_LeapHeavy", &abilityThunk<&leap<&kLeapHeavy>>, nullptr},
    {"Nibbot_Pulse", &abilityThunk<&pulse<&kPulse>>, nullptr},
    {"Nibbot_PulseHeavy", &abilityThunk<&pulse<&kPulseHeavy>>, nullptr},
    {"Nibbot_Beam", &abilityThunk<&NibbotBeams::buildBeam>, nullptr},
    {"Nibbot_UberBeam", &abilityThunk<&NibbotBeams::buildUberBeam>, nullptr},
    {"Nibbot_UberBeam_Supreme", &abilityThunk<&NibbotBeams::buildUberBeamSupreme>, nullptr},
    {"Nibbot_SuppressionBeam_Supremer", &abilityThunk<&NibbotBeams::buildSuppressionBeamSupremer>, nullptr},
    {"Nibbot_SuppressionBeam", &abilityThunk<&NibbotBeams::buildSuppressionBeam>, nullptr},
    {"Nibbot_FlowerBeam", &abilityThunk<&NibbotBeams::buildFlowerBeam>, nullptr},
    {"Nibbot_ArtilleryPulseLight", &abilityThunk<&NibbotArtillery::buildPulseLight>, nullptr},
    {"Nibbot_ArtilleryPulse", &abilityThunk<&NibbotArtillery::buildPulse>, nullptr},
    {"Nibbot_ArtilleryPulseHeavy", &abilityThunk<&NibbotArtillery::buildPulseHeavy>, nullptr},
    {"Nibbot_ArtilleryPulseHeavy_Miniboss", &abilityThunk<&NibbotArtillery::buildPulseMiniboss>, nullptr},
};
// Shot builders also receive the presentation pointer, and the adapters above pass it through
// untouched.
G::ShotDefinitionRecord gShots[] = {
    {kSelfProjectile, &shotThunk<&buildSelfProjectile>, nullptr},
    {"Nibbot_Lunge_SelfProjectile", &shotThunk<&lungeHitbox>, nullptr},
    {"Nibbot_Headbutt_SelfProjectile", &shotThunk<&headbuttHitbox>, nullptr},
    {"Nibbot_Pulse_Shot", &shotThunk<&pulseOrb>, nullptr},
    {"Nibbot_PulseHeavy_Shot", &shotThunk<&heavyPulseOrb>, nullptr},
    {"Nibbot_ArtilleryShot", &shotThunk<&artilleryShell>, nullptr},
    {"Nibbot_ArtilleryShotLight", &shotThunk<&lightArtilleryShell>, nullptr},
};
// Adding or removing a record stops the build until the count is updated, which is also the moment
// to correct the totals stated in the header.
static_assert(std::size(gAbilities) == 36 && std::size(gShots) == 7);

struct Linker {
    Linker()
    {
        // Must come before the two link calls: other source files' statics may not have been
        // initialised yet when this constructor runs.
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
// Stays below both tables, because its constructor walks them and initialisation within a file
// follows the order of definition.
const Linker gLinker;

} // namespace

// Looked up by number, so the position is the meaning: 13 is the pulse's short charge and 16 the
// heavy pulse's long one. Inserting an entry shifts all later ones. Too many entries fail to
// compile, but too few would quietly leave null paths at the end. Slot 0 is null so that numbering
// can start at 1.
const char* const kEffects[kEffectCount] = {
    nullptr,
    kBite, kBite, kBite,                                                      // 1-3: the three bites
    kStreamer, kDash, kStreamer, kDash, kStreamer, kDash, kStreamer, kDash,   // 4-11: lunge, headbutt, leaps
    kOrb, kChargeShort, kMuzzleForward,                                       // 12-14: the pulse
    kOrb, kChargeLong, kMuzzleForward,                                        // 15-17: the heavy pulse
    kChargeShort, kChargeShort, kChargeShort, kChargeShort, kChargeShort,    // 18-22: beams, light artillery
    kDebugEvent, kMuzzleUpward,                                               // 23-24: light artillery
    kChargeShort, kMuzzleUpward,                                              // 25-26: artillery
    kChargeShort, kDebugEvent, kMuzzleUpward,                                 // 27-29: heavy artillery
};

// A result smaller than the number of records passed in means that some kind was not registered
// and its element is absent from the list.
uint32_t appendNodes(G::Timeline& list, std::initializer_list<AttackStep::ElementRecord> records)
{
    return AttackStep::appendTimelineElements(list, records);
}

bool ownerOnUnshieldedTeam(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    // The owner is tested before its team is read. With no owner the answer is false, the same as
    // for an owner on another team.
    return owner && owner->mTeam == kUnshieldedTeam;
}

Kiv::Math::Vector3 ownerPosition(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    // The origin is a fallback, not an error signal: a caller cannot tell it apart from an owner
    // standing at the origin.
    return owner ? owner->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
}

// Abilities first, then shots, in the member order of UnitLinks. Both spans view static arrays and
// never dangle.
UnitLinks links() { return {gAbilities, gShots}; }

} // namespace Kiv::Solvane::NibbotAbilities
