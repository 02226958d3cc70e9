// The hero powers on a host with one remote peer, frame by frame on the fake
// clock (0.05 s frames) with seeded draws, on the shipped rows and
// descriptors, the powers given as the reward grant gives them (the hero
// bestows its own). "powers-ooze": a poison of 8 stacks ticks at once and is
// capped to Chunky Mixture's level-0 cap at its first tick, ticks five times
// a second, and at its end passes to the nearest enemy (Living Ingredients)
// with a tether; a poisoned enemy's death bursts on its allies (Goodbye);
// Catalytic Consequence consumes a poison; an enemy's canister poisons the
// hero before its burst; an Ooze Strike plays its sound and poisons (the
// canister's and the strike's sounds mixed on the sound layer over the packed
// master bank). "powers-flame" adds three meteor pulses over two enemies, its
// sounds (the flame strike, the fireball's cast and impacts) mixed on the
// sound layer over the packed master bank.
// "powers-ninja": a plain star
// pierces two enemies in a row, the ricochet bounces twice, adrenaline
// stacks a kill each and an unguarded hit ends it, a smoke bomb dashes and
// lands on the hero, a storm volley throws its stars 0.2 s apart, a
// Shuriken Dash fan (level 2, quick hands 3) leaves at its five angles,
// Shuriken Attacks' fan (level 3, quick hands 3) leaves at its four angles
// on the primary activations that win its roll, and a chakram turns at once on a wall and hits again on its way back;
// its sounds (the stars' hits, the smoke bomb's vanishing and landing, the storm's throw and stars) mixed on the
// sound layer over the packed master bank.
// Health, buffs with stacks, the shots with their paths and every frame the peer receives (in
// hex) are printed. "powers-astral": the astral powers reach the heroes
// through the reward grant as a player's pick does (a first pick that is
// purchased, a second that levels it); Dark Strike's darkness and damage, a
// darkened enemy's death leaving the darkness actor that pulls the enemies
// in; Light Dash's shell and Daydreamer's heals on light-coin gains; Dark
// Dash's bolt riding a dash through a darkened and a plain enemy; Revival's
// first pick; Core Collapse held without Call of the Void, whose darkness
// actor stuns by its bestower's level and goes without a pull; and all
// heroes down (the level logic's event, signalled by the
// scene), where every power flies off and cancels itself. Its sounds play
// on the sound layer over the packed data's master bank: the darkness
// actor's and the dark bolt's hits are call lines and in the run's mix. The
// replays feed those frames to the peer's client world and send nothing
// back. "powers-electric": the hit mark, chain lightning over three enemies
// in a row and no chain from a link's damage, Lightning Strike's bolts, the
// dash-end tethers, Electrifying's ticks, the storm toggled by the narrative
// variable, Shocking's charge with attribute 3 lagging at the top, and an
// enemy's lightning rod striking the hero 0.5 s apart. "powers-metal": the
// charge meter the first charge power installs and its rate fills every
// 0.1 s, a primary attack on the full meter firing Overdrive (its extra hit
// on attack hits), the next full meter paying for one effect of two charge
// powers (the first held fires), and System Calibration's charge stacks
// cleared on room entry; then the drone tools: each marker deploys its drone
// as the hero's pet (the pet line gives its world id and place) and the
// drone follows the hero; a strike marks the enemy and hands the drone a
// passive volley (an attack drone's shell, or a Zhelk bolt whose chain
// jumps on to two more enemies), the tool puts the drone into active fire
// at once and at the end of its period, a strike during it gives a volley
// that cancels itself, and the marker's end removes the drone; last, Laser
// Strike alone paying a full meter with a laser and two ricochets, the
// Photon Lance alone with its beam, and the coins Regular Customer pays on
// entering the shop and Compound Interest on each room entry.
// "powers-water": frost and Flash freeze's freeze on a fresh frost, a hit's
// splash on the enemy's neighbours, the torrential boost's stacks, the
// dash-end burst and the sweep with its explosions and knock-back marks, a
// ride on a wave with its pulses, a still-waters cycle with High tide, and
// Heavy rain entering a rainy room.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Powers/Powers_Mixed.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuerySorter.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/EnemyShotWatch.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/PowerStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StageSounds.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// Each seed goes to a host run and to the replay of the same scenario, so the two sides share one
// constant. The electric, metal, water and mixed scenes also hand theirs to the shuffle sorter,
// which makes random target picks repeatable. A changed seed changes which rolls win and which
// enemies are picked, and with them the printed trace.
constexpr uint32_t kOozeSeed = 0x0e22;
constexpr uint32_t kNinjaSeed = 0x5a17;
constexpr uint32_t kAstralSeed = 0xa57a;
constexpr uint32_t kFlameSeed = 0xf1a3;
constexpr uint32_t kElectricSeed = 0x2e1c;
constexpr uint32_t kMetalSeed = 0x3e7a;
constexpr uint32_t kWaterSeed = 0x3a7e;
constexpr uint32_t kMixedSeed = 0x3e1d;
// At 0.05 s a frame this is one second. The host runs this long after the last step of a scene,
// before the final state is printed, and the replay gets the same count, so both sides end at the
// same moment.
constexpr uint32_t kRunOnFrames = 20;

// The hero's primary attack of the metal stage: it ends at once, so it may
// be played again straight away.
const AbilityDefinitionLink gMetalPrimary("MetalCase_Primary",
                                          &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);

// The run and the replay of the ooze powers both build their stage from this one function, so a
// change here reaches both sides alike. The same pairing holds for the other option builders
// below: a stage altered on one side only would no longer match the recorded frames.
StageOptions oozeOptions()
{
    StageOptions options;
    // The list mixes buffs that the scene gives by name with ones it never gives itself, such as
    // the payload and the count tracker. Chunky Mixture is among the latter: nobody picks it,
    // which is why the poison is held to its level-0 cap.
    options.mBuffs = {"Buff_Ooze_DoT", "Buff_Ooze_OnHit_Effect_Payload", "Buff_Ooze_OnHit_Effect_Control",
                      "Buff_Ooze_005_ChunkyMixture", "Buff_Ooze_006_LivingIngredients", "Buff_Ooze_010_Goodbye",
                      "Buff_Ooze_011_CatalyticConsequence", "Buff_PowerCountTracker_Ooze", "Buff_PlayerFacing_Stun",
                      "BuffMarker_Ability_Ooze_002_UnstableCanister", "Buff_PlayingExclusiveAbility",
                      "Buff_Ooze_002_OozeStrike"};
    // The far enemy throws the canister at the hero.
    options.mAbilities = {"Ability_Ooze_002_UnstableCanister"};
    // The thrower is moved in the middle of the scene. The mixed stage, whose actors are placed
    // once at the start, leaves this flag unset.
    options.mbMovable = true;
    options.mShippedDocuments = {"build://Definitions/Powers/Ooze.def", "build://Definitions/Powers/PowerValues.def"};
    // The astral builder is the one that does not set this flag; a new stage copied from there
    // behaves differently from the rest in this respect.
    options.mbShippedDocumentsFirst = true;
    return options;
}

// The hero's primary in the ninja stage: it ends at once, so Shuriken
// Attacks hears each activation.
const AbilityDefinitionLink gNinjaPrimary("NinjaCase_Primary",
                                          &Kiv::Solvane::abilityThunk<&Kiv::Solvane::Tools::buildEmpty>);

