// The Nibbot unit: its effect table, its records in link order and the
// element appender its builders share.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>

namespace Kiv::Solvane::NibbotAbilities {

namespace G = Kiv::Gameplay;

namespace {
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

template <uint32_t MineSize>
void spawnMine(G::CAbility* ability)
{
    buildSpawnMine(ability, static_cast<int32_t>(MineSize));
}

template <uint32_t Variant>
void selfDestruct(G::CAbility* ability)
{
    buildSelfDestruct(ability, Variant);
}

constexpr auto kUnscripted = &unscriptedAbilityThunk;
constexpr auto kUnscriptedShot = &unscriptedShotThunk;

G::AbilityDefinitionRecord gAbilities[] = {
    {kSpawn, &abilityThunk<&buildSpawn>, nullptr},
    {kSpawnShielded, &abilityThunk<&buildSpawnShielded>, nullptr},
    {"Nibbots_Spawn_ShieldGenerator", kUnscripted, nullptr},
    {kDespawn, &abilityThunk<&buildDespawn>, nullptr},
    {"Nibbot_HitReaction_ShieldGenerator", kUnscripted, nullptr},
    {"Nibbot_Death_ShieldGenerator", kUnscripted, nullptr},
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
    {"Nibbot_Nibble", kUnscripted, nullptr},
    {"Nibbot_Bite", kUnscripted, nullptr},
    {"Nibbot_Jawbreaker", kUnscripted, nullptr},
    {"Nibbot_Lunge", kUnscripted, nullptr},
    {"Nibbot_Dash_Headbutt", kUnscripted, nullptr},
    {"Nibbot_Leap_Lateral", kUnscripted, nullptr},
    {"Nibbot_LeapHeavy", kUnscripted, nullptr},
    {"Nibbot_Pulse", kUnscripted, nullptr},
    {"Nibbot_PulseHeavy", kUnscripted, nullptr},
    {"Nibbot_Beam", kUnscripted, nullptr},
    {"Nibbot_UberBeam", kUnscripted, nullptr},
    {"Nibbot_UberBeam_Supreme", kUnscripted, nullptr},
    {"Nibbot_SuppressionBeam_Supremer", kUnscripted, nullptr},
    {"Nibbot_SuppressionBeam", kUnscripted, nullptr},
    {"Nibbot_FlowerBeam", kUnscripted, nullptr},
    {"Nibbot_ArtilleryPulseLight", kUnscripted, nullptr},
    {"Nibbot_ArtilleryPulse", kUnscripted, nullptr},
    {"Nibbot_ArtilleryPulseHeavy", kUnscripted, nullptr},
    {"Nibbot_ArtilleryPulseHeavy_Miniboss", kUnscripted, nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {kSelfProjectile, &shotThunk<&buildSelfProjectile>, nullptr},
    {"Nibbot_Lunge_SelfProjectile", kUnscriptedShot, nullptr},
    {"Nibbot_Headbutt_SelfProjectile", kUnscriptedShot, nullptr},
    {"Nibbot_Pulse_Shot", kUnscriptedShot, nullptr},
    {"Nibbot_PulseHeavy_Shot", kUnscriptedShot, nullptr},
    {"Nibbot_ArtilleryShot", kUnscriptedShot, nullptr},
    {"Nibbot_ArtilleryShotLight", kUnscriptedShot, nullptr},
};
static_assert(std::size(gAbilities) == 36 && std::size(gShots) == 7);

struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
const Linker gLinker;

} // namespace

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

uint32_t appendNodes(G::Timeline& list, std::initializer_list<AttackStep::ElementRecord> records)
{
    return AttackStep::appendTimelineElements(list, records);
}

bool ownerOnUnshieldedTeam(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    return owner && owner->mTeam == kUnshieldedTeam;
}

Kiv::Math::Vector3 ownerPosition(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    return owner ? owner->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
}

UnitLinks links() { return {gAbilities, gShots}; }

} // namespace Kiv::Solvane::NibbotAbilities
