/*
 * Builds the element area buffs from a table, one row of settings per buff. buildMember carries a
 * row through fixed stages: read the buff's arguments, load the effect suite, copy the row's
 * settings into the parameters, then append the strike or zone operations, the ignition emitter
 * and the row's extra. Builders are plain function pointers without room for a row argument, so a
 * template makes one function per row index. The lightning spawners at the end stand apart from
 * the table and go through the jitter carriers.
 */
#include "Common/Behaviors/AreaEffectBuffs/ElementAreas.h"

#include "Common/Behaviors/AreaEffectBuffs/Carriers.h"
#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"
#include "Common/Behaviors/AreaEffectBuffs/Ignition.h"
#include "Common/Behaviors/AreaEffectBuffs/RainShots.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Kiv::Solvane::AreaEffectBuffs {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CBuff;

// Short aliases that keep a table row on one line; they stand in the emitter column, next to the
// ignition name that N leaves null.
constexpr Emitter P = Emitter::kPulse;
constexpr Emitter S = Emitter::kStream;
constexpr Emitter N = Emitter::kNone;

// Flame, shadow flame, ooze, water, frost, toxin and lightning, in link
// order (the oil zone and the spawners are linked around them).
constexpr ElementMember kMembers[] = {
    {"Buff_AOE_Flame_Strike_Default", 0, "*VFXSuite_Flame*", false, 0x00400000, 0.25f, 0.0f, 0, P, "Ignition", Extra::kNone},
    {"Buff_AOE_Flame_Strike_Tazlo", 2, "*VFXSuite_Flame_Tazlo*", false, 0x00400000, 0.25f, 0.0f, 0, P, "Ignition_Tazlo", Extra::kNone},
    {"Buff_AOE_Flame_Zone_Default", 0, "*VFXSuite_Flame*", true, 0x00410000, 0.4f, 0.0f, 0, S, "Ignition", Extra::kNone},
    {"Buff_AOE_Flame_Strike_RainOfFire", 0, "*VFXSuite_Flame*", false, 0x00400000, 0.25f, 0.0f, 0, P, "Ignition_Tazlo", Extra::kRainOfFire},
    {"Buff_AOE_Flame_Zone_RainOfFire", 0, "*VFXSuite_Flame*", true, 0x00400000, 0.4f, 0.0f, 0, S, "Ignition", Extra::kRainOfFire},
    {"Buff_AOE_ShadowFlame_Strike_RainOfFire", 0, "*VFXSuite_ShadowFlame*", false, 0x00210000, 0.25f, 0.0f, 0, P, "Ignition_Tazlo", Extra::kRainOfShadowFire},
    {"Buff_AOE_ShadowFlame_Zone_RainOfFire", 0, "*VFXSuite_ShadowFlame*", true, 0x00410000, 0.4f, 0.0f, 0, S, "Ignition", Extra::kRainOfShadowFire},
    {"Buff_AOE_Flame_Wall", 0, "*VFXSuite_Flame_Wall*", true, 0x00410000, 0.6f, 0.2f, 0, S, "Ignition", Extra::kNone},
    {"Buff_AOE_Flame_Wall_Tazlo", 2, "*VFXSuite_Flame_Tazlo*", true, 0x00400000, 0.3f, 0.2f, 0, S, "Ignition_Tazlo", Extra::kNone},
    {"Buff_AOE_Flame_Zone_Expanding", 0, "*VFXSuite_Flame*", true, 0x00400000, 0.4f, 0.0f, 0, S, "Ignition", Extra::kNone},
    {"Buff_AOE_Flame_Zone_Mech", 0, "*VFXSuite_Flame_Mech*", true, 0x00410000, 0.8f, 0.0f, 0, N, nullptr, Extra::kMechZone},
    {"Buff_AOE_Flame_Zone_Ruzz_Mortar", 0, "*VFXSuite_Flame_Ruzz_Mortar*", true, 0x00410000, 0.8f, 0.0f, 0, S, "Ignition", Extra::kNone},
    {"Buff_AOE_ShadowFlame_Strike_Default", 0, "*VFXSuite_ShadowFlame*", false, 0x00200000, 0.25f, 0.0f, 0, P, "Ignition_Shadow", Extra::kNone},
    {"Buff_AOE_ShadowFlame_Zone_Default", 0, "*VFXSuite_ShadowFlame*", true, 0x00200000, 0.4f, 0.0f, 0, S, "Ignition_Shadow", Extra::kNone},
    {"Buff_AOE_ShadowFlame_Wall", 0, "*VFXSuite_ShadowFlame_Wall*", true, 0x00210000, 0.7f, 0.2f, 0, S, "Ignition_Shadow", Extra::kNone},
    {"Buff_AOE_ShadowFlame_Nova", 0, "*VFXSuite_ShadowFlame_Nova*", true, 0x00210000, 0.5f, 0.0f, 1, S, "Ignition_Shadow", Extra::kNone},
    {"Buff_AOE_ShadowFlame_Zone_Expanding", 0, "*VFXSuite_ShadowFlame*", true, 0x00210000, 0.4f, 0.0f, 0, S, "Ignition_Shadow", Extra::kNone},
    {"Buff_AOE_Water_Strike_Default", 0, "*VFXSuite_Water*", false, 0x01000000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Frost_Strike_Default", 0, "*VFXSuite_Frost*", false, 0x01000000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Ooze_Strike_Default", 0, "*VFXSuite_Ooze*", false, 0x08000000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Ooze_Zone_Default", 0, "*VFXSuite_Ooze*", true, 0x08000000, 0.4f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Ooze_Wall", 0, "*VFXSuite_Ooze_Wall*", true, 0x04000000, 0.7f, 0.1f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Ooze_Nova", 0, "*VFXSuite_Ooze_Nova*", true, 0x04010000, 0.5f, 0.0f, 1, N, nullptr, Extra::kNone},
    {"Buff_AOE_Ooze_Nova_Ruzz", 0, "*VFXSuite_Ooze_Nova_Ruzz*", true, 0x04010000, 0.2f, 0.0f, 1, N, nullptr, Extra::kSlamSoundOnApply},
    {"Buff_AOE_GrimVelkMech_Burnout", 0, "*VFXSuite_Ooze*", true, 0x04010000, 0.4f, 0.0f, 0, N, nullptr, Extra::kOozeSoundAtStrike},
    {"Buff_AOE_Ooze_Zone_Expanding", 0, "*VFXSuite_Ooze*", true, 0x04000000, 0.4f, 0.0f, 0, N, nullptr, Extra::kOozeSoundAtStrike},
    {"Buff_AOE_Rat_Toxin_Strike_Default", 0, "*VFXSuite_Toxin*", false, 0x08000000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Rat_Toxin_Zone_Default", 0, "*VFXSuite_Toxin*", true, 0x08010000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Quellsyn_SelfDestruct_Default", 0, "*VFXSuite_Lightning*", false, 0x02000000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Lightning_Strike_Default", 2, "*VFXSuite_Lightning*", false, 0x02010040, 0.25f, 0.0f, 0, N, nullptr, Extra::kImpactSoundAtStrike},
    {"Buff_AOE_Quellsyn_Mortar", 0, "*VFXSuite_Quellsyn_Mortars*", false, 0x02000000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Quellsyn_Mortar_Zone", 0, "*VFXSuite_Quellsyn_Mortars*", true, 0x02000000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Quellsyn_Mortar_Zone_Expanding", 0, "*VFXSuite_Quellsyn_Mortars*", true, 0x02010000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Quellsyn_Strike_Default", 0, "*VFXSuite_Zhelk*", false, 0x02000000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Quellsyn_Zone_Default", 0, "*VFXSuite_Zhelk*", true, 0x02000000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Quellsyn_Zone_Expanding", 0, "*VFXSuite_Zhelk*", true, 0x02000000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Quellsyn_SelfDestruct", 2, "*VFXSuite_Quellsyn_SelfDestruct*", false, 0x02010000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
    {"Buff_AOE_Quellsyn_SelfDestruct_Zone_Expanding", 0, "*VFXSuite_Quellsyn_SelfDestruct*", true, 0x02010000, 0.25f, 0.0f, 0, N, nullptr, Extra::kNone},
};
// Follows from the table, so a new row gets its builder without a second edit. The row's position
// is its index for elementBuilder, so inserting a row shifts the index of those after it.
constexpr uint32_t kMemberCount = sizeof(kMembers) / sizeof(kMembers[0]);

// Puts a positioned sound on an operation that already has its trigger. A null operation is
// accepted, which lets callers pass on the result of appendOperation after guarding just their own
// addTrigger.
void appendSound(Kiv::Gameplay::BuffScript* operation, const char* event, bool clearBit5)
{
    if (!operation)
        return;
    Kiv::Gameplay::SoundParams sound;
    sound.setFMODEventPath(event);
    // Clears bit 5 (0x20) of the sound's flags and leaves the other seven as SoundParams set them.
    if (clearBit5)
        sound.mFlags = static_cast<uint8_t>(sound.mFlags & ~0x20);
    operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_Sound3D"), &sound));
}

// Runs when the sweep selects its targets, not at build time, so the circle is centred on where
// the bearer stands at that moment. The filter has no access to the row or the parameters; the
// radius comes from the select record in appendExtra.
void mechFilter(Kiv::Gameplay::BlockContextRef reference, Kiv::Gameplay::ActorQuery& query)
{
    Kiv::Gameplay::EvalContext* context = reference.buff();
    // Without a context the query is still set up, with a null bearer, unlike areaFilter, which
    // returns before touching it.
    Kiv::Gameplay::CActor* bearer = context ? context->getBearer() : nullptr;
    query.setRequireStateFlag5(true);
    query.setTeamRelations(true, true, false, bearer);
    query.setCenterInFront(bearer, 0.0f);
    query.setUseBodyRadius(true, 0.75f);
}

// Adds the operations that a few rows need beyond their suite. It runs last in buildMember because
// it reads the finished parameters: the strike delay times the sounds and the sweep, and the
// radius bounds the sweep.
void appendExtra(CBuff* buff, const ElementMember& member, const AreaEffectParams& params)
{
    switch (member.mExtra) {
    case Extra::kNone:
        return;
    case Extra::kRainOfFire:
        appendRainOfFire(buff, params, kRainOfFireShot);
        return;
    case Extra::kRainOfShadowFire:
        // Falls through on purpose: the rain of shadow fire also takes the impact sound below. A
        // case put between these two would break that.
        appendRainOfFire(buff, params, kRainOfShadowFireShot);
        [[fallthrough]];
    case Extra::kImpactSoundAtStrike: {
        Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
        // The same strike delay times the suite's impact, so the sound lands with it. The trigger
        // needs the null check here; appendSound makes its own.
        if (operation)
            operation->addTrigger(Kiv::Gameplay::DelayedFireTrigger(params.mStrikeDelay));
        appendSound(operation, "event:/Combat/BOSSES/Morthane/Combat_Morthane_Shadow_Impact", false);
        return;
    }
    case Extra::kOozeSoundAtStrike: {
        Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
        if (operation)
            operation->addTrigger(Kiv::Gameplay::DelayedFireTrigger(params.mStrikeDelay));
        appendSound(operation, "event:/Combat/ENEMIES/Frogs/Combat_Frog_Ooze_Impact_01", false);
        return;
    }
    case Extra::kSlamSoundOnApply: {
        Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
        if (operation)
            operation->addTrigger(Kiv::Gameplay::OnApplyTrigger());
        // The one sound here that is asked to clear flag bit 5, and the one tied to the apply
        // instead of the strike delay.
        appendSound(operation, "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Slam_Impact", true);
        return;
    }
    case Extra::kMechZone: {
        if (Kiv::Gameplay::BuffScript* sweep = buff->appendOperation()) {
            // Starts at the strike delay and repeats every 0.1 s. The first argument is 0 here,
            // where the ticks in applyZoneSuite pass kTimerFireAtStart.
            sweep->addTrigger(Kiv::Gameplay::DelayedRepeatingTrigger(0, 0.1f, params.mStrikeDelay));
            Kiv::Gameplay::SelectActorsParams select;
            select.setCircleFilter(&mechFilter, 0);
            // Takes the radius settled at build time; a growing area does not widen this sweep,
            // unlike the damage filters, which compute their radius when they run.
            select.setRadius(params.mRadius);
            sweep->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_SelectActorsFromFilter"), &select));
        }
        if (Kiv::Gameplay::BuffScript* end = buff->appendOperation()) {
            // The owner is destroyed when the buff ends, whatever else it bears.
            // appendLocatorRemoval, by contrast, first checks for other live buffs.
            end->addTrigger(Kiv::Gameplay::OnEndTrigger());
            const int32_t destroy = Kiv::Gameplay::kTargetsOwner;
            end->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_DestroyActor"), &destroy));
        }
        return;
    }
    }
}

// The order of the stages is fixed. makeAreaEffectParams and loadVfxSuite both write to the buff's
// arguments, and the suites hand those arguments on to status buffs, so both must be done before a
// suite runs.
void buildMember(CBuff* buff, const ElementMember& member)
{
    AreaEffectParams params = makeAreaEffectParams(buff, member.mTeamMode);
    // Also writes the suite's key into argInt4, where the colour callbacks look it up later. The
    // empty joint names leave the joints at their defaults for a bearer-bound area.
    const AreaEffectVfx vfx = loadVfxSuite(buff, params, member.mpSuite, "", "");
    // The row's settings must be in place before the suite call: the suite stores the fade-out
    // time as a buff variable and builds the damage blocks from the flags, the ring setting and
    // the extra tick delay.
    params.mDamageFlags = member.mDamageFlags;
    params.mFadeOutTime = member.mFadeOutTime;
    params.mExtraTickDelay = member.mExtraTickDelay;
    params.mbRingOnly = member.mbRingOnly;
    if (member.mbZone)
        applyZoneSuite(buff, vfx, params);
    else
        applyStrikeSuite(buff, vfx, params);
    // A row with Emitter::kNone matches neither branch, so its null ignition name is never passed
    // on.
    if (member.mEmitter == Emitter::kPulse)
        emitIgnitionPulse(buff, params, member.mpIgnition);
    else if (member.mEmitter == Emitter::kStream)
        emitIgnitionStream(buff, params, member.mpIgnition);
    appendExtra(buff, member, params);
}

// Fixes the row at compile time, so that its address can be a template argument of buffThunk.
template <uint32_t I>
void buildAt(CBuff* buff)
{
    buildMember(buff, kMembers[I]);
}

// Expands the indices 0 to kMemberCount - 1 into one thunk each, which keeps kBuilders[i] in step
// with kMembers[i].
template <uint32_t... I>
constexpr std::array<Kiv::Gameplay::BuffBuilder, sizeof...(I)> builders(std::integer_sequence<uint32_t, I...>)
{
    return {&buffThunk<&buildAt<I>>...};
}
constexpr auto kBuilders = builders(std::make_integer_sequence<uint32_t, kMemberCount>());

} // namespace

std::span<const ElementMember> elementMembers() { return kMembers; }

// An index past the end gives null, so a caller has to test the result before using it.
Kiv::Gameplay::BuffBuilder elementBuilder(uint32_t index) { return index < kMemberCount ? kBuilders[index] : nullptr; }

// Compares whole names, case included, and stops at the first match. A null buff or null name
// matches nothing and gives false with the buff untouched.
bool buildElement(CBuff* buff, const char* name)
{
    for (const ElementMember& member : kMembers) {
        if (buff && name && std::strcmp(member.mpName, name) == 0) {
            buildMember(buff, member);
            return true;
        }
    }
    return false;
}

// Delay of up to 2 s, team value 0, and no distance, so the strike lands beneath the bearer.
void buildLightningJitter(CBuff* buff) { buildJitterSpawn(buff, 2.0f, 0); }

// Same delay, but at a random navigable point within 13 units; the in-range variant passes team 0
// itself.
void buildLightningFar(CBuff* buff) { buildJitterSpawnInRange(buff, 2.0f, 13.0f); }

// Decides once per build whether this buff spawns anything. On a hit buildJitter makes a second,
// separate draw for the delay, so the chance and the delay do not depend on each other.
void buildLightningNearLowChance(CBuff* buff)
{
    const float r = static_cast<float>(std::rand()) / 2147483648.0f;
    // One build in four passes: 0.25 corresponds to draws below 536870912, a quarter of 2^31.
    if (r < 0.25f) {
        buildJitterSpawnInRange(buff, 2.0f, 3.0f);
        return;
    }
    // A miss places nothing, but the carrier must still end: this cancels it after 1 s, while the
    // hit branch brings its own cancel at 3 s.
    if (Kiv::Gameplay::BuffScript* operation = buff->appendOperation()) {
        operation->addTrigger(Kiv::Gameplay::DelayedFireTrigger(1.0f));
        operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_CancelThisBuff"), nullptr));
    }
}

} // namespace Kiv::Solvane::AreaEffectBuffs