// This stage needs three things the ooze stage does without: a primary ability for the hero, a
// wall, and two enemy abilities. The scene depends on the wall's exact place, so moving it means
// moving the actors of the chakram section as well.
StageOptions ninjaOptions()
{
    StageOptions options;
    // The first name is the link defined above and the second the slot it fills. The scene plays
    // the ability by the first name, so both places must be changed together.
    options.mHeroAbilities = {{"NinjaCase_Primary", "primary"}};
    options.mBuffs = {"Buff_Ninja_011_Adrenaline", "Buff_Ninja_011_Adrenaline_Payload",
                      "Buff_Ninja_014_ThrowingArtsRicochet", "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_2",
                      "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_1", "Buff_PowerCountTracker_Ninja",
                      "Buff_Marker_DoNotTarget", "BuffMarker_Ability_Ninja_001_SmokeBomb",
                      "BuffMarker_Ability_Ninja_001_SmokeBomb_DodgeChance", "Buff_HideMesh", "Buff_HidePlaque",
                      "Buff_Intangibility", "Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableSpecial",
                      "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableTool",
                      "BuffMarker_Ability_Ninja_002_ShurikenStorm", "BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload",
                      "Buff_Ninja_009_QuickHands", "Buff_PlayingExclusiveAbility", "Buff_Ninja_003_ShurikenDash",
                      "Buff_Ninja_010_ThrowingArtsChakram", "Buff_Ninja_001_ShurikenAttacks"};
    // A wall off to the side, for the chakram's turn.
    options.mWalls = {{-20.0f, -8.0f, -10.0f, -8.0f}};
    // The far enemy throws the smoke bomb and the storm at the hero.
    options.mAbilities = {"Ability_Ninja_001_SmokeBomb", "Ability_Ninja_002_ShurikenStorm"};
    options.mbMovable = true;
    // The buff and tool documents are listed beside the power ones because the scene also uses
    // markers, hiding and disabling buffs and tool abilities, not just the powers of its own
    // family.
    options.mShippedDocuments = {"build://Definitions/Powers/Ninja.def", "build://Definitions/Abilities/Tools.def",
                                 "build://Definitions/Powers/PowerValues.def", "build://Definitions/Buffs.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// The meteor storm is spread over several names here: a marker that holds the level, a control
// buff that the scene gives with a duration, and payload buffs that the scene does not give
// itself. The scene touches the first two and leaves the others to the storm.
StageOptions flameOptions()
{
    StageOptions options;
    options.mAbilities = {"Ability_Flame_001_Fireball"};
    options.mBuffs = {"Buff_Flame_OnHit_Effect_Payload",
                      "Buff_Flame_OnHit_Effect_Control",
                      "BuffMarker_Ability_Flame_001_Fireball",
                      "Buff_Flame_002_FlameStrike",
                      "Buff_Flame_002_FlameStrike_TargetSelect",
                      "Buff_Flame_002_FlameStrike_Payload",
                      "Buff_Flame_002_FlameStrike_Effect",
                      "Buff_Flame_006_Inferno",
                      "Buff_Flame_006_Inferno_DoT",
                      "Buff_Flame_009_RapidFire",
                      "Buff_Flame_009_RapidFire_Payload",
                      "Buff_PowerCountTracker_Flame",
                      "Buff_Effect_Strike",
                      "Buff_PlayingExclusiveAbility",
                      "Buff_Marker_DoNotTarget",
                      "BuffMarker_Ability_Flame_002_MeteorStorm",
                      "Buff_Ability_Flame_002_MeteorStorm_Control",
                      "Buff_Ability_Flame_002_MeteorStorm_Payload",
                      "Buff_Ability_Flame_002_MeteorStorm_DestroyOnEnd",
                      "Buff_Ability_Flame_002_MeteorStorm_HasBeenHit_Marker"};
    options.mbMovable = true;
    // Shipped props are asked for by this stage and the astral one, and by none of the other
    // stages.
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Powers/Flame.def",
                                 "build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Powers/PowerValues.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// Besides the powers, the list carries the darkness, light shell and stun buffs, which the scene
// reads back by name to print their timing. A rename has to reach those lookups too.
StageOptions astralOptions()
{
    StageOptions options;
    options.mBuffs = {"Buff_Astral_014_DarkStrike", "Buff_Astral_015_DarkDash", "Buff_Astral_024_CallOfTheVoid",
                      "Buff_Astral_003_LightDash", "Buff_Astral_010_Revival",
                      "Buff_Astral_006_Daydreamer", "Buff_Astral_024_CallOfTheVoid_Marker",
                      "Buff_PlayerFacing_Darkness", "Buff_PlayerFacing_LightShell", "Buff_PowerCountTracker_Astral",
                      "Buff_PowerCountTracker_Dark", "Buff_PowerCountTracker_Light",
                      "Buff_Currency_Gained_LightCoins_FromRewards", "Buff_Vonnel_PowerUpGained_Effect",
                      "Buff_HideHeroIndicator", "Buff_VonnelPortalOnRunEnd", "Buff_Astral_022_CoreCollapse",
                      "Buff_Astral_022_CoreCollapse_Marker", "Buff_PlayerFacing_Stun"};
    // The scene asks for hero 0 and hero 1 by index, so fewer than two would leave it without its
    // second hero.
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Powers/PowerRewards.def",
                                 "build://Definitions/Powers/PowerValues.def"};
    return options;
}

// No hero ability is set up here: dashes and strikes are imitated by signals and direct hits. The
// one ability in the list belongs to an enemy, which turns it on the hero at the end of the scene.
StageOptions electricOptions()
{
    StageOptions options;
    options.mAbilities = {"Ability_Zhelk_002_LightningRod"};
    options.mBuffs = {"Buff_Zhelk_OnHit_Effect_Payload",
                      "Buff_Zhelk_OnHit_Effect_Control",
                      "Buff_Zhelk_002_LightningStrike",
                      "Buff_Zhelk_002_LightningStrike_Payload",
                      "Buff_Zhelk_002_LightningStrike_PayloadStrike",
                      "Buff_Zhelk_003_LightningDash",
                      "Buff_Zhelk_003_LightningDash_Damage",
                      "Buff_Zhelk_007_Electrifying",
                      "Buff_Zhelk_007_Electrifying_DoT",
                      "Buff_Zhelk_009_ChainLightning",
                      "Buff_Zhelk_009_ChainLightning_Payload_A",
                      "Buff_Zhelk_009_ChainLightning_Payload_B",
                      "Buff_Zhelk_009_ChainLightning_Payload_C",
                      "Buff_Zhelk_009_ChainLightning_Payload_Lockout",
                      "Buff_Zhelk_010_StormyWeather",
                      "Buff_Zhelk_010_StormyWeather_Payload",
                      "Buff_Zhelk_006_Shocking",
                      "BuffMarker_Ability_Zhelk_002_LightningRod",
                      "Buff_Ability_Zhelk_002_LightningRod_SelfPayload",
                      "Buff_Ability_Zhelk_002_LightningRod_Payload",
                      "Buff_PowerCountTracker_Zhelk",
                      "Buff_Effect_Strike",
                      "Buff_Effect_Dash",
                      "Buff_PlayingExclusiveAbility",
                      "Buff_Marker_DoNotTarget"};
    options.mbMovable = true;
    options.mShippedDocuments = {"build://Definitions/Powers/Zhelk.def", "build://Definitions/Powers/Ninja.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// The three lettered laser payloads and the three lettered drone payloads belong to chains that
// carry a lockout buff of their own. The scene does not give them by name; they come into play
// through the primary attack and the strikes.
StageOptions metalOptions()
{
    StageOptions options;
    options.mBuffs = {"Buff_Metal_002_LaserStrike", "Buff_Metal_003_Overdrive", "Buff_Metal_003_Overdrive_Active",
                      "Buff_Metal_010_SystemCalibration", "Buff_Metal_010_SystemCalibration_ChargeStacks",
                      "Buff_Metal_020_PhotonLance", "Buff_Metal_020_PhotonLance_Payload",
                      "Buff_Metal_020_PhotonLance_PayloadStrike", "Buff_Metal_002_LaserStrike_Payload_A",
                      "Buff_Metal_002_LaserStrike_Payload_B", "Buff_Metal_002_LaserStrike_Payload_C",
                      "Buff_Metal_002_LaserStrike_Payload_Lockout", "Buff_Power_Metal_ChargeReset",
                      "Buff_Power_Metal_FirstCharge", "Buff_PowerCountTracker_Robotics", "Buff_Marker_DoNotTarget",
                      "Buff_Vonnel_PowerUpGained_Effect", "BuffMarker_Ability_Metal_001_AttackDrone",
                      "BuffMarker_Ability_Metal_001_AttackDrone_Passive", "BuffMarker_Ability_Metal_002_ZhelkDrone",
                      "BuffMarker_Ability_Metal_002_ZhelkDrone_Passive", "Buff_Drone_Deploy", "Buff_Drone_Target",
                      "Buff_Drone_Attack_Passive", "Buff_Drone_Attack_Active", "Buff_Drone_Zhelk_Passive",
                      "Buff_Drone_Zhelk_Active", "Buff_Metal_002_ZhelkDrone_Payload_Lockout",
                      "Buff_Ability_Metal_002_ZhelkDrone_Payload_A", "Buff_Ability_Metal_002_ZhelkDrone_Payload_B",
                      "Buff_Ability_Metal_002_ZhelkDrone_Payload_C", "Buff_PlayingExclusiveAbility",
                      "Buff_Metal_008_RegularCustomer", "Buff_Metal_017_CompoundInterest",
                      "Buff_Currency_Gained_FromMisc", "Buff_ScrapGrant"};
    // The hero gets a primary and two tools, each in a slot of its own. The drone tools are played
    // directly by ability name, while their markers, listed among the buffs, arrive through picks.
    options.mHeroAbilities = {{"MetalCase_Primary", "primary"},
                              {"Ability_Metal_001_AttackDrone", "tool_metal_1"},
                              {"Ability_Metal_002_ZhelkDrone", "tool_metal_2"}};
    // The hero is a player: its coins pay the shop and earn the interest.
    options.mbHeroPlayers = true;
    options.mbMovable = true;
    options.mShippedDocuments = {"build://Definitions/Powers/Metal.def", "build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Powers/PowerRewards.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// The knock-back marker, the frost and the stun are shared effects that this scene provokes
// through water powers. The two tool markers are in the list because the scene gives them by hand
// to set the tool level.
StageOptions waterOptions()
{
    StageOptions options;
    options.mBuffs = {"Buff_Water_DamageFX", "Buff_Water_002_TorrentialStrike",
                      "Buff_Water_002_TorrentialStrike_PayloadTrigger", "Buff_Water_002_TorrentialStrike_Payload",
                      "Buff_Water_003_WaterDash", "Buff_Water_005_SplashDamage", "Buff_Water_SplashDamage_Payload",
                      "Buff_Water_009_Frost", "Buff_Water_011_FlashFreeze", "Buff_Water_012_StillWaters",
                      "Buff_Water_StillWaters_Charging", "Buff_Water_StillWaters_Payload",
                      "Buff_Water_StillWaters_Canceler", "Buff_Water_013_HeavyRain", "Buff_Water_013_HeavyRain_Visual",
                      "Buff_Water_015_HighTide", "BuffMarker_Ability_Water_001_WaterSweep",
                      "BuffMarker_Ability_Water_002_RideTheWave", "Buff_RideTheWave_Active",
                      "Buff_PowerCountTracker_Water", "Buff_PlayerFacing_Frost", "Buff_PlayerFacing_Stun",
                      "Buff_Knockback_Marker", "Buff_Effect_Strike", "Buff_Effect_Dash",
                      "Buff_AbilityEffect_PrimaryAttackTrigger", "Buff_PlayingExclusiveAbility",
                      "Buff_Marker_DoNotTarget", "Buff_Vonnel_PowerUpGained_Effect"};
    // The stage borrows the primary of the metal stage. That ability is empty and ends at once, so
    // the scene adds the buff that stands for the length of an attack by itself when a power needs
    // one.
    options.mHeroAbilities = {{"MetalCase_Primary", "primary"},
                              {"Ability_Water_001_WaterSweep", "tool_water_1"},
                              {"Ability_Water_002_RideTheWave", "tool_water_2"}};
    options.mbMovable = true;
    options.mShippedDocuments = {"build://Definitions/Powers/Water.def", "build://Definitions/Powers/PowerValues.def",
                                 "build://Definitions/Powers/PowerRewards.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// Unlike the other builders, this one does not spell out its powers. It reads them from the mixed
// powers' own link table and adds just the buffs from other families that those powers work with.
StageOptions mixedOptions()
{
    StageOptions options;
    // A power added to the link table is registered here with no edit to this function. It will
    // still go untested until the scene picks it.
    for (const auto& record : Kiv::Solvane::MixedPowers::links().mBuffs)
        options.mBuffs.push_back(record.mpName);
    // These come from outside the mixed family: the trackers, the two charge-meter buffs, the
    // darkness, stun, poison and adrenaline that some mixed powers react to, and the critical
    // hitter. The scene gives several of them by name as triggers.
    for (const char* name :
         {"Buff_PowerCountTracker_Astral", "Buff_PowerCountTracker_Flame", "Buff_PowerCountTracker_Ninja",
          "Buff_PowerCountTracker_Ooze", "Buff_PowerCountTracker_Zhelk", "Buff_PowerCountTracker_Water",
          "Buff_PowerCountTracker_Robotics", "Buff_Power_Metal_FirstCharge", "Buff_Power_Metal_ChargeReset",
          "Buff_PlayerFacing_Darkness", "Buff_PlayerFacing_Stun", "Buff_Ninja_011_Adrenaline_Payload",
          "Buff_Vonnel_CriticalHitter", "Buff_Ooze_DoT", "Buff_Vonnel_PowerUpGained_Effect"})
        options.mBuffs.push_back(name);
    options.mHeroAbilities = {{"MetalCase_Primary", "primary"}};
    options.mShippedDocuments = {"build://Definitions/Powers/Mixed.def",       "build://Definitions/Powers/PowerValues.def",
                                 "build://Definitions/Powers/Ooze.def",        "build://Definitions/Powers/Ninja.def",
                                 "build://Definitions/Powers/Metal.def",       "build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Economy/PermaUpgrades.def", "build://Definitions/Powers/PowerRewards.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// Prints the ground position, x and z, and leaves out the height. It goes by tier and not through
// the list of enemies, so the printed number is the tier itself: when a lookup yields null that
// line is missing and the others keep their numbers.
void tracePositions(ScenarioTrace& trace, const Stage& stage)
{
    for (uint32_t tier = 0; tier < kTierCount; ++tier)
        if (CActor* enemy = stage.enemy(tier)) {
            const Vector3 at = enemy->getPosition();
            trace.line("  enemy %u at %.2f %.2f", tier, double(at.x), double(at.z));
        }
}

// Fires one plain star from the hero at a target and returns without running a frame. Callers have
// to look at the shots themselves right afterwards, or the first thing recorded would be the star
// after it has already moved.
void throwStar(CActor* hero, CActor* target)
{
    // The hero's id fills the first two places and the target's id the third. The chakram further
    // down uses a shorter constructor without a target id and sets a location instead.
    ActionFireProjectile(getWorldId(hero), getWorldId(hero), getWorldId(target), hashFnv1a("Shot_Shuriken"), 0, 0,
                         0, nullptr, 0, 0.0f, 0.0f, 0.0f)
        .execute(false);
}

} // namespace

// The scene is one continuous run and not a set of separate cases: buffs given in one section stay
// on the hero for the next, and poisons and lost health carry over too. Reordering sections
// therefore changes what later ones show.
void runPowersOoze(ScenarioTrace& trace)
{
    runOnHost(trace, oozeOptions(), kOozeSeed, "powers-ooze", [&](Stage& stage, ScenarioWatch& watch) {
        // Declared before the other locals, so it exists for the whole scene and is destroyed
        // after them. The mixed scene is the one run in this group that has no such object.
        StageSounds sounds;
        // The scene itself does not write to this counter; it is handed to each run call, and the
        // time of a look is the counter times the frame length. At frame 83, for example, a look
        // is stamped 4.15 s.
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero();
        setHealth(hero, 100000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 1000.0f);
        // Enemy 0 at the front, enemy 1 nearest to it, enemy 2 further, enemy
        // 3 out of every reach.
        Stage::place(stage.enemy(kPlain), {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        // Enemy 1 stands 1.5 from enemy 0, and enemy 2 stands 2.5 away on the other side, so the
        // nearest enemy is clear when the poison passes on. Equal distances would leave the choice
        // to a tie-break. Enemy 3 is about 26 away.
        Stage::place(stage.enemy(kNonElite), {1.5f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite1), {-2.5f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite2), {20.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
        give(hero, hero, "Buff_Ooze_OnHit_Effect_Control", 1, -1.0f);
        // Living Ingredients has to be on the hero before the poison runs out, because it acts at
        // that moment.
        give(hero, hero, "Buff_Ooze_006_LivingIngredients", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("8 stacks on enemy 0: the first tick at once, capped to Chunky Mixture's level-0 cap");
        // The stacks are eight and the last argument is the length, 4.0 s, which is 80 frames. The
        // runs that follow are counted against that end.
        give(hero, stage.enemy(kPlain), "Buff_Ooze_DoT", 8, 4.0f);
        run(stage, watch, shots, trace, frame, 1, true);
        trace.line("a second of ticks");
        // Five ticks a second means one tick each four frames, so these 20 frames hold five of
        // them.
        run(stage, watch, shots, trace, frame, 20, false);
        traceState(trace, stage);
        trace.line("the poison runs out: Living Ingredients passes it to the nearest enemy, with a tether");
        // With the 1 and 20 frames before, this makes 83 frames, or 4.15 s. The poison of 4.0 s
        // ends three frames earlier, so the state printed next already shows the poison on its new
        // holder.
        run(stage, watch, shots, trace, frame, 62, false);
        traceState(trace, stage);
        run(stage, watch, shots, trace, frame, 4, true);

        trace.line("Goodbye: a poisoned enemy's death bursts on its allies within its radius");
        give(hero, hero, "Buff_Ooze_010_Goodbye", 1, -1.0f);
        // With one point of health left, the poison's own first tick is the killing blow. The
        // enemy therefore dies while it still carries the poison, which is the condition Goodbye
        // needs; no separate hit is dealt.
        setHealth(stage.enemy(kElite1), 1.0f);
        give(hero, stage.enemy(kElite1), "Buff_Ooze_DoT", 1, 4.0f);
        run(stage, watch, shots, trace, frame, 4, true);

        trace.line("Catalytic Consequence: a hit of kind 0x2 consumes the poison on enemy 1");
        // No poison is given to enemy 1 anywhere in the scene. The one consumed here was passed on
        // by the earlier sections, so this step must follow them within the life of that poison.
        // The state printed before the hit shows what there is to consume.
        give(hero, hero, "Buff_Ooze_011_CatalyticConsequence", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        traceState(trace, stage);
        hit(trace, hero, stage.enemy(kNonElite), 0x2, 1.0f);
        run(stage, watch, shots, trace, frame, 2, true);

        trace.line("a canister of enemy 3 at level 2 beside the hero: int word 22 poison stacks on the hero, then "
                   "the burst's word 10, and the poison's first tick at once");
        CActor* thrower = stage.enemy(kElite2);
        // The enemy parked out of reach is brought in behind the origin, facing forwards. This
        // scene does not place the hero at all, so these coordinates count on the spot where the
        // stage puts the hero.
        Stage::place(thrower, {0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 1.0f});
        give(thrower, thrower, "BuffMarker_Ability_Ooze_002_UnstableCanister", 2, -1.0f);
        run(stage, watch, shots, trace, frame, 2, false);
        // The ability is rebuilt after the marker has been given and two frames have passed, so it
        // is built with the level-2 marker already held. Playing it without the rebuild would use
        // the ability as it was made before the marker existed.
        Stage::rebuild(thrower, "Ability_Ooze_002_UnstableCanister");
        traceState(trace, stage);
        Stage::play(thrower, "Ability_Ooze_002_UnstableCanister", nullptr);
        run(stage, watch, shots, trace, frame, 6, true);

        trace.line("Ooze Strike: the hero's strike (0x81) on enemy 3 plays the strike sound and poisons it; one "
                   "with 0x800 does neither");
        // The picks go through the reward grant, unlike the plain gives above. The frame after a
        // pick lets the power settle before the strike that it has to hear.
        pick(trace, hero, "Buff_Ooze_002_OozeStrike");
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, thrower, 0x81, 1.0f);
        run(stage, watch, shots, trace, frame, 2, true);
        // The kind 0x881 is 0x81 with the bit 0x800 added. Target and damage are the same as in
        // the hit before, so a difference in the outcome comes from that bit.
        hit(trace, hero, thrower, 0x881, 1.0f);
        run(stage, watch, shots, trace, frame, 2, true);
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
        // The paths are printed last, after the closing second, so shots that were still flying at
        // the last step have had that time added to their path.
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

// Builds the same stage with the same seed, frame length and closing frames as the host run and
// feeds it the recorded frames. All four values are shared with the run above; none may be changed
// on one side alone. The other replays below follow the same pattern with their own options and
// seed.
void replayPowersOoze(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, oozeOptions(), kOozeSeed, kDelta, kRunOnFrames);
}

// The sections use up the enemies: the adrenaline part kills enemies 0 to 2, and from there on
// enemy 3 is the one left, first as attacker and later as target. Anything that needs several
// living enemies has to come before that part.
void runPowersNinja(ScenarioTrace& trace)
{
    runOnHost(trace, ninjaOptions(), kNinjaSeed, "powers-ninja", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds;
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero();
        setHealth(hero, 100000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 1000.0f);
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.enemy(kPlain), {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kNonElite), {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
        // Enemies 0 and 1 stand in line at 2.0 and 4.0 ahead, so a star at the farther one must
        // cross the nearer. Enemy 2 is 3.0 beside enemy 1, while enemy 0 is 2.0 from it, which
        // makes enemy 0 the nearest when a ricochet leaves enemy 1.
        Stage::place(stage.enemy(kElite1), {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite2), {20.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("a plain star at enemy 1 pierces enemy 0 on its way");
        throwStar(hero, stage.enemy(kNonElite));
        // The star was fired between two frames. Looking now records where it starts; after the
        // next run it would already have moved.
        shots.look(&trace, float(frame) * kDelta);
        run(stage, watch, shots, trace, frame, 14, false);
        traceState(trace, stage);

        trace.line("with the ricochet: the star stops at enemy 0, bounces to enemy 1 (its nearest), and from there "
                   "to its nearest, enemy 0 again, with a last star that pierces");
        // The power is given a frame ahead of the throw, so the star that leaves next is fired by
        // a hero who already holds it.
        give(hero, hero, "Buff_Ninja_014_ThrowingArtsRicochet", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        throwStar(hero, stage.enemy(kPlain));
        shots.look(&trace, float(frame) * kDelta);
        // The bounces make three legs of 2.0 each, hero to enemy 0, to enemy 1 and back, so this
        // wait of 1.2 s is longer than the 0.7 s given to the single star.
        run(stage, watch, shots, trace, frame, 24, false);
        traceState(trace, stage);

        trace.line("adrenaline: three kills, three stacks; a hit on the hero ends them");
        give(hero, hero, "Buff_Ninja_011_Adrenaline", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        for (uint32_t tier : {uint32_t(kPlain), uint32_t(kNonElite), uint32_t(kElite1)}) {
            // Five points of health against a hit of 50 makes the kill certain. Frames run between
            // the kills, so each arrives as an event of its own and the stacks grow one by one.
            setHealth(stage.enemy(tier), 5.0f);
            run(stage, watch, shots, trace, frame, 1, false);
            hit(trace, hero, stage.enemy(tier), 0x1, 50.0f);
            run(stage, watch, shots, trace, frame, 2, false);
        }
        traceState(trace, stage);
        // The hero's own hit comes first, while the three stacks are still held. The enemy's hit
        // that ends them follows in the same frame gap, so swapping the two lines would measure
        // the hero's damage without adrenaline.
        hit(trace, hero, stage.enemy(kElite2), 0x1, 100.0f);
        hit(trace, stage.enemy(kElite2), hero, 0x1, 1.0f);
        run(stage, watch, shots, trace, frame, 2, true);

        trace.line("a smoke bomb of enemy 3: the dodge marker and seven protections, a dash of word 4 towards the "
                   "hero, the landing's word 9 on the hero; the protections gone when it ends");
        CActor* bomber = stage.enemy(kElite2);
        // The thrower is put 7.5 behind the hero and faces it, so the dash runs straight along z
        // and its length can be read from the z values printed afterwards.
        Stage::place(bomber, {0.0f, 0.0f, -7.5f}, {0.0f, 0.0f, 1.0f});
        run(stage, watch, shots, trace, frame, 2, false);
        Stage::play(bomber, "Ability_Ninja_001_SmokeBomb", nullptr);
        // Three frames, 0.15 s, stop in the middle of the ability, so the state printed next still
        // shows the protections. The ten frames after that reach past its end, and the second
        // print shows them gone.
        run(stage, watch, shots, trace, frame, 3, false);
        traceState(trace, stage);
        run(stage, watch, shots, trace, frame, 10, true);
        traceState(trace, stage);
        tracePositions(trace, stage);

        trace.line("a storm volley of enemy 3 at level 1 with quick hands 1: word 21 + 1 stars 0.2 s apart");
        give(bomber, bomber, "BuffMarker_Ability_Ninja_002_ShurikenStorm", 1, -1.0f);
        // Both the level marker and the quick hands go on before the ability is rebuilt, since
        // both bear on the number of stars.
        give(bomber, bomber, "Buff_Ninja_009_QuickHands", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        Stage::rebuild(bomber, "Ability_Ninja_002_ShurikenStorm");
        Stage::play(bomber, "Ability_Ninja_002_ShurikenStorm", nullptr);
        // Four frames are 0.2 s, the gap between two stars, so a look follows each interval and
        // sees a star near its start. The six rounds span 1.2 s.
        for (int i = 0; i < 6; ++i) {
            run(stage, watch, shots, trace, frame, 4, false);
            shots.look(&trace, float(frame) * kDelta);
        }
        run(stage, watch, shots, trace, frame, 10, false);
        traceState(trace, stage);

        trace.line("Shuriken Dash at level 2 with quick hands 3, no enemy in reach: at a dash start, stars along "
                   "the facing at -0.5w and +0.5w, then the extras at -2.5w, +1.5w and -1.5w (w = word 17, 12 "
                   "degrees; a negative offset turns towards +x)");
        // The hero moves to open ground, and the last living enemy goes about 60 away. With nobody
        // in reach the stars follow the facing instead of a target, which is what makes their
        // angles readable.
        Stage::place(hero, {-15.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(bomber, {30.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        // A repeated pick raises the level, so two picks give level 2, and the three below give
        // quick hands 3. With w at 12 degrees the five offsets come out at -6, +6, -30, +18 and
        // -18 degrees.
        pick(trace, hero, "Buff_Ninja_003_ShurikenDash");
        pick(trace, hero, "Buff_Ninja_003_ShurikenDash");
        for (int i = 0; i < 3; ++i)
            pick(trace, hero, "Buff_Ninja_009_QuickHands");
        run(stage, watch, shots, trace, frame, 1, false);
        // The power listens for the event, not for movement, so the scene signals a dash start and
        // the hero stays where it is. All stars therefore leave from one point.
        signal(trace, hero, "OnDashStart");
        shots.look(&trace, float(frame) * kDelta);
        // Positions are sampled three times, 0.15 s apart. Two samples of the same star are enough
        // to work out its direction and speed.
        for (int i = 0; i < 3; ++i) {
            run(stage, watch, shots, trace, frame, 3, false);
            shots.tracePositions(trace);
        }
        run(stage, watch, shots, trace, frame, 10, false);
        traceState(trace, stage);

        trace.line("Shuriken Attacks at level 3 (chance row 1: 0.5) with quick hands 3, no enemy in reach: each "
                   "primary activation that wins the roll throws stars along the facing at 0.1 degrees, then the "
                   "extras at +2w, +w and -w (w = word 17, 12 degrees)");
        // Level 3 comes from three picks, and the quick hands of the dash section are still held.
        // With w at 12 degrees a winning activation throws at 0.1, +24, +12 and -12 degrees.
        for (int i = 0; i < 3; ++i)
            pick(trace, hero, "Buff_Ninja_001_ShurikenAttacks");
        run(stage, watch, shots, trace, frame, 1, false);
        // Four tries at a chance of 0.5 win twice on average; which of them win follows from the
        // seed. A new random draw put earlier in the scene can shift the winners. Each round takes
        // 16 frames, or 0.8 s.
        for (int i = 0; i < 4; ++i) {
            trace.line("  primary activation %d", i + 1);
            Stage::play(hero, "NinjaCase_Primary", nullptr);
            shots.look(&trace, float(frame) * kDelta);
            run(stage, watch, shots, trace, frame, 1, false);
            for (int j = 0; j < 3; ++j) {
                run(stage, watch, shots, trace, frame, 3, false);
                shots.tracePositions(trace);
            }
            run(stage, watch, shots, trace, frame, 6, false);
        }
        // The power leaves the hero before the next section, so no roll of its own can add stars
        // to the chakram's trace.
        ActionCancelBuff(ActorReference(hero), hashFnv1a("Buff_Ninja_001_ShurikenAttacks")).execute(false);
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("a chakram towards the wall 6 ahead, through enemy 3 at 3: it turns at the wall at once and hits "
                   "enemy 3 again on its way back to the hero (the ricochet taken off first, so it pierces)");
        ActionCancelBuff(ActorReference(hero), hashFnv1a("Buff_Ninja_014_ThrowingArtsRicochet")).execute(false);
        pick(trace, hero, "Buff_Ninja_010_ThrowingArtsChakram");
        // The wall runs from x -20 to -10 at z -8. The hero stands at x -15, halfway along it, and
        // 6 in front of it, with enemy 3 on the line between at a distance of 3.
        Stage::place(hero, {-15.0f, 0.0f, -2.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(bomber, {-15.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);
        // The shot is the same plain star as before; the chakram power picked above is what makes
        // it turn. This constructor has no target id, so the star flies at a place and not at an
        // enemy.
        ActionFireProjectile chakram(getWorldId(hero), getWorldId(hero), hashFnv1a("Shot_Shuriken"), 0, 0, 0, nullptr,
                                     0, 0.0f, 0.0f);
        // The aim point lies 10 ahead, 4 beyond the wall, so the shot meets the wall before it
        // arrives. A point in front of the wall would not show the turn there.
        chakram.setTargetLocation({-15.0f, 0.0f, -12.0f});
        chakram.execute(false);
        shots.look(&trace, float(frame) * kDelta);
        // Eight samples, 0.2 s apart, follow the shot for 1.6 s, enough of a series to see z fall
        // towards the wall and rise again on the way back.
        for (int i = 0; i < 8; ++i) {
            run(stage, watch, shots, trace, frame, 4, false);
            shots.tracePositions(trace);
        }
        run(stage, watch, shots, trace, frame, 20, false);
        traceState(trace, stage);
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

void replayPowersNinja(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, ninjaOptions(), kNinjaSeed, kDelta, kRunOnFrames);
}

// Powers gather on the hero as the scene goes on: the burn mark, the flame strike and the inferno
// all stay held. The kind of each test hit decides which of them answer, so a changed kind can set
// off more than one power.
void runPowersFlame(ScenarioTrace& trace)
{
    runOnHost(trace, flameOptions(), kFlameSeed, "powers-flame", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds;
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* hero = stage.hero();
        setHealth(hero, 100000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 1000.0f);
        // Enemies 0 and 1 side by side ahead of the hero, enemy 2 out of the
        // explosions' reach, enemy 3 the fireball thrower behind the hero.
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.enemy(kPlain), {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kNonElite), {1.5f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        // Enemy 2 stands 7.5 from enemy 1 and 9.0 from enemy 0. It serves as the one that
        // explosions must miss, and later as an untouched target for comparing damage.
        Stage::place(stage.enemy(kElite1), {9.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite2), {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 1.0f});
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("the burn mark: a fire hit on enemy 0 marks it for 0.6 s");
        give(hero, hero, "Buff_Flame_OnHit_Effect_Control", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, stage.enemy(kPlain), 0x400000, 10.0f);
        run(stage, watch, shots, trace, frame, 1, true);
        // Together with the frame before, 14 frames or 0.7 s have passed. The mark lasts 0.6 s, so
        // the state printed now shows it gone.
        run(stage, watch, shots, trace, frame, 13, false);
        traceState(trace, stage);

        trace.line("flame strike level 1: a strike (0x81) on enemy 0 explodes on enemies 0 and 1, not enemy 2");
        give(hero, hero, "Buff_Flame_002_FlameStrike", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, stage.enemy(kPlain), 0x81, 10.0f);
        run(stage, watch, shots, trace, frame, 2, true);
        trace.line("a strike with 0x800 sets off nothing");
        run(stage, watch, shots, trace, frame, 6, false);
        // Same enemy and same damage as the strike above, with just the bit 0x800 added, so the
        // missing explosion is due to that bit.
        hit(trace, hero, stage.enemy(kPlain), 0x881, 10.0f);
        run(stage, watch, shots, trace, frame, 2, true);

        trace.line("inferno level 1: a fire hit on enemy 1 burns it, a tick at once and every 0.3 s");
        give(hero, hero, "Buff_Flame_006_Inferno", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, stage.enemy(kNonElite), 0x400000, 10.0f);
        // A tick each 0.3 s is one each six frames. The 13 frames hold the tick at once and two
        // more, at about 0.3 and 0.6 s.
        run(stage, watch, shots, trace, frame, 13, true);

        trace.line("rapid fire level 1: the encounter's start boosts the hero, its end cancels the boost");
        give(hero, hero, "Buff_Flame_009_RapidFire", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        // The event is signalled by the scene, as no encounter runs on this stage. The frame that
        // follows gives the boost time to arrive before the hit that measures it.
        signal(trace, hero, "LevelLogic_RoomEncounter_Start");
        run(stage, watch, shots, trace, frame, 1, true);
        hit(trace, hero, stage.enemy(kElite1), 0x1, 100.0f);
        signal(trace, hero, "LevelLogic_RoomEncounter_End");
        run(stage, watch, shots, trace, frame, 1, true);
        // This is the same hit as the one dealt during the boost: same enemy, same kind, same 100.
        // The difference between the two health losses is therefore the boost. The kind 0x1 also
        // lacks the fire bit 0x400000, so the burn powers stay out of it.
        hit(trace, hero, stage.enemy(kElite1), 0x1, 100.0f);

        trace.line("a fireball volley: enemy 3 throws four fireballs at the hero, each explosion hurting it");
        run(stage, watch, shots, trace, frame, 40, false);
        // The hero is passed as the target here, whereas the smoke bomb and the storm of the ninja
        // scene are played with none.
        Stage::play(stage.enemy(kElite2), "Ability_Flame_001_Fireball", hero);
        run(stage, watch, shots, trace, frame, 30, false);
        traceState(trace, stage);

        trace.line("a meteor storm of level 1 for 3.5 s: a pulse a second picks enemy 0 or 1, the next the other "
                   "(the first is struck lately), the third finds both marked and drops by the hero");
        // The thrower has done its part and goes about 42 from the hero, so it is no candidate for
        // the meteors. That leaves enemies 0 and 1 as the pair the pulses alternate between.
        Stage::place(stage.enemy(kElite2), {30.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        // The marker holds the level and goes on a frame before the control buff, which starts the
        // storm and takes its length from the last argument. Given the other way round, the storm
        // would start with no level marker held.
        give(hero, hero, "BuffMarker_Ability_Flame_002_MeteorStorm", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        give(hero, hero, "Buff_Ability_Flame_002_MeteorStorm_Control", 1, 3.5f);
        // A pulse each 20 frames, its meteor down 0.5 s later.
        run(stage, watch, shots, trace, frame, 20, false);
        // The run before the loop reaches the first pulse. Each round waits 12 frames, 0.6 s, so
        // the meteor that falls for 0.5 s is down when the state is printed, then 8 more to the
        // next pulse. Pulses come at 20, 40 and 60 frames; the storm ends at 70, before a fourth.
        for (int pulse = 0; pulse < 3; ++pulse) {
            run(stage, watch, shots, trace, frame, 12, false);
            shots.look(&trace, float(frame) * kDelta);
            traceState(trace, stage);
            run(stage, watch, shots, trace, frame, 8, false);
        }
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

void replayPowersFlame(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, flameOptions(), kFlameSeed, kDelta, kRunOnFrames);
}

// The electric powers feed on one another's hits, so the scene separates them by kind and by
// distance: hits that should start no chain use a kind without the electric bits or a target far
// from the others.
void runPowersElectric(ScenarioTrace& trace)
{
    runOnHost(trace, electricOptions(), kElectricSeed, "powers-electric", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds;
        uint32_t frame = 0;
        EnemyShotWatch shots;
        // The shots a hit fires between frames are seen where they leave.
        auto look = [&] { shots.look(&trace, float(frame) * kDelta); };
        // The random picks of the bolts and the rod follow the scenario's seed.
        ShuffleSorter::seedThisThread(kElectricSeed);
        CActor* hero = stage.hero();
        setHealth(hero, 100000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 1000.0f);
        // Enemies 0 to 2 in a row ahead of the hero, 3.0 apart (the chain's
        // reach is 5.0), enemy 3 the rod's holder behind the hero, far away.
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.enemy(kPlain), {-3.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kNonElite), {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        // Neighbours are 3.0 apart, within the chain's reach of 5.0, but enemies 0 and 2 are 6.0
        // apart. A chain from enemy 0 can reach enemy 2 only by way of enemy 1, which fixes the
        // order of the jumps.
        Stage::place(stage.enemy(kElite1), {3.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite2), {0.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        // The variable is set through a call that does not involve the stage, so its value is not
        // tied to the stage's own setup. The scene gives it a known 0 before the first frame and
        // puts it back to 0 when the storm section is over.
        Kiv::Solvane::LevelVariables::setInt(0x4f10c4ad, 0);
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("the hit mark: an electric hit (0x2040000) on enemy 0 marks it, a rod strike's 0x8 does not");
        give(hero, hero, "Buff_Zhelk_OnHit_Effect_Control", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        // The kind 0x2040000 is made of 0x2000000 and 0x40000. Later sections use the first bit
        // alone to fill the charge and the pair to start chains.
        hit(trace, hero, stage.enemy(kPlain), 0x2040000, 10.0f);
        look();
        hit(trace, hero, stage.enemy(kNonElite), 0x8, 10.0f);
        look();
        run(stage, watch, shots, trace, frame, 1, true);
        run(stage, watch, shots, trace, frame, 8, false);

        trace.line("chain lightning level 1: an electric hit on enemy 0 jumps to enemies 1 and 2, 15 each");
        pick(trace, hero, "Buff_Zhelk_009_ChainLightning");
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, stage.enemy(kPlain), 0x2040000, 10.0f);
        look();
        run(stage, watch, shots, trace, frame, 2, true);
        trace.line("a chain link's own damage (0x12040000) starts no chain");
        run(stage, watch, shots, trace, frame, 6, false);
        // The kind 0x12040000 is the electric pair with 0x10000000 added. That one extra bit is
        // what sets a link's damage apart from a fresh electric hit; without it a chain could set
        // off the next one without end.
        hit(trace, hero, stage.enemy(kPlain), 0x12040000, 10.0f);
        look();
        run(stage, watch, shots, trace, frame, 2, true);

        trace.line("lightning strike level 2: a strike (0x80) calls two bolts of 30 on random enemies near the hero");
        pick(trace, hero, "Buff_Zhelk_002_LightningStrike");
        pick(trace, hero, "Buff_Zhelk_002_LightningStrike");
        run(stage, watch, shots, trace, frame, 1, false);
        // The struck enemy stands 30 behind the hero, away from the three that the bolts can fall
        // on, and 0x80 has no electric bit. What enemies 0 to 2 lose here thus comes from the
        // bolts and not from the strike itself.
        hit(trace, hero, stage.enemy(kElite2), 0x80, 1.0f);
        look();
        run(stage, watch, shots, trace, frame, 2, true);

        trace.line("lightning dash level 1: the dash's end sends two tethers of 15");
        pick(trace, hero, "Buff_Zhelk_003_LightningDash");
        run(stage, watch, shots, trace, frame, 1, false);
        signal(trace, hero, "OnDashEnd");
        look();
        run(stage, watch, shots, trace, frame, 2, true);

        trace.line("electrifying level 1: an electric hit on enemy 2 starts 5 per tick per stack, every 0.5 s");
        pick(trace, hero, "Buff_Zhelk_007_Electrifying");
        run(stage, watch, shots, trace, frame, 6, false);
        hit(trace, hero, stage.enemy(kElite1), 0x2040000, 10.0f);
        look();
        // The ticks are 0.5 s apart, or ten frames, so 22 frames cover two full intervals. Chain
        // lightning is still held, so this electric hit may also jump to the neighbours and is not
        // a pure measure of the ticks.
        run(stage, watch, shots, trace, frame, 22, true);

        trace.line("stormy weather level 1: nothing while the narrative variable is 0, a bolt of 25 every 2 s at 1");
        pick(trace, hero, "Buff_Zhelk_010_StormyWeather");
        // This wait of 2.5 s is longer than the storm's interval of 2 s. A bolt would have had
        // time to fall, so its absence shows that the variable holds the power back.
        run(stage, watch, shots, trace, frame, 50, false);
        traceState(trace, stage);
        Kiv::Solvane::LevelVariables::setInt(0x4f10c4ad, 1);
        trace.line("  narrative variable 0x4f10c4ad set to 1");
        // At 2.1 s this stretch is just over one interval, long enough for one bolt whether the
        // timer starts with the variable or has been running since the pick.
        run(stage, watch, shots, trace, frame, 42, false);
        traceState(trace, stage);
        Kiv::Solvane::LevelVariables::setInt(0x4f10c4ad, 0);
        trace.line("  narrative variable 0x4f10c4ad set to 0");

        trace.line("shocking: electric hits fill the charge by 0.25 (attribute 3 lags at the top)");
        pick(trace, hero, "Buff_Zhelk_006_Shocking");
        run(stage, watch, shots, trace, frame, 1, false);
        // Four hits of 0.25 add up to a full charge of 1.0. The value is printed after a frame has
        // run, and the target is far from the others, so no chain can add fills of its own to the
        // count.
        for (int i = 0; i < 4; ++i) {
            hit(trace, hero, stage.enemy(kElite2), 0x2000000, 1.0f);
            look();
            run(stage, watch, shots, trace, frame, 1, false);
            trace.line("  attribute 3 %.2f, attribute 4 %.2f", double(getAttributeVector(hero, 3).x),
                       double(getAttributeVector(hero, 4).x));
        }

        trace.line("the lightning rod at level 1: enemy 3 charges three strikes that fall on the hero 0.5 s apart");
        give(stage.enemy(kElite2), stage.enemy(kElite2), "BuffMarker_Ability_Zhelk_002_LightningRod", 1, -1.0f);
        // The holder moves from 30 to 4 behind the hero for the rod. It still carries the damage
        // over time that the charge hits above have put on it, which is why its health keeps
        // falling during this section.
        Stage::place(stage.enemy(kElite2), {0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
        run(stage, watch, shots, trace, frame, 2, false);
        Stage::play(stage.enemy(kElite2), "Ability_Zhelk_002_LightningRod", hero);
        // Three strikes 0.5 s apart need at most 1.5 s from the first charge, which is these 30
        // frames.
        run(stage, watch, shots, trace, frame, 30, false);
        traceState(trace, stage);
        trace.line("the damage over time on enemy 3 runs out, and its marks with it");
        run(stage, watch, shots, trace, frame, 20, false);
        traceState(trace, stage);
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

void replayPowersElectric(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, electricOptions(), kElectricSeed, kDelta, kRunOnFrames);
}

// One meter pays for the powers in the first half, so the scene has to keep count of who holds
// what: the first charge power held takes a full meter. Powers are cancelled before another one is
// shown alone. The drones and coins of the second half do not need the meter.
void runPowersMetal(ScenarioTrace& trace)
{
    runOnHost(trace, metalOptions(), kMetalSeed, "powers-metal", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds;
        uint32_t frame = 0;
        EnemyShotWatch shots;
        ShuffleSorter::seedThisThread(kMetalSeed);
        CActor* hero = stage.hero();
        setHealth(hero, 1000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 1000.0f);
        // Enemies 0 and 1 near the hero (within the lance's reach of 8.0),
        // 2 and 3 far away.
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.enemy(kPlain), {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        // Enemy 0 is 3.0 and enemy 1 about 5.2 from the hero, both inside the lance's 8.0. The
        // other two stand more than 42 away, so they cannot be picked until one of them is moved
        // in.
        Stage::place(stage.enemy(kNonElite), {1.5f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite1), {30.0f, 0.0f, 30.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite2), {-30.0f, 0.0f, 30.0f}, {0.0f, 0.0f, -1.0f});
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);
        // Attribute 3 is the charge itself and attribute 4 its maximum. Printing both tells an
        // empty meter from one that has not been installed yet.
        auto meter = [&] {
            trace.line("  attribute 3 %.2f, attribute 4 %.2f", double(getAttributeVector(hero, 3).x),
                       double(getAttributeVector(hero, 4).x));
        };
        // The ability is over at once, so its effects show after the next frame; callers run at
        // least one before they print the meter.
        auto primary = [&] {
            Stage::play(hero, "MetalCase_Primary", nullptr);
            trace.line("  the hero plays its primary");
        };

        trace.line("overdrive level 1: the first charge power sets the meter's maximum to 1.0; 0.02 every 0.1 s");
        pick(trace, hero, "Buff_Metal_003_Overdrive");
        run(stage, watch, shots, trace, frame, 1, false);
        meter();
        // At 0.02 each 0.1 s the meter gains 0.2 a second, so after this one second it stands at
        // about 0.2, well short of the 1.0 that an attack needs.
        run(stage, watch, shots, trace, frame, 20, false);
        meter();
        trace.line("a primary attack below a full meter fires nothing");
        primary();
        run(stage, watch, shots, trace, frame, 1, true);
        // From the pick to here 102 frames go by, about 5.1 s. The meter needs 1.0 / 0.02 = 50
        // fills of 0.1 s, which is 5.0 s, so it is full with little to spare. A shorter wait would
        // leave the next attack without effect.
        run(stage, watch, shots, trace, frame, 80, false);
        meter();
        trace.line("on the full meter the primary attack fires Overdrive (4 s) and the reset takes 1.0");
        primary();
        run(stage, watch, shots, trace, frame, 2, true);
        meter();
        trace.line("a primary hit of 100 on enemy 0 gets Overdrive's extra hit of 8; a hit of 0x2040000 does not");
        // The two hits come two frames after the attack, well inside Overdrive's 4 s. Both are of
        // 100, so the extra 8 on the first and its absence on the second come down to the kind
        // alone.
        hit(trace, hero, stage.enemy(kPlain), 0x1, 100.0f);
        hit(trace, hero, stage.enemy(kPlain), 0x2040000, 100.0f);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("photon lance and system calibration: one full meter pays for one charge effect");
        // Overdrive is still held from the section above, so it and the lance both wait for the
        // next full meter. The reset takes the whole 1.0 after one effect, and nothing is left for
        // the second.
        pick(trace, hero, "Buff_Metal_020_PhotonLance");
        pick(trace, hero, "Buff_Metal_010_SystemCalibration");
        run(stage, watch, shots, trace, frame, 60, false);
        meter();
        primary();
        run(stage, watch, shots, trace, frame, 3, true);
        meter();
        trace.line("entering a room clears the charge stacks");
        // Compound Interest listens to this same event but is picked much later, so no coins are
        // paid here.
        signal(trace, hero, "BuffEvent_OnRoomEnter");
        run(stage, watch, shots, trace, frame, 1, true);

        // Shots the scene's own calls fire, seen where they start.
        auto look = [&] { shots.look(&trace, float(frame) * kDelta); };
        // Enemies 0 to 2 around the hero, within the drones' circle of 8.0
        // and within the Zhelk chain's jump of 5.0 of one another.
        Stage::place(stage.enemy(kElite1), {-2.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
        run(stage, watch, shots, trace, frame, 1, false);
        trace.line("the attack drone at level 1: its marker deploys the drone as the hero's pet");
        // The pick brings the marker, and the marker brings the drone; the scene does not spawn it
        // itself. The frames that follow let the drone take its place before its position is
        // printed.
        pick(trace, hero, "BuffMarker_Ability_Metal_001_AttackDrone");
        run(stage, watch, shots, trace, frame, 1, true);
        run(stage, watch, shots, trace, frame, 10, false);
        traceState(trace, stage);
        trace.line("the hero steps 2.0 to the side: its drone follows it, 1.0 behind, 0.3 to the side");
        Stage::place(hero, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        run(stage, watch, shots, trace, frame, 3, true);
        run(stage, watch, shots, trace, frame, 20, false);
        traceState(trace, stage);
        // The hero returns to the origin, and 1.5 s pass so the drone can catch up. The strikes
        // below are aimed from there, with the three enemies around it.
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        run(stage, watch, shots, trace, frame, 30, false);
        traceState(trace, stage);
        trace.line("a strike (0x81) on enemy 0 marks it and hands the drone a passive volley: one shell of word 9");
        // The strike deals just 1.0, so a larger loss on enemy 0 is easily told apart as the
        // shell's.
        hit(trace, hero, stage.enemy(kPlain), 0x81, 1.0f);
        look();
        run(stage, watch, shots, trace, frame, 2, true);
        run(stage, watch, shots, trace, frame, 30, false);
        traceState(trace, stage);
        trace.line("the drone tool: active fire for word 12 (6 s) at a random enemy around the drone, at once and "
                   "after 5.998 s");
        // The timeline is printed before the tool is played, so the trace shows the planned times
        // of the two volleys ahead of the shots themselves.
        Stage::traceTimeline(trace, Stage::ability(hero, "Ability_Metal_001_AttackDrone"), true);
        Stage::play(hero, "Ability_Metal_001_AttackDrone", nullptr);
        look();
        run(stage, watch, shots, trace, frame, 2, true);
        trace.line("a strike while the active fire runs: the volley cancels itself, the mark taken");
        hit(trace, hero, stage.enemy(kNonElite), 0x81, 1.0f);
        look();
        run(stage, watch, shots, trace, frame, 2, true);
        // With the 2 and 2 frames before, this makes 120 frames, or 6.0 s since the tool was
        // played. The second volley, at 5.998 s, is due right at the end of this stretch, and the
        // four frames after the state print cover its flight.
        run(stage, watch, shots, trace, frame, 116, false);
        traceState(trace, stage);
        run(stage, watch, shots, trace, frame, 4, true);
        run(stage, watch, shots, trace, frame, 30, false);
        traceState(trace, stage);

        trace.line("the attack drone's marker ends: its drone is removed");
        // The attack drone leaves before the next marker is picked. With both markers held, one
        // strike would call on two drones and the volleys could not be told apart.
        ActionCancelBuff(ActorReference(hero), hashFnv1a("BuffMarker_Ability_Metal_001_AttackDrone")).execute(false);
        run(stage, watch, shots, trace, frame, 2, true);
        trace.line("the Zhelk drone at level 1: a new pet");
        pick(trace, hero, "BuffMarker_Ability_Metal_002_ZhelkDrone");
        run(stage, watch, shots, trace, frame, 1, true);
        run(stage, watch, shots, trace, frame, 10, false);
        trace.line("a strike on enemy 0: a passive bolt of word 9 at it, and the chain on to the nearest enemy "
                   "within 5.0 not locked out, twice");
        // Enemy 2 is the nearest to enemy 0 at about 2.24, against 2.5 for enemy 1, and from enemy
        // 2 it is about 3.64 to enemy 1. Both jumps are within 5.0, so the bolt goes from 0 to 2
        // to 1, as the lockout bars a return.
        hit(trace, hero, stage.enemy(kPlain), 0x81, 1.0f);
        look();
        run(stage, watch, shots, trace, frame, 1, true);
        run(stage, watch, shots, trace, frame, 20, false);
        traceState(trace, stage);
        trace.line("the Zhelk drone tool: active fire for word 12 (6 s), each shot chaining");
        Stage::traceTimeline(trace, Stage::ability(hero, "Ability_Metal_002_ZhelkDrone"), true);
        Stage::play(hero, "Ability_Metal_002_ZhelkDrone", nullptr);
        look();
        run(stage, watch, shots, trace, frame, 2, true);
        run(stage, watch, shots, trace, frame, 20, false);
        traceState(trace, stage);
        // With the 22 frames before it, this brings the time to 6.1 s, just past the tool's 6 s.
        // The four frames after it show what its last shot leaves behind.
        run(stage, watch, shots, trace, frame, 100, false);
        run(stage, watch, shots, trace, frame, 4, true);
        run(stage, watch, shots, trace, frame, 20, false);
        traceState(trace, stage);

        trace.line("laser strike alone: Overdrive, the lance and the calibration let go, the Zhelk drone too");
        // The other charge powers have to go, because one that was held earlier would take the
        // full meter before Laser Strike. The drone's marker goes as well, so that no volley of
        // its own mixes with the laser's shots.
        for (const char* power : {"Buff_Metal_003_Overdrive", "Buff_Metal_020_PhotonLance",
                                  "Buff_Metal_010_SystemCalibration", "BuffMarker_Ability_Metal_002_ZhelkDrone"})
            ActionCancelBuff(ActorReference(hero), hashFnv1a(power)).execute(false);
        run(stage, watch, shots, trace, frame, 2, true);
        meter();
        pick(trace, hero, "Buff_Metal_002_LaserStrike");
        // A single charge power fills the meter in 5.0 s, or 100 frames, from empty; one frame
        // more makes sure of it. The lance below waits just as long.
        run(stage, watch, shots, trace, frame, 101, false);
        meter();
        trace.line("on the full meter the primary attack fires the laser at the nearest enemy, with two ricochets");
        primary();
        look();
        run(stage, watch, shots, trace, frame, 12, true);
        meter();
        trace.line("the photon lance alone: a full meter's primary attack strikes an enemy within reach with the beam");
        // Laser Strike, held first, would win the next full meter, so it is cancelled before the
        // lance is picked again.
        ActionCancelBuff(ActorReference(hero), hashFnv1a("Buff_Metal_002_LaserStrike")).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        pick(trace, hero, "Buff_Metal_020_PhotonLance");
        run(stage, watch, shots, trace, frame, 101, false);
        meter();
        primary();
        look();
        run(stage, watch, shots, trace, frame, 6, true);
        meter();

        // Reads the balance of the hero as a player. The stage is set up with player heroes for
        // this; it is also the balance on which the interest is worked out.
        auto coins = [&] { trace.line("  coins %d", int(Kiv::Solvane::PlayerInfo::coinBalance(hero))); };
        trace.line("the hero's coins: 200 given");
        // The grant is applied as an action of its own and not through the helper used elsewhere,
        // because the amount, 200, travels in one of the late arguments, which the helper's calls
        // do not offer.
        ActionApplyBuff(ActorReference(hero), ActorReference(hero), hashFnv1a("Buff_Currency_Gained_FromMisc"), 0, 0,
                        0, 0, 0.1f, 1, 0.0f, 0.0f, 0.0f, 200, 0)
            .execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        coins();
        trace.line("regular customer level 1: entering the shop pays word 17 (10)");
        pick(trace, hero, "Buff_Metal_008_RegularCustomer");
        run(stage, watch, shots, trace, frame, 1, false);
        // No shop exists on this stage, so the scene signals the entry. From 200 coins the balance
        // goes to 210.
        signal(trace, hero, "RogueEvent_OnShopEntered");
        run(stage, watch, shots, trace, frame, 2, true);
        coins();
        trace.line("compound interest level 1: each room entry pays word 17 (0.05) of the balance, truncated");
        pick(trace, hero, "Buff_Metal_017_CompoundInterest");
        run(stage, watch, shots, trace, frame, 1, false);
        signal(trace, hero, "BuffEvent_OnRoomEnter");
        run(stage, watch, shots, trace, frame, 2, true);
        coins();
        // The second entry shows the interest growing on itself. From 210 the first pays 210 x
        // 0.05 = 10.5, cut to 10, which makes 220; this one pays 220 x 0.05 = 11, which makes 231.
        signal(trace, hero, "BuffEvent_OnRoomEnter");
        run(stage, watch, shots, trace, frame, 2, false);
        coins();

        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

void replayPowersMetal(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, metalOptions(), kMetalSeed, kDelta, kRunOnFrames);
}

// Water powers push, stun and carry actors about, so the scene puts everybody back in place before
// each section that depends on distances. The powers themselves stay held, so a water hit late in
// the scene still frosts and splashes.
void runPowersWater(ScenarioTrace& trace)
{
    runOnHost(trace, waterOptions(), kWaterSeed, "powers-water", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds;
        uint32_t frame = 0;
        EnemyShotWatch shots;
        ShuffleSorter::seedThisThread(kWaterSeed);
        CActor* hero = stage.hero();
        setHealth(hero, 100000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 1000.0f);
        // Enemies 0 and 1 near each other ahead of the hero (within the
        // splash's 3.0 of each other), 2 beside the hero, 3 far away.
        auto placeAll = [&] {
            Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(stage.enemy(kPlain), {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(stage.enemy(kNonElite), {2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
            Stage::place(stage.enemy(kElite1), {-2.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
            Stage::place(stage.enemy(kElite2), {0.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        };
        placeAll();
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("frost level 1: a water hit (0x1000000) on enemy 0 frosts it; with Flash freeze a fresh frost "
                   "stuns, a frosted enemy is never stunned again");
        pick(trace, hero, "Buff_Water_009_Frost");
        pick(trace, hero, "Buff_Water_011_FlashFreeze");
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, stage.enemy(kPlain), 0x1000000, 10.0f);
        run(stage, watch, shots, trace, frame, 1, true);
        // The same hit again, one frame later. Enemy 0 is already frosted, so this one renews no
        // freeze; a stun that starts over here would mean the fresh-frost test had failed.
        hit(trace, hero, stage.enemy(kPlain), 0x1000000, 10.0f);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("splash level 1: a water hit of 100 on enemy 0 splashes 100 x word 17 on enemy 1; the splash "
                   "never splashes");
        pick(trace, hero, "Buff_Water_005_SplashDamage");
        run(stage, watch, shots, trace, frame, 1, false);
        // Enemy 1 is 2.0 from enemy 0, inside the splash's 3.0. Enemy 2 is about 3.2 away and just
        // outside, so the layout tests the edge of the radius as well.
        hit(trace, hero, stage.enemy(kPlain), 0x1000000, 100.0f);
        run(stage, watch, shots, trace, frame, 2, true);

        trace.line("torrential strike level 1: a strike (0x81) on three enemies in one frame adds one boost stack");
        pick(trace, hero, "Buff_Water_002_TorrentialStrike");
        run(stage, watch, shots, trace, frame, 1, false);
        // No frame runs between the three hits, so the power meets them as one attack. A frame
        // inside the loop would turn them into three attacks and could add three stacks.
        for (Tier tier : {kPlain, kNonElite, kElite1})
            hit(trace, hero, stage.enemy(tier), 0x81, 10.0f);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("water dash level 1: the dash's end bursts on at most word 24 enemies within its radius");
        pick(trace, hero, "Buff_Water_003_WaterDash");
        run(stage, watch, shots, trace, frame, 1, false);
        signal(trace, hero, "OnDashEnd");
        run(stage, watch, shots, trace, frame, 1, true);
        tracePositions(trace, stage);

        trace.line("the sweep at level 1 (frozen look: Flash freeze held): every enemy within word 5 is marked "
                   "for a push away from the hero, hurt and stunned");
        // Three seconds pass, and everybody is put back, because the burst before may have moved
        // enemies and the stuns of earlier sections should not be mistaken for the sweep's.
        run(stage, watch, shots, trace, frame, 60, false);
        placeAll();
        give(hero, hero, "BuffMarker_Ability_Water_001_WaterSweep", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        // The sweep is rebuilt once its marker is held, as with the enemies' leveled tools. The
        // ride further down is played without this step.
        Stage::rebuild(hero, "Ability_Water_001_WaterSweep");
        Stage::play(hero, "Ability_Water_001_WaterSweep", nullptr);
        trace.line("  the hero plays the sweep");
        run(stage, watch, shots, trace, frame, 2, true);
        run(stage, watch, shots, trace, frame, 20, false);
        tracePositions(trace, stage);

        trace.line("the ride at level 1: pulses every 0.2 s of a fifth of word 9 on each enemy within 4.0");
        run(stage, watch, shots, trace, frame, 40, false);
        placeAll();
        // At the start of the ride enemies 0, 1 and 2 are 2.0, about 2.8 and 2.5 from the hero,
        // all within the pulse radius of 4.0, while enemy 3 is 30 away.
        give(hero, hero, "BuffMarker_Ability_Water_002_RideTheWave", 1, -1.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        Stage::play(hero, "Ability_Water_002_RideTheWave", nullptr);
        trace.line("  the hero plays the ride");
        run(stage, watch, shots, trace, frame, 1, true);
        traceTimed(trace, hero, "Buff_RideTheWave_Active");
        // A pulse each 0.2 s means one each four frames, so this second holds five. At a fifth of
        // word 9 apiece they add up to the full word 9 for an enemy that stays in reach.
        run(stage, watch, shots, trace, frame, 20, false);
        traceState(trace, stage);
        run(stage, watch, shots, trace, frame, 80, false);
        traceState(trace, stage);

        trace.line("still waters with High tide level 2: a stack every word 12 s without a primary attack, a "
                   "primary strike deals word 10 per stack, the charge is spent after the primary attack");
        pick(trace, hero, "Buff_Water_012_StillWaters");
        pick(trace, hero, "Buff_Water_015_HighTide");
        pick(trace, hero, "Buff_Water_015_HighTide");
        // The wait is 9.25 s with no primary attack in it, since an attack would spend the charge.
        // The two picks of High tide have to come first, so the whole wait counts under level 2.
        run(stage, watch, shots, trace, frame, 185, false);
        traceState(trace, stage);
        trace.line("  attribute 2 %.2f", double(getAttributeVector(hero, 2).x));
        // The primary ability ends at once, so this buff stands in for the attack's length of 0.3
        // s. It goes on before the ability is played: the charge must last through the strike and
        // be spent only when the attack is over.
        give(hero, hero, "Buff_AbilityEffect_PrimaryAttackTrigger", 1, 0.3f);
        Stage::play(hero, "MetalCase_Primary", nullptr);
        trace.line("  the hero plays its primary (its attack lasts 0.3 s)");
        hit(trace, hero, stage.enemy(kElite2), 0x81, 10.0f);
        run(stage, watch, shots, trace, frame, 2, true);
        // With the two frames before, this is 0.5 s, past the end of the 0.3 s attack, so the
        // trace shows the charge first used and then spent.
        run(stage, watch, shots, trace, frame, 8, true);

        trace.line("heavy rain level 1: entering a room of weather 2 shows the rain and one flyout; water damage "
                   "gets twice word 9");
        pick(trace, hero, "Buff_Water_013_HeavyRain");
        // The plan belongs to the game's statics and not to the stage. It is cut or grown to one
        // room so that index 0 exists before it is written, and the room index set below points at
        // that same entry.
        Kiv::Solvane::GameStatics::chapterPlan().mRooms.resize(1);
        Kiv::Solvane::GameStatics::chapterPlan().mRooms[0].mWeatherState = 2;
        Kiv::Solvane::LevelVariables::setInt(Kiv::Solvane::kRogueVar_CurrentRoomSequenceIndex, 0);
        run(stage, watch, shots, trace, frame, 1, false);
        signal(trace, hero, "HeroCustomEvent_NewRoomEntered");
        run(stage, watch, shots, trace, frame, 1, true);
        hit(trace, hero, stage.enemy(kElite2), 0x1000000, 100.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        trace.line("a dry room (weather 0) takes the rain away and shows no flyout");
        // The same room is made dry and entered again. The hit that follows repeats the one in the
        // rain, 100 of the same kind on the same enemy, so the two losses show the rain's share.
        Kiv::Solvane::GameStatics::chapterPlan().mRooms[0].mWeatherState = 0;
        signal(trace, hero, "HeroCustomEvent_NewRoomEntered");
        run(stage, watch, shots, trace, frame, 1, true);
        hit(trace, hero, stage.enemy(kElite2), 0x1000000, 100.0f);

        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

void replayPowersWater(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, waterOptions(), kWaterSeed, kDelta, kRunOnFrames);
}

// Two heroes divide the scene: hero 0 takes the dark powers and hero 1 the light ones, until Core
// Collapse goes to hero 1. That split matters at the end, since Call of the Void is held by hero 0
// alone.
void runPowersAstral(ScenarioTrace& trace)
{
    runOnHost(trace, astralOptions(), kAstralSeed, "powers-astral", [&](Stage& stage, ScenarioWatch& watch) {
        StageSounds sounds;
        uint32_t frame = 0;
        EnemyShotWatch shots;
        CActor* dark = stage.hero(0);
        CActor* light = stage.hero(1);
        for (CActor* hero : stage.heroes())
            setHealth(hero, 1000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 1000.0f);
        Stage::place(dark, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(light, {-6.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.enemy(kPlain), {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        // Enemies 1 and 2 stand about 1.5 and 1.8 from enemy 0, close enough to be caught with it,
        // while enemy 3 is kept far off until the Core Collapse section brings it in.
        Stage::place(stage.enemy(kNonElite), {1.5f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite1), {-1.5f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite2), {20.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);

        trace.line("a first pick of Dark Strike (purchased), then an upgrade: the same instance at level 2");
        pick(trace, dark, "Buff_Astral_014_DarkStrike");
        run(stage, watch, shots, trace, frame, 2, true);
        upgrade(trace, dark, "Buff_Astral_014_DarkStrike");
        run(stage, watch, shots, trace, frame, 2, true);
        // Call of the Void must be held before the darkened enemy dies, as the darkness actor is
        // made at that moment and gets its marker then.
        pick(trace, dark, "Buff_Astral_024_CallOfTheVoid");
        run(stage, watch, shots, trace, frame, 1, false);

        trace.line("a strike (0x80) on enemy 0: Dark Strike darkens and damages the enemies around it");
        hit(trace, dark, stage.enemy(kPlain), 0x80, 10.0f);
        run(stage, watch, shots, trace, frame, 1, true);
        traceTimed(trace, stage.enemy(kPlain), "Buff_PlayerFacing_Darkness");
        tracePositions(trace, stage);

        trace.line("the darkened enemy 0 dies: the darkness actor spawns with Call of the Void's marker and pulls");
        setHealth(stage.enemy(kPlain), 1.0f);
        // Health of 1 against a hit of 50 is a sure kill, and it comes one frame after the
        // darkening, while the darkness still lasts. The kind 0x1 is not the strike's 0x80, so
        // Dark Strike does not answer again.
        hit(trace, dark, stage.enemy(kPlain), 0x1, 50.0f);
        // Positions are printed after each of the eight frames, 0.4 s in all, so the pull can be
        // followed as a movement and not just as a start and an end.
        for (uint32_t i = 0; i < 8; ++i) {
            run(stage, watch, shots, trace, frame, 1, false);
            trace.line("at %.2f s", double(float(frame) * kDelta));
            tracePositions(trace, stage);
        }
        traceState(trace, stage);

        trace.line("Light Dash: a dash start puts the light shell on the hero");
        pick(trace, light, "Buff_Astral_003_LightDash");
        run(stage, watch, shots, trace, frame, 1, false);
        signal(light, "OnDashStart");
        run(stage, watch, shots, trace, frame, 1, true);
        traceTimed(trace, light, "Buff_PlayerFacing_LightShell");

        trace.line("Daydreamer: each light-coin gain heals the bonus as it stood, then raises it");
        pick(trace, light, "Buff_Astral_006_Daydreamer");
        run(stage, watch, shots, trace, frame, 2, false);
        // Attribute 0 is the health. Putting it at 500 of 1000 leaves room for the heals; at full
        // health they could not be seen.
        for (uint8_t attribute : {uint8_t(0)})
            ActionModifyAttribute(ActorReference(light), ActionModifyAttribute::kSetBase, attribute, 0, 500.0f)
                .execute(false);
        run(stage, watch, shots, trace, frame, 1, true);
        // The two gains are equal, 6 each, so a larger second heal comes from the bonus that the
        // first gain raised. The first one heals by the bonus as it stood before.
        for (uint32_t gain = 0; gain < 2; ++gain) {
            give(light, light, "Buff_Currency_Gained_LightCoins_FromRewards", 6, -1.0f);
            run(stage, watch, shots, trace, frame, 2, true);
        }

        trace.line("Dark Dash: a dash start fires the bolt along the facing; the darkened enemy 1 takes it x1.5, "
                   "enemy 2 once");
        // No darkness is given here: enemy 1 still carries what the earlier sections left on it,
        // so this part must follow them soon. Enemy 0 is dead by now, which leaves the line ahead
        // free for enemy 1 at 2.0 and enemy 2 at 3.5.
        Stage::place(stage.enemy(kNonElite), {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite1), {0.3f, 0.0f, 3.5f}, {0.0f, 0.0f, -1.0f});
        pick(trace, dark, "Buff_Astral_015_DarkDash");
        run(stage, watch, shots, trace, frame, 1, false);
        traceState(trace, stage);
        // The bolt rides with the hero; the dash itself stands in as steps
        // of 0.8 a frame along the facing.
        signal(dark, "OnDashStart");
        shots.look(&trace, float(frame) * kDelta);
        for (uint32_t step = 1; step <= 6; ++step) {
            // Six steps of 0.8 take the hero to 4.8, past both enemies. The place is worked out
            // from the step number and not added up, so nothing that moves the hero between frames
            // can build up an error.
            Stage::place(dark, {0.0f, 0.0f, 0.8f * float(step)}, {0.0f, 0.0f, 1.0f});
            run(stage, watch, shots, trace, frame, 1, false);
        }
        run(stage, watch, shots, trace, frame, 4, false);
        traceState(trace, stage);
        Stage::place(dark, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});

        trace.line("Revival: the first pick adds word 17 to maximum health and heals it");
        pick(trace, light, "Buff_Astral_010_Revival");
        run(stage, watch, shots, trace, frame, 2, true);
        // Attribute 1 is the maximum health, which was 1000 at the start, so the printed value
        // less that start shows what the pick added.
        trace.line("  Hero_1 maximum health %.2f", double(getAttributeVector(light, 1).x));

        trace.line("Core Collapse without Call of the Void: enemy 3, darkened by hero 1, dies; the darkness actor "
                   "stuns enemy 2 by hero 1's level, bursts and goes without pulling");
        pick(trace, light, "Buff_Astral_022_CoreCollapse");
        Stage::place(stage.enemy(kElite2), {-1.5f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        run(stage, watch, shots, trace, frame, 1, false);
        // The giver of the darkness is hero 1, and the actor left behind follows its giver's
        // powers. Had hero 0 given it, Call of the Void would apply and the pull would return.
        give(light, stage.enemy(kElite2), "Buff_PlayerFacing_Darkness", 1, 4.0f);
        setHealth(stage.enemy(kElite2), 1.0f);
        // Darkness, low health and the killing hit are set in a row with no frame between, so
        // nothing else can kill the enemy or take the darkness first. The positions printed next
        // are the reference against which the absence of a pull is read.
        hit(trace, light, stage.enemy(kElite2), 0x1, 50.0f);
        tracePositions(trace, stage);
        for (uint32_t i = 0; i < 6; ++i) {
            run(stage, watch, shots, trace, frame, 1, false);
            trace.line("at %.2f s", double(float(frame) * kDelta));
            tracePositions(trace, stage);
        }
        traceTimed(trace, stage.enemy(kElite1), "Buff_PlayerFacing_Stun");
        traceState(trace, stage);

        trace.line("all heroes down: every power flies off and cancels itself");
        for (CActor* hero : stage.heroes())
            signal(hero, "LevelLogic_AllVonnelsDowned");
        // The signals went out between frames, so shots started by powers flying off are recorded
        // here at their starting points.
        shots.look(&trace, float(frame) * kDelta);
        run(stage, watch, shots, trace, frame, 2, true);
        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

void replayPowersAstral(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, astralOptions(), kAstralSeed, kDelta, kRunOnFrames);
}

// All mixed powers are tried in turn on one hero and none is taken off again, so bonuses pile up:
// Light Hammer and Frostfire still add to the hits of Shatter and Shocking. The order of the
// sections is part of the expected numbers.
void runPowersMixed(ScenarioTrace& trace)
{
    runOnHost(trace, mixedOptions(), kMixedSeed, "powers-mixed", [&](Stage& stage, ScenarioWatch& watch) {
        uint32_t frame = 0;
        EnemyShotWatch shots;
        ShuffleSorter::seedThisThread(kMixedSeed);
        CActor* hero = stage.hero();
        setHealth(hero, 1000.0f);
        for (CActor* enemy : stage.enemies())
            setHealth(enemy, 1000.0f);
        // Enemies 0 and 1 within the shock's 4.0 of the hero, 2 beyond it,
        // 3 far away (the finisher's).
        Stage::place(hero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(stage.enemy(kPlain), {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kNonElite), {2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
        // Enemies 0 and 1 are 2.0 and about 2.8 from the hero, inside the shock's 4.0. Enemy 2 at
        // 7.0 is the one the shock must leave alone.
        Stage::place(stage.enemy(kElite1), {0.0f, 0.0f, 7.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(stage.enemy(kElite2), {0.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        run(stage, watch, shots, trace, frame, 2, false);
        traceState(trace, stage);
        CActor* near = stage.enemy(kPlain);
        // Prints the chosen attributes of the hero on one line. The text starts with one space and
        // each part with another, which gives the usual indent of two. The buffer is ample for an
        // index and a small value, and a longer text would be cut, not overrun.
        auto attributes = [&](std::initializer_list<uint32_t> indices) {
            std::string line = " ";
            char part[48];
            for (uint32_t index : indices) {
                std::snprintf(part, sizeof part, " attribute %u %.3f", index, double(getAttributeVector(hero, index).x));
                line += part;
            }
            trace.line("%s", line.c_str());
        };

        trace.line("dark flame: a flame hit (0x400000) of 100 gains word 17 (0.3) only on a darkened enemy");
        pick(trace, hero, "Buff_Mixed_001_ADark_Flame_DarkFlame");
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, near, 0x400000, 100.0f);
        // The same flame hit is dealt before and after this darkness: 100 first, then 100 x 1.3 =
        // 130. The third hit, of kind 0x1, stays at 100 even on the darkened enemy. The darkness
        // lasts 2 s, so all of it happens in time.
        give(hero, near, "Buff_PlayerFacing_Darkness", 1, 2.0f);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, near, 0x400000, 100.0f);
        hit(trace, hero, near, 0x1, 100.0f);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("finisher: a special hit (0x4) on enemy 3 at 500 of 1000 leaves it; at 140 (below word 17, "
                   "0.15) the answer (0x40000000) takes the rest");
        pick(trace, hero, "Buff_Mixed_002_ADark_Ninja_Finisher");
        // Attribute 0 is set directly, which avoids a hit that the powers could answer. The
        // threshold is 0.15 x 1000 = 150: the hit of 10 leaves 490 here, well above it.
        ActionModifyAttribute(ActorReference(stage.enemy(kElite2)), ActionModifyAttribute::kSetBase, 0, 0, 500.0f)
            .execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, stage.enemy(kElite2), 0x4, 10.0f);
        run(stage, watch, shots, trace, frame, 1, true);
        ActionModifyAttribute(ActorReference(stage.enemy(kElite2)), ActionModifyAttribute::kSetBase, 0, 0, 140.0f)
            .execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        // From 140 the hit leaves 130, below 150, and the answer takes those. Enemy 3 is gone
        // after this, and the sections that follow do not use it.
        hit(trace, hero, stage.enemy(kElite2), 0x4, 10.0f);
        run(stage, watch, shots, trace, frame, 2, true);

        trace.line("light hammer: an electric hit (0x2000000) of 100 gains word 17 (0.02) of the hero's 1000");
        pick(trace, hero, "Buff_Mixed_003_ALight_Zhelk_LightHammer");
        run(stage, watch, shots, trace, frame, 1, false);
        // The gain is 0.02 x 1000 = 20, so the hit lands as 120. It is tied to the hero's health
        // and not to the hit, so a small electric hit gains the same 20.
        hit(trace, hero, near, 0x2000000, 100.0f);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("bright spring: a primary hit heals word 17 (2) once per 0.1 s payload");
        pick(trace, hero, "Buff_Mixed_004_ALight_Water_BrightSpring");
        // The health goes down to 900 so that heals of 2 have room to show.
        ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, 0, 0, 900.0f).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        hit(trace, hero, near, 0x1, 10.0f);
        // Two hits in the same frame share one payload of 0.1 s, so they heal 2 and not 4. The
        // third hit comes after 0.2 s, when the payload is over, and heals again.
        hit(trace, hero, near, 0x1, 10.0f);
        run(stage, watch, shots, trace, frame, 1, true);
        run(stage, watch, shots, trace, frame, 3, false);
        hit(trace, hero, near, 0x1, 10.0f);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("tempered shurikens: the critical hitter draws word 17 (0.2) for star hits (0x20000)");
        give(hero, hero, "Buff_Vonnel_CriticalHitter", 1, -1.0f);
        ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, 36, 0, 0.5f).execute(false);
        pick(trace, hero, "Buff_Mixed_005_Flame_Ninja_TemperedShurikens");
        run(stage, watch, shots, trace, frame, 1, false);
        // Eight draws at 0.2 win 1.6 times on average, so a run normally shows both outcomes;
        // which hits win is settled by the seed.
        for (int i = 0; i < 8; ++i)
            hit(trace, hero, near, 0x20000, 10.0f);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("spontaneous combustion: each poisoning draws word 1 (0.25) for word 9 (40) of 0x440000");
        pick(trace, hero, "Buff_Mixed_006_Flame_Ooze_SpontaneousCombustion");
        run(stage, watch, shots, trace, frame, 1, false);
        // Twelve draws at 0.25 win three times on average. A frame runs after each poisoning, so
        // each one is a separate event with its own draw and the answers can be matched to it.
        for (int i = 0; i < 12; ++i) {
            give(hero, stage.enemy(kNonElite), "Buff_Ooze_DoT", 1, -1.0f);
            run(stage, watch, shots, trace, frame, 1, false);
        }
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("frostfire: a flame-and-water hit of 100 is answered both ways by word 17 (0.25), the answers "
                   "never again");
        pick(trace, hero, "Buff_Mixed_007_Flame_Water_Frostfire");
        run(stage, watch, shots, trace, frame, 1, false);
        // The kind 0x1400000 joins the water bit 0x1000000 and the flame bit 0x400000, so one hit
        // calls for both answers, each 0.25 x 100 = 25. Enemy 2 has not been darkened, so Dark
        // Flame adds nothing.
        hit(trace, hero, stage.enemy(kElite1), 0x1400000, 100.0f);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("slippery: at full adrenaline (10 stacks) the payload comes every 0.2 s with its speed; an "
                   "unguarded hit ends it");
        pick(trace, hero, "Buff_Mixed_008_Ninja_Ooze_Slippery");
        attributes({2});
        // The stacks are given directly instead of through ten kills. Attribute 2 is printed
        // before, during and after, and the five frames, 0.25 s, pass the first 0.2 s interval.
        give(hero, hero, "Buff_Ninja_011_Adrenaline_Payload", 10, -1.0f);
        run(stage, watch, shots, trace, frame, 5, false);
        attributes({2});
        run(stage, watch, shots, trace, frame, 1, true);
        hit(trace, near, hero, 0x1, 1.0f);
        run(stage, watch, shots, trace, frame, 1, true);
        attributes({2});

        trace.line("revolution: a strike (0x2) of 100 gains word 17 (0.005) of the enemy's 1000 health and 0 barrier");
        pick(trace, hero, "Buff_Mixed_009_Ninja_Zhelk_Revolution");
        run(stage, watch, shots, trace, frame, 1, false);
        // The gain is 0.005 x 1000 = 5 on this hit of 100. The next hit has the same size and
        // target with 0x800 added to its kind, so the two show what that bit changes.
        hit(trace, hero, stage.enemy(kElite1), 0x2, 100.0f);
        hit(trace, hero, stage.enemy(kElite1), 0x802, 100.0f);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("hush of the marrow: a hit of 100 on the hero loses word 17 (0.1) of its multiplier");
        pick(trace, hero, "Buff_Mixed_010_Ooze_Zhelk_HushOfTheMarrow");
        run(stage, watch, shots, trace, frame, 1, false);
        // With a multiplier of 1 the loss of 0.1 turns 100 into 90.
        hit(trace, near, hero, 0x1, 100.0f);
        run(stage, watch, shots, trace, frame, 1, true);

        trace.line("solution to pollution: one stack lengthens a new poison by word 13 (2 s) and grows it by "
                   "word 21 (1) a second");
        pick(trace, hero, "Buff_Mixed_011_Ooze_Water_SolutionToPollution");
        run(stage, watch, shots, trace, frame, 1, false);
        give(hero, stage.enemy(kElite1), "Buff_Ooze_DoT", 1, -1.0f);
        // The buff is looked up afresh on each call, because the poison may have ended or been
        // replaced since the last one. An enemy without a buff set or without the poison prints x0
        // and 0.00 s instead of failing.
        auto poison = [&] {
            CBuffSet* set = findBuffSet(stage.enemy(kElite1));
            CBuff* dot = set ? set->findByTag(hashFnv1a("Buff_Ooze_DoT"), 0) : nullptr;
            trace.line("  enemy 2's poison x%d, %.2f s left", dot ? int(dot->getStackCount()) : 0,
                       dot ? double(dot->getRemaining()) : 0.0);
        };
        run(stage, watch, shots, trace, frame, 1, false);
        poison();
        // 21 frames are 1.05 s, just over the one second after which the poison grows, so the
        // second print shows one stack more than the first and the time left shorter by that
        // second.
        run(stage, watch, shots, trace, frame, 21, false);
        poison();

        trace.line("shatter: a stun of the hero on enemy 0 lands the payload, word 9 (30) of 0x3040000 (with Light "
                   "Hammer's 20 on electric hits and Frostfire's quarter on water hits)");
        pick(trace, hero, "Buff_Mixed_012_Zhelk_Water_Shatter");
        run(stage, watch, shots, trace, frame, 1, false);
        // The stun is given by the hero, as Shatter answers the hero's own stuns. Its kind
        // 0x3040000 contains both the electric bit 0x2000000 and the water bit 0x1000000, which is
        // why two other powers add to it.
        give(hero, near, "Buff_PlayerFacing_Stun", 1, 0.5f);
        run(stage, watch, shots, trace, frame, 2, true);

        trace.line("critical flow level 2 and cascade drive level 1: no stacks yet");
        pick(trace, hero, "Buff_Mixed_014_Metal_Flame_CriticalFlow");
        pick(trace, hero, "Buff_Mixed_014_Metal_Flame_CriticalFlow");
        pick(trace, hero, "Buff_Mixed_015_Metal_Water_CascadeDrive");
        run(stage, watch, shots, trace, frame, 1, false);
        // The reference print: the same six attributes are shown again after one charge effect,
        // after two, and after the stacks are cleared.
        attributes({38, 39, 40, 41, 42, 43});

        trace.line("shocking: the first charge power installs the meter; at 0.99 the primary fires nothing, at "
                   "exactly 1.0 it shocks the enemies within word 4 (4.0): stun word 13 (1 s), word 9 (50) of "
                   "0x2040000 (with Light Hammer's 20), enemy 1's stun lands the Shatter payload, and the reset "
                   "takes 1.0");
        pick(trace, hero, "Buff_Mixed_013_Metal_Zhelk_Shocking");
        run(stage, watch, shots, trace, frame, 1, false);
        attributes({3, 4});
        // The meter is set by hand instead of waiting for it to fill. The primary follows with no
        // frame between, as a fill in that frame could lift 0.99 to the top and spoil the test.
        ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, 3, 0, 0.99f).execute(false);
        Stage::play(hero, "MetalCase_Primary", nullptr);
        trace.line("  the hero plays its primary");
        run(stage, watch, shots, trace, frame, 1, true);
        // The frame before may have added to the meter, so it is set anew to the exact maximum.
        // The powers must fire at 1.0 itself, not just above it.
        ActionModifyAttribute(ActorReference(hero), ActionModifyAttribute::kSetBase, 3, 0, 1.0f).execute(false);
        run(stage, watch, shots, trace, frame, 1, false);
        attributes({3});
        Stage::play(hero, "MetalCase_Primary", nullptr);
        trace.line("  the hero plays its primary");
        run(stage, watch, shots, trace, frame, 2, true);
        attributes({3});

        trace.line("the discharge was a charge effect: one stack each, critical flow adds word 18 (0.03) to "
                   "attributes 39 to 43, cascade drive word 17 (0.03) to 38; one more charge effect");
        attributes({38, 39, 40, 41, 42, 43});
        // The event is signalled on its own, so a second stack arrives without another full meter.
        // Attributes 38 to 43 then stand 0.06 above the reference, twice the 0.03 of the first
        // stack.
        signal(trace, hero, "ChargeEffectTriggered");
        run(stage, watch, shots, trace, frame, 1, false);
        attributes({38, 39, 40, 41, 42, 43});
        trace.line("entering a room clears the stacks");
        signal(trace, hero, "BuffEvent_OnRoomEnter");
        run(stage, watch, shots, trace, frame, 1, true);
        // With the stacks gone, these values should match the reference print taken before the
        // discharge, since both powers are still held but give nothing without stacks.
        attributes({38, 39, 40, 41, 42, 43});

        run(stage, watch, shots, trace, frame, kRunOnFrames, false);
        trace.line("host state");
        traceState(trace, stage);
        for (const std::string& line : shots.pathLines())
            trace.line("%s", line.c_str());
    });
}

// The stage comes from the same link table as the host's, so a power added to that table reaches
// this side as well.
void replayPowersMixed(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, mixedOptions(), kMixedSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
